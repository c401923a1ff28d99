// wikiartist.h — artist names in the forms the encyclopedia's article titles and the
// music-information service expect, with a small built-in table of exceptions for each.
#pragma once
#include <QString>
#include <utility>
#include <vector>

using ArtistNameTable = std::vector<std::pair<QString, QString>>; // key in ASCII lower case, replacement

// "_": an encyclopedia article name (table hit as it stands, else blanks as "_").
// "+": the service's spelling (table replacement, then blanks as "+").
// Any other separator: the artist unchanged.
QString MakeWikiArtist(const QString &artist, QChar separator);

// The "+" form ready to go into a query: everything is percent-encoded except "+" and the
// "%HH" escapes the table already holds, so "AC&DC" cannot add a parameter of its own.
QString ServiceArtistQueryValue(const QString &artist);

// Percent-encodes a query value, keeping "+" and well-formed "%HH" escapes.
QString EncodeQueryValueKeepingEscapes(const QString &value);

// The article addresses: english + "/wiki/" + name, or "http://" + language + "." +
// domain + "/wiki/" + name. Empty when the site or domain is not configured.
QString WikiArticleUrlEN(const QString &englishSite, const QString &artist);
QString WikiArticleUrlLanguage(const QString &language, const QString &domain, const QString &artist);

// The tables in use; tests may replace them.
ArtistNameTable &WikiArtistTable();
ArtistNameTable &ServiceArtistTable();

