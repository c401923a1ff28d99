// textlines.h — splitting a text file into lines the way every reader of the program does.
#pragma once
#include <QByteArray>
#include <QStringList>

// Decodes UTF-8 and splits at LF, CR or CR LF. A final line break does not start another
// (empty) line; an empty file has no lines.
QStringList SplitTextLines(const QByteArray &bytes);

// The same for text already decoded (a file of another encoding).
QStringList SplitDecodedLines(const QString &text);
