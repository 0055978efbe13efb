// The file selector's detailed view previews files of several kinds in the real program's
// player: a MusicXML file shows its title line, its labelled toolbar and its first page, and
// its page-turn button shows page 2; an ABC file of three tunes shows tune 2 after the down
// arrow; an MP3 file shows its title line and a page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Seance.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {

// A MusicXML air of 120 bars of quarters: three pages or so.
std::string AirMusicXML() {
  std::string m;
  const char* pas[] = {"C", "D", "E", "F", "G", "A", "B"};
  for (int i = 1; i <= 120; ++i) {
    m += "<measure number=\"" + std::to_string(i) + "\">";
    if (i == 1)
      m += "<attributes><divisions>1</divisions><key><fifths>0</fifths></key><time><beats>4</beats>"
           "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";
    for (int k = 0; k < 4; ++k)
      m += std::string("<note><pitch><step>") + pas[(i + k) % 7] + "</step><octave>4</octave></pitch>"
           "<duration>1</duration><type>quarter</type></note>";
    m += "</measure>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><work><work-title>Preview Air"
         "</work-title></work><part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list>"
         "<part id=\"P1\">" + m + "</part></score-partwise>\n";
}

const char kTroisAirs[] =
    "X:1\nT:First Air\nM:4/4\nL:1/4\nK:C\nCDEF|GABc|\n\n"
    "X:2\nT:Second Air\nM:4/4\nL:1/8\nK:G\nGABc dBAG|FGAB cAFD|GABc dBAG|FGAF G4|\n\n"
    "X:3\nT:Third Air\nM:3/4\nL:1/4\nK:D\nDEF|\n";

// The player's page staves (a fitted page: their lines grey and 3 pixels apart), the grey desktop
// around the paper taken as white.
std::vector<PixelStaff> PorteesApercu(const Image& image) {
  Image page = image;
  for (uint32_t& px : page.pixels)
    if ((px & 0xFFFFFF) == 0x505050) px = 0xFFFFFFFF;
  std::vector<PixelStaff> staves;
  for (const PixelStaff& st : testsupport::FindPixelStaves(page, 200, 210))
    if (st.space >= 2.5 && st.Top() - 2 * st.space >= 0 && st.Bottom() + 2 * st.space < page.height) staves.push_back(st);
  return staves;
}

// Pixels of the band (rows y0..y1, from x0) darker than the title's grey.
int Encre(const Image& image, int x0, int y0, int y1) {
  int n = 0;
  for (int y = y0; y < y1 && y < image.height; ++y)
    for (int x = x0; x < image.width; ++x) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      n += ((p >> 16) & 0xFF) < 90 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90;
    }
  return n;
}

// The blue of the page labels over the toolbar's buttons: their pixels' count and mean place
// (x -1 when none).
struct Etiquettes {
  int n = 0, x = -1, y = -1;
};
Etiquettes EtiquettesBarre(const Image& image, int y0, int y1) {
  long sx = 0, sy = 0;
  Etiquettes e;
  for (int y = y0; y < y1 && y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      if (((p >> 16) & 0xFF) < 0x70 && ((p >> 8) & 0xFF) < 0x70 && (p & 0xFF) > 0xD0) sx += x, sy += y, ++e.n;
    }
  if (e.n > 0) e.x = static_cast<int>(sx / e.n), e.y = static_cast<int>(sy / e.n);
  return e;
}

int Differents(const Image& a, const Image& b, int y0) {
  int n = 0;
  for (int y = y0; y < a.height && y < b.height; ++y)
    for (int x = 0; x < a.width && x < b.width; ++x)
      n += a.pixels[static_cast<size_t>(y) * a.width + x] != b.pixels[static_cast<size_t>(y) * b.width + x];
  return n;
}

TEST_F(Acceptance, TheDetailedViewPreviewsMusicXMLAbcAndMp3InThePlayer) {
  Seance s;
  // The player's log turned on in the settings; the program started from the work folder, where
  // the log goes first.
  s.p.CopieDans(s.travail.path);
  fs::create_directories(s.p.Config() + "/IXELPREF");
  ASSERT_TRUE(testsupport::WriteFileText(s.p.Config() + "/IXELPREF/wixel.ini", "Player|Log=1\n"));
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const std::string docs = s.p.home.path + "/Vorlane Documents/";
  ASSERT_TRUE(testsupport::WriteFileText(docs + "zz1.musicxml", AirMusicXML()));
  ASSERT_TRUE(testsupport::WriteFileText(docs + "zz2.abc", kTroisAirs));
  const std::string wav = s.travail.path + "/son.wav";
  ASSERT_EQ(testsupport::RunProgram({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", wav, "synth", "2", "sine", "440"}), 0);
  ASSERT_EQ(testsupport::RunProgram({"lame", "--quiet", wav, docs + "zz3.mp3"}), 0);

  ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+o"); })) << "Ctrl+O showed nothing";
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  testsupport::Xdotool({"type", "--delay", "60", "zz1"});
  s.AttendStable();
  Image xml;
  ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+p"); }, &xml)) << "Ctrl+P showed no detailed view";
  // The title line (its text in dark ink), the toolbar with the next page's label, the page.
  const std::vector<PixelStaff> portees = PorteesApercu(xml);
  if (portees.size() < 4) s.Garde(xml, "apercu-xml");
  ASSERT_GE(portees.size(), 4u) << "the detailed view shows no page of the MusicXML file";
  const int haut = static_cast<int>(portees.front().Top()) - 40;
  EXPECT_GT(Encre(xml, 33, 24, 46), 100) << "no title in the title line";
  const Etiquettes avant = EtiquettesBarre(xml, 46, haut);
  ASSERT_GT(avant.n, 5) << "no page label on the toolbar";

  // The next page's button (under its label) shows page 2: the page changes and the labels move.
  Image page2;
  ASSERT_TRUE(s.Change([&] { s.Clic(Point{static_cast<int16_t>(avant.y), static_cast<int16_t>(avant.x - 8)}); }, &page2))
      << "the page-turn button did nothing";
  EXPECT_GT(Differents(xml, page2, haut + 40), 1000) << "the page did not change";
  const int apres = EtiquettesBarre(page2, 46, haut).x;
  if (apres == avant.x) s.Garde(page2, "apercu-page2");
  EXPECT_NE(apres, avant.x) << "the page labels did not move on";

  // The next file: the ABC file's first tune, then its second after the down arrow.
  Image abc;
  ASSERT_TRUE(s.Change([&] { s.Touche("Right"); }, &abc)) << "the right arrow did not show the next file";
  EXPECT_FALSE(PorteesApercu(abc).empty()) << "the ABC file shows no staff";
  Image air2;
  const bool tune2 = s.Change([&] { s.Touche("Down"); }, &air2);
  if (!tune2) s.Garde(s.Ecran(), "apercu-air2"), s.Garde(abc, "apercu-abc");
  ASSERT_TRUE(tune2) << "the down arrow chose no other tune";
  EXPECT_GT(Differents(abc, air2, 46), 500) << "tune 2 looks as tune 1";
  EXPECT_NE(Encre(abc, 33, 24, 46), Encre(air2, 33, 24, 46)) << "the title line did not change with the tune";

  // The MP3 file, chosen in the list: its title line and a page of its audio staff.
  ASSERT_TRUE(s.Change([&] { s.Touche("Escape"); })) << "Escape did not close the detailed view";
  testsupport::Xdotool({"type", "--delay", "60", "zz3"});
  s.AttendStable();
  Image mp3;
  ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+p"); }, &mp3)) << "Ctrl+P showed no detailed view of the MP3 file";
  if (Encre(mp3, 33, 24, 46) <= 100) s.Garde(mp3, "apercu-mp3");
  EXPECT_GT(Encre(mp3, 33, 24, 46), 100) << "no title line for the MP3 file";
  EXPECT_GT(Differents(air2, mp3, 46), 1000) << "the MP3 file shows the tune still";
  EXPECT_GT(Differents(xml, mp3, 46), 1000) << "the MP3 file was not chosen: the MusicXML file shows";

  ASSERT_TRUE(s.Change([&] { s.Touche("Escape"); })) << "Escape did not close the detailed view";
  ASSERT_TRUE(s.Change([&] { s.Touche("Escape"); })) << "Escape did not cancel the selector";
  s.QuitteSansSauver();
  // The log holds a load line of each file.
  std::string journal;
  for (const std::string& racine : {s.p.Maison(), s.travail.path})
    for (const auto& e : fs::recursive_directory_iterator(racine))
      if (e.path().filename() == "VorlaneMusicPlugin.txt") journal += testsupport::ReadFileText(e.path().string());
  ASSERT_NE(journal.find("PlugInLoadDoc on"), std::string::npos) << "no log";
  for (const char* nom : {"zz1.musicxml", "zz2.abc", "zz3.mp3"}) EXPECT_NE(journal.find(nom), std::string::npos) << nom << journal;
  EXPECT_NE(journal.find("Loading MusicXML"), std::string::npos) << journal;
}

}  // namespace
}  // namespace acceptance
