/*
 * Builds the context menu of a field editor as a flat list, in the order the entries are pushed.
 * Text fields get case conversions and clearing, for the editor and then for the selected rows;
 * number-like fields get renumbering and clearing instead. The clipboard entries close both kinds
 * of menu.
 */
#include "tageditor/fieldmenu.h"

std::vector<FieldMenuEntry> BuildFieldMenu(const FieldMenuContext &context,
                                           const std::function<QString(const QString &)> &translate) {
    auto tr = [&translate](const char *text) { return translate ? translate(text) : QString(text); };
    std::vector<FieldMenuEntry> menu;
    // A separator only ever follows an item.
    auto separator = [&menu] {
        // With an empty text editor and one selected row nothing precedes the clipboard entries,
        // and this test keeps the menu from opening with a separator.
        if (!menu.empty())
            menu.push_back({FieldMenuAction::Separator, QString()});
    };
    if (!IsNumberLikeItem(context.Item)) {
        if (!context.EditorEmpty) {
            menu.push_back({FieldMenuAction::actCapsFirst, tr("Capitalize first letter")});
            menu.push_back({FieldMenuAction::actCapsFirstEach, tr("Capitalize the first letter of each word")});
            menu.push_back({FieldMenuAction::actCapsAll, tr("Capitalize all")});
            menu.push_back({FieldMenuAction::actLowerAll, tr("Lowercase all")});
            menu.push_back({FieldMenuAction::actClear, tr("Clear")});
        }
        // The group needs at least two rows and does not depend on the editor's text, so it also
        // appears when the editor is empty.
        if (context.SelectedRows > 1) {
            separator();
            const QString prefix = tr("Selection") + ", " + TagFieldName(context.Item) + ": ";
            menu.push_back({FieldMenuAction::actCapsFirstSelection, prefix + tr("Capitalize first letter")});
            menu.push_back({FieldMenuAction::actCapsFirstEachSelection,
                            prefix + tr("Capitalize the first letter of each word")});
            menu.push_back({FieldMenuAction::actCapsAllSelection, prefix + tr("Capitalize all")});
            menu.push_back({FieldMenuAction::actClearSelection, prefix + tr("Clear")});
        }
    } else {
        if (context.IsTrackEditor && context.SelectedRows > 1)
            menu.push_back({FieldMenuAction::actRenumber, tr("Renumber tracks")});
        // Number-like fields clear through TextClear, not actClear, so a handler has to know both.
        if (!context.EditorEmpty)
            menu.push_back({FieldMenuAction::TextClear, tr("Clear")});
    }
    separator();
    if (context.HasSelectedText) {
        menu.push_back({FieldMenuAction::TextCut, tr("Cut")});
        menu.push_back({FieldMenuAction::TextCopy, tr("Copy")});
    }
    // Paste is added without a condition, so the menu is never empty.
    menu.push_back({FieldMenuAction::TextPaste, tr("Paste")});
    return menu;
}
