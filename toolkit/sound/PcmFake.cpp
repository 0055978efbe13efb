/*
 * Answers the calls of the PCM table from one static record: a test fills its fields to choose
 * what the calls return, then reads back what they left there. InstallePcmFake has to come first,
 * because the operations follow gFake without testing it. A stream is only the address of one of
 * two static integers, which tells playback from capture. The lists ecritures, lectures and
 * reprises are scripts taken from the front, one entry a call; once a list is empty the default
 * behaviour returns.
 */
#include "toolkit/sound/IxelPcmFake.h"

#include <cerrno>
#include <algorithm>
#include <cstring>

namespace {
namespace pcmfake {

PcmFake* gFake = nullptr;
// Stays across resets: their addresses serve as the fake's stream handles.
int32_t gFlux = 0;         // a playback PcmFlux* points at it
int32_t gFluxCapture = 0;  // a capture one at this: each keeps its own frame size

int32_t Ouvre(PcmFlux** out, const char* name) {
  *out = nullptr;
  const std::string nom = name != nullptr ? name : "";
  // Recorded before the refusals are looked at, so ouverts also lists the names that failed to
  // open.
  gFake->ouverts.push_back(nom);
  for (const std::string& r : gFake->refuses)
    if (r == nom) return -ENOENT;
  *out = reinterpret_cast<PcmFlux*>(&gFlux);
  return 0;
}
int32_t Ferme(PcmFlux*) {
  ++gFake->nbFermetures;
  return 0;
}
int32_t NonBloquant(PcmFlux*, int32_t) { return 0; }
int32_t ParametresMateriel(PcmFlux* flux, int16_t bits, int16_t channels, uint32_t rate, uint32_t* granted,
                           const char** operation) {
  // Only a negative echecMateriel fails the step; the frame sizes and *granted are then left as
  // they were.
  if (gFake->echecMateriel < 0) {
    *operation = "snd_pcm_hw_params_set_format";
    return gFake->echecMateriel;
  }
  // Two channels of 16 bits give 4 bytes a frame. Ecrit and Lit turn frames into bytes with this
  // size, so it must be set before data moves.
  const int32_t parTrame = channels * (bits == 8 ? 1 : 2);
  if (flux == reinterpret_cast<PcmFlux*>(&gFluxCapture)) gFake->octetsParTrameCapture = parTrame;
  else gFake->octetsParTrame = parTrame;
  *granted = gFake->tauxAccorde != 0 ? gFake->tauxAccorde : rate;
  return 0;
}
int32_t Tailles(PcmFlux*, int32_t frames, int32_t periods, int32_t* buffer, int32_t* period, const char**) {
  *buffer = frames;
  *period = gFake->periodeAccordee != 0 ? gFake->periodeAccordee : frames / (periods > 0 ? periods : 1);
  gFake->tampon = *buffer;
  gFake->periode = *period;
  return 0;
}
int32_t Applique(PcmFlux*, int32_t startThreshold, int32_t availMin, const char**) {
  gFake->seuil = startThreshold;
  gFake->minimum = availMin;
  return 0;
}
int32_t Disponible(PcmFlux*) { return gFake->disponible; }
int32_t Ecrit(PcmFlux*, const void* frames, int32_t count) {
  ++gFake->nbEcritures;
  int32_t r = count;
  if (!gFake->ecritures.empty()) {
    r = gFake->ecritures.front();
    gFake->ecritures.erase(gFake->ecritures.begin());
    // The cap keeps the copy below inside the caller's count frames. A negative scripted answer
    // passes through and records no bytes.
    if (r > count) r = count;
  }
  if (r > 0) {
    // The room shrinks with each accepted write and stops at 0: 100 less 150 gives 0. Playing
    // never refills it, so a test that needs more room sets disponible again.
    gFake->disponible = gFake->disponible > r ? gFake->disponible - r : 0;
    const auto* b = static_cast<const uint8_t*>(frames);
    gFake->octets.insert(gFake->octets.end(), b, b + static_cast<size_t>(r) * static_cast<size_t>(gFake->octetsParTrame));
  }
  return r;
}
int32_t Recupere(PcmFlux*, int32_t) {
  ++gFake->nbRecuperations;
  return gFake->recuperation;
}
int32_t Demarre(PcmFlux*) {
  ++gFake->nbDemarrages;
  return 0;
}
int32_t Pause(PcmFlux*, int32_t on) {
  ++(on ? gFake->nbPauses : gFake->nbReprises);
  return 0;
}
int32_t Etat(PcmFlux*) { return gFake->etat; }
int32_t DisponibleEtDelai(PcmFlux*, int32_t* avail, int32_t* delay) {
  *avail = gFake->disponible > 0 ? gFake->disponible : 0;
  *delay = 0;
  return 0;
}
const char* TexteErreur(int32_t code) { return code == 0 ? "Success" : std::strerror(code < 0 ? -code : code); }
void Dort(int32_t ms) { gFake->sommeils.push_back(ms); }

int32_t OuvreCapture(PcmFlux** out, const char* name) {
  ++gFake->nbOuverturesCapture;
  const int32_t r = Ouvre(out, name);
  // Ouvre hands out the playback address; it is swapped for the capture one only on success, so a
  // refused name still leaves null.
  if (*out != nullptr) *out = reinterpret_cast<PcmFlux*>(&gFluxCapture);
  return r;
}
int32_t Lit(PcmFlux*, void* frames, int32_t count) {
  gFake->demandes.push_back(count);
  int32_t limite = count;
  if (!gFake->lectures.empty()) {
    const int32_t r = gFake->lectures.front();
    gFake->lectures.erase(gFake->lectures.begin());
    if (r < 0) return r;
    // A scripted count can only lower the request; a scripted 0 ends as -EAGAIN below.
    if (r < limite) limite = r;
  }
  const int32_t parTrame = gFake->octetsParTrameCapture > 0 ? gFake->octetsParTrameCapture : 1;
  const size_t reste = gFake->entree.size() - std::min(gFake->positionEntree, gFake->entree.size());
  // Only whole frames are given: 7 bytes left at 2 bytes a frame make 3 frames, and the odd byte
  // stays unread.
  const int32_t trames = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(limite), reste / static_cast<size_t>(parTrame)));
  if (trames <= 0) return -EAGAIN;
  const size_t octets = static_cast<size_t>(trames) * static_cast<size_t>(parTrame);
  std::memcpy(frames, gFake->entree.data() + gFake->positionEntree, octets);
  gFake->positionEntree += octets;
  return trames;
}
int32_t Reprend(PcmFlux*) {
  ++gFake->nbReprisesSuspension;
  if (gFake->reprises.empty()) return 0;
  const int32_t r = gFake->reprises.front();
  gFake->reprises.erase(gFake->reprises.begin());
  return r;
}
int32_t Prepare(PcmFlux*) {
  ++gFake->nbPreparations;
  return 0;
}

const PcmApi kFake = {Ouvre, Ferme, NonBloquant, ParametresMateriel, Tailles, Applique, Disponible, Ecrit,
                      Recupere, Demarre, Pause, Etat, DisponibleEtDelai, TexteErreur, Dort,
                      OuvreCapture, Lit, Reprend, Prepare};

}  // namespace pcmfake
}  // namespace

PcmFake* InstallePcmFake() {
  // Stays across resets: cleared by each install.
  static PcmFake fake;
  // The record keeps its address from one install to the next, so a pointer from an earlier
  // install sees the cleared fields.
  fake = PcmFake{};
  pcmfake::gFake = &fake;
  SetPcmApi(&pcmfake::kFake);
  return &fake;
}

void RetirePcmFake() { SetPcmApi(nullptr); }
