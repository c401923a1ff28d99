// radiodirectory.h — the outside radio directory's country pages taken apart into station
// files, and the filters of the Air and directory grids.
#pragma once
#include "online/radiostation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The country page: the site + "/" + the lower-case country + ".html"; empty without a
// usable site.
QString DirectoryPageAddress(const QString &site, const QString &country);
// The country's station file in a folder named after the directory's host:
// radioDir + host + "/" + country + ".lst"; empty without a usable site or country.
QString DirectoryStationFile(const QString &radioDir, const QString &site, const QString &country);

// The stations of a country page, scanned line by line from the station table's head to the
// footer (or the page's end). Only http and https streams are taken: the addresses come
// from an outside page and are played.
QVector<TRadioStation> ParseDirectoryPage(const QStringList &lines, const QString &country);
// Whether a page holds the station table's head at all: a page without it is not a
// directory page (an error page, a moved site, garbage), and gives no list.
bool DirectoryPageHasTable(const QStringList &lines);
// The station file: 10-line entries "0", name, country, genres, web site, "", "", stream, "0", "".
QByteArray DirectoryStationsText(const QVector<TRadioStation> &stations);

// The Air grid's filter; a test is off while its optional is empty.
struct AirFilter {
    std::optional<QString> Country, Genre;
    QString Search; // empty: no search
};
bool PassesAirFilter(const TRadioStation &station, const AirFilter &filter);

// The directory grid's filter on a row's columns 1..5 (name, country, genres, site, stream).
struct DirectoryFilter {
    std::optional<QString> Genre;
    QString Search;
};
bool PassesDirectoryFilter(const QStringList &columns, const DirectoryFilter &filter);
