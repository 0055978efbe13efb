#include "engine/playback/JeuPrepare.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "engine/playback/Anticipation.h"
#include "engine/playback/KitLecture.h"
#include "engine/score/Score.h"
#include "toolkit/core/StateResets.h"

namespace {

struct PorteePreparee {
  PorteeHandle staff = nullptr;
  std::vector<EvenementPrepare> evenements;
  std::vector<NoteJouee> notes;
};

// Written on the main thread while no step runs; the step reads it.
std::vector<PorteePreparee> gPortees;
std::atomic<int32_t> gLecturesPendantPas{0};

void ResetJeuPrepare() {
  gPortees.clear();
  gPortees.shrink_to_fit();
  gLecturesPendantPas = 0;
}
[[maybe_unused]] const bool kJeuPrepareReset = RegisterStateReset(StateLayer::kEngine, ResetJeuPrepare);

const EvenementRecord* EvenementsJeu(PorteeHandle staff) {
  return (*staff)->events == nullptr ? nullptr : reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
}

// One event's notes from a base of 0 into the scratch table, as the step would strike it.
int16_t ExpandeAZero(PorteeHandle staff, int32_t k, NoteJouee* notes) {
  const EvenementRecord* ev = EvenementsJeu(staff);
  if (ev == nullptr || k < 0 || k >= (*staff)->eventCount || ev[k].pitch < 0) return 0;
  int16_t nombre = 0;
  TableNotesJouees t{notes, &nombre, 0};
  const EvenementRecord e = ev[k];
  const int32_t avance = TempoScaledDuration((*staff)->score, GetDebutEvenement(staff, k), true);
  ExpandeEvenement(staff, &t, static_cast<int16_t>(k), &e, avance, true);
  return nombre;
}

struct TableExpansion {
  NoteJouee notes[NbNotesJouees];
};

void PreparePortee(PorteeHandle staff, PorteePreparee* p, TableExpansion* t) {
  p->staff = staff;
  const EvenementRecord* ev = EvenementsJeu(staff);
  const int32_t n = ev == nullptr ? 0 : std::max(0, (*staff)->eventCount);
  p->evenements.assign(static_cast<size_t>(n), EvenementPrepare{});
  p->notes.clear();
  for (int32_t k = 0; k < n; ++k) {
    EvenementPrepare& e = p->evenements[static_cast<size_t>(k)];
    e.duree = ev[k].duration;
    e.accord = (ev[k].flags & 1) != 0;
    e.silence = ev[k].pitch < 0;
    e.suiteLiaison = SuiteLiaisonJouee(staff, k);
    e.premiere = static_cast<int32_t>(p->notes.size());
    e.nombre = ExpandeAZero(staff, k, t->notes);
    p->notes.insert(p->notes.end(), t->notes, t->notes + e.nombre);
    ev = EvenementsJeu(staff);  // the key lookups may move the tables
  }
}

const PorteePreparee* Preparee(PorteeHandle staff) {
  if (staff == nullptr) return nullptr;
  const int16_t i = (*staff)->index;
  if (i >= 0 && static_cast<size_t>(i) < gPortees.size() && gPortees[static_cast<size_t>(i)].staff == staff)
    return &gPortees[static_cast<size_t>(i)];
  for (const PorteePreparee& p : gPortees)
    if (p.staff == staff) return &p;
  return nullptr;
}

}  // namespace

void PrepareJeu(PartitionHandle score) {
  gPortees.clear();
  if (score == nullptr || (*score)->staves == nullptr) return;
  const int16_t n = (*score)->staffCount;
  gPortees.resize(static_cast<size_t>(std::max<int16_t>(0, n)));
  auto t = std::make_unique<TableExpansion>();
  for (int16_t i = 0; i < n; ++i)
    if (PorteeHandle staff = (*score)->staves[i]) PreparePortee(staff, &gPortees[static_cast<size_t>(i)], t.get());
}

void OublieJeuPrepare() { ResetJeuPrepare(); }

int32_t NbEvenementsPrepares(PorteeHandle staff) {
  const PorteePreparee* p = Preparee(staff);
  if (p == nullptr) {
    NoteLecturePartitionPendantPas();
    return -1;
  }
  return static_cast<int32_t>(p->evenements.size());
}

const EvenementPrepare* EvenementPrepareDe(PorteeHandle staff, int32_t k) {
  const PorteePreparee* p = Preparee(staff);
  if (p == nullptr || k < 0 || static_cast<size_t>(k) >= p->evenements.size()) return nullptr;
  return &p->evenements[static_cast<size_t>(k)];
}

void FrappeEvenementPrepare(PorteeHandle staff, int32_t k, TableNotesJouees* table) {
  const PorteePreparee* p = Preparee(staff);
  if (p != nullptr && k >= 0 && static_cast<size_t>(k) < p->evenements.size()) {
    const EvenementPrepare& e = p->evenements[static_cast<size_t>(k)];
    if (e.nombre > 0)
      EcritNotesDecalees(table, &p->notes[static_cast<size_t>(e.premiere)], e.nombre);
    return;
  }
  NoteLecturePartitionPendantPas();
  // Stays across resets: scratch space of the thread's expansions, written before it is read.
  thread_local TableExpansion t;
  const int16_t nombre = ExpandeAZero(staff, k, t.notes);
  EcritNotesDecalees(table, t.notes, nombre);
}

int32_t SuiteLiaisonPreparee(PorteeHandle staff, int32_t n) {
  if (const EvenementPrepare* e = EvenementPrepareDe(staff, n)) return e->suiteLiaison;
  return SuiteLiaisonJouee(staff, n);
}

int32_t DureeEvenementPreparee(PorteeHandle staff, int32_t n) {
  if (const EvenementPrepare* e = EvenementPrepareDe(staff, n)) return e->duree;
  NoteLecturePartitionPendantPas();
  const EvenementRecord* ev = EvenementsJeu(staff);
  return ev != nullptr && n >= 0 && n < (*staff)->eventCount ? int32_t{ev[n].duration} : 0;
}

void NoteLecturePartitionPendantPas() {
  if (EstDansPasSequenceur()) gLecturesPendantPas.fetch_add(1);
}
int32_t GetLecturesPartitionPendantPas() { return gLecturesPendantPas.load(); }
void ResetLecturesPartitionPendantPas() { gLecturesPendantPas = 0; }
