/*
 * Defines the shared state once: flags off, lists empty and MaxRadioStation at 2000.
 */
#include "online/onlinestate.h"

int Plannedrecordings = 0;
bool schedulehasstarted = false, RecordingOn = false, PlayingRecording = false, ArtistInfoBusy = false;
bool DownloadBusy = false;
int MaxRadioStation = 2000;
QString ProductSite;
QStringList TopTracksList, DownloadList, ArchiveURLs, ArchiveInfo, NoLyricsList;
