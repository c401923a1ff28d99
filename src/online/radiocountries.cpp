/*
 * Holds the fixed list of directory countries, built on the first call and shared by later ones.
 */
#include "online/radiocountries.h"

const QStringList &RadioDirectoryCountries()
{
    // The spelling matters beyond display: DirectoryPageAddress puts the lowercased entry into the
    // page address and DirectoryStationFile uses it unchanged as file name, so a corrected
    // spelling would point to another page and file.
    static const QStringList countries = {
        "Albania",     "Andorra",   "Armenia",   "Austria",       "Azerbaijan", "Belarus",    "Belgium",
        "Bosnia",      "Bulgaria",  "Croatia",   "Czech-Republic", "Danmark",   "Estonia",    "Faroe",
        "Finland",     "France",    "Georgia",   "Germany",       "Gibraltar",  "Greece",     "Hungary",
        "Iceland",     "Ireland",   "Italy",     "Kosovo",        "Latvia",     "Liechtenstein", "Lithuania",
        "Luxembourg",  "Macedonia", "Malta",     "Moldova",       "Monaco",     "Montenegro", "Netherlands",
        "Norway",      "Poland",    "Portugal",  "Romania",       "Russia",     "San-Marino", "Serbia",
        "Slovakia",    "Slovenia",  "Spain",     "Sweden",        "Switzerland", "Turkey",    "Ukraine",
        "UK",          "Vatican"};
    return countries;
}
