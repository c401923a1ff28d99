/*
 * Changes the case of tag texts and applies two word lists: replacements, and words that stay in
 * lower case. ReadWordLists fills them from text files; ConvertCase picks the conversion, and the
 * word-wise ones go on to CapitalizeWords, which trims, lowers, replaces and then raises letters.
 * Case is mapped one code point at a time, so that step never changes their number.
 */
#include "tageditor/casetools.h"

#include "core/textlines.h"

#include <QFile>
#include <algorithm>

bool TaggerWordLists::IsIgnored(const QString &word) const {
    const QString lower = LowerCase(word);
    return std::binary_search(IgnoreWords.begin(), IgnoreWords.end(), lower);
}

void TaggerWordLists::SetIgnoreWords(const QStringList &words) {
    IgnoreWords.clear();
    for (const QString &word : words)
        if (!word.isEmpty())
            IgnoreWords << LowerCase(word);
    // Sorted after lower-casing, because IsIgnored looks up a lower-cased word by binary search
    // and would miss entries out of order. "The" and "the" become one entry.
    IgnoreWords.sort();
    IgnoreWords.removeDuplicates();
}

namespace {
// A file that cannot be opened gives the same empty list as an empty file, so both lists are
// optional.
QStringList ReadLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return SplitTextLines(file.readAll());
}

bool IsBlankOrControl(QChar c) { return c.unicode() <= ' '; }

QList<char32_t> CodePoints(const QString &text) {
    QList<char32_t> points;
    for (char32_t c : text.toUcs4())
        points << c;
    return points;
}

QString FromCodePoints(const QList<char32_t> &points) {
    return QString::fromUcs4(points.constData(), points.size());
}

bool IsTrimmed(char32_t c) {
    return c < 0x20 || c == ' ' || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x200E || c == 0x200F;
}

// A word ends at a blank or control character, a full stop or a colon; hyphens, apostrophes,
// brackets and quotes belong to the word.
bool IsWordSeparator(char32_t c) { return c < '!' || c == '.' || c == ':'; }
} // namespace

TaggerWordLists ReadWordLists(const QString &folder) {
    TaggerWordLists lists;
    lists.SetIgnoreWords(ReadLines(folder + "/ignore_words.txt"));
    for (const QString &line : ReadLines(folder + "/replace_words.txt")) {
        QString from, to;
        if (ParseReplacePair(line, from, to)) {
            lists.ReplaceFrom << from;
            lists.ReplaceTo << to;
        }
    }
    return lists;
}

// Blanks separate items just as commas do, unless quotes enclose them: "a b",c gives the items a b
// and c, while a b without quotes gives a and b.
QStringList SplitCommaText(const QString &line) {
    QStringList items;
    const int n = line.size();
    int i = 0;
    auto skipBlanks = [&] {
        while (i < n && IsBlankOrControl(line[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (line[i] == '"') {
            ++i;
            while (i < n) {
                if (line[i] == '"') {
                    // A doubled quote inside quotes adds one quote to the item and does not end
                    // it.
                    if (i + 1 < n && line[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += line[i++];
            }
        } else {
            while (i < n && line[i] != ',' && !IsBlankOrControl(line[i]))
                item += line[i++];
        }
        items << item;
        skipBlanks();
        if (i < n && line[i] == ',') {
            ++i;
            skipBlanks();
            if (i >= n)
                items << QString(); // a trailing comma ends one more, empty item
        }
    }
    return items;
}

// The line "feat," without its quotes gives feat and an empty item, a pair that deletes feat. With
// one item or three, from and to stay untouched.
bool ParseReplacePair(const QString &line, QString &from, QString &to) {
    const QStringList items = SplitCommaText(line);
    if (items.size() != 2)
        return false;
    from = items[0];
    to = items[1];
    return true;
}

QString UpperCase(const QString &text) {
    QList<char32_t> points = CodePoints(text);
    for (char32_t &c : points)
        c = QChar::toUpper(c);
    return FromCodePoints(points);
}

QString LowerCase(const QString &text) {
    QList<char32_t> points = CodePoints(text);
    for (char32_t &c : points)
        c = QChar::toLower(c);
    return FromCodePoints(points);
}

QString TrimTagText(const QString &text) {
    const QList<char32_t> points = CodePoints(text);
    qsizetype first = 0, last = points.size();
    while (first < last && IsTrimmed(points[first]))
        ++first;
    while (last > first && IsTrimmed(points[last - 1]))
        --last;
    return FromCodePoints(points.mid(first, last - first));
}

QString ReplaceWords(const QString &text, const TaggerWordLists &lists) {
    QString result = text;
    const qsizetype pairs = std::min(lists.ReplaceFrom.size(), lists.ReplaceTo.size());
    // Pairs run in list order on the text so far: with a to b and then b to c, an a ends as c. An
    // empty search text is skipped, since it would match at every position.
    for (qsizetype k = 0; k < pairs; ++k)
        if (!lists.ReplaceFrom[k].isEmpty())
            result.replace(lists.ReplaceFrom[k], lists.ReplaceTo[k], Qt::CaseSensitive);
    return result;
}

QString CapitalizeWords(const QString &value, bool firstWordOnly, const TaggerWordLists &lists) {
    // Lowered before the replacement, so that lower-case search texts match whatever the tag's
    // case was.
    QList<char32_t> s = CodePoints(ReplaceWords(LowerCase(TrimTagText(value)), lists));
    const qsizetype n = s.size();
    int words = 0;
    qsizetype i = 0;
    while (i < n) {
        if (IsWordSeparator(s[i]) || QChar::toUpper(s[i]) == s[i]) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && !IsWordSeparator(s[j]))
            ++j;
        ++words;
        // The first word is raised even when it is listed: with "of" and "the" ignored, "the end
        // of the world" becomes "The End of the World".
        const bool keepLower =
            words > 1 && !lists.IgnoreWords.isEmpty() && lists.IsIgnored(FromCodePoints(s.mid(i, j - i)));
        if (!keepLower)
            s[i] = QChar::toUpper(s[i]);
        if (firstWordOnly)
            break;
        i = j;
    }
    return FromCodePoints(s);
}

QString ConvertCase(const QString &value, CaseConversion conversion, const TaggerWordLists &lists) {
    switch (conversion) {
    case CaseConversion::CapsAll:
    case CaseConversion::LowerAll: {
        // The text is lowered first so that the search texts match as in CapitalizeWords; the last
        // step then maps the replacements' letters too.
        const QString t = lists.ReplaceFrom.isEmpty() ? value : ReplaceWords(LowerCase(value), lists);
        return conversion == CaseConversion::CapsAll ? UpperCase(t) : LowerCase(t);
    }
    case CaseConversion::FirstWord:
        return CapitalizeWords(value, true, lists);
    case CaseConversion::EachWord:
        return CapitalizeWords(value, false, lists);
    }
    return value;
}
