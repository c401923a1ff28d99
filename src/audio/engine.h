// engine.h — the player's audio engine: output devices, configuration, streams, channels,
// attributes, slides, effects, levels and spectrum. Every call is safe from any thread.
//
// Units: byte positions and lengths count decoded 16-bit PCM at the source's own rate and
// channel count (frames x channels x 2), 64-bit. Handles are 32-bit, 0 means none, and a
// handle is never issued twice in a run; a call on 0, a freed or an unknown handle fails
// quietly with the documented marker (false, -1, 0).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Audio {

using Handle = uint32_t; // 0 means none

// The engine's version, major in the high byte of the high word (2.4 = 0x0204xxxx).
constexpr uint32_t kVersion = 0x02040000;
uint32_t GetVersion();

// Why the last call on this thread failed.
enum class Error : int {
    Ok = 0,
    Memory = 1,
    FileOpen = 2,
    Driver = 3,
    Format = 6,
    Position = 7,
    Init = 8,
    Start = 9,
    Already = 14,
    NotAvailable = 37,
    IllegalParameter = 20,
    IllegalType = 19,
    Handle = 5,
    Device = 23,
    Ended = 45,
    NoCd = 12,     // no readable disc in the CD drive
    CdTrack = 13,  // no such track on the disc
    NotAudio = 17, // a data track
    Unknown = -1,
};
Error ErrorGetCode();

// ---- Configuration ----
enum class ConfigOption : int {
    NetTimeout = 11,     // network connect time-out in ms
    NetPlaylist = 21,    // process playlists given as stream addresses
    DeviceBuffer = 27,   // how far, in ms, each playing stream decodes ahead of the output
                         // (100 at least), applied when a stream plays; a sound card is
                         // asked for at most 20 ms a call, a sound server holds 200 ms and
                         // takes back what it holds on a control
    NetReadTimeout = 37, // network read time-out in ms
};
bool SetConfig(ConfigOption option, int value);
int GetConfig(ConfigOption option); // -1 for an unknown option

// ---- Devices ----
// Device 0 is the null output ("No sound"); 1 is the system's default output (the sound
// server where one runs and SDL_AUDIODRIVER names no other driver, else SDL's); the
// following numbers are the outputs the system lists. -1 in Init means the default (1),
// falling back to the null output when no sound card can be opened.
struct DeviceInfo {
    std::string Name;
    bool Enabled = true;
    bool Default = false;
    bool Initialised = false;
};
std::optional<DeviceInfo> GetDeviceInfo(int device); // nullopt past the last device
bool Init(int device, int frequency, uint32_t flags);
bool Free();                // closes every device and frees every channel
bool SetDevice(int device); // the device new streams play on; it must be initialised
int GetDevice();            // -1 when none
// Pause and Start act on all output of every open device; slides are frozen while paused.
bool Pause();
bool Start();
float GetVolume(); // master volume 0..1, -1 when no device is open
bool SetVolume(float volume);

// The null output of device 0 normally consumes in real time. With the manual clock it
// consumes only when told to, which gives exact, fast tests and offline rendering.
bool SetNullClockManual(bool manual);
// Mixes `milliseconds` of output on the null device (manual clock only) and appends the
// interleaved stereo 16-bit result to `output` when given.
bool AdvanceNullClock(uint32_t milliseconds, std::vector<int16_t> *output = nullptr);
bool AdvanceNullFrames(uint32_t frames, std::vector<int16_t> *output = nullptr);

// ---- Streams ----
namespace Flag {
constexpr uint32_t Sample8Bits = 0x1;    // reported by ChannelGetInfo only; never produced
constexpr uint32_t SampleFloat = 0x100;  // decode streams: GetData gives 32-bit floats
constexpr uint32_t FreeSource = 0x10000; // tempo/reverse stream frees its source with itself
constexpr uint32_t AutoFree = 0x40000;   // freed when it ends or is stopped
constexpr uint32_t Decode = 0x200000;    // not played: read with ChannelGetData
constexpr uint32_t Status = 0x800000;    // URL streams: no effect here
} // namespace Flag

Handle StreamCreateFile(const std::string &utf8Path, uint32_t flags);
// Wraps a decode stream in a time-stretcher (pitch kept); `source` must be a decode stream.
Handle TempoCreate(Handle source, uint32_t flags);
// Wraps a decode stream in a reader that plays it backwards in blocks of `blockSeconds`.
Handle ReverseCreate(Handle source, float blockSeconds, uint32_t flags);
bool StreamFree(Handle stream);

// ---- Channel control ----
enum class ActiveState : uint32_t { Stopped = 0, Playing = 1, Stalled = 2, Paused = 3 };
bool ChannelPlay(Handle channel, bool restart);
// Heard fading to silence over a few milliseconds, so that a stop in mid-wave does not
// click; an AUTOFREE channel is freed.
bool ChannelStop(Handle channel);
// Stops with the frame heard last, without the fade: for a stream whose place another
// takes on that very frame (the reverse stream at a turn), where the two would sound
// together.
bool ChannelStopUnfaded(Handle channel);
// Starts `channel` on the frame after `previous` runs out: at its end, or at `endPosition`
// (a byte position of `previous`; -1 for its end), where `previous` then ends. Meanwhile
// `channel` stays stopped and decodes ahead. Stopping or freeing either, or playing
// `channel`, ends the hand-over; with `previous` stopped or gone `channel` plays at once.
bool ChannelPlayAfter(Handle channel, Handle previous, int64_t endPosition = -1);
bool ChannelPause(Handle channel);
ActiveState ChannelIsActive(Handle channel);

struct ChannelInfo {
    uint32_t Frequency = 0;
    uint32_t Channels = 0;
    uint32_t Flags = 0;
    std::string FileName;
};
std::optional<ChannelInfo> ChannelGetInfo(Handle channel);

// ---- Positions ----
namespace PosMode {
constexpr uint32_t Byte = 0;
constexpr uint32_t DecodeTo = 0x20000000; // decode up to the position instead of seeking
} // namespace PosMode
int64_t ChannelGetLength(Handle channel, uint32_t mode = PosMode::Byte);   // -1 on error
int64_t ChannelGetPosition(Handle channel, uint32_t mode = PosMode::Byte); // -1 on error
// Rounds down to a whole frame; a position at or beyond the length, or negative, is refused.
bool ChannelSetPosition(Handle channel, int64_t position, uint32_t mode = PosMode::Byte);
double ChannelBytes2Seconds(Handle channel, int64_t bytes);   // negative on error
int64_t ChannelSeconds2Bytes(Handle channel, double seconds); // frame-aligned; -1 on error

// ---- Attributes and slides ----
enum class Attribute : uint32_t {
    Frequency = 1,       // read only here: the channel's sample rate
    Volume = 2,          // 0..1 (more amplifies)
    Pan = 3,             // -1 left .. 1 right
    Tempo = 0x10000,     // percent change, -95..5000; 0 is pass-through (tempo streams)
    ReverseDir = 0x11000 // -1 backwards, 1 forwards (reverse streams)
};
bool ChannelSetAttribute(Handle channel, Attribute attribute, float value);
bool ChannelGetAttribute(Handle channel, Attribute attribute, float *value);
// Slides the attribute (Volume or Pan) to `value` over `milliseconds` of playing time;
// 0 ms sets it at once. The channel keeps running when a volume slide reaches 0.
bool ChannelSlideAttribute(Handle channel, Attribute attribute, float value, uint32_t milliseconds);
bool ChannelIsSliding(Handle channel, Attribute attribute);

// ---- Levels and data ----
// Level of what is heard (after volume and pan, before the master volume): low 16 bits
// left, high 16 bits right, 0..32768 each. Paused or stalled 0; invalid or stopped
// 0xFFFFFFFF. Never consumes data.
constexpr uint32_t kLevelError = 0xFFFFFFFFu;
uint32_t ChannelGetLevel(Handle channel);

namespace DataFlag {
constexpr uint32_t Fft256 = 0x80000000; // 128 floats: Hann window, 2|X[k]|/256 of the mono mix
} // namespace DataFlag
// With DataFlag::Fft256 fills 128 floats from what is heard and consumes nothing.
// Otherwise `length` is a byte count and the call reads that much decoded data from a
// decode stream. Returns the bytes written, or -1.
int32_t ChannelGetData(Handle channel, void *buffer, uint32_t length);

// ---- Effects ----
enum class FxType : uint32_t {
    Echo = 0x10001,
    Flanger = 0x10002,
    Volume = 0x10003,
    PeakEq = 0x10004,
    Reverb = 0x10005,
};
// Effects run in priority order, higher first; equal priority in the order added.
Handle ChannelSetFX(Handle channel, FxType type, int priority);
bool ChannelRemoveFX(Handle channel, Handle fx); // fails when fx belongs to another channel

// lChannel -1 means all channels of the stream.
struct PeakEqParams {
    int Band = 0;           // 0..9 with the player's bands; one effect holds all bands
    float Bandwidth = 1.0f; // octaves
    float Q = 0.0f;         // used when Bandwidth is 0
    float Center = 1000.0f; // Hz
    float Gain = 0.0f;      // dB
    int Channel = -1;
};
struct VolumeFxParams {
    int Channel = -1;
    float Volume = 1.0f; // 1 unchanged, 2 double
};
struct EchoParams {
    float Level = 0.5f; // 1 = as loud as the source
    int Delay = 6000;   // samples at 44.1 kHz
};
struct FlangerParams {
    float WetDry = 0.6f;
    float Speed = 0.02f; // the sweep rate, 0 = a fixed comb
    int Channel = -1;
};
struct ReverbParams {
    float Level = 0.3f;
    int Delay = 3000; // samples at 44.1 kHz
};
bool FXSetParameters(Handle fx, const PeakEqParams &params);
bool FXSetParameters(Handle fx, const VolumeFxParams &params);
bool FXSetParameters(Handle fx, const EchoParams &params);
bool FXSetParameters(Handle fx, const FlangerParams &params);
bool FXSetParameters(Handle fx, const ReverbParams &params);
// For the EQ, params->Band names the band to read.
bool FXGetParameters(Handle fx, PeakEqParams *params);
bool FXGetParameters(Handle fx, VolumeFxParams *params);
bool FXGetParameters(Handle fx, EchoParams *params);
bool FXGetParameters(Handle fx, FlangerParams *params);
bool FXGetParameters(Handle fx, ReverbParams *params);

// ---- Audio CD ----
// Drive 0 is the only drive: the optical device ("/dev/sr0") or a disc image (a CUE sheet,
// whose samples are read from the .bin file of the same base name). Other drive numbers
// fail; until set it is "/dev/sr0". Tracks are zero-based; lengths count 2352 bytes a sector (44100 Hz 16-bit
// stereo).
bool CdSetDrive(const std::string &deviceOrImage);
// The CD database server as "host[:port][/path]" over HTTP (the path defaults to
// /~cddb/cddb.cgi), and the time-out of one look-up, connecting included.
bool CdSetCddbServer(const std::string &server);
// The greeting sent with each look-up, "user host client version" (four words of
// printable ASCII); until set "vyk localhost VYK-Music-Player 1.0".
bool CdSetCddbHello(const std::string &hello);
bool CdSetCddbTimeout(int milliseconds);

struct CdInfo {
    std::string Vendor, Product, Revision;
    bool CdText = false; // the drive reads CD-Text
};
std::optional<CdInfo> CdGetInfo(int drive);
int CdGetTracks(int drive);                     // -1 without a drive or a readable disc
int64_t CdGetTrackLength(int drive, int track); // bytes; -1 for a data track or on error

namespace CdId {
constexpr uint32_t Upc = 1;           // the catalogue number (MCN)
constexpr uint32_t Cddb = 2;          // "discid count offsets... seconds"
constexpr uint32_t Text = 4;          // CD-Text: "TITLE0=...\0PERFORMER1=...\0...\0\0"
constexpr uint32_t CddbQuery = 0x200; // the server's answer, lines ending in CR LF
constexpr uint32_t CddbRead = 0x201;  // + k: the xmcd entry of match k of the last query
} // namespace CdId
// nullopt when the disc has none of it or the server gave no answer. The Text form holds
// zero bytes: each text ends in one, and an empty text ends the list.
std::optional<std::string> CdGetID(int drive, uint32_t id);

// A stream of one track: 44100 Hz 16-bit stereo. A track that cannot be read gives a
// stream that ends at once. A new CD stream frees the one made before it on the drive.
Handle CdStreamCreate(int drive, int track, uint32_t flags);

// ---- Network streams ----
// Only http and https addresses open; TLS peers are verified against the system's
// certificates or the file given here (empty: the system's).
bool SetNetCaFile(const std::string &path);

// Receives every block of downloaded audio bytes (ICY metadata removed, so the blocks
// form a playable file), then one call with no buffer when the download ends or the
// stream is freed. Runs on the download thread.
using DownloadProc = std::function<void(const void *buffer, uint32_t length)>;
// Connects (following redirects, never from https to http, and with NetPlaylist on,
// playlist answers to their first stream) and returns once the first audio is decoded;
// 0 when that fails within the connect and read time-outs. The downloaded bytes are
// kept, so a stream that is not AUTOFREE restarts and decodes to a position without
// reconnecting.
Handle StreamCreateURL(const std::string &url, uint64_t offset, uint32_t flags, DownloadProc proc = {});

namespace FilePos {
constexpr uint32_t Current = 0;   // decoded up to this byte of the download
constexpr uint32_t Download = 1;  // bytes downloaded
constexpr uint32_t End = 2;       // the Content-Length; 0 when the server gave none
constexpr uint32_t Connected = 4; // 1 while downloading
} // namespace FilePos
int64_t StreamGetFilePosition(Handle stream, uint32_t mode); // -1 on error

// Http: the answer's status line and header lines as sent (UTF-8), for an HTTP answer;
// Icy: the same for an "ICY 200 OK" answer; Meta: the last Shoutcast metadata text
// ("StreamTitle='…';…"). Texts that are not UTF-8 are read as Windows-1252. nullopt
// when the stream has no such tag.
enum class TagType : uint32_t { Http = 3, Icy = 4, Meta = 5 };
std::optional<std::vector<std::string>> ChannelGetTags(Handle channel, TagType type);

// Download: fires once when the download of a network stream ends by itself (server
// closed, read time-out, error), never when it is stopped or freed. Runs on a thread of
// the engine.
enum class SyncType : uint32_t { Download = 7 };
using SyncProc = std::function<void(Handle sync, Handle channel, uint32_t data)>;
Handle ChannelSetSync(Handle channel, SyncType type, uint64_t param, SyncProc proc);
bool ChannelRemoveSync(Handle channel, Handle sync);

// Slides the volume to `volume` over `milliseconds` and frees the channel when the slide
// ends, for a stream that is faded out and never needed again.
bool ChannelSlideVolumeAndFree(Handle channel, float volume, uint32_t milliseconds);

} // namespace Audio
