/*
 * Turns the dynamics attached to staves into sorted lists of level points in played time, then
 * reads velocity factors from them. A rebuild by LibereTamponsPortees frees the lists and restores
 * the played pitches. It then enters the dynamics that apply to every staff, followed by each
 * staff's own, and finally resolves end markers and relative levels. Points go from a written
 * dynamic through the table of bar visits to the staves it reaches, so a repeated bar gives one
 * point per pass that applies. The readers start that rebuild themselves when a staff has no list
 * yet, so a null list means "not built" and an empty one means "no dynamics".
 */
#include "engine/editing/EnveloppesNuances.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/playback/Playback.h"
#include "engine/chords/Dynamiques.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Groupes.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Bits 0 to 29 of a dynamic's mask choose the passes over its bar on which it applies; from the
// 31st pass on it applies whatever the mask holds.
constexpr int32_t kPassesMasque = 30;
constexpr int kOptionOrdreEcrit = 0;  // playbackOptions: non-zero plays in written order

int32_t NbPortees(PartitionHandle score) { return (*score)->staves == nullptr ? 0 : std::max<int32_t>((*score)->staffCount, 0); }
// Entries can be null, and callers test for that before using one.
PorteeHandle Portee(PartitionHandle score, int32_t i) { return (*score)->staves[i]; }

// The stored count is bounded by what the block really holds, so a count larger than the block
// cannot lead a loop past its end.
int32_t NbNuances(PorteeHandle staff) {
  Handle h = (*staff)->dynamics;
  if (h == nullptr) return 0;
  return std::clamp<int32_t>((*staff)->dynamicsCount, 0, IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(NuanceRecord)));
}
NuanceRecord* Nuances(PorteeHandle staff) { return reinterpret_cast<NuanceRecord*>(*(*staff)->dynamics); }

// The envelope has no separate counter: its length is the block size divided by the record size,
// so resizing the block is what adds or removes points.
int32_t NbPoints(PorteeHandle staff) {
  Handle h = (*staff)->enveloppeNuances;
  return h == nullptr ? 0 : IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(PointEnveloppe));
}
// Points into a resizable block: fetch it again after any IxelSetHandleSize on the envelope.
// Requires a non-null handle.
PointEnveloppe* Points(PorteeHandle staff) { return reinterpret_cast<PointEnveloppe*>(*(*staff)->enveloppeNuances); }

int32_t NbEvenements(PorteeHandle staff) {
  Handle h = (*staff)->events;
  if (h == nullptr) return 0;
  return std::clamp<int32_t>((*staff)->eventCount, 0, IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(EvenementRecord)));
}
EvenementRecord* Evenements(PorteeHandle staff) { return reinterpret_cast<EvenementRecord*>(*(*staff)->events); }

// The new block is empty, not absent. That difference matters to FacteurNuancePortee and
// CopieNiveauxNuances, which rebuild the whole score when the handle is null.
bool CreeEnveloppe(PorteeHandle staff) {
  if ((*staff)->enveloppeNuances == nullptr) (*staff)->enveloppeNuances = IxelNewHandleClear(0, FourCC("tevc"));
  return (*staff)->enveloppeNuances != nullptr;
}

void AjouteUnique(std::vector<PorteeHandle>* out, PorteeHandle s) {
  if (s != nullptr && std::find(out->begin(), out->end(), s) == out->end()) out->push_back(s);
}

// The members of the staff's multi-staff instrument, from its head while they join the next.
void Instrument(PorteeHandle staff, std::vector<PorteeHandle>* out) {
  PorteeHandle tete = GetTeteGroupePortee(staff);
  for (PorteeHandle s = tete != nullptr ? tete : staff; s != nullptr; s = GetPorteeSuivante(s)) {
    out->push_back(s);
    // Tested after the push, so the last member, which joins nothing further, is still included.
    if (!(*s)->joinToNext) break;
  }
}

// The staves linked to another, in staff order, by the index of the staff they name (from 0 to
// the staff count): found once for all the dynamics of a rebuild.
using PorteesLiees = std::vector<std::vector<PorteeHandle>>;

// With staves 2 and 3 both linked to staff 0, entry 0 holds {2, 3} and the others stay empty. A
// link to an index outside the score is dropped.
PorteesLiees TrouvePorteesLiees(PartitionHandle score) {
  PorteesLiees liees(static_cast<size_t>(NbPortees(score)));
  for (int32_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle s = Portee(score, i);
    if (s == nullptr || (*s)->lienPortee == 0) continue;
    const int32_t cible = (*s)->indexLienPortee;
    if (cible >= 0 && cible < NbPortees(score)) liees[static_cast<size_t>(cible)].push_back(s);
  }
  return liees;
}

// Reach of AppliedTo 1: the instrument when the staff carries group dynamics (each member then
// taken alone), else the staff and the staves linked to it.
void AtteintPortee(PartitionHandle score, PorteeHandle staff, bool groupe, const PorteesLiees& liees,
                   std::vector<PorteeHandle>* out) {
  if (groupe && (*staff)->nuancesGroupe) {
    std::vector<PorteeHandle> membres;
    Instrument(staff, &membres);
    // The recursion is one level deep: passing false for the group flag keeps a member that also
    // carries group dynamics from expanding the instrument again.
    for (PorteeHandle s : membres) AtteintPortee(score, s, false, liees, out);
    return;
  }
  // Links are followed one step only: a staff linked to one of the linked staves is not reached
  // through it.
  AjouteUnique(out, staff);
  const int16_t index = (*staff)->index;
  if (index >= 0 && index < static_cast<int32_t>(liees.size())) {
    for (PorteeHandle s : liees[static_cast<size_t>(index)]) AjouteUnique(out, s);
    return;
  }
  // Taken only when the staff's index lies outside the table; the links are then compared one by
  // one.
  for (int32_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle s = Portee(score, i);
    if (s != nullptr && (*s)->lienPortee != 0 && (*s)->indexLienPortee == index) AjouteUnique(out, s);
  }
}

// First and last staff of the brace group (kind 0) holding the staff; false when none.
bool GroupeAccolade(PartitionHandle score, int32_t index, int32_t* debut, int32_t* fin) {
  // Groups are tried in index order until the accessor returns null, so the first brace group that
  // contains the staff wins.
  for (int16_t g = 0;; ++g) {
    const GroupePortees* p = GetGroupePortees(score, g);
    if (p == nullptr) return false;
    if (p->Symbol != SigneAccolade) continue;
    // Limited to the last staff of the score, so the caller can index every staff from debut to
    // fin.
    const int32_t dernier = std::min<int32_t>(GetIndexDernierGroupe(score, p->StaffEnd), NbPortees(score) - 1);
    if (index < p->StaffBegin || index > dernier) continue;
    *debut = p->StaffBegin;
    *fin = dernier;
    return true;
  }
}

// The staves the dynamic reaches into *out (emptied first).
void PorteesAtteintes(PartitionHandle score, PorteeHandle target, const NuanceRecord& o, const PorteesLiees& liees,
                      std::vector<PorteeHandle>* atteintes) {
  std::vector<PorteeHandle>& out = *atteintes;
  out.clear();
  // No expansion through links or instruments is needed here, since every valid staff is already
  // visited.
  if (target == nullptr) {
    for (int32_t i = 0; i < NbPortees(score); ++i)
      if (Portee(score, i) != nullptr && PorteeValideNuances(Portee(score, i))) AjouteUnique(&out, Portee(score, i));
    return;
  }
  int32_t debut = 0, fin = -1;
  // A dynamic with AppliedTo 2 on a staff outside any brace falls through and reaches what
  // AppliedTo 1 would.
  if (o.AppliedTo == 2 && GroupeAccolade(score, (*target)->index, &debut, &fin)) {
    for (int32_t i = debut; i <= fin; ++i) {
      PorteeHandle s = Portee(score, i);
      if (s == nullptr || !PorteeValideNuances(s)) continue;
      // A staff whose head is another staff is skipped; it is reached through that head when the
      // head carries group dynamics. The first staff of the brace is taken even if it is not a
      // head.
      if (i == debut || GetTeteGroupePortee(s) == s) AtteintPortee(score, s, true, liees, &out);
    }
    return;
  }
  AtteintPortee(score, target, true, liees, &out);
}

// Replaces the entry of the same played start, else inserts before the first later one.
void EntrePoint(PorteeHandle staff, const PointEnveloppe& p) {
  // Starts stay unique and ascending, which the search in FacteurNuancePortee relies on. With
  // starts 0, 480, 960, a point at 480 replaces the second entry, while one at 600 is inserted at
  // index 2. Since the last point entered wins, the order in which dynamics are entered decides
  // ties.
  if (!CreeEnveloppe(staff)) return;
  const int32_t n = NbPoints(staff);
  const PointEnveloppe* a = n > 0 ? Points(staff) : nullptr;
  const auto i = static_cast<int32_t>(
      std::lower_bound(a, a + n, p.playedStart, [](const PointEnveloppe& x, int32_t t) { return x.playedStart < t; }) - a);
  if (i < n && Points(staff)[i].playedStart == p.playedStart) {
    Points(staff)[i] = p;
    return;
  }
  const int32_t taille = (n + 1) * static_cast<int32_t>(sizeof(PointEnveloppe));
  IxelSetHandleSize((*staff)->enveloppeNuances, taille);
  // If the block could not grow, the envelope stays as it was; shifting the tail anyway would
  // write past its end.
  if (IxelGetHandleSize((*staff)->enveloppeNuances) < taille) return;
  // Fetched after the resize, because the block may have moved.
  PointEnveloppe* b = Points(staff);
  std::memmove(b + i + 1, b + i, static_cast<size_t>(n - i) * sizeof(PointEnveloppe));
  b[i] = p;
}

// Requires 0 <= i < number of points. The tail is moved down before the block shrinks, otherwise
// the last point would be cut off.
void EnlevePoint(PorteeHandle staff, int32_t i) {
  const int32_t n = NbPoints(staff);
  PointEnveloppe* a = Points(staff);
  std::memmove(a + i, a + i + 1, static_cast<size_t>(n - i - 1) * sizeof(PointEnveloppe));
  IxelSetHandleSize((*staff)->enveloppeNuances, (n - 1) * static_cast<int32_t>(sizeof(PointEnveloppe)));
}

using acces_evenements::Sature;

// The played time of every visit of every bar, in visit order: the played-bar list unless the
// score plays in written order, then written order up to the bar count; bars beyond the last
// count as the last.
struct Passages {
  std::vector<int32_t> debut;  // visits of bar b: temps[debut[b] .. debut[b + 1])
  std::vector<int64_t> temps;
  PorteesLiees liees;
  // Room for one dynamic's points and staves, used again by the next.
  std::vector<PointEnveloppe> points;
  std::vector<PorteeHandle> atteintes;
};

// Without bars, debut stays empty, which EntreNuance recognises as nothing to enter.
Passages Parcours(PartitionHandle score) {
  Passages w;
  w.liees = TrouvePorteesLiees(score);
  const int32_t nbMesures = std::max<int32_t>((*score)->measureCount, 0);
  if (nbMesures == 0) return w;
  Handle ordre = (*score)->playbackOptions[kOptionOrdreEcrit] == 0 ? (*score)->playOrder : nullptr;
  const int32_t nbJoues =
      ordre == nullptr ? 0
                       : std::clamp<int32_t>((*score)->playOrderCount, 0,
                                             IxelGetHandleSize(ordre) / static_cast<int32_t>(sizeof(EntreeOrdreJeu)));
  // A played list shorter than the bar count is completed by position: entries 0, 1, 0 in a score
  // of 5 bars give the visits 0, 1, 0, 3, 4. Bar 2 then has no visit, and its dynamics produce no
  // point.
  const int32_t total = std::max(nbJoues, nbMesures);
  std::vector<int32_t> bars(static_cast<size_t>(total));
  w.debut.assign(static_cast<size_t>(nbMesures) + 1, 0);
  for (int32_t k = 0; k < total; ++k) {
    const int32_t m = k < nbJoues ? reinterpret_cast<const EntreeOrdreJeu*>(*ordre)[k].mesure : k;
    bars[static_cast<size_t>(k)] = std::clamp(m, 0, nbMesures - 1);
    // Counts go one slot further than their bar, so that the running sum below turns slot b into
    // the start of bar b's visits.
    ++w.debut[static_cast<size_t>(bars[static_cast<size_t>(k)]) + 1];
  }
  for (int32_t b = 0; b < nbMesures; ++b) w.debut[static_cast<size_t>(b) + 1] += w.debut[static_cast<size_t>(b)];
  w.temps.assign(static_cast<size_t>(total), 0);
  // Next free slot of each bar. For visits 0, 1, 0, 1, 2 of bars lasting 100 each, debut is {0, 2,
  // 4, 5} and temps becomes {0, 200, 100, 300, 400}: bar 0 is played at 0 and 200.
  std::vector<int32_t> place(w.debut.begin(), w.debut.end() - 1);
  std::vector<int64_t> durees(static_cast<size_t>(nbMesures));
  for (int32_t b = 0; b < nbMesures; ++b) durees[static_cast<size_t>(b)] = GetDureeMesure(score, b);
  // Summed in 64 bits, since repeats can carry the total beyond 32 bits; EntreNuance passes it
  // through Sature when it makes a point.
  int64_t temps = 0;
  for (int32_t b : bars) {
    w.temps[static_cast<size_t>(place[static_cast<size_t>(b)]++)] = temps;
    temps += durees[static_cast<size_t>(b)];
  }
  return w;
}

void EntreNuance(PartitionHandle score, PorteeHandle target, const NuanceRecord* object, Passages& w) {
  // The fields are read from this copy, while the points keep the original address as the identity
  // of their dynamic, which RangeEnveloppe compares.
  const NuanceRecord o = *object;
  const int32_t nbMesures = static_cast<int32_t>(w.debut.size()) - 1;
  if (nbMesures <= 0) return;
  const bool fixe = CategorieNuance(o.Type) == 1;
  const int32_t bar = std::clamp(GetMesureAtTemps(score, o.AreaLeft), 0, nbMesures - 1);
  const int64_t debutBar = GetTempsDebutMesure(score, bar);
  const auto masque = static_cast<uint32_t>(o.ValeurNuance32);
  std::vector<PointEnveloppe>& points = w.points;
  points.clear();
  for (int32_t k = w.debut[static_cast<size_t>(bar)]; k < w.debut[static_cast<size_t>(bar) + 1]; ++k) {
    const int32_t p = k - w.debut[static_cast<size_t>(bar)];
    const int64_t temps = w.temps[static_cast<size_t>(k)];
    PointEnveloppe e{object, 0, o.IsCumulative, 0, 0, 0, 0};
    // The offset inside the written bar is carried to each visit. A dynamic at 2400 in a bar
    // written at 1920 and played at 1920 and 5760 gets points at 2400 and 6240.
    e.playedStart = Sature(temps + o.AreaLeft - debutBar);
    // With mask 5 (bits 0 and 2), passes 0 and 2 get the level, passes 1 and 3 an end marker
    // because the pass before applied, and pass 4 nothing. The test against kPassesMasque comes
    // first, so that the shift stays below the width of the mask.
    if (p >= kPassesMasque || ((masque >> p) & 1u) != 0) {
      // A level has no length. A hairpin never ends before it starts, even if its written end is
      // earlier.
      e.playedEnd = fixe ? e.playedStart : std::max(e.playedStart, Sature(temps + o.AreaRight - debutBar));
      e.startLevel = o.StartValue;
      e.endLevel = fixe ? o.StartValue : o.EndValue;
      points.push_back(e);
    } else if (p > 0 && ((masque >> (p - 1)) & 1u) != 0) {
      // The marker's levels stay 0 here: what to return to depends on the neighbouring points,
      // known only once all dynamics are entered.
      e.endMarker = 1;
      e.playedEnd = e.playedStart;
      points.push_back(e);
    }
  }
  PorteesAtteintes(score, target, o, w.liees, &w.atteintes);
  for (PorteeHandle s : w.atteintes)
    for (const PointEnveloppe& e : points) EntrePoint(s, e);
}

// End markers of a pass an object skips, then relative levels scaled by the entry before.
void RangeEnveloppe(PorteeHandle staff) {
  // Walked from the end, so that removing a point shifts only entries already handled.
  for (int32_t i = NbPoints(staff) - 1; i >= 1; --i) {
    PointEnveloppe* a = Points(staff);
    if (!a[i].endMarker) continue;
    // Another dynamic has taken over since, so there is nothing left to end and the marker is
    // dropped.
    if (a[i - 1].object != a[i].object) {
      EnlevePoint(staff, i);
      continue;
    }
    // The level returns to the end level of the nearest earlier entry made by another dynamic, or
    // to 100 when there is none. After A at 80 and B at 110, B's marker becomes 80.
    int16_t niveau = 100;
    for (int32_t j = i - 1; j >= 0; --j)
      if (a[j].object != a[i].object) {
        niveau = a[j].endLevel;
        break;
      }
    a[i].startLevel = a[i].endLevel = niveau;
  }
  PointEnveloppe* a = NbPoints(staff) > 0 ? Points(staff) : nullptr;
  // Goes forward so that each relative level is scaled by an already scaled one: 80, then relative
  // 50 and 50, gives 80, 40, 20. Starts scale by the previous start and ends by the previous end.
  // The result overwrites the percentage, so a second run on the same envelope would scale again.
  for (int32_t i = 0; i + 1 < NbPoints(staff); ++i) {
    if (!a[i + 1].relative) continue;
    a[i + 1].startLevel = static_cast<int16_t>(static_cast<float>(a[i + 1].startLevel) * a[i].startLevel / 100.0f);
    a[i + 1].endLevel = static_cast<int16_t>(static_cast<float>(a[i + 1].endLevel) * a[i].endLevel / 100.0f);
  }
}

}  // namespace

int CompareNuancesDebut(const void* a, const void* b) {
  const int32_t x = static_cast<const NuanceRecord*>(a)->AreaLeft, y = static_cast<const NuanceRecord*>(b)->AreaLeft;
  // Compared rather than subtracted, as the difference of two 32-bit times can overflow.
  return x < y ? -1 : (x > y ? 1 : 0);
}

bool PorteeValideNuances(PorteeHandle staff) {
  return staff != nullptr && !((*staff)->lienPortee != 0 && (*staff)->indexLienPortee < 0);
}

void LibereEnveloppePortee(PorteeHandle staff) {
  if (staff != nullptr) (*staff)->enveloppeNuances = IxelDisposeHandle((*staff)->enveloppeNuances);
}

void LibereEnveloppesPartition(PartitionHandle score) {
  if (score == nullptr) return;
  for (int32_t i = 0; i < NbPortees(score); ++i) LibereEnveloppePortee(Portee(score, i));
}

void BornesEvenementsNuance(PorteeHandle staff, const NuanceRecord* object, int32_t* first, int32_t* end) {
  // The outputs are left untouched on a null argument, so callers set them beforehand;
  // TransposeOctaveNuance starts both at 0, which is an empty range.
  if (staff == nullptr || object == nullptr) return;
  if (first != nullptr) *first = GetEvenementAtTemps(staff, object->AreaLeft);
  if (end != nullptr) *end = GetEvenementAtTemps(staff, object->AreaRight);
}

// The shift is added to the current played pitch, so repeated calls accumulate until a rebuild
// restores the written pitches.
void TransposeOctaveNuance(PartitionHandle score, PorteeHandle target, const NuanceRecord* object, int32_t shift) {
  if (score == nullptr || object == nullptr) return;
  std::vector<PorteeHandle> cibles;
  for (int32_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle s = target != nullptr ? target : Portee(score, i);
    if (s == nullptr) continue;
    if ((*s)->nuancesGroupe)
      Instrument(s, &cibles);
    else
      cibles.push_back(s);
    if (target != nullptr) break;
  }
  std::vector<PorteeHandle> faites;
  for (PorteeHandle s : cibles) {
    // Each staff is shifted once. With a null target, every member of a three-staff instrument
    // with group dynamics adds the whole instrument, which would otherwise be moved three times.
    if (std::find(faites.begin(), faites.end(), s) != faites.end()) continue;
    faites.push_back(s);
    int32_t debut = 0, fin = 0;
    BornesEvenementsNuance(s, object, &debut, &fin);
    fin = std::min(fin, NbEvenements(s));
    for (int32_t i = std::max(debut, 0); i < fin; ++i) {
      EvenementRecord& e = Evenements(s)[i];
      // Read as signed, bytes from 128 up become negative and are skipped. A note whose shifted
      // pitch leaves the range keeps its pitch: 120 with a shift of 12 stays 120.
      const int32_t h = static_cast<int8_t>(GetHauteurJouee(e));
      // Kept within 0..127: a higher byte would read as a rest or symbol code.
      if (h < 0 || h + shift < 0 || h + shift > 127) continue;
      SetHauteurJouee(e, static_cast<uint8_t>(h + shift));
    }
  }
}

void AjouteNuanceEnveloppe(PartitionHandle score, PorteeHandle target, const NuanceRecord* object) {
  if (score == nullptr || object == nullptr) return;
  Passages w = Parcours(score);
  EntreNuance(score, target, object, w);
}

namespace {

// The bar visits are walked once for all staves of a rebuild, and only when one has dynamics.
void CalculeNuances(PartitionHandle score, PorteeHandle staff, bool allStaves, std::optional<Passages>* w) {
  if (score == nullptr || staff == nullptr) return;
  // Done even for a staff without dynamics, so that its envelope counts as built.
  CreeEnveloppe(staff);
  (*staff)->floatValue = 1.0f;
  const int32_t n = NbNuances(staff);
  if (n == 0) return;
  auto avant = [](const NuanceRecord& a, const NuanceRecord& b) { return CompareNuancesDebut(&a, &b) < 0; };
  // Points hold addresses of these records, so the order must be settled before any is entered; on
  // the second pass of a rebuild the list is already sorted. The stable sort keeps records of
  // equal start in their list order, so the later one replaces the earlier one's point.
  if (!std::is_sorted(Nuances(staff), Nuances(staff) + n, avant)) std::stable_sort(Nuances(staff), Nuances(staff) + n, avant);
  PorteeHandle cible = allStaves ? nullptr : staff;
  // Each played dynamic belongs to exactly one of the two passes: AppliedTo 3 to the one for all
  // staves, the others to the staff's own.
  auto prise = [&](const NuanceRecord& o) { return o.IsPlayed != 0 && (o.AppliedTo == 3) == allStaves; };
  static constexpr int32_t kOctaves[] = {12, -12, 24, -24};
  for (int32_t i = 0; i < NbNuances(staff); ++i) {
    const NuanceRecord& o = Nuances(staff)[i];
    // Types 18 to 21 index the table directly: type 19 gives entry 1, a shift of -12.
    if (prise(o) && o.Type >= 18 && o.Type <= 21) TransposeOctaveNuance(score, cible, &o, kOctaves[o.Type - 18]);
  }
  if (!w->has_value()) *w = Parcours(score);
  for (int32_t i = 0; i < NbNuances(staff); ++i) {
    const NuanceRecord* o = &Nuances(staff)[i];
    const int32_t c = CategorieNuance(o->Type);
    if (prise(*o) && (c == 1 || c == 2)) EntreNuance(score, cible, o, **w);
  }
}

}  // namespace

// Adds to what is there: it neither restores pitches nor resolves end markers and relative levels,
// which LibereTamponsPortees does around its two passes.
void CalculeNuancesPortee(PartitionHandle score, PorteeHandle staff, bool allStaves) {
  std::optional<Passages> w;
  CalculeNuances(score, staff, allStaves, &w);
}

void LibereTamponsPortees(PartitionHandle score) {
  if (score == nullptr) return;
  LibereEnveloppesPartition(score);
  for (int32_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle s = Portee(score, i);
    if (s == nullptr) continue;
    // Back to the written pitch before any octave line is applied; otherwise each rebuild would
    // shift the notes once more.
    for (int32_t k = 0; k < NbEvenements(s); ++k)
      SetHauteurJouee(Evenements(s)[k], static_cast<uint8_t>(Evenements(s)[k].pitch));
  }
  std::optional<Passages> w;
  // This pass must finish for all staves before the next one begins: a staff's own dynamic then
  // replaces a global one of the same played start, whichever staff carries the global one.
  for (int32_t i = 0; i < NbPortees(score); ++i) CalculeNuances(score, Portee(score, i), true, &w);
  for (int32_t i = 0; i < NbPortees(score); ++i) CalculeNuances(score, Portee(score, i), false, &w);
  for (int32_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle s = Portee(score, i);
    if (s == nullptr) continue;
    // Only after both passes, because end markers and relative levels depend on neighbours that
    // either pass may have entered.
    if ((*s)->enveloppeNuances != nullptr) RangeEnveloppe(s);
    TrieBlocsTexte(s);
    TrieGraphiquesPortee(s);
    TrieDiagrammes(s);
  }
  ReconstruitCartesTempo(score);
}

float FacteurNuancePortee(PorteeHandle staff, int32_t playedTime) {
  if (staff == nullptr) return 1.0f;
  // One missing envelope rebuilds the whole score, since dynamics on other staves may reach this
  // one.
  if ((*staff)->enveloppeNuances == nullptr && (*staff)->score != nullptr) LibereTamponsPortees((*staff)->score);
  const int32_t n = NbPoints(staff);
  if (n == 0) return 1.0f;
  // The search is by start alone, so an entry that begins inside a hairpin cuts it short.
  const int32_t i = RechercheTableTriee(*(*staff)->enveloppeNuances, n, sizeof(PointEnveloppe),
                                        offsetof(PointEnveloppe, playedStart), playedTime);
  if (i < 0) return 1.0f;
  const PointEnveloppe& p = Points(staff)[i];
  // Inside a hairpin the level is interpolated: from 60 to 100 over 0 to 400, time 100 gives 70, a
  // factor of 0.7. Past its end, the end level holds until the next entry. Zero-length entries
  // skip this branch and its division.
  if (playedTime < p.playedEnd && p.playedEnd > p.playedStart) {
    const float f = static_cast<float>(static_cast<int64_t>(playedTime) - p.playedStart) /
                    static_cast<float>(static_cast<int64_t>(p.playedEnd) - p.playedStart);
    return (p.startLevel + (p.endLevel - p.startLevel) * f) / 100.0f;
  }
  return p.endLevel / 100.0f;
}

void MetAJourFacteursNuances(PartitionHandle score, int32_t playedTime) {
  if (score == nullptr) return;
  for (int32_t i = 0; i < NbPortees(score); ++i)
    if (Portee(score, i) != nullptr) (*Portee(score, i))->floatValue = FacteurNuancePortee(Portee(score, i), playedTime);
}

int32_t AppliqueNuanceVelocite(PorteeHandle staff, int32_t velocity, int32_t playedTime) {
  // A velocity of 90 at factor 0.7 gives 63; 100 at 1.5 is limited to 127.
  const float v = static_cast<float>(velocity) * FacteurNuancePortee(staff, playedTime);
  return static_cast<int32_t>(std::lround(std::clamp(v, 0.0f, 127.0f)));  // nearest: a level's float is inexact
}

// The full length is returned even when fewer entries are copied, so a call with a null output
// gives the capacity to allocate.
int32_t CopieNiveauxNuances(PorteeHandle staff, NiveauNuanceJoue* sortie, int32_t capacite) {
  if (staff == nullptr) return 0;
  if ((*staff)->enveloppeNuances == nullptr && (*staff)->score != nullptr) LibereTamponsPortees((*staff)->score);
  const int32_t n = NbPoints(staff);
  for (int32_t i = 0; i < n && i < capacite && sortie != nullptr; ++i) {
    const PointEnveloppe& p = Points(staff)[i];
    sortie[i] = NiveauNuanceJoue{p.playedStart, p.playedEnd, p.startLevel, p.endLevel};
  }
  return n;
}

// Reads the staff's written dynamics directly, without the envelope: repeats, pass masks, relative
// levels and dynamics of other staves play no part.
int32_t NiveauNuanceAuTemps(PorteeHandle staff, int32_t time) {
  if (staff == nullptr) return -1;
  int32_t niveau = -1;
  int64_t debut = INT64_MIN;
  // Read in place: nothing here moves the handle.
  const int32_t nb = NbNuances(staff);
  const NuanceRecord* nuances = nb > 0 ? Nuances(staff) : nullptr;
  for (int32_t i = 0; i < nb; ++i) {
    const NuanceRecord& o = nuances[i];
    // The list need not be sorted: an entry is dropped if it starts before the best one so far,
    // and for equal starts the later in the list wins.
    if (o.Type < 0 || o.Type > 17 || !o.IsPlayed || o.AreaLeft > time || o.AreaLeft < debut) continue;
    debut = o.AreaLeft;
    niveau = CategorieNuance(o.Type) == 2 ? o.EndValue : o.StartValue;
  }
  return niveau;
}
