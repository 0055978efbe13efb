// The platform's speech back end, called by the speech layer only (defined in toolkit/posix/).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct SpeechVoiceDescription {
  char name[256];
  int16_t gender, age, pitch, language;
  char languageName[256];
  char regionName[256];
  char demoText[256];
};
int16_t SpeechBackEndVoiceCount();
OSErr SpeechBackEndDescribeVoice(int16_t n, SpeechVoiceDescription* out);
OSErr SpeechBackEndSelectVoice(int16_t n);
OSErr SpeechBackEndSpeak(const char* text);
OSErr SpeechBackEndSpeakToFile(const char* text, const char* path);
OSErr SpeechBackEndSetPitch(float hertz);
OSErr SpeechBackEndSetRelativePitch(float x);
OSErr SpeechBackEndSetRate(float rate);
OSErr SpeechBackEndSetModulation(float modulation);
OSErr SpeechBackEndSetVolume(float volume);
Boolean SpeechBackEndIsSpeaking();
Handle SpeechBackEndSpeakToHandle(const char* text);
void SpeechBackEndReset();
float SpeechBackEndGetPitch();
float SpeechBackEndGetRate();
float SpeechBackEndGetModulation();
float SpeechBackEndGetVolume();
// The speech program run; "" leaves the back end without speech.
void SpeechBackEndSetProgram(const char* program);
