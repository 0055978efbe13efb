// The symbol change dialog in the real program: the notes of a score selected, the dialog
// opened by its shortcut, the transposition typed on its resets tab, the score saved and read
// back.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "support/Display.h"
#include "support/ProgrammeTessaro.h"

namespace {

namespace fs = std::filesystem;
using testsupport::NoteLue;

constexpr int32_t kNoireChange = 40320;

// One treble staff: a note of pitch 120, a rest, C and D, in four 4/4 measures.
void EcritPartitionChange(const std::string& path) {
  PorteeHandle staff = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &staff);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(staff, nullptr);
  ASSERT_TRUE(testsupport::AjouteEvenementsPortee(staff, {120, -1, 60, 62}, kNoireChange));
  EXPECT_TRUE(testsupport::EcritEtLibereDocument(path, d));
}

// The shipped shortcut table with the symbol change dialog on F6.
bool EcritRaccourciChange(const std::string& dest) {
  std::string t = testsupport::ReadFileText(testsupport::SourceDir() + "/resources/Keyboards/default.kbd");
  const size_t fin = t.rfind("FinClavier");
  if (fin == std::string::npos) return false;
  t.insert(fin, "\tToucheDebut \n\t\tCommande \"Change symbols\" \n\t\tModifiers 0 \n\t\tMidi 0 \n\t\tClavier 97 \n\tToucheFin \n");
  return testsupport::WriteFileText(dest, t);
}

void ToucheChange(Window w, const char* keys) {
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  testsupport::Xdotool({"key", "--window", std::to_string(w), keys});
}

// Where the dialog opens, as its resource places it.
testsupport::Image CaptureDialogue(Window w) { return testsupport::Capture(w, 57, 37, 606, 436); }

// The dialog's OK button in the window: the dialog opens where its resource places it.
constexpr Point kOkChange{454, 609};
// The symbols tab's split-duration picker (items 34 to 36, from the apply box's top left), its
// scroll bar's thumb at the bar's right end and its right arrow, in the window.
constexpr Point kPicker{166, 362};
constexpr Point kPouce{312, 578};
constexpr Point kFlecheDroite{312, 592};

// The program started on the change score with F6 bound to the dialog, its notes selected.
struct SeanceChange {
  testsupport::Programme p;
  testsupport::TempFolder dossier, partitions;
  std::string chemin;
  Window w = 0;

  // False when the shortcut file cannot be written or the program shows no window.
  bool Demarre() {
    p.Prepare();
    p.CopieDans(dossier.path);
    chemin = partitions.path + "/Change.vor";
    EcritPartitionChange(chemin);
    if (!EcritRaccourciChange(p.DossierUtilisateur() + "/default.kbd")) return false;
    p.Lance({chemin});
    w = p.Fenetre();
    if (w == 0) return false;
    p.AttendFinDemarrage();
    auto ecran = [&] { return testsupport::Capture(w, 0, 0, 700, 500); };
    testsupport::AttendStable(ecran, 300);
    // The selection shows before the dialog is asked for.
    const testsupport::Image sansSelection = ecran();
    ToucheChange(w, "ctrl+a");
    EXPECT_TRUE(testsupport::AttendChangement(ecran, sansSelection)) << "Select All showed nothing";
    testsupport::AttendStable(ecran);
    return true;
  }
  // Each step waits for the dialog to show it: a busy machine takes its time.
  template <typename Action>
  void Etape(const char* quoi, Action&& action) {
    const testsupport::Image avant = CaptureDialogue(w);
    action();
    EXPECT_TRUE(testsupport::AttendQue([&] { return CaptureDialogue(w).pixels != avant.pixels; }))
        << quoi << " showed nothing\n" << p.TexteErreurs();
    testsupport::AttendStable([&] { return CaptureDialogue(w); });
  }
  // Ctrl+Q, and the program ends without error.
  void Quitte() {
    ToucheChange(w, "ctrl+q");
    ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
    EXPECT_EQ(p.status, 0) << p.TexteErreurs();
    EXPECT_TRUE(testsupport::SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();
  }
};

class ModificationSymbolesDisplay : public testsupport::ProgrammeSousX {};

// Select All, then F6 opens the dialog on its first tab; Ctrl+Tab six times reaches the
// resets tab, where 12 is typed as the transposition and OK applies it; Ctrl+S saves.
// The file holds 127 for 120, the rest still a rest, C and D an octave up.
TEST_F(ModificationSymbolesDisplay, TheResetsTabTransposesTheSelectedNotesWithinRange) {
  SeanceChange c;
  ASSERT_TRUE(c.Demarre()) << c.p.TexteErreurs();
  const Window w = c.w;
  const std::string& chemin = c.chemin;
  auto etape = [&](const char* quoi, auto&& action) { c.Etape(quoi, action); };
  etape("F6", [&] { ToucheChange(w, "F6"); });
  for (int i = 0; i < 6; ++i) etape("Ctrl+Tab", [&] { ToucheChange(w, "ctrl+Tab"); });
  etape("typing", [&] {
    testsupport::Xdotool({"key", "--window", std::to_string(w), "BackSpace", "BackSpace"});
    testsupport::Xdotool({"type", "--delay", "80", "12"});
  });
  etape("OK", [&] { testsupport::Clique(w, kOkChange); });

  const auto ecrit = fs::last_write_time(chemin);
  ToucheChange(w, "ctrl+s");
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::last_write_time(chemin) != ecrit; })) << "nothing saved";
  // Keys are handled in order: Ctrl+Q comes after the save has ended.
  c.Quitte();

  const std::vector<NoteLue> attendues = {{0, 127, kNoireChange},
                                          {kNoireChange, -1, kNoireChange},
                                          {2 * kNoireChange, 72, kNoireChange},
                                          {3 * kNoireChange, 74, kNoireChange}};
  EXPECT_EQ(testsupport::NotesPortee(chemin, 0), attendues);
}

// The split-duration picker of the symbols tab (items 34 to 36): on a score whose notes are
// selected, F6 opens the dialog on its first tab, where the picker shows no value (0, the
// list's last); its scroll bar's thumb dragged to the left end picks the first value, the long, eight
// clicks on its right arrow the ninth, a dotted quarter note, and one more a quarter note, drawn
// in the picker and compared with its golden image. The bar did not follow clicks before (the tab never tracked
// it), and the value was drawn in an item 18 pixels high, where the note hid under its frame.
TEST_F(ModificationSymbolesDisplay, TheSplitDurationPickerDrawsTheValueItsScrollBarChooses) {
  SeanceChange c;
  ASSERT_TRUE(c.Demarre()) << c.p.TexteErreurs();
  const Window w = c.w;
  const testsupport::Image fermee = CaptureDialogue(w);
  ToucheChange(w, "F6");
  ASSERT_TRUE(testsupport::AttendQue([&] { return CaptureDialogue(w).pixels != fermee.pixels; }))
      << "F6 showed nothing\n" << c.p.TexteErreurs();
  testsupport::AttendStable([&] { return CaptureDialogue(w); });
  // The picker: its apply box and label, the drawn value and the scroll bar under it.
  auto picker = [&] { return testsupport::Capture(w, kPicker.h, kPicker.v, 240, 156); };
  auto pas = [&](const char* quoi, auto&& action) {
    const testsupport::Image avant = picker();
    action();
    EXPECT_TRUE(testsupport::AttendQue([&] { return picker().pixels != avant.pixels; })) << quoi << " changed nothing";
    testsupport::AttendStable(picker);
  };
  const testsupport::Image vide = picker();
  pas("the thumb's drag", [&] {
    const std::string fenetre = std::to_string(w), v = std::to_string(kPouce.v);
    testsupport::Xdotool({"mousemove", "--window", fenetre, std::to_string(kPouce.h), v, "mousedown", "1", "sleep", "0.2",
                          "mousemove", "--window", fenetre, std::to_string(kPouce.h - 40), v, "sleep", "0.2",
                          "mousemove", "--window", fenetre, std::to_string(kPouce.h - 120), v, "sleep", "0.2", "mouseup", "1"});
  });
  EXPECT_NE(vide.pixels, picker().pixels);
  // The first value, the long: a notehead with its stem down on the right, not an x.
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/split_duration_long", picker(), 40, 60));
  for (int i = 0; i < 8; ++i) pas("the right arrow", [&] { testsupport::Clique(w, kFlecheDroite); });
  const testsupport::Image pointee = picker();
  // The dotted quarter's dot stands clear of the notehead.
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/split_duration_dotted_quarter", pointee, 40, 60));
  pas("the right arrow", [&] { testsupport::Clique(w, kFlecheDroite); });
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/split_duration_quarter", picker(), 40, 60));
  EXPECT_NE(pointee.pixels, picker().pixels) << "the dotted quarter drawn as the quarter";
  ToucheChange(w, "Escape");
  c.Quitte();
}

// The filter tab's three scroll bars (items 12, 14 and 17) ignored clicks as the symbols tab's
// did: F6 opens the dialog, five Ctrl+Tabs reach the filter tab, and a click on each bar's right
// arrow moves its thumb and changes the value drawn beside it.
TEST_F(ModificationSymbolesDisplay, TheFilterTabsScrollBarsFollowClicks) {
  SeanceChange c;
  ASSERT_TRUE(c.Demarre()) << c.p.TexteErreurs();
  const Window w = c.w;
  auto etape = [&](const char* quoi, auto&& action) { c.Etape(quoi, action); };
  etape("F6", [&] { ToucheChange(w, "F6"); });
  for (int i = 0; i < 5; ++i) etape("Ctrl+Tab", [&] { ToucheChange(w, "ctrl+Tab"); });
  // Each bar with the value drawn left of it, in the window (the dialog's items 60 pixels in),
  // and its right arrow.
  struct Barre {
    const char* nom;
    int16_t top, left, right;
  };
  for (const Barre& b : {Barre{"shortest duration", 160, 196, 324}, Barre{"longest duration", 180, 72, 200},
                         Barre{"head shape", 200, 196, 350}}) {
    auto zone = [&] { return testsupport::Capture(w, b.left, b.top, b.right - b.left, 18); };
    const testsupport::Image avant = zone();
    testsupport::Clique(w, Point{static_cast<int16_t>(b.top + 9), static_cast<int16_t>(b.right - 8)});
    EXPECT_TRUE(testsupport::AttendQue([&] { return zone().pixels != avant.pixels; })) << b.nom << ": the click changed nothing";
    testsupport::AttendStable(zone);
  }
  ToucheChange(w, "Escape");
  c.Quitte();
}

}  // namespace
