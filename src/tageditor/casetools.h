// casetools.h — the tag editor's case conversions and the two word lists that steer them.
#pragma once
#include <QString>
#include <QStringList>

// What the user keeps in the configuration folder's "tagger" folder: words that stay in
// lower case inside a value, and pairs of texts replaced in lower-cased values.
struct TaggerWordLists {
    QStringList IgnoreWords; // sorted, each once, compared without regard to case
    QStringList ReplaceFrom, ReplaceTo;

    bool IsIgnored(const QString &word) const;
    void SetIgnoreWords(const QStringList &words);
};

// Reads "ignore_words.txt" and "replace_words.txt" of the folder; a missing file leaves its
// list empty. The editor only reads these files.
TaggerWordLists ReadWordLists(const QString &folder);

// Splits one line like a comma list: commas separate items; outside double quotes a blank
// or control character also ends an item; quotes may hold blanks and commas, a doubled
// quote inside stands for one.
QStringList SplitCommaText(const QString &line);
// A replace line gives a pair only when it splits into exactly two items.
bool ParseReplacePair(const QString &line, QString &from, QString &to);

// Upper and lower case one character (code point) at a time.
QString UpperCase(const QString &text);
QString LowerCase(const QString &text);
// Removes leading and trailing blanks, tabs, line breaks, control characters, U+0080 to
// U+009F and the direction marks U+200E and U+200F.
QString TrimTagText(const QString &text);

// Every pair in list order, each replacing all its occurrences; later pairs see the results
// of earlier ones.
QString ReplaceWords(const QString &text, const TaggerWordLists &lists);
// Lower-cases and trims the value, runs the replacements, then gives the first letter of
// the first word (or of every word but ignored ones after the first) its upper case.
QString CapitalizeWords(const QString &value, bool firstWordOnly, const TaggerWordLists &lists);

enum class CaseConversion { CapsAll, FirstWord, EachWord, LowerAll };
QString ConvertCase(const QString &value, CaseConversion conversion, const TaggerWordLists &lists);
