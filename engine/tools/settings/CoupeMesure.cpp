/*
 * Cuts a measure in two at an event and joins such halves again. The cut builds both signatures
 * first and touches the score only if both can be written, then inserts a measure, shares out
 * signatures, flags and rests, and removes a surplus measure at the end. The first half is marked
 * with DontBreakLine and notesNonCoupees, and the join refuses a pair without these two flags.
 * Both operations set the syllables aside before the measures change and put them back last.
 */
#include "engine/tools/settings/CoupeMesure.h"

#include <algorithm>
#include <optional>

#include "engine/editing/Editing.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/lyrics/SyllabesPortee.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/editing/Metrique.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Evenements.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelPorts.h"

using acces_evenements::Evts;

namespace {

constexpr int32_t kTicks64 = 2520;  // a 64th note
constexpr int kBitsMasque = 128;

// Gives null outside the table. The pointer leads into a handle's block, so look it up again after
// a call that may resize the table, as the cut does after inserting.
MesureRecord* Mesure(PartitionHandle score, int32_t n) {
  Handle h = (*score)->measureTables[0];
  if (h == nullptr || n < 0 || n >= NbEntreesTableMesures(score)) return nullptr;
  return &reinterpret_cast<MesureRecord*>(*h)[n];
}

bool BitMasque(const SignatureMesure& s, int i) {
  return i >= 0 && i < kBitsMasque && (s.BeamMask[i / 16] >> (i % 16)) & 1;
}

void PoseBitMasque(SignatureMesure* s, int i, bool v) {
  if (i < 0 || i >= kBitsMasque) return;  // the mask holds 128 beats
  uint16_t b = static_cast<uint16_t>(1u << (i % 16));
  s->BeamMask[i / 16] = static_cast<uint16_t>(v ? s->BeamMask[i / 16] | b : s->BeamMask[i / 16] & ~b);
}

// The signature of `duree` ticks cut from `s` at `decalage` ticks: the measure's own
// denominator where it divides, else a finer one down to 64ths; false when the time is not
// a whole number of 64ths.
bool ConstruitSignatureDuree(SignatureMesure* s, int32_t duree, int32_t decalage) {
  if (duree <= 0 || duree % kTicks64 != 0 || decalage % kTicks64 != 0) return false;
  // Starting from the measure's own denominator keeps its beat: half of 4/4 becomes 2/4, not 1/2.
  int32_t den = std::clamp<int32_t>(s->ActualTimeSignatureDenominator, 1, 64);
  while (den < 64 && (int64_t{duree} * den) % kTicksRonde != 0) den *= 2;
  if ((int64_t{duree} * den) % kTicksRonde != 0) return false;
  int32_t num = static_cast<int32_t>(int64_t{duree} * den / kTicksRonde);
  if (num > INT16_MAX) return false;
  SignatureMesure r = *s;
  for (int w = 0; w < kBitsMasque / 16; ++w) r.BeamMask[w] = 0;
  int32_t unite = kTicksRonde / den;
  int32_t saut = decalage / unite;
  // Beam bits count in units of the denominator, so they carry over only if it is unchanged. The
  // second half of 4/4 cut at beat 2 has saut = 2 and takes bits 2 and 3 as its bits 0 and 1; with
  // a finer denominator the mask stays empty.
  if (den == s->ActualTimeSignatureDenominator && decalage % unite == 0) {
    for (int j = 0; j < num; ++j) PoseBitMasque(&r, j, BitMasque(*s, saut + j));
  }
  r.ActualTimeSignatureNumerator = static_cast<int16_t>(num);
  r.ActualTimeSignatureDenominator = static_cast<int16_t>(den);
  *s = r;
  return true;
}

// A null staff or an index out of range gives false, so callers can pass a search result
// unchecked.
bool EstSilenceMesure(PorteeHandle staff, int32_t i) {
  return staff != nullptr && i >= 0 && i < (*staff)->eventCount && Evts(staff)[i].pitch == HauteurSilenceMesure;
}

// The syllables of both text lines, kept on their notes while the measures change.
struct SyllabesGardees {
  Handle lignes[2] = {nullptr, nullptr};
  explicit SyllabesGardees(PartitionHandle score) {
    // Events are numbered before either line is stored, and so before the measures or events
    // change.
    NumeroteEvenementsPartition(score);
    for (int16_t k = 0; k < 2; ++k) lignes[k] = MemoriseSyllabesPartition(score, static_cast<int16_t>(k + 1));
  }
  void Restaure(PartitionHandle score) {
    for (int16_t k = 0; k < 2; ++k) RestaureSyllabesPartition(score, static_cast<int16_t>(k + 1), lignes[k]);
    // Ownership ends here: with the handles cleared, the destructor doesn't free them again. If
    // the insertion fails, Restaure isn't called and the destructor releases them.
    lignes[0] = lignes[1] = nullptr;
  }
  ~SyllabesGardees() {
    for (Handle h : lignes) LibereSyllabesMemorisees(h);
  }
};

}  // namespace

bool CoupeMesureAuTemps(DocumentPartition* doc, PorteeHandle staff, int32_t temps, int16_t* mesure) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return false;
  GrafPtr port = nullptr;
  GetPort(&port);
  SetPortDocument(doc);
  const int32_t m = std::max(GetMesureAtTemps(score, temps), 0);
  bool coupee = false;
  SignatureMesure suivante{};
  uint8_t suivanteAffichee = 0;
  const bool avecSuivante = Mesure(score, m + 1) != nullptr;
  // Saved before the insertion, which shifts this measure to m + 2, where its signature is set
  // again.
  if (avecSuivante) {
    suivante = Mesure(score, m + 1)->signature;
    suivanteAffichee = Mesure(score, m + 1)->IsDisplayedTimeSignature;
  }
  if (Mesure(score, m) != nullptr && staff != nullptr && m + 1 < kMaxMesuresPartition) {
    SignatureMesure a = Mesure(score, m)->signature, b = a;
    const int32_t debut = GetTempsDebutMesure(score, m);
    const int32_t longueur = GetTempsDebutMesure(score, m + 1) - debut;
    int32_t e = GetEvenementAtTemps(staff, temps);
    // A click inside an event splits at that event, not at the next one.
    if (e > 0 && e < (*staff)->eventCount && GetDebutEvenement(staff, e) > temps &&
        GetDebutEvenement(staff, e - 1) <= temps)
      --e;
    int32_t pos = e >= 0 && e < (*staff)->eventCount ? GetDebutEvenement(staff, e) : temps;
    if (EstSilenceMesure(staff, e)) {
      int32_t d = Evts(staff)[e].duration;
      // A measure rest is cut at an edge, never inside: up to a quarter of its length the start
      // counts, beyond it the end. For a rest of 161280 ticks, a time 40321 ticks in goes to the
      // end.
      if (temps - pos > d / 4) pos += d;
    }
    const int32_t coupe = pos - debut;
    // A cut on a bar line, or within 2 ticks of the end, is refused. In 4/4 a cut at 60480 leaves
    // 100800 ticks, so a is 3/8 and b is 5/8.
    bool valide = coupe > 0 && coupe < longueur - 2 && ConstruitSignatureDuree(&a, coupe, 0) &&
                  ConstruitSignatureDuree(&b, longueur - coupe, coupe);
    if (valide) {
      // The first half goes on showing the whole measure's signature while it lasts only its own
      // part; the second is given its real one.
      a.DisplayedTimeSignatureNumerator = Mesure(score, m)->signature.DisplayedTimeSignatureNumerator;
      a.DisplayedTimeSignatureDenominator = Mesure(score, m)->signature.DisplayedTimeSignatureDenominator;
      b.DisplayedTimeSignatureNumerator = b.ActualTimeSignatureNumerator;
      b.DisplayedTimeSignatureDenominator = b.ActualTimeSignatureDenominator;
      b.DisplayedTimeSignatureNumerator2 = 0;
    }
    const int16_t avant = (*score)->measureCount;
    std::optional<SyllabesGardees> syllabes;
    if (valide) syllabes.emplace(score);
    // The syllables must already be stored here, and the steps below run only if exactly one
    // measure went in.
    if (valide && InsereMesures(score, static_cast<int16_t>(m + 1), 1, false, nullptr, true, true, 0x7a00, true) == 1) {
      DeplaceActionsFinMesureApres(score, m);
      ChangeSignatureMesure(score, static_cast<int16_t>(m), &a, m == 0 ? 1 : 0, false);
      SetMesureNotesNonCoupees(score, static_cast<int16_t>(m), 1);
      if (MesureRecord* r = Mesure(score, m)) {
        r->IsEndOfLine = 0;
        r->DontBreakLine = 1;
        r->IsEndOfPage = 0;
      }
      ChangeSignatureMesure(score, static_cast<int16_t>(m + 1), &b, 0, true);
      SetMesureNonComptee(score, static_cast<int16_t>(m + 1), 1);
      SetEspaceFinMesure(score, static_cast<int16_t>(m), 0);
      SetDecalageNotesMesure(score, static_cast<int16_t>(m + 1), 0);
      // Measure rests fill the second half too.
      const int32_t debutB = GetTempsDebutMesure(score, m + 1);
      const int32_t denB = b.ActualTimeSignatureDenominator;
      const int32_t dureeB = MulDivRound(kTicksRonde, b.ActualTimeSignatureNumerator, std::max(denB, 1));
      for (int16_t k = 0; k < (*score)->staffCount && (*score)->staves != nullptr; ++k) {
        PorteeHandle s = (*score)->staves[k];
        // Two ticks before the second half lies the event that closes the first one; if it is a
        // measure rest, a copy follows it with the second half's length, 100800 ticks for 5/8.
        int32_t i = GetEvenementAtTemps(s, debutB - 2);
        if (!EstSilenceMesure(s, i) || !InsereEvenement(s, i + 1)) continue;
        // The reference is taken after InsereEvenement, since growing the event list may move it.
        EvenementRecord& ev = Evts(s)[i + 1];
        ev = Evts(s)[i];
        ev.duration = dureeB;
      }
      if (avecSuivante && Mesure(score, m + 2) != nullptr)
        ChangeSignatureMesure(score, static_cast<int16_t>(m + 2), &suivante, suivanteAffichee, true);
      AjusteNbMesures(score, true);
      // A measure pushed past the old end by the insertion goes again, but never one that
      // still holds events (deleting it would cut the content short).
      int32_t depuis = avant;
      for (int16_t k = 0; k < (*score)->staffCount && (*score)->staves != nullptr; ++k) {
        PorteeHandle s = (*score)->staves[k];
        if (s == nullptr || (*s)->eventCount <= 0) continue;
        const int32_t dernier = (*s)->eventCount - 1;
        const int32_t fin = GetDebutEvenement(s, dernier) + Evts(s)[dernier].duration;
        // fin - 1 is the last tick sounded: an event ending on a bar line belongs to the measure
        // before it. With 8 measures before and 9 now, events ending in index 7 let index 8 go,
        // while events reaching index 8 keep it.
        if (fin > 0) depuis = std::max(depuis, GetMesureAtTemps(score, fin - 1) + 1);
      }
      if ((*score)->measureCount != avant && avant > 0 && depuis < (*score)->measureCount)
        SupprimeMesures(score, static_cast<int16_t>(depuis),
                        static_cast<int16_t>((*score)->measureCount - depuis), false, false, SuppressionTout, true);
      syllabes->Restaure(score);
      coupee = true;
    }
  }
  AjusteNbMesures(score, false);
  // Written even when nothing was cut; the return value alone tells whether m + 1 is a new half.
  if (mesure != nullptr) *mesure = static_cast<int16_t>(m + 1);
  SetPort(port);
  return coupee;
}

void FusionneMesureAvecPrecedente(DocumentPartition* doc, int16_t n) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || n <= 0 || n >= NbEntreesTableMesures(score) - 1) return;
  MesureRecord* a = Mesure(score, n - 1);
  // Measure n is joined to n - 1 only if both flags set by the cut are present on n - 1.
  if (a == nullptr || !a->DontBreakLine || !a->notesNonCoupees) return;
  for (int16_t k = 0; k < (*score)->staffCount && (*score)->staves != nullptr; ++k) {
    PorteeHandle s = (*score)->staves[k];
    // A shown staff with a setting of its own for measure n blocks the join. These tests come
    // before the port is changed, so the early returns have nothing to restore.
    if (s != nullptr && (*s)->shown && GetIndexReglagePorteeMesure(s, n) >= 0) return;
  }
  GrafPtr port = nullptr;
  GetPort(&port);
  SetPortDocument(doc);
  SyllabesGardees syllabes(score);
  {
    MesureRecord* p = Mesure(score, n - 1);
    const MesureRecord* q = Mesure(score, n);
    SignatureMesure& sa = p->signature;
    const int num = sa.ActualTimeSignatureNumerator;
    // The beats of n are appended after those of n - 1: for 2/4 and 2/4, bits 0 and 1 go to 2 and
    // 3. The denominator of n - 1 stays, as suits halves in the same unit: 3/8 and 5/8 make 8/8.
    for (int j = 0; j < q->signature.ActualTimeSignatureNumerator; ++j)
      PoseBitMasque(&sa, num + j, BitMasque(q->signature, j));
    sa.ActualTimeSignatureNumerator = static_cast<int16_t>(
        std::min<int32_t>(num + q->signature.ActualTimeSignatureNumerator, INT16_MAX));
    // The flags of n say whether it is tied to the measure after it, so a measure cut in three can
    // be joined again step by step. They are read before the entry is deleted.
    p->DontBreakLine = q->DontBreakLine;
    p->notesNonCoupees = q->notesNonCoupees;
  }
  // Moved while entry n still exists, as the next call removes it.
  DeplaceActionsFinMesureAvant(score, n);
  SupprimeMesures(score, n, 1, false, false, 0, true);  // the table entry only: the events stay
  InvalideCalculsPartition(score, 7);
  AjusteNbMesures(score, true);
  syllabes.Restaure(score);
  RedessineDocument(doc);
  SetPort(port);
}
