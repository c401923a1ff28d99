#include "tags/common/filewindow.h"

#include <QFile>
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
} // namespace

FileWindow::FileWindow(const QString &path) : Window(std::exchange(SpareWindow, QByteArray())) {
    Window.resize(0); // keeps the buffer, holds no bytes of this file yet
    Fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (Fd >= 0 && (::fstat(Fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(Fd);
        Fd = -1;
    }
    FileSize = Fd >= 0 ? int64_t(info.st_size) : 0;
}

FileWindow::~FileWindow() {
    if (Fd >= 0)
        ::close(Fd);
    if (Window.capacity() >= SpareWindow.capacity())
        SpareWindow = std::move(Window);
}

bool FileWindow::ReadInto(int64_t offset, int64_t length, char *to) {
    while (length > 0) {
        const ssize_t got = ::pread(Fd, to, size_t(length), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        to += got;
        offset += got;
        length -= got;
    }
    return true;
}

bool FileWindow::Load(int64_t start, int64_t length) {
    if (Fd < 0 || start < 0 || start > FileSize || length < 0)
        return false;
    Window.resize(qsizetype(std::min({length, kWindow, FileSize - start})));
    WindowStart = start;
    if (!ReadInto(start, Window.size(), Window.data())) {
        Window.clear();
        return false;
    }
    return true;
}

const char *FileWindow::Peek(int64_t offset, int64_t length, int64_t load) {
    if (offset < 0 || length < 0 || length > kWindow || offset > FileSize || length > FileSize - offset)
        return nullptr;
    if (offset < WindowStart || offset + length > WindowStart + Window.size()) {
        if (!Load(offset, std::max(length, load)))
            return nullptr;
    }
    return Window.constData() + (offset - WindowStart);
}

bool FileWindow::Copy(int64_t offset, int64_t length, char *to) {
    if (Fd < 0 || offset < 0 || length < 0 || offset > FileSize || length > FileSize - offset)
        return false;
    if (offset >= WindowStart && offset + length <= WindowStart + Window.size()) {
        std::memcpy(to, Window.constData() + (offset - WindowStart), size_t(length));
        return true;
    }
    return ReadInto(offset, length, to);
}

bool FileWindow::Read(int64_t offset, int64_t length, QByteArray &out, int64_t load) {
    if (length <= kWindow) {
        const char *p = Peek(offset, length, load);
        if (p)
            out = QByteArray(p, qsizetype(length));
        return p != nullptr;
    }
    if (Fd < 0 || offset < 0 || offset > FileSize || length > FileSize - offset)
        return false;
    out.resize(qsizetype(length));
    if (!ReadInto(offset, length, out.data())) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace tagbytes
