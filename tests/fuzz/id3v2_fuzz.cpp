// Feeds arbitrary bytes to TID3v2 as the start of an MP3 file: read, then save and read again.
#include "tags/id3v2/id3v2.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath("fuzz.mp3");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TID3v2 tag;
    if (tag.ReadFromFile(path) && size % 32 == 0) { // saving is slow (fsync); try it on some inputs
        tag.SaveToFile(path);
        TID3v2 again;
        again.ReadFromFile(path);
    }
    return 0;
}
