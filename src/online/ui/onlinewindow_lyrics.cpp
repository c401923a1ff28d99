// The lyrics plug-ins: the site files found at start-up, listed in the configuration
// window and in the "Reload Songtext from" menu.
#include "core/ui/formconfig.h"
#include "online/lyricsplugins.h"
#include "online/ui/onlinewindow.h"

#include <QFileInfo>

QStringList OnlineWindow::FindLyricsPlugins(const QString &folder) { return FindLyricsPluginFiles(folder); }

namespace {
// The program's own plug-in goes first, in the list and in the configuration window.
void PutOwnPluginFirst(QStringList &files, int i, TFormConfig *config) {
    files.swapItemsAt(0, i);
    if (!config)
        return;
    const int row = config->CLB_Lyrics->row(config->CLB_Lyrics->findItems(files.at(0), Qt::MatchExactly).value(0));
    if (row > 0) {
        QListWidgetItem *first = config->CLB_Lyrics->takeItem(0);
        QListWidgetItem *found = config->CLB_Lyrics->takeItem(row - 1);
        config->CLB_Lyrics->insertItem(0, found);
        config->CLB_Lyrics->insertItem(row, first);
    }
}
} // namespace

void OnlineWindow::ListLyricsPlugins(const QString &pluginDir, TFormConfig *config) {
    // No plug-in folder (no full program path) means no plug-ins, never the working folder's.
    LyricsPluginFiles = pluginDir.isEmpty() ? QStringList() : FindLyricsPlugins(pluginDir);
    for (int i = 0; i < LyricsPluginFiles.size(); ++i) {
        if (config)
            config->AddLyricsSource(LyricsPluginFiles.at(i));
        if (LyricsPluginFiles.at(i).contains("Vyk.lpl") && i > 0)
            PutOwnPluginFirst(LyricsPluginFiles, i, config);
    }
    MenuItem96->clear();
    for (const QString &file : LyricsPluginFiles) {
        QAction *item = MenuItem96->addAction(QFileInfo(file).fileName());
        item->setData(file);
        connect(item, &QAction::triggered, this, [this] { OnSubItemLyricsHasClick(); });
    }
}
