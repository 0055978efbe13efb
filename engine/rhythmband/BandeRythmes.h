// The rhythm band of a score view: the strip of measure ranges above the staves naming the
// rhythm that plays over each range (a range list of kind 1). Its making and copying with
// the score, its place in the window, drawing, mouse handling and popups, listening to a
// rhythm, measure edits and the clipboard type 'RYTH'. Points are packed with the horizontal
// position in the high 16 bits and the vertical one in the low 16 bits.
//
// Public headers of engine/rhythmband/:
//   BandeRythmes.h
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct MotifRythme;

enum : uint32_t { kMagicRythmes = 0xCAFEDECAu };

// Lifecycle, for the score's record.
Handle CreeBandeRythmes();  // null when memory runs out
Handle DupliqueBandeRythmes(PartitionHandle score);
void OublieBandeRythmes(PartitionHandle score);  // a copy that does not own the band
void LibereBandeRythmes(PartitionHandle score);
// After rhythm n was deleted: its ranges go, the higher ones are renumbered.
void RetireRythmeBande(PartitionHandle score, int16_t n, int32_t size);

// Geometry and hit tests of a document window; a hidden band answers no test (its height,
// HauteurMatriceRythmes, is in engine/drawing/ZonePartition.h).
void GetRectBandeRythmes(DocumentPartition* doc, Rect* out);
void GetRectTeteBandeRythmes(DocumentPartition* doc, Rect* out);
void InvalideBandeRythmes(DocumentPartition* doc);
bool EstSurLignesBandeRythmes(DocumentPartition* doc, int32_t point);
bool EstSurPoigneeBandeRythmes(DocumentPartition* doc, int32_t point);
bool EstSurEtiquetteBandeRythmes(DocumentPartition* doc, int32_t point);
void AideBandeRythmes();
void AideTeteBandeRythmes();

// Draws the band (with its header column when asked) between two times; its height, 0 when
// hidden. The area's left is the pane's left edge, its top and bottom the band's.
int16_t DessineBandeRythmes(DocumentPartition* doc, const Rect* area, bool header, int32_t from, int32_t to,
                            const Rect* update, int16_t option);

// Mouse.
void ClicBandeRythmes(DocumentPartition* doc, int32_t point);
int16_t GetCurseurBandeRythmes(DocumentPartition* doc, int32_t point);
void RedimensionneBandeRythmes(DocumentPartition* doc, int32_t point);
void PopupBandeRythmes(DocumentPartition* doc, int32_t point);
// The popup of range `range` of the band at the point; 1 when something changed.
int16_t MenuRangeeRythme(PartitionHandle score, int32_t point, int32_t range);

// Plays rhythm n (bar b of it, or the whole pattern for -1) while the button is held; with a
// limit, looping stops once the mouse leaves it.
void EcouteRythme(PartitionHandle score, int16_t n, int16_t bar, const Rect* limit);
// Plays rhythm n (bar b of it, or the whole pattern for -1) in a loop on temporary drum staves
// until the player stops or goOn(data) (asked at every turn) answers false; the score's
// selection, options and staves are as they were afterwards.
void JoueMotifRythme(PartitionHandle score, int16_t n, int16_t bar, bool (*goOn)(void* data), void* data);

// Measure edits of the score's band.
void InsereMesuresBandeRythmes(PartitionHandle score, int32_t measure, int32_t count, int32_t duration);
void SupprimeMesuresBandeRythmes(PartitionHandle score, int32_t first, int32_t count);
void SupprimeMesuresInterieuresBandeRythmes(PartitionHandle score, int32_t a, int32_t b);
void EffaceMesuresBandeRythmes(PartitionHandle score, int32_t first, int32_t last);
int32_t GetFinBandeRythmes(PartitionHandle score);

// The parts of 'RYTH' data; false for data that is not a whole rhythm scrap (nothing kept).
struct DonneesRythmes {
  int32_t version;
  int16_t measures;
  Handle ranges;   // range list of kind 1, measure 0 the first copied
  Handle rhythms;  // MotifRythme records
  int16_t count;
};
bool LitDonneesRythmes(const void* data, int32_t size, DonneesRythmes* out);
void LibereDonneesRythmes(DonneesRythmes* d);

// Copies the ranges of measures first..last with the score's rhythms; false when nothing
// could be put on the clipboard (no rhythms, no memory, a stream error).
bool CopieRythmesPressePapiers(PartitionHandle score, int32_t first, int32_t last);
// Pastes the clipboard's ranges over a..b, repeated until the span is filled (after clearing
// it unless inserting); false without valid 'INST' and 'RYTH' data.
bool ColleRythmesPressePapiers(PartitionHandle score, int32_t a, int32_t b, bool insert);
// The score's index for a pasted rhythm: the rhythm of that name, else a copy appended with
// its tracks' instruments matched by name or copied from `instruments` (the clipboard's);
// -1 on failure.
int16_t ImporteRythmeColle(PartitionHandle score, const MotifRythme* pasted, Handle instruments);
