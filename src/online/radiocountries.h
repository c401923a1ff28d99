// radiocountries.h — the countries of the radio directory: the items of its country box,
// which also name the directory's country pages and station files.
#pragma once
#include <QStringList>

const QStringList &RadioDirectoryCountries();
