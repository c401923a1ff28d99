// Main-window methods of the music library whose work is not built yet. Each says so in
// the debug log; none pretends to have done its work.
#include "core/debuglog.h"
#include "core/ui/form1.h"

void TForm1::ReadDatabase() { NotBuiltYet("ReadDatabase"); }
bool TForm1::WriteMusicDatabase()
{
    NotBuiltYet("WriteMusicDatabase");
    return false;
}
void TForm1::GetAllMusicFiles() { NotBuiltYet("GetAllMusicFiles"); }
void TForm1::GetMusicDetails() { NotBuiltYet("GetMusicDetails"); }
void TForm1::FillVirtualFSTree() { NotBuiltYet("FillVirtualFSTree"); }
void TForm1::LaadSpeellijsten() { NotBuiltYet("LaadSpeellijsten"); }
void TForm1::SB_ReloadPlaylistClick() { NotBuiltYet("SB_ReloadPlaylistClick"); }
void TForm1::LoadLibraryFolderSet(int) { NotBuiltYet("LoadLibraryFolderSet"); }
void TForm1::UseDatabaseAsLibrary() { NotBuiltYet("UseDatabaseAsLibrary"); }
void TForm1::CreateGridSelections() { NotBuiltYet("CreateGridSelections"); }
