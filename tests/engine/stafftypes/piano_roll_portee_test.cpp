// Piano-roll staves: rows around the middle of the range, event extents and rectangles, the
// installer, metrics, the staff menu and the pending row changes of a group.
#include <atomic>
#include <thread>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Portee.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "support/ScoreFixture.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// The lambdas installed as callbacks capture nothing, so they report through these globals, which
// SetUp resets for each test.
std::vector<int16_t> gLignes;
std::vector<int32_t> Bords(const LongRect& r) { return {r.left, r.right, r.top, r.bottom}; }
int gTablatures = 0, gChevauchements = 0;
std::vector<int32_t> gCommandes;

class PianoRoll : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  void SetUp() override {
    SetZoomResolution(72);
    MakeScore(6);
    MesuresRegulieres(6);
    staff = AddStaff();
    // The order matters: kind, then range, then metrics, and the row height and base line by hand
    // last, so that the tests' numbers rest on the fixed values and not on computed ones.
    InstallePianoRoll(staff);
    (*staff)->pitchLow = 40;
    (*staff)->pitchHigh = 80;
    (*staff)->ops.calculeMetriques(staff);
    // A fixed roll: rows 10 view units high, line 0 at 300 in a band from 0 to 600.
    (*staff)->metriquesVue.echelle = 10;
    (*staff)->metriquesVue.bande = LongRect{0, 1000, 0, 600};
    (*staff)->formesBande.ligneBaseVue = 300;
    gLignes.clear();
    gCommandes.clear();
    gTablatures = gChevauchements = 0;
  }
  // The callbacks are replaced by empty sets so that none carries over to another test. The
  // document pointer is cleared before the base teardown because the menu test points it at a
  // local object that is already gone by now.
  void TearDown() override {
    InstalleRappelsPianoRoll(RappelsPianoRoll{});
    InstalleRappelsPorteeNotes(RappelsPorteeNotes{});
    InstalleRappelsPorteesParticulieres(RappelsPorteesParticulieres{});
    (*score)->document = nullptr;
    ScoreFixture::TearDown();
  }
};

TEST_F(PianoRoll, RowsLieAroundTheMiddleOfTheRange) {
  EXPECT_EQ(MilieuPianoRoll(staff), 60);
  EvenementRecord e{};
  int32_t out = 0;
  struct Cas {
    int pitch, y;
  } cas[] = {{60, 300}, {61, 290}, {59, 310}, {80, 100}, {40, 500}};
  for (const Cas& c : cas) {
    e.pitch = static_cast<int8_t>(c.pitch);
    EXPECT_EQ(YHauteurPianoRollVue(staff, 0, 0, &e, &out), c.y) << c.pitch;
    EXPECT_EQ(out, 2);
    // A point inside the row (its top lies at y) gives the pitch back and writes it.
    EvenementRecord lu{};
    EXPECT_EQ(HauteurAuPointPianoRoll(staff, 0, c.y + 5, 0, &lu, false), c.pitch);
    EXPECT_EQ(lu.pitch, c.pitch);
  }
  // Screen rows follow the screen line spacing from the staff's line 0.
  (*staff)->frame = Rect{20, 0, 400, 100};
  (*staff)->formesBande.ligneBaseEcran = 150;
  const float h = InterligneEcranPortee(staff);
  int8_t alt = 0;
  e.pitch = 60;
  EXPECT_EQ(YHauteurPianoRoll(staff, 0, 0, &e, &alt), 170);
  EXPECT_EQ(alt, 2);
  e.pitch = 62;
  EXPECT_EQ(YHauteurPianoRoll(staff, 0, 0, &e, nullptr), static_cast<int32_t>(170 - 2 * h));
}

TEST_F(PianoRoll, ExtentsFollowThePlayedTimingInRealTime) {
  // Lengths are percentages of the written quarter of 40320, so 50 ends at 40320 + 20160 = 60480.
  // Delays count in 256ths of a quarter: 2 is 315 units and moves both ends, giving 40635 and
  // 80955. With free time off, both settings are ignored.
  struct Cas {
    bool tempsReel;
    float joue, retard;
    int32_t debut, fin;
  } cas[] = {
      {false, 2500, 2, 40320, 80640},
      {true, 100, 0, 40320, 80640},
      {true, 50, 0, 40320, 60480},
      {true, 2500, 0, 40320, 40320 + 403200},  // drawn as 1000 %
      {true, 100, 2, 40635, 80955},
  };
  // The leading rest makes the note under test start at 40320, so a start wrongly taken as zero
  // would show.
  Append(staff, Evt{-1, 40320});
  Append(staff, Evt{60, 40320});
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.joue);
    (*staff)->pianoRoll.rollFreeTime = c.tempsReel;
    Ev(staff, 1).playedLength = c.joue;
    Ev(staff, 1).startDelay = c.retard;
    int32_t debut = 0, fin = 0;
    ASSERT_EQ(GetBornesEvenementPianoRoll(staff, 1, &debut, &fin), 1);
    EXPECT_EQ(debut, c.debut);
    EXPECT_EQ(fin, c.fin);
  }
  // Index 2 is one past the last event; the answer is 0, and null outputs are accepted.
  EXPECT_EQ(GetBornesEvenementPianoRoll(staff, 2, nullptr, nullptr), 0);
  // Two grace notes before and one after, 64/256 of a quarter each: the note starts later and
  // ends earlier.
  (*staff)->pianoRoll.rollFreeTime = false;
  const int16_t slot = GetOuCreeObjetSymbole(staff, 1);
  ASSERT_GE(slot, 0);
  ObjetPortee* o = GetSlotPortee(staff, slot);
  o->GraceNoteStdPlayDuration = 64;
  // The second field separates grace notes before the main note (0) from those after it (1), and
  // the third numbers them within their side.
  AppogiaturesEcrites(o)[0] = {1, 0, 1, 2, 0, -1, 0, 0};
  AppogiaturesEcrites(o)[1] = {1, 0, 2, 2, 0, -1, 0, 0};
  AppogiaturesEcrites(o)[2] = {1, 1, 1, 2, 0, -1, 0, 0};
  int32_t debut = 0, fin = 0;
  ASSERT_EQ(GetBornesEvenementPianoRoll(staff, 1, &debut, &fin), 1);
  // The two notes before take 20160, so the main note starts at 60480. The one after takes 10080,
  // so it ends at 70560 and keeps a quarter of its written length.
  EXPECT_EQ(debut, 40320 + 2 * 10080);
  EXPECT_EQ(fin, 80640 - 10080);
  // The symbol object was created by this test, so it is released here.
  LibereObjetsPortee(staff);
}

TEST_F(PianoRoll, RectanglesOfNotesAndRepeatSigns) {
  (*staff)->pianoRoll.rollFreeTime = 0;
  // The second rest fills the time up to the end of measure 1: 40320 + 40320 + 241920 = 322560,
  // two measures of 161280. The signs then take one whole measure each, so events 3 to 6 stand in
  // measures 2 to 5, counted from 0.
  for (Evt e : {Evt{-1, 40320}, Evt{61, 40320}, Evt{-1, 161280 * 2 - 80640}, Evt{-4, 161280}, Evt{-3, 161280},
                Evt{-5, 161280}, Evt{-6, 161280}})
    Append(staff, e);
  LongRect r{};
  ASSERT_EQ(RectEvenementPianoRoll(staff, 1, &r, 0), 1);
  EXPECT_EQ(r.left, TimeToPixel(score, 40320));
  // The right edge is taken 2 time units before the note's end.
  EXPECT_EQ(r.right, TimeToPixel(score, 80640 - 2));
  EXPECT_EQ(r.top, 290);
  EXPECT_EQ(r.bottom, 300);
  EXPECT_EQ(RectEvenementPianoRoll(staff, 0, &r, 0), 0) << "a rest has no rectangle";
  EXPECT_EQ(RectEvenementPianoRoll(staff, 6, &r, 0), 0) << "nor another sign";
  // The two-measure sign in measure 2 is a 40-point square on the start of measure 3.
  ASSERT_EQ(RectEvenementPianoRoll(staff, 3, &r, 0), 1);
  const int32_t d = PointsToViewUnits(score, 20);
  EXPECT_EQ(Bords(r), (std::vector<int32_t>{BarContentStartX(score, 3) - d, BarContentStartX(score, 3) + d, 300 - d, 300 + d}));
  // The one-measure sign covers its measure over the whole staff area.
  ASSERT_EQ(RectEvenementPianoRoll(staff, 4, &r, 0), 1);
  EXPECT_EQ(Bords(r), (std::vector<int32_t>{BarContentStartX(score, 3), BarContentStartX(score, 4), 0, 600}));
  // The four-measure sign is centred two measures on.
  ASSERT_EQ(RectEvenementPianoRoll(staff, 5, &r, 0), 1);
  // The sign stands in measure 4, so its centre falls on the start of measure 6, which is the end
  // of this six-measure score.
  EXPECT_EQ((r.left + r.right) / 2, BarContentStartX(score, 6));
}

TEST_F(PianoRoll, InstallerSetsTheKindsMembers) {
  const PorteeRecord& s = **staff;
  EXPECT_EQ(s.kind, TypePorteePianoRoll);
  EXPECT_EQ(s.fichier.SymbolDefaultSize, 200);
  EXPECT_EQ(s.ops.positionEcran, YHauteurPianoRoll);
  EXPECT_EQ(s.ops.positionPoints, YHauteurPianoRollVue);
  EXPECT_EQ(s.ops.hauteurAPosition, HauteurAuPointPianoRoll);
  EXPECT_EQ(s.ops.rectSymbole, RectEvenementPianoRoll);
  EXPECT_EQ(s.ops.debutMesure, DessineFondMesurePianoRoll);
  // The kind leaves these two members null, so a caller has to test them before use.
  EXPECT_EQ(s.ops.hauteurDepuisY, nullptr);
  EXPECT_EQ(s.ops.dessineExtra, nullptr);
  ASSERT_NE(s.ops.dessine, nullptr);
  ASSERT_NE(s.ops.dessineSymboles, nullptr);
  ASSERT_NE(s.ops.hookPianoRoll, nullptr);
  EXPECT_EQ(s.pianoRoll.rollFreeTime, 1);
  EXPECT_EQ(s.pianoRoll.rollFollowLeft, 1);
  EXPECT_EQ(s.pianoRoll.rollBackground, 2);
  EXPECT_EQ(s.pianoRoll.rollLineWidths[1], 4.0f);
  EXPECT_EQ(s.pianoRoll.rollLineWidths[4], 8.0f);
  RGBColor gris{};
  // The expected grey is read from the palette, so the check follows the palette's content and not
  // a copied colour.
  GetPaletteColor(247, &gris);
  EXPECT_EQ(s.pianoRoll.rollRowLineColour.enabled, 1);
  EXPECT_EQ(s.pianoRoll.rollRowLineColour.color.red, gris.red);
  EXPECT_EQ(s.pianoRoll.rollFillBlack.enabled, 0);
  EXPECT_EQ(s.pianoRoll.niveauOutils, 5);
  // The view's own members go in when installed.
  RappelsPianoRoll r{};
  r.dessineSymbole = [](PorteeHandle, int32_t, int32_t, EvenementRecord*, int32_t, int32_t n, int32_t, int32_t,
                        int16_t, int32_t, int32_t) { return n + 7; };
  InstalleRappelsPianoRoll(r);
  InstallePianoRoll(staff);
  // The sixth argument is the 1 handed to the callback as n, so 1 + 7 = 8 shows that the call
  // reached it.
  EXPECT_EQ((*staff)->ops.dessineSymboles(staff, 0, 0, nullptr, 0, 1, 0, 0, 0, 0, 0), 8);
}

TEST_F(PianoRoll, TheDefaultRangeCentresOnPitch59) {
  PorteeHandle neuve = staff;
  (*neuve)->pitchLow = 48;
  (*neuve)->pitchHigh = 71;
  // 48 + 71 = 119, and the half is rounded down to 59. Pitch 71 is then 12 rows higher, at 180.
  EXPECT_EQ(MilieuPianoRoll(neuve), 59);
  EvenementRecord e{};
  e.pitch = 59;
  EXPECT_EQ(YHauteurPianoRollVue(neuve, 0, 0, &e, nullptr), 300);
  e.pitch = 71;
  EXPECT_EQ(YHauteurPianoRollVue(neuve, 0, 0, &e, nullptr), 300 - 12 * 10);
}

TEST_F(PianoRoll, HeaderWidthGrowsWithTheRowHeader) {
  EXPECT_EQ((*staff)->pianoRoll.rollShowKeyboard, 1);  // shown by default
  (*staff)->pianoRoll.rollShowKeyboard = 0;
  // The icon setting is not held by the staff, so the test states it before each measurement that
  // depends on it and switches it off at the end for the tests that follow.
  SetIconeZoomAffichee(false);
  MetriquesPianoRoll(staff);
  // The base width is 96. Hiding the zoom icon takes 12 away and showing the keyboard adds 48,
  // giving 84, 96 and 144 in turn.
  EXPECT_EQ((*staff)->headerWidth, 64 + 32 - 12);
  SetIconeZoomAffichee(true);
  MetriquesPianoRoll(staff);
  EXPECT_EQ((*staff)->headerWidth, 64 + 32);
  (*staff)->pianoRoll.rollShowKeyboard = 1;
  MetriquesPianoRoll(staff);
  EXPECT_EQ((*staff)->headerWidth, 64 + 32 + 48);
  SetIconeZoomAffichee(false);
}

TEST_F(PianoRoll, KeyChangesAreQueuedThenAppliedOnceOnTheGroupHead) {
  RappelsPianoRoll r{};
  r.dessineTouche = [](PorteeHandle, int16_t key) {
    gLignes.push_back(key);
    return true;
  };
  InstalleRappelsPianoRoll(r);
  (*staff)->pianoRoll.rollShowKeyboard = 0;
  PianoRollNoteOn(staff, 64);
  EXPECT_EQ((*staff)->pianoRoll.rollKeyPending, 0) << "no keyboard shown: nothing queued";
  (*staff)->pianoRoll.rollShowKeyboard = 1;
  PianoRollNoteOn(staff, 64);
  PianoRollNoteOn(staff, 65);
  // A key-up that meets a key-down still waiting removes it, so key 65 is neither drawn nor
  // marked. Key 66 has nothing waiting, so its release is queued as a change of its own.
  PianoRollNoteOff(staff, 65);  // cancels the key-down not yet shown
  SignaleNoteOffPianoRoll(staff, 66);
  // Pitches outside 0 to 127 are dropped without taking a place in the queue.
  for (int pitch : {-1, 128, 300}) PianoRollNoteOn(staff, pitch);
  EXPECT_TRUE((*staff)->ops.hookPianoRoll != nullptr);
  EXPECT_TRUE(AppliqueClesPianoRoll(staff));
  // Draining calls the drawing callback once per waiting change, here 64 going down and 66 going
  // up.
  EXPECT_EQ(gLignes, (std::vector<int16_t>{64, 66}));
  const ReglagesPianoRoll& apres = (*staff)->pianoRoll;
  EXPECT_EQ(apres.rollKeyDown[64], 1);
  EXPECT_EQ(apres.rollKeyDown[65], 0);
  EXPECT_EQ(apres.rollKeyDown[66], 0);
  for (const ClePianoRoll& c : apres.rollKeyQueue) EXPECT_EQ(c.change, 0);
  EXPECT_EQ(apres.rollKeyPending, 0);
  // The first call emptied the queue, so a second finds nothing to do and answers false.
  EXPECT_FALSE(AppliqueClesPianoRoll(staff));

  // Keys are sounding pitches less the instrument's transposition, kept to 0..127.
  InstrumentRecord instr[1] = {};
  instr[0].transposition = 12;
  // The instrument table is a local array, so the score's own pointer and count are kept and put
  // back before the test ends.
  InstrumentRecord* saved = (*score)->instruments;
  const int16_t savedCount = (*score)->instrumentCount;
  (*score)->instruments = instr;
  (*score)->instrumentCount = 1;
  (*staff)->instrumentIndex = 0;
  PianoRollNoteOn(staff, 72);
  PianoRollNoteOn(staff, 5);
  gLignes.clear();
  EXPECT_TRUE(AppliqueClesPianoRoll(staff));
  // 72 - 12 = 60 is queued, while 5 - 12 = -7 falls below the range and is dropped, not clamped to
  // 0.
  EXPECT_EQ(gLignes, (std::vector<int16_t>{60}));
  (*score)->instruments = saved;
  (*score)->instrumentCount = savedCount;

  ReinitClavierPianoRoll(staff);
  // Key 64 has been down since the first drain and 60 since the second, so both show that the
  // reset clears held keys.
  EXPECT_EQ((*staff)->pianoRoll.rollKeyDown[64], 0);
  EXPECT_EQ((*staff)->pianoRoll.rollKeyDown[60], 0);
}

TEST_F(PianoRoll, The33rdUndrainedKeyDownIsReportedAndLost) {
  (*staff)->pianoRoll.rollShowKeyboard = 1;
  testing::internal::CaptureStdout();
  // Consecutive pitches from 30 give every slot a different key, since repeats might not use a
  // slot each. Filling the queue exactly must print nothing.
  for (int k = 0; k < NB_KEY_PIANO_ROLL; k++) PianoRollNoteOn(staff, 30 + k);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  testing::internal::CaptureStdout();
  PianoRollNoteOn(staff, 100);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "PianoRollNoteOn overflow on NB_KEY_PIANO_ROLL\n");
  testing::internal::CaptureStdout();
  // With no key-down of 101 waiting to be cancelled, the release needs a slot of its own and
  // overflows too, under its own message.
  PianoRollNoteOff(staff, 101);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "PianoRollNoteOff overflow on NB_KEY_PIANO_ROLL\n");
  EXPECT_TRUE(AppliqueClesPianoRoll(staff));
  // The change in the last slot is applied as usual; only key 100, which found no room, stays up.
  EXPECT_EQ((*staff)->pianoRoll.rollKeyDown[30 + NB_KEY_PIANO_ROLL - 1], 1);
  EXPECT_EQ((*staff)->pianoRoll.rollKeyDown[100], 0);
}

TEST_F(PianoRoll, KeyQueueHandsOverBetweenTwoThreads) {
  (*staff)->pianoRoll.rollShowKeyboard = 1;
  testing::internal::CaptureStdout();  // overflows are expected under load
  std::atomic<bool> fini{false};
  std::thread minuterie([&] {
    for (int i = 0; i < 20000; i++) {
      // The remainder by 24 has the same parity as i, so even pitches from 40 to 62 only receive
      // key-downs and odd ones from 41 to 63 only releases.
      const int pitch = 40 + i % 24;
      if (i % 2 == 0)
        PianoRollNoteOn(staff, pitch);
      else
        SignaleNoteOffPianoRoll(staff, pitch);
    }
    fini = true;
  });
  while (!fini) AppliqueClesPianoRoll(staff);
  // After the join a last drain picks up whatever was queued between the loop's final pass and the
  // flag. Only then are the 24 keys released, into an empty queue with room for them all.
  minuterie.join();
  AppliqueClesPianoRoll(staff);
  for (int pitch = 40; pitch < 64; pitch++) PianoRollNoteOff(staff, pitch);
  AppliqueClesPianoRoll(staff);
  testing::internal::GetCapturedStdout();
  const ReglagesPianoRoll& r = (*staff)->pianoRoll;
  // Which changes were lost under load varies from run to run, so only the end state is checked:
  // no key down and no slot still in use.
  for (int k = 0; k < 128; k++) EXPECT_EQ(r.rollKeyDown[k], 0) << k;
  for (const ClePianoRoll& c : r.rollKeyQueue) EXPECT_EQ(c.change, 0);
}

TEST_F(PianoRoll, MenuCommandsAfterTheKindsOwnGoToTheCommonItemsThenTheOverlapCheckAndTheOrgan) {
  RappelsPorteeNotes notes{};
  // Two items stand for the common section, so it takes positions 5 and 6 after the kind's own
  // four, and the overlap check and the organ follow at 7 and 8.
  notes.ajouteItemsMenu = [](PorteeHandle, void* menu) {
    AppendMenuItemTextUTF8(static_cast<MenuRef>(menu), "a");
    AppendMenuItemTextUTF8(static_cast<MenuRef>(menu), "b");
  };
  notes.traiteMenuParoles = [](PorteeHandle, int32_t* item) {
    gCommandes.push_back(*item);
    return true;
  };
  InstalleRappelsPorteeNotes(notes);
  RappelsPorteesParticulieres particulieres{};
  particulieres.choisitTypeTablature = [](DocumentPartition*, PorteeHandle) -> int16_t {
    gTablatures++;
    return 0;
  };
  InstalleRappelsPorteesParticulieres(particulieres);
  RappelsPianoRoll r{};
  r.verifieChevauchements = [](PorteeHandle) { gChevauchements++; };
  r.adapteOrgue = [](PorteeHandle) { gChevauchements += 10; };
  InstalleRappelsPianoRoll(r);
  DocumentPartition doc{};
  (*score)->document = &doc;
  MenuRef menu = NewMenu(300, "");
  RemplitMenuPianoRoll(staff, menu);
  EXPECT_EQ(CountMenuItems(menu), 4 + 2 + 2);
  EXPECT_EQ(TraiteMenuPianoRoll(staff, 1), 1);
  EXPECT_EQ(gTablatures, 1);
  EXPECT_EQ(TraiteMenuPianoRoll(staff, 6), 1);
  // The common handler receives the number counted within its own section: 6 - 4 = 2.
  EXPECT_EQ(gCommandes, (std::vector<int32_t>{2}));
  EXPECT_EQ(TraiteMenuPianoRoll(staff, 7), 1);
  EXPECT_EQ(gChevauchements, 1);
  EXPECT_EQ(TraiteMenuPianoRoll(staff, 8), 1);
  // The organ callback adds 10 to the 1 left by the overlap check, so 11 shows that each ran
  // exactly once.
  EXPECT_EQ(gChevauchements, 11) << "the organ adaptation of this staff";
  // Nine is past the last item, and 0 tells the caller that the command was not handled.
  EXPECT_EQ(TraiteMenuPianoRoll(staff, 9), 0);
  DisposeMenu(menu);
}

// These members accept a null staff. The pitch answer is -2 and not 0, because 0 is itself a valid
// pitch.
TEST(PisteAudio, MembersPlaceAndDrawNothing) {
  EvenementRecord e{};
  EXPECT_EQ(YEvenementPisteAudio(nullptr, 0, 0, &e, nullptr), 0);
  EXPECT_EQ(HauteurAuPointPisteAudio(nullptr, 0, 0, 0, &e, false), -2);
  EXPECT_EQ(DessineSymbolePisteAudio(nullptr, 0, 0, &e, 0, 3, 4, 0, 0, 0, 0), 0);
}

}  // namespace
