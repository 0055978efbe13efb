// Drawing a staff body and its line settings.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

struct EvenementRecord;

// The x, before the drawing's offset, where the staff drawing puts the first notes of a measure
// and an event starting at a time: the view's bar table, or the engraver's places.
int32_t XNotesMesureDessin(PorteeHandle staff, int32_t measure);
int32_t XEvenementDessin(PorteeHandle staff, const EvenementRecord& event, int32_t time);

// The measures [first, last] whose symbols the staff drawing in progress draws (-1, -1 outside
// one): a link crossing a system break draws the segment that lies in them.
struct MesuresDessinees {
  int32_t premiere = -1;
  int32_t derniere = -1;
};
MesuresDessinees GetMesuresDessinees();
// Sets them and gives the previous ones back (to be set again once the drawing ends).
MesuresDessinees SetMesuresDessinees(MesuresDessinees mesures);

// Everything of one staff between two times, through its kind's operations: frame, header,
// layers, symbols, measure starts and texts. clip null: the staff rectangle. The staff's
// drawn height.
uint16_t DessineContenuPortee(PorteeHandle staff, const Rect* clip, int32_t startTime, int32_t endTime,
                              int16_t lineStartMeasure, uint8_t headerOption, uint8_t firstMeasureFlag,
                              uint8_t headerMode, uint8_t framelessMode, uint8_t continuation);
// The score view, the player and the exports: with the frame.
void DessinePortee(PorteeHandle staff, const Rect* clip, int32_t startTime, int32_t endTime,
                   int16_t lineStartMeasure, uint8_t headerOption, uint8_t firstMeasureFlag,
                   uint8_t headerMode, uint8_t continuation);
// Page drawing, which draws the frame, the header and the bar lines itself.
void DessinePorteePage(PorteeHandle staff, const Rect* clip, int32_t startTime, int32_t endTime,
                       int16_t lineStartMeasure, uint8_t headerOption, uint8_t firstMeasureFlag,
                       uint8_t headerMode);
// As DessinePortee without the symbols (nor their tablature form).
void DessinePorteeSansSymboles(PorteeHandle staff, const Rect* clip, int32_t startTime, int32_t endTime,
                               int16_t lineStartMeasure, uint8_t headerOption, uint8_t firstMeasureFlag,
                               uint8_t headerMode, uint8_t continuation);
// Shows or hides staff line n (-5 to 10).
void SetLigneVisiblePortee(PorteeHandle staff, int16_t line, bool visible);
