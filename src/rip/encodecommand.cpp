/*
 * Decides where a ripped track is written and how it is encoded: RipFilePath turns the user's
 * pattern and the disc's texts into a path below the target folder, EncoderArguments builds the
 * argument list for the chosen encoder, and RippedSong makes the song entry for the file. Disc
 * texts are changed for file names alone; tags and song entry get them as they are. Every argument
 * is a list element of its own, so texts holding blanks or quotes need no quoting. The last two
 * functions add a name to a list that may already hold it.
 */
#include "rip/encodecommand.h"

#include "library/namelist.h"
#include "library/pathprefix.h"
#include "rip/encoderoptionsmodel.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The usual limit of Linux file systems for one name, counted in bytes, not characters.
constexpr int kNameBytes = 255;

// "1999" passes; an empty text, "0" and "1999/2000" do not.
bool YearPresent(const QString &year) {
    bool ok = false;
    const int value = year.trimmed().toInt(&ok);
    return ok && value > 0;
}

// Disc texts are outside input: besides the characters every name loses, control
// characters (a newline in a CD-Text field) must not reach a file name.
QString DiscText(const QString &text) {
    QString name = ReplaceNameCharacters(text);
    for (QChar &c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = '_';
    return name;
}

// A name cut to `bytes` bytes of UTF-8 at a character boundary.
QString CutToBytes(const QString &name, int bytes) {
    QByteArray utf8 = name.toUtf8();
    if (utf8.size() <= bytes)
        return name;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a byte that starts
    // one. "aé" is 61 C3 A9: cut to 2 bytes, it steps back from A9 to C3 and leaves "a".
    int cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(utf8.left(cut));
}

void AddPair(QStringList &list, const QString &option, const QString &value) {
    list << option << value;
}

QString OutputFile(const EncodeRequest &request, const char *extension) {
    return request.Output.isEmpty() ? request.Target + extension : request.Output;
}
} // namespace

// The table must follow the order of the encoder numbers. A number out of range gets the first
// entry, as EncoderArguments handles it as LAME.
QString EncoderExtension(int encoder) {
    static const char *const extensions[kEncoderCount] = {".mp3", ".flac", ".ogg", ".m4a", ".opus"};
    return extensions[encoder >= 0 && encoder < kEncoderCount ? encoder : 0];
}

QString EncoderDisplayName(int encoder) {
    static const char *const names[kEncoderCount] = {"LAME", "FLAC", "OGG", "AAC", "OPUS"};
    return names[encoder >= 0 && encoder < kEncoderCount ? encoder : 0];
}

bool EncoderTakesCover(int encoder) {
    return encoder == kEncoderLame || encoder == kEncoderFlac || encoder == kEncoderOpus;
}

// Two of these matter beyond the file system. A "/" would let a text open a new folder, and a "%"
// could form a placeholder: RipFilePath fills placeholders one after another, so an artist "%t"
// would turn into the title.
QString ReplaceNameCharacters(const QString &text) {
    QString name = text;
    for (QChar c : QStringLiteral("\"%'*/<>\\|~"))
        name.replace(c, '_');
    return name;
}

// Skips a leading "The " or "De " in any letter case: "The Example" gives "e". Only ASCII letters
// change case, because full upper-casing can change the length ("ß" becomes "SS") while the
// position found in `upper` is used on `artist`. An artist that is empty or just the article with
// its blank gives "_".
QString ArtistInitial(const QString &artist) {
    QString upper = artist;
    for (QChar &c : upper)
        if (c >= 'a' && c <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    qsizetype at = 0;
    if (upper.startsWith("DE "))
        at = 3;
    else if (upper.startsWith("THE "))
        at = 4;
    if (at >= artist.size())
        return "_";
    QChar initial = artist[at];
    if (initial >= 'A' && initial <= 'Z')
        initial = QChar(initial.unicode() - 'A' + 'a');
    return QString(initial);
}

// Artist "The Example", title "Song" and track 0 turn "%1/%a/%n %t" into "e/The Example/01 Song"
// below the target. The extension is not appended, it only counts for the length. The result is
// nullopt when the names lead to the target itself or outside it.
std::optional<QString> RipFilePath(const QString &target, const QString &pattern, const TCD &texts, int track,
                                   const QString &extension) {
    const QString artist = DiscText(texts.Artist), title = DiscText(texts.Title),
                  album = DiscText(texts.Album);
    // The pattern is resolved name by name: the texts hold no "/" any more, so each name of
    // the result is known to be the user's own or to hold disc text.
    QStringList names = pattern.split('/');
    for (qsizetype i = 0; i < names.size(); ++i) {
        QString name = names[i];
        // Has to be found before the replacing, while the placeholders are still there.
        const bool fromTexts =
            name.contains("%1") || name.contains("%a") || name.contains("%t") || name.contains("%l");
        if (name.contains("%1"))
            name.replace("%1", ArtistInitial(artist));
        name.replace("%a", artist);
        name.replace("%t", title);
        name.replace("%l", album);
        if (name.contains("%n"))
            name.replace("%n", QString("%1").arg(track + 1, 2, 10, QChar('0')));
        name.remove('?');
        // An artist ".." must not climb a folder. The user's own ".." is left to the path check
        // below.
        if (fromTexts && (name.isEmpty() || name == "." || name == ".."))
            name = "_";
        const bool last = i == names.size() - 1;
        // The last name leaves room for the extension: with ".mp3" it is cut to 251 bytes, a
        // folder name to 255.
        names[i] = CutToBytes(name, kNameBytes - (last ? int(extension.toUtf8().size()) : 0));
    }
    // Both paths go through cleanPath, which folds "." and "..", so that the comparison below
    // can't accept a path that starts with the root and climbs out again.
    const QString root = QDir::cleanPath(target);
    const QString path = QDir::cleanPath(root + "/" + names.join('/'));
    if (path == root || !PathIsUnder(path, root) || QFileInfo(path).fileName().isEmpty())
        return std::nullopt;
    return path;
}

QStringList EncoderArguments(const EncodeRequest &request, const EncoderOptionValues &options) {
    const TCD &tcd = request.Texts;
    const QString number = QString::number(request.Track + 1);
    const QString numberOf = number + "/" + QString::number(request.TrackCount);
    const bool year = YearPresent(tcd.Year), genre = tcd.Genre.size() > 1;
    const bool cover = !request.Cover.isEmpty() && EncoderTakesCover(request.Encoder);
    QStringList args;
    switch (request.Encoder) {
    case kEncoderFlac: {
        // Title and artist are given even when empty, the other texts only from two characters on.
        // The date goes in as text, without the year test the other encoders use.
        args << "-T"
             << "TITLE=" + tcd.Title << "-T"
             << "ARTIST=" + tcd.Artist;
        const std::pair<const char *, const QString *> optional[] = {
            {"ALBUM=", &tcd.Album},       {"DATE=", &tcd.Year},           {"GENRE=", &tcd.Genre},
            {"COMPOSER=", &tcd.Composer}, {"COPYRIGHT=", &tcd.Copyright}, {"COMMENT=", &tcd.Comment}};
        for (const auto &[key, value] : optional)
            if (value->size() > 1)
                args << "-T" << key + *value;
        args << "-T"
             << "TRACKNUMBER=" + number << "-T"
             << "ENCODER=" + kRipEncoderText;
        if (cover)
            args << "--picture=" + request.Cover;
        args << request.Wav << "-f"
             << "-o" << OutputFile(request, ".flac");
        break;
    }
    case kEncoderOgg: {
        const TOggOpties &ogg = options.Ogg;
        if (ogg.Managed)
            args << "--managed";
        // ForceQuality wins over CVBR; the pair of bitrate limits is used when neither is set.
        if (ogg.ForceQuality)
            AddPair(args, "-q", OptionText(ogg.Quality, 8, -1, 10, "OGG quality"));
        else if (ogg.CVBR) // "-bitrate" would be read as "-b itrate"
            AddPair(args, "--bitrate", OptionText(ogg.MinBitrate, 96, 32, 500, "OGG minimum bitrate"));
        else
            args << "-m" << OptionText(ogg.MinBitrate, 96, 32, 500, "OGG minimum bitrate") << "-M"
                 << OptionText(ogg.MaxBitrate, 192, 32, 500, "OGG maximum bitrate");
        args << "-a" << tcd.Artist << "-t" << tcd.Title << "-l" << tcd.Album << "-N" << number;
        if (year)
            AddPair(args, "-d", tcd.Year);
        if (genre)
            AddPair(args, "-G", tcd.Genre);
        args << "-c"
             << "ENCODER=" + kRipEncoderText << request.Wav << "-o" << OutputFile(request, ".ogg");
        break;
    }
    case kEncoderAac: {
        const TAacOpties &aac = options.Aac;
        if (aac.CBR)
            AddPair(args, "-b", OptionText(aac.Bitrate, 192, 8, 320, "AAC bitrate"));
        else
            AddPair(args, "-m", AacVbrModeArgument(aac));
        args << "--artist" << tcd.Artist << "--title" << tcd.Title << "--album" << tcd.Album << "--track"
             << numberOf << "--comment"
             << "ENCODER=" + kRipEncoderText;
        if (year)
            AddPair(args, "--date", tcd.Year);
        if (genre)
            AddPair(args, "--genre", tcd.Genre);
        args << request.Wav << "-o" << OutputFile(request, ".m4a");
        break;
    }
    case kEncoderOpus: {
        const TOpusOpties &opus = options.Opus;
        if (opus.VBR)
            args << "--vbr";
        if (opus.CVBR)
            args << "--cvbr";
        if (opus.HardCBR)
            args << "--hard-cbr";
        AddPair(args, "--bitrate", OptionText(opus.Bitrate, 160, 6, 256, "Opus bitrate"));
        const QString quality = OptionText(opus.Quality, 10, 0, 10, "Opus quality");
        // Complexity 10 and, below, a frame size of 20 ms are the encoder's own defaults and need
        // no option.
        if (quality != "10")
            AddPair(args, "--comp", quality);
        if (opus.FrameSize != 20)
            AddPair(args, "--framesize", OpusFrameSizeArgument(opus));
        args << "--artist" << tcd.Artist << "--title" << tcd.Title << "--album" << tcd.Album << "--comment"
             << "TRACKNUMBER=" + numberOf << "--comment"
             << "COMMENT=" + kRipEncoderText;
        if (year)
            AddPair(args, "--date", tcd.Year);
        if (genre)
            AddPair(args, "--genre", tcd.Genre);
        if (cover)
            AddPair(args, "--picture", request.Cover);
        args << request.Wav << OutputFile(request, ".opus");
        break;
    }
    // An encoder number without a case of its own lands here as well.
    default: {
        // LAME writes Latin-1 frames when told so, and disc texts (UTF-8 from the CD
        // database) lose every other character: the frames are written as UTF-16.
        args << "--id3v2-utf16"
             << "--nohist"
             << "--id3v2-only"
             << "--tt" << tcd.Title << "--ta" << tcd.Artist << "--tl" << tcd.Album << "--tn" << numberOf;
        if (year)
            AddPair(args, "--ty", tcd.Year);
        if (genre)
            AddPair(args, "--tg", tcd.Genre);
        if (tcd.Comment.size() > 1)
            AddPair(args, "--tc", tcd.Comment);
        args << request.Wav << OutputFile(request, ".mp3");
        const TLameOpties &lame = options.Lame;
        // A preset name outside the known list is replaced, so no other stored text reaches the
        // encoder.
        if (lame.PresetMode)
            AddPair(args, "--preset", LamePresets().contains(lame.Preset) ? lame.Preset : QString("extreme"));
        else
            AddPair(args, "-q", OptionText(lame.Quality, 0, 0, 9, "LAME quality"));
        if (lame.QualityMode)
            AddPair(args, "-b", OptionText(lame.QualityBitrate, 192, 8, 320, "LAME quality bitrate"));
        if (lame.BitrateMode) {
            const QString low = OptionText(lame.MinBitrate, 192, 8, 320, "LAME minimum bitrate");
            // Constant bitrate takes the minimum alone; otherwise -b and -B bound the variable
            // bitrate.
            if (lame.CBR)
                args << "--cbr"
                     << "-b" << low;
            else
                args << "-v"
                     << "-b" << low << "-B"
                     << OptionText(lame.MaxBitrate, 320, 8, 320, "LAME maximum bitrate");
        }
        if (lame.Mono)
            args << "-m"
                 << "m";
        if (cover)
            AddPair(args, "--ti", request.Cover);
        // These texts have no tag option of their own here, so each is passed as an ID3v2 frame
        // under its frame id, and only when it isn't empty.
        if (!tcd.Composer.isEmpty())
            AddPair(args, "--tv", "TCOM=" + tcd.Composer);
        if (!tcd.Copyright.isEmpty())
            AddPair(args, "--tv", "TCOP=" + tcd.Copyright);
        if (!tcd.OrigArtist.isEmpty())
            AddPair(args, "--tv", "TOPE=" + tcd.OrigArtist);
        AddPair(args, "--tv", "TENC=" + kRipEncoderText);
        break;
    }
    }
    return args;
}

// `track` counts from 0, the song's number from 1. That number is stored in one byte, enough for
// the 99 tracks a CD can hold.
TSong RippedSong(const TCD &texts, int track, int trackCount, const QString &file, bool noFade) {
    TSong song;
    song.SetFullPath(file);
    song.Artist = texts.Artist;
    song.Title = texts.Title;
    song.Album = texts.Album;
    song.Track = static_cast<uint8_t>(track + 1);
    song.TotalTracks = QString::number(trackCount);
    song.Year = texts.Year;
    song.Genre = texts.Genre;
    song.Comment = texts.Comment;
    song.Composer = texts.Composer;
    song.OrigArtist = texts.OrigArtist;
    song.Copyright = texts.Copyright;
    song.Fade = noFade ? 0 : 255;
    return song;
}

// A name is already present when its NameKey equals that of an item; the list then comes back
// unchanged, order included. Only a new name has the list rebuilt and sorted.
QStringList SortedWithName(const QStringList &items, const QString &name) {
    if (name.isEmpty())
        return items;
    const QString key = NameKey(name);
    for (const QString &item : items)
        if (NameKey(item) == key)
            return items;
    NameList names;
    for (const QString &item : items)
        names.Add(item);
    names.Add(name);
    return names.Sorted();
}

// Item 0 is the entry for everything and no name, so it is kept out of the comparison and the
// sorting. If no name was added, `items` comes back with its own first entry; otherwise `all` goes
// in front. An empty list with an empty name gives `all` alone.
QStringList ListWithName(const QStringList &items, const QString &name, const QString &all) {
    const QStringList names = items.mid(1);
    QStringList list = SortedWithName(names, name);
    if (list == names && !items.isEmpty())
        return items;
    list.prepend(all);
    return list;
}
