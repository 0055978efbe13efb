/*
 * Deletes empty staves and staves built by the generators, and builds the generated ones again. An
 * empty staff first goes through PrepareSuppressionPortee, which settles the accompaniment lines
 * and views that refer to it and can veto the deletion; only then is SupprimePortee called. The
 * two functions for empty staves hold an update block around their loop and recompute once at its
 * end. Regeneration removes the old generated staves before building new ones, with calculations
 * suspended throughout.
 */
#include "engine/editing/PorteesGenerees.h"
#include "engine/editing/PorteesLois.h"

#include "engine/playback/Playback.h"

#include "engine/chords/Chords.h"
#include "engine/misc/Misc.h"
#include "engine/instruments/Instruments.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/PageLayout.h"
#include "engine/layout/Vues.h"
#include "engine/playback/KitLecture.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/Accompagnements.h"
#include "engine/utils/BlocageMaj.h"
#include "toolkit/memory/IxelMemory.h"

bool PrepareSuppressionPorteeSource(PartitionHandle score, int16_t n) {
  if (score == nullptr) return true;
  // Each line that takes its chords from staff n asks: abandon, keep the line (it then takes
  // the staff that comes in n's place) or delete it. The sources on later staves follow them
  // when the deletion renumbers the staves.
  for (int16_t e = 0; (*score)->accompaniments && e < (*score)->accompanimentCount;) {
    // Read again through the handle on every turn, as the alert or a removal may have moved or
    // resized the block.
    auto* entries = reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments);
    if (entries[e].staff != n) {
      ++e;
      continue;
    }
    const char* name = "";
    if ((*score)->staves && n >= 0 && n < (*score)->staffCount)
      name = (*(*score)->staves[n])->name;
    int16_t answer = EngineAlerteRessource(134, name);
    if (answer == 1) return false;
    if (answer == 3) {
      SupprimeAccompagnement(score, e);
      // e stays where it is, because the line after the removed one now holds this index.
      continue;
    }
    ++e;
  }
  return true;
}

// Only the first step can veto. Refusing message 749 leaves the views as they are but still
// returns true, and ask set to false skips that message alone, not alert 134.
bool PrepareSuppressionPortee(PartitionHandle score, int16_t n, bool ask) {
  if (score == nullptr) return true;
  if (!PrepareSuppressionPorteeSource(score, n)) return false;
  DocumentPartition* doc = (*score)->document;
  if (RetirePorteeDesVues(score, n) && doc != nullptr && (!ask || ConfirmeMessage(749)))
    SupprimeVuesSansPortee(doc);
  return true;
}

namespace {

// joinToNext ties a staff to the one after it, so the last staff of a group is recognised through
// its predecessor: flags 1, 1, 0 make all three members.
bool EstMembreGroupe(PartitionRecord* p, int16_t i) {
  if ((*p->staves[i])->joinToNext) return true;
  return i > 0 && (*p->staves[i - 1])->joinToNext;
}

}  // namespace

void SupprimePorteesVides(PartitionHandle score, bool keepGroupHeads, bool ask) {
  if (score == nullptr) return;
  DebutBlocageMaj(score);
  for (int16_t i = 0; (*score)->staves && i < (*score)->staffCount;) {
    PorteeHandle staff = (*score)->staves[i];
    // With keepGroupHeads, staves outside a group and heads of groups stay even when empty, so
    // just the other members can go.
    bool keep = keepGroupHeads &&
                (!EstMembreGroupe(*score, i) || GetTeteGroupePortee(staff) == staff);
    if (!keep && EstPorteeVide(staff) && PrepareSuppressionPortee(score, i, ask)) {
      SupprimePortee(score, i, 0);
      continue;
    }
    ++i;
  }
  InvalideCalculsPartition(score, 3);
  RecalculePartition(score, 3);
  FinBlocageMaj(score);
}

// The result tells whether the group had an empty staff at the time of the call; it stays true
// when the user then refuses the deletions.
bool SupprimePorteesVidesGroupe(PorteeHandle staff, bool testOnly) {
  if (staff == nullptr || (*staff)->score == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  if ((*score)->staves == nullptr) return false;
  int16_t head = GetIndexTeteGroupe(score, (*staff)->index);
  int16_t last = head;
  while (last + 1 < (*score)->staffCount && (*(*score)->staves[last])->joinToNext) ++last;
  bool found = false;
  for (int16_t i = head; i <= last; ++i)
    if (EstPorteeVide((*score)->staves[i])) found = true;
  if (testOnly || !found) return found;
  DocumentPartition* doc = GetDialogPortee(staff);
  if (doc == nullptr) return found;
  EngineRememberUndoStep(doc, 512, 203, 1);
  DebutBlocageMaj(score);
  // Going down from last keeps the indexes still to visit valid: with staves 2 to 4, removing 4
  // leaves 2 and 3 in place.
  for (int16_t i = last; i >= head; --i) {
    if (i >= (*score)->staffCount) continue;
    if (EstPorteeVide((*score)->staves[i]) && PrepareSuppressionPortee(score, i, true))
      SupprimePortee(score, i, 0);
  }
  InvalideCalculsPartition(score, 3);
  RecalculePartition(score, 3);
  FinBlocageMaj(score);
  return found;
}

int32_t SupprimePorteesGenerees(PartitionHandle score) {
  if (score == nullptr) return 0;
  SupprimePorteesAccompagnement(score);
  SupprimePorteesDiagrammes(score);
  SupprimePorteesRythmes(score);
  LibereLiensPartitionReconnue(score);
  SupprimePorteesInstrumentStandard(score);
  SupprimePorteesMicrotonales(score);
  SupprimePorteesOrigine9(score);
  SupprimePorteesParOrigine(score, 5);
  PorteesGenereesStub();
  CalculeExclusionsJeu(score);
  return 0;
}

void RegenerePorteesGenerees(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  SuspendCalculs(score);
  SupprimePorteesGenerees(score);
  if ((*score)->playbackOptions[OptionAccompagnementsActifs]) GenereAccompagnement(score, 0, 0);
  if ((*score)->playbackOptions[OptionRythmesActifs]) GenereRythmes(score, 0);
  // GenerePorteesLois skips a staff whose split mark is set, so the marks must be cleared first.
  RazMarquesEclatement(score);
  GenerePorteesLois(score);
  GenerePorteesMicrotonales(score, true);
  RegenerePorteesOrigine9(score, 1);
  ActualiseSymbolesAccords(score, 0);
  ConstruitPorteesJeuAccords(score);
  ReprendCalculs(score);
}
