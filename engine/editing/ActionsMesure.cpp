/*
 * Finds, creates, edits and moves the entries of a score's bar action table: barlines, voltas,
 * jumps and their texts. New entries start from a row of kModeles, are merged with an entry of the
 * same class in the same bar or appended, then sorted, after which measure count and spacing are
 * adjusted. The table lives in a resizable handle and is kept sorted, so pointers and indexes into
 * it hold only until the next resize or sort. An action in position 3 belongs to the end of its
 * bar, which several searches treat as the same place as the start of the next.
 */
#include "engine/editing/ActionsMesure.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/files/ScoreFiles.h"

#include "engine/files/ActionsMesures.h"
#include "engine/files/Reprises.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

// Least form: reads the score's action table as it stands; the kinds are not told apart beyond
//   kinds 1 and 3.
int16_t TrouveActionMesure(PartitionHandle score, int16_t measure) {
  // Entries of type 1 are passed over, and type 3 counts for the following bar: one stored on bar
  // 4 is found for measure 5, not 4. The first match wins.
  if (score == nullptr || *score == nullptr || (*score)->barActions == nullptr) return -1;
  const int32_t place = IxelGetHandleSize((*score)->barActions) / static_cast<int32_t>(sizeof(ActionMesure));
  // The stored count is limited to what the block can really hold, so a count that is too high
  // cannot lead the loop past its end.
  const int32_t n = std::clamp<int32_t>((*score)->barActionCount, 0, place);
  const auto* a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions);
  for (int32_t i = 0; i < n; ++i) {
    if (a[i].Type == 1) continue;
    const int32_t bar = a[i].Type == 3 ? a[i].Bar + 1 : a[i].Bar;
    if (bar == measure) return static_cast<int16_t>(i);
  }
  return -1;
}

// Gives for n measures from first what TrouveActionMesure gives for one, in a single pass over the
// table. The output is filled with -1 before the score is tested, so it is valid even without a
// table.
void TrouveActionsMesures(PartitionHandle score, int32_t first, int32_t n, int16_t* out) {
  if (out == nullptr || n <= 0) return;
  std::fill(out, out + n, static_cast<int16_t>(-1));
  if (score == nullptr || *score == nullptr || (*score)->barActions == nullptr) return;
  const int32_t place = IxelGetHandleSize((*score)->barActions) / static_cast<int32_t>(sizeof(ActionMesure));
  const int32_t total = std::clamp<int32_t>((*score)->barActionCount, 0, place);
  const auto* a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions);
  for (int32_t i = 0; i < total; ++i) {
    if (a[i].Type == 1) continue;
    const int32_t bar = (a[i].Type == 3 ? a[i].Bar + 1 : a[i].Bar) - first;
    // Only an empty slot is filled, which keeps the first match as in the single search.
    if (bar >= 0 && bar < n && out[bar] < 0) out[bar] = static_cast<int16_t>(i);
  }
}

namespace {

constexpr int32_t kDerniereMesure = 7998;
constexpr int32_t kPasses = 16;

// One row of starting values for an action. The defaulted fields let most rows stop after the
// action number.
struct Modele {
  int32_t position, barre;
  const char* texte;
  int32_t action;
  int32_t activation = 0, declencheur = 0;
  int16_t parametreDeclencheur = 0, parametreAction = 0, decalageX = 0;
};

// The row number is the type passed to ModeleActionMesure. TypeActionMesure returns the same
// numbers, and AjouteActionMesureType tests 5 to 8 and 21 directly, so inserting or reordering
// rows means changing both.
const Modele kModeles[] = {
    {0, 0, "", 0},
    {0, 5, "", 9},
    {3, 7, "", 10},
    {1, 6, "", 13},
    {3, 8, "", 14, 0, 1, 1},
    {0, 1, "", 0},
    {1, 3, "", 0},
    {1, 4, "", 0},
    {1, 2, "", 0},
    {1, 0, "$[$#", 11, 0, 3},
    {3, 0, "$]", 12, 0, 0, 0, 0, -2},
    {2, 0, "$S", 7, 0, 0, 0, -1},
    {2, 0, "$C", 8, 0, 0, 0, -1},
    {3, 0, "Fine", 1, 0, 4},
    {3, 0, "Da $C", 6, 0, 4},
    {3, 0, "Da Capo", 3, 0, 1},
    {3, 0, "Dal Segno $S", 5},
    {3, 0, "Da Capo Al Fine", 3, 2, 1},
    {3, 0, "Dal Segno $S Al Fine", 5, 2},
    {3, 0, "Da Capo Al Coda $C", 3, 1, 1},
    {3, 0, "Dal Segno $S Al Coda $C", 5, 1},
    {1, 9, "", 0},
};

// Points straight into the handle's block without testing it. The block may move when it is
// resized, so the pointer must be fetched again after AjouteActionMesure.
ActionMesure* Liste(PartitionHandle score) { return reinterpret_cast<ActionMesure*>(*(*score)->barActions); }

// A text that is too long is cut to leave room for the closing zero.
void PoseTexte(ActionMesure* a, const std::string& t) {
  const size_t n = std::min(t.size(), sizeof a->Text - 1);
  std::memcpy(a->Text, t.data(), n);
  a->Text[n] = 0;
}

// The code must be exactly two characters long, as two are erased for each match. The search
// restarts from the beginning, so a code formed by joining the remains is removed too.
std::string SansCode(std::string t, const char* code) {
  for (size_t p; (p = t.find(code)) != std::string::npos;) t.erase(p, 2);
  return t;
}

bool EstVoltaSansBarre(const ActionMesure& a) { return a.Action == 11 && a.Type == 0; }

// The pass after the highest set one (pass 16 stays set when it is the highest).
void PasseSuivante(ActionMesure* a, const uint8_t* passes) {
  // Indexes start at 0: with 0 and 1 set, index 2 is set. Other marks in the target are kept, so
  // an existing volta gains a pass while a fresh model gets just one.
  int32_t haute = 0;
  for (int32_t k = 0; k < kPasses; ++k)
    if (passes[k]) haute = k;
  a->TriggerMask[std::min(haute + 1, kPasses - 1)] = 1;
}

}  // namespace

// Clears the whole record before filling it, so fields without a value in the table are zero. An
// unknown type returns false and leaves the output untouched.
bool ModeleActionMesure(int32_t type, ActionMesure* out) {
  if (out == nullptr || type < 0 || type >= static_cast<int32_t>(sizeof kModeles / sizeof kModeles[0]))
    return false;
  const Modele& m = kModeles[type];
  std::memset(out, 0, sizeof *out);
  out->BarlinePosition = m.position;
  out->Type = m.barre;
  PoseTexte(out, m.texte);
  out->TextStyle.font = 20;
  out->TextStyle.face = 2;
  out->TextStyle.size = 12;
  out->TextXOffset = m.decalageX;
  out->Action = m.action;
  out->ActionParameter = m.parametreAction;
  out->ActionActivation = m.activation;
  out->TriggerType = m.declencheur;
  out->TriggerParameter = m.parametreDeclencheur;
  return true;
}

int32_t ClasseActionMesure(const ActionMesure* action) { return SorteActionMesure(action); }

// Appends a zeroed entry and returns its index, or -1 on failure. The list is created on first
// use, and the count is raised only after the block has really grown.
int32_t AjouteActionMesure(PartitionHandle score) {
  if (score == nullptr) return -1;
  if ((*score)->barActions == nullptr) {
    (*score)->barActions = IxelNewHandleClear(0, FourCC("T098"));
    (*score)->barActionCount = 0;
    if ((*score)->barActions == nullptr) return -1;
  }
  const int32_t n = NbActions(score);
  if (n >= INT16_MAX) return -1;
  const int32_t taille = (n + 1) * static_cast<int32_t>(sizeof(ActionMesure));
  IxelSetHandleSize((*score)->barActions, taille);
  // The size is read back to detect a failed resize, since the call's own result is not used.
  if (IxelGetHandleSize((*score)->barActions) < taille) {
    // An empty list keeps no block.
    if (n == 0) (*score)->barActions = IxelDisposeHandle((*score)->barActions);
    return -1;
  }
  std::memset(Liste(score) + n, 0, sizeof(ActionMesure));
  (*score)->barActionCount = static_cast<int16_t>(n + 1);
  return n;
}

// Stores the number and keeps the $N code in the text in line with it. Action 2 always carries the
// code; actions 5 to 8 carry it only for a number above zero.
void SetParametreAction(ActionMesure* a, int16_t v) {
  if (a == nullptr) return;
  a->ActionParameter = v;
  std::string t = a->Text;
  const bool aN = t.find("$N") != std::string::npos;
  if (a->Action == 2) {
    if (!aN) t += "$N";
  } else if (a->Action >= 5 && a->Action <= 8) {
    if (v <= 0) {
      t = SansCode(t, "$N");
    } else if (!aN) {
      if (a->Action == 5 && t.find("$S") != std::string::npos) {
        // The number goes right after each $S: "Dal Segno $S Al Fine" becomes "Dal Segno $S$N Al
        // Fine". Advancing by 4 skips the pair just written.
        for (size_t p = 0; (p = t.find("$S", p)) != std::string::npos; p += 4) t.insert(p + 2, "$N");
      } else {
        t += "$N";
      }
    }
  }
  PoseTexte(a, t);
}

// Applies to trigger types 1 and 2 only; for others the parameter is not stored either. A missing
// $P code is put in front of the text, so "Da Capo" with type 1 and value 2 becomes "x$PDa Capo".
void SetParametreDeclencheur(ActionMesure* a, int16_t v) {
  if (a == nullptr || (a->TriggerType != 1 && a->TriggerType != 2)) return;
  a->TriggerParameter = v;
  std::string t = a->Text;
  const bool aP = t.find("$P") != std::string::npos;
  if (a->TriggerType == 1) {
    if (v <= 1 && a->Action == 14)
      t = SansCode(t, "$P");
    else if (!aP)
      t = "x$P" + t;
  } else if (!aP) {
    t = "$P$T," + t;
  }
  PoseTexte(a, t);
}

// Makes room for the action's barline at the start or end of the bar. Space that is already wide
// enough is left alone, and position 2 changes nothing.
void AjusteEspaceBarreAction(PartitionHandle score, int32_t bar, int32_t index) {
  if (score == nullptr || index < 0 || index >= NbActions(score)) return;
  const ActionMesure& a = Liste(score)[index];
  if (a.Type == 0 || a.Type == -1 || bar < 0 || bar >= (*score)->measureCount) return;
  const int16_t m = static_cast<int16_t>(bar);
  // Stored lengths are in points, as the widths; the setters take view units.
  const int32_t largeur = LargeurBarreAction(a.Type);
  if (a.BarlinePosition == 0 || a.BarlinePosition == 1) {
    if (GetChampMesure(score, m) < largeur)
      SetDecalageNotesMesure(score, m,
                             static_cast<int16_t>(DocToScreen(16) + GetDecalageNotesMesure(score, m) -
                                                  GetDecalageNotesApresEntete(score, m)));
  } else if (a.BarlinePosition == 3 && GetEspaceFinMesureStocke(score, m) < largeur) {
    SetEspaceFinMesure(score, m, static_cast<int16_t>(DocToScreen(largeur)));
  }
}

// Adds an action of the given model type and returns its index after sorting, or -1. An entry of
// the same class in the bar is extended or replaced, so no second one is added.
int32_t AjouteActionMesureType(PartitionHandle score, int32_t type, int32_t bar, bool firstHalf, bool snap) {
  ActionMesure modele;
  if (score == nullptr || !ModeleActionMesure(type, &modele)) return -1;
  const bool barreSimple = (type >= 5 && type <= 8) || type == 21;
  // Snapping picks the nearest barline. "Fine" placed in the first half of bar 4 goes to the end
  // of bar 3, and a volta start placed in the second half goes to bar 5. Types 5 to 8 keep their
  // bar and switch to its end instead.
  if (snap && !barreSimple) {
    if (modele.BarlinePosition == 3) {
      if (firstHalf && bar > 0) --bar;
    } else if (!firstHalf) {
      ++bar;
    }
  }
  if (bar > kDerniereMesure || bar < 0) return -1;
  modele.Bar = static_cast<int16_t>(bar);
  if (type >= 5 && type <= 8 && !firstHalf) modele.BarlinePosition = 3;
  int32_t index = ChercheActionMesureClasse(score, ClasseActionMesure(&modele), bar);
  if (index >= 0) {
    ActionMesure& x = Liste(score)[index];
    // Adding a repeat end where one exists raises its count by one, up to the 16-bit limit. Bar
    // and order do not change, so the sort and spacing steps are skipped.
    if (x.Action == 14 && modele.Action == 14) {
      x.TriggerParameter = static_cast<int16_t>(std::min<int32_t>(x.TriggerParameter + 1, INT16_MAX));
      if (x.Text[0] == 0) PoseTexte(&x, "x$P");
      return index;
    }
    if (EstVoltaSansBarre(modele) && x.Action == 11) {
      PasseSuivante(&x, x.TriggerMask);
      return index;
    }
    Liste(score)[index] = modele;
  } else {
    // A new volta start follows the last volta start before its bar.
    if (EstVoltaSansBarre(modele)) {
      int32_t derniere = -1;
      // Stopping at the first entry whose bar is not before this one relies on the table being
      // sorted by bar.
      for (int32_t i = 0; i < NbActions(score) && Liste(score)[i].Bar < bar; ++i)
        if (EstVoltaSansBarre(Liste(score)[i])) derniere = i;
      if (derniere >= 0)
        PasseSuivante(&modele, Liste(score)[derniere].TriggerMask);
      else
        modele.TriggerMask[0] = 1;
    }
    index = AjouteActionMesure(score);
    if (index < 0) return -1;
    Liste(score)[index] = modele;
  }
  ActionMesure& x = Liste(score)[index];
  if (x.Action == 7 || x.Action == 8) {
    int16_t numero = 0;
    while (ChercheActionMesureGenre(score, 0, -1, x.Action, numero) >= 0) ++numero;
    SetParametreAction(&x, numero);
  }
  MajDerniereMesure(score);
  // Sorting may move the new entry, so its index is taken from the result. Spacing comes last
  // because it needs that index and ignores a bar at or beyond the measure count.
  index = TrieActionsMesure(score, index);
  AjusteNbMesures(score, true);
  AjusteEspaceBarreAction(score, bar, index);
  return index;
}

// Places an action from a time. Type 21 works as a switch: if the nearest boundary already has a
// barline entry, that entry is removed and -1 is returned, so -1 does not always mean failure.
int32_t AjouteActionMesureATemps(PartitionHandle score, int32_t type, int32_t time, bool snap) {
  if (score == nullptr) return -1;
  // The 2 added units let a time just before a barline count for the next bar: with a bar starting
  // at 1000, 999 belongs to it. The test avoids overflow near the largest time.
  const int32_t bar = std::max(GetMesureAtTemps(score, time > INT32_MAX - 2 ? time : time + 2), 0);
  const int64_t debut = GetTempsDebutMesure(score, bar);
  const bool firstHalf = static_cast<int64_t>(time) - debut < GetDureeMesure(score, bar) / 2;
  if (type != 21) return AjouteActionMesureType(score, type, bar, firstHalf, snap);
  const int32_t borne = firstHalf ? bar : bar + 1;
  for (int32_t i = 0; i < NbActions(score); ++i) {
    const ActionMesure& a = Liste(score)[i];
    // A boundary can be stored in two ways, at the start of its bar or at the end of the one
    // before, and both are accepted.
    const bool ici = (a.Bar == borne && a.BarlinePosition != 3) || (borne > 0 && a.Bar == borne - 1 && a.BarlinePosition == 3);
    if (!ici || a.Type == 0) continue;
    SupprimeActionMesure(score, static_cast<int16_t>(i), true);
    // The list may be gone once its last entry is removed, so it is sorted only if it still
    // exists.
    if ((*score)->barActions != nullptr) TrieActionsMesures(score);
    AjusteNbMesures(score, true);
    return -1;
  }
  return AjouteActionMesureType(score, 21, borne, true, snap);
}

// Inverse of the kModeles table. Actions 3 and 5 are told apart by their activation: action 3 with
// activation 2 gives 17, the "Da Capo Al Fine" row. Combinations not listed give -1.
int32_t TypeActionMesure(const ActionMesure* a) {
  if (a == nullptr) return -1;
  switch (a->Action) {
    case 0:
      switch (a->Type) {
        case 1: return 5;
        case 2: return 8;
        case 3: return 6;
        case 4: return 7;
        case 9: return 21;
        default: return -1;
      }
    case 1: return 13;
    case 3: return a->ActionActivation == 1 ? 19 : (a->ActionActivation == 2 ? 17 : 15);
    case 5: return a->ActionActivation == 1 ? 20 : (a->ActionActivation == 2 ? 18 : 16);
    case 6: return 14;
    case 7: return 11;
    case 8: return 12;
    case 9: return 1;
    case 10: return 2;
    case 11: return 9;
    case 12: return 10;
    case 13: return 3;
    case 14: return 4;
    default: return -1;
  }
}

// Pass the previous result plus one as from to go on to the next match; a negative from starts at
// 0.
int32_t ChercheActionMesure(PartitionHandle score, int32_t from, int32_t bar) {
  if (score == nullptr) return -1;
  for (int32_t i = std::max(from, 0); i < NbActions(score); ++i) {
    const ActionMesure& a = Liste(score)[i];
    // The bar's own actions at its start (positions 0 to 2), the previous bar's at its end.
    const bool debut = a.Bar == bar && a.BarlinePosition >= 0 && a.BarlinePosition <= 2;
    if (debut || (a.Bar == bar - 1 && a.BarlinePosition == 3)) return i;
  }
  return -1;
}

// Resumes the search after each entry of type 1, so the result is the first one at this boundary
// with another type.
int32_t ChercheBarreMesure(PartitionHandle score, int32_t bar) {
  for (int32_t i = ChercheActionMesure(score, 0, bar); i >= 0; i = ChercheActionMesure(score, i + 1, bar))
    if (Liste(score)[i].Type != 1) return i;
  return -1;
}

int32_t ChercheActionMesureClasse(PartitionHandle score, int32_t classe, int32_t bar) {
  if (score == nullptr) return -1;
  for (int32_t i = 0; i < NbActions(score); ++i)
    if (Liste(score)[i].Bar == bar && ClasseActionMesure(&Liste(score)[i]) == classe) return i;
  return -1;
}

// Looks only at entries stored on the bar itself. A negative mode accepts any position, 1 only the
// end of the bar, and other values everything but the end.
int32_t ChercheActionMesurePosition(PartitionHandle score, int32_t from, int32_t bar, int32_t mode) {
  if (score == nullptr) return -1;
  for (int32_t i = std::max(from, 0); i < NbActions(score); ++i) {
    const ActionMesure& a = Liste(score)[i];
    if (a.Bar != bar) continue;
    const bool fin = a.BarlinePosition == 3;
    if (mode < 0 || (mode == 1) == fin) return i;
  }
  return -1;
}

namespace {

// Moves the end-of-bar actions of one bar to another and leaves its other actions alone. Nothing
// happens for bar 0 or below, or for a target beyond 16 bits.
void DeplaceActionsFinMesure(PartitionHandle score, int32_t bar, int32_t vers) {
  if (score == nullptr || bar <= 0 || vers > INT16_MAX) return;
  bool bouge = false;
  for (int32_t i = 0; i < NbActions(score); ++i) {
    ActionMesure& a = Liste(score)[i];
    if (a.Bar != bar || a.BarlinePosition != 3) continue;
    a.Bar = static_cast<int16_t>(vers);
    bouge = true;
  }
  if (!bouge) return;
  // Sorting waits until the loop is over, since reordering during it could skip entries or visit
  // them twice. Indexes obtained before the call may no longer hold.
  MajDerniereMesure(score);
  TrieActionsMesures(score);
}

}  // namespace

void DeplaceActionsFinMesureAvant(PartitionHandle score, int32_t bar) { DeplaceActionsFinMesure(score, bar, bar - 1); }

void DeplaceActionsFinMesureApres(PartitionHandle score, int32_t bar) { DeplaceActionsFinMesure(score, bar, bar + 1); }
