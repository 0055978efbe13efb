// The player's keyboard strip: which key a note lights, the channel filter, the slots' limit,
// the fade of a lit key, the octave arrows and the strip's height.
#include <gtest/gtest.h>

#include <string>

#include "PlayerFixture.h"
#include "player/GluePlayer.h"

namespace {

// Drives the keyboard strip's functions directly on the player instance p, starting each test from
// a drawn 400 x 500 player whose strip shows four octaves. The tests work on the strip fields of p
// and its slots, keyboardKeys, where a key of -1 marks a free slot. A note-on takes a slot and
// returns the key's index in the strip, or -1 when nothing lights. The note-off then gives that
// slot an end, and the animation steps its state until the slot is free again.
class ClavierPlayer : public playertest::PortJoueur {
 protected:
  void SetUp() override {
    Installe();
    Ouvre(400, 500);
    PlugInDoDraw();
    p->keyboardShown = 1;
    p->keyboardFirstOctave = 3;
    p->keyboardOctaves = 4;
  }
  void TearDown() override {
    // The height test leaves the strip at 80, while the scroll bar tests count on 128.
    SetHauteurClavierPlayer(nullptr, 128);
    PortJoueur::TearDown();
  }
  int Allumees() const {
    int n = 0;
    for (const ToucheClavierPlayer& t : p->keyboardKeys) n += t.key >= 0 ? 1 : 0;
    return n;
  }
};

TEST_F(ClavierPlayer, NotesLightTheirKeyWithinTheStripAndTheChannel) {
  char etiquette[8];
  TexteOctaveClavier(p, etiquette, sizeof etiquette);
  EXPECT_STREQ(etiquette, "C2");
  // Four octaves make 48 keys from pitch 36, so 83 lights key 83 - 36 = 47, the last, and 84 and
  // 35 fall just outside.
  const struct {
    int16_t canal, pitch, touche;
  } cas[] = {{0, 36, 0}, {0, 40, 4}, {0, 83, 47}, {0, 84, -1}, {0, 35, -1}};
  for (const auto& c : cas) EXPECT_EQ(NoteOnClavierPlayer(p, c.canal, c.pitch, 100, 0), c.touche) << c.pitch;
  RazClavierPlayer(p);
  // The instrument transposition shifts the key back to the written note.
  p->instrumentTransposeRequest = 2;
  // 38 less the transposition of 2 is 36, the first key.
  EXPECT_EQ(NoteOnClavierPlayer(p, 0, 38, 100, 0), 0);
  p->instrumentTransposeRequest = 0;
  // One instrument shown: the others' notes stay dark.
  p->keyboardChannel = 2;
  EXPECT_EQ(NoteOnClavierPlayer(p, 1, 48, 100, 0), -1);
  EXPECT_EQ(NoteOnClavierPlayer(p, 2, 48, 100, 0), 12);
  p->keyboardChannel = -1;
  // Hidden strip: nothing lights.
  p->keyboardShown = 0;
  EXPECT_EQ(NoteOnClavierPlayer(p, 0, 48, 100, 0), -1);
  p->keyboardShown = 1;
  // The note lit on channel 2 still holds a slot, which would leave the loop one short.
  RazClavierPlayer(p);
  // Repeating one pitch takes a new slot each time.
  for (int i = 0; i < kTouchesClavierPlayer; ++i) ASSERT_GE(NoteOnClavierPlayer(p, 0, 40, 90, 0), 0) << i;
  EXPECT_EQ(NoteOnClavierPlayer(p, 0, 41, 90, 0), -1) << "the 101st note";
  EXPECT_EQ(Allumees(), kTouchesClavierPlayer);
}

TEST_F(ClavierPlayer, ALitKeyFadesAfterItsNoteOffAndItsSlotIsFreed) {
  ASSERT_EQ(NoteOnClavierPlayer(p, 0, 48, 100, 0), 12);
  // A reference into the slots, so the checks below see each change.
  const ToucheClavierPlayer& t = p->keyboardKeys[0];
  EXPECT_EQ(t.end, 0x7FFFFFFF);
  AnimeClavierPlayer(p);
  EXPECT_EQ(t.state, 1);
  AnimeClavierPlayer(p);
  EXPECT_EQ(t.state, 2);
  AnimeClavierPlayer(p);
  EXPECT_EQ(t.state, 2) << "still sounding";
  // Paused: a note-off does not end the key.
  p->pausedPosition = 100;
  NoteOffClavierPlayer(p, 0, 48, false);
  EXPECT_EQ(t.end, 0x7FFFFFFF);
  p->pausedPosition = 0;
  NoteOffClavierPlayer(p, 0, 48, false);
  EXPECT_NE(t.end, 0x7FFFFFFF);
  AnimeClavierPlayer(p);
  EXPECT_EQ(t.state, 3);
  // Moving the stamp back ages the key without waiting.
  p->keyboardKeys[0].stamp -= 20;  // its 10 ticks of fading are over
  AnimeClavierPlayer(p);
  EXPECT_EQ(t.key, -1);
  EXPECT_EQ(Allumees(), 0);
}

TEST_F(ClavierPlayer, ArrowsStopAtTheirLimitsAndTheHeightStaysWithinTheWindow) {
  // Rows go in pairs, an arrow at its limit and then one step inside: arrow 0 gets 3006 at 9
  // octaves and 3002 at 8.
  const struct {
    int16_t octaves, premiere, fleche, icone;
  } icones[] = {{9, 3, 0, 3006}, {8, 3, 0, 3002}, {1, 3, 1, 3007}, {2, 3, 1, 3003},
                {3, 6, 2, 3005}, {3, 5, 2, 3001}, {3, 1, 3, 3004}, {3, 2, 3, 3000}};
  for (const auto& c : icones) {
    p->keyboardOctaves = c.octaves;
    p->keyboardFirstOctave = c.premiere;
    EXPECT_EQ(IconeFlecheClavier(p, c.fleche), c.icone) << c.fleche << " " << c.octaves << " " << c.premiere;
  }
  auto clic = [&](int16_t fleche) {
    const Rect r = RectFlecheClavier(p, fleche);
    return ClicClavierPlayer(p, Point{static_cast<int16_t>(r.top + 6), static_cast<int16_t>(r.left + 6)});
  };
  p->keyboardOctaves = 9;
  p->keyboardFirstOctave = 3;
  // A click at the limit is still taken, but changes nothing.
  EXPECT_TRUE(clic(0));
  EXPECT_EQ(p->keyboardOctaves, 9);
  EXPECT_TRUE(clic(1));
  EXPECT_EQ(p->keyboardOctaves, 8);
  EXPECT_TRUE(clic(3));
  EXPECT_EQ(p->keyboardFirstOctave, 2);

  // 500 pixels high: 500 less the bands above and 64.
  const int16_t haut = static_cast<int16_t>(p->frame.bottom - p->frame.top - HauteurTitre(p) - HauteurEntete(p) - 64);
  EXPECT_EQ(LimiteHauteurClavier(p, 5000), haut);
  EXPECT_EQ(LimiteHauteurClavier(p, 10), 80);
  EXPECT_EQ(LimiteHauteurClavier(p, 200), 200);
  // The setter clamps too: 20 becomes 80.
  SetHauteurClavierPlayer(p, 20);
  EXPECT_EQ(HauteurClavier(p), 80);
  EXPECT_EQ(RectClavier(p).bottom - RectClavier(p).top, 80);
}

}  // namespace
