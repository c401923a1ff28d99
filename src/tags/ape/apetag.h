// apetag.h — the APE tag at the end of a file (before an optional 128-byte ID3v1 block):
// a list of named items, read whole and saved as an APEv2 tag that keeps every item the
// caller does not set.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// One item as stored. Data holds the value bytes exactly as in the file (a binary cover item
// keeps its description and picture bytes there); Value is its text, trimmed like the player
// shows it. Items are written from Data and Flags, so carried items come back unchanged.
struct RField {
    QString Name;
    QString Value;
    uint32_t Flags = 0; // bits 1-2: 0 UTF-8 text, 1 binary, 2 external link
    QByteArray Data;
    // A binary value left in the file (see TAPETag::ReadBinaryData); a save copies it from there.
    bool DataSkipped = false;

    bool IsBinary() const { return ((Flags >> 1) & 3) == 1; }
};

class TAPETag {
public:
    TAPETag() { ResetData(); }

    QList<RField> Fields; // the items in file order
    bool Exists = false;  // a sound APE footer was found
    int32_t Version = 0;  // the footer's version word (1000 APEv1, 2000 APEv2)
    int32_t Size = 0;     // the footer's tag size: items plus footer, header not counted
    int64_t FileSize = 0; // size of the examined file in bytes
    // Binary values (cover pictures) are read only on request: the player reads text items,
    // and a library scan should not pull every picture through memory.
    bool ReadBinaryData = false;

    // Empties the items, the dropped names and the footer values; ReadBinaryData stays as set.
    void ResetData();

    // True when the 32 bytes before the end of the file (before a trailing ID3v1 block)
    // could be read, tag or not; Exists tells whether a tag was found. A footer whose size or
    // item count does not fit the file counts as no tag.
    bool ReadFromFile(const QString &fileName);

    // The value of the first item whose name equals `name`, ignoring case; empty if none.
    QString GetField(const QString &name) const;
    // Appends an item; an item of the same name is neither replaced nor removed.
    void SetField(const QString &name, const QString &value);
    // Old items of these names (ignoring case) are not carried over by the next save: how a
    // reading editor removes a field it emptied.
    QStringList DroppedNames;

    // Replaces the file's APE tag by an APEv2 tag holding Fields, followed by the old items
    // with a valid key whose names (ignoring case) are neither among Fields nor among
    // DroppedNames, with their flags,
    // and last the file's ID3v1 block if it had one. The file is replaced atomically: on
    // any failure it is untouched. False when the file is missing, read-only, has a damaged
    // APE footer (the cut point is then unknown), an item name is not a valid APE key, or
    // writing fails.
    bool SaveToFile(const QString &fileName);

    // A valid APEv2 key: 2 to 255 ASCII characters 0x20 to 0x7E, not ID3, TAG, OggS or MP+.
    static bool IsValidKey(const QString &name);
};
