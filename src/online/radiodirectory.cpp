#include "online/radiodirectory.h"

#include "core/webhosts.h"
#include "library/namelist.h"
#include "online/radioplayer.h"
#include "online/stationfiles.h"

#include <QUrl>

namespace {
const QString kTableHead = "Format/Comments";
const QString kFooter = "div id=\"footer\"";

// The text before `marker`; empty when the marker is missing, so a broken cell gives an
// empty field instead of the rest of the line.
QString Before(const QString &text, const QString &marker) {
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? QString() : text.left(at);
}

// The name cell `<td><a href="http://www.site.example/"><b>Name</b></a></td>`: the web site
// without its scheme and trailing "/", and the name.
void ReadNameCell(const QString &line, TRadioStation &station) {
    const qsizetype href = line.indexOf("href");
    QString rest = href < 0 ? line : line.mid(href + 6); // past `href="`
    for (const QString &scheme : {QStringLiteral("http://"), QStringLiteral("https://")})
        if (rest.startsWith(scheme)) {
            rest = rest.mid(scheme.size());
            break;
        }
    station.Website = Before(rest, "\">");
    station.Website.chop(1);
    const qsizetype bold = rest.indexOf("<b>");
    station.Name = bold < 0 ? QString() : Before(rest.mid(bold + 3), "</b>");
}

// The stream cell: the address of its last link.
QString ReadStreamCell(QString line) {
    for (qsizetype href = line.indexOf("href"); href >= 0; href = line.indexOf("href"))
        line = line.mid(href + 6); // past `href="`
    return Before(line, "\">");
}
} // namespace

QString DirectoryPageAddress(const QString &site, const QString &country) {
    const QString base = CleanWebHost(site);
    if (base.isEmpty() || country.isEmpty())
        return {};
    return base + "/" + QString::fromUtf8(QUrl::toPercentEncoding(country.toLower())) + ".html";
}

QString DirectoryStationFile(const QString &radioDir, const QString &site, const QString &country) {
    const QString host = QUrl(CleanWebHost(site)).host();
    // The country comes from the fixed list; one holding a path separator is never ours.
    if (host.isEmpty() || country.isEmpty() || country.contains('/') || country.startsWith('.'))
        return {};
    return radioDir + host + "/" + country + ".lst";
}

QVector<TRadioStation> ParseDirectoryPage(const QStringList &lines, const QString &country) {
    QVector<TRadioStation> stations;
    qsizetype i = 0;
    while (i < lines.size() && !lines.at(i).contains(kTableHead))
        ++i;
    ++i; // past the head
    while (i < lines.size()) {
        const QString &line = lines.at(i++);
        if (line.contains(kFooter))
            break;
        if (!line.contains("<tr>"))
            continue;
        if (i + 4 >= lines.size())
            break; // a row cut off by the page's end
        TRadioStation station;
        ReadNameCell(lines.at(i), station);
        const QString stream = ReadStreamCell(lines.at(i + 3));
        const QString &genreLine = lines.at(i + 4);
        i += 5;
        station.Genre = Before(genreLine.mid(4), "</td>");
        station.Country = country;
        station.StreamUrl = stream;
        station.Nr = "0";
        if (IsPlayableStreamUrl(stream))
            stations.append(station);
        if (genreLine.contains(kFooter))
            break;
    }
    return stations;
}

bool DirectoryPageHasTable(const QStringList &lines) {
    for (const QString &line : lines)
        if (line.contains(kTableHead))
            return true;
    return false;
}

QByteArray DirectoryStationsText(const QVector<TRadioStation> &stations) {
    QStringList lines;
    for (const TRadioStation &s : stations) {
        QStringList entry{"0", s.Name, s.Country, s.Genre, s.Website, "", "", s.StreamUrl, "0", ""};
        // A line break inside a field would shift every later line of the file.
        for (QString &field : entry)
            field.replace('\r', ' ').replace('\n', ' ');
        lines += entry;
    }
    return lines.isEmpty() ? QByteArray() : (lines.join('\n') + '\n').toUtf8();
}

bool PassesAirFilter(const TRadioStation &station, const AirFilter &filter) {
    if (filter.Country && station.Country != *filter.Country)
        return false;
    if (filter.Genre && !station.Genre.contains(*filter.Genre))
        return false;
    if (!filter.Search.isEmpty() &&
        !AsciiUpper(station.Name + station.Genre + station.Country + station.Website).contains(AsciiUpper(filter.Search)))
        return false;
    return true;
}

bool PassesDirectoryFilter(const QStringList &columns, const DirectoryFilter &filter) {
    if (filter.Genre && !columns.value(2).contains(*filter.Genre))
        return false;
    if (!filter.Search.isEmpty() && !columns.join(',').toLower().contains(filter.Search.toLower()))
        return false;
    return true;
}
