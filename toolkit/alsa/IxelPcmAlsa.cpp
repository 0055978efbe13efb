// The PCM table on ALSA.
#include <alsa/asoundlib.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "toolkit/sound/IxelPcm.h"

namespace {
namespace pcmalsa {

// The library's own messages on stderr stay quiet: failures reach the program as codes.
void Silencieux(const char*, int, const char*, int, const char*, ...) {}
// The handler is global to the library, so each function here that may be the first to touch ALSA
// calls this: the two opens and the device listing. Setting it again changes nothing.
void FaitTaireAlsa() { snd_lib_error_set_handler(Silencieux); }

snd_pcm_t* Pcm(PcmFlux* flux) { return reinterpret_cast<snd_pcm_t*>(flux); }

// The hardware parameters between the steps of one open (main thread only).
// Stays across resets: set only within one open.
snd_pcm_hw_params_t* gHw = nullptr;

// On failure *out is null and the negative ALSA code is returned. On success the caller owns the
// stream and gives it back through Ferme.
int32_t Ouvre(PcmFlux** out, const char* name) {
  FaitTaireAlsa();
  snd_pcm_t* pcm = nullptr;
  int err = snd_pcm_open(&pcm, name, SND_PCM_STREAM_PLAYBACK, 0);
  *out = err < 0 ? nullptr : reinterpret_cast<PcmFlux*>(pcm);
  return err;
}

int32_t Ferme(PcmFlux* flux) { return snd_pcm_close(Pcm(flux)); }
int32_t NonBloquant(PcmFlux* flux, int32_t on) { return snd_pcm_nonblock(Pcm(flux), on); }

// First of three steps that share gHw: this one fills it, Tailles narrows it with the buffer and
// period sizes, and Applique hands it to the device. Nothing reaches the hardware before Applique.
// On failure *operation names the ALSA call that refused, next to its code.
int32_t ParametresMateriel(PcmFlux* flux, int16_t bits, int16_t channels, uint32_t rate, uint32_t* granted,
                           const char** operation) {
  // The block is allocated at the first open and kept for later ones; snd_pcm_hw_params_any
  // refills it each time, so no choice of an earlier stream survives.
  if (gHw == nullptr && snd_pcm_hw_params_malloc(&gHw) < 0) {
    *operation = "snd_pcm_hw_params_any";
    return -ENOMEM;
  }
  snd_pcm_t* pcm = Pcm(flux);
  int err = snd_pcm_hw_params_any(pcm, gHw);
  if (err < 0) return *operation = "snd_pcm_hw_params_any", err;
  err = snd_pcm_hw_params_set_rate_resample(pcm, gHw, 1);
  if (err < 0) return *operation = "snd_pcm_hw_params_set_rate_resample", err;
  err = snd_pcm_hw_params_set_access(pcm, gHw, SND_PCM_ACCESS_RW_INTERLEAVED);
  if (err < 0) return *operation = "snd_pcm_hw_params_set_access", err;
  err = snd_pcm_hw_params_set_format(pcm, gHw, bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE);
  if (err < 0) return *operation = "snd_pcm_hw_params_set_format", err;
  err = snd_pcm_hw_params_set_channels(pcm, gHw, static_cast<unsigned>(channels));
  if (err < 0) return *operation = "snd_pcm_hw_params_set_channels", err;
  unsigned int r = rate;
  // The rate is a wish: ALSA replaces r with the nearest one it can give, so the caller must
  // compare *granted with what it asked for.
  err = snd_pcm_hw_params_set_rate_near(pcm, gHw, &r, nullptr);
  if (err < 0) return *operation = "snd_pcm_hw_params_set_rate_near", err;
  *granted = r;
  return 0;
}

// Must follow ParametresMateriel on the same stream, since it works on the gHw left there. Both
// sizes are in frames, and *buffer and *period receive what ALSA settled on, not what was asked.
int32_t Tailles(PcmFlux* flux, int32_t frames, int32_t periods, int32_t* buffer, int32_t* period,
                const char** operation) {
  // Stays across resets: scratch, written whole at each call before it is read.
  static char texte[80];
  snd_pcm_t* pcm = Pcm(flux);
  snd_pcm_uframes_t size = static_cast<snd_pcm_uframes_t>(frames);
  int err = snd_pcm_hw_params_set_buffer_size_near(pcm, gHw, &size);
  if (err < 0) {
    // *operation will point into the static buffer, so the text holds only until the next failure
    // of this kind overwrites it.
    std::snprintf(texte, sizeof(texte), "snd_pcm_hw_params_set_buffer_size_near(%ld)", static_cast<long>(frames));
    *operation = texte;
    return err;
  }
  err = snd_pcm_hw_params_get_buffer_size(gHw, &size);
  if (err < 0) return *operation = "snd_pcm_hw_params_get_buffer_size", err;
  *buffer = static_cast<int32_t>(size);
  // The period comes from the granted buffer, not the requested one: 4096 frames in 4 periods give
  // 1024. A period count of zero or less is taken as 1, which avoids a division by zero.
  snd_pcm_uframes_t p = size / static_cast<snd_pcm_uframes_t>(periods > 0 ? periods : 1);
  int dir = 0;
  err = snd_pcm_hw_params_set_period_size_near(pcm, gHw, &p, &dir);
  if (err < 0) return *operation = "snd_pcm_hw_params_set_period_size", err;
  err = snd_pcm_hw_params_get_period_size(gHw, &p, &dir);
  if (err < 0) return *operation = "snd_pcm_hw_params_get_period_size", err;
  *period = static_cast<int32_t>(p);
  return 0;
}

// Last step of an open. The hardware parameters must be installed first, because the software
// parameters are checked against the buffer they set up. Both thresholds count frames.
int32_t Applique(PcmFlux* flux, int32_t startThreshold, int32_t availMin, const char** operation) {
  snd_pcm_t* pcm = Pcm(flux);
  int err = snd_pcm_hw_params(pcm, gHw);
  if (err < 0) return *operation = "snd_pcm_hw_params", err;
  snd_pcm_sw_params_t* sw = nullptr;
  snd_pcm_sw_params_alloca(&sw);
  err = snd_pcm_sw_params_current(pcm, sw);
  if (err < 0) return *operation = "snd_pcm_sw_params_current", err;
  err = snd_pcm_sw_params_set_start_threshold(pcm, sw, static_cast<snd_pcm_uframes_t>(startThreshold));
  if (err < 0) return *operation = "snd_pcm_sw_params_set_start_threshold", err;
  err = snd_pcm_sw_params_set_avail_min(pcm, sw, static_cast<snd_pcm_uframes_t>(availMin));
  if (err < 0) return *operation = "snd_pcm_sw_params_set_avail_min", err;
  err = snd_pcm_sw_params(pcm, sw);
  if (err < 0) return *operation = "snd_pcm_sw_params", err;
  return 0;
}

// Gives the frames that can be written now, or a negative code such as -EPIPE after an underrun.
int32_t Disponible(PcmFlux* flux) { return static_cast<int32_t>(snd_pcm_avail_update(Pcm(flux))); }
// The count is in frames, not bytes. The result may be smaller than count, or negative; on a
// non-blocking stream a full buffer gives -EAGAIN.
int32_t Ecrit(PcmFlux* flux, const void* frames, int32_t count) {
  return static_cast<int32_t>(snd_pcm_writei(Pcm(flux), frames, static_cast<snd_pcm_uframes_t>(count)));
}
// The last argument keeps the library from printing. ALSA repairs underruns, suspends and
// interrupted calls here, and returns any other error unchanged.
int32_t Recupere(PcmFlux* flux, int32_t error) { return snd_pcm_recover(Pcm(flux), error, 1); }
int32_t Demarre(PcmFlux* flux) { return snd_pcm_start(Pcm(flux)); }
int32_t Pause(PcmFlux* flux, int32_t on) { return snd_pcm_pause(Pcm(flux), on); }
int32_t Etat(PcmFlux* flux) {
  // Only two states have their own code; running, underrun, suspended and the rest all come out as
  // kPcmAutre.
  switch (snd_pcm_state(Pcm(flux))) {
    case SND_PCM_STATE_PREPARED: return kPcmPrepare;
    case SND_PCM_STATE_PAUSED: return kPcmEnPause;
    default: return kPcmAutre;
  }
}
// Reads both values in one call so that they belong to the same moment. They are zeroed on error,
// so the caller never reads stale numbers.
int32_t DisponibleEtDelai(PcmFlux* flux, int32_t* avail, int32_t* delay) {
  snd_pcm_sframes_t a = 0, d = 0;
  int err = snd_pcm_avail_delay(Pcm(flux), &a, &d);
  *avail = err < 0 ? 0 : static_cast<int32_t>(a);
  *delay = err < 0 ? 0 : static_cast<int32_t>(d);
  return err;
}
const char* TexteErreur(int32_t code) { return snd_strerror(code); }
// Splits the time because nanosleep wants less than a second of nanoseconds: 1500 ms become 1 s
// and 500000000 ns. A signal can end the sleep early, as it is not resumed.
void Dort(int32_t ms) {
  struct timespec t{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

int32_t OuvreCapture(PcmFlux** out, const char* name) {
  FaitTaireAlsa();
  snd_pcm_t* pcm = nullptr;
  int err = snd_pcm_open(&pcm, name, SND_PCM_STREAM_CAPTURE, 0);
  *out = err < 0 ? nullptr : reinterpret_cast<PcmFlux*>(pcm);
  return err;
}
int32_t Lit(PcmFlux* flux, void* frames, int32_t count) {
  return static_cast<int32_t>(snd_pcm_readi(Pcm(flux), frames, static_cast<snd_pcm_uframes_t>(count)));
}
int32_t Reprend(PcmFlux* flux) { return snd_pcm_resume(Pcm(flux)); }
int32_t Prepare(PcmFlux* flux) { return snd_pcm_prepare(Pcm(flux)); }

// The entries are matched to the fields of PcmApi by position. Several functions share a
// signature, so a swapped pair would compile without complaint.
const PcmApi kAlsa = {Ouvre, Ferme, NonBloquant, ParametresMateriel, Tailles, Applique, Disponible, Ecrit,
                      Recupere, Demarre, Pause, Etat, DisponibleEtDelai, TexteErreur, Dort,
                      OuvreCapture, Lit, Reprend, Prepare};

}  // namespace pcmalsa
}  // namespace

const PcmApi* AlsaPcmApi() { return &pcmalsa::kAlsa; }

// Finds the n-th device, counted from 0, among those of the wanted direction. Either text pointer
// may be null. The texts are emptied first, so a false result leaves them as empty strings.
bool PcmNomPeripherique(int32_t n, bool input, char* name, int32_t nameSize, char* description,
                        int32_t descriptionSize) {
  if (name != nullptr && nameSize > 0) name[0] = 0;
  if (description != nullptr && descriptionSize > 0) description[0] = 0;
  pcmalsa::FaitTaireAlsa();
  void** hints = nullptr;
  // The test on n comes first, so a negative index returns before any hint list is allocated.
  if (n < 0 || snd_device_name_hint(-1, "pcm", &hints) < 0 || hints == nullptr) return false;
  bool trouve = false;
  int32_t k = 0;
  for (void** h = hints; *h != nullptr && !trouve; ++h) {
    char* nom = snd_device_name_get_hint(*h, "NAME");
    char* desc = snd_device_name_get_hint(*h, "DESC");
    char* io = snd_device_name_get_hint(*h, "IOID");
    // ALSA gives no IOID for a device that works both ways, so a missing one fits input and output
    // alike.
    const bool sens = io == nullptr || std::strcmp(io, input ? "Input" : "Output") == 0;
    if (nom != nullptr && sens && std::strstr(nom, "null") == nullptr) {
      if (k == n) {
        if (name != nullptr) std::snprintf(name, static_cast<size_t>(nameSize), "%s", nom);
        if (description != nullptr)
          std::snprintf(description, static_cast<size_t>(descriptionSize), "%s", desc != nullptr ? desc : "");
        trouve = true;
      }
      // Only accepted devices advance k, so n numbers the filtered list: with n = 2 the third
      // match is returned, however many others were passed over.
      ++k;
    }
    // The hint strings are allocated for the caller and freed on each pass; free accepts the null
    // ones.
    free(nom);
    free(desc);
    free(io);
  }
  snd_device_name_free_hint(hints);
  return trouve;
}
