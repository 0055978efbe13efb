/*
 * Holds the one play state that the main and timer threads share, and turns real step lengths into
 * score ticks. The clock step reads the current and previous tempo, moves an exact clock and a
 * published one, and returns the published one. The two can part after a tempo drop, because a
 * step never moves the published clock back. Resets registered during static initialisation
 * restore the defaults.
 */
#include "engine/playback/EtatLecture.h"

#include <algorithm>
#include <cmath>

#include "engine/playback/TableTempo.h"
#include "engine/synth/Synthe.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/devices/SortiePcm.h"
#include "toolkit/core/StateResets.h"

namespace {
EtatLecture gEtat;
std::atomic<bool> gResetControleurs{true};

void ResetEtat() {
  EtatLecture& e = gEtat;
  e.enLecture = false;
  e.erreurSortie = false;
  e.demarrageEnCours = false;
  e.finAtteinte = false;
  e.heureFin = 0;
  e.boucle = false;
  e.sortieDigitUtilisee = false;
  e.indexPartitionDocument = 0;
  e.debutPlage = 0;
  e.finPlage = 0;
  // Equal tempos make the first step take the plain branch of AvanceHorlogeLecture, with no
  // segment to re-time.
  e.tempoPrecedent = 120.0;
  e.tempoCourant = 120.0;
  e.msCumulees = 0;
  e.ticksCumules = 0;
  e.alerteVoix = false;
  e.horloge = 0.0;
  e.horlogeExacte = 0.0;
  e.horlogePas = 0.0;
  e.horlogePasPrecedent = 0.0;
  e.placeNoteBloc = 0.0;
  e.indexMesureJouee = 0;
  e.debutMesure = 0;
  e.finMesure = 0;
  e.basePosition = 0;
  e.positionPartition = -1;
  e.finBoucle = 0;
  e.sortieDigitOuverte = false;
  e.nbBlocsJoues = 0;
  e.modeLecture = 0;
  gResetControleurs = true;
}
[[maybe_unused]] const bool kEtatReset = RegisterStateReset(StateLayer::kEngine, ResetEtat);
}  // namespace

EtatLecture& GetEtatLecture() { return gEtat; }

double AdvancePlayClock() { return AvanceHorlogeLecture(kDureePasMidiMs); }

// The clock advances by the real length of the step, so that every output keeps to the
// tempo map; a tempo change inside a grid segment re-times the part past the segment start.
double AvanceHorlogeLecture(double dureeMs) {
  EtatLecture& e = gEtat;
  // At tempo 120 a 5 ms step gives 120 × 5 × 0.672 = 403.2 ticks, so a quarter of 40320 ticks
  // lasts 100 steps, or 500 ms.
  const double k = dureeMs * kTicksParMsEtTempo;
  const double t = e.tempoCourant.load();
  const double tp = e.tempoPrecedent.load();
  const double h = e.horloge.load();
  double a;
  const int64_t entier = static_cast<int64_t>(h);
  if (t == tp) {
    a = e.horlogeExacte.load() + t * k;
  } else if (entier % kGrilleTempo == 0 || tp <= 0.0) {
    a = e.horlogeExacte.load() + t * k;
    e.tempoPrecedent = t;
  } else {
    // The ticks past segment start b were counted at the old tempo. f is the share of the last
    // step before b, so 2 - f is the rest of that step plus the new one, both at t. With tp = 120,
    // t = 60, h = b + 100 and 5 ms: p = b - 304, f is about 0.754 and a about b + 251.
    const int64_t b = entier - entier % kGrilleTempo;
    const int64_t p = static_cast<int64_t>(h - tp * k);
    const float f = static_cast<float>(static_cast<double>(b - p) / (tp * k));
    a = static_cast<double>(b) + (2.0 - static_cast<double>(f)) * t * k;
    e.tempoPrecedent = t;
  }
  e.horlogeExacte = a;
  // Re-timing to a slower tempo can put a behind h; the published clock then creeps on by one tick
  // a step until the exact one catches up.
  e.horloge = a >= h ? a : h + 1.0;
  return e.horloge.load();
}

bool IsSortieDigitOuverte() {
  if (gEtat.sortieDigitOuverte.load()) return true;
  // Opened and closed on the main thread under the sound lock; the MIDI task reads it too.
  VerrouilleSon();
  const bool ouverte = GetEtatSynthe().sortieInitialisee;
  DeverrouilleSon();
  return ouverte;
}
void SetSortieDigitOuverte(bool ouverte) { gEtat.sortieDigitOuverte = ouverte; }
int32_t GetNbBlocsJoues() { return gEtat.nbBlocsJoues.load(); }
void SetNbBlocsJoues(int32_t n) { gEtat.nbBlocsJoues = n; }

bool ResetControleursFinLecture() { return gResetControleurs.load(); }
void SetResetControleursFinLecture(bool on) { gResetControleurs = on; }

namespace {
std::atomic<int32_t> gPasExport{2520};
[[maybe_unused]] const bool kEtatLecturePasExportReset =
    RegisterStateReset(StateLayer::kEngine, [] { gPasExport = 2520; });
std::atomic<int32_t> gDebutMesureExport{0};
void ResetDebutMesureExport() { gDebutMesureExport = 0; }
[[maybe_unused]] const bool kDebutMesureExportReset = RegisterStateReset(StateLayer::kEngine, ResetDebutMesureExport);
}  // namespace

int32_t GetDebutMesureExport() { return gDebutMesureExport.load(); }
void SetDebutMesureExport(int32_t horloge) { gDebutMesureExport = horloge; }

// The step of the MIDI file writer, as it sets it (2520 ticks until then).
int32_t GetPasExportMidi() { return gPasExport.load(); }
// A step of 0 would hold the export clock in place, short of its end. The default of 2520 makes 16
// steps a quarter.
void SetPasExportMidi(int32_t ticks) { gPasExport = std::max<int32_t>(1, ticks); }

int32_t GetRetardMidiLecture() { return GetRetardMidiMax(); }
int32_t GetDeltaTimeDigit() { return GetReglagesDigit()->DeltaTime; }
