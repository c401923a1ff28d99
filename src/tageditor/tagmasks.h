// tagmasks.h — masks between file names and tags: building a new name from a song's
// fields ("Rename Files") and parsing a file name into fields ("Fill Tags").
#pragma once
#include "library/songrecord.h"

#include <QString>
#include <QStringList>

// The configured folders the rename placeholders stand for.
struct MaskFolders {
    QStringList Local, External; // %LOCAL[n]% and %EXTERNAL[n]%, n from 1
    QString Home;                // ~
};

// A tag value made fit for a path: "/" becomes "_", NUL and control characters go, and a
// whole value of "." or ".." becomes "_". Folder levels then come only from the mask.
QString CleanPathValue(const QString &value);

// The mask with its placeholders filled from the song, in one left-to-right pass: inserted
// values are never read again as mask text. Placeholders ignore letter case. An unknown
// placeholder, a folder number without an entry and "%1" with an empty artist stay as typed.
QString DecodeToFilename(const QString &mask, const TSong &song, const MaskFolders &folders);

// The fields a file name gave. The track keeps its parsed number so that one above 255 can
// be refused instead of wrapping.
struct FileNameFields {
    QString Artist, Album, Comment, Genre, OrigArtist, Composer, Copyright, Title, Year;
    int Track = 0;
    bool operator==(const FileNameFields &) const = default;
};

// Parses a file name (without extension) by a Fill Tags mask: lower-case placeholder
// letters only; each field ends at its separator, the last one takes the rest.
FileNameFields DecodeFromFilename(const QString &text, const QString &mask);
// What the mask dialog shows of a parse: %a="..."  %n="..."  %t="..."  %b="..."  (each
// only when set, the track only when not 0).
QString FileNameFieldsExample(const FileNameFields &fields);

// The file name without its extension (from the last "."), and the extension with its dot.
QString NameWithoutExtension(const QString &fileName);
QString FileExtension(const QString &fileName);

// Where a rename mask's result puts a song: a folder ending in "/" and a file name.
struct RenameTarget {
    QString Folder, FileName;
    QString Error; // why the target was refused; empty when it fits
};
// Splits a built name (mask result + extension) into folder and file name. A relative
// folder resolves against the song's own folder, the result is normalised, and a folder or
// name longer than 255 bytes is refused.
RenameTarget PlanRenameTarget(const QString &builtName, const QString &songFolder);
