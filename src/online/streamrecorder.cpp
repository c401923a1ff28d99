#include "online/streamrecorder.h"

#include "online/scheduleplan.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
// A blocked folder fails on every block; the log needs the fact, not every block.
constexpr qsizetype kMaxPendingFailures = 20;
} // namespace

QString RecordFileNameFor(const QString &folder, const QDateTime &start, const QString &caption,
                          const QString &extension) {
    const QString name = start.toString("yyyy.MM.dd hh.mm") + " - " + SafeFileNamePart(caption) + extension;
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
    const QFileInfoList files = QDir(folder).entryInfoList({"*.mp3", "*.ogg"}, QDir::Files, QDir::Name);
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

bool StreamRecorder::OpenOutput() {
    if (Output)
        return true;
    auto file = std::make_unique<QFile>(FileName);
    if (FileName.isEmpty() || !file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (Failures.size() < kMaxPendingFailures)
            Failures << FileName;
        return false; // the next block tries again
    }
    Output = std::move(file);
    HeadersWritten = false;
    return true;
}

void StreamRecorder::Write(const void *buffer, uint32_t length) {
    std::lock_guard lock(Mutex);
    if (!buffer) { // the download ended: the next one starts a stream of its own
        Output.reset();
        Kind = StreamKind::Unknown;
        Ogg = false;
        Pages.Reset();
        return;
    }
    const char *bytes = static_cast<const char *>(buffer);
    if (Kind == StreamKind::Unknown) {
        Kind = Audio::Net::StartsLikeOgg(bytes, length) ? StreamKind::Ogg : StreamKind::Raw;
        Ogg = Kind == StreamKind::Ogg;
    }
    if (Kind == StreamKind::Ogg) {
        // Cut into pages even while off: the header pages come only at the start.
        Pages.Feed(bytes, length, [this](const Audio::Net::OggPage &page) { WritePage(page); });
        return;
    }
    if (!On) {
        Output.reset();
        return;
    }
    if (OpenOutput())
        Output->write(bytes, length);
}

void StreamRecorder::WritePage(const Audio::Net::OggPage &page) {
    if (!On) {
        Output.reset();
        return;
    }
    if (!OpenOutput())
        return;
    if (!HeadersWritten) {
        // The kept headers hold this page already when it is one of them.
        const std::string &headers = Pages.HeaderPages();
        Output->write(headers.data(), qint64(headers.size()));
        HeadersWritten = true;
        if (page.IsHeader)
            return;
    }
    Output->write(page.Bytes.data(), qint64(page.Bytes.size()));
}

QStringList StreamRecorder::TakeFailures() {
    std::lock_guard lock(Mutex);
    QStringList failures;
    failures.swap(Failures);
    return failures;
}
