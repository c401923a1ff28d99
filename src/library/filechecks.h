// filechecks.h — the file checking tool's checks over the song records: names in capitals
// or lower case, doubled or surrounding spaces, web links, known misspellings of artists,
// and empty or "UNKNOWN" fields. They only report; nothing is changed.
#pragma once
#include "library/songrecord.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The exception lists the syntax check consults: artists correctly written in capitals or
// in lower case, and per correct artist name its misspellings, each in square brackets
// ("[Name A][Name B]").
struct FileCheckLists {
    QStringList CapsFilter, LowerFilter;
    std::vector<std::pair<QString, QString>> CommonErrors; // correct name, wrong values
};
// The lists the settings window starts with.
FileCheckLists DesignedFileCheckLists();

// The texts of the findings, by number: 0 "No Error", 1..14 syntax, 15..20 missing information.
inline constexpr int kFileCheckErrors = 21;
QString FileCheckErrorText(int error);

struct FileCheckRow {
    int Error = 0;
    int Song = 0;
    bool operator==(const FileCheckRow &) const = default;
};

// Both go through songs[0, count), deleted ones included, one row per finding, song by song
// and within a song in the order of the checks.
std::vector<FileCheckRow> CheckSyntax(const std::vector<TSong> &songs, int count, const FileCheckLists &lists);
std::vector<FileCheckRow> CheckMissing(const std::vector<TSong> &songs, int count);
