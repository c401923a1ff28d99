// corestate.h — the core's state of one run: the command line, the program's folders, the
// start-up and full-screen flags, the language look-up and the encoders' option records.
// The program body owns it and hands it to the main window, which hands it on; tests make
// their own.
#pragma once
#include "core/commandline.h"
#include "core/encoderoptions.h"
#include "core/folders.h"
#include "core/translation.h"

#include <QString>

#include <memory>

class WorkFolder;

class CoreState {
public:
    CoreState() = default;
    explicit CoreState(CommandLine options) : Options(std::move(options)) {}

    // Takes the folders derived from the program's path; the archive folder is set once
    // the configuration folder exists.
    void SetFolders(const ProgramFolders &folders);
    // Makes the run's private work folder in TempDir (processfolder.h) once the folders are
    // set, sweeping those that crashed runs left; WorkDir is its path. It goes when the last
    // copy of this state does, at the program's end.
    void MakeWorkFolder();
    // The translation of text in the settings' language, or text itself before the
    // settings exist. A missing language file makes the language "EN" for the run.
    QString Vertaal(const QString &text);
    // The encoders' option records as the program starts with them.
    void SetBuiltInEncoderOptions();

    CommandLine Options; // the options of this run, set by the program body
    // True from the creation of the main window until the start-up sequence ends, the help
    // text ends it, or the window is first activated.
    bool StartingUp = false;
    bool IsFullscreen = false;
    QString ProgramDir, ConfigDir, TempDir, HomeDir, PluginDir, ArchiveDir;
    QString WorkDir; // the work files of fixed names, this run's alone
    TTranslation Translation; // the one look-up of the run
    TLameOpties LameOpties;
    TOggOpties OggOpties;
    TAacOpties AacOpties;
    TOpusOpties OpusOpties;

private:
    std::shared_ptr<WorkFolder> Work;
};

// The built-in values of the global option records (homeDir becomes the schedule's copy
// folder) and of the run's encoder options.
void SetBuiltInOptionValues(const QString &homeDir, CoreState &core);
