// Stem lengths of a staff's symbols and the drawing of one stem-list entry: the stem, its
// flags (music-font glyphs or short strokes) and the marks of long values in tablature
// rhythm mode. Stem units: 6.2 make one line spacing at 100 %.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"
#include "engine/stafftypes/EntreesHampes.h"

struct TablatureRecord;

// Stem units of symbol n: 21 plus the score's addition, lengthened so that a stem pointing
// toward the middle line reaches it.
int16_t CalculeLongueurHampe(PorteeHandle staff, const EvenementRecord* symbol, int32_t n,
                             bool noComputation);
// The symbol's own StemHeight when not 0, else CalculeLongueurHampe.
int16_t GetLongueurHampeUnites(PorteeHandle staff, const EvenementRecord* symbol, int32_t n,
                               bool noComputation);
// The stem in view units.
int32_t GetLongueurHampeVue(PorteeHandle staff, const EvenementRecord* symbol, int32_t n);
// The stem in screen units.
int32_t GetLongueurHampeVue2(PorteeHandle staff, const EvenementRecord* symbol, int32_t n,
                             bool noComputation);
// The stem units the chord drawing found for symbol n, kept for the drawing of its marks, and
// forgotten once they are drawn.
void RetientLongueurHampe(PorteeHandle staff, const EvenementRecord* symbol, int32_t n, int16_t units);
void OublieLongueurHampe();
// GetLongueurHampeVue2 (computed): from the kept units while the same record, unchanged, of the
// same staff and index asks at the same zoom and stem addition.
int32_t GetLongueurHampeVue2Dessin(PorteeHandle staff, const EvenementRecord* symbol, int32_t n);
// A length in screen units as stem units; 0 on a staff without line spacing.
int32_t LongueurVueVersUnites(PorteeHandle staff, int32_t length);

// Flags of an entry, or the long-value codes -1000 (longa), -999 (breve), -998 (whole) and
// -997 (a stemless value inside a tuplet); -1 draws nothing.
int16_t GetNbCrochetsEntree(const EntreeHampe* entry, bool tabMode);
// The beams that leave stem i of the group first..last to the left and to the right; -2 none.
void GetNbBarresCotes(int32_t first, int32_t last, int32_t i, bool tabMode, int16_t* left,
                      int16_t* right);
// The beam subdivision of the group being drawn: style 1 to 4 (0 none), threshold and limit.
void SetSubdivisionLigatures(int16_t style, int16_t threshold, int16_t limit);

// The stem pen width in quarter points: the current graphic settings' stem thickness, at
// least one pixel at the current zoom resolution.
float PlumeHampeQuarts();
// Sets the stem pen: 2 pixels when wide, else a quarter of the thickness (quarter points) at the
// zoom, at least 1; widthOut and quarterOut (may be null) take DocToScreenF(length) and its quarter.
void PlumeHampe(bool wide, float* widthOut, float* quarterOut, int32_t thickness, float length);
// Draws entry i of the stem list; penWidth in screen units; tab may be null.
void DessineHampeEntree(PorteeHandle staff, int32_t i, float penWidth, bool drawStem,
                        const TablatureRecord* tab);
// count short strokes from (x, y), stacked upward, or downward for the twin.
void DessineCrochetsTraits(PorteeHandle staff, const EntreeHampe* entry, float x, float y, int16_t count);
void DessineCrochetsTraitsBas(PorteeHandle staff, const EntreeHampe* entry, float x, float y,
                              int16_t count);
