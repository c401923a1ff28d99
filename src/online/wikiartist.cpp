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
    const auto u = static_cast<unsigned char>(c);
    const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                            u == '-' || u == '.' || u == '_' || u == '~';
    if (unreserved || (u < 0x80 && u != 0 && std::strchr(keep, c)))
        return QByteArray(1, c);
    static const char hex[] = "0123456789ABCDEF";
    QByteArray escape(3, '%');
    escape[1] = hex[u >> 4];
    escape[2] = hex[u & 15];
    return escape;
}

} // namespace

ArtistNameTable &WikiArtistTable() {
    // Performers whose article title is not their name with underscores.
    static ArtistNameTable table = {
        {"abba", "ABBA"},
        {"acdc", "AC/DC"},
        {"ac/dc", "AC/DC"},
        {"air", "Air_(band)"},
        {"america", "America_(band)"},
        {"beatles", "The_Beatles"},
        {"blondie", "Blondie_(band)"},
        {"boston", "Boston_(band)"},
        {"bread", "Bread_(band)"},
        {"chicago", "Chicago_(band)"},
        {"cream", "Cream_(band)"},
        {"europe", "Europe_(band)"},
        {"focus", "Focus_(band)"},
        {"genesis", "Genesis_(band)"},
        {"heart", "Heart_(band)"},
        {"journey", "Journey_(band)"},
        {"kansas", "Kansas_(band)"},
        {"live", "Live_(band)"},
        {"madness", "Madness_(band)"},
        {"muse", "Muse_(band)"},
        {"nirvana", "Nirvana_(band)"},
        {"queen", "Queen_(band)"},
        {"rush", "Rush_(band)"},
        {"texas", "Texas_(band)"},
        {"toto", "Toto_(band)"},
        {"who", "The_Who"},
        {"yes", "Yes_(band)"},
    };
    return table;
}

ArtistNameTable &ServiceArtistTable() {
    static ArtistNameTable table = {
        {"acdc", "AC%2FDC"},
        {"ac/dc", "AC%2FDC"},
        {"beatles", "The+Beatles"},
        {"the who", "The+Who"},
    };
    return table;
}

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

QString EncodeQueryValueKeepingEscapes(const QString &value) {
    const QByteArray bytes = value.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '%' && i + 2 < bytes.size() && IsHex(bytes.at(i + 1)) && IsHex(bytes.at(i + 2))) {
            out += bytes.mid(i, 3);
            i += 2;
        } else if (c == '+') {
            out += '+';
        } else {
            out += EncodeByte(c, "");
        }
    }
    return QString::fromLatin1(out);
}

QString ServiceArtistQueryValue(const QString &artist) {
    return EncodeQueryValueKeepingEscapes(MakeWikiArtist(artist, QChar('+')));
}

namespace {

// The article name becomes the end of the address's path: a "?" or "#" in a name must not
// start a query or a fragment, and letters outside ASCII are escaped. The escapes the table
// already holds ("%3F") stay as they are.
QString ArticleUrl(const QString &base, const QString &artist) {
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

QString WikiArticleUrlEN(const QString &englishSite, const QString &artist) {
    if (englishSite.isEmpty() || artist.isEmpty())
        return {};
    return ArticleUrl(englishSite, artist);
}

QString WikiArticleUrlLanguage(const QString &language, const QString &domain, const QString &artist) {
    if (domain.isEmpty() || language.isEmpty() || artist.isEmpty())
        return {};
    return ArticleUrl("http://" + language + "." + domain, artist);
}

QString WikiSiteEN;
QString WikiDomain;
