// librarydatabase.h — writing the music database of a library other than the one the
// chooser shows now (the library being left at a switch). The files are written on a
// worker while the windows repaint without taking input.
#pragma once
#include <QString>

class LibraryState;

bool WriteMusicDatabaseOf(const QString &configDir, const LibraryState &library, int libraryIndex, const QString &chooserText);
