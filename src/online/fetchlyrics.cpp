/*
 * Reads one plug-in's rules into the fields of TLyrics, builds a request address from them and
 * cuts a downloaded page down to the lyrics. A plug-in has to be loaded first, because both the
 * address and the cutting work from the fields it fills. No request is sent here: the caller
 * checks the built URL, fetches it and hands the bytes to FetchLyrics. That splits the page into
 * Lines, which the later steps shorten in place: begin markers, end markers, then markup. A marker
 * step that rejects the page leaves Lines empty.
 */
#include "online/fetchlyrics.h"

#include "online/lyricsplugins.h"

#include <QFile>
#include <QUrl>

namespace {
const QString kPluginHeader = "VYK Lyrics Plugin";

// Blanks and control characters go at both ends, as in the sites' own text files.
QString TrimBlanks(const QString &text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= ' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

// Only the 26 ASCII letters change case; an accented letter stays as it is and is percent-encoded
// that way later.
QChar AsciiLower(QChar c) { return c >= 'A' && c <= 'Z' ? QChar(c.unicode() + 32) : c; }
QChar AsciiUpper(QChar c) { return c >= 'a' && c <= 'z' ? QChar(c.unicode() - 32) : c; }

QString AsciiLower(const QString &text) {
    QString out = text;
    for (QChar &c : out)
        c = AsciiLower(c);
    return out;
}

// Raises the first character alone: "some band" becomes "Some band", and later words keep their
// case.
QString FirstUpper(const QString &text) {
    QString out = text;
    if (!out.isEmpty())
        out[0] = AsciiUpper(out[0]);
    return out;
}

// A value put into the address: reserved characters are encoded, the blanks' stand-ins
// the plug-ins use ("-", "_", "+") stay as they are.
QString Encoded(const QString &value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "+"));
}

// Wraps into 0..255 instead of clamping: "300" gives 44 and "-1" gives 255. Text that is no number
// gives 0.
uint8_t ByteNumber(const QString &text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? static_cast<uint8_t>(((value % 256) + 256) % 256) : 0;
}

// The page's lines, at CR, LF or CR LF.
QStringList PageLines(const QByteArray &page) {
    QString text = QString::fromUtf8(page);
    // CR LF has to go first, or the next replacement would turn each pair into two line ends and
    // add empty lines.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    QStringList lines = text.split('\n');
    if (text.endsWith('\n'))
        lines.removeLast();
    return lines;
}

// Takes out the first occurrence only, unlike QString::remove, which takes them all.
void DeleteFirst(QString &line, const QString &what) {
    const qsizetype at = line.indexOf(what);
    if (at >= 0)
        line.remove(at, what.size());
}
} // namespace

void TLyrics::FindPlugins(const QString &folder) { PluginFiles = FindLyricsPluginFiles(folder); }

void TLyrics::LoadPlugin(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    LoadPluginText(file.read(1 << 20));
}

// The format goes by position: each call of next() uses up one line, so the calls whose result is
// dropped skip lines and must keep their number and order. The bracketed sections are optional but
// have to come in this order.
void TLyrics::LoadPluginText(const QByteArray &text) {
    QStringList lines = QString::fromUtf8(text).split('\n');
    for (QString &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    if (!lines.isEmpty() && lines[0].startsWith(QChar(0xFEFF)))
        lines[0].remove(0, 1);
    int n = 0;
    // Past the end every line reads as empty, so a short file needs no checks: its texts become
    // empty and its numbers 0, while SplitOnBreaks becomes true because an empty line is not "0".
    const auto next = [&] { return n < lines.size() ? lines.at(n++) : QString(); };
    if (next() != kPluginHeader)
        return;
    SiteName = next();
    BaseURL = next();
    URLTemplate = next();
    // Holds the line read ahead, so that a section which is absent leaves its line for the next
    // test.
    QString ahead = next();
    if (ahead == "[IGNORECHARS]") {
        IgnoreChars = next();
        ahead = next();
    }
    if (ahead == "[REPLACECHARS]") {
        ReplaceChars1 = next();
        ReplaceWith1 = next().left(1);
        ahead = next();
        // The second replacement pair has no heading of its own: whatever follows the first pair
        // is taken as its characters unless it is "[DROP]".
        if (ahead != "[DROP]") {
            ReplaceChars2 = ahead;
            ReplaceWith2 = next().left(1);
            ahead = next();
        }
    }
    if (ahead == "[DROP]") {
        BeginMarker1 = next();
        BeginMarker2 = next();
    }
    next();
    if (next() == "[READ]") {
        EndMarker1 = next();
        EndMarker2 = next();
    }
    next();
    next();
    NotFoundLines = ByteNumber(next());
    NotFoundText = next();
    next();
    next();
    BeginLineOffset = ByteNumber(next());
    SplitOnBreaks = next() != "0";
}

// Ignored characters go first, so a character in both lists is removed and never replaced. The
// order of the replacement characters matters too, as each works on the result of the one before.
void TLyrics::BuildURL(const QString &artistIn, const QString &titleIn) {
    QString artist = artistIn, title = titleIn;
    for (QChar c : IgnoreChars) {
        artist.remove(c);
        title.remove(c);
    }
    const std::pair<const QString *, const QString *> pairs[] = {{&ReplaceChars1, &ReplaceWith1},
                                                                 {&ReplaceChars2, &ReplaceWith2}};
    for (const auto &[chars, with] : pairs)
        for (QChar c : *chars) {
            // Done before the single characters, so that a rule for "." cannot tear this number
            // apart. Without any replacement characters it stays as it is.
            artist.replace("10.000", "10000");
            artist.replace(c, *with);
            title.replace(c, *with);
        }
    QString initial;
    // Taken from the artist after the replacements. An ASCII digit gives the shared group "0-9",
    // an empty artist gives nothing.
    if (!artist.isEmpty())
        initial = artist.at(0).isDigit() && artist.at(0).unicode() < 128 ? QString("0-9")
                                                                          : Encoded(AsciiLower(artist.left(1)));
    QString path = URLTemplate;
    // Encoding also covers "{" and "}", so a value that itself reads "{title}" is not filled in by
    // a later replacement. An artist "AC/DC" left alone by the rules gives "ac%2Fdc" for {artist}
    // and "a" for {a}.
    path.replace("{a}", initial);
    path.replace("{artist}", Encoded(AsciiLower(artist)));
    path.replace("{Artist}", Encoded(FirstUpper(artist)));
    path.replace("{title}", Encoded(AsciiLower(title)));
    path.replace("{Title}", Encoded(FirstUpper(title)));
    URL = BaseURL + path;
}

// The base address is judged on its own as well, because the template is simply appended to it: an
// empty base with a full web address in the template is refused.
bool TLyrics::IsFetchableURL() const {
    const QUrl url(URL, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const QUrl base(BaseURL, QUrl::StrictMode);
    const QString baseScheme = base.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https") &&
           (baseScheme == "http" || baseScheme == "https");
}

// The line index must be in range. NotFoundLines of 0 switches the test off everywhere, also
// during the search for a begin marker.
bool TLyrics::HoldsNotFoundText(int line) const {
    return NotFoundLines != 0 && !NotFoundText.isEmpty() && Lines.at(line).contains(NotFoundText);
}

// Finds the first line with the marker and drops what lies before the lyrics. A no-lyrics text met
// on the way, a missing marker or one on the last line rejects the page.
bool TLyrics::CutAtBeginMarker(const QString &marker, bool first) {
    int found = -1;
    for (int i = 0; i < Lines.size(); ++i) {
        if (HoldsNotFoundText(i)) {
            Lines.clear();
            return false;
        }
        if (Lines.at(i).contains(marker)) {
            found = i;
            break;
        }
    }
    if (found < 0 || found == Lines.size() - 1) {
        Lines.clear();
        return false;
    }
    const int offset = BeginLineOffset;
    const int last = found - offset; // lines 0..last go
    if (last >= 0)
        Lines.erase(Lines.begin(), Lines.begin() + last + 1);
    // The lyrics may start on the marker's own line, after the marker and an anchor.
    if (first && offset != 0 && !Lines.isEmpty() && Lines[0].contains(marker)) {
        // With the marker "name='", the line "<a name='top'>Hello" becomes "top'>Hello", then
        // "Hello".
        QString &line = Lines[0];
        line.remove(0, line.indexOf(marker) + marker.size());
        const qsizetype anchor = line.indexOf("'>");
        if (anchor > 0)
            line.remove(0, anchor + 2);
        line = TrimBlanks(line);
    }
    return true;
}

bool TLyrics::CutAtEndMarkers() {
    int end = -1;
    for (int i = 1; i < Lines.size(); ++i)
        if (Lines.at(i).contains(EndMarker1) || (!EndMarker2.isEmpty() && Lines.at(i).contains(EndMarker2))) {
            end = i;
            break;
        }
    if (end < 0 || end == Lines.size() - 1) {
        Lines.clear();
        return false;
    }
    Lines.erase(Lines.begin() + end + 1, Lines.end());
    QString &line = Lines[end];
    // Both markers may stand on the same line; the second is then looked for in what the first cut
    // has left.
    for (const QString *marker : {&EndMarker1, &EndMarker2}) {
        const qsizetype at = marker->isEmpty() ? -1 : line.indexOf(*marker);
        if (at >= 0)
            line = TrimBlanks(line.left(at));
    }
    return true;
}

// Needs at least one line, which the caller checks. Breaks become "\r" inside the line rather than
// new entries, so the indexes hold; LyricsTextLines splits them later.
void TLyrics::CleanHtml() {
    {
        QString &line = Lines[0];
        // Cuts off the rest of a tag that the begin marker left behind: "class="x">Hello" becomes
        // "Hello".
        const qsizetype at = line.indexOf("\">");
        if (at > 0)
            line = TrimBlanks(line.mid(at + 2));
    }
    // Each rule looks at line i as it stands after the rules before it: a deleted line's
    // successor takes its place and meets the remaining rules only.
    for (int i = 0; i < Lines.size(); ++i) {
        if (Lines.at(i).contains("adsbygoogle"))
            Lines.removeAt(i);
        if (i < Lines.size() && Lines.at(i).contains("<script>")) {
            // A script without its closing tag takes all lines to the end with it; the std::min
            // keeps the range inside the list then.
            int last = i;
            while (last < Lines.size() && !Lines.at(last).contains("</script>"))
                ++last;
            Lines.erase(Lines.begin() + i, Lines.begin() + std::min<qsizetype>(last + 1, Lines.size()));
        }
        if (i < Lines.size() && Lines.at(i).startsWith("<!--"))
            Lines.removeAt(i);
        if (i < Lines.size() && Lines.at(i).contains("-->"))
            Lines.removeAt(i);
        if (i < Lines.size() && Lines.at(i).contains("<div "))
            Lines.removeAt(i);
        if (i >= Lines.size())
            break;
        QString &line = Lines[i];
        if (line.startsWith("<span")) {
            const qsizetype close = line.indexOf('>');
            line = TrimBlanks(close < 0 ? QString() : line.mid(close + 1));
        }
        for (const char *tag : {"<br/>", "<br />", "<br>"})
            line.replace(tag, "\r");
        line.remove("<i>");
        line.remove("</i>");
        for (const char *tag : {"<strong>", "</strong>", "<div>", "</div>"})
            DeleteFirst(line, tag);
        line.replace("<p>", "\r");
        line.replace("</p>", "\r");
        DeleteFirst(line, "</span>");
        line.replace("<p class='verse'>", "\n");
        line.remove("<p class=\"writers\">");
        line.remove("<p class=\"lyrics\">");
        line.replace("&copy;", "(c)");
        line.replace("&quot;", "\"");
    }
    // Clears empty lines from the end upwards. A line of one character is kept but does not stop
    // the walk, so empty lines above it go as well; the first longer line ends it.
    for (int i = Lines.size() - 1; i >= 1; --i) {
        if (Lines.at(i).isEmpty()) {
            Lines.removeAt(i);
            continue;
        }
        if (Lines.at(i).size() > 1)
            break;
    }
    if (Lines.size() < 5) {
        qsizetype characters = 0;
        for (const QString &line : Lines)
            characters += line.size();
        if (characters < 3)
            Lines.clear();
    }
}

bool TLyrics::FetchLyrics(const QByteArray &page) {
    Lines = PageLines(page);
    // Splitting an empty text still gives one empty line, so the page itself has to be tested too.
    if (Lines.isEmpty() || page.isEmpty()) {
        Lines.clear();
        return false;
    }
    // Comes before the cutting, because markers and BeginLineOffset count the lines as split here.
    // A line is split at one spelling of the break only; others left in it are handled by
    // CleanHtml.
    if (SplitOnBreaks) {
        QStringList split;
        for (const QString &line : std::as_const(Lines)) {
            const char *separator = line.contains("<br />") ? "<br />"
                                    : line.contains("<br>") ? "<br>"
                                    : line.contains("<br/>") ? "<br/>"
                                                             : nullptr;
            if (!separator) {
                split << TrimBlanks(line);
                continue;
            }
            for (const QString &piece : line.split(separator))
                split << TrimBlanks(piece);
        }
        Lines = split;
    }
    if (!BeginMarker1.isEmpty() && !CutAtBeginMarker(BeginMarker1, true))
        return false;
    if (!BeginMarker2.isEmpty() && !CutAtBeginMarker(BeginMarker2, false))
        return false;
    if (!EndMarker1.isEmpty() && !CutAtEndMarkers())
        return false;
    if (!Lines.isEmpty())
        CleanHtml();
    bool notFound = false;
    // Looks at the first NotFoundLines lines of the result, and only when there are more than
    // that, which also keeps the index in range. A hit empties Lines, yet the function returns
    // true.
    if (NotFoundLines != 0 && Lines.size() > NotFoundLines)
        for (int i = 0; i < NotFoundLines; ++i)
            notFound = notFound || HoldsNotFoundText(i);
    if (notFound)
        Lines.clear();
    else if (Lines.size() > 1) {
        Lines.first() = TrimBlanks(Lines.first());
        Lines.last() = TrimBlanks(Lines.last());
    }
    return true;
}

QStringList LyricsTextLines(const QStringList &lines) {
    QStringList out;
    for (const QString &line : lines) {
        QString text = line;
        text.replace("\r\n", "\n");
        text.replace('\r', '\n');
        out << text.split('\n');
    }
    return out;
}
