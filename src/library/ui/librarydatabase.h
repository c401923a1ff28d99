// librarydatabase.h — writing the music database of a library other than the one the
// chooser shows now (the library being left at a switch). The files are written on a
// worker while the windows repaint without taking input.
#pragma once
#include "library/musicdatabase.h"

#include <QString>

class LibraryState;

bool WriteMusicDatabaseOf(const QString &configDir, const LibraryState &library, int libraryIndex, const QString &chooserText);
// Where the music database of a library lies, with the folder lists in the settings now.
DatabaseSetup DatabaseSetupOf(const QString &configDir, const LibraryState &library, int libraryIndex,
                              const QString &chooserText);
// Writes the carried record back into the database of the library it came from when it
// changed since (LibraryState::CarriedFrom); on a worker while the windows repaint when
// `whileRepainting`. True when nothing was to be written or it was written.
bool KeepCarriedChanges(LibraryState &library, bool whileRepainting);
