// onlinestate.h — radio, schedule, podcast and download state shared with the rest.
#pragma once
#include <QStringList>
#include <cstdint>

extern uint8_t Plannedrecordings; // rows of the recording plan
extern bool schedulehasstarted, RecordingOn, PlayingRecording, ArtistInfoBusy;
extern bool DownloadBusy; // the download thread works
extern int MaxRadioStation;
extern QStringList TopTracksList, DownloadList, ArchiveURLs, ArchiveInfo, NoLyricsList;
