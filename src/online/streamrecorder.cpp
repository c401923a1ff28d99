#include "online/streamrecorder.h"

#include "online/scheduleplan.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
// A blocked folder fails on every block; the log needs the fact, not every block.
constexpr qsizetype kMaxPendingFailures = 20;
} // namespace

QString RecordFileNameFor(const QString &folder, const QDateTime &start, const QString &caption) {
    const QString name = start.toString("yyyy.MM.dd hh.mm") + " - " + SafeFileNamePart(caption) + ".mp3";
    const QString path = QDir(folder).filePath(name);
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return {};
    return path;
}

RecordingEntry RecordingColumns(const QString &fileName) {
    RecordingEntry entry;
    const qsizetype dash = fileName.indexOf(" -");
    entry.Date = dash < 0 ? fileName : fileName.left(dash);
    const qsizetype after = fileName.indexOf("- ");
    const QString rest = after < 0 ? QString() : fileName.mid(after + 2);
    entry.Station = rest.left(std::max<qsizetype>(0, rest.size() - 4));
    return entry;
}

QVector<RecordingEntry> ListRecordings(const QString &folder) {
    QVector<RecordingEntry> entries;
    const QFileInfoList files = QDir(folder).entryInfoList({"*.mp3"}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        RecordingEntry entry = RecordingColumns(file.fileName());
        entry.Path = file.absoluteFilePath();
        entries.append(entry);
    }
    return entries;
}

StreamRecorder::~StreamRecorder() {
    std::lock_guard lock(Mutex);
    Output.reset();
}

void StreamRecorder::Start(const QString &file) {
    std::lock_guard lock(Mutex);
    if (Output && Output->fileName() != file)
        Output.reset();
    FileName = file;
    On = true;
}

void StreamRecorder::Stop() {
    std::lock_guard lock(Mutex);
    On = false;
    Output.reset();
}

QString StreamRecorder::File() const {
    std::lock_guard lock(Mutex);
    return FileName;
}

void StreamRecorder::Write(const void *buffer, uint32_t length) {
    std::lock_guard lock(Mutex);
    if (!On || !buffer) {
        Output.reset();
        return;
    }
    if (!Output) {
        auto file = std::make_unique<QFile>(FileName);
        if (FileName.isEmpty() || !file->open(QIODevice::WriteOnly | QIODevice::Append)) {
            if (Failures.size() < kMaxPendingFailures)
                Failures << FileName;
            return; // the next block tries again
        }
        Output = std::move(file);
    }
    Output->write(static_cast<const char *>(buffer), length);
}

QStringList StreamRecorder::TakeFailures() {
    std::lock_guard lock(Mutex);
    QStringList failures;
    failures.swap(Failures);
    return failures;
}
