// damagedfile.h — a damaged data file (settings, music database, station list) that the
// program read in part is copied aside before anything writes over it, so what could not
// be read is never lost, and the user is told once where the copy is.
#pragma once
#include <QString>

struct DamagedCopy {
    QString Path;       // the copy; empty when none could be made
    bool Known = false; // a copy of these very bytes was kept before: the user was told then
};

// Copies path to path + ".damaged" (".damaged.2", ... when that is taken). A file that is
// still as damaged as when an earlier copy was kept (a station list nobody rewrites) is
// not copied again, and Known says so. The file itself stays where it is.
DamagedCopy KeepDamagedCopy(const QString &path);
