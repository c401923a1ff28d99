// The tag readers behind the song details. A format whose tag class is not part of the
// program yet reads as "no tag", so its files get their details from the file name.
#include "library/songdetails.h"

namespace {
TagFields NoTagReaderYet(const QString &) {
    return {};
}
} // namespace

TagReaders BuiltInTagReaders() {
    TagReaders readers;
    readers.OggOpus = NoTagReaderYet;
    readers.Ape = NoTagReaderYet;
    readers.Mp4 = NoTagReaderYet;
    readers.Id3v2 = NoTagReaderYet;
    readers.Flac = NoTagReaderYet;
    return readers;
}
