/*
 * Deletes what a score's selection covers and places the insertion point. The selection is either
 * a time range over a run of staves or a set of symbols marked one by one, and the deletion walks
 * branch on which one is in force. EffaceSelection drives the delete command: measure bands first,
 * then symbols and attached objects through EffaceSymbolesSelection, then sound, then padding
 * rests. The steps talk to one another through each staff's cutLength, reset to -1 before the
 * symbols go, and through the shared FiltreContenuPressePapiers mask, whose bits choose the kinds
 * of content.
 */
#include "engine/lyrics/SyllabesPortee.h"
#include "engine/selection/SelectionPlages.h"

#include <algorithm>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/playback/SelectionFX.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/selection/ScrapSon.h"
#include "engine/selection/Selection.h"
#include "engine/selection/TextesPressePapiers.h"
#include "engine/diagrams/GrilleCalcul.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/editing/PressePapiersMesures.h"
#include "engine/links/Plages.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/stafftypes/EditionGregorienne.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/files/ActionsMesures.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/links/OstLiaison.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/stream/EnregistrementsCommuns.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

// Bit 0x0001 of the shared content filter stands for the symbols themselves.
bool MasqueSymboles() { return (FiltreContenuPressePapiers & 0x0001) != 0; }

}  // namespace

bool EstSelectionActive(PartitionHandle score) {
  return score != nullptr && (*score)->selectionShown != 0;
}

// Returns without writing to `out` when either pointer is null, so callers check the score first.
// The staff count caps the last staff but not the first: with no staves, or a first staff past the
// end, premiere ends up above derniere and loops over the range run zero times.
void GetSelectionNormalisee(PartitionHandle score, SelectionNormalisee* out) {
  if (score == nullptr || out == nullptr) return;
  const PartitionRecord* p = *score;
  int32_t a = p->firstSelectedStaff, b = p->lastSelectedStaff;
  // A negative first staff becomes 0, and no swap is needed since the last is then at least 0.
  // Otherwise the two may be stored in either order: 3 and -1 give 3 and 0, swapped to 0..3.
  if (a < 0) {
    a = 0;
    if (b < 0) b = 0;
  } else {
    if (b < 0) b = 0;
    if (b < a) std::swap(a, b);
  }
  int32_t d = p->selectionStart, f = p->selectionEnd;
  if (f < d) std::swap(d, f);
  b = std::min<int32_t>(b, p->staffCount - 1);
  *out = SelectionNormalisee{d, f, a, b};
}

bool SelectionContientSymboles(PartitionHandle score) {
  if (!EstSelectionActive(score)) return false;
  SelectionNormalisee s;
  GetSelectionNormalisee(score, &s);
  // f and e bound a half-open range of symbol indices on the staff, so e == f means that the staff
  // has nothing inside the selection.
  for (int32_t k = s.premiere; k <= s.derniere; ++k) {
    int32_t f, e;
    if (GetPlageSelectionPorteeNumero(score, static_cast<int16_t>(k), &f, &e) != nullptr && e > f) return true;
  }
  return false;
}

bool SelectionNonVide(PartitionHandle score) {
  if (SelectionContientSymboles(score)) return true;
  return score != nullptr && (*score)->selectionKind == SelectionEvenements;
}

// Hidden staves count on neither side. Doubling avoids a division and makes the majority strict: 2
// staves out of 4 fail, 3 out of 5 pass.
bool SelectionMajoritePortees(PartitionHandle score) {
  if (score == nullptr || (*score)->staffCount <= 0) return false;
  SelectionNormalisee s;
  GetSelectionNormalisee(score, &s);
  int32_t total = 0, dedans = 0;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    if (!IsPorteeAffichee(score, k)) continue;
    ++total;
    if (k >= s.premiere && k <= s.derniere) ++dedans;
  }
  return total > 0 && 2 * dedans > total;
}

// Works in two passes: symbols are marked on every staff concerned, and SupprimeSymbolesMarques
// then removes them. Removing while marking would shift the indices that f, e and i refer to.
void SupprimeSymbolesSelection(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  DebutBlocageMaj(score);
  // Only the staves the selection marked are walked: the others keep their events.
  std::vector<PorteeHandle> marquees;
  if (EstSelectionActive(score)) {
    SelectionNormalisee s;
    GetSelectionNormalisee(score, &s);
    const bool toutes = s.premiere == 0 && s.derniere == (*score)->staffCount - 1;
    for (int32_t k = s.premiere; k <= s.derniere; ++k) {
      int32_t f, e;
      PorteeHandle staff = GetPlageSelectionPorteeNumero(score, static_cast<int16_t>(k), &f, &e);
      if (staff == nullptr || (*staff)->displayMode == 1) continue;
      EngineMarkPartSungDirty(staff);
      (*staff)->chordCache = IxelDisposeHandle((*staff)->chordCache);
      // Parameter curves lose their points through the curve editor, not here.
      if ((*staff)->curveKey != 0) continue;
      // In a range over several staves but not the whole score, an inactive tempo staff keeps its
      // events, unless whole measures are selected.
      if ((*staff)->kind == TypePorteeTempo && !(*score)->measureSelection && !toutes &&
          s.premiere != s.derniere && (*staff)->inactive)
        continue;
      if (e <= f) continue;
      // cutLength records how far the rest of the staff moves back. When the range reaches the
      // last symbol it is the length of the selection; otherwise it runs to the first symbol kept.
      // For a selection from 960 to 1920 with the next symbol at 2000, it is 1040.
      if (e >= Nb(staff)) {
        (*staff)->cutLength = s.fin - s.debut;
        // The range covers the entire staff, so it is emptied in one call instead of symbol by
        // symbol. It still joins the list for the final pass.
        if (f == 0) {
          VideSymbolesPortee(staff);
          marquees.push_back(staff);
          continue;
        }
      } else {
        (*staff)->cutLength = GetDebutEvenement(staff, e) - s.debut;
      }
      for (int32_t i = f; i < e; ++i) MarqueSymboleASupprimer(staff, i);
      marquees.push_back(staff);
    }
  } else if ((*score)->selectionKind == SelectionEvenements) {
    for (int16_t k = 0; k < (*score)->staffCount; ++k) {
      PorteeHandle staff = (*score)->staves[k];
      if (!(*staff)->selectedSymbols) continue;
      for (int32_t i = 0; i < Nb(staff); ++i)
        if (Evts(staff)[i].marks & MarqueSelection) MarqueSymboleChoisiASupprimer(staff, i);
      marquees.push_back(staff);
    }
  }
  for (PorteeHandle staff : marquees) SupprimeSymbolesMarques(staff);
  FinBlocageMaj(score);
}

namespace {

// The chord grid, rhythms and accompaniment of the selected measures, for a measure selection
// in a score window.
void EffaceBandesMesures(PartitionHandle score) {
  if (!(*score)->measureSelection || !EstSelectionActive(score)) return;
  if ((*score)->document == nullptr || (*score)->document->kind != 0) return;
  int16_t premiere = 0, derniere = 0;
  // The first and last measures are taken once and serve the grid and both range lists alike.
  GetMesuresSelection(score, &premiere, &derniere, 0);
  const uint16_t masque = FiltreContenuPressePapiers;
  if (masque & 0x1000) EffaceGrilleMesures(score, premiere, derniere);
  const bool rythmes = (masque & 0x4000) && (*score)->rangeList1 != nullptr;
  const bool accompagnement = (masque & 0x2000) && (*score)->rangeList0 != nullptr;
  if (rythmes) EffaceIntervallePlages((*score)->rangeList1, premiere, derniere);
  if (accompagnement) EffaceIntervallePlages((*score)->rangeList0, premiere, derniere);
  // Playback is started again only if one of the two range lists was edited; clearing the grid
  // alone does not ask for it.
  if (rythmes || accompagnement) RelanceLectureSiJouee(score);
}

}  // namespace

// Least form: the time signatures of the selected measures are not deleted
//   (`SupprimeSignaturesSelection` is missing), and no staff's voices are refreshed after the
//   deletion (the program has no voices option).
int32_t EffaceSymbolesSelection(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return 1;
  // -1 means that nothing was cut on this staff. Without the reset, EffaceSelection could pad from
  // lengths left by an earlier deletion.
  for (int16_t k = 0; k < (*score)->staffCount; ++k) (*(*score)->staves[k])->cutLength = -1;
  const uint16_t masque = FiltreContenuPressePapiers;
  // Whole measures are removed only when symbols are in the filter and the range covers more than
  // half of the shown staves; otherwise the measures stay and just their contents go.
  if (MasqueSymboles() && EstSelectionActive(score) && SelectionMajoritePortees(score)) {
    int16_t m1 = 0, m2 = -1;
    GetMesuresSelection(score, &m1, &m2, 0);
    SelectionNormalisee s;
    GetSelectionNormalisee(score, &s);
    // Partly covered measures at both ends are left out, with a tolerance of 3 ticks at the end.
    // If the next measure starts at 3840, a selection ending at 3837 still takes the last measure,
    // and one ending at 3836 drops it. When none is left, m2 < m1 and no measure is removed.
    if (GetTempsDebutMesure(score, m1) < s.debut) ++m1;
    if (static_cast<int64_t>(s.fin) + 3 < GetTempsDebutMesure(score, m2 + 1)) --m2;
    if (m2 >= m1)
      SupprimeMesures(score, m1, static_cast<int16_t>(m2 - m1 + 1), true, false,
                      SuppressionEvenements | SuppressionEffets | (masque & (SuppressionNuances | SuppressionReglages)), true);
  }
  if (masque & 0x0800) EngineSupprimeChangementsSelection(score);
  // Texts tied to symbols wait aside while their symbols are deleted.
  Handle paroles = nullptr, accords = nullptr;
  // The order matters: events are numbered, the texts are memorised, the symbols go, and the texts
  // are then restored. 0x000C is the union of the two text bits, so numbering runs if either kind
  // is wanted.
  if (masque & 0x000C) NumeroteEvenementsPartition(score);
  if (masque & 0x0004) paroles = MemoriseSyllabesPartition(score, 1);
  if (masque & 0x0008) accords = MemoriseSyllabesPartition(score, 2);
  if (EstSelectionActive(score)) SupprimePointsCourbesSelection(score);
  SupprimeFXSelectionnes(score);
  SupprimeSymbolesSelection(score);
  if (paroles != nullptr) RestaureSyllabesPartition(score, 1, paroles);
  if (accords != nullptr) RestaureSyllabesPartition(score, 2, accords);
  RelieLiaisons(score);
  DocumentPartition* doc = (*score)->document;
  // A range one tick long is the insertion point: it covers no free text, diagram or graphic, so
  // the object deletions below are skipped. The subtraction is made in 64 bits so that extreme
  // bounds cannot overflow.
  if (EstSelectionActive(score) && static_cast<int64_t>((*score)->selectionEnd) - (*score)->selectionStart == 1) {
    if (doc) InvalideZonePartition(doc, 0);
    return 1;
  }
  // With the symbols, lyrics and chord names stay with the symbols left: free texts only.
  const uint16_t textes = MasqueSymboles() ? (masque & 0x0002) : (masque & 0x000E);
  if (textes != 0) {
    // SupprimeTextesSelection takes no mask, so the shared filter is narrowed around the call and
    // must be put back right after. With 0x000F, textes is 0x0002 and the filter becomes 0x0003
    // for the duration of the call.
    FiltreContenuPressePapiers = static_cast<uint16_t>((masque & ~0x000E) | textes);
    SupprimeTextesSelection(score);
    FiltreContenuPressePapiers = masque;
  }
  if (masque & 0x0010) EffaceDiagrammesSelectionnes(score);
  if (masque & 0x0020) EffaceGraphiquesSelection(score);
  if (masque & 0x0040) EngineSupprimeNuancesSelection(score);
  if (masque & 0x0200) SupprimeActionsMesureSelection(score);
  if (masque & 0x0100) RetablitPropMesuresSelection(score);
  if (doc) InvalideZonePartition(doc, 0);
  return 1;
}

int32_t EffaceSelection(PartitionHandle score, int16_t keepAlignment) {
  if (score == nullptr || (*score)->staves == nullptr) return 1;
  // Update blocks nest, since SupprimeSymbolesSelection opens its own inside this one. Each
  // DebutBlocageMaj needs its FinBlocageMaj on every path out.
  DebutBlocageMaj(score);
  // Bar actions and key changes go with the range whatever the copy mode takes (a caret covers none).
  if (EstSelectionActive(score) && static_cast<int64_t>((*score)->selectionEnd) - (*score)->selectionStart > 1) {
    SupprimeActionsMesureSelection(score);
    EngineSupprimeChangementsSelection(score);
  }
  EffaceBandesMesures(score);
  EffaceSymbolesSelection(score);
  if (SelectionContientPisteAudio(score)) SupprimeSonSelection(score);
  if (keepAlignment == 0) {
    int32_t a = -1;
    // The smallest cut among the staves that lost something sets the common shift; staves at -1
    // are ignored. If it is 0, no staff is padded.
    for (int16_t k = 0; k < (*score)->staffCount; ++k) {
      int32_t c = (*(*score)->staves[k])->cutLength;
      if (c >= 0 && (a < 0 || c < a)) a = c;
    }
    if (a > 0) {
      SelectionNormalisee s;
      GetSelectionNormalisee(score, &s);
      for (int16_t k = 0; k < (*score)->staffCount; ++k) {
        PorteeHandle staff = (*score)->staves[k];
        int32_t b = (*staff)->cutLength;
        // A staff cut by more than the common shift gets a rest for the difference. With cuts of
        // 960 and 1200, the second staff receives a rest of 240, and both then move back by 960.
        if (b <= a) continue;
        EvenementRecord r;
        InitSymbole(&r, HauteurSilence, b - a);
        InsereSymboleAuTemps(staff, &r, s.debut - 2, false, true, 1);
      }
    }
  }
  // Plainchant links whose other end went with the selection.
  NettoieLiaisonsGregoriennes(score);
  DocumentPartition* doc = (*score)->document;
  if (doc) InvalideZonePartition(doc, 0);
  FinBlocageMaj(score);
  return 1;
}

// Finds the latest chord start before the selection across the shown staves, then deletes one
// symbol on each staff whose preceding chord starts there. If staff 0 last starts at 960 and staff
// 1 at 1440, only staff 1 loses a symbol.
int32_t SupprimeSymbolePrecedent(PartitionHandle score) {
  if (!EstSelectionActive(score) || (*score)->staves == nullptr) return 1;
  DebutBlocageMaj(score);
  SelectionNormalisee s;
  GetSelectionNormalisee(score, &s);
  int32_t p = -1;
  // This pass must finish before any deletion, since the latest start is known only once every
  // staff has been looked at. f <= 0 means that the staff has nothing before the selection.
  for (int32_t k = s.premiere; k <= s.derniere; ++k) {
    int32_t f, e;
    PorteeHandle staff = GetPlageSelectionPorteeNumero(score, static_cast<int16_t>(k), &f, &e);
    if (staff == nullptr || !IsPorteeAffichee(score, static_cast<int16_t>(k)) || f <= 0) continue;
    p = std::max(p, GetDebutEvenement(staff, GetDebutAccord(staff, f - 1)));
  }
  bool membre = false;
  if (p >= 0) {
    for (int32_t k = s.premiere; k <= s.derniere; ++k) {
      int32_t f, e;
      PorteeHandle staff = GetPlageSelectionPorteeNumero(score, static_cast<int16_t>(k), &f, &e);
      if (staff == nullptr || !IsPorteeAffichee(score, static_cast<int16_t>(k)) || f <= 0) continue;
      int32_t i = f - 1;
      if (GetDebutEvenement(staff, GetDebutAccord(staff, i)) != p) continue;
      // The symbol removed is not the first of its chord, so part of the chord remains and the
      // insertion point must not move back past it.
      if (GetDebutAccord(staff, i) != i) membre = true;
      SupprimeSymboleBrut(staff, i);
    }
  }
  DocumentPartition* doc = (*score)->document;
  if (doc) InvalideZonePartition(doc, 0);
  // The staves moved back from the deleted chord on: the layout is made again from there.
  if (p >= 0)
    InvalideCalculsTemps(score, RecalculHorizontal | RecalculTemps, p, INT32_MAX);
  else
    InvalideCalculsPartition(score, 5);
  FinBlocageMaj(score);
  if (p >= 0) {
    PartitionRecord* r = *score;
    // The insertion point stays put while the chord still has members; otherwise it goes 2 ticks
    // before the deleted start, so 1440 gives the range 1438 to 1439.
    int32_t t = membre ? s.debut : p - 2;
    r->selectionStart = t;
    r->selectionEnd = t + 1;
    r->firstSelectedStaff = s.premiere;
    r->lastSelectedStaff = s.derniere;
  }
  return 1;
}

void SelectStaffRange(DocumentPartition* doc, int32_t time, int16_t staff, int16_t show, int16_t scroll) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  if (show) {
    // The insertion point: a shown range one tick long on the staff, kept in view.
    SetSelectionPoint(doc, time, staff, 1, scroll != 0 ? 1 : 0);
    return;
  }
  // Without `show`, the fields are written directly: nothing is redrawn and selectionShown keeps
  // its value.
  PartitionRecord* p = *doc->currentScore;
  p->selectionStart = time;
  p->selectionEnd = time + 1;
  p->firstSelectedStaff = p->lastSelectedStaff = staff;
}
