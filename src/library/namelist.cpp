#include "library/namelist.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <vector>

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

// Qt's case-insensitive comparison folds each code point as toCaseFolded does.
bool SameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool ContainsFolded(QStringView text, QStringView needle) {
    return !needle.isEmpty() && text.contains(needle, Qt::CaseInsensitive);
}

void NameList::Add(const QString &name) {
    if (!name.isEmpty()) {
        const QString key = NameKey(name);
        if (!Names.contains(key))
            Names.insert(key, name);
    }
}

void NameList::AddUtf8(std::string_view name) {
    const auto size = static_cast<qsizetype>(name.size());
    if (size == 0 || Last == name)
        return;
    Last.assign(name);
    if (Spellings.contains(QByteArray::fromRawData(name.data(), size)))
        return;
    Spellings.insert(QByteArray(name.data(), size));
    Add(QString::fromUtf8(name.data(), size));
}

// The collator of the user's language. The C locale (LANG=C.UTF-8, no language chosen)
// orders by code point, capitals before small letters and accents after "z"; it names no
// language, so the lists take the language-neutral order there.
static QLocale CollationLocale() {
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

QStringList NameList::Sorted() const {
    QCollator collator{CollationLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each name's collation key is made once: comparing keys orders as the collator does,
    // and a large library's lists sort without a full collation per comparison.
    struct Keyed {
        QCollatorSortKey Key;
        QString Name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<std::size_t>(Names.size()));
    for (const QString &name : Names)
        keyed.push_back({collator.sortKey(name), name});
    // Names the collator takes as equal (they differ in case only where folding and the
    // language disagree) fall back to their code points, so the order never depends on
    // the hash.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        const int order = a.Key.compare(b.Key);
        return order != 0 ? order < 0 : a.Name < b.Name;
    });
    QStringList sorted;
    sorted.reserve(static_cast<qsizetype>(keyed.size()));
    for (const Keyed &entry : keyed)
        sorted << entry.Name;
    return sorted;
}
