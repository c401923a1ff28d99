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
    return {QString::number(number), song.Artist.Text(), TrackText(song.Track), song.Title.Text(),
            song.Album.Text(),       song.Path.Text(),   song.FileName.Text()};
}

FileExists ListedFolderExists(const QString &folder) {
    QString prefix = QDir(folder).filePath("x");
    prefix.chop(1);
    // Broken links are left out of the listing (no QDir::System), as a lookup finds no file there.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    QSet<QString> listed(names.begin(), names.end());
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
        if (name.contains('/'))
            continue;
        const QString path = QDir(cacheDir).filePath(name);
        if (exists(path))
            return path;
    }
    return {};
}

ArtistGridFill FillForArtists(const std::vector<TSong> &songs, int count, const ArtistSelection &selection,
                              bool withThumbs, const QString &cacheDir, const FileExists &exists) {
    ArtistGridFill fill;
    const int n = std::clamp(count, 0, static_cast<int>(songs.size()));
    NameList albums;
    QSet<QString> albumKeys; // the album list's membership, by the same key NameList uses
    QString previousAlbum;

    auto add = [&](int k) {
        const TSong &song = songs[static_cast<std::size_t>(k)];
        fill.Rows.push_back(k);
        const QString album = song.Album.Text();
        if (album.isEmpty()) {
            fill.NoAlbum = true;
            return;
        }
        if (album == previousAlbum)
            return;
        const QString key = NameKey(album);
        if (albumKeys.contains(key))
            return;
        albumKeys.insert(key);
        albums.Add(album);
        if (withThumbs) {
            ++fill.ThumbLookups;
            const QString artist = song.Artist.Text();
            const QString file = ThumbnailFile(cacheDir, artist, album, exists);
            if (!file.isEmpty())
                fill.Thumbs.push_back({file, QString::number(k), artist + " - " + album});
        }
        previousAlbum = album;
    };

    if (selection.All) {
        for (int k = 0; k < n; ++k)
            if (!songs[static_cast<std::size_t>(k)].Deleted)
                add(k);
    } else {
        for (const QString &name : selection.Names) {
            const QString wanted = AsciiUpper(name);
            for (int k = 0; k < n; ++k) {
                const TSong &song = songs[static_cast<std::size_t>(k)];
                if (!song.Deleted && AsciiUpper(song.Artist.Text()) == wanted)
                    add(k);
            }
        }
    }
    fill.Albums = albums.Sorted();
    if (withThumbs && fill.NoAlbum) {
        const QString unknown = QDir(cacheDir).filePath("unknown.jpg");
        if (exists(unknown))
            fill.Thumbs.push_back({unknown, "-1", "No Album"});
    }
    return fill;
}

int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value)); // the default rounding mode is to even
}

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
