// The slugs that cache file names depend on, and the HTML entities of downloaded texts.
#include "core/slugs.h"

#include <functional>
#include <gtest/gtest.h>

namespace slugs_test {

namespace {
// Runs a table of texts through the slug and entity converters and compares the results as UTF-8.
// Each row carries its own converter, so one test body serves artists, titles, albums and
// entities. The expected texts are fixed by cache files that already carry such names: a converter
// that changes its result no longer finds them.
struct SlugCase {
    const char *name;
    std::function<QString(const QString &)> convert;
    const char *input, *want;
};
// Binds the second argument of ConvertArtist so that it fits the one-argument form of a row. The
// flag is captured by value, because the lambda outlives this call.
auto Artist(bool removeSpaces) {
    return [removeSpaces](const QString &t) { return ConvertArtist(t, removeSpaces); };
}
class Slug : public ::testing::TestWithParam<SlugCase> {};
} // namespace

TEST_P(Slug, MatchesTheCacheNames) {
    EXPECT_EQ(GetParam().convert(QString::fromUtf8(GetParam().input)).toUtf8().toStdString(),
              GetParam().want);
}
// Some rows depend on order or on an exception. In "&amp;lt;" the ampersand is decoded first,
// giving "&lt;" and then "<". "Rain Song - Live" turns each space into a dash beside the one
// already there, hence three, while an artist's double space gives a single dash. Only ASCII
// letters are lowered, so "ÄRGER" keeps its first letter. A title loses "(Live)" only with a space
// before the bracket. The long name for CCR applies only while spaces become dashes; without them
// it is "ccr".
INSTANTIATE_TEST_SUITE_P(
    Slugs, Slug,
    ::testing::Values(SlugCase{"ArtistAnd", Artist(false), "Bread & Butter Duo", "bread-and-butter-duo"},
                      SlugCase{"ArtistAndNoSpaces", Artist(true), "Bread & Butter Duo", "breadandbutterduo"},
                      SlugCase{"ArtistApostrophe", Artist(false), "Sun N' Moon", "sun-n-moon"},
                      SlugCase{"ArtistSlash", Artist(false), "A/B", "ab"},
                      SlugCase{"ArtistFullStop", Artist(false), "Mr. Blue", "mr-blue"},
                      SlugCase{"ArtistCommaBetweenSpaces", Artist(false), "a , b", "a-b"},
                      SlugCase{"ArtistCcr", Artist(false), "C.C.R.", "creedence-clearwater-revival"},
                      SlugCase{"ArtistCcrUpper", Artist(false), "CCR", "creedence-clearwater-revival"},
                      SlugCase{"ArtistCcrForCovers", Artist(true), "C.C.R.", "ccr"},
                      SlugCase{"ArtistOuterSpaces", Artist(false), " The  Group ", "-the-group-"},
                      SlugCase{"ArtistNonAsciiKeepsCase", Artist(false), "ÄRGER", "Ärger"},
                      SlugCase{"ArtistTabPasses", Artist(false), "A\tB", "a\tb"},
                      SlugCase{"ArtistEmpty", Artist(false), "", ""},
                      SlugCase{"TitleLive", ConvertTitle, "Don't Wait Up (Live)", "dont-wait-up"},
                      SlugCase{"TitleDemo", ConvertTitle, "Who's There? [Demo]", "whos-there"},
                      SlugCase{"TitleUnplugged", ConvertTitle, "Layla (UNPLUGGED)", "layla"},
                      SlugCase{"TitleKeepsFullStop", ConvertTitle, "Mr. Grey Sky", "mr.-grey-sky"},
                      SlugCase{"TitleDashes", ConvertTitle, "Rain Song - Live", "rain-song---live"},
                      SlugCase{"TitleBracketWithoutSpace", ConvertTitle, "Song(live)", "song(live)"},
                      SlugCase{"TitleEmpty", ConvertTitle, "", ""},
                      SlugCase{"Album", ConvertAlbum, "A Night in the City", "anightinthecity"},
                      SlugCase{"AlbumKeepsFullStop", ConvertAlbum, "Dr. Brown's Lonely Nights",
                               "dr.brownslonelynights"},
                      SlugCase{"AlbumEmpty", ConvertAlbum, "", ""},
                      SlugCase{"EntityAmp", ReplaceHTMLQoutes, "Rock &amp; Roll", "Rock & Roll"},
                      SlugCase{"EntityEscapedLt", ReplaceHTMLQoutes, "&amp;lt;", "<"},
                      SlugCase{"EntityUpperCase", ReplaceHTMLQoutes, "&AMP;", "&"},
                      SlugCase{"EntityAumlLower", ReplaceHTMLQoutes, "&Auml;", "ä"},
                      SlugCase{"EntityAll", ReplaceHTMLQoutes, "&quot;&euml;&ouml;&eacute;&apos;&gt;&nbsp;",
                               "\"ëöé'>&nbsp;"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace slugs_test
