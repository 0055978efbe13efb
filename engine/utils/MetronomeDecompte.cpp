// The metronome's schedule of one measure (or of the count-in), the delay queue that holds
// each click for the score's lead, and the two staves that sound them. The schedule, the
// queue and the step counter belong to the timer thread; the main thread's setters leave
// requests that the next step applies, and everything is fixed storage (no allocation on the
// timer thread).
#include "engine/utils/MetronomeDecompte.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/hooks/ServicesLecture.h"
#include "engine/score/Evenements.h"
#include "engine/score/Portee.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"

namespace {

// The ring keeps one place free, so it holds at most 999 entries.
constexpr int32_t kTailleFile = 1000;
// Each click takes two entries, its start and its end, so this holds 128 clicks.
constexpr int32_t kTailleProgramme = 256;
// On this scale a quarter note is 40320 and a whole note 161280, the numbers used below.
constexpr int32_t kDureeClic = 10080;  // a sixteenth note
// Measures are raised to 0 or more before the comparison, so this value never matches one.
constexpr int16_t kInconnu = -9999;

// Chosen by an entry's accent: 0 the click staff, 1 the bell staff.
struct SlotMetronome {
  std::atomic<PartitionHandle> score{nullptr};
  std::atomic<PorteeHandle> staff{nullptr};
  std::atomic<bool> sonne{false};
};

// Requests of the main thread, applied by the next step.
enum : uint32_t {
  kDemandeCache = 1,      // the last schedule is unknown
  kDemandeLiaison = 2,    // step counter, length and queue start again
  kDemandeProgramme = 4,  // the schedule is emptied
};

struct EtatMetronome {
  std::atomic<int16_t> mesuresDecompte{0};
  // In milliseconds; set when a count-in is built.
  std::atomic<int32_t> dureeDecompte{0};
  std::atomic<bool> actif{false};
  // While false, nothing is queued or played from the queue.
  std::atomic<bool> fileExiste{false};
  std::atomic<bool> masqueExiste{false};
  // 1 lets the beat sound and 0 mutes it; consulted only when masqueExiste is set.
  std::atomic<uint8_t> masque[128];
  std::atomic<uint32_t> demandes{0};
  SlotMetronome slots[2];
  // The click (0) and the bell (1) events, which the outputs know their notes by.
  EvenementRecord evenements[2];
  // Timer thread.
  MetronomeClick file[kTailleFile];
  // Equal indexes mean an empty queue.
  int32_t ecriture = 0, lecture = 0;
  // Counts steps, the unit in which queued entries are timed, not positions in the measure.
  uint32_t compteurPas = 0;
  bool cacheDecompte = false;
  int16_t cacheBattements = kInconnu, cacheMesure = kInconnu;
  uint16_t cacheGroupement[8];
  int32_t cacheLongueur = kInconnu;
  int32_t longueurCourante = 0;
  // index is the next entry to queue and nb the number of entries in programme.
  int16_t index = 0, nb = 0;
  MetronomeClick programme[kTailleProgramme];
};

EtatMetronome gMetronome;

// An unknown cacheMesure takes PrepareMetronomeMeasure past its early return, and the other
// unknown values make the builders work again.
void OublieCache(EtatMetronome& m) {
  m.cacheDecompte = false;
  m.cacheBattements = kInconnu;
  m.cacheMesure = kInconnu;
  m.cacheLongueur = kInconnu;
  std::memset(m.cacheGroupement, 0xFE, sizeof m.cacheGroupement);
}

void ResetMetronomeDecompte() {
  EtatMetronome& m = gMetronome;
  m.mesuresDecompte = 0;
  m.dureeDecompte = 0;
  m.actif = false;
  m.fileExiste = false;
  m.masqueExiste = false;
  for (auto& b : m.masque) b.store(1, std::memory_order_relaxed);
  m.demandes = 0;
  for (SlotMetronome& s : m.slots) {
    s.score = nullptr;
    s.staff = nullptr;
    s.sonne = false;
  }
  std::memset(m.evenements, 0, sizeof m.evenements);
  // The stored entries need no clearing: equal queue indexes and nb = 0 put them out of reach.
  m.ecriture = m.lecture = 0;
  m.compteurPas = 0;
  OublieCache(m);
  m.longueurCourante = 0;
  m.index = m.nb = 0;
}
[[maybe_unused]] const bool kMetronomeReset = RegisterStateReset(StateLayer::kEngine, ResetMetronomeDecompte);

void AppliqueDemandes(EtatMetronome& m) {
  // Taking and clearing the bits in one atomic step keeps a request made meanwhile for the next
  // call.
  const uint32_t d = m.demandes.exchange(0, std::memory_order_acq_rel);
  if (d == 0) return;
  if (d & kDemandeCache) OublieCache(m);
  // Queue and counter start again together, since the queued times only have meaning against this
  // counter.
  if (d & kDemandeLiaison) {
    m.longueurCourante = 0;
    m.compteurPas = 0;
    m.ecriture = m.lecture = 0;
  }
  if (d & kDemandeProgramme) m.index = m.nb = 0;
}

// The metronome staves sound with their audible and play flags, and any time in a count-in.
bool Sonne(PorteeHandle staff) {
  if (staff == nullptr) return false;
  if (gMetronome.mesuresDecompte.load() > 0) return true;
  return (*staff)->fichier.IsPlayed != 0 && (*staff)->playbackSwitch2 != 0;
}

// kind 1 starts a note and kind 2 ends it. An entry that finds the schedule full is dropped.
void Ajoute(EtatMetronome& m, int32_t t, int32_t kind, int16_t accent) {
  if (m.nb >= kTailleProgramme) return;
  m.programme[m.nb++] = MetronomeClick{t, kind, accent};
}

void AjouteClic(EtatMetronome& m, int32_t t, int16_t accent) {
  Ajoute(m, t, 1, accent);
  Ajoute(m, t + kDureeClic, 2, accent);
}

// The last entry before the position (the first when the position is not past it).
void Positionne(EtatMetronome& m, int32_t position) {
  // Stopping at the last entry strictly before the position leaves one exactly on it still to
  // come. With entries at 0, 10080, 40320 and 50400, position 40320 gives index 1, so the end at
  // 10080 is due first and then the click at 40320.
  m.index = 0;
  if (m.nb <= 0 || position <= m.programme[0].time) return;
  int16_t i = 0;
  while (i + 1 < m.nb && m.programme[i + 1].time < position) ++i;
  m.index = std::min<int16_t>(i, static_cast<int16_t>(m.nb - 1));
}

void ConstruitDecompte(EtatMetronome& m, const MesureMetronome& mesure) {
  const int32_t d = std::max<int32_t>(1, mesure.groupement);
  const int32_t e = std::max<int32_t>(1, mesure.groupementCompose);
  const int32_t l = mesure.duree;
  // The count-in runs in n units of e beats each. For a length of 161280 with d = 4 and e = 2, a
  // unit is 80640.
  const int32_t unite = static_cast<int32_t>(static_cast<int64_t>(l) * e / d);
  const int16_t n = m.mesuresDecompte.load();
  m.longueurCourante = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, static_cast<int64_t>(n) * unite));
  const double tempo = std::max(1.0, GetServicesLecture().tempoLecture());
  // The floor of 1 on the tempo avoids a zero divisor, and the cap keeps the value within 32 bits.
  // At tempo 120 a length of 161280 gives 2000 ms.
  const int32_t diviseur = static_cast<int32_t>(std::min(2.0e9, tempo * 40320.0));
  m.dureeDecompte = MulDivRound(m.longueurCourante, 60000, diviseur);
  m.nb = 0;
  int32_t base = 0;
  // Stops while a whole pair of entries still fits, so no click is left without its end.
  for (int16_t k = 0; k < n && m.nb <= 253; ++k) {
    // An even unit sounds half its beats until the last one, which sounds them all. With n = 2, e
    // = 2 and a unit of 80640, clicks fall at 0, 80640 and 120960. An odd unit sounds every beat
    // throughout.
    const bool tous = k == n - 1 || (e % 2) != 0;
    const int32_t clics = tous ? e : e / 2;
    const int32_t ecart = clics > 0 ? unite / clics : unite;
    for (int32_t i = 0; i < clics && m.nb <= 253; ++i) AjouteClic(m, base + i * ecart, 0);
    base += clics * ecart;
  }
  m.index = 0;
}

// Modes 0 and 1: one entry a beat, the bell on the first (kept when the measure is alike).
void ConstruitBattements(EtatMetronome& m, PartitionHandle score, const MesureMetronome& mesure) {
  const int32_t battements = mesure.groupement;
  const int32_t l = mesure.duree;
  m.longueurCourante = l;
  // After a count-in the schedule holds the count-in's clicks, so it is built again even for an
  // identical measure.
  if (battements == m.cacheBattements && l == m.cacheLongueur && !m.cacheDecompte) return;
  m.cacheLongueur = l;
  // The end of a sounding click may lie only in the schedule about to be replaced.
  if (m.actif.load()) StopMetronomeNotes(score);
  const int32_t n = std::min<int32_t>(battements, 128);
  m.cacheBattements = static_cast<int16_t>(n);
  m.nb = 0;
  m.index = 0;
  if (battements <= 0) return;
  // Four beats in 161280 lie 40320 apart: the bell at 0, then clicks at 40320, 80640 and 120960.
  const int32_t ecart = l / battements;
  const bool masque = m.masqueExiste.load();
  for (int32_t j = 0; j < n; ++j) {
    // A muted beat gets no entry at all, the first one included.
    if (masque && m.masque[j].load(std::memory_order_relaxed) != 1) continue;
    AjouteClic(m, j * ecart, j == 0 ? 1 : 0);
  }
}

// Mode 2: the bell on the first unit, a click at each group start of the beat grouping.
void ConstruitGroupes(EtatMetronome& m, const MesureMetronome& mesure) {
  const int32_t l = mesure.duree;
  m.longueurCourante = l;
  const int32_t den = mesure.denominateur;
  int64_t b = 0;
  // Counts the denominator's units in the measure: 120960 with a denominator of 8 gives 6. Without
  // a denominator the length alone decides, and 161280 gives 4.
  if (den > 0) b = static_cast<int64_t>(l) * den / 161280;
  else if (l < 80640) b = l / 161280;
  else b = static_cast<int64_t>(l) * (l / 40320) / 161280;
  const int32_t battements = static_cast<int32_t>(std::clamp<int64_t>(b, -32768, 32767));
  uint16_t groupement[8];
  std::memcpy(groupement, mesure.masque, sizeof groupement);
  // The grouping is compared too, since measures of equal length and unit count may be grouped
  // differently.
  if (battements == m.cacheBattements && l == m.cacheLongueur && !m.cacheDecompte &&
      std::memcmp(groupement, m.cacheGroupement, sizeof m.cacheGroupement) == 0)
    return;
  m.cacheBattements = static_cast<int16_t>(battements);
  m.cacheLongueur = l;
  std::memcpy(m.cacheGroupement, groupement, sizeof m.cacheGroupement);
  m.cacheDecompte = false;
  m.nb = 0;
  m.index = 0;
  if (battements <= 0) return;
  const int32_t ecart = l / battements;
  AjouteClic(m, 0, 1);
  // Bit k - 1 tells whether unit k starts a group. With six units in 120960, bit 2 puts a click at
  // 3 * 20160 = 60480.
  for (int32_t k = 1; k < std::min<int32_t>(battements, 128); ++k)
    if (TestBit128(k - 1, groupement) != 0) AjouteClic(m, k * ecart, 0);
}

// Plays one due entry on its staff.
void JoueEntree(EtatMetronome& m, const MetronomeClick& c) {
  // accent indexes both slots and evenements, so it is checked before either is used.
  if (c.accent < 0 || c.accent > 1 || (c.kind != 1 && c.kind != 2)) return;
  SlotMetronome& s = m.slots[c.accent];
  PorteeHandle staff = s.staff.load();
  // Asked when the entry is due, not when it was queued, so a staff silenced in between stays
  // silent.
  if (!Sonne(staff)) return;
  PorteeRecord* p = *staff;
  if (p->instrument == nullptr) return;
  EvenementRecord* ev = &m.evenements[c.accent];
  if (c.kind == 1) {
    auto joue = SlotSortie<SlotJoueNote>(p, kSlotJoueNote);
    if (joue == nullptr) return;
    joue(staff, p, ev, 0, -1, -1, 0, 10);
    s.sonne = true;
  } else {
    auto arrete = SlotSortie<SlotArreteNote>(p, kSlotArreteNote);
    if (arrete == nullptr) return;
    arrete(staff, p, ev, 0, 0, 0);
    s.sonne = false;
  }
}

bool FileVide(const EtatMetronome& m) { return m.lecture == m.ecriture; }

// The queued entries whose step has come.
void VideFile(EtatMetronome& m) {
  // Entries leave in the order they came in, and the first one not yet due stops the loop.
  // fileExiste is read at each turn, so ResetMetronome takes effect between two entries.
  while (m.fileExiste.load() && !FileVide(m) && m.file[m.lecture].time <= static_cast<int32_t>(m.compteurPas)) {
    const MetronomeClick c = m.file[m.lecture];
    m.lecture = (m.lecture + 1) % kTailleFile;
    JoueEntree(m, c);
  }
}

}  // namespace

// Asking for the cache to be forgotten matters when a second count-in falls on the same measure:
// PrepareMetronomeMeasure would otherwise find nothing changed and return.
void SetProgressCount(int16_t n) {
  gMetronome.mesuresDecompte = std::max<int16_t>(0, n);
  // A new count-in is built again.
  if (n > 0) gMetronome.demandes.fetch_or(kDemandeCache, std::memory_order_acq_rel);
}
bool IsCountInPending() { return gMetronome.mesuresDecompte.load() > 0; }
int32_t GetCountInDuration() { return gMetronome.dureeDecompte.load(); }
bool IsMetronomeActive() { return gMetronome.actif.load(); }

void SetMetronomeStaves(PartitionHandle score, PorteeHandle click, PorteeHandle bell) {
  EtatMetronome& m = gMetronome;
  m.slots[0].score = score;
  m.slots[0].staff = click;
  m.slots[0].sonne = false;
  m.slots[1].score = score;
  m.slots[1].staff = bell;
  m.slots[1].sonne = false;
  const int16_t hauteurs[2] = {score != nullptr ? (*score)->noteClic : int16_t{0},
                               score != nullptr ? (*score)->noteCloche : int16_t{0}};
  // The pitches are fixed here, so a change to noteClic or noteCloche is heard only after this is
  // called again. Values outside 0 to 127 are clamped.
  for (int i = 0; i < 2; ++i) {
    InitSymbole(&m.evenements[i], std::clamp<int32_t>(hauteurs[i], 0, 127), kDureeClic);
  }
  if (score != nullptr) m.dureeDecompte = 0;
  m.fileExiste = true;
  // Posted after the slots are filled, so the step that takes the request also sees the new
  // staves.
  m.demandes.fetch_or(kDemandeCache | kDemandeLiaison, std::memory_order_acq_rel);
}

// Sends no note end. StopMetronomeNotes needs the staves that are cleared here, so a sounding
// click has to be stopped beforehand.
void ResetMetronome() {
  EtatMetronome& m = gMetronome;
  for (SlotMetronome& s : m.slots) {
    s.score = nullptr;
    s.staff = nullptr;
    s.sonne = false;
  }
  m.fileExiste = false;
  m.actif = false;
  m.demandes.fetch_or(kDemandeCache | kDemandeLiaison | kDemandeProgramme, std::memory_order_acq_rel);
}

void SetMetronomeActive(PartitionHandle score, bool on) {
  // Clicks still queued are not removed here; PlayMetronomeStep lets them run out.
  if (!on && gMetronome.actif.load()) StopMetronomeNotes(score);
  gMetronome.actif = on;
}

void UpdateMetronomeStaves(PartitionHandle score) {
  if (score == nullptr) return;
  const bool on = (*score)->metronomeActif != 0;
  PorteeHandle clic = gMetronome.slots[0].staff.load(), cloche = gMetronome.slots[1].staff.load();
  if (on) {
    // In mode 0 the click staff is silent, so only the bell on the first beat is heard. A count-in
    // sounds both staves whatever these flags say.
    if (clic != nullptr) (*clic)->fichier.IsPlayed = (*score)->metronomeMode == 0 ? 0 : 1;
    if (cloche != nullptr) (*cloche)->fichier.IsPlayed = 1;
  } else {
    if (clic != nullptr) (*clic)->fichier.IsPlayed = 0;
    if (cloche != nullptr) (*cloche)->fichier.IsPlayed = 0;
    if (gMetronome.actif.load()) StopMetronomeNotes(score);
  }
  gMetronome.actif = on;
}

void SetMetronomeBeatMute(int16_t beat) {
  EtatMetronome& m = gMetronome;
  // A negative beat lifts every mute; beats from 128 on change nothing.
  if (beat < 0) {
    m.masqueExiste = false;
    for (auto& b : m.masque) b.store(1, std::memory_order_relaxed);
  } else if (beat < 128) {
    // The first mute starts from a mask with every beat sounding, filled before masqueExiste lets
    // the builder read it.
    if (!m.masqueExiste.load())
      for (auto& b : m.masque) b.store(1, std::memory_order_relaxed);
    m.masque[beat].store(0, std::memory_order_relaxed);
    m.masqueExiste = true;
  }
  // ConstruitBattements does not compare the mask, so without this request an unchanged measure
  // would keep its old clicks.
  m.demandes.fetch_or(kDemandeCache, std::memory_order_acq_rel);
}

void LitMesureMetronome(PartitionHandle score, int16_t measure, MesureMetronome* out) {
  *out = MesureMetronome{};
  if (score == nullptr) return;
  out->groupement = GetGroupementTemps(score, measure);
  out->groupementCompose = GetGroupementTempsCompose(score, measure);
  out->duree = GetDureeMesure(score, measure);
  SignatureMesure sig{};
  GetSignatureMesure(score, measure, &sig);
  out->denominateur = sig.ActualTimeSignatureDenominator;
  // The record is packed: the mask is read into aligned words.
  std::memcpy(out->masque, sig.BeamMask, sizeof out->masque);
  out->mode = (*score)->metronomeMode;
}

void PrepareMetronomeMeasure(PartitionHandle score, int16_t measure, int32_t position, bool countIn,
                             const MesureMetronome* donnees) {
  if (score == nullptr) return;
  EtatMetronome& m = gMetronome;
  AppliqueDemandes(m);
  if (measure < 0) measure = 0;
  // The position is not looked at here: a jump inside the same measure is caught by
  // PlayMetronomeStep.
  if (measure == m.cacheMesure && countIn == m.cacheDecompte) return;
  m.cacheMesure = measure;
  MesureMetronome lue;
  // Callers that have already read the measure pass it in; otherwise it is read from the score
  // now.
  if (donnees == nullptr) {
    LitMesureMetronome(score, measure, &lue);
    donnees = &lue;
  }
  if (countIn) {
    if (m.actif.load()) StopMetronomeNotes(score);
    ConstruitDecompte(m, *donnees);
  } else {
    if (donnees->mode == 2) ConstruitGroupes(m, *donnees);
    else ConstruitBattements(m, score, *donnees);
    // Needed even when the builder kept its schedule, as index still stands where the last measure
    // left it. A count-in starts from its first entry whatever the position.
    Positionne(m, position);
  }
  m.cacheDecompte = countIn;
}

// Gives false when the metronome is idle, when the position is past the schedule's length, and
// when it went backwards. Call it once per step, as each call moves the counter that times the
// queue.
bool PlayMetronomeStep(PartitionHandle score, int32_t position, bool wrap) {
  EtatMetronome& m = gMetronome;
  AppliqueDemandes(m);
  if (!m.actif.load() && !IsCountInPending()) {
    // Clicks still held by the lead sound (and end) all the same.
    if (!FileVide(m)) {
      ++m.compteurPas;
      VideFile(m);
    }
    return false;
  }
  ++m.compteurPas;
  bool resultat = true;
  if (position > m.longueurCourante) {
    resultat = false;
    // With a length of 161280, position 171360 wraps to 10080. Without wrap all remaining entries
    // become due.
    if (m.longueurCourante != 0 && wrap) position %= m.longueurCourante;
  }
  // An entry already passed but later than the position means that the position went back, by a
  // wrap or a jump.
  if (m.index > 0 && m.programme[m.index - 1].time > position) {
    Positionne(m, position);
    resultat = false;
  }
  for (SlotMetronome& s : m.slots) {
    PorteeHandle staff = s.staff.load();
    if (!Sonne(staff)) continue;
    auto parPas = SlotSortie<SlotParPas>(*staff, kSlotParPas);
    if (parPas != nullptr && (*staff)->instrument != nullptr) parPas(staff, *staff, 0);
  }
  // The lead is counted in steps. A start and its end are both delayed by it, so the note keeps
  // its length.
  const int32_t avance = score != nullptr ? std::max<int32_t>(0, (*score)->anticipation) : 0;
  while (m.index < m.nb && m.programme[m.index].time <= position) {
    const MetronomeClick& c = m.programme[m.index];
    if (c.kind != 0 && m.fileExiste.load()) {
      // Filling the last free place would make the two indexes equal, which means empty.
      const int32_t suivant = (m.ecriture + 1) % kTailleFile;
      // A full queue drops the entry.
      if (suivant != m.lecture) {
        m.file[m.ecriture] = MetronomeClick{static_cast<int32_t>(m.compteurPas) + avance, c.kind, c.accent};
        m.ecriture = suivant;
      }
    }
    ++m.index;
  }
  // Comes after the queueing, so with a lead of 0 an entry sounds in the step that queued it.
  VideFile(m);
  return resultat;
}

void StopMetronomeNotes(PartitionHandle) {
  EtatMetronome& m = gMetronome;
  // The end goes to both staves without asking whether a note is sounding. Neither the schedule
  // nor the queue is touched.
  for (int i = 0; i < 2; ++i) {
    SlotMetronome& s = m.slots[i];
    PorteeHandle staff = s.staff.load();
    if (staff == nullptr) continue;
    PorteeRecord* p = *staff;
    auto arrete = SlotSortie<SlotArreteNote>(p, kSlotArreteNote);
    if (p->instrument != nullptr && arrete != nullptr) arrete(staff, p, &m.evenements[i], 0, 0, 0);
    s.sonne = false;
  }
}

int16_t GetMetronomeSchedule(const MetronomeClick** entries) {
  // Points at the live schedule, which the next PrepareMetronomeMeasure may rewrite. Only the
  // first nb entries count.
  if (entries != nullptr) *entries = gMetronome.programme;
  return gMetronome.nb;
}
