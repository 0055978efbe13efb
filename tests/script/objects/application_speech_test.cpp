// The Application's speech methods on the espeak-ng program, and without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/FilesAndPrograms.h"
#include "support/ScriptRun.h"
#include "support/TempFolder.h"
#include "toolkit/sound/IxelSound.h"
#include "toolkit/sound/IxelSpeech.h"

namespace {

// Scripts drive the speech methods while the tests check the returned codes, the chosen voice and
// the sound produced, either as a file or as a table of samples. Run gives each script a variable
// p holding the temporary folder, and turns a script error into a single "error: " entry so that a
// failed comparison shows the message. The speech program, the output device and the file
// permission setting are shared by the whole process. SetUp therefore gives them known values, and
// TearDown restores them even after a test has changed them.
class ApplicationSpeech : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSpeechEngineProgram("espeak-ng");
    SetSoundOutputDeviceName("null");
    // The setting is saved before it is cleared, so that TearDown can give back the value found
    // and not an assumed one.
    saved = ReglagesGeneraux().ScriptaccesControleAuxFichiers;
    ReglagesGeneraux().ScriptaccesControleAuxFichiers = 0;
  }
  void TearDown() override {
    ReglagesGeneraux().ScriptaccesControleAuxFichiers = saved;
    ResetServicesDialogues();
    // Any sound still playing is stopped before the device name changes back.
    StopShortSound();
    SetSoundOutputDeviceName("default");
    SetSpeechEngineProgram("espeak-ng");
  }
  std::vector<std::string> Run(const std::string& text) {
    // The path goes between single quotes in Lua source, so it must hold no quote or backslash.
    ScriptRunResult r = RunTestScript("local p = '" + dir.path + "/' " + text);
    if (r.code != 0) return {"error: " + r.error};
    return r.values;
  }
  testsupport::TempFolder dir;
  uint8_t saved = 1;
};

TEST_F(ApplicationSpeech, VoicesAreListedAndChosen) {
  // Voices are numbered from 1 to n. Asking about voice 0 returns no values at all, and choosing n
  // + 1 gives -1 and leaves humanVoice at 0, its value when none has been chosen.
  const std::vector<std::string> counts =
      Run("local n = Application.GetNumberOfHumanVoices() "
          "return n > 0, Application.SearchHumanVoice(''), Application.SearchHumanVoice('English*', 'en-gb') > 0, "
          "select('#', Application.GetHumanVoiceInformation(0)), Application.SetHumanVoice(n + 1), Application.humanVoice");
  EXPECT_EQ(counts, (std::vector<std::string>{"true", "1", "true", "0", "-1", "0"}));
  const std::vector<std::string> info =
      Run("local v = Application.SearchHumanVoice('*', 'en-gb', '', 'M') Application.SetHumanVoice(v) "
          "return Application.humanVoice == v, Application.GetHumanVoiceInformation()");
  // The comparison gives one value and the voice information eight; the entries below are read up
  // to index 8, so the count must hold first.
  ASSERT_EQ(info.size(), 9u);
  EXPECT_EQ(info[0], "true");
  EXPECT_EQ(info[2], "1");  // male
  EXPECT_EQ(info[6], "en-gb");
  // The sample sentence is built from the voice's name, which is the first value of the
  // information.
  EXPECT_EQ(info[8], "Hello, my name is " + info[1] + ".");
  // SetHumanVoiceDefault undoes the rate of 220, giving 175, and selects voice 1. The setter
  // called without an argument returns no value, so select counts 0.
  EXPECT_EQ(Run("Application.SetHumanVoiceRate(220) local r = Application.GetHumanVoiceRate() "
                "Application.SetHumanVoiceDefault() return r, Application.GetHumanVoiceRate(), Application.humanVoice, "
                "select('#', Application.SetHumanVoiceRate())"),
            (std::vector<std::string>{"220", "175", "1", "0"}));
}

TEST_F(ApplicationSpeech, SpokenAloudIntoAFileAndIntoARawTable) {
  // IsSaying is asked straight after Say with 1 and answers 0, so nothing is still being spoken
  // when that call returns.
  EXPECT_EQ(Run("return Application.Say(''), Application.Say('hello', 1), Application.IsSaying()"),
            (std::vector<std::string>{"0", "0", "0"}));
  EXPECT_EQ(Run("return Application.SayOnFile(p .. 'hello.wav', 'Hello, here is a sentence.')"),
            (std::vector<std::string>{"0"}));
  // soxi -D prints the length of a sound file in seconds, which also proves that the file has a
  // readable sound header.
  ASSERT_EQ(testsupport::RunProgram({"soxi", "-D", dir.File("hello.wav")}, dir.File("seconds.txt")), 0);
  // If the text were no number, atof would give 0 and the check would fail.
  EXPECT_GT(std::atof(testsupport::ReadFileText(dir.File("seconds.txt")).c_str()), 1.0);
  // The same words are asked for at two sampling rates. The loudness is the larger of the two
  // peaks, the negative one with its sign turned, and must be neither near silence nor beyond 1.
  const std::vector<std::string> sizes =
      Run("local a = Application.SayOnRawTable('Hello there', 22050, 0) local b = Application.SayOnRawTable('Hello there', 11025, 0) "
          "local loud = math.max(a.MaximumValue, -a.MinimumValue) "
          "return a.Size, b.Size, loud > 0.05, loud <= 1");
  ASSERT_EQ(sizes.size(), 4u);
  const int whole = std::atoi(sizes[0].c_str()), half = std::atoi(sizes[1].c_str());
  // At 22050 samples a second this asks for more than half a second of speech.
  EXPECT_GT(whole, 22050 / 2);
  // Half the rate gives half the samples; the margin of 1 allows for rounding when the count is
  // odd, as 30001 might give 15000 or 15001.
  EXPECT_NEAR(half, whole / 2, 1);
  EXPECT_EQ(sizes[2], "true");
  EXPECT_EQ(sizes[3], "true");
}

TEST_F(ApplicationSpeech, TheFileObeysThePermissionRule) {
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 1;
  // The prepared answer of 0 refuses the question that the setting above makes the script ask.
  SetReponseConfirmeTexte(0);
  // FileExist is evaluated after the call, so the 0 shows that a refusal leaves no file behind.
  EXPECT_EQ(Run("return Application.SayOnFile(p .. 'refused.wav', 'Hello'), FileExist(p .. 'refused.wav')"),
            (std::vector<std::string>{"-1", "0"}));
}

TEST_F(ApplicationSpeech, WithoutTheSpeechProgram) {
  SetSpeechEngineProgram("");
  // Speaking and changing pitch, rate or volume answer -50, whereas the questions answer 0 and the
  // raw table is not returned at all. SetHumanVoice(1) gives -1, as for a number past the end of
  // the list, because no voice is listed.
  EXPECT_EQ(Run("return Application.GetNumberOfHumanVoices(), Application.Say('hello'), "
                "Application.SayOnFile(p .. 'x.wav', 'hello'), Application.SetHumanVoicePitch(120), "
                "Application.SetHumanVoiceRate(200), Application.SetHumanVoiceVolume(1), Application.IsSaying(), "
                "Application.GetHumanVoiceRate(), select('#', Application.SayOnRawTable('hello')), "
                "Application.SearchHumanVoice(''), Application.SetHumanVoice(1)"),
            (std::vector<std::string>{"0", "-50", "-50", "-50", "-50", "-50", "0", "0", "0", "0", "-1"}));
}

}  // namespace
