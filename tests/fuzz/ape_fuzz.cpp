// Feeds arbitrary bytes to TAPETag as the end of a file: read, then save and read again.
#include "tags/ape/apetag.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath("fuzz.ape");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TAPETag tag;
    tag.ReadBinaryData = size % 2 == 0;
    if (tag.ReadFromFile(path) && size % 32 == 0) { // saving is slow (fsync); try it on some inputs
        tag.SetField("Title", "fuzz");
        tag.SaveToFile(path);
        TAPETag again;
        again.ReadFromFile(path);
    }
    return 0;
}
