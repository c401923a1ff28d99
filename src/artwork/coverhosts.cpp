/*
 * Defines the process-wide settings for the web services of the cover search.
 */
#include "artwork/coverhosts.h"

QString CoverServiceSite;
QString MusicInfoSite;
QString MusicInfoApiKey;
