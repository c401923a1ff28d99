// noqueue.h — a play queue without rows, for players that play from other lists.
#pragma once
#include "playback/playercore.h"

class NoQueue : public QueuePort {
public:
    int RowCount() const override { return 1; }
    int SongAt(int) const override { return -1; }
    int CurrentRow() const override { return 0; }
    void SetCurrentRow(int) override {}
    void MarkPlaying(int) override {}
};
