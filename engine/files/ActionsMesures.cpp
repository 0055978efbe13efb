/*
 * Keeps the score's bar action table in step with inserted, deleted and merged measures, and
 * carries actions through the clipboard. The table is one handle of packed records with a separate
 * count, and a null handle means no actions. Measure edits renumber the Bar fields, which count
 * from 0, and end in Entretien, which sorts the table and refreshes what is derived from it.
 * Pasting adds records one at a time, replacing those of the same bar and sort, and then does its
 * own sort and recalculation.
 */
#include "engine/files/ActionsMesures.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/files/Reprises.h"
#include "engine/files/Mesures.h"
#include "engine/files/OrdreLecture.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/stream/PressePapiersFlux.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

using acces_evenements::Sature;

// The stored count is trusted no further than the block reaches: a count of 12 over room for 10
// records gives 10, and a negative count gives 0. Loops call this again on each pass because
// deletions shrink the table.
int16_t NbActions(PartitionHandle score) {
  Handle h = (*score)->barActions;
  if (h == nullptr) return 0;
  int32_t place = IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(ActionMesure));
  return static_cast<int16_t>(std::clamp<int32_t>((*score)->barActionCount, 0, place));
}

namespace {

constexpr OSType kTypeActions = FourCC("Rupt");
constexpr int16_t kVersionActions = static_cast<int16_t>(0x9960);
constexpr int32_t kEnteteActions = 10;
constexpr int32_t kToleranceDebutMesure = 6;

ActionMesure* Actions(PartitionHandle score) {
  return reinterpret_cast<ActionMesure*>(*(*score)->barActions);
}

void Entretien(PartitionHandle score) {
  // Read once, so that the start and end of the update block stay paired whatever the calls
  // between them do to the table.
  const bool table = (*score)->barActions != nullptr;
  if (table) {
    DebutBlocageMaj(score);
    TrieActionsMesures(score);
  }
  CalculeOrdreLecture(score);
  CalculeNbLignesParoles(score);
  if (table) FinBlocageMaj(score);
  MajDerniereMesure(score);
  RecalculeMesuresEtAffichage(score);
}

int32_t FinMesure(PartitionHandle score, int16_t bar) { return GetTempsDebutMesure(score, bar + 1); }

// Time at which an action counts as lying in the selection for deletion. One at the end barline
// (position 3) sits 3 before the next measure, so it belongs to the bar it closes.
int32_t TempsSuppression(PartitionHandle score, const ActionMesure& a) {
  return a.BarlinePosition == 3 ? FinMesure(score, a.Bar) - 3 : GetTempsDebutMesure(score, a.Bar);
}

// For copying, an action at the start of a bar sits 2 before it. With a bar at 960, a selection
// must start at 958 or earlier to take the action, which is the same left limit as the one
// deletion applies.
int32_t TempsCopie(PartitionHandle score, const ActionMesure& a) {
  return a.BarlinePosition == 3 ? FinMesure(score, a.Bar) - 3 : GetTempsDebutMesure(score, a.Bar) - 2;
}

// An action pushed past the highest measure number stays on that last measure instead of being
// lost.
int16_t Borne(int32_t m) { return static_cast<int16_t>(std::clamp<int32_t>(m, 0, kMaxMesuresPartition - 1)); }

}  // namespace

// Scans the whole table instead of reading its last record, so it also works before sorting, as in
// ColleActionsMesure.
void MajDerniereMesure(PartitionHandle score) {
  int16_t m = 0;
  for (int16_t i = 0; i < NbActions(score); ++i) {
    int16_t bar = Actions(score)[i].Bar;
    m = std::max(m, bar);
  }
  (*score)->barActionLastMeasure = m;
}

// Type decides first, and Action counts only when Type is 0. A record with a Type gives 5 at the
// end barline and 0 elsewhere; with Type 0, actions 11 and 12 give 1 and 4 wherever they stand. A
// record with both at 0 gives -1.
int32_t SorteActionMesure(const ActionMesure* a) {
  if (a->Type != 0) return a->BarlinePosition == 3 ? 5 : 0;
  if (a->Action == 11) return 1;
  if (a->Action == 12) return 4;
  if (a->Action != 0) return a->BarlinePosition == 3 ? 3 : 2;
  return -1;
}

int32_t LargeurBarreAction(int32_t kind) {
  if (kind == 5 || kind == 7 || kind == 8) return 6;
  return kind == 6 ? 16 : 4;
}

namespace {

// The notes offset or end space made for the action's barline goes back, down to 16 points
// at the start of the bar. Stored lengths are in points; the setters take view units.
void RendEspaceBarreAction(PartitionHandle score, const ActionMesure& a) {
  if (a.Type == -1 || a.Bar < 0 || a.Bar >= (*score)->measureCount) return;
  const int16_t m = a.Bar;
  const int32_t largeur = LargeurBarreAction(a.Type);
  if (a.BarlinePosition == 0 || a.BarlinePosition == 1) {
    const int32_t champ = GetChampMesure(score, m);
    if (champ < largeur) return;
    const int32_t voulu = DocToScreen(std::max(champ - largeur, 16));
    // The new offset is wanted as measured after the header, while the setter takes the full
    // offset, so the difference between the two getters is added back. With 20 points stored and a
    // width of 6, the target is 16, not 14.
    SetDecalageNotesMesure(score, m,
                           static_cast<int16_t>(std::clamp<int32_t>(
                               voulu + GetDecalageNotesMesure(score, m) - GetDecalageNotesApresEntete(score, m),
                               INT16_MIN, INT16_MAX)));
  } else if (a.BarlinePosition == 3) {
    const int32_t espace = GetEspaceFinMesureStocke(score, m);
    if (espace >= largeur) SetEspaceFinMesure(score, m, static_cast<int16_t>(DocToScreen(espace - largeur)));
  }
}

}  // namespace

int16_t SupprimeActionMesure(PartitionHandle score, int16_t i, bool room) {
  if (score == nullptr) return 0;
  int16_t n = NbActions(score);
  if (i < 0 || i >= n) return (*score)->barActionLastMeasure;
  // Must come before the records move down, while index i still holds the action whose room is
  // given back.
  if (room) RendEspaceBarreAction(score, Actions(score)[i]);
  ActionMesure* a = Actions(score);
  std::memmove(a + i, a + i + 1, static_cast<size_t>(n - i - 1) * sizeof(ActionMesure));
  (*score)->barActionCount = static_cast<int16_t>(n - 1);
  // An emptied table becomes a null handle, so code that goes on after a deletion must test
  // barActions again.
  if (n == 1) {
    IxelDisposeHandle((*score)->barActions);
    (*score)->barActions = nullptr;
  } else {
    IxelSetHandleSize((*score)->barActions, (n - 1) * static_cast<int32_t>(sizeof(ActionMesure)));
  }
  MajDerniereMesure(score);
  return (*score)->barActionLastMeasure;
}

void DecaleActionsMesures(PartitionHandle score, int16_t first, int16_t n) {
  if (score == nullptr) return;
  for (int16_t i = 0; i < NbActions(score); ++i) {
    ActionMesure& a = Actions(score)[i];
    if (a.Bar >= first) a.Bar = Borne(a.Bar + n);
  }
  Entretien(score);
}

void SupprimeActionsMesures(PartitionHandle score, int16_t first, int16_t n) {
  if (score == nullptr) return;
  // i stays put after a deletion because the next record slides into its place. With first 4 and n
  // 2, actions of bars 4 and 5 go and one of bar 6 moves to bar 4.
  for (int16_t i = 0; i < NbActions(score);) {
    int16_t bar = Actions(score)[i].Bar;
    if (bar < first) {
      ++i;
    } else if (bar < first + n) {
      SupprimeActionMesure(score, i, false);
    } else {
      Actions(score)[i].Bar = Borne(bar - n);
      ++i;
    }
  }
  Entretien(score);
}

void FusionneActionsMesures(PartitionHandle score, int16_t first, int16_t n) {
  if (score == nullptr) return;
  for (int16_t i = 0; i < NbActions(score); ++i) {
    // With first 4 and n 3, actions of bars 5 and 6 move to bar 4, and one of bar 7 moves to bar
    // 5.
    ActionMesure& a = Actions(score)[i];
    if (a.Bar > first && a.Bar < first + n)
      a.Bar = first;
    else if (a.Bar >= first + n)
      a.Bar = Borne(a.Bar - (n - 1));
  }
  Entretien(score);
}

void SupprimeActionsMesureSelection(PartitionHandle score) {
  if (score == nullptr) return;
  int32_t debut = (*score)->selectionStart, fin = (*score)->selectionEnd;
  // Going backwards keeps the indexes still to be visited valid when a record is removed.
  for (int16_t i = static_cast<int16_t>(NbActions(score) - 1); i >= 0; --i) {
    int32_t t = TempsSuppression(score, Actions(score)[i]);
    if (debut < t - 1 && t <= fin) SupprimeActionMesure(score, i, false);
  }
  RecalculeMesuresEtAffichage(score);
}

void CopieActionsMesurePressePapiers(PartitionHandle score) {
  if (score == nullptr) return;
  int16_t premiere = 0, derniere = -1;
  GetMesuresSelection(score, &premiere, &derniere, 0);
  const int32_t debut = (*score)->selectionStart, fin = (*score)->selectionEnd;
  presse_papiers_flux::CopieVersPressePapiers(
      kTypeActions,
      [&] {
        WriteLong(Sature(static_cast<int64_t>(fin) - debut));
        WriteShort(kVersionActions);
      },
      [&] {
        int32_t n = 0;
        for (int16_t i = 0; i < NbActions(score); ++i) {
          // A copy is taken so that making Bar relative to the first selected measure does not
          // touch the score's own table.
          ActionMesure a = Actions(score)[i];
          int32_t t = TempsCopie(score, a);
          if (t < debut || t >= fin) continue;
          WriteLong(Sature(static_cast<int64_t>(t) - debut));
          a.Bar = static_cast<int16_t>(a.Bar - premiere);
          WriteActionMesure(&a);
          ++n;
        }
        return n;
      });
}

// Entries are first read into a vector, so the score changes only once the clipboard data has been
// accepted.
int32_t ColleActionsMesure(PartitionHandle score) {
  if (score == nullptr) return 0;
  struct Entree {
    int32_t decalage;
    ActionMesure action;
  };
  std::vector<Entree> entrees;
  int32_t taille = 0, longueur = 0;
  // Every record takes at least one byte: the count is bounded by the data.
  if (!presse_papiers_flux::LitEntreesPressePapiers(kTypeActions, kEnteteActions, 5, &taille, &longueur, [&] {
        Entree e{};
        e.decalage = ReadLong();
        ReadActionMesure(&e.action);
        entrees.push_back(e);
      }))
    return 0;
  if (taille < kEnteteActions) return 0;

  // Computed before any measure is cut, from the selection as it was when the paste began.
  int32_t resultat = Sature(static_cast<int64_t>((*score)->selectionStart) + longueur + 1);
  int16_t portee = 0;
  int32_t depart = 0;
  GetPositionDepart(score, &portee, &depart);
  PorteeHandle staff = nullptr;
  if ((*score)->staves != nullptr && portee >= 0 && portee < (*score)->staffCount)
    staff = (*score)->staves[portee];
  // The time is looked up 3 later so that a position just before a barline counts from the measure
  // that follows. The base is fixed before the loop, and the cuts made below do not change it.
  int32_t base = std::max(GetMesureAtTemps(score, Sature(static_cast<int64_t>(depart) + 3)), 0);
  for (Entree& e : entrees) {
    int32_t t = Sature(static_cast<int64_t>(depart) + e.decalage);
    int32_t m = std::max(GetMesureAtTemps(score, t), 0);
    // An entry falling well inside a measure cuts it there. For a measure starting at 960, a time
    // of 966 leaves it whole and 967 cuts it.
    if (m < kMaxMesuresPartition &&
        static_cast<int64_t>(GetTempsDebutMesure(score, m)) + kToleranceDebutMesure < t) {
      int16_t coupee = static_cast<int16_t>(m);
      EngineCoupeMesureAuTemps((*score)->document, staff, t, &coupee);
    }
    int64_t bar = static_cast<int64_t>(base) + e.action.Bar;
    if (bar < 0 || bar >= kMaxMesuresPartition) continue;
    e.action.Bar = static_cast<int16_t>(bar);
    int32_t sorte = SorteActionMesure(&e.action);
    // The pasted action replaces those of its bar and sort, including one pasted earlier in this
    // loop.
    for (int16_t i = static_cast<int16_t>(NbActions(score) - 1); i >= 0; --i) {
      const ActionMesure& a = Actions(score)[i];
      if (a.Bar == e.action.Bar && SorteActionMesure(&a) == sorte) SupprimeActionMesure(score, i, false);
    }
    // The removal above may have disposed of the block along with its last record, so this is
    // tested for every entry.
    if ((*score)->barActions == nullptr) {
      (*score)->barActions = IxelNewHandle(0, FourCC("T098"));
      (*score)->barActionCount = 0;
      if ((*score)->barActions == nullptr) break;
    }
    int16_t c = NbActions(score);
    if (c >= INT16_MAX) break;
    IxelSetHandleSize((*score)->barActions, (c + 1) * static_cast<int32_t>(sizeof(ActionMesure)));
    // Growth is confirmed by the block's real size before the count goes up. On failure the loop
    // stops, the entries already pasted stay, and the closing steps still run.
    if (IxelGetHandleSize((*score)->barActions) < (c + 1) * static_cast<int32_t>(sizeof(ActionMesure))) break;
    // The address is taken after the resize, which can move the block.
    ActionMesure* place = Actions(score) + c;
    std::memset(place, 0, sizeof *place);
    *place = e.action;
    (*score)->barActionCount = static_cast<int16_t>(c + 1);
    AjusteLargeurActionMesure(score, e.action.Bar);
  }
  MajDerniereMesure(score);
  if ((*score)->barActions != nullptr) TrieActionsMesures(score);
  AjusteNbMesures(score, true);
  RecalculeMesuresEtAffichage(score);
  return resultat;
}

// The layout reads the room of the bar's actions (LargeurActionsMesure) when it runs again.
void AjusteLargeurActionMesure(PartitionHandle score, int16_t) {
  if (score != nullptr && *score != nullptr) InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
}

// To walk through the matches, call again with from set to the last result plus 1; a negative from
// starts at 0.
int32_t ChercheActionMesureGenre(PartitionHandle score, int32_t from, int32_t bar, int32_t action, int32_t number) {
  if (score == nullptr) return -1;
  for (int32_t i = std::max(from, 0); i < NbActions(score); ++i) {
    const ActionMesure& a = Actions(score)[i];
    if ((bar < 0 || a.Bar == bar) && a.Action == action && (number < 0 || a.ActionParameter == number)) return i;
  }
  return -1;
}
