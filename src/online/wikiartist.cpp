/*
 * Turns a performer's name into the last part of an article address or into a query value for the
 * music service. MakeWikiArtist first looks the name up in one of two tables, chosen by the
 * separator, and otherwise just replaces the spaces. The result then goes through an encoder that
 * leaves escapes already present alone, because table values may hold some. Lookup must come
 * before encoding, since the keys are plain names. Both tables are static objects handed out by
 * reference, so a change made through one is seen by later lookups.
 */
#include "online/wikiartist.h"

#include <cstring>

namespace {

// Only A to Z change case: the keys are compared the way the names are stored.
QString AsciiLower(const QString &text) {
    QString lower = text;
    for (QChar &c : lower)
        if (c >= QChar('A') && c <= QChar('Z'))
            c = QChar(c.unicode() + 32);
    return lower;
}

// Scans the table in order and returns the first match, or null. Only the searched name is
// lowered, so a key with a capital A to Z would never be found. The pointer leads into the table
// and holds only while the table is unchanged; MakeWikiArtist copies the text at once.
const QString *Find(const ArtistNameTable &table, const QString &artist) {
    const QString key = AsciiLower(artist);
    for (const auto &[name, replacement] : table)
        if (name == key)
            return &replacement;
    return nullptr;
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One byte of UTF-8 text as it may stand in an address: the unreserved characters and those
// in `keep` as they are, everything else as "%HH". Works on bytes, so a letter outside ASCII
// becomes the escapes of its UTF-8 bytes.
QByteArray EncodeByte(char c, const char *keep) {
    // Bytes of a letter outside ASCII may be negative as plain char, which would spoil the range
    // tests and the index into the hex digits.
    const auto u = static_cast<unsigned char>(c);
    const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                            u == '-' || u == '.' || u == '_' || u == '~';
    // strchr also finds the terminating zero of `keep`, so without the test for 0 a NUL byte would
    // pass unescaped.
    if (unreserved || (u < 0x80 && u != 0 && std::strchr(keep, c)))
        return QByteArray(1, c);
    static const char hex[] = "0123456789ABCDEF";
    QByteArray escape(3, '%');
    // The high four bits give the first digit: byte 0xC3 has 12 and 3, hence "%C3".
    escape[1] = hex[u >> 4];
    escape[2] = hex[u & 15];
    return escape;
}

} // namespace

ArtistNameTable &WikiArtistTable() {
    // Performers whose article title is not their name with underscores; three titles are
    // reached by two spellings each.
    static ArtistNameTable table = {
        {"10000 maniacs", "10,000_Maniacs"},
        {"? and the mysterians", "%3F_and_the_Mysterians"},
        {"ac/dc", "AC/DC"},
        {"accept", "Accept_(band)"},
        {"acdc", "AC/DC"},
        {"air", "Air_(band)"},
        {"america", "America_(band)"},
        {"ash", "Ash_(band)"},
        {"asia", "Asia_(band)"},
        {"beatles", "The_Beatles"},
        {"berlin", "Berlin_(band)"},
        {"blink 182", "Blink-182"},
        {"blondie", "Blondie_(band)"},
        {"blue oyster cult", "Blue_%C3%96yster_Cult"},
        {"blur", "Blur_(band)"},
        {"boney m", "Boney_M."},
        {"boston", "Boston_(band)"},
        {"bread", "Bread_(band)"},
        {"bush", "Bush_(British_band)"},
        {"cake", "Cake_(band)"},
        {"camel", "Camel_(band)"},
        {"chicago", "Chicago_(band)"},
        {"cream", "Cream_(band)"},
        {"creed", "Creed_(band)"},
        {"cure", "The_Cure"},
        {"dido", "Dido_(singer)"},
        {"drake", "Drake_(musician)"},
        {"eagles", "Eagles_(band)"},
        {"elbow", "Elbow_(band)"},
        {"embrace", "Embrace_(English_band)"},
        {"europe", "Europe_(band)"},
        {"extreme", "Extreme_(band)"},
        {"feeder", "Feeder_(band)"},
        {"focus", "Focus_(band)"},
        {"foreigner", "Foreigner_(band)"},
        {"free", "Free_(band)"},
        {"garbage", "Garbage_(band)"},
        {"genesis", "Genesis_(band)"},
        {"go west", "Go_West_(band)"},
        {"guns n roses", "Guns_N'_Roses"},
        {"heart", "Heart_(band)"},
        {"hole", "Hole_(band)"},
        {"incubus", "Incubus_(band)"},
        {"james", "James_(band)"},
        {"japan", "Japan_(band)"},
        {"journey", "Journey_(band)"},
        {"kansas", "Kansas_(band)"},
        {"kayak", "Kayak_(band)"},
        {"keane", "Keane_(band)"},
        {"kinks", "The_Kinks"},
        {"kiss", "Kiss_(band)"},
        {"live", "Live_(band)"},
        {"low", "Low_(band)"},
        {"madness", "Madness_(band)"},
        {"magnum", "Magnum_(band)"},
        {"maroon five", "Maroon_5"},
        {"middle of the road", "Middle_of_the_Road_(band)"},
        {"motorhead", "Mot%C3%B6rhead"},
        {"mud", "Mud_(band)"},
        {"muse", "Muse_(band)"},
        {"nirvana", "Nirvana_(band)"},
        {"normaal", "Normaal_(band)"},
        {"pink", "Pink_(singer)"},
        {"placebo", "Placebo_(band)"},
        {"poison", "Poison_(American_band)"},
        {"police", "The_Police"},
        {"prince", "Prince_(musician)"},
        {"queen", "Queen_(band)"},
        {"question mark and the mysterians", "%3F_and_the_Mysterians"},
        {"rolling stones", "The_Rolling_Stones"},
        {"rush", "Rush_(band)"},
        {"sade", "Sade_(band)"},
        {"saxon", "Saxon_(band)"},
        {"seal", "Seal_(musician)"},
        {"smiths", "The_Smiths"},
        {"smokie", "Smokie_(band)"},
        {"sting", "Sting_(musician)"},
        {"styx", "Styx_(band)"},
        {"suede", "Suede_(band)"},
        {"survivor", "Survivor_(band)"},
        {"sweet", "Sweet_(band)"},
        {"t. rex", "T._Rex_(band)"},
        {"tesla", "Tesla_(band)"},
        {"texas", "Texas_(band)"},
        {"the eagles", "Eagles_(band)"},
        {"tool", "Tool_(band)"},
        {"toto", "Toto_(band)"},
        {"traffic", "Traffic_(band)"},
        {"train", "Train_(band)"},
        {"war", "War_(American_band)"},
        {"who", "The_Who"},
        {"yazoo", "Yazoo_(band)"},
        {"yes", "Yes_(band)"},
    };
    return table;
}

// Values here are in query form, with "+" for a space and "%2F" for a slash, unlike the path form
// of WikiArtistTable. Keys must be lower case here too.
ArtistNameTable &ServiceArtistTable() {
    static ArtistNameTable table = {
        {"ac/dc", "AC%2FDC"},
        {"acdc", "AC%2FDC"},
        {"beatles", "The+Beatles"},
        {"blue oyster cult", "Blue+%C3%96yster+Cult"},
        {"guns n roses", "Guns+N%27+Roses"},
        {"maroon five", "Maroon+5"},
        {"motorhead", "Mot%C3%B6rhead"},
        {"rolling stones", "The+Rolling+Stones"},
        {"the eagles", "Eagles"},
        {"the who", "The+Who"},
    };
    return table;
}

// With "_", "Kiss" gives the table's "Kiss_(band)", while "Pink Floyd" has no entry and becomes
// "Pink_Floyd", its capitals kept. Any separator other than "_" and "+" returns the name
// unchanged.
QString MakeWikiArtist(const QString &artist, QChar separator) {
    if (separator == QChar('_')) {
        if (const QString *hit = Find(WikiArtistTable(), artist))
            return *hit;
        return QString(artist).replace(QChar(' '), QChar('_'));
    }
    if (separator == QChar('+')) {
        const QString *hit = Find(ServiceArtistTable(), artist);
        return QString(hit ? *hit : artist).replace(QChar(' '), QChar('+'));
    }
    return artist;
}

// Expects spaces to be "+" already and keeps each "+" as it is. A "%" counts as an escape only
// with two hex digits after it: "AC%2FDC" stays, whereas "50%+off" becomes "50%25+off".
QString EncodeQueryValueKeepingEscapes(const QString &value) {
    const QByteArray bytes = value.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '%' && i + 2 < bytes.size() && IsHex(bytes.at(i + 1)) && IsHex(bytes.at(i + 2))) {
            out += bytes.mid(i, 3);
            // The two digits were copied with the "%"; the loop's own step moves past the third
            // byte.
            i += 2;
        } else if (c == '+') {
            out += '+';
        } else {
            // Nothing extra is kept, so "&" and "/" are escaped and cannot end the value or be
            // read as part of the address.
            out += EncodeByte(c, "");
        }
    }
    return QString::fromLatin1(out);
}

// The spaces must become "+" before encoding; the encoder would turn a remaining space into "%20".
QString ServiceArtistQueryValue(const QString &artist) {
    return EncodeQueryValueKeepingEscapes(MakeWikiArtist(artist, QChar('+')));
}

namespace {

// The article name becomes the end of the address's path: a "?" or "#" in a name must not
// start a query or a fragment, and letters outside ASCII are escaped. The escapes the table
// already holds ("%3F") stay as they are.
QString ArticleUrl(const QString &base, const QString &artist) {
    // Only the "%" of an escape needs care, as its hex digits are unreserved and pass through by
    // themselves. A "/" is kept, so "AC/DC" stays as written, while a "?" typed in a name becomes
    // "%3F". "Motörhead" matches no key, but encoding its "ö" gives "Mot%C3%B6rhead", the same as
    // the table's entry for "motorhead".
    const QByteArray bytes = MakeWikiArtist(artist, QChar('_')).toUtf8();
    QByteArray name;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '%' && i + 2 < bytes.size() && IsHex(bytes.at(i + 1)) && IsHex(bytes.at(i + 2)))
            name += c; // an escape of the table
        else
            name += EncodeByte(c, "/()!'*,;:@&=+$");
    }
    return base + "/wiki/" + QString::fromLatin1(name);
}

} // namespace

// The site is used as the base unchanged and must not end in "/", because "/wiki/" is appended to
// it. An empty site or artist gives an empty address.
QString WikiArticleUrlEN(const QString &englishSite, const QString &artist) {
    if (englishSite.isEmpty() || artist.isEmpty())
        return {};
    return ArticleUrl(englishSite, artist);
}

// The language becomes the first label of the host name, in front of the domain, so the domain is
// passed without a scheme. If any of the three is empty, so is the result.
QString WikiArticleUrlLanguage(const QString &language, const QString &domain, const QString &artist) {
    if (domain.isEmpty() || language.isEmpty() || artist.isEmpty())
        return {};
    return ArticleUrl("http://" + language + "." + domain, artist);
}
