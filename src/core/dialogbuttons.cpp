/*
 * Turns a flat list of result number, caption and optional flag text into a button layout. One
 * index moves through the list, and a value of the wrong type throws with its zero-based position.
 */
#include "core/dialogbuttons.h"

namespace {
[[noreturn]] void Fail(const char *format, std::size_t position) {
    throw BtnsError(QString::fromLatin1(format).arg(position).toStdString());
}

std::optional<int> SpacingFor(int entries) {
    switch (entries) {
    case 1:
        return std::nullopt;
    case 2:
        return 200;
    case 3:
        return 90;
    case 4:
        return 45;
    default:
        return 30;
    }
}
} // namespace

DialogButtonLayout WalkBtns(const Btns &btns) {
    if (btns.empty())
        throw BtnsError("There are no items in Btns array");
    DialogButtonLayout layout;
    std::size_t p = 0;
    // A lone element at the end starts no entry and is ignored.
    while (p + 1 < btns.size()) {
        if (!std::holds_alternative<int>(btns[p]))
            Fail("A integer was expected at position %1 in Btns array", p);
        const int result = std::get<int>(btns[p++]);
        if (!std::holds_alternative<QString>(btns[p]))
            Fail("A string was expected at position %1 in Btns array", p);
        const QString &caption = std::get<QString>(btns[p]);
        if (!caption.isEmpty()) {
            layout.Buttons.push_back({result, caption});
            ++p;
        }
        // An empty caption is consumed here as a flag text that holds neither word.
        if (p < btns.size() && std::holds_alternative<QString>(btns[p])) {
            const QString flags = std::get<QString>(btns[p]).toLower();
            // Flag text is non-empty only when this entry has just stored its button, so a
            // matching flag never picks up -1.
            const int last = static_cast<int>(layout.Buttons.size()) - 1;
            if (flags.contains("isdefault"))
                layout.DefaultButton = last;
            if (flags.contains("isselected"))
                layout.FocusButton = last;
            ++p;
        }
        // Entries with an empty caption count too, so they affect the spacing though they add no
        // button: {1, "OK", 2, ""} gives one button and a spacing of 200.
        ++layout.EntryCount;
    }
    layout.Spacing = SpacingFor(layout.EntryCount);
    return layout;
}
