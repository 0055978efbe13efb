// Editing command codes from keys, MIDI notes and shortcut entries.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct DocumentPartition;

// Runs one command code (notes from -744 up, -933 the rest, -1000..-746 the command table,
// -2000..-1001 catalogue scripts): 1 when a note or rest was entered, else 0.
int16_t ExecuteCommandeEdition(DocumentPartition* doc, int32_t code, const char* data, bool autoRepeat,
                               uint16_t keyMessage);
// Whether a row serves the edit code: the table's, the caret's, the edit modes', the rest's
// or a menu command's.
bool CodeEditionAUneLigne(int16_t code);
// The next (direction +1) or previous (-1) cursor time on the score's current staff, stepping
// between event starts and middles.
int32_t PositionCurseurVoisine(PartitionHandle score, int32_t time, int16_t direction);
// One measure inserted before `measure`, or that measure deleted, on every staff as one undo step.
void InsereMesureAvant(DocumentPartition* doc, int16_t measure);
void SupprimeMesure(DocumentPartition* doc, int16_t measure);
// The played document brought to front and scrolled to the position being played.
void SuitPositionLecture();
