// Program options of note input read by the score model.
#pragma once

// Rests that an insertion beyond a staff's end creates are automatic ones.
bool GetOptionSilencesAuto();
void SetOptionSilencesAuto(bool on);
// Inserted notes get no horizontal head shift.
bool GetOptionSansDecalage();
void SetOptionSansDecalage(bool on);
