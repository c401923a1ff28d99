#include "online/radiostate.h"

// The radio's download hook is the recorder's: every stream of a station can be recorded,
// and the hook is copied into each stream, so it names only this state, which outlives them.
RadioState::RadioState(QObject *parent) : QObject(parent) {
    RadioDownloadHook = [this](const void *buffer, uint32_t length) { Recorder.Write(buffer, length); };
}

#include "moc_radiostate.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
