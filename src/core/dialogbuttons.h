// dialogbuttons.h — the button description of the own message box and its walk into the
// buttons one call shows.
#pragma once
#include <QString>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

// Entries of a modal result, a caption and an optional flag text holding "isdefault"
// and/or "isselected" (any case).
using Btns = std::vector<std::variant<int, QString>>;

struct DialogButton {
    int ModalResult = 0;
    QString Caption;
};

struct DialogButtonLayout {
    std::vector<DialogButton> Buttons;
    int EntryCount = 0;     // entries walked, with or without a button
    int DefaultButton = -1; // index into Buttons, -1 for none
    int FocusButton = -1;
    // The spacing of the button row, or nullopt when a single entry flips the reading
    // direction and leaves the spacing as it was.
    std::optional<int> Spacing;
};

// A description that cannot be walked; thrown before anything is shown.
class BtnsError : public std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// Walks the description. An empty caption makes no button but counts as an entry; a lone
// integer at the end is ignored. Throws BtnsError with the position (from 0) of the fault.
DialogButtonLayout WalkBtns(const Btns &btns);
