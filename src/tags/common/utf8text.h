// utf8text.h — tag text that should be UTF-8 but sometimes is not.
#pragma once
#include <QByteArrayView>
#include <QString>

namespace tagbytes {

// Strict UTF-8: sequences of 1 to 4 bytes, no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(QByteArrayView bytes);

// Decodes valid UTF-8 as such; anything else is read whole as ISO-8859-1, so a value from an
// older tagger keeps all its characters instead of being cut at the first foreign byte.
QString Utf8OrLatin1(QByteArrayView bytes);

} // namespace tagbytes
