// vyk-render — renders an audio file through the player's engine offline (the same chain
// as playback: tempo or reverse, pre-amp, equalizer, balance, echo, reverb, flanger, the
// mix and the 16-bit clip) into a 16-bit WAV at the file's own rate.
// IN is a file, or a CD track as "cd:IMAGE.cue#N" (N counted from 1; a drive path works too).
#include "audio/engine.h"
#include "renderoptions.h"

#include <cstdio>
#include <fstream>
#include <vector>

using namespace Audio;

namespace {
void PutLe(std::ofstream &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void WriteWavHeader(std::ofstream &out, uint32_t rate, uint16_t channels, uint32_t dataBytes) {
    out.seekp(0);
    out.write("RIFF", 4);
    PutLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, channels, 2);
    PutLe(out, rate, 4);
    PutLe(out, rate * channels * 2, 4);
    PutLe(out, channels * 2u, 2);
    PutLe(out, 16, 2);
    out.write("data", 4);
    PutLe(out, dataBytes, 4);
}

// Adds the effects in the order the player adds them, all at priority 1.
void AddEffects(Handle channel, const RenderOptions &o) {
    if (o.preampPercent)
        FXSetParameters(ChannelSetFX(channel, FxType::Volume, 1),
                        VolumeFxParams{-1, *o.preampPercent / 100.0f});
    bool anyBand = false;
    for (const auto &band : o.eq)
        anyBand = anyBand || band.has_value();
    if (anyBand) {
        Handle eq = ChannelSetFX(channel, FxType::PeakEq, 1);
        for (int band = 0; band < 10; ++band)
            FXSetParameters(eq, PeakEqParams{band, 1.0f, 0.0f, 32.0f * static_cast<float>(1 << band),
                                             o.eq[static_cast<size_t>(band)].value_or(0.0f), -1});
    }
    if (o.balance)
        ChannelSetAttribute(channel, Attribute::Pan, *o.balance / 10.0f);
    if (o.echo)
        FXSetParameters(ChannelSetFX(channel, FxType::Echo, 1),
                        EchoParams{o.echo->first / 100.0f, o.echo->second});
    if (o.reverb)
        FXSetParameters(ChannelSetFX(channel, FxType::Reverb, 1),
                        ReverbParams{o.reverb->first / 100.0f, o.reverb->second});
    if (o.flanger)
        FXSetParameters(ChannelSetFX(channel, FxType::Flanger, 1),
                        FlangerParams{o.flanger->first / 100.0f, o.flanger->second / 10000.0f, -1});
}
// "cd:IMAGE.cue#N" (or a drive for the image) names track N, counted from 1, of a disc;
// anything else is a file. A track with no audio counts as unreadable.
Handle OpenInput(const std::string &input, uint32_t flags) {
    const size_t hash = input.rfind('#');
    if (input.rfind("cd:", 0) != 0 || hash == std::string::npos || hash <= 3)
        return StreamCreateFile(input, flags);
    const std::string number = input.substr(hash + 1);
    if (number.empty() || number.size() > 2 || number.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    CdSetDrive(input.substr(3, hash - 3));
    Handle stream = CdStreamCreate(0, std::stoi(number) - 1, flags);
    if (stream && ChannelGetLength(stream) <= 0) {
        StreamFree(stream);
        return 0;
    }
    return stream;
}
} // namespace

int main(int argc, char **argv) {
    std::string error;
    auto options = ParseRenderOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        std::fprintf(stderr, "vyk-render: %s\n", error.c_str());
        return 2;
    }
    // The file's own rate becomes the output rate, so nothing is resampled.
    // An http(s) address is opened once as a network decode stream, which also serves as
    // the probe; a file or CD track is probed and opened again after the output.
    const bool isUrl = options->input.rfind("http://", 0) == 0 || options->input.rfind("https://", 0) == 0;
    if (isUrl)
        SetConfig(ConfigOption::NetPlaylist, 1);
    Handle probe = isUrl ? StreamCreateURL(options->input, 0, Flag::Decode) : OpenInput(options->input, Flag::Decode);
    if (!probe) {
        std::fprintf(stderr, "vyk-render: cannot read %s as audio\n", options->input.c_str());
        return 1;
    }
    const auto info = *ChannelGetInfo(probe);
    if (!isUrl)
        StreamFree(probe);
    SetNullClockManual(true);
    if (!Init(0, static_cast<int>(info.Frequency), 0)) {
        std::fprintf(stderr, "vyk-render: cannot open the null output\n");
        return 1;
    }
    Handle source = isUrl ? probe : OpenInput(options->input, Flag::Decode);
    Handle channel = options->reverse ? ReverseCreate(source, 2.0f, Flag::FreeSource | Flag::AutoFree)
                                      : TempoCreate(source, Flag::FreeSource | Flag::AutoFree);
    if (!channel) {
        std::fprintf(stderr, "vyk-render: cannot read %s as audio\n", options->input.c_str());
        return 1;
    }
    const int64_t length = ChannelGetLength(channel);
    const int bytesPerFrame = static_cast<int>(info.Channels) * 2;
    int64_t fromFrame = options->reverse ? length / bytesPerFrame : 0;
    if (options->fromSeconds) {
        int64_t bytes = ChannelSeconds2Bytes(channel, *options->fromSeconds);
        if (!ChannelSetPosition(channel, bytes)) {
            std::fprintf(stderr, "vyk-render: --from lies beyond the end of %s\n", options->input.c_str());
            return 1;
        }
        fromFrame = bytes / bytesPerFrame;
    }
    if (options->reverse)
        ChannelSetAttribute(channel, Attribute::ReverseDir, -1.0f);
    else
        ChannelSetAttribute(channel, Attribute::Tempo, options->tempo);
    AddEffects(channel, *options);
    ChannelPlay(channel, false);

    // The exact frame count where it is known; otherwise the silent tail of the last
    // block after the stream's end is cut.
    int64_t expected = -1;
    if (options->reverse)
        expected = fromFrame;
    else if (options->tempo == 0 && !isUrl) // a network stream's length is only known at its end
        expected = length / bytesPerFrame - fromFrame;
    int64_t limit = options->seconds ? static_cast<int64_t>(*options->seconds * info.Frequency) : INT64_MAX;
    if (expected >= 0)
        limit = std::min(limit, expected);

    const uint16_t outChannels = info.Channels == 1 && !options->balance ? 1 : 2;
    std::ofstream out(options->output, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "vyk-render: cannot write %s\n", options->output.c_str());
        return 1;
    }
    WriteWavHeader(out, info.Frequency, outChannels, 0);
    std::vector<int16_t> block, samples;
    int64_t written = 0;
    constexpr uint32_t kBlock = 4096;
    while (written < limit) {
        bool ended = ChannelIsActive(channel) == ActiveState::Stopped;
        if (ended)
            break;
        block.clear();
        AdvanceNullFrames(kBlock, &block);
        int64_t frames = static_cast<int64_t>(block.size() / 2);
        if (ChannelIsActive(channel) == ActiveState::Stopped && expected < 0)
            while (frames > 0 && block[static_cast<size_t>(frames * 2 - 1)] == 0 &&
                   block[static_cast<size_t>(frames * 2 - 2)] == 0)
                --frames;
        frames = std::min(frames, limit - written);
        samples.clear();
        for (int64_t i = 0; i < frames; ++i) {
            samples.push_back(block[static_cast<size_t>(i * 2)]);
            if (outChannels == 2)
                samples.push_back(block[static_cast<size_t>(i * 2 + 1)]);
        }
        out.write(reinterpret_cast<const char *>(samples.data()),
                  static_cast<std::streamsize>(samples.size() * 2));
        written += frames;
    }
    WriteWavHeader(out, info.Frequency, outChannels, static_cast<uint32_t>(written * outChannels * 2));
    out.close();
    Free();
    if (!out) {
        std::fprintf(stderr, "vyk-render: cannot write %s\n", options->output.c_str());
        return 1;
    }
    return 0;
}
