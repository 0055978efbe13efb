// A script chosen in the Scripts menu shows its progress, reports into a text window titled
// "Report", opens the Dynamic palette and makes a movie from pictures: ffprobe reads the movie,
// the report holds the script's lines and the screen shows what the script opened.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "acceptance/Seance.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {

// One bar of a whole note.
std::string PartitionUneMesure() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<score-partwise version=\"3.1\"><part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part>"
         "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
         "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes><note><pitch><step>C</step>"
         "<octave>5</octave></pitch><duration>4</duration><type>whole</type></note></measure></part></score-partwise>\n";
}

std::string ScriptRapport(const std::string& d) {
  return "local d = '" + d + "/'\n"
         "ProgressBar.Open('Working', 100)\n"
         "local w = NewTextWindow('Report')\n"
         "w.Write('start')\n"
         "local dyn = Palette.Open('Dynamic')\n"
         "w.Write('palette ' .. dyn.Name .. ' ' .. dyn.IsOpen)\n"
         "local pics = {}\n"
         "for i = 1, 10 do pics[i] = Surface.New(80, 60, i * 20, 100, 255 - i * 20) ProgressBar.Status(i * 5) end\n"
         "w.Write('movie ' .. tostring(CreateMovieFromPictures(d .. 'pics.mp4', pics, 5)))\n"
         "ProgressBar.Status(100)\n"
         "local f = FindTextWindowByTitle('Report')\n"
         "local out = OpenFile(d .. 'report.txt', 'w')\n"
         "out.WriteString(f.RelatedText.Data .. 'lines ' .. f.RelatedText.NumberOfLines)\n"
         "out.Close()\n";
}

TEST_F(Acceptance, AScriptShowsItsProgressReportsAndMakesAMovie) {
  Seance s;
  // The documents folder, where scripts may write without a question.
  const std::string d = s.p.home.path + "/Vorlane Documents";
  fs::create_directories(d);
  const std::string dossier = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(dossier);
  std::ofstream(dossier + "/vo6.vos") << ScriptRapport(d);
  const std::string source = s.travail.path + "/Report.musicxml";
  testsupport::WriteFileText(source, PartitionUneMesure());
  ASSERT_TRUE(s.Demarre(true, {source})) << s.p.TexteErreurs();
  s.AttendStable();
  const Image avant = s.VueDefilee();
  const Image ecranAvant = s.Ecran();
  ASSERT_GT(avant.width, 0) << s.p.TexteErreurs();

  Point titre{}, point{};
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(s.a.width), "vo6", &titre, &point));
  ASSERT_TRUE(s.OuvreMenuBarre(titre)) << "the Scripts menu did not open";
  testsupport::Clique(s.w, point);
  const std::string rapport = d + "/report.txt";
  ASSERT_TRUE(testsupport::AttendQue([&] { return fs::exists(rapport) && fs::file_size(rapport) > 0; }, 90000))
      << s.p.TexteErreurs();
  s.AttendStable();
  // The script ended: its text window and the palette stay.
  const Image apres = s.Ecran();
  // The score came from MusicXML: the program asks about saving it.
  s.QuitteSansSauver();

  EXPECT_EQ(testsupport::ReadFileText(rapport), "start\rpalette Dynamic 1\rmovie 1\rlines 3");
  EXPECT_NE(ecranAvant.pixels, apres.pixels) << "neither the report nor the palette showed";

  const std::string out = d + "/probe.txt";
  ASSERT_EQ(testsupport::RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                     "stream=width,height,r_frame_rate:format=duration", "-of",
                                     "default=noprint_wrappers=1", d + "/pics.mp4"},
                                    out),
            0)
      << testsupport::ReadFileText(out);
  const std::string probe = testsupport::ReadFileText(out);
  EXPECT_NE(probe.find("width=80"), std::string::npos) << probe;
  EXPECT_NE(probe.find("height=60"), std::string::npos) << probe;
  EXPECT_NE(probe.find("r_frame_rate=5/1"), std::string::npos) << probe;
  EXPECT_NE(probe.find("duration=2.0"), std::string::npos) << probe;
}

}  // namespace
}  // namespace acceptance
