// The station, preset, schedule and podcast file layouts, read and written without a window.
#include "core/debuglog.h"
#include "online/podcastlist.h"
#include "online/radiofileio.h"
#include "online/radiostate.h"
#include "online/schedulefile.h"
#include "online/stationfiles.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace stationfiles_test {

namespace {
// Checks the text formats of the radio files by parsing small byte arrays, writing entries back
// and comparing fields, and it does so without a window or a network. Entry builds one ten-line
// station record and Indexes reduces a parsed list to its slot numbers, so a test can state in one
// line which entries survived. The StationTable tests go one level up: they load the files into a
// RadioState, where directory stations sit below the own stations, which begin at 2001. Tests that
// touch the disk use a temporary folder of their own, so they share no state and may run in any
// order.
QByteArray Entry(const QString &nr, const QString &name, const QString &order = "1") {
    return QStringList{nr,
                       name,
                       "Country " + name,
                       "Genre " + name,
                       "www." + name + ".example",
                       "http://logo/" + name,
                       "",
                       "http://stream/" + name,
                       order,
                       ""}
               .join('\n')
               .toUtf8() +
           '\n';
}

// Keeps the order of the parsed list, so a comparison checks both which entries were kept and the
// order they came in.
QList<int> Indexes(const StationFileContents &contents) {
    QList<int> indexes;
    for (const ListedStation &listed : contents.Stations)
        indexes << listed.Index;
    return indexes;
}
} // namespace

TEST(StationList, PlacesEntriesByNumberAndReadsEveryLine) {
    // The first line of an entry is its slot number, not its position: the second entry lands at
    // 17, with nothing in between. The two entries differ in their ninth line, which shows that
    // the title order is read for each entry.
    const StationFileContents list = ParseStationList(Entry("5", "Five", "0") + Entry("17", "Seventeen"));
    ASSERT_EQ(Indexes(list), (QList<int>{5, 17}));
    EXPECT_TRUE(list.Skipped.isEmpty());
    const TRadioStation &s = list.Stations.at(1).Station;
    EXPECT_EQ(s.Nr, "17");
    EXPECT_EQ(s.Name, "Seventeen");
    EXPECT_EQ(s.Country, "Country Seventeen");
    EXPECT_EQ(s.Genre, "Genre Seventeen");
    EXPECT_EQ(s.Website, "www.Seventeen.example");
    EXPECT_EQ(s.Logo, "http://logo/Seventeen");
    EXPECT_EQ(s.StreamUrl, "http://stream/Seventeen");
    EXPECT_EQ(s.TitleOrder, u'1');
    EXPECT_EQ(list.Stations.at(0).Station.TitleOrder, u'0');
}

TEST(StationList, DropsALoneNumberLineAtTheEndAndReadsWindowsLineEnds) {
    // The extra line looks like the start of a sixth station but has no fields after it, so it
    // must give no entry.
    QByteArray bytes = Entry("5", "Five") + "6\n";
    EXPECT_EQ(Indexes(ParseStationList(bytes)), QList<int>{5});
    // The same bytes with CR LF endings must parse alike. Comparing the stream address exactly
    // would show a carriage return left at the end of a field.
    bytes.replace("\n", "\r\n");
    const StationFileContents list = ParseStationList(bytes);
    ASSERT_EQ(Indexes(list), QList<int>{5});
    EXPECT_EQ(list.Stations.at(0).Station.StreamUrl, "http://stream/Five");
}

TEST(StationList, EmptyNinthLineGivesNoTitleOrderAndARewriteKeepsItEmpty) {
    // An empty ninth line is a third state beside '0' and '1', held as a null character. It has to
    // survive reading and writing, or a rewrite would give the station an order it never had.
    const StationFileContents list = ParseStationList(Entry("3", "Three", ""));
    ASSERT_EQ(list.Stations.size(), 1);
    EXPECT_TRUE(list.Stations.at(0).Station.TitleOrder.isNull());
    // Lines are counted from 0 after the split, so index 8 is the ninth line, the title order.
    const QStringList lines = QString::fromUtf8(OwnStationsText({list.Stations.at(0).Station})).split('\n');
    ASSERT_GE(lines.size(), 9);
    EXPECT_TRUE(lines.at(8).isEmpty()) << "an empty ninth line must not become \"0\"";
}

TEST(StationList, EntriesWithoutASlotOrWithOverlongLinesAreLeftOutAndReadingGoesOn) {
    // One character over the limit, the smallest length that must be refused. The bad entries come
    // before the good one, so station 8 is found only if the parser moves on by whole entries
    // after each refusal.
    const QString longName(kMaxStationLineBytes + 1, u'n');
    const StationFileContents list =
        ParseStationList(Entry("abc", "A") + Entry("0", "Zero") + Entry("2500", "Big") +
                         Entry("-3", "Minus") + Entry("7", longName) + Entry("8", "Eight"));
    EXPECT_EQ(Indexes(list), QList<int>{8});
    // One report for each entry left out: "abc", 0, 2500, -3, and number 7 with its long name.
    EXPECT_EQ(list.Skipped.size(), 5);
}

TEST(OwnStations, WrittenAndReadBackKeepOrderNumberedFrom2001) {
    // The numbers 7 and 9 are not what gets written: the text numbers own stations by position, so
    // these two come out as 2001 and 2002.
    TRadioStation first{"7", "First", "NL", "Jazz", "first.example", "http://l/1", "http://s/1", u'1'};
    // A line break inside a name would add an eleventh line to the entry and push every later
    // field down by one, so the writer turns it into a space.
    TRadioStation second{"9", "Sec\nond", "DE", "Pop", "second.example", "", "http://s/2", u'0'};
    const QByteArray text = OwnStationsText({first, second});
    const QStringList lines = QString::fromUtf8(text).split('\n');
    ASSERT_EQ(lines.size(), 21); // two entries and the final line break
    EXPECT_EQ(lines.at(0), "2001");
    EXPECT_EQ(lines.at(10), "2002");
    EXPECT_TRUE(lines.at(6).isEmpty());
    EXPECT_TRUE(lines.at(9).isEmpty());

    const StationFileContents own = ParseOwnStations(text);
    ASSERT_EQ(Indexes(own), (QList<int>{2001, 2002}));
    EXPECT_EQ(own.Stations.at(0).Station.Name, "First");
    EXPECT_EQ(own.Stations.at(1).Station.Name, "Sec ond")
        << "a line break in a field must not shift the entry";
    EXPECT_EQ(own.Stations.at(1).Station.StreamUrl, "http://s/2");
    EXPECT_EQ(own.Stations.at(1).Station.TitleOrder, u'0');
}

// Unlike the directory list, the first line does not choose the slot here: entries numbered 7 and
// 9 go to 2001 and 2002, and the old numbers stay in Nr as plain text.
TEST(OwnStations, PlacedByPositionKeepingTheirLineOneAndNoMoreThan200) {
    QByteArray bytes = Entry("7", "Seven") + Entry("9", "Nine");
    StationFileContents own = ParseOwnStations(bytes);
    ASSERT_EQ(Indexes(own), (QList<int>{2001, 2002}));
    EXPECT_EQ(own.Stations.at(0).Station.Nr, "7");
    EXPECT_EQ(own.Stations.at(1).Station.Nr, "9");

    bytes.clear();
    // Builds one entry more than fits. The surplus one must be reported as skipped and must not be
    // stored past kLastStationSlot, the last slot of the table.
    for (int i = 0; i < kMaxOwnStations + 1; ++i)
        bytes += Entry("1", QString::number(i));
    own = ParseOwnStations(bytes);
    EXPECT_EQ(own.Stations.size(), kMaxOwnStations);
    EXPECT_EQ(own.Stations.last().Index, kLastStationSlot);
    EXPECT_EQ(own.Skipped.size(), 1);
}

// An overlong line in the own stations costs only its field: the entry keeps its place,
// so the later stations keep their numbers and the presets that name them.
struct LongLineCase {
    int line;
    const char *field; // the field of the line, or "" for a line nothing reads
    bool cut;          // cut to the longest allowed text; else dropped
};
void PrintTo(const LongLineCase &c, std::ostream *os) { *os << "line " << c.line; }
class OwnStationLongLine : public ::testing::TestWithParam<LongLineCase> {};
// Puts the damaged entry between two sound ones. If it were dropped, "Nine" would move from 2003
// to 2002 and a preset for 2003 would point at nothing.
TEST_P(OwnStationLongLine, KeepsTheEntryAndCutsOrDropsOnlyThatField) {
    const LongLineCase c = GetParam();
    const QByteArray good = Entry("7", "Seven");
    // The split also yields an empty string after the final line break, so joining the lines again
    // restores that break and the next entry starts on a line of its own.
    QStringList lines = QString::fromUtf8(good).split('\n');
    // Two-byte letters, so a cut that splits a letter would show.
    const int limit = c.line == 1 ? kMaxStationNrBytes : kMaxStationLineBytes;
    // The case counts lines from 1 and the list from 0. Each letter takes two bytes in UTF-8, so
    // limit / 2 + 10 letters make about limit + 20 bytes: too long in bytes, though the letter
    // count is below the limit.
    lines[c.line - 1] = QString(limit / 2 + 10, u'\u00e9');
    const QByteArray bytes = Entry("1", "One") + lines.join('\n').toUtf8() + Entry("9", "Nine");

    const StationFileContents own = ParseOwnStations(bytes);
    ASSERT_EQ(Indexes(own), (QList<int>{2001, 2002, 2003}));
    EXPECT_TRUE(own.Skipped.isEmpty());
    EXPECT_EQ(own.Stations.at(2).Station.Name, "Nine");
    // A shortened line is reported in Shortened rather than Skipped, since the entry itself is
    // kept.
    ASSERT_EQ(own.Shortened.size(), 1);
    EXPECT_TRUE(own.Shortened.at(0).contains(QString("line %1").arg(c.line)))
        << own.Shortened.at(0).toStdString();

    const TRadioStation &kept = own.Stations.at(1).Station;
    // The undamaged entry parsed alone supplies the expected values for the fields that the long
    // line must not touch.
    const StationFileContents alone = ParseOwnStations(good);
    const TRadioStation &want = alone.Stations.at(0).Station;
    // Pointers to members let one loop compare the text fields. TitleOrder is a single character,
    // not a QString, and is checked after the loop.
    const std::pair<const char *, QString TRadioStation::*> fields[] = {
        {"Nr", &TRadioStation::Nr},         {"Name", &TRadioStation::Name},
        {"Country", &TRadioStation::Country}, {"Genre", &TRadioStation::Genre},
        {"Website", &TRadioStation::Website}, {"Logo", &TRadioStation::Logo},
        {"StreamUrl", &TRadioStation::StreamUrl}};
    for (const auto &[name, member] : fields) {
        if (QString(name) != c.field) {
            EXPECT_EQ(kept.*member, want.*member) << name;
        } else if (c.cut) {
            // The limit counts bytes, so limit / 2 two-byte letters are what fits. A cut in the
            // middle of a letter would leave a replacement character at the end.
            EXPECT_EQ(kept.*member, QString(limit / 2, u'\u00e9')) << name;
        } else {
            EXPECT_TRUE((kept.*member).isEmpty()) << name;
        }
    }
    EXPECT_EQ(kept.TitleOrder, c.line == 9 ? u'\u00e9' : want.TitleOrder);
}
// Number, name, country and genre are still useful when cut, so they are shortened. A cut web
// address would lead somewhere else, so website, logo and stream are dropped instead.
INSTANTIATE_TEST_SUITE_P(OwnStations, OwnStationLongLine,
                         ::testing::Values(LongLineCase{1, "Nr", true}, LongLineCase{2, "Name", true},
                                           LongLineCase{3, "Country", true}, LongLineCase{4, "Genre", true},
                                           LongLineCase{5, "Website", false}, LongLineCase{6, "Logo", false},
                                           LongLineCase{7, "", false}, LongLineCase{8, "StreamUrl", false},
                                           LongLineCase{9, "", false}, LongLineCase{10, "", false}),
                         CaseNamer([](const auto &c) {
                             // Lines without a field would give a name ending in an underscore, so
                             // they get "unread" in its place.
                             return "line" + CaseText(c.line) + "_" + (*c.field ? c.field : "unread");
                         }));

TEST(StationTable, AnOverlongOwnStationLineIsLoggedAndTheStationsKeepTheirSlots) {
    QTemporaryDir dir;
    // File names are appended directly to this path, so it has to end with a slash.
    const QString radio = dir.path() + "/";
    RadioState state; // a fresh table: slots empty, no own stations
    QStringList lines = QString::fromUtf8(Entry("8", "Eight")).split('\n');
    // Index 7 is the eighth line, the stream address. The prefix alone puts it over the limit,
    // whatever the limit is.
    lines[7] = "http://stream/" + QString(kMaxStationLineBytes, u'x');
    ASSERT_TRUE(WriteBytes(radio + "radio.prs",
                           Entry("7", "Seven") + lines.join('\n').toUtf8() + Entry("9", "Nine")));
    QStringList logged;
    // The sink holds a reference to the local list, so it is taken out again right after the load,
    // before the list goes out of scope.
    SetDebugLogSink([&](const QString &line, bool) { logged << line; });
    LoadStationTable(state, radio);
    SetDebugLogSink(nullptr);
    // MaxRadioStation is the highest slot in use: 2000 plus three own stations. Eight is still
    // counted although its stream address was dropped.
    EXPECT_EQ(state.MaxRadioStation, 2003);
    EXPECT_EQ(state.RadioStations[2002].Name, "Eight");
    EXPECT_EQ(state.RadioStations[2003].Name, "Nine");
    EXPECT_EQ(logged.filter("radio.prs").size(), 1) << logged.join("\n").toStdString();
}

struct DownloadCase {
    const char *name;
    QByteArray bytes;
    bool accepted;
};
void PrintTo(const DownloadCase &c, std::ostream *os) { *os << c.name; }
class DownloadedList : public ::testing::TestWithParam<DownloadCase> {};
// An accepted list gives an empty problem text. The check is stricter than ParseStationList: one
// bad entry, which the parser would merely skip, is enough to refuse the whole download.
TEST_P(DownloadedList, OnlyAWhollySoundListMayReplaceTheOldOne) {
    EXPECT_EQ(StationListDownloadProblem(GetParam().bytes).isEmpty(), GetParam().accepted)
        << StationListDownloadProblem(GetParam().bytes).toStdString();
}
// LastEntryCutBeforeItsStream keeps 30 bytes, which end just after "Genre Five", the fourth line,
// so the stream is missing. LoneNumberAtEnd passes because a number with nothing after it is taken
// as a leftover, while a number followed by a name and a country is an entry cut short. The text
// "2001" is refused because that slot belongs to the own stations.
INSTANTIATE_TEST_SUITE_P(
    StationList, DownloadedList,
    ::testing::Values(
        DownloadCase{"Good", Entry("5", "Five") + Entry("17", "X"), true},
        DownloadCase{"LoneNumberAtEnd", Entry("5", "Five") + "6\n", true},
        DownloadCase{"LastEntryCutBeforeItsStream", Entry("5", "Five").left(30), false},
        DownloadCase{"CutInsideAnEntry", Entry("5", "Five") + "6\nSix\nNL\n", false},
        DownloadCase{"TwoBytes", "ok", false}, DownloadCase{"Empty", "", false},
        DownloadCase{"Doctype", "<!DOCTYPE html>\n<html><body>Not Found</body></html>\n", false},
        DownloadCase{"HtmlAfterBlankLines", "\n\n<HTML>\n" + Entry("5", "Five"), false},
        DownloadCase{"NumberOutOfRange", Entry("5", "Five") + Entry("2001", "Own"), false},
        DownloadCase{"NumberNotANumber", Entry("x5", "Five"), false},
        DownloadCase{"OverlongField", Entry("5", QString(kMaxStationLineBytes + 1, u'a')), false},
        DownloadCase{"Binary", Entry("5", "Five") + QByteArray("\0\1\2", 3), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StationList, CompleteLastEntryWithoutTheFinalEmptyLinesIsAccepted) {
    // Some editors drop trailing empty lines; the stream address is what must be there.
    EXPECT_TRUE(StationListDownloadProblem("5\nFive\nNL\nPop\nw\nl\n\nhttp://s/5").isEmpty());
}

TEST(StationList, RefusedDownloadLeavesTheOldListAndIsRemoved) {
    QTemporaryDir dir;
    // The download has a name of its own beside the list, so the old list stays whole until the
    // new one has been checked.
    const QString list = dir.path() + "/radio.lst", downloaded = list + ".download";
    const QByteArray old = Entry("5", "Old");
    ASSERT_TRUE(WriteBytes(list, old));
    ASSERT_TRUE(WriteBytes(downloaded, "<!DOCTYPE html>\n404 Not Found\n"));
    EXPECT_FALSE(InstallDownloadedStationList(downloaded, list).isEmpty());
    EXPECT_EQ(ReadBytes(list), old);
    EXPECT_FALSE(QFile::exists(downloaded));

    // The refusal above removed the download, so this second call finds nothing to install and
    // must report that without touching the list.
    EXPECT_FALSE(InstallDownloadedStationList(downloaded, list).isEmpty()) << "no file at all is refused too";
    EXPECT_EQ(ReadBytes(list), old);

    const QByteArray fresh = Entry("6", "New");
    ASSERT_TRUE(WriteBytes(downloaded, fresh));
    EXPECT_TRUE(InstallDownloadedStationList(downloaded, list).isEmpty());
    EXPECT_EQ(ReadBytes(list), fresh);
    EXPECT_FALSE(QFile::exists(downloaded));
}

struct AddressCase {
    const char *site;
    const char *want;
};
// The quotes make the empty site visible in a failure message.
void PrintTo(const AddressCase &c, std::ostream *os) { *os << '"' << c.site << '"'; }
class ListAddress : public ::testing::TestWithParam<AddressCase> {};
TEST_P(ListAddress, OnlyAbsoluteWebAddressesAreAsked) {
    EXPECT_EQ(StationListAddress(GetParam().site).toStdString(), GetParam().want);
}
// Without a scheme of http or https the result is an empty address. A slash at the end of the site
// is not doubled before the path, and an upper-case scheme comes out in lower case.
INSTANTIATE_TEST_SUITE_P(
    StationList, ListAddress,
    ::testing::Values(AddressCase{"", ""}, AddressCase{"/", ""}, AddressCase{"example.org", ""},
                      AddressCase{"file:///etc", ""}, AddressCase{"ftp://example.org", ""},
                      AddressCase{"http://127.0.0.1:8080/", "http://127.0.0.1:8080/download/radio.lst"},
                      AddressCase{"HTTPS://example.org", "https://example.org/download/radio.lst"}),
    CaseNamer([](const auto &c) { return std::string(*c.site ? c.site : "empty"); }));

TEST(StationTable, ALoadClearsStationsOfAnEarlierListAndCountsTheOwnOnes) {
    QTemporaryDir dir;
    const QString radio = dir.path() + "/";
    RadioState state; // a fresh table: slots empty, no own stations
    // Slot 0 and slot 900 are both filled beforehand to show the difference: the load empties the
    // numbered slots but leaves slot 0, which no list entry can claim.
    state.RadioStations[0].Name = "directory station";
    state.RadioStations[900].Name = "from an earlier list";
    ASSERT_TRUE(
        WriteBytes(radio + "radio.lst", Entry("17", "Seventeen") + Entry("5", "Five") + Entry("abc", "Bad")));
    // Rows follow the order of the file, not the slot numbers, so 17 comes before 5. The entry
    // numbered "abc" gives no row.
    QVector<StationGridRow> rows = LoadStationTable(state, radio);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).Index, 17);
    EXPECT_EQ(rows.at(1).Index, 5);
    EXPECT_EQ(rows.at(1).Country, "Country Five");
    EXPECT_EQ(state.MaxRadioStation, 2000) << "no radio.prs";
    EXPECT_TRUE(state.RadioStations[900].Name.isEmpty());
    EXPECT_EQ(state.RadioStations[0].Name, "directory station");

    ASSERT_TRUE(WriteBytes(radio + "radio.prs", Entry("7", "Seven") + Entry("9", "Nine")));
    // A second load into the same state starts over instead of adding to the first: two directory
    // rows, then two own stations, four in all.
    rows = LoadStationTable(state, radio);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(2).Index, 2001);
    EXPECT_EQ(rows.at(3).Index, 2002);
    EXPECT_EQ(state.MaxRadioStation, 2002);
    EXPECT_EQ(state.RadioStations[2002].Nr, "9");
}

TEST(StationTable, RemovingAnOwnStationShiftsTheLaterOnesAndTheLastRemovalDeletesTheFile) {
    QTemporaryDir dir;
    const QString prs = dir.path() + "/radio.prs";
    RadioState state; // a fresh table: slots empty, no own stations
    for (const char *name : {"A", "B", "C"})
        ASSERT_TRUE(AddOwnStation(state, TRadioStation{"", name, "", "", "", "", "", u'0'}));
    // Only slots in use by own stations can be removed: 2004 is one past the last, and 12 belongs
    // to the directory list.
    EXPECT_FALSE(RemoveOwnStation(state, 2004));
    EXPECT_FALSE(RemoveOwnStation(state, 12));
    // Removing B moves C from 2003 to 2002. Slot 2003 must then be emptied, or C would be in the
    // table twice.
    ASSERT_TRUE(RemoveOwnStation(state, 2002));
    EXPECT_EQ(state.MaxRadioStation, 2002);
    EXPECT_EQ(state.RadioStations[2002].Name, "C");
    EXPECT_TRUE(state.RadioStations[2003].Name.isEmpty());
    ASSERT_TRUE(SaveOwnStations(state, prs));
    EXPECT_EQ(Indexes(ParseOwnStations(ReadBytes(prs))), (QList<int>{2001, 2002}));

    ASSERT_TRUE(RemoveOwnStation(state, 2002));
    ASSERT_TRUE(RemoveOwnStation(state, 2001));
    EXPECT_EQ(state.MaxRadioStation, 2000);
    // Saving an empty set counts as a success, and it deletes the file rather than leaving an
    // empty one.
    ASSERT_TRUE(SaveOwnStations(state, prs));
    EXPECT_FALSE(QFile::exists(prs));
}

TEST(StationTable, The201stOwnStationIsRefused) {
    RadioState state; // a fresh table: slots empty, no own stations
    for (int i = 0; i < kMaxOwnStations; ++i)
        ASSERT_TRUE(AddOwnStation(state, TRadioStation{}));
    EXPECT_FALSE(AddOwnStation(state, TRadioStation{}));
    EXPECT_EQ(state.MaxRadioStation, kLastStationSlot);
}

// An empty want means that the number pointed at the removed station and has no successor, which
// is different from 0.
struct RenumberCase {
    int number, removed;
    std::optional<int> want;
};
void PrintTo(const RenumberCase &c, std::ostream *os) { *os << c.number << " after removing " << c.removed; }
class Renumber : public ::testing::TestWithParam<RenumberCase> {};
TEST_P(Renumber, LaterOwnStationsMoveDownAndTheRemovedOneGoes) {
    EXPECT_EQ(NumberAfterOwnStationRemoved(GetParam().number, GetParam().removed), GetParam().want);
}
// With 2002 removed, 2003 becomes 2002 and 2001 stays. Directory number 12 and the value 0 are not
// own stations and pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    StationTable, Renumber,
    ::testing::Values(RenumberCase{2003, 2002, 2002}, RenumberCase{2002, 2002, std::nullopt},
                      RenumberCase{2001, 2002, 2001}, RenumberCase{12, 2002, 12}, RenumberCase{0, 2002, 0}),
    CaseNamer([](const auto &c) { return CaseText(c.number) + "_removing_" + CaseText(c.removed); }));

TEST(Presets, OnlyNonZeroStationNumbersGiveAPreset) {
    QStringList skipped;
    // Six lines give two presets. The blank line and 0 mean no preset and are passed over
    // silently, while "abc" and 2500 are reported. The last line also shows that a carriage return
    // does not spoil the number.
    const QVector<PresetLine> presets = ParsePresets("\n0\nabc\n12\n2500\n2001\r\n", &skipped);
    ASSERT_EQ(presets.size(), 2);
    EXPECT_EQ(presets.at(0).Number, 12);
    EXPECT_EQ(presets.at(1).Number, 2001);
    EXPECT_EQ(skipped.size(), 2); // "abc" and 2500
    EXPECT_EQ(PresetsText({"12", "2001"}), "12\n2001\n");
}

TEST(Schedule, FieldsGoToTheirColumnsAndTheEighthIsTheRestOfTheLine) {
    const ScheduleFileContents schedule =
        ParseSchedule("12;2013.03.31;19.00;20.00;0;*;1;0\n\n7;d;f;u;m;r;p;a;b;c\nxx;d;f;u;m;r;p;0\n3;d\n");
    // Five of the lines hold text. The one starting with "xx" has no station number and is
    // skipped, and the short last line is kept and padded to eight fields.
    ASSERT_EQ(schedule.Jobs.size(), 3);
    EXPECT_EQ(schedule.Jobs.at(0).Station, 12);
    EXPECT_EQ(schedule.Jobs.at(0).Fields,
              (QStringList{"12", "2013.03.31", "19.00", "20.00", "0", "*", "1", "0"}));
    // Splitting stops at the eighth field, so semicolons after that point stay part of its text,
    // and writing the fields back gives the same line.
    EXPECT_EQ(schedule.Jobs.at(1).Fields.at(7), "a;b;c");
    EXPECT_EQ(schedule.Jobs.at(2).Fields, (QStringList{"3", "d", "", "", "", "", "", ""}));
    ASSERT_EQ(schedule.Skipped.size(), 1);
    // The blank second line counts too, so the number in the report matches what a text editor
    // shows.
    EXPECT_TRUE(schedule.Skipped.at(0).startsWith("line 4")) << schedule.Skipped.at(0).toStdString();

    EXPECT_EQ(ScheduleText({schedule.Jobs.at(1).Fields}), "7;d;f;u;m;r;p;a;b;c\n");
}

TEST(Podcasts, WrittenListReadsBackWithDelimitersAndQuotesInFields) {
    const QVector<PodcastEntry> podcasts = {
        {"Plain", "http://a/feed"}, {"Semi;colon \"quoted\"", "http://b/feed?x=1;y=2"}, {" padded ", ""}};
    const QByteArray text = PodcastListText(podcasts);
    // A field is quoted only when it needs it: Plain is written bare, while a name with a
    // semicolon or quotes is enclosed and its inner quotes are doubled.
    EXPECT_TRUE(text.startsWith("Plain;http://a/feed\n\"Semi;colon \"\"quoted\"\"\";")) << text.toStdString();
    // Blank lines are added before and after the text and must not become entries. The name with
    // spaces around it has to come back untrimmed, with its empty address.
    const QVector<PodcastEntry> read = ParsePodcastList("\n" + text + "\n");
    ASSERT_EQ(read.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read.at(i).Name, podcasts.at(i).Name);
        EXPECT_EQ(read.at(i).Url, podcasts.at(i).Url);
    }
}

TEST(RadioFiles, ReplacingKeepsNoTemporaryFileBehind) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/presets";
    ASSERT_TRUE(ReplaceRadioFile(path, "12\n"));
    // The second call meets an existing file and must replace its content, not append to it or
    // fail.
    ASSERT_TRUE(ReplaceRadioFile(path, "13\n"));
    EXPECT_EQ(ReadBytes(path), "13\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"presets"});
    // A folder that does not exist gives false, so the caller can tell that nothing was saved.
    EXPECT_FALSE(ReplaceRadioFile(dir.path() + "/missing/folder/presets", "1\n"));
}

} // namespace stationfiles_test
