// fieldmenu.h — what the field editors' context menu offers, built afresh for each opening
// from the editor's field, its text and the selection.
#pragma once
#include "tageditor/tagitems.h"

#include <QString>
#include <functional>
#include <vector>

// The actions of the field menu (the window's action list) and the clipboard items.
enum class FieldMenuAction {
    Separator,
    actCapsFirst,
    actCapsFirstEach,
    actCapsAll,
    actLowerAll,
    actClear,
    actCapsFirstSelection,
    actCapsFirstEachSelection,
    actCapsAllSelection,
    actClearSelection,
    actRenumber,
    TextClear,
    TextCut,
    TextCopy,
    TextPaste,
};

struct FieldMenuEntry {
    FieldMenuAction Action;
    QString Caption;
    bool operator==(const FieldMenuEntry &) const = default;
};

struct FieldMenuContext {
    TTagItem Item = taArtiest;
    bool IsTrackEditor = false; // Edit_Track, the only editor that renumbers
    bool EditorEmpty = true;
    bool HasSelectedText = false;
    int SelectedRows = 0;
};

// The entries in menu order; captions pass through `translate` except the field captions
// and the joints between the parts.
std::vector<FieldMenuEntry> BuildFieldMenu(const FieldMenuContext &context,
                                           const std::function<QString(const QString &)> &translate);
