// tageditorwindow.h — the tag editor's side of the program: owns the tag editor, the mask
// dialog and the rename dialog, and opens them on the songs the library's menus choose.
#pragma once
#include "library/detailsedits.h"
#include "library/songrecord.h"
#include "tageditor/ui/taggersurroundings.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QDialog;
class TFormID3Tagger;
class TFormFillTagFromFile;
class TFormRenameSong;

// What "Tag CD" needs of the library's lists: choosing the album or the artist of the cover
// and listing its songs in the song grid, then the song numbers of every grid row.
struct TagCDLists {
    // Selects the album list's entry equal to the album; its index, or -1 when none.
    std::function<int(const QString &album)> SelectAlbum;
    // Lists the selected album's songs (LB_Albums1Click), runs the event queue once and
    // selects the album artist (LB_Artists2, with LB_Artists2Click).
    std::function<void(const QString &artist)> ListAlbumSongs;
    // Selects the artist in the artist list and lists the artist's songs (LB_Artist1Clicked).
    std::function<void(const QString &artist)> ListArtistSongs;
    // The song numbers the song grid's data rows carry, top to bottom.
    std::function<std::vector<std::optional<int>>()> SongGridNumbers;
};

class TagEditorWindow : public QObject {
    Q_OBJECT
public:
    // The library in memory: the songs and how many of them are songs of the library.
    TagEditorWindow(std::vector<TSong> &songs, const int &songCount, QObject *parent = nullptr);
    ~TagEditorWindow() override;

    // Made by CreateForms in its order and handed over here.
    TFormID3Tagger *FormID3Tagger = nullptr;
    TFormFillTagFromFile *FormFillTagFromFile = nullptr;
    TFormRenameSong *FormRenameSong = nullptr;
    TaggerSurroundings Around; // handed on to the forms

    // The library's lists and grids are rewritten after the editor saved (tags changed,
    // files changed). Filled by the frame.
    std::function<void(bool tagsChanged, bool filesChanged)> RefreshLists;
    // A save or a rename changed library records (the music database is to be written).
    std::function<void()> SongsChanged;
    // Files were renamed or moved: the music database on disk is written now, so that a
    // crash before the next write cannot part a song's rating, play count and comment from
    // its file (the next scan would take the renamed file for a new song).
    std::function<void()> FilesMoved;
    // The rows of one song in the song grid and the queue are written again from its record.
    std::function<void(int song)> UpdateArtistGrids;
    // The listen buttons: a file played from outside the library, and stop.
    std::function<void(const QString &file)> PlayFile;
    std::function<void()> StopPlaying;
    // How a window is shown modally; tests answer in place of the user.
    std::function<int(QDialog &)> ShowModal;

    // The song grid's "TAG/RENAME Items" (the selected rows), also "Tag songs from this
    // artist" and "Tag Album" (every row): the song numbers those rows carry, top to bottom.
    void MI_SGALL_TaggerClick(const std::vector<std::optional<int>> &rowNumbers);
    // The queue's "TAG/RENAME Selected song(s)": the numbers of the selected queue rows.
    void MenuItem97Click(const std::vector<std::optional<int>> &rowNumbers);
    // The cover browser's "Tag CD": the number kept with the chosen cover thumbnail.
    void MI_TagCDFromCoverClick(std::optional<int> coverSong, const TagCDLists &lists);
    // "Rename item" of the song grid and of the queue: the current row's number; the song
    // becomes the selected song of the dialogs.
    void MI_SGALL_RenameClick(std::optional<int> song, int &selectedSong);
    void MenuItem69Click(std::optional<int> song, int &selectedSong);

    // The song details window closed on a song of the library: its sound settings are
    // stored, and after the question its edits, written into the file with "Save info as
    // ID3-tag" (`writeTags`).
    void SaveSongDetails(int song, const TDetailsEdits &edits, bool writeTags);

    // Joins the dialogs to the editor they work for (done before each opening as well).
    void LinkForms();

private:
    void OpenTagger(const std::vector<std::optional<int>> &rowNumbers);
    void OpenRename(std::optional<int> song, int &selectedSong);

    std::vector<TSong> &Songs;
    const int &SongCount;
};
