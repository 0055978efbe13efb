// Letters typed as a musician types them: the key signature gives their sharps, each goes to
// the octave nearest the note before it, a note longer than its bar's room and a note typed
// into a bar's rest go in, and a typed accidental lasts as the note palettes say.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/drawing/Epellation.h"
#include "engine/score/TempsEvenements.h"

namespace acceptance {
namespace {

constexpr int16_t kItemArmure = 7;
constexpr int32_t kBlanche = 2 * kNoire, kRonde = 4 * kNoire;

struct NoteEcrite {
  int32_t start;
  int pitch;
  int32_t duration;
  int shown;  // the accidental the note shows, 2 none
  bool operator==(const NoteEcrite&) const = default;
};
std::ostream& operator<<(std::ostream& os, const NoteEcrite& n) {
  return os << "{" << n.start << ", " << n.pitch << ", " << n.duration << ", shows " << n.shown << "}";
}

// The notes of a staff of the saved score, rests left out, with the sign each shows.
std::vector<NoteEcrite> NotesEcrites(const std::string& chemin, int index) {
  std::vector<NoteEcrite> notes;
  testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    if ((*d->currentScore)->staffCount <= index) return;
    PorteeHandle staff = (*d->currentScore)->staves[index];
    const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      if (ev[i].pitch < 0) continue;
      const int32_t start = GetDebutEvenement(staff, i);
      int16_t step = 0;
      uint8_t shown = 0;
      GetDegreNoteEcrite(staff, &ev[i], start, &step, &shown);
      notes.push_back({start, ev[i].pitch, ev[i].duration, shown & 0x07});
    }
  });
  return notes;
}

std::vector<int> Hauteurs(const std::vector<NoteEcrite>& notes) {
  std::vector<int> h;
  for (const NoteEcrite& n : notes) h.push_back(n.pitch);
  return h;
}

// Score > Key signature... at the caret, the tonic typed and the dialog closed with Return.
bool Tonalite(Seance& s, const char* tonique) {
  if (!s.Menu(kMenuPartition, kItemArmure)) return false;
  s.AttendStable();
  s.Touche("ctrl+a");
  testsupport::Xdotool({"type", "--delay", "60", tonique});
  s.Touche("Tab");
  s.AttendStable(2000);
  return s.Change([&] { s.Touche("Return"); });
}

// In G major the letters D, E, F and G give D5, E5, F sharp and G, the sharp left to the key
// (the first D the one nearest the middle line).
TEST_F(Acceptance, TypedLettersFollowTheKeySignature) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(Tonalite(s, "G")) << "the key dialog did not close";
  s.Noires({"d", "e", "f", "g"});
  const Image ecran = s.AttendStable();
  const std::string chemin = s.SauveSous("Sol");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  const std::vector<NoteEcrite> attendues = {{0, 74, kNoire, 2},
                                             {kNoire, 76, kNoire, 2},
                                             {2 * kNoire, 78, kNoire, 2},
                                             {3 * kNoire, 79, kNoire, 2}};
  EXPECT_EQ(NotesEcrites(chemin, 0), attendues);
  if (HasFailure()) s.Garde(ecran, "g-major-letters");
}

// Each letter goes to the octave nearest the note before it: G A B C climbs to C5 and the G
// after it comes back down to G4. The first note of the bass staff goes nearest its middle
// line (G3, not G4 above the staff), the next letter stays beside it, and the whole typed
// into the bar's rest takes the bar.
TEST_F(Acceptance, TypedLettersGoToTheNearestOctave) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Noires({"g", "a", "b", "c", "g"});
  s.Touches({"Down", "Home"});
  s.Choisit("1");
  s.Touches({"g", "a"});
  const Image ecran = s.AttendStable();
  const std::string chemin = s.SauveSous("Octaves");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  EXPECT_EQ(Hauteurs(NotesEcrites(chemin, 0)), (std::vector<int>{67, 69, 71, 72, 67}));
  const std::vector<NoteEcrite> basse = {{0, 55, kRonde, 2}, {kRonde, 57, kRonde, 2}};
  EXPECT_EQ(NotesEcrites(chemin, 1), basse);
  if (HasFailure()) s.Garde(ecran, "nearest-octaves");
}

// A whole after a half in 4/4 goes in as a click in the bar's rest puts it: it starts in the
// bar's second half and runs over the bar line (drawn tied), and the next note follows it.
TEST_F(Acceptance, ATypedNoteLongerThanTheBarsRoomGoesOverTheBarLine) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Choisit("2");
  s.Touches({"c"});
  s.Choisit("1");
  s.Touches({"d"});
  s.Choisit("3");
  s.Touches({"e"});
  const Image ecran = s.AttendStable();
  const std::string chemin = s.SauveSous("Liee");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  const std::vector<NoteEcrite> attendues = {
      {0, 72, kBlanche, 2}, {kBlanche, 74, kRonde, 2}, {kBlanche + kRonde, 76, kNoire, 2}};
  EXPECT_EQ(NotesEcrites(chemin, 0), attendues);
  if (HasFailure()) s.Garde(ecran, "over-the-bar-line");
}

// Two bars typed on the upper staff leave the lower one two bars' rests: quarters typed after
// Ctrl+Right (the next bar) go into the second bar's rest, the first bar's rest kept.
TEST_F(Acceptance, NotesTypedIntoABarsRestTakeItsPlace) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Choisit("1");
  s.Touches({"c", "e"});
  s.Touches({"Down", "Home", "ctrl+Right"});
  s.Noires({"c", "d"});
  const Image ecran = s.AttendStable();
  const std::string chemin = s.SauveSous("Silence");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  const std::vector<NoteEcrite> attendues = {{kRonde, 48, kNoire, 2}, {kRonde + kNoire, 50, kNoire, 2}};
  EXPECT_EQ(NotesEcrites(chemin, 1), attendues);
  if (HasFailure()) s.Garde(ecran, "typed-into-a-bars-rest");
}

// A typed whole rest fills bar 1: quarters typed at its start take its place and the rest of
// the bar stays a rest, the bar's time kept (as the mouse puts a note into a rest).
TEST_F(Acceptance, NotesTypedOverATypedWholeRestTakeItsPlace) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Choisit("1");
  s.Touches({"r", "Home"});
  s.Noires({"c", "d"});
  const Image ecran = s.AttendStable();
  const std::string chemin = s.SauveSous("SurSilence");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  const std::vector<NoteEcrite> attendues = {{0, 72, kNoire, 2}, {kNoire, 74, kNoire, 2}};
  EXPECT_EQ(NotesEcrites(chemin, 0), attendues);
  int32_t fin = 0;
  for (const NoteLue& n : testsupport::NotesPortee(chemin, 0)) fin = std::max(fin, n.start + n.duration);
  EXPECT_EQ(fin, kRonde) << "bar 1 no longer ends at its bar line";
  if (HasFailure()) s.Garde(ecran, "typed-over-a-whole-rest");
}

// With the shipped settings (volatile accidentals off) a typed sharp stays chosen for the
// next notes, as its button's help says, until its key is pressed again.
TEST_F(Acceptance, ATypedSharpLastsUntilItsKeyIsPressedAgain) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Noires({"b"});
  s.Choisit("bracketright");
  s.Touches({"c", "d"});
  s.Choisit("bracketright");
  s.Touches({"e"});
  const Image ecran = s.AttendStable();
  const std::string chemin = s.SauveSous("Diese");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  EXPECT_EQ(Hauteurs(NotesEcrites(chemin, 0)), (std::vector<int>{71, 73, 75, 76}));
  if (HasFailure()) s.Garde(ecran, "sharp-kept");
}

}  // namespace
}  // namespace acceptance
