#include "online/radiostation.h"

#include "online/onlinestate.h"

std::array<TRadioStation, kLastStationSlot + 1> RadioStations;

std::optional<int> StationNumberFromText(const QString &text) {
    // Longer than any slot number: also keeps the sum below from overflowing.
    if (text.isEmpty() || text.size() > 6)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

std::optional<int> NumberAfterOwnStationRemoved(int number, int removed) {
    if (number == removed)
        return std::nullopt;
    if (removed >= kFirstOwnStation && number > removed && number <= kLastStationSlot)
        return number - 1;
    return number;
}

bool RemoveOwnStation(int index) {
    if (index < kFirstOwnStation || index > MaxRadioStation || MaxRadioStation > kLastStationSlot)
        return false;
    for (int i = index; i < MaxRadioStation; ++i)
        RadioStations[i] = RadioStations[i + 1];
    RadioStations[MaxRadioStation] = TRadioStation();
    --MaxRadioStation;
    return true;
}

std::optional<int> AddOwnStation(const TRadioStation &station) {
    if (MaxRadioStation < kLastListStation || MaxRadioStation >= kLastStationSlot)
        return std::nullopt;
    ++MaxRadioStation;
    RadioStations[MaxRadioStation] = station;
    return MaxRadioStation;
}
