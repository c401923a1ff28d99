// oggroundtrip.h — the round trip of TOpusTag, shared by the Vorbis and the Opus target:
// read, change one comment, save, read again. Every other comment, the stream's other
// header packets and its audio packets and pages must come back as they were.
#pragma once
#include "roundtrip.h"
#include "tags/ogg/opustag.h"

#include <QByteArrayView>
#include <array>
#include <utility>
#include <vector>

namespace fuzz {

// The pieces of a file, as views into it (the file must outlive its layout). A packet that
// lies on one page is a view too; one that spans pages is gathered into bytes of its own.
struct OggLayout {
    QByteArrayView Prefix;              // bytes before the first page
    std::vector<QByteArray> Headers;    // the first stream's header packets but the comment packet
    std::vector<QByteArray> Packets;    // its later packets, whole
    // Its pages after the headers: flags and granule, then lacing and body (the sequence
    // number and checksum change when headers move).
    std::vector<std::pair<QByteArrayView, QByteArrayView>> Pages;
    std::vector<QByteArrayView> Others; // pages of other streams as they stand
    QByteArrayView Trailing;            // bytes after the last whole page
    bool CrcsValid = true;
};

// Not traced for coverage, and kept out of line so that its caller's tracing does not take
// it in: the checksum's loop says nothing about the class under test, and tracing it would
// cost more than the rest of the walk. (Only clang traces it.)
#if defined(__clang__)
#define VYK_FUZZ_UNTRACED __attribute__((no_sanitize("coverage"), noinline))
#else
#define VYK_FUZZ_UNTRACED
#endif
VYK_FUZZ_UNTRACED inline uint32_t OggCrc(QByteArrayView page) {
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
    const uint32_t *entries = table.data();
    const auto *bytes = reinterpret_cast<const uint8_t *>(page.data());
    uint32_t crc = 0;
    for (qsizetype i = 0; i < page.size(); ++i) {
        const uint8_t byte = i >= 22 && i < 26 ? 0 : bytes[i]; // the checksum's own field counts as 0
        crc = (crc << 8) ^ entries[(crc >> 24) ^ byte];
    }
    return crc;
}

inline uint32_t OggUInt32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Walked here, not by the class under test. A page that does not fit ends the walk. The
// checksums are checked only when asked (CrcsValid stays true otherwise).
inline OggLayout WalkOgg(const QByteArray &file, bool checkCrcs = true) {
    OggLayout layout;
    layout.Pages.reserve(8);
    layout.Packets.reserve(8);
    qsizetype pos = file.indexOf("OggS");
    if (pos < 0) {
        layout.Prefix = file;
        return layout;
    }
    layout.Prefix = QByteArrayView(file).first(pos);
    bool haveSerial = false;
    uint32_t serial = 0;
    int headerCount = 3; // Vorbis and Theora; Opus has two
    QByteArrayView run;  // the current packet's bytes on this page
    QByteArray gathered; // and those on earlier pages
    bool spans = false;
    auto take = [&] {
        if (!spans)
            return QByteArray::fromRawData(run.data(), run.size());
        QByteArray packet = std::exchange(gathered, QByteArray());
        packet.append(run);
        spans = false;
        return packet;
    };
    int packetIndex = 0;
    while (pos + 27 <= file.size() && QByteArrayView(file).sliced(pos, 4) == "OggS") {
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
        const QByteArrayView page = QByteArrayView(file).sliced(pos, pageSize);
        layout.CrcsValid = layout.CrcsValid && (!checkCrcs || OggUInt32(p + 22) == OggCrc(page));
        const uint32_t pageSerial = OggUInt32(p + 14);
        if (!haveSerial) {
            haveSerial = true;
            serial = pageSerial;
        }
        if (pageSerial != serial) {
            layout.Others.push_back(page);
            pos += pageSize;
            continue;
        }
        if (packetIndex >= headerCount)
            layout.Pages.emplace_back(page.sliced(5, 9), page.sliced(26));
        if (!run.isEmpty() || spans) { // a packet goes on from the page before
            gathered += run;
            spans = true;
        }
        qsizetype at = 27 + segments;
        run = page.sliced(at, 0);
        for (int i = 0; i < segments; ++i) {
            run = QByteArrayView(run.data(), run.size() + p[27 + i]);
            at += p[27 + i];
            if (p[27 + i] == 255)
                continue;
            QByteArray packet = take();
            if (packetIndex == 0 && packet.startsWith("OpusHead"))
                headerCount = 2;
            if (packetIndex >= headerCount)
                layout.Packets.push_back(std::move(packet));
            else if (packetIndex != 1)
                layout.Headers.push_back(std::move(packet));
            ++packetIndex;
            run = page.sliced(at, 0);
        }
        pos += pageSize;
    }
    layout.Packets.push_back(take()); // an unfinished last packet
    layout.Trailing = QByteArrayView(file).sliced(pos);
    return layout;
}

inline QString AsciiUpper(const QString &name) {
    QString upper = name;
    for (QChar &c : upper)
        if (c >= QChar('a') && c <= QChar('z'))
            c = QChar(c.unicode() - 32);
    return upper;
}

// Whether two names are the same once their ASCII letters are in capitals (saves write
// names in capitals), without making the capital forms.
inline bool SameUpper(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        x = x >= u'a' && x <= u'z' ? char16_t(x - 32) : x;
        y = y >= u'a' && y <= u'z' ? char16_t(y - 32) : y;
        if (x != y)
            return false;
    }
    return true;
}

struct OggComment {
    QString Name;
    int32_t Format = 0;
    QByteArray Stream;
    bool operator==(const OggComment &other) const {
        return Format == other.Format && Stream == other.Stream && SameUpper(Name, other.Name);
    }
};

// Each comment in its place, but the one being set. PADDING comments belong to the save's
// own layout and are left out.
inline std::vector<OggComment> CommentsOf(const TOpusTag &tag, const QString &skipped) {
    std::vector<OggComment> comments;
    comments.reserve(tag.Frames.size());
    for (const TOpusTagFrame &frame : tag.Frames)
        if (!SameUpper(frame.Name, u"PADDING") && !SameUpper(frame.Name, skipped))
            comments.push_back({frame.Name, frame.Format, frame.Stream});
    return comments;
}

// The comments as fields by their place and name, for the report of what differs.
inline Fields FieldsOf(const std::vector<OggComment> &comments, const QString &vendor) {
    Fields fields;
    int index = 0;
    for (const OggComment &comment : comments)
        fields[QString("%1 %2").arg(index++, 4, 10, QChar('0')).arg(AsciiUpper(comment.Name))] =
            QString::number(comment.Format) + ":" + QString::fromLatin1(comment.Stream);
    fields["vendor"] = vendor;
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
    const std::vector<OggComment> expected = CommentsOf(tag, name);
    const QString vendorBefore = tag.Vendor;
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
    const std::vector<OggComment> after = CommentsOf(again, name);
    QString vendorAfter = again.Vendor;
    // A stream without a vendor gets a stand-in, as the format's writer does.
    if (vendorBefore.isEmpty() && vendorAfter == QLatin1String("Unknown vendor"))
        vendorAfter.clear();
    const int found = again.FrameExists(name);
    const QString setValue = found < 0 ? QString() : again.Frames[size_t(found)].GetAsText();
    if (found >= 0 && again.Frames[size_t(found)].Format != TOpusTagFrame::kText)
        Fail("the changed comment " + Shown(name) + " is no longer text");
    for (size_t i = size_t(found) + 1; found >= 0 && i < again.Frames.size(); ++i)
        if (AsciiUpper(again.Frames[i].Name) == name)
            Fail("a second " + Shown(name) + " comment came back");
    // Compared as they stand; only a difference is spelled out field by field.
    if (setValue != newValue || vendorAfter != vendorBefore || after != expected) {
        const QString key = "set " + name;
        Fields fieldsAfter = FieldsOf(after, vendorAfter);
        fieldsAfter[key] = setValue;
        ExpectFields(FieldsOf(expected, vendorBefore), fieldsAfter, key, newValue);
        Fail("the comments changed"); // the fields' report found the difference in their order
    }

    const QByteArray saved = ReadAll(path);
    // The saved pages' checksums matter only where the input's were right.
    const OggLayout old = WalkOgg(before);
    const OggLayout now = WalkOgg(saved, old.CrcsValid);
    if (old.Prefix != now.Prefix)
        ExpectSameBytes("bytes before the first page", old.Prefix.toByteArray(), now.Prefix.toByteArray());
    if (old.Headers != now.Headers)
        Fail("the identification or setup header changed");
    if (old.Packets != now.Packets)
        Fail("audio packets changed: " + std::to_string(old.Packets.size()) + " -> " +
             std::to_string(now.Packets.size()));
    if (old.Pages != now.Pages)
        Fail("audio pages changed: " + std::to_string(old.Pages.size()) + " -> " + std::to_string(now.Pages.size()));
    if (old.Others != now.Others)
        Fail("pages of other streams changed");
    if (old.Trailing != now.Trailing)
        ExpectSameBytes("bytes after the last page", old.Trailing.toByteArray(), now.Trailing.toByteArray());
    if (old.CrcsValid && !now.CrcsValid)
        Fail("a rewritten page has a wrong checksum");
    return 0;
}

} // namespace fuzz
