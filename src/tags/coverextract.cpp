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
#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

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
        // Taken as the APIC frame a save turns it into reads it, so that a save keeps the picture.
        cover.MIMEType =
            QString::fromLatin1(id3v2::MimeOfPicFormat(QByteArrayView(body).sliced(1, 3))).toLower();
        pos = 4;
    } else {
        const qsizetype end = body.indexOf('\0', pos);
        if (end < 0)
            return std::nullopt;
        cover.MIMEType = QString::fromLatin1(QByteArrayView(body).sliced(pos, end - pos)).toLower();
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

// Writes every byte to `fd` and closes it: whether all went in.
bool WriteAndClose(int fd, const QByteArray &bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += wrote;
    }
    return ::close(fd) == 0 && done == bytes.size();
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
    // The extension as QFileInfo::suffix() gives it: after the last dot of the file name.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QStringView suffix =
        dot < 0 || fileName.indexOf(u'/', dot) >= 0 ? QStringView() : QStringView(fileName).sliced(dot + 1);
    const auto is = [&suffix](const char16_t *extension) {
        return suffix.compare(QStringView(extension), Qt::CaseInsensitive) == 0;
    };
    std::optional<TEmbeddedCover> cover;
    if (is(u"mp3"))
        cover = Mp3Cover(fileName);
    else if (is(u"flac"))
        cover = FlacCover(fileName);
    else if (is(u"ogg") || is(u"opus"))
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

    // A unique file per call, made with one system call (readable by this user alone): two
    // extractions at once (cover look-up and a tag saver) never write over each other's picture.
    const QByteArray extension = QFile::encodeName(cover->Extension);
    QByteArray name = QFile::encodeName(folder) + '/' + kPictureStem + "XXXXXX" + extension;
    const int fd = ::mkostemps(name.data(), int(extension.size()), O_CLOEXEC);
    if (fd < 0)
        return kNoPicture;
    const QString path = QFile::decodeName(name);
    const bool written = WriteAndClose(fd, cover->Bytes);
    if (!written || Cancelled(Busy)) {
        QFile::remove(path);
        return kNoPicture;
    }

    if (!album.isEmpty() && CacheName && !CoverCacheDir.isEmpty()) {
        const QString name = CacheName(artist, album);
        if (!name.isEmpty() && !name.contains('/')) {
            QSaveFile cached(CoverCacheDir + "/" + name + cover->Extension);
            // A final flush that failed is not seen by commit(): it would rename an empty file.
            if (cached.open(QIODevice::WriteOnly) && cached.write(cover->Bytes) == cover->Bytes.size() &&
                cached.flush())
                cached.commit();
        }
    }
    return path;
}
