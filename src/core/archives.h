// archives.h — unpacking and packing ZIP archives.
#pragma once
#include <QString>
#include <cstdint>

// How much an archive may unpack to: each entry and all entries together. A small archive
// can hold an entry of gigabytes of zeros, so the sizes are checked before and while
// anything is written.
struct UnzipLimits {
    int64_t EntryBytes = int64_t(1) << 30;
    int64_t TotalBytes = int64_t(2) << 30;
};

// Extracts every entry below destination. An archive holding an entry that would land
// outside it (an absolute name, ".." after normalising), a symbolic link or an entry that
// breaks the limits by its stated size is refused as a whole, before anything is written;
// one whose bytes break them while unpacking stops there. False on refusal or any read or
// write failure; `refusal` then holds a short reason fit for the user when it is given.
bool UnZipIt(const QString &archive, const QString &destination, const UnzipLimits &limits = {},
             QString *refusal = nullptr);

// Packs every file below sourceFolder under its path relative to that folder, so files of
// the same name in different sub-folders stay apart. False when the archive cannot be made.
bool ZipIt(const QString &sourceFolder, const QString &archive);
