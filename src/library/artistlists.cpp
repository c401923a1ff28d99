/*
 * Answers questions about artists and albums by walking the song array, and works out the folders
 * an album can be copied to. The list functions share one pattern: Clamp bounds the walk, deleted
 * songs are passed over, and SameName decides whether a tag text matches. Names are gathered and
 * sorted by a NameList, while songs come back as their positions in the array. CopyTargetsFor
 * touches no songs: it turns two tag texts into folder names through FolderComponent and joins
 * them to the base folder.
 */
#include "library/artistlists.h"

#include "library/namelist.h"

#include <QDir>
#include <algorithm>

namespace {
// The count may be smaller than the array and must not run past its end: with 3 records a count of
// 5 gives 3, and a count of -1 gives 0.
int Clamp(const std::vector<TSong> &songs, int count) {
    return std::clamp(count, 0, static_cast<int>(songs.size()));
}
const TSong &At(const std::vector<TSong> &songs, int k) {
    return songs[static_cast<std::size_t>(k)];
}
// NameList leaves out empty names; the sub-lists keep one, first, as its sort puts it.
QStringList SortedWithEmpty(const NameList &names, bool hadEmpty) {
    QStringList list = names.Sorted();
    if (hadEmpty)
        list.prepend(QString());
    return list;
}
QString AsciiLowerFirst(const QString &text) {
    QString first = text.left(1);
    if (!first.isEmpty() && first[0] >= 'A' && first[0] <= 'Z')
        first[0] = QChar(first[0].unicode() + ('a' - 'A'));
    return first;
}
} // namespace

QStringList AlbumsOfArtist(const std::vector<TSong> &songs, int count, bool all, const QString &artist) {
    NameList albums;
    bool empty = false;
    for (int k = 0, n = Clamp(songs, count); k < n; ++k) {
        const TSong &song = At(songs, k);
        if (song.Deleted || (!all && !SameName(song.Artist.Text(), artist)))
            continue;
        const QString album = song.Album.Text();
        // Both arms of the conditional must be void, hence the cast. The empty name only raises
        // the flag here and is put in front after the sort.
        album.isEmpty() ? void(empty = true) : albums.Add(album);
    }
    return SortedWithEmpty(albums, empty);
}

QStringList ArtistsOfAlbum(const std::vector<TSong> &songs, int count, const QString &album) {
    NameList artists;
    bool empty = false;
    for (int k = 0, n = Clamp(songs, count); k < n; ++k) {
        const TSong &song = At(songs, k);
        if (song.Deleted || !SameName(song.Album.Text(), album))
            continue;
        const QString artist = song.Artist.Text();
        artist.isEmpty() ? void(empty = true) : artists.Add(artist);
    }
    return SortedWithEmpty(artists, empty);
}

std::vector<int> SongsWithAlbum(const std::vector<TSong> &songs, int count, const QString &album) {
    std::vector<int> rows;
    for (int k = 0, n = Clamp(songs, count); k < n; ++k)
        if (!At(songs, k).Deleted && SameName(At(songs, k).Album.Text(), album))
            rows.push_back(k);
    return rows;
}

std::vector<int> SongsOfArtistAlbum(const std::vector<TSong> &songs, int count, bool allArtists,
                                    const QString &artist, bool allAlbums, const QString &album) {
    std::vector<int> rows;
    for (int k = 0, n = Clamp(songs, count); k < n; ++k) {
        const TSong &song = At(songs, k);
        if (song.Deleted)
            continue;
        if (!allArtists && !SameName(song.Artist.Text(), artist))
            continue;
        if (!allAlbums && !SameName(song.Album.Text(), album))
            continue;
        rows.push_back(k);
    }
    return rows;
}

QString FolderComponent(const QString &text) {
    QString name = text;
    name.replace('/', '_');
    name.replace(QChar(0), '_');
    // Trimming comes after the replacements and before the refusals: " .. " must become ".." first
    // to be refused, while "AC/DC" is already the single name "AC_DC".
    name = name.trimmed();
    if (name.isEmpty() || name == "." || name == "..")
        return {};
    return name;
}

std::vector<CopyTarget> CopyTargetsFor(const QString &base, const QString &artist, const QString &album) {
    std::vector<CopyTarget> targets;
    const QString root = QDir::cleanPath(base);
    auto add = [&](const QStringList &parts) {
        QString folder = root;
        for (const QString &part : parts) {
            if (part.isEmpty())
                return; // a tag text that cannot be a folder name: no such target
            folder = QDir(folder).filePath(part);
        }
        folder = QDir::cleanPath(folder);
        // The added slash keeps "/music2" from passing as a folder below "/music"; a root of "/"
        // already ends in one.
        if (folder != root && !folder.startsWith(root.endsWith('/') ? root : root + "/"))
            return;
        // The menu would take a single "&" of the tag texts as a shortcut mark.
        QString tail = folder.mid(root.size());
        const QString caption = root + tail.replace("&", "&&");
        targets.push_back({caption, folder});
    };
    const QString a = FolderComponent(artist), b = FolderComponent(album);
    // The initial must be a folder name in its own right: artist ".x" gives ".", which is refused,
    // so the two targets with an initial drop out while base/.x stays.
    const QString initial = a.isEmpty() ? QString() : FolderComponent(AsciiLowerFirst(a));
    add({});
    add({a});
    add({a, b});
    add({initial, a});
    add({initial, a, b});
    return targets;
}
