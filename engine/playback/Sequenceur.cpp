// The player's position (current measure in play order, each staff's event cursor), the
// sequencer step the timer thread runs, and the pending note-offs of each staff.
#include <algorithm>
#include <cmath>

#include "engine/playback/EffetsCanaux.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/ExpansionNotes.h"
#include "engine/playback/JeuPrepare.h"
#include "engine/playback/PedalesSustain.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/playback/SortiesSon.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/TempsLecture.h"
#include "engine/devices/Recording.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/playback/Anticipation.h"
#include "engine/playback/ValeursCourbes.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/utils/MetronomeDecompte.h"
#include "engine/score/Partition.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"

namespace {

struct Lecteur038 {
  std::atomic<int16_t> mesureCourante{0};
  std::atomic<int32_t> transposition{0};
  std::atomic<int16_t> reglageDecompte{0};
};
Lecteur038 gLecteur038;
void ResetLecteur038() {
  gLecteur038.mesureCourante = 0;
  gLecteur038.transposition = 0;
  gLecteur038.reglageDecompte = 0;
}
[[maybe_unused]] const bool kLecteur038Reset = RegisterStateReset(StateLayer::kEngine, ResetLecteur038);

EvenementRecord* Evenements(PorteeHandle staff) {
  return (*staff)->events == nullptr ? nullptr : reinterpret_cast<EvenementRecord*>(*(*staff)->events);
}

PorteeHandle PorteeJouee(PartitionHandle score, int16_t i) {
  return (*score)->staves == nullptr ? nullptr : (*score)->staves[i];
}

int16_t NbPortees(PartitionHandle score) { return score == nullptr ? 0 : (*score)->staffCount; }

// The staff plays (its file setting and the play switch that muting and written-out copies
// set), as prepared.
bool Joue(PorteeHandle staff) { return PorteeJeuPreparee(staff).joue; }

// Frees entry i; free entries at the table's end leave it.
void EnleveNote(PorteeRecord* p, int32_t i) {
  p->notesJouees[i] = NoteJouee{-1, -1, 0, 0, -1, -1, 0, 0};
  while (p->nbNotesJouees > 0 && p->notesJouees[p->nbNotesJouees - 1].evenement < 0) --p->nbNotesJouees;
}

// The staff's events from tick a on: the first that starts at or after a, its start time
// relative to the start of the measure that holds a.
void PositionnePorteeA(PartitionHandle score, PorteeHandle staff, int32_t a) {
  int32_t index = 0, temps = 0;
  CurseurPorteeAuTemps(score, staff, a, &index, &temps);
  (*staff)->curseurIndex = index;
  (*staff)->curseurTemps = temps;
}

// Every staff's cursor as `prepare(staff, &index, &temps)` gives it, read from the score at
// `tick()` (and counted) for a staff the preparation did not know; its time kept at 0 or
// more when `positif`.
template <class Prepare, class Tick>
void PlaceCurseursPrepares(PartitionHandle score, Prepare prepare, Tick tick, bool positif) {
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle staff = PorteeJouee(score, i);
    if (staff == nullptr) continue;
    int32_t index = 0, temps = 0;
    if (!prepare(staff, &index, &temps)) {
      NoteLecturePartitionPendantPas();
      CurseurPorteeAuTemps(score, staff, tick(), &index, &temps);
    }
    (*staff)->curseurIndex = index;
    (*staff)->curseurTemps = positif ? std::max<int32_t>(0, temps) : temps;
  }
}

// A jump of the play order inside the step: each staff's cursor at the measure's start as
// prepared.
void SauteAMesurePreparee(PartitionHandle score, int32_t m) {
  SetMesureJoueeCourante(m);
  PlaceCurseursPrepares(
      score, [m](PorteeHandle staff, int32_t* index, int32_t* temps) { return CurseurPrepareAMesure(staff, m, index, temps); },
      [score, m] { return GetTempsDebutMesure(score, m); }, true);
}

// The offline play (transport mode 2) tells the MIDI back end's capture where its clock starts.
void OrigineTempsHorsLigne(int32_t horloge) {
  if (GetModeJoue() == 2 && GetCrochetsSortieMidi().origineTemps != nullptr) GetCrochetsSortieMidi().origineTemps(horloge);
}

}  // namespace

// ---- Services of the player kit ----

int32_t GetMesureOrdreJeuSiMappe(PartitionHandle score, int32_t n) {
  if (score == nullptr || n < 0) return -1;
  if (GetEtatLecture().modeLecture.load() == 1) return n < (*score)->measureCount ? n : -1;
  if ((*score)->playOrder == nullptr || (*score)->playOrderCount <= 0) return n < (*score)->measureCount ? n : -1;
  return GetMesureOrdreJeu(score, n);
}

void SetMesureJoueeCourante(int32_t m) { gLecteur038.mesureCourante = static_cast<int16_t>(m); }
int32_t GetMesureJoueeCourante() { return gLecteur038.mesureCourante.load(); }
int16_t GetTypeLecture() { return GetEtatLecture().modeLecture.load(); }
void SetTypeLecture(int16_t mode) { GetEtatLecture().modeLecture = mode; }
int32_t GetTranspositionJeu() { return gLecteur038.transposition.load(); }
void SetTranspositionLecture(int32_t demiTons) { gLecteur038.transposition = demiTons; }
void SetFinPlageLecture(int32_t fin) { GetEtatLecture().finBoucle = fin; }
int32_t GetFinPlageLecture() { return GetEtatLecture().finBoucle.load(); }
void SetReglageDecompte(int16_t mesures) { gLecteur038.reglageDecompte = std::max<int16_t>(0, mesures); }
int16_t GetReglageDecompte() { return gLecteur038.reglageDecompte.load(); }

float SauteAMesureJouee(int32_t m) {
  SetMesureJoueeCourante(m);
  PartitionHandle score = GetPartitionJouee();
  if (score == nullptr) return 0.0f;
  const int32_t debut = GetTempsDebutMesure(score, m);
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle staff = PorteeJouee(score, i);
    if (staff == nullptr) continue;
    PositionnePorteeA(score, staff, debut);
    (*staff)->curseurTemps = std::max<int32_t>(0, (*staff)->curseurTemps);
  }
  return GetTempoAtTemps(score, debut);
}

// Writes the notes the event sounds into the staff's table, from its heard start: the lead
// span after now, moved by the event's timing offset (never before now), as prepared.
void JoueEvenementPortee(PorteeHandle staff, int32_t index, int32_t retard) {
  if (SlotSortie<SlotJoueNote>(*staff, kSlotJoueNote) == nullptr) return;
  const int32_t maintenant = static_cast<int32_t>(GetEtatLecture().horlogePas.load());
  TableNotesJouees table = TableNotesPortee(staff, maintenant - std::max(0, retard));
  FrappeEvenementPrepare(staff, index, &table);
}

void SignaleToucheJouee(PorteeHandle staff, const NoteJouee& note, bool enfoncee) {
  if (staff == nullptr || note.evenement < 0) return;
  // The event's pitch and velocity as prepared, or read from the score.
  int32_t ecrite = 0, velociteEcrite = 0;
  if (const EvenementPrepare* prep = EvenementPrepareDe(staff, note.evenement)) {
    ecrite = prep->hauteur;
    velociteEcrite = prep->velocite;
  } else {
    NoteLecturePartitionPendantPas();
    EvenementRecord* ev = Evenements(staff);
    if (ev == nullptr || note.evenement >= (*staff)->eventCount) return;
    ecrite = HauteurSonnee(ev[note.evenement]);
    velociteEcrite = ev[note.evenement].velocity;
  }
  const int32_t hauteur = note.explicite != 0 && note.hauteur >= 0 ? note.hauteur : ecrite;
  if (hauteur < 0) return;
  // The keyboards take the sounding pitch: the written one and the instrument's offset.
  const PorteeJeu jeu = PorteeJeuPreparee(staff);
  const int32_t sonnante = hauteur + jeu.decalage;
  const int16_t instrument = jeu.instrument;
  const int16_t canal = jeu.canal;
  const auto tick = static_cast<int32_t>(GetEtatLecture().horlogePas.load());
  if (enfoncee) {
    const int16_t velocite = note.explicite != 0 && note.velocite >= 0 ? note.velocite : static_cast<int16_t>(velociteEcrite);
    EngineNoteOnClavierVirtuel(instrument, canal, static_cast<int16_t>(sonnante), velocite);
    if (instrument >= 0 && sonnante < 128) EchoNoteMidiScript(tick, 1, canal, static_cast<int16_t>(sonnante), velocite);
  } else {
    EngineNoteOffClavierVirtuel(instrument, canal, static_cast<int16_t>(sonnante));
    if (instrument >= 0 && sonnante < 128) EchoNoteMidiScript(tick, 2, canal, static_cast<int16_t>(sonnante), 0);
  }
  // A piano-roll staff lights its own keyboard too.
  if (!jeu.pianoRoll) return;
  if (enfoncee)
    PianoRollNoteOn(staff, sonnante);
  else
    SignaleNoteOffPianoRoll(staff, sonnante);
}

// Ends the sounding notes whose end the clock has reached.
void JoueFinsDeNotes(PorteeHandle staff, uint8_t drapeau) {
  PorteeRecord* p = *staff;
  const double pas = GetEtatLecture().horlogePas.load();
  auto arrete = SlotSortie<SlotArreteNote>(p, kSlotArreteNote);
  EvenementRecord* ev = Evenements(staff);
  for (int32_t i = 0; i < p->nbNotesJouees; ++i) {
    const NoteJouee n = p->notesJouees[i];
    if (n.evenement < 0 || !n.sonne || n.fin > pas || n.sonne == kNoteTenueLiaison) continue;
    // A tied note sounds on until its continuation takes it over: held up to the continuation's
    // start (the event's whole written length), ended there when none came.
    if (drapeau == 0 && n.code == kCodeNote && !n.explicite && ev != nullptr && n.evenement < p->eventCount &&
        SuiteLiaisonPreparee(staff, n.evenement) >= 0) {
      NoteJouee& t = p->notesJouees[i];
      t.sonne = kNoteTenueLiaison;
      t.fin = std::max<int32_t>(t.fin, static_cast<int32_t>(std::min<int64_t>(
                                           int64_t{t.debut} + std::max<int32_t>(0, DureeEvenementPreparee(staff, n.evenement)), INT32_MAX)));
      continue;
    }
    if (arrete != nullptr && ev != nullptr && n.evenement < p->eventCount) arrete(staff, p, &ev[n.evenement], n.code, drapeau, n.fin);
    SignaleToucheJouee(staff, n, false);
    EnleveNote(p, i);
  }
}

// Least form: the staff's generated copies are not re-made and no pedal is released beyond
//   the output's own close.
void CoupeNotesPortees(PartitionHandle score) {
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle staff = PorteeJouee(score, i);
    if (staff != nullptr) FlushMisesAJour(staff);
  }
}

// ---- Positioning ----

double PositionnePortees(PartitionHandle score, int32_t a) {
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle staff = PorteeJouee(score, i);
    if (staff != nullptr) PositionnePorteeA(score, staff, a);
  }
  const double t = GetTempoAtTemps(score, std::max(a, 0));
  GetEtatLecture().tempoPrecedent = t;
  GetEtatLecture().tempoCourant = t;
  return t;
}

bool InitEtatLecture(PartitionHandle score) {
  EtatLecture& e = GetEtatLecture();
  e.debutPlage = 0;
  const double base = score != nullptr && (*score)->tempo > 0 ? (*score)->tempo : 120.0;
  e.tempoPrecedent = base;
  e.tempoCourant = base;
  SetPartitionJouee(score, score != nullptr ? (*score)->document : nullptr);
  const int32_t m = GetMesureOrdreJeuSiMappe(score, 0);
  if (m < 0) return false;
  e.debutPlage = GetTempsDebutMesure(score, m);
  e.finBoucle = 0;
  e.horlogeExacte = 0.0;
  e.horloge = 0.0;
  e.horlogePas = 0.0;
  OrigineTempsHorsLigne(0);
  InitAnneauxPositions();
  e.debutMesure = 0;
  SetDebutMesureExport(0);
  e.basePosition = 0;
  e.positionPartition = -1;
  e.finMesure = GetDureeMesure(score, m);
  SetMesureJoueeCourante(m);
  PositionnePortees(score, e.debutPlage);
  e.indexMesureJouee = 0;
  return true;
}

void CalculePlacementLecture(PartitionHandle score, int32_t t, PlacementLecture* out) {
  int32_t n = 0, r = t, d = 0;
  if (r < 0) {
    t -= r;
    r = 0;
  }
  for (;;) {
    d = GetMesureOrdreJeuSiMappe(score, n);
    if (d < 0 || n >= 9999) break;
    const int32_t len = GetDureeMesure(score, d);
    if (r < len - 6) break;
    r -= len;
    n += 1;
    if (r < 0) {
      t -= r;
      r = 0;
    }
  }
  if (d < 0) d = std::max<int32_t>(0, GetMesureOrdreJeuSiMappe(score, std::max(0, n - 1)));
  out->index = n;
  out->mesure = d;
  out->base = t - r;
  out->duree = GetDureeMesure(score, d);
  const int32_t debut = GetTempsDebutMesure(score, d);
  out->tick = r > 5 ? debut + r : debut;
}

namespace {

// The clock put at t, its rings emptied.
void PlaceHorloge(int32_t t) {
  EtatLecture& e = GetEtatLecture();
  e.horlogeExacte = t;
  e.horloge = t;
  e.horlogePas = t;
  OrigineTempsHorsLigne(t);
  InitAnneauxPositions();
}

void AppliquePlacement(const PlacementLecture& p) {
  EtatLecture& e = GetEtatLecture();
  e.indexMesureJouee = static_cast<int16_t>(p.index);
  e.basePosition = p.base;
  e.debutMesure = p.base;
  e.finMesure = p.base + p.duree;
  SetDebutMesureExport(p.base);
  SetMesureJoueeCourante(p.mesure);
}

// Every staff's cursor at the loop's return as prepared (read from the score for a staff it
// did not know), and the tempo there.
void PositionnePorteesRetour(PartitionHandle score, const PlacementLecture& p, bool auDebut, double tempo) {
  PlaceCurseursPrepares(
      score,
      [auDebut](PorteeHandle staff, int32_t* index, int32_t* temps) { return CurseurRetourPrepare(staff, auDebut, index, temps); },
      [&p] { return p.tick; }, false);
  GetEtatLecture().tempoPrecedent = tempo;
  GetEtatLecture().tempoCourant = tempo;
}

// The loop's return inside the step: SetPositionLecture(debut) from what was prepared.
void RetourBoucle(PartitionHandle score, int32_t debut) {
  PlacementLecture p;
  double tempo = 0.0;
  if (!RetourBouclePrepare(score, debut, false, &p, &tempo)) {
    SetPositionLecture(debut);
    return;
  }
  PlaceHorloge(debut);
  AppliquePlacement(p);
  PositionnePorteesRetour(score, p, false, tempo);
}

// The play from the range's start again inside the step: its measure current, the staves at
// the start; the measure's length.
int32_t RetourDebut(PartitionHandle score, int32_t debut) {
  PlacementLecture p;
  double tempo = 0.0;
  if (!RetourBouclePrepare(score, debut, true, &p, &tempo)) {
    SetMesureJoueeCourante(GetMesureAtTemps(score, debut));
    PositionnePortees(score, debut);
    return GetDureeMesure(score, GetMesureJoueeCourante());
  }
  SetMesureJoueeCourante(p.mesure);
  PositionnePorteesRetour(score, p, true, tempo);
  return p.duree;
}

}  // namespace

void SetPositionLecture(int32_t t) {
  PartitionHandle score = GetPartitionJouee();
  PlaceHorloge(t);
  if (score == nullptr) return;
  PlacementLecture p;
  CalculePlacementLecture(score, t, &p);
  AppliquePlacement(p);
  PositionnePortees(score, p.tick);
}

int32_t GetPositionLectureAbsolue() {
  const EtatLecture& e = GetEtatLecture();
  return static_cast<int32_t>(e.basePosition.load() + e.horlogePas.load() - e.debutMesure.load());
}

// ---- The step ----

namespace {

void FinDePas(PartitionHandle score) {
  ReinitControleursMidi();
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle staff = PorteeJouee(score, i);
    if (staff == nullptr || !Joue(staff)) continue;
    auto fin = SlotSortie<SlotFinPas>(*staff, kSlotFinPas);
    if (fin != nullptr) fin(staff, *staff);
  }
}

void FinAtteinte(EtatLecture& e) {
  e.finAtteinte = true;
  e.heureFin = TickCount();
}

void JoueEvenements(PartitionHandle score, EtatLecture& e) {
  const int32_t o = static_cast<int32_t>(e.horlogePas.load() - e.debutMesure.load());
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle staff = PorteeJouee(score, i);
    if (staff == nullptr) continue;
    PorteeRecord* p = *staff;
    if (p->instrument != nullptr) {
      auto parPas = SlotSortie<SlotParPas>(p, kSlotParPas);
      if (parPas != nullptr) parPas(staff, p, e.positionPartition.load());
    }
    // The events as prepared; a staff made since the preparation, or an event it has not
    // reached, reads its own.
    const int32_t prepares = NbEvenementsPrepares(staff);
    const EvenementRecord* ev = prepares < 0 ? Evenements(staff) : nullptr;
    if (prepares == 0 || (prepares < 0 && ev == nullptr)) continue;
    const int32_t count = prepares < 0 ? p->eventCount : prepares;
    const bool joue = Joue(staff) && p->sortieSon.ops[kSlotJoueNote] != nullptr;
    while (p->curseurIndex >= 0 && p->curseurIndex < count && o >= p->curseurTemps) {
      const int32_t k = p->curseurIndex;
      const EvenementPrepare* prep = prepares < 0 ? nullptr : EvenementPrepareDe(staff, k);
      if (prep == nullptr) {
        NoteLecturePartitionPendantPas();
        if (ev == nullptr) ev = Evenements(staff);
        if (ev == nullptr || k >= p->eventCount) break;
      }
      const int32_t duree = prep != nullptr ? prep->duree : ev[k].duration;
      const bool accord = prep != nullptr ? prep->accord : (ev[k].flags & 1) != 0;
      if (joue) JoueEvenementPortee(staff, k, o - p->curseurTemps);
      p->curseurIndex = k + 1;
      if (p->curseurIndex >= count || !accord) {
        p->curseurTemps += duree;
        if (o < p->curseurTemps) break;
      }
    }
  }
}

// The count-in: the clicks only, the clock held at its start until the count-in has played.
void PasDecompte(PartitionHandle s, EtatLecture& e) {
  for (int16_t i = 0; i < NbPortees(s); ++i) {
    PorteeHandle staff = PorteeJouee(s, i);
    if (staff != nullptr && (*staff)->nbNotesJouees > 0) JoueFinsDeNotes(staff, 0);
  }
  const double horloge = e.horloge.load(), pas = e.horlogePas.load();
  const auto mesure = static_cast<int16_t>(GetMesureJoueeCourante());
  PrepareMetronomeMeasure(s, mesure, static_cast<int32_t>(horloge), true, MesureMetronomePreparee(s, mesure));
  if (!PlayMetronomeStep(s, static_cast<int32_t>(horloge - pas), false)) {
    SetProgressCount(0);
    e.horlogeExacte = pas;
    e.horloge = pas;
  }
  JoueNotesEnAttente();
  FinDePas(s);
}

// A loop or the next score plays its count-in again.
void RelanceDecompte() {
  if (GetReglageDecompte() > 0) SetProgressCount(GetReglageDecompte());
}

}  // namespace

namespace {
void PasSequenceur();
}

void PlaySequencerStep() {
  if (!EntrePasSequenceur()) return;
  // The step reads the score as it stands: what is pending is recomputed on the main thread
  // (the edits' brackets end with it), never on the timer thread.
  const bool avant = SetRecalculsSuspendusFil(true);
  PasSequenceur();
  SetRecalculsSuspendusFil(avant);
  SortPasSequenceur();
}

namespace {

void PasSequenceur() {
  PartitionHandle s = GetPartitionJouee();
  if (s == nullptr) return;
  EtatLecture& e = GetEtatLecture();
  if (IsCountInPending()) {
    PasDecompte(s, e);
    return;
  }
  e.horlogePasPrecedent = e.horlogePas.load();
  e.horlogePas = e.horloge.load();
  const double pas = e.horlogePas.load();
  e.positionPartition = static_cast<int32_t>(e.basePosition.load() + pas - e.debutMesure.load());
  for (int16_t i = 0; i < NbPortees(s); ++i) {
    PorteeHandle staff = PorteeJouee(s, i);
    if (staff != nullptr && (*staff)->nbNotesJouees > 0) JoueFinsDeNotes(staff, 0);
  }
  int32_t l = static_cast<int32_t>(pas - e.debutMesure.load());
  if (e.finAtteinte.load()) {
    if (IsMidiRecording()) PlayMetronomeStep(s, l, true);
    JoueNotesEnAttente();
    FinDePas(s);
    return;
  }
  // Measure change, from the play order as prepared.
  const int32_t longueur = e.finMesure.load() - e.basePosition.load();
  if (l >= longueur) {
    l -= longueur;
    const int32_t t = GetMesureJoueeCourante();
    const int32_t f = DureeMesurePreparee(s, t);
    e.indexMesureJouee = static_cast<int16_t>(e.indexMesureJouee.load() + 1);
    const int32_t a = MesureOrdrePreparee(s, e.indexMesureJouee.load());
    if (a < 0) {
      FinAtteinte(e);
    } else {
      const int32_t fin = e.finMesure.load();
      e.debutMesure = fin;
      e.basePosition = fin;
      e.finMesure = fin + DureeMesurePreparee(s, a);
      if (a >= NbMesuresPreparees(s)) {
        FinAtteinte(e);
      } else {
        for (int16_t i = 0; i < NbPortees(s); ++i) {
          PorteeHandle staff = PorteeJouee(s, i);
          if (staff != nullptr) (*staff)->curseurTemps -= f;
        }
        if (a != t + 1)
          SauteAMesurePreparee(s, a);
        else
          SetMesureJoueeCourante(a);
      }
    }
  }
  // Past the end no bell starts that nothing would end.
  if (!e.finAtteinte.load()) {
    const int32_t courante = GetMesureJoueeCourante();
    const int16_t a = static_cast<int16_t>(courante < 0 ? 1 : courante);
    PrepareMetronomeMeasure(s, a, l, false, MesureMetronomePreparee(s, a));
    PlayMetronomeStep(s, l, true);
  }
  // Tempo at the played position.
  const int32_t d = e.modeLecture.load() == 1 ? static_cast<int32_t>(pas) : MapTempsPrepare(s, static_cast<int32_t>(pas));
  e.tempoCourant = TempoPrepare(s, std::max(d, 0));
  JouePedales(s, d);
  CalculeEffets(s, d);
  TransmetValeursEffets(s);
  // Loop end.
  const int32_t finBoucle = e.finBoucle.load();
  if (finBoucle != 0 && (pas < 0 || pas >= finBoucle || e.finAtteinte.load())) {
    if (e.boucle.load()) {
      e.ticksCumules = e.ticksCumules.load() + static_cast<int32_t>(pas);
      e.msCumulees = e.msCumulees.load() + TicksEnMillisecondes(s, static_cast<int32_t>(pas), 0);
      CoupeNotesPortees(s);
      RetourBoucle(s, e.debutPlage.load());
      e.finBoucle = e.finPlage.load() - e.debutPlage.load() + static_cast<int32_t>(e.horlogePas.load());
      e.ticksCumules = e.ticksCumules.load() - static_cast<int32_t>(e.horlogePas.load());
      e.msCumulees = e.msCumulees.load() - TicksEnMillisecondes(s, static_cast<int32_t>(e.horlogePas.load()), 0);
      e.finAtteinte = false;
      RelanceDecompte();
    } else {
      FinAtteinte(e);
    }
  }
  if (e.finAtteinte.load()) {
    // Play from the start again when the loop option holds and the transport plays from it.
    if (!e.boucle.load() || GetModeJoue() != 1) return;
    e.ticksCumules = e.ticksCumules.load() + static_cast<int32_t>(pas);
    e.msCumulees = e.msCumulees.load() + TicksEnMillisecondes(s, static_cast<int32_t>(pas), 1);
    e.indexMesureJouee = 0;
    const int32_t duree = RetourDebut(s, e.debutPlage.load());
    e.finAtteinte = false;
    for (int16_t i = 0; i < NbPortees(s); ++i) {
      PorteeHandle staff = PorteeJouee(s, i);
      if (staff == nullptr) continue;
      for (int32_t k = 0; k < (*staff)->nbNotesJouees; ++k) {
        (*staff)->notesJouees[k].debut -= static_cast<int32_t>(pas);
        (*staff)->notesJouees[k].fin -= static_cast<int32_t>(pas);
      }
    }
    e.horlogeExacte = 0.0;
    e.horloge = 0.0;
    e.horlogePas = 0.0;
    OrigineTempsHorsLigne(0);
    e.basePosition = 0;
    e.debutMesure = 0;
    e.finMesure = duree;
    RelanceDecompte();
  }
  if (IsCountInPending()) {
    FinDePas(s);
    return;
  }
  JoueEvenements(s, e);
  JoueNotesEnAttente();
  FinDePas(s);
}

}  // namespace

bool AvanceLectureHorsLigne() {
  EtatLecture& e = GetEtatLecture();
  // The main thread runs this play: the events to come prepared before each step.
  AvanceJeuPrepare();
  PlaySequencerStep();
  e.tempoPrecedent = e.tempoCourant.load();
  e.horlogeExacte = e.horlogeExacte.load() + GetPasExportMidi();
  e.horloge = e.horlogeExacte.load();
  if (!e.finAtteinte.load()) return true;
  StoppeLecture(0, 0);
  return false;
}
