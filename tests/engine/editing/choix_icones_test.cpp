// The icon picker: the 'cicn' of a range in one resource file, picked from a grid of four
// columns; none in the range returns -1 without a dialog.
#include "engine/dialogs/editing/ChoixIcones.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/ColourIcon.h"
#include "support/DialogScript.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/resources/IxelResources.h"

namespace {

class ChoixIcones : public ::testing::Test {
 protected:
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    rsrc = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
    ASSERT_GT(rsrc, 0);
    const std::string path = dir.Sub("icons.rsr");
    ASSERT_EQ(CreateResFile(path.c_str()), noErr);
    icones = OpenResFile(path.c_str());
    ASSERT_GT(icones, 0);
    for (int16_t id = 500; id < 510; ++id) {
      const std::string bytes = testsupport::ColourIconBytes(testsupport::ColourIconDesc{});
      Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
      std::memcpy(*h, bytes.data(), bytes.size());
      AddResource(h, FourCC("cicn"), id, "");
    }
    UseResFile(rsrc);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    while (TopResFile() != -1) CloseResFile(TopResFile());
  }
  testsupport::TempFolder dir;
  int16_t rsrc = 0, icones = 0;
};

// Each step: where the mouse is in the dialog, then the item clicked.
struct Clic {
  int16_t item;
  Point local;
};
struct Script {
  std::vector<Clic> clics;
  size_t pos = 0;
  int ouvertures = 0;
};
int16_t JoueClics(DialogPtr d, void* user) {
  Script* s = static_cast<Script*>(user);
  if (s->pos == 0) ++s->ouvertures;
  if (s->pos >= s->clics.size()) return 1;
  const Clic c = s->clics[s->pos++];
  const Point o = d->window.port.globalOrigin;
  UpdatePlatformInputState(0, Point{static_cast<int16_t>(c.local.v + o.v), static_cast<int16_t>(c.local.h + o.h)}, 0);
  return c.item;
}

TEST_F(ChoixIcones, ARangeWithoutIconsOpensNoDialog) {
  Script s;
  SetDialogScript(JoueClics, &s);
  EXPECT_EQ(ChooseIconDialog(icones, kDialogueChoixIcone, 600, 700, 32), -1);
  EXPECT_EQ(ChooseIconDialog(icones, kDialogueChoixIcone, 510, 500, 32), -1);  // an empty range
  EXPECT_EQ(s.ouvertures, 0);
  // The resource file of the range alone: the program's own file holds no icon there.
  EXPECT_EQ(ChooseIconDialog(rsrc, kDialogueChoixIcone, 500, 510, 32), -1);
  EXPECT_EQ(CurResFile(), rsrc);
}

TEST_F(ChoixIcones, AClickOnACellChoosesItsIconAndOutsideTheCellsNothing) {
  // Item 2 spans (10, 10) to (230, 186); cells are 40 apart, rows 40 apart (32 + 8).
  Script s;
  s.clics = {{2, Point{20, 180}},   // right of the fourth column: nothing
             {2, Point{140, 20}},   // row 3, column 0: index 12, past the ten icons
             {2, Point{60, 100}}};  // row 1, column 2: index 6
  SetDialogScript(JoueClics, &s);
  EXPECT_EQ(ChooseIconDialog(icones, kDialogueChoixIcone, 495, 515, 32), 506);
  EXPECT_EQ(s.ouvertures, 1);
  Script ferme;
  SetDialogScript(JoueClics, &ferme);
  EXPECT_EQ(ChooseIconDialog(icones, kDialogueChoixIcone, 500, 510, 32), -1);  // closed
}

TEST(CelluleIcone, ColumnsRowsAndTheScrollStepOfFour) {
  const Rect item{10, 10, 230, 186};
  struct Cas {
    Point p;
    int32_t scroll, index;
  } cas[] = {{{12, 20}, 0, 0},   {{12, 175}, 0, 3}, {{12, 180}, 0, -1}, {{12, 12}, 0, -1},
             {{52, 20}, 0, 4},   {{12, 20}, 1, 4},  {{52, 60}, 2, 13}};
  for (const Cas& c : cas)
    EXPECT_EQ(CelluleIcone(&item, c.p, 32, c.scroll), c.index) << c.p.h << "," << c.p.v << " scroll " << c.scroll;
}

}  // namespace
