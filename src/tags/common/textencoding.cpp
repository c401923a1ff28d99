/*
 * Turns stored tag bytes into text and holds the trimming and ASCII-case rules applied to it. The
 * decoders have no error result: they return text for whatever bytes they are given. The trim and
 * comparison work runs on views or raw units, so a string is built only where one is returned.
 */
#include "tags/common/textencoding.h"

namespace tagtext {

QString DecodeLatin1(QByteArrayView bytes) {
    return QString::fromLatin1(bytes);
}

QString DecodeUtf8(QByteArrayView bytes) {
    return QString::fromUtf8(bytes);
}

QString DecodeUtf16(QByteArrayView bytes, bool bigEndianWithoutMark) {
    bool bigEndian = bigEndianWithoutMark;
    qsizetype start = 0;
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<uint8_t>(bytes[0]), b1 = static_cast<uint8_t>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) {
            bigEndian = false;
            start = 2;
        } else if (b0 == 0xFE && b1 == 0xFF) {
            bigEndian = true;
            start = 2;
        }
    }
    // The division drops an odd last byte: 7 bytes with a mark hold (7 - 2) / 2 = 2 units.
    const qsizetype units = (bytes.size() - start) / 2;
    QString text;
    text.reserve(units);
    auto unitAt = [&](qsizetype i) -> char16_t {
        const auto a = static_cast<uint8_t>(bytes[start + 2 * i]),
                   b = static_cast<uint8_t>(bytes[start + 2 * i + 1]);
        // The bytes 20 AC in big-endian order and AC 20 in little-endian order both give U+20AC.
        return bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    };
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = unitAt(i);
        // The bound on i + 1 keeps unitAt inside the bytes. D83D DE00 is kept as a pair and both
        // units are consumed; in D83D 0041 only the first becomes U+FFFD and the "A" is read on
        // the next turn.
        if (QChar::isHighSurrogate(unit) && i + 1 < units && QChar::isLowSurrogate(unitAt(i + 1))) {
            text.append(QChar(unit));
            text.append(QChar(unitAt(++i)));
        } else if (QChar::isSurrogate(unit)) {
            text.append(QChar(QChar::ReplacementCharacter));
        } else {
            text.append(QChar(unit));
        }
    }
    return text;
}

QStringView TrimControl(QStringView text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    // For text made only of blanks, begin has reached end, so this is an empty view.
    return text.sliced(begin, end - begin);
}

QString TrimControl(const QString &text) {
    const QStringView trimmed = TrimControl(QStringView(text));
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

namespace {
template <typename Unit> bool SameIgnoringAsciiCase(const Unit *a, const Unit *b, qsizetype size) {
    // Bytes above 0x7F stay unchanged even where char is signed, since a negative value fails the
    // first comparison.
    auto upper = [](Unit c) { return c >= 'a' && c <= 'z' ? Unit(c - 32) : c; };
    for (qsizetype i = 0; i < size; ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}
} // namespace

bool SameAsciiName(QStringView a, QStringView b) {
    return a.size() == b.size() && SameIgnoringAsciiCase(a.utf16(), b.utf16(), a.size());
}

bool SameAsciiName(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() && SameIgnoringAsciiCase(a.data(), b.data(), a.size());
}

QString AsciiUpper(QString text) {
    for (QChar &c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return text;
}

} // namespace tagtext
