/*
 * Keeps a score's measure table, a resizable array of MesureRecord held in a handle, in step with
 * its entry count and with the score's own measure count. Edits to the number of measures go
 * through PourChaqueVue, which loads each view's table into the score in turn so that the same
 * step runs on all of them. The whole-score insertions and removals then recompute times, settle
 * the count with AjusteNbMesures and compare the totals with CheckNbMesures. The single-measure
 * setters work on the table now loaded, and most of them first grow it through EntreeGrandie.
 * Resizing can move the block, so entry pointers are fetched again after anything that may resize
 * it.
 */
#include "engine/score/TableMesures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PreserveObjets.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Observateurs.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTailleMesure = static_cast<int32_t>(sizeof(MesureRecord));

struct ReglagesMesures {
  // Measure checks run while this is at least 1.
  int16_t verifMesures = 1;
};
ReglagesMesures gReglagesMesures;
void ResetReglagesMesures() { gReglagesMesures = ReglagesMesures{}; }
// Registering during static initialisation puts the counter back to 1 on an engine state reset,
// whatever suspensions were pending.
[[maybe_unused]] const bool kReglagesMesuresReset =
    RegisterStateReset(StateLayer::kEngine, ResetReglagesMesures);

MesureRecord* Table(PartitionHandle score) {
  Handle t = (*score)->measureTables[0];
  return t ? reinterpret_cast<MesureRecord*>(*t) : nullptr;
}

// Entries in the loaded table. This is a separate field from measureCount, and the two may differ
// while an edit is under way.
int32_t Compte(PartitionHandle score) { return (*score)->measureTableCount; }

// 4/4 with the default beaming of numerator 4.
void Signature44(SignatureMesure* s) {
  std::memset(s, 0, sizeof(*s));
  s->ActualTimeSignatureNumerator = 4;
  s->ActualTimeSignatureDenominator = 4;
  s->DisplayedTimeSignatureNumerator = 4;
  s->DisplayedTimeSignatureDenominator = 4;
  s->IsBeamedTuplets = 1;
  s->IsBeamEighthsByFour = 1;
  int32_t g = GroupementDeNumerateur(4);
  if (g != 0) {
    // With g = 2, c is 2 and only i = 1 passes the test, giving mask 2; with g = 4, c is 1 and all
    // three bits are set, giving 7.
    int32_t c = 4 / g;
    uint16_t mot = 0;
    for (int32_t i = 0; i <= 2; i++) {
      if ((i + 1) % c == 0) mot = static_cast<uint16_t>(mot | (1u << i));
    }
    s->BeamMask[0] = mot;
  }
}

// The entry that measures after `i` copy: back over the uncounted measures of a
// multi-measure rest to its first measure.
int32_t Modele(const MesureRecord* t, int32_t i) {
  while (i > 0 && t[i].IsIgnoredForNumbering && t[i - 1].DontBreakLine) i--;
  return i;
}

// Runs `pas` on the table of every view of the score's document (or on the
// score's own table), with the measure check held off meanwhile.
template <typename F>
void PourChaqueVue(PartitionHandle score, F pas) {
  // Tables are changed one after another, so their counts disagree until the last view is done; a
  // check run in between would report that.
  SuspendVerifMesures();
  DocumentPartition* doc = (*score)->document;
  const ObservateursModele& o = Observateurs();
  // Without a document, when the document shows another score, or when there are no views, the
  // score's own table is the only one to change.
  if (doc == nullptr || doc->currentScore != score || o.nombreVues(doc) == 0) {
    pas();
  } else {
    // An out-of-range view number falls back to -1, the first index of the loop below. The loaded
    // state is saved first, because selecting another view replaces it.
    int16_t courante = doc->currentView;
    if (courante < -1 || courante >= o.nombreVues(doc)) courante = -1;
    o.sauveVue(doc, courante);
    for (int16_t i = -1; i < o.nombreVues(doc); i++) {
      o.selectionneVue(doc, i);
      pas();
      // The step may have replaced the table handle or changed its count, so the view is saved
      // again before the next one is loaded.
      o.sauveVue(doc, i);
    }
    o.selectionneVue(doc, courante);
  }
  ReprendVerifMesures();
}

// Grows the table so that entry n exists; false when n lies past the limit.
bool AssureMesure(PartitionHandle score, int16_t n) {
  if (n < 0 || n >= kMaxMesuresPartition) return false;
  int32_t c = Compte(score);
  if (n >= c) {
    // With 10 entries and n = 12, three are added, so that index 12 is the last one.
    AjouteMesuresFin(score, static_cast<int16_t>(n - c + 1));
    // AjouteMesuresFin returns 1 even when the table could not grow, so the count is read again to
    // find out.
    if (n >= Compte(score)) return false;
    (*score)->measureCount = static_cast<int16_t>(n + 1);
  }
  return true;
}

// A negative n is taken as measure 0. The call can lengthen the score, and the pointer returned
// holds only until the table is next resized.
MesureRecord* EntreeGrandie(PartitionHandle score, int16_t n) {
  if (score == nullptr) return nullptr;
  if (n < 0) n = 0;
  if (!AssureMesure(score, n)) return nullptr;
  return Table(score) + n;
}

// Last measure that the score's lists and settings use, plus one.
int32_t MesureContenu(PartitionHandle score) {
  int32_t m = std::max<int32_t>((*score)->barActionLastMeasure + 1, 0);
  m = std::max<int32_t>(m, Observateurs().derniereMesureListes(score) + 1);
  m = std::max<int32_t>(m, GetDerniereMesureReglages(score) + 1);
  return m;
}

// Number of measures needed to cover both the lists and settings and the end of the staves. It is
// not held to the limit, which lets GetNbMesuresEnExces measure the overshoot.
int32_t MesuresNecessaires(PartitionHandle score) {
  int32_t m = MesureContenu(score);
  int32_t fin = GetTempsFinPortees(score, 0);
  // Stepping back from the start of measure m lands in measure m - 1: for m = 5 the time falls in
  // measure 4, and the final + 1 gives 5. The 64-bit subtraction cannot wrap.
  int64_t t = static_cast<int64_t>(GetTempsDebutMesure(score, m)) - 2;
  int32_t temps = static_cast<int32_t>(std::max<int64_t>(t, fin));
  return GetMesureAtTemps(score, temps) + 1;
}

// Expects a to be zero or more, which both callers check; n is cut to the entries left after a.
void SupprimeDansTable(PartitionHandle score, int32_t a, int32_t n) {
  Handle h = (*score)->measureTables[0];
  int32_t c = Compte(score);
  if (h == nullptr || a >= c) return;
  n = std::min(n, c - a);
  if (n <= 0) return;
  MesureRecord* t = Table(score);
  // With 10 entries, a = 3 and n = 2, entries 5 to 9 slide down to 3 to 7. The move must come
  // before the shrink, which would cut off the tail; BlockMove allows the overlap.
  BlockMove(t + a + n, t + a, (c - a - n) * kTailleMesure);
  (*score)->measureTableCount = static_cast<int16_t>(c - n);
  IxelSetHandleSize(h, (c - n) * kTailleMesure);
}

}  // namespace

// Null or a non-positive n counts as success with nothing done. Only the loaded table changes;
// measureCount is left to the callers.
int16_t AjouteEntreesTableMesures(PartitionHandle score, int16_t n) {
  if (score == nullptr || n <= 0) return 1;
  int32_t c = Compte(score);
  // The entry count is stored in 16 bits, so a sum beyond that is refused before any allocation.
  if (c + n > INT16_MAX) return 0;
  Handle table = (*score)->measureTables[0];
  if (table == nullptr) {
    table = IxelNewHandle(0, FourCC("T110"));
    if (table == nullptr) return 0;
    (*score)->measureTables[0] = table;
  }
  IxelSetHandleSize(table, (c + n) * kTailleMesure);
  // Either sign of failure restores the former size, so the handle still matches the unchanged
  // entry count.
  if (MemError() != 0 || IxelGetHandleSize(table) < (c + n) * kTailleMesure) {
    IxelSetHandleSize(table, c * kTailleMesure);
    return 0;
  }
  // Read only after the resize, which may have moved the block.
  MesureRecord* t = reinterpret_cast<MesureRecord*>(*table);
  int32_t modele = Modele(t, c - 1);
  int64_t debut = 0;
  // New entries start where the last one ends. The running time is kept in 64 bits and clamped
  // only when stored, so a very long score saturates instead of wrapping.
  if (c > 0) debut = static_cast<int64_t>(t[c - 1].tempsDebut) + GetDureeEltMesure(&t[c - 1]);
  for (int32_t i = c; i < c + n; i++) {
    MesureRecord& m = t[i];
    std::memset(&m, 0, sizeof(m));
    // The first entry of an empty table has nothing to copy from, so it gets the defaults; the
    // others in the same call get them too, since c does not change in the loop.
    if (c == 0) {
      m.Scale = 1000;
      m.LeftMargin = 16;
      Signature44(&m.signature);
    } else {
      const MesureRecord& src = t[modele];
      m.Scale = src.Scale;
      m.LeftMargin = src.LeftMargin;
      m.RightMargin = src.RightMargin;
      m.signature = src.signature;
      const SignatureMesure& s = src.signature;
      int32_t affiche = s.DisplayedTimeSignatureNumerator + s.DisplayedTimeSignatureNumerator2;
      // The shown signature replaces the actual one, so a shortened last measure is not repeated:
      // actual 1/4 shown as 4/4 is followed by full 4/4 measures. A shown 3+2 over 8 gives 5/8.
      if (affiche > 0 && s.DisplayedTimeSignatureDenominator > 0) {
        m.signature.ActualTimeSignatureNumerator = static_cast<int16_t>(affiche);
        m.signature.ActualTimeSignatureDenominator = s.DisplayedTimeSignatureDenominator;
      }
    }
    m.valeurMiseEnPage = 1000;
    m.tempsDebut = static_cast<int32_t>(std::clamp<int64_t>(debut, INT32_MIN, INT32_MAX));
    // The duration is computed from the entry itself, so its signature has to be filled in before
    // this point.
    debut += GetDureeEltMesure(&m);
  }
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  (*score)->measureTableCount = static_cast<int16_t>(c + n);
  return 1;
}

// A failed append does not show in the result. measureCount is not updated here either;
// AssureMesure sets it after its own call.
int16_t AjouteMesuresFin(PartitionHandle score, int16_t n) {
  if (score == nullptr) return 1;
  Observateurs().debutBlocageMaj(score);
  PourChaqueVue(score, [&] {
    AjouteEntreesTableMesures(score, n);
    RenumeroteMesures(score);
  });
  Observateurs().finBlocageMaj(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  TestErreurMemoire();
  return 1;
}

int16_t AgranditTableMesures(PartitionHandle score, int16_t n) {
  if (n <= 0) return 0;
  return AjouteMesuresFin(score, n);
}

void InsereEntreesTableVue(PartitionHandle score, int16_t a, int16_t n, bool avecSignature,
                           const SignatureMesure* signature) {
  if (score == nullptr || n <= 0) return;
  if (avecSignature && signature == nullptr) avecSignature = false;
  int32_t c = Compte(score);
  // Growing first gives the tail room to move. On failure nothing has been shifted yet, so the
  // table is still whole.
  if (AjouteEntreesTableMesures(score, n) == 0) return;
  int32_t nc = Compte(score);
  int32_t debut = std::clamp<int32_t>(a, 0, c);
  MesureRecord* t = Table(score);
  if (debut < c) {
    // With 10 entries, debut = 4 and n = 2, old entries 4 to 9 move to 6 to 11. Slots 4 and 5
    // still hold copies of the old 4 and 5, so without a given signature they keep those measures'
    // signatures.
    BlockMove(t + debut, t + debut + n, (c - debut) * kTailleMesure);
    // The moved entries no longer start at their stored times, so these are marked -1;
    // InsereEntreesMesures requests the time recalculation once every view is done.
    for (int32_t i = debut + n; i < nc; i++) t[i].tempsDebut = -1;
  }
  for (int32_t i = debut; i < debut + n; i++) {
    MesureRecord& m = t[i];
    // The slots may hold copies of old measures, whose line, page and multi-rest marks must not
    // appear twice.
    m.IsEndOfLine = 0;
    m.DontBreakLine = 0;
    m.IsEndOfPage = 0;
    m.IsSplitMultiRest = 0;
    // Width and margins come from the measure before, so a run of new measures passes them along.
    // An entry inserted at index 0 keeps what its slot held.
    if (i > 0) {
      const MesureRecord& p = t[Modele(t, i - 1)];
      m.LeftMargin = p.LeftMargin;
      m.RightMargin = p.RightMargin;
      m.Scale = p.Scale;
    }
    if (avecSignature) m.signature = *signature;
    m.IsDisplayedTimeSignature = 0;
  }
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  if (avecSignature) {
    // Compares the new actual signature with what a neighbour shows. Putting 3/4 between two 4/4
    // measures marks both the first new measure and the one after the insertion, so the change and
    // the return are both displayed.
    auto differe = [&](const MesureRecord& r) {
      return signature->ActualTimeSignatureNumerator != r.signature.DisplayedTimeSignatureNumerator ||
             signature->ActualTimeSignatureDenominator != r.signature.DisplayedTimeSignatureDenominator;
    };
    if (debut == 0 || differe(t[debut - 1])) t[debut].IsDisplayedTimeSignature = 1;
    if (debut + n < nc && differe(t[debut + n])) t[debut + n].IsDisplayedTimeSignature = 1;
  } else if (debut == 0 && nc > 1) {
    t[1].IsDisplayedTimeSignature = 0;
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  }
  RenumeroteMesures(score);
}

void InsereEntreesMesures(PartitionHandle score, int16_t a, int16_t n, bool avecSignature,
                          const SignatureMesure* signature) {
  if (score == nullptr) return;
  // The larger of the two counts decides the room left: with 7990 entries, a count of 7995 and n =
  // 10, only 4 measures go in.
  int32_t place = kMaxMesuresPartition - std::max<int32_t>(Compte(score), (*score)->measureCount);
  n = static_cast<int16_t>(std::min<int32_t>(n, place));
  if (n <= 0) return;
  PourChaqueVue(score, [&] { InsereEntreesTableVue(score, a, n, avecSignature, signature); });
  (*score)->measureCount = static_cast<int16_t>((*score)->measureCount + n);
  InvalideCalculsPartition(score, RecalculTemps);
  RecalculePartition(score, RecalculTemps);
  AjusteNbMesures(score, true);
  CheckNbMesures(score);
}

// Works on the loaded table alone and, unlike the removal across views, may empty it. Renumbering
// runs even when the range is rejected, to supply the result.
int16_t SupprimeEntreesTable(PartitionHandle score, int16_t a, int16_t n) {
  if (score == nullptr) return 1;
  if (a >= 0 && n > 0) SupprimeDansTable(score, a, n);
  return RenumeroteMesures(score);
}

void SupprimeEntreesMesures(PartitionHandle score, int16_t a, int16_t n) {
  if (score == nullptr || a < 0 || n <= 0) return;
  int32_t c = Compte(score);
  int32_t nb = n;
  // With 10 entries, a count of 10, a = 0 and n = 20, nb becomes 10, then 9 because nothing would
  // remain. A start past the table makes nb zero or negative, and the call ends below.
  if (a + nb >= c) nb = c - a;
  if (c - nb <= 0) nb = (*score)->measureCount - 1;
  // One measure always stays, and nothing past the table goes.
  nb = std::min(nb, std::min(c - a, c - 1));
  if (nb <= 0) return;
  PourChaqueVue(score, [&] {
    SupprimeDansTable(score, a, nb);
    RenumeroteMesures(score);
  });
  const int16_t avant = (*score)->measureCount;
  (*score)->measureCount = static_cast<int16_t>(std::max<int32_t>((*score)->measureCount - nb, 1));
  InvalideCalculsPartition(score, RecalculTemps);
  RecalculePartition(score, RecalculTemps);
  AjusteNbMesures(score, true);
  CheckNbMesures(score);
  // The scroll bars follow the shorter score.
  if ((*score)->measureCount != avant) Observateurs().defilementHorizontal(score);
}

void AjusteNbMesures(PartitionHandle score, bool recalcul) {
  if (score == nullptr) return;
  // Taken before the recalculation, which may itself change the count; the comparison further down
  // then still notices the change and refreshes the scrolling.
  int32_t ancien = (*score)->measureCount;
  int32_t besoin;
  if (recalcul) {
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculTemps);
    besoin = Compte(score);
  } else {
    besoin = MesuresNecessaires(score);
  }
  int32_t nb = (*score)->measureCount;
  int32_t cible = nb > kMaxMesuresPartition ? kMaxMesuresPartition
                                            : std::clamp<int32_t>(besoin, 1, kMaxMesuresPartition);
  // The count is never lowered to fit the content: 10 measures stay 10 when 8 are needed and
  // become 12 when 12 are. Only a count above the limit is brought down, to 7999.
  if (nb <= kMaxMesuresPartition && nb >= cible) {
    if (ancien != nb) Observateurs().defilementHorizontal(score);
    return;
  }
  PoseNbMesures(score, ancien, cible);
}

// The score must not be null. Only the count is written; the table keeps its size.
void PoseNbMesures(PartitionHandle score, int32_t ancien, int32_t cible) {
  (*score)->measureCount = static_cast<int16_t>(cible);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  DocumentPartition* doc = (*score)->document;
  if (doc != nullptr) {
    Observateurs().mesuresRedessinees(doc);
  }
  if (ancien != cible) Observateurs().defilementHorizontal(score);
}

int16_t GetNbMesuresEnExces(PartitionHandle score) {
  if (score == nullptr) return 0;
  int32_t besoin = MesuresNecessaires(score);
  return static_cast<int16_t>(besoin > kMaxMesuresPartition ? besoin - kMaxMesuresPartition : 0);
}

// Suspensions nest by counting down from 1, so each one needs its matching resume before checks
// run again.
void SuspendVerifMesures() { gReglagesMesures.verifMesures--; }
void ReprendVerifMesures() { gReglagesMesures.verifMesures++; }

void CheckNbMesures(PartitionHandle score) {
  if (score == nullptr || gReglagesMesures.verifMesures < 1) return;
  int32_t nb = (*score)->measureCount;
  Handle t = (*score)->measureTables[0];
  // Entries the block can really hold, compared apart from the recorded count so that a resize
  // without a count update, or the reverse, is noticed.
  int32_t tenues = t ? IxelGetHandleSize(t) / kTailleMesure : 0;
  if (nb != Compte(score)) Observateurs().incoherence("CheckNbMesures : incoherence 1");
  if (nb != tenues) Observateurs().incoherence("CheckNbMesures : incoherence 2");
  DocumentPartition* doc = (*score)->document;
  if (doc == nullptr || doc->currentScore != score) return;
  for (int16_t i = -1; i < Observateurs().nombreVues(doc); i++) {
    // The current view's table is the one loaded in the score, already compared above.
    if (i == doc->currentView) continue;
    Handle table = nullptr;
    int32_t count = 0;
    if (!Observateurs().tableMesuresVue(doc, i, &table, &count) || table == nullptr) continue;
    if (count != nb) Observateurs().incoherence("CheckNbMesures : incoherence 3");
    if (IxelGetHandleSize(table) / kTailleMesure != nb) {
      Observateurs().incoherence("CheckNbMesures : incoherence 4");
    }
  }
}

// Counted measures take 1, 2, 3 and so on; a normal, an ignored and a normal measure show 1, 0 and
// 2, and 3 is returned. A non-zero ForcedNumbering of 10 shows 10 and the next counted measure 11.
int16_t RenumeroteMesures(PartitionHandle score) {
  int32_t r = 1;
  if (score == nullptr) return static_cast<int16_t>(r);
  MesureRecord* t = Table(score);
  int32_t c = Compte(score);
  for (int32_t i = 0; t != nullptr && i < c; i++) {
    MesureRecord& m = t[i];
    if (m.ForcedNumbering != 0) {
      std::printf("TabEltMesure->renumerotation:%d=>%d\n", i, m.ForcedNumbering);
      r = m.ForcedNumbering;
    }
    int32_t montre;
    if (m.IsIgnoredForNumbering) {
      // A forced display shows the number the next counted measure will also take, since r does
      // not advance here.
      montre = m.IsForcedDisplay ? r : 0;
    } else {
      montre = r;
      r++;
    }
    // Hiding affects only what is shown: a hidden counted measure still uses up its number.
    m.DisplayedBarNumber = static_cast<int16_t>(m.IsDisabledDisplay ? 0 : montre);
  }
  return static_cast<int16_t>(r);
}

void SetMesureNonComptee(PartitionHandle score, int16_t n, uint8_t v) {
  MesureRecord* m = EntreeGrandie(score, n);
  if (m == nullptr) return;
  m->IsIgnoredForNumbering = v;
  RenumeroteMesures(score);
}

void SetMesureGardeNumero(PartitionHandle score, int16_t n, uint8_t v) {
  MesureRecord* m = EntreeGrandie(score, n);
  if (m == nullptr) return;
  m->IsForcedDisplay = v;
  // Forced and hidden display exclude each other, so turning one on clears the other; turning it
  // off leaves the other as it was. SetMesureNumeroCache mirrors this.
  if (v != 0) m->IsDisabledDisplay = 0;
  RenumeroteMesures(score);
}

void SetMesureNumeroCache(PartitionHandle score, int16_t n, uint8_t v) {
  MesureRecord* m = EntreeGrandie(score, n);
  if (m == nullptr) return;
  m->IsDisabledDisplay = v;
  if (v != 0) m->IsForcedDisplay = 0;
  RenumeroteMesures(score);
}

void SetMesureNotesNonCoupees(PartitionHandle score, int16_t n, uint8_t v) {
  MesureRecord* m = EntreeGrandie(score, n);
  if (m != nullptr) m->notesNonCoupees = v;
}

void SetAfficheSignatureMesure(PartitionHandle score, int16_t n, uint8_t v) {
  MesureRecord* m = EntreeGrandie(score, n);
  if (m != nullptr) m->IsDisplayedTimeSignature = v;
}

// Neither grows the table nor invalidates the layout, so the caller has to request the
// recalculation; SetLargeurMesureBrute does both but does not clamp.
MesureRecord* SetLargeurMesure(PartitionHandle score, int16_t n, int16_t w) {
  if (score == nullptr || n < 0 || n >= Compte(score) || Table(score) == nullptr) return nullptr;
  MesureRecord* m = Table(score) + n;
  m->Scale = static_cast<int16_t>(std::clamp<int32_t>(w, 20, 8000));
  return m;
}

void SetLargeurMesureBrute(PartitionHandle score, int16_t n, int16_t w) {
  MesureRecord* m = EntreeGrandie(score, n);
  if (m == nullptr || m->Scale == w) return;
  m->Scale = w;
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
}

int16_t ChangeLargeurMesure(PartitionHandle score, int16_t n, int16_t w) {
  if (score == nullptr) return n;
  // The anchors have to be saved before the width changes and restored after it, or they would be
  // taken from the new width.
  SauveAncresObjets(score);
  SetLargeurMesureBrute(score, n, w);
  RestaureAncresObjets(score);
  return n;
}

void SetEspaceFinMesure(PartitionHandle score, int16_t n, int16_t v) {
  MesureRecord* m = EntreeGrandie(score, n);
  if (m == nullptr) return;
  m->RightMargin = static_cast<int16_t>(v < 0 ? 0 : Observateurs().vueVersDoc(v));
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
}

void SetDecalageNotesMesure(PartitionHandle score, int16_t n, int16_t x) {
  if (score == nullptr) return;
  if (n < 0) n = 0;
  // Unlike the other setters, this one does not lengthen the score for a measure past its end.
  if (n >= (*score)->measureCount) return;
  int32_t marge = 0;
  if (x != 0) {
    // The margin is what remains of the wanted position once the current note offset is taken off:
    // 30 + 12 - 35 gives 7 view units, while 30 + 2 - 35 is held at 0. A zero x stores 0 directly.
    marge = Observateurs().vueVersDoc(std::max<int32_t>(
        0, Observateurs().decalageNotesApresEntete(score, n) + x -
               Observateurs().decalageNotesMesure(score, n)));
  }
  MesureRecord* m = EntreeGrandie(score, n);
  if (m == nullptr) return;
  m->LeftMargin = static_cast<int16_t>(std::clamp<int32_t>(marge, INT16_MIN, INT16_MAX));
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
}

void RetablitMargesMesures(PartitionHandle score, int16_t a, int16_t n) {
  if (score == nullptr || Table(score) == nullptr) return;
  int32_t debut = std::max<int32_t>(a, 0);
  // The end is computed from the unclamped start, so a = -2 with n = 5 resets measures 0 to 2
  // only.
  int32_t fin = std::min<int32_t>(static_cast<int32_t>(a) + n, Compte(score));
  MesureRecord* t = Table(score);
  for (int32_t i = debut; i < fin; i++) {
    t[i].LeftMargin = 16;
    t[i].RightMargin = 0;
  }
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
}

void RetablitLargeursMesures(PartitionHandle score) {
  if (score == nullptr || Table(score) == nullptr) return;
  for (int32_t i = 0; i < Compte(score); i++) {
    SauveAncresObjets(score);
    // The entry is looked up again on each pass rather than keeping a pointer across the anchor
    // calls.
    MesureRecord& m = Table(score)[i];
    if (m.Scale != 1000) {
      m.Scale = 1000;
      InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
    }
    RestaureAncresObjets(score);
  }
  MesureRecord* t = Table(score);
  for (int32_t i = 0; i < Compte(score); i++) {
    t[i].LeftMargin = 16;
    t[i].RightMargin = 0;
  }
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
}

int16_t GetLargeurMesureStockee(PartitionHandle score, int16_t n) {
  // An index outside the table reads the normal width rather than past the block.
  if (score == nullptr || n < 0 || n >= Compte(score) || Table(score) == nullptr) return 1000;
  return Table(score)[n].Scale;
}

int16_t GetChampMesure(PartitionHandle score, int16_t n) {
  if (score == nullptr || n < 0 || n >= Compte(score) || Table(score) == nullptr) return 0;
  return Table(score)[n].LeftMargin;
}

int16_t GetNumeroAfficheMesure(PartitionHandle score, int32_t n) {
  // Outside the table the number falls back to plain counting from 1, so index 4 gives 5.
  if (score == nullptr || n < 0 || n >= Compte(score) || Table(score) == nullptr) return static_cast<int16_t>(n + 1);
  return Table(score)[n].DisplayedBarNumber;
}

int16_t GetEspaceFinMesureStocke(PartitionHandle score, int16_t n) {
  if (score == nullptr || n < 0 || n >= Compte(score) || Table(score) == nullptr) return 0;
  return Table(score)[n].RightMargin;
}

void GetSignatureInitiale(PartitionHandle score, SignatureMesure* out) {
  GetSignatureMesure(score, 0, out);
}

int32_t GetDureePremiereMesure(PartitionHandle score) { return GetDureeMesure(score, 0); }

// Needs two measures whose actual signatures differ while the shown ones match, such as 1/4 then
// 4/4, both shown as 4/4. Numerator and denominator are compared separately, so 2/4 and 4/8 count
// as different.
bool EstMesureLevee(PartitionHandle score) {
  if (score == nullptr || Compte(score) < 2 || Table(score) == nullptr) return false;
  const SignatureMesure& a = Table(score)[0].signature;
  const SignatureMesure& b = Table(score)[1].signature;
  bool reelle = a.ActualTimeSignatureNumerator != b.ActualTimeSignatureNumerator ||
                a.ActualTimeSignatureDenominator != b.ActualTimeSignatureDenominator;
  return reelle && a.DisplayedTimeSignatureNumerator == b.DisplayedTimeSignatureNumerator &&
         a.DisplayedTimeSignatureNumerator2 == b.DisplayedTimeSignatureNumerator2 &&
         a.DisplayedTimeSignatureDenominator == b.DisplayedTimeSignatureDenominator;
}
