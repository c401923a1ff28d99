// A control changed in the last moments of a song that runs into the next without a gap
// is heard on the next song too: switched 0.6, 0.5, 0.4 and 0.1 s before the change (the
// next song is opened 0.5 s before it), the next song sounds exactly as it does when the
// control stood so from the start. Played through the queue decks and the heartbeat, the
// effects switched through the effect windows and the equalizer chain.
#include "playback/eqchain.h"
#include "playback/playerrig.h"
#include "playback/ui/effectwindow.h"
#include "support/qtapp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fxhandover_test {

namespace {

constexpr int kRate = PlayerRig::kRate;
constexpr double kFirstSeconds = 6.0, kSecondSeconds = 3.0;

struct Controls {
    TFormEcho *Echo;
    TFormFlanger *Flanger;
    TFormReverb *Reverb;
    EqChain *Eq;
};

struct FxCase {
    std::string name;
    std::function<void(Controls &)> before, after; // the controls before and after the change
    double secondsBefore;                          // the change, before the end of the first song
    bool heardAtOnce; // the playing song too sounds as with the new setting soon after the change
};

void PrintTo(const FxCase &c, std::ostream *os) {
    *os << c.name;
}

class EffectsAtTheSongChange : public PlayerRig, public ::testing::WithParamInterface<FxCase> {
protected:
    void SetUp() override {
        PlayerRig::SetUp();
        settings.Crossfade = false;
        EchoOn = FlangerOn = ReverbOn = false;
        EchoLevel = 50;
        EchoDelay = 1200;
        FlangerWet = 100;
        FlangerSpeed = 300;
        ReverbLevel = 50;
        ReverbDelay = 1200;
        echo = std::make_unique<TFormEcho>(State);
        flanger = std::make_unique<TFormFlanger>(State);
        reverb = std::make_unique<TFormReverb>(State);
        eq = std::make_unique<EqChain>(State);
        eq->Library = &Library;
        eq->QueueData = &QueueData;
        eq->Echo = [this](Audio::Handle channel) { echo->SetEcho(channel); };
        eq->Flanger = [this](Audio::Handle channel) { flanger->SetFlanger(channel); };
        eq->Reverb = [this](Audio::Handle channel) { reverb->SetReverb(channel); };
        core->Ports.ApplyEffects = [this](Audio::Handle channel) { eq->CheckAllFX(channel); };
        controls = Controls{echo.get(), flanger.get(), reverb.get(), eq.get()};
        // Two tones of a changing level, different on each side: every effect shows.
        for (double seconds : {kFirstSeconds, kSecondSeconds}) {
            const int number = Library.SongCount++;
            Fixture::Pcm pcm(size_t(seconds * kRate) * 2);
            for (size_t i = 0; i < pcm.size() / 2; ++i) {
                const double level = 0.1 + 0.05 * double((i / 5000) % 4);
                pcm[i * 2] = int16_t(32767 * level * std::sin(2 * M_PI * 1000.0 * double(i) / kRate));
                pcm[i * 2 + 1] = int16_t(32767 * level * std::sin(2 * M_PI * (300.0 + 100 * number) * double(i) / kRate));
            }
            const QString name = QString("fx%1.wav").arg(number);
            EXPECT_TRUE(Fixture::WriteWav(Path(name), kRate, 2, pcm));
            TSong &song = Library.Songs[size_t(number)];
            song.Path.Set((dir.path() + "/").toStdString());
            song.FileName.Set(name.toStdString());
            queue.Songs.push_back(number);
        }
    }
    void TearDown() override {
        core->StopClick();
        echo.reset();
        flanger.reset();
        reverb.reset();
        EchoOn = FlangerOn = ReverbOn = false;
        PlayerRig::TearDown();
    }
    // Plays both songs from the first row, ticking every 80 ms; `change` runs once the
    // heartbeat's last tick before `at` seconds has been heard.
    std::vector<int16_t> Play(double at, const std::function<void()> &change) {
        out.clear();
        queue.Current = 1;
        core->PlayRowDblClick();
        const uint32_t tick = kRate * kTickMs / 1000;
        const auto changeFrame = size_t(at * kRate);
        bool changed = !change;
        while (Frames() < size_t((kFirstSeconds + kSecondSeconds + 0.5) * kRate)) {
            uint32_t frames = tick;
            if (!changed && Frames() + tick > changeFrame)
                frames = uint32_t(changeFrame - Frames());
            if (frames > 0) {
                EXPECT_TRUE(Audio::AdvanceNullFrames(frames, &out));
            }
            if (!changed && Frames() >= changeFrame) {
                change();
                changed = true;
            }
            if (core->HeartbeatOn())
                core->Tick();
        }
        core->StopClick();
        return out;
    }
    std::unique_ptr<TFormEcho> echo;
    std::unique_ptr<TFormFlanger> flanger;
    std::unique_ptr<TFormReverb> reverb;
    std::unique_ptr<EqChain> eq;
    Controls controls{};
};

TEST_P(EffectsAtTheSongChange, NextSongSoundsAsTheControlsShow) {
    const FxCase &c = GetParam();
    c.before(controls);
    c.after(controls);
    const std::vector<int16_t> expected = Play(0, {});
    c.before(controls);
    const std::vector<int16_t> heard =
        Play(kFirstSeconds - c.secondsBefore, [&] { c.after(controls); });
    const size_t start = size_t(kFirstSeconds * kRate) * 2, end = start + size_t(kSecondSeconds * kRate) * 2;
    ASSERT_GE(heard.size(), end);
    ASSERT_GE(expected.size(), end);
    // The reverb's eight-frame steps round a little differently by where the mixer's
    // blocks fall: a step of 2 allows for that, while a control that did not reach the
    // song differs by hundreds.
    size_t differ = 0, first = 0;
    for (size_t i = start; i < end; ++i)
        if (std::abs(heard[i] - expected[i]) > 2 && differ++ == 0)
            first = i;
    EXPECT_EQ(differ, 0u) << "first at " << double(first / 2) / kRate << " s";
    if (c.heardAtOnce) {
        // The playing song follows the control too, once the equalizer's few milliseconds
        // of memory have passed.
        differ = 0;
        for (size_t i = size_t((kFirstSeconds - c.secondsBefore + 0.05) * kRate) * 2; i < start; ++i)
            if (std::abs(heard[i] - expected[i]) > 2 && differ++ == 0)
                first = i;
        EXPECT_EQ(differ, 0u) << "the playing song, first at " << double(first / 2) / kRate << " s";
    }
}

std::vector<FxCase> Cases() {
    struct Change {
        const char *name;
        std::function<void(Controls &)> before, after;
        bool heardAtOnce;
    };
    const Change changes[] = {
        {"FlangerOff", [](Controls &c) { if (!FlangerOn) c.Flanger->ImageOffClick(); },
         [](Controls &c) { if (FlangerOn) c.Flanger->ImageOnClick(); }, true},
        {"EchoOn", [](Controls &c) { if (EchoOn) c.Echo->ImageOnClick(); },
         [](Controls &c) { if (!EchoOn) c.Echo->ImageOffClick(); }, false},
        {"ReverbOn", [](Controls &c) { if (ReverbOn) c.Reverb->ImageOnClick(); },
         [](Controls &c) { if (!ReverbOn) c.Reverb->ImageOffClick(); }, false},
        {"EchoLevelKnob",
         [](Controls &c) {
             if (!EchoOn)
                 c.Echo->ImageOffClick();
             while (EchoLevel > 50)
                 c.Echo->SpeedButton1Click();
         },
         [](Controls &c) {
             while (EchoLevel < 90)
                 c.Echo->SpeedButton2Click();
         },
         false},
        {"EqUnticked",
         [](Controls &c) {
             c.Eq->BandChanged(5, -6);
             c.Eq->SwitchChanged(true);
         },
         [](Controls &c) { c.Eq->SwitchChanged(false); }, true},
        {"EqBand",
         [](Controls &c) {
             c.Eq->SwitchChanged(true);
             c.Eq->BandChanged(5, 0);
         },
         [](Controls &c) { c.Eq->BandChanged(5, 9); }, true},
        {"Preamp",
         [](Controls &c) {
             c.Eq->SwitchChanged(true);
             c.Eq->PreampChanged(100);
         },
         [](Controls &c) { c.Eq->PreampChanged(60); }, true},
        {"Balance", [](Controls &c) { c.Eq->BalanceChanged(0); }, [](Controls &c) { c.Eq->BalanceChanged(-6); },
         true},
    };
    std::vector<FxCase> cases;
    for (const Change &change : changes)
        for (int tenths : {6, 5, 4, 1})
            cases.push_back({std::string(change.name) + "At0" + std::to_string(tenths), change.before, change.after,
                             tenths / 10.0, change.heardAtOnce});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, EffectsAtTheSongChange, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return info.param.name; });

} // namespace

} // namespace fxhandover_test
