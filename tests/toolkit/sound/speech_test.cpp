/*
 * Drives the speech calls in two settings: with a program name that cannot be found, where voice
 * counts are 0 and requests are refused, and with espeak-ng, where voices, WAV files and samples
 * are really produced. The chosen program is state held by the toolkit, so the fixture sets it
 * before a test and puts espeak-ng back afterwards. Files left behind are caught by counting the
 * speech_ files in the temporary folder before and after a call. The tests on the Speech fixture
 * that use voices need espeak-ng installed, and the WAV test also runs soxi, sox and stat through
 * the shell.
 */
#include <gtest/gtest.h>
#include <dirent.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelSpeech.h"

namespace {

// A missing folder path gives -1, while a folder that cannot be opened counts as 0. The
// seven-character prefix leaves out the spoken-... files that the WAV test itself puts in the same
// folder.
int CountSpeechFiles() {
  char folder[kIxelPathBufferSize];
  if (!GetTemporaryFolderPath(folder, sizeof folder)) return -1;
  int n = 0;
  if (DIR* d = opendir(folder)) {
    while (dirent* e = readdir(d))
      if (strncmp(e->d_name, "speech_", 7) == 0) n++;
    closedir(d);
  }
  return n;
}

// Every test runs with the speech program named; SetUp hides it for the fixture without. No
// test here plays: ALSA reads its configuration once, and the short sounds' tests set it.
class Speech : public ::testing::Test {
 protected:
  // Program() is virtual and SetUp runs once the object is fully built, so SpeechHidden's name is
  // the one picked there. Called from the base constructor, it would give espeak-ng.
  void SetUp() override { SetSpeechEngineProgram(Program()); }
  void TearDown() override {
    // The name is written out rather than taken from Program(), which in SpeechHidden would leave
    // the unknown program selected for later tests.
    SetSpeechEngineProgram("espeak-ng");
  }
  virtual const char* Program() const { return "espeak-ng"; }
};
class SpeechHidden : public Speech {
  const char* Program() const override { return "tessaro-no-such-speech-program"; }
};

// Returns standard output alone. A command that cannot start gives an empty string, which atof
// turns into 0, so the lower bounds in the callers fail instead of passing by accident.
std::string Command(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
    pclose(p);
  }
  return out;
}

TEST_F(SpeechHidden, NoVoicesWithoutTheProgram) {
  EXPECT_EQ(CountVoices(), 0);
  char name[256] = "x";
  EXPECT_EQ(GetVoiceInfo(1, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(GetVoiceInfo(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(FindVoice("a*", "", "", -1, -1, -1, 1), 0);
  EXPECT_EQ(SetCurrentVoice(1), -1);
  EXPECT_EQ(GetCurrentVoice(), 0);
  EXPECT_EQ(GetCurrentVoiceBasePitch(), 100.0f);
  SetDefaultVoiceSettings();
  EXPECT_EQ(GetCurrentVoice(), 0);
  // Settings and speaking are refused with -50, voice lookups and selection with -1, so a caller
  // cannot test for one value alone.
  EXPECT_EQ(SetVoicePitch(100), -50);
  EXPECT_EQ(SetVoiceRelativePitch(0.5f), -50);
  EXPECT_EQ(SetVoiceRate(200), -50);
  EXPECT_EQ(SetVoiceVolume(-1), -50);
  EXPECT_EQ(SpeakText("Hello"), -50);
  EXPECT_EQ(SpeakTextToFile("Hello", "/tmp/never.aiff"), -50);
  EXPECT_FALSE(IsSpeaking());
  EXPECT_EQ(GetVoicePitch(), 0.0f);
  EXPECT_EQ(GetVoiceRate(), 0.0f);
}

TEST_F(SpeechHidden, SoundHandleIsRefusedWithoutLeavingAFile) {
  int before = CountSpeechFiles();
  ASSERT_GE(before, 0);
  int32_t rate = 7;
  int16_t bits = 7;
  EXPECT_EQ(SpeakToSoundHandle("Hello", true, &rate, nullptr, &bits, nullptr), nullptr);
  EXPECT_EQ(SpeakToSoundWithDuration("Hello", 1000, &rate, &bits, 100, 300), nullptr);
  EXPECT_EQ(CountSpeechFiles(), before);
}

TEST_F(Speech, TrimPointSkipsTheQuietEnds) {
  // Quiet, a crossing, then loud: the start is the last crossing before the loud sample.
  const int16_t samples[] = {0, 5, -5, 3, 2, 1000, -900, 800, 4, -2, 1, 0};
  const int32_t frames = sizeof samples / sizeof samples[0];
  // Going forward, 1000 at index 5 is the loud sample; the sign last changed between -5 at index 2
  // and 3 at index 3, hence 3.
  EXPECT_EQ(FindSoundTrimPoint(samples, 1, frames, 16, false, false), 3);
  // Going back from the end, 800 at index 7 is the loud sample; the last change of sign on the way
  // lies between -2 at index 9 and 4 at index 8, hence 8.
  EXPECT_EQ(FindSoundTrimPoint(samples, -1, frames, 16, false, false), 8);
  // Unsigned 8-bit samples rest at 128, so 127 is -1 and 250 is +122: the crossing falls on the
  // loud sample itself, at index 3.
  const uint8_t unsigned8[] = {128, 129, 127, 250, 10, 128};
  EXPECT_EQ(FindSoundTrimPoint(unsigned8, 1, 6, 8, false, false), 3) << "the loud sample crosses zero";
  EXPECT_EQ(FindSoundTrimPoint(nullptr, 1, 0, 16, false, false), 0);
}

TEST_F(Speech, VoicesOfTheProgram) {
  ASSERT_GT(CountVoices(), 0);
  char name[256], language[256], file[256], demo[256];
  int16_t gender = -1, age = -1, pitch = 0, number = -1;
  // This search gives the language and the later one gives the name; both must land on the same
  // index.
  const int16_t english = FindVoice("", "en-gb", "", -1, -1, -1, 1);
  ASSERT_GT(english, 0);
  ASSERT_EQ(GetVoiceInfo(english, name, &gender, &age, &pitch, &number, language, file, demo), 0);
  EXPECT_STREQ(language, "en-gb");
  EXPECT_EQ(number, 1);
  EXPECT_EQ(pitch, 50);
  EXPECT_EQ(std::string(demo), std::string("Hello, my name is ") + name + ".");
  EXPECT_EQ(FindVoice(name, "", "", -1, -1, -1, 1), english);
  EXPECT_EQ(SetCurrentVoice(english), 0);
  EXPECT_EQ(GetCurrentVoice(), english);
  EXPECT_EQ(SetVoiceRate(220), 0);
  EXPECT_EQ(GetVoiceRate(), 220.0f);
  // Voices are numbered from 1 to CountVoices(), so one more is refused, and the refusal keeps the
  // earlier voice current.
  EXPECT_EQ(SetCurrentVoice(static_cast<int16_t>(CountVoices() + 1)), -1);
  EXPECT_EQ(GetCurrentVoice(), english);
}

TEST_F(Speech, SpokenIntoAWavFileThatSoxReads) {
  char folder[kIxelPathBufferSize];
  ASSERT_NE(GetTemporaryFolderPath(folder, sizeof folder), nullptr);
  const std::string path = std::string(folder) + "/spoken-test.wav";
  const int before = CountSpeechFiles();
  ASSERT_EQ(SpeakTextToFile("Hello, this is a sentence of some length.", path.c_str()), 0);
  EXPECT_EQ(CountSpeechFiles(), before) << "the temporary files stay";
  const double seconds = std::atof(Command("soxi -D '" + path + "'").c_str());
  EXPECT_GT(seconds, 1.0);
  EXPECT_LT(seconds, 10.0);
  // sox writes its stat report to standard error, so without 2>&1 the string would be empty.
  const std::string stats = Command("sox '" + path + "' -n stat 2>&1");
  const size_t at = stats.find("RMS     amplitude:");
  ASSERT_NE(at, std::string::npos) << stats;
  // The label searched for is 18 characters long, so atof starts right after its colon and skips
  // the blanks. An RMS above 0.01 shows that the file holds more than silence.
  EXPECT_GT(std::atof(stats.c_str() + at + 18), 0.01) << stats;
  std::remove(path.c_str());
  // A link as the file's last component is never written through.
  const std::string target = std::string(folder) + "/spoken-target.txt", link = std::string(folder) + "/spoken-link.wav";
  // The target is created empty, so a size still at 0 after the call proves that nothing went
  // through the link.
  FILE* f = std::fopen(target.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_NE(SpeakTextToFile("Hello", link.c_str()), 0);
  EXPECT_EQ(Command("stat -c %s '" + target + "'"), "0\n");
  std::remove(link.c_str());
  std::remove(target.c_str());
}

TEST_F(Speech, SamplesOfTheSpokenText) {
  int32_t rate = 0;
  int16_t bits = 0;
  // stereo starts as true so that the check for false shows the call has written it.
  Boolean stereo = true, isSigned = false;
  Handle sound = SpeakToSoundHandle("Hello", false, &rate, &stereo, &bits, &isSigned);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(rate, 22050);
  EXPECT_EQ(bits, 16);
  EXPECT_FALSE(stereo);
  // 16-bit mono at 22050 Hz takes 44100 bytes a second, so 5512 bytes is about an eighth of a
  // second of sound.
  EXPECT_GT(IxelGetHandleSize(sound), 22050 / 4);
  IxelDisposeHandle(sound);
}

// The samples of a text, empty when nothing was spoken.
std::string Spoken(const char* text) {
  int32_t rate = 0;
  int16_t bits = 0;
  Handle sound = SpeakToSoundHandle(text, false, &rate, nullptr, &bits, nullptr);
  if (sound == nullptr) return "";
  // The size is passed because samples contain zero bytes, at which a plain C string would end.
  std::string bytes(*sound, static_cast<size_t>(IxelGetHandleSize(sound)));
  IxelDisposeHandle(sound);
  return bytes;
}

TEST_F(Speech, PitchModulationShapesTheSpeech) {
  // Voice and rate outlast a test in the same process, so the defaults are set before the
  // reference is spoken.
  SetDefaultVoiceSettings();
  EXPECT_EQ(GetVoicePitchModulation(), 50.0f) << "reset from the base pitch";
  const char* text = "Hello there, how are you today?";
  const std::string normal = Spoken(text);
  ASSERT_FALSE(normal.empty());
  ASSERT_EQ(SetVoicePitchModulation(0), 0);
  EXPECT_EQ(GetVoicePitchModulation(), 0.0f);
  const std::string flat = Spoken(text);
  EXPECT_FALSE(flat.empty());
  EXPECT_NE(flat, normal) << "a monotone differs from the voice's own range";
  SetVoicePitchModulation(50);
  // The match is byte for byte, so it relies on the program giving the same samples for the same
  // text and settings.
  EXPECT_EQ(Spoken(text), normal);
  // Markup characters are spoken as text, not read as tags.
  EXPECT_GT(Spoken("one < two & three > four").size(), Spoken("one").size() * 3);
  SetDefaultVoiceSettings();
}

}  // namespace
