/*
 * Turns a choice of artists into the song grid's content: song numbers, albums and cover
 * thumbnails, plus cell texts and column widths. ArtistFillBuilder walks the songs in Step, hands
 * each match to Add, which collects into Fill, and Take finishes the result; FillForArtists does
 * all of this in one call. Cover files are found through a FileExists function, which
 * ListedFolderExists can supply from a single folder listing. Step must have returned true before
 * Take is called, and Take is meant to be called once because it moves the result out.
 */
#include "library/songgridrows.h"

#include "core/slugs.h"
#include "library/namelist.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>

QString TrackText(uint8_t track) {
    if (track == 0)
        return {};
    if (track < 10)
        return QStringLiteral("0") + QString::number(track);
    return QString::number(track);
}

QStringList SongGridRow(int number, const TSong &song) {
    QStringList cells;
    cells.reserve(kSongGridColumns);
    for (int column = 0; column < kSongGridColumns; ++column)
        cells << SongGridCell(number, song, column);
    return cells;
}

QString SongGridCell(int number, const TSong &song, int column) {
    switch (column) {
    case kColNr:
        return QString::number(number);
    case kColArtist:
        return song.Artist.Text();
    case kColTrack:
        return TrackText(song.Track);
    case kColTitle:
        return song.Title.Text();
    case kColAlbum:
        return song.Album.Text();
    case kColPath:
        return song.Path.Text();
    case kColFileName:
        return song.FileName.Text();
    default:
        return {};
    }
}

FileExists ListedFolderExists(const QString &folder) {
    // A dummy name is added and cut off again to get the folder with its separator, as filePath
    // writes it: "/c" gives "/c/x", then "/c/". ThumbnailFile builds its paths with filePath too,
    // so they match this prefix.
    QString prefix = QDir(folder).filePath("x");
    prefix.chop(1);
    // Broken links are left out of the listing (no QDir::System), as a lookup finds no file there.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    QSet<QString> listed(names.begin(), names.end());
    // The returned function owns its listing, so files added to or removed from the folder later
    // do not change its answers. The folder itself and paths further down fall through to the
    // disk.
    return [prefix, listed = std::move(listed)](const QString &path) {
        if (path.startsWith(prefix)) {
            const QStringView name = QStringView(path).mid(prefix.size());
            if (!name.isEmpty() && !name.contains('/'))
                return listed.contains(name.toString());
        }
        return QFileInfo::exists(path);
    };
}

QString ThumbnailFile(const QString &cacheDir, const QString &artist, const QString &album,
                      const FileExists &exists) {
    const QString a = ConvertArtist(artist, true);
    const QString l = ConvertAlbum(album);
    // The slugs drop "/", so each name stays a single file name inside the cache folder.
    const QStringList names{a + "-" + l + ".jpg", a + "-" + l + ".png", a + ".png", a + ".jpg",
                            "unknown.jpg"};
    for (const QString &name : names) {
        // A slash would make the candidate point into another folder, so it is passed over and the
        // next name is tried.
        if (name.contains('/'))
            continue;
        const QString path = QDir(cacheDir).filePath(name);
        if (exists(path))
            return path;
    }
    return {};
}

// The song array is held by reference and must outlive the builder; the selection, cache folder
// and check are the builder's own.
ArtistFillBuilder::ArtistFillBuilder(const std::vector<TSong> &songs, int count, ArtistSelection selection,
                                     bool withThumbs, QString cacheDir, FileExists exists)
    : Songs(songs), Count(count), Selection(std::move(selection)), WithThumbs(withThumbs),
      CacheDir(std::move(cacheDir)), Exists(std::move(exists)) {
    for (const QString &name : Selection.Names)
        WantedNames << name;
}

void ArtistFillBuilder::Add(int k) {
    const TSong &song = Songs[static_cast<std::size_t>(k)];
    Fill.Rows.push_back(k);
    const QString album = song.Album.Text();
    if (album.isEmpty()) {
        Fill.NoAlbum = true;
        return;
    }
    // A cheap exit before the key is made. PreviousAlbum is the album last added as new, not
    // always that of the preceding song, because the early returns leave it alone; a miss here
    // only costs the set lookup below.
    if (album == PreviousAlbum)
        return;
    const QString key = NameKey(album);
    if (AlbumKeys.contains(key))
        return;
    AlbumKeys.insert(key);
    Albums.Add(album);
    if (WithThumbs) {
        ++Fill.ThumbLookups;
        // The first song met stands for the whole album: its artist picks the picture and the
        // caption, and its number becomes the entry's text.
        const QString artist = song.Artist.Text();
        const QString file = ThumbnailFile(CacheDir, artist, album, Exists);
        if (!file.isEmpty())
            Fill.Thumbs.push_back({file, QString::number(k), artist + " - " + album});
    }
    PreviousAlbum = album;
}

bool ArtistFillBuilder::Step(const std::function<bool()> &stop) {
    constexpr int kSongsBetweenAsks = 256;
    const int n = std::clamp(Count, 0, static_cast<int>(Songs.size()));
    // "All" is one pass over the songs; named artists are one pass each, in the order given.
    const int passes = Selection.All ? 1 : static_cast<int>(WantedNames.size());
    int sinceAsked = 0;
    while (NameIndex < passes) {
        for (; NextSong < n; ++NextSong) {
            // The count starts at 0 in each step, so a step visits at least 256 songs, deleted
            // ones included, before it can be stopped. The question comes before song NextSong is
            // handled, so a stopped step resumes at that very song, with none skipped or added
            // twice.
            if (++sinceAsked > kSongsBetweenAsks) {
                if (stop && stop())
                    return false;
                sinceAsked = 0;
            }
            const TSong &song = Songs[static_cast<std::size_t>(NextSong)];
            if (song.Deleted)
                continue;
            if (Selection.All || SameName(song.Artist.Text(), WantedNames.at(NameIndex)))
                Add(NextSong);
        }
        // The next artist starts again from the first song. A name selected twice therefore lists
        // its songs twice, while the albums stay single through AlbumKeys.
        ++NameIndex;
        NextSong = 0;
    }
    return true;
}

ArtistGridFill ArtistFillBuilder::Take() {
    Fill.Albums = Albums.Sorted();
    if (WithThumbs && Fill.NoAlbum) {
        const QString unknown = QDir(CacheDir).filePath("unknown.jpg");
        if (Exists(unknown))
            Fill.Thumbs.push_back({unknown, "-1", "No Album"});
    }
    return std::move(Fill);
}

ArtistGridFill FillForArtists(const std::vector<TSong> &songs, int count, const ArtistSelection &selection,
                              bool withThumbs, const QString &cacheDir, const FileExists &exists) {
    ArtistFillBuilder builder(songs, count, selection, withThumbs, cacheDir, exists);
    // With an empty stop function the step cannot be interrupted, so its result needs no check.
    builder.Step({});
    return builder.Take();
}

int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value)); // the default rounding mode is to even
}

// The limit that triggers a change and the width then set can differ. With a grid width of 1000
// the limit is 270 and the album cap 286, so an album column of 275 grows to 286 while one of 270
// stays. Columns missing from the list are skipped.
std::vector<int> CappedColumnWidths(std::vector<int> widths, int gridWidth, float titleDivisor) {
    const double w = gridWidth;
    const int t = RoundHalfEven(w / 3.7);
    const int caps[3] = {RoundHalfEven(w / 3.7), RoundHalfEven(w / static_cast<double>(titleDivisor)),
                         RoundHalfEven(w / static_cast<double>(3.5f))};
    const int cols[3] = {kColArtist, kColTitle, kColAlbum};
    for (int i = 0; i < 3; ++i)
        if (cols[i] < static_cast<int>(widths.size()) && widths[static_cast<std::size_t>(cols[i])] > t)
            widths[static_cast<std::size_t>(cols[i])] = caps[i];
    return widths;
}
