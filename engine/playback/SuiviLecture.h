// Playback follow-up after edits.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// Restarting playback.
void RelanceLecture(PartitionHandle score);
void RelanceLectureVue(PartitionHandle score);
// Needs the played score's accompaniments switched on.
void RelanceLectureSiJouee(PartitionHandle score);
// Needs the played score's rhythm option switched on; clears the rhythm-changed flag.
void RelanceLectureSiOption(PartitionHandle score);
// Clears the accompaniment-changed flag, then restarts.
void RelanceLectureImmediate(PartitionHandle score);
void RelanceLectureEtMixeur(PartitionHandle score);

// Letting the player take a change without restarting.
void RafraichitLecture(PartitionHandle score);
void ActualiseMetronomeEnLecture(PartitionHandle score);
// A mixer staff passes its instrument on to the generated staff.
void ActualiseSonPorteeEnLecture(PartitionHandle score, PorteeHandle staff);
void RechargeSonInstrument(PartitionHandle score, int16_t instrument);
void ChangeSonPorteeEnLecture(PartitionHandle score, int16_t entry);
// Sets both playback switches to the value.
void MuteAccompagnementEnLecture(PartitionHandle score, int16_t entry, uint8_t value);
// Without playback, the recording transport is updated instead.
void ActualiseLectureSelection(PartitionHandle score);
void MajBoucleLecture(PartitionHandle score);
void MajPartitionCourante(void* window);

// After an edit of a staff.
void ActualisePorteeApresEdition(PorteeHandle staff);
// The staff's score must be set.
void FinModificationPortee(PorteeHandle staff);
void TempoPartitionModifie(PartitionHandle score);
void RecalculeAffichage(PartitionHandle score);

