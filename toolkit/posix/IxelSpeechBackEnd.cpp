// The speech back end on the espeak-ng program: its voice list, and each text spoken into a
// private temporary WAV file (the text handed over in a file, never on a command line), then
// played on the short-sound output, copied into the asked file or read back as samples. The
// text goes as SSML, its pitch modulation as the prosody's range (0 monotone, 50 the voice's
// own). Without the program every request answers -50.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/IxelResultCodes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelCommands.h"
#include "toolkit/platform/IxelPlatformSafeFiles.h"
#include "toolkit/sound/IxelSound.h"
#include "toolkit/sound/IxelWav.h"
#include "toolkit/sound/SpeechBackEnd.h"

namespace {

constexpr int32_t kVoiceListTimeMs = 10000;
// Also the starting modulation, since a range of 50 leaves the voice's own intonation.
constexpr float kBasePitch = 50;  // espeak-ng's pitch unit: 0 to 99
constexpr float kDefaultRate = 175;  // words a minute
constexpr OSErr kSpeechOk = noErr;
constexpr OSErr kNoSpeechHardware = -201;
constexpr OSErr kSpeechWriteErr = -36;  // the speech or its file could not be written

// One line of the program's voice list. The file is what selects the voice on the command line;
// the name is for showing only.
struct EspeakVoice {
  std::string name, language, file;
  int16_t gender = 0, age = 0;
};

// The one state that all the calls below share. Settings are kept as given and limited only when a
// text is spoken, so the getters return what was set even when it is out of range.
struct SpeechEngine {
  std::string program = "espeak-ng";
  // Says that listing was tried, not that it worked: a failed listing is not repeated until the
  // engine is replaced.
  bool listed = false;
  std::vector<EspeakVoice> voices;
  // The chosen voice's file; while empty, no -v is passed and the program uses its own default.
  std::string voice;
  float pitch = kBasePitch, rate = kDefaultRate, modulation = kBasePitch, volume = 1;
};
SpeechEngine gEngine;
void ResetSpeechEngine() { gEngine = SpeechEngine{}; }
// The constant exists so that the registration runs during static initialization.
[[maybe_unused]] const bool kSpeechEngineReset = RegisterStateReset(StateLayer::kToolkit, ResetSpeechEngine);

// The position in this table is the language number, so the order matters, and the loop below
// counts its 8 entries.
const char* const kLanguageCodes[] = {"fr", "en", "it", "de", "es", "ja", "pt", "nl"};

int16_t LanguageNumber(const std::string& code) {
  for (int16_t i = 0; i < 8; ++i) {
    const size_t n = std::strlen(kLanguageCodes[i]);
    // The code must end or go on with a hyphen after the match: "fr-be" gives 0, while "fro" is
    // not taken for French.
    if (code.compare(0, n, kLanguageCodes[i]) == 0 && (code.size() == n || code[n] == '-')) return i;
  }
  // A language outside the table is reported as number 1, English.
  return 1;
}

// "Pty Language Age/Gender VoiceName File Other": one voice a line after the heading.
void ParseVoiceLine(const char* line, std::vector<EspeakVoice>* out) {
  char language[64], ageGender[32], name[128], file[256];
  int priority = 0;
  // Each width is one less than its buffer, leaving room for the terminating zero. The sixth
  // column is not read.
  if (std::sscanf(line, "%d %63s %31s %127s %255s", &priority, language, ageGender, name, file) != 5) return;
  EspeakVoice v;
  v.language = language;
  v.name = name;
  for (char& c : v.name)
    if (c == '_') c = ' ';
  v.file = file;
  const char* slash = std::strchr(ageGender, '/');
  // A field such as "--/M" gives age 0, as atoi finds no digits, and gender 1; a letter other than
  // M or F gives gender 0.
  v.age = static_cast<int16_t>(std::atoi(ageGender));
  const char g = slash != nullptr ? slash[1] : '-';
  v.gender = g == 'M' ? 1 : g == 'F' ? 2 : 0;
  out->push_back(v);
}

// Runs the program once and keeps the result. Nearly every entry point calls this first, so
// whichever comes first pays for the listing, and no voices means no speech.
bool ListVoices() {
  if (gEngine.listed) return !gEngine.voices.empty();
  gEngine.listed = true;
  if (gEngine.program.empty()) return false;
  const char* argv[] = {gEngine.program.c_str(), "--voices", nullptr};
  int status = -1;
  Ptr text = ReadCommandOutputStatus(kVoiceListTimeMs, argv, &status);
  if (text == nullptr) return false;
  if (status == 0) {
    // Starting at the first newline skips the heading. After the last newline only an empty string
    // is left, which adds no voice.
    const char* line = std::strchr(text, '\n');
    while (line != nullptr && *line != 0) {
      ++line;
      ParseVoiceLine(line, &gEngine.voices);
      line = std::strchr(line, '\n');
    }
  }
  IxelDisposePtr(text);
  return !gEngine.voices.empty();
}

// A new private temporary file named from the suffix; "" when none can be made.
std::string TemporaryFile(const char* suffix, const char* contents) {
  char folder[kIxelPathBufferSize];
  if (GetTemporaryFolderPath(folder, sizeof folder) == nullptr) return "";
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += std::string("speech_XXXXXX") + suffix;
  // Guarantees that the copy below fits together with its terminating zero.
  if (path.size() >= static_cast<size_t>(kIxelPathBufferSize)) return "";
  char name[kIxelPathBufferSize];
  std::memcpy(name, path.c_str(), path.size() + 1);
  // The suffix length tells where the XXXXXX part ends. The call gets a writable buffer, and that
  // buffer, not the path built above, is the name returned.
  FILE* f = PlatformCreateTempFile(name, static_cast<int32_t>(std::strlen(suffix)));
  if (f == nullptr) return "";
  const size_t n = std::strlen(contents);
  const bool ok = std::fwrite(contents, 1, n, f) == n;
  // Closing writes out what is still buffered, so its failure counts as a failed write. It stands
  // first in the test so that the file is closed either way.
  if (std::fclose(f) != 0 || !ok) {
    std::remove(name);
    return "";
  }
  return name;
}

// Rounds to the nearest whole number, halves away from zero: 64.5 gives 65 and -2.5 gives -3,
// where a bare cast would give 64 and -2.
std::string Number(float value) { return std::to_string(static_cast<int>(value + (value < 0 ? -0.5f : 0.5f))); }

// The text as an SSML document: markup characters escaped, the modulation as the range.
std::string SsmlText(const char* text, float modulation) {
  std::string out = "<speak><prosody range=\"" + Number(modulation < 0 ? 0 : modulation > 100 ? 100 : modulation) + "\">";
  // Goes byte by byte, so UTF-8 sequences pass unchanged: "a<b" becomes "a&lt;b". Quotes need no
  // escape, as the text stands between tags and not in an attribute.
  for (const char* c = text; *c != 0; ++c) {
    switch (*c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += *c;
    }
  }
  return out + "</prosody></speak>";
}

// The text spoken into a new private WAV file: its bytes, or null with *status set.
Handle SpeakToWav(const char* text, OSErr* status) {
  *status = paramErr;
  // The paramErr set above is the answer both here and when a temporary file cannot be made.
  if (!ListVoices()) return nullptr;
  // The WAV file is made empty beforehand to reserve its name; the program then writes into it.
  const std::string input = TemporaryFile(".txt", SsmlText(text, gEngine.modulation).c_str()), wav = input.empty() ? "" : TemporaryFile(".wav", "");
  Handle data = nullptr;
  if (!wav.empty()) {
    const std::string pitch = Number(gEngine.pitch < 0 ? 0 : gEngine.pitch > 99 ? 99 : gEngine.pitch);
    const std::string rate = Number(gEngine.rate < 80 ? 80 : gEngine.rate > 450 ? 450 : gEngine.rate);
    // A volume of 1 is amplitude 100, and from 2 upward it stays at 200.
    const float amplitude = gEngine.volume * 100;
    const std::string volume = Number(amplitude > 200 ? 200 : amplitude);
    // The list holds bare pointers, so the number strings are named locals that live until the
    // program has run. "-m" has the markup interpreted and "-b 1" marks the input as UTF-8.
    std::vector<const char*> argv = {gEngine.program.c_str(), "-m", "-b", "1", "-s", rate.c_str(), "-p", pitch.c_str(),
                                     "-a", volume.c_str()};
    if (!gEngine.voice.empty()) {
      argv.push_back("-v");
      argv.push_back(gEngine.voice.c_str());
    }
    for (const char* a : {"-w", wav.c_str(), "-f", input.c_str()}) argv.push_back(a);
    argv.push_back(nullptr);
    // The file is read only after exit status 0, so a failed run's partial output is never
    // returned.
    if (RunProgramJoined(argv.data(), -1, false) == 0) data = ReadFileToHandle(wav.c_str());
    *status = data != nullptr ? kSpeechOk : kSpeechWriteErr;
  }
  // Both files are removed whether or not the speech succeeded; the caller has only the handle,
  // which it must dispose.
  if (!input.empty()) std::remove(input.c_str());
  if (!wav.empty()) std::remove(wav.c_str());
  return data;
}

}  // namespace

// Replaces the whole engine, so the voice, the settings and the old program's list go too. Null or
// an empty name leaves no voices, and nothing is run.
void SpeechBackEndSetProgram(const char* program) {
  gEngine = SpeechEngine{};
  gEngine.program = program != nullptr ? program : "";
}

int16_t SpeechBackEndVoiceCount() { return ListVoices() ? static_cast<int16_t>(gEngine.voices.size()) : 0; }

OSErr SpeechBackEndDescribeVoice(int16_t n, SpeechVoiceDescription* out) {
  // Voices are numbered from 1. The count also triggers the listing, so the index below is valid
  // once this test passes.
  if (n < 1 || n > SpeechBackEndVoiceCount()) return paramErr;
  const EspeakVoice& v = gEngine.voices[static_cast<size_t>(n - 1)];
  *out = SpeechVoiceDescription{};
  std::snprintf(out->name, sizeof out->name, "%s", v.name.c_str());
  out->gender = v.gender;
  out->age = v.age;
  // The same base pitch is given for every voice, as the list has no pitch column.
  out->pitch = static_cast<int16_t>(kBasePitch);
  out->language = LanguageNumber(v.language);
  std::snprintf(out->languageName, sizeof out->languageName, "%s", v.language.c_str());
  std::snprintf(out->regionName, sizeof out->regionName, "%s", v.file.c_str());
  return noErr;
}

OSErr SpeechBackEndSelectVoice(int16_t n) {
  if (n < 1 || n > SpeechBackEndVoiceCount()) return paramErr;
  // Takes effect with the next text spoken; pitch, rate, modulation and volume stay as they are.
  gEngine.voice = gEngine.voices[static_cast<size_t>(n - 1)].file;
  return noErr;
}

OSErr SpeechBackEndSpeak(const char* text) {
  OSErr status = noErr;
  Handle wav = SpeakToWav(text, &status);
  if (wav == nullptr) return status;
  // Locked because the bare pointer to its bytes is handed to the player.
  HLock(wav);
  const bool started = PlayShortSound(*wav, IxelGetHandleSize(wav), true);
  IxelDisposeHandle(wav);
  return started ? kSpeechOk : kNoSpeechHardware;
}

OSErr SpeechBackEndSpeakToFile(const char* text, const char* path) {
  OSErr status = noErr;
  Handle wav = SpeakToWav(text, &status);
  if (wav == nullptr) return status;
  // Opened only once the speech exists, so a failed synthesis does not truncate a file already at
  // the path.
  FILE* out = OpenFileNoFollow(path, "wb");
  const size_t size = static_cast<size_t>(IxelGetHandleSize(wav));
  bool ok = out != nullptr && std::fwrite(*wav, 1, size, out) == size;
  if (out != nullptr && std::fclose(out) != 0) ok = false;
  IxelDisposeHandle(wav);
  return ok ? kSpeechOk : kSpeechWriteErr;
}

// The samples alone (16-bit mono at 22050 Hz, as the speech layer reads them).
Handle SpeechBackEndSpeakToHandle(const char* text) {
  OSErr status = noErr;
  Handle wav = SpeakToWav(text, &status);
  if (wav == nullptr) return nullptr;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(*wav);
  int32_t size = 0, rate = 0;
  int16_t bits = 0, channels = 0;
  Handle samples = nullptr;
  // Other formats are not converted: they give null, as every other failure here does.
  if (ParseWavHeader(&data, IxelGetHandleSize(wav), &size, &rate, &bits, &channels) && rate == 22050 && bits == 16 &&
      channels == 1) {
    samples = IxelNewHandle(size, FourCC("spch"));
    if (samples != nullptr) std::memcpy(*samples, data, static_cast<size_t>(size));
  }
  // Only now, since the sample pointer copied from above points into this handle.
  IxelDisposeHandle(wav);
  return samples;
}

OSErr SpeechBackEndSetPitch(float value) {
  if (!ListVoices()) return paramErr;
  gEngine.pitch = value;
  return noErr;
}
// Each unit of x moves the pitch by 15: 1 gives 65 and -1 gives 35. An x of 4 stores 110, which is
// spoken as 99.
OSErr SpeechBackEndSetRelativePitch(float x) { return SpeechBackEndSetPitch(kBasePitch + kBasePitch * 0.3f * x); }
OSErr SpeechBackEndSetRate(float rate) {
  if (!ListVoices()) return paramErr;
  gEngine.rate = rate;
  return noErr;
}
OSErr SpeechBackEndSetModulation(float modulation) {
  if (!ListVoices()) return paramErr;
  gEngine.modulation = modulation;
  return noErr;
}
OSErr SpeechBackEndSetVolume(float volume) {
  if (!ListVoices()) return paramErr;
  gEngine.volume = volume;
  return noErr;
}
// Asks about the short-sound output as a whole, on which the speech is played.
Boolean SpeechBackEndIsSpeaking() { return IsShortSoundPlaying(); }
// Restores the four settings only: the program, its voice list and the selected voice stay, unlike
// in ResetSpeechEngine.
void SpeechBackEndReset() {
  gEngine.pitch = kBasePitch;
  gEngine.rate = kDefaultRate;
  gEngine.modulation = kBasePitch;
  gEngine.volume = 1;
}
// Like the getters below, returns 0 without voices, and may run the program if nothing has listed
// them yet.
float SpeechBackEndGetPitch() { return ListVoices() ? gEngine.pitch : 0.0f; }
float SpeechBackEndGetRate() { return ListVoices() ? gEngine.rate : 0.0f; }
float SpeechBackEndGetModulation() { return ListVoices() ? gEngine.modulation : 0.0f; }
float SpeechBackEndGetVolume() { return ListVoices() ? gEngine.volume : 0.0f; }
