// Vertical layout of a staff's band: its height, base line, chord-name and lyric lines and the
// tablature below it, with the defaults of each staff kind. Values are stored in document units
// (72 per inch) with their screen and view forms; the setters take screen units.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

void SetHauteurPortee(PorteeHandle staff, int32_t v);
void SetLigneBasePortee(PorteeHandle staff, int32_t v);
void SetYLigneAccords(PorteeHandle staff, int32_t v);
void SetYParoles(PorteeHandle staff, int32_t v);
// The bar numbers' vertical position from screen units.
void SetYNumerotationMesures(PorteeHandle staff, int32_t v);
// The tablature's offset below the staff; nothing without a tablature record.
void SetMargePortee(PorteeHandle staff, int16_t v);
void SetCadrePortee(PorteeHandle staff, const Rect* cadre);

// Raises the band's height to what the staff's kind and contents need; 1 when it changed.
int16_t AjusteHauteurPortee(PorteeHandle staff);
// After its tablature was removed: the staff's height back to `height` (its height before the
// tablature; 0 unknown), never below the minimum of what it now holds. 1 when it changed.
int16_t RetablitHauteurPortee(PorteeHandle staff, int16_t height);
// After its tablature was removed: the chord-name line back at `y` (document units).
void RetablitYLigneAccords(PorteeHandle staff, int16_t y);
// Default places of the chord-name line and of the lyric line.
void AjusteYLigneAccords(PorteeHandle staff);
void AjusteYParoles(PorteeHandle staff);
// Room of `dessus` points between the band's top and the chord-name line and of `dessous`
// between the line and the top staff line: the line rises, then the staff and its lyrics move
// down, as far as needed (nothing moves when the room is there).
void FaitPlaceLigneAccords(PorteeHandle staff, int16_t dessus, int16_t dessous);
// The staff, its chord-name and lyric lines move down by `points` in a band grown as much:
// room above the staff for what stands over it.
void DescendPorteeDansBande(PorteeHandle staff, int16_t points);
// Every vertical default of a staff of its kind; AjusteHauteurPortee's result.
int16_t InitMiseEnPagePortee(PorteeHandle staff);
// Default band height of the staff's kind, screen units.
int32_t HauteurDefautPortee(PorteeHandle staff);
// Height of the staff's body in the score's view units.
int32_t HauteurCorpsPortee(PorteeHandle staff);
