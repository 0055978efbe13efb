// The sound locks and the PCM playback output: the device opened from the digital-output
// settings, fed once per period by a timer task with whole 5 ms blocks of the synthesizer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/synth/Synthe.h"

struct TimerTask;

// The settings in use: Digit.cfg's, at their defaults without the file.
ReglagesDigit* GetReglagesDigit();
// Digit.cfg's sections ("DebugCfgDigit" to "FinCfgDigit") over the record: "SampleRateV2" (or
// the old "SampleRate") in hertz taken to the nearest rate of the output, "NbBits", "StereoV2"
// (or "Stereo"), "SpeakerMask", "NbVoix", "Qualite", "FX", "MasterTune", "BoucleSample",
// "DeltaTime", "NbTampons", "TailleTampons", "OverflowVoix"; a value outside its range keeps
// the field. Then the channel count from the speaker mask and the derived sizes. Whether a
// section was read.
bool LitTexteReglagesDigit(const char* text, int32_t size, ReglagesDigit* r);
// One key of a section, its value read from the open text; false at the section's end.
bool LitCleReglagesDigit(const char* key, ReglagesDigit* r);
// The rate a rate read from the file stands for: 11025, 22050, 44100, 48000 or 96000.
int32_t FrequenceLueDigit(int32_t hertz);
// The channel count (minus 1) from the set bits of the speaker mask.
void CanauxSelonMasque(ReglagesDigit* r);
// The speaker mask of a channel count minus 1 (0 to 8); 0 above.
uint32_t MasqueSelonCanaux(int32_t stereo);
// The text of Digit.cfg for a record, and the file rewritten from the settings in use in the
// user's settings folder (temporary file and rename); false when it could not be written.
std::string TexteReglagesDigit(const ReglagesDigit& r);
bool EcritReglagesDigit();

// Lock 256: the voices and the mixer state (recursive).
void VerrouilleSon();
void DeverrouilleSon();
// The sound lock held for a scope (the lock is recursive).
struct VerrouSonTenu {
  VerrouSonTenu() { VerrouilleSon(); }
  ~VerrouSonTenu() { DeverrouilleSon(); }
  VerrouSonTenu(const VerrouSonTenu&) = delete;
  VerrouSonTenu& operator=(const VerrouSonTenu&) = delete;
};

// The digital output writes a WAV file at path in place of the configured device, paced as a
// device plays (null or empty: the configured device again).
void SetSortieDigitFichier(const char* path);
// The device the output opens: the command line's, else the configured one, else the
// environment's ("" none).
void NomSortieDigit(char* nom, size_t taille);
// Opens the device; a failure keeps its text for GetErreurSortieDigit and shows nothing (the
// caller shows one alert with it).
bool OpenDigitalOutput(const ReglagesDigit* settings);
bool StartDigitalOutput(const ReglagesDigit* settings);
bool PauseDigitalOutput();
// Removes the task, waits one second first unless immediate, closes the device; whether the
// close succeeded (true with nothing open).
bool CloseDigitalOutput(bool immediate);
// One feed pass: at most one buffer of whole blocks, written until the device is full; the
// frames written go into count (may be null). 0 or the frames written, -1 once the output
// failed for good.
int32_t AlimenteSortieDigit(int32_t* count);
void TacheSortieDigit(TimerTask* task);
// The time the device has played, in milliseconds; 0 with nothing open.
int32_t GetTempsSortieDigit();
const char* GetErreurSortieDigit();
// Formats the error text ("%s - ERR %d %s %s") and shows it when code is not 0.
void SignaleErreurSortieDigit(const char* operation, int32_t code);
bool IsSortieDigitInstallee();
// For tests: the frames rendered since the open, and the frames written by the first feed.
int32_t GetTramesRendues();
int32_t GetTramesPrechargees();
