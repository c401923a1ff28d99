// safefile.h — replacing a settings or list file so that a crash or a full disk never
// leaves it truncated.
#pragma once
#include <QByteArray>
#include <QString>

// Writes the bytes to a temporary sibling in the same folder and renames it over the
// target only when every byte is on disk. On failure the old file is untouched, the
// temporary is removed, the reason goes to the debug log and the result is false.
bool WriteFileSafely(const QString &path, const QByteArray &bytes);
