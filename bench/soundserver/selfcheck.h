// selfcheck.h — the bench's readers of the captured sound, tried on sound whose changes are
// made at known frames (a pause, a level, a jump, pieces skipped as a time-stretch skips
// them): figures are written only when each finds its change where it was made.
#pragma once

// True when every reader finds its change within 3 ms of where it was made; the misses go
// to stderr.
bool ReadersFindKnownChanges();
