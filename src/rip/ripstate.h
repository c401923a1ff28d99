// ripstate.h — what was read from the optical drive last: the texts of every CD track or
// DVD chapter, the kind of disc, the chosen DVD title and the disc's CD-Text.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

// One track of the CD or one chapter of the DVD title.
struct TCD {
    QString Artist, Title, Album, Time, Reserved, Year, Genre, Comment, Composer, Copyright, OrigArtist;
};

// A disc has at most 99 tracks; a DVD title's chapters are cut off there as well, so no
// row of the CD grid ever names a record past the last.
constexpr int kCDTrackRecords = 99;

enum DiscKind : uint8_t { kDiscNone = 0, kDiscAudioCD = 1, kDiscDVD = 2 };

class RipState : public QObject {
    Q_OBJECT
public:
    explicit RipState(QObject *parent = nullptr);

    // Record i belongs to track i + 1, the CD grid's row i + 1.
    std::array<TCD, kCDTrackRecords> CDTracks;
    // Which tracks of the audio CD read last hold data, not sound: they are never ripped.
    std::array<bool, kCDTrackRecords> DataTrack{};
    uint8_t DiscType = kDiscNone;
    QString DVDTitle; // the chosen title's number as text
    // "KEY=value" texts, each ended by a zero byte, the list by an empty text; empty when
    // the disc has none.
    QByteArray CDTextData;

    // Whether grid row `row` (from 1) stands for a data track of an audio CD.
    bool IsDataRow(int row) const {
        return DiscType == kDiscAudioCD && row >= 1 && row <= kCDTrackRecords && DataTrack[size_t(row - 1)];
    }
};
