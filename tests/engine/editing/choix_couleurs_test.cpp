#include "engine/editing/ChoixCouleurs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "engine/language/Messages.h"
#include "toolkit/colorpicker/ColorPickerInternal.h"
#include "toolkit/colorpicker/IxelColorPicker.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

// The pointer at a global point, the button down, then the grid's tracking positions
// (local to the grid) before the release.
void SourisGrille(int16_t h, int16_t v, std::vector<Point> suivi) {
  UpdatePlatformInputState(0, Point{v, h}, 1);
  SetSuiviSouris(suivi.data(), static_cast<int32_t>(suivi.size()));
}

std::string RectGrille() {
  std::string log = IxelDrawLogText();
  size_t p = log.rfind("GrilleCouleurs ");
  return p == std::string::npos ? "" : log.substr(p + 15, log.find('\n', p) - p - 15);
}

class ChoixCouleurs : public ::testing::Test {
 protected:
  RessourcesApplication res;
  void SetUp() override { IxelDrawLogClear(); }
  void TearDown() override {
    SetSuiviSouris(nullptr, 0);
    UpdatePlatformInputState(0, Point{0, 0}, 0);  // the button up again for the tests after
  }
};

}  // namespace

TEST_F(ChoixCouleurs, GridOpensOnTheCurrentCellAndStaysOnScreen) {
  Rect ecran;
  GetScreenRectAt(400, 300, &ecran);
  struct Cas {
    int16_t h, v, valeur;
    Point pris;             // local point of the release
    bool choisi;
    int16_t attendu;
    std::string rect;
  };
  const int16_t droite = ecran.right;
  const std::vector<Cas> cas = {
      // index 37 is column 5, row 1: the grid moves up 10 and left 50 to put it under the mouse
      {400, 300, 37, {15, 55}, true, 37, "350 290 670 370"},
      {400, 300, 37, {5, 5}, true, 0, "350 290 670 370"},
      // near the right edge the grid moves left, wholly visible
      {static_cast<int16_t>(droite - 10), 300, 0, {75, 315}, true, 255,
       std::to_string(droite - 320) + " 300 " + std::to_string(droite) + " 380"},
      // a release outside keeps the value
      {400, 300, 37, {-3, 40}, false, 37, "350 290 670 370"},
      {400, 300, 37, {85, 40}, false, 37, "350 290 670 370"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.rect + " " + std::to_string(c.pris.h) + "," + std::to_string(c.pris.v));
    SourisGrille(c.h, c.v, {Point{1, 1}, c.pris});
    int16_t v = c.valeur;
    EXPECT_EQ(PopupGrilleChoix(kGrillePalette, &v), c.choisi);
    EXPECT_EQ(v, c.attendu);
    EXPECT_EQ(RectGrille(), c.rect);
  }
}

TEST_F(ChoixCouleurs, PaletteChoiceOfCellZeroMeansNoColour) {
  RGBColor c;
  GetColorByIndex(37, &c);
  uint8_t aucune = 0;
  SourisGrille(400, 300, {Point{5, 5}});
  ASSERT_TRUE(ChoisitCouleurPalette(&c, &aucune));
  EXPECT_EQ(aucune, 1);

  GetColorByIndex(37, &c);
  SourisGrille(400, 300, {Point{15, 75}});  // cell 39
  ASSERT_TRUE(ChoisitCouleurPalette(&c, &aucune));
  EXPECT_EQ(aucune, 0);
  RGBColor attendu;
  GetColorByIndex(39, &attendu);
  EXPECT_EQ(c.red, attendu.red);
  EXPECT_EQ(c.green, attendu.green);
  EXPECT_EQ(c.blue, attendu.blue);

  // packed: the colour goes through the same grid and comes back packed
  uint32_t packe = RGBColorToRGB24(&attendu);
  SourisGrille(400, 300, {Point{5, 5}});
  ASSERT_TRUE(ChoisitCouleurPaletteCompacte(&packe));
  RGBColor zero;
  GetColorByIndex(0, &zero);
  EXPECT_EQ(packe, RGBColorToRGB24(&zero));
}

TEST_F(ChoixCouleurs, ShortPaletteComesFromResource129) {
  InitPaletteCouleurs();
  const int16_t n = NbCouleursListePalette();
  ASSERT_GT(n, 2);
  RGBColor noir{0, 0, 0}, rouge{0xFFFF, 0, 0};
  EXPECT_EQ(GetCouleurListePalette(0), RGBToIndex(&noir));
  EXPECT_EQ(GetCouleurListePalette(4), RGBToIndex(&rouge));
  // indexes outside the list give no colour
  for (int16_t i : {int16_t(-1), static_cast<int16_t>(n - 1), int16_t(32000)}) EXPECT_EQ(GetCouleurListePalette(i), 0);

  // one row of 20-pixel cells: cell 0 is no colour, cell i entry i - 1
  SourisGrille(400, 300, {Point{10, 5 * 20 + 3}});
  int16_t v = -1;
  ASSERT_TRUE(PopupGrilleChoix(kGrillePaletteCourte, &v));
  EXPECT_EQ(v, RGBToIndex(&rouge));
  EXPECT_EQ(RectGrille(), "400 300 " + std::to_string(400 + 20 * n) + " 320");
  SourisGrille(400, 300, {Point{10, 3}});
  ASSERT_TRUE(PopupGrilleChoix(kGrillePaletteCourte, &v));
  EXPECT_EQ(v, 0);
  // past the last cell nothing is picked
  SourisGrille(400, 300, {Point{10, static_cast<int16_t>(20 * n + 5)}});
  v = 7;
  EXPECT_FALSE(PopupGrilleChoix(kGrillePaletteCourte, &v));
  EXPECT_EQ(v, 7);
}

namespace {
struct PickerSeen {
  std::string title, ok, none;
  uint32_t key;  // the key posted to end the picker
};
void AnswerPicker(void* user) {
  PickerSeen* seen = static_cast<PickerSeen*>(user);
  char title[256] = "";
  if (FrontWindow() != nullptr) GetWTitleText(FrontWindow(), title);
  seen->title = title;
  seen->ok = GetColorPickerItemText(kPickerOKItem);
  seen->none = GetColorPickerItemText(kPickerNoneItem);
  PostEvent(keyDown, seen->key);
}
}  // namespace

// The picker at the mouse shows the caller's prompt and messages 525 and 249 on its buttons
// (the messages share one buffer, the prompt too); OK enables the option, cancel clears it.
TEST_F(ChoixCouleurs, PickerAtTheMouseShowsItsTextsAndSetsTheOption) {
  testsupport::TempFolder home;
  setenv("HOME", home.path.c_str(), 1);
  const std::string prompt = GetChaineMessage(257), ok = GetChaineMessage(525), none = GetChaineMessage(249);
  ASSERT_FALSE(prompt.empty());
  ASSERT_NE(ok, none);
  struct Cas {
    uint32_t key;
    bool result;
    uint8_t enabled;
    RGBColor color;
  };
  const RGBColor start{0x1200, 0x3400, 0x5600};
  for (const Cas& cas : {Cas{76 << 8 | 3, true, 1, start}, Cas{27, false, 0, RGBColor{0, 0, 0}}}) {
    PickerSeen seen{"", "", "", cas.key};
    SetColorPickerInputSource(AnswerPicker, &seen);
    OptionCouleur option{};
    option.color = start;
    EXPECT_EQ(ChoisitCouleurSouris(GetChaineMessage(257), &option), cas.result) << cas.key;
    SetColorPickerInputSource(nullptr, nullptr);
    EXPECT_NE(seen.title.find(prompt), std::string::npos) << seen.title;
    EXPECT_EQ(seen.ok, ok);
    EXPECT_EQ(seen.none, none);
    EXPECT_EQ(option.enabled, cas.enabled) << cas.key;
    const RGBColor got = option.color;  // the record is packed
    EXPECT_EQ(RGBColorToRGB24(&got) & 0xF0F0F0, RGBColorToRGB24(&cas.color) & 0xF0F0F0) << cas.key;
  }
}
