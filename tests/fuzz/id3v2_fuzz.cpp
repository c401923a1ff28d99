// Feeds arbitrary bytes to TID3v2 as the start of an MP3 file: read, change one field, save,
// and read again. Every other field, the embedded picture and the bytes after the tag must
// come back as they were.
#include "roundtrip.h"
#include "tags/coverextract.h"
#include "tags/id3v2/id3v2.h"

namespace {

using TextField = QString TID3v2::*;
using Setter = void (TID3v2::*)(const QString &);

struct Field {
    const char *Name;
    TextField Member;
    Setter Set; // nullptr: read only
};

const Field kFields[] = {
    {"GroupTitle", &TID3v2::GroupTitle, &TID3v2::SetGroupTitle},
    {"Title", &TID3v2::Title, &TID3v2::SetTitle},
    {"SubTitle", &TID3v2::SubTitle, &TID3v2::SetSubTitle},
    {"Artist", &TID3v2::Artist, &TID3v2::SetArtist},
    {"Orchestra", &TID3v2::Orchestra, &TID3v2::SetOrchestra},
    {"Conductor", &TID3v2::Conductor, &TID3v2::SetConductor},
    {"Interpreted", &TID3v2::Interpreted, &TID3v2::SetInterpreted},
    {"OrigArtist", &TID3v2::OrigArtist, &TID3v2::SetOrigArtist},
    {"Album", &TID3v2::Album, &TID3v2::SetAlbum},
    {"OrigTitle", &TID3v2::OrigTitle, &TID3v2::SetOrigTitle},
    {"Year", &TID3v2::Year, &TID3v2::SetYear},
    {"OrigYear", &TID3v2::OrigYear, &TID3v2::SetOrigYear},
    {"Genre", &TID3v2::Genre, &TID3v2::SetGenre},
    {"Comment", &TID3v2::Comment, &TID3v2::SetComment},
    {"Composer", &TID3v2::Composer, &TID3v2::SetComposer},
    {"Encoder", &TID3v2::Encoder, &TID3v2::SetEncoder},
    {"Copyright", &TID3v2::Copyright, &TID3v2::SetCopyright},
    {"Language", &TID3v2::Language, nullptr},
    {"Link", &TID3v2::Link, &TID3v2::SetLink},
    {"Software", &TID3v2::Software, &TID3v2::SetSoftware},
    // SizeText is not compared: it comes from TSIZ, a version 2.3 frame that the 2.4 tag a
    // save writes has no place for.
    {"Lyrics", &TID3v2::Lyrics, &TID3v2::SetLyrics},
};

// An Encoder beginning "iTunes" makes Software read "iTunes", whatever its own frame holds,
// as files iTunes encoded are read.
bool EncodedByITunes(const TID3v2 &tag) {
    return tag.Encoder.startsWith(QLatin1StringView("iTunes"));
}

// Every field of `again` but the one set must read as in `before`, field by field: no maps
// of copied names and values are built for the comparison. Software follows a changed
// Encoder: "iTunes" after an iTunes encoder; else its frame's text, which an iTunes encoder
// before hid from the read, so it is compared only when none did.
void ExpectOtherFieldsKept(const TID3v2 &before, const TID3v2 &again, const Field *changed) {
    for (const Field &field : kFields) {
        if (&field == changed)
            continue;
        if (field.Member == &TID3v2::Software && changed->Member == &TID3v2::Encoder) {
            if (EncodedByITunes(again))
                fuzz::ExpectField(field.Name, again.Software, "iTunes");
            else if (!EncodedByITunes(before))
                fuzz::ExpectUnchangedField(field.Name, before.Software, again.Software);
            continue;
        }
        fuzz::ExpectUnchangedField(field.Name, before.*field.Member, again.*field.Member);
    }
    if (before.Track != again.Track)
        fuzz::ExpectUnchangedField("Track", QString::number(before.Track), QString::number(again.Track));
}

// Where the audio starts, from the header alone, as the player takes it: "ID3" at offset 0,
// the low 7 bits of each size byte, 10 more for a version 2.4 footer; 0 without a tag, or when
// that end lies beyond the file, so a save keeps such bytes as audio.
qsizetype AudioStart(const QByteArray &file) {
    if (file.size() < 10 || !file.startsWith("ID3"))
        return 0;
    const auto *h = reinterpret_cast<const uint8_t *>(file.constData());
    const qsizetype size =
        qsizetype(h[6] & 0x7F) << 21 | qsizetype(h[7] & 0x7F) << 14 | qsizetype(h[8] & 0x7F) << 7 | (h[9] & 0x7F);
    const qsizetype end = 10 + size + (h[3] >= 4 && (h[5] & 0x10) ? 10 : 0);
    return end > file.size() ? 0 : end;
}

// Only a tag with a picture frame id somewhere (APIC, or PIC of version 2.2) can hold one:
// the extraction, a read of its own, is spared for the others.
QByteArray PictureOf(const QString &path, const QByteArray &input) {
    if (!input.contains("PIC"))
        return {};
    const std::optional<TEmbeddedCover> cover = TCoverExtractor::ReadEmbeddedCover(path);
    return cover ? cover->MIMEType.toLatin1() + '\0' + cover->Bytes : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString path = fuzz::WriteInput("fuzz.mp3", data, size);
    if (path.isEmpty())
        return 0;
    TID3v2 tag;
    if (!tag.ReadFromFile(path))
        return 0;
    const QByteArray before = fuzz::InputBytes(data, size);
    // The fields as read: a copy shares every text with `tag`, so nothing is copied.
    const TID3v2 fieldsBefore = tag;
    const QByteArray pictureBefore = PictureOf(path, before);

    // The field to change comes from the input too; the read-only ones are skipped over.
    const uint8_t pick = size > 1 ? data[size - 2] : 0;
    const Field *target = &kFields[pick % std::size(kFields)];
    if (!target->Set)
        target = &kFields[1];
    const QString newValue = fuzz::NewValue(data, size);
    (tag.*target->Set)(newValue);

    if (!tag.SaveToFile(path)) {
        fuzz::ExpectUnchangedFile(before, path);
        return 0;
    }
    TID3v2 again;
    if (!again.ReadFromFile(path) || !again.Exists)
        fuzz::Fail("the saved tag no longer reads");
    // A link is stored as an address: letters outside ASCII go in as %XX escapes of their
    // UTF-8 bytes and read back so.
    QString wanted = newValue;
    if (target->Set == &TID3v2::SetLink) {
        wanted.clear();
        for (const char c : newValue.toUtf8())
            wanted += uint8_t(c) < 0x80 ? QString(QChar(c)) : QString::asprintf("%%%02X", uint8_t(c));
    }
    if (target->Member == &TID3v2::Software && EncodedByITunes(again))
        wanted = "iTunes"; // the encoder still names iTunes
    fuzz::ExpectField(target->Name, again.*target->Member, wanted);
    ExpectOtherFieldsKept(fieldsBefore, again, target);
    if (PictureOf(path, before) != pictureBefore)
        fuzz::Fail("the embedded picture changed");
    const QByteArray after = fuzz::ReadAll(path);
    fuzz::ExpectSameBytes("audio", QByteArrayView(before).sliced(AudioStart(before)),
                          QByteArrayView(after).sliced(AudioStart(after)));
    return 0;
}
