/*
 * Brings a new staff into view, frees the staves' cached times and forwards requests for
 * bar-action widths to the layout code. Showing the staff takes one of two paths: outside view
 * mode 1 the scroll bar is pushed to its end, while in mode 1 the document is recomputed and
 * scrolled to a time on the last visible staff.
 */
#include "engine/editing/Editing.h"

#include <algorithm>
#include <climits>
#include <map>
#include <utility>
#include <vector>

#include "engine/editing/ActionsMesure.h"
#include "engine/editing/Defilement.h"
#include "toolkit/controls/IxelControls.h"
#include "engine/playback/Playback.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/LargeursActionsMesure.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

void MontreNouvellePortee(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  AjusteDefilementVertical(score);
  if (!IsDocVueMode1(doc)) {
    if (doc->barreDefilementV == nullptr) return;
    SetControlValue(doc->barreDefilementV, 9999);  // clamped: the bottom is shown
    InvalideZonePartition(doc, 15);
    return;
  }
  const int32_t page = GetEntreeMiseEnPageVisible(doc);
  // Without a visible layout entry that holds a system item there is nothing to scroll to, so the
  // view stays as it is.
  if (page < 0 || TrouveItemEntreeMiseEnPage(score, page, ItemSysteme) == nullptr) return;
  PorteeHandle derniere = nullptr;
  // Runs to the end without a break, so the last staff that is shown and not hidden wins.
  for (int16_t i = 0; (*score)->staves != nullptr && i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff != nullptr && (*staff)->shown && !(*staff)->hidden) derniere = staff;
  }
  if (derniere == nullptr) return;
  // Recomputing comes before scrolling, so the target is looked up in the updated layout.
  RecalculeDocument(doc);
  DefileVersTemps(doc, derniere, GetTempsDebutMesure(score, PremiereMesureEntree(score, page)), 0, 0);
}

void LibereCacheTempsPortee(PorteeHandle staff) {
  // The field takes over the call's result, so it does not go on holding the disposed handle.
  if (staff) (*staff)->timeCache = IxelDisposeHandle((*staff)->timeCache);
}

void LibereCachesTempsPartition(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) LibereCacheTempsPortee((*score)->staves[i]);
}

int32_t LargeurActionsMesure(PartitionHandle score, int32_t m) { return LargeurDebutMesureActions(score, m); }

void LargeursActionsMesures(PartitionHandle score, int32_t first, int32_t n, int32_t* out) {
  LargeursDebutMesuresActions(score, first, n, out);
}
