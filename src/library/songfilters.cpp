/*
 * Scans the song array and returns the indexes of matching songs in ascending order, leaving
 * deleted ones out. One scan compares a single field, read through the caller's function, with a
 * key; the other puts each song through PassesCriteria. SplitGenres prepares the genre items for
 * that test, and both sides go through AsciiUpper so that they compare in the same case.
 */
#include "library/songfilters.h"

#include "library/namelist.h"

#include <algorithm>

namespace {
int Clamped(const std::vector<TSong> &songs, int count) {
    return std::clamp(count, 0, static_cast<int>(songs.size()));
}

bool IsBlank(QChar c) {
    return c.unicode() <= ' ';
}
} // namespace

// Containment is tested both ways: key "Hard Rock" finds "Rock", and key "Rock" finds "Hard Rock".
// Both empty checks are needed because every string contains the empty one.
std::vector<int> SongsSharingField(const std::vector<TSong> &songs, int count, const QString &key,
                                   const SongField &field) {
    std::vector<int> rows;
    if (key.isEmpty())
        return rows;
    for (int k = 0; k < Clamped(songs, count); ++k) {
        const TSong &song = songs[static_cast<std::size_t>(k)];
        if (song.Deleted)
            continue;
        const QString value = field(song);
        if (!value.isEmpty() && (value.contains(key) || key.contains(value)))
            rows.push_back(k);
    }
    return rows;
}

QStringList SplitGenres(const QString &text) {
    const QString upper = AsciiUpper(text);
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = upper.size();
    while (i < n && IsBlank(upper[i]))
        ++i;
    if (i >= n)
        return items;
    // Each round starts with i below n, so upper[i] is valid. The text rock, "r&b",,pop gives
    // ROCK, R&B, an empty item and POP: the empty one comes from a round that starts on a comma,
    // which is then consumed below, so the loop still advances.
    while (true) {
        QString item;
        if (upper[i] == '"') {
            ++i;
            // Without a closing quote the item runs to the end of the text, commas and blanks
            // included.
            while (i < n) {
                if (upper[i] == '"') {
                    if (i + 1 < n && upper[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += upper[i++];
            }
        } else {
            while (i < n && upper[i] != ',' && !IsBlank(upper[i]))
                item += upper[i++];
        }
        items << item;
        while (i < n && IsBlank(upper[i]))
            ++i;
        if (i >= n)
            break;
        if (upper[i] == ',') {
            ++i;
            while (i < n && IsBlank(upper[i]))
                ++i;
            if (i >= n) {
                items << QString(); // a trailing comma closes one more, empty item
                break;
            }
        }
    }
    return items;
}

int YearNumber(const QString &year) {
    bool ok = false;
    const int value = year.toInt(&ok, 10);
    return ok ? value : 0;
}

bool PassesCriteria(const TSong &song, const PlaylistCriteria &criteria) {
    if (song.Deleted || song.Rating < criteria.MinRating)
        return false;
    if (criteria.UseYears) {
        // A year text that is not a number counts as 0 and so fails the default lower bound of
        // 1900.
        const int year = YearNumber(song.Year.Text());
        if (year < criteria.FromYear || year > criteria.ToYear)
            return false;
    }
    if (criteria.UseGenres) {
        const QString genre = AsciiUpper(song.Genre.Text());
        // Item ROCK accepts HARD ROCK, but not the reverse. With genres in use and no non-empty
        // item, no song passes.
        return std::any_of(criteria.Genres.begin(), criteria.Genres.end(),
                           [&genre](const QString &item) { return !item.isEmpty() && genre.contains(item); });
    }
    return true;
}

std::vector<int> BuildPlaylistSongs(const std::vector<TSong> &songs, int count, const PlaylistCriteria &criteria) {
    std::vector<int> rows;
    for (int k = 0; k < Clamped(songs, count); ++k)
        if (PassesCriteria(songs[static_cast<std::size_t>(k)], criteria))
            rows.push_back(k);
    return rows;
}
