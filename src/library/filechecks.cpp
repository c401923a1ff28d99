/*
 * Looks through the song records for doubtful or missing names and reports each finding as an
 * error number with the song's position. CheckSyntax judges how artist, title and album are
 * written, using the exception lists it is handed; CheckMissing looks for fields left blank. Both
 * walk the array once and append rows as they go, so one song can give several. The numbers are
 * positions in kErrorTexts, where FileCheckErrorText looks them up. DesignedFileCheckLists
 * supplies a starting set of exceptions.
 */
#include "library/filechecks.h"

#include "library/songdetails.h"

#include <algorithm>

namespace {
// Only the 26 ASCII letters move, by the distance between the two alphabets: "b" is 98 - 97 + 65 =
// 66, "B". Other characters, such as "é", stay as they are in both directions.
QString AsciiCase(const QString &text, bool upper) {
    QString out = text;
    const char from = upper ? 'a' : 'A', to = upper ? 'A' : 'a';
    for (QChar &c : out)
        if (c.unicode() >= from && c.unicode() <= from + 25)
            c = QChar(c.unicode() - from + to);
    return out;
}
QString U(const QString &text) {
    return AsciiCase(text, true);
}
QString L(const QString &text) {
    return AsciiCase(text, false);
}

// Blanks and control characters at both ends.
QString Trimmed(const QString &text) {
    qsizetype begin = 0, end = text.size();
    // Both loops stop where begin and end meet, so a text of blanks alone comes out empty.
    while (begin < end && text[begin].unicode() <= ' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

bool EmptyOrUnknown(const QString &text) {
    return Trimmed(text).isEmpty() || U(text) == "UNKNOWN";
}

// The position in this table is the error number the checks pass to add, so a text put in the
// middle would shift the meaning of those after it. The groups for double and outer spaces must
// keep the order artist, title, album, because their numbers are computed.
const char *const kErrorTexts[kFileCheckErrors] = {
    "No Error",
    "CAPS: Artist name",
    "CAPS: Title name",
    "CAPS: Album name",
    "LOWERCASE: Artist name",
    "LOWERCASE: Title name",
    "LOWERCASE: Album name",
    "DOUBLE SPACES: Artist name",
    "DOUBLE SPACES: Title name",
    "DOUBLE SPACES: Album name",
    "SPACES: Spaces in front/back of artist name",
    "SPACES: Spaces in front/back of title name",
    "SPACES: Spaces in front/back of album name",
    "WRONG ARTIST NAME: Artist name could be misspelled",
    "HTTP:// reference in title",
    "DB: Artist empty or 'UNKNOWN' in database",
    "DB: Title empty or 'UNKNOWN' in database",
    "DB: Album empty in database",
    "DB: Tracknumber empty or 0 in database",
    "DB: Genre is empty in database",
    "DB: Year is empry in database",
};
} // namespace

QString FileCheckErrorText(int error) {
    return error >= 0 && error < kFileCheckErrors ? QString(kErrorTexts[error]) : QString();
}

std::vector<FileCheckRow> CheckSyntax(const std::vector<TSong> &songs, int count, const FileCheckLists &lists) {
    std::vector<FileCheckRow> rows;
    const int n = std::clamp(count, 0, static_cast<int>(songs.size()));
    for (int k = 0; k < n; ++k) {
        const TSong &song = songs[static_cast<std::size_t>(k)];
        const QString artist = song.Artist.Text(), title = song.Title.Text(), album = song.Album.Text();
        // Takes k by value and rows by reference: each call appends one finding for the song at
        // hand.
        auto add = [&rows, k](int error) { rows.push_back({error, k}); };
        // A one-letter artist, a number or an empty text is written the only way it can be.
        if (artist == U(artist) && artist.size() > 1 && !IsNumber(artist) && !lists.CapsFilter.contains(artist))
            add(1);
        // A link takes the place of the capitals finding, so a title in capitals with a link gives
        // 14 and not 2. The lower case check further down still runs, and such a title in small
        // letters gives both 14 and 5.
        if (U(title).contains("HTTP://"))
            add(14);
        else if (title == U(title) && !title.isEmpty() && !IsNumber(title))
            add(2);
        if (album == U(album) && !album.isEmpty() && !IsNumber(album))
            add(3);
        // A text without ASCII letters equals both its capital and its small form. An artist "!!!"
        // would therefore be reported under 1 and 4, which is why the designed lists name it in
        // both filters.
        if (artist == L(artist) && artist.size() > 1 && !IsNumber(artist) && !lists.LowerFilter.contains(artist))
            add(4);
        if (title == L(title) && !title.isEmpty() && !IsNumber(title))
            add(5);
        if (album == L(album) && !album.isEmpty() && !IsNumber(album))
            add(6);
        const QString names[3] = {artist, title, album};
        // The index picks the number: 7 for artist, 8 for title, 9 for album. A name gives one row
        // however many double spaces it holds.
        for (int i = 0; i < 3; ++i)
            if (names[i].contains("  "))
                add(7 + i);
        // Compares each name with its trimmed form, so a tab or control character at an end counts
        // like a space. The numbers are 10, 11 and 12.
        for (int i = 0; i < 3; ++i)
            if (Trimmed(names[i]) != names[i])
                add(10 + i);
        // A link in the artist shares number 13 with the misspellings; the else keeps a song from
        // getting it twice.
        if (U(artist).contains("HTTP://"))
            add(13);
        else if (std::any_of(lists.CommonErrors.begin(), lists.CommonErrors.end(), [&artist](const auto &row) {
                     // The brackets make this a match on the whole name: "Beatles" finds
                     // "[Beatles]", but "Beat" finds nothing. Letter case counts, so "Bjork" is
                     // reported and "bjork" is not.
                     return row.second.contains("[" + artist + "]");
                 }))
            add(13);
    }
    return rows;
}

std::vector<FileCheckRow> CheckMissing(const std::vector<TSong> &songs, int count) {
    std::vector<FileCheckRow> rows;
    const int n = std::clamp(count, 0, static_cast<int>(songs.size()));
    for (int k = 0; k < n; ++k) {
        const TSong &song = songs[static_cast<std::size_t>(k)];
        auto add = [&rows, k](int error) { rows.push_back({error, k}); };
        if (EmptyOrUnknown(song.Artist.Text()))
            add(15);
        if (EmptyOrUnknown(song.Title.Text()))
            add(16);
        // The track number is looked at only when the album is known; a song without an album
        // gives 17 and never 18.
        if (EmptyOrUnknown(song.Album.Text()))
            add(17);
        else if (song.Track == 0)
            add(18);
        // Genre and year are reported only when blank; the word "UNKNOWN" passes here, unlike in
        // the three names above.
        if (Trimmed(song.Genre.Text()).isEmpty())
            add(19);
        if (Trimmed(song.Year.Text()).isEmpty())
            add(20);
    }
    return rows;
}

FileCheckLists DesignedFileCheckLists() {
    FileCheckLists lists;
    // Entries are compared exactly, letter case included. One with a small ASCII letter would have
    // no effect, since the filter is asked only about artists already in capitals.
    lists.CapsFilter = {
        "!!!",        "2PAC",        "3T",          "4 NON BLONDES", "50 CENT",     "ABBA",      "ABC",
        "AC/DC",      "ADF",         "AFI",         "AIR",           "ALO",         "ASAP",      "ATB",
        "ATC",        "AWOL",        "B-52'S",      "BAP",           "BB KING",     "BBMAK",     "BTO",
        "BTS",        "CCR",         "CSNY",        "DEVO",          "DJ BOBO",     "DMX",       "DNA",
        "DRS",        "E.L.O.",      "ELO",         "EMF",           "EMINEM",      "EPMD",      "ETA",
        "EXO",        "FKA TWIGS",   "GBH",         "GZA",           "H.E.R.",      "HIM",       "INXS",
        "JJ72",       "KC",          "KISS",        "KMFDM",         "KRS-ONE",     "LFO",       "LMFAO",
        "M.I.A.",     "M83",         "MC5",         "MGMT",          "MIKA",        "MSTRKRFT",  "N.E.R.D",
        "NOFX",       "NWA",         "OMD",         "OPM",           "P.O.D.",      "R.E.M.",    "REO",
        "RJD2",       "RUN-DMC",     "S CLUB 7",    "SBTRKT",        "SOJA",        "SWV",       "T. REX",
        "TLC",        "TNT",         "TOTO",        "TV ON THE RADIO", "U2",        "UB40",      "UFO",
        "UNKLE",      "USA FOR AFRICA", "UTFO",     "W.A.S.P.",      "XTC",         "YES",       "ZZ TOP",
    };
    // The same holds the other way round: an entry needs to be free of ASCII capitals to be of
    // use.
    lists.LowerFilter = {"!!!", "blink-182", "deadmau5", "k.d. lang", "moe.", "will.i.am"};
    // CheckSyntax reads only the second text of a pair. Each wrong spelling needs its own
    // brackets, because the search includes them.
    lists.CommonErrors = {
        {"AC/DC", "[ACDC][AC-DC][AC DC][AC|DC]"},
        {"Beyoncé", "[Beyonce][Beyonsé]"},
        {"Björk", "[Bjork][Bjørk]"},
        {"Bob Dylan", "[Bob Dilan][Bob Dillan]"},
        {"Bruce Springsteen", "[Bruce Springstein][Bruce Springstien]"},
        {"Creedence Clearwater Revival", "[Creedance Clearwater Revival][Credence Clearwater Revival]"},
        {"Fleetwood Mac", "[Fleetwood Mack][Fleetwod Mac]"},
        {"Guns N' Roses", "[Guns n Roses][Guns And Roses][Guns 'n' Roses][Guns N Roses]"},
        {"Jimi Hendrix", "[Jimmy Hendrix][Jimi Hendricks]"},
        {"Led Zeppelin", "[Led Zepplin][Led Zeplin][Led Zeppelen]"},
        {"Lynyrd Skynyrd", "[Lynard Skynard][Leonard Skynyrd][Lynyrd Skinyrd]"},
        {"Motörhead", "[Motorhead][Motorhed]"},
        {"Red Hot Chili Peppers", "[Red Hot Chilli Peppers][Red Hot Chili Pepers]"},
        {"Simon & Garfunkel", "[Simon and Garfunkel][Simon And Garfunkel]"},
        {"The Beatles", "[Beatles][The Beetles]"},
        {"The Rolling Stones", "[Rolling Stones][The Rolling Stone]"},
    };
    return lists;
}
