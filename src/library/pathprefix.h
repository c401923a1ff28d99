// pathprefix.h — "lies in this folder" tests on whole path components.
#pragma once
#include <QString>

// True when path is the folder itself or lies below it. The folder may be written with or
// without its trailing "/"; "/music/a" does not contain "/music/abc/x.mp3". Case counts.
bool PathIsUnder(const QString &path, const QString &folder);
// The same on the UTF-8 bytes of the stored fields.
bool PathIsUnder(const QByteArray &path, const QByteArray &folder);
