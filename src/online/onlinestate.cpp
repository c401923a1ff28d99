#include "online/onlinestate.h"

uint8_t Plannedrecordings = 0;
bool schedulehasstarted = false, RecordingOn = false, PlayingRecording = false, ArtistInfoBusy = false;
bool DownloadBusy = false;
int MaxRadioStation = 2000;
QStringList TopTracksList, DownloadList, ArchiveURLs, ArchiveInfo, NoLyricsList;
