/*
 * Turns an argument list into checked render settings, stopping at the first argument it cannot
 * accept. Options and the two file names may come in mixed order, because bare words are gathered
 * aside and counted only after the loop. Number parsing and range checks sit in small helpers, so
 * a setting is stored only once its text has passed both. Settings that are not given stay empty
 * or at their defaults, which the caller can tell apart from an explicit zero.
 */
#include "renderoptions.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {
// The whole text must be one finite number: "12x" stops strtod at the x, and "inf" or "nan" fail
// the last test. Empty text needs its own check, since there the end pointer already sits on the
// terminator. The value is written even when the result is false.
bool ToDouble(const std::string &text, double *value) {
    char *end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(*value);
}

// Splits at the first comma, so "50,1200,3" fails because "1200,3" is not a number.
bool Pair(const std::string &text, double *first, double *second) {
    auto comma = text.find(',');
    return comma != std::string::npos && ToDouble(text.substr(0, comma), first) &&
           ToDouble(text.substr(comma + 1), second);
}

bool InRange(double v, double low, double high) {
    return v >= low && v <= high;
}
} // namespace

std::optional<RenderOptions> ParseRenderOptions(const std::vector<std::string> &arguments,
                                                std::string *error) {
    RenderOptions options;
    std::vector<std::string> positional;
    // Writes through `error` unconditionally, so the caller must pass a valid pointer.
    auto fail = [&](const std::string &message) {
        *error = message;
        return std::nullopt;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &arg = arguments[i];
        // Handled before the value is fetched, as this option takes none.
        if (arg == "--reverse") {
            options.reverse = true;
            continue;
        }
        // A single dash does not make an option, so "-x" counts as a file name.
        if (arg.rfind("--", 0) != 0) {
            positional.push_back(arg);
            continue;
        }
        if (i + 1 >= arguments.size())
            return fail("missing value after " + arg);
        // Takes the next argument whatever it looks like, which lets "--tempo -20" through. A
        // repeated option overwrites the earlier value.
        const std::string &value = arguments[++i];
        double a = 0, b = 0;
        if (arg == "--tempo") {
            if (!ToDouble(value, &a) || !InRange(a, -95, 5000))
                return fail("--tempo wants a percentage from -95 to 5000");
            options.tempo = static_cast<float>(a);
        } else if (arg == "--eq") {
            std::stringstream list(value);
            std::string item;
            // "0:3,4:-2.5" sets bands 0 and 4 and leaves the others empty. The range and
            // whole-number checks must precede the cast below, which uses the band as an array
            // index.
            while (std::getline(list, item, ',')) {
                auto colon = item.find(':');
                if (colon == std::string::npos || !ToDouble(item.substr(0, colon), &a) ||
                    !ToDouble(item.substr(colon + 1), &b) || !InRange(a, 0, 9) || a != std::floor(a) ||
                    !InRange(b, -15, 15))
                    return fail("--eq wants BAND:GAIN pairs, band 0..9 and gain -15..15 dB");
                options.eq[static_cast<size_t>(a)] = static_cast<float>(b);
            }
        } else if (arg == "--preamp") {
            if (!ToDouble(value, &a) || !InRange(a, 0, 200))
                return fail("--preamp wants a percentage from 0 to 200");
            options.preampPercent = static_cast<float>(a);
        } else if (arg == "--pan") {
            if (!ToDouble(value, &a) || !InRange(a, -10, 10))
                return fail("--pan wants a balance from -10 (left) to 10 (right)");
            options.balance = static_cast<float>(a);
        } else if (arg == "--echo") {
            if (!Pair(value, &a, &b) || !InRange(a, 0, 200) || !InRange(b, 1200, 30000))
                return fail("--echo wants LEVEL,DELAY with level 0..200 and delay 1200..30000");
            // The delay loses its fraction: "50,1500.9" stores 50 and 1500.
            options.echo = {static_cast<float>(a), static_cast<int>(b)};
        } else if (arg == "--reverb") {
            if (!Pair(value, &a, &b) || !InRange(a, 0, 100) || !InRange(b, 1200, 10000))
                return fail("--reverb wants LEVEL,DELAY with level 0..100 and delay 1200..10000");
            options.reverb = {static_cast<float>(a), static_cast<int>(b)};
        } else if (arg == "--flanger") {
            if (!Pair(value, &a, &b) || !InRange(a, 0, 200) || !InRange(b, 0, 900))
                return fail("--flanger wants WET,SPEED with wet 0..200 and speed 0..900");
            options.flanger = {static_cast<float>(a), static_cast<float>(b)};
        } else if (arg == "--from") {
            if (!ToDouble(value, &a) || a < 0)
                return fail("--from wants seconds, 0 or more");
            // Zero is accepted and still fills the optional.
            options.fromSeconds = a;
        } else if (arg == "--seconds") {
            if (!ToDouble(value, &a) || a <= 0)
                return fail("--seconds wants a duration above 0");
            options.seconds = a;
        } else {
            return fail("unknown option " + arg);
        }
    }
    if (positional.size() != 2)
        return fail("usage: vyk-render IN OUT.wav (IN: a file or an http/https address) [--tempo P] [--eq 0:G,1:G,...] [--preamp PCT] [--pan X] "
                    "[--echo LEVEL,DELAY] [--reverb LEVEL,DELAY] [--flanger WET,SPEED] [--reverse] "
                    "[--from SECONDS] [--seconds N]");
    options.input = positional[0];
    options.output = positional[1];
    return options;
}
