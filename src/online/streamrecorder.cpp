#include "online/streamrecorder.h"

#include "online/scheduleplan.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
// A blocked folder fails on every block; the log needs the fact, not every block.
constexpr qsizetype kMaxPendingFailures = 20;
// How far into a raw stream its frames are looked at to tell AAC from MPEG audio.
constexpr size_t kAacProbeBytes = 64 * 1024;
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

std::optional<size_t> FirstAdtsFrame(const char *bytes, size_t length) {
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    // A stream joined mid-frame finds its first sync within the first few KiB.
    for (size_t at = 0; at + 7 <= length && at < 8192; ++at) {
        if (b[at] != 0xff || (b[at + 1] & 0xf6) != 0xf0)
            continue;
        const size_t frame = (size_t(b[at + 3] & 0x03) << 11) | (size_t(b[at + 4]) << 3) | (b[at + 5] >> 5);
        if (frame < 7)
            continue;
        if (at + frame + 2 > length)
            return std::nullopt; // cannot be confirmed from these bytes
        if (b[at + frame] == 0xff && (b[at + frame + 1] & 0xf6) == 0xf0)
            return at;
    }
    return std::nullopt;
}

bool LooksLikeAdts(const char *bytes, size_t length) {
    return FirstAdtsFrame(bytes, length).has_value();
}

QVector<RecordingEntry> ListRecordings(const QString &folder) {
    QVector<RecordingEntry> entries;
    const QFileInfoList files = QDir(folder).entryInfoList({"*.mp3", "*.ogg", "*.aac"}, QDir::Files, QDir::Name);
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
    AacPending.clear(); // a frame cut by the stop is not the next file's start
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
        Aac = false;
        RawSeen = 0;
        AacPending.clear();
        Pages.Reset();
        Rebase = OggRebase();
        return;
    }
    const char *bytes = static_cast<const char *>(buffer);
    if (Kind == StreamKind::Unknown) {
        Kind = Audio::Net::StartsLikeOgg(bytes, length) ? StreamKind::Ogg : StreamKind::Raw;
        Ogg = Kind == StreamKind::Ogg;
        RawSeen = 0;
    }
    // A first block too short to show a whole frame leaves the question to the next ones.
    if (Kind == StreamKind::Raw && !Aac && RawSeen < kAacProbeBytes) {
        RawSeen += length;
        Aac = LooksLikeAdts(bytes, length);
    }
    if (Kind == StreamKind::Ogg) {
        // Cut into pages even while off: the header pages come only at the start.
        Pages.Feed(bytes, length, [this](const Audio::Net::OggPage &page) {
            WritePage(page);
            Rebase.Seen(page);
        });
        return;
    }
    if (!On) {
        Output.reset();
        AacPending.clear();
        return;
    }
    if (!OpenOutput())
        return;
    if (Aac) {
        WriteAacFrames(bytes, length);
        return;
    }
    Output->write(bytes, length);
}

// An AAC file holds whole frames only, from its first byte to its last, or decoders stop
// at its start or its end; what is left of a frame waits for the next block.
void StreamRecorder::WriteAacFrames(const char *bytes, uint32_t length) {
    AacPending.append(bytes, length);
    if (!HeadersWritten) {
        const std::optional<size_t> first = FirstAdtsFrame(AacPending.data(), AacPending.size());
        if (!first) {
            if (AacPending.size() > kAacProbeBytes)
                AacPending.erase(0, AacPending.size() - 8192);
            return;
        }
        AacPending.erase(0, *first);
        HeadersWritten = true;
    }
    const auto *b = reinterpret_cast<const unsigned char *>(AacPending.data());
    size_t at = 0;
    while (at + 7 <= AacPending.size()) {
        const size_t frame = (size_t(b[at + 3] & 0x03) << 11) | (size_t(b[at + 4]) << 3) | (b[at + 5] >> 5);
        if (b[at] != 0xff || (b[at + 1] & 0xf6) != 0xf0 || frame < 7) {
            // Lost step with the frames: on from the next whole one.
            const std::optional<size_t> next = FirstAdtsFrame(AacPending.data() + at + 1, AacPending.size() - at - 1);
            if (!next)
                break;
            Output->write(AacPending.data(), qint64(at));
            AacPending.erase(0, at + 1 + *next);
            b = reinterpret_cast<const unsigned char *>(AacPending.data());
            at = 0;
            continue;
        }
        if (at + frame > AacPending.size())
            break;
        at += frame;
    }
    Output->write(AacPending.data(), qint64(at));
    AacPending.erase(0, at);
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
        Rebase.StartFile(headers);
        if (page.IsHeader)
            return;
    }
    if (const std::optional<std::string> bytes = Rebase.ForFile(page))
        Output->write(bytes->data(), qint64(bytes->size()));
}

QStringList StreamRecorder::TakeFailures() {
    std::lock_guard lock(Mutex);
    QStringList failures;
    failures.swap(Failures);
    return failures;
}
