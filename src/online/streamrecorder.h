// streamrecorder.h — recording the radio stream: the downloaded audio bytes appended to a
// file of the "recorded" folder, the names of those files and their listing.
#pragma once
#include "audio/net/oggpages.h"
#include "online/oggrebase.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

// The recording file for a start time and the station caption ("Name (Country)"):
// folder + "/YYYY.MM.DD hh.nn - <caption>" + extension (".mp3", ".ogg" for an Ogg stream,
// ".aac" for ADTS AAC, so players read the file as what it holds). The caption comes from downloaded
// data, so it is made safe as one file-name part; empty when the result would not lie
// directly in `folder`.
QString RecordFileNameFor(const QString &folder, const QDateTime &start, const QString &caption,
                          const QString &extension = ".mp3");

// A listed recording: the grid's two columns and the file it stands for.
struct RecordingEntry {
    QString Date, Station, Path;
};
// The grid columns of a recording's file name: the text before the first " -", and the
// text after the first "- " without its last 4 characters.
RecordingEntry RecordingColumns(const QString &fileName);
// The "*.mp3", "*.ogg" and "*.aac" files directly in `folder`, in name order (their start order).
QVector<RecordingEntry> ListRecordings(const QString &folder);

// Whether raw stream bytes are ADTS AAC frames rather than MPEG audio: the first frame
// sync has the AAC layer bits and its frame length leads to the next sync.
bool LooksLikeAdts(const char *bytes, size_t length);
// Where the first whole ADTS frame of the bytes begins (confirmed by the next one's sync).
std::optional<size_t> FirstAdtsFrame(const char *bytes, size_t length);

// Written from the engine's download thread, switched from the main thread. While on, each
// block is appended to the file; the file is opened by the first block after the start (an
// existing file of that name is continued) and closed by the stop, by the end of the
// download (a call without a buffer) or by the first block after the stop. An Ogg stream
// is written in whole pages, and every file opened starts with the stream's header pages,
// kept from the start of the connection; its audio pages are counted from the file's start.
class StreamRecorder {
public:
    explicit StreamRecorder(std::atomic<bool> &on) : On(on) {}
    ~StreamRecorder();

    // Main thread. Start sets the file and switches on; Stop switches off and closes the
    // file, so that once it returns the recording may be copied.
    void Start(const QString &file);
    void Stop();
    QString File() const;

    // The download callback: `buffer` null means the download ended.
    void Write(const void *buffer, uint32_t length);

    // The files that could not be opened since the last call, for the main thread's log.
    QStringList TakeFailures();
    // Whether the stream that plays is Ogg, or ADTS AAC (known from its first bytes).
    bool StreamIsOgg() const { return Ogg.load(); }
    bool StreamIsAac() const { return Aac.load(); }
    QString FileExtension() const { return StreamIsOgg() ? ".ogg" : StreamIsAac() ? ".aac" : ".mp3"; }

private:
    bool OpenOutput(); // under Mutex; false when the file cannot be opened
    void WritePage(const Audio::Net::OggPage &page);
    void WriteAacFrames(const char *bytes, uint32_t length);

    std::atomic<bool> &On;
    enum class StreamKind { Unknown, Raw, Ogg };
    StreamKind Kind = StreamKind::Unknown; // under Mutex, like the splitter
    std::atomic<bool> Ogg{false};
    std::atomic<bool> Aac{false};
    Audio::Net::OggPageSplitter Pages;
    OggRebase Rebase;
    size_t RawSeen = 0;     // raw bytes looked at for AAC frames
    std::string AacPending; // the start of a frame still to come whole
    bool HeadersWritten = false; // the file holds its start: Ogg headers, an AAC file its first frame
    mutable std::mutex Mutex; // guards FileName, Output and Failures
    QString FileName;
    std::unique_ptr<QFile> Output;
    QStringList Failures;
};
