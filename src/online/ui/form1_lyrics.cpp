/*
 * Lets the main window reach the plugin search in FindLyricsPluginFiles.
 */
#include "core/ui/form1.h"
#include "online/lyricsplugins.h"

QStringList TForm1::FindLyricsPlugins(const QString &folder) { return FindLyricsPluginFiles(folder); }
