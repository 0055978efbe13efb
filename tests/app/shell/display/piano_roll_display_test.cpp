// A score of one piano-roll staff opened in the running program: the staff is drawn as a roll,
// with its keyboard (black keys and key names) and its beat grid, and the program quits
// cleanly.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <string>

#include "engine/stafftypes/CouleursPistes.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "support/ProgrammeTessaro.h"
#include "toolkit/drawing/IxelPalette.h"

namespace {

using testsupport::Image;
using testsupport::Pause;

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

// Pixels of the capture below the menu bar and title within 8 of the colour on each channel.
int NbPixels(const Image& i, uint32_t rgb) {
  int n = 0;
  for (size_t k = static_cast<size_t>(i.width) * 48; k < i.pixels.size(); k++) {
    const uint32_t p = i.pixels[k];
    bool proche = true;
    for (int s : {0, 8, 16}) {
      const int a = static_cast<int>((p >> s) & 0xFF), b = static_cast<int>((rgb >> s) & 0xFF);
      proche = proche && a - b <= 8 && b - a <= 8;
    }
    n += proche;
  }
  return n;
}

class PianoRollDisplay : public testsupport::ProgrammeSousX {};

}  // namespace

TEST_F(PianoRollDisplay, AKind11StaffIsDrawnAsARoll) {
  testsupport::Programme p;
  p.Prepare();
  testsupport::TempFolder dossier;
  p.CopieDans(dossier.path);
  const std::string chemin = p.home.path + "/Roll.vor";
  EcritPartitionPianoRoll(chemin);
  bool roll = false;
  testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    roll = (*(*d->currentScore)->staves[0])->kind == TypePorteePianoRoll;
  });
  ASSERT_TRUE(roll) << "the file keeps the kind";
  p.Lance({chemin});
  Window w = p.Fenetre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  p.AttendFinDemarrage();
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a));
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  // Black keys up (0x202020) with their blue names, and the grid in the grid colour.
  EXPECT_TRUE(testsupport::AttendQue([&] { return NbPixels(ecran(), 0x202020) > 200; }, 8000)) << "no keyboard";
  const Image image = ecran();
  EXPECT_GT(NbPixels(image, 0x0080F0), 5) << "no key names";
  RGBColor grille{};
  GetPaletteColor(249, &grille);
  EXPECT_GT(NbPixels(image, (grille.red >> 8) << 16 | (grille.green >> 8) << 8 | grille.blue >> 8), 200) << "no grid";
  testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+q"});
  ASSERT_TRUE(p.Attend(5000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
}
