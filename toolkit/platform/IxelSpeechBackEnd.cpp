// The speech back end of this platform: no voices; every request is refused.
#include "toolkit/core/IxelResultCodes.h"
#include "toolkit/sound/SpeechBackEnd.h"

// Stands in for speech synthesis with fixed answers: arguments are ignored and no state is kept,
// so the getters return 0 whatever was set before and the reset has nothing to undo.
int16_t SpeechBackEndVoiceCount() { return 0; }
OSErr SpeechBackEndDescribeVoice(int16_t, SpeechVoiceDescription*) { return paramErr; }
OSErr SpeechBackEndSelectVoice(int16_t) { return paramErr; }
OSErr SpeechBackEndSpeak(const char*) { return paramErr; }
OSErr SpeechBackEndSpeakToFile(const char*, const char*) { return paramErr; }
OSErr SpeechBackEndSetPitch(float) { return paramErr; }
OSErr SpeechBackEndSetRelativePitch(float) { return paramErr; }
OSErr SpeechBackEndSetRate(float) { return paramErr; }
OSErr SpeechBackEndSetModulation(float) { return paramErr; }
OSErr SpeechBackEndSetVolume(float) { return paramErr; }
Boolean SpeechBackEndIsSpeaking() { return false; }
// Failure shows here as a null handle instead of an error code, so a caller has to test the result
// before dereferencing it.
Handle SpeechBackEndSpeakToHandle(const char*) { return nullptr; }
void SpeechBackEndReset() {}
float SpeechBackEndGetPitch() { return 0.0f; }
float SpeechBackEndGetRate() { return 0.0f; }
float SpeechBackEndGetModulation() { return 0.0f; }
float SpeechBackEndGetVolume() { return 0.0f; }
