// Text to speech over the platform's speech back end: the voice table, the current voice
// and its settings, and speaking aloud, into a file or into a sound handle. Without a speech
// engine there are no voices and every request answers -50.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct VoiceInfo {
  char* name;
  int16_t gender;
  int16_t age;
  int16_t pitch;     // Hz
  int16_t language;  // 0 to 7 choose the demo sentence
  char* languageName;
  char* regionName;
  char* demoText;
};

// The speech program the back end runs ("espeak-ng" by default; "" hides it); the voice table
// is built again.
void SetSpeechEngineProgram(const char* program);
int16_t CountVoices();
// Each output may be null; strings get at most 255 characters and a zero.
int16_t GetVoiceInfo(int16_t n, char* name, int16_t* gender, int16_t* age, int16_t* pitch,
                     int16_t* language, char* languageName, char* regionName, char* demoText);
// The k-th voice (from 1) matching every criterion given (empty text or negative number:
// not used); 0 when none.
int16_t FindVoice(const char* namePattern, const char* languageName, const char* regionName,
                  int16_t gender, int16_t minimumAge, int16_t maximumAge, int16_t k);
int16_t SetCurrentVoice(int16_t n);
int16_t GetCurrentVoice();
float GetCurrentVoiceBasePitch();
void SetDefaultVoiceSettings();
int16_t SetVoiceRelativePitch(float x);
int16_t SetVoicePitch(float hertz);
float GetVoicePitch();
float GetVoiceRate();
float GetVoiceVolume();
float GetVoicePitchModulation();
int16_t SetVoiceRate(float rate);
int16_t SetVoicePitchModulation(float modulation);
int16_t SetVoiceVolume(float volume);
int16_t SpeakText(const char* text);
Boolean IsSpeaking();
int16_t SpeakTextToFile(const char* text, const char* path);
// The spoken text as a sound handle, trimmed to its audible part; null when refused.
Handle SpeakToSoundHandle(const char* text, Boolean trimEnd, int32_t* rate, Boolean* stereo,
                          int16_t* bits, Boolean* isSigned);
Handle SpeakToSoundWithDuration(const char* text, int32_t targetMs, int32_t* rate, int16_t* bits,
                                float rateA, float rateB);
// The first frame past the silence at the start (direction 1) or the end (-1).
int32_t FindSoundTrimPoint(const void* samples, int16_t direction, int32_t frames, int16_t bits,
                           Boolean stereo, Boolean signed8);
