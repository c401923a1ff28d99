#include "tags/coverextract.h"

#include "tags/common/filewindow.h"
#include "tags/common/imageheader.h"
#include "tags/flac/flacfile.h"
#include "tags/id3v2/id3v2frames.h"
#include "tags/ogg/opustag.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace {

constexpr const char *kNoPicture = "x";
constexpr const char *kPictureStem = "CD-"; // every extracted picture's name starts so

// Skips a text terminated by one zero byte (ISO-8859-1, UTF-8) or, for UTF-16, by two zero
// bytes at an even distance; false when the terminator is missing.
bool SkipTerminated(const QByteArray &bytes, qsizetype &pos, bool wide) {
    if (!wide) {
        const qsizetype end = bytes.indexOf('\0', pos);
        if (end < 0)
            return false;
        pos = end + 1;
        return true;
    }
    for (qsizetype i = pos; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == '\0' && bytes[i + 1] == '\0') {
            pos = i + 2;
            return true;
        }
    }
    return false;
}

// An APIC body: encoding, MIME type, picture type, description, picture. Version 2.2's PIC
// has a three-letter image format in place of the MIME type.
std::optional<TEmbeddedCover> ParsePictureFrame(const QByteArray &body, bool isV22) {
    if (body.size() < 2)
        return std::nullopt;
    const uint8_t encoding = uint8_t(body[0]);
    TEmbeddedCover cover;
    qsizetype pos = 1;
    if (isV22) {
        if (body.size() < 5)
            return std::nullopt;
        const QByteArray format = body.mid(1, 3).toLower();
        cover.MIMEType = format == "png" ? "image/png" : format == "jpg" ? "image/jpeg" : "image/" + format;
        pos = 4;
    } else {
        const qsizetype end = body.indexOf('\0', pos);
        if (end < 0)
            return std::nullopt;
        cover.MIMEType = QString::fromLatin1(body.mid(pos, end - pos)).toLower();
        pos = end + 1;
    }
    if (cover.MIMEType == "-->")
        return std::nullopt; // a link to a picture elsewhere, not a picture
    pos += 1;                // picture type
    if (pos > body.size() || !SkipTerminated(body, pos, encoding == 1 || encoding == 2))
        return std::nullopt;
    cover.Bytes = body.mid(pos);
    return cover;
}

std::optional<TEmbeddedCover> Mp3Cover(const QString &fileName) {
    // Through a window, as the tag's own read: the frame headers come from memory, not from
    // a seek and a read each.
    tagbytes::FileWindow file(fileName);
    const char *start = file.IsOpen() ? file.Peek(0, id3v2::kTagHeaderSize, tagbytes::FileWindow::kFirstLook) : nullptr;
    if (!start)
        return std::nullopt;
    const std::optional<id3v2::TagHeader> header =
        id3v2::ParseTagHeader(QByteArrayView(start, id3v2::kTagHeaderSize));
    if (!header || !id3v2::HasReadableFrames(*header))
        return std::nullopt;
    const int64_t tagSize = id3v2::TagSizeOf(*header, file.Size());
    if (tagSize == 0)
        return std::nullopt;
    const bool isV22 = header->Version == 2;
    const id3v2::FileReader read = [&file](int64_t offset, int64_t count, QByteArray &out) {
        return file.Read(offset, count, out, tagbytes::FileWindow::kAfterSkip);
    };
    const auto frames = id3v2::WalkFrames(
        read, *header, [](const id3v2::Frame &frame) { return frame.SavedId == "APIC"; }, tagSize);
    for (const id3v2::Frame &frame : frames) {
        if (!frame.Loaded || frame.SavedId != "APIC") // a 2.2 PIC is read as APIC
            continue;
        const std::optional<QByteArray> body = id3v2::FrameContent(frame, *header);
        if (!body)
            continue;
        if (std::optional<TEmbeddedCover> cover = ParsePictureFrame(*body, isV22))
            return cover;
    }
    return std::nullopt;
}

std::optional<TEmbeddedCover> FlacCover(const QString &fileName) {
    TFLACfile flac;
    if (!flac.ReadFromFile(fileName))
        return std::nullopt;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TFlacTagCoverArtInfo info;
    if (!flac.SavePicture(0, buffer, info))
        return std::nullopt;
    return TEmbeddedCover{buffer.data(), info.MIMEType.toLower(), {}};
}

std::optional<TEmbeddedCover> OggCover(const QString &fileName,
                                       const std::function<void(const QString &)> &log) {
    TOpusTag tag;
    if (tag.LoadFromFile(fileName) != TOpusTag::kOk)
        return std::nullopt;
    const int index = tag.FrameExists("METADATA_BLOCK_PICTURE");
    const int count = tag.CoverArtCount();
    if (count < 1 || index < 0)
        return std::nullopt;
    if (log)
        log(QString::number(count));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TOpusVorbisCoverArtInfo info;
    if (!tag.GetCoverArt(index, buffer, info))
        return std::nullopt;
    return TEmbeddedCover{buffer.data(), info.MIMEType.toLower(), {}};
}

bool Cancelled(const std::atomic<bool> *busy) {
    return busy && !busy->load();
}

} // namespace

std::optional<QString> TCoverExtractor::ExtensionForMime(const QString &mimeType) {
    const QString mime = mimeType.toLower();
    if (mime == "image/jpeg" || mime == "image/jpg")
        return QString(".jpg");
    if (mime == "image/png")
        return QString(".png");
    if (mime == "image/gif" || mime == "image/bmp")
        return std::nullopt;
    return QString();
}

std::optional<TEmbeddedCover>
TCoverExtractor::ReadEmbeddedCover(const QString &fileName, const std::function<void(const QString &)> &log) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    std::optional<TEmbeddedCover> cover;
    if (suffix == "mp3")
        cover = Mp3Cover(fileName);
    else if (suffix == "flac")
        cover = FlacCover(fileName);
    else if (suffix == "ogg" || suffix == "opus")
        cover = OggCover(fileName, log);
    if (!cover || cover->Bytes.isEmpty())
        return std::nullopt;
    // The picture's own bytes decide when they tell: a stored MIME type may be wrong.
    const QString sniffed = tagbytes::ReadImageHeader(cover->Bytes).MIMEType;
    if (!sniffed.isEmpty())
        cover->MIMEType = sniffed;
    const std::optional<QString> extension = ExtensionForMime(cover->MIMEType);
    if (!extension)
        return std::nullopt;
    cover->Extension = *extension;
    return cover;
}

QString TCoverExtractor::TempDir() {
    // One folder per process, private to this user, so no one else can place a file or a
    // link under the names written there.
    static QTemporaryDir dir(QDir::tempPath() + "/vyk-covers-XXXXXX");
    return dir.isValid() ? dir.path() : QString();
}

bool TCoverExtractor::RemoveExtracted(const QString &path) {
    const QFileInfo file(path);
    const QString folder = TempDir();
    if (folder.isEmpty() || !file.fileName().startsWith(kPictureStem) || !file.isFile() || file.isSymLink() ||
        file.absolutePath() != QFileInfo(folder).absoluteFilePath())
        return false;
    return QFile::remove(file.absoluteFilePath());
}

QString TCoverExtractor::GetCDArtworkFromFile(const QString &fileName, const QString &artist,
                                              const QString &album) const {
    const QString folder = TempDir();
    if (folder.isEmpty() || Cancelled(Busy))
        return kNoPicture;
    const std::optional<TEmbeddedCover> cover = ReadEmbeddedCover(fileName, Log);
    if (!cover || Cancelled(Busy))
        return kNoPicture;

    // A unique file per call: two extractions at once (cover look-up and a tag saver) never
    // write over each other's picture.
    QTemporaryFile out(folder + "/" + kPictureStem + "XXXXXX" + cover->Extension);
    out.setAutoRemove(false);
    if (!out.open())
        return kNoPicture;
    const QString path = out.fileName();
    const bool written = out.write(cover->Bytes) == cover->Bytes.size() && out.flush();
    out.close();
    if (!written || Cancelled(Busy)) {
        QFile::remove(path);
        return kNoPicture;
    }

    if (!album.isEmpty() && CacheName && !CoverCacheDir.isEmpty()) {
        const QString name = CacheName(artist, album);
        if (!name.isEmpty() && !name.contains('/')) {
            QSaveFile cached(CoverCacheDir + "/" + name + cover->Extension);
            if (cached.open(QIODevice::WriteOnly) && cached.write(cover->Bytes) == cover->Bytes.size())
                cached.commit();
        }
    }
    return path;
}
