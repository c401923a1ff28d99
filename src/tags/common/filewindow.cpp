#include "tags/common/filewindow.h"

#include "tags/common/filecopy.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tagbytes {

namespace {
// The window of the last file read on this thread, kept for the next one. A scan opens one
// file after another: a fresh 64 KiB buffer each time would be mapped and zero-filled by the
// system anew, which costs about as much as reading the bytes. A window made while another
// is open gets a buffer of its own.
thread_local QByteArray SpareWindow;

// The path as the system takes it. File names are UTF-8 here, in which a path of ASCII
// characters (nearly every one) is the same bytes: those are copied without allocating.
int OpenForReading(const QString &path) {
    char ascii[4096];
    const bool fits = path.size() < qsizetype(sizeof ascii);
    qsizetype i = 0;
    for (; fits && i < path.size() && path[i].unicode() < 0x80; ++i)
        ascii[i] = char(path[i].unicode());
    if (!fits || i < path.size())
        return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ascii[i] = '\0';
    return ::open(ascii, O_RDONLY | O_CLOEXEC);
}
} // namespace

FileWindow::FileWindow(const QString &path) : Window(std::exchange(SpareWindow, QByteArray())) {
    Window.resize(0); // keeps the buffer, holds no bytes of this file yet
    Fd = OpenForReading(path);
}

FileWindow::~FileWindow() {
    if (Fd >= 0)
        ::close(Fd);
    if (Window.capacity() >= SpareWindow.capacity())
        SpareWindow = std::move(Window);
}

int64_t FileWindow::Size() {
    if (FileSize >= 0 || Fd < 0)
        return std::max<int64_t>(FileSize, 0);
    struct stat info {};
    if (::fstat(Fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(Fd); // a folder or a device is no file with tags
        Fd = -1;
        Window.resize(0);
        FileSize = 0;
        return 0;
    }
    FileSize = int64_t(info.st_size);
    return FileSize;
}

int64_t FileWindow::ReadOnce(int64_t offset, int64_t length, char *to) {
    for (;;) {
        const ssize_t got = ::pread(Fd, to, size_t(length), off_t(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool FileWindow::ReadInto(int64_t offset, int64_t length, char *to) {
    int64_t done = 0;
    while (done < length) {
        const int64_t got = ReadOnce(offset + done, length - done, to + done);
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

bool FileWindow::Load(int64_t start, int64_t length) {
    if (Fd < 0 || start < 0 || length < 0 || (FileSize >= 0 && start > FileSize))
        return false;
    const bool sizeKnown = FileSize >= 0;
    const int64_t want = std::min({length, kWindow, sizeKnown ? FileSize - start : kWindow});
    Window.resize(qsizetype(want));
    WindowStart = start;
    // One read: a regular file gives fewer bytes than asked only where it ends, so a second
    // read to hear that from a zero would cost a system call for every file smaller than the
    // window, which is most of what a scan sees.
    const int64_t got = ReadOnce(start, want, Window.data());
    if (got == want)
        return true;
    if (got < 0 || sizeKnown) {
        Window.resize(0);
        return false; // a read error, or a file that shrank while it was read
    }
    Window.resize(qsizetype(got));
    if (got == 0 && start > 0)
        return start <= Size(); // the end lies somewhere before: ask where
    // The read met the end of the file: that tells its length without asking the system.
    FileSize = start + got;
    return true;
}

const char *FileWindow::Peek(int64_t offset, int64_t length, int64_t load) {
    if (offset < 0 || length < 0 || length > kWindow)
        return nullptr;
    if (offset < WindowStart || offset + length > WindowStart + Window.size()) {
        if (!Load(offset, std::max(length, load)) || length > Window.size())
            return nullptr;
    }
    return Window.constData() + (offset - WindowStart);
}

bool FileWindow::Copy(int64_t offset, int64_t length, char *to) {
    if (offset >= 0 && length >= 0 && offset >= WindowStart && offset + length <= WindowStart + Window.size()) {
        std::memcpy(to, Window.constData() + (offset - WindowStart), size_t(length));
        return true;
    }
    if (Fd < 0 || offset < 0 || length < 0 || offset > Size() || length > Size() - offset)
        return false;
    return ReadInto(offset, length, to);
}

bool FileWindow::Read(int64_t offset, int64_t length, QByteArray &out, int64_t load) {
    if (length <= kWindow) {
        const char *p = Peek(offset, length, load);
        if (!p)
            return false;
        // Into the caller's buffer when it has the room: a walk that reads header after
        // header into one array then allocates nothing for them.
        out.resize(qsizetype(length));
        std::memcpy(out.data(), p, size_t(length));
        return true;
    }
    if (Fd < 0 || offset < 0 || offset > Size() || length > Size() - offset)
        return false;
    out.resize(qsizetype(length));
    if (!ReadInto(offset, length, out.data())) {
        out.clear();
        return false;
    }
    return true;
}

bool FileWindow::CopyTo(int64_t offset, int64_t length, QIODevice &to) {
    if (offset < 0 || length < 0)
        return false;
    QByteArray chunk;
    for (int64_t done = 0; done < length;) {
        const int64_t count = std::min(kCopyChunk, length - done);
        if (count <= kWindow) {
            const char *bytes = Peek(offset + done, count);
            if (!bytes || to.write(bytes, count) != count)
                return false;
        } else if (!Read(offset + done, count, chunk) || to.write(chunk) != count) {
            return false;
        }
        done += count;
    }
    return true;
}

} // namespace tagbytes
