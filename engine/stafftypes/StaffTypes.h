// Per-kind staff operation installers and staff-type services.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"

void InstalleOpsNotation(PorteeHandle staff);
void InstalleOpsBatterie(PorteeHandle staff);
void InstalleOpsType3(PorteeHandle staff);
void InstalleOpsTempo(PorteeHandle staff);
void InstalleOpsTablature(PorteeHandle staff);
void InstalleOpsSansArmure(PorteeHandle staff);
void InstalleOpsPlainChant(PorteeHandle staff);
void InitPorteeAudio(PorteeHandle staff, int32_t rate, int32_t format);
void InstalleOpsPianoRoll(PorteeHandle staff);

void AjusteHauteurPortee(PorteeHandle staff);
void InitMiseEnPagePortee(PorteeHandle staff);
void PorteesGenereesStub();
// Recomputes the screen-unit copies of the staff's layout values.
void MajMetriquesEcranPortee(PorteeHandle staff);
// Standard event-position and symbol-rectangle routines (PorteeOps slots 3, 4 and 12).
int32_t PositionVerticaleSymbole(PorteeHandle staff, int32_t time, int32_t mode,
                                 EvenementRecord* ev, int8_t* out);
int32_t PositionVerticaleSymbole2(PorteeHandle staff, int32_t time, int32_t index,
                                  EvenementRecord* ev, int32_t* out);
int32_t CalculeRectSymbolePortee(PorteeHandle staff, int32_t index, Rect* out, int32_t option);
// Extra vertical space (screen units) of the part record that serves the staff.
void SetMargePortee(PorteeHandle staff, int16_t value);
// Palette colour of staff n when the score colours its staves.
int16_t GetCouleurPorteeIndex(PartitionHandle score, int16_t n);
bool PartitionColoriePortees(PartitionHandle score);
// Drawing colours of a staff: palette colour 247 for an inactive group member.
void SetCouleurDessinPortee(PorteeHandle staff, int16_t paletteIndex);
void SetCouleurGroupeOuRGB(PorteeHandle staff, const RGBColor* color);
void SetCouleurPortee(PorteeHandle staff);
// Makes the page system holding the measure current; false when it is on no page.
bool PreparePorteePourMesure(PorteeHandle staff, int16_t measure, int16_t zero, int32_t* offset);
