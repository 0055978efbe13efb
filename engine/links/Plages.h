// Range lists: the accompaniment (kind 0) and rhythm (kind 1) matrices of a score, one
// relocatable block ('T154') of a header followed by its ranges, and their upkeep under
// measure edits.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct Plage {
  Rect rect;            // last drawn place; meaningless outside drawing
  int16_t row;          // 0..127
  int16_t first;        // first measure covered
  int16_t last;         // last measure covered (inclusive)
  int16_t key;          // owner's item, -1 none chosen
  int16_t patternOffset;
  int16_t textColour;   // palette index, 0 the band's
  int16_t fillColour;   // palette index, 0 the band's
};
static_assert(sizeof(Plage) == 22);

enum : int32_t { kNbLignesPlages = 128 };

// Writes the texts of a range's cell: the item's name and, when position is given, the
// measure's place in the item's pattern ("1".., or "-").
typedef void (*LibellePlageProc)(PartitionHandle score, Handle list, int32_t range, int32_t measure,
                                 char* name, char* position);

struct ListePlages {
  int32_t kind;
  Rect bandRect;
  int16_t bandHeight;
  int16_t rowHeight;
  uint8_t showPosition;
  uint8_t rowMuted[kNbLignesPlages];
  int16_t lastMeasure;
  int16_t backgroundColour, gridColour, frameColour, textColour, fillColour;
  int16_t effectCount;
  Handle effects;  // ObjetFX records ('TFx1'), null when none
  int16_t selected;
  int16_t count;
  LibellePlageProc label;
};

// The ranges that follow the header (re-read after any call that may move memory).
Plage* PlagesDe(Handle list);
int32_t NbPlages(Handle list);

Handle NouvelleListePlages(int32_t kind);  // null when memory is exhausted
void VidePlages(Handle list);
void LibereListePlages(Handle* list);
Handle DupliquePlages(Handle list);
void DetacheEffetsPlages(Handle list);
int16_t GetHauteurPlages(Handle list);
int32_t RecalculeHauteurPlages(Handle list);  // 1 when the height changed
// Appends one range (a copy of range source when source >= 0); its index, -1 on failure.
int32_t AjoutePlage(Handle list, int32_t source, int16_t row, int16_t first, int16_t last,
                    int16_t key);
void SupprimePlagesVides(Handle list);
int32_t ChercheDernierePlageRangee(Handle list, int16_t row, int16_t measure);
bool ListePlagesContientCle(Handle list, int16_t key);
bool PlageActivePourElement(Handle list, int16_t key);
void SupprimeReferencePlages(Handle list, int16_t key);
void DecalePlagesMesures(PartitionHandle score, Handle list, int32_t a, int32_t n, int32_t d);
void SupprimeIntervallePlages(PartitionHandle score, Handle list, int32_t a, int32_t n);
void EffaceIntervallePlages(Handle list, int32_t a, int32_t b);
Handle CopiePlagesEntre(Handle list, int32_t a, int32_t b);
// map(data, source key) gives the destination key, negative to skip the range.
void InserePlagesDepuis(Handle source, Handle dest, int32_t a, int32_t b,
                        int32_t (*map)(void* data, int32_t key), void* data);
// 0 when the user refused the confirmation (the list is then unchanged).
int32_t ResoutChevauchementsPlage(DocumentPartition* doc, Handle list, int32_t n, bool confirm);
void NettoieListePlages(Handle list);
// Removes range i (a bad index is reported with "DeleteRange: bad index %d").
void SupprimePlageIndex(Handle list, int32_t i);
