#include "engine/drawing/Accolades.h"

#include <algorithm>
#include <string>

#include <cstdlib>
#include <vector>

#include "engine/layout/GeometrieMesures.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "support/DrawingPort.h"
#include "support/PartitionGravee.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

int DarkPixels() {
  int n = 0;
  for (int16_t v = 0; v < 220; ++v)
    for (int16_t h = 0; h < 40; ++h) {
      RGBColor c{};
      GetCPixel(h, v, &c);
      if (c.red < 0x8000) ++n;
    }
  return n;
}

int Count(const std::string& log, const std::string& what) {
  int n = 0;
  for (size_t p = log.find(what); p != std::string::npos; p = log.find(what, p + 1)) ++n;
  return n;
}

TEST(Accolades, NoteValueSymbols) {
  testsupport::CurrentDrawingPort port;
  struct Cas {
    int32_t duration;
    int glyphs;
  };
  for (const Cas& c : {Cas{40320, 1}, Cas{630, 0}, Cas{0, 0}, Cas{161280 + 40320, 2},
                       // A dot, a triplet figure.
                       Cas{60480, 2}, Cas{26880, 2}}) {
    SCOPED_TRACE(c.duration);
    IxelDrawLogClear();
    DessineValeurNote(10, 10, c.duration, 12);
    // Each music character is drawn as one text run through its character set.
    EXPECT_EQ(Count(IxelDrawLogText(), "DrawText"), c.glyphs) << IxelDrawLogText();
  }
}

TEST(Accolades, BraceBelowTheTopDrawsNothing) {
  testsupport::CurrentDrawingPort port;
  const Rect all{0, 0, 480, 640};
  EraseRect(&all);
  const int blank = DarkPixels();
  const Rect above{-80, 10, -2, 30};
  DessineAccolade(&above, 40, 0);
  EXPECT_EQ(DarkPixels(), blank);
  const Rect r{20, 10, 200, 30};
  DessineAccolade(&r, 40, 0);
  EXPECT_GT(DarkPixels(), blank + 50);
}

// Sizes count tenths of a pixel: a brace of size 40 is about 4 pixels at its thickest.
TEST(Accolades, BraceSizeIsInTenthsOfAPixel) {
  testsupport::CurrentDrawingPort port;
  const Rect all{0, 0, 480, 640};
  EraseRect(&all);
  const Rect r{20, 10, 200, 30};
  DessineAccolade(&r, 40, 0);
  int widest = 0;
  for (int16_t v = 20; v < 200; ++v) {
    int row = 0;
    for (int16_t h = 0; h < 40; ++h) {
      RGBColor c{};
      GetCPixel(h, v, &c);
      if (c.red < 0x8000) ++row;
    }
    widest = std::max(widest, row);
  }
  EXPECT_GE(widest, 2);
  EXPECT_LE(widest, 7);
}

// At a small zoom (a size of 15 tenths on a brace 5 pixels wide) the brace stays one shape:
// every row from its top to its bottom carries visible ink, at the ends and at the point too.
TEST(Accolades, ASmallBraceStaysJoinedFromTopToBottom) {
  testsupport::CurrentDrawingPort port;
  for (int16_t size : {15, 8}) {
    SCOPED_TRACE(size);
    const Rect all{0, 0, 480, 640};
    EraseRect(&all);
    const Rect r{20, 10, 120, 15};
    DessineAccolade(&r, size, 0);
    std::string missing;
    for (int16_t v = 21; v < 120; ++v) {
      int darkest = 0xFFFF;
      for (int16_t h = 0; h < 40; ++h) {
        RGBColor c{};
        GetCPixel(h, v, &c);
        darkest = std::min<int>(darkest, c.red);
      }
      if (darkest > 0xD000) missing += " " + std::to_string(v);
    }
    EXPECT_EQ(missing, "") << "rows without ink";
  }
}

TEST(Accolades, BracketBarIsShorterWithoutHooks) {
  const Rect r{20, 10, 200, 30};
  const Rect both = BarreAccoladeGroupe(&r, true, true, 1);
  const Rect none = BarreAccoladeGroupe(&r, false, false, 1);
  const int unit = (both.bottom - both.top) - (none.bottom - none.top);
  EXPECT_GT(unit, 0);
  EXPECT_EQ(unit % 6, 0);
}

}  // namespace

namespace {

// The x of each text run of the drawing log, in order.
std::vector<int> XTextes(const std::string& log) {
  std::vector<int> xs;
  for (size_t p = log.find("DrawText"); p != std::string::npos; p = log.find("DrawText", p + 1)) {
    const size_t at = log.find("\" at ", p);
    if (at != std::string::npos) xs.push_back(std::atoi(log.c_str() + at + 5));
  }
  return xs;
}

}  // namespace

// A span written as rests: one rest for a whole bar; three beats from the second beat cut at the
// beat groups, each piece at the x of its own time from the x given; nothing without a document.
TEST(Accolades, ASpanOfRestsIsCutAtTheBeatsAndPlacedByTime) {
  testsupport::CurrentDrawingPort port;
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(4, &score);
  ASSERT_NE(score, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  constexpr int32_t kRonde = 161280;
  IxelDrawLogClear();
  DessineSilencesDuree(staff, kRonde, 100, 50, kRonde);
  std::vector<int> xs = XTextes(IxelDrawLogText());
  ASSERT_EQ(xs.size(), 1u) << IxelDrawLogText();
  EXPECT_EQ(xs[0], 100);

  IxelDrawLogClear();
  DessineSilencesDuree(staff, kRonde / 4, 100, 50, 3 * kRonde / 4);
  xs = XTextes(IxelDrawLogText());
  Handle pieces = DecoupeDureeMesures(staff, kRonde / 4, 3 * kRonde / 4);
  ASSERT_NE(pieces, nullptr);
  const int32_t n = IxelGetHandleSize(pieces) / 4;
  EXPECT_GE(n, 2) << "three beats from the second beat are not one piece";
  ASSERT_EQ(static_cast<int32_t>(xs.size()), n) << IxelDrawLogText();
  int32_t t = kRonde / 4;
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(xs[static_cast<size_t>(i)], 100 + GetXOfTempsDocument(doc, t) - GetXOfTempsDocument(doc, kRonde / 4)) << i;
    t += reinterpret_cast<const int32_t*>(*pieces)[i];
  }
  IxelDisposeHandle(pieces);

  (*score)->document = nullptr;
  IxelDrawLogClear();
  DessineSilencesDuree(staff, 0, 100, 50, kRonde);
  EXPECT_TRUE(XTextes(IxelDrawLogText()).empty());
  (*score)->document = doc;
  testsupport::LiberePartitionGravee(doc);
}
