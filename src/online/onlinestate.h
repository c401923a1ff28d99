// onlinestate.h — radio, schedule, podcast and download state shared with the rest.
#pragma once
#include <QStringList>
#include <cstdint>

extern int Plannedrecordings; // rows of the recording plan
extern bool schedulehasstarted, RecordingOn, PlayingRecording, ArtistInfoBusy;
extern bool DownloadBusy; // the download thread works
extern int MaxRadioStation;
// The product's web site ("https://host[:port]"), source of the station list. Empty
// means no site is known and the list is never fetched.
extern QString ProductSite;
extern QStringList TopTracksList, DownloadList, ArchiveURLs, ArchiveInfo, NoLyricsList;
