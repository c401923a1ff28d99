// savefailure.h — why a tag save into a file cannot go through, in the system's own words,
// so that the user is told which file failed and why, not a code.
#pragma once
#include <QString>

// The first reason the file and its folder give against a save: the file is gone or cannot
// be opened, it is read-only, this user may not write it, its folder takes no new file (a
// save writes its copy beside it), or the disk is full. Empty when none of them holds.
QString SaveFailureReason(const QString &path);
