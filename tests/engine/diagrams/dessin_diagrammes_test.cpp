#include "engine/diagrams/DessinDiagrammes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/score/ReglagesGeneraux.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

// A six-string diagram of neck 0: strings 0 and 5 muted, one finger on string 2 in row 1, a
// barre over strings 1 to 4 in row 0.
AccordRecord Diagramme(uint8_t firstFret) {
  AccordRecord a{};
  std::strcpy(a.chord.name, "Cm");
  a.chord.RootNote = 0, a.chord.Accidental = 2, a.chord.Third = -1, a.chord.Seventh = 2, a.chord.Ninth = 2;
  std::memcpy(a.frets, "X    X", 6);
  a.firstFret = firstFret;
  a.NumberOfFingers = 2;
  a.fingers[0] = DoigtAccord{{1, 2, 2}};
  a.fingers[1] = DoigtAccord{{0, 1, 4}};
  return a;
}

std::vector<std::string> Lignes(const char* prefix) {
  std::vector<std::string> out;
  std::istringstream in(IxelDrawLogText());
  for (std::string l; std::getline(in, l);)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

// The texts drawn, in order, blanks left out.
std::vector<std::string> Textes() {
  std::vector<std::string> out;
  for (const std::string& l : Lignes("DrawText")) {
    const size_t a = l.find('"'), b = l.rfind('"');
    if (l.substr(a + 1, b - a - 1) != " ") out.push_back(l.substr(a + 1, b - a - 1));
  }
  return out;
}

struct Forme {
  int left, top, right, bottom;
};
std::vector<Forme> Formes(const char* verb) {
  std::vector<Forme> out;
  for (const std::string& l : Lignes(verb)) {
    Forme f{};
    if (std::sscanf(l.c_str() + std::strlen(verb), " %d %d %d %d", &f.left, &f.top, &f.right, &f.bottom) == 4)
      out.push_back(f);
  }
  return out;
}

class DessinDiagrammes : public ::testing::Test {
 protected:
  testsupport::CurrentDrawingPort port{400, 400};
  const Rect r{20, 20, 160, 120};  // top, left, bottom, right
  void TearDown() override {
    ReglagesGeneraux().NotationGaucher = 0;
    ReglagesGeneraux().ComposantesEnCouleur = 0;
  }
  void Dessine(const AccordRecord* a, int32_t shift, bool name = true) {
    IxelDrawLogClear();
    DessineDiagrammeAccord(a, nullptr, shift, &r, name, 1, 1, 1, 1);
  }
};

TEST_F(DessinDiagrammes, TheNutOrTheFirstFretNumberOpensTheGrid) {
  const AccordRecord a1 = Diagramme(1);
  Dessine(&a1, 0);
  // The nut is the one rectangle besides the barre; no number is written.
  EXPECT_EQ(Formes("PaintRect").size(), 2u);
  EXPECT_EQ(Textes(), (std::vector<std::string>{"X", "X", "Cm"}));
  const std::vector<Forme> ovales0 = Formes("PaintOval");
  ASSERT_EQ(ovales0.size(), 1u);
  // Fret 5: "5" at the left edge, no nut.
  const AccordRecord a5 = Diagramme(5);
  Dessine(&a5, 0);
  EXPECT_EQ(Formes("PaintRect").size(), 1u);
  const std::vector<std::string> t5 = Textes();
  ASSERT_FALSE(t5.empty());
  EXPECT_EQ(t5[0], "5");
  EXPECT_NE(Lignes("DrawText \"5\" at 20 ")[0], "");
  // Shift 1 from fret 1: still the nut, no number, every finger one row lower.
  Dessine(&a1, 1);
  EXPECT_EQ(Formes("PaintRect").size(), 2u);
  EXPECT_EQ(Textes().front(), "X");
  const std::vector<Forme> ovales1 = Formes("PaintOval");
  ASSERT_EQ(ovales1.size(), 1u);
  const std::vector<Forme> lignes = Formes("LineTo");
  EXPECT_GT(ovales1[0].top, ovales0[0].top);
  EXPECT_EQ(ovales1[0].left, ovales0[0].left);
  // The row step is the fret spacing: the distance between two horizontal grid lines.
  Dessine(&a1, 0);
  std::vector<int> ys;
  for (const std::string& l : Lignes("LineTo")) {
    int h = 0, v = 0;
    std::sscanf(l.c_str(), "LineTo %d %d", &h, &v);
    ys.push_back(v);
  }
  ASSERT_GE(ys.size(), 2u);
  EXPECT_EQ(ovales1[0].top - ovales0[0].top, ys[1] - ys[0]);
  // The shifted name is the chord moved up a semitone.
  Dessine(&a1, 1);
  EXPECT_EQ(Textes().back(), "C#m");
}

TEST_F(DessinDiagrammes, NoRecordDrawsACrossedBox) {
  Dessine(nullptr, 0);
  ASSERT_EQ(Formes("FrameRect").size(), 1u);
  const Forme f = Formes("FrameRect")[0];
  EXPECT_EQ(f.left, r.left + 1);
  EXPECT_EQ(f.top, r.top + 1);
  EXPECT_EQ(Lignes("LineTo").size(), 2u);
  EXPECT_EQ(Textes(), (std::vector<std::string>{"?"}));
}

TEST_F(DessinDiagrammes, ALongNameShrinksIntoTheWidthAndStopsAtOnePoint) {
  AccordRecord a = Diagramme(1);
  std::strcpy(a.chord.name, "Cm7b5add9sus4");
  Dessine(&a, 0);
  const std::vector<std::string> noms = Lignes("DrawText \"Cm7b5add9sus4\"");
  ASSERT_EQ(noms.size(), 1u);
  int h = 0, v = 0;
  std::sscanf(noms[0].c_str() + std::strlen("DrawText \"Cm7b5add9sus4\" at"), "%d %d", &h, &v);
  EXPECT_GE(h, r.left);  // centred in the width left by the nut's room, not cut at the left
  // A rectangle far too narrow for any size still ends.
  const Rect etroit{20, 20, 120, 24};
  IxelDrawLogClear();
  DessineDiagrammeAccord(&a, nullptr, 0, &etroit, true, 1, 1, 1, 1);
  EXPECT_EQ(Lignes("DrawText \"Cm7b5add9sus4\"").size(), 1u);
}

TEST_F(DessinDiagrammes, LeftHandedNotationMirrorsFingersAndMarks) {
  AccordRecord a = Diagramme(1);
  std::memcpy(a.frets, "X    0", 6);
  Dessine(&a, 0);
  const std::vector<std::string> droite = Lignes("DrawText \"X\"");
  const Forme ovaleDroite = Formes("PaintOval")[0];
  ReglagesGeneraux().NotationGaucher = 1;
  Dessine(&a, 0);
  const std::vector<std::string> gauche = Lignes("DrawText \"X\"");
  const Forme ovaleGauche = Formes("PaintOval")[0];
  ASSERT_EQ(droite.size(), 1u);
  ASSERT_EQ(gauche.size(), 1u);
  int xd = 0, xg = 0, v = 0;
  std::sscanf(droite[0].c_str(), "DrawText \"X\" at %d %d", &xd, &v);
  std::sscanf(gauche[0].c_str(), "DrawText \"X\" at %d %d", &xg, &v);
  EXPECT_GT(xg, xd + 50);  // the muted first string moved to the far side
  // The finger on string 2 of 6 is on string 3 from the left.
  EXPECT_GT(ovaleGauche.left, ovaleDroite.left);
}

TEST_F(DessinDiagrammes, ColourModeOnePaintsFingersByPitchClass) {
  AccordRecord a = Diagramme(3);
  a.NumberOfFingers = 1;
  a.fingers[0] = DoigtAccord{{0, 1, 1}};  // string 1 (A, 45 on the default tuning) at fret 3: C
  ReglagesGeneraux().ComposantesEnCouleur = 1;
  Dessine(&a, 0);
  EXPECT_NE(std::string(IxelDrawLogText()).find("RGBForeColor 65280 0 0\nPaintOval"), std::string::npos);
  ReglagesGeneraux().ComposantesEnCouleur = 0;
  Dessine(&a, 0);
  EXPECT_EQ(std::string(IxelDrawLogText()).find("RGBForeColor 65280 0 0"), std::string::npos);
}

TEST(CouleursComposantes, TheTablesGiveColourSignAndLightText) {
  struct Cas {
    int32_t v;
    bool intervalle;
    uint16_t r, g, b;
    char signe;
    bool clair;
  } cas[] = {
      {0, false, 0xFF00, 0, 0, 0, false},        {1, false, 0xFF00, 0, 0, '+', true},
      {3, false, 0xB500, 0x7000, 0x1700, '+', true}, {4, false, 0xFF00, 0xBC00, 0x6600, 0, false},
      {10, false, 0x5F00, 0x0F00, 0x9100, '+', true}, {11, false, 0xFF00, 0, 0xFF00, 0, false},
      {-3, false, 0xFF00, 0, 0, 0, false},       {0, true, 0, 0, 0, 0, false},
      {1, true, 0, 0xFFFF, 0, '-', false},       {3, true, 0xAF00, 0x0700, 0x5200, '-', true},
      {6, true, 0xFFFF, 0x9200, 0x1600, '-', false}, {8, true, 0xFFFF, 0x9200, 0x1600, '+', false},
      {9, true, 0x8A00, 0xA100, 0xCC00, 0, false}, {11, true, 0xFF00, 0xFF00, 0, '+', false},
  };
  for (const Cas& c : cas) {
    char signe = 'z';
    bool clair = !c.clair;
    const RGBColor k = c.intervalle ? CouleurIntervalle(c.v, &signe, &clair) : CouleurNote(c.v, &signe, &clair);
    EXPECT_EQ(k.red, c.r) << c.v << c.intervalle;
    EXPECT_EQ(k.green, c.g) << c.v << c.intervalle;
    EXPECT_EQ(k.blue, c.b) << c.v << c.intervalle;
    EXPECT_EQ(signe, c.signe) << c.v << c.intervalle;
    EXPECT_EQ(clair, c.clair) << c.v << c.intervalle;
  }
}

TEST_F(DessinDiagrammes, TheKeyboardPressesOnlyPitchesOfItsTwoOctaves) {
  // C major from C4 (48) and a C two octaves up (72): three white keys pressed.
  const int16_t notes[] = {48, 52, 55, 72, -1};
  const Rect k{20, 20, 120, 160};
  IxelDrawLogClear();
  DessineClavierAccord(&k, "C", notes, false, false, 1, 0, 1);
  const std::string log = IxelDrawLogText();
  size_t presses = 0;
  for (size_t p = log.find("RGBForeColor 32896 32896 32896\nPaintRect"); p != std::string::npos;
       p = log.find("RGBForeColor 32896 32896 32896\nPaintRect", p + 1))
    ++presses;
  EXPECT_EQ(presses, 3u);
  // A black key pressed: C minor's E flat is painted light and framed.
  const int16_t mineur[] = {48, 51, 55, -1};
  IxelDrawLogClear();
  DessineClavierAccord(&k, "Cm", mineur, true, true, 1, 0, 1);
  EXPECT_NE(std::string(IxelDrawLogText()).find("RGBForeColor 61680 61680 61680\nPaintRect"), std::string::npos);
  EXPECT_EQ(Textes(), (std::vector<std::string>{"Cm"}));
  // An empty list draws nothing.
  const int16_t vide[] = {-1};
  IxelDrawLogClear();
  DessineClavierAccord(&k, "C", vide, true, true, 1, 0, 1);
  EXPECT_EQ(Formes("PaintRect").size(), 0u);
}

TEST(ListeDiagrammesPiano, IsBuiltOnceOnThePianoNeck) {
  LibereListeDiagrammesPiano();
  Handle h = GetListeDiagrammesPiano();
  ASSERT_NE(h, nullptr);
  const int32_t n = GetNbAccords(h);
  EXPECT_GT(n, 18 * 20);
  EXPECT_LE(n, 18 * 32);
  const AccordRecord* a = reinterpret_cast<const AccordRecord*>(*h);
  EXPECT_STREQ(a[0].chord.name, "C");
  EXPECT_STREQ(a[1].chord.name, "Cm");
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(a[i].chord.neck, 4000);
    EXPECT_EQ(a[i].chord.Octave, 4);
    EXPECT_EQ(a[i].key, SignatureAccord(&a[i]));
  }
  EXPECT_EQ(GetListeDiagrammesPiano(), h);
  LibereListeDiagrammesPiano();
}

}  // namespace

namespace {
int32_t Encre(PortRecord* port, const Rect& r) {
  int32_t n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(port->drawBase) + static_cast<int64_t>(y) * port->rowBytes + x * 4;
      if (p[0] + p[1] + p[2] < 3 * 128) ++n;
    }
  return n;
}
}  // namespace

// A diagram recorded into a picture (the print preview's page) shows when the picture is drawn.
TEST_F(DessinDiagrammes, ARecordedDiagramShowsWhenItsPictureIsDrawn) {
  const Rect cadre{0, 0, 400, 400};
  const AccordRecord a = Diagramme(1);
  EraseRect(&cadre);
  DessineDiagrammeAccord(&a, nullptr, 0, &r, true, 1, 1, 1, 1);
  const int32_t direct = Encre(port.get(), r);
  ASSERT_GT(direct, 100);
  EraseRect(&cadre);
  PicHandle image = StartPicture(&cadre);
  ASSERT_NE(image, nullptr);
  DessineDiagrammeAccord(&a, nullptr, 0, &r, true, 1, 1, 1, 1);
  EndPictureRecording();
  EraseRect(&cadre);
  ASSERT_EQ(Encre(port.get(), cadre), 0);
  DrawPicture(image, &cadre);
  EXPECT_GT(Encre(port.get(), r), direct / 2);
  KillPicture(image);
}
