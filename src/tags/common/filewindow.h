// filewindow.h — reading a tag out of a file with as few system calls as possible: one
// open, one fstat, reads through a 64 KiB window, and only the bytes that are asked for.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tagbytes {

class FileWindow {
public:
    static constexpr int64_t kWindow = 64 * 1024;
    // What a reader loads first: the text of nearly every tag. A tag with a picture goes on
    // through small windows after the picture; copying the picture's first bytes with the
    // text would cost more than the extra read.
    static constexpr int64_t kFirstLook = 16 * 1024;
    // What a window after a stepped-over value loads: the few fields left.
    static constexpr int64_t kAfterSkip = 4 * 1024;

    // Opens for reading; IsOpen() tells whether that worked.
    explicit FileWindow(const QString &path);
    ~FileWindow();
    FileWindow(const FileWindow &) = delete;
    FileWindow &operator=(const FileWindow &) = delete;

    bool IsOpen() const { return Fd >= 0; }
    int64_t Size() const { return FileSize; }

    // Reads the window [start, start + kWindow) (clipped to the file), e.g. the end of the
    // file before looking for a footer there. False on a read error.
    bool Load(int64_t start, int64_t length = kWindow);
    // `length` (at most kWindow) bytes at `offset`, valid until the next call; null when
    // they are not all in the file or the read fails. When they are not in the window, a new
    // one of `load` bytes (at least `length`) is read at `offset`: a walk that steps over
    // large values asks for less than a whole window.
    const char *Peek(int64_t offset, int64_t length, int64_t load = kWindow);
    // Copies `length` bytes at `offset` into `to`: from the window when they are in it, else
    // read directly, leaving the window as it is (a look at a header far from the window).
    bool Copy(int64_t offset, int64_t length, char *to);
    // Any number of bytes at `offset`; large reads bypass the window.
    bool Read(int64_t offset, int64_t length, QByteArray &out, int64_t load = kWindow);

private:
    int Fd = -1;
    int64_t FileSize = 0;
    QByteArray Window;
    int64_t WindowStart = 0;
    bool ReadInto(int64_t offset, int64_t length, char *to);
};

} // namespace tagbytes
