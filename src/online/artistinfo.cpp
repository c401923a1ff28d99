/*
 * Turns the answers of two web services into artist information and into a small line-based cache
 * format, and builds the addresses to ask. ParseArtistGetInfo picks the fields out of an
 * artist.getinfo answer, ComposeArtistInfoFile writes them in the cache format, and
 * ParseArtistInfoText reads that format back by line position, so those two must change together.
 * FilterTopTracks reduces a track listing to display lines. The functions share no state, and a
 * field that is not found keeps its default.
 */
#include "online/artistinfo.h"

#include "core/slugs.h"
#include "core/webhosts.h"
#include "online/wikiartist.h"

#include <QFile>
#include <QUrl>
#include <functional>

namespace {
constexpr qint64 kInfoFileLimit = qint64(4) << 20; // a cache file is a few kilobytes

// "a\r\nb\n" gives the two lines "a" and "b". Empty text still gives one empty line.
QStringList TextLines(const QString &text) {
    QString plain = text;
    plain.replace("\r\n", "\n");
    QStringList lines = plain.split('\n');
    if (plain.endsWith('\n'))
        lines.removeLast(); // a final line break ends the last line, it opens none
    return lines;
}

// With "<mbid>" and "</mbid>", the line "<mbid>ab</mbid>" gives start 6 and end 8, so "ab".
// Without the opening text the result is empty; without the closing one it is the rest of the
// line.
QString Between(const QString &line, const QString &open, const QString &close) {
    const qsizetype from = line.indexOf(open);
    if (from < 0)
        return {};
    const qsizetype start = from + open.size();
    const qsizetype end = line.indexOf(close, start);
    return end < 0 ? line.mid(start) : line.mid(start, end - start);
}

void Join(QString &list, const QString &item) {
    list += (list.isEmpty() ? QString() : QStringLiteral("; ")) + item;
}

// The biography is one line of the answer; its line breaks are "&#10;".
QStringList BiographyOf(QString content) {
    content.remove(QStringLiteral("<content>"), Qt::CaseInsensitive);
    content.remove(QStringLiteral("</content>"), Qt::CaseInsensitive);
    QStringList pieces = ReplaceHTMLQoutes(content).split(QStringLiteral("&#10;"));
    // split() returns at least one piece, so takeLast() has one to take. Only this last piece is
    // searched for a link.
    const QString rest = pieces.takeLast();
    if (rest.contains(QStringLiteral("href")))
        pieces << QStringLiteral(" "); // the link line stands apart from the text
    pieces << rest;
    return pieces;
}

QString ServiceMethodUrl(const QString &method, const QString &api, const QString &wikiArtist,
                         const QString &apiKey) {
    if (api.isEmpty())
        return {};
    // The artist goes through the encoder that keeps existing escapes, since the spelling already
    // carries "+" and "%HH"; encoding it fully would escape those a second time. The key is
    // encoded in full.
    return api + "/2.0/?method=" + method + "&artist=" + EncodeQueryValueKeepingEscapes(wikiArtist) +
           "&api_key=" + EncodeQueryValue(apiKey);
}
} // namespace

bool IsUnknownArtistSlug(const QString &slug) {
    return slug.isEmpty() || slug.toLower() == QStringLiteral("unknown");
}

QString ArtistInfoCacheFile(const QString &folder, const QString &slug) {
    return IsUnknownArtistSlug(slug) || folder.isEmpty() ? QString() : folder + "/" + slug;
}

ArtistInfo ParseArtistInfoText(const QString &text) {
    ArtistInfo info;
    const QStringList lines = TextLines(text);
    qsizetype at = 1; // the first line names the format
    for (; at < lines.size() && lines.at(at) != QStringLiteral("[SIMILAR]"); ++at)
        info.Biography << lines.at(at);
    ++at;
    if (at < lines.size())
        info.Similar = lines.at(at);
    at += 2;
    if (at < lines.size())
        info.Genre = lines.at(at);
    for (at += 4; at < lines.size() - 1; ++at) {
        const QString &row = lines.at(at);
        if (row.size() < 2)
            continue;
        // Only the first semicolon parts album from year; a row without one goes whole into the
        // second column, with the album empty.
        const qsizetype semicolon = row.indexOf(';');
        info.Discography << (semicolon < 0 ? QStringList{QString(), row}
                                           : QStringList{row.left(semicolon), row.mid(semicolon + 1)});
    }
    return info;
}

bool ReadArtistInfoFile(const QString &path, ArtistInfo &info) {
    QFile file(path);
    // On failure info is left as the caller passed it.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    info = ParseArtistInfoText(QString::fromUtf8(file.read(kInfoFileLimit)));
    return true;
}

bool ArtistServiceAnswerAccepted(const QByteArray &body) {
    const QString first = TextLines(QString::fromUtf8(body)).value(0);
    return first.size() >= 3 && !first.contains(QStringLiteral("!DOCTYPE"));
}

// One pass forward: each search starts after the line where the previous one stopped, so the
// elements are found only in the order mbid, similar, tags, content. A search that fails leaves
// `at` at or past the end, and the later ones then find nothing.
ArtistGetInfo ParseArtistGetInfo(const QStringList &lines) {
    ArtistGetInfo info;
    qsizetype at = -1;
    // Reads on from the line after the current one; true when a line matched.
    const auto readOnTo = [&](const std::function<bool(const QString &)> &matches) {
        for (++at; at < lines.size(); ++at)
            if (matches(lines.at(at)))
                return true;
        return false;
    };
    const auto holds = [](const char *text) {
        return [text](const QString &line) { return line.contains(QLatin1String(text)); };
    };
    const auto addName = [&](QString &list) {
        if (lines.at(at).contains(QStringLiteral("<name>")))
            Join(list, Between(lines.at(at), "<name>", "</name>"));
    };
    // Stopping at "<stats>" too keeps an answer without an mbid from being read to its end here,
    // which would leave nothing for the searches below.
    if (readOnTo([](const QString &line) { return line.contains("<mbid>") || line.contains("<stats>"); }) &&
        lines.at(at).contains(QStringLiteral("<mbid>")))
        info.Mbid = Between(lines.at(at), "<mbid>", "</mbid>");
    // A list opened and closed on one line is skipped, as the loop starts on the next line and
    // would look for another closing element.
    if (readOnTo(holds("<similar>")) && !lines.at(at).contains(QStringLiteral("</similar>")))
        for (++at; at < lines.size(); ++at) {
            addName(info.Similar);
            if (lines.at(at).contains(QStringLiteral("</similar>")))
                break;
        }
    // This loop starts on the "<tags>" line itself, so an element closed on the same line ends it
    // at once.
    if (readOnTo(holds("<tags>")))
        for (; at < lines.size() && !lines.at(at).contains(QStringLiteral("</tags>")); ++at)
            addName(info.Tags);
    // Taken only when another line follows it, so a "<content>" on the last line of the answer is
    // ignored.
    if (readOnTo(holds("<content>")) && at < lines.size() - 1)
        info.Biography = BiographyOf(lines.at(at));
    return info;
}

bool ArtistGetInfoWorthKeeping(const ArtistGetInfo &info) {
    // The size is the length of the joined text, not the number of names: a single name of two
    // characters does not count. Tags or an mbid alone are not enough.
    return info.Similar.size() > 2 || !info.Biography.isEmpty();
}

QByteArray ComposeArtistInfoFile(const ArtistGetInfo &info) {
    QStringList lines{QStringLiteral("[ARTIST]")};
    lines << info.Biography << QStringLiteral("[SIMILAR]") << ReplaceHTMLQoutes(info.Similar)
          << QStringLiteral("[GENRE]") << info.Tags << QStringLiteral("[MBID]") << info.Mbid
          << QStringLiteral("[DISCOGRAPHY]");
    // A line break inside a name would shift every later line of the file.
    for (QString &line : lines)
        line.remove('\r').replace('\n', ' ');
    return (lines.join('\n') + '\n').toUtf8();
}

QStringList FilterTopTracks(QStringList lines) {
    qsizetype at = 0;
    // `at` counts the finished lines. Removing a line brings the next one to the same index, so it
    // moves on only after a track is written.
    while (at < lines.size() && !lines.at(at).contains(QStringLiteral("/lfm"))) {
        const QString line = lines.at(at);
        const qsizetype name = line.indexOf(QStringLiteral("name>"));
        if (name < 0 || line.indexOf(QStringLiteral("artist>")) >= 1) {
            lines.removeAt(at); // not a track, or the artist's own name element
            continue;
        }
        // "<name>Song</name>" has "name>" at 1, so the text from 6 on is "Song</name>"; chop(7)
        // takes off the closing element.
        QString track = line.mid(name + 5);
        track.chop(7);
        QString count;
        if (at + 1 < lines.size()) {
            // The line after the name is taken out of the list whatever it holds.
            // "<playcount>123</playcount>" has "ount>" at 6, so "123</playcount>" is left, and
            // chop(12) makes it "123".
            const QString countLine = lines.takeAt(at + 1);
            const qsizetype from = countLine.indexOf(QStringLiteral("ount>"));
            count = from < 0 ? QString() : countLine.mid(from + 5);
            count.chop(12);
        }
        lines[at] = ReplaceHTMLQoutes(track) + "   -  " + count + " times played";
        ++at;
    }
    // The loop stopped on the closing "/lfm" line, which is no track. Without such a line `at`
    // equals the size and nothing is removed.
    if (at < lines.size())
        lines.removeAt(at);
    return lines;
}

QString ArtistServiceUrl(const QString &site, const QString &slug) {
    if (site.isEmpty())
        return {};
    return site + "/php/info_artist.php?artiest=" + EncodeQueryValue(slug);
}

// An empty key still gives an address, so a caller that must not ask without one tests the key
// itself.
QString ArtistGetInfoUrl(const QString &api, const QString &wikiArtist, const QString &apiKey) {
    return ServiceMethodUrl(QStringLiteral("artist.getinfo"), api, wikiArtist, apiKey);
}

QString TopTracksUrl(const QString &api, const QString &wikiArtist, const QString &apiKey) {
    return ServiceMethodUrl(QStringLiteral("artist.getTopTracks"), api, wikiArtist, apiKey);
}
