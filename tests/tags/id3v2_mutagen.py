"""Independent ID3v2 reader and writer for the tag tests, built on mutagen.

  write FILE VERSION   puts a tag with many frame kinds on FILE (VERSION 3 or 4)
  dump FILE            prints the file's tag as JSON: version and one entry per frame
"""
import hashlib
import json
import sys

from mutagen.id3 import (APIC, COMM, ID3, POPM, TALB, TCON, TDRC, TIT2, TLAN, TPE1, TPOS,
                         TRCK, TXXX, USLT, WXXX, Encoding)

PICTURE = b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 8


def write(path, version):
    tag = ID3()
    tag.add(TIT2(encoding=Encoding.UTF16, text="Ünïcode \U0001F600 title"))
    tag.add(TPE1(encoding=Encoding.UTF16, text="Björk"))
    tag.add(TALB(encoding=Encoding.LATIN1, text="Café"))
    tag.add(TRCK(encoding=Encoding.LATIN1, text="5/12"))
    tag.add(TPOS(encoding=Encoding.LATIN1, text="2/3"))
    tag.add(TCON(encoding=Encoding.LATIN1, text="(17)"))
    tag.add(TDRC(encoding=Encoding.LATIN1, text="1999"))
    tag.add(TLAN(encoding=Encoding.LATIN1, text="isl"))
    tag.add(COMM(encoding=Encoding.UTF16, lang="eng", desc="", text="A comment"))
    tag.add(COMM(encoding=Encoding.LATIN1, lang="eng", desc="iTunNORM", text=" 0000 0001"))
    tag.add(USLT(encoding=Encoding.UTF16, lang="eng", desc="", text="Line one\nLine two"))
    tag.add(WXXX(encoding=Encoding.UTF16, desc="home", url="http://example.org/"))
    tag.add(TXXX(encoding=Encoding.UTF8, desc="replaygain_track_gain", text="-6.50 dB"))
    tag.add(POPM(email="rater@example.org", rating=196, count=3))
    tag.add(APIC(encoding=Encoding.LATIN1, mime="image/png", type=3, desc="front", data=PICTURE))
    tag.save(path, v2_version=version)


def dump(path):
    tag = ID3(path)
    frames = {}
    for key, frame in sorted(tag.items()):
        if isinstance(frame, APIC):
            value = {"mime": frame.mime, "type": int(frame.type), "sha256": hashlib.sha256(frame.data).hexdigest()}
        elif isinstance(frame, POPM):
            value = {"email": frame.email, "rating": frame.rating, "count": frame.count}
        elif isinstance(frame, WXXX):
            value = frame.url
        elif hasattr(frame, "text") and isinstance(frame.text, str):
            value = frame.text
        elif hasattr(frame, "text"):
            value = "/".join(str(t) for t in frame.text)
        else:
            value = repr(frame)
        frames[key] = value
    print(json.dumps({"version": list(tag.version), "frames": frames}, ensure_ascii=False))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], int(sys.argv[3]))
    else:
        dump(sys.argv[2])
