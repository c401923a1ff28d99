// The main window's music libraries: loading the folder lists of the chosen library.
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/settings.h"
#include "core/ui/form1.h"
#include "library/foldersets.h"

void TForm1::LoadLibraryFolderSet(int libraryIndex) {
    Settings->IncludeLocaleDirs.Clear();
    Settings->ExcludeLocaleDirs.Clear();
    Settings->IncludeExternalDirs.Clear();
    Settings->ExcludeExternalDirs.Clear();
    // A stored position that names no library any more falls back to the Default library.
    if (libraryIndex < 0 || libraryIndex >= CB_Library->count() || libraryIndex > 255)
        libraryIndex = 0;
    Settings->LibraryIndex = static_cast<uint8_t>(libraryIndex);

    const QString file = FolderSetFileName(ConfigDir, libraryIndex, CB_Library->itemText(libraryIndex));
    QString error;
    const std::optional<FolderSet> set = ReadFolderSetFile(file, &error);
    if (!set) {
        DebugLogAlways("Could not read the music folders: " + error);
        return; // the library has no folders this run; the file stays as it is
    }
    ApplyFolderSet(*set, *Settings);
}
