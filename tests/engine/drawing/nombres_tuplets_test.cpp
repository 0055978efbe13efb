// Tuplet numbers in the music font: the digits, the lone number and the full ratio.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/drawing/NombresTuplets.h"
#include "engine/layout/Zoom.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelTextMode.h"

namespace {

// The characters drawn, from left to right, with the pen h of the first one drawn.
std::vector<int> CaracteresDessines(int* premierH) {
  std::vector<std::pair<int, int>> places;
  std::istringstream in(IxelDrawLogText());
  std::string ligne;
  while (std::getline(in, ligne)) {
    int c = 0, h = 0, v = 0;
    if (std::sscanf(ligne.c_str(), "DrawChar %d at %d %d", &c, &h, &v) != 3) continue;
    if (places.empty() && premierH != nullptr) *premierH = h;
    places.emplace_back(h, c);
  }
  std::stable_sort(places.begin(), places.end(), [](auto a, auto b) { return a.first < b.first; });
  std::vector<int> codes;
  for (const auto& p : places) codes.push_back(p.second);
  return codes;
}

TEST(NombresTuplets, DigitsAndRatios) {
  testsupport::CurrentDrawingPort port;
  const Boolean unicode = SetUnicodeTextMode(false);
  SetZoomResolution(72);
  struct Cas {
    uint8_t ratio, affichage;
    std::vector<int> codes;
  } cases[] = {
      {kRatioTriolet, 0, {163}},
      {0x8C, 1, {193, 170, 46, 46, 165}},  // 12:8
      {0x45, 1, {176, 46, 46, 162}},       // 5:4
      {0x23, 8, {}},                       // number hidden
      {0x20, 0, {}},                       // no shown notes
  };
  for (const Cas& c : cases) {
    SCOPED_TRACE(c.ratio);
    IxelDrawLogClear();
    const NoletRecord t{c.ratio, c.affichage};
    Rect r{};
    const float w = DessineNombreTuplet(&t, &r, 100.0f, 50.0f);
    int h = -1;
    EXPECT_EQ(CaracteresDessines(&h), c.codes);
    if (c.codes.empty()) {
      EXPECT_EQ(w, 0.0f);
      continue;
    }
    EXPECT_GT(w, 0.0f);
    EXPECT_EQ(r.bottom, 50);
    EXPECT_EQ(r.top, 42);
    // A lone number stands 0.4 of its width left of x.
    if (c.affichage == 0) {
      EXPECT_NEAR(h, 100.0f - 0.4f * w, 1.0f);
    }
  }
  SetUnicodeTextMode(unicode);
}

}  // namespace
