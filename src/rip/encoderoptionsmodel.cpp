/*
 * Brings stored encoder options into the form the window shows and the encoders accept. Free texts
 * go through OptionNumber, while the AAC and Opus settings are matched against fixed lists whose
 * item order links the shown index to the argument.
 */
#include "rip/encoderoptionsmodel.h"

#include "core/debuglog.h"

#include <algorithm>

// Blanks around the number are ignored. The fallback is returned as given, without the clamp, so
// callers must pass one inside low..high.
int OptionNumber(const QString &text, int fallback, int low, int high, const char *field) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) {
        DebugLog(QString("%1: \"%2\" is no number, %3 is used").arg(field, text).arg(fallback));
        return fallback;
    }
    return std::clamp(value, low, high);
}

QString OptionText(const QString &text, int fallback, int low, int high, const char *field) {
    return QString::number(OptionNumber(text, fallback, low, high, field));
}

const QStringList &AacVbrModes() {
    static const QStringList modes = {"1 - 40 kbps", "2 - 64 kbps", "3 - 96 kbps", "4 - 128 kbps",
                                      "5 - 192 kbps"};
    return modes;
}

// With five items, a stored 5 becomes index 4 and so the argument "5"; a stored 0 becomes "1".
int AacVbrModeIndex(const TAacOpties &aac) {
    return std::min<int>(aac.VBRMode, AacVbrModes().size() - 1);
}

QString AacVbrModeArgument(const TAacOpties &aac) {
    return QString::number(AacVbrModeIndex(aac) + 1);
}

const QStringList &OpusFrameSizes() {
    static const QStringList sizes = {"2,5", "5", "10", "20", "40", "60"};
    return sizes;
}

// "2,5" does not parse as a whole number, so the first item is answered before the list is read.
// An index past the end gives 20.
uint8_t OpusFrameSizeOfItem(int index) {
    if (index <= 0)
        return 2;
    return static_cast<uint8_t>(OpusFrameSizes().value(index, "20").toInt());
}

// Size 40 gives index 4 whatever index is stored. Size 7 with stored index 9 matches neither way
// and ends at "20", index 3.
int OpusFrameSizeIndex(const TOpusOpties &opus) {
    for (int i = 0; i < OpusFrameSizes().size(); ++i)
        if (OpusFrameSizeOfItem(i) == opus.FrameSize)
            return i;
    if (opus.FrameSizeIndex < OpusFrameSizes().size())
        return opus.FrameSizeIndex;
    return OpusFrameSizes().indexOf("20");
}

QString OpusFrameSizeArgument(const TOpusOpties &opus) {
    return opus.FrameSize == OpusFrameSizeOfItem(0) ? QString("2.5") : QString::number(opus.FrameSize);
}

const QStringList &LameQualityBitrates() {
    static const QStringList rates = {"32",  "40",  "48",  "56",  "64",  "80",  "96",
                                      "112", "128", "160", "192", "224", "256", "320"};
    return rates;
}

const QStringList &LamePresets() {
    static const QStringList presets = {"medium", "standard", "extreme"};
    return presets;
}
