// coverfiles.h — the cover cache's files as the cover menus change them: a picture chosen by
// the user replaces the album's cached one, and the remove command deletes it. Window-free.
#pragma once
#include <QString>

// ".jpg" or ".png" for a picture file the cache takes, judged by its whole path in upper
// case: ".JPG" or ".JPEG" after the first character makes it JPEG, ".PNG" makes it PNG, and
// PNG wins when both occur. Empty for anything else.
QString CoverPictureKind(const QString &path);

// Copies `source` into the cache as `key` + its picture kind, after deleting the key's
// ".png" and ".jpg". Returns the new cache file, or empty when the file is no picture the
// cache takes (then nothing is deleted) or the copy failed.
QString ReplaceCachedCover(const QString &cacheDir, const QString &key, const QString &source);

// Deletes the album's cached picture (".png", then ".jpg"); when neither was there, the
// artist's (".jpg", then ".png") instead. True when an album picture was deleted.
bool RemoveCachedCover(const QString &cacheDir, const QString &albumKey, const QString &artistKey);
