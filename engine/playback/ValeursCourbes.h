// The curves' values during playback: each curve evaluated at the play position into the
// staff's (or the score's) value record, the MIDI curves' messages built from their templates,
// and the effective value of a parameter for a staff.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct ValeursEffets;

// Curve n of the staff at the tick; false when it gives no value there.
bool ValeurCourbe(PorteeHandle staff, int32_t n, int32_t tick, int16_t* value);
void InitValeursEffets(ValeursEffets* record);
void SetValeurEffet(ValeursEffets* record, OSType code, int16_t value);
int16_t GetValeurEffet(const ValeursEffets* record, OSType code);
// Recomputes the score's and the playing staves' records for the tick.
void CalculeEffets(PartitionHandle score, int32_t tick);
// The staff's value, else the score's, else `given`, converted for volume, stereo and pitch;
// -32768 none.
int16_t ValeurEffet(PartitionHandle score, PorteeHandle staff, OSType code, int16_t given);
// Every MIDI curve sends its value again at the next step.
void ReinitMessagesCourbes(PartitionHandle score);
// Appends to the buffer the bytes the template gives for the value and channel (negative: no
// channel nibble); the length reached. Only whole channel messages (status 0x80 to 0xEF and
// the data bytes it takes, each below 0x80) are kept: anything else appends nothing and
// answers false.
bool ConstruitMessageCourbe(const char* modele, int16_t canal, int32_t value, uint8_t* buffer, uint8_t* length);
// From the main thread: writes in the log, once per curve, the templates the steps found to
// make no whole message.
void SignaleModelesCourbes(PartitionHandle score);
// The audio curves only give values while the digital output's effect switch is on.
bool IsEffetsDigitActifs();
void SetEffetsDigitActifs(bool on);

// The staff's parameter of the code as a control position 0..1000 (the staff's value, else
// the score's, around the instrument's pan and volume for 'Ster' and 'Volu', scaled to the
// curve's range); -32768 when the code gives none.
int16_t ValeurControleParametre(PorteeHandle staff, OSType code);
// The control position 0..1000 converted to the code's values, stored as the curve's point at
// the tick and as its live value (the curve, its list too, made when missing).
void PoseValeurControleParametre(PorteeHandle staff, OSType code, int32_t tick, int16_t control);
// Every curve of every staff of the score loses its live value.
void OublieValeursCourbes(PartitionHandle score);
// The mixers' names for the three.
inline int16_t GetParamEffet(PorteeHandle staff, OSType code) { return ValeurControleParametre(staff, code); }
inline void SetParamEffet(PorteeHandle staff, OSType code, int32_t tick, int16_t control) {
  PoseValeurControleParametre(staff, code, tick, control);
}
inline void ReinitValeursLive(PartitionHandle score) { OublieValeursCourbes(score); }
