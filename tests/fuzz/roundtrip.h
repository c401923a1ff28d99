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
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzz {

// Field name -> value as the tag class read it. A field the class reads several times (a
// comment name given twice) carries its position in the name.
using Fields = std::map<QString, QString>;

// The path as the system takes it, made once for the one file a target works on.
inline const QByteArray &SystemPath(const QString &path) {
    static QString last;
    static QByteArray encoded;
    if (path != last) {
        last = path;
        encoded = QFile::encodeName(path);
    }
    return encoded;
}

// Read whole with one open, size and read: a QFile's own bookkeeping costs more than that.
inline QByteArray ReadAll(const QString &path) {
    const int fd = ::open(SystemPath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info {};
    QByteArray bytes;
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        bytes.resize(qsizetype(info.st_size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (got <= 0)
                break;
            done += got;
        }
        bytes.truncate(done);
    }
    ::close(fd);
    return bytes;
}

// The input as the file holds it before the save, without reading the file again. The
// bytes stay libFuzzer's for the whole run of the input.
inline QByteArray InputBytes(const uint8_t *data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Writes the input as the file `name` in a folder of this process; empty when it cannot.
inline QString WriteInput(const char *name, const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    static QString lastName, path;
    if (!dir.isValid())
        return {};
    if (lastName != QLatin1StringView(name)) {
        lastName = QString::fromLatin1(name);
        path = dir.filePath(lastName);
    }
    const int fd = ::open(SystemPath(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return {};
    size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(fd, data + done, size - done);
        if (wrote <= 0)
            break;
        done += size_t(wrote);
    }
    return ::close(fd) == 0 && done == size ? path : QString();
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

// The same promise as ExpectFields for one field, without building maps of the fields:
// `after` is what the field named `name` reads back as, `wanted` what it must be.
inline void ExpectField(const char *name, const QString &after, const QString &wanted) {
    if (after != wanted)
        Fail("field " + std::string(name) + " reads back as \"" + Shown(after) + "\", not \"" + Shown(wanted) +
             "\"");
}
inline void ExpectUnchangedField(const char *name, const QString &before, const QString &after) {
    if (before != after)
        Fail("field " + std::string(name) + " changed from \"" + Shown(before) + "\" to \"" + Shown(after) +
             "\"");
}

// Views, so that a part of a file is compared where it stands.
inline void ExpectSameBytes(const char *what, QByteArrayView before, QByteArrayView after) {
    if (before == after)
        return;
    qsizetype at = 0;
    while (at < before.size() && at < after.size() && before[at] == after[at])
        ++at;
    Fail(std::string(what) + " changed: " + std::to_string(before.size()) + " -> " + std::to_string(after.size()) +
         " bytes, first difference at " + std::to_string(at));
}

} // namespace fuzz
