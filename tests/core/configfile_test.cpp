// The configuration file: the exact bytes written, the round trip, and what a damaged,
// truncated or older file does to the settings.
#include "core/configfile.h"
#include "core/debuglog.h"
#include "core/safefile.h"
#include "core/textlines.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace configfile_test {

namespace {
// The file of a fresh ConfigData, section by section.
const QByteArray kDefaultFile =
    "v0.14c\n\n"
    "[General]\n"
    "EN\n0\n0\n0\n0\n0\n0\n0\n-1\n-1\n"          // lines 4-13
    "120\n3\n3\n0\n-1\n-1\n-1\n0\n0\n0\n"        // lines 14-23
    "-1\n\n\n\n1\n2\n2\n0\n-1\n0\n"              // lines 24-33
    "0\n-1\n0\n/dev/sr0\n500\n10\n10\n0\n0\n0\n" // lines 34-43
    "\n0\n0\n0\n0\n-1\n0\n"                      // lines 44-50
    "\n[Coords]\n10\n10\n400\n300\n0\n0\n0\n0\n"
    "\n[Local]\n"
    "\n[ExtLocal]\n"
    "\n[Offline]\n"
    "\n[ExtOffline]\n"
    "\n[Schedule]\n0\n0\n0\n\n%Y-%M-%D - %R\n0\n"
    "\n[Lame]\n\n\n%1/%a/%l/%a - (%l) - %n) %t\nCompilations/%l/%n) %a - %t\n"
    "-1\n0\n0\n0\n0\n192\n320\n192\n0\nextreme\n"
    "\n[Flac]\n\n"
    "\n[OGG]\n\n192\n96\n8\n0\n0\n-1\n-1\n"
    "\n[AAC]\n\n192\n0\n-1\n5\n"
    "\n[OPUS]\n\n160\n10\n0\n-1\n0\n20\n5\n"
    "\n[DVD]\n\n"
    "\n[Lyrics]\n"
    "\n[EQ]\n0\n0\n"
    "\n[PREVOLUME]\n100\n"
    "\n[EQCUSTOM]\n0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n"
    "\n[LASTFM]\n\n\n\n"
    "\n[RADIO]\n\n"
    "\n[ID3TAGGER]\n\n\n";

// Every stored value different from its default, so that a value the reader skips shows.
ConfigData Changed() {
    ConfigData d;
    TSettings &s = d.Settings;
    s.Language = "NL";
    // Switches that are off by default are turned on here and those that are on by default are
    // turned off below. A new stored setting needs a line in this function too, or the round trip
    // would not notice that it is skipped.
    s.Crossfade = s.FadeOnManual = s.Shuffle = s.RunFromUSB = s.SambaWorkaround = true;
    s.CacheCovers = s.CacheSongtext = false;
    s.FadeTime = 7;
    s.RepeatMode = 2;
    s.ArtistTabPosition = 1;
    s.PlaylistTabPosition = 2;
    s.ShowNotification = s.NotifyOnlyMinimized = s.ShowTrayIcon = false;
    s.Encoder = 4;
    s.RipUpcase = s.RipCheckThe = true;
    s.UseSystemSettings = false;
    s.CoverCacheDir = "/c/cache";
    s.SongtextDir = "/c/songtext";
    s.RadioDir = "/c/radio/";
    s.SaveDbOnExternal = false;
    s.ShowCover = s.CoverAboveLyrics = true;
    s.FixCoverHalf = false;
    s.TimerResponse = 120;
    s.OpticalDevice = "/dev/dvd";
    s.DeviceBuffer = 725;
    s.FontSizeGrids = 14;
    s.FontSizeMemo = 18;
    s.LibraryIndex = 3;
    s.MinimizeOnClose = s.NetworkControl = true;
    s.RemotePort = "5001";
    s.SaveLyricsInTag = s.DeleteDotUnderscoreFiles = s.CacheExternal = true;
    s.Device = 2;
    s.ShowAllColumns = false;
    s.NoQueueAdvance = true;
    s.IncludeLocaleDirs.Add("/music", true);
    // Folder lines have the form "flag;path", so a semicolon inside the path checks that only the
    // first one splits the line.
    s.IncludeLocaleDirs.Add("/more music; with semicolon", false);
    s.ExcludeLocaleDirs.Add("/music/skip", true);
    s.IncludeExternalDirs.Add("/media/usb", false);
    s.ExcludeExternalDirs.Add("/media/usb/x", true);
    s.LamePath = "/usr/bin/lame";
    s.RipTarget = "/rips";
    s.RipFormatSingle = "%a/%t";
    s.RipFormatCompilation = "C/%t";
    s.FlacPath = "/usr/bin/flac";
    s.OggPath = "/usr/bin/oggenc";
    s.AacPath = "/usr/bin/faac";
    s.OpusPath = "/usr/bin/opusenc";
    s.MPlayerPath = "/usr/bin/mplayer";
    s.EQOn = true;
    s.LastFMUser = "listener";
    s.FillTagsMask = "%a - %t";
    s.RenameFilesMask = "%n %t";
    // Brace lists fill by position, here and for the window below. A member added in the middle of
    // one of these types shifts the values after it.
    d.Vu = {3, 1, 3, true};
    d.Schedule = {true, true, true, true, "/rec", "%R"};
    d.Lame = {false, true, true, true, true, "128", "256", "160", "2", "standard"};
    d.Ogg = {"256", "64", "6", true, true, false, false};
    d.Aac = {"256", true, false, 3};
    d.Opus = {"96", "8", true, false, true, 40, 2};
    d.EQPresetIndex = 8;
    // Three rows of ten, each with its own pattern, so that swapped rows, a reversed row or a lost
    // minus sign changes the result.
    d.EQCustom = {{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                   {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10},
                   {15, 0, 0, 0, 0, 0, 0, 0, 0, -15}}};
    ConfigWindowState &w = d.Window;
    w = {160,       20,
         30,        700,
         900,       250,
         600,       180,
         320,       {{"/p/Vyk.lpl", true}, {"/p/other.lpl", false}},
         true,      140,
         "Belgium", {"%a - %t", "%n. %t"}};
    return d;
}

// Compared as std::string so that a failure shows a readable line diff.
std::string Text(const QByteArray &bytes) {
    return bytes.toStdString();
}

// The number counts from one, as the line comments beside kDefaultFile do: 43 replaces the list
// item 42. The line must exist. Splitting and joining at the same character leaves every other
// line where it was.
QByteArray WithLine(QByteArray file, int number, const QByteArray &text) {
    QList<QByteArray> lines = file.split('\n');
    lines[number - 1] = text;
    return lines.join('\n');
}

// The lines go directly below the header, so what the section already held moves down, as does
// everything after it; line numbers past that point no longer fit. The opening bracket keeps
// "[Local]" from matching inside "[ExtLocal]". If the header is not found, the file comes back
// unchanged.
QByteArray WithLinesAfter(QByteArray file, const QByteArray &header, const QByteArray &lines) {
    return file.replace(header + "\n", header + "\n" + lines);
}

// Parses over a copy of start and returns it, so a value that the file does not supply can be
// recognised by what start held. A wrong result code is reported, but the calling test goes on.
ConfigData Read(const QByteArray &file, ConfigData start = {}) {
    EXPECT_EQ(ParseConfig(file, start), ConfigReadResult::Read);
    return start;
}
} // namespace

TEST(ConfigFile, DefaultsGiveTheGoldenFileByteForByte) {
    // Changing a default or the order of the lines means changing the literal as well, and with it
    // the line numbers that other tests pass to WithLine.
    EXPECT_EQ(Text(FormatConfig(ConfigData{})), Text(kDefaultFile));
}

TEST(ConfigFile, WriteThenReadRestoresEverySettingButThePassword) {
    ConfigData changed = Changed();
    // Both secrets are set only to show that the writer leaves them out; neither may appear
    // anywhere in the file.
    changed.Settings.LastFMPassword = "hunter2";
    changed.Settings.LastFMToken = "token-value";
    const QByteArray file = FormatConfig(changed);
    EXPECT_FALSE(file.contains("hunter2"));
    EXPECT_FALSE(file.contains("token-value"));

    ConfigData back = Read(file);
    EXPECT_TRUE(back.Settings.EQOn) << "the EQ switch is written from the window and read into EQOn";
    // The writer takes the switch from the window, which reading does not set. Without this copy
    // the second file would differ from the first in that line.
    back.Window.EQSwitch = back.Settings.EQOn; // as the start-up applies it to the window
    // The file holds every stored value; reading and writing again gives the same bytes.
    EXPECT_EQ(Text(FormatConfig(back)), Text(file));
    // Equal bytes could also come from a value that is misread and then written back the same
    // wrong way, so the lists are compared directly too.
    EXPECT_EQ(back.Settings.IncludeLocaleDirs.List(), (QStringList{"/music", "/more music; with semicolon"}));
    EXPECT_EQ(back.Settings.IncludeLocaleDirs.Flags(), (QVector<bool>{true, false}));
    EXPECT_EQ(back.Window.LyricsSources, changed.Window.LyricsSources);
    EXPECT_EQ(back.Window.Masks, changed.Window.Masks);
    EXPECT_EQ(back.EQCustom, changed.EQCustom);
    EXPECT_TRUE(back.Settings.LastFMPassword.isEmpty());
}

TEST(ConfigFile, ReadingAcceptsCrLfAndCrLineEnds) {
    const QByteArray lf = FormatConfig(Changed());
    for (const QByteArray &ending : {QByteArray("\r\n"), QByteArray("\r")}) {
        QByteArray other = lf;
        // With "\r" the file has no line feed left at all, so a reader that splits at line feeds
        // would see a single line. Writing again gives line feeds whichever ending was read.
        other.replace("\n", ending);
        ConfigData back = Read(other);
        back.Window.EQSwitch = back.Settings.EQOn;
        EXPECT_EQ(Text(FormatConfig(back)), Text(lf));
    }
}

TEST(ConfigFile, OutdatedFileGivesOnlyTheLanguageAndTheWizardMarker) {
    ConfigData d;
    d.Settings.Crossfade = true;
    // Only the version line changes; the rest stays a complete, readable file, so whatever else
    // was taken from it would show.
    QByteArray file = WithLine(FormatConfig(Changed()), 1, "v0.13");
    EXPECT_EQ(ParseConfig(file, d), ConfigReadResult::Outdated);
    EXPECT_EQ(d.Settings.Language, "NL");
    // The path field doubles as the marker: it gets the word "wizard" and not the "/usr/bin/lame"
    // that stands in the file.
    EXPECT_EQ(d.Settings.LamePath, "wizard");
    // Crossfade was on before the call, so this shows that an outdated file does not reset the
    // settings to their defaults. The file lists two folders, and the zero below shows that they
    // were not read.
    EXPECT_TRUE(d.Settings.Crossfade);
    EXPECT_EQ(d.Settings.IncludeLocaleDirs.Count(), 0);
}

// Used by two suites with different rules: an empty line is true for an ordinary switch but false
// for the remote-control switch.
struct BoolCase {
    const char *text;
    bool want;
};
class ConfigBoolean : public ::testing::TestWithParam<BoolCase> {};
TEST_P(ConfigBoolean, OnlyZeroIsFalse) {
    ConfigData start;
    // Starts from the opposite of the wanted value, so a line that was ignored fails the test.
    start.Settings.Crossfade = !GetParam().want;
    EXPECT_EQ(Read(WithLine(kDefaultFile, 5, GetParam().text), start).Settings.Crossfade, GetParam().want);
}
INSTANTIATE_TEST_SUITE_P(ConfigFile, ConfigBoolean,
                         ::testing::Values(BoolCase{"-1", true}, BoolCase{"1", true}, BoolCase{"True", true},
                                           BoolCase{"", true}, BoolCase{"0", false}),
                         CaseNamer([](const auto &c) { return std::string(*c.text ? c.text : "empty"); }));

struct NumberCase {
    const char *name;
    int line;
    const char *text;
    int want;
    // Picks the setting to compare, which lets one table cover members of different types and in
    // different parts of ConfigData.
    std::function<int(const ConfigData &)> field;
};
class ConfigNumber : public ::testing::TestWithParam<NumberCase> {};
TEST_P(ConfigNumber, BadOrWideValuesTakeTheirFallBack) {
    ConfigData start;
    // These start values differ from those of the default file, so a setting that keeps its old
    // value can be told from one that is reset: a bad FadeTime stays 5, while a bad RepeatMode
    // turns from 2 into 0.
    start.Settings.FadeTime = 5;
    start.Settings.RepeatMode = 2;
    start.Window.Splitter1Left = 77;
    EXPECT_EQ(GetParam().field(Read(WithLine(kDefaultFile, GetParam().line, GetParam().text), start)),
              GetParam().want);
}
// Each setting has its own fall-back, which need not be its default: a bad DeviceBuffer gives 400
// where a fresh file has 500, and a bad FontSizeGrids gives 9 where it has 10. For RepeatMode only
// the low 8 bits count, so 258 becomes 258 - 256 = 2.
INSTANTIATE_TEST_SUITE_P(
    ConfigFile, ConfigNumber,
    ::testing::Values(
        NumberCase{"RepeatModeLetter", 9, "x", 0,
                   [](const ConfigData &d) { return int(d.Settings.RepeatMode); }},
        NumberCase{"RepeatModeLow8Bits", 9, "258", 2,
                   [](const ConfigData &d) { return int(d.Settings.RepeatMode); }},
        // A strict number that is not one keeps the value it had instead of ending the start.
        NumberCase{"FadeTimeLetterKeeps", 6, "x", 5,
                   [](const ConfigData &d) { return int(d.Settings.FadeTime); }},
        NumberCase{"DeviceBuffer", 38, "a", 400, [](const ConfigData &d) { return d.Settings.DeviceBuffer; }},
        NumberCase{"FontSizeGrids", 39, "", 9, [](const ConfigData &d) { return d.Settings.FontSizeGrids; }},
        NumberCase{"Device", 48, "one", 1, [](const ConfigData &d) { return d.Settings.Device; }},
        NumberCase{"ThumbSize", 14, "big", 120, [](const ConfigData &d) { return d.Window.ThumbSize; }},
        NumberCase{"WindowLeft", 53, "?", 10, [](const ConfigData &d) { return d.Window.Left; }},
        NumberCase{"SplitterKeeps", 57, "?", 77, [](const ConfigData &d) { return d.Window.Splitter1Left; }},
        NumberCase{"MissingPresetIsFlat", 131, "12", 0,
                   [](const ConfigData &d) { return int(d.EQPresetIndex); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ConfigFile, FolderSectionSkipsShortLinesAndSplitsAtTheFirstSemicolon) {
    // "-1;/m" gives the path "/m" with its flag on, "ab" is too short to hold a flag and a path
    // and is dropped, and "0;/a;b" gives "/a;b" with its flag off.
    ConfigData d = Read(WithLinesAfter(kDefaultFile, "[Local]", "-1;/m\nab\n0;/a;b\n"));
    EXPECT_EQ(d.Settings.IncludeLocaleDirs.List(), (QStringList{"/m", "/a;b"}));
    EXPECT_EQ(d.Settings.IncludeLocaleDirs.Flags(), (QVector<bool>{true, false}));
    EXPECT_EQ(d.Settings.ExcludeLocaleDirs.Count(), 0);
}

TEST(ConfigFile, LyricsLineWithZeroIsAnUncheckedSource) {
    ConfigData d = Read(WithLinesAfter(kDefaultFile, "[Lyrics]", "0;/p/x.lpl\n-1;/p/y.lpl\n"));
    EXPECT_EQ(d.Window.LyricsSources, (QList<LyricsSourceEntry>{{"/p/x.lpl", false}, {"/p/y.lpl", true}}));
}

TEST(ConfigFile, NoMaskLinesGiveExactlyOneEmptyMask) {
    ConfigData start;
    // These two must disappear: a section that is there replaces the list even when it has no
    // lines. A section that is not found leaves the old list alone, as the next test shows.
    start.Window.Masks = {"designed 1", "designed 2"};
    EXPECT_EQ(Read(kDefaultFile, start).Window.Masks, QStringList{QString()});
}

TEST(ConfigFile, MissingHeaderKeepsThatAndEveryLaterSection) {
    ConfigData start;
    start.Settings.MPlayerPath = "/keep/mplayer";
    start.Window.Masks = {"keep"};
    start.Settings.LastFMUser = "keep";
    QByteArray file = FormatConfig(Changed());
    // Only this one header is damaged; the later ones are intact. The reader still does not pick
    // up again at them, so the "listener" in the file is not read and "keep" stays.
    file.replace("[OPUS]\n", "[OPUSX]\n");
    ConfigData d = Read(file, start);
    EXPECT_EQ(d.Settings.AacPath, "/usr/bin/faac") << "sections before the damage are read";
    EXPECT_TRUE(d.Settings.OpusPath.isEmpty());
    EXPECT_EQ(d.Settings.MPlayerPath, "/keep/mplayer");
    EXPECT_EQ(d.Settings.LastFMUser, "keep");
    EXPECT_EQ(d.Window.Masks, QStringList{"keep"});
}

TEST(ConfigFile, TruncatedFileNeverSwitchesLaterBooleansOn) {
    QList<QByteArray> lines = FormatConfig(ConfigData{}).split('\n');
    ConfigData d = Read(lines.mid(0, 20).join('\n') + "\n");
    EXPECT_FALSE(d.Settings.DeleteDotUnderscoreFiles);
    EXPECT_FALSE(d.Settings.MinimizeOnClose);
    EXPECT_FALSE(d.Settings.NoQueueAdvance);
    EXPECT_EQ(d.Settings.Encoder, 0);
    EXPECT_TRUE(d.Settings.ShowTrayIcon) << "line 20 is still read";
}

TEST(ConfigFile, OlderFileWithEmptyCustomEqualizerSectionReadsZeros) {
    QByteArray file = FormatConfig(Changed());
    QByteArray rows = "1 2 3 4 5 6 7 8 9 10\n-1 -2 -3 -4 -5 -6 -7 -8 -9 -10\n15 0 0 0 0 0 0 0 0 -15\n";
    // If the format of the rows ever changed, the replacement below would find nothing and the
    // test would check an ordinary file; this stops it first.
    ASSERT_TRUE(file.contains(rows));
    file.replace(rows, "");
    ConfigData start;
    // Starts from values other than zero, so the zeros expected below must come from reading the
    // section and not from what was there before.
    start.EQCustom[0].fill(3);
    ConfigData d = Read(file, start);
    EXPECT_EQ(d.EQCustom, EQCustomRows{});
    EXPECT_EQ(d.Settings.LastFMUser, "listener") << "the sections after it are still found";
}

TEST(ConfigFile, ValuesWithLineBreaksNeverShiftLaterLines) {
    ConfigData d = Changed();
    d.Settings.RipTarget = "/rips\n-1";
    // Written as it stands, the second half of this path would pass for a section header.
    d.Settings.IncludeLocaleDirs.Add("/evil\n[Coords]", true);
    d.Window.Masks << "two\nlines";
    ConfigData back = Read(FormatConfig(d));
    // The target with a line break comes back empty, yet the format on the line after it is still
    // right, so the setting kept its place. Entries of a list have no fixed place: the bad folder
    // and the bad mask are simply gone, leaving the two good ones of each.
    EXPECT_TRUE(back.Settings.RipTarget.isEmpty());
    EXPECT_EQ(back.Settings.IncludeLocaleDirs.Count(), 2);
    EXPECT_EQ(back.Settings.RipFormatSingle, "%a/%t");
    EXPECT_EQ(back.Window.Masks, Changed().Window.Masks);
}

TEST(ConfigFile, LanguageCodeMustBeTwoOrThreeLetters) {
    // "EN" is the language of a fresh ConfigData, which Read starts from here, so the refused text
    // leaves no trace.
    EXPECT_EQ(Read(WithLine(kDefaultFile, 4, "../../etc/x")).Settings.Language, "EN");
    EXPECT_EQ(Read(WithLine(kDefaultFile, 4, "PT")).Settings.Language, "PT");
    EXPECT_EQ(Read(WithLine(kDefaultFile, 4, "nds")).Settings.Language, "nds");
}

TEST(ConfigFile, TextLinesEndAtLfCrOrCrLf) {
    EXPECT_EQ(SplitTextLines("a\r\nb\rc\nd"), (QStringList{"a", "b", "c", "d"}));
    // A line break ends a line and does not open a new one, so this gives two lines.
    // QByteArray::split, which the helpers above use, would give three.
    EXPECT_EQ(SplitTextLines("a\n\n"), (QStringList{"a", ""}));
    EXPECT_TRUE(SplitTextLines("").isEmpty());
}

TEST(SafeFile, FailedWriteLeavesNoFileAndSaysSo) {
    QTemporaryDir dir;
    // A folder already has the target's name, so no file can take its place. In the second case
    // the parent folder does not exist, and writing does not create it.
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/taken"));
    EXPECT_FALSE(WriteFileSafely(dir.path() + "/taken", "x"));
    EXPECT_FALSE(WriteFileSafely(dir.path() + "/missing/folder/file", "x"));
    EXPECT_TRUE(WriteFileSafely(dir.path() + "/ok", "new"));
    EXPECT_TRUE(WriteFileSafely(dir.path() + "/ok", "newer"));
    EXPECT_EQ(ReadBytes(dir.path() + "/ok"), "newer");
    // Lists files only, so the folder "taken" does not appear; a temporary file left by one of the
    // writes would stand beside "ok".
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ok"}) << "no temporary left behind";
}

TEST(ConfigFile, PasswordOfAnOlderFileIsReadButNeverLogged) {
    QStringList logged;
    SetDebugLogSink([&logged](const QString &line, bool) { logged << line; });
    QByteArray file = WithLinesAfter(kDefaultFile, "[LASTFM]", "user\nhunter2\n");
    file = WithLine(file, 6, "x"); // a bad value, so something is logged
    ConfigData d = Read(file);
    // The sink refers to the local list, so it has to be removed before the test ends; otherwise a
    // later log line would write to a list that no longer exists.
    SetDebugLogSink(nullptr);
    EXPECT_EQ(d.Settings.LastFMPassword, "hunter2");
    // Without this the last check would also pass if the sink had received nothing.
    EXPECT_FALSE(logged.isEmpty());
    EXPECT_FALSE(logged.join('\n').contains("hunter2"));
}

// A file whose "[EQ]" line was lost or damaged: the lyric sources end at the next section
// header, so no later line becomes a source that the next close would write back.
class ConfigWithoutEQHeader : public ::testing::TestWithParam<QByteArray> {};
TEST_P(ConfigWithoutEQHeader, LyricSourcesEndAtTheNextSection) {
    QByteArray file = FormatConfig(Changed());
    ASSERT_TRUE(file.contains("\n[EQ]\n"));
    // Only the header goes; the values of the section stay in the file just after the lyric
    // sources, where a careless reader would take them for more sources.
    file.replace("\n[EQ]\n", GetParam());
    ConfigData start;
    start.Settings.LastFMUser = "keep";
    ConfigData d = Read(file, start);
    EXPECT_EQ(d.Window.LyricsSources, Changed().Window.LyricsSources);
    EXPECT_FALSE(d.Settings.EQOn) << "no value stands under a header that is not there";
    // The file holds "listener", but as with any header that is not found, the later sections keep
    // what they had.
    EXPECT_EQ(d.Settings.LastFMUser, "keep");
}
// Case0 drops the header line, Case1 misspells it and Case2 leaves a blank line in its place.
INSTANTIATE_TEST_SUITE_P(ConfigFile, ConfigWithoutEQHeader,
                         ::testing::Values(QByteArray("\n"), QByteArray("\n[E Q]\n"), QByteArray("\n\n")),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

// The remote-control switch lets other hosts drive the player: a line that does not say
// on gives off, as a fresh install has it.
class ConfigNetworkControl : public ::testing::TestWithParam<BoolCase> {};
TEST_P(ConfigNetworkControl, OnlyAClearOnSwitchesTheListenerOn) {
    ConfigData start;
    // Starting from the opposite value shows that an unclear line really switches the setting off
    // and does not just leave it as it was.
    start.Settings.NetworkControl = !GetParam().want;
    EXPECT_EQ(Read(WithLine(kDefaultFile, 43, GetParam().text), start).Settings.NetworkControl, GetParam().want);
}
// The ordinary switch in ConfigBoolean is off only for "0"; this one is on only for a known word
// or number, so "", "no" and "yes please" all give off.
INSTANTIATE_TEST_SUITE_P(ConfigFile, ConfigNetworkControl,
                         ::testing::Values(BoolCase{"-1", true}, BoolCase{"1", true}, BoolCase{"True", true},
                                           BoolCase{"0", false}, BoolCase{"no", false}, BoolCase{"", false},
                                           BoolCase{"yes please", false}),
                         CaseNamer([](const auto &c) { return std::string(*c.text ? c.text : "empty"); }));

} // namespace configfile_test
