/*
 * Saves what the rename-song dialog holds into a song record and its file. SaveRenamedSong tries
 * the rename first and goes on whatever comes of it, then compares the edited fields with the
 * record, copies them in and last passes the file to the tag writer. The tag save asks the record
 * for its path, so the record must carry the new name by then. The result reports each stage by
 * itself, so a refused rename can stand next to saved fields.
 */
#include "tageditor/renamesong.h"

#include "tageditor/renameservice.h"
#include "tageditor/tagmasks.h"

QString NameWithOldExtension(const QString &oldName, const QString &newName) {
    const QString extension = FileExtension(oldName);
    return FileExtension(newName) == extension ? newName : newName + extension;
}

bool RenameSongFieldsChanged(const TSong &s, const RenameSongEdit &e) {
    return e.Artist != s.Artist.Text() || e.Title != s.Title.Text() || e.Album != s.Album.Text() ||
           e.Year != s.Year.Text() || e.Comment != s.Comment.Text() || e.Genre != s.Genre.Text() ||
           e.Composer != s.Composer.Text() || e.Copyright != s.Copyright.Text() ||
           e.OrigArtist != s.OrigArtist.Text() || e.Track != s.Track;
}

RenameSongResult SaveRenamedSong(TSong &song, const RenameSongEdit &edit) {
    RenameSongResult result;
    const QString typed = edit.FileName.trimmed();
    // A "/" would lead into another folder, and a zero character would end the name early for the
    // system.
    if (typed.isEmpty() || typed.contains('/') || typed.contains(QChar(0))) {
        result.RenameRefused = "A file name can hold no \"/\" and cannot be empty.";
    } else {
        const QString newName = NameWithOldExtension(song.FileName.Text(), edit.FileName);
        if (newName != song.FileName.Text()) {
            const RenameOutcome moved = MoveSongFile(song.FullPath(), song.Path.Text(), newName);
            if (moved.Result == RenameResult::Renamed) {
                song.FileName = newName;
                result.Renamed = true;
            } else {
                result.RenameRefused = moved.LogLine.trimmed();
            }
        }
    }
    result.FieldsChanged = RenameSongFieldsChanged(song, edit);
    if (!result.FieldsChanged)
        return result;
    // Taken after the rename and before the first assignment: ChangedTags compares it with the
    // edited record to find the fields to write.
    const TSong before = song;
    song.Artist = edit.Artist;
    song.Title = edit.Title;
    song.Album = edit.Album;
    song.Year = edit.Year;
    song.Comment = edit.Comment;
    song.Genre = edit.Genre;
    song.Composer = edit.Composer;
    song.Copyright = edit.Copyright;
    song.OrigArtist = edit.OrigArtist;
    // The cast keeps 8 bits and would turn 256 into 0, so a number out of range leaves the old
    // track.
    if (edit.Track >= 0 && edit.Track <= 255)
        song.Track = static_cast<uint8_t>(edit.Track);
    if (edit.WriteTags) {
        // The shared writers read the file's tag first and write only the fields the user
        // changed: its other fields, link, lyrics, pictures and frames are this file's own.
        result.TagsTried = true;
        TagSaveRequest request;
        request.Edited = ChangedTags(before, song);
        const TagSaveOutcome outcome = SaveSongTags(song.FullPath(), song, request);
        result.Tags = outcome.Result;
        result.Log = outcome.Log;
    }
    return result;
}
