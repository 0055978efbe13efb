/*
 * Pulls samples from a non-blocking PCM input, through the function table of a PcmApi, into
 * fixed-size buffers held in one global state. Opening drops any earlier capture, negotiates the
 * device's format and builds the buffers, whose memory is either allocated here or borrowed from a
 * recording's record. The stream must be prepared before it is read: the analysis opening does so
 * itself, a recording does so in its start call. Each read call then tops up one buffer, and
 * during a recording a filled buffer moves the ring to the next. Errors are kept as a flag and a
 * text that outlive the device.
 */
#include "engine/devices/CapturePcm.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/devices/EntreeNumerique.h"
#include "engine/devices/Peripheriques.h"
#include "engine/hooks/ServicesDialogues.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelPcm.h"

namespace {
namespace capturepcm {

constexpr int32_t kMorceau = 200;         // frames per read
constexpr int32_t kTamponDevice = 102400;  // frames asked for the device's buffer
// Limit for a capture that owns its buffers; a recording is held further to the 16 pointers of its
// record.
constexpr int16_t kMaxTampons = 64;

struct EtatCapture {
  const PcmApi* api = nullptr;
  PcmFlux* flux = nullptr;
  bool erreur = false;
  bool signalee = false;  // shown once: the dialogs ask after every event
  char texte[600] = "";
  std::vector<uint8_t> lecture;  // period x 8 bytes
  std::vector<TamponCapture> tampons;
  // Describes the buffers now in `tampons`, so it may change only when that list is empty or about
  // to be released.
  bool tamponsPropres = true;    // the data blocks are the capture's own
  bool enregistre = false;
  // bascule flips each time a buffer is filled; basculeVue is the value last copied by the
  // recording's read.
  bool bascule = false, basculeVue = false;
  EnregistrementAudio* enregistrement = nullptr;
  int32_t taux = 0;
  // Both in ticks, not milliseconds.
  int32_t debut = 0, pause = 0;
  bool enMarche = false;
};
EtatCapture gCapture;

void LibereTampons() {
  if (gCapture.tamponsPropres)
    for (TamponCapture& t : gCapture.tampons) IxelDisposePtr(reinterpret_cast<Ptr>(t.donnees));
  gCapture.tampons.clear();
  gCapture.lecture.clear();
  gCapture.lecture.shrink_to_fit();
}

// The buffers, the API pointer and the error text stay, so a failure can still be reported and the
// captured bytes still copied after the device is closed.
void Ferme() {
  if (gCapture.flux != nullptr && gCapture.api != nullptr) gCapture.api->ferme(gCapture.flux);
  gCapture.flux = nullptr;
  gCapture.taux = 0;
}

void ResetCapture() {
  // Both releases come before the state is overwritten, or the stream and the blocks would be lost
  // with their pointers.
  Ferme();
  LibereTampons();
  gCapture = EtatCapture{};
}
[[maybe_unused]] const bool kCaptureReset = RegisterStateReset(StateLayer::kEngine, ResetCapture);

void NomEntree(char* out, size_t size) {
  // Zeroed first, so the name is an empty string if the configuration fills nothing in.
  SlotPeripherique slot{};
  PeripheriquesConfiguration(1, &slot);
  std::snprintf(out, size, "%s", slot.internalName);
}

const char* TexteAlsa(int32_t code) {
  // There is no API before the first opening. The result goes to a "%s", so a null becomes an
  // empty string.
  const char* t = gCapture.api != nullptr ? gCapture.api->texteErreur(code) : nullptr;
  return t != nullptr ? t : "";
}

// "%s %s %s": the input's name, the operation, the library's text for the code.
void Erreur(const char* operation, int32_t code) {
  char nom[256];
  NomEntree(nom, sizeof nom);
  std::snprintf(gCapture.texte, sizeof gCapture.texte, "%s %s %s", nom, operation, TexteAlsa(code));
  gCapture.erreur = true;
  // A new error may be shown again even when an earlier one already was.
  gCapture.signalee = false;
}

bool IndexValide(int16_t index) { return index >= 0 && index < static_cast<int16_t>(gCapture.tampons.size()); }

void Avance() {
  gCapture.bascule = !gCapture.bascule;
  EnregistrementAudio* r = gCapture.enregistrement;
  // With a ring of 4 the index runs 0, 1, 2, 3, 0, while nbRemplis goes on counting past the
  // ring's length. Outside a running recording only the toggle above changes.
  if (gCapture.enregistre && r != nullptr) {
    r->indexTampon = static_cast<int16_t>(r->indexTampon + 1);
    if (r->indexTampon >= r->nbTampons) r->indexTampon = 0;
    ++r->nbRemplis;
  }
}

// Reads into a buffer that is not full: at most the room left per chunk. False on a failure
// that is not an overrun, a suspend or "nothing yet".
bool Remplit(TamponCapture& t) {
  const PcmApi* api = gCapture.api;
  while (t.rempli < t.capacite) {
    // With a capacity of 1000 frames and 900 read, this asks for 100 instead of 200. At 4 bytes
    // per frame they land at byte 3600.
    const int32_t demande = std::min(kMorceau, t.capacite - t.rempli);
    uint8_t* ou = t.donnees + static_cast<size_t>(t.rempli) * static_cast<size_t>(t.octetsParTrame);
    const int32_t r = api->lit(gCapture.flux, ou, demande);
    if (r > 0) {
      // Never counts more than was asked, which keeps rempli within the capacity.
      t.rempli += std::min(r, demande);
      api->disponible(gCapture.flux);
      continue;
    }
    // Nothing is ready in non-blocking mode. The buffer keeps its partial fill and the next call
    // continues from there.
    if (r == 0 || r == -EAGAIN) break;
    // The stream was suspended: resuming is retried while the device answers "not yet", and a
    // refusal falls back to a fresh prepare. The caller sees no failure, only a buffer that is not
    // full yet.
    if (r == -ESTRPIPE) {
      int32_t e = 0;
      while ((e = api->reprend(gCapture.flux)) == -EAGAIN) api->dort(1000);
      if (e < 0) api->prepare(gCapture.flux);
      break;
    }
    // An overrun: the stream is prepared again and the frames already in the buffer are kept, so
    // the recording goes on after a gap.
    if (r == -EPIPE) {
      api->prepare(gCapture.flux);
      break;
    }
    Erreur("xrun_recovery", r);
    return false;
  }
  return true;
}

}  // namespace capturepcm
}  // namespace

using namespace capturepcm;

bool OuvreCaptureDigit(bool stereo, int32_t rate, int16_t bits, int16_t count, int32_t frames,
                       EnregistrementAudio* record) {
  char nom[256];
  NomEntree(nom, sizeof nom);
  Ferme();
  LibereTampons();
  // Chosen before the text below is built, because TexteAlsa asks this API for its messages.
  gCapture.api = PcmPourPeripherique(nom);
  std::snprintf(gCapture.texte, sizeof gCapture.texte, "%s %s %s", nom, "", TexteAlsa(0));
  gCapture.erreur = false;
  gCapture.signalee = false;
  gCapture.enregistre = false;
  gCapture.enregistrement = nullptr;
  // Any depth other than 8 is taken as 16.
  bits = bits == 8 ? 8 : 16;
  const int16_t canaux = stereo ? 2 : 1;
  // 16-bit stereo gives 4 bytes per frame. The check that follows multiplies in 64 bits, so large
  // requests cannot wrap around the limit; 4 buffers of 4410 such frames make 70560 bytes.
  const int16_t parTrame = static_cast<int16_t>((bits / 8) * canaux);
  // The sizes asked are checked before anything is allocated.
  if (count < 1 || count > kMaxTampons || frames < 1 || rate < 1 ||
      static_cast<int64_t>(count) * frames * parTrame > kCaptureMaxOctets ||
      (record != nullptr && (count > record->nbTampons || count > kMaxTamponsEnregistrement ||
                             static_cast<int64_t>(frames) * parTrame > record->tailleTampon)))
    return false;
  const PcmApi* api = gCapture.api;
  int32_t err = api->ouvreCapture(&gCapture.flux, nom);
  if (err < 0) err = api->ouvreCapture(&gCapture.flux, "plughw:0,0");
  if (err < 0) {
    // A null stream is what the rest of the code takes for "closed".
    gCapture.flux = nullptr;
    Erreur("snd_pcm_open", err);
    return false;
  }
  const char* operation = "";
  if ((err = api->nonBloquant(gCapture.flux, 1)) < 0) {
    Erreur("snd_pcm_nonblock IN", err);
    Ferme();
    return false;
  }
  uint32_t accorde = 0;
  if ((err = api->parametresMateriel(gCapture.flux, bits, canaux, static_cast<uint32_t>(rate), &accorde, &operation)) < 0) {
    Erreur(operation, err);
    Ferme();
    return false;
  }
  gCapture.taux = static_cast<int32_t>(accorde);
  if (accorde != static_cast<uint32_t>(rate)) {
    // The capture goes on at the granted rate.
    std::snprintf(gCapture.texte, sizeof gCapture.texte, "%s %s %s", nom, "val!=sampleRate",
                  TexteAlsa(static_cast<int32_t>(accorde)));
    // The flag is raised although the opening succeeds, so a true result and a pending error can
    // go together. Code that needs the real rate reads it with GetTauxCapture.
    gCapture.erreur = true;
  }
  // The lower bound of 1 avoids a division by zero just below for rates under 10. At 44100 the
  // period is 4410 frames and 102400 / 4410 asks for 23 periods.
  const int32_t periodeVoulue = std::max<int32_t>(static_cast<int32_t>(accorde) / 10, 1);  // 100 ms
  int32_t tampon = 0, periode = 0;
  if ((err = api->tailles(gCapture.flux, kTamponDevice, std::max(kTamponDevice / periodeVoulue, 1), &tampon, &periode,
                          &operation)) < 0) {
    Erreur(operation, err);
    Ferme();
    return false;
  }
  if (periode < 1) periode = periodeVoulue;
  gCapture.lecture.assign(static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(periode) * 8, kCaptureMaxOctets)), 0);
  if ((err = api->applique(gCapture.flux, 1, 1, &operation)) < 0) {
    Erreur(operation, err);
    Ferme();
    // The read area was allocated just above, so from here on a failure releases it too.
    LibereTampons();
    return false;
  }
  // Set before the loop, because a failure inside it calls LibereTampons, which must dispose of
  // the capture's own blocks and leave the record's alone.
  gCapture.tamponsPropres = record == nullptr;
  for (int16_t i = 0; i < count; ++i) {
    TamponCapture t{};
    t.capacite = frames;
    t.periode = periode;
    t.bits = bits;
    t.octetsParTrame = parTrame;
    t.stereo = stereo ? 1 : 0;
    t.donnees = record != nullptr ? record->tampons[i]
                                  : reinterpret_cast<uint8_t*>(IxelNewPtrClear(frames * parTrame, FourCC("T109")));
    if (t.donnees == nullptr) {
      LibereTampons();
      Ferme();
      return false;
    }
    gCapture.tampons.push_back(t);
  }
  return true;
}

bool OuvreEntreeAnalyse(int32_t rate, int16_t bits, int16_t count, int32_t frames) {
  if (!OuvreCaptureDigit(false, rate, bits, count, frames, nullptr)) return false;
  const int32_t err = gCapture.api->prepare(gCapture.flux);
  if (err < 0) {
    Erreur("snd_pcm_prepare", err);
    return false;
  }
  return true;
}

bool OuvreEnregistrementAudio(EnregistrementAudio* record) {
  if (record == nullptr || record->nbTampons < 1) return false;
  // tailleTampon is in bytes and is halved once for stereo and once for 16 bits: 17640 bytes of
  // 16-bit stereo are 4410 frames.
  int32_t trames = record->tailleTampon;
  if (record->stereo) trames /= 2;
  if (record->bits != 8) trames /= 2;
  const int32_t taux = static_cast<int32_t>(record->sampleRate >> 16);
  if (!OuvreCaptureDigit(record->stereo != 0, taux, record->bits, record->nbTampons, trames, record)) return false;
  gCapture.bascule = gCapture.basculeVue = false;
  // Set only after the opening, which clears it. The record is kept by pointer, so it must outlive
  // the recording.
  gCapture.enregistrement = record;
  return true;
}

bool RazTamponCapture(int16_t index) {
  if (!IndexValide(index)) return false;
  // Only the counters go back; the old samples stay in the block until they are overwritten.
  gCapture.tampons[static_cast<size_t>(index)].rempli = 0;
  gCapture.tampons[static_cast<size_t>(index)].plein = 0;
  return true;
}

bool LitTamponCapture(int16_t index) {
  if (!IndexValide(index) || gCapture.flux == nullptr) {
    std::printf("badbuff\n");
    return false;
  }
  TamponCapture& t = gCapture.tampons[static_cast<size_t>(index)];
  // True is returned only by the call that completes the buffer. A full one gives false until
  // RazTamponCapture empties it.
  if (t.plein) return false;
  if (t.rempli >= t.capacite) t.rempli = 0;
  if (!Remplit(t)) return false;
  if (t.rempli < t.capacite) return false;
  t.plein = 1;
  Avance();
  return true;
}

bool LitEnregistrementAudio(EnregistrementAudio* record) {
  // Here true means "no device failure", not "full": a missing record, a closed device and a bad
  // index all answer true.
  if (record == nullptr || gCapture.flux == nullptr) return true;
  const int16_t index = record->indexTampon;
  if (!IndexValide(index)) {
    std::printf("badbuff\n");
    return true;
  }
  TamponCapture& t = gCapture.tampons[static_cast<size_t>(index)];
  // The ring has caught up with a buffer nobody has emptied yet, so nothing is read over it.
  if (t.plein) {
    gCapture.basculeVue = gCapture.bascule;
    return true;
  }
  if (t.rempli >= t.capacite) t.rempli = 0;
  if (!Remplit(t)) return false;
  if (t.rempli >= t.capacite) {
    t.plein = 1;
    Avance();
    gCapture.basculeVue = gCapture.bascule;
  }
  return true;
}

uint8_t* GetDonneesTampon(int16_t index) { return IndexValide(index) ? gCapture.tampons[static_cast<size_t>(index)].donnees : nullptr; }

const TamponCapture* GetTamponCapture(int16_t index) {
  return IndexValide(index) ? &gCapture.tampons[static_cast<size_t>(index)] : nullptr;
}

int32_t FermeCaptureDigit(void* destination, int16_t index) {
  if (gCapture.flux == nullptr && gCapture.tampons.empty()) return 0;
  Ferme();
  int32_t octets = 0;
  // The bytes are copied before LibereTampons frees them, and the destination must have room for
  // rempli x octetsParTrame, for example 4410 x 4 = 17640. An index outside the list closes
  // everything and returns 0.
  if (IndexValide(index)) {
    const TamponCapture& t = gCapture.tampons[static_cast<size_t>(index)];
    octets = t.rempli * t.octetsParTrame;
    if (destination != nullptr && octets > 0) std::memcpy(destination, t.donnees, static_cast<size_t>(octets));
  }
  LibereTampons();
  gCapture.enregistre = false;
  gCapture.enregistrement = nullptr;
  return octets;
}

void FermeEnregistrementAudio() {
  Ferme();
  // Forced so that the record's memory is never disposed of here, whatever the last opening set.
  gCapture.tamponsPropres = false;  // the record's
  LibereTampons();
  gCapture.tamponsPropres = true;
  gCapture.enregistre = false;
  gCapture.enregistrement = nullptr;
}

bool DemarreEnregistrementAudio(EnregistrementAudio* record) {
  if (record == nullptr || gCapture.flux == nullptr) return false;
  record->indexTampon = 0;
  record->nbRemplis = 0;
  gCapture.enregistrement = record;
  gCapture.enregistre = true;
  // Opening a recording does not prepare the stream, so it is done here, before the first read.
  const int32_t err = gCapture.api->prepare(gCapture.flux);
  if (err < 0) {
    Erreur("snd_pcm_prepare", err);
    return false;
  }
  return true;
}

int32_t PauseEnregistrementAudio(EnregistrementAudio* record) {
  // From here a buffer that fills no longer moves the ring, so indexTampon keeps naming the buffer
  // whose size is returned.
  gCapture.enregistre = false;
  if (gCapture.flux != nullptr) gCapture.api->pause(gCapture.flux, 1);
  if (record == nullptr || !IndexValide(record->indexTampon)) return 0;
  const TamponCapture& t = gCapture.tampons[static_cast<size_t>(record->indexTampon)];
  return t.rempli * t.octetsParTrame;
}

bool FormatEnregistrementAudio(EnregistrementAudio* record) {
  if (record == nullptr) return true;
  // Unsigned on purpose: 44100 x 65536 does not fit in a signed 32-bit integer.
  record->sampleRate = 44100u << 16;
  record->bits = 16;
  record->stereo = GetReglagesEntreeNumerique()->Stereo != 0 ? 1 : 0;
  record->formatPropose = 1;
  return true;
}

int32_t LatenceCapture(int32_t) { return 0; }

void SignaleErreurCapture() {
  if (!gCapture.erreur || gCapture.signalee) return;
  gCapture.signalee = true;
  Avertissement(nullptr, 1, gCapture.texte);
}

bool IsErreurCapture() { return gCapture.erreur; }
const char* GetErreurCapture() { return gCapture.texte; }
bool IsCaptureOuverte() { return gCapture.flux != nullptr; }
int32_t GetTauxCapture() { return gCapture.taux; }

int32_t SetControleEntree(int32_t, int32_t) { return 0; }
int32_t GetControleEntree(int32_t, int32_t*) { return 0; }
bool EstFormatSimple(int32_t capabilities) { return (capabilities & 0x80) == 0 && (capabilities & 0x100) == 0; }

void SetHorlogeCapture(int32_t ms) {
  // Moves the start back so that the clock reads ms now: 1000 ms is 60 ticks. The product is taken
  // in 64 bits because ms x 60 passes 32 bits after about ten hours.
  gCapture.debut = static_cast<int32_t>(TickCount()) - static_cast<int32_t>(static_cast<int64_t>(ms) * 60 / 1000);
}
int32_t GetHorlogeCapture() {
  // While paused the end is the tick of the pause, so the reading stands still. 90 ticks give 1500
  // ms.
  const int32_t fin = gCapture.enMarche ? static_cast<int32_t>(TickCount()) : gCapture.pause;
  return static_cast<int32_t>(static_cast<int64_t>(fin - gCapture.debut) * 1000 / 60);
}
void PauseHorlogeCapture() {
  gCapture.enMarche = false;
  gCapture.pause = static_cast<int32_t>(TickCount());
}
void ReprendHorlogeCapture() {
  gCapture.enMarche = true;
  // Shifts the start by the length of the pause, so paused time is not counted: stopped at tick
  // 600 and resumed at 900, it moves by 300. It relies on the tick stored by PauseHorlogeCapture,
  // which has to come first.
  gCapture.debut += static_cast<int32_t>(TickCount()) - gCapture.pause;
}
