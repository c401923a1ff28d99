// slugs.h — the lower-case names of artists, titles and albums that cache file names and
// look-up paths are built from, and the few HTML entities downloaded texts hold.
//
// The cache on disk depends on these byte for byte. They work on UTF-8 bytes and change the
// case of A to Z only. A slug is no safe URL part ("#", "%", "+" pass through): encode it
// where it goes into an address. It may also be ".", ".." or empty, so it is never used
// alone as a path component.
#pragma once
#include <QString>

QString ConvertArtist(const QString &artist, bool removeSpaces);
QString ConvertTitle(const QString &title);
QString ConvertAlbum(const QString &album);
QString ReplaceHTMLQoutes(const QString &text);
