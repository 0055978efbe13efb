// Digital audio input: the open inputs (one per device), their rings of capture buffers, and
// the flow of completed buffers into a temporary file while the score plays or the user
// records; the input level and the recording blink; the last buffer for scripts.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/devices/CapturePcm.h"

struct EntreeDigitale {
  int16_t device = 0;       // 0: the default device
  uint8_t capturing = 0;
  uint8_t opened = 0;       // the back end holds the buffers
  uint32_t rate = 0;        // 16.16 fixed point (44100 Hz does not fit a signed word)
  int16_t bits = 0;
  uint8_t stereo = 0;
  uint8_t isSigned = 0;
  int32_t start = 0;        // play position at the start
  int16_t file = 0;         // temporary-file slot of the captured bytes
  int16_t bufferCount = 0;
  int32_t bufferSize = 0;   // bytes
  int32_t delay = 0;        // frames
  int32_t pending = 0;      // bytes of the last buffer still to write after a stop
  uint8_t** buffers = nullptr;
  int16_t lastFillIndex = 0;
  uint8_t blink = 0;
  int16_t writeIndex = 0;
  uint32_t changeTicks = 0; // when the fill index last changed
  EnregistrementAudio ring{};  // the back end's fill index and count of filled buffers
  EntreeDigitale* next = nullptr;
};

// Opens an input: frames <= 0 means one second. Null (after its alert) when the device is
// already used, the back end refuses or memory is short; nothing is left allocated then.
EntreeDigitale* OuvreEntreeDigitale(int16_t device, int16_t bufferCount, int32_t frames);
// The input (bufferCount <= 0: 3; frames <= 0: one second), then the digital output for the
// score; false when either fails (the input stays open when only the output failed).
bool OuvreEntreeEtSortie(int16_t device, int16_t bufferCount, int32_t frames, PartitionHandle score);
bool EntreeDigitaleOuverte(int16_t device);
EntreeDigitale* GetEntreeDigitale(int16_t device);
// Starts capturing at a play position; false when no such input is open or the back end refuses.
bool LanceCaptureEntree(int16_t device, int32_t start, bool synchronised);
// Stops capturing; the partly filled buffer's bytes wait for the next flow step.
bool StoppeCaptureEntree(int16_t device);
// The flow step (main thread): completed buffers into the files, the pending bytes after a
// stop, the level and blink.
void ServiceEntreeDigitale();
bool InfosEntreeDigitale(int16_t device, uint32_t* rate, bool* stereo, int16_t* bits, bool* isSigned, int16_t* file,
                         int32_t* start, int32_t* delay);
// Samples per buffer (16-bit values); 0 without an open input.
int32_t TailleBufferEntree(int16_t device);
// A copy ('glbi', the caller's) of the last completed buffer as 16-bit values; the count of
// buffers filled so far, -1 when the input is not open or memory is short.
int32_t CopieDernierBufferEntree(int16_t device, int16_t** buffer, int32_t* count);
// Closes an opened input (a record never opened is left alone); the file removed when asked.
void FermeEntreeDigitale(EntreeDigitale* input, bool deleteFile);
void FermeEntreeDigitaleNo(int16_t device, bool deleteFile);

// The recording palette's meter and blink: kept, and drawn by the palette's procedures when
// installed (either may be null).
typedef void (*AfficheNiveauEntreeProc)(int16_t level);
typedef void (*AfficheVoyantProc)(bool on);
void InstalleAffichageEntreeAudio(AfficheNiveauEntreeProc niveau, AfficheVoyantProc voyant);
void AfficheNiveauEntree(int16_t level);
void AfficheClignotementEnregistrement(bool on);
int16_t GetNiveauEntreeAffiche();
bool GetClignotementAffiche();
// The audio recording abandoned after a device failure (counted; the recording's flag cleared).
void AnnuleEnregistrementAudio();
int32_t GetNbEnregistrementsAnnules();
