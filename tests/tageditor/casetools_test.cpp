// The case tools and the word lists that steer them.
#include "support/casename.h"
#include "support/tempdir.h"
#include "tageditor/casetools.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace casetools_test {

namespace {
// Goes through SetIgnoreWords instead of filling IgnoreWords by hand, so the rows below run on the
// words in whatever form the setter gives them. No replace pair is added, so only the case rules
// shape the results.
TaggerWordLists Ignoring(const QStringList &words) {
    TaggerWordLists lists;
    lists.SetIgnoreWords(words);
    return lists;
}

// Input and Want hold UTF-8 bytes that the test decodes with fromUtf8. Input also feeds CaseNamer,
// so editing it can rename the test.
struct CaseCase {
    const char *Input;
    CaseConversion Conversion;
    const char *Want;
};
class CaseConversions : public ::testing::TestWithParam<CaseCase> {};

TEST_P(CaseConversions, GiveTheDocumentedResult) {
    const TaggerWordLists lists = Ignoring({"in", "THE", "the"});
    EXPECT_EQ(ConvertCase(QString::fromUtf8(GetParam().Input), GetParam().Conversion, lists),
              QString::fromUtf8(GetParam().Want));
}

// An ignored word keeps its small letter except at the start: "in the park" gives "In the Park". A
// dot, a colon, a bracket or a digit lets the next letter start a word, a hyphen does not, hence
// "12Th" but "Hide-and-seek". Blank text shrinks to nothing for EachWord and FirstWord, while
// CapsAll and LowerAll leave it as it is. The ß must survive CapsAll, which plain QString::toUpper
// would turn into SS.
INSTANTIATE_TEST_SUITE_P(
    TagEditor, CaseConversions,
    ::testing::Values(CaseCase{"the quick brown fox", CaseConversion::EachWord, "The Quick Brown Fox"},
                      CaseCase{"walk in the park", CaseConversion::EachWord, "Walk in the Park"},
                      CaseCase{"in the park", CaseConversion::EachWord, "In the Park"},
                      CaseCase{"(open door)", CaseConversion::EachWord, "(Open Door)"},
                      CaseCase{"hide-and-seek", CaseConversion::EachWord, "Hide-and-seek"},
                      CaseCase{"12th avenue", CaseConversion::EachWord, "12Th Avenue"},
                      CaseCase{"live.at:home", CaseConversion::EachWord, "Live.At:Home"},
                      CaseCase{"OPEN DOOR NOW", CaseConversion::FirstWord, "Open door now"},
                      CaseCase{"ÉCOLE ÖL", CaseConversion::EachWord, "École Öl"},
                      CaseCase{"   ", CaseConversion::FirstWord, ""},
                      CaseCase{" \t ", CaseConversion::EachWord, ""},
                      CaseCase{"   ", CaseConversion::CapsAll, "   "},
                      CaseCase{"   ", CaseConversion::LowerAll, "   "},
                      CaseCase{"straße é", CaseConversion::CapsAll, "STRAßE É"},
                      CaseCase{"ÄBC Déf", CaseConversion::LowerAll, "äbc déf"}),
    CaseNamer([](const auto &c) { return c.Input; }));

TEST(CaseTools, TrimTakesBlanksControlsC1AndDirectionMarks) {
    // Blanks and control characters alternate at both ends, so trimming one kind after the other
    // in a single pass would stop too early. The characters from 0x80 up are added as QChar
    // because single bytes of that value in the literal would be invalid UTF-8.
    const QString padded = QString::fromUtf8("\t\r\n \x01") + QChar(0x85) + QChar(0x9F) + QChar(0x200E) + "a b" +
                           QChar(0x200F) + QChar(0x80) + " \x7f";
    EXPECT_EQ(TrimTagText(padded), "a b");
    // QString::trimmed counts U+00A0 as white space and would drop it, so it cannot take the place
    // of TrimTagText.
    EXPECT_EQ(TrimTagText(QString::fromUtf8("\u00A0x\u00A0")), QString::fromUtf8("\u00A0x\u00A0"))
        << "a no-break space is no control character";
}

TEST(CaseTools, CapsAllLowerCasesAndReplacesOnlyWhenPairsExist) {
    TaggerWordLists lists;
    EXPECT_EQ(ConvertCase("Mc Donald", CaseConversion::CapsAll, lists), "MC DONALD");
    // ReplaceFrom and ReplaceTo are parallel lists: entry k of one belongs to entry k of the
    // other. The blank in "mc " is part of the match, so "mc donald" closes up to "macdonald".
    lists.ReplaceFrom << "mc " << "Donald";
    lists.ReplaceTo << "mac" << "x";
    EXPECT_EQ(ConvertCase("Mc Donald", CaseConversion::CapsAll, lists), "MACDONALD")
        << "lower-cased, then replaced, then upper-cased; the pair with a capital never matches";
    // Capitals are set after the replacement: the blank is gone by then, so one word remains and
    // its d stays small.
    EXPECT_EQ(CapitalizeWords("mc donald", false, lists), "Macdonald");
}

TEST(CaseTools, LaterPairsSeeEarlierResults) {
    TaggerWordLists lists;
    lists.ReplaceFrom << "a" << "bb";
    lists.ReplaceTo << "b" << "c";
    // The order of the pairs matters: with "bb" first, "aab" would hold no match for it and end as
    // "bbb".
    EXPECT_EQ(ReplaceWords("aab", lists), "cb") << "aab, then bbb, then cb";
}

// From and To are compared only when IsPair is true; the rows for refused lines leave them empty.
struct PairCase {
    const char *Line;
    bool IsPair;
    const char *From, *To;
};
class ReplaceLines : public ::testing::TestWithParam<PairCase> {};

TEST_P(ReplaceLines, SplitLikeACommaList) {
    QString from, to;
    ASSERT_EQ(ParseReplacePair(QString::fromUtf8(GetParam().Line), from, to), GetParam().IsPair);
    if (GetParam().IsPair) {
        EXPECT_EQ(from, QString::fromUtf8(GetParam().From));
        EXPECT_EQ(to, QString::fromUtf8(GetParam().To));
    }
}

// Quotes let a field hold a blank or a comma, and a doubled quote inside them counts as one.
// Outside quotes, blanks around a field are dropped, but a blank within it makes the line no pair.
INSTANTIATE_TEST_SUITE_P(TagEditor, ReplaceLines,
                         ::testing::Values(PairCase{"foo,bar", true, "foo", "bar"},
                                           PairCase{"  foo , bar  ", true, "foo", "bar"},
                                           PairCase{"\"a b\",c", true, "a b", "c"},
                                           PairCase{"\"say \"\"hi\"\"\",x", true, "say \"hi\"", "x"},
                                           PairCase{"\"x,y\",\"1 2\"", true, "x,y", "1 2"},
                                           PairCase{"a b,c", false, "", ""}, PairCase{"a", false, "", ""},
                                           PairCase{"", false, "", ""}, PairCase{"a,b,c", false, "", ""}),
                         CaseNamer([](const auto &c) { return c.Line; }));

TEST(WordLists, FilesAreReadSortedOnceAndWithoutRegardToCase) {
    QTemporaryDir dir;
    // The second "the" ends in CR LF, so it merges with the first only if the carriage return is
    // removed as well.
    ASSERT_TRUE(WriteBytes(dir.path() + "/ignore_words.txt", "the\nOf\nand\nthe\r\nÉt\n"));
    ASSERT_TRUE(WriteBytes(dir.path() + "/replace_words.txt", "foo,bar\na b,c\n\n\"x y\",z\nsingle\n"));
    const TaggerWordLists lists = ReadWordLists(dir.path());
    EXPECT_EQ(lists.IgnoreWords, (QStringList{"and", "of", "the", QString::fromUtf8("ét")}));
    EXPECT_TRUE(lists.IsIgnored("OF"));
    EXPECT_TRUE(lists.IsIgnored(QString::fromUtf8("ÉT")));
    // The unquoted "a b,c", the empty line and "single" are skipped without ending the read, and
    // the two good pairs keep the order of the file.
    EXPECT_EQ(lists.ReplaceFrom, (QStringList{"foo", "x y"}));
    EXPECT_EQ(lists.ReplaceTo, (QStringList{"bar", "z"}));
}

TEST(WordLists, MissingFilesLeaveTheListsEmpty) {
    QTemporaryDir dir;
    const TaggerWordLists lists = ReadWordLists(dir.path() + "/absent");
    EXPECT_TRUE(lists.IgnoreWords.isEmpty());
    EXPECT_TRUE(lists.ReplaceFrom.isEmpty());
    // With no ignore file there are no built-in words either: "in" and "the" get capitals here,
    // unlike in the table above.
    EXPECT_EQ(CapitalizeWords("walk in the park", false, lists), "Walk In The Park");
}
} // namespace

} // namespace casetools_test
