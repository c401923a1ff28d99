// streamrecorder.h — recording the radio stream: the downloaded audio bytes appended to a
// file of the "recorded" folder, the names of those files and their listing.
#pragma once
#include "audio/net/oggpages.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// The recording file for a start time and the station caption ("Name (Country)"):
// folder + "/YYYY.MM.DD hh.nn - <caption>" + extension (".mp3", or ".ogg" for an Ogg
// stream, so players read the file as what it holds). The caption comes from downloaded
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
// The "*.mp3" and "*.ogg" files directly in `folder`, in name order (their start order).
QVector<RecordingEntry> ListRecordings(const QString &folder);

// Written from the engine's download thread, switched from the main thread. While on, each
// block is appended to the file; the file is opened by the first block after the start (an
// existing file of that name is continued) and closed by the stop, by the end of the
// download (a call without a buffer) or by the first block after the stop. An Ogg stream
// is written in whole pages, and every file opened starts with the stream's header pages,
// kept from the start of the connection.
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
    // Whether the stream that plays is Ogg (known from its first bytes).
    bool StreamIsOgg() const { return Ogg.load(); }
    QString FileExtension() const { return StreamIsOgg() ? ".ogg" : ".mp3"; }

private:
    bool OpenOutput(); // under Mutex; false when the file cannot be opened
    void WritePage(const Audio::Net::OggPage &page);

    std::atomic<bool> &On;
    enum class StreamKind { Unknown, Raw, Ogg };
    StreamKind Kind = StreamKind::Unknown; // under Mutex, like the splitter
    std::atomic<bool> Ogg{false};
    Audio::Net::OggPageSplitter Pages;
    bool HeadersWritten = false;
    mutable std::mutex Mutex; // guards FileName, Output and Failures
    QString FileName;
    std::unique_ptr<QFile> Output;
    QStringList Failures;
};
