#include <gtest/gtest.h>
#include <dirent.h>

#include <cstring>
#include <string>

#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelSpeech.h"

namespace {

int CountSpeechFiles() {
  char folder[kIxelPathBufferSize];
  if (!GetTemporaryFolderPath(folder, sizeof folder)) return -1;
  int n = 0;
  if (DIR* d = opendir(folder)) {
    while (dirent* e = readdir(d))
      if (strncmp(e->d_name, "QUORVSPEAK_", 11) == 0) n++;
    closedir(d);
  }
  return n;
}

TEST(Speech, NoVoicesOnThisPlatform) {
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

TEST(Speech, SoundHandleIsRefusedWithoutLeavingAFile) {
  int before = CountSpeechFiles();
  ASSERT_GE(before, 0);
  int32_t rate = 7;
  int16_t bits = 7;
  EXPECT_EQ(SpeakToSoundHandle("Hello", true, &rate, nullptr, &bits, nullptr), nullptr);
  EXPECT_EQ(SpeakToSoundWithDuration("Hello", 1000, &rate, &bits, 100, 300), nullptr);
  EXPECT_EQ(CountSpeechFiles(), before);
}

TEST(Speech, TrimPointSkipsTheQuietEnds) {
  // Quiet, a crossing, then loud: the start is the last crossing before the loud sample.
  const int16_t samples[] = {0, 5, -5, 3, 2, 1000, -900, 800, 4, -2, 1, 0};
  const int32_t frames = sizeof samples / sizeof samples[0];
  EXPECT_EQ(FindSoundTrimPoint(samples, 1, frames, 16, false, false), 3);
  EXPECT_EQ(FindSoundTrimPoint(samples, -1, frames, 16, false, false), 8);
  const uint8_t unsigned8[] = {128, 129, 127, 250, 10, 128};
  EXPECT_EQ(FindSoundTrimPoint(unsigned8, 1, 6, 8, false, false), 3) << "the loud sample crosses zero";
  EXPECT_EQ(FindSoundTrimPoint(nullptr, 1, 0, 16, false, false), 0);
}

}  // namespace
