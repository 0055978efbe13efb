// Dynamics marks: hairpins, glyph kinds, text escapes and tempo marks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/ReglagesGravure.h"
#include "engine/drawing/Nuances.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/layout/PageLayout.h"
#include "engine/score/Portee.h"
#include "support/HitsFixture.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelPathFill.h"

namespace {

using drawingtest::WhitePort;

class NuancesTest : public ::testing::Test {
 protected:
  NuanceRecord mark{};
  void SetUp() override {
    SetZoomResolution(72);
    ActiveReglagesPartition(nullptr);
    JeuCourant = -1;
    mark.Color = 1;
    mark.EchelleNuance = 100;
    mark.titleStyle.size = 12;
  }
  void TearDown() override { ActiveReglagesPartition(nullptr); }
};

TEST_F(NuancesTest, TempoBeatGlyphs) {
  struct Cas {
    int32_t beat;
    char glyph;
    bool dotted;
  } cas[] = {{40320, 'q', false}, {60480, 'q', true},  {2519, ';', false}, {241920, 'w', true},
             {161280, 'w', false}, {20160, 'e', false}, {3780, static_cast<char>(198), true}};
  for (const Cas& c : cas) {
    bool dotted = !c.dotted;
    EXPECT_EQ(GlypheTempo(c.beat, &dotted), c.glyph) << c.beat;
    EXPECT_EQ(dotted, c.dotted) << c.beat;
  }
}

TEST_F(NuancesTest, TempoWithoutValueWritesTheQuestionMarkWithoutBlank) {
  WhitePort port(300, 60);
  Rect r{0, 0, 60, 300};
  mark.Type = 22;
  mark.TempoReferenceNote = 40320;
  MoveTo(10, 40);
  int32_t end = DessineTempoNuance(nullptr, &mark, &r, 10);
  SetTextFontSize(kNumeroPoliceMusicale, 36);
  float glyph = IxelCharWidthF('q');
  TextFont(mark.titleStyle.font);
  IxelTextSizeF(12);
  TextFace(0);
  int16_t text = TextWidth("= ?", 0, 3);
  EXPECT_NEAR(end, 10 + glyph + text + DocToScreen(8), 1.5);
  EXPECT_GT(port.Ink(Rect{0, 10, 60, static_cast<int16_t>(10 + glyph)}), 0);  // the note glyph
  EXPECT_GT(port.Ink(Rect{0, static_cast<int16_t>(10 + glyph), 60, static_cast<int16_t>(end)}), 0);
}

TEST_F(NuancesTest, TempoModeTwoEndsAtTheRightEdge) {
  WhitePort port(300, 60);
  Rect r{0, 0, 60, 200};
  mark.TempoReferenceNote = 40320;
  mark.StartValue = 96;
  mark.TempoAlignment = 2;
  MoveTo(10, 40);
  DessineTempoNuance(nullptr, &mark, &r, 10);
  Rect box{};
  ASSERT_GT(port.Ink(Rect{0, 0, 60, 300}, &box), 0);
  EXPECT_LE(box.right, 201);
  EXPECT_GT(box.right, 190);
  EXPECT_GT(box.left, 100);
}

TEST_F(NuancesTest, HairpinsOpenTowardsTheirWideEnd) {
  WhitePort port(200, 60);
  RectF r{20, 10, 180, 50};
  DessineSoufflet(&r, 0, 1, 0);
  Rect narrow{}, wide{};
  port.Ink(Rect{0, 20, 60, 24}, &narrow);
  port.Ink(Rect{0, 170, 60, 174}, &wide);
  EXPECT_LT(narrow.bottom - narrow.top, 6);
  EXPECT_GT(wide.bottom - wide.top, 30);
  port.Clear();
  DessineSouffletDecroissant(&r, 0, 1, 0);
  port.Ink(Rect{0, 20, 60, 24}, &wide);
  port.Ink(Rect{0, 170, 60, 174}, &narrow);
  EXPECT_LT(narrow.bottom - narrow.top, 6);
  EXPECT_GT(wide.bottom - wide.top, 30);
}

TEST_F(NuancesTest, ThicknessZeroDrawsNoHairpinNorLine) {
  WhitePort port(200, 60);
  GetReglagesGravure()->epaisseurNuances = 0;
  RectF r{20, 10, 180, 50};
  DessineSoufflet(&r, 0, 1, 0);
  DessineSouffletDecroissant(&r, 8, 1, 0);
  mark.Type = 1;
  Rect ri{10, 20, 50, 180};
  DessineNuance(nullptr, &mark, &ri);
  EXPECT_EQ(port.Ink(Rect{0, 0, 60, 200}), 0);
}

TEST_F(NuancesTest, GlyphKindsDrawInTheirRectangle) {
  WhitePort port(300, 80);
  for (int32_t kind : {8, 12, 16, 33}) {
    port.Clear();
    mark.Type = kind;
    Rect r{10, 20, 60, 200};
    DessineNuance(nullptr, &mark, &r);
    Rect box{};
    EXPECT_GT(port.Ink(Rect{0, 0, 80, 300}, &box), 20) << kind;
    EXPECT_GE(box.left, 20) << kind;
    EXPECT_LE(box.bottom, 62) << kind;
  }
  // Three glyphs are wider than one.
  EXPECT_GT(LargeurGlyphesNuance(nullptr, 33), LargeurGlyphesNuance(nullptr, 8));
  EXPECT_EQ(LargeurGlyphesNuance(nullptr, 1), 0);
}

TEST_F(NuancesTest, TextEscapes) {
  WhitePort port(300, 60);
  Rect r{10, 10, 50, 250};
  mark.Type = 3;
  SetTitreNuance(&mark, "ab");
  DessineNuance(nullptr, &mark, &r);
  int32_t plain = port.Ink(Rect{0, 0, 60, 300});
  port.Clear();
  SetTitreNuance(&mark, "a$Qb");  // unknown escapes vanish
  DessineNuance(nullptr, &mark, &r);
  EXPECT_EQ(port.Ink(Rect{0, 0, 60, 300}), plain);
  port.Clear();
  SetTitreNuance(&mark, "ab$L");  // dashes up to the right edge
  DessineNuance(nullptr, &mark, &r);
  Rect box{};
  port.Ink(Rect{0, 0, 60, 300}, &box);
  EXPECT_GT(box.right, 240);
  EXPECT_LE(box.right, 252);
  EXPECT_GT(port.Ink(Rect{0, 0, 60, 300}), plain);
}

// A styled text shows its plain part: the style block is neither drawn nor measured.
TEST_F(NuancesTest, StyledTextsShowTheirPlainPart) {
  WhitePort port(300, 60);
  Rect r{10, 10, 50, 250};
  for (int32_t kind : {3, 22}) {
    mark.Type = kind;
    int32_t encre[2] = {};
    Rect taille[2] = {};
    const char* textes[2] = {"ab$F", "\x01" "styl\x7f\x02" "ab$F"};
    for (int k = 0; k < 2; ++k) {
      port.Clear();
      SetTitreNuance(&mark, textes[k]);
      DessineNuance(nullptr, &mark, &r);
      encre[k] = port.Ink(Rect{0, 0, 60, 300});
      TailleNuance(nullptr, &mark, &taille[k]);
    }
    EXPECT_GT(encre[0], 0) << kind;
    EXPECT_EQ(encre[1], encre[0]) << kind;
    EXPECT_EQ(taille[1].right, taille[0].right) << kind;
  }
}

TEST_F(NuancesTest, PaletteIconsStayInTheirCell) {
  WhitePort port(200, 200);
  Rect cell{50, 50, 98, 98};
  for (int32_t kind : {1, 8, 16, 18, 22, 33}) {
    port.Clear();
    DessineSymbolePalette(kind, &cell, false, 100, false);
    Rect box{};
    EXPECT_GT(port.Ink(Rect{0, 0, 200, 200}, &box), 4) << kind;
    EXPECT_GE(box.left, 50) << kind;
    EXPECT_GE(box.top, 50) << kind;
    EXPECT_LE(box.right, 98) << kind;
    EXPECT_LE(box.bottom, 98) << kind;
  }
  EXPECT_EQ(GetReglagesGravure()->epaisseurNuances, 3);  // the forced thickness is put back
  EXPECT_EQ(GetZoomResolution(), 72);
}

TEST_F(NuancesTest, PaletteIconsDrawTheButtonFaceOnlyWhenAsked) {
  WhitePort port(100, 100);
  Rect cell{10, 10, 58, 58};
  for (bool background : {false, true}) {
    IxelDrawLogClear();
    DessineSymbolePalette(8, &cell, true, 100, background);
    bool face = std::string(IxelDrawLogText()).find("DessineBoutonIcone 1") != std::string::npos;
    EXPECT_EQ(face, background);
  }
}

TEST_F(NuancesTest, BlackAndWhiteStaffUsesEntry247) {
  PorteeHandle staff = testsupport::NewBareStaff();
  (*staff)->staffHeight = 72;
  mark.Color = 12;
  EXPECT_EQ(CouleurNuance(staff, &mark), 12);
  // A mark without a colour of its own (imports, new marks) is black, not greyed.
  mark.Color = 0;
  EXPECT_EQ(CouleurNuance(staff, &mark), 1);
  mark.Color = 12;
  (*staff)->displayMode = 1;
  EXPECT_EQ(CouleurNuance(staff, &mark), 247);
  mark.Color = 0;
  EXPECT_EQ(CouleurNuance(staff, &mark), 247);
  (*staff)->kind = 11;
  EXPECT_FLOAT_EQ(EchelleNuancePortee(staff), 0.3f);
  IxelDisposeHandle(reinterpret_cast<Handle>(staff));
}

TEST_F(NuancesTest, AGlyphMarkFollowsTheStaffsMusicSizeNotItsBandsHeight) {
  // An imported staff's band grows with its lyrics and marks; its "f" must not grow with it.
  PorteeHandle staff = testsupport::NewBareStaff();
  mark.Type = 8;
  auto encre = [&](int16_t bande, int16_t taille) {
    (*staff)->staffHeight = bande;
    (*staff)->fichier.SymbolDefaultSize = taille;
    WhitePort port(300, 200);
    Rect r{40, 20, 100, 200};
    DessineNuance(staff, &mark, &r);
    Rect box{};
    EXPECT_GT(port.Ink(Rect{0, 0, 200, 300}, &box), 20) << bande << " " << taille;
    return box;
  };
  const Rect normal = encre(72, 72);
  const Rect haute = encre(181, 72);
  EXPECT_EQ(haute.bottom - haute.top, normal.bottom - normal.top);
  EXPECT_EQ(haute.right - haute.left, normal.right - normal.left);
  // Ink inside the mark's rectangle, a couple of points of the glyph's tail aside.
  EXPECT_GE(haute.top, 40);
  EXPECT_LE(haute.bottom, 104);
  // A staff at twice the music size draws it about twice as high.
  const Rect double_ = encre(72, 144);
  EXPECT_NEAR(double_.bottom - double_.top, 2 * (normal.bottom - normal.top), 3);
  IxelDisposeHandle(reinterpret_cast<Handle>(staff));
}

// The glyph kinds written again from the stamps of their blends: every pixel is what drawing the
// glyphs gives, on a white and on a clear ground, at two zooms, in three colours, and where a clip
// cuts some of them (those are drawn, the others written from the stamps kept before).
TEST_F(NuancesTest, GlyphsWrittenFromTheirStampsKeepTheirPixels) {
  const int32_t kinds[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
  const int16_t colours[] = {1, 5, 3};
  constexpr int16_t kW = 1200, kH = 560;
  struct Cas {
    int16_t zoom;
    uint8_t ground;
    bool clip;
  };
  for (const Cas c : {Cas{72, 0xFF, false}, Cas{100, 0xFF, false}, Cas{72, 0x00, false}, Cas{100, 0x00, false},
                      Cas{100, 0xFF, true}, Cas{72, 0x00, true}}) {
    SetZoomResolution(c.zoom);
    auto draw = [&](bool stamps) {
      SetStampsEnabled(stamps);
      WhitePort port(kW, kH);
      for (int16_t y = 0; y < kH; ++y)
        std::memset(port->drawBase + static_cast<int64_t>(y) * port->rowBytes, c.ground, static_cast<size_t>(kW) * 4);
      // Cuts through glyphs of the second and fourth rows and the seventh column.
      const Rect cut{95, 0, 317, 815};
      if (c.clip) ClipRect(&cut);
      // Each kind in every colour twice, at whole steps across: the copies share their fractions.
      int32_t n = 0;
      for (int16_t row = 0; row < 8; ++row)
        for (int16_t col = 0; col < 10; ++col, ++n) {
          mark.Type = kinds[n % 26];
          mark.Color = colours[(n / 26) % 3];
          const int16_t left = static_cast<int16_t>(10 + col * 117), top = static_cast<int16_t>(10 + row * 68);
          Rect r{top, left, static_cast<int16_t>(top + 50), static_cast<int16_t>(left + 110)};
          DessineNuance(nullptr, &mark, &r);
        }
      std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH);
      for (int16_t y = 0; y < kH; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * kW], port->drawBase + static_cast<int64_t>(y) * port->rowBytes,
                    static_cast<size_t>(kW) * 4);
      return pixels;
    };
    const std::vector<uint32_t> plain = draw(false);
    const int32_t before = IxelStampsWritten();
    const std::vector<uint32_t> first = draw(true);
    const std::vector<uint32_t> again = draw(true);
    SetStampsEnabled(true);
    // Every dynamic of the last drawing at least, some of them only where the clip cuts.
    EXPECT_GE(IxelStampsWritten() - before, c.clip ? 15 : 80) << c.zoom << " " << int{c.ground};
    uint32_t groundWord;
    std::memset(&groundWord, c.ground, sizeof groundWord);
    int32_t ink = 0, differing = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
      ink += plain[i] != groundWord;
      differing += (plain[i] != first[i]) + (plain[i] != again[i]);
    }
    EXPECT_GT(ink, c.clip ? 1000 : 10000) << c.zoom << " " << int{c.ground};
    EXPECT_EQ(differing, 0) << c.zoom << " " << int{c.ground} << " " << c.clip;
  }
  SetZoomResolution(72);
}

// Quarters 40 units apart, one unit a point at 72.
class TextMarkFit : public HitsFixture {};

TEST_F(TextMarkFit, EndFollowsTheTextWidth) {
  SetZoomResolution(72);
  Layout(2);
  PorteeHandle staff = AddStaff();
  NuanceRecord mark{};
  mark.Type = 22;
  mark.titleStyle.size = 12;
  mark.AreaLeft = 0;
  mark.AreaTop = 10;
  AjusteFinNuanceTexte(staff, &mark);
  int32_t end = mark.AreaRight, bottom = mark.AreaBottom;  // the record is packed
  EXPECT_EQ(end, 40320);                                    // empty: 40 points
  EXPECT_EQ(bottom, 10);
  SetTitreNuance(&mark, "Allegro ma non troppo");
  AjusteFinNuanceTexte(staff, &mark);
  end = mark.AreaRight;
  bottom = mark.AreaBottom;
  EXPECT_GT(end, 40320);
  EXPECT_GT(bottom, 10 + 10);
}

}  // namespace
