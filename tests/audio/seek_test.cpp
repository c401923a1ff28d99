// Seeking and reverse play in files of the real codecs: a seek lands on the frame asked
// for with the full level at once (the decoder is primed before the target), and the
// seams between reverse blocks do not drop out.
#include "fixtures.h"

namespace seek_test {

using namespace Audio;
using namespace Fixture;

namespace {
constexpr double kLevel = 0.5; // the sine's amplitude
constexpr double kSeconds = 5.0;
} // namespace

struct CodecCase {
    const char *name;
    const char *file;
    const char *encoder;
    // The largest difference from an uninterrupted decode, in 16-bit steps: far below what
    // one sample too early or late gives (about 1000 here).
    int tolerance;
};
std::ostream &operator<<(std::ostream &out, const CodecCase &c) {
    return out << c.name;
}

class CodecSeek : public NullDeviceTest, public ::testing::WithParamInterface<CodecCase> {
protected:
    // A steady 440 Hz stereo sine encoded with the case's encoder; `reference` gets it
    // decoded in one go from the start.
    std::string Song(Pcm *reference, int *rate) {
        std::string wav = Wav("source.wav", 44100, 2, Sine(44100, 2, kSeconds, 440, kLevel));
        QString file = Path(GetParam().file);
        EXPECT_TRUE(Encode(QString::fromStdString(wav), file, GetParam().encoder));
        Handle h = StreamCreateFile(file.toStdString(), Flag::Decode);
        EXPECT_NE(h, 0u);
        *rate = static_cast<int>(ChannelGetInfo(h)->Frequency);
        *reference = ReadAll(h);
        StreamFree(h);
        return file.toStdString();
    }
};

TEST_P(CodecSeek, LandsOnTheFrameWithTheFullLevelAtOnce) {
    Pcm reference;
    int rate = 0;
    std::string file = Song(&reference, &rate);
    ASSERT_GT(reference.size(), static_cast<size_t>(rate * 2 * 4));
    const double sourceLevel = Rms(reference.data() + rate * 2, static_cast<size_t>(rate * 2));
    const int sourcePeak = Peak(reference);
    // Targets inside and between frames, forwards and back again, with one stream.
    Handle h = StreamCreateFile(file, Flag::Decode);
    ASSERT_NE(h, 0u);
    for (double seconds : {2.5, 1.5, 3.33, 2.02, 1.9, 3.005}) {
        const int64_t target = static_cast<int64_t>(seconds * rate) + 17;
        ASSERT_TRUE(ChannelSetPosition(h, target * 4)) << seconds;
        EXPECT_EQ(ChannelGetPosition(h), target * 4) << seconds;
        Pcm heard = ReadFrames(h, rate / 4);
        ASSERT_EQ(heard.size(), static_cast<size_t>(rate / 4 * 2)) << seconds;
        EXPECT_GT(QuietestWindow(heard, 2, rate), 0.8 * sourceLevel) << seconds;
        EXPECT_LE(Peak(heard), sourcePeak) << seconds;
        EXPECT_LE(MaxDifference(heard.data(), reference.data() + target * 2, heard.size()), GetParam().tolerance)
            << seconds;
    }
}

// Near the start a seek goes back to the song's first packets, which some containers
// only mark to be skipped (Opus pre-skip, AAC priming) when the file is opened; an Opus
// page holds about a second.
TEST_P(CodecSeek, NearTheStartLandsOnTheFrame) {
    Pcm reference;
    int rate = 0;
    std::string file = Song(&reference, &rate);
    Handle h = StreamCreateFile(file, Flag::Decode);
    ASSERT_NE(h, 0u);
    ReadFrames(h, rate / 2);
    for (int64_t target : {int64_t(0), int64_t(1), int64_t(rate / 100), int64_t(rate / 20) + 3,
                           int64_t(rate * 7 / 10) + 17, int64_t(rate) + 17}) {
        ASSERT_TRUE(ChannelSetPosition(h, target * 4)) << target;
        Pcm heard = ReadFrames(h, rate / 10);
        ASSERT_EQ(heard.size(), static_cast<size_t>(rate / 10 * 2)) << target;
        EXPECT_EQ(ChannelGetPosition(h), (target + rate / 10) * 4) << target;
        EXPECT_LE(MaxDifference(heard.data(), reference.data() + target * 2, heard.size()), GetParam().tolerance)
            << target;
    }
}

// Reverse play decodes 2 s blocks, each by a seek to its start: every seam is one.
TEST_P(CodecSeek, ReversePlayHasNoDropoutAtTheBlockSeams) {
    Pcm reference;
    int rate = 0;
    std::string file = Song(&reference, &rate);
    const double sourceLevel = Rms(reference.data() + rate * 2, static_cast<size_t>(rate * 2));
    const int sourcePeak = Peak(reference);
    Handle source = StreamCreateFile(file, Flag::Decode);
    Handle h = ReverseCreate(source, 2.0f, Flag::FreeSource | Flag::AutoFree);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(ChannelSetAttribute(h, Attribute::ReverseDir, -1));
    ASSERT_TRUE(ChannelPlay(h, false));
    Pcm out;
    for (int i = 0; i < 70 && ChannelIsActive(h) == ActiveState::Playing; ++i)
        ASSERT_TRUE(AdvanceNullClock(100, &out));
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Stopped);
    // Played at 44.1 kHz; the song's own first 20 ms (heard last) and the silence after
    // its end are left out.
    const size_t heard = static_cast<size_t>(kSeconds * 44100 - 882) * 2;
    ASSERT_GE(out.size(), heard);
    out.resize(heard);
    EXPECT_GT(QuietestWindow(out, 2, 44100), 0.8 * sourceLevel);
    EXPECT_LE(Peak(out), sourcePeak + 300); // the device-rate conversion may overshoot a little
}

INSTANTIATE_TEST_SUITE_P(Codecs, CodecSeek,
                         ::testing::Values(CodecCase{"Mp3", "a.mp3", "lame", 2},
                                           CodecCase{"Opus", "a.opus", "opusenc", 200},
                                           CodecCase{"AacInMp4", "a.m4a", "aac", 32},
                                           CodecCase{"OggVorbis", "a.ogg", "oggenc", 2},
                                           CodecCase{"Flac", "a.flac", "flac", 0}),
                         [](const auto &info) { return info.param.name; });

} // namespace seek_test
