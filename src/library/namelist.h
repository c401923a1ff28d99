// namelist.h — the artist and album lists: sorted, each name once whatever its letter case.
#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// A name that differs from one already listed only in letter case (any letters, not only
// a-z) is the same name; the spelling added first is the one kept.
class NameList {
public:
    void Add(const QString &name);
    void Clear() { Names.clear(); }
    int Count() const { return Names.size(); }
    // The names in the order of the user's language (the default QLocale), without regard
    // to letter case, so "\u00c9mile" stands among the E's and not after "Zoe".
    QStringList Sorted() const;

private:
    QHash<QString, QString> Names; // key: NameKey of the name
};

// The key under which NameList takes two names for one: the name with its case folded.
QString NameKey(const QString &name);

// Turns only the ASCII letters a-z into capitals, as the library's case-free comparisons do.
QString AsciiUpper(const QString &text);
