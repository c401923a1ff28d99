// roundtrip.h — what every tag fuzz target checks after a save: a refused save leaves the
// file as it was, byte for byte; an accepted one reads back with the new value, and with
// every other field and the audio as they were. A broken promise aborts with the fields
// that differ, so libFuzzer keeps the input as a crash.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace fuzz {

// Field name -> value as the tag class read it. A field the class reads several times (a
// comment name given twice) carries its position in the name.
using Fields = std::map<QString, QString>;

// Unbuffered: the file is read whole, so a read buffer would only be one more copy.
inline QByteArray ReadAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? file.readAll() : QByteArray();
}

// The input as the file holds it before the save, without reading the file again. The
// bytes stay libFuzzer's for the whole run of the input.
inline QByteArray InputBytes(const uint8_t *data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Writes the input as the file `name` in a folder of this process; empty when it cannot.
inline QString WriteInput(const char *name, const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        return {};
    return path;
}

// The value a save writes, picked by the input's last byte so that every kind is tried:
// plain ASCII, non-ASCII letters, a value longer than a byte-sized length, and a blank one.
inline QString NewValue(const uint8_t *data, size_t size) {
    static const QString values[] = {
        QStringLiteral("fuzz"),
        QString::fromUtf8("Caf\xC3\xA9 \xC3\xBC\xE2\x9C\x93 \xF0\x9F\x8E\xB5"),
        QString(300, QChar('L')),
        QString(),
    };
    const size_t pick = size == 0 ? 0 : data[size - 1];
    return values[pick % (sizeof values / sizeof values[0])];
}

inline std::string Shown(const QString &text) {
    QString shown = text.left(120);
    if (text.size() > 120)
        shown += QString("...(%1 chars)").arg(text.size());
    return shown.toUtf8().toStdString();
}

[[noreturn]] inline void Fail(const std::string &what) {
    std::fprintf(stderr, "round trip broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void ExpectUnchangedFile(const QByteArray &before, const QString &path) {
    const QByteArray after = ReadAll(path);
    if (after != before)
        Fail("a refused save changed the file (" + std::to_string(before.size()) + " -> " +
             std::to_string(after.size()) + " bytes)");
}

// `after` must hold `newValue` under `changed` (absent counts as empty) and equal `before`
// everywhere else.
inline void ExpectFields(const Fields &before, const Fields &after, const QString &changed,
                         const QString &newValue) {
    const auto value = [](const Fields &fields, const QString &name) {
        const auto it = fields.find(name);
        return it == fields.end() ? QString() : it->second;
    };
    if (value(after, changed) != newValue)
        Fail("field " + Shown(changed) + " reads back as \"" + Shown(value(after, changed)) + "\", not \"" +
             Shown(newValue) + "\"");
    Fields all = before;
    all.insert(after.begin(), after.end());
    for (const auto &[name, unused] : all) {
        if (name == changed)
            continue;
        if (value(before, name) != value(after, name))
            Fail("field " + Shown(name) + " changed from \"" + Shown(value(before, name)) + "\" to \"" +
                 Shown(value(after, name)) + "\"");
    }
}

inline void ExpectSameBytes(const char *what, const QByteArray &before, const QByteArray &after) {
    if (before == after)
        return;
    qsizetype at = 0;
    while (at < before.size() && at < after.size() && before[at] == after[at])
        ++at;
    Fail(std::string(what) + " changed: " + std::to_string(before.size()) + " -> " + std::to_string(after.size()) +
         " bytes, first difference at " + std::to_string(at));
}

} // namespace fuzz
