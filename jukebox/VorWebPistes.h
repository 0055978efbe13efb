// The 16 output tracks of the VorWeb export's rendered audio: which staves play on which
// track, the grouping modes, one track played alone, and the track pop-up.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;

// Entry n (from 1) of the export's texts.
std::string GetChaineVorWeb(int16_t n);
// Sets used[t - 1] for every track t in use (16 bytes).
void GetUsedTracksVorWeb(DocumentPartition* doc, uint8_t used[16]);
// Tracks in use; 1 without a score.
int16_t CountAudioTracksVorWeb(DocumentPartition* doc);
// Applies grouping mode -1 to 4 (0 leaves the tracks); without unmerge the staves of a
// multi-staff group share its head's track. True when a staff's track changed.
bool AssignTracksVorWeb(DocumentPartition* doc, int16_t mode, bool unmerge);
// Silences every staff off the track; names gets the names of those that still play, else
// their groups' names, else "Track n". The handle keeps the play switches to restore.
Handle SoloTrackVorWeb(DocumentPartition* doc, int16_t track, std::string* names);
// Puts the saved play switches back and frees the handle.
void RestorePlaySwitchesVorWeb(DocumentPartition* doc, Handle saved);
// A pop-up of "no track" and tracks 1 to 16 at the point; the chosen track, else current.
int16_t ChooseTrackPopupVorWeb(Point where, int16_t current);
