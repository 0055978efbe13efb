// PCM output of short sounds on ALSA: a background output fed by ALSA's asynchronous
// handler or a timer task, a blocking output, and the beep.
#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelSound.h"
#include "toolkit/sound/IxelWav.h"
#include "toolkit/platform/PlatformSound.h"
#include "toolkit/platform/PlatformTimer.h"

namespace {

// Size of the silence block. Longer gaps are filled by writing it repeatedly.
constexpr int32_t kSilenceFrames = 1000;
constexpr int32_t kBlockingPiece = 128;
constexpr uint32_t kReportInterval = 180;  // ticks

std::string gDeviceName = "default";

// The background output. The feeder and the close take gOutputLock: the close waits for
// a running feeder, a feeder that finds the lock taken returns and feeds on its next call.
std::atomic<bool> gOutputLock{false};
snd_pcm_t* gPcm = nullptr;
snd_async_handler_t* gAsync = nullptr;
int32_t gBytesPerFrame = 0;
Ptr gBuffer = nullptr;  // 'sbuf'
int64_t gLength = 0;    // bytes
// Byte offset in gBuffer of the next frame to write, always a whole number of frames.
int64_t gPosition = 0;
// Says that the output is open and being fed, not that sound is heard: it stays true through the
// trailing silence until the output is closed.
std::atomic<bool> gPlaying{false};
uint32_t gEndTick = 0;  // when the background sound's last frame has played
snd_pcm_uframes_t gBufferFrames = 0;
uint8_t* gSilence = nullptr;  // kSilenceFrames frames of silence of the open format
TimerTask gTask{};
bool gTaskInstalled = false;
uint32_t gLastReport = 0;
bool gReportedOnce = false;

// Stays across resets: loaded once.
Handle gBeep = nullptr;  // 'beep'

// The exchange returns the old value, so false means that this call took the lock. Its acquire
// order pairs with the release in ReleaseOutputLock, so the new holder sees all the state the last
// one wrote.
bool TakeOutputLock(bool wait) {
  while (gOutputLock.exchange(true, std::memory_order_acquire)) {
    if (!wait) return false;
    MicroSleep(1);
  }
  return true;
}
void ReleaseOutputLock() { gOutputLock.store(false, std::memory_order_release); }

snd_pcm_format_t FormatOf(int16_t bits) {
  return bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
}
// Unsigned 8-bit samples rest at 0x80, signed 16-bit ones at 0; zeros in an 8-bit stream would be
// full negative deflection.
uint8_t SilenceByte(int16_t bits) { return bits == 8 ? 0x80 : 0; }

// Writes the sound's frames and then silence while the device takes them; at most one
// buffer's worth per call.
void FeedShortSound() {
  // StartShortSound sets gPlaying before its own first feed, because this test would otherwise
  // turn that feed away.
  if (!gPlaying || !gPcm) return;
  // Without this limit a device that drains quickly could hold the loop, and with it the output
  // lock, without end.
  snd_pcm_uframes_t budget = gBufferFrames;
  snd_pcm_sframes_t avail;
  // A negative count, such as an underrun, ends the loop as 0 does. Writing no more than avail
  // keeps the write from blocking.
  while (budget > 0 && (avail = snd_pcm_avail_update(gPcm)) > 0) {
    snd_pcm_uframes_t want = static_cast<snd_pcm_uframes_t>(avail);
    if (want > budget) want = budget;
    budget -= want;
    // Example: with 66150 frames free and 20000 left, the branch below writes the 20000, then
    // 46150 frames of silence follow as 46 blocks of 1000 and one of 150.
    int64_t leftFrames = (gLength - gPosition) / gBytesPerFrame;
    if (leftFrames >= static_cast<int64_t>(want)) {
      snd_pcm_sframes_t n = snd_pcm_writei(gPcm, gBuffer + gPosition, want);
      if (n < static_cast<snd_pcm_sframes_t>(want)) {
        printf("ixel_sync_callback err\n");
        return;
      }
      gPosition += static_cast<int64_t>(want) * gBytesPerFrame;
      continue;
    }
    if (leftFrames > 0) {
      snd_pcm_sframes_t n = snd_pcm_writei(gPcm, gBuffer + gPosition,
                                           static_cast<snd_pcm_uframes_t>(leftFrames));
      if (n < leftFrames) {
        printf("ixel_sync_callback err\n");
        return;
      }
      gPosition += leftFrames * gBytesPerFrame;
      want -= static_cast<snd_pcm_uframes_t>(leftFrames);
    }
    while (want > 0) {
      snd_pcm_uframes_t piece = want < kSilenceFrames ? want : kSilenceFrames;
      snd_pcm_sframes_t n = snd_pcm_writei(gPcm, gSilence, piece);
      if (n < static_cast<snd_pcm_sframes_t>(piece)) {
        printf("ixel_sync_callback blank err\n");
        return;
      }
      want -= piece;
    }
  }
}

// Must not wait: ALSA's handler runs in a signal that can interrupt the very thread holding the
// lock, and waiting there would never end.
void FeedUnderLock() {
  if (!TakeOutputLock(false)) return;
  FeedShortSound();
  ReleaseOutputLock();
}

void ShortSoundAsyncHandler(snd_async_handler_t*) { FeedUnderLock(); }

void ShortSoundTimerTask(TimerTask* task) {
  // Schedules the next call before feeding, so a turn lost to a taken lock does not stop the
  // chain.
  PrimeTime(task, task->delay);
  FeedUnderLock();
}

// Closes the background output; the caller holds the output lock.
void CloseLocked() {
  // The order matters: feeding is switched off and its callers are removed before the stream they
  // use is closed, and the buffers go last. Each part is tested on its own, so this also cleans up
  // after an open that failed halfway.
  gPlaying = false;
  if (gTaskInstalled) {
    RmvTime(&gTask);
    gTaskInstalled = false;
  }
  if (gAsync) {
    snd_async_del_handler(gAsync);
    gAsync = nullptr;
  }
  gPosition = 0;
  if (gPcm) {
    // Drop discards the queued frames, so a stop is heard at once; a drain would play up to the
    // whole buffer first.
    snd_pcm_drop(gPcm);
    snd_pcm_close(gPcm);
    gPcm = nullptr;
  }
  if (gBuffer) gBuffer = IxelDisposePtr(gBuffer);
  gLength = 0;
  if (gSilence) gSilence = reinterpret_cast<uint8_t*>(IxelDisposePtr(reinterpret_cast<Ptr>(gSilence)));
}

void CloseShortSoundOutput() {
  TakeOutputLock(true);
  CloseLocked();
  ReleaseOutputLock();
}

// Opens and configures the background output; 0, or an error with its message in error.
int OpenShortSoundOutput(int32_t rate, int16_t channels, int16_t bits, char* error, size_t size) {
  // Returns before touching anything if an output is already running. The caller's error text is
  // left as it was.
  if (gPlaying) return 1;
  // 16 bits in 2 channels give 4 bytes. FeedShortSound divides by this value, so it is set before
  // any feeder can run.
  gBytesPerFrame = bits * channels / 8;
  int err = snd_pcm_open(&gPcm, gDeviceName.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
  // From here on, a failure returns with the stream still open; StartShortSound closes it through
  // CloseLocked.
  if (err < 0) {
    gPcm = nullptr;
    snprintf(error, size, "Impossible to open the selected output");
    return err;
  }
  snd_pcm_hw_params_t* hw;
  snd_pcm_hw_params_alloca(&hw);
  const char* step = nullptr;
  unsigned int obtained = static_cast<unsigned int>(rate);
  // Microseconds: a buffer of 1.5 s in periods of 0.375 s, so the feeder has four turns per
  // buffer. The device may grant other values.
  unsigned int bufferTime = 1500000, periodTime = 375000;
  snd_pcm_uframes_t periodFrames = 0;
  int dir = 0;
  // Each step runs only if the one before succeeded, and step keeps the message of the first that
  // failed. The rate must match exactly, else the sound would play at the wrong speed.
  if ((err = snd_pcm_hw_params_any(gPcm, hw)) < 0) step = "Impossible to set default values to the selected output";
  else if ((err = snd_pcm_hw_params_set_rate_resample(gPcm, hw, 1)) < 0) step = "Impossible to set default values to the selected output";
  else if ((err = snd_pcm_hw_params_set_access(gPcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0) step = "Impossible to set interleave mode to the selected output";
  else if ((err = snd_pcm_hw_params_set_format(gPcm, hw, FormatOf(bits))) < 0) step = "Impossible to set bit format to the selected output";
  else if ((err = snd_pcm_hw_params_set_channels(gPcm, hw, static_cast<unsigned>(channels))) < 0) step = "Impossible to set number of channels to the selected output";
  else if ((err = snd_pcm_hw_params_set_rate_near(gPcm, hw, &obtained, nullptr)) < 0) step = "Impossible to set rate to the selected output";
  else if (obtained != static_cast<unsigned int>(rate)) {
    snprintf(error, size, "The selected output cannot manage %dHz sample rate (closest: %d)", rate,
             static_cast<int>(obtained));
    return -1;
  } else if ((err = snd_pcm_hw_params_set_buffer_time_near(gPcm, hw, &bufferTime, &dir)) < 0) step = "Impossible to set buffer time for the selected output";
  else if ((err = snd_pcm_hw_params_get_buffer_size(hw, &gBufferFrames)) < 0) step = "Impossible to set buffer size for the selected output";
  else if ((err = snd_pcm_hw_params_set_period_time_near(gPcm, hw, &periodTime, &dir)) < 0) step = "Impossible to set period time for the selected output";
  else if ((err = snd_pcm_hw_params_get_period_size(hw, &periodFrames, &dir)) < 0) step = "Impossible to get period size for the selected output";
  else if ((err = snd_pcm_hw_params(gPcm, hw)) < 0) step = "Impossible to write parameters to the selected output";
  if (step) {
    snprintf(error, size, "%s", step);
    return err;
  }
  // Guards the division in the start threshold. That threshold is the buffer rounded down to whole
  // periods: 66150 frames with periods of 16537 give 66148.
  if (periodFrames == 0) periodFrames = 1;
  snd_pcm_sw_params_t* sw;
  snd_pcm_sw_params_alloca(&sw);
  if ((err = snd_pcm_sw_params_current(gPcm, sw)) < 0) step = "Impossible to read parameters for the selected output";
  else if ((err = snd_pcm_sw_params_set_start_threshold(gPcm, sw, (gBufferFrames / periodFrames) * periodFrames)) < 0) step = "Impossible to set start threshold to the selected output";
  else if ((err = snd_pcm_sw_params_set_avail_min(gPcm, sw, periodFrames)) < 0) step = "Impossible to set avail min for the selected output";
  else if ((err = snd_pcm_sw_params(gPcm, sw)) < 0) step = "Impossible to write parameters for the selected output";
  if (step) {
    snprintf(error, size, "%s", step);
    return err;
  }
  gSilence = reinterpret_cast<uint8_t*>(IxelNewPtr(kSilenceFrames * gBytesPerFrame, FourCC("sbuf")));
  if (!gSilence) {
    snprintf(error, size, "unknown error");
    return -1;
  }
  memset(gSilence, SilenceByte(bits), static_cast<size_t>(kSilenceFrames * gBytesPerFrame));
  // Not every kind of PCM supports the asynchronous handler, so a refusal is no error: a timer
  // task then feeds the output once per period.
  if (snd_async_add_pcm_handler(&gAsync, gPcm, ShortSoundAsyncHandler, nullptr) < 0) {
    gAsync = nullptr;
    gTask = TimerTask{};
    gTask.routine = ShortSoundTimerTask;
    InsXTime(&gTask);
    gTaskInstalled = true;
    // The 64-bit constant keeps the product from overflowing: 16537 frames at 44100 Hz give 374988
    // microseconds, so 374 ms. A result of 0 is raised to 1 below.
    int32_t periodMs = static_cast<int32_t>((1000000ull * periodFrames / static_cast<unsigned>(rate)) / 1000);
    PrimeTime(&gTask, periodMs > 0 ? periodMs : 1);
  }
  return 0;
}

void ReportOutputError(const char* error) {
  uint32_t now = TickCount();
  // The first error is always shown, later ones only when more than kReportInterval ticks have
  // passed since the last one shown. The unsigned difference stays right when the tick count
  // wraps.
  if (gReportedOnce && now - gLastReport <= kReportInterval) return;
  gReportedOnce = true;
  gLastReport = now;
  IxelErreur("%s", error);
}

// Plays on a stream of its own and returns when the sound has ended, without touching the
// background output or its lock. True means that playing was attempted, even if a write broke off
// early.
bool StartBlocking(const uint8_t* frames, int16_t channels, int32_t rate, int64_t count, int16_t bits) {
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, gDeviceName.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0) return false;
  if (snd_pcm_set_params(pcm, FormatOf(bits), SND_PCM_ACCESS_RW_INTERLEAVED,
                         static_cast<unsigned>(channels), static_cast<unsigned>(rate), 1, 500000) < 0) {
    snd_pcm_close(pcm);
    return false;
  }
  int32_t frameBytes = bits * channels / 8;
  // Short sounds are padded with silence to three quarters of a second: 10000 frames at 44100 Hz
  // become 33075.
  int64_t total = count > static_cast<int64_t>(rate) * 3 / 4 ? count : static_cast<int64_t>(rate) * 3 / 4;
  Ptr padded = IxelNewPtr(static_cast<int32_t>(total * frameBytes), FourCC("wol1"));
  if (!padded) {
    snd_pcm_close(pcm);
    return false;
  }
  memset(padded, SilenceByte(bits), static_cast<size_t>(total * frameBytes));
  memcpy(padded, frames, static_cast<size_t>(count * frameBytes));
  for (int64_t at = 0; at < total;) {
    snd_pcm_uframes_t piece = static_cast<snd_pcm_uframes_t>(total - at < kBlockingPiece ? total - at : kBlockingPiece);
    snd_pcm_sframes_t n = snd_pcm_writei(pcm, padded + at * frameBytes, piece);
    // Underrun, suspend and interruption can be repaired. As at has not moved, the same piece is
    // then written again.
    if (n == -EPIPE || n == -ESTRPIPE || n == -EINTR) {
      if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) break;
      continue;
    }
    if (n <= 0) break;
    at += n;
  }
  // Waits until the queued frames have played; closing straight away would cut off the end.
  snd_pcm_drain(pcm);
  snd_pcm_close(pcm);
  IxelDisposePtr(padded);
  return true;
}

// A nonzero playMode copies the sound and returns while it plays; zero plays it to the end first.
// The earlier output must already be closed, as PlayShortSound sees to, because gBuffer is
// overwritten here.
bool StartShortSound(const uint8_t* frames, int16_t channels, int32_t rate, int64_t count,
                     int16_t bits, Boolean playMode) {
  // FormatOf and SilenceByte treat whatever is not 8 as 16, so other depths must stop here.
  if (bits != 8 && bits != 16) return false;
  if (!playMode) return StartBlocking(frames, channels, rate, count, bits);
  int64_t bytes = count * channels * bits / 8;
  TakeOutputLock(true);
  char error[256] = "unknown error";
  // An empty sound still asks for 1 byte, so that a null pointer can only mean lack of memory.
  gBuffer = IxelNewPtr(static_cast<int32_t>(bytes > 0 ? bytes : 1), FourCC("sbuf"));
  bool ok = gBuffer != nullptr;
  if (ok) {
    if (bytes > 0) memcpy(gBuffer, frames, static_cast<size_t>(bytes));
    gLength = bytes;
    gPosition = 0;
    ok = OpenShortSoundOutput(rate, channels, bits, error, sizeof error) == 0;
  }
  if (ok) {
    gPlaying = true;
    // Rounded up, so the end is not announced too soon: 10000 frames at 44100 Hz last 13.6 ticks
    // and count as 14.
    gEndTick = TickCount() + static_cast<uint32_t>((count * 60 + rate - 1) / rate);
    FeedShortSound();
    snd_pcm_state_t state = snd_pcm_state(gPcm);
    // The device starts by itself once the first feed reaches the start threshold. This covers a
    // feed that stayed below it.
    if (state == SND_PCM_STATE_PREPARED) ok = snd_pcm_start(gPcm) >= 0;
    else if (state == SND_PCM_STATE_PAUSED) ok = snd_pcm_pause(gPcm, 0) >= 0;
    if (!ok) snprintf(error, sizeof error, "unknown error");
  }
  if (!ok) CloseLocked();
  ReleaseOutputLock();
  // Reported after the lock is released, so that neither a feeder nor a close is held up by the
  // message.
  if (!ok) ReportOutputError(error);
  return ok;
}

// Looks at the last three letters in any case and wants at least four characters: song.WAV passes,
// a bare wav does not. A null path counts as empty.
bool EndsInWav(const char* path) {
  size_t n = path ? strlen(path) : 0;
  return n >= 4 && strcasecmp(path + n - 3, "wav") == 0;
}

}  // namespace

// Null or empty goes back to "default". An output already open keeps its device; the name is read
// at the next open. The text obtained earlier from GetSoundOutputDeviceName should not be kept
// across this call.
void SetSoundOutputDeviceName(const char* name) { gDeviceName = name && *name ? name : "default"; }
// The PCM device the application's hardware settings name, "default" until they name one.
const char* GetSoundOutputDeviceName() { return gDeviceName.c_str(); }

// The running background sound is closed first, even if the new data turns out to be unusable.
// ParseWavHeader moves data on to the samples and gives their size.
bool PlayShortSound(const void* wav, int32_t length, Boolean playMode) {
  CloseShortSoundOutput();
  const uint8_t* data = static_cast<const uint8_t*>(wav);
  int32_t size = 0, rate = 0;
  int16_t bits = 0, channels = 0;
  // An unreadable header ends the call with true and nothing started; PlayWaveData makes its own
  // check in order to tell its caller.
  if (!ParseWavHeader(&data, length, &size, &rate, &bits, &channels)) return true;
  // 40000 bytes of 16-bit stereo are 320000 bits over 32 bits a frame, so 10000 frames.
  int64_t frames = static_cast<int64_t>(size) * 8 / (bits * channels);
  return StartShortSound(data, channels, rate, frames, bits, playMode);
}

void StopShortSound() { CloseShortSoundOutput(); }

// gPlaying outlasts the sound, so the end tick decides. The signed view of the difference stays
// right when the tick count wraps.
bool IsShortSoundPlaying() { return gPlaying && static_cast<int32_t>(gEndTick - TickCount()) > 0; }

bool PlaySoundFile(const char* path, Boolean playMode) {
  if (!EndsInWav(path)) return false;
  Handle data = ReadFileToHandle(path);
  if (!data) return false;
  StopShortSound();
  // The lock keeps the block in place while *data is in use. The handle can go right after the
  // call, because the background output works from its own copy and the blocking one has finished.
  HLock(data);
  bool started = PlayShortSound(*data, IxelGetHandleSize(data), playMode);
  IxelDisposeHandle(data);
  return started;
}

// Uses a separate stream, so a background sound is not stopped. A null device means the current
// output name.
bool PlayBeep(const char* device) {
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, device ? device : gDeviceName.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0)
    return false;
  if (!gBeep) {
    // Loaded at the first beep and kept; after a failed load the next beep tries again. PopPath
    // follows on success and failure alike, to match the PushPath.
    PushPath("beep");
    Handle file = ChangeToStandardFolder(kSystemFolder) == noErr ? ReadFileToHandle("beep.brt") : nullptr;
    PopPath("beep");
    if (file) {
      int32_t length = IxelGetHandleSize(file);
      // The cleared block is four times the file, so silence follows the beep: a file of 10000
      // bytes gives 40000 bytes, or 20000 mono frames, of which the first 5000 sound.
      gBeep = IxelNewHandleClear(length * 4, FourCC("beep"));
      if (gBeep) memcpy(*gBeep, *file, static_cast<size_t>(length));
      IxelDisposeHandle(file);
    }
  }
  if (!gBeep) {
    snd_pcm_close(pcm);
    return false;
  }
  bool ok = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, 44100,
                               0, 50000) >= 0;
  if (ok) {
    snd_pcm_uframes_t frames = static_cast<snd_pcm_uframes_t>(IxelGetHandleSize(gBeep) / 2);
    for (snd_pcm_uframes_t at = 0; at < frames;) {
      // The handle is not locked, so it is dereferenced afresh on each pass. A short write just
      // moves at on by what was taken.
      snd_pcm_sframes_t n = snd_pcm_writei(pcm, *gBeep + at * 2, frames - at);
      if (n <= 0) break;
      at += static_cast<snd_pcm_uframes_t>(n);
    }
    // Closing discards what is still queued, so the device gets time to play it.
    MicroSleep(500);
  }
  snd_pcm_close(pcm);
  return ok;
}

// Least form: it ignores its loop setting.
int16_t PlayWaveData(const void* data, int32_t size, Boolean) {
  // Stops the current sound before the header is looked at, so bad data silences it too.
  StopShortSound();
  // The header is checked before any frame count is worked out from it.
  const uint8_t* p = static_cast<const uint8_t*>(data);
  int32_t bytes = 0, rate = 0;
  int16_t bits = 0, channels = 0;
  if (!ParseWavHeader(&p, size, &bytes, &rate, &bits, &channels)) return kSndBadHeader;
  PlayShortSound(data, size, 1);
  return 1;
}

// Returns 0 for a name that does not end in wav or a file that cannot be read, before any playing
// sound is stopped; otherwise the result of PlayWaveData.
int16_t PlayWaveFile(const char* path, Boolean loop) {
  if (!EndsInWav(path)) return 0;
  Handle data = ReadFileToHandle(path);
  if (!data) return 0;
  HLock(data);
  int16_t result = PlayWaveData(*data, IxelGetHandleSize(data), loop);
  IxelDisposeHandle(data);
  return result;
}

int16_t StopSound() {
  StopShortSound();
  return 1;
}

const char* SoundDriverVersion() { return snd_asoundlib_version(); }

namespace {
// The output is closed and opened again when next asked; the beep stays loaded.
void ResetShortSoundState() {
  // Comes first: the feeder divides by gBytesPerFrame, so it must be gone before that is set to 0.
  CloseShortSoundOutput();
  SetSoundOutputDeviceName(nullptr);
  gBytesPerFrame = 0;
  gBufferFrames = 0;
  gEndTick = 0;
  gLastReport = 0;
  gReportedOnce = false;
}
// The constant exists for its initializer, which registers the reset while the program loads;
// nothing reads its value.
[[maybe_unused]] const bool kShortSoundStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetShortSoundState);
}  // namespace
