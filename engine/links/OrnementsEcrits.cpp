/*
 * Recognises groups of short notes that spell out an ornament and folds each into one marked note.
 * The entry function rejects notes of a quarter or more, then picks a matcher by group size. A
 * matcher compares the written pitches with the intervals of each ornament kind, sets the mark,
 * gives the first note the total duration and flags the others for deletion. Nothing is removed
 * here, so indices hold during a walk over the staff.
 */
#include "engine/links/OrnementsEcrits.h"

#include <algorithm>
#include <cstdint>

#include "engine/score/AccesEvenements.h"
#include "engine/score/SlotsObjets.h"

using acces_evenements::Evts;
using acces_evenements::MesureDe;
using acces_evenements::Nb;

namespace {

constexpr int32_t kNoire = 40320;

bool Libre(const EvenementRecord& e) {
  return !(e.flags & EvtChaine) && !(e.marks & MarqueASupprimer);
}

// Start of symbol i counting only the symbols that stay: those marked for deletion lie
// inside an ornament already recognised before them.
int32_t DebutRestant(PorteeHandle staff, int32_t i) {
  int64_t t = 0;
  const EvenementRecord* ev = Evts(staff);
  // A folded group's first note already holds the total: three notes of 5040 leave one of 15120,
  // and counting the two flagged notes too would put the next start at 25200.
  for (int32_t k = 0; k < i; ++k)
    if (!(ev[k].flags & EvtChaine) && !(ev[k].marks & MarqueASupprimer)) t += ev[k].duration;
  return acces_evenements::Sature(t);
}

bool MemeMesure(PorteeHandle staff, int32_t a, int32_t b) {
  PartitionHandle score = (*staff)->score;
  return MesureDe(score, DebutRestant(staff, a)) == MesureDe(score, DebutRestant(staff, b));
}

// Callers write into the slot straight after, so a mark without a slot counts as failure and they
// leave the notes as they are.
bool Marque(PorteeHandle staff, int32_t s0, int16_t kind) {
  return AjouteMarqueEvenement(staff, s0, kind, 0, 0, 0, false) >= 0 && GetObjetSymbole(staff, s0) != nullptr;
}

void Supprime(PorteeHandle staff, int32_t from, int32_t n) {
  for (int32_t k = from; k < from + n; ++k) Evts(staff)[k].marks |= MarqueASupprimer;
}

void Intervalles(PorteeHandle staff, int32_t main, int32_t keyAt, int16_t kind, int16_t d[4]) {
  ArmureRecord key;
  GetArmureAtTemps(staff, DebutRestant(staff, keyAt), &key);
  EvenementRecord e = Evts(staff)[main];
  MordentIntervalles((*staff)->score, staff, &e, main, &key, kind, d);
}

// Four notes around the second one: b and d are the main note, a and c lie at the distances the
// kind asks for. The fourth note may have another length.
void Groupe4(PorteeHandle staff, int32_t s0) {
  if (Nb(staff) - s0 < 4) return;
  const EvenementRecord* ev = Evts(staff);
  const EvenementRecord &a = ev[s0], &b = ev[s0 + 1], &c = ev[s0 + 2], &d = ev[s0 + 3];
  if (a.duration != b.duration || b.duration != c.duration) return;
  if (!Libre(a) || !Libre(b) || !Libre(c) || !MemeMesure(staff, s0, s0 + 3) || d.pitch != b.pitch) return;
  for (int16_t kind : {29, 30, 38, 39}) {
    int16_t iv[4];
    Intervalles(staff, s0 + 1, s0 + 1, kind, iv);
    ev = Evts(staff);
    if (ev[s0].pitch - ev[s0 + 1].pitch != iv[0] || iv[1] != 0 || ev[s0 + 2].pitch - ev[s0 + 1].pitch != iv[2])
      continue;
    int64_t total = static_cast<int64_t>(ev[s0].duration) + ev[s0 + 1].duration + ev[s0 + 2].duration + ev[s0 + 3].duration;
    int8_t principale = ev[s0 + 1].pitch;
    if (!Marque(staff, s0, kind)) return;
    // Duration in 256ths of a whole note: four notes of 10080 make 40320, giving 64.
    GetObjetSymbole(staff, s0)->vitesseMordant = static_cast<int16_t>(total * 256 / kTicksRonde);
    // The first note was a neighbour, so it takes the main pitch.
    Evts(staff)[s0].pitch = principale;
    acces_evenements::SetDuree(staff, s0, static_cast<int32_t>(total));
    Supprime(staff, s0 + 1, 3);
    return;
  }
}

// Three notes, main, neighbour, main: the first two are equally long, the third may differ.
void Groupe3(PorteeHandle staff, int32_t s0) {
  if (Nb(staff) - s0 < 3) return;
  const EvenementRecord* ev = Evts(staff);
  if (!Libre(ev[s0]) || !Libre(ev[s0 + 1]) || ev[s0 + 1].duration != ev[s0].duration) return;
  if (!MemeMesure(staff, s0, s0 + 2) || ev[s0 + 2].pitch != ev[s0].pitch) return;
  for (int16_t kind : {36, 37}) {
    int16_t iv[4];
    Intervalles(staff, s0, kind == 37 ? s0 + 1 : s0, kind, iv);
    ev = Evts(staff);
    if (iv[0] != 0 || ev[s0 + 1].pitch - ev[s0].pitch != iv[1]) continue;
    int64_t total = static_cast<int64_t>(ev[s0].duration) + ev[s0 + 1].duration + ev[s0 + 2].duration;
    if (!Marque(staff, s0, kind)) return;
    // Three notes of 5040 make 15120, giving 32.
    GetObjetSymbole(staff, s0)->vitesseMordant = static_cast<int16_t>(total * 256 / 120960);
    acces_evenements::SetDuree(staff, s0, static_cast<int32_t>(total));
    Supprime(staff, s0 + 1, 2);
    return;
  }
}

// Pairs of neighbour and main note, the neighbour first, so the main pitch is read from the second
// note. At least three pairs are needed. Four pairs of 5040 become one note of 40320 with
// parameter 32, and seven notes are flagged for deletion.
void Groupe2(PorteeHandle staff, int32_t s0) {
  int32_t count = Nb(staff);
  if (count - s0 < 2 || Evts(staff)[s0].duration > 20160) return;
  for (int16_t kind : {31, 32, 33, 34}) {
    EvenementRecord principale = Evts(staff)[s0 + 1];
    int32_t aux = principale.pitch + IntervalleTrille(staff, &principale, s0 + 1, kind);
    const EvenementRecord* ev = Evts(staff);
    int32_t d0 = ev[s0].duration;
    int32_t paires = 0;
    for (int32_t i = s0; i < count - 1; i += 2) {
      if (!Libre(ev[i]) || !Libre(ev[i + 1]) || ev[i].duration != d0 || ev[i].pitch != aux ||
          ev[i + 1].pitch != principale.pitch || !MemeMesure(staff, s0, i + 1))
        break;
      ++paires;
      ev = Evts(staff);
    }
    if (paires <= 2) continue;
    if (!Marque(staff, s0, kind)) return;
    GetObjetSymbole(staff, s0)->paramTrille[1] = static_cast<int16_t>(static_cast<int64_t>(d0) * 256 / kNoire);
    Evts(staff)[s0].pitch = principale.pitch;
    acces_evenements::SetDuree(staff, s0, static_cast<int32_t>(std::min<int64_t>(2LL * paires * d0, INT32_MAX)));
    Supprime(staff, s0 + 1, 2 * paires - 1);
    return;
  }
}

}  // namespace

int32_t ReconnaitOrnementsSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag) {
  if (flag) *flag = 0;
  if (staff == nullptr || value == nullptr || n < 0 || n >= Nb(staff)) return 0;
  const EvenementRecord& e = Evts(staff)[n];
  if (e.duration >= kNoire || e.pitch < 0 || (e.marks & MarqueASupprimer)) return 0;
  switch (*static_cast<int16_t*>(value)) {
    case 2: Groupe2(staff, n); break;
    case 3: Groupe3(staff, n); break;
    case 4: Groupe4(staff, n); break;
    default: break;
  }
  return 0;
}
