// The equalizer's bands filter as a row of bands, one after another: however many bands
// are on, on which sides, and however the frames are cut into blocks, the output is that
// of each band run over the whole sound in turn.
#include "audio/dsp/peakeq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace peakeq_test {

using namespace Audio;

namespace {
constexpr int kRate = 44100;

std::vector<float> Noise(int channels, int frames) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    std::vector<float> out(static_cast<size_t>(channels * frames));
    for (float &v : out)
        v = sample(random);
    return out;
}

struct BankCase {
    const char *name;
    int channels;
    int bands;
    int flatBand; // a band left at 0 dB, which is skipped; -1 for none
    int leftOnlyBand; // a band on the left side only; -1 for none
};

PeakEqParams Band(const BankCase &c, int band) {
    float gain = band == c.flatBand ? 0.0f : (band % 2 ? 6.0f : -4.5f);
    int side = band == c.leftOnlyBand ? 1 : -1;
    return PeakEqParams{band, 1.0f, 0, 30.0f * std::pow(1.6f, static_cast<float>(band)), gain, side};
}

// Each band alone over the whole sound, one after another.
std::vector<float> BandByBand(const BankCase &c, std::vector<float> frames) {
    for (int band = 0; band < c.bands; ++band) {
        PeakEq one(kRate, c.channels);
        EXPECT_TRUE(one.SetBand(Band(c, band)));
        one.Process(frames.data(), static_cast<int64_t>(frames.size()) / c.channels);
    }
    return frames;
}

class Bank : public testing::TestWithParam<BankCase> {};
} // namespace

TEST_P(Bank, EqualsTheBandsOneAfterAnotherInAnyBlocks) {
    const BankCase &c = GetParam();
    const int frames = 6000;
    std::vector<float> input = Noise(c.channels, frames);
    std::vector<float> expected = BandByBand(c, input);
    // Blocks shorter and longer than the row of bands, cut at uneven places.
    for (int block : {1, 2, 5, 9, 17, 250, frames}) {
        SCOPED_TRACE(block);
        PeakEq bank(kRate, c.channels);
        for (int band = 0; band < c.bands; ++band)
            ASSERT_TRUE(bank.SetBand(Band(c, band)));
        std::vector<float> out = input;
        for (int at = 0; at < frames; at += block)
            bank.Process(out.data() + at * c.channels, std::min(block, frames - at));
        double worst = 0;
        for (size_t i = 0; i < out.size(); ++i)
            worst = std::max(worst, static_cast<double>(std::fabs(out[i] - expected[i])));
        EXPECT_LT(worst, 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Bank,
    testing::Values(BankCase{"TenStereo", 2, 10, -1, -1}, BankCase{"NineStereo", 2, 9, -1, -1},
                    BankCase{"TenWithAFlatBand", 2, 10, 4, -1}, BankCase{"OneLeftOnly", 2, 10, -1, 3},
                    BankCase{"TenMono", 1, 10, -1, -1}, BankCase{"OneBand", 2, 1, -1, -1},
                    BankCase{"FourteenStereo", 2, 14, -1, -1}, BankCase{"ThirteenMono", 1, 13, -1, 2}),
    [](const testing::TestParamInfo<BankCase> &info) { return std::string(info.param.name); });

} // namespace peakeq_test
