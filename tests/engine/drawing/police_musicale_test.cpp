// The music-symbol font the build makes, and drawing through character sets.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/drawing/JeuxCaracteres.h"
#include "engine/drawing/NombresTuplets.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/layout/PageLayout.h"
#include "engine/score/Portee.h"
#include "support/GoldenImage.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

using drawingtest::WhitePort;

// The codes of the glyph table and the codes a set may redefine.
std::set<int> CodesDrawn() {
  // A set, because a code may be both editable and in the table; it is then drawn once.
  std::set<int> codes(CaracteresEditables, CaracteresEditables + kNbCaracteresEditables);
  std::ifstream table(testsupport::SourceDir() + "/resources/Fonts/SQuarvel.glyphs");
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    // Only the first word of a line is read, as a decimal code. A line that does not start with a
    // number adds nothing.
    int code = -1;
    if (words >> code) codes.insert(code);
  }
  return codes;
}

testsupport::Image ImageOf(const WhitePort& port) {
  return testsupport::ImageOf32(port->drawBase, port->portRect.right - port->portRect.left,
                                port->portRect.bottom - port->portRect.top, port->rowBytes);
}

// Puts the drawing state back to the music font with no staff and no character set (-1). Declare
// it after the port, since the font is chosen in the current port.
struct PlainFont {
  PlainFont() {
    ChoisitPolice(nullptr, 0);
    JeuCourant = -1;
  }
};

TEST(PoliceMusicale, MissingFamilyFallsBackToFontZeroWithAlert384) {
  // The gMissing record describes the lookup made while the family was absent; the globals checked
  // further down describe the state after installation.
  EXPECT_EQ(drawingtest::gMissing.police, 0);
  EXPECT_FALSE(drawingtest::gMissing.found);
  EXPECT_EQ(drawingtest::gMissing.alerts, "384 SQuarvel\n");
  EXPECT_TRUE(drawingtest::gMissing.fontZeroMappingKept);
  // Once installed it is found, and it is the expected font: no alert.
  EXPECT_TRUE(PoliceMusicaleTrouvee);
  EXPECT_NE(PoliceMusicale, 0);
  EXPECT_EQ(drawingtest::gAlerts, "");
}

TEST(PoliceMusicale, EveryCodeTheEngineDrawsHasAGlyph) {
  SetZoomResolution(72);
  std::set<int> codes = CodesDrawn();
  // The floor on the count keeps the test from passing on a list cut short, for example by a table
  // that could not be read.
  ASSERT_GE(codes.size(), 142u);
  // One cell of the chart per code, 16 a row.
  const int cell = 100;
  // Sixteen rows of sixteen cells hold the codes 0 to 255. Code 65 goes to column 1, row 4, so its
  // cell starts at x 100, y 400.
  WhitePort port(16 * cell, 16 * cell);
  PlainFont plain;
  TailleJeu = 72;
  std::string empty;
  for (int code : codes) {
    int x = (code % 16) * cell, y = (code / 16) * cell;
    // Font and size are set again for each code, so a font chosen while drawing the previous one
    // cannot carry over.
    TextFont(PoliceMusicale);
    TextSize(72);
    // The pen starts 25 pixels in and 60 down, which leaves room in the cell for ink left of the
    // origin and below the baseline.
    MoveTo(static_cast<int16_t>(x + 25), static_cast<int16_t>(y + 60));
    DessineCaractereJeu(static_cast<int16_t>(code));
    Rect r{static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y + cell),
           static_cast<int16_t>(x + cell)};
    // Blank codes are gathered rather than failed one by one, so a single run names them all.
    if (port.Ink(r) == 0) empty += std::to_string(code) + " ";
  }
  EXPECT_EQ(empty, "") << "codes drawn empty";
  // The chart for review: a build artefact.
  testsupport::WritePng(testsupport::BinaryDir() + "/music-font-chart.png", ImageOf(port));
}

// The pedal start of the dynamics draws the pedal-down word, wider than high, and its release
// a star about as wide as high; a comma (the breath mark) is higher than wide.
TEST(PoliceMusicale, ThePedalSignsAreTheWordAndTheStar) {
  SetZoomResolution(72);
  const int16_t size = 144;
  struct Cas {
    int16_t code;
    double minRatio, maxRatio;  // width over height of the ink
  } const cas[] = {{161, 1.3, 4.0}, {42, 0.7, 1.4}, {44, 0.2, 0.9}};
  for (const Cas& c : cas) {
    WhitePort port(static_cast<int16_t>(size * 3), static_cast<int16_t>(size * 2));
    PlainFont plain;
    ChoisitPolice(nullptr, size);
    MoveTo(static_cast<int16_t>(size / 2), static_cast<int16_t>(size));
    DessineCaractereJeu(c.code);
    Rect all{0, 0, static_cast<int16_t>(size * 2), static_cast<int16_t>(size * 3)}, box{};
    ASSERT_GT(port.Ink(all, &box), 0) << c.code;
    // The height is raised to at least 1 so that a flat box cannot divide by zero.
    const double ratio = static_cast<double>(box.right - box.left) / std::max(1, box.bottom - box.top);
    EXPECT_GE(ratio, c.minRatio) << c.code;
    EXPECT_LE(ratio, c.maxRatio) << c.code;
  }
}

namespace {

// The ink of one code drawn at 144 points, scaled into an 8 x 12 grid of its bounding box.
std::vector<int> GrilleEncre(int16_t code) {
  const int16_t size = 144;
  WhitePort port(static_cast<int16_t>(size * 2), static_cast<int16_t>(size * 2));
  PlainFont plain;
  ChoisitPolice(nullptr, size);
  MoveTo(static_cast<int16_t>(size / 2), static_cast<int16_t>(size * 5 / 4));
  DessineCaractereJeu(code);
  Rect all{0, 0, static_cast<int16_t>(size * 2), static_cast<int16_t>(size * 2)}, box{};
  std::vector<int> grille(8 * 12, 0);
  // A blank glyph returns the grid of zeros, as there is no box to divide.
  if (port.Ink(all, &box) == 0) return grille;
  // One is added because right and bottom are taken here as the last inked column and row.
  const int w = std::max(1, box.right - box.left + 1), h = std::max(1, box.bottom - box.top + 1);
  for (int gy = 0; gy < 12; ++gy)
    for (int gx = 0; gx < 8; ++gx) {
      // Both edges come from the same formula, so neighbouring cells share an edge and no pixel is
      // counted twice. With h = 100 the first rows span 0 to 8 and 8 to 16.
      Rect cell{static_cast<int16_t>(box.top + gy * h / 12), static_cast<int16_t>(box.left + gx * w / 8),
                static_cast<int16_t>(box.top + (gy + 1) * h / 12), static_cast<int16_t>(box.left + (gx + 1) * w / 8)};
      // A glyph narrower than 8 pixels or lower than 12 leaves some cells without area. With w =
      // 5, column 0 runs from 0 to 0, and the area of 1 avoids a division by zero.
      const int aire = std::max(1, (cell.bottom - cell.top) * (cell.right - cell.left));
      grille[gy * 8 + gx] = port.Ink(cell) * 100 / aire;
    }
  return grille;
}

}  // namespace

// The small digits (tuplet numbers, octave lines, octave clefs) have the shapes of the
// time-signature digits of the same value: each looks most like its own.
TEST(PoliceMusicale, EachSmallDigitLooksLikeTheTimeSignatureDigitOfItsValue) {
  SetZoomResolution(72);
  std::vector<std::vector<int>> grands;
  // The ten reference grids are indexed by digit value, which the comparison below relies on.
  for (int d = 0; d <= 9; ++d) grands.push_back(GrilleEncre(static_cast<int16_t>('0' + d)));
  for (int d = 0; d <= 9; ++d) {
    const std::vector<int> petit = GrilleEncre(ChiffreMusical(d));
    int meilleur = -1;
    long ecartMin = 0;
    for (int g = 0; g <= 9; ++g) {
      long ecart = 0;
      // The distance is the sum of the absolute differences over the 96 cells, so 0 means
      // identical grids.
      for (size_t i = 0; i < petit.size(); ++i) ecart += std::labs(static_cast<long>(petit[i] - grands[g][i]));
      // The comparison is strict, so on equal distances the smaller digit is kept. The comma makes
      // both assignments part of the if.
      if (meilleur < 0 || ecart < ecartMin) meilleur = g, ecartMin = ecart;
    }
    EXPECT_EQ(meilleur, d) << "code " << int{ChiffreMusical(d)};
  }
}

TEST(PoliceMusicale, ClefNoteSharpAndForteMatchTheirGolden) {
  SetZoomResolution(72);
  for (int16_t size : {72, 144}) {
    WhitePort port(static_cast<int16_t>(size * 4), static_cast<int16_t>(size * 2));
    PlainFont plain;
    ChoisitPolice(nullptr, size);
    struct Symbol {
      int16_t code;
      int16_t x;
    } symbols[] = {{38, 0}, {35, 1}, {113, 2}, {102, 3}};
    // With size 72 the baseline is at row 90 of 144, leaving more room above it than below.
    int16_t baseline = static_cast<int16_t>(size * 5 / 4);
    for (const Symbol& s : symbols) {
      // An eighth of the size is left before the origin: at 72, the second symbol starts at 72 + 9
      // = 81.
      int16_t left = static_cast<int16_t>(s.x * size + size / 8);
      MoveTo(left, baseline);
      DessineCaractereJeu(s.code);
      Rect cell{0, static_cast<int16_t>(s.x * size), static_cast<int16_t>(size * 2),
                static_cast<int16_t>((s.x + 1) * size)};
      Rect box{};
      EXPECT_GT(port.Ink(cell, &box), size / 2) << s.code << " at " << size;
      // The ink stays inside its cell.
      EXPECT_GT(box.left, cell.left) << s.code;
      EXPECT_LT(box.right, cell.right) << s.code;
    }
    EXPECT_TRUE(testsupport::MatchesGolden("music_symbols_" + std::to_string(size), ImageOf(port), 40, size / 4));
  }
}

TEST(PoliceMusicale, UnicodeModeDrawsThePrivateUseForm) {
  WhitePort port(100, 100);
  PlainFont plain;
  // The text mode and the trace flag are global, so their old values are kept and put back before
  // the check, whatever its result.
  Boolean before = SetUnicodeTextMode(true);
  bool trace = DrawLogTraceOn();
  SetDrawLogTrace(true);
  IxelDrawLogClear();
  MoveTo(10, 50);
  DessineCaractereJeu(65);
  std::string log = IxelDrawLogText();
  SetDrawLogTrace(trace);
  SetUnicodeTextMode(before);
  // Code 65 is 0x41; added to 0xF000 it gives the private-use character, which takes three bytes
  // in UTF-8.
  EXPECT_NE(log.find("DrawText \"\xEF\x81\x81\" at 10 50"), std::string::npos) << log;  // U+F041
}

TEST(PoliceMusicale, SetEntriesScaleAndMove) {
  WhitePort port(200, 200);
  // The set stays registered after this test, and the staff lookup test further down searches for
  // it by the same name.
  int16_t index = AjouteJeu("Scaled test set");
  ASSERT_GE(index, 0);
  JeuCaracteres* set = GetJeu(index);
  std::snprintf(set->entrees[65].fnt, sizeof set->entrees[65].fnt, "DejaVu Sans");
  set->entrees[65].scale = 150;
  set->entrees[65].dX = 10;
  // Entry 66 inherits the scale of 150 and the offset, so the checks on it show that both are
  // dropped when its font is missing.
  set->entrees[66] = set->entrees[65];
  std::snprintf(set->entrees[66].fnt, sizeof set->entrees[66].fnt, "Not Installed Anywhere");
  // Must follow the writing of the names: the font numbers compared below are resolved from them.
  VerifiePolicesJeu(set);
  JeuCourant = index;
  TailleJeu = 21;
  EXPECT_EQ(ChoisitPoliceCaractere(65), set->entrees[65].fontNumber);
  // The exact size is 31.5; the fraction is dropped.
  EXPECT_EQ(GetPortTextSize(), 31);  // 150 x 21 / 100
  IxelMoveToF(20, 100);
  DessineCaractereJeu(65);
  // The offset of 10 at 21 moves one pixel (210 / 200) before the glyph.
  ChoisitPoliceCaractere(65);
  // Start at 20, plus 1 for the offset, plus the width of the glyph. The entry was selected again
  // just above so that the width is measured in the font and size used for drawing.
  EXPECT_FLOAT_EQ(port->penLocF[0], 21.0f + MeasureUTF8TextWidth("A", 0, 1));
  // A font that is not installed: the music font at the base size, no offsets.
  EXPECT_EQ(ChoisitPoliceCaractere(66), -1);
  EXPECT_EQ(port->txFont, PoliceMusicale);
  EXPECT_EQ(GetPortTextSize(), 21);
  JeuCourant = -1;
}

TEST(PoliceMusicale, StaffMetricsFromTheGlyphs) {
  WhitePort port(10, 10);
  SetZoomResolution(72);
  PorteeRecord record{};
  // A pointer to a local pointer serves as the staff handle. The record lives on the stack, so it
  // must not be disposed of as a handle.
  PorteeRecord* pointer = &record;
  record.staffHeight = 72;
  record.kind = 0;
  MajMetriquesMusicalesPortee(&pointer);
  EXPECT_GT(record.layoutValues[0], 5.0f);  // the head width, from character 207
  EXPECT_FLOAT_EQ(record.layoutValues[1], 6.0f);
  EXPECT_FLOAT_EQ(record.layoutValues[3], 6.0f);
  // The height is unchanged, so the move from 6 to 8 comes from the staff kind alone.
  record.kind = TypePorteePlainChant;
  MajMetriquesMusicalesPortee(&pointer);
  EXPECT_FLOAT_EQ(record.layoutValues[1], 8.0f);
  EXPECT_FLOAT_EQ(record.layoutValues[3], 8.0f);
  // Measuring the glyphs must leave the caller's port current.
  EXPECT_EQ(CurrentPort(), port.get());
}

TEST(PoliceMusicale, TimeSignatureWidths) {
  WhitePort port(100, 100);
  PlainFont plain;
  TextSize(20);
  EXPECT_EQ(LargeurChiffrage("12"), 4);  // 192 x 20 / 2040 + 249 x 20 / 2040 = 4.32
  TextSize(204);
  // The sum is 51.5 and the result 52, so the width is rounded, not cut; in the case above 4.32
  // goes down to 4.
  EXPECT_EQ(LargeurChiffrage("8+"), 52);  // 29.6 + 21.9
}

TEST(PoliceMusicale, StaffSetIsLookedUpOnceAndCached) {
  WhitePort port(100, 100);
  PorteeRecord record{};
  PorteeRecord* pointer = &record;
  PorteeHandle staff = &pointer;
  // -2 means that the set's name has not been looked up yet. The first selection replaces it with
  // the index found.
  record.fontChoice = -2;
  // The capitals differ from the registered name on purpose: the lookup ignores case.
  std::snprintf(record.fichier.CharSet, sizeof record.fichier.CharSet, "scaled TEST set");
  ChoisitPolice(staff, 24);
  EXPECT_EQ(JeuCourant, ChercheJeu("Scaled test set"));
  EXPECT_EQ(record.fontChoice, JeuCourant);
  std::snprintf(record.fichier.CharSet, sizeof record.fichier.CharSet, "Unknown set");
  ChoisitPolice(staff, 24);
  EXPECT_EQ(JeuCourant, record.fontChoice);  // cached until reset to -2
  record.fontChoice = -2;
  ChoisitPolice(staff, 24);
  // A name that matches no set gives -1, and the music font is used directly.
  EXPECT_EQ(JeuCourant, -1);
  EXPECT_EQ(port->txFont, PoliceMusicale);
  JeuCourant = -1;
}

}  // namespace
