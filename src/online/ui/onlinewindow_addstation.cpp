// Adding and editing own stations through the add-station window.
#include "core/ui/showmessage.h"
#include "online/radiostate.h"
#include "online/ui/formaddradio.h"
#include "online/ui/onlinewindow.h"
#include "online/ui/stationgrid.h"

// Opens the add-station window for a new or an existing own station and brings what was entered
// into the station table and the Air grid. AddRadio fills the window's ports on first use; its
// Store port then leads back here, to StoreEditedStation when a station number comes along and to
// StoreNewStation otherwise. Both store in the table first, and the window learns from the
// returned bool whether that worked.
TFormAddRadio *OnlineWindow::AddRadio() {
    if (FormAddRadio && !FormAddRadio->Ports.Store) {
        AddRadioPorts &ports = FormAddRadio->Ports;
        ports.Translate = [this](const QString &text) { return Vertaal(text); };
        ports.Store = [this](const TRadioStation &station, std::optional<int> edited) {
            return edited ? StoreEditedStation(*edited, station) : StoreNewStation(station).has_value();
        };
    }
    return FormAddRadio;
}

void OnlineWindow::SB_RadioAddClick() {
    if (TFormAddRadio *form = AddRadio()) {
        form->EditMode = false;
        form->exec();
    }
}

// Indexes the table directly, so the caller must pass an existing station; the own-station range
// is tested only when the entry is stored.
void OnlineWindow::OpenStationEditor(int station) {
    if (TFormAddRadio *form = AddRadio()) {
        form->EditMode = true;
        form->EditStation = station;
        form->Edited = Radio.RadioStations[station];
        form->exec();
    }
}

bool OnlineWindow::StoreEditedStation(int n, const TRadioStation &entered) {
    if (n < kFirstOwnStation || n > Radio.MaxRadioStation)
        return false;
    TRadioStation &station = Radio.RadioStations[n];
    // The entered station replaces the whole record, so the slot's own number is kept aside and
    // put back.
    const QString number = station.Nr;
    station = entered;
    station.Nr = number;
    RadioStationsOpslaan();
    // Rows are matched by the station number they carry, not by position. When no row carries it,
    // the edit is still stored and saved.
    for (int row = 1; row < StringGridRadioAir->RowCount(); ++row)
        if (StringGridRadioAir->RowNumber(row) == n) {
            StringGridRadioAir->SetCells(1, row, station.Name);
            StringGridRadioAir->SetCells(2, row, station.Country);
            StringGridRadioAir->SetCells(3, row, station.Genre);
        }
    return true;
}

std::optional<int> OnlineWindow::StoreNewStation(const TRadioStation &entered) {
    TRadioStation station = entered;
    // One past the highest number in use: with MaxRadioStation at 120 the new station gets "121".
    station.Nr = QString::number(Radio.MaxRadioStation + 1);
    // The table ends at its last own slot: past it a station would overwrite memory.
    const std::optional<int> n = AddOwnStation(Radio, station);
    if (!n) {
        ShowMessage(Vertaal("No room for more own radiostations"));
        return std::nullopt;
    }
    // The old row count is the index of the appended row: a grid of 8 rows (0 to 7) grows to 9 and
    // row 8 is filled.
    const int row = StringGridRadioAir->RowCount();
    StringGridRadioAir->SetRowCount(row + 1);
    StringGridRadioAir->SetCells(0, row, station.Nr);
    StringGridRadioAir->SetCells(1, row, station.Name);
    StringGridRadioAir->SetCells(2, row, station.Country);
    StringGridRadioAir->SetCells(3, row, station.Genre);
    // Ties the row to its table slot; StoreEditedStation finds the row again through this number.
    StringGridRadioAir->SetRowNumber(row, *n);
    StringGridRadioAir->resizeColumnsToContents();
    RadioStationsOpslaan();
    return n;
}
