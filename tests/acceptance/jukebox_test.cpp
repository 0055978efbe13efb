// The jukebox in the real program: opened from the Windows menu, filled with a folder of two
// MIDI files opened while it is open, played score after score (heard by the test sequencer
// of "-sortiemidi"), saved under a name, and open again with the same list at the next start,
// and again, score view and all, once closed and opened from the Windows menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CaptureSortieMidi.h"
#include "Seance.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {

// A one-track MIDI file of one quarter note at 120.
std::vector<uint8_t> MidiUneNote(uint8_t pitch) {
  return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 20,
          0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0x90, pitch, 0x50, 0x83, 0x60, 0x80, pitch, 0, 0, 0xFF, 0x2F, 0};
}

// The note-ons heard, in order.
std::vector<int> NotesEntenduesJukebox(const std::string& capture) {
  std::vector<int> v;
  for (const MessageSortieMidi& m : LitCaptureSortieMidi(capture))
    if (m.octets.size() == 3 && (m.octets[0] & 0xF0) == 0x90 && m.octets[2] > 0) v.push_back(m.octets[1]);
  return v;
}

// The list's column header (its dark green cells) and the rows below it: the header's top-left
// corner and width; false when no header shows.
bool EnteteListe(const Image& e, int* x0, int* y0, int* largeur) {
  for (int y = 0; y < e.height; ++y) {
    int debut = -1, n = 0;
    for (int x = 0; x < e.width; ++x) {
      const bool vert = (e.At(x, y) & 0xFFFFFF) == 0x0A2E02;
      if (vert && debut < 0) debut = x;
      if (vert) ++n;
    }
    if (n >= 200) {
      *x0 = debut - 1;
      *y0 = y - 1;
      *largeur = std::min(e.width - *x0, 300);  // the list part of a fresh list, the score view beside it
      return true;
    }
  }
  return false;
}

std::string ListeSauvee(const std::string& maison) {
  for (const auto& f : fs::recursive_directory_iterator(maison))
    if (f.path().filename() == "jouees.box") return f.path().string();
  return "";
}

TEST_F(Acceptance, AJukeboxListPlaysScoreAfterScoreAndOpensAgainAtTheNextStart) {
  Seance s;
  const std::string airs = s.travail.path + "/airs";
  fs::create_directories(airs);
  ASSERT_TRUE(testsupport::WriteFile(airs + "/un.mid", MidiUneNote(60)));
  ASSERT_TRUE(testsupport::WriteFile(airs + "/deux.mid", MidiUneNote(72)));
  const std::string capture = s.travail.path + "/capture.txt";
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture}));
  const Image vide = s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuFenetres, 7)) << "Windows > Jukebox opened nothing";
  s.AttendStable();
  // The folder opened by a second start goes into the open jukebox.
  testsupport::Programme second;
  second.racine = s.p.Maison();
  second.travail = s.travail.path;
  second.Lance({airs});
  ASSERT_TRUE(second.Attend(30000));
  ASSERT_TRUE(s.Change([] {})) << "the folder's scores did not show";
  const Image liste = s.AttendStable();
  // The header and the two rows with their names (the first selected), the empty rows after.
  int x0 = 0, y0 = 0, largeur = 0;
  ASSERT_TRUE(EnteteListe(liste, &x0, &y0, &largeur));
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/jukebox_rows", testsupport::Decoupe(liste, x0, y0, largeur, 18 + 4 * 16), 40, 60));
  // Space plays the list: each score's note, one after the other, once.
  std::remove(capture.c_str());
  s.Touche("space");
  ASSERT_TRUE(testsupport::AttendQue([&] { return NotesEntenduesJukebox(capture).size() >= 2; }));
  const std::vector<int> notes = NotesEntenduesJukebox(capture);
  EXPECT_TRUE(notes == (std::vector<int>{60, 72}) || notes == (std::vector<int>{72, 60})) << notes.size();
  // Saved under a name, the list is the one the next start shows.
  const Image avant = s.AttendStable();
  s.Touche("ctrl+s");
  testsupport::AttendQue([&] { return s.Ecran().pixels != avant.pixels; });
  s.AttendStable(4000);
  testsupport::Xdotool({"type", "--delay", "60", "jouees"});
  testsupport::Xdotool({"key", "Return"});
  ASSERT_TRUE(testsupport::AttendQue([&] { return !ListeSauvee(s.p.Maison()).empty(); }));
  s.AttendStable();
  s.Quitte();
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture}));
  const Image reouvert = s.AttendStable();
  EXPECT_NE(reouvert.pixels, vide.pixels) << "no jukebox at the next start";
  // Closed and opened again from the Windows menu, the window shows what it showed: the list
  // and, beside it, the selected score.
  ASSERT_TRUE(s.Menu(kMenuFenetres, 7)) << "Windows > Jukebox did not close it";
  s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuFenetres, 7)) << "Windows > Jukebox did not open it again";
  const Image encore = s.AttendStable();
  if (testsupport::NbPixelsDifferents(encore, reouvert) >= 500) s.Garde(encore, "jukebox-again");
  EXPECT_LT(testsupport::NbPixelsDifferents(encore, reouvert), 500);
  std::remove(capture.c_str());
  s.Touche("space");
  ASSERT_TRUE(testsupport::AttendQue([&] { return NotesEntenduesJukebox(capture).size() >= 2; }))
      << "the reopened list does not play both scores";
  s.Quitte();
}

}  // namespace
}  // namespace acceptance
