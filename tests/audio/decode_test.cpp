// Decoding: the byte unit, exact lossless decoding, lossy lengths with gapless trimming,
// and what a file that cannot be read gives.
#include "fixtures.h"
#include "support/casename.h"

namespace decode_test {

using namespace Audio;
using namespace Fixture;

// These tests open their files with Flag::Decode and pull the samples themselves, so positions
// follow the test's own reads and seeks and not a clock.
class Units : public NullDeviceTest {};

TEST_F(Units, StereoBytesAreFramesTimesFour) {
    // The 17 extra frames keep the length off a whole second: 88217 frames, 352868 bytes.
    const int64_t frames = 44100 * 2 + 17;
    Handle h = StreamCreateFile(Wav("s.wav", 44100, 2, Ramp(frames)), Flag::Decode);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ChannelGetLength(h), frames * 4);
    EXPECT_DOUBLE_EQ(ChannelBytes2Seconds(h, frames * 4), frames / 44100.0);
    // One second is 44100 frames of two 16-bit samples: 44100 x 4 = 176400.
    EXPECT_EQ(ChannelSeconds2Bytes(h, 1.0), 176400);
    auto info = ChannelGetInfo(h);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Channels, 2u);
    EXPECT_EQ(info->Frequency, 44100u);
    EXPECT_EQ(info->Flags & Flag::Sample8Bits, 0u);
    float freq = 0;
    EXPECT_TRUE(ChannelGetAttribute(h, Attribute::Frequency, &freq));
    EXPECT_EQ(freq, 44100.0f);
}

TEST_F(Units, MonoBytesAreFramesTimesTwo) {
    const int64_t frames = 22050;
    Handle h = StreamCreateFile(Wav("m.wav", 22050, 1, Sine(22050, 1, 1.0, 440)), Flag::Decode);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ChannelGetLength(h), frames * 2);
    // A mono frame is one 16-bit sample, so a second at 22050 Hz takes 44100 bytes.
    EXPECT_EQ(ChannelSeconds2Bytes(h, 1.0), 44100);
    EXPECT_EQ(ChannelGetInfo(h)->Channels, 1u);
}

TEST_F(Units, PositionsRoundDownToWholeFramesAndStayInside) {
    const int64_t frames = 44100;
    Handle h = StreamCreateFile(Wav("s.wav", 44100, 2, Ramp(frames)), Flag::Decode);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ChannelSeconds2Bytes(h, 0.123456) % 4, 0);
    // 0.123456 s is 5444.4 frames; the fraction is dropped before the step to bytes, which gives
    // 5444 x 4 = 21776.
    EXPECT_EQ(ChannelSeconds2Bytes(h, 0.123456), static_cast<int64_t>(0.123456 * 44100) * 4);
    // Byte 4003 is the last byte of frame 1000, so the position falls back to that frame's start
    // at 4000.
    ASSERT_TRUE(ChannelSetPosition(h, 4 * 1000 + 3));
    EXPECT_EQ(ChannelGetPosition(h), 4000);
    // The frame read next is the one asked for.
    int16_t frame[2];
    ASSERT_EQ(ChannelGetData(h, frame, 4), 4);
    EXPECT_EQ(RampIndex(frame[0], frame[1]), 1000);

    // The length itself is refused as a position, as are values beyond it and below zero. A
    // refused seek leaves the position where the read above put it, at 4004.
    for (int64_t bad : {frames * 4, frames * 4 + 4, int64_t(-4)}) {
        EXPECT_FALSE(ChannelSetPosition(h, bad)) << bad;
        EXPECT_EQ(ChannelGetPosition(h), 4004) << bad;
    }
}

TEST_F(Units, MoreThanTwoChannelsAreMixedToStereo) {
    Pcm pcm = Sine(44100, 6, 0.5, 440, 0.3);
    Handle h = StreamCreateFile(Wav("six.wav", 44100, 6, pcm), Flag::Decode);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ChannelGetInfo(h)->Channels, 2u);
    // Half a second is 22050 frames, and the length counts the two channels delivered, not the six
    // in the file.
    EXPECT_EQ(ChannelGetLength(h), 22050 * 4);
    Pcm out = ReadAll(h);
    EXPECT_EQ(out.size(), 22050u * 2);
    // The lower limit catches a mix that drops the signal or lets the channels cancel out.
    EXPECT_GT(Rms(out.data(), out.size()), 0.05);
}

// A mix to stereo never clips: the same sine on every channel comes out no louder than
// one channel, and not much quieter.
class Downmix : public NullDeviceTest, public ::testing::WithParamInterface<int> {};

TEST_P(Downmix, StaysWithinTheSourcePeak) {
    const int channels = GetParam();
    // Equal channels add in phase, the worst case for a mix: two of them at 0.9 would reach 1.8 if
    // they were summed without scaling.
    Pcm pcm = Sine(44100, channels, 0.5, 440, 0.9);
    Handle h = StreamCreateFile(Wav("many.wav", 44100, channels, pcm), Flag::Decode);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(ChannelGetInfo(h)->Channels, 2u);
    Pcm out = ReadAll(h);
    ASSERT_EQ(out.size(), 22050u * 2);
    EXPECT_LE(Peak(out), Peak(pcm));
    EXPECT_GT(Peak(out), Peak(pcm) / 2);
}

INSTANTIATE_TEST_SUITE_P(Channels, Downmix, ::testing::Values(3, 4, 6, 8),
                         CaseNamer([](const auto &c) { return CaseText(c) + "_channels"; }));

// A damaged FLAC frame fails its checksum: it is heard as silence of its own length, the
// frames around it stay exact and the song keeps its length. Damage that the decoder
// itself notices and one flipped bit that it would decode as noise.
struct FlacDamage {
    const char *name;
    // How many bytes in a row are changed, counted from the middle of the file.
    int bytes;
    // The bits flipped in each of those bytes by XOR: 0x04 flips one bit, 0x5A flips four.
    char mask;
};
class DamagedFlac : public NullDeviceTest, public ::testing::WithParamInterface<FlacDamage> {};

TEST_P(DamagedFlac, FrameIsSilenceInItsPlace) {
    Pcm source = Sine(44100, 2, 3.0, 440, 0.5);
    std::string wav = Wav("source.wav", 44100, 2, source);
    QString flac = Path("a.flac");
    ASSERT_TRUE(Encode(QString::fromStdString(wav), flac, "flac"));
    QFile file(flac);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The middle of the file is well past the header, among the audio frames. XOR with a mask
    // other than zero is sure to change the byte.
    for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + GetParam().bytes; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ GetParam().mask);
    // Reading left the file position at the end, so without the seek the damaged copy would be
    // appended after the intact one.
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    Handle h = StreamCreateFile(flac.toStdString(), Flag::Decode);
    ASSERT_NE(h, 0u);
    Pcm decoded = ReadAll(h);
    ASSERT_EQ(decoded.size(), source.size());
    EXPECT_LE(Peak(decoded), Peak(source));
    // Samples equal to the source are passed over, so a zero that the source also has does not
    // count as silence. Any other difference is noise that got through.
    size_t silent = 0, wrong = 0;
    for (size_t i = 0; i < decoded.size(); ++i) {
        if (decoded[i] == source[i])
            continue;
        if (decoded[i] == 0)
            ++silent;
        else
            ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    // A count of zero here, with nothing wrong either, would mean that the damage changed no
    // sample and the test proved nothing.
    EXPECT_GT(silent, 0u);
    EXPECT_LE(silent, 2u * 4608 * 2); // at most the two frames the damage touches
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedFlac,
                         ::testing::Values(FlacDamage{"SixteenBytes", 16, 0x5A}, FlacDamage{"OneBit", 1, 0x04}),
                         [](const auto &info) { return info.param.name; });

// Lossless files decode to exactly the PCM they were made from.
struct LosslessCase {
    const char *name;
    // Name of the encoded copy in the test's directory; the WAV cases do not use it.
    const char *file;
    const char *encoder; // "" for the WAV itself
    int channels;
};
class LosslessDecode : public NullDeviceTest, public ::testing::WithParamInterface<LosslessCase> {};

TEST_P(LosslessDecode, GivesTheSourcePcmAndEndsAfterTheLastByte) {
    const LosslessCase &c = GetParam();
    // The stereo ramp lets a frame be told from its neighbours, so a shift by one frame shows. The
    // 123 extra frames keep the length off a whole number of seconds.
    Pcm source = c.channels == 2 ? Ramp(44100 * 3 + 123) : Sine(44100, 1, 1.5, 997, 0.8);
    std::string wav = Wav("source.wav", 44100, c.channels, source);
    std::string file = wav;
    if (*c.encoder) {
        file = Path(c.file).toStdString();
        ASSERT_TRUE(Encode(QString::fromStdString(wav), QString::fromStdString(file), c.encoder));
    }
    Handle h = StreamCreateFile(file, Flag::Decode);
    ASSERT_NE(h, 0u);
    // The PCM vector counts samples over all channels, two bytes each: the stereo case has 132423
    // frames, 264846 samples and 529692 bytes.
    EXPECT_EQ(ChannelGetLength(h), static_cast<int64_t>(source.size() * 2));
    // A decoding channel counts as playing while it has data left, though ChannelPlay was not
    // called; reading to the end makes it stopped.
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Playing);
    Pcm decoded = ReadAll(h);
    ASSERT_EQ(decoded.size(), source.size());
    EXPECT_TRUE(decoded == source);
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Stopped);
    int16_t more[2];
    // A read past the end is reported as -1 with the code Ended, not as a read of zero bytes.
    EXPECT_EQ(ChannelGetData(h, more, 4), -1);
    EXPECT_EQ(ErrorGetCode(), Error::Ended);
}

INSTANTIATE_TEST_SUITE_P(Formats, LosslessDecode,
                         ::testing::Values(LosslessCase{"Wav", "", "", 2}, LosslessCase{"WavMono", "", "", 1},
                                           LosslessCase{"Flac", "a.flac", "flac", 2},
                                           LosslessCase{"Alac", "a.m4a", "alac", 2}),
                         [](const auto &info) { return info.param.name; });

// Lossy files report the encoded sample count (gapless trimming), within a few ms.
struct LossyCase {
    const char *name;
    const char *file;
    const char *encoder;
    // How far the reported length may lie from the two seconds that were encoded. It is widest for
    // the MP3 without an Info header, which lacks the exact sample count.
    double toleranceMs;
};
class LossyLength : public NullDeviceTest, public ::testing::WithParamInterface<LossyCase> {};

TEST_P(LossyLength, MatchesTheEncodedLengthAndWhatDecodes) {
    const LossyCase &c = GetParam();
    const int64_t frames = 44100 * 2;
    std::string wav = Wav("source.wav", 44100, 2, Sine(44100, 2, 2.0, 440, 0.5));
    QString file = Path(c.file);
    ASSERT_TRUE(Encode(QString::fromStdString(wav), file, c.encoder));
    Handle h = StreamCreateFile(file.toStdString(), Flag::Decode);
    ASSERT_NE(h, 0u);
    auto info = ChannelGetInfo(h);
    // The rate is taken from the channel because a codec may decode at another rate than the
    // source had: Opus works at 48000 Hz. Lengths are therefore compared in seconds.
    const int rate = static_cast<int>(info->Frequency);
    // Taken before any read, since the length may be corrected once the end is reached; the last
    // check asks for the corrected value.
    int64_t reported = ChannelGetLength(h);
    double expectedSeconds = static_cast<double>(frames) / 44100;
    EXPECT_NEAR(ChannelBytes2Seconds(h, reported), expectedSeconds, c.toleranceMs / 1000.0);
    Pcm decoded = ReadAll(h);
    // The slack of 4 * rate / 1000 bytes in the next check is one millisecond of stereo: 176 bytes
    // at 44100 Hz.
    int64_t decodedBytes = static_cast<int64_t>(decoded.size() * 2);
    // An underestimate would cut the song's end; at the end the length is what decoded.
    EXPECT_GE(reported, decodedBytes - 4 * rate / 1000);
    EXPECT_EQ(ChannelGetLength(h), decodedBytes);
}

INSTANTIATE_TEST_SUITE_P(Formats, LossyLength,
                         ::testing::Values(LossyCase{"Mp3WithLameTag", "a.mp3", "lame", 5},
                                           LossyCase{"Mp3WithoutInfoHeader", "b.mp3", "lame-noinfo", 150},
                                           LossyCase{"OggVorbis", "a.ogg", "oggenc", 5},
                                           LossyCase{"Opus", "a.opus", "opusenc", 5},
                                           LossyCase{"AacInMp4", "a.m4a", "aac", 5},
                                           LossyCase{"Wma", "a.wma", "wma", 100}),
                         [](const auto &info) { return info.param.name; });

TEST_F(Units, UnreadableOrMissingFileGivesNoHandle) {
    WriteWav(Path("junk.mp3"), 44100, 2, {});
    QFile junk(Path("junk.mp3"));
    // Opening for writing empties the WAV written above, so the file holds nothing but 4000 times
    // the letter x under an .mp3 name.
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4000, 'x'));
    junk.close();
    for (const QString &path : {Path("missing.flac"), Path("junk.mp3"), Path("")}) {
        Handle h = StreamCreateFile(path.toStdString(), Flag::Decode);
        EXPECT_EQ(h, 0u) << path.toStdString();
        EXPECT_EQ(ErrorGetCode(), Error::FileOpen);
    }
    // Handle 0 is accepted by the queries, and each answers with its own error value: Stopped, -1
    // or a negative time.
    EXPECT_EQ(ChannelIsActive(0), ActiveState::Stopped);
    EXPECT_EQ(ChannelGetLength(0), -1);
    EXPECT_LT(ChannelBytes2Seconds(0, 1000), 0);
}

TEST_F(Units, DsdIsDeliveredAsPcmAtMost88200Hz) {
    ASSERT_TRUE(WriteDff(Path("a.dff"), 0.5));
    Handle h = StreamCreateFile(Path("a.dff").toStdString(), Flag::Decode);
    ASSERT_NE(h, 0u);
    auto info = ChannelGetInfo(h);
    EXPECT_EQ(info->Frequency, 88200u);
    EXPECT_EQ(info->Channels, 2u);
    Pcm pcm = ReadAll(h);
    // Half a second is 44100 frames at this rate; the tolerance of 0.03 s allows 2646 frames
    // either way.
    EXPECT_NEAR(pcm.size() / 2 / 88200.0, 0.5, 0.03);
}

} // namespace decode_test
