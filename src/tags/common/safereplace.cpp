#include "tags/common/safereplace.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

bool StatOf(const QString &path, struct stat &st) {
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The target's name as its temporaries carry it: cut at a whole character to fit.
QString NamePart(const QString &target) {
    QByteArray bytes = QFile::encodeName(target);
    if (bytes.size() <= kNameBytes)
        return target;
    qsizetype cut = kNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return QFile::decodeName(bytes.left(cut));
}

QString TemporaryPrefix(const QString &target) { return "." + NamePart(target) + kMarker; }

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

// A save's temporary, created under a fresh name from the pattern (its six X replaced) and
// removed again unless Keep() was called: made with one system call, where a QTemporaryFile
// takes an unnamed file, a link through /proc and several status reads.
class SaveTemporary {
public:
    explicit SaveTemporary(const QString &pattern) : Name(QFile::encodeName(pattern)) {
        // Buffered: a stream's pages go in one by one.
        const int fd = ::mkostemp(Name.data(), O_CLOEXEC);
        if (fd >= 0 && !File.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
            ::close(fd);
        Created = fd >= 0;
    }
    SaveTemporary(const SaveTemporary &) = delete;
    SaveTemporary &operator=(const SaveTemporary &) = delete;
    ~SaveTemporary() {
        File.close();
        if (Created && !Kept)
            ::unlink(Name.constData());
    }
    bool IsOpen() const { return File.isOpen(); }
    QFile &Device() { return File; }
    int Handle() const { return File.handle(); }
    const char *Path() const { return Name.constData(); }
    // Writes through flush and fsync and closes: whether every byte reached the disk.
    bool Finish(const std::function<bool(QIODevice &out)> &write) {
        const bool written = write(File) && File.flush() && ::fsync(File.handle()) == 0;
        File.close();
        return written;
    }
    void Keep() { Kept = true; }

private:
    QByteArray Name;
    QFile File;
    bool Created = false;
    bool Kept = false;
};

} // namespace

bool IsWritableFile(const QString &path) {
    struct stat st {};
    return StatOf(path, st) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::access(QFile::encodeName(path).constData(), W_OK) == 0;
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

int RemoveStaleTemporaries(const QString &folder, const QString &target) {
    // Every save runs this: the folder is read by name alone, and only names of temporaries
    // are looked at further.
    const QByteArray prefix = target.isEmpty() ? QByteArray(".") : QFile::encodeName(TemporaryPrefix(target));
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return 0;
    QStringList candidates;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strncmp(name, prefix.constData(), std::size_t(prefix.size())) == 0 && std::strstr(name, kMarker))
            candidates << QFile::decodeName(name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const QString &name : candidates)
        if (RemoveIfStaleTemporary(folder + "/" + name))
            ++removed;
    return removed;
}

int RemoveStaleTemporariesOf(const QString &path) {
    const QFileInfo info(path);
    return RemoveStaleTemporaries(info.path(), info.fileName());
}

bool ReplaceFileSafely(const QString &path, const std::function<bool(QIODevice &out)> &write) {
    struct stat original {};
    if (!StatOf(path, original) || !IsWritableFile(path))
        return false;
    const QFileInfo info(path);
    RemoveStaleTemporariesOf(path);
    SaveTemporary out(info.path() + "/" + TemporaryPrefix(info.fileName()) + "XXXXXX");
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
    if (::rename(out.Path(), QFile::encodeName(path).constData()) != 0)
        return false;
    out.Keep();
    return true;
}

bool WriteFileThroughTemporary(const QString &path, const QByteArray &bytes) {
    auto write = [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); };
    if (QFileInfo::exists(path))
        return ReplaceFileSafely(path, write);
    const QFileInfo info(path);
    SaveTemporary out(info.path() + "/" + TemporaryPrefix(info.fileName()) + "XXXXXX");
    if (!out.IsOpen() || ::fchmod(out.Handle(), 0666 & ~CreationMask()) != 0 || !out.Finish(write))
        return false;
    // Never over a file that appeared meanwhile: link fails where the name is taken.
    if (::link(out.Path(), QFile::encodeName(path).constData()) != 0)
        return false;
    return true; // the temporary name goes with `out`
}

} // namespace tagbytes
