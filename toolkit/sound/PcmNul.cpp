/*
 * Simulates a playback device from the steady clock: ecrites counts the frames accepted, Jouees
 * works out how many have been played since the start, and the difference fills a pretend buffer.
 * Ecrit takes only what fits, so a caller that feeds the stream is held to the sample rate.
 * Materiel and Tailles come before the first write, as they set the frame size and the buffer. For
 * a "wav:" stream the accepted frames also go to the file. The functions at the end choose between
 * this table and the others.
 */
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "toolkit/core/IxelEnvironment.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelPcm.h"
#include "toolkit/sound/IxelWav.h"

// Two drivers paced by the clock, as a device plays: "null" drops the frames, "wav:PATH" writes
// them into a WAV file (its header kept up to date after every write).
struct PcmFlux {
  bool fichier = false;
  FILE* f = nullptr;
  int16_t bits = 16, canaux = 2;
  uint32_t taux = 44100;
  int32_t tampon = 0, periode = 0;
  int64_t ecrites = 0;       // frames taken since the start
  int64_t joueesAvant = 0;   // frames played before the last start
  bool enMarche = false, enPause = false;
  std::chrono::steady_clock::time_point depart{};
  int64_t octetsDonnees = 0;
};

namespace {

// At 44100 Hz, 500000 microseconds after the start add 22050 frames to joueesAvant. The result
// stops at ecrites, since frames not yet written cannot have played; this also keeps the free room
// within tampon.
int64_t Jouees(const PcmFlux* f) {
  if (!f->enMarche) return f->joueesAvant;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - f->depart).count();
  const int64_t n = f->joueesAvant + us * static_cast<int64_t>(f->taux) / 1000000;
  return n < f->ecrites ? n : f->ecrites;
}

void EcritEntete(PcmFlux* f) {
  if (f->f == nullptr) return;
  const int32_t parTrame = f->canaux * (f->bits / 8);
  const int64_t trames = parTrame > 0 ? f->octetsDonnees / parTrame : 0;
  int32_t longueur = 0;
  // With both loop bounds 0 no loop chunks are added, so the header's length depends on the format
  // alone and each rewrite covers exactly the previous one.
  Handle h = MakeWavHeader(static_cast<int32_t>(f->taux), f->bits, f->canaux, 0,
                           static_cast<int32_t>(trames > 0x3FFFFFFF ? 0x3FFFFFFF : trames), 0, 0, 0, &longueur);
  if (h == nullptr) return;
  const int32_t n = IxelGetHandleSize(h);
  std::fseek(f->f, 0, SEEK_SET);
  std::fwrite(*h, 1, static_cast<size_t>(n), f->f);
  IxelDisposeHandle(h);
  // Back to the end, or the next samples would overwrite the first ones. The flush lets the file
  // be read while the stream is still open.
  std::fseek(f->f, 0, SEEK_END);
  std::fflush(f->f);
}

int32_t Ouvre(PcmFlux** out, const char* name) {
  if (out == nullptr || name == nullptr) return -EINVAL;
  auto* f = new PcmFlux;
  if (std::strncmp(name, "wav:", 4) == 0) {
    f->fichier = true;
    f->f = std::fopen(name + 4, "wb");
    if (f->f == nullptr) {
      // errno is copied before the delete, which may change it; EIO stands in for 0 so that the
      // answer is always negative.
      const int e = errno;
      delete f;
      return -(e != 0 ? e : EIO);
    }
  }
  *out = f;
  return 0;
}

int32_t Ferme(PcmFlux* f) {
  if (f == nullptr) return 0;
  if (f->f != nullptr) {
    EcritEntete(f);
    std::fclose(f->f);
  }
  delete f;
  return 0;
}

int32_t NonBloquant(PcmFlux*, int32_t) { return 0; }

int32_t Materiel(PcmFlux* f, int16_t bits, int16_t channels, uint32_t rate, uint32_t* granted, const char**) {
  f->bits = bits == 8 ? 8 : 16;
  f->canaux = channels;
  f->taux = rate > 0 ? rate : 44100;
  if (granted != nullptr) *granted = f->taux;
  // Reserves the header's place, with a length of zero frames, ahead of the first samples. Without
  // it the rewrite after the first write would land on sample data.
  if (f->fichier) EcritEntete(f);
  return 0;
}

int32_t Tailles(PcmFlux* f, int32_t frames, int32_t periods, int32_t* buffer, int32_t* period, const char**) {
  f->tampon = frames > 0 ? frames : 1;
  f->periode = periods > 0 ? f->tampon / periods : f->tampon;
  // 4096 frames in 4 periods give 1024, but 2 frames in 4 periods would give 0, hence the floor of
  // 1.
  if (f->periode <= 0) f->periode = 1;
  if (buffer != nullptr) *buffer = f->tampon;
  if (period != nullptr) *period = f->periode;
  return 0;
}

int32_t Applique(PcmFlux*, int32_t, int32_t, const char**) { return 0; }

int32_t Disponible(PcmFlux* f) {
  // With a buffer of 4096, 10000 frames written and 7000 played, 3000 are waiting and 1096 can be
  // taken.
  const int64_t enAttente = f->ecrites - Jouees(f);
  const int64_t libre = f->tampon - enAttente;
  return static_cast<int32_t>(libre < 0 ? 0 : libre);
}

int32_t Ecrit(PcmFlux* f, const void* frames, int32_t count) {
  const int32_t libre = Disponible(f);
  const int32_t n = count < libre ? count : libre;
  // A full buffer answers -EAGAIN, as does a count of 0; a partly full one takes the first n
  // frames and the caller must offer the rest again.
  if (n <= 0) return -EAGAIN;
  if (f->f != nullptr) {
    const size_t octets = static_cast<size_t>(n) * static_cast<size_t>(f->canaux) * (f->bits / 8);
    std::fwrite(frames, 1, octets, f->f);
    f->octetsDonnees += static_cast<int64_t>(octets);
    EcritEntete(f);
  }
  f->ecrites += n;
  return n;
}

int32_t Recupere(PcmFlux*, int32_t) { return 0; }

int32_t Demarre(PcmFlux* f) {
  // On a running stream this does nothing: moving depart would lose the time already played. A
  // start after a pause goes on from joueesAvant.
  if (!f->enMarche) {
    f->depart = std::chrono::steady_clock::now();
    f->enMarche = true;
    f->enPause = false;
  }
  return 0;
}

int32_t Pause(PcmFlux* f, int32_t on) {
  if (on && f->enMarche) {
    // Must come before enMarche is cleared, as Jouees reads the clock only while the stream runs.
    // Pausing a stream that is not running changes nothing.
    f->joueesAvant = Jouees(f);
    f->enMarche = false;
    f->enPause = true;
  } else if (!on && f->enPause) {
    Demarre(f);
  }
  return 0;
}

int32_t Etat(PcmFlux* f) { return f->enPause ? kPcmEnPause : f->enMarche ? kPcmAutre : kPcmPrepare; }

int32_t DisponibleEtDelai(PcmFlux* f, int32_t* avail, int32_t* delay) {
  if (avail != nullptr) *avail = Disponible(f);
  if (delay != nullptr) *delay = static_cast<int32_t>(f->ecrites - Jouees(f));
  return 0;
}

const char* TexteErreur(int32_t code) { return std::strerror(code < 0 ? -code : code); }

void Dort(int32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// These drivers play only.
int32_t OuvreCapture(PcmFlux** out, const char*) {
  *out = nullptr;
  return -ENODEV;
}
int32_t Lit(PcmFlux*, void*, int32_t) { return -EBADFD; }
int32_t Reprend(PcmFlux*) { return 0; }
int32_t Prepare(PcmFlux*) { return 0; }

const PcmApi kPcmHorloge = {Ouvre,  Ferme,   NonBloquant, Materiel, Tailles, Applique,          Disponible, Ecrit,
                            Recupere, Demarre, Pause,       Etat,     DisponibleEtDelai, TexteErreur, Dort,
                            OuvreCapture, Lit, Reprend, Prepare};

}  // namespace

const PcmApi* PcmHorlogeApi() { return &kPcmHorloge; }

const PcmApi* PcmPourPeripherique(const char* name) {
  const PcmApi* installee = GetPcmApi();
  // GetPcmApi gives the ALSA table when none is installed, so a different pointer means another
  // table was put in place on purpose.
  if (installee != AlsaPcmApi()) return installee;
  if (name != nullptr && (std::strcmp(name, "null") == 0 || std::strncmp(name, "wav:", 4) == 0)) return &kPcmHorloge;
  return installee;
}

const char* PeripheriquePcmEnvironnement() {
  if (GetPcmApi() != AlsaPcmApi()) return nullptr;
  const char* v = GetEnvironmentValue("TESSARO_SORTIE_DIGIT");
  // A variable set to an empty text counts as not set.
  return v != nullptr && v[0] != 0 ? v : nullptr;
}
