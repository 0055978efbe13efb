#include "engine/playback/KitLecture.h"

#include <algorithm>
#include <atomic>

#include "engine/chords/Chords.h"
#include "engine/misc/Misc.h"
#include "engine/playback/Anticipation.h"
#include "engine/playback/EntreeDigitale.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/FluxAudio.h"
#include "engine/playback/JeuPrepare.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/ValeursCourbes.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/devices/SortiePcm.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Ornements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/Accompagnements.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

struct EtatKit {
  // The heard positions' ring reads it on the timer thread.
  std::atomic<uint16_t> niveau{0};
  // The latest play-clock start of the notes already struck when the outermost bracket opened.
  int32_t derniereAttaque = -1;
};
EtatKit gKit;
// The outputs' pause, and a step in progress: the pause waits for it to end.
std::atomic<bool> gPause{false};
// Stays across resets: set only while a step runs.
std::atomic<bool> gPasEnCours{false};
// The thread that runs the step: a bracket it opens itself does not wait for its own step.
// Stays across resets: set only while this thread runs a step.
thread_local bool tDansPas = false;
// The sound service's re-entry guard, shared by the timer thread and the main thread.
// Stays across resets: held only while the sound service runs.
std::atomic_flag gServiceAudioActif = ATOMIC_FLAG_INIT;

void ResetKit() {
  gKit.niveau = 0;
  gKit.derniereAttaque = -1;
  gPause = false;
}
[[maybe_unused]] const bool kKitReset = RegisterStateReset(StateLayer::kEngine, ResetKit);

}  // namespace

int32_t GetTempsDepartJeu(PartitionHandle score) {
  if (score == nullptr) return 0;
  const int8_t type = static_cast<int8_t>((*score)->playbackOptions[OptionModePlageLecture]);
  if (type == 1 && GetEtatLecture().debutPlage.load() >= 0) return GetEtatLecture().debutPlage.load();
  if (type == 0 && (*score)->playStartMeasure >= 0) {
    const int32_t t = GetTempsDepartLecture(score);
    if (t >= 0) return t;
  }
  if (GetTypeLecture() == 1) return GetTempsDebutMesure(score, 0);
  return GetTempsDebutMesure(score, std::max(0, GetMesureOrdreJeu(score, 0)));
}

namespace {

PorteeHandle PorteeKit(PartitionHandle score, int16_t i) {
  return score == nullptr || (*score)->staves == nullptr || i < 0 || i >= (*score)->staffCount ? nullptr
                                                                                                 : (*score)->staves[i];
}

int16_t NbPorteesKit(PartitionHandle score) { return score == nullptr || (*score)->staves == nullptr ? 0 : (*score)->staffCount; }

// The bracket's score is the played one: the player's score of the played document.
bool EstJoueeKit(PartitionHandle score) {
  return score != nullptr && score == GetPartitionJouee() && (*score)->document == GetPartitionCourante();
}

// The latest play-clock start among the notes the staves have struck (-1: none).
int32_t DerniereAttaque(PartitionHandle score) {
  int32_t t = -1;
  for (int16_t i = 0; i < NbPorteesKit(score); ++i) {
    PorteeHandle staff = PorteeKit(score, i);
    if (staff == nullptr) continue;
    for (int32_t k = 0; k < (*staff)->nbNotesJouees; ++k) {
      const NoteJouee& n = (*staff)->notesJouees[k];
      if (n.sonne && n.evenement >= 0) t = std::max(t, n.debut);
    }
  }
  return t;
}

void PauseSorties() {
  gPause = true;
  while (!tDansPas && gPasEnCours.load()) {
  }
  PauseSortiesSon();
}

void ReprendSorties() {
  gPause = false;
  ReprendSortiesSon();
}

bool OrigineLieeKit(int32_t o) { return o == 4 || o == 6 || o == 8; }

const bool kBlocageInstalle = [] {
  InstalleBlocageJeu(BlocageJeu{DebutBlocageMajJeu, FinBlocageMajJeu,
                                [] { return static_cast<int16_t>(gKit.niveau.load()); }});
  return true;
}();

// The notes that waited for the clock when the bracket opened (the lead, a timing offset, an
// ornament's later notes) went with the emptied tables: the events the staves had already
// passed in the current and the previous measure are expanded again, and only what starts
// after the clock `pas` is kept.
void RelanceAttentes(PartitionHandle score, int32_t pas) {
  const EtatLecture& e = GetEtatLecture();
  struct Fenetre {
    int32_t debut = 0, fin = 0, horloge = 0;
  };
  Fenetre f[2];
  int nf = 0;
  const int32_t m = GetMesureJoueeCourante();
  if (m < 0) return;
  f[nf].debut = GetTempsDebutMesure(score, m);
  f[nf].fin = f[nf].debut + GetDureeMesure(score, m);
  f[nf++].horloge = e.debutMesure.load();
  const int32_t prec = e.indexMesureJouee.load() > 0 ? GetMesureOrdreJeuSiMappe(score, e.indexMesureJouee.load() - 1) : -1;
  if (prec >= 0) {
    const int32_t l = GetDureeMesure(score, prec);
    f[nf].debut = GetTempsDebutMesure(score, prec);
    f[nf].fin = f[nf].debut + l;
    f[nf++].horloge = e.debutMesure.load() - l;
  }
  const int32_t maintenant = static_cast<int32_t>(e.horlogePas.load());
  for (int16_t i = 0; i < NbPorteesKit(score); ++i) {
    PorteeHandle staff = PorteeKit(score, i);
    if (staff == nullptr) continue;
    PorteeRecord* p = *staff;
    if (p->fichier.IsPlayed == 0 || p->playbackSwitch2 == 0 || p->nonJoue != 0 || p->events == nullptr) continue;
    for (int32_t k = std::min(p->curseurIndex, p->eventCount) - 1; k >= 0; --k) {
      const int32_t d = GetDebutEvenement(staff, k);
      int w = 0;
      while (w < nf && !(d >= f[w].debut && d < f[w].fin)) ++w;
      if (w == nf) break;
      const int32_t c = f[w].horloge + d - f[w].debut;
      if (c > maintenant) continue;
      JoueEvenementPortee(staff, k, maintenant - c);
    }
    p = *staff;
    for (int32_t k = 0; k < p->nbNotesJouees; ++k)
      if (p->notesJouees[k].evenement >= 0 && p->notesJouees[k].debut <= pas) p->notesJouees[k] = NoteJouee{-1, -1, 0, 0, -1, -1, 0, 0};
    while (p->nbNotesJouees > 0 && p->notesJouees[p->nbNotesJouees - 1].evenement < 0) --p->nbNotesJouees;
  }
}

// The bracket's rebuild of the played score once its outermost bracket closes.
void Reconstruit(PartitionHandle score) {
  gKit.niveau = 1;
  // A time recomputation the edits left pending runs here, before the outputs resume.
  RecalculePartition(score, RecalculTemps);
  // Accompaniment and rhythm staves made again unless frozen.
  if ((*score)->playbackOptions[OptionAccompagnementsActifs]) {
    SupprimePorteesAccompagnement(score);
    GenereAccompagnement(score, 0, 1);
  }
  if ((*score)->playbackOptions[OptionRythmesActifs]) {
    SupprimePorteesParOrigine(score, 1);
    GenereRythmes(score, 0);
  }
  for (int16_t i = 0; i < NbPorteesKit(score); ++i)
    if (PorteeHandle p = PorteeKit(score, i)) (*p)->nonJoue = 0;
  if (!(*score)->basseChiffreeRealisee) {
    SupprimePorteesOrigine9(score);
    RegenerePorteesOrigine9(score, 1);
  }
  ActualisePorteesMicrotonalesFinBlocage(score);
  SupprimePorteesParOrigine(score, 5);
  ConstruitPorteesJeuAccords(score);
  for (int16_t i = 0; i < NbPorteesKit(score); ++i) {
    PorteeHandle staff = PorteeKit(score, i);
    if (staff == nullptr) continue;
    if ((*staff)->sortieOuverte == 0) OpenStaffOutput(score, staff);
  }
  CalculeExclusionsJeu(score);
  ActualiseOrnementsPartition(score);
  for (int16_t i = 0; i < NbPorteesKit(score); ++i)
    if (PorteeHandle p = PorteeKit(score, i)) InitValeursEffets(&(*p)->valeursEffets);
  ReinitMessagesCourbes(score);
  GetEtatLecture().sortieDigitUtilisee = BesoinSortieDigit(score) && IsSortieDigitOuverte();
  // The events as they now stand expanded for the steps to come.
  PrepareJeu(score);
  // The play goes on past the notes already struck: a clock standing on a note's start to the
  // tick would strike it again.
  const int32_t pas = GetPositionLecture();
  SetPositionSiLecture(std::max(pas, gKit.derniereAttaque + 1));
  RelanceAttentes(score, std::max(pas, gKit.derniereAttaque));
  gKit.derniereAttaque = -1;
  GetEtatLecture().enLecture = true;
  gKit.niveau = 0;
}

}  // namespace

void SetNiveauBlocageMaj(uint16_t niveau) { gKit.niveau = niveau; }

bool IsSortiesEnPause() { return gPause.load(); }

// The sequencer step's guard: false while the outputs are paused.
bool EntrePasSequenceur() {
  gPasEnCours = true;
  if (!gPause.load()) {
    tDansPas = true;
    return true;
  }
  gPasEnCours = false;
  return false;
}
bool EstDansPasSequenceur() { return tDansPas; }
void SortPasSequenceur() {
  tDansPas = false;
  gPasEnCours = false;
}

bool DebutBlocageMajJeu(PartitionHandle score) {
  if (!EstJoueeKit(score)) return false;
  if (gKit.niveau == 0 && !GetEtatLecture().demarrageEnCours.load()) {
    PauseSorties();
    gKit.derniereAttaque = DerniereAttaque(score);
    SilencePartition(score);
  }
  if (gKit.niveau < UINT16_MAX) ++gKit.niveau;
  return true;
}

// Least form: the rebuild remakes the accompaniment and rhythm staves (themselves least forms),
//   the figured-bass staves, deletes origin 5, opens the outputs of new staves, recomputes the
//   left-out staves, ornaments, effect records and the digital-output need, and resumes at the
//   position reached; the chord grid, the accompaniment lines' generated-staff links, the staves of
//   origin 4, the derived staves, the frozen flags, the sung parts and the play control
//   dialog's refresh are missing; a staff's active byte is not copied from its play switch (the
//   staff record keeps no no-output byte).
bool FinBlocageMajJeu(PartitionHandle score) {
  if (!EstJoueeKit(score)) return false;
  if (gKit.niveau == 0) {
    EngineBigBadError("OstPlayKit", 2);
    return true;
  }
  --gKit.niveau;
  if (gKit.niveau > 0 || GetEtatLecture().demarrageEnCours.load()) return true;
  Reconstruit(score);
  ReprendSorties();
  return true;
}

// Least form: the controllers are not reset (the staff's playback slots have no controller reset
//   and no reset-pending flag).
void SilencePartition(PartitionHandle score) {
  for (int16_t i = 0; i < NbPorteesKit(score); ++i) {
    PorteeHandle staff = PorteeKit(score, i);
    if (staff == nullptr) continue;
    FlushMisesAJour(staff);
    EngineRelacheClavierVirtuel(staff, -1);
  }
}

int16_t SilencePartitionJouee() {
  PartitionHandle score = GetPartitionJouee();
  if (score == nullptr) return 0;
  PauseSorties();
  SilencePartition(score);
  gPause = false;
  return 1;
}

int16_t RecaleCurseurJeu() {
  if (GetPartitionJouee() == nullptr) return 0;
  // No sung parts to render again: the play restarts where its clock is, the cursor with it.
  SetPositionSiLecture(GetPositionLecture());
  return 1;
}

bool PreparePorteesGenerees(PartitionHandle score) { return PrepareLecturePartition(score); }

void EcritMixageInstrument(InstrumentRecord* ins, int16_t kind, int16_t value) {
  if (ins == nullptr || kind < 0 || kind > 2) return;
  VerrouilleSon();
  if (kind == 0) {
    ins->IsVolume = 1;
    ins->Volume = value;
  } else if (kind == 1) {
    ins->IsPanning = 1;
    ins->Panning = value;
  } else {
    ins->IsFading = 1;
    ins->Fading = value;
  }
  DeverrouilleSon();
}

// Least form: nothing in the interface sets the score's play-only-shown-staves byte.
void CalculeExclusionsJeu(PartitionHandle score) {
  const int16_t n = NbPorteesKit(score);
  const bool vue = (*score)->document != nullptr && (*score)->jeuPorteesVisibles == 1;
  for (int16_t i = 0; i < n; ++i) {
    PorteeHandle p = PorteeKit(score, i);
    if (p != nullptr) (*p)->nonJoue = (*p)->origin == 0 && vue && (*p)->hidden != 0 ? 1 : 0;
  }
  for (int16_t i = 0; i < n; ++i) {
    PorteeHandle p = PorteeKit(score, i);
    if (p == nullptr || !OrigineLieeKit((*p)->origin)) continue;
    PorteeHandle parent = PorteeKit(score, (*p)->sourceIndex);
    (*p)->nonJoue = parent != nullptr && (*parent)->nonJoue == 1 ? 1 : 0;
  }
  for (int16_t i = 0; i < n; ++i) {
    PorteeHandle p = PorteeKit(score, i);
    if (p == nullptr || !OrigineLieeKit((*p)->origin)) continue;
    if (PorteeHandle parent = PorteeKit(score, (*p)->sourceIndex)) (*parent)->nonJoue = 1;
  }
  for (int16_t i = 0; i < n; ++i) {
    PorteeHandle p = PorteeKit(score, i);
    if (p == nullptr || ((*p)->origin != 6 && (*p)->origin != 8)) continue;
    for (int16_t j = 0; j < n; ++j) {
      PorteeHandle q = PorteeKit(score, j);
      if (q != nullptr && (*q)->origin == 4 && (*q)->sourceIndex == (*p)->sourceIndex) {
        (*p)->nonJoue = 1;
        break;
      }
    }
  }
}

void CoupeNotesEnCours() {
  PartitionHandle score = GetPartitionJouee();
  for (int16_t i = 0; i < NbPorteesKit(score); ++i) {
    PorteeHandle staff = PorteeKit(score, i);
    if (staff == nullptr) continue;
    PorteeRecord* p = *staff;
    auto arrete = SlotSortie<SlotArreteNote>(p, kSlotArreteNote);
    EvenementRecord* ev = p->events == nullptr ? nullptr : reinterpret_cast<EvenementRecord*>(*p->events);
    if (arrete == nullptr || ev == nullptr) continue;
    for (int32_t k = 0; k < p->nbNotesJouees; ++k) {
      const NoteJouee& n = p->notesJouees[k];
      if (n.evenement >= 0 && n.evenement < p->eventCount) arrete(staff, p, &ev[n.evenement], n.code, 1, n.fin);
    }
  }
}

void RelanceNotesEnCours() {
  PartitionHandle score = GetPartitionJouee();
  if (score == nullptr) return;
  const EtatLecture& e = GetEtatLecture();
  const double pas = e.horlogePas.load();
  const double tempo = std::max(e.tempoCourant.load(), 1.0);
  for (int16_t i = 0; i < NbPorteesKit(score); ++i) {
    PorteeHandle staff = PorteeKit(score, i);
    if (staff == nullptr) continue;
    PorteeRecord* p = *staff;
    auto joue = SlotSortie<SlotJoueNote>(p, kSlotJoueNote);
    EvenementRecord* ev = p->events == nullptr ? nullptr : reinterpret_cast<EvenementRecord*>(*p->events);
    if (joue == nullptr || ev == nullptr) continue;
    for (int32_t k = 0; k < p->nbNotesJouees; ++k) {
      const NoteJouee& n = p->notesJouees[k];
      if (!n.sonne || n.evenement < 0 || n.evenement >= p->eventCount) continue;
      const int32_t ms = static_cast<int32_t>((n.fin - pas) / (tempo * kTicksParMsEtTempo));
      if (ms <= 0) continue;
      const bool propres = n.explicite != 0;
      joue(staff, p, &ev[n.evenement], n.code, !propres || n.hauteur < 0 ? static_cast<int16_t>(0x8000) : n.hauteur,
           !propres || n.velocite < 0 ? static_cast<int16_t>(0x8000) : n.velocite, n.explicite, ms);
    }
  }
}

void SetTranspositionJeu(int32_t demiTons) {
  const int32_t n = std::clamp(demiTons, -24, 24);
  if (n == GetTranspositionJeu()) return;
  SetTranspositionLecture(n);
  if (PartitionHandle score = GetPartitionJouee()) SilencePartition(score);
}

void AppliqueTranspositionVelocite(uint16_t* hauteur, int16_t* velocite, int16_t decalage, int16_t decalageVelocite,
                                   int16_t echelleVelocite) {
  if (hauteur == nullptr || velocite == nullptr) return;
  *hauteur = static_cast<uint16_t>(*hauteur + decalage);
  const int32_t v = decalageVelocite + static_cast<int32_t>(*velocite) * echelleVelocite / 127;
  *velocite = static_cast<int16_t>(*hauteur >= 128 || v < 0 ? 0 : std::min(v, 127));
}

bool BesoinSortieDigit(PartitionHandle score) {
  const int16_t n = NbPorteesKit(score);
  if (n == 0) return false;
  for (int16_t i = 0; i < n; ++i) {
    PorteeHandle staff = PorteeKit(score, i);
    if (staff == nullptr) continue;
    if ((*staff)->kind == TypePorteeAudio) return true;
    const int16_t k = (*staff)->instrumentIndex;
    if ((*score)->instruments == nullptr || k < 0 || k >= (*score)->instrumentCount) continue;
    const uint32_t s = (*score)->instruments[k].source;
    if (s == FourCC("exmo") || s == FourCC("vors") || s == FourCC("obsn")) return true;
  }
  return false;
}

// The interface pass runs the recorded audio input's flow, then the shell's services: the
// delayed palette redraws, the MIDI recording drain, the staves' display hooks and the
// sensitive keyboard's held notes.
void ServiceAudio(bool avecInterface) {
  if (gServiceAudioActif.test_and_set(std::memory_order_acquire)) return;
  VerrouilleSon();
  // Singing synthesis is never active: no sung stream to feed.
  ServiceFluxAudio(avecInterface);
  DeverrouilleSon();
  if (avecInterface) {
    ServiceEntreeDigitale();
    EngineServiceAudioInterface();
  }
  gServiceAudioActif.clear(std::memory_order_release);
}

bool ServiceAffichagePortees(DocumentPartition* devant) {
  DocumentPartition* doc = GetPartitionCourante();
  PartitionHandle score = doc != nullptr ? GetPartitionJouee() : nullptr;
  if (score == nullptr) {
    doc = devant;
    score = doc != nullptr ? doc->currentScore : nullptr;
  }
  if (score == nullptr || doc == nullptr || doc->window == nullptr || (*score)->staves == nullptr) return false;
  bool fait = false;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr || (*staff)->ops.hookPianoRoll == nullptr) continue;
    SetPort(&doc->window->window.port);
    (*staff)->ops.hookPianoRoll(staff);
    fait = true;
  }
  SetPort(avant);
  return fait;
}

void GetNiveauSortiePortee(PorteeHandle staff, int32_t* gauche, int32_t* droite) {
  int32_t g = 0, d = 0;
  const PorteeRecord* p = staff != nullptr ? *staff : nullptr;
  PartitionHandle score = p != nullptr ? p->score : nullptr;
  const int16_t k = p != nullptr ? p->instrumentIndex : -1;
  if (score != nullptr && (*score)->instruments != nullptr && k >= 0 && k < (*score)->instrumentCount &&
      p->events != nullptr) {
    const InstrumentRecord& ins = (*score)->instruments[k];
    const auto* ev = reinterpret_cast<const EvenementRecord*>(*p->events);
    const int32_t profondeur = ins.VelocityDepth == 0 && ins.VelocityOffset == 0 ? 127 : ins.VelocityDepth;
    const int64_t position = GetPositionLecture();
    int64_t a = 0;
    for (int32_t i = 0; i < std::min<int32_t>(p->nbNotesJouees, NbNotesJouees); ++i) {
      const NoteJouee& n = p->notesJouees[i];
      // The event and the chord notes that follow it.
      for (int32_t e = n.evenement; e >= 0 && e < p->eventCount; ++e) {
        const int64_t duree = ev[e].duration;
        if (duree > 0) {
          const int64_t reste = std::clamp<int64_t>(int64_t{n.fin} - position, 0, duree);
          const int64_t v = std::clamp<int64_t>(ins.VelocityOffset + int64_t{ev[e].velocity} * profondeur / 127, 0, 127);
          a = std::max(a, reste * v / duree);
        }
        if ((ev[e].flags & EvtChaine) == 0) break;
      }
    }
    a = ins.IsVolume ? std::min<int64_t>(255, int64_t{ins.Volume} * a / 32) : 2 * a;
    g = d = static_cast<int32_t>(a);
    if (ins.IsPanning) {
      const int32_t pan = std::clamp<int32_t>(ins.Panning, 0, 128);
      if (pan <= 64)
        d = static_cast<int32_t>(a * pan / 64);
      else
        g = static_cast<int32_t>(a * (128 - pan) / 64);
    }
  }
  if (gauche != nullptr) *gauche = g;
  if (droite != nullptr) *droite = d;
}

void GetNiveauSortieGroupe(PartitionHandle score, PorteeHandle staff, int32_t* gauche, int32_t* droite) {
  int32_t g = 0, d = 0;
  if (score != nullptr && staff != nullptr && gKit.niveau == 0 && GetPartitionJouee() != nullptr) {
    GetNiveauSortiePortee(staff, &g, &d);
    const int16_t parent = GetIndexPortee(score, staff);
    for (int16_t i = 0; parent >= 0 && i < NbPorteesKit(score); ++i) {
      PorteeHandle s = PorteeKit(score, i);
      if (s == nullptr || (*s)->sourceIndex != parent) continue;
      const int32_t o = (*s)->origin;
      if (o != 4 && o != 5 && o != 6 && o != 8) continue;
      int32_t sg = 0, sd = 0;
      GetNiveauSortiePortee(s, &sg, &sd);
      g = std::max(g, sg);
      d = std::max(d, sd);
    }
  }
  if (gauche != nullptr) *gauche = g;
  if (droite != nullptr) *droite = d;
}
