// renderoptions.h — the command line of vyk-render, in the values the player's windows
// use (percent, dB, balance steps, knob positions).
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

struct RenderOptions {
    std::string input, output;
    float tempo = 0;                                // percent, -50..100 in the player
    std::array<std::optional<float>, 10> eq;        // dB per band 0..9
    std::optional<float> preampPercent;             // 0..200, 100 unchanged
    std::optional<float> balance;                   // -10..10
    std::optional<std::pair<float, int>> echo;      // level 0..200, delay 1200..30000
    std::optional<std::pair<float, int>> reverb;    // level 0..100, delay 1200..10000
    std::optional<std::pair<float, float>> flanger; // wet 0..200, speed 0..900
    bool reverse = false;
    std::optional<double> fromSeconds;
    std::optional<double> seconds;
};

// nullopt with `error` set when the arguments cannot be used.
std::optional<RenderOptions> ParseRenderOptions(const std::vector<std::string> &arguments,
                                                std::string *error);
