/*
 * Fills the run's shared state in steps: the folders come first, because the work folder is made
 * inside TempDir and the language look-up is handed ProgramDir.
 */
#include "core/corestate.h"

#include "core/processfolder.h"
#include "core/settings.h"

void CoreState::SetFolders(const ProgramFolders &folders)
{
    ProgramDir = folders.ProgramDir;
    ConfigDir = folders.ConfigDir;
    TempDir = folders.TempDir;
    HomeDir = folders.HomeDir;
    PluginDir = folders.PluginDir;
}

// The slash in the test keeps a folder in "/tmp/ab" from passing as one in "/tmp/a"; after a
// change of TempDir a new folder replaces the old.
void CoreState::MakeWorkFolder()
{
    // A window started again in the same run keeps the folder, and the files in it.
    if (Work && Work->Path().startsWith(TempDir + "/"))
        return;
    Work = std::make_shared<WorkFolder>(TempDir);
    WorkDir = Work->Path();
}

void CoreState::SetBuiltInEncoderOptions()
{
    LameOpties = TLameOpties{};
    OggOpties = TOggOpties{};
    AacOpties = TAacOpties{};
    OpusOpties = TOpusOpties{};
}

void SetBuiltInOptionValues(const QString &homeDir, CoreState &core)
{
    SetBuiltInOptionValues(homeDir);
    core.SetBuiltInEncoderOptions();
}

QString CoreState::Vertaal(const QString &text)
{
    if (!Settings)
        return text;
    return Translation.Translate(text, Settings->Language, ProgramDir);
}
