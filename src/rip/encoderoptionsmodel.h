// encoderoptionsmodel.h — the encoder option records as the configuration window and the
// encoder command lines read them: numbers checked before they are shown or passed on,
// the AAC VBR list and the Opus frame-size list.
#pragma once
#include "core/encoderoptions.h"

#include <QString>
#include <QStringList>

// The whole number of an option text inside low..high. A text that is no number (only an
// edited configuration file holds one) gives `fallback` with a debug-log line naming the
// field; a number outside the range is brought to its nearer end.
int OptionNumber(const QString &text, int fallback, int low, int high, const char *field);
// The same number as the text an encoder gets, so "abc" never reaches its arguments.
QString OptionText(const QString &text, int fallback, int low, int high, const char *field);

// "1 - 40 kbps" .. "5 - 192 kbps"; the encoder gets the item index + 1.
const QStringList &AacVbrModes();
// The built-in mode 5 lies past the list's last index: it stands for the last item.
int AacVbrModeIndex(const TAacOpties &aac);
QString AacVbrModeArgument(const TAacOpties &aac);

// "2,5", "5", "10", "20", "40", "60" milliseconds.
const QStringList &OpusFrameSizes();
// The item shown: the one of the stored frame size, which is what the encoder gets; the
// stored index only where the size names no item.
int OpusFrameSizeIndex(const TOpusOpties &opus);
// The frame size stored for an item: 2 stands for 2.5 ms, which a byte cannot hold.
uint8_t OpusFrameSizeOfItem(int index);
// What the encoder is given: "2.5" for the first item, else the stored number.
QString OpusFrameSizeArgument(const TOpusOpties &opus);

// The fourteen bitrates of the Lame quality setting.
const QStringList &LameQualityBitrates();
const QStringList &LamePresets();

// The four records the encoder window edits, owned by whoever keeps the configuration.
struct EncoderOptionRecords {
    TLameOpties &Lame;
    TOggOpties &Ogg;
    TAacOpties &Aac;
    TOpusOpties &Opus;
};
