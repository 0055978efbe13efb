// The real program's input from the X server: a click on a window that never had the
// keyboard, Tab and the arrows in the first start's Language dialog, and the digit row, the
// full stop and the bracket keys of the shipped shortcuts typing into a score.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/Display.h"
#include "support/ProgrammeTessaro.h"

namespace {

namespace fs = std::filesystem;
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
  // The dialog is up once its buttons are drawn (more than the desktop's two colours where
  // they stand) and the window stops changing.
  auto dialogue = [&] { return testsupport::Capture(w, 0, 40, 600, 360); };
  testsupport::AttendQue([&] {
    const testsupport::Image i = dialogue();
    return std::set<uint32_t>(i.pixels.begin(), i.pixels.end()).size() > 8;
  });
  testsupport::AttendStable(dialogue, 250);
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
  EXPECT_TRUE(testsupport::AttendQue([&] { return LangueEcrite(p) == 0; })) << "French was not chosen";
  EXPECT_TRUE(testsupport::AttendQue([&] {
    XGetInputFocus(testsupport::OutsideDisplay(), &focus, &revert);
    return focus == w;
  })) << "the click did not take the keyboard focus";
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
    // A click outside the dialog's buttons gives the window the keyboard; the keys go
    // where the focus is once the program has taken it.
    testsupport::Clique(w, Point{380, 560});
    EXPECT_TRUE(testsupport::AttendQue([&] {
      Window focus = 0;
      int revert = 0;
      XGetInputFocus(testsupport::OutsideDisplay(), &focus, &revert);
      return focus == w;
    })) << "the click did not take the keyboard focus";
    std::vector<std::string> touches = {"key", "--delay", "150"};
    touches.insert(touches.end(), c.touches.begin(), c.touches.end());
    Xdotool(touches);
    EXPECT_TRUE(testsupport::AttendQue([&] { return LangueEcrite(p) == c.langue; }))
        << c.touches[0] << ": language " << LangueEcrite(p);
    testsupport::QuitteProprement(p, w);
  }
}

// In a new score of one empty staff, the keys of the shipped shortcuts shape the notes typed
// after them: the digit row chooses the values, the full stop dots them (pressed twice more,
// the dots go), the right bracket gives sharps and the left bracket flats until pressed
// again: A with the sharp is A sharp, B with the flat B flat. Each letter takes the octave
// nearest the note before it (C after F4 is C4, G after it G3). The saved file holds them.
TEST_F(SaisieX11, DigitsFullStopAndBracketsShapeTheTypedNotes) {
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
  XWindowAttributes a{};
  XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a);
  testsupport::AttendStable([&] { return testsupport::Capture(w, 0, 0, a.width, a.height); }, 300);
  // At a person's pace: one xdotool run with its own delay between the keys.
  Xdotool({"key", "--window", std::to_string(w), "--delay", "200", "1", "f", "3", "c", "period", "g", "period",
           "period", "4", "d", "3", "bracketright", "a", "bracketright", "bracketleft", "b", "bracketleft", "2",
           "c", "5", "e"});
  const auto ecrit = fs::last_write_time(chemin);
  Xdotool({"key", "--window", std::to_string(w), "ctrl+s"});
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::last_write_time(chemin) != ecrit; })) << "Ctrl+S saved nothing";
  testsupport::QuitteProprement(p, w);
  // Start, letter's pitch, length and accidental code (2 none, 1 sharp, 3 flat) of each note.
  struct Note {
    int32_t start;
    int pitch;
    int32_t duration;
    int accidental;
    bool operator==(const Note&) const = default;
  };
  const std::vector<Note> attendues = {
      {0, 65, 161280, 2},     {161280, 60, 40320, 2}, {201600, 55, 60480, 2}, {262080, 50, 20160, 2},
      {282240, 46, 40320, 1}, {322560, 46, 40320, 3}, {362880, 48, 80640, 2}, {443520, 52, 10080, 2}};
  std::vector<Note> lues;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* doc) {
    PorteeHandle portee = (*doc->currentScore)->staves[0];
    const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*portee)->events);
    for (int32_t i = 0; i < (*portee)->eventCount; ++i)
      if (ev[i].pitch >= 0) lues.push_back({GetDebutEvenement(portee, i), ev[i].pitch, ev[i].duration, ev[i].notation});
  }));
  EXPECT_EQ(lues, attendues);
}

}  // namespace
