// encodecommand.h — what one ripped track becomes: the file path the folder pattern and
// the track's texts give, the external encoder's argument list, and the library's record
// of the finished file. Pure functions: the encoder run itself lives in encoderjobs.h.
#pragma once
#include "core/encoderoptions.h"
#include "library/songrecord.h"
#include "rip/ripstate.h"

#include <QString>
#include <QStringList>

#include <optional>

enum EncoderKind : uint8_t {
    kEncoderLame = 0,
    kEncoderFlac = 1,
    kEncoderOgg = 2,
    kEncoderAac = 3,
    kEncoderOpus = 4
};
constexpr int kEncoderCount = 5;

// Written into every file as its encoder.
inline const QString kRipEncoderText = "Vyk Music Player v2018-05-01";

// ".mp3", ".flac", ".ogg", ".m4a", ".opus"; an unknown number counts as LAME.
QString EncoderExtension(int encoder);
// The name the "ERROR: Make sure <X> is installed" message uses: LAME, FLAC, OGG, AAC, OPUS.
QString EncoderDisplayName(int encoder);
// Only LAME, FLAC and Opus take a picture.
bool EncoderTakesCover(int encoder);

// The ten characters a file name must not hold (" % ' * / < > \ | ~) become "_".
QString ReplaceNameCharacters(const QString &text);
// What "%1" stands for: the artist's first letter in lower case (A-Z only), the fourth
// character after "DE ", the fifth after "THE ". "_" where the artist has no such character,
// so an empty artist or one of exactly "THE " never reads past its end.
QString ArtistInitial(const QString &artist);

// The file the pattern gives for track `track` (from 0) below `target`, without its
// extension. The texts come from the CD database or CD-Text: besides the ten characters,
// control characters become "_", and a folder or file name made from them that is empty,
// "." or ".." becomes "_", so no disc text climbs out of the target folder; each name is
// cut to 255 bytes (the file name with `extension`). The user's own pattern is kept as
// typed, but a path that still ends up outside `target` is refused (nullopt).
std::optional<QString> RipFilePath(const QString &target, const QString &pattern, const TCD &texts, int track,
                                   const QString &extension);

// The copies of the option records an encoder run is built from.
struct EncoderOptionValues {
    TLameOpties Lame;
    TOggOpties Ogg;
    TAacOpties Aac;
    TOpusOpties Opus;
};

struct EncodeRequest {
    int Encoder = kEncoderLame;
    TCD Texts;
    int Track = 0;      // from 0
    int TrackCount = 0; // written after the "/" of the track number
    QString Wav;        // the ripped track
    QString Target;     // the file to make, without its extension
    // Where the encoder writes it; empty: Target with the encoder's extension. A rip gives a
    // marked temporary here that becomes Target only when the encoder ended well.
    QString Output;
    QString Cover;      // the picture to embed; empty for none
};

// The encoder's argument list: every text is an element of its own, so no shell ever reads
// a tag. The numbers of the option records are checked first, so a damaged configuration
// file makes no argument the encoder cannot read.
QStringList EncoderArguments(const EncodeRequest &request, const EncoderOptionValues &options);

// The library's record of a finished file `file` (its full path).
TSong RippedSong(const TCD &texts, int track, int trackCount, const QString &file, bool noFade);

// A browser list (item 0 is "All") that has learnt `name`: unchanged when the name is an
// item after the first (letter case aside, as the library's lists compare names); else the
// names with it, sorted once as the library sorts them, and `all` again as item 0.
QStringList ListWithName(const QStringList &items, const QString &name, const QString &all);
// A list of names without an "All" item (the album list) that has learnt `name`: unchanged
// when it holds the name already, else sorted once with it.
QStringList SortedWithName(const QStringList &items, const QString &name);
