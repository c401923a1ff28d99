// Reverse play starts with sound: the reverse button has the reverse stream's first block
// decoded before the deck stops, so the first frames heard after the press are the song's,
// backwards from where it was. The streams decode ahead on their workers, as on a real
// device, while the null output's manual clock takes the frames.
#include "audio/preload.h"
#include "playback/playerrig.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace reversestart_test {

namespace {

constexpr int kRate = PlayerRig::kRate;

class ReverseStart : public PlayerRig {
protected:
    void SetUp() override {
        PlayerRig::SetUp();
        Audio::SetNullDecodeAhead(true);
    }
    void TearDown() override {
        core->StopClick();
        Audio::SetNullDecodeAhead(false);
        PlayerRig::TearDown();
    }
};

TEST_F(ReverseStart, FirstFramesAfterThePressHaveSound) {
    // A FLAC song: its block takes the worker a while to decode.
    const int number = AddSong(6.0);
    const QString wav = Path(QString("song%1.wav").arg(number)), flac = Path(QString("song%1.flac").arg(number));
    ASSERT_TRUE(Fixture::Encode(wav, flac, "flac"));
    Library.Songs[size_t(number)].FileName.Set(QFileInfo(flac).fileName().toStdString());
    for (int attempt = 0; attempt < 4; ++attempt) {
        core->PlayRowDblClick();
        // The deck plays from the middle of the song's fourth second.
        const Audio::Handle deck = State.ChannelOfStream(State.Stream);
        ASSERT_TRUE(Audio::ChannelSetPosition(deck, Audio::ChannelSeconds2Bytes(deck, 3.5)));
        QThread::msleep(50);
        ASSERT_TRUE(Audio::AdvanceNullFrames(4410));
        core->ReverseClick();
        ASSERT_EQ(State.Stream, kStreamReverse);
        out.clear();
        ASSERT_TRUE(Audio::AdvanceNullFrames(512, &out));
        size_t silent = 0;
        for (size_t f = 0; f < Frames(); ++f)
            silent += Left(f) == 0 ? 1 : 0;
        EXPECT_EQ(silent, 0u) << "attempt " << attempt;
        // Backwards from the fourth second: its value is heard.
        EXPECT_EQ(Left(0) / 1000, 4) << "attempt " << attempt;
        core->StopClick();
    }
}

} // namespace

} // namespace reversestart_test
