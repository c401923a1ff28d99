// radiofileio.h — reading and replacing the small text files of the radio folder.
#pragma once
#include "core/textlines.h" // SplitTextLines for the readers

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// No station, preset, schedule or podcast file comes near this; a larger one is damaged
// or not ours, and is not read into memory.
constexpr qint64 kMaxRadioFileBytes = 16 * 1024 * 1024;

// The file's bytes, or nothing when it is missing, unreadable or too large (logged).
std::optional<QByteArray> ReadRadioFile(const QString &path);

// Writes through the safe file writer, so a crash or a full disk leaves the old file
// whole. False, with a line the user can see in the log, when it could not be written.
bool ReplaceRadioFile(const QString &path, const QByteArray &bytes);

// One debug-log line for a file with entries that had to be left out, so a damaged
// file is visible without flooding the log.
void LogSkippedEntries(const QString &fileName, const QStringList &reasons);
// The same for fields that were cut or dropped from entries that were kept.
void LogShortenedFields(const QString &fileName, const QStringList &notes);
