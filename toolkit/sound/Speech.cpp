/*
 * Offers voice lookup, voice settings and speech output on top of the SpeechBackEnd calls, and
 * turns spoken text into sound handles with the silence cut off. Voices are numbered from 1, so
 * voice n sits at index n - 1 of the table, and 0 stands for no voice. Calls that take or search
 * voice numbers go through CountVoices, which builds the table on first use.
 * SpeakToSoundWithDuration repeats SpeakToSoundHandle at different rates, and that one relies on
 * FindSoundTrimPoint for its cuts.
 */
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPlatformSafeFiles.h"
#include "toolkit/sound/IxelSpeech.h"
#include "toolkit/sound/SpeechBackEnd.h"

namespace {

// The voice table, built on first use from the back end.
int16_t gVoiceCount = 0;
// Owned here, together with the four strings of each filled record. The block has room for the
// count the back end gave; only the first gVoiceCount records are filled.
VoiceInfo* gVoices = nullptr;  // 'voic'
bool gTableBuilt = false;

// currentVoice is a voice number, not an index, and stays 0 until SetCurrentVoice accepts one.
struct SpeechState {
  int16_t currentVoice = 0;
};
SpeechState gSpeech;
// Frees the strings before the block that points to them. Clearing gTableBuilt makes the next
// CountVoices ask the back end again.
void FreeVoiceTable() {
  for (int16_t n = 0; gVoices != nullptr && n < gVoiceCount; ++n) {
    IxelDisposePtr(gVoices[n].name);
    IxelDisposePtr(gVoices[n].languageName);
    IxelDisposePtr(gVoices[n].regionName);
    IxelDisposePtr(gVoices[n].demoText);
  }
  if (gVoices != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gVoices));
  gVoices = nullptr;
  gVoiceCount = 0;
  gTableBuilt = false;
}
void ResetSpeechState() {
  gSpeech = SpeechState{};
  FreeVoiceTable();
}
// The constant exists for its initializer, which registers the reset while statics are set up.
[[maybe_unused]] const bool kSpeechStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetSpeechState);

// Indexed by a voice's language code, 0 to 7; entry 1 also serves codes outside that range.
// BuildTable needs exactly one "%s" in each sentence.
const char* const kDemoSentences[] = {
    "Bonjour, je m'appelle %s.", "Hello, my name is %s.", "Ciao, mi chiamo %s.",
    "Hallo, ich heiße %s.",      "Hola mi nombre es %s.", "こんにちは、私の名前は%sです.",
    "Olá, meu nome é %s.",       "Hallo, mijn naam is %s.",
};

// Null text is copied as an empty string. The result is null when the allocation fails, and
// otherwise belongs to the voice table.
char* Copy(const char* text) {
  size_t n = strlen(text ? text : "");
  char* out = IxelNewPtr(static_cast<int32_t>(n + 1), FourCC("voic"));
  if (out) memcpy(out, text ? text : "", n + 1);
  return out;
}

// The caller's buffer must hold 256 bytes; longer text is cut to 255 and a zero. A null buffer
// means the caller does not want that text.
void CopyOut(char* out, const char* text) {
  if (out) snprintf(out, 256, "%s", text ? text : "");
}

void BuildTable() {
  if (gTableBuilt) return;
  // Set before the steps that can fail, so a back end with no voices is asked once and not on each
  // lookup.
  gTableBuilt = true;
  int16_t count = SpeechBackEndVoiceCount();
  if (count <= 0) return;
  gVoices = reinterpret_cast<VoiceInfo*>(
      IxelNewPtr(static_cast<int32_t>(count * sizeof(VoiceInfo)), FourCC("voic")));
  if (!gVoices) return;
  for (int16_t n = 0; n < count; n++) {
    SpeechVoiceDescription d{};
    // A voice that cannot be described ends the table there; the voices before it stay usable.
    if (SpeechBackEndDescribeVoice(static_cast<int16_t>(n + 1), &d) != noErr) break;
    VoiceInfo& v = gVoices[n];
    v.name = Copy(d.name);
    v.gender = d.gender;
    v.age = d.age;
    v.pitch = d.pitch;
    v.language = d.language;
    v.languageName = Copy(d.languageName);
    v.regionName = Copy(d.regionName);
    if (d.demoText[0]) {
      v.demoText = Copy(d.demoText);
    } else {
      const char* form = d.language >= 0 && d.language <= 7 ? kDemoSentences[d.language]
                                                             : kDemoSentences[1];
      // The sentence with the voice's name in the place of its "%s".
      const char* mark = strstr(form, "%s");
      char demo[512];
      // Prints the part before the mark, the name, then what follows the two characters of "%s".
      // For "Hello, my name is %s." the precision is 18 and the tail is ".". The name is an
      // argument, not part of the format, so a percent sign in it stays plain text.
      snprintf(demo, sizeof demo, "%.*s%s%s", static_cast<int>(mark - form), form, d.name, mark + 2);
      v.demoText = Copy(demo);
    }
    // Raised only once the record is complete, so lookups and FreeVoiceTable stay within filled
    // records.
    gVoiceCount = static_cast<int16_t>(n + 1);
  }
}

// Brings a sample of any width to the 16-bit scale, so one threshold works for all formats. The
// index counts samples, not bytes or frames. Widths other than 8, 16 and 32 are read as floats,
// with 1.0 becoming 32767.
int32_t SampleAt(const uint8_t* p, int32_t index, int16_t bits, Boolean signed8) {
  switch (bits) {
    case 16: {
      int16_t v;
      memcpy(&v, p + index * 2, 2);
      return v;
    }
    case 32: {
      int32_t v;
      memcpy(&v, p + index * 4, 4);
      return v >> 16;
    }
    case 8:
      // Unsigned 8-bit sound rests at 128, so 128 gives 0, 255 gives 32512 and 0 gives -32768.
      return signed8 ? static_cast<int8_t>(p[index]) * 256 : (p[index] - 128) * 256;
    default: {
      float v;
      memcpy(&v, p + index * 4, 4);
      return static_cast<int32_t>(v * 32767);
    }
  }
}

int32_t BytesPerSample(int16_t bits) { return bits == 16 ? 2 : bits == 8 ? 1 : 4; }

}  // namespace

// The table and the chosen number both belong to the old program's voices, so both go before the
// new program is set; the next lookup lists the new voices.
void SetSpeechEngineProgram(const char* program) {
  FreeVoiceTable();
  gSpeech = SpeechState{};
  SpeechBackEndSetProgram(program);
}

int16_t CountVoices() {
  BuildTable();
  return gVoiceCount;
}

// Returns -1 for a number outside the table and 0 otherwise. Null may be passed for values not
// wanted.
int16_t GetVoiceInfo(int16_t n, char* name, int16_t* gender, int16_t* age, int16_t* pitch,
                     int16_t* language, char* languageName, char* regionName, char* demoText) {
  if (n < 1 || n > CountVoices()) return -1;
  const VoiceInfo& v = gVoices[n - 1];
  CopyOut(name, v.name);
  if (gender) *gender = v.gender;
  if (age) *age = v.age;
  if (pitch) *pitch = v.pitch;
  if (language) *language = v.language;
  CopyOut(languageName, v.languageName);
  CopyOut(regionName, v.regionName);
  CopyOut(demoText, v.demoText);
  return 0;
}

// Returns the number of the k-th voice that passes all the tests, or 0 when there are fewer. Null
// or empty text and negative numbers switch their test off. With matches at voices 3 and 5, k = 2
// gives 5.
int16_t FindVoice(const char* namePattern, const char* languageName, const char* regionName,
                  int16_t gender, int16_t minimumAge, int16_t maximumAge, int16_t k) {
  int16_t found = 0;
  for (int16_t n = 1; n <= CountVoices(); n++) {
    const VoiceInfo& v = gVoices[n - 1];
    if (namePattern && *namePattern && !MatchWildcard(v.name, namePattern)) continue;
    if (languageName && *languageName && strcasecmp(v.languageName, languageName) != 0) continue;
    if (regionName && *regionName && strcasecmp(v.regionName, regionName) != 0) continue;
    if (gender >= 0 && v.gender != gender) continue;
    if (minimumAge >= 0 && v.age < minimumAge) continue;
    if (maximumAge >= 0 && v.age > maximumAge) continue;
    if (++found == k) return n;
  }
  return 0;
}

int16_t SetCurrentVoice(int16_t n) {
  if (n < 1 || n > CountVoices()) return -1;
  gSpeech.currentVoice = n;
  return SpeechBackEndSelectVoice(n);
}

int16_t GetCurrentVoice() { return gSpeech.currentVoice; }

// Answers 100 while no voice is chosen. It need not build the table, since a voice can be chosen
// only after CountVoices has done so.
float GetCurrentVoiceBasePitch() {
  if (gSpeech.currentVoice < 1 || gSpeech.currentVoice > gVoiceCount) return 100;
  return gVoices[gSpeech.currentVoice - 1].pitch;
}

void SetDefaultVoiceSettings() {
  if (CountVoices() >= 1) SetCurrentVoice(1);
  SpeechBackEndReset();
}

int16_t SetVoiceRelativePitch(float x) {
  float base = GetCurrentVoiceBasePitch();
  return SpeechBackEndSetPitch(base + base * 0.3f * x);
}

int16_t SetVoicePitch(float hertz) {
  float base = GetCurrentVoiceBasePitch();
  float x = base != 0 ? (hertz - base) * 10000 / (30 * base) : 0;
  if (x < -100) x = -100;
  if (x > 100) x = 100;
  return SetVoiceRelativePitch(x);
}

float GetVoicePitch() { return SpeechBackEndGetPitch(); }
float GetVoiceRate() { return SpeechBackEndGetRate(); }
float GetVoiceVolume() { return SpeechBackEndGetVolume(); }
float GetVoicePitchModulation() { return SpeechBackEndGetModulation(); }
int16_t SetVoiceRate(float rate) { return SpeechBackEndSetRate(rate); }
int16_t SetVoicePitchModulation(float modulation) { return SpeechBackEndSetModulation(modulation); }
int16_t SetVoiceVolume(float volume) { return SpeechBackEndSetVolume(volume < 0 ? 0 : volume); }
int16_t SpeakText(const char* text) { return SpeechBackEndSpeak(text); }
Boolean IsSpeaking() { return SpeechBackEndIsSpeaking(); }
int16_t SpeakTextToFile(const char* text, const char* path) {
  return SpeechBackEndSpeakToFile(text, path);
}

// Finds the frame where sound starts, or where it ends when direction is negative. The first pass
// takes the peak, the second walks inwards until a sample exceeds 4% of it, and the last zero
// crossing passed is returned, so the cut falls near silence. In stereo only the first channel is
// examined.
int32_t FindSoundTrimPoint(const void* samples, int16_t direction, int32_t frames, int16_t bits,
                           Boolean stereo, Boolean signed8) {
  if (!samples || frames <= 0) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(samples);
  int32_t step = stereo ? 2 : 1;
  int32_t count = frames * step;
  int32_t peak = 0;
  for (int32_t i = 0; i < count; i += step) peak = std::max(peak, std::abs(SampleAt(p, i, bits, signed8)));
  int64_t threshold = static_cast<int64_t>(peak) * 40 / 1000;
  int32_t crossing = direction >= 0 ? 0 : frames - 1;
  int32_t previous = 0;
  for (int32_t f = 0; f < frames; f++) {
    int32_t frame = direction >= 0 ? f : frames - 1 - f;
    int32_t v = SampleAt(p, frame * step, bits, signed8);
    // For samples 5, -3, -50, -900 the threshold is 36: the sign change at -3 sets the crossing to
    // 1, then -50 is loud enough and 1 is returned.
    if (f == 0 || v == 0 || (v < 0) != (previous < 0)) crossing = frame;
    if (std::abs(v) > threshold) return crossing;
    previous = v;
  }
  return crossing;
}

// Reads the back end's handle as 22050 Hz, mono, signed 16-bit and reports that format. The sound
// is trimmed in place and the handle passes to the caller.
Handle SpeakToSoundHandle(const char* text, Boolean trimEnd, int32_t* rate, Boolean* stereo,
                          int16_t* bits, Boolean* isSigned) {
  int32_t r = 22050;
  Boolean st = false, sg = true;
  int16_t b = 16;
  Handle sound = SpeechBackEndSpeakToHandle(text);
  if (!sound) return nullptr;
  int32_t frames = IxelGetHandleSize(sound) / (BytesPerSample(b) * (st ? 2 : 1));
  int32_t first = FindSoundTrimPoint(*sound, 1, frames, b, st, sg);
  int32_t last = trimEnd ? FindSoundTrimPoint(*sound, -1, frames, b, st, sg) : frames - 1;
  int32_t frameBytes = BytesPerSample(b) * (st ? 2 : 1);
  // In a silent sound each walk runs to the far end, so with trimEnd first can lie after last;
  // nothing is kept then.
  int32_t kept = last >= first ? last - first + 1 : 0;
  // The ranges may overlap, hence memmove. It must come before the shrink, which would cut off the
  // tail still to be moved.
  memmove(*sound, *sound + first * frameBytes, static_cast<size_t>(kept * frameBytes));
  IxelSetHandleSize(sound, kept * frameBytes);
  if (rate) *rate = r;
  if (stereo) *stereo = st;
  if (bits) *bits = b;
  if (isSigned) *isSigned = sg;
  return sound;
}

// Halves the interval between the two rates, in at most nine tries, until the sound is within 100
// ms of the target. The last rate tried stays set in the back end.
Handle SpeakToSoundWithDuration(const char* text, int32_t targetMs, int32_t* rate, int16_t* bits,
                                float rateA, float rateB) {
  float low = std::min(rateA, rateB), high = std::max(rateA, rateB);
  float speed = (low + high) / 2;
  for (int attempt = 1; attempt <= 9; attempt++) {
    SetVoiceRate(speed);
    int32_t r = 0;
    int16_t b = 0;
    Boolean stereo = false, isSigned = false;
    Handle sound = SpeakToSoundHandle(text, true, &r, &stereo, &b, &isSigned);
    // A failed try is repeated at the same rate and still counts; null is returned when the ninth
    // fails.
    if (!sound) continue;
    // Bytes per second: 2 * 1 * 22050 = 44100, so 88200 bytes last 2000 ms.
    int64_t unit = static_cast<int64_t>(b / 8) * (stereo ? 2 : 1) * r;
    int64_t ms = unit > 0 ? static_cast<int64_t>(IxelGetHandleSize(sound)) * 1000 / unit : 0;
    // A first try that is already short enough is taken as it is, not slowed to fill the time. The
    // ninth is taken whatever its length.
    if ((attempt == 1 && ms <= targetMs) || std::llabs(ms - targetMs) <= 100 || attempt == 9) {
      if (rate) *rate = r;
      if (bits) *bits = b;
      return sound;
    }
    // Too long: speak faster, between this rate and the fast bound; too short: slower.
    if (ms > targetMs) low = speed;
    else high = speed;
    // With bounds 100 and 300 the first rate is 200; too long moves on to 250, and too short after
    // that to 225.
    speed = (low + high) / 2;
    IxelDisposeHandle(sound);
  }
  return nullptr;
}
