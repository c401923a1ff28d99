/*
 * Saves the tag editor's marked rows: a row's file is renamed or moved first, then its changed
 * fields are written, and the library record follows each step that succeeds. A row pairs the
 * model's work copy with the record its song number names, and the record tells where the file
 * lies at that moment. A mark is cleared once its step is done or turns out to need no work, so
 * what failed is tried again by the next save. Counts and reasons gather in the summary, while
 * progress goes out through the Log callback.
 */
#include "tageditor/tagsaveservice.h"

#include "tageditor/renameservice.h"
#include "tageditor/tagmasks.h"
#include "tageditor/taggermodel.h"

void TagSaveService::Emit(const QString &line) const {
    if (Log)
        Log(line);
}

TagSaveSummary TagSaveService::Save(TaggerModel &model, std::vector<TSong> &library, bool &songsChanged) {
    TagSaveSummary summary;
    // A call made from one of the callbacks while the loop runs ends here, with Started still
    // false and the model and library untouched.
    if (Running)
        return summary;
    Running = true;
    summary.Started = true;
    // A mark list shorter than the row count means unmarked: with 2 marks, row 2 gives false
    // before marks[2] is read.
    auto marked = [](const std::vector<bool> &marks, int row) {
        return row < static_cast<int>(marks.size()) && marks[row];
    };
    for (int i = 0; i < model.RowCount(); ++i) {
        const int n = model.TaggerSongNumbers[i];
        if (n < 0 || n >= static_cast<int>(library.size()))
            continue;
        TSong &record = library[n];
        TSong &copy = model.TaggerSongs[i];

        if (marked(model.FileNameChanged, i)) {
            Emit(QString("# RENAMING: %1 -> %2").arg(record.FileName.Text(), copy.FileName.Text()));
            if (copy.FullPath() == record.FullPath()) {
                model.FileNameChanged[i] = false;
            } else {
                const RenameOutcome moved = MoveSongFile(record.FullPath(), copy.Path.Text(), copy.FileName.Text());
                if (moved.Result == RenameResult::Renamed) {
                    ++summary.Renamed;
                    songsChanged = true;
                    // The record must name the new place before the tag step below, which builds
                    // the path to write from it.
                    record.Path = copy.Path;
                    record.FileName = copy.FileName;
                    record.FileChanged = false;
                    copy.FileChanged = true;
                    model.FileNameChanged[i] = false;
                    if (RowRenamed)
                        RowRenamed(i);
                } else {
                    ++summary.RenameFailed;
                    summary.FailedFiles << record.FullPath();
                    Emit(moved.LogLine);
                    QString why = moved.LogLine.trimmed();
                    why.remove(QStringLiteral("NOTE: "));
                    summary.Failures << record.FullPath() + ": " + why;
                }
            }
        }

        if (marked(model.TagChanged, i)) {
            // The file written is the one the record names: after a refused rename that is
            // still the old name.
            const QString file = record.FullPath();
            Emit("# SAVING TAGS for " + file);
            Emit("   LOADING Lyrics & CD Cover if available ...");
            TagSaveRequest request = RowRequest ? RowRequest(i) : TagSaveRequest{};
            // The library record is the row as it was read: what the copy holds differently
            // is what the user edited, and only that reaches the file.
            request.Edited = ChangedTags(record, copy);
            const TagSaveOutcome outcome = SaveSongTags(file, copy, request);
            for (const QString &line : outcome.Log)
                Emit(line);
            if (outcome.Result == TagSaveResult::Failed) {
                ++summary.Failed;
                summary.FailedFiles << file;
                summary.Failures << file + ": " + outcome.Error;
                // Skips the record update, so the same fields still differ at the next save; a
                // rename done above stays done.
                continue;
            }
            if (outcome.Result == TagSaveResult::Unsupported)
                Emit(FileExtension(record.FileName.Text()) + ": " +
                     Translate("SAVING for this filetype is not yet supported. Saving in DB"));
            ++summary.Written;
            songsChanged = true;
            model.TagChanged[i] = false;
            // The copy may hold a name that was refused, so path and name come from the record:
            // with a.mp3 on disk and b.mp3 refused, the record takes the new tags but stays a.mp3.
            TSong updated = copy;
            updated.Path = record.Path;
            updated.FileName = record.FileName;
            updated.TagsChanged = record.TagsChanged;
            updated.FileChanged = record.FileChanged;
            updated.External = record.External;
            record = updated;
            copy.TagsChanged = true;
        }
    }
    // The second reply only follows the first directly: nothing else was logged between.
    const QString done = "# SAVING DONE ...";
    if (summary.Written == 0) {
        if (LastSavedNothing && LastLogLine && LastLogLine() == done)
            Emit("# " + Translate("Don't you believe me, nothing has been changed, so why bother saving"));
        else
            Emit("# " + Translate("Nothing to save") + " :)");
    }
    // Set after the test above, which needs the previous save's value.
    LastSavedNothing = summary.Written == 0;
    Emit(done);
    Running = false;
    return summary;
}
