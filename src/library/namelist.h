// namelist.h — the artist and album lists: sorted, each name once whatever its letter case.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <string>
#include <string_view>

// A name that differs from one already listed only in letter case (any letters, not only
// a-z) is the same name; the spelling added first is the one kept.
class NameList {
public:
    void Add(const QString &name);
    // The same for a name as stored UTF-8. A spelling added before costs only its look-up:
    // a library of a hundred thousand songs names the same artist and album again and again.
    void AddUtf8(std::string_view name);
    void Clear() {
        Names.clear();
        Spellings.clear();
        Last.clear();
    }
    int Count() const { return Names.size(); }
    // The names in the order of the user's language (the default QLocale; the neutral order
    // under the C locale), without regard to letter case, so "\u00c9mile" stands among the
    // E's and not after "Zoe".
    QStringList Sorted() const;

private:
    QHash<QString, QString> Names; // key: NameKey of the name
    QSet<QByteArray> Spellings;    // every UTF-8 spelling AddUtf8 was given
    std::string Last;              // the one given last: songs of an album follow each other
};

// The key under which NameList takes two names for one: the name with its case folded.
QString NameKey(const QString &name);
// Whether two names are one name by that same rule, in any alphabet ("Élodie" and
// "élodie", "Привет" and "ПРИВЕТ"): what a list merges, a click on it lists, and every
// search and match of names compares so. Nothing is copied.
bool SameName(QStringView a, QStringView b);
// Whether `text` holds `needle` once both are case-folded alike; an empty needle is never found.
bool ContainsFolded(QStringView text, QStringView needle);

// Turns only the ASCII letters a-z into capitals, as the library's case-free comparisons do.
QString AsciiUpper(const QString &text);
