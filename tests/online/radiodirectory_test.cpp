// The radio directory's country pages taken apart, the station file they give, and the
// filters of the Air and directory grids.
#include "online/radiodirectory.h"
#include "online/stationfiles.h"

#include <gtest/gtest.h>

namespace radiodirectory_test {

namespace {
// One station row of the directory's table, in the cell shapes the page uses.
QStringList Row(const QString &site, const QString &name, const QString &streamCell, const QString &genre) {
    // Each element is one line of the page and the order is fixed: site and name, city, bitrate,
    // stream, genres. The tests lean on these positions: one cuts a row after its third line,
    // another puts empty lines where city and bitrate stand. A new cell here shifts what follows
    // it.
    return {"<tr>",
            "<td><a href=\"" + site + "\"><b>" + name + "</b></a></td>",
            "<td>City</td>",
            "<td>128 kbps</td>",
            streamCell,
            "<td>" + genre + "</td>",
            "</tr>"};
}
// The label is the same for every link, so streams in one cell differ only by their address.
QString Link(const QString &url) { return "<a href=\"" + url + "\">MP3</a>"; }

// Builds a whole page around the given rows. Without the head the Format/Comments line is missing,
// which is what the table is found by. With the footer a further row start and cell follow it, so
// that reading on past the footer would have something to trip over.
QStringList Page(const QList<QStringList> &rows, bool head = true, bool footer = true) {
    QStringList lines{"<html><body>", "<table>"};
    if (head)
        lines << "<tr><th>Station</th><th>Format/Comments</th></tr>";
    for (const QStringList &row : rows)
        lines += row;
    lines << "</table>";
    if (footer)
        lines << "<div id=\"footer\">" << "<tr>" << "<td>after the footer</td>";
    lines << "</body></html>";
    return lines;
}

// Reduces the stations to their names in page order, so a test can compare in one line which rows
// were taken and how often.
QStringList Names(const QVector<TRadioStation> &stations) {
    QStringList names;
    for (const TRadioStation &s : stations)
        names << s.Name;
    return names;
}
} // namespace

TEST(RadioDirectoryPage, CellsGiveNameSiteLastStreamAndGenres) {
    const QVector<TRadioStation> stations = ParseDirectoryPage(
        Page({Row("http://www.one.example/", "One FM", "<td>" + Link("http://one.example/low") + " " +
                                                           Link("http://one.example/high") + "</td>",
                  "Pop, Rock"),
              Row("https://secure.example/", "Secure &amp; Co", "<td>" + Link("https://secure.example/s") + "</td>",
                  "Jazz")}),
        "Czech-Republic");
    // The size is asserted, not just expected, because the lines below index both stations.
    ASSERT_EQ(stations.size(), 2);
    EXPECT_EQ(stations[0].Name, "One FM");
    EXPECT_EQ(stations[0].Website, "www.one.example");
    EXPECT_EQ(stations[0].StreamUrl, "http://one.example/high") << "the last link wins";
    EXPECT_EQ(stations[0].Genre, "Pop, Rock");
    EXPECT_EQ(stations[0].Country, "Czech-Republic");
    EXPECT_EQ(stations[1].Website, "secure.example") << "https loses its scheme too";
    EXPECT_EQ(stations[1].StreamUrl, "https://secure.example/s");
    EXPECT_EQ(stations[1].Name, "Secure &amp; Co") << "texts are kept as the page has them, shown as plain text";
}

TEST(RadioDirectoryPage, OnlyWebStreamsAreTaken) {
    // Each row is named after the first four characters of its stream, giving "mms:", "java",
    // "rtsp" and "http". The one name left therefore tells which scheme got through.
    const QStringList schemes{"mms://m.example/a", "javascript:play()", "rtsp://r.example/a", "http://ok.example/a"};
    QList<QStringList> rows;
    for (const QString &stream : schemes)
        rows << Row("http://site.example/", stream.left(4), "<td>" + Link(stream) + "</td>", "Pop");
    EXPECT_EQ(Names(ParseDirectoryPage(Page(rows), "UK")), QStringList{"http"});
}

TEST(RadioDirectoryPage, TableBoundsAndDamagedRows) {
    // One sound row serves all the cases, so a different result can come only from the page around
    // it. Given twice it yields two stations: equal rows are not merged.
    const QStringList good = Row("http://a.example/", "A", "<td>" + Link("http://a.example/s") + "</td>", "Pop");
    EXPECT_TRUE(ParseDirectoryPage(Page({good}, false), "UK").isEmpty()) << "no table head: no stations";
    EXPECT_EQ(Names(ParseDirectoryPage(Page({good, good}, true, false), "UK")), (QStringList{"A", "A"}))
        << "no footer: the rows read so far";
    EXPECT_EQ(Names(ParseDirectoryPage(Page({good}), "UK")), QStringList{"A"}) << "nothing after the footer";
    // mid(0, 3) keeps the row start, the name cell and the city cell, so the page ends before any
    // stream or genre. The head is recognised here by its bare text, without the tags around it.
    EXPECT_EQ(Names(ParseDirectoryPage(QStringList{"Format/Comments"} + good.mid(0, 3), "UK")), QStringList{})
        << "a row cut off by the page's end is left out";
    // A cell with another attribute before href gives a wrong site, as the page's shape
    // is read by position.
    const QVector<TRadioStation> odd = ParseDirectoryPage(
        QStringList{"Format/Comments", "<tr>", "<td><a class=\"x\" href=\"http://b.example/\" title=\"B\"><b>B</b></a></td>",
                    "", "", "<td>" + Link("http://b.example/s") + "</td>", "<td>Pop</td>"},
        "UK");
    ASSERT_EQ(odd.size(), 1);
    // The start is found properly, but the end is cut by position. The two characters before the
    // closing bracket are dropped, normally the slash and the quote. Here they are the B and the
    // quote, so the rest of the title attribute stays in the site.
    EXPECT_EQ(odd[0].Website, "b.example/\" title=\"");
}

TEST(RadioDirectoryPage, StationFileIsReadBackAsTenLineEntries) {
    TRadioStation station;
    // A line break inside a name would push each later field down by one line. The writer has to
    // turn it into a space, as "A B" below shows.
    station.Name = "A\nB";
    station.Country = "UK";
    station.Genre = "Pop";
    station.Website = "a.example";
    station.StreamUrl = "http://a.example/s";
    const QByteArray text = DirectoryStationsText({station});
    // The ten lines are number 0, name, country, genres, site, two empty ones, the stream as the
    // eighth, 0 and an empty last one. ParseStationEntries counts on this layout when the same
    // text is read back.
    EXPECT_EQ(text, "0\nA B\nUK\nPop\na.example\n\n\nhttp://a.example/s\n0\n\n");
    const QVector<StationEntry> entries = ParseStationEntries(text);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].Station.StreamUrl, "http://a.example/s");
    EXPECT_TRUE(DirectoryStationsText({}).isEmpty());
}

// The page address uses the country in lower case, while the file name keeps its case. The folder
// is named after the host alone, so port 81 is dropped. A missing site or a country that is a
// path, such as "../x", gives an empty result instead of a file name.
TEST(RadioDirectoryPage, AddressAndFileOfACountry) {
    EXPECT_EQ(DirectoryPageAddress("http://127.0.0.1:8080/", "Czech-Republic"), "http://127.0.0.1:8080/czech-republic.html");
    EXPECT_EQ(DirectoryPageAddress("", "UK"), "");
    EXPECT_EQ(DirectoryStationFile("/r/", "http://dir.example:81", "UK"), "/r/dir.example/UK.lst");
    EXPECT_EQ(DirectoryStationFile("/r/", "http://dir.example", "../x"), "");
    EXPECT_EQ(DirectoryStationFile("/r/", "", "UK"), "");
}

TEST(StationFilters, AirCountryGenreAndSearch) {
    TRadioStation s;
    s.Name = "Big";
    s.Genre = "rock, pop";
    s.Country = "UK";
    s.Website = "ro.example";
    // The filter fields are country, genre and search text, in that order. A field left out does
    // not restrict. Country is compared as written, so "Uk" does not find "UK", whereas the search
    // ignores case.
    const struct {
        AirFilter Filter;
        bool Passes;
    } cases[] = {
        {{}, true},
        {{QString("UK"), {}, ""}, true},
        {{QString("Uk"), {}, ""}, false},
        {{QString("Iceland"), {}, ""}, false},
        {{{}, QString("rock"), ""}, true},
        {{{}, QString("Rock"), ""}, false}, // case counts in the genre test
        {{{}, {}, "ROCK"}, true},
        {{{}, {}, "popuk"}, true},   // across the join of genres and country
        {{{}, {}, "ukro"}, true},    // country and site
        {{{}, {}, "jazz"}, false},
    };
    // The search looks through the texts joined without a separator: "rock, pop" and "UK" meet as
    // "popUK", which is why "popuk" passes.
    for (const auto &c : cases)
        EXPECT_EQ(PassesAirFilter(s, c.Filter), c.Passes) << c.Filter.Search.toStdString();
}

TEST(StationFilters, DirectoryGenreAndSearch) {
    // The columns are name, country, genres, site and stream, as in the grid row the filter is
    // given.
    const QStringList row{"Radio One", "UK", "Pop, Rock", "one.example", "http://one.example/s"};
    EXPECT_TRUE(PassesDirectoryFilter(row, {}));
    EXPECT_TRUE(PassesDirectoryFilter(row, {QString("Pop"), ""}));
    EXPECT_FALSE(PassesDirectoryFilter(row, {QString("pop"), ""}));
    EXPECT_TRUE(PassesDirectoryFilter(row, {{}, "POP"}));
    EXPECT_TRUE(PassesDirectoryFilter(row, {{}, "one,uk"})) << "columns joined by commas";
    // Unlike in the Air filter, a comma stands between the columns: the text reads "Radio One,UK",
    // so "one,uk" matches and "oneuk" does not.
    EXPECT_FALSE(PassesDirectoryFilter(row, {{}, "oneuk"}));
}

} // namespace radiodirectory_test
