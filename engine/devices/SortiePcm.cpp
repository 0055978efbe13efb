#include "engine/devices/SortiePcm.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/hooks/ServicesDialogues.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelPcm.h"
#include "toolkit/threads/IxelLocks.h"

namespace {

constexpr int32_t kEchecsMax = 4;  // periods failing in a row before the output fails for good

struct EtatSortiePcm {
  PcmFlux* flux = nullptr;
  const PcmApi* api = nullptr;
  uint8_t* tampon = nullptr;       // one buffer of frames in the output format
  int32_t tramesTampon = 0;
  int32_t octetsParTrame = 0;
  int32_t tempsPeriode = 0;        // microseconds
  bool enMarche = false;
  int32_t tramesRendues = 0;
  int32_t prechargees = 0;
  // Frames rendered but not yet taken by the device, at the start of the buffer.
  int32_t enAttente = 0;
  int32_t dejaEcrites = 0;         // of those, the ones written
  int32_t echecs = 0;              // periods failed in a row
  // The clock the feed keeps pace with since the last start: a device that takes frames
  // faster than it plays them (a file or a null sink) gets no more than real time allows.
  bool cadence = false;
  int32_t debutMs = 0;
  int32_t tramesDebut = 0;
  bool tacheInstallee = false;
  ReglagesDigit reglages{};
  char nom[1100] = {0};
  char erreur[2600] = {0};
};
EtatSortiePcm gPcm;
TimerTask gTachePcm{};
// The device the command line names in place of the configured one ("" none).
char gPeripheriqueForce[1100] = {0};
void ResetPeripheriqueForce() { gPeripheriqueForce[0] = 0; }
[[maybe_unused]] const bool kPeripheriqueForceReset = RegisterStateReset(StateLayer::kEngine, ResetPeripheriqueForce);

void FermeFlux() {
  if (gPcm.tacheInstallee) {
    RmvTime(&gTachePcm);
    gPcm.tacheInstallee = false;
  }
  gPcm.enMarche = false;
  gPcm.cadence = false;
  if (gPcm.flux != nullptr) gPcm.api->ferme(gPcm.flux);
  gPcm.flux = nullptr;
  if (gPcm.tampon != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gPcm.tampon));
  gPcm.tampon = nullptr;
  gPcm.enAttente = gPcm.dejaEcrites = 0;
}

void ResetSortiePcm() {
  FermeFlux();
  gPcm = EtatSortiePcm{};
}
[[maybe_unused]] const bool kSortiePcmReset = RegisterStateReset(StateLayer::kEngine, ResetSortiePcm);

ReglagesDigit gReglages = ReglagesDigitDefaut();
void ResetReglagesDigit() { gReglages = ReglagesDigitDefaut(); }
[[maybe_unused]] const bool kReglagesDigitReset = RegisterStateReset(StateLayer::kEngine, ResetReglagesDigit);

const PcmApi* Api() { return gPcm.api != nullptr ? gPcm.api : GetPcmApi(); }

void Formate(const char* operation, int32_t code) {
  const char* texte = Api()->texteErreur(code);
  std::snprintf(gPcm.erreur, sizeof(gPcm.erreur), "%s - ERR %d %s %s", gPcm.nom, code, operation,
                texte != nullptr ? texte : "");
}

bool Echec() {
  const ServicesJeuMidi& s = GetServicesJeuMidi();
  return s.erreurSortie != nullptr && s.erreurSortie();
}

int32_t TauxEntier(const ReglagesDigit& r) { return static_cast<int32_t>(r.sampleRate >> 16); }

// A period whose avail or write failed: one recovery; the fourth such period in a row marks
// the output failed and alerts once. -1 once failed, else the recovery's result.
int32_t PeriodeEchouee(const char* operation, int32_t code) {
  const int32_t r = gPcm.api->recupere(gPcm.flux, code);
  if (++gPcm.echecs == kEchecsMax) {
    const ServicesJeuMidi& s = GetServicesJeuMidi();
    if (s.setErreurSortie != nullptr) s.setErreurSortie(true);
    SignaleErreurSortieDigit(operation, code);
    return -1;
  }
  return r < 0 ? r : 0;
}

// Frames the clock still allows since the start: what has played in real time (1 % over, so a
// device clock a little fast never starves) and two buffers ahead (the prefill and one more).
int32_t PermisHorloge() {
  if (!gPcm.cadence) return INT32_MAX;
  const int64_t ecoule = std::max<int64_t>(static_cast<int64_t>(GetTimerMilliseconds()) - gPcm.debutMs, 0);
  const int64_t joue = ecoule * TauxEntier(gPcm.reglages) * 101 / 100000;
  const int64_t permis = joue + 2 * static_cast<int64_t>(gPcm.tramesTampon) - (static_cast<int64_t>(gPcm.tramesRendues) - gPcm.tramesDebut);
  return static_cast<int32_t>(std::clamp<int64_t>(permis, 0, INT32_MAX));
}

// Whole blocks of the play's render step into the buffer (silence without it), counted.
int32_t RendBlocs(int32_t frames) {
  const int32_t bloc = TauxEntier(gPcm.reglages) / 200;
  if (bloc <= 0 || frames < bloc) return 0;
  const ServicesJeuMidi& s = GetServicesJeuMidi();
  int32_t rendues = 0;
  if (s.rendBlocs != nullptr) {
    rendues = s.rendBlocs(&gPcm.reglages, gPcm.tampon, frames);
  } else {
    rendues = frames / bloc * bloc;
    std::memset(gPcm.tampon, gPcm.reglages.bits == 8 ? 0x80 : 0, static_cast<size_t>(rendues) * gPcm.octetsParTrame);
  }
  gPcm.tramesRendues += rendues;
  return rendues;
}

int32_t Alimente(int32_t* count) {
  int32_t ecrites = 0;
  for (;;) {
    if (gPcm.enAttente == 0) {
      if (ecrites >= gPcm.tramesTampon) break;
      const int32_t avail = gPcm.api->disponible(gPcm.flux);
      if (avail < 0) return PeriodeEchouee("snd_pcm_avail_update", avail);
      const int32_t voulu = std::min({avail, gPcm.tramesTampon - ecrites, PermisHorloge()});
      const int32_t rendu = RendBlocs(voulu);
      if (rendu <= 0) break;
      gPcm.enAttente = rendu;
      gPcm.dejaEcrites = 0;
    }
    const size_t debut = static_cast<size_t>(gPcm.dejaEcrites) * static_cast<size_t>(gPcm.octetsParTrame);
    const int32_t r = gPcm.api->ecrit(gPcm.flux, gPcm.tampon + debut, gPcm.enAttente - gPcm.dejaEcrites);
    if (r == -EAGAIN || r == 0) break;  // full: what is left waits for the next period
    if (r < 0) return PeriodeEchouee("snd_pcm_writei", r);
    gPcm.dejaEcrites += r;
    ecrites += r;
    if (count != nullptr) *count += r;
    if (gPcm.dejaEcrites >= gPcm.enAttente) gPcm.enAttente = gPcm.dejaEcrites = 0;
  }
  gPcm.echecs = 0;
  return 0;
}

}  // namespace

void SetSortieDigitFichier(const char* path) {
  std::snprintf(gPeripheriqueForce, sizeof gPeripheriqueForce, "%s%s", path != nullptr && path[0] != 0 ? "wav:" : "",
                path != nullptr ? path : "");
}

ReglagesDigit* GetReglagesDigit() { return &gReglages; }

void VerrouilleSon() { AcquireLock(kLockSoundOutput); }
void DeverrouilleSon() { ReleaseLock(kLockSoundOutput); }

const char* GetErreurSortieDigit() { return gPcm.erreur; }
bool IsSortieDigitInstallee() { return gPcm.tacheInstallee; }
int32_t GetTramesRendues() { return gPcm.tramesRendues; }
int32_t GetTramesPrechargees() { return gPcm.prechargees; }

void SignaleErreurSortieDigit(const char* operation, int32_t code) {
  Formate(operation, code);
  if (code != 0) Avertissement(nullptr, 0, gPcm.erreur);
}

void NomSortieDigit(char* nom, size_t taille) {
  if (nom == nullptr || taille == 0) return;
  SlotPeripherique p{};
  PeripheriquesConfiguration(0, &p);
  std::snprintf(nom, taille, "%s", gPeripheriqueForce[0] != 0 ? gPeripheriqueForce : p.internalName);
  if (nom[0] == 0 && PeripheriquePcmEnvironnement() != nullptr)
    std::snprintf(nom, taille, "%s", PeripheriquePcmEnvironnement());
}

bool OpenDigitalOutput(const ReglagesDigit* settings) {
  if (settings == nullptr) return false;
  FermeFlux();  // a stream left open goes through the table that opened it
  gPcm.tramesRendues = 0;
  gPcm.reglages = *settings;
  NomSortieDigit(gPcm.nom, sizeof(gPcm.nom));
  gPcm.api = PcmPourPeripherique(gPcm.nom);
  Formate("", 0);
  FermeFlux();
  gPcm.echecs = 0;
  if (gPcm.nom[0] == 0) {
    std::snprintf(gPcm.erreur, sizeof(gPcm.erreur), "%s", "Digital output device not defined");
    return false;
  }
  const PcmApi* api = gPcm.api;
  const char* essais[] = {gPcm.nom, "plughw:0,0", "default"};
  int32_t err = 0;
  for (const char* nom : essais) {
    err = api->ouvre(&gPcm.flux, nom);
    if (err >= 0 && gPcm.flux != nullptr) break;
    gPcm.flux = nullptr;
  }
  if (gPcm.flux == nullptr) {
    Formate("snd_pcm_open", err);
    return false;
  }
  const char* operation = "";
  err = api->nonBloquant(gPcm.flux, 1);
  if (err < 0) {
    Formate("snd_pcm_nonblock IN", err);
    FermeFlux();
    return false;
  }
  // The synthesizer mixes at most two channels, whatever the speaker layout.
  const int16_t canaux = static_cast<int16_t>(GetNbCanauxSortie(settings));
  const uint32_t taux = static_cast<uint32_t>(TauxEntier(*settings));
  uint32_t accorde = 0;
  err = api->parametresMateriel(gPcm.flux, settings->bits, canaux, taux, &accorde, &operation);
  if (err < 0) {
    Formate(operation, err);
    FermeFlux();
    return false;
  }
  if (accorde != taux && accorde != taux + 1) {
    char texte[96];
    std::snprintf(texte, sizeof(texte), "Sample rate: tried %u got %u", taux, accorde);
    Formate(texte, -1);
    return false;  // the device stays open for the caller to close
  }
  const int32_t periodes = settings->periodes > 0 ? settings->periodes : 1;
  const int64_t demande = static_cast<int64_t>(periodes) * settings->blocsParPeriode * settings->tramesParBloc;
  int32_t tampon = 0, periode = 0;
  err = api->tailles(gPcm.flux, demande > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(demande), periodes,
                     &tampon, &periode, &operation);
  if (err < 0 || periode <= 0 || tampon <= 0) {
    Formate(operation, err < 0 ? err : -EINVAL);
    FermeFlux();
    return false;
  }
  gPcm.tempsPeriode = static_cast<int32_t>((static_cast<int64_t>(periode) * 1000000 + taux / 2) / taux);
  if (tampon / 2 + 1 < periode) {
    Formate("Your digital output buffers are too small. Please increase their size in Configuration > "
            "Digital Output configuration",
            0);
    FermeFlux();
    return false;
  }
  err = api->applique(gPcm.flux, periode * (tampon / periode), periode, &operation);
  if (err < 0) {
    Formate(operation, err);
    FermeFlux();
    return false;
  }
  gPcm.tramesTampon = tampon;
  gPcm.octetsParTrame = canaux * (settings->bits == 8 ? 1 : 2);
  gPcm.tampon = reinterpret_cast<uint8_t*>(
      IxelNewPtrClear(tampon * gPcm.octetsParTrame, FourCC("sdig")));
  if (gPcm.tampon == nullptr) {
    Formate("Not enough memory for the output buffer", 0);
    FermeFlux();
    return false;
  }
  gTachePcm.routine = TacheSortieDigit;
  InsXTime(&gTachePcm);
  gPcm.tacheInstallee = true;
  const int32_t ms = gPcm.tempsPeriode / 1000;
  PrimeTime(&gTachePcm, ms > 0 ? ms : 1);
  gPcm.prechargees = 0;
  return true;
}

bool StartDigitalOutput(const ReglagesDigit* settings) {
  if (gPcm.flux == nullptr || settings == nullptr) return false;
  RecaleSortiesMidi();
  gPcm.cadence = true;
  gPcm.debutMs = GetTimerMilliseconds();
  gPcm.tramesDebut = gPcm.tramesRendues;
  const ServicesJeuMidi& s = GetServicesJeuMidi();
  const int64_t passes = static_cast<int64_t>(settings->periodes) * settings->blocsParPeriode * 100;
  for (int64_t i = 0; s.serviceAudio != nullptr && i < passes; ++i) s.serviceAudio(0);
  int32_t count = 0;
  const int32_t r = AlimenteSortieDigit(&count);
  if (gPcm.prechargees == 0) gPcm.prechargees = count;
  if (r < 0) {
    SignaleErreurSortieDigit("Initial write error", r);
    return false;
  }
  int32_t err = 0;
  const char* operation = "";
  // The device's state changes under the lock the timer thread's feed holds.
  VerrouilleSon();
  const int32_t etat = gPcm.api->etat(gPcm.flux);
  if (etat == kPcmPrepare) {
    err = gPcm.api->demarre(gPcm.flux);
    operation = "snd_pcm_start";
  } else if (etat == kPcmEnPause) {
    err = gPcm.api->pause(gPcm.flux, 0);
    operation = "snd_pcm_pause";
  }
  DeverrouilleSon();
  if (err < 0) {
    SignaleErreurSortieDigit(operation, err);
    return false;
  }
  gPcm.enMarche = true;
  return true;
}

bool PauseDigitalOutput() {
  VerrouilleSon();
  if (gPcm.flux != nullptr) {
    gPcm.enMarche = false;
    gPcm.api->pause(gPcm.flux, 1);
  }
  DeverrouilleSon();
  return true;
}

bool CloseDigitalOutput(bool immediate) {
  if (gPcm.flux == nullptr) {
    FermeFlux();
    return true;
  }
  if (gPcm.tacheInstallee) {
    RmvTime(&gTachePcm);
    gPcm.tacheInstallee = false;
  }
  if (!immediate) gPcm.api->dort(1000);
  gPcm.enMarche = false;
  const int32_t err = gPcm.api->ferme(gPcm.flux);
  gPcm.flux = nullptr;
  FermeFlux();
  return err >= 0;
}

int32_t AlimenteSortieDigit(int32_t* count) {
  if (count != nullptr) *count = 0;
  if (Echec()) return -1;
  // The start's feed on the main thread and the task's on the timer thread take turns.
  VerrouilleSon();
  const int32_t r = gPcm.flux != nullptr && gPcm.tampon != nullptr ? Alimente(count) : 0;
  DeverrouilleSon();
  return r;
}

void TacheSortieDigit(TimerTask* task) {
  if (task != nullptr) PrimeTime(task, task->delay);
  AlimenteSortieDigit(nullptr);
  SynchroniseSortiesMidi();
  const ServicesJeuMidi& s = GetServicesJeuMidi();
  if (s.serviceAudio != nullptr) s.serviceAudio(0);
}

int32_t GetTempsSortieDigit() {
  if (gPcm.flux == nullptr) return 0;
  int32_t avail = 0, delai = 0;
  gPcm.api->disponibleEtDelai(gPcm.flux, &avail, &delai);
  const int32_t taux = TauxEntier(gReglages);
  if (taux <= 0) return 0;
  return static_cast<int32_t>(static_cast<double>(avail + gPcm.tramesRendues - gPcm.prechargees) * 1000.0 / taux);
}
