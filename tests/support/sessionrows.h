// sessionrows.h — finding the rows a user looks for in the running program's grids.
#pragma once
#include "support/usersession.h"

// The first data row of the grid with a cell reading `text`; -1 when none has.
inline int RowWithText(const UserSession &user, const QString &grid, const QString &text) {
    for (int row = 1; row < user.GridRows(grid); ++row)
        for (int col = 0; col < 7; ++col)
            if (user.CellText(grid, row, col) == text)
                return row;
    return -1;
}

// The first data row of a song grid whose title (column 3) reads `title`; -1 when none has.
inline int RowWithTitle(const UserSession &user, const QString &grid, const QString &title) {
    for (int row = 1; row < user.GridRows(grid); ++row)
        if (user.CellText(grid, row, 3) == title)
            return row;
    return -1;
}

// The grid's column as shown, data rows only.
inline QStringList ColumnTexts(const UserSession &user, const QString &grid, int col) {
    QStringList texts;
    for (int row = 1; row < user.GridRows(grid); ++row)
        texts << user.CellText(grid, row, col);
    return texts;
}

// Clicks "All" in the artist list and waits until the song grid lists `songs` rows.
inline bool ListWholeLibrary(UserSession &user, int songs) {
    return user.ClickCell("LB_Artist1", 0) &&
           user.WaitUntil([&] { return user.GridRows("SG_All") == songs + 1; });
}
