#include "library/namelist.h"

#include <algorithm>

QString AsciiUpper(const QString &text) {
    QString upper = text;
    for (QChar &c : upper)
        if (c >= 'a' && c <= 'z')
            c = QChar(c.unicode() - ('a' - 'A'));
    return upper;
}

void NameList::Add(const QString &name) {
    if (!name.isEmpty()) {
        const QString key = AsciiUpper(name);
        if (!Names.contains(key))
            Names.insert(key, name);
    }
}

QStringList NameList::Sorted() const {
    QStringList keys = Names.keys();
    std::sort(keys.begin(), keys.end());
    QStringList sorted;
    sorted.reserve(keys.size());
    for (const QString &key : keys)
        sorted.append(Names.value(key));
    return sorted;
}
