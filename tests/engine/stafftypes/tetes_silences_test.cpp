/*
 * Draws noteheads, rests, dots, ledger lines, repeat signs and ambitus heads, and checks the
 * result in three ways. Characters of the music font are read from gTraces, text and shapes from
 * the drawing log, and lines from the pixels of a 32-bit port. Traces, log and pixels build up
 * until cleared, so cases that reuse them clear them first. Expected places rest on the fixture's
 * staff, with a line spacing of 6, and on a head at x 30. The last tests also cover the shared
 * drawing state and the mirror.
 */
#include "engine/stafftypes/TetesSilences.h"

#include <cstring>
#include <string>

#include "engine/layout/DessinVue.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "engine/stafftypes/RepetitionsMesures.h"
#include "engine/stafftypes/StaffTypes.h"
#include "tests/engine/stafftypes/SymbolesFixture.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

using symbolestest::Codes;
using symbolestest::gTraces;

class Tetes : public symbolestest::SymbolesFixture {
 protected:
  // The bottom line is at y 60, line spacing 6: half space k above it is y 60 - 3k.
  static int16_t Y(int k) { return static_cast<int16_t>(60 - 3 * k); }
  SymboleDessine Note(int k, uint8_t shape = 0) {
    SymboleDessine s{};
    s.x = 30;
    s.y = Y(k);
    s.stemSide = 0;
    s.draw = true;
    s.pitch = 60;
    s.size = 100;
    s.shape = shape;
    return s;
  }
  SymboleDessine Silence(int k, uint8_t shape = 0) {
    SymboleDessine s = Note(k, shape);
    // A pitch of -1 is what makes the symbol a rest; -3 and -4 stand for other signs in the tests
    // below.
    s.pitch = -1;
    return s;
  }
  // Runs of inked pixels down column 32 of the port, cleared afterwards.
  static int Lignes(PortRecord* port) {
    // No staff lines are drawn here and characters go to gTraces, so ink in column 32, just right
    // of the symbol's x of 30, comes from ledger lines. A line several pixels thick counts once,
    // as the step from white to ink is what adds one.
    int n = 0;
    bool dedans = false;
    for (int y = 0; y < 100; ++y) {
      uint8_t* p = reinterpret_cast<uint8_t*>(port->drawBase) + static_cast<int64_t>(y) * port->rowBytes + 32 * 4;
      const bool encre = p[0] + p[1] + p[2] < 3 * 250;
      if (encre && !dedans) ++n;
      dedans = encre;
    }
    for (int y = 0; y < 100; ++y)
      std::memset(reinterpret_cast<uint8_t*>(port->drawBase) + static_cast<int64_t>(y) * port->rowBytes, 0xFF, 100 * 4);
    return n;
  }
};

TEST_F(Tetes, HeadCharactersByShapeAndValue) {
  struct Cas {
    uint8_t shape;
    int32_t valeur;
    bool flag;
    int16_t code;
  } cas[] = {
      {26, 80640, false, 119}, {26, 161280, false, 87}, {26, 40320, false, 250}, {0, 40320, false, 207},
      {0, 80640, false, 250},  {0, 161280, false, 119}, {0, 322560, false, 87},  {3, 645120, false, 221},
      {8, 40320, true, 204},   {8, 161280, false, 245}, {12, 80640, false, 157}, {12, 20160, true, 156},
      {99, 40320, false, 207}, {27, 161280, false, 207},
  };
  // Shape 26 takes the head that shape 0 uses for twice the value: 250 for a quarter, 119 for a
  // half, 87 for a whole. Shapes 99 and 27 give 207, the latter even for a whole note.
  for (const Cas& c : cas) {
    gTraces.clear();
    DessineSymbolePercussion(staff, c.shape, c.valeur, c.flag, 100, 30, 40);
    EXPECT_EQ(Codes(), std::vector<int16_t>{c.code}) << "shape " << +c.shape << " value " << c.valeur;
  }
}

TEST_F(Tetes, ShapeSevenOnlyMovesThePen) {
  testsupport::CurrentDrawingPort port(100, 100);
  IxelDrawLogClear();
  DessineSymbolePercussion(staff, 7, 40320, false, 100, 30, 40);
  EXPECT_TRUE(gTraces.empty());
  Point pen{};
  GetPen(&pen);
  EXPECT_EQ(pen.h, 30);
  EXPECT_EQ(pen.v, 40);
  // A figure shape draws a polygon and no character.
  DessineSymbolePercussion(staff, 5, 40320, false, 100, 30, 40);
  EXPECT_TRUE(gTraces.empty());
  EXPECT_NE(std::string(IxelDrawLogText()).find("Poly"), std::string::npos) << IxelDrawLogText();
}

TEST_F(Tetes, RestGlyphsByValue) {
  struct Cas {
    int32_t valeur;
    int16_t points;
    uint8_t shape;
    uint8_t oldQuarter;
    std::vector<int16_t> codes;
  } cas[] = {
      {40320, 1, 1, 0, {183}},  // a rest of another shape is the whole rest, without dots
      {40320, 1, 0, 0, {206, 46}},
      {40320, 2, 0, 1, {213, 46, 46}},
      {645120, 0, 0, 0, {208}}, {322560, 0, 0, 0, {208}}, {161280, 0, 0, 0, {183}}, {80640, 0, 0, 0, {238}},
      {20160, 0, 0, 0, {228}},  {10080, 0, 0, 0, {197}},  {5040, 0, 0, 0, {168}},   {2520, 0, 0, 0, {244}},
      {1260, 0, 0, 0, {-1260}}, {630, 0, 0, 0, {-630}},   {315, 0, 0, 0, {-315}},
  };
  // Each dot is one more character 46 after the rest. Values below 2520 appear in the trace as the
  // value with a minus sign. OldQuarterRest is set for every case, so the choice of 213 over 206
  // does not reach the next one.
  for (const Cas& c : cas) {
    gTraces.clear();
    GetGraphicSetupCourant()->OldQuarterRest = c.oldQuarter;
    ValeurNoteRecord v{};
    v.valeurBase = c.valeur;
    v.nbPoints = c.points;
    DessineNoteOuSilence(staff, Silence(4, c.shape), &v, nullptr);
    EXPECT_EQ(Codes(), c.codes) << c.valeur << " shape " << +c.shape;
  }
}

TEST_F(Tetes, HalfRestLedgerLineOffTheStaff) {
  testsupport::CurrentDrawingPort port(100, 100);
  Lignes(port.get());
  struct Cas {
    int k;
    int lignes;
  } cas[] = {{4, 0}, {8, 0}, {10, 1}, {-2, 1}, {5, 1}};
  // Even half spaces from 0 to 8 are staff lines, where the rest needs no help. At 5 it would sit
  // between two lines, so it gets a line of its own even inside the staff.
  for (const Cas& c : cas) {
    ValeurNoteRecord v{};
    v.valeurBase = 80640;
    IxelDrawLogClear();
    DessineNoteOuSilence(staff, Silence(c.k), &v, nullptr);
    EXPECT_EQ(Lignes(port.get()), c.lignes) << "half space " << c.k;
  }
}

TEST_F(Tetes, NoteLedgerLines) {
  testsupport::CurrentDrawingPort port(100, 100);
  Lignes(port.get());
  (*staff)->fichier.LedgerLineSize = 3;
  struct Cas {
    int k;
    int lignes;
  } cas[] = {{4, 0}, {8, 0}, {9, 0}, {10, 1}, {13, 2}, {-2, 1}, {-3, 1}, {-4, 2}};
  // Ledger lines fall on even half spaces outside 0 to 8, from the staff out to the head: 13 needs
  // those at 10 and 12, -3 just the one at -2, and 9 none.
  for (const Cas& c : cas) {
    ValeurNoteRecord v{};
    v.valeurBase = 40320;
    IxelDrawLogClear();
    DessineNoteOuSilence(staff, Note(c.k), &v, nullptr);
    EXPECT_EQ(Lignes(port.get()), c.lignes) << "half space " << c.k;
  }
  (*staff)->fichier.LedgerLineSize = 0;
  IxelDrawLogClear();
  ValeurNoteRecord v{};
  v.valeurBase = 40320;
  DessineNoteOuSilence(staff, Note(14), &v, nullptr);
  EXPECT_EQ(Lignes(port.get()), 0);
}

TEST_F(Tetes, HiddenRestsAndTheOneBarRepeatSign) {
  testsupport::CurrentDrawingPort port(100, 100);
  (*staff)->fichier.IsHideRests = 1;
  ValeurNoteRecord v{};
  v.valeurBase = 40320;
  v.nbPoints = 1;
  DessineNoteOuSilence(staff, Silence(4), &v, nullptr);
  EXPECT_TRUE(gTraces.empty());
  // Hiding the rest also clears the dot count in the caller's record, so v has to be filled again
  // before it serves another dotted symbol.
  EXPECT_EQ(v.nbPoints, 0);

  SymboleDessine s = Silence(4);
  s.pitch = -3;
  s.repeatSign = true;
  s.measureIndex = 1;
  v.valeurBase = -1;
  DessineNoteOuSilence(staff, s, &v, nullptr);
  ASSERT_EQ(Codes(), std::vector<int16_t>{212});
  EXPECT_EQ(gTraces[0].h, 30 + GetLargeurMesure(score, 1) / 2 - GetDecalageNotesMesureBrut(score, 1) - 7);
  EXPECT_EQ(gTraces[0].v, s.y + 1);
  // Other signs draw nothing there.
  gTraces.clear();
  s.pitch = -4;
  DessineNoteOuSilence(staff, s, &v, nullptr);
  EXPECT_TRUE(gTraces.empty());
}

TEST_F(Tetes, DotPlaceOnLinesAndSpaces) {
  testsupport::CurrentDrawingPort port(100, 100);
  // The pen is left 5 right of the head, at y + 1; the dot offset is 12 sixths of a point.
  struct Cas {
    int k;
    bool inverted;
    int dy;
  } cas[] = {{4, false, -3}, {4, true, 3}, {5, false, 0}, {5, true, 6}};
  for (const Cas& c : cas) {
    ValeurNoteRecord v{};
    v.valeurBase = 40320;
    v.nbPoints = 1;
    SymboleDessine s = Note(c.k);
    s.invertedDots = c.inverted;
    s.dotDx = 1;
    DessineNoteOuSilence(staff, s, &v, nullptr);
    // The pen stands at 30 + 5, 12 sixths add 2 and dotDx adds 1, so x is 38. A head on a line
    // moves its dot half a space, 3, up into the space, or down when inverted; one in a space
    // keeps it level, and inverting moves it down a whole space of 6.
    EXPECT_EQ(v.xPoint, 30 + 5 + 2 + 1) << c.k;
    EXPECT_EQ(v.yPoint, s.y + 1 + c.dy) << "half space " << c.k << (c.inverted ? " inverted" : "");
  }
}

TEST_F(Tetes, DisplacedHeadAndDrawClear) {
  ValeurNoteRecord v{};
  v.valeurBase = 40320;
  SymboleDessine s = Note(4);
  s.displaced = true;
  s.draw = false;
  // The -1 would show an output left unwritten. Clearing draw holds back the character alone: the
  // return value and the extent still take in the displaced head.
  int16_t tete = -1;
  EXPECT_EQ(DessineNoteOuSilence(staff, s, &v, &tete), 37);
  EXPECT_EQ(tete, 30);
  EXPECT_TRUE(gTraces.empty());
  EXPECT_GE(GetEtendueSymboles()->xMax, 37.0f);
  s.stemSide = 2;
  EXPECT_EQ(DessineNoteOuSilence(staff, s, &v, &tete), 30);
  EXPECT_EQ(tete, 0);
}

TEST_F(Tetes, RepeatSignSquareAndFigure) {
  testsupport::CurrentDrawingPort port(200, 200);
  struct Cas {
    int16_t zoom, scale, font;
    int16_t side, textFont, textFace;
  } cas[] = {{72, 100, 0, 30, 20, 1}, {144, 100, 0, 60, 20, 1}, {72, 50, 3, 15, 3, 0}};
  // The side is 30 x zoom / 72 x scale / 100, so zoom 144 gives 60 and scale 50 gives 15. A font
  // of 0 is replaced by font 20 in face 1; font 3 is used as set.
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " scale " << c.scale);
    SetZoomResolution(c.zoom);
    GetGraphicSetupCourant()->MultiBarSymbolScale = c.scale;
    GetGraphicSetupCourant()->MultiBarTextStyle.font = c.font;
    PortRecord* p = port.get();
    for (int y = 0; y < 200; ++y) std::memset(p->drawBase + static_cast<int64_t>(y) * p->rowBytes, 0xFF, 200 * 4);
    IxelDrawLogClear();
    DessineRepetition2Mesures(staff, 100, 100);
    // The figure is centred over the square's top.
    const int top = 100 - c.side / 2;
    const std::string log = IxelDrawLogText();
    EXPECT_NE(log.find("DrawText \"2\" at " + std::to_string((2 * 100 - CStringWidth("2")) / 2) + " " +
                       std::to_string(top - DocToScreen(4))),
              std::string::npos)
        << log;
    EXPECT_EQ(GetPortTextFont(), c.textFont);
    EXPECT_EQ(GetPortTextFace(), c.textFace);
    // The bars and dots fill the square from 0.15 to 0.88 of its width.
    int left = 200, right = -1;
    // The scan keeps to the square's rows, as the figure stands above them and its ink would
    // otherwise count.
    for (int y = top; y < top + c.side; ++y)
      for (int x = 0; x < 200; ++x) {
        const uint8_t* q = reinterpret_cast<const uint8_t*>(p->drawBase) + static_cast<int64_t>(y) * p->rowBytes + x * 4;
        if (q[0] + q[1] + q[2] < 3 * 128) {
          left = std::min(left, x);
          right = std::max(right, x + 1);
        }
      }
    // The square is centred on 100 both ways, so top is also its left edge: with side 30, the ink
    // runs from 85 + 4.5 to 85 + 26.4.
    EXPECT_NEAR(left, top + 0.15 * c.side, 1.5);
    EXPECT_NEAR(right, top + 0.88 * c.side, 1.5);
  }
}

}  // namespace

namespace {

TEST_F(Tetes, StaffSizeOfZeroOrLessCountsAs72) {
  for (int16_t taille : {int16_t{0}, int16_t{-5}, int16_t{36}}) {
    (*staff)->fichier.SymbolDefaultSize = taille;
    symbolestest::gTailles.clear();
    ValeurNoteRecord v{};
    v.valeurBase = 40320;
    SymboleDessine s = Note(4);
    s.size = 50;
    DessineNoteOuSilence(staff, s, &v, nullptr);
    ASSERT_FALSE(symbolestest::gTailles.empty());
    // The size drawn is the staff's size at 50 percent: 36 gives 18, while 0 and -5 count as 72
    // and give 36.
    EXPECT_EQ(symbolestest::gTailles[0], (taille > 0 ? taille : 72) / 2) << taille;
  }
}

TEST_F(Tetes, OneResetForTheDrawingState) {
  ValeurNoteRecord v{};
  v.valeurBase = 40320;
  DessineNoteOuSilence(staff, Note(4), &v, nullptr);
  EntreeHampe e{};
  ASSERT_EQ(AjouteEntreeHampe(e), 0);
  SetSubdivisionLigatures(1, 0, 1);
  DessineRepetition2Mesures(nullptr, 0, 0);
  ResetDessinSymboles();
  EXPECT_EQ(NbEntreesHampes(), 0);
  EXPECT_GT(GetEtendueSymboles()->xMin, GetEtendueSymboles()->xMax);
  EXPECT_GT(GetEtendueHampes()->yMin, GetEtendueHampes()->yMax);
  // The subdivision style is gone: under style 1 the left count would become the limit 1.
  for (int16_t k : {2, 3, 3}) {
    EntreeHampe h{};
    h.nbCrochets = k;
    AjouteEntreeHampe(h);
  }
  GetEntreeHampe(1)->debutSubdivision = 1;
  int16_t l = 0, r = 0;
  GetNbBarresCotes(0, 2, 1, false, &l, &r);
  EXPECT_EQ(l, 2);
  EXPECT_EQ(r, 3);
  // Setting the style again brings the left count down to 1, which shows that the 2 above came
  // from the reset and not from a list the style cannot affect.
  SetSubdivisionLigatures(1, 0, 1);
  GetNbBarresCotes(0, 2, 1, false, &l, &r);
  EXPECT_EQ(l, 1);
  VideEntreesHampes();
}

}  // namespace

namespace {

TEST_F(Tetes, AmbitusHeadWithItsAccidental) {
  testsupport::CurrentDrawingPort port(100, 100);
  // Slot 3 gives y 48 and the accidental kind in the pitch.
  (*staff)->ops.positionEcran = [](PorteeHandle, int32_t, int32_t, EvenementRecord* e, int8_t* kind) -> int32_t {
    *kind = e->pitch;
    return 48;
  };
  struct Cas {
    int16_t kind;
    std::vector<int16_t> codes;
  } cas[] = {{0, {110, 207}}, {1, {35, 207}}, {2, {207}}, {3, {98, 207}}, {4, {220, 207}}, {5, {186, 207}}};
  for (const Cas& c : cas) {
    gTraces.clear();
    EXPECT_EQ(DessineNoteAmbitus(staff, 30, c.kind), 48);
    EXPECT_EQ(Codes(), c.codes) << c.kind;
    // Kind 2 draws the head alone. For the others the accidental is traced first, at 26, and the
    // head after it.
    if (c.codes.size() == 2) {
      EXPECT_EQ(gTraces[0].h, 30 - 4);  // the accidental's width before the head
    }
  }
}

TEST_F(Tetes, MirroredRepeatSignCentresOnTheMirroredX) {
  testsupport::CurrentDrawingPort port(200, 200);
  // The expected 81 holds at 72 dpi: the square of side 30 has its top at 100 - 15 = 85, and the
  // figure stands 4 above it.
  SetZoomResolution(72);
  RestaureMiroir(200, true);
  IxelDrawLogClear();
  DessineRepetition2Mesures(staff, 60, 100);
  // The mirror is shared state, so it is switched off as soon as the drawing is done, or later
  // drawings would be mirrored too.
  RestaureMiroir(0, false);
  // Centred on 200 - 60 = 140: the figure starts half its width left of it.
  const std::string attendu = "DrawText \"2\" at " + std::to_string((2 * 140 - CStringWidth("2")) / 2) + " 81";
  EXPECT_NE(std::string(IxelDrawLogText()).find(attendu), std::string::npos) << IxelDrawLogText();
}

}  // namespace
