// Recomputation of a score's derived data: edits mark what became stale,
// readers ask for what they are about to read.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/score/PorteeOps.h"

enum : uint16_t {
  RecalculHorizontal = 1,  // horizontal layout of the measures
  RecalculPages = 2,       // systems and pages
  RecalculTemps = 4,       // measure start ticks and table size
};

void InvalideCalculsPartition(PartitionHandle score, uint16_t bits);
// The same for an edit that changed the score between ticks first and last (INT32_MAX: to its
// end) and nothing else: the measures' and pages' layout is made again from the measure of
// `first`, and the pages after the measure of `last` are taken back as they were once their
// breaks come out as before. A plain invalidation pending, or one to come before the
// recomputation, lays everything out again.
void InvalideCalculsTemps(PartitionHandle score, uint16_t bits, int32_t first, int32_t last);
// An edit that changes nothing before one tick (a paste, a measure inserted or deleted) takes
// what is pending before it, and after it limits the layout it left pending to the ticks from
// `first` to `last` (INT32_MAX: to the end), as InvalideCalculsTemps. A whole layout already
// pending before it stays whole.
// A refresh after edits, not an edit: the bits are marked, and the ticks an edit said it
// changed stay the only ones laid out again.
// Within a RafraichissementsLimites, right after a layout from an edit's ticks, a refresh lays
// those out again, once.
void InvalideCalculsApresEdition(PartitionHandle score, uint16_t bits);
// Held by an edit command that limits its layout (LimiteCalculs) to its end, across the
// refreshes that follow the edit.
struct RafraichissementsLimites {
  explicit RafraichissementsLimites(PartitionHandle score);
  ~RafraichissementsLimites();
  RafraichissementsLimites(const RafraichissementsLimites&) = delete;
  RafraichissementsLimites& operator=(const RafraichissementsLimites&) = delete;
  PartitionHandle score;
};
struct CalculsEnAttente {
  uint16_t pending = 0;
  uint8_t range = 0;
  int32_t first = 0, last = 0;
};
CalculsEnAttente CalculsAvantEdition(PartitionHandle score);
void LimiteCalculs(PartitionHandle score, const CalculsEnAttente& avant, int32_t first, int32_t last);
inline void LimiteCalculsDepuis(PartitionHandle score, const CalculsEnAttente& avant, int32_t first) {
  LimiteCalculs(score, avant, first, INT32_MAX);
}
void RecalculePartition(PartitionHandle score, uint16_t mask);
// On the calling thread, recomputations wait (RecalculePartition does nothing) while set: the
// play's step reads the score as it stands and leaves what is pending to the main thread. The
// previous value.
bool SetRecalculsSuspendusFil(bool on);
// A span in which a score's content (events, slots, staves) stays as it is: the layouts run
// in it may share what they read of it. RecalculePartition opens one; spans of one score nest,
// one of another score inside shares nothing.
struct ContenuFige {
  explicit ContenuFige(PartitionHandle score);
  ~ContenuFige();
  ContenuFige(const ContenuFige&) = delete;
  ContenuFige& operator=(const ContenuFige&) = delete;
  PartitionHandle score = nullptr;
};
// Nonzero within such a span of score, a new number for each outermost span.
uint64_t SerieContenuFige(PartitionHandle score);
// The score laid out again at a resolution of their own for work that reads it there (the
// slurs' shaping), and the measures' layout put back afterwards as it was found: the measure
// table, the staves' metrics and what was pending, so that nothing is laid out again for it
// (the pages, which the page view lays out too, are the caller's to keep). Taken lays the
// score out and suspends the recomputation; without a layout to keep (the recomputation
// already suspended, or the engraver setting the score) the putting back invalidates it all.
struct MiseEnPageGardee {
  PartitionHandle score = nullptr;
  std::vector<uint8_t> table;
  int16_t entrees = 0;
  uint16_t pending = 0;
  uint8_t range = 0;
  int32_t first = 0, last = 0;
  int16_t resolution = 72;
  bool gardee = false;
  bool active = false;
};
// With `tableGardee`, a table laid out at that resolution before and kept, of the table's size:
// it is put in place and laid out again from measure `depuis` to `jusqua` only.
void MesuresAResolution(PartitionHandle score, int16_t resolution, MiseEnPageGardee* out,
                        const std::vector<uint8_t>* tableGardee = nullptr, int32_t depuis = 0,
                        int32_t jusqua = INT32_MAX);
// Follows one score's layouts from now: the first and last measure laid out again since
// (first INT32_MAX while none was; last INT32_MAX to the end). False for a score not followed.
void MarqueSuiviMiseEnPage(PartitionHandle score);
bool LitSuiviMiseEnPage(PartitionHandle score, int32_t* premiere, int32_t* derniere);
// A score freed or emptied is followed no more.
void OublieSuiviMiseEnPage(PartitionHandle score);
// True when the layout was put back as it was found.
bool RestaureMiseEnPage(MiseEnPageGardee* g);
void SuspendCalculs(PartitionHandle score);
uint16_t ReprendCalculs(PartitionHandle score);
void SetMasqueRecalculs(PartitionHandle score, uint16_t mask);

// Process-wide quiet-update flag (it also filters the shown staves by view). Batch work holds the quiet-update flag: begin returns the flag's previous value, and the
// work ends it only when it was clear before.
bool BeginQuietUpdate();
void EndQuietUpdate();
bool IsQuietUpdate();

// Layout table of the score's current view kind, recomputed when needed.
Handle GetMiseEnPageVue(PartitionHandle score);
