/*
 * Rewrites the symbols of selected staves as rests, in reverse order, with mirrored pitches or
 * with fresh automatic beams. The rest and retrograde operations build a new list of symbols and
 * swap it in through RemplacePlage, while the inversion and the beaming change symbols in place.
 * Operations on a document take their undo step before the first change. Cached symbol starts are
 * discarded wherever order or durations change, because times are worked out from them.
 */
#include "engine/selection/TransformationsSelection.h"

#include <algorithm>
#include <vector>

#include "engine/score/Ornements.h"
#include "engine/links/ScoreLinks.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/editing/Editing.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/selection/Selection.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/links/LigaturesAuto.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Armure.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Clef.h"
#include "engine/score/Evenements.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Partition.h"
#include "engine/score/Document.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"

using acces_evenements::DebutMesure;
using acces_evenements::Evts;
using acces_evenements::FinMesure;
using acces_evenements::MesureDe;
using acces_evenements::Nb;

namespace {

constexpr int32_t kNoire = 40320;

// Replaces symbols [first, end) of the staff with `nouveaux`.
bool RemplacePlage(PorteeHandle staff, int32_t first, int32_t end, const std::vector<EvenementRecord>& nouveaux) {
  int32_t n = Nb(staff);
  // The whole new list is built before the handle is touched, because resizing can move the data
  // the iterators point into.
  std::vector<EvenementRecord> tout(Evts(staff), Evts(staff) + first);
  tout.insert(tout.end(), nouveaux.begin(), nouveaux.end());
  tout.insert(tout.end(), Evts(staff) + end, Evts(staff) + n);
  int32_t taille = static_cast<int32_t>(tout.size() * sizeof(EvenementRecord));
  // The lock covers the resize, the copy and the count together, so that code holding the same
  // lock cannot see new symbols with the old count.
  AcquireLock(kVerrouLecteur);
  if ((*staff)->events == nullptr) (*staff)->events = IxelNewHandle(0, FourCC("T061"));
  // The handle grows but is not shrunk; after a shorter replacement eventCount alone tells where
  // the symbols end.
  if ((*staff)->events == nullptr || IxelGetHandleSize((*staff)->events) < taille)
    IxelSetHandleSize((*staff)->events, taille);
  // When memory runs out the staff keeps its former symbols and count, and the result is false.
  bool ok = (*staff)->events != nullptr && IxelGetHandleSize((*staff)->events) >= taille;
  if (ok) {
    std::copy(tout.begin(), tout.end(), Evts(staff));
    (*staff)->eventCount = static_cast<int32_t>(tout.size());
  }
  ReleaseLock(kVerrouLecteur);
  InvalideDebutsEvenements(staff, first);
  return ok;
}

EvenementRecord Silence(int32_t duree) {
  EvenementRecord r;
  InitSymbole(&r, HauteurSilence, kNoire);
  r.duration = duree;
  return r;
}

// Both callers run this while updates are still blocked, so the recalculation is done before the
// block is lifted.
void FinTransformation(PartitionHandle score) {
  InvalideCalculsPartition(score, 7);
  RecalculePartition(score, 7);
  if ((*score)->document) InvalideZonePartition((*score)->document, 0);
}

}  // namespace

namespace {

// Individually selected symbols: runs in one measure merge into the first rest.
void SilencesSymbolesSelectionnes(PartitionHandle score) {
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (!(*staff)->selectedSymbols) continue;
    EngineMarkPartSungDirty(staff);
    // Index of the rest that gathers the current run, or -1 when the next selected symbol must
    // start a new one.
    int32_t silence = -1;
    for (int32_t i = 0; i < Nb(staff); ++i) {
      EvenementRecord& e = Evts(staff)[i];
      if (!(e.marks & MarqueSelection)) {
        silence = -1;
        continue;
      }
      if (silence >= 0 && GetMesureEvenement(staff, silence) == GetMesureEvenement(staff, i)) {
        EvenementRecord& r = Evts(staff)[silence];
        // A symbol chained to the one before sounds with it, so its duration is not added. After a
        // rest of 40320, a chord of two notes of 40320 gives 80640 with the first note and stays
        // there with the second.
        bool membre = i > 0 && (Evts(staff)[i - 1].flags & EvtChaine);
        r.duration = membre ? std::max(r.duration, e.duration) : r.duration + e.duration;
        // The symbol is only marked here, so that indexes stay valid during the loop; the marked
        // ones go together after it.
        e.marks |= MarqueASupprimer;
        continue;
      }
      e.pitch = HauteurSilence;
      SetDecalageAlteration(e, 0);
      EffaceUsageAppogiatures(GetObjetSymbole(staff, i));
      silence = i;
    }
    InvalideDebutsEvenements(staff, 0);
    SupprimeSymbolesMarques(staff);
    TrieAccordsPortee(staff);
  }
}

}  // namespace

void TransformeSelectionEnSilences(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  // Without a time range only the symbols selected one by one change; with one, whole ranges are
  // replaced.
  if (!EstSelectionActive(score)) {
    if (!EstSelectionEvenements(score)) return;
    DebutBlocageMaj(score);
    SilencesSymbolesSelectionnes(score);
    FinTransformation(score);
    FinBlocageMaj(score);
    return;
  }
  DebutBlocageMaj(score);
  SelectionNormalisee s;
  GetSelectionNormalisee(score, &s);
  for (int32_t k = s.premiere; k <= s.derniere; ++k) {
    int32_t f, e;
    PorteeHandle staff = GetPlageSelectionPorteeNumero(score, static_cast<int16_t>(k), &f, &e);
    // A tempo staff is left alone when the selection covers several staves, but is changed when it
    // is the only one.
    if (staff == nullptr || ((*staff)->kind == TypePorteeTempo && s.premiere != s.derniere)) continue;
    EngineMarkPartSungDirty(staff);
    if (e <= f) continue;
    std::vector<EvenementRecord> silences;
    // c is the running time, run the start of the rest being built and prochaine the next bar
    // line.
    int64_t c = GetDebutEvenement(staff, f);
    int64_t run = c;
    int64_t prochaine = FinMesure(score, static_cast<int32_t>(c));
    for (int32_t i = f; i < e; ++i) {
      const EvenementRecord& ev = Evts(staff)[i];
      // Only the last symbol of a chord advances the time, so a chord counts once.
      if (ev.flags & EvtChaine) continue;
      EffaceUsageAppogiatures(GetObjetSymbole(staff, i));
      c += ev.duration;
      // One rest is closed at each bar line reached. With bars of 161280, a note at 120960 lasting
      // 80640 gives a rest of 40320 up to the bar line and leaves 40320 for the next measure.
      while (c >= prochaine) {
        silences.push_back(Silence(static_cast<int32_t>(prochaine - run)));
        run = prochaine;
        prochaine = DebutMesure(score, MesureDe(score, static_cast<int32_t>(prochaine)) + 1);
      }
    }
    if (c != run) silences.push_back(Silence(static_cast<int32_t>(c - run)));
    silences.erase(std::remove_if(silences.begin(), silences.end(), [](const EvenementRecord& r) { return r.duration <= 0; }),
                   silences.end());
    // The rests last as long as the time counted above, so the symbols after the range keep their
    // times.
    RemplacePlage(staff, f, e, silences);
  }
  FinTransformation(score);
  FinBlocageMaj(score);
}

int32_t DecoupeSymboleEnSilences(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= Nb(staff)) return n;
  // When no pieces come back the symbol is left as it is and n is returned.
  Handle pieces = DecoupeDureeMesures(staff, GetDebutEvenement(staff, n), Evts(staff)[n].duration);
  if (pieces == nullptr) return n;
  std::vector<int32_t> d(reinterpret_cast<int32_t*>(*pieces),
                         reinterpret_cast<int32_t*>(*pieces) + IxelGetHandleSize(pieces) / sizeof(int32_t));
  IxelDisposeHandle(pieces);
  if (d.empty()) return n;
  // Every piece starts as a copy of the symbol, so fields not reset here, such as flags and marks,
  // pass to all of them.
  EvenementRecord r = Evts(staff)[n];
  r.pitch = HauteurSilence;
  r.writtenPitch = 0;
  r.cachedStart = -1;
  std::vector<EvenementRecord> v;
  for (int32_t piece : d) {
    r.duration = piece;
    v.push_back(r);
  }
  RemplacePlage(staff, n, n + 1, v);
  // Symbol 5 cut into three pieces returns 7, so a caller's loop goes on after the last piece.
  return n + static_cast<int32_t>(v.size()) - 1;
}

void ConvertitSilencesMesure(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->score == nullptr) return;
  PartitionHandle score = (*staff)->score;
  for (int32_t i = 0; i < Nb(staff); ++i) {
    if (Evts(staff)[i].pitch != HauteurSilenceMesure) continue;
    // The merged rest stays at i and the next symbol moves down to i + 1, so the same index is
    // tested again until no ghost rest follows.
    while (i + 1 < Nb(staff) && Evts(staff)[i + 1].pitch == HauteurSilenceMesure &&
           EstMesureDansGroupeSilence(score, GetMesureEvenement(staff, i))) {
      acces_evenements::SetDuree(staff, i, Evts(staff)[i].duration + Evts(staff)[i + 1].duration);
      SupprimeEvenement(staff, i + 1);
    }
  }
  for (int32_t i = 0; i < Nb(staff); ++i) {
    EvenementRecord& e = Evts(staff)[i];
    if (e.pitch != HauteurSilenceMesure) continue;
    // With a measure of 161280, a ghost rest of 120960 is split into standard rests, while one of
    // 161280 or more becomes an ordinary rest with its duration unchanged.
    if (e.duration < GetDureeMesure(score, GetMesureEvenement(staff, i))) {
      // The replacement can move the symbols in memory, so e must not be used after this call.
      i = DecoupeSymboleEnSilences(staff, i);
    } else {
      e.pitch = HauteurSilence;
      e.writtenPitch = 0;
    }
  }
}

namespace {

// After an undo step, the operation on every staff of the selected range; false without a score.
bool SurPorteesSelection(DocumentPartition* doc, int16_t label, void (*operation)(PorteeHandle)) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr) return false;
  // Comes before the operation touches the first staff, so that the step holds the state to go
  // back to.
  EngineRememberUndoStep(doc, 512, label, 0);
  SelectionNormalisee s;
  GetSelectionNormalisee(score, &s);
  for (int32_t k = s.premiere; k <= s.derniere; ++k) operation((*score)->staves[k]);
  return true;
}

}  // namespace

void ConvertitSilencesMesureSelection(DocumentPartition* doc) {
  if (!SurPorteesSelection(doc, 30, ConvertitSilencesMesure)) return;
  RecalculeEspacementGraveur(doc);
  EngineActiveDocument(doc, nullptr);
  InvalideZonePartition(doc, 0);
}

// Covers every staff and takes no undo step, so a caller that wants one must take it first.
void ConvertitSilencesMesurePartition(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) ConvertitSilencesMesure((*score)->staves[k]);
  if ((*score)->document) RecalculeEspacementGraveur((*score)->document);
}

void RefaitLigaturesPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  // The stem overrides are cleared before the automatic beaming, so none of them carries over into
  // it.
  for (int32_t i = 0; i < Nb(staff); ++i) Evts(staff)[i].stemOverride = 0;
  LigatureAutoPorteeSure(staff);
  MarquePorteeModifiee(staff);
}

void LigatureAutoPorteesSelection(DocumentPartition* doc) {
  if (!SurPorteesSelection(doc, 68, RefaitLigaturesPortee)) return;
  InvalideZonePartition(doc, 0);
  EngineActiveDocument(doc, nullptr);
}

// Takes no undo step and asks for no redraw itself, unlike the version for selected staves.
void RefaitLigaturesPartition(DocumentPartition* doc) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k)
    if ((*(*score)->staves[k])->kind == TypePorteeNotation) RefaitLigaturesPortee((*score)->staves[k]);
}

void RetrogradeSelection(DocumentPartition* doc) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr || !EstSelectionActive(score)) return;
  EngineRememberUndoStep(doc, 512, 97, 0);
  DebutBlocageMaj(score);
  SelectionNormalisee s;
  GetSelectionNormalisee(score, &s);
  for (int32_t k = s.premiere; k <= s.derniere; ++k) {
    int32_t f, e;
    PorteeHandle staff = GetPlageSelectionPorteeNumero(score, static_cast<int16_t>(k), &f, &e);
    // Fewer than two symbols have no order to reverse.
    if (staff == nullptr || (*staff)->inactive || e - f < 2) continue;
    std::vector<EvenementRecord> v(Evts(staff) + f, Evts(staff) + e);
    std::reverse(v.begin(), v.end());
    for (EvenementRecord& r : v) r.cachedStart = -1;
    // A bit that joined a symbol to the next one now joins the one before it.
    for (uint8_t bit : {static_cast<uint8_t>(EvtLigature), static_cast<uint8_t>(EvtChaine)}) {
      size_t i = 0;
      while (i < v.size()) {
        if (!(v[i].flags & bit)) {
          ++i;
          continue;
        }
        size_t j = i;
        while (j + 1 < v.size() && (v[j + 1].flags & bit)) ++j;
        // A, B and C with the bit on A and B become C, B, A: C gains the bit, B keeps it and A
        // loses it. A run at the very start comes from a join to a symbol outside the range, and
        // that join is dropped.
        if (i > 0) v[i - 1].flags |= bit;
        v[j].flags = static_cast<uint8_t>(v[j].flags & ~bit);
        i = j + 1;
      }
    }
    RemplacePlage(staff, f, e, v);
    MarquePorteeModifiee(staff);
  }
  InvalideCalculsPartition(score, 7);
  FinBlocageMaj(score);
  InvalideZonePartition(doc, 0);
}

// Splits the pitch into octave and semitone above the tonic, turns the semitone into a falling
// scale degree and builds the pitch again from the major scale. With tonic 60, class 0 and k2 = 2,
// the rising pitches 60, 62, 64 become 76, 74, 72.
int32_t InverseHauteurModale(int32_t pitch, int32_t tonique, int32_t classe, int32_t k2) {
  static const int32_t D[12] = {0, 0, -1, -1, -2, -3, -3, -4, -4, -5, -5, -6};
  static const int32_t A[12] = {0, -1, 0, -1, 0, 0, -1, 0, -1, 0, -1, 0};
  static const int32_t S[7] = {0, 2, 4, 5, 7, 9, 11};
  int32_t d = pitch - tonique;
  // Rounds down for negative distances too, so that s stays between 0 and 11: d = -1 gives o = -1
  // and s = 11.
  int32_t o = d >= 0 ? d / 12 : -((-d + 11) / 12);
  int32_t s = d - 12 * o;
  int32_t l = k2 + D[s];
  // Going below the first degree wraps to the octave beneath; raising o lowers the result by 12.
  // One wrap is enough while k2 is not negative.
  if (l < 0) {
    l += 7;
    ++o;
  }
  // A shift above 6 can pass the seventh degree and is held there.
  l = std::clamp(l, 0, 6);
  int32_t p = tonique + A[s] + S[l] - 12 * o;
  if (classe <= 5) p += 12;
  return std::clamp(p, 0, 127);
}

void AppliqueInversionModale(DocumentPartition* doc, int16_t n) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr || n <= 1 || !EstSelectionActive(score)) return;
  EngineRememberUndoStep(doc, 512, 97, 0);
  // Answers 2, 3, 4 and 5 give shifts of 0, 2, 4 and 6 degrees.
  const int32_t k2 = 2 * n - 4;
  DebutBlocageMaj(score);
  SelectionNormalisee s;
  GetSelectionNormalisee(score, &s);
  for (int32_t k = s.premiere; k <= s.derniere; ++k) {
    int32_t f, e;
    PorteeHandle staff = GetPlageSelectionPorteeNumero(score, static_cast<int16_t>(k), &f, &e);
    if (staff == nullptr || (*staff)->inactive || (*staff)->kind == TypePorteeTablature) continue;
    MarquePorteeModifiee(staff);
    std::vector<int32_t> debuts;
    // All the starts are collected first, because the loop below clears the cached ones while it
    // still needs each symbol's time for its key.
    for (int32_t i = f; i < e; ++i) debuts.push_back(GetDebutEvenement(staff, i));
    for (int32_t i = f; i < e; ++i) {
      int32_t t = debuts[i - f];
      Evts(staff)[i].cachedStart = -1;
      // Rests and other signs have negative pitches and keep them.
      if (Evts(staff)[i].pitch < 0) continue;
      int32_t r = GetNoteRefPortee(staff, t);
      // Rounds the reference note to the nearest multiple of 12, to which the key's tonic is
      // added: 62 gives 60 and 71 gives 72.
      int32_t b = 12 * ((r + 6) / 12);
      ArmureRecord key;
      GetArmureAtTemps(staff, t, &key);
      int32_t classe = GetToniqueArmure(&key);
      Evts(staff)[i].pitch = static_cast<int8_t>(InverseHauteurModale(Evts(staff)[i].pitch, b + classe, classe, k2));
    }
    InvalideDebutsEvenements(staff, f);
  }
  FinBlocageMaj(score);
  InvalideZonePartition(doc, 0);
}

void InversionModaleSelection(DocumentPartition* doc) {
  // The question comes before any undo step, so an answer of 1 or less leaves none behind.
  int16_t n = EngineAlerteRessource(211, nullptr);
  AppliqueInversionModale(doc, n);
}
