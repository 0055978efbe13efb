// PCM capture: the configured input read into a few fixed-size buffers, one at a time for the
// sound-input analysis, in turn through an audio recording's ring; the capture clock; the
// input-control answers of the recording dialogs.
#pragma once

#include <cstdint>

// One capture buffer.
struct TamponCapture {
  uint8_t plein;            // reached its capacity and not emptied since
  uint8_t stereo;
  int16_t bits;             // 16 or 8
  int16_t octetsParTrame;   // 1, 2 or 4
  int32_t capacite;         // frames
  int32_t rempli;           // frames read so far
  uint8_t* donnees;         // interleaved, little-endian
  int32_t periode;          // the device's period in frames
};

// The audio recording's record, as the capture uses it: the ring of buffers it fills in turn.
constexpr int16_t kMaxTamponsEnregistrement = 16;
struct EnregistrementAudio {
  int16_t indexTampon;       // the buffer being filled
  int16_t nbTampons;         // the ring's length
  int32_t nbRemplis;         // buffers filled since the start
  int32_t tailleTampon;      // bytes per buffer
  uint8_t* tampons[kMaxTamponsEnregistrement];
  uint32_t sampleRate;       // 16.16 fixed point
  int16_t bits;
  uint8_t stereo;
  uint8_t formatPropose;     // set by FormatEnregistrementAudio
};

// The largest capture the buffers may hold together, in bytes.
constexpr int64_t kCaptureMaxOctets = 64LL * 1024 * 1024;

// Opens the configured input (device entry 1, else "plughw:0,0") and builds count buffers of
// frames each (the record's own buffers when one is given); false with the error text set.
bool OuvreCaptureDigit(bool stereo, int32_t rate, int16_t bits, int16_t count, int32_t frames,
                       EnregistrementAudio* record);
// Mono buffers of the capture's own, then the prepare.
bool OuvreEntreeAnalyse(int32_t rate, int16_t bits, int16_t count, int32_t frames);
bool OuvreEnregistrementAudio(EnregistrementAudio* record);
bool RazTamponCapture(int16_t index);
// Reads what the device has into the buffer; true when it is full. Never past its capacity.
bool LitTamponCapture(int16_t index);
// Reads into the record's current buffer; false on a device failure (the error text set).
bool LitEnregistrementAudio(EnregistrementAudio* record);
uint8_t* GetDonneesTampon(int16_t index);
const TamponCapture* GetTamponCapture(int16_t index);
// Closes the device, copies that buffer's filled bytes to the destination when given, frees
// everything; the byte count (0 when nothing was open).
int32_t FermeCaptureDigit(void* destination, int16_t index);
void FermeEnregistrementAudio();
bool DemarreEnregistrementAudio(EnregistrementAudio* record);
// Stops filling and pauses the device; the filled bytes of the current buffer.
int32_t PauseEnregistrementAudio(EnregistrementAudio* record);
// 44100 Hz, 16 bits and the stereo choice of the input settings.
bool FormatEnregistrementAudio(EnregistrementAudio* record);
int32_t LatenceCapture(int32_t any);
// The pending error in a warning, once per error (the flag stays until the next open).
void SignaleErreurCapture();
bool IsErreurCapture();
const char* GetErreurCapture();
bool IsCaptureOuverte();
// The rate the device granted (0 when closed).
int32_t GetTauxCapture();
// The input has no level (128) nor gain (256) control: both do nothing and answer 0.
int32_t SetControleEntree(int32_t control, int32_t value);
int32_t GetControleEntree(int32_t control, int32_t* value);
// True when neither bit 0x80 nor 0x100 is asked.
bool EstFormatSimple(int32_t capabilities);
// The capture clock in milliseconds over TickCount.
void SetHorlogeCapture(int32_t ms);
int32_t GetHorlogeCapture();
void PauseHorlogeCapture();
void ReprendHorlogeCapture();
