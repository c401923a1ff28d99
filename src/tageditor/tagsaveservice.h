// tagsaveservice.h — the tag editor's save: every marked row's file renamed or moved, then
// its tags written with the writer of its type, and the results carried into the library
// records. Runs without a window; the window hands in the log and each row's lyrics and
// picture.
#pragma once
#include "library/songrecord.h"
#include "tageditor/tagsave.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TaggerModel;

struct TagSaveSummary {
    bool Started = false; // false: a save was already running
    int Written = 0;      // rows whose tags reached the file (or, for other types, the record)
    int Failed = 0;       // rows whose writer failed: still marked
    QStringList FailedFiles; // their files, and those of refused renames, for the user
    int RenameFailed = 0; // rows whose rename was refused: still marked
    int Renamed = 0;      // rows whose file now has its new name or folder
    // One line per failed row: the file and why, in words ("/m/a.mp3: Permission denied").
    QStringList Failures;
};

class TagSaveService {
public:
    std::function<void(const QString &line)> Log;
    // The log's last line, for the "nothing to save" reply.
    std::function<QString()> LastLogLine;
    std::function<QString(const QString &)> Tr;
    // The lyrics and the picture a row is written with, as the editor holds them; without
    // it the file keeps both.
    std::function<TagSaveRequest(int row)> RowRequest;
    // A row's file now has the work copy's name.
    std::function<void(int row)> RowRenamed;

    bool Saving() const { return Running; }

    // Renames, then writes, every marked row, top to bottom. A refused rename or a failed
    // write keeps the row's mark and leaves its library record as it was, so the next save
    // tries again; `songsChanged` is set when a record changed. Refused while a save runs.
    TagSaveSummary Save(TaggerModel &model, std::vector<TSong> &library, bool &songsChanged);

private:
    void Emit(const QString &line) const;
    QString Translate(const QString &text) const { return Tr ? Tr(text) : text; }
    bool Running = false;
    bool LastSavedNothing = false;
};
