// unknowncover.h — the picture shown where no cover can be shown: a grey disc with a
// question mark, drawn by the program itself so it never depends on a file.
#pragma once
#include <QImage>

QImage UnknownCoverImage(); // 80 x 80
