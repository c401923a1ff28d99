// Feeds arbitrary bytes to TMP4file as a whole file. The class only reads, so there is no
// save to round-trip: the read must only end without a fault.
#include "tags/mp4/mp4file.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath("fuzz.m4a");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TMP4file tag;
    tag.ReadFromFile(path);
    return 0;
}
