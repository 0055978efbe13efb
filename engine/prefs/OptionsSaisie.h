// Program options of note input.
#pragma once

// Rests that an insertion beyond a staff's end creates are automatic ones.
bool GetOptionSilencesAuto();
void SetOptionSilencesAuto(bool on);
// Inserted notes get no horizontal head shift.
bool GetOptionSansDecalage();
void SetOptionSansDecalage(bool on);
