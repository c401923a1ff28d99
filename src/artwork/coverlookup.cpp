/*
 * Finds one picture for one song, going from cheap sources to slow ones and stopping at the first
 * hit. Run drives the chain: GetCDCover tries the cache, the song's folder and the cover service,
 * then come the embedded picture and GetCDArtworkfromLastFM. Downloads land in a work folder
 * private to the object and count as found only once CacheCopy has put them in the cache. The
 * public steps report failure as "x", while the private helpers return an empty string. A search
 * that has been overtaken may still return local pictures, but its own cache copies are refused.
 */
#include "artwork/coverlookup.h"
#include "core/markedsavefile.h"

#include "core/download.h"
#include "core/safefile.h"
#include "core/slugs.h"
#include "core/webhosts.h"
#include "tags/coverextract.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace {

// The shift turns MiB into bytes: 20 << 20 is 20,971,520. The limit holds for downloaded pictures
// and for files copied into the cache.
constexpr qint64 kMaxPictureBytes = qint64(20) << 20; // pictures are only decoded, but not without end
constexpr qint64 kMaxAnswerBytes = qint64(4) << 20;

bool Exists(const QString &path) {
    return QFileInfo(path).isFile();
}

// Reads at most cap bytes and accepts both line endings. A file that cannot be opened gives no
// lines at all, while an empty one gives a single empty line.
QStringList ReadLines(const QString &path, qint64 cap) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.read(cap));
    QStringList lines = text.split(QChar('\n'));
    for (QString &line : lines)
        if (line.endsWith(QChar('\r')))
            line.chop(1);
    return lines;
}

// The picture address comes out of a service's answer, so only http and https with a host are let
// through; a file: address or a bare path is refused.
bool IsWebAddress(const QString &url) {
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == "http" || scheme == "https") && !parsed.host().isEmpty();
}

} // namespace

TCoverLookup::TCoverLookup(TCoverSong song, TCoverLookupConfig config)
    : Song(std::move(song)), Config(std::move(config)) {}

// The only place that removes the work folder, since WorkFile turns its automatic removal off.
TCoverLookup::~TCoverLookup() {
    if (!WorkDir.isEmpty())
        QDir(WorkDir).removeRecursively();
}

// Makes the folder on first use, which is why WorkDir is mutable. Returns an empty string when no
// folder can be made, and the next call tries again.
QString TCoverLookup::WorkFile(const QString &name) const {
    // Each search has its own folder inside the process's private one, so searches that
    // overlap never share a work file.
    if (WorkDir.isEmpty()) {
        const QString base = TCoverExtractor::TempDir();
        if (base.isEmpty())
            return {};
        QTemporaryDir dir(base + "/lookup-XXXXXX");
        if (!dir.isValid())
            return {};
        // Otherwise the folder would vanish when dir goes out of scope at the end of this block.
        dir.setAutoRemove(false);
        WorkDir = dir.path();
    }
    return WorkDir + "/" + name;
}

// The key is both the file name in the cache and the name asked of the cover service, so changing
// how it is built would make pictures already cached unfindable.
QString TCoverLookup::CoverKey(const QString &artist, const QString &album) {
    return ConvertArtist(artist, true) + "-" + ConvertAlbum(album);
}

QString TCoverLookup::ArtistKey(const QString &artist) {
    return ConvertArtist(artist, true);
}

// A "[" wins even when a "(" comes earlier: "A (B) [C]" is cut before the "[" and keeps "(B)".
QString TCoverLookup::TitleSearchText(const QString &title) {
    qsizetype cut = title.indexOf(QChar('['));
    if (cut < 0)
        cut = title.indexOf(QChar('('));
    return (cut < 0 ? title : title.left(cut)).toUpper();
}

// Two passes, so an exact name late in the list still beats a partial match near its start. The
// second pass looks at the whole path, so a folder name can match as well.
QString TCoverLookup::PickFolderPicture(const QStringList &pictures) {
    static const QStringList exact = {"COVER.JPG", "ALBUMART.JPG", "FRONT.JPG", "FOLDER.JPG"};
    for (const QString &path : pictures)
        if (exact.contains(QFileInfo(path).fileName().toUpper()))
            return path;
    for (const QString &path : pictures) {
        const QString upper = path.toUpper();
        if (upper.contains("COVER") || upper.contains("FRONT") || upper.contains("VOOR"))
            return path;
    }
    return {};
}

QString TCoverLookup::ExtralargeAddress(const QStringList &lines, bool lastWins) {
    static const QString marker = "extralarge";
    QString address = "x";
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // The first line is exempt, so an opening line that holds "/lfm" does not end the scan at
        // once.
        if (i > 0 && line.contains("/lfm"))
            break;
        const qsizetype at = line.indexOf(marker);
        if (at < 1)
            continue;
        const qsizetype start = at + marker.size() + 2;
        // The lower bound of 0 matters because mid() takes a negative length as "up to the end". A
        // line that is too short gives an empty address, which GetCDArtworkfromLastFM counts as
        // none.
        address = line.mid(start, std::max<qsizetype>(0, line.size() - 8 - start));
        if (!lastWins)
            break;
    }
    return address;
}

QStringList TCoverLookup::ListPictures(bool recursive) const {
    QStringList pictures;
    if (Config.SambaWorkaround) {
        // find is given the folder as one argument; no shell ever sees the name. The folder
        // is absolute, so find cannot take it for an expression.
        if (!Song.Folder.startsWith(QChar('/')))
            return {};
        QStringList args = {Song.Folder};
        if (!recursive)
            args << "-maxdepth"
                 << "1";
        args << "-print";
        QProcess find;
        find.start(Config.FindProgram, args);
        // The waits are bounded, so a share that hangs cannot hold the search for ever. On a
        // timeout the list is empty, and destroying the QProcess kills a find that is still
        // running.
        if (!find.waitForStarted(5000) || !find.waitForFinished(30000))
            return {};
        // ".JPG" may stand anywhere in the path and in any case. The test also drops the empty
        // item after the last newline.
        for (const QString &line : QString::fromUtf8(find.readAllStandardOutput()).split(QChar('\n')))
            if (line.toUpper().contains(".JPG"))
                pictures << line;
    } else if (recursive) {
        QDirIterator it(Song.Folder, {"*.jpg"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            pictures << it.next();
    } else {
        const QDir dir(Song.Folder);
        for (const QString &name : dir.entryList({"*.jpg"}, QDir::Files))
            pictures << Song.Folder + name;
    }
    pictures.sort(); // the listing order of a folder is not defined; make the choice stable
    return pictures;
}

// Whether the search is still current is asked once, before the copy starts. False means nothing
// was committed: no cache folder, an unreadable or too large source, or a failed write.
bool TCoverLookup::CacheCopy(const QString &source, const QString &target) const {
    if (!Current() || Config.CoverCacheDir.isEmpty())
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxPictureBytes)
        return false;
    QDir().mkpath(Config.CoverCacheDir);
    MarkedSaveFile out(target); // readers of the cache never see half a picture
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = in.readAll();
    // A short write is never committed, so a picture already stored under this name is not
    // replaced by a partial one.
    return out.write(bytes) == bytes.size() && CommitSaveFile(out);
}

// Asks first whether the picture exists and downloads it only after an answer whose first line is
// exactly "OK". The result is the cached path, because the work file is deleted in either case; if
// caching fails, nothing is found.
QString TCoverLookup::FromCoverService(const QString &key) {
    if (Config.CoverSite.isEmpty() || !Current())
        return {};
    const QString answer = WorkFile("cdcover.txt");
    const QString picture = WorkFile("cover.jpg");
    if (answer.isEmpty())
        return {};
    DownloadOptions small;
    small.MaxBytes = kMaxAnswerBytes;
    if (!DownloadHTTP(Config.CoverSite + "/cdcover/checkfile.php?bestand=" + EncodeQueryValue(key + ".jpg"), answer,
                      small))
        return {};
    const QStringList lines = ReadLines(answer, kMaxAnswerBytes);
    QFile::remove(answer);
    if (lines.isEmpty() || lines.first() != "OK")
        return {};
    DownloadOptions big;
    big.MaxBytes = kMaxPictureBytes;
    if (!DownloadFile(Config.CoverSite + "/cdcover/" + EncodeQueryValue(key) + ".jpg", picture, big))
        return {};
    const QString target = Config.CoverCacheDir + "/" + key + ".jpg";
    const bool cached = CacheCopy(picture, target);
    QFile::remove(picture);
    return cached ? target : QString();
}

// Goes from the most specific match to the least: album, then the song's own file, then artist,
// then title, and last the web. The album steps are skipped for a song without an album.
QString TCoverLookup::GetCDCover() {
    if (Song.Artist.isEmpty())
        return "x";
    const QString coverKey = CoverKey(Song.Artist, Song.Album);
    const QString artistKey = ArtistKey(Song.Artist);
    const QString cache = Config.CoverCacheDir + "/";
    const bool haveCache = !Config.CoverCacheDir.isEmpty();
    const bool haveFolder = !Song.Folder.isEmpty();

    if (!Song.Album.isEmpty()) {
        for (const char *ext : {".jpg", ".png"})
            if (haveCache && Exists(cache + coverKey + ext))
                return cache + coverKey + ext;
        if (haveFolder) {
            // The flag doubles as the recursive argument: with the workaround on, subfolders are
            // searched too, otherwise only the song's folder. The title step further down passes
            // the opposite.
            const QString picked = PickFolderPicture(ListPictures(Config.SambaWorkaround));
            if (!picked.isEmpty()) {
                if (Config.CacheCovers)
                    CacheCopy(picked, cache + coverKey + ".jpg");
                // The picture in the folder is returned itself, so a failed cache copy does not
                // lose the find.
                return picked;
            }
        }
    }
    if (haveFolder) {
        // The picture beside the song under the same name: "song.mp3" looks for "song.jpg". A name
        // without a dot is used whole.
        const qsizetype dot = Song.FileName.lastIndexOf(QChar('.'));
        const QString base = Song.Folder + (dot < 0 ? Song.FileName : Song.FileName.left(dot)) + ".jpg";
        if (!Song.FileName.isEmpty() && Exists(base))
            return base;
        if (Exists(Song.Folder + "folder.jpg"))
            return Song.Folder + "folder.jpg";
    }
    for (const char *ext : {".jpg", ".png"})
        if (haveCache && Exists(cache + artistKey + ext))
            return cache + artistKey + ext;
    // The artist's name becomes a file name in the song's folder: one with a "/" would
    // point somewhere else, so it is not tried.
    const QString lower = Song.Artist.toLower();
    if (haveFolder && !lower.contains(QChar('/')) && Exists(Song.Folder + lower + ".jpg")) {
        if (Config.CacheCovers)
            CacheCopy(Song.Folder + lower + ".jpg", cache + artistKey + ".jpg");
        return Song.Folder + lower + ".jpg";
    }
    const QString search = TitleSearchText(Song.Title);
    // A title that starts with "[" leaves an empty search text, and as every path contains the
    // empty string, the first picture would match.
    if (haveFolder && !search.isEmpty())
        for (const QString &path : ListPictures(!Config.SambaWorkaround))
            if (path.toUpper().contains(search))
                return path;
    if (!Song.Album.isEmpty()) {
        const QString found = FromCoverService(coverKey);
        if (!found.isEmpty())
            return found;
    }
    const QString found = FromCoverService(artistKey);
    return found.isEmpty() ? QString("x") : found;
}

// Tries the album's picture first and falls back to the artist's top tracks. The album answer
// yields its last "extralarge" address, the tracks answer its first.
QString TCoverLookup::GetCDArtworkfromLastFM() {
    QString address = "x";
    bool albumPicture = true;
    if (!Config.MusicInfoSite.isEmpty() && !Song.Artist.isEmpty() && !WorkFile("info.txt").isEmpty()) {
        const QString artist = Config.ServiceArtist ? Config.ServiceArtist(Song.Artist) : EncodeQueryValue(Song.Artist);
        const QString key = "&api_key=" + EncodeQueryValue(Config.MusicInfoApiKey);
        const QString base = Config.MusicInfoSite + "/2.0/?method=";
        DownloadOptions small;
        small.MaxBytes = kMaxAnswerBytes;
        const QString info = WorkFile("info.txt");
        if (!Song.Album.isEmpty() &&
            DownloadHTTP(base + "album.getinfo&artist=" + artist + "&album=" + EncodeQueryValue(Song.Album) + key, info,
                         small))
            address = ExtralargeAddress(ReadLines(info, kMaxAnswerBytes), true);
        if (address == "x" || address.size() < 2) {
            // Decides the cache key below: a picture found through the artist must not be stored
            // as the album's cover.
            albumPicture = false;
            address = "x";
            if (DownloadHTTP(base + "artist.getTopTracks&artist=" + artist + key, info, small))
                address = ExtralargeAddress(ReadLines(info, kMaxAnswerBytes), false);
            if (address.size() < 2)
                address = "x";
        }
        QFile::remove(info);
    }
    // The address is cut because its length depends on the service's answer.
    if (Config.Log)
        Config.Log("LastFM CD Cover: " + address.left(500));
    if (address == "x" || !IsWebAddress(address))
        return "x";
    const QString picture = WorkFile("CD.png");
    QFile::remove(picture);
    DownloadOptions big;
    big.MaxBytes = kMaxPictureBytes;
    if (!DownloadHTTP(address, picture, big))
        return "x";
    const QString target = Config.CoverCacheDir + "/" +
                           (albumPicture ? CoverKey(Song.Artist, Song.Album) : ArtistKey(Song.Artist)) +
                           ".png";
    // Without a cache folder, or once a newer search has taken over, CacheCopy refuses and the
    // downloaded picture is reported as "x".
    const bool cached = CacheCopy(picture, target);
    QFile::remove(picture);
    return cached ? target : QString("x");
}

// A song without an artist ends at once, since the cache keys and the service queries are built
// from that name.
QString TCoverLookup::Run(const std::function<void()> &earlyClear) {
    if (Song.Artist.isEmpty())
        return "x";
    QString result = GetCDCover();
    if (result == "x") {
        if (earlyClear)
            earlyClear();
        // When the search has been overtaken, the album is passed as empty, which tells Embedded
        // not to write to the cache.
        if (Song.InLibrary && Config.Embedded && !Song.FileName.isEmpty())
            result =
                Config.Embedded(Song.Folder + Song.FileName, Song.Artist, Current() ? Song.Album : QString());
    }
    // A file from outside the library gets neither this step nor the embedded one; for it the
    // chain ends with GetCDCover.
    if (result == "x" && Song.InLibrary)
        result = GetCDArtworkfromLastFM();
    return result;
}
