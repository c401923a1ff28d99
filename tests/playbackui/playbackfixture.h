// The playback object alone: a plain parent, its own state and a queue of song numbers in
// place of the library's grid.
#pragma once
#include "audio/fixtures.h"
#include "core/settings.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "playback/playbackstate.h"
#include "playback/playercore.h"
#include "playback/ui/playbackwindow.h"
#include "support/qtapp.h"

#include <QBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

namespace PlaybackFixture {

// The queue rows 1..n hold the listed song numbers.
class FakeQueue : public QueuePort {
public:
    std::vector<int> Songs;
    int Row = 0, Marked = 0;
    int RowCount() const override { return int(Songs.size()) + 1; }
    int SongAt(int row) const override { return row >= 1 && row <= int(Songs.size()) ? Songs[size_t(row - 1)] : -1; }
    int CurrentRow() const override { return Row; }
    void SetCurrentRow(int row) override { Row = row; }
    void MarkPlaying(int row) override { Marked = row; }
};

// The object under a plain parent, its transport row laid out as the frame would.
class Window : public Fixture::NullDeviceTest {
protected:
    void SetUp() override {
        Fixture::NullDeviceTest::SetUp();
        SetBuiltInOptionValues(QString());
        Parent.resize(1000, 200);
        Playback = std::make_unique<PlaybackWindow>(State, Library, QueueData, Queue, &Parent);
        auto *layout = new QVBoxLayout(&Parent);
        layout->addWidget(Playback->LB_Titel);
        layout->addWidget(Playback->TransportBar);
        Parent.show();
    }
    void TearDown() override {
        Playback.reset();
        SetBuiltInOptionValues(QString());
        Fixture::NullDeviceTest::TearDown();
    }
    PlaybackState State;
    LibraryState Library;
    QueueState QueueData;
    FakeQueue Queue;
    QWidget Parent;
    std::unique_ptr<PlaybackWindow> Playback;
};

} // namespace PlaybackFixture
