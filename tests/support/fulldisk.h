// fulldisk.h — a folder on a small file system of its own (a tmpfs mounted over it), which a
// test fills to the last byte: every write into it then fails with "no space left", as on a
// user's full disk, while renames and reads still work. Mounting needs root; where it is
// refused, Mounted() is false and the test skips.
#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>

class FullDisk {
public:
    // The folder is made when missing; what it held is hidden until the end.
    explicit FullDisk(const QString &folder, const QByteArray &size = "2m") : Folder(folder) {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + size + ",mode=0700";
        IsMounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            options.constData()) == 0;
    }
    ~FullDisk() {
        if (IsMounted)
            ::umount2(QFile::encodeName(Folder).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool Mounted() const { return IsMounted; }
    // Takes every free byte with a filler file; true when the file system is then full.
    bool Fill() {
        QFile filler(FillerPath());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(64 * 1024, 'f');
        for (qsizetype size = block.size(); size > 0; size /= 2)
            while (filler.write(block.constData(), size) == size) {
            }
        return filler.write("f", 1) != 1;
    }
    // Gives the space back.
    bool Free() { return QFile::remove(FillerPath()); }
    QString FillerPath() const { return Folder + "/.filler"; }

private:
    QString Folder;
    bool IsMounted = false;
};
