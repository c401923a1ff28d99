/*
 * Turns names into slugs by filtering and replacing single bytes of their UTF-8 form. That cannot
 * split a character: every byte of a multi-byte character is 0x80 or higher, so it equals no ASCII
 * character looked for here. The converters drop punctuation first and lower the case afterwards;
 * the replacements of fixed words come last and rely on the result of both.
 */
#include "core/slugs.h"

#include <QByteArray>
#include <cstring>

namespace {
void LowerAscii(QByteArray &bytes) {
    for (char &c : bytes)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

bool IsOneOf(char c, const char *set) {
    // strchr also finds the terminating zero of set, so without the first test a zero byte would
    // count as a member.
    return c != '\0' && std::strchr(set, c) != nullptr;
}

// A run of spaces becomes one "-"; dropped characters leave the run unbroken, so
// "a , b" gives "a-b".
QByteArray DashSpaces(const QByteArray &text, const char *dropped) {
    QByteArray out;
    // A "-" of the text itself ends the run, so "a - b" gives "a---b".
    bool lastWasSpaceDash = false;
    for (char c : text) {
        if (c == ' ') {
            if (!lastWasSpaceDash)
                out += '-';
            lastWasSpaceDash = true;
        } else if (!IsOneOf(c, dropped)) {
            out += c;
            lastWasSpaceDash = false;
        }
    }
    return out;
}

// Replaces every occurrence of the lower-case word, ignoring the case of A to Z in text.
void ReplaceIgnoringCase(QByteArray &text, const QByteArray &word, const QByteArray &by) {
    // Matches are sought in a lowered copy of equal length, so an offset found there fits text
    // too. The word must not be empty, or from would never advance.
    QByteArray lower = text;
    LowerAscii(lower);
    QByteArray out;
    qsizetype from = 0, at;
    while ((at = lower.indexOf(word, from)) >= 0) {
        out += text.mid(from, at - from) + by;
        from = at + word.size();
    }
    text = out + text.mid(from);
}
} // namespace

QString ConvertArtist(const QString &artist, bool removeSpaces) {
    QByteArray text = artist.toUtf8();
    if (removeSpaces)
        text.replace(" ", "");
    // The spaces had to go before this step if they are unwanted, since here they turn into
    // dashes.
    QByteArray out = DashSpaces(text, "'*,./:?");
    LowerAscii(out);
    out.replace("&", "and");
    if (!removeSpaces) {
        // The dots are dropped by now, so "C.C.R." arrives as "ccr" and gets the full name as
        // well.
        QByteArray upper = out.toUpper();
        if (upper == "CCR" || upper == "C.C.R.")
            out = "creedence-clearwater-revival";
    }
    return QString::fromUtf8(out);
}

QString ConvertTitle(const QString &title) {
    // Unlike in ConvertArtist, "." is kept.
    QByteArray out = DashSpaces(title.toUtf8(), "'*,/:?");
    LowerAscii(out);
    // The suffixes are written as DashSpaces leaves them: "Song (Live)" is "song-(live)" by now
    // and ends as "song". They are removed wherever they stand, not just at the end.
    for (const char *suffix : {"-(demo)", "-[demo]", "-(live)", "-[live]", "-(unplugged)"})
        ReplaceIgnoringCase(out, suffix, {});
    return QString::fromUtf8(out);
}

QString ConvertAlbum(const QString &album) {
    QByteArray out;
    // Spaces are dropped here, not dashed: "The Wall" gives "thewall".
    for (char c : album.toUtf8())
        if (!IsOneOf(c, " '*,/:?"))
            out += c;
    LowerAscii(out);
    return QString::fromUtf8(out);
}

QString ReplaceHTMLQoutes(const QString &text) {
    // An entity outside this table, such as a numeric one, stays in the text as it is.
    static const std::pair<const char *, const char *> kEntities[] = {
        {"&quot;", "\""},       {"&auml;", "\xc3\xa4"}, {"&euml;", "\xc3\xab"},
        {"&ouml;", "\xc3\xb6"}, {"&amp;", "&"},         {"&eacute;", "\xc3\xa9"},
        {"&apos;", "'"},        {"&lt;", "<"},          {"&gt;", ">"}};
    QByteArray out = text.toUtf8();
    for (const auto &[entity, character] : kEntities)
        ReplaceIgnoringCase(out, entity, character);
    return QString::fromUtf8(out);
}
