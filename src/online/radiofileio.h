// radiofileio.h — reading and replacing the small text files of the radio folder.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// No station, preset, schedule or podcast file comes near this; a larger one is damaged
// or not ours, and is not read into memory.
constexpr qint64 kMaxRadioFileBytes = 16 * 1024 * 1024;

// The file's bytes, or nothing when it is missing, unreadable or too large (logged).
std::optional<QByteArray> ReadRadioFile(const QString &path);

// Cuts UTF-8 text into lines the way the text-file reader does: "\n" or "\r\n" ends a
// line, and a final line break does not start another (empty) line.
QStringList SplitTextLines(const QByteArray &bytes);

// Writes through a temporary sibling that is renamed over the file, so a crash or a full
// disk leaves the old file whole. False (logged) when the new file could not be written.
bool ReplaceRadioFile(const QString &path, const QByteArray &bytes);

// One debug-log line for a file with entries that had to be left out, so a damaged
// file is visible without flooding the log.
void LogSkippedEntries(const QString &fileName, const QStringList &reasons);
