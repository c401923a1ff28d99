#include "tags/common/safereplace.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tagbytes {

namespace {

// When this run began: any temporary changed before then belongs to a run that ended.
const auto kRunStarted = std::chrono::system_clock::now();

constexpr const char *kMarker = ".vyksave-";
// A folder entry holds at most 255 bytes: the marker and its six characters take 15 of
// them, the leading dot one more.
constexpr qsizetype kNameBytes = 255 - 16;

bool StatOf(const char *path, struct stat &st) {
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the file may be saved into, with its status for the save: see IsWritableFile.
bool WritableStat(const char *path, struct stat &st) {
    return StatOf(path, st) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path, W_OK) == 0;
}

// A path as the system takes it, split where the file name starts: a save encodes its path
// once, not for every step.
struct SystemPath {
    QByteArray Full, Folder, Name;
    explicit SystemPath(const QString &path) : Full(QFile::encodeName(path)) {
        const qsizetype slash = Full.lastIndexOf('/');
        Folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : Full.left(slash);
        Name = Full.mid(slash + 1);
    }
};

// The start of the name every temporary of the target (a file name as the system takes it)
// carries: the name cut at a whole character to fit.
QByteArray TemporaryPrefix(const QByteArray &target) {
    qsizetype cut = target.size();
    if (cut > kNameBytes) {
        cut = kNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(target[cut]) & 0xC0) == 0x80)
            --cut;
    }
    QByteArray prefix;
    prefix.reserve(1 + cut + qsizetype(std::strlen(kMarker)));
    return prefix.append('.').append(QByteArrayView(target).first(cut)).append(kMarker);
}

// The process's file-creation mask, read where reading does not change it (umask() would,
// for a moment, for every thread).
mode_t CreationMask() {
    static const mode_t mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("Umask:")) {
                    bool ok = false;
                    const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                    if (ok)
                        return mode_t(value & 0777);
                }
        return mode_t(022);
    }();
    return mask;
}

// Writes to a file descriptor. Small writes (a stream's pages go in one by one) are gathered
// into one system call; large ones go straight through, so no stretch of audio is copied on
// the way. A QFile would allocate an engine and a buffer of its own for every save.
class DescriptorWriter : public QIODevice {
public:
    explicit DescriptorWriter(int fd) : Fd(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    // Whether every byte written so far reached the file.
    bool Flush() {
        const bool written = Pending.isEmpty() || WriteAll(Pending.constData(), Pending.size());
        Pending.clear();
        return written && !Failed;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override {
        if (length < kGathered) {
            if (Pending.size() + length > kGathered && !Flush())
                return -1;
            Pending.append(data, qsizetype(length));
            return length;
        }
        return Flush() && WriteAll(data, length) ? length : -1;
    }

private:
    static constexpr qint64 kGathered = 64 * 1024;
    bool WriteAll(const char *data, qint64 length) {
        while (length > 0 && !Failed) {
            const ssize_t wrote = ::write(Fd, data, size_t(length));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0) {
                Failed = true;
                break;
            }
            data += wrote;
            length -= wrote;
        }
        return !Failed;
    }
    const int Fd;
    QByteArray Pending;
    bool Failed = false;
};

// A save's temporary, created under a fresh name from the pattern (its six X replaced) and
// removed again unless Keep() was called: made with one system call, where a QTemporaryFile
// takes an unnamed file, a link through /proc and several status reads.
class SaveTemporary {
public:
    // `pattern` as the system takes it.
    explicit SaveTemporary(const QByteArray &pattern)
        : Name(pattern), Fd(::mkostemp(Name.data(), O_CLOEXEC)), Created(Fd >= 0) {}
    SaveTemporary(const SaveTemporary &) = delete;
    SaveTemporary &operator=(const SaveTemporary &) = delete;
    ~SaveTemporary() {
        if (Fd >= 0)
            ::close(Fd);
        if (Created && !Kept)
            ::unlink(Name.constData());
    }
    bool IsOpen() const { return Fd >= 0; }
    int Handle() const { return Fd; }
    const char *Path() const { return Name.constData(); }
    // Writes through flush and fsync and closes: whether every byte reached the disk.
    bool Finish(const std::function<bool(QIODevice &out)> &write) {
        DescriptorWriter out(Fd);
        const bool written = write(out) && out.Flush() && ::fsync(Fd) == 0;
        const bool closed = ::close(Fd) == 0;
        Fd = -1;
        return written && closed;
    }
    void Keep() { Kept = true; }

private:
    QByteArray Name;
    int Fd = -1;
    const bool Created;
    bool Kept = false;
};

} // namespace

bool IsWritableFile(const QString &path) {
    struct stat st {};
    return WritableStat(QFile::encodeName(path).constData(), st);
}

bool IsSaveTemporaryName(const QString &fileName) {
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.vyksave-[A-Za-z0-9]{6}$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return fileName.startsWith('.') && fileName.contains(QLatin1StringView(kMarker)) &&
           pattern.match(fileName).hasMatch();
}

bool RemoveIfStaleTemporary(const QString &path) {
    struct stat st {};
    if (!IsSaveTemporaryName(QFileInfo(path).fileName()) || ::lstat(QFile::encodeName(path).constData(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return false;
    const auto changed = std::chrono::system_clock::time_point(std::chrono::seconds(st.st_mtime));
    if (changed + std::chrono::seconds(1) >= kRunStarted)
        return false;
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

namespace {

// The stale temporaries whose names start with `prefix` in the folder (both as the system
// takes them), removed. Every save runs this: the folder is read by name alone, through a
// buffer of its own (opendir would allocate one of 32 KiB for every save), and only names of
// temporaries are looked at further.
int RemoveStaleIn(const QByteArray &folder, const QByteArray &prefix) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    QStringList candidates;
    alignas(dirent64) char entries[8192];
    for (;;) {
        const ssize_t filled = ::getdents64(fd, entries, sizeof entries);
        if (filled <= 0)
            break;
        for (ssize_t at = 0; at < filled;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(entries + at);
            const char *name = entry->d_name;
            if (std::strncmp(name, prefix.constData(), std::size_t(prefix.size())) == 0 &&
                std::strstr(name, kMarker))
                candidates << QFile::decodeName(name);
            at += entry->d_reclen;
        }
    }
    ::close(fd);
    int removed = 0;
    for (const QString &name : candidates)
        if (RemoveIfStaleTemporary(QFile::decodeName(folder) + '/' + name))
            ++removed;
    return removed;
}

} // namespace

int RemoveStaleTemporaries(const QString &folder, const QString &target) {
    return RemoveStaleIn(QFile::encodeName(folder),
                         target.isEmpty() ? QByteArray(".") : TemporaryPrefix(QFile::encodeName(target)));
}

int RemoveStaleTemporariesOf(const QString &path) {
    const SystemPath parts(path);
    return RemoveStaleIn(parts.Folder, TemporaryPrefix(parts.Name));
}

bool ReplaceFileSafely(const QString &path, const std::function<bool(QIODevice &out)> &write) {
    const SystemPath parts(path);
    struct stat original {};
    if (!WritableStat(parts.Full.constData(), original))
        return false;
    const QByteArray prefix = TemporaryPrefix(parts.Name);
    RemoveStaleIn(parts.Folder, prefix);
    SaveTemporary out(parts.Folder + '/' + prefix + "XXXXXX");
    if (!out.IsOpen())
        return false;
    // The temporary takes the original's owner and mode before any byte goes into it, so
    // the contents are never readable by more users than before. Only root may give a file
    // away; for others the owner is theirs already, and where the file's group cannot be
    // kept the group gets no rights. The owner goes first: a change of owner clears the
    // set-id bits.
    const int fd = out.Handle();
    mode_t mode = original.st_mode & 07777;
    if (::fchown(fd, original.st_uid, original.st_gid) != 0 &&
        ::fchown(fd, uid_t(-1), original.st_gid) != 0)
        mode &= ~mode_t(S_ISGID | S_IRWXG); // another group than the file's may not read it
    if (::fchmod(fd, mode) != 0)
        return false;
    if (!out.Finish(write))
        return false; // the temporary goes with `out`
    // One rename replaces the original; only then the temporary is no longer ours to remove.
    if (::rename(out.Path(), parts.Full.constData()) != 0)
        return false;
    out.Keep();
    return true;
}

bool WriteFileThroughTemporary(const QString &path, const QByteArray &bytes) {
    auto write = [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); };
    if (QFileInfo::exists(path))
        return ReplaceFileSafely(path, write);
    const SystemPath parts(path);
    SaveTemporary out(parts.Folder + '/' + TemporaryPrefix(parts.Name) + "XXXXXX");
    if (!out.IsOpen() || ::fchmod(out.Handle(), 0666 & ~CreationMask()) != 0 || !out.Finish(write))
        return false;
    // Never over a file that appeared meanwhile: link fails where the name is taken.
    if (::link(out.Path(), parts.Full.constData()) != 0)
        return false;
    return true; // the temporary name goes with `out`
}

QString MakeOutsideTemporary(const QString &path) {
    const SystemPath parts(path);
    SaveTemporary out(parts.Folder + '/' + TemporaryPrefix(parts.Name) + "XXXXXX");
    if (!out.IsOpen())
        return {};
    out.Keep();
    return QFile::decodeName(out.Path());
}

bool CommitOutsideTemporary(const QString &temporary, const QString &path) {
    const QByteArray from = QFile::encodeName(temporary);
    // The program closed its file, which does not put it on the disk: a power cut after the
    // rename must not leave an empty file under the final name.
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return synced && ::chmod(from.constData(), 0666 & ~CreationMask()) == 0 &&
           std::rename(from.constData(), QFile::encodeName(path).constData()) == 0;
}

} // namespace tagbytes
