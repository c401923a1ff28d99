/*
 * Produces the WAV that a rip hands to its encoder, either by decoding a CD track here or by
 * building the arguments with which a media player writes a DVD chapter. The CD path writes a
 * header with zero sizes, appends 16-bit samples block by block and fills in both sizes at the
 * end, when the length is known. The remaining functions deal with file and folder names and the
 * scale of the DVD bar.
 */
#include "rip/ripwav.h"

#include "audio/cd/cddrive.h"
#include "core/processfolder.h"

#include <QFile>

#include <algorithm>
#include <cmath>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {
constexpr uint32_t kBlockBytes = 10000;

// Shifts instead of a memory copy fix the byte order whatever the host: 44100, 0xAC44, is written
// as 44 AC.
void Put16(QByteArray &out, uint16_t value) {
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

void Put32(QByteArray &out, uint32_t value) {
    Put16(out, uint16_t(value & 0xffff));
    Put16(out, uint16_t(value >> 16));
}

QByteArray LittleEndian32(uint32_t value) {
    QByteArray out;
    Put32(out, value);
    return out;
}

} // namespace

QString TrackWavPath(const QString &folder, int track) {
    return folder + "/Track_" + QString::number(track + 1) + ".wav";
}

// The RIFF size counts what follows its own field, so the 36 further header bytes are added to the
// samples: 10000 data bytes give 10036. Stereo at 16 bits makes a block of 4 bytes, and 44100 Hz
// then gives 176400 bytes a second.
QByteArray WavHeader(const WavFormat &format, uint32_t dataBytes) {
    const int block = format.Channels * format.Bits / 8;
    QByteArray header("RIFF");
    Put32(header, dataBytes == 0 ? 0 : dataBytes + 36);
    header.append("WAVEfmt ");
    Put32(header, 16);
    Put16(header, 1);
    Put16(header, uint16_t(format.Channels));
    Put32(header, uint32_t(format.Rate) & 0xffff);
    Put32(header, uint32_t(format.Rate) * uint32_t(block));
    Put16(header, uint16_t(block));
    Put16(header, uint16_t(format.Bits));
    header.append("data");
    Put32(header, dataBytes);
    return header;
}

RipWavResult RipCDTrackToWav(int track, const QString &path, const std::function<void(int)> &progress,
                             const std::atomic_bool *cancel) {
    // The track's own decoder, not an engine stream: reading a scratched disc may take
    // seconds a sector, and the engine's lock must not be held meanwhile, nor the stream of
    // a CD track that plays freed by a second one.
    Audio::Error error = Audio::Error::Ok;
    std::unique_ptr<Audio::Decoder> decoder = Audio::CdDriveZero().OpenTrack(track, &error);
    WavFormat format;
    if (decoder) {
        format.Channels = decoder->Channels() == 1 ? 1 : 2;
        format.Rate = decoder->Rate();
    }

    // The fixed name must never lead the write through a link somebody planted.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return RipWavResult::CreateFailed;
    QFile file;
    // QFile takes over the descriptor only when this open succeeds; on failure it has to be closed
    // by hand.
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return RipWavResult::CreateFailed;
    }
    if (file.write(WavHeader(format, 0)) != 44) {
        file.close();
        return RipWavResult::WriteFailed;
    }

    const int64_t length = decoder ? decoder->LengthFrames() : 0;
    // Two bytes a sample: 10000 bytes hold 2500 stereo or 5000 mono frames.
    const int64_t blockFrames = kBlockBytes / (format.Channels * 2);
    std::vector<float> samples(size_t(blockFrames * format.Channels));
    QByteArray block;
    while (decoder && !decoder->AtEnd()) {
        if (cancel && cancel->load()) {
            file.close();
            // The file was opened by descriptor and knows no name, so it is removed by its path.
            QFile::remove(path);
            return RipWavResult::Cancelled;
        }
        const int64_t got = decoder->Read(samples.data(), blockFrames);
        if (got <= 0)
            break; // the drive gave up: what was read stays
        block.resize(qsizetype(got * format.Channels * 2));
        auto *out = reinterpret_cast<uint8_t *>(block.data());
        for (int64_t i = 0; i < got * format.Channels; ++i) {
            // Full scale 1.0 becomes 32768, one more than 16 bits hold, and is clamped to 32767;
            // -1.0 fits as -32768.
            const float v = std::clamp(std::nearbyint(samples[size_t(i)] * 32768.0f), -32768.0f, 32767.0f);
            const auto sample = uint16_t(int16_t(v));
            out[2 * i] = uint8_t(sample & 0xff);
            out[2 * i + 1] = uint8_t(sample >> 8);
        }
        if (file.write(block) != block.size()) {
            file.close();
            return RipWavResult::WriteFailed;
        }
        if (progress && length > 0)
            progress(int(decoder->PositionFrames() * 100 / length));
    }

    // The sizes sit at offsets 4 and 40: a file of 10044 bytes gets 10036 and 10000, one with the
    // header alone 36 and 0.
    const qint64 size = file.size();
    const bool patched = file.seek(4) && file.write(LittleEndian32(uint32_t(size - 8))) == 4 &&
                         file.seek(40) && file.write(LittleEndian32(uint32_t(size - 44))) == 4;
    file.close();
    return patched ? RipWavResult::Done : RipWavResult::WriteFailed;
}

QStringList DvdRipArguments(const QString &wav, const QString &title, int track, const QString &device) {
    QString file = wav;
    // The length counts UTF-8 bytes, not characters: /a:b.wav becomes %8%/a:b.wav.
    if (file.contains(':') || file.contains(','))
        file = "%" + QString::number(file.toUtf8().size()) + "%" + file;
    const QString range = track == 0 ? QString("0-1") : QString("%1-%1").arg(track + 1);
    return {"-vo", "null",        "-ao", "pcm:file=" + file, "dvd://" + title, "-chapter",
            range, "-dvd-device", device};
}

int DvdProgressMaximum(const QString &timeCell) {
    bool ok = false;
    // 03:45 is read as 345, not as seconds, and gives 6555.
    const int value = QString(timeCell).remove(':').toInt(&ok);
    return (ok ? value : 300) * 19;
}

QString RipFolderPattern() {
    return ProcessFolderPattern("rip");
}

int RemoveStaleRipFolders(const QString &tempDir) {
    return RemoveStaleProcessFolders(tempDir, "rip", true);
}
