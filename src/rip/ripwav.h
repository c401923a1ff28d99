// ripwav.h — the first step of a rip: one CD track decoded into a WAV file of our own, or
// the media player's command that writes one DVD chapter as WAV. The encoder reads the file
// next (encodecommand.h).
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>

// <folder>/Track_<t+1>.wav, no zero padding; the encoder reads the same name.
QString TrackWavPath(const QString &folder, int track);

// The name pattern of this run's WAV folder in the temporary folder, for QTemporaryDir:
// "vyk-rip-<process id>-XXXXXX", so another instance knows the folder is in use.
QString RipFolderPattern();
// The WAV folders that runs ended by a crash left in the temporary folder, about 50 MB a
// track: the ones of this user whose process no longer runs (and those of older versions,
// named "vyk-rip-XXXXXX"), last changed before this run began, are removed with their files.
// A running instance's folder always stays. The number removed.
int RemoveStaleRipFolders(const QString &tempDir);

struct WavFormat {
    int Channels = 2;
    int Rate = 44100;
    int Bits = 16;
};
// The 44-byte PCM header, little-endian, for `dataBytes` bytes of samples.
QByteArray WavHeader(const WavFormat &format, uint32_t dataBytes);

enum class RipWavResult { Done, Cancelled, CreateFailed, WriteFailed };

// Decodes CD track `track` (from 0) of drive 0 into `path`: the header with both sizes 0,
// the samples in blocks of at most 10000 bytes, then both sizes. A track that cannot be read
// gives a file with the header alone (both sizes filled), which is still handed on. The file
// is opened without following a symbolic link. `progress` hears the percent done (from the
// thread that calls this); a set `cancel` stops at the next block and removes the file.
// Meant for a worker thread: it blocks until the track is read.
RipWavResult RipCDTrackToWav(int track, const QString &path, const std::function<void(int percent)> &progress,
                             const std::atomic_bool *cancel = nullptr);

// The media player's arguments that write chapter t + 1 of DVD title `title` as WAV:
// "-vo null -ao pcm:file=<wav> dvd://<title> -chapter <range> -dvd-device <device>", the
// range "0-1" for t = 0, else "<t+1>-<t+1>". A file name holding ":" or "," (which the
// player's option parser would split) is given in its length form "%<bytes>%<name>".
QStringList DvdRipArguments(const QString &wav, const QString &title, int track, const QString &device);
// The scale of the DVD progress bar: the time cell with its colons removed × 19, 300 × 19
// when that is no number.
int DvdProgressMaximum(const QString &timeCell);
