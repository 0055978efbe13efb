// A score of one piano-roll staff opened in the running program: the staff is drawn as a roll,
// with its keyboard (black keys and key names) and its beat grid, and the program quits
// cleanly; a drag over its keys holds only the key under the mouse down.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <string>

#include "engine/stafftypes/CouleursPistes.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "support/ProgrammeTessaro.h"
#include "toolkit/drawing/IxelPalette.h"

namespace {

using testsupport::Image;

void EcritPartitionPianoRoll(const std::string& path) {
  PorteeHandle staff = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &staff);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(staff, nullptr);
  InstallePianoRoll(staff);
  AttribueCouleursGroupe(staff);
  ASSERT_TRUE(testsupport::AjouteEvenementsPortee(staff, {60, 64, 67, 72, 65, 62, 59, 57}, 40320));
  EXPECT_TRUE(testsupport::EcritEtLibereDocument(path, d));
}

// A pixel within 8 of the colour on each channel.
bool ProcheDe(uint32_t p, uint32_t rgb) {
  for (int s : {0, 8, 16}) {
    const int a = static_cast<int>((p >> s) & 0xFF), b = static_cast<int>((rgb >> s) & 0xFF);
    if (a - b > 8 || b - a > 8) return false;
  }
  return true;
}

// Pixels of the capture below the menu bar and title within 8 of the colour on each channel.
int NbPixelsRoll(const Image& i, uint32_t rgb) {
  int n = 0;
  for (size_t k = static_cast<size_t>(i.width) * 48; k < i.pixels.size(); k++) n += ProcheDe(i.pixels[k], rgb);
  return n;
}

class PianoRollDisplay : public testsupport::ProgrammeSousX {};

}  // namespace

TEST_F(PianoRollDisplay, AKind11StaffIsDrawnAsARoll) {
  testsupport::ProgrammeLance s;
  testsupport::Programme& p = s.p;
  p.vueDefilee = true;
  const std::string chemin = p.home.path + "/Roll.vor";
  EcritPartitionPianoRoll(chemin);
  bool roll = false;
  testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    roll = (*(*d->currentScore)->staves[0])->kind == TypePorteePianoRoll;
  });
  ASSERT_TRUE(roll) << "the file keeps the kind";
  ASSERT_TRUE(s.Lance({chemin}, false)) << p.TexteErreurs();
  Window w = s.w;
  const XWindowAttributes& a = s.a;
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  // Black keys up (0x202020) with their blue names, and the grid in the grid colour.
  EXPECT_TRUE(testsupport::AttendQue([&] { return NbPixelsRoll(ecran(), 0x202020) > 200; })) << "no keyboard";
  const Image image = ecran();
  EXPECT_GT(NbPixelsRoll(image, 0x0080F0), 5) << "no key names";
  RGBColor grille{};
  GetPaletteColor(249, &grille);
  EXPECT_GT(NbPixelsRoll(image, (grille.red >> 8) << 16 | (grille.green >> 8) << 8 | grille.blue >> 8), 200) << "no grid";
  testsupport::QuitteProprement(p, w);
}

namespace {

// The keyboard's black keys up (0x202020), and the keys held down: black (0xD0D060) and white
// (0xFF0000), counted in the columns of the black keys: from the left end of the first row
// that holds 30 black pixels in a row, 40 wide.
struct Clavier {
  int gauche = 0, droite = -1, ligne = -1;
};
Clavier ColonnesClavier(const Image& i) {
  for (int y = 48; y < i.height; ++y)
    for (int x = 0, suite = 0; x < i.width; ++x) {
      suite = ProcheDe(i.pixels[static_cast<size_t>(y) * i.width + x], 0x202020) ? suite + 1 : 0;
      if (suite == 30) return Clavier{x - 29, std::min(i.width - 1, x + 10), y};
    }
  return Clavier{};
}
int NbDans(const Image& i, const Clavier& c, uint32_t rgb) {
  int n = 0;
  for (int y = 48; y < i.height; ++y)
    for (int x = c.gauche; x <= c.droite; ++x) n += ProcheDe(i.pixels[static_cast<size_t>(y) * i.width + x], rgb);
  return n;
}

}  // namespace

TEST_F(PianoRollDisplay, DraggingOverTheKeysHoldsOnlyTheLastKeyDown) {
  testsupport::ProgrammeLance s;
  testsupport::Programme& p = s.p;
  p.vueDefilee = true;
  const std::string chemin = p.home.path + "/Roll.vor";
  EcritPartitionPianoRoll(chemin);
  ASSERT_TRUE(s.Lance({chemin}, false)) << p.TexteErreurs();
  Window w = s.w;
  const XWindowAttributes& a = s.a;
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  ASSERT_TRUE(testsupport::AttendQue([&] { return NbPixelsRoll(ecran(), 0x202020) > 200; })) << "no keyboard";
  testsupport::AttendStable(ecran, 300);
  const Image repos = ecran();
  const Clavier clavier = ColonnesClavier(repos);

  ASSERT_GT(clavier.droite, clavier.gauche);
  // A black key's rows at a column clear of its name, and a white key row on each side of it.
  const int x = clavier.gauche + 4;  // left of the key names
  auto noir = [&](int y) { return ProcheDe(repos.pixels[static_cast<size_t>(y) * repos.width + x], 0x202020); };
  int haut = clavier.ligne;
  while (haut > 48 && noir(haut - 1)) --haut;
  int bas = haut;
  while (bas < repos.height && noir(bas)) ++bas;
  ASSERT_LT(bas, repos.height);
  const int dessous = bas + 4, milieu = (haut + bas) / 2, dessus = haut - 4;
  ASSERT_GT(dessus, 48);
  auto va = [&](int y) {
    testsupport::Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(x), std::to_string(y)});
  };
  // The window once it shows the keys as `etat` wants them (or the last capture at the limit).
  auto quand = [&](auto etat) {
    Image i;
    testsupport::AttendQue([&] { return etat(i = ecran()); });
    return i;
  };
  const uint32_t kNoireEnfoncee = 0xD0D060, kBlancheEnfoncee = 0xFF0000;
  EXPECT_EQ(NbDans(repos, clavier, kNoireEnfoncee), 0);
  EXPECT_EQ(NbDans(repos, clavier, kBlancheEnfoncee), 0);
  // Up from the white key below over the black key to the white key above.
  va(dessous);
  testsupport::Xdotool({"mousedown", "1"});
  Image i = quand([&](const Image& e) { return NbDans(e, clavier, kBlancheEnfoncee) > 20; });
  EXPECT_GT(NbDans(i, clavier, kBlancheEnfoncee), 20) << "the first white key is not down";
  va(milieu);
  i = quand([&](const Image& e) {
    return NbDans(e, clavier, kNoireEnfoncee) > 20 && NbDans(e, clavier, kBlancheEnfoncee) == 0;
  });
  EXPECT_GT(NbDans(i, clavier, kNoireEnfoncee), 20) << "the black key is not down";
  EXPECT_EQ(NbDans(i, clavier, kBlancheEnfoncee), 0) << "the white key below is still down";
  va(dessus);
  i = quand([&](const Image& e) {
    return NbDans(e, clavier, kNoireEnfoncee) == 0 && NbDans(e, clavier, kBlancheEnfoncee) > 20;
  });
  EXPECT_EQ(NbDans(i, clavier, kNoireEnfoncee), 0) << "the black key is still down";
  EXPECT_GT(NbDans(i, clavier, kBlancheEnfoncee), 20) << "the last key is not down";
  testsupport::Xdotool({"mouseup", "1"});
  i = quand([&](const Image& e) { return NbDans(e, clavier, kNoireEnfoncee) + NbDans(e, clavier, kBlancheEnfoncee) == 0; });
  EXPECT_EQ(NbDans(i, clavier, kNoireEnfoncee) + NbDans(i, clavier, kBlancheEnfoncee), 0) << "a key stays down";
  testsupport::QuitteProprement(p, w);
}

// Played, the roll's keyboard holds the key of each note down while it sounds, and every key
// is up once the score has ended.
TEST_F(PianoRollDisplay, PlayingTheRollHoldsTheSoundingKeysDown) {
  testsupport::ProgrammeLance s;
  testsupport::Programme& p = s.p;
  p.vueDefilee = true;
  const std::string chemin = p.home.path + "/Roll.vor";
  EcritPartitionPianoRoll(chemin);
  ASSERT_TRUE(s.Lance({chemin}, false)) << p.TexteErreurs();
  Window w = s.w;
  const XWindowAttributes& a = s.a;
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  ASSERT_TRUE(testsupport::AttendQue([&] { return NbPixelsRoll(ecran(), 0x202020) > 200; })) << "no keyboard";
  testsupport::AttendStable(ecran, 300);
  const Clavier clavier = ColonnesClavier(ecran());
  ASSERT_GT(clavier.droite, clavier.gauche);
  const uint32_t kBlancheEnfoncee = 0xFF0000;
  EXPECT_EQ(NbDans(ecran(), clavier, kBlancheEnfoncee), 0);
  // Every note of the score is on a white key.
  testsupport::Xdotool({"key", "--window", std::to_string(w), "space"});
  EXPECT_TRUE(testsupport::AttendQue([&] { return NbDans(ecran(), clavier, kBlancheEnfoncee) > 20; }))
      << "no key held down while the score plays";
  EXPECT_TRUE(testsupport::AttendQue([&] { return NbDans(ecran(), clavier, kBlancheEnfoncee) == 0; }))
      << "a key stays down after the end";
  testsupport::QuitteProprement(p, w);
}
