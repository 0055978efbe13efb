// The tablature (kind 7), tempo (4), lyrics (3) and audio-track (10) staves: their installers
// (InstalleOpsTablature, InstalleOpsTempo, InstalleOpsType3, InitPorteeAudio in StaffTypes.h)
// fill the staff's operation table with the members below.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct TablatureRecord;

// Scale top of a tempo staff: 240 or its largest tempo when that is higher.
float TempoMaxPortee(PorteeHandle staff);
// Tempos of tempo marks and tempo-staff events stay within these.
constexpr float kTempoMin = 1.0f;
constexpr float kTempoMax = 5000.0f;

// Menu items the audio track appends after the chord-line section.
constexpr int32_t kItemsFormatPiste = 10;

// The seven display switches of the staff popup (lyrics, chords, texts, chord diagrams,
// graphics, dynamics, effect objects): true when all are on; all set on or off.
bool GetAffichagesPortee(PorteeHandle staff);
void SetAffichagesPortee(PorteeHandle staff, bool shown);
