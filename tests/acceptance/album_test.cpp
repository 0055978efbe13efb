// The album in the real program: four typed notes copied, Windows > Album opened, Ctrl+V there
// makes a music clip named after the score and its measure, kept in the album's file; its play
// button sounds the copied notes; quitting without saving the score ends cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CaptureSortieMidi.h"
#include "Seance.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {

std::string FichierAlbum1(const std::string& maison) {
  for (const auto& f : fs::recursive_directory_iterator(maison))
    if (f.path().filename() == "Album1.dat") return f.path().string();
  return "";
}

// The names of the live clips of an album file.
std::vector<std::string> NomsClips(const std::string& chemin) {
  std::vector<std::string> noms;
  const std::vector<uint8_t> o = testsupport::ReadFile(chemin);
  size_t pos = 8;
  while (pos + 392 <= o.size()) {
    auto entier = [&](size_t at) {
      return static_cast<int32_t>(o[at] | (o[at + 1] << 8) | (o[at + 2] << 16) | (static_cast<uint32_t>(o[at + 3]) << 24));
    };
    const int32_t image = entier(pos + 12), donnees = entier(pos + 24);
    if (image < 0 || donnees < 0) break;
    if (o[pos + 4] == 1) noms.emplace_back(reinterpret_cast<const char*>(o.data() + pos + 33), strnlen(reinterpret_cast<const char*>(o.data() + pos + 33), 359));
    pos += 392 + static_cast<size_t>(image) + static_cast<size_t>(donnees);
  }
  return noms;
}

// The album window's content: the box of its background colour; false when it does not show.
bool ContenuAlbum(const Image& e, int* x0, int* y0, int* x1, int* y1) {
  *x0 = e.width, *y0 = e.height, *x1 = -1, *y1 = -1;
  for (int y = 0; y < e.height; ++y)
    for (int x = 0; x < e.width; ++x)
      if ((e.At(x, y) & 0xFFFFFF) == 0xC8C8C0) {
        *x0 = std::min(*x0, x), *y0 = std::min(*y0, y), *x1 = std::max(*x1, x), *y1 = std::max(*y1, y);
      }
  return *x1 - *x0 > 200 && *y1 - *y0 > 150;
}

// The note-ons heard, in order.
std::vector<int> NotesEntenduesAlbum(const std::string& capture) {
  std::vector<int> v;
  for (const MessageSortieMidi& m : LitCaptureSortieMidi(capture))
    if (m.octets.size() == 3 && (m.octets[0] & 0xF0) == 0x90 && m.octets[2] > 0) v.push_back(m.octets[1]);
  return v;
}

TEST_F(Acceptance, CopiedNotesPastedIntoTheAlbumMakeAClipNamedByItsMeasure) {
  Seance s;
  const std::string capture = s.travail.path + "/capture.txt";
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture})) << s.p.TexteErreurs();
  s.Noires({"c", "d", "e", "f"});
  s.Touches({"Home"});
  for (int i = 0; i < 4; ++i) s.Touche("shift+Right");
  s.AttendStable();
  s.Touche("ctrl+c");
  s.AttendStable(1000);
  ASSERT_TRUE(s.Menu(kMenuFenetres, 5)) << "Windows > Album opened nothing";
  s.AttendStable();
  s.Touche("ctrl+v");
  ASSERT_TRUE(testsupport::AttendQue([&] {
    const std::string f = FichierAlbum1(s.p.Maison());
    return !f.empty() && !NomsClips(f).empty();
  })) << "no clip in the album's file";
  const std::vector<std::string> noms = NomsClips(FichierAlbum1(s.p.Maison()));
  ASSERT_EQ(noms.size(), 1u);
  EXPECT_GE(noms[0].size(), 4u);
  EXPECT_EQ(noms[0].substr(noms[0].size() - 4), " [1]") << noms[0];
  const Image album = s.AttendStable();
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_TRUE(ContenuAlbum(album, &x0, &y0, &x1, &y1)) << "the album window does not show";
  if (HasFailure()) s.Garde(album, "album-clip");

  // The play button sits centred near the page's foot (the page ends 74 pixels above the
  // window's bottom, the button 24 to 56 above the page's).
  const size_t avant = NotesEntenduesAlbum(capture).size();
  const int largeur = x1 - x0 + 1, hauteur = y1 - y0 + 1;
  s.Clic(Point{static_cast<int16_t>(y0 + hauteur - 74 - 40), static_cast<int16_t>(x0 + largeur / 2)});
  ASSERT_TRUE(testsupport::AttendQue([&] { return NotesEntenduesAlbum(capture).size() >= avant + 4; }))
      << "the clip sounded " << NotesEntenduesAlbum(capture).size() - avant << " notes";
  const std::vector<int> notes = NotesEntenduesAlbum(capture);
  const std::vector<int> joues(notes.begin() + static_cast<std::ptrdiff_t>(avant), notes.begin() + static_cast<std::ptrdiff_t>(avant) + 4);
  // The typed C, D, E and F in the octave the score entered them.
  const int c = joues[0];
  EXPECT_EQ(c % 12, 0) << c;
  EXPECT_EQ(joues, (std::vector<int>{c, c + 2, c + 4, c + 5}));
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
