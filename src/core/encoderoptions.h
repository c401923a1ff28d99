// encoderoptions.h — the option records of the external encoders, with their built-in values.
#pragma once
#include <QString>
#include <cstdint>

// Four plain records of encoder settings whose member initialisers are the defaults, so a freshly
// made record already holds usable values. Bitrates and qualities are kept as text, and the mode
// flags are separate bools that nothing here keeps consistent.
struct TLameOpties {
    bool PresetMode = true, QualityMode = false, BitrateMode = false, CBR = false, Mono = false;
    QString MinBitrate = "192", MaxBitrate = "320", QualityBitrate = "192", Quality = "0", Preset = "extreme";
};

struct TOggOpties {
    QString MaxBitrate = "192", MinBitrate = "96", Quality = "8";
    bool CVBR = false, Managed = false, ForceQuality = true, VBR = true;
};

struct TAacOpties {
    QString Bitrate = "192";
    bool VBR = false, CBR = true;
    uint8_t VBRMode = 5;
};

struct TOpusOpties {
    QString Bitrate = "160", Quality = "10";
    bool HardCBR = false, VBR = true, CVBR = false;
    uint8_t FrameSize = 20; // milliseconds
    uint8_t FrameSizeIndex = 5;
};

