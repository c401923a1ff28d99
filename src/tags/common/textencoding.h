// textencoding.h — decoders for the text encodings tag formats store: ISO-8859-1, UTF-16
// with or without a byte-order mark, and UTF-8; plus the trim and name rules tag fields share.
#pragma once
#include <QByteArrayView>
#include <QString>

namespace tagtext {

// Every byte b becomes U+00b, so no byte is left undecoded.
QString DecodeLatin1(QByteArrayView bytes);

// Invalid sequences become U+FFFD rather than passing raw bytes on.
QString DecodeUtf8(QByteArrayView bytes);

// A leading FF FE or FE FF mark decides the byte order and is dropped; without one,
// `bigEndianWithoutMark` decides. Surrogate pairs are joined; a lone half becomes U+FFFD.
// An odd last byte is ignored.
QString DecodeUtf16(QByteArrayView bytes, bool bigEndianWithoutMark);

// Drops leading and trailing characters with codes up to 32 (spaces, controls, zeros).
QString TrimControl(const QString &text);
QStringView TrimControl(QStringView text); // the same, without making a string

// Whether two names are the same, the ASCII letters compared without their case and every
// other character as it is: how the formats match item and field names. Nothing is copied.
bool SameAsciiName(QStringView a, QStringView b);
bool SameAsciiName(QByteArrayView a, QByteArrayView b);
// The ASCII letters in upper case, every other character as it is; in place for a text
// handed over that nobody else holds.
QString AsciiUpper(QString text);

} // namespace tagtext
