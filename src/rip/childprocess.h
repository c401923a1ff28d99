// childprocess.h — the programs a rip starts (the encoders, the media player's audio dump)
// end with the player: when the player dies, even killed, they are told to stop instead of
// running on unseen.
#pragma once

class QProcess;

// Call before `process` is started.
void EndWithThisProcess(QProcess &process);
