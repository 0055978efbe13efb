#include "engine/playback/JeuPrepare.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "engine/hooks/ServicesLecture.h"
#include "engine/playback/Anticipation.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/PedalesSustain.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TimeModel.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Place n of the play order: its measure (-1 past the order's end) and that measure's length.
struct MesurePreparee {
  int32_t index = 0;
  int32_t mesure = -1;
  int32_t duree = 0;
};

// A staff's cursor at the start of a measure of the window (for a jump of the play order).
struct CurseurPrepare {
  int16_t portee = -1;
  int32_t mesure = -1;
  int32_t index = 0;
  int32_t temps = 0;
};

// The loop's return: where the play goes, the tempo there and each staff's cursor (index and
// time from its measure's start, one a staff of the preparation).
struct RetourPrepare {
  PlacementLecture placement;
  double tempo = 120.0;
  std::vector<std::pair<int32_t, int32_t>> curseurs;
};

// What the step reads of the score beside its events: the play order around the window, the
// staves' cursors at its measures, the measure count, the tempo table, the staves' facts, the
// metronome's data of the measures, the loop's two returns for the range's start `debut`, and
// the play-order time mapping.
struct ScorePrepare {
  std::vector<MesurePreparee> ordre;
  std::vector<CurseurPrepare> curseurs;
  int32_t nbMesures = 0;
  std::vector<PointTempo> tempo;
  float tempoBase = 120.0f;
  std::vector<PorteeJeu> portees;
  std::vector<std::pair<int16_t, MesureMetronome>> metronome;
  int32_t debut = INT32_MIN;
  RetourPrepare retours[2];
  CarteOrdreJeu carte;
};

struct PorteePreparee {
  PorteeHandle staff = nullptr;
  std::vector<EvenementPrepare> evenements;  // one a event of the staff as the preparation knew it
  std::vector<ChangementPedale> pedales;     // its sustain-pedal changes over the whole score
};

// Written on the main thread, under the sound lock once a play step may run; the step reads it
// under that lock (or on the main thread itself).
struct EtatJeuPrepare {
  PartitionHandle score = nullptr;
  uint32_t generation = 0;
  std::vector<PorteePreparee> portees;
  std::vector<NoteJouee> notes;
  int32_t dernierIndex = -1;  // the play-order place the window was last moved on at
  ScorePrepare partition;
};
EtatJeuPrepare gJeu;
std::atomic<int32_t> gLecturesPendantPas{0};

// Past so many notes the window is prepared again from nothing.
constexpr size_t kNotesJeuMax = size_t{1} << 16;
// Events prepared on either side of a measure's own, for cursors a lookup places differently.
constexpr int32_t kMargeEvenements = 4;

// Events expanded outside the lock, handed over under it; main thread only.
struct Expansee {
  int16_t portee;
  int32_t k;
  EvenementPrepare e;
};
struct LotJeu {
  std::vector<Expansee> evenements;
  std::vector<NoteJouee> notes;
  ScorePrepare partition;
};
LotJeu gLot;

struct TableExpansion {
  NoteJouee notes[NbNotesJouees];
};

void ResetJeuPrepare() {
  gJeu = EtatJeuPrepare{};
  gLot = LotJeu{};
  gLecturesPendantPas = 0;
}
[[maybe_unused]] const bool kJeuPrepareReset = RegisterStateReset(StateLayer::kEngine, ResetJeuPrepare);

const EvenementRecord* EvenementsJeu(PorteeHandle staff) {
  return (*staff)->events == nullptr ? nullptr : reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
}

// The event as it sounds: a note at its played pitch (the written one moved by octave lines).
EvenementRecord EvenementSonne(const EvenementRecord& e) {
  EvenementRecord s = e;
  s.pitch = static_cast<int8_t>(HauteurSonnee(e));
  return s;
}

// One event's notes from a base of 0 into the scratch table, as the step would strike it.
int16_t ExpandeAZero(PorteeHandle staff, int32_t k, NoteJouee* notes) {
  const EvenementRecord* ev = EvenementsJeu(staff);
  if (ev == nullptr || k < 0 || k >= (*staff)->eventCount || ev[k].pitch < 0) return 0;
  int16_t nombre = 0;
  TableNotesJouees t{notes, &nombre, 0};
  const EvenementRecord e = EvenementSonne(ev[k]);
  const int32_t avance = TempoScaledDuration((*staff)->score, GetDebutEvenement(staff, k), true);
  ExpandeEvenement(staff, &t, static_cast<int16_t>(k), &e, avance, true);
  return nombre;
}

void AjouteAuLot(int16_t i, PorteeHandle staff, int32_t k, TableExpansion* t) {
  const EvenementRecord* ev = EvenementsJeu(staff);
  Expansee x{i, k, EvenementPrepare{}};
  x.e.duree = ev[k].duration;
  x.e.accord = (ev[k].flags & 1) != 0;
  x.e.silence = ev[k].pitch < 0;
  x.e.hauteur = EvenementSonne(ev[k]).pitch;
  x.e.velocite = ev[k].velocity;
  x.e.suiteLiaison = SuiteLiaisonJouee(staff, k);
  x.e.premiere = static_cast<int32_t>(gLot.notes.size());
  x.e.nombre = ExpandeAZero(staff, k, t->notes);
  gLot.notes.insert(gLot.notes.end(), t->notes, t->notes + x.e.nombre);
  gLot.evenements.push_back(x);
}

// The play order from the place before the play's (one place past the events' window, for the
// measure change at its end) and from the order's start (a loop), the measure count and a copy
// of the tempo table, built here when an edit let it go.
void CollecteRetours(PartitionHandle score, ScorePrepare* out) {
  const int32_t debut = GetEtatLecture().debutPlage.load();
  out->debut = debut;
  RetourPrepare& boucle = out->retours[0];
  CalculePlacementLecture(score, debut, &boucle.placement);
  RetourPrepare& depart = out->retours[1];
  depart.placement = PlacementLecture{};
  depart.placement.mesure = GetMesureAtTemps(score, debut);
  depart.placement.duree = GetDureeMesure(score, depart.placement.mesure);
  depart.placement.tick = debut;
  for (RetourPrepare& r : out->retours) {
    r.tempo = GetTempoAtTemps(score, std::max(r.placement.tick, 0));
    r.curseurs.clear();
    for (const PorteePreparee& p : gJeu.portees) {
      std::pair<int32_t, int32_t> c{0, 0};
      if (p.staff != nullptr) CurseurPorteeAuTemps(score, p.staff, r.placement.tick, &c.first, &c.second);
      r.curseurs.push_back(c);
    }
  }
}

void CollectePartition(PartitionHandle score, int32_t ici, ScorePrepare* out) {
  out->ordre.clear();
  auto ajoute = [&](int32_t n) {
    if (n < 0) return;
    for (const MesurePreparee& m : out->ordre)
      if (m.index == n) return;
    MesurePreparee m{n, GetMesureOrdreJeuSiMappe(score, n), 0};
    if (m.mesure >= 0) m.duree = GetDureeMesure(score, m.mesure);
    out->ordre.push_back(m);
  };
  for (int32_t d = -1; d <= kMesuresJeuPrepare; ++d) ajoute(ici + d);
  for (int32_t d = 0; d <= kMesuresJeuPrepare; ++d) ajoute(d);
  out->curseurs.clear();
  for (int16_t i = 0; i < static_cast<int16_t>(gJeu.portees.size()); ++i) {
    PorteeHandle staff = gJeu.portees[static_cast<size_t>(i)].staff;
    if (staff == nullptr) continue;
    for (const MesurePreparee& m : out->ordre) {
      if (m.mesure < 0) continue;
      CurseurPrepare c{i, m.mesure, 0, 0};
      CurseurPorteeAuTemps(score, staff, GetTempsDebutMesure(score, m.mesure), &c.index, &c.temps);
      out->curseurs.push_back(c);
    }
  }
  out->portees.clear();
  for (const PorteePreparee& p : gJeu.portees) out->portees.push_back(LitPorteeJeu(p.staff));
  out->metronome.clear();
  auto ajouteMetronome = [&](int32_t mesure) {
    const auto m = static_cast<int16_t>(std::clamp<int32_t>(mesure, 0, INT16_MAX));
    for (const auto& [k, _] : out->metronome)
      if (k == m) return;
    out->metronome.emplace_back(m, MesureMetronome{});
    LitMesureMetronome(score, m, &out->metronome.back().second);
  };
  for (const MesurePreparee& m : out->ordre)
    if (m.mesure >= 0) ajouteMetronome(m.mesure);
  CollecteRetours(score, out);
  for (const RetourPrepare& r : out->retours) ajouteMetronome(r.placement.mesure);
  CopieCarteOrdreJeu(score, &out->carte);
  out->nbMesures = (*score)->measureCount;
  out->tempoBase = GetTempoAtTemps(score, INT32_MIN);
  out->tempo.clear();
  if (Handle h = (*score)->tempoTable) {
    const auto* p = reinterpret_cast<const PointTempo*>(*h);
    out->tempo.assign(p, p + IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(PointTempo)));
  }
}

bool EstPrepare(int16_t i, int32_t k) {
  const PorteePreparee& p = gJeu.portees[static_cast<size_t>(i)];
  return static_cast<size_t>(k) < p.evenements.size() && p.evenements[static_cast<size_t>(k)].generation == gJeu.generation;
}

// The events of the window the preparation lacks (all of them when `tout`) into the lot: the
// measures in play order from the one before the play's place, and from the loop's start.
void CollecteFenetre(PartitionHandle score, bool tout) {
  gLot.evenements.clear();
  gLot.notes.clear();
  const EtatLecture& etat = GetEtatLecture();
  std::vector<int32_t> mesures;
  const int32_t ici = etat.indexMesureJouee.load();
  CollectePartition(score, ici, &gLot.partition);
  for (int32_t d = -1; d < kMesuresJeuPrepare; ++d) {
    const int32_t m = ici + d < 0 ? -1 : GetMesureOrdreJeuSiMappe(score, ici + d);
    if (m >= 0) mesures.push_back(m);
    const int32_t r = d < 0 ? -1 : GetMesureOrdreJeuSiMappe(score, d);
    if (r >= 0) mesures.push_back(r);
  }
  const int32_t debut = GetMesureAtTemps(score, std::max(0, etat.debutPlage.load()));
  for (int32_t d = 0; d < kMesuresJeuPrepare && debut >= 0 && debut + d < (*score)->measureCount; ++d)
    mesures.push_back(debut + d);
  std::sort(mesures.begin(), mesures.end());
  mesures.erase(std::unique(mesures.begin(), mesures.end()), mesures.end());
  std::vector<std::pair<int32_t, int32_t>> plages;
  // Stays across resets: scratch space written before it is read.
  static TableExpansion t;
  for (int16_t i = 0; i < static_cast<int16_t>(gJeu.portees.size()); ++i) {
    PorteeHandle staff = gJeu.portees[static_cast<size_t>(i)].staff;
    if (staff == nullptr || EvenementsJeu(staff) == nullptr) continue;
    const int32_t n = static_cast<int32_t>(gJeu.portees[static_cast<size_t>(i)].evenements.size());
    plages.clear();
    for (int32_t m : mesures) {
      const int32_t a = GetEvenementAtTemps(staff, GetTempsDebutMesure(score, m));
      const int32_t b = GetEvenementAtTemps(staff, GetTempsDebutMesure(score, m + 1));
      plages.emplace_back(std::max(0, a - kMargeEvenements), std::min(n, std::max(a, b) + kMargeEvenements));
    }
    std::sort(plages.begin(), plages.end());
    int32_t fait = 0;
    for (const auto& [a, b] : plages) {
      for (int32_t k = std::max(a, fait); k < b; ++k)
        if (tout || !EstPrepare(i, k)) AjouteAuLot(i, staff, k, &t);
      fait = std::max(fait, b);
    }
  }
}

// The lot handed over: under the sound lock, the generation moved on first when `nouvelle`.
void RemetLot(bool nouvelle) {
  VerrouilleSon();
  if (nouvelle) {
    if (++gJeu.generation == 0) gJeu.generation = 1;
    gJeu.notes.clear();
  }
  std::swap(gJeu.partition, gLot.partition);
  const auto decalage = static_cast<int32_t>(gJeu.notes.size());
  gJeu.notes.insert(gJeu.notes.end(), gLot.notes.begin(), gLot.notes.end());
  for (const Expansee& x : gLot.evenements) {
    EvenementPrepare& e = gJeu.portees[static_cast<size_t>(x.portee)].evenements[static_cast<size_t>(x.k)];
    e = x.e;
    e.premiere += decalage;
    e.generation = gJeu.generation;
  }
  DeverrouilleSon();
  gLot.evenements.clear();
  gLot.notes.clear();
}

// The staves' facts and the loop's start read again: a mute, a play switch or a loop range
// set while the play goes on is handed over at the next idle pass.
void RafraichitPorteesJeu() {
  std::vector<PorteeJeu>& lues = gLot.partition.portees;
  lues.clear();
  for (const PorteePreparee& p : gJeu.portees) lues.push_back(LitPorteeJeu(p.staff));
  const bool memes = std::equal(lues.begin(), lues.end(), gJeu.partition.portees.begin(), gJeu.partition.portees.end(),
                                [](const PorteeJeu& a, const PorteeJeu& b) {
                                  return a.joue == b.joue && a.entendue == b.entendue && a.pianoRoll == b.pianoRoll &&
                                         a.instrument == b.instrument &&
                                         a.canal == b.canal && a.decalage == b.decalage;
                                });
  const bool debut = gJeu.partition.debut == GetEtatLecture().debutPlage.load();
  if (memes && debut) return;
  if (!debut && gJeu.score != nullptr) CollecteRetours(gJeu.score, &gLot.partition);
  VerrouilleSon();
  std::swap(gJeu.partition.portees, lues);
  if (!debut) {
    gJeu.partition.debut = gLot.partition.debut;
    std::swap(gJeu.partition.retours, gLot.partition.retours);
  }
  DeverrouilleSon();
}

const PorteePreparee* Preparee(PorteeHandle staff) {
  if (staff == nullptr || gJeu.generation == 0) return nullptr;
  const int16_t i = (*staff)->index;
  if (i >= 0 && static_cast<size_t>(i) < gJeu.portees.size() && gJeu.portees[static_cast<size_t>(i)].staff == staff)
    return &gJeu.portees[static_cast<size_t>(i)];
  for (const PorteePreparee& p : gJeu.portees)
    if (p.staff == staff) return &p;
  return nullptr;
}

}  // namespace

void PrepareJeu(PartitionHandle score, bool hauteursFaites) {
  if (score == nullptr || (*score)->staves == nullptr) {
    OublieJeuPrepare();
    return;
  }
  if (!hauteursFaites) GetServicesLecture().rebatitNuances(score);
  // The staves as they now stand, nothing of them prepared yet but their pedal changes.
  const int16_t n = std::max<int16_t>(0, (*score)->staffCount);
  std::vector<std::vector<ChangementPedale>> pedales;
  CollecteChangementsPedale(score, &pedales);
  VerrouilleSon();
  gJeu.score = score;
  gJeu.portees.resize(static_cast<size_t>(n));
  for (int16_t i = 0; i < n; ++i) {
    PorteePreparee& p = gJeu.portees[static_cast<size_t>(i)];
    p.staff = (*score)->staves[i];
    p.evenements.resize(p.staff == nullptr ? 0 : static_cast<size_t>(std::max(0, (*p.staff)->eventCount)));
    p.pedales.clear();
    if (static_cast<size_t>(i) < pedales.size()) std::swap(p.pedales, pedales[static_cast<size_t>(i)]);
  }
  OubliePositionPedales();
  if (++gJeu.generation == 0) gJeu.generation = 1;
  gJeu.notes.clear();
  DeverrouilleSon();
  CollecteFenetre(score, true);
  RemetLot(false);
  gJeu.dernierIndex = GetEtatLecture().indexMesureJouee.load();
}

void AvanceJeuPrepare() {
  PartitionHandle score = GetPartitionJouee();
  if (score == nullptr || gJeu.generation == 0) return;
  if (score != gJeu.score) {
    PrepareJeu(score);
    return;
  }
  const int32_t ici = GetEtatLecture().indexMesureJouee.load();
  if (ici == gJeu.dernierIndex) {
    RafraichitPorteesJeu();
    return;
  }
  gJeu.dernierIndex = ici;
  const bool plein = gJeu.notes.size() > kNotesJeuMax;
  CollecteFenetre(score, plein);
  RemetLot(plein);
}

void OublieJeuPrepare() {
  VerrouilleSon();
  gJeu = EtatJeuPrepare{};
  DeverrouilleSon();
  gLot = LotJeu{};
}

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
  const EvenementPrepare& e = p->evenements[static_cast<size_t>(k)];
  return e.generation == gJeu.generation ? &e : nullptr;
}

void FrappeEvenementPrepare(PorteeHandle staff, int32_t k, TableNotesJouees* table) {
  if (const EvenementPrepare* e = EvenementPrepareDe(staff, k)) {
    if (e->nombre > 0) EcritNotesDecalees(table, &gJeu.notes[static_cast<size_t>(e->premiere)], e->nombre);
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

bool PedalePreparee(PorteeHandle staff, int32_t from, int32_t* tick, int16_t* niveau) {
  const PorteePreparee* p = Preparee(staff);
  if (p == nullptr) return false;
  const auto it = std::lower_bound(p->pedales.begin(), p->pedales.end(), from,
                                   [](const ChangementPedale& c, int32_t t) { return c.tick < t; });
  *tick = it == p->pedales.end() ? -1 : it->tick;
  *niveau = it == p->pedales.end() ? int16_t{0} : it->niveau;
  return true;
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

namespace {
const ScorePrepare* PartitionPreparee(PartitionHandle score) {
  return score != nullptr && gJeu.generation != 0 && gJeu.score == score ? &gJeu.partition : nullptr;
}
}  // namespace

int32_t MesureOrdrePreparee(PartitionHandle score, int32_t n) {
  if (const ScorePrepare* p = PartitionPreparee(score))
    for (const MesurePreparee& m : p->ordre)
      if (m.index == n) return m.mesure;
  NoteLecturePartitionPendantPas();
  return GetMesureOrdreJeuSiMappe(score, n);
}

int32_t DureeMesurePreparee(PartitionHandle score, int32_t mesure) {
  if (const ScorePrepare* p = PartitionPreparee(score))
    for (const MesurePreparee& m : p->ordre)
      if (m.mesure == mesure && mesure >= 0) return m.duree;
  NoteLecturePartitionPendantPas();
  return GetDureeMesure(score, mesure);
}

int32_t NbMesuresPreparees(PartitionHandle score) {
  if (const ScorePrepare* p = PartitionPreparee(score)) return p->nbMesures;
  NoteLecturePartitionPendantPas();
  return score != nullptr ? (*score)->measureCount : 0;
}

float TempoPrepare(PartitionHandle score, int32_t tick) {
  if (const ScorePrepare* p = PartitionPreparee(score))
    return TempoAuxPoints(p->tempo.empty() ? nullptr : p->tempo.data(), static_cast<int32_t>(p->tempo.size()), p->tempoBase, tick);
  NoteLecturePartitionPendantPas();
  return GetTempoAtTemps(score, tick);
}

void CurseurPorteeAuTemps(PartitionHandle score, PorteeHandle staff, int32_t a, int32_t* index, int32_t* temps) {
  if (a < 0) {
    *index = 0;
    *temps = 0;
    return;
  }
  const int32_t m = GetMesureAtTemps(score, a);
  const int32_t debutMesure = GetTempsDebutMesure(score, m);
  int32_t i = 0, debut = 0;
  if (a == debutMesure && TrouveEtatMesure(score, m, (*staff)->index, &i, &debut)) {
    *index = i;
    *temps = debut - debutMesure;
    return;
  }
  i = std::max(0, GetEvenementAtTemps(staff, a));
  *index = i;
  *temps = (i < (*staff)->eventCount ? GetDebutEvenement(staff, i) : a) - debutMesure;
}

bool CurseurPrepareAMesure(PorteeHandle staff, int32_t mesure, int32_t* index, int32_t* temps) {
  const PorteePreparee* p = Preparee(staff);
  if (p == nullptr) return false;
  const auto i = static_cast<int16_t>(p - gJeu.portees.data());
  for (const CurseurPrepare& c : gJeu.partition.curseurs)
    if (c.portee == i && c.mesure == mesure) {
      *index = c.index;
      *temps = c.temps;
      return true;
    }
  return false;
}

PorteeJeu LitPorteeJeu(PorteeHandle staff) {
  PorteeJeu j;
  if (staff == nullptr) return j;
  const PorteeRecord* p = *staff;
  j.entendue = p->fichier.IsPlayed != 0 && p->playbackSwitch2 != 0;
  j.joue = j.entendue && p->nonJoue == 0;
  j.pianoRoll = p->kind == TypePorteePianoRoll;
  PartitionHandle score = p->score;
  const int16_t instrument = p->instrumentIndex;
  j.instrument = instrument;
  if (score != nullptr && (*score)->instruments != nullptr && instrument >= 0 && instrument < (*score)->instrumentCount)
    j.canal = (*score)->instruments[instrument].canal;
  j.decalage = AjouteDecalageInstrument(score, staff, 0);
  return j;
}

PorteeJeu PorteeJeuPreparee(PorteeHandle staff) {
  if (const PorteePreparee* p = Preparee(staff)) {
    const auto i = static_cast<size_t>(p - gJeu.portees.data());
    if (i < gJeu.partition.portees.size()) return gJeu.partition.portees[i];
  }
  NoteLecturePartitionPendantPas();
  return LitPorteeJeu(staff);
}

const MesureMetronome* MesureMetronomePreparee(PartitionHandle score, int16_t mesure) {
  if (const ScorePrepare* p = PartitionPreparee(score)) {
    const auto m = static_cast<int16_t>(std::max<int16_t>(0, mesure));
    for (const auto& [k, donnees] : p->metronome)
      if (k == m) return &donnees;
  }
  NoteLecturePartitionPendantPas();
  return nullptr;
}

bool RetourBouclePrepare(PartitionHandle score, int32_t debut, bool auDebut, PlacementLecture* out, double* tempo) {
  const ScorePrepare* p = PartitionPreparee(score);
  if (p == nullptr || p->debut != debut) {
    NoteLecturePartitionPendantPas();
    return false;
  }
  const RetourPrepare& r = p->retours[auDebut ? 1 : 0];
  *out = r.placement;
  *tempo = r.tempo;
  return true;
}

bool CurseurRetourPrepare(PorteeHandle staff, bool auDebut, int32_t* index, int32_t* temps) {
  const PorteePreparee* p = Preparee(staff);
  if (p == nullptr) return false;
  const auto i = static_cast<size_t>(p - gJeu.portees.data());
  const RetourPrepare& r = gJeu.partition.retours[auDebut ? 1 : 0];
  if (i >= r.curseurs.size()) return false;
  *index = r.curseurs[i].first;
  *temps = r.curseurs[i].second;
  return true;
}

int32_t MapTempsPrepare(PartitionHandle score, int32_t t) {
  if (const ScorePrepare* p = PartitionPreparee(score)) return MapTempsCopie(p->carte, t);
  NoteLecturePartitionPendantPas();
  return MapTemps(score, t);
}
