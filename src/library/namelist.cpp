#include "library/namelist.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

QString AsciiUpper(const QString &text) {
    QString upper = text;
    for (QChar &c : upper)
        if (c >= 'a' && c <= 'z')
            c = QChar(c.unicode() - ('a' - 'A'));
    return upper;
}

QString NameKey(const QString &name) {
    return name.toCaseFolded();
}

void NameList::Add(const QString &name) {
    if (!name.isEmpty()) {
        const QString key = NameKey(name);
        if (!Names.contains(key))
            Names.insert(key, name);
    }
}

QStringList NameList::Sorted() const {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList sorted = Names.values();
    // Names the collator takes as equal (they differ in case only where folding and the
    // language disagree) fall back to their code points, so the order never depends on
    // the hash.
    std::sort(sorted.begin(), sorted.end(), [&collator](const QString &a, const QString &b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return sorted;
}
