// The on-screen piano keyboard: the keys laid out for a rectangle, the key under a point,
// the labels, and a lit key's colours.
#include "engine/drawing/ClavierVirtuel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/hooks/RappelsModules.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelPorts.h"

namespace clavier_virtuel_test {

struct ClavierTest {
  std::unique_ptr<Clavier> c = std::make_unique<Clavier>();
  ClavierTest(int16_t premiere, int16_t octaves, bool etiquettes = false) {
    std::memset(c.get(), 0, sizeof(Clavier));
    for (EtatToucheClavier& e : c->etats) e.touche = -1;
    c->premiereOctave = premiere;
    c->nbOctaves = octaves;
    c->etiquettesTouches = etiquettes ? 1 : 0;
  }
  ~ClavierTest() { LibereRegionsClavier(c.get()); }
  Rect Bornes(int16_t i) const { return (*c->regions[i])->rgnBBox; }
};

// Each key's own point finds it: a black key's middle, a white key's lower part (its upper
// part under a black key belongs to the black key).
void ToucheSousChaquePoint(const ClavierTest& t) {
  for (int16_t i = 0; i < t.c->nbTouches; ++i) {
    const Rect b = t.Bornes(i);
    const bool noire = GenreToucheClavier(i) == 1;
    const Point p{static_cast<int16_t>(noire ? (b.top + b.bottom) / 2 : b.bottom - 3),
                  static_cast<int16_t>((b.left + b.right) / 2)};
    EXPECT_EQ(ChercheToucheClavier(t.c.get(), p), i) << t.c->nbTouches;
  }
}

TEST(ClavierVirtuel, KeyCountsFollowTheOctavesAndTheHighestNote) {
  struct Cas {
    int16_t premiere, octaves, touches;
  } cas[] = {{3, 5, 60}, {0, 10, 109}, {1, 10, 103}, {5, 9, 55}, {0, 1, 12}};
  const Rect r{0, 0, 100, 700};
  for (const Cas& k : cas) {
    ClavierTest t(k.premiere, k.octaves);
    ASSERT_TRUE(CreeRegionsClavier(&r, 0, t.c.get()));
    EXPECT_EQ(t.c->nbTouches, k.touches) << k.premiere << " " << k.octaves;
    ToucheSousChaquePoint(t);
  }
}

TEST(ClavierVirtuel, FiveOctavesIn700UnitsHaveWhiteKeys20WideAndBlackKeys12ShiftedBy2) {
  ClavierTest t(3, 5);
  const Rect r{10, 0, 110, 700};
  ASSERT_TRUE(CreeRegionsClavier(&r, 0, t.c.get()));
  ASSERT_EQ(t.c->nbTouches, 60);
  // C is a full white key; D its neighbour 20 further.
  EXPECT_EQ(t.Bornes(0).left, 0);
  EXPECT_EQ(t.Bornes(0).right, 20);
  EXPECT_EQ(t.Bornes(2).left, 20);
  EXPECT_EQ(t.Bornes(0).bottom, 100);  // the label strip: a tenth of the height
  // C# leans left by the shift, D# right, G# stays on its boundary.
  struct Noire {
    int16_t touche, gauche;
  } noires[] = {{1, 20 - 6 - 2}, {3, 40 - 6 + 2}, {8, 100 - 6}, {13, 160 - 6 - 2}};
  for (const Noire& n : noires) {
    EXPECT_EQ(t.Bornes(n.touche).left, n.gauche) << n.touche;
    EXPECT_EQ(t.Bornes(n.touche).right - t.Bornes(n.touche).left, 12) << n.touche;
    EXPECT_EQ(t.Bornes(n.touche).bottom, 10 + 2 * (110 - 10 - 10) / 3 + 1) << n.touche;
  }
  ToucheSousChaquePoint(t);
  EXPECT_EQ(ChercheToucheClavier(t.c.get(), Point{15, 19}), 1);
  EXPECT_EQ(ChercheToucheClavier(t.c.get(), Point{105, 19}), -1);  // the label strip
  EXPECT_EQ(ChercheToucheClavier(t.c.get(), Point{50, 701}), -1);
}

char Lettre(int32_t note) { return static_cast<char>('a' + note % 26); }

TEST(ClavierVirtuel, LabelsNeedKeysWiderThan11AndTakeTheNotesShiftedByTheOctave) {
  InstalleRappelsClavierVirtuel(RappelsClavierVirtuel{Lettre});
  {
    ClavierTest t(3, 5, true);
    const Rect r{0, 0, 100, 700};
    ASSERT_TRUE(CreeRegionsClavier(&r, 1, t.c.get()));
    EXPECT_EQ(t.c->etiquettes[0], Lettre(24));  // key 0 plays 36, the shift takes an octave off
    EXPECT_EQ(t.Bornes(0).bottom, 100 - 14);    // the strip is at least 14 high with labels
  }
  {
    ClavierTest t(1, 10, true);
    const Rect r{0, 0, 100, 700};  // white keys 10 wide
    ASSERT_TRUE(CreeRegionsClavier(&r, 0, t.c.get()));
    EXPECT_EQ(t.c->etiquettes[0], 0);
    EXPECT_EQ(t.Bornes(0).bottom, 90);
  }
  InstalleRappelsClavierVirtuel(RappelsClavierVirtuel{});
}

uint32_t Pixel(PortRecord* port, int16_t h, int16_t v) {
  Rect bornes{};
  int32_t ligne = 0;
  Ptr base = GetPortPixels(port, &bornes, &ligne);
  uint32_t p = 0;
  std::memcpy(&p, base + v * ligne + h * 4, 4);
  return p & 0xFFFFFF;
}

TEST(ClavierVirtuel, ALitKeyOfTheDefaultColourIsRedAndResetFadesEveryKey) {
  testsupport::CurrentDrawingPort port(700, 100);
  ClavierTest t(3, 5);
  const Rect r{0, 0, 100, 700};
  ASSERT_TRUE(CreeRegionsClavier(&r, 0, t.c.get()));
  EtatToucheClavier& blanche = t.c->etats[0];
  blanche.touche = 0;
  blanche.etat = 1;
  blanche.doigt = -1;
  EtatToucheClavier& noire = t.c->etats[1];
  noire.touche = 1;
  noire.etat = 1;
  noire.doigt = -1;
  for (const EtatToucheClavier* e : {&blanche, &noire})
    DessineClavierVirtuel(t.c->regions, t.c->etiquettes, false, &r, e, 0, 0, 64, 0, 0, false, "");
  EXPECT_EQ(Pixel(port.get(), 5, 80), 0xFF0000u);  // white key lit: pure red
  EXPECT_EQ(Pixel(port.get(), 18, 30), 0xFF0000u);  // black key lit: bright red
  RazTouchesClavier(t.c.get());
  EXPECT_EQ(t.c->etats[0].etat, 3);
  EXPECT_EQ(t.c->etats[1].debut, -9999);
  EXPECT_EQ(t.c->etats[2].touche, -1);
}

}  // namespace clavier_virtuel_test
