// The real program's input from the X server: a click on a window that never had the
// keyboard, Tab and the arrows in the first start's Language dialog, and the digit row of the
// shipped shortcuts typing into a score.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Display.h"
#include "support/ProgrammeTessaro.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Pause;
using testsupport::Programme;
using testsupport::Xdotool;

class SaisieX11 : public testsupport::ProgrammeSousX {};

// The language Langue.cfg holds (its last two bytes), -1 while there is none.
int LangueEcrite(const Programme& p) {
  const std::string texte = testsupport::ReadFileText(p.DossierUtilisateur() + "/Langue.cfg");
  if (texte.size() != 4) return -1;
  return static_cast<unsigned char>(texte[2]) << 8 | static_cast<unsigned char>(texte[3]);
}

// Starts the first run (no Langue.cfg: the Language dialog comes) with the keyboard given to
// nobody; the program's window, 0 when none came.
Window LanceSansLangue(Programme& p) {
  p.langue = false;
  p.Prepare();
  p.Lance();
  const Window w = p.Fenetre();
  if (w == 0) return 0;
  // The dialog is up once the window stops changing.
  testsupport::Image avant = testsupport::Capture(w, 0, 0, 600, 400);
  for (int essai = 0; essai < 40; ++essai) {
    Pause(250);
    testsupport::Image image = testsupport::Capture(w, 0, 0, 600, 400);
    const bool stable = !image.pixels.empty() && image.pixels == avant.pixels;
    avant = image;
    if (stable && essai > 4) break;
  }
  XSetInputFocus(testsupport::OutsideDisplay(), None, RevertToNone, CurrentTime);
  XSync(testsupport::OutsideDisplay(), False);
  return w;
}

// The Language dialog's buttons, in the window: English, Français.
constexpr Point kAnglais{105, 164};
constexpr Point kFrancais{105, 314};

// A click on "Français" while no window has the keyboard chooses French at once, and the
// window takes the keyboard with it.
TEST_F(SaisieX11, AClickWithoutTheKeyboardFocusIsHandledAndTakesIt) {
  Programme p;
  const Window w = LanceSansLangue(p);
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(testsupport::OutsideDisplay(), &focus, &revert);
  ASSERT_NE(focus, w);
  testsupport::Clique(w, kFrancais);
  EXPECT_TRUE(testsupport::AttendQue([&] { return LangueEcrite(p) == 0; }, 8000)) << "French was not chosen";
  EXPECT_TRUE(testsupport::AttendQue([&] {
    XGetInputFocus(testsupport::OutsideDisplay(), &focus, &revert);
    return focus == w;
  }, 3000)) << "the click did not take the keyboard focus";
  testsupport::QuitteProprement(p, w);
}

// Tab goes from the default "English" to "Français", Right on to "Quit" past the languages
// that are missing, Left back to "Français": Return then chooses French. Shift-Tab from
// there goes back to English.
TEST_F(SaisieX11, TabAndTheArrowsMoveTheLanguageDialogsDefaultButton) {
  struct Cas {
    std::vector<std::string> touches;
    int langue;  // 1 English, 0 French
  } const cas[] = {{{"Tab", "Right", "Left", "Return"}, 0}, {{"Tab", "shift+Tab", "Return"}, 1},
                   {{"Down", "Down", "Up", "Return"}, 0}};
  for (const Cas& c : cas) {
    Programme p;
    const Window w = LanceSansLangue(p);
    ASSERT_NE(w, 0u) << p.TexteErreurs();
    // A click outside the dialog's buttons gives the window the keyboard.
    testsupport::Clique(w, Point{380, 560});
    for (const std::string& touche : c.touches) {
      Xdotool({"key", touche});
      Pause(150);
    }
    EXPECT_TRUE(testsupport::AttendQue([&] { return LangueEcrite(p) == c.langue; }, 8000))
        << c.touches[0] << ": language " << LangueEcrite(p);
    testsupport::QuitteProprement(p, w);
  }
}

// In a new score of one empty staff, the digit keys of the shipped shortcuts choose the note
// values of the letters typed after them; the saved file holds them.
TEST_F(SaisieX11, TheDigitRowChoosesTheNoteValues) {
  Programme p;
  p.Prepare();
  const std::string chemin = p.home.path + "/Touches.vor";
  PorteeHandle staff = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &staff);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(testsupport::EcritEtLibereDocument(chemin, d));
  p.Lance({chemin});
  const Window w = p.Fenetre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  p.AttendFinDemarrage();
  Xdotool({"windowfocus", "--sync", std::to_string(w)});
  Pause(500);
  for (const char* touche : {"3", "c", "4", "d", "5", "e", "2", "f"}) {
    Xdotool({"key", "--window", std::to_string(w), touche});
    Pause(200);
  }
  const auto ecrit = fs::last_write_time(chemin);
  Xdotool({"key", "--window", std::to_string(w), "ctrl+s"});
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::last_write_time(chemin) != ecrit; }, 5000)) << "Ctrl+S saved nothing";
  testsupport::QuitteProprement(p, w);
  const std::vector<testsupport::NoteLue> attendues = {
      {0, 60, 40320}, {40320, 62, 20160}, {60480, 64, 10080}, {70560, 65, 80640}};
  EXPECT_EQ(testsupport::NotesPortee(chemin, 0), attendues);
}

}  // namespace
