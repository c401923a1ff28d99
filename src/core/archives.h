// archives.h — unpacking and packing ZIP archives.
#pragma once
#include <QString>

// Extracts every entry below destination. An archive holding an entry that would land
// outside it (an absolute name, ".." after normalising) or a symbolic link is refused as
// a whole, before anything is written. False on refusal or any read or write failure.
bool UnZipIt(const QString &archive, const QString &destination);

// Packs every file below sourceFolder under its path relative to that folder, so files of
// the same name in different sub-folders stay apart. False when the archive cannot be made.
bool ZipIt(const QString &sourceFolder, const QString &archive);
