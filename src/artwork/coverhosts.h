// coverhosts.h — where the cover searches go on the web. Empty means "not configured":
// that service is then never asked.
#pragma once
#include <QString>

extern QString CoverServiceSite; // "http://host[:port]" of the cover service
extern QString MusicInfoSite;    // base of the music-information service's API
extern QString MusicInfoApiKey;  // 32 lower-case hex digits; never logged
