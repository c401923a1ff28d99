// namelist.h — the artist and album lists: sorted, each name once whatever its letter case.
#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// A name that differs from one already listed only in the letters a-z/A-Z is the same
// name; the spelling added first is the one kept.
class NameList {
public:
    void Add(const QString &name);
    void Clear() { Names.clear(); }
    int Count() const { return Names.size(); }
    // The names sorted without regard to letter case.
    QStringList Sorted() const;

private:
    QHash<QString, QString> Names; // key: the name with a-z turned into capitals
};

// Turns only the ASCII letters a-z into capitals, as the library's case-free comparisons do.
QString AsciiUpper(const QString &text);
