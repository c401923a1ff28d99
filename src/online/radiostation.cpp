/*
 * Turns text into station numbers and keeps the user's own stations without gaps at the end of the
 * station table. MaxRadioStation marks the last own station, and adding or removing one moves it
 * by one. After a removal, stored station numbers are corrected with NumberAfterOwnStationRemoved.
 */
#include "online/radiostation.h"

#include "online/radiostate.h"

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
    // With 2005 removed, 2006 becomes 2005 and 2004 stays; removing a list station shifts nothing.
    if (removed >= kFirstOwnStation && number > removed && number <= kLastStationSlot)
        return number - 1;
    return number;
}

bool RemoveOwnStation(RadioState &radio, int index) {
    if (index < kFirstOwnStation || index > radio.MaxRadioStation || radio.MaxRadioStation > kLastStationSlot)
        return false;
    for (int i = index; i < radio.MaxRadioStation; ++i)
        radio.RadioStations[i] = radio.RadioStations[i + 1];
    // The last station now also sits one slot lower, so its old slot is emptied.
    radio.RadioStations[radio.MaxRadioStation] = TRadioStation();
    --radio.MaxRadioStation;
    return true;
}

std::optional<int> AddOwnStation(RadioState &radio, const TRadioStation &station) {
    if (radio.MaxRadioStation < kLastListStation || radio.MaxRadioStation >= kLastStationSlot)
        return std::nullopt;
    ++radio.MaxRadioStation;
    radio.RadioStations[radio.MaxRadioStation] = station;
    return radio.MaxRadioStation;
}
