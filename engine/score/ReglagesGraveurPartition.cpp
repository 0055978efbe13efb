/*
 * Fills and shares the engraver settings: one global default is built on first use, and a score's
 * own record can take either the built-in values or a copy of that default.
 */
#include "engine/score/ReglagesGraveurPartition.h"

#include <cstring>

#include "engine/score/Partition.h"

namespace {
ReglagesGraveur gDefaut;
bool gDefautPret = false;

ReglagesGraveur& Defaut() {
  // The first access fills the record with the engraver on, so code must reach it through this
  // function; gDefaut itself is all zeros until then.
  if (!gDefautPret) {
    InitReglagesGraveurEtat(&gDefaut, true);
    gDefautPret = true;
  }
  return gDefaut;
}
}  // namespace

void InitReglagesGraveur(ReglagesGraveur* r) {
  if (r == nullptr) return;
  *r = ReglagesGraveur{0, 1, 1, 200, 160, 120, 72, 56, 48, 40, 8, 40, 35, 8, 300, 9999, 600, 35};
}

void InitReglagesGraveurEtat(ReglagesGraveur* r, bool on) {
  if (r == nullptr) return;
  InitReglagesGraveur(r);
  r->actif = on ? 1 : 0;
}

ReglagesGraveur* ReglagesGraveurDefaut() { return &Defaut(); }

void ResetReglagesGraveurDefaut() { InitReglagesGraveurEtat(&Defaut(), true); }

void InitReglagesGraveurPartition(PartitionHandle score) {
  if (score != nullptr && *score != nullptr) InitReglagesGraveur(&(*score)->engraverSettings);
}

void CopieReglagesGraveurDefaut(PartitionHandle score, bool keepActive) {
  if (score == nullptr || *score == nullptr) return;
  ReglagesGraveur* r = &(*score)->engraverSettings;
  *r = Defaut();
  if (!keepActive) r->actif = 0;
}

void InitReglagesGraphiques(ReglagesGraphiques* r) {
  if (r == nullptr) return;
  *r = ReglagesGraphiques{};
  r->initialise = 1;
  r->coulees = ReglagesCoulees{20, 100, 0, 1};
}
