// filewindow.h — reading a tag out of a file with as few system calls as possible: one
// open, reads through a window of at most 64 KiB, only the bytes that are asked for, and an
// fstat only when a read did not already meet the end of the file.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;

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

    // Opens for reading; IsOpen() tells whether that worked. A folder or a device opens, but
    // gives no bytes: its first read fails, or Size() finds it is no regular file and closes it.
    explicit FileWindow(const QString &path);
    ~FileWindow();
    FileWindow(const FileWindow &) = delete;
    FileWindow &operator=(const FileWindow &) = delete;

    bool IsOpen() const { return Fd >= 0; }
    // The file's length, from a read that met its end or else asked of the system once.
    int64_t Size();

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
    // Writes `length` bytes at `offset` to `to`: stretches that fit the window straight from
    // it, larger ones a chunk at a time (never the whole audio in memory). False when they are
    // not all in the file, a read fails or a write falls short.
    bool CopyTo(int64_t offset, int64_t length, QIODevice &to);

private:
    int Fd = -1;
    int64_t FileSize = -1; // not known yet
    QByteArray Window;
    int64_t WindowStart = 0;
    int64_t ReadOnce(int64_t offset, int64_t length, char *to); // the bytes read, -1 on an error
    bool ReadInto(int64_t offset, int64_t length, char *to);       // all of them or false
};

} // namespace tagbytes
