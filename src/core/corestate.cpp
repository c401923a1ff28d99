#include "core/corestate.h"

#include "core/settings.h"

void CoreState::SetFolders(const ProgramFolders &folders)
{
    ProgramDir = folders.ProgramDir;
    ConfigDir = folders.ConfigDir;
    TempDir = folders.TempDir;
    HomeDir = folders.HomeDir;
    PluginDir = folders.PluginDir;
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
