// Damaged tags must load (and save) without a crash or a hang: byte-flipped copies of
// fixtures that cover every version, flag and frame kind the reader handles.
#include "tags/id3v2/id3v2.h"

#include "id3v2_fixtures.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <random>

namespace id3v2_mutation_test {

using namespace fixture;

namespace {

QList<QByteArray> Seeds() {
    const QByteArray comm = Bytes({1, 'e', 'n', 'g', 0xFF, 0xFE, 'd', 0, 0, 0, 0xFF, 0xFE, 'x', 0});
    return {
        Tag(2, Frame22("TT2", Text("Title")) + Frame22("TOR", Text("1969")) +
                   Frame22("COM", Text(QByteArray("eng\0c", 5))) +
                   Frame22("PIC", Bytes({0, 'P', 'N', 'G', 3, 0, 1, 2}))),
        Tag(3,
            Bytes({0, 0, 0, 6, 0, 0, 0, 0, 0, 0}) + Frame23("TIT2", Bytes({0, 'a', 0xFF, 0x00, 0xE0})) +
                Frame23("COMM", comm) + Frame23("TRCK", Text("5/12")) + Frame23("TXXX", Text("k\0v")) +
                QByteArray(20, 0),
            0xC0),
        Tag(4,
            Bytes({0, 0, 0, 6, 1, 0}) + Frame24("TIT2", Bytes({0, 0, 0, 2, 3, 'a'}), 0x0001) +
                Frame24("TPE1", Bytes({9, 3, 'G'}), 0x0040) +
                Frame24("TALB", Bytes({3, 0xFF, 0x00, 0xE0}), 0x0002) +
                Frame24("WXXX", Bytes({1, 0xFF, 0xFE, 'd', 0, 0, 0, 'u'})) + Frame24("USLT", comm) +
                Frame24("APIC", Text(QByteArray("image/png\0\x03\0data", 16))),
            0x50) +
            "3DI" + Bytes({4, 0, 0x50, 0, 0, 0, 0}),
    };
}

} // namespace

TEST(Id3v2Mutation, FlippedBytesNeverCrashOrHang) {
    QTemporaryDir dir;
    const QString path = dir.filePath("damaged.mp3");
    std::mt19937 random(20240501); // fixed seed: the same copies on every run
    int loaded = 0;
    for (const QByteArray &seed : Seeds()) {
        for (int copy = 0; copy < 200; ++copy) {
            QByteArray bytes = seed + Audio();
            const int flips = 1 + int(random() % 4);
            for (int i = 0; i < flips; ++i) {
                // Mostly inside the tag, where the sizes and flags are.
                const auto at = qsizetype(random() % uint32_t(seed.size() + 8));
                bytes[at] = char(random() % 4 == 0 ? 0xFF : random() & 0xFF);
            }
            ASSERT_TRUE(WriteBytes(path, bytes));
            TID3v2 tag;
            ASSERT_TRUE(tag.ReadFromFile(path));
            loaded += tag.Exists;
            if (copy % 25 == 0) { // saving walks the old tag once more, converting it
                tag.SetTitle("Saved");
                EXPECT_TRUE(tag.SaveToFile(path));
                TID3v2 again;
                EXPECT_TRUE(again.ReadFromFile(path));
                EXPECT_EQ(again.Title, "Saved");
            }
        }
    }
    EXPECT_GT(loaded, 300);
}

} // namespace id3v2_mutation_test
