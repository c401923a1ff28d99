// oggroundtrip.h — the round trip of TOpusTag, shared by the Vorbis and the Opus target:
// read, change one comment, save, read again. Every other comment, the stream's other
// header packets and its audio packets and pages must come back as they were.
#pragma once
#include "roundtrip.h"
#include "tags/ogg/opustag.h"

#include <QList>
#include <array>

namespace fuzz {

struct OggLayout {
    QByteArray Prefix;          // bytes before the first page
    QList<QByteArray> Headers;  // the first stream's header packets but the comment packet
    QList<QByteArray> Packets;  // its later packets, whole
    QList<QByteArray> Pages;    // its pages after the headers: flags, granule, lacing, body
    QList<QByteArray> Others;   // pages of other streams as they stand
    QByteArray Trailing;        // bytes after the last whole page
    bool CrcsValid = true;
};

inline uint32_t OggCrc(const QByteArray &page) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (qsizetype i = 0; i < page.size(); ++i) {
        const uint8_t byte = i >= 22 && i < 26 ? 0 : uint8_t(page[i]);
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

// Walked here, not by the class under test. A page that does not fit ends the walk.
inline OggLayout WalkOgg(const QByteArray &file) {
    OggLayout layout;
    qsizetype pos = file.indexOf("OggS");
    if (pos < 0) {
        layout.Prefix = file;
        return layout;
    }
    layout.Prefix = file.left(pos);
    bool haveSerial = false;
    uint32_t serial = 0;
    int headerCount = 3; // Vorbis and Theora; Opus has two
    QByteArray packet;
    int packetIndex = 0;
    while (pos + 27 <= file.size() && file.mid(pos, 4) == "OggS") {
        const auto *p = reinterpret_cast<const uint8_t *>(file.constData() + pos);
        const int segments = p[26];
        if (pos + 27 + segments > file.size())
            break;
        qsizetype bodySize = 0;
        for (int i = 0; i < segments; ++i)
            bodySize += p[27 + i];
        const qsizetype pageSize = 27 + segments + bodySize;
        if (pos + pageSize > file.size())
            break;
        const QByteArray page = file.mid(pos, pageSize);
        const uint32_t stored = uint32_t(p[22]) | uint32_t(p[23]) << 8 | uint32_t(p[24]) << 16 | uint32_t(p[25]) << 24;
        layout.CrcsValid = layout.CrcsValid && stored == OggCrc(page);
        const uint32_t pageSerial = uint32_t(p[14]) | uint32_t(p[15]) << 8 | uint32_t(p[16]) << 16 | uint32_t(p[17]) << 24;
        if (!haveSerial) {
            haveSerial = true;
            serial = pageSerial;
        }
        if (pageSerial != serial) {
            layout.Others.append(page);
            pos += pageSize;
            continue;
        }
        if (packetIndex >= headerCount) // sequence number and checksum change when headers move
            layout.Pages.append(page.mid(5, 1) + page.mid(6, 8) + page.mid(26));
        qsizetype at = 27 + segments;
        for (int i = 0; i < segments; ++i) {
            packet += page.mid(at, p[27 + i]);
            at += p[27 + i];
            if (p[27 + i] == 255)
                continue;
            if (packetIndex == 0 && packet.startsWith("OpusHead"))
                headerCount = 2;
            if (packetIndex >= headerCount)
                layout.Packets.append(packet);
            else if (packetIndex != 1)
                layout.Headers.append(packet);
            ++packetIndex;
            packet.clear();
        }
        pos += pageSize;
    }
    layout.Packets.append(packet); // an unfinished last packet
    layout.Trailing = file.mid(pos);
    return layout;
}

inline QString AsciiUpper(const QString &name) {
    QString upper = name;
    for (QChar &c : upper)
        if (c >= QChar('a') && c <= QChar('z'))
            c = QChar(c.unicode() - 32);
    return upper;
}

// Each comment by its place and name (saves write names in capitals). PADDING comments
// belong to the save's own layout and are left out.
inline Fields CommentsOf(const TOpusTag &tag, const QString &skipped) {
    Fields fields;
    int index = 0;
    for (const TOpusTagFrame &frame : tag.Frames) {
        const QString name = AsciiUpper(frame.Name);
        if (name == QLatin1String("PADDING") || name == skipped)
            continue;
        fields[QString("%1 %2").arg(index++, 4, 10, QChar('0')).arg(name)] =
            QString::number(frame.Format) + ":" + QString::fromLatin1(frame.Stream);
    }
    fields["vendor"] = tag.Vendor;
    return fields;
}

inline int OggRoundTrip(const char *fileName, const uint8_t *data, size_t size) {
    const QString path = WriteInput(fileName, data, size);
    if (path.isEmpty())
        return 0;
    TOpusTag tag;
    if (tag.LoadFromFile(path) != TOpusTag::kOk)
        return 0;
    const QByteArray before = InputBytes(data, size);

    // Either a common name or that of a text comment the file already has, however odd; a
    // picture's name is read as a picture whatever it holds, so it is not set as text.
    static const char *const names[] = {"TITLE", "ARTIST", "ALBUM", "COMMENT", "DESCRIPTION"};
    const uint8_t pick = size > 1 ? data[size - 2] : 0;
    QString name = QString::fromLatin1(names[pick % 5]);
    if (pick & 0x80 && tag.Count() > 0 && tag.Frames[size_t(pick % tag.Count())].Format == TOpusTagFrame::kText)
        name = AsciiUpper(tag.Frames[size_t(pick % tag.Count())].Name);
    if (name == QLatin1String("PADDING"))
        return 0;
    const QString newValue = NewValue(data, size);
    Fields expected = CommentsOf(tag, name);
    // The first comment of that name changes, later ones go, as the tag editor's one box does.
    const int first = tag.FrameExists(name);
    for (int i = tag.Count() - 1; i > first && first >= 0; --i)
        if (AsciiUpper(tag.Frames[size_t(i)].Name) == name)
            tag.DeleteFrame(i);
    if (newValue.isEmpty())
        tag.DeleteFrameByName(name);
    else
        tag.ReplaceText(first >= 0 ? tag.Frames[size_t(first)].Name : name, newValue);

    if (tag.SaveToFile(path) != TOpusTag::kOk) {
        ExpectUnchangedFile(before, path);
        return 0;
    }
    TOpusTag again;
    if (again.LoadFromFile(path) != TOpusTag::kOk)
        Fail("the saved file no longer reads");
    Fields after = CommentsOf(again, name);
    // A stream without a vendor gets a stand-in, as the format's writer does.
    if (expected.at("vendor").isEmpty() && after["vendor"] == QLatin1String("Unknown vendor"))
        after["vendor"].clear();
    const QString key = "set " + name;
    const int found = again.FrameExists(name);
    after[key] = found < 0 ? QString() : again.Frames[size_t(found)].GetAsText();
    if (found >= 0 && again.Frames[size_t(found)].Format != TOpusTagFrame::kText)
        Fail("the changed comment " + Shown(name) + " is no longer text");
    for (size_t i = size_t(found) + 1; found >= 0 && i < again.Frames.size(); ++i)
        if (AsciiUpper(again.Frames[i].Name) == name)
            Fail("a second " + Shown(name) + " comment came back");
    ExpectFields(expected, after, key, newValue);

    const OggLayout old = WalkOgg(before), now = WalkOgg(ReadAll(path));
    ExpectSameBytes("bytes before the first page", old.Prefix, now.Prefix);
    if (old.Headers != now.Headers)
        Fail("the identification or setup header changed");
    if (old.Packets != now.Packets)
        Fail("audio packets changed: " + std::to_string(old.Packets.size()) + " -> " +
             std::to_string(now.Packets.size()));
    if (old.Pages != now.Pages)
        Fail("audio pages changed: " + std::to_string(old.Pages.size()) + " -> " + std::to_string(now.Pages.size()));
    if (old.Others != now.Others)
        Fail("pages of other streams changed");
    ExpectSameBytes("bytes after the last page", old.Trailing, now.Trailing);
    if (old.CrcsValid && !now.CrcsValid)
        Fail("a rewritten page has a wrong checksum");
    return 0;
}

} // namespace fuzz
