// A script chosen in the Scripts menu speaks a sentence into a WAV file of the documents folder,
// samples it into a RawTable, and converts chords, Base64 and the web-export settings: sox
// reads the sound as speech, the results file holds the conversions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "acceptance/Seance.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {

// The script is written before the program starts, so that the Scripts menu can list it. From then
// on the test sees only files: voice.txt for the returned values and hello.wav for the sound,
// which is measured rather than listened to.
TEST_F(Acceptance, AScriptSpeaksIntoAFileAndConvertsChords) {
  Seance s;
  const std::string docs = s.p.home.path + "/Vorlane Documents";
  const std::string scripts = docs + "/Settings/Scripts";
  fs::create_directories(scripts);
  // The script joins file names straight onto the documents path, so that path has to end with a
  // separator for the files to land where the test looks.
  std::ofstream(scripts + "/Voice.vos")
      << "local docs = GetVorlaneDocumentsPathName()\n"
         "local said = Application.SayOnFile(docs .. 'hello.wav', 'Hello, this is the score editor speaking.')\n"
         "local raw = Application.SayOnRawTable('Hello', 11025)\n"
         "local p = Application.ConvertChordToPitchList('Am7', 4)\n"
         "local name = Application.ConvertPitchListToChord(1, {62, 65, 69, 72}, '', 4)\n"
         "local o = OpenFile(docs .. 'voice.txt', 'w')\n"
         "o.WriteString(said .. ' ' .. tostring(raw.Size > 2000) .. ' ' .. Application.GetNumberOfHumanVoices() .. '\\n')\n"
         "o.WriteString(table.concat(p, ',') .. ' ' .. name .. ' ' .. Application.ConvertStringToBase64('abc') .. '\\n')\n"
         "o.WriteString(table.concat({Application.GetWebExportSetup()}, ',') .. '\\n')\n"
         "o.Close()\n";
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.AttendStable();
  Point title{}, item{};
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(s.a.width), "Voice", &title, &item));
  ASSERT_TRUE(s.OuvreMenuBarre(title)) << "the Scripts menu did not open";
  testsupport::Clique(s.w, item);
  const std::string results = docs + "/voice.txt";
  // The first two lines take about 34 characters, so more than 40 means the third has begun.
  ASSERT_TRUE(testsupport::AttendQue([&] { return testsupport::ReadFileText(results).size() > 40; }, 60000))
      << "the script wrote no results\n" << s.p.TexteErreurs();
  s.AttendStable();
  const std::string text = testsupport::ReadFileText(results);
  EXPECT_EQ(text.substr(0, 7), "0 true ") << text;
  // Am7 in octave 4 is A C E G, 69,72,76,79; 62,65,69,72 is D F A C, hence Dm7. The Base64 covers
  // four bytes, "abc" and a closing zero.
  EXPECT_NE(text.find("\n69,72,76,79 Dm7 YWJjAA==\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n,1,1,1,1,1,1,2,1,1,0\n"), std::string::npos) << text;

  const std::string info = s.travail.Sub("info.txt"), stat = s.travail.Sub("stat.txt");
  ASSERT_EQ(testsupport::RunProgram({"soxi", "-D", docs + "/hello.wav"}, info), 0);
  EXPECT_GT(std::atof(testsupport::ReadFileText(info).c_str()), 1.5);
  // The stat effect reports on standard error, so that stream is the one captured.
  ASSERT_EQ(testsupport::RunProgram({"sox", docs + "/hello.wav", "-n", "stat"}, "", stat), 0);
  const std::string stats = testsupport::ReadFileText(stat);
  const size_t at = stats.find("RMS     amplitude:");
  ASSERT_NE(at, std::string::npos) << stats;
  // The label is 18 characters long, so atof starts just after it; a silent file of the right
  // length would fail here.
  EXPECT_GT(std::atof(stats.c_str() + at + 18), 0.01) << stats;
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
}

}  // namespace
}  // namespace acceptance
