// coverthumbroles.h — what the cover browser's album thumbnails keep as item data: the
// browser fills them, the browser side of the window reads the album back from them.
#pragma once
#include <Qt>

constexpr int kThumbTextRole = Qt::UserRole;     // a song of the album by number, "-1" for "No Album"
constexpr int kThumbFileRole = Qt::UserRole + 1; // the picture shown
