// Copying songs to folders: one song at once under a free name, or the song grid's songs
// through the download and copy queue.
#include "library/ui/librarywindow.h"

#include "core/ui/showmessage.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "library/songcopy.h"

#include <QFileDialog>

QString LibraryWindow::ChooseCopyFolder() {
    if (Ports.ChooseFolder)
        return Ports.ChooseFolder();
    return QFileDialog::getExistingDirectory(nullptr, Vertaal("Select folder"));
}

QString LibraryWindow::SongFilePath(std::optional<int> number) const {
    const std::optional<int> song = Lib.LibrarySong(number);
    if (!song)
        return {};
    const TSong &entry = Lib.Songs[static_cast<size_t>(*song)];
    return entry.Path.Text() + entry.FileName.Text();
}

void LibraryWindow::CopyOneSong(std::optional<int> number) {
    const QString file = SongFilePath(number);
    if (file.isEmpty())
        return;
    const QString folder = ChooseCopyFolder();
    if (folder.isEmpty())
        return;
    if (CopySongToFolder(file, folder))
        ShowMessage(Vertaal("Song successfully copied."));
}

void LibraryWindow::MI_SGALL_CopyToFolderClick() {
    CopyOneSong(SelectedSong);
}

void LibraryWindow::MenuItem79Click() {
    if (SG_Play->RowCount() < 2)
        return;
    CopyOneSong(QueueData.PlayQueue.SongAt(SG_Play->Row()));
}

void LibraryWindow::MI_CopyToFolder1Click() {
    const QString folder = ChooseCopyFolder();
    if (!folder.isEmpty())
        OnCopyToHasClick(folder);
}

// Every song of the grid, not only the selected ones: the command copies the album shown.
void LibraryWindow::OnCopyToHasClick(const QString &folder) {
    if (folder.isEmpty() || !Ports.QueueCopies)
        return;
    std::vector<std::pair<QString, QString>> pairs;
    for (int row = 1; row < SG_All->RowCount(); ++row) {
        const QString file = SongFilePath(SG_All->RowNumber(row));
        if (!file.isEmpty())
            pairs.emplace_back(file, folder);
    }
    Ports.QueueCopies(pairs);
}
