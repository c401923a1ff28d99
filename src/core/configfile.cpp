/*
 * Reads and writes the settings file, a text in which a value is known by its place below a
 * section header and not by a key. VisitConfig holds the layout and calls one method per value;
 * Writer turns these calls into lines and Reader takes the lines back through LineSource.
 * ParseConfig checks the version line first, then runs the Reader and corrects the language and
 * the equalizer preset. Values that can't be read mostly keep what the caller put in ConfigData,
 * so it must hold sensible defaults beforehand. ConfigFromGlobals and ApplyConfigToGlobals copy
 * between ConfigData and the program's global state.
 */
#include "core/configfile.h"

#include "core/debuglog.h"
#include "core/textlines.h"

#include <algorithm>
#include <optional>

namespace {

// Byte-sized fields keep the low 8 bits of the number read, as they always have.
template <typename T> void StoreNumber(T &field, int value) {
    // For a one-byte field 300 (0x12C) is stored as 0x2C, which is 44.
    if constexpr (sizeof(T) == 1)
        field = static_cast<T>(static_cast<uint8_t>(value & 0xFF));
    else
        field = static_cast<T>(value);
}

// Spaces around the number are allowed; an empty text, "12.5" or a number too large for an int
// gives nullopt.
std::optional<int> WholeNumber(const QString &text) {
    bool ok = false;
    int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Entry lines of the folder and lyric sections: flag text before the first ";", the rest
// after it (a line without ";" is all path and on).
std::pair<bool, QString> SplitFlagLine(const QString &line) {
    // Only the first semicolon splits, so a path may hold others: "-1;/a;b" gives on and "/a;b".
    // Any flag text but exactly "0" means on.
    int semicolon = line.indexOf(';');
    if (semicolon < 0)
        return {true, line};
    return {line.left(semicolon) != "0", line.mid(semicolon + 1)};
}

// A line break inside a value would push every later value of its section one line down, so Writer
// tests for it before writing free text.
bool HasLineBreak(const QString &text) {
    return text.contains('\n') || text.contains('\r');
}

// The layout of the file, walked once by the writer and once by the reader so the two
// can never disagree about which value stands on which line.
template <typename V> void VisitConfig(V &v, ConfigData &d) {
    // V is Writer or Reader, and both must offer each method called here. Adding, removing or
    // moving a call shifts the later values of that section for files already on disk, while the
    // next Header finds its place again. A changed kConfigVersion makes ParseConfig treat such
    // files as outdated.
    TSettings &s = d.Settings;
    ConfigWindowState &w = d.Window;
    v.General();
    v.Text(s.Language, 255);
    v.Bool(s.Crossfade);
    // Strict and Else write alike but differ when the line is no number: Strict keeps the value
    // the field has, Else stores the fallback given here.
    v.Strict(s.FadeTime, "FadeTime");
    v.Bool(s.FadeOnManual);
    v.Bool(s.Shuffle);
    v.Else(s.RepeatMode, 0, "RepeatMode");
    v.Bool(s.RunFromUSB);
    v.Bool(s.SambaWorkaround);
    v.Bool(s.CacheCovers);
    v.Bool(s.CacheSongtext);
    v.Else(w.ThumbSize, 120, "TB_ThumbSize");
    v.Strict(s.ArtistTabPosition, "ArtistTabPosition");
    v.Strict(s.PlaylistTabPosition, "PlaylistTabPosition");
    // Holds the place of a line without a setting, so that the values after it stay where they
    // are.
    v.Unused();
    v.Bool(s.ShowNotification);
    v.Bool(s.NotifyOnlyMinimized);
    v.Bool(s.ShowTrayIcon);
    v.Strict(s.Encoder, "Encoder");
    v.Bool(s.RipUpcase);
    v.Bool(s.RipCheckThe);
    v.Bool(s.UseSystemSettings);
    v.Text(s.CoverCacheDir);
    v.Text(s.SongtextDir);
    v.Text(s.RadioDir);
    v.Strict(d.Vu.Mode, "VuSettings.Mode");
    v.Strict(d.Vu.NeedleImage, "VuSettings.NeedleImage");
    v.Strict(d.Vu.SpectrumPosition, "VuSettings.SpectrumPosition");
    v.Bool(d.Vu.ShowPeaks);
    v.Bool(s.SaveDbOnExternal);
    v.Bool(s.ShowCover);
    v.Bool(s.CoverAboveLyrics);
    v.Bool(s.FixCoverHalf);
    v.Strict(s.TimerResponse, "TimerResponse");
    v.Text(s.OpticalDevice);
    v.Else(s.DeviceBuffer, 400, "DeviceBuffer");
    v.Else(s.FontSizeGrids, 9, "FontSizeGrids");
    v.Else(s.FontSizeMemo, 9, "FontSizeMemo");
    v.Else(s.LibraryIndex, 0, "LibraryIndex");
    v.Bool(s.MinimizeOnClose);
    v.SwitchOnlyWhenOn(s.NetworkControl, "NetworkControl");
    v.Text(s.RemotePort);
    v.Bool(s.SaveLyricsInTag);
    v.Bool(s.DeleteDotUnderscoreFiles);
    v.Bool(s.CacheExternal);
    v.Else(s.Device, 1, "Device");
    v.Bool(s.ShowAllColumns);
    v.Bool(s.NoQueueAdvance);

    v.Header("[Coords]");
    v.Else(w.Left, 10, "Left");
    v.Else(w.Top, 10, "Top");
    v.Else(w.Height, 400, "Height");
    v.Else(w.Width, 300, "Width");
    v.Strict(w.Splitter1Left, "Splitter1.Left");
    v.Strict(w.Splitter3Left, "Splitter3.Left");
    v.Strict(w.Splitter2Top, "Splitter2.Top");
    v.Strict(w.Splitter5Top, "Splitter5.Top");

    v.Header("[Local]");
    // The list has no count. The blank line that Writer's next Header puts out is what ends it for
    // the Reader.
    v.Folders(s.IncludeLocaleDirs);
    v.Header("[ExtLocal]");
    v.Folders(s.ExcludeLocaleDirs);
    v.Header("[Offline]");
    v.Folders(s.IncludeExternalDirs);
    v.Header("[ExtOffline]");
    v.Folders(s.ExcludeExternalDirs);

    v.Header("[Schedule]");
    v.Bool(d.Schedule.CopyToFolder);
    v.Bool(d.Schedule.RenameFile);
    v.Bool(d.Schedule.Overwrite);
    v.Text(d.Schedule.CopyFolder);
    v.Text(d.Schedule.RenamePattern);
    v.Bool(d.Schedule.DeleteAfterCopy);

    v.Header("[Lame]");
    v.Text(s.LamePath);
    v.Text(s.RipTarget);
    v.Text(s.RipFormatSingle);
    v.Text(s.RipFormatCompilation);
    v.Bool(d.Lame.PresetMode);
    v.Bool(d.Lame.QualityMode);
    v.Bool(d.Lame.BitrateMode);
    v.Bool(d.Lame.CBR);
    v.Bool(d.Lame.Mono);
    v.Text(d.Lame.MinBitrate, 255);
    v.Text(d.Lame.MaxBitrate, 255);
    v.Text(d.Lame.QualityBitrate, 255);
    v.Text(d.Lame.Quality, 255);
    v.Text(d.Lame.Preset, 255);

    v.Header("[Flac]");
    v.Text(s.FlacPath);

    v.Header("[OGG]");
    v.Text(s.OggPath);
    v.Text(d.Ogg.MaxBitrate, 255);
    v.Text(d.Ogg.MinBitrate, 255);
    v.Text(d.Ogg.Quality, 255);
    v.Bool(d.Ogg.CVBR);
    v.Bool(d.Ogg.Managed);
    v.Bool(d.Ogg.ForceQuality);
    v.Bool(d.Ogg.VBR);

    v.Header("[AAC]");
    v.Text(s.AacPath);
    v.Text(d.Aac.Bitrate, 255);
    v.Bool(d.Aac.VBR);
    v.Bool(d.Aac.CBR);
    v.Else(d.Aac.VBRMode, 4, "AacOpties.VBRMode");

    v.Header("[OPUS]");
    v.Text(s.OpusPath);
    v.Text(d.Opus.Bitrate, 255);
    v.Text(d.Opus.Quality, 255);
    v.Bool(d.Opus.HardCBR);
    v.Bool(d.Opus.VBR);
    v.Bool(d.Opus.CVBR);
    v.Else(d.Opus.FrameSize, 20, "OpusOpties.FrameSize");
    v.Else(d.Opus.FrameSizeIndex, 4, "OpusOpties.FrameSizeIndex");

    v.Header("[DVD]");
    v.Text(s.MPlayerPath);

    v.Lyrics(w.LyricsSources); // "[Lyrics]", its items, then the "[EQ]" header
    // Two different fields share this line: the window's switch is written, but the value read
    // goes to the settings.
    v.WrittenFromReadInto(w.EQSwitch, s.EQOn);
    v.Else(d.EQPresetIndex, 0, "EQPresetIndex");

    v.Header("[PREVOLUME]");
    v.Else(w.PreAmp, 100, "TrackBar1");

    v.EQCustom(d.EQCustom);

    v.Header("[LASTFM]");
    v.Text(s.LastFMUser);
    v.Secret(s.LastFMPassword);
    // Writer puts an empty line here and Reader takes none; the search for "[RADIO]" passes over
    // it.
    v.NotKept(); // the token

    v.Header("[RADIO]");
    v.Text(w.Country);

    v.Header("[ID3TAGGER]");
    v.Text(s.FillTagsMask);
    v.Text(s.RenameFilesMask);
    // Must stay the last call, since the Reader takes every remaining line of the file as a mask.
    v.Masks(w.Masks);
}

// Builds the file in Out, line by line. The names and fallbacks that VisitConfig passes are of use
// to the Reader only and are ignored here.
class Writer {
public:
    QByteArray Out;

    void General() {
        Line(kConfigVersion);
        Line("");
        Line("[General]");
    }
    void Header(const char *header) {
        Line("");
        Line(header);
    }
    void Bool(bool value) { Line(value ? "-1" : "0"); }
    void SwitchOnlyWhenOn(bool value, const char *) { Bool(value); }
    void Text(const QString &text, int = 0) {
        // The line is written empty and not left out, because the values below it are found by
        // counting lines. LineNumber counts the lines already written, hence the 1 added for this
        // one.
        if (HasLineBreak(text)) {
            DebugLog(QString("WriteConfig: line %1 holds a line break; written empty").arg(LineNumber + 1));
            Line("");
            return;
        }
        Line(text);
    }
    template <typename T> void Strict(T value, const char *) {
        Line(QString::number(static_cast<int>(value)));
    }
    template <typename T> void Else(T value, int, const char *) {
        Line(QString::number(static_cast<int>(value)));
    }
    void Unused() { Line("0"); }
    void Folders(const FolderList &folders) {
        for (int i = 0; i < folders.Count(); ++i)
            Entry(folders.IsEnabled(i), folders.Dir(i), "folder");
    }
    void Lyrics(const QList<LyricsSourceEntry> &sources) {
        Header("[Lyrics]");
        for (const LyricsSourceEntry &source : sources)
            Entry(source.Checked, source.Path, "lyrics source");
        // Written here and not by VisitConfig because the Reader needs this header as the end of
        // the sources and consumes it along with them.
        Header("[EQ]");
    }
    void WrittenFromReadInto(bool written, bool) { Bool(written); }
    void EQCustom(const EQCustomRows &rows) {
        Header("[EQCUSTOM]");
        for (const auto &row : rows) {
            QStringList gains;
            for (int gain : row)
                gains << QString::number(gain);
            Line(gains.join(' '));
        }
    }
    // Neither the password nor the token is ever put on disk.
    void Secret(const QString &) { Line(""); }
    void NotKept() { Line(""); }
    void Masks(const QStringList &masks) {
        for (const QString &mask : masks) {
            // List items have no fixed place, so one can be left out without moving another value.
            if (HasLineBreak(mask))
                DebugLog("WriteConfig: a mask holding a line break is left out");
            else
                Line(mask);
        }
    }

private:
    void Line(const QString &text) {
        Out += text.toUtf8();
        Out += '\n';
        ++LineNumber;
    }
    void Entry(bool on, const QString &text, const char *what) {
        if (HasLineBreak(text)) {
            DebugLog(QString("WriteConfig: a %1 holding a line break is left out").arg(what));
            return;
        }
        Line(QString(on ? "-1" : "0") + ";" + text);
    }
    int LineNumber = 0;
};

// Reads lines in order. Once the file has ended (or a header was not found) every later
// read fails, so the values from there on keep what they were.
class LineSource {
public:
    // The damage list belongs to the caller and may be null; the trouble is then only logged.
    LineSource(QStringList lines, QStringList *damage) : Lines(std::move(lines)), Damage(damage) {}
    // What the user is told: the lines that kept their values for want of a readable one.
    void Damaged(const QString &what) {
        if (Damage)
            *Damage << what;
    }
    std::optional<QString> Next() {
        if (Ended || Position >= Lines.size()) {
            // Running out of lines is reported once, not again for each value that is still asked
            // for.
            if (!Ended && !Reported) {
                DebugLog(QString("ReadConfig: the file ends after line %1; the rest keeps its values")
                             .arg(Lines.size()));
                Damaged(QString("every line after line %1: the file ends there").arg(Lines.size()));
                Reported = true;
            }
            Ended = true;
            return std::nullopt;
        }
        // Position moves past the line handed out, so LineNumber() called after a read is that
        // line's number counted from 1.
        return Lines.at(Position++);
    }
    bool AtEnd() const { return Ended || Position >= Lines.size(); }
    bool HasEnded() const { return Ended; }
    int LineNumber() const { return Position; }
    bool Seek(const QString &header) {
        if (Ended)
            return false;
        // Searches forwards only and stops just after the header. Surplus lines at the end of a
        // section are skipped this way, but sections in another order are not found.
        while (Position < Lines.size())
            if (Lines.at(Position++) == header)
                return true;
        StopAt(header);
        return false;
    }
    // A header that is not where it must be: it and every later section keep their values.
    void StopAt(const QString &header) {
        DebugLog(
            QString("ReadConfig: section %1 not found; it and what follows keep their values").arg(header));
        Damaged(QString("section %1 and every later one: not found").arg(header));
        // Ended makes every later Next and Seek fail, which is how the remaining fields keep their
        // values. Reported marks the matter as already told.
        Ended = Reported = true;
    }
    // Looks ahead without consuming: for the section older files leave empty.
    int Mark() const { return Position; }
    // Moves the position only; it does not undo Ended.
    void Rewind(int mark) { Position = mark; }
    const QStringList &All() const { return Lines; }

private:
    QStringList Lines;
    QStringList *Damage;
    int Position = 0;
    bool Ended = false, Reported = false;
};

// Takes the lines in the order VisitConfig asks for them. When LineSource has no line to give, a
// field is left untouched.
class Reader {
public:
    explicit Reader(LineSource &source) : In(source) {}

    void General() {
        // Skips the blank line and "[General]"; ParseConfig has already taken the version line.
        In.Next();
        In.Next();
    }
    // The result can be ignored: after a failed search the source has ended and the reads that
    // follow change nothing.
    void Header(const char *header) { In.Seek(header); }
    void Bool(bool &field) {
        // Anything but exactly "0" is on, an empty line included. SwitchOnlyWhenOn is the
        // opposite: it needs a clear sign for on.
        if (auto line = In.Next())
            field = *line != "0";
    }
    // A switch that opens the program to others: only a line that clearly says on turns it
    // on; a damaged one gives off, as on a fresh install.
    void SwitchOnlyWhenOn(bool &field, const char *name) {
        auto line = In.Next();
        if (!line)
            return;
        const QString text = line->trimmed();
        field = text == "-1" || text == "1" || text.compare("true", Qt::CaseInsensitive) == 0;
        // "0" is a proper off and passes silently; an empty line or "yes" also gives off but is
        // reported.
        if (!field && text != "0") {
            DebugLog(QString("ReadConfig: line %1 \"%2\" is not a switch value; %3 is off")
                         .arg(In.LineNumber())
                         .arg(text.left(40), name));
            In.Damaged(QString("line %1 (%2)").arg(In.LineNumber()).arg(name));
        }
    }
    void Text(QString &field, int maxLength = -1) {
        if (auto line = In.Next())
            field = maxLength > 0 ? line->left(maxLength) : *line;
    }
    template <typename T> void Strict(T &field, const char *name) {
        if (auto line = In.Next()) {
            if (auto value = WholeNumber(*line))
                StoreNumber(field, *value);
            else
                NotANumber(*line, name, QString::number(static_cast<int>(field)));
        }
    }
    template <typename T> void Else(T &field, int fallback, const char *name) {
        if (auto line = In.Next()) {
            if (auto value = WholeNumber(*line)) {
                StoreNumber(field, *value);
            } else {
                // The fallback replaces even a value the caller had set, unlike in Strict. A
                // missing line, on the other hand, leaves the field alone.
                StoreNumber(field, fallback);
                NotANumber(*line, name, QString::number(fallback));
            }
        }
    }
    void Unused() { In.Next(); }
    void Folders(FolderList &folders) {
        // The folders read are added to those the list already holds; nothing is cleared first.
        while (auto line = In.Next()) {
            if (line->isEmpty())
                break;
            // A line of one or two characters, such as "0;", is passed over without ending the
            // list.
            if (line->size() <= 2)
                continue;
            auto [on, path] = SplitFlagLine(*line);
            folders.Add(path, on);
        }
    }
    void Lyrics(QList<LyricsSourceEntry> &sources) {
        if (!In.Seek("[Lyrics]"))
            return;
        while (auto line = In.Next()) {
            // The header is consumed, so the next read gets the equalizer switch right below it.
            if (*line == "[EQ]")
                return;
            // A source line starts with its flag, never with "[": this is the next section
            // of a file that lost its "[EQ]" line, and no later line is a source.
            if (line->startsWith('[')) {
                In.StopAt("[EQ]");
                return;
            }
            // This also passes over the blank line Writer puts before "[EQ]"; unlike in Folders,
            // an empty line does not end the list.
            if (line->size() <= 2)
                continue;
            // Here the first character decides: "0;path" is off, "-1;path" and a bare path are on.
            sources.append({SplitFlagLine(*line).second, !line->startsWith('0')});
        }
    }
    void WrittenFromReadInto(bool &, bool &readInto) { Bool(readInto); }
    // Looks for the custom equalizer rows before the next section; an older file's empty
    // section gives zeros, a missing one keeps the rows as they are.
    void EQCustom(EQCustomRows &rows) {
        if (In.HasEnded())
            return;
        const int mark = In.Mark();
        const QStringList &lines = In.All();
        int at = mark;
        // Looks ahead in the full list without moving the source. Stopping at "[LASTFM]" leaves
        // the position as it was when the custom section is missing, so the search for that header
        // still succeeds.
        while (at < lines.size() && lines.at(at) != "[EQCUSTOM]" && lines.at(at) != "[LASTFM]")
            ++at;
        if (at >= lines.size() || lines.at(at) != "[EQCUSTOM]")
            return;
        ++at;
        for (auto &row : rows) {
            row.fill(0);
            // A line that is no row of gains is not passed over, so the remaining rows meet it
            // again and stay zero. With two good lines and then a blank one, the first two rows
            // are filled and the rest are zeros.
            if (at >= lines.size() || !ParseGains(lines.at(at), row))
                continue;
            ++at;
        }
        // Goes on after the last row taken, so a line that was no row is still there for the next
        // search.
        In.Rewind(at);
    }
    void Secret(QString &field) {
        if (auto line = In.Next())
            field = *line; // held in memory only; never logged
    }
    void NotKept() {}
    void Masks(QStringList &masks) {
        // Ended means an earlier read or search failed, and the masks are kept. A file that merely
        // stops after the header has not ended in this sense and gets the single empty mask below.
        if (In.HasEnded())
            return;
        masks.clear();
        if (In.AtEnd()) {
            masks << QString(); // a file without mask lines still gives one empty mask
            return;
        }
        // AtEnd is tested before each Next, so the optional always holds a line when it is
        // dereferenced.
        while (!In.AtEnd())
            masks << *In.Next();
    }

private:
    void NotANumber(const QString &text, const char *name, const QString &taken) {
        // Called after the line was read, so LineNumber() names the bad line. Its text is cut to
        // 40 characters for the log and does not go into the damage list.
        DebugLog(QString("ReadConfig: line %1 \"%2\" is not a whole number; %3 is %4")
                     .arg(In.LineNumber())
                     .arg(text.left(40), name, taken));
        In.Damaged(QString("line %1 (%2)").arg(In.LineNumber()).arg(name));
    }
    static bool ParseGains(const QString &line, std::array<int, kEQBands> &row) {
        const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        if (parts.size() != kEQBands)
            return false;
        // Gathered apart and copied only when every part is a number, so a bad line never leaves a
        // row half filled.
        std::array<int, kEQBands> gains{};
        for (int band = 0; band < kEQBands; ++band) {
            auto value = WholeNumber(parts.at(band));
            if (!value)
                return false;
            // A gain of 20 becomes 15 and one of -40 becomes -15; the row is still accepted.
            gains[band] = std::clamp(*value, -15, 15); // the range of the band bars
        }
        row = gains;
        return true;
    }
    LineSource &In;
};

} // namespace

// Accepts two or three plain ASCII letters and keeps their case, so "nl" stays "nl" while "E1" and
// "é1" give "EN".
QString CheckedLanguageCode(const QString &code) {
    if (code.size() < 2 || code.size() > 3)
        return "EN";
    for (QChar c : code)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return "EN";
    return code;
}

// Window is not filled here, as its values are not among the globals; the caller has to set it
// before writing.
ConfigData ConfigFromGlobals(const TSettings &settings, const CoreState &core) {
    ConfigData data;
    data.Settings = settings;
    data.Vu = VuSettings;
    data.Schedule = ScheduleSettings;
    data.Lame = core.LameOpties;
    data.Ogg = core.OggOpties;
    data.Aac = core.AacOpties;
    data.Opus = core.OpusOpties;
    data.EQPresetIndex = EQPresetIndex;
    // The custom rows are a run of the preset table starting at kFirstEQCustomPreset;
    // ApplyConfigToGlobals puts them back in the same places.
    for (int row = 0; row < kEQCustomRows; ++row)
        data.EQCustom[row] = EQPresets[kFirstEQCustomPreset + row];
    return data;
}

// The reverse of ConfigFromGlobals. The values in data.Window are not applied here and remain for
// the caller to use.
void ApplyConfigToGlobals(const ConfigData &data, TSettings &settings, CoreState &core) {
    settings = data.Settings;
    VuSettings = data.Vu;
    ScheduleSettings = data.Schedule;
    core.LameOpties = data.Lame;
    core.OggOpties = data.Ogg;
    core.AacOpties = data.Aac;
    core.OpusOpties = data.Opus;
    EQPresetIndex = data.EQPresetIndex;
    for (int row = 0; row < kEQCustomRows; ++row)
        EQPresets[kFirstEQCustomPreset + row] = data.EQCustom[row];
}

ConfigReadResult ParseConfig(const QByteArray &bytes, ConfigData &data, QStringList *damage) {
    LineSource source(SplitTextLines(bytes), damage);
    const std::optional<QString> version = source.Next();
    if (version.value_or(QString()) != kConfigVersion) {
        // Of an outdated file only the fourth line, the language, is taken, after the blank line
        // and "[General]". Apart from LamePath the other values stay as the caller gave them.
        source.Next();
        source.Next();
        if (auto language = source.Next())
            data.Settings.Language = CheckedLanguageCode(language->left(255));
        data.Settings.LamePath = "wizard";
        if (damage)
            damage->clear(); // an outdated file is no damaged one: the wizard replaces it
        return ConfigReadResult::Outdated;
    }
    Reader reader(source);
    VisitConfig(reader, data);

    QString language = CheckedLanguageCode(data.Settings.Language);
    // Compared with the text as read, so a damage entry is made only when the code had to be
    // replaced. The language is the fourth line: version, blank, "[General]", language.
    if (language != data.Settings.Language) {
        DebugLog(QString("ReadConfig: language code \"%1\" is not 2 or 3 letters; EN is used")
                     .arg(data.Settings.Language.left(40)));
        if (damage)
            *damage << "line 4 (Language)";
        data.Settings.Language = language;
    }
    if (data.EQPresetIndex >= kEQPresetCount) {
        DebugLog(
            QString("ReadConfig: equalizer preset %1 does not exist; 0 is used").arg(data.EQPresetIndex));
        if (damage)
            *damage << "the equalizer preset (EQPresetIndex)";
        data.EQPresetIndex = 0;
    }
    return ConfigReadResult::Read;
}

QByteArray FormatConfig(const ConfigData &data) {
    // VisitConfig takes its data by non-const reference for the Reader's sake, so the Writer is
    // run on a copy.
    ConfigData copy = data;
    Writer writer;
    VisitConfig(writer, copy);
    return writer.Out;
}
