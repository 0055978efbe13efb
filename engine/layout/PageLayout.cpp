#include "engine/layout/PageLayout.h"

#include <cstring>

#include "engine/layout/Graveur.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ReglagesGraveur.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The score's settings, given their defaults on first use.
ReglagesGraphiques* ReglagesDe(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return nullptr;
  ReglagesGraphiques* r = &(*score)->tieSlurSettings;
  if (!r->initialise) InitReglagesGraphiques(r);
  return r;
}
}  // namespace

// Only the tie and slur values of the score's graphic settings; not read from or written to the native file.
// Least form: only the tie and slur values of the score's graphic settings; not read from or
//   written to the native file.
void GetReglagesCoulees(PartitionHandle score, ReglagesCoulees* out) {
  if (out == nullptr) return;
  ReglagesGraphiques defaut;
  InitReglagesGraphiques(&defaut);
  const ReglagesGraphiques* r = ReglagesDe(score);
  *out = (r != nullptr ? r : &defaut)->coulees;
}

// Least form: only the tie and slur values of the score's graphic settings; not read from or
//   written to the native file.
void SetReglagesCoulees(PartitionHandle score, const ReglagesCoulees* values) {
  ReglagesGraphiques* r = ReglagesDe(score);
  if (r != nullptr && values != nullptr) r->coulees = *values;
}

void LibereDonneesGraveur(PartitionHandle score) { LibereCacheGraveur(score); }

bool DupliqueListePages(PartitionHandle src, PartitionHandle dst) {
  if (src == nullptr || dst == nullptr) return false;
  if ((*src)->pageList == nullptr) return true;
  Handle h = DupliqueMiseEnPage((*src)->pageList);
  if (h == nullptr) return false;
  (*dst)->pageList = h;
  return true;
}

void LibereListePages(PartitionHandle score) {
  if (score == nullptr) return;
  LibereTableMiseEnPage((*score)->pageList);
  (*score)->pageList = nullptr;
}

// Least form: page lists and staff groups are single blocks; no layout records exist, so the
//   staff-number updates do nothing.
void LibereLiensPartitionReconnue(PartitionHandle) {}

// Least form: shown-in-view is the staff's hidden flag, which switching views sets.
void SetPorteeAffichee(PorteeHandle staff, int16_t shown) {
  if (staff != nullptr) (*staff)->hidden = shown ? 0 : 1;
}

void SetGroupePorteesAffiche(PorteeHandle staff, int16_t shown) {
  for (PorteeHandle p = GetTeteGroupePortee(staff); p != nullptr; p = GetPorteeSuivanteGroupe(p))
    SetPorteeAffichee(p, shown);
}

// Least form: only the tie and slur values of the score's graphic settings; not read from or
//   written to the native file.
void GetReglagesTenues(PartitionHandle score, ReglagesTenues* out) {
  if (out == nullptr) return;
  const ReglagesGraphiques* r = ReglagesDe(score);
  *out = r != nullptr ? r->tenues : ReglagesTenues{};
}

// Least form: only the tie and slur values of the score's graphic settings; not read from or
//   written to the native file.
void SetReglagesTenues(PartitionHandle score, const ReglagesTenues* values) {
  ReglagesGraphiques* r = ReglagesDe(score);
  if (r != nullptr && values != nullptr) r->tenues = *values;
}
