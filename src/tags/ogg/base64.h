// base64.h — RFC 4648 Base64 (standard alphabet, "=" padding) for pictures in Ogg comments.
#pragma once
#include <QByteArray>

// No line breaks; a last group of 1 or 2 bytes ends in "==" or "=".
QByteArray EncodeBase64(const QByteArray &source);
// Skips every byte outside the alphabet and "=" (line breaks, spaces). A tail without its
// padding still decodes: 2 characters give 1 byte, 3 give 2, as some writers leave "=" out.
QByteArray DecodeBase64(const QByteArray &source);
