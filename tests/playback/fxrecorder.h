// fxrecorder.h — an effect engine that records every call as a line and keeps which
// effects each channel still carries, so tests can check the exact chain a channel gets.
#pragma once
#include "playback/fxengine.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <map>

// Stands in for an effect engine by giving out handles and answering later calls from a table of
// live effects, with no sound processed. SetFX on a nonzero channel adds an entry and RemoveFX
// erases it; the parameter setters, GetParameters, Count and Find work on that same table. Setters
// write their line before checking the handle, so a call on a removed effect still shows in the
// log, with channel 0, and returns false. GetParameters and a failed RemoveFX leave no line.
class FxRecorder final : public FxEngine {
public:
    struct Fx {
        Audio::Handle channel;
        Audio::FxType type;
        Audio::VolumeFxParams volume;
        std::map<int, Audio::PeakEqParams> bands;
    };

    Audio::Handle SetFX(Audio::Handle channel, Audio::FxType type, int priority) override {
        Log << QString("add %1 %2 p%3").arg(channel).arg(Name(type)).arg(priority);
        // The line is already logged, so a refused add stays visible, but no handle is used up.
        if (channel == 0)
            return 0;
        // The first handle is 101, and numbers are not reused, so a removed effect's handle stays
        // dead.
        Audio::Handle fx = ++Last;
        Live[fx] = Fx{channel, type, {}, {}};
        return fx;
    }
    bool RemoveFX(Audio::Handle channel, Audio::Handle fx) override {
        auto it = Live.find(fx);
        // An effect can be removed only through the channel it was added to; otherwise it stays
        // live.
        if (it == Live.end() || it->second.channel != channel)
            return false;
        // The type is read through the iterator, so this must come before the erase invalidates
        // it.
        Log << QString("remove %1 %2").arg(channel).arg(Name(it->second.type));
        Live.erase(it);
        return true;
    }
    bool SetParameters(Audio::Handle fx, const Audio::PeakEqParams &p) override {
        Log << QString("eq %1 band %2 %3Hz %4dB bw%5 ch%6")
                   .arg(ChannelOf(fx))
                   .arg(p.Band)
                   .arg(p.Center)
                   .arg(p.Gain)
                   .arg(p.Bandwidth)
                   .arg(p.Channel);
        if (!Live.count(fx))
            return false;
        // Setting a band again replaces its earlier values. Indexing would create an entry for an
        // unknown handle, hence the check above.
        Live[fx].bands[p.Band] = p;
        return true;
    }
    bool SetParameters(Audio::Handle fx, const Audio::VolumeFxParams &p) override {
        Log << QString("volume %1 %2 ch%3").arg(ChannelOf(fx)).arg(p.Volume).arg(p.Channel);
        if (!Live.count(fx))
            return false;
        Live[fx].volume = p;
        return true;
    }
    bool SetParameters(Audio::Handle fx, const Audio::EchoParams &p) override {
        Log << QString("echo %1 %2 %3").arg(ChannelOf(fx)).arg(p.Level).arg(p.Delay);
        return Live.count(fx) > 0;
    }
    bool SetParameters(Audio::Handle fx, const Audio::FlangerParams &p) override {
        Log << QString("flanger %1 %2 %3 ch%4").arg(ChannelOf(fx)).arg(p.WetDry).arg(p.Speed).arg(p.Channel);
        return Live.count(fx) > 0;
    }
    bool SetParameters(Audio::Handle fx, const Audio::ReverbParams &p) override {
        Log << QString("reverb %1 %2 %3").arg(ChannelOf(fx)).arg(p.Level).arg(p.Delay);
        return Live.count(fx) > 0;
    }
    // Gives back the last volume parameters stored, or value-initialised ones if none were set; on
    // false, *p is untouched.
    bool GetParameters(Audio::Handle fx, Audio::VolumeFxParams *p) override {
        auto it = Live.find(fx);
        if (it == Live.end())
            return false;
        *p = it->second.volume;
        return true;
    }
    bool SetPan(Audio::Handle channel, float pan) override {
        Log << QString("pan %1 %2").arg(channel).arg(pan);
        Pan[channel] = pan;
        return channel != 0;
    }

    // Effects of a kind that `channel` still carries.
    int Count(Audio::Handle channel, Audio::FxType type) const {
        int n = 0;
        for (const auto &[fx, e] : Live)
            n += e.channel == channel && e.type == type;
        return n;
    }
    // The live effect of a kind on `channel`, or nullptr.
    const Fx *Find(Audio::Handle channel, Audio::FxType type) const {
        // The map is ordered by handle, so among duplicates the one added first is found.
        for (const auto &[fx, e] : Live)
            if (e.channel == channel && e.type == type)
                return &e;
        return nullptr;
    }
    // The lines that start with `prefix`.
    QStringList Lines(const QString &prefix) const { return Log.filter(QRegularExpression("^" + prefix)); }

    QStringList Log;
    std::map<Audio::Handle, Fx> Live;
    std::map<Audio::Handle, float> Pan;

private:
    static const char *Name(Audio::FxType type) {
        switch (type) {
        case Audio::FxType::Echo:
            return "echo";
        case Audio::FxType::Flanger:
            return "flanger";
        case Audio::FxType::Volume:
            return "volume";
        case Audio::FxType::PeakEq:
            return "eq";
        case Audio::FxType::Reverb:
            return "reverb";
        }
        return "?";
    }
    Audio::Handle ChannelOf(Audio::Handle fx) const {
        // SetFX stores no effect for channel 0, which leaves 0 free to mean a handle that is not
        // live.
        auto it = Live.find(fx);
        return it == Live.end() ? 0 : it->second.channel;
    }
    Audio::Handle Last = 100;
};
