// radiostation.h — one internet radio station and the layout of the station table.
#pragma once
#include <QChar>
#include <QString>
#include <array>
#include <optional>

struct TRadioStation {
    QString Nr; // line 1 of the station's entry, as it was written
    QString Name, Country, Genre;
    QString Website; // without the scheme
    QString Logo, StreamUrl;
    QChar TitleOrder = u'0'; // '1': stream titles give the title first; anything else: artist first
};

// Slot 0 is the work slot of a station played from a directory list, 1..2000 hold the
// downloaded list by its numbers, 2001.. the user's own stations by their position.
constexpr int kDirectoryStationSlot = 0;
constexpr int kFirstListStation = 1, kLastListStation = 2000;
constexpr int kFirstOwnStation = 2001, kLastStationSlot = 2200;
constexpr int kMaxOwnStations = kLastStationSlot - kLastListStation;

class RadioState;

inline bool IsStationSlot(int n) {
    return n >= 0 && n <= kLastStationSlot;
}

// Reads a station number written by this program or the station list: plain decimal
// digits only, so "12abc", "-3" or " 7" never pick a slot by accident.
std::optional<int> StationNumberFromText(const QString &text);

// The own stations are numbered by position, so removing one shifts every later one
// down. Gives the number a reference to `number` must become after `removed` was taken
// out, or nothing when it named the removed station itself.
std::optional<int> NumberAfterOwnStationRemoved(int number, int removed);

// Takes own station `index` out of the table and closes the gap.
// False when `index` is not an own station.
bool RemoveOwnStation(RadioState &radio, int index);
// Appends an own station; nothing when all 200 own slots are taken.
std::optional<int> AddOwnStation(RadioState &radio, const TRadioStation &station);
