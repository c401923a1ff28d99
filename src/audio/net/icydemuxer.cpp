/*
 * A state machine that splits a body into audio and metadata; the current part, the countdowns and
 * the partial text live in the object, so a block may end anywhere, even between a length byte and
 * its text.
 */
#include "audio/net/icydemuxer.h"

#include <algorithm>

namespace Audio::Net {

void IcyDemuxer::Feed(const char *data, size_t size, std::string &audio, std::vector<std::string> &metas) {
    if (metaInt_ <= 0) {
        audio.append(data, size);
        return;
    }
    size_t i = 0;
    while (i < size) {
        switch (part_) {
        case Part::Audio: {
            size_t take = std::min(size - i, static_cast<size_t>(untilMeta_));
            audio.append(data + i, take);
            i += take;
            untilMeta_ -= static_cast<int>(take);
            if (untilMeta_ == 0)
                part_ = Part::Length;
            break;
        }
        case Part::Length:
            // The length byte counts units of 16 bytes: 3 announces 48 bytes of text, 0 none, and
            // then audio resumes at once. Without the unsigned cast, values from 128 up could turn
            // negative.
            metaLeft_ = static_cast<size_t>(static_cast<unsigned char>(data[i++])) * 16;
            meta_.clear();
            part_ = metaLeft_ ? Part::Meta : Part::Audio;
            untilMeta_ = metaInt_;
            break;
        case Part::Meta: {
            size_t take = std::min(size - i, metaLeft_);
            meta_.append(data + i, take);
            i += take;
            metaLeft_ -= take;
            if (metaLeft_ == 0) {
                meta_.erase(std::find(meta_.begin(), meta_.end(), '\0'), meta_.end());
                if (!meta_.empty())
                    metas.push_back(meta_);
                part_ = Part::Audio;
            }
            break;
        }
        }
    }
}

} // namespace Audio::Net
