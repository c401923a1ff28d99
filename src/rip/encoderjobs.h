// encoderjobs.h — the encode step of a rip: the target file and its folders, the question
// before an existing file is overwritten, the cover files, and one external encoder process
// per track. An encoder writes to a marked temporary beside its file; the file gets its name,
// and joins the library, only when its encoder ended well and wrote it.
#pragma once
#include "library/songrecord.h"
#include "rip/encodecommand.h"
#include "rip/ripstate.h"

#include <QObject>
#include <QString>

#include <functional>
#include <list>

class QProcess;
class TSettings;

// The rip dialog's choices for the tracks of one rip.
struct RipChoices {
    bool Various = false;      // the compilation pattern applies
    bool NoFade = false;       // "Set NO FADE"
    bool CopyCover = false;    // "Copy CD Cover to Music Folder"
    bool IncludeCover = false; // "Include CD Cover in ID3 Tag"
    QString CoverFile;         // a JPEG of the rip's cover, written once per rip; empty for none
};

struct EncoderJobPorts {
    std::function<QString(const QString &)> Translate;
    // The own message box: "WARNING", the file name, "already exists", "OVERWRITE ?" with the
    // buttons "NO" (the yes caption) and "YES"; true to overwrite.
    std::function<bool(const QString &fileName)> AskOverwrite;
    std::function<void(const QString &text)> Message; // the plain message box
    std::function<void(const TSong &song)> SongReady; // a new file for the library
};

class EncoderJobs : public QObject {
    Q_OBJECT
public:
    EncoderJobs(const RipState &state, const TSettings &settings, QObject *parent = nullptr);
    ~EncoderJobs() override; // encoders still running are stopped, as by StopAll

    EncoderJobPorts Ports;
    RipChoices Choices;
    EncoderOptionValues Options;
    QString WavFolder;  // where the WAV files are
    int TrackCount = 0; // written after the "/" of the track numbers
    // At most this many encoders at once; the others wait their turn.
    int MaxRunning = 4;

    // Encodes the WAV of track `track` (from 0) with the chosen encoder.
    void Encode(int track);
    int Running() const { return int(Jobs.size()); }
    // Stops the running encoders and drops the waiting ones: no unfinished file stays, and
    // no song joins. The number of tracks that were not finished.
    int StopAll();

signals:
    // An encoder ended; `ok` when it ended with 0 and its file exists.
    void JobFinished(const QString &file, bool ok);
    void AllFinished();

private:
    struct Job {
        QString Program;
        EncodeRequest Request;
        EncoderOptionValues Options;
        QString File;
        QString Output; // the marked temporary the encoder writes, made when it starts
        int Encoder = 0;
        bool AddSong = false;
        TSong Song;
        QProcess *Process = nullptr;
    };
    QString Tr(const QString &text) const;
    void StartWaiting();
    void Ended(std::list<Job>::iterator job, bool started);

    const RipState &State;
    const TSettings &Settings;
    std::list<Job> Jobs; // running first, then waiting
};
