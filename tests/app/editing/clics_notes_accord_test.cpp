// Presses in a shown score window on grace notes, with the Duree palette's chord-note choice
// and with Shift on the lyric line reach their actions.
#include <gtest/gtest.h>

#include "engine/click/CibleClic.h"
#include "engine/click/ClicZonePartition.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Ornements.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/TempsEvenements.h"
#include "support/FenetreShellDefilee.h"
#include "support/ScriptPopup.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/Recalcul.h"
#include "toolkit/platform/IxelEventPump.h"

using namespace testsupport;

namespace {

// Each test gets a shown score with four symbols appended to the first staff, presses in it and
// checks the result. It sets a tool mode, walks the window until the hit test Genre gives the
// wanted kind number, and sends the press there with Clique. SetUp keeps the index of the second
// appended symbol in note, which serves as target and as the argument of Graces. The edit mode and
// the grace mode outlive a test, so both are saved first and put back in TearDown.
class ClicsNotesAccord : public FenetreShellDefilee {
 protected:
  int16_t modeAvant = 1, graceAvant = 0;
  int32_t note = -1;
  void SetUp() override {
    FenetreShellDefilee::SetUp();
    modeAvant = GetModeEditionCourant();
    graceAvant = GetModeNoteGrace();
    PorteeHandle staff = Portee0();
    for (int i = 0; i < 4; ++i) {
      // The count before the insertion is the index of the new last event. The events pointer is
      // fetched again after it, because growing the block may move it.
      const int32_t n = (*staff)->eventCount;
      ASSERT_TRUE(InsereEvenement(staff, n));
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n, 72, 40320);
      if (i == 1) note = n;
    }
  }
  void TearDown() override {
    SetModeNoteGrace(graceAvant);
    SetModeEditionCourant(modeAvant);
    FenetreShellDefilee::TearDown();
  }
  // Goes through the handles at each call, so the count stays right after a press that changed the
  // events.
  int32_t Graces() { return NbAppogiaturesObjet(Portee0(), reinterpret_cast<EvenementRecord*>(*(*Portee0())->events) + note); }
};

TEST_F(ClicsNotesAccord, TheChordNoteChoiceAddsAGraceNoteToTheNoteUnderTheClick) {
  SetModeEditionCourant(1);
  SetModeNoteGrace(1);
  // The two settings combine: edit mode 1 with the grace choice on reads back as 17, not as the 1
  // that was set.
  ASSERT_EQ(GetModeEditionCourant(), 17);
  // A point of empty staff space just before the note's time: a grace note before a note goes
  // on the note at or after the click.
  const int16_t h = static_cast<int16_t>(AuTemps(GetDebutEvenement(Portee0(), note)).h - 1);
  Point p{};
  bool trouve = false;
  const Rect f = (*Portee0())->frame;
  // Only the row varies. The column stays one pixel left of the note's time, and the first row
  // from the top of the frame that answers 77 is pressed.
  for (int16_t v = f.top; v < f.bottom && !trouve; ++v)
    if (Genre(Point{v, h}) == 77) p = Point{v, h}, trouve = true;
  ASSERT_TRUE(trouve) << "no empty point of the staff takes the chord-note tool";
  Clique(p);
  EXPECT_EQ(Graces(), 1);
}

TEST_F(ClicsNotesAccord, AGraceNoteIsFoundByEachToolAndErasedByTheEraser) {
  ASSERT_GE(AjouteAppogiature(Portee0(), note, 0, 2, 2, true, 0), 0);
  ASSERT_EQ(Graces(), 1);
  // The grace note was added directly, not by a press, so the window is redrawn and its staves
  // placed before any point is tested.
  RedessinePartition(d, 15);
  PlacePorteesVueDefilee(d);
  Rect zone{};
  ZonePartition(d, 8, &zone);
  // The grace note stands left of its note's head.
  const Point tete = SurSymbole(note);
  struct Cas {
    int16_t mode, grace;
    uint32_t kind;
  };
  // The eraser, mode 2, has to come last: its press removes the grace note that the two other
  // searches need.
  for (const Cas& c : {Cas{4, 0, 79u}, Cas{1, 1, 79u}, Cas{2, 0, 80u}}) {
    SetModeEditionCourant(c.mode);
    SetModeNoteGrace(c.grace);
    CibleClic cible{};
    Point p{};
    bool trouve = false;
    for (int16_t v = zone.top; v < zone.bottom && !trouve; ++v)
      for (int16_t h = zone.left; h < tete.h && !trouve; ++h)
        if (Genre(Point{v, h}, &cible) == c.kind) p = Point{v, h}, trouve = true;
    ASSERT_TRUE(trouve) << "mode " << c.mode << ": the grace note is not found";
    // Both loops stop at the first match, so cible still holds what that last hit test filled in.
    EXPECT_EQ(cible.symbolIndex, note);
    EXPECT_EQ(cible.chordNoteIndex, 0);
    Clique(p);
  }
  // The presses of the selecting and chord-note tools leave it; the eraser removes it.
  EXPECT_EQ(Graces(), 0);
}

TEST_F(ClicsNotesAccord, ShiftOnTheLyricLinePopsUpItsLinesAndPasses) {
  (*Portee0())->lyricsFlag = 1;
  ASSERT_GE(InsertTextBlock(Portee0(), 0, 0, BlocTexteParoles, "Oh la la la", nullptr), 0);
  ReprendCalculs(d->currentScore);
  SetModeEditionCourant(4);
  RedessinePartition(d, 15);
  PlacePorteesVueDefilee(d);
  Rect zone{};
  ZonePartition(d, 8, &zone);
  Point p{};
  bool trouve = false;
  for (int16_t v = zone.top; v < zone.bottom && !trouve; ++v)
    for (int16_t h = zone.left; h < zone.right && !trouve; h += 4)
      if (Genre(Point{v, h}) == 25) p = Point{v, h}, trouve = true;
  ASSERT_TRUE(trouve) << "no point of the lyric line";
  // The hook keeps a pointer to this local, so it must be cleared before the test returns. No
  // ASSERT may stand between setting and clearing it, since a failed one would leave at once, with
  // Shift still down.
  ScriptPopup script;
  SetPopUpMenuScript(testsupport::RepondPopup, &script);
  SetKeyMapBit(0xffe1, true);
  Clique(p);
  SetKeyMapBit(-1, false);
  SetPopUpMenuScript(nullptr, nullptr);
  EXPECT_EQ(script.items.size(), 6u) << "the lyrics popup was not shown";
}

}  // namespace
