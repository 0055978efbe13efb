// Short sounds of the user interface: the classic sound-channel calls over one process-wide
// command queue, 'snd ' resources turned into WAV images, and the PCM output of those images
// (defined in toolkit/x11/).
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/sound/IxelBeep.h"

enum : int16_t { kSndCallBackCmd = 13, kSndAvailableCmd = 24, kSndVolumeCmd = 46, kSndBufferCmd = 81 };
enum : OSErr { badFormat = -206, kSndBadResourceFormat = -204, kSndBadHeader = -207 };

#pragma pack(push, 1)
struct SndCommand {
  int16_t cmd;
  int16_t param1;
  int64_t param2;  // a handle, a pointer or a number
};
#pragma pack(pop)
static_assert(sizeof(SndCommand) == 12);

struct SndChannel;
typedef void (*SndCallBackProcPtr)(SndChannel* channel, SndCommand* command);

struct SndChannel {
  SndCallBackProcPtr callBack;
  int16_t ownedHere;  // 1 when SndNewChannel allocated the record
  int64_t userInfo;
};

OSErr SndNewChannel(SndChannel** channel, int16_t synth, int32_t init, SndCallBackProcPtr callBack);
OSErr SndDisposeChannel(SndChannel* channel, Boolean quietNow);
OSErr SndDoCommand(SndChannel* channel, const SndCommand* command, Boolean playMode);
OSErr SndDoImmediate(SndChannel* channel, const SndCommand* command);
OSErr SndPlay(SndChannel* channel, Handle sound, Boolean playMode);

struct SCStatus {
  int32_t scStartTime;
  int32_t scEndTime;
  int32_t scCurrentTime;
  Boolean scChannelBusy;
};
OSErr SndChannelStatus(SndChannel* channel, int16_t length, SCStatus* status);
OSErr SndControl(int16_t id, SndCommand* command);
void StopSoundChannel();
// Processes the head of the queue once (called by the event pump); 1 when a sound started.
int16_t SndPumpChannel(int16_t* error);

// A new WAV image (handle) of a format 1 or 2 'snd ' resource: 0, or -204 (format), -206
// (encoding), -207 (header). The resource is left as it is.
OSErr SndResourceToWav(Handle sound, Handle* wav);
// Writes a format 2 'snd ' header of 70 bytes at the start of the handle (grown to hold it).
OSErr SetupSndHeader(Handle sound, int16_t channels, uint32_t rate16_16, int16_t bits,
                     OSType compression, int16_t baseNote, int32_t byteCount, int16_t* headerLength);

// The beep: SysBeep (IxelBeep.h) plays it when enabled, else pauses for the ticks.
void GetSysBeepEnabled(int16_t* enabled);
void SetSysBeepEnabled(int16_t enabled);
void EnableSysBeep();

// The PCM device that short sounds play on ("default" unless set).
void SetSoundOutputDeviceName(const char* name);
const char* GetSoundOutputDeviceName();

// Plays a WAV image: playMode non-zero in the background, 0 to the end before returning.
// Any short sound is stopped first; bytes that are not a WAV image count as started.
bool PlayShortSound(const void* wav, int32_t length, Boolean playMode);
void StopShortSound();
// True while a short sound plays in the background.
bool IsShortSoundPlaying();
// Plays a file whose name ends in "wav" (any case); false for other names or unreadable files.
bool PlaySoundFile(const char* path, Boolean playMode);
// The beep.brt sound on the device (null: the configured one); true when played.
bool PlayBeep(const char* device);

// The platform's WAV entries: 1 when played, -207 for a header that cannot be read.
int16_t PlayWaveData(const void* data, int32_t size, Boolean loop);
int16_t PlayWaveFile(const char* path, Boolean loop);
int16_t StopSound();
