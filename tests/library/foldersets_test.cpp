// The folder-set files: reading rules, round trip with the writer, library names.
#include "library/foldersets.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <random>

namespace foldersets_test {

namespace {

// Text handed straight to ParseFolderSet pins down how lines become entries, while files in a
// QTemporaryDir drive WriteFolderSetFile and ReadFolderSetFile, which can also refuse their input.
// A FolderSet carries four lists of folders, each folder with an on/off flag, and two sets count
// as equal when List() and Flags() agree in all four. RoundTripFault joins both directions: it
// stores raw bytes, loads them, saves the result over the same file, loads again and compares. The
// named round-trip cases and the first half of the seeded search both rest on it, with an empty
// string meaning no fault.
TEST(FolderSets, ReadsTheFourSectionsInOrder) {
    // The text stops right after its last entry with no line end, and that entry must still be
    // counted. The empty [ExtLocal] section has to yield an empty list without shifting the
    // sections after it.
    const FolderSet set = ParseFolderSet("[Local]\n-1;/home/user/Music\n0;/home/user/Old\n\n[ExtLocal]\n\n"
                                         "[Offline]\n-1;/mnt/nas/music\n\n[ExtOffline]\n-1;/mnt/nas/music/x");
    ASSERT_EQ(set.IncludeLocal.Count(), 2);
    EXPECT_EQ(set.IncludeLocal.Dir(1), "/home/user/Old");
    // The field before the semicolon is the flag: 0 switches the folder off but keeps it in the
    // list, so the count stays 2.
    EXPECT_FALSE(set.IncludeLocal.IsEnabled(1));
    EXPECT_EQ(set.ExcludeLocal.Count(), 0);
    ASSERT_EQ(set.IncludeExternal.Count(), 1);
    EXPECT_EQ(set.IncludeExternal.Dir(0), "/mnt/nas/music");
    ASSERT_EQ(set.ExcludeExternal.Count(), 1);
}

// When listed is false the line must be dropped, and path and enabled are then not looked at.
struct EntryCase {
    const char *line;
    bool listed;
    const char *path;
    bool enabled;
};
class FolderSetEntry : public ::testing::TestWithParam<EntryCase> {};
TEST_P(FolderSetEntry, SplitsAtTheFirstSemicolon) {
    const EntryCase &c = GetParam();
    // The entry sits between two others, so a skipped line must not end the section.
    const FolderSet set = ParseFolderSet(QByteArray("[Local]\n-1;/first\n") + c.line + "\n-1;/last\n");
    // The neighbours give two entries on their own, so a count of 3 means the tested line was
    // taken, and it then sits at index 1.
    ASSERT_EQ(set.IncludeLocal.Count(), c.listed ? 3 : 2);
    EXPECT_EQ(set.IncludeLocal.Dir(set.IncludeLocal.Count() - 1), "/last");
    if (c.listed) {
        EXPECT_EQ(set.IncludeLocal.Dir(1), c.path);
        EXPECT_EQ(set.IncludeLocal.IsEnabled(1), c.enabled);
    }
}
// Just the exact flag text 0 disables: both x and 00 leave the folder on. A line that is a bare
// path counts as enabled, and in "-1;/a;b" the second semicolon belongs to the path, giving /a;b.
INSTANTIATE_TEST_SUITE_P(
    Lines, FolderSetEntry,
    ::testing::Values(EntryCase{"x;/a/b", true, "/a/b", true}, EntryCase{"0;/a/b", true, "/a/b", false},
                      EntryCase{"/a/b", true, "/a/b", true}, EntryCase{"ab", false, "", false},
                      EntryCase{"-1;/a;b", true, "/a;b", true}, EntryCase{"00;/a", true, "/a", true}),
    CaseNamer([](const auto &c) { return std::string(*c.line ? c.line : "empty"); }));

TEST(FolderSets, MissingHeaderLeavesTheLaterSectionsEmpty) {
    // [Offline] is absent here. The sections are looked for in a fixed order, so [ExtOffline] is
    // not picked up in its place and /n lands in no list. ExcludeLocal staying at 1 also shows
    // that /n is not added to the section before.
    const FolderSet set = ParseFolderSet("[Local]\n-1;/m\n\n[ExtLocal]\n-1;/m/x\n\n[ExtOffline]\n-1;/n\n");
    EXPECT_EQ(set.IncludeLocal.Count(), 1);
    EXPECT_EQ(set.ExcludeLocal.Count(), 1);
    EXPECT_EQ(set.IncludeExternal.Count(), 0);
    EXPECT_EQ(set.ExcludeExternal.Count(), 0);
}

TEST(FolderSets, CarriageReturnLineEndsAndManyEntries) {
    QByteArray text = "[Local]\r\n";
    for (int i = 0; i < 300; ++i)
        text += "-1;/music/" + QByteArray::number(i) + "\r\n";
    const FolderSet set = ParseFolderSet(text);
    ASSERT_EQ(set.IncludeLocal.Count(), 300);
    // A carriage return left on the line would make this path differ from the expected one.
    EXPECT_EQ(set.IncludeLocal.Dir(299), "/music/299");
}

TEST(FolderSets, WrittenFileHasTheLayoutAndReadsBackEqual) {
    QTemporaryDir dir;
    FolderSet set;
    set.IncludeLocal.Add("/home/user/Music", true);
    set.IncludeLocal.Add("/home/user/Old", false);
    // The path has a semicolon and a non-ASCII letter. Neither is escaped in the file: the first
    // semicolon on a line ends the flag, so later ones are harmless, and the letter is stored as
    // its two UTF-8 bytes.
    set.IncludeExternal.Add("/mnt/nas/müsic;2", true);
    const QString file = dir.path() + "/default.dir";
    ASSERT_TRUE(WriteFolderSetFile(file, set));
    // The comparison is byte for byte. Empty sections keep their header, a blank line separates
    // sections, and nothing follows the line end of the last header.
    EXPECT_EQ(ReadBytes(file), QByteArray("[Local]\n-1;/home/user/Music\n0;/home/user/Old\n\n[ExtLocal]\n\n"
                                          "[Offline]\n-1;/mnt/nas/m\xC3\xBCsic;2\n\n[ExtOffline]\n"));
    const std::optional<FolderSet> read = ReadFolderSetFile(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->IncludeLocal.List(), set.IncludeLocal.List());
    EXPECT_EQ(read->IncludeLocal.Flags(), set.IncludeLocal.Flags());
    EXPECT_EQ(read->IncludeExternal.List(), set.IncludeExternal.List());

    // A line break inside a folder name would cut its entry into two lines on reading, so the
    // writer turns down the whole set instead of leaving that folder out.
    set.ExcludeLocal.Add("/bad\nname", true);
    EXPECT_FALSE(WriteFolderSetFile(file, set));
    EXPECT_TRUE(ReadFolderSetFile(file)->ExcludeLocal.Count() == 0); // old file kept
    // A file that does not exist reads as an empty set, not as a refusal, so the optional holds a
    // value here. An existing file of zero bytes is refused, as the "empty" format case shows.
    EXPECT_EQ(ReadFolderSetFile(dir.path() + "/none.dir")->IncludeLocal.Count(), 0);
}

// A file that is not a folder set must not become a library of nonsense folders (or of
// none, written over the library's database later): it is refused like an unreadable one.
struct FormatCase {
    const char *name;
    // Held as QByteArray because the binary case contains zero bytes, which would end a C string
    // early; its length of 9 is therefore given explicitly. Its literal is split after \x7F since
    // the following E is a hex digit and would be drawn into the escape.
    QByteArray text;
    bool accepted;
};
// GoogleTest finds this overload through the parameter's type, so it has to stay in the same
// namespace as FormatCase. Failures then show the case name and not the raw contents.
void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.name; }
class FolderSetFormat : public ::testing::TestWithParam<FormatCase> {};
TEST_P(FolderSetFormat, OnlyFolderSetFilesAreRead) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/work.dir";
    ASSERT_TRUE(WriteBytes(file, GetParam().text));
    QString error;
    const std::optional<FolderSet> read = ReadFolderSetFile(file, &error);
    EXPECT_EQ(read.has_value(), GetParam().accepted) << error.toStdString();
    // The message is filled exactly when the file is refused, so an accepted file must leave it
    // empty.
    EXPECT_EQ(error.isEmpty(), GetParam().accepted);
    if (!GetParam().accepted) {
        EXPECT_TRUE(error.startsWith(file)) << error.toStdString();
    }
}
// Acceptance is looser than a strict layout: "reading rules" passes although its lines "ab" and
// "-1;" yield no folder. The check also covers lines the parser would not reach: in "a relative
// folder" [ExtLocal] is missing, yet the entry "music" under [Offline] still gets the file
// refused.
INSTANTIATE_TEST_SUITE_P(
    Files, FolderSetFormat,
    ::testing::Values(
        FormatCase{"written", "[Local]\n-1;/m\n0;/o\n\n[ExtLocal]\n\n[Offline]\n-1;/n\n\n[ExtOffline]\n",
                   true},
        FormatCase{"reading rules", "[Local]\nx;/a/b\n/c\nab\n-1;/a;b\n-1;\n\n[ExtOffline]\n-1;/n\n", true},
        FormatCase{"windows line ends and a byte order mark", "\xEF\xBB\xBF[Local]\r\n-1;/m\r\n", true},
        FormatCase{"only the first header", "[Local]", true}, FormatCase{"empty", "", false},
        FormatCase{"binary",
                   QByteArray("\x7F"
                              "ELF\x02\x01\x00\x00\x00",
                              9) +
                       QByteArray(200, '\x01'),
                   false},
        FormatCase{"not UTF-8", "[Local]\n-1;/m\xFF\xFE\n", false},
        FormatCase{"control characters", "[Local]\n-1;/m\x01x\n", false},
        FormatCase{"another first line", "[Locals]\n-1;/m\n", false},
        FormatCase{"a web page", "<!DOCTYPE html>\n<html><body>-1;/m</body></html>\n", false},
        FormatCase{"words instead of folders", "[Local]\n-1;/m\nsome words here\n", false},
        FormatCase{"a relative folder", "[Local]\n\n[Offline]\n-1;music\n", false}),
    CaseNamer([](const auto &c) { return c.name; }));

TEST(FolderSets, FileNamesAndUserLibraries) {
    // Indexes 0 and 1 have fixed file names whatever name is passed, so "Check out" gives
    // work.dir. From index 2 in these cases the name itself becomes the file name.
    EXPECT_EQ(FolderSetFileName("/c", 0, "Default"), "/c/default.dir");
    EXPECT_EQ(FolderSetFileName("/c", 1, "Check out"), "/c/work.dir");
    EXPECT_EQ(FolderSetFileName("/c", 2, "Jazz"), "/c/Jazz.dir");
    QTemporaryDir dir;
    // The two fixed libraries are spelled in other cases here and must still be left out of the
    // user's list, as must the file without the .dir ending.
    for (const char *name : {"DEFAULT.DIR", "Work.dir", "Jazz.dir", "notes.txt", "Rock.dir"})
        WriteBytes(dir.path() + "/" + name, "[Local]\n");
    EXPECT_EQ(UserLibraryNames(dir.path()), QStringList({"Jazz", "Rock"}));
}

TEST(FolderSets, NamesThatWouldShareAnotherLibrarysFilesAreRefused) {
    const QStringList listed{"Jazz"};
    // Case is ignored, against the reserved names as well as the listed ones: DEFAULT and jazz are
    // both refused. "Jazz_external" is refused while Jazz is listed. The empty name, one with a
    // slash and one with a leading space are turned down too.
    for (const char *name :
         {"music", "Music", "work", "DEFAULT", "check out", "Jazz_external", "jazz", "", "a/b", " x"})
        EXPECT_FALSE(LibraryNameProblem(name, listed).isEmpty()) << name;
    EXPECT_TRUE(LibraryNameProblem("Rock", listed).isEmpty());
}

// The check, the reader and the writer agree: a file the check takes is read into a set the
// writer can write, and what the writer writes the check takes and the reader gives back as
// the same set, through the real files.
bool SameSet(const FolderSet &a, const FolderSet &b) {
    // Pointers to members let one loop cover the four lists. Flags are compared along with the
    // folders, so a folder that merely changed between on and off makes the sets differ.
    for (const auto member : {&FolderSet::IncludeLocal, &FolderSet::ExcludeLocal, &FolderSet::IncludeExternal,
                              &FolderSet::ExcludeExternal})
        if ((a.*member).List() != (b.*member).List() || (a.*member).Flags() != (b.*member).Flags())
            return false;
    return true;
}

std::string Shown(const QByteArray &text) {
    // Line ends are made visible so that a failing text stays on one line of the report. Bytes
    // that are not valid UTF-8 come out as replacement characters.
    return QString::fromUtf8(text).replace('\n', "\\n").replace('\r', "\\r").toStdString();
}

// What a file the check accepted loads as, and whether the library could be saved again
// unchanged; the reason when not.
std::string RoundTripFault(const QByteArray &text, const QString &folder) {
    const QString file = folder + "/jazz.dir";
    if (!WriteBytes(file, text))
        return "cannot write the fixture";
    const std::optional<FolderSet> loaded = ReadFolderSetFile(file);
    // A refusal counts as success here, so a caller that wants proof that files were really loaded
    // has to count the accepted ones itself.
    if (!loaded)
        return {}; // refused: not a folder set, nothing to keep
    QString error;
    // This overwrites the fixture, so the second read below sees what the writer produced and not
    // the original text.
    if (!WriteFolderSetFile(file, *loaded, &error))
        return "the library it loaded cannot be saved: " + error.toStdString();
    const QByteArray written = ReadBytes(file);
    QString problem;
    const std::optional<FolderSet> again = ReadFolderSetFile(file, &problem);
    if (!again)
        return "the saved file is refused: " + problem.toStdString() + " in " + Shown(written);
    // Sets are compared, not bytes, because saving normalises the text: an entry "x;/a/b" loads as
    // enabled and the odd flag x is not kept.
    if (!SameSet(*again, *loaded))
        return "the saved file reads back other folders: " + Shown(written);
    return {};
}

struct RoundTripCase {
    const char *name;
    QByteArray text;
    QStringList local, excludedLocal, external; // as loaded
};
void PrintTo(const RoundTripCase &c, std::ostream *os) {
    *os << c.name;
}
class FolderSetRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};
TEST_P(FolderSetRoundTrip, LoadsTheFoldersMeantAndSavesThemSoTheyLoadAgain) {
    const RoundTripCase &c = GetParam();
    QTemporaryDir dir;
    EXPECT_EQ(RoundTripFault(c.text, dir.path()), "");
    // Parses the original text again, so the expected lists are checked against what was given and
    // not against the saved copy.
    const FolderSet set = ParseFolderSet(c.text);
    EXPECT_EQ(set.IncludeLocal.List(), c.local);
    EXPECT_EQ(set.ExcludeLocal.List(), c.excludedLocal);
    EXPECT_EQ(set.IncludeExternal.List(), c.external);
}
// A header ends the section before it even without a blank line. In "a header too early" [Offline]
// follows [Local] directly, so the skipped [ExtLocal] leaves /n unread and the lists empty.
// Entries with a flag but no folder vanish, leaving just /m.
INSTANTIATE_TEST_SUITE_P(
    Files, FolderSetRoundTrip,
    ::testing::Values(
        RoundTripCase{
            "header right after the entries", "[Local]\n-1;/music\n[ExtLocal]\n", {"/music"}, {}, {}},
        RoundTripCase{"no empty lines at all",
                      "[Local]\n-1;/m\n[ExtLocal]\n-1;/m/x\n[Offline]\n0;/n\n[ExtOffline]\n",
                      {"/m"},
                      {"/m/x"},
                      {"/n"}},
        RoundTripCase{"a header too early", "[Local]\n[Offline]\n-1;/n\n", {}, {}, {}},
        RoundTripCase{"entries without a folder", "[Local]\n-1;\n0;\nx;\n-1;/m\n", {"/m"}, {}, {}},
        RoundTripCase{"a tab and a semicolon in a name", "[Local]\n-1;/m\tx;1\n", {"/m\tx;1"}, {}, {}}),
    CaseNamer([](const auto &c) { return c.name; }));

// A seeded search over texts made of the format's own pieces, and over sets of folders
// made of awkward characters.
TEST(FolderSets, EveryAcceptedFileAndEveryWritableSetSurvivesASaveAndALoad) {
    QTemporaryDir dir;
    // The plain line end is listed twice to double its chance, since texts without line breaks
    // seldom form entries.
    const std::vector<QByteArray> pieces = {
        "[Local]", "[ExtLocal]",  "[Offline]", "[ExtOffline]", "\n", "\n", "\r\n", "\r", "-1;", "0;",   ";",
        "/",       "/m",          "a",         "\xC3\xA9",     "\t", " ",  "[",    "]",  "x",   "\x01", "-",
        "0",       "\xEF\xBB\xBF"};
    // The seed is fixed and the standard defines this generator's output, so a failure repeats on
    // the next run. Values are taken by remainder because the standard distributions may differ
    // between libraries.
    std::mt19937 random(55);
    int accepted = 0;
    for (int round = 0; round < 1500; ++round) {
        // Three texts in four start with the first header; without it as the first line the check
        // refuses the file.
        QByteArray text = random() % 4 ? "[Local]\n" : "";
        for (int n = static_cast<int>(random() % 24); n > 0; --n)
            text += pieces[random() % pieces.size()];
        if (FolderSetFormatProblem(text).isEmpty())
            ++accepted;
        const std::string fault = RoundTripFault(text, dir.path());
        ASSERT_EQ(fault, "") << "for " << Shown(text);
    }
    // Refused texts pass RoundTripFault without testing anything, so at least 151 of the 1500 must
    // have been accepted.
    EXPECT_GT(accepted, 150) << "the search must reach files the check accepts";

    // These pieces imitate the format itself, such as a flag or a header inside a name, or cannot
    // be stored: a line break would split the entry, and the lone surrogate 0xD800 has no valid
    // UTF-8 form.
    const std::vector<QString> characters = {"/",
                                             "a",
                                             "é",
                                             ";",
                                             "\t",
                                             " ",
                                             "[",
                                             "]",
                                             "0",
                                             "-1;",
                                             "\n",
                                             "\r",
                                             QString(QChar(1)),
                                             "[ExtLocal]",
                                             QString(QChar(0xD800))};
    for (int round = 0; round < 1500; ++round) {
        FolderSet set;
        for (FolderList *list :
             {&set.IncludeLocal, &set.ExcludeLocal, &set.IncludeExternal, &set.ExcludeExternal})
            for (int n = static_cast<int>(random() % 3); n > 0; --n) {
                QString folder;
                // Zero to four pieces are joined, so the empty folder name is tried as well.
                for (int k = static_cast<int>(random() % 5); k > 0; --k)
                    folder += characters[random() % characters.size()];
                list->Add(folder, random() % 2);
            }
        const QString file = dir.path() + "/rock.dir";
        // With the previous round's file gone, the read below cannot pick up older contents and
        // take them for this round's.
        QFile::remove(file);
        if (!WriteFolderSetFile(file, set))
            continue; // refused, and said why: nothing is written that would not come back
        QString problem;
        const std::optional<FolderSet> read = ReadFolderSetFile(file, &problem);
        ASSERT_TRUE(read) << problem.toStdString() << " in " << Shown(ReadBytes(file));
        ASSERT_TRUE(SameSet(*read, set)) << Shown(ReadBytes(file));
    }
}

} // namespace

} // namespace foldersets_test
