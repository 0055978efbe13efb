#include "toolkit/colorpicker/IxelColorPicker.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/DrawingPort.h"
#include "support/TempFolder.h"
#include "toolkit/colorpicker/ColorPickerInternal.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/platform/PlatformInput.h"

namespace {
// One step of a scripted session, run by the picker's input source.
struct Step {
  enum Kind { kClick, kKey, kPress, kMove, kRelease, kCheck, kIdle } kind;
  int16_t item = 0;
  int16_t dh = 0, dv = 0;  // point inside the item
  uint32_t message = 0;
  std::function<void()> check;
};

Step Make(Step::Kind kind, int16_t item = 0, int16_t dh = 0, int16_t dv = 0, uint32_t message = 0) {
  Step s{kind, item, dh, dv, message, nullptr};
  return s;
}
Step Click(int16_t item, int16_t dh = 2, int16_t dv = 2) { return Make(Step::kClick, item, dh, dv); }
Step Key(uint8_t ch, uint8_t code = 0) { return Make(Step::kKey, 0, 0, 0, static_cast<uint32_t>(code << 8 | ch)); }
Step Press(int16_t item, int16_t dh, int16_t dv) { return Make(Step::kPress, item, dh, dv); }
Step Move(int16_t item, int16_t dh, int16_t dv) { return Make(Step::kMove, item, dh, dv); }
Step Release() { return Make(Step::kRelease); }
Step Idle() { return Make(Step::kIdle); }
Step Check(std::function<void()> f) {
  Step s = Make(Step::kCheck);
  s.check = std::move(f);
  return s;
}
std::vector<Step> Type(int16_t item, const std::string& text) {
  std::vector<Step> steps{Click(item)};
  for (int i = 0; i < 8; i++) steps.push_back(Key(8));
  for (char c : text) steps.push_back(Key(static_cast<uint8_t>(c)));
  steps.push_back(Idle());  // the filter reads the edited text at the next turn
  return steps;
}

struct Script {
  std::vector<Step> steps;
  size_t next = 0;
  bool ranOut = false;
};

Point GlobalPoint(int16_t item, int16_t dh, int16_t dv) {
  Rect r;
  GetColorPickerItemRect(item, &r);
  PortRecord* port = GetColorPickerPort();
  return Point{static_cast<int16_t>(port->globalOrigin.v + r.top + dv),
               static_cast<int16_t>(port->globalOrigin.h + r.left + dh)};
}

void RunStep(void* user) {
  Script* s = static_cast<Script*>(user);
  if (s->next >= s->steps.size()) {
    s->ranOut = true;
    Point p;
    GetMousePosition(&p);
    UpdatePlatformInputState(0, p, 0);
    PostEvent(keyDown, 27);
    return;
  }
  const Step& step = s->steps[s->next++];
  switch (step.kind) {
    case Step::kClick:
    case Step::kPress: {
      Point p = GlobalPoint(step.item, step.dh, step.dv);
      UpdatePlatformInputState(0, p, step.kind == Step::kPress ? 1 : 0);
      PostEventFull(mouseDown, 0, 0, 0, &p);
      break;
    }
    case Step::kMove: UpdatePlatformInputState(0, GlobalPoint(step.item, step.dh, step.dv), 1); break;
    case Step::kRelease: {
      Point p;
      GetMousePosition(&p);
      UpdatePlatformInputState(0, p, 0);
      break;
    }
    case Step::kKey: PostEvent(keyDown, step.message); break;
    case Step::kCheck: step.check(); break;
    case Step::kIdle: break;
  }
}

// RGB of a pixel of the open picker.
uint32_t PixelAt(int x, int y) {
  PortRecord* port = GetColorPickerPort();
  const uint8_t* p = reinterpret_cast<const uint8_t*>(port->drawBase) + y * port->rowBytes + x * 4;
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

class ColorPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HOME", home_.path.c_str(), 1);
    FlushEvents(everyEvent, 0);
  }
  void TearDown() override {
    SetColorPickerInputSource(nullptr, nullptr);
  }
  int16_t Run(std::vector<Step> steps, RGBColor* color, const RGBColor* colors = nullptr,
              int16_t count = 0, const char* none = nullptr) {
    script_.steps = std::move(steps);
    script_.next = 0;
    script_.ranOut = false;
    SetColorPickerInputSource(RunStep, &script_);
    int16_t result = IxelColorPicker(nullptr, nullptr, nullptr, nullptr, none, colors, count, color);
    EXPECT_FALSE(script_.ranOut) << "the script ended before the dialog";
    return result;
  }
  std::string PrefPath() {
    char path[1024];
    EXPECT_TRUE(ColorPickerSettingsPath(path, sizeof path));
    return path;
  }
  std::vector<uint8_t> PrefBytes() { return testsupport::ReadFile(PrefPath()); }

  testsupport::TempFolder home_;
  testsupport::CurrentDrawingPort port_{64, 64};
  Script script_;
};

TEST_F(ColorPickerTest, OkWritesTheSettingsFileWithTheChosenColourFirst) {
  RGBColor c{0, 0, 0};
  std::vector<Step> steps = Type(kPickerHtml, "12AB34");
  steps.push_back(Click(kPickerOKItem));
  ASSERT_EQ(Run(steps, &c), kColorPickerOK);
  EXPECT_EQ(c.red, 0x1212);
  EXPECT_EQ(c.green, 0xABAB);
  EXPECT_EQ(c.blue, 0x3434);
  // Version 257, slider mode 0, palette 2 (no caller's or recent colours), one colour.
  EXPECT_EQ(PrefBytes(), (std::vector<uint8_t>{1, 1, 0, 0, 2, 0, 1, 0, 0x12, 0x12, 0xAB, 0xAB, 0x34, 0x34}));

  // A second run reads it back: the recent palette is now offered, and none returns 2.
  RGBColor d{0xFFFF, 0, 0};
  ASSERT_EQ(Run({Click(kPickerNoneItem)}, &d, nullptr, 0, ""), kColorPickerNone);
  std::vector<uint8_t> bytes = PrefBytes();
  ASSERT_EQ(bytes.size(), 8u + 12u);
  EXPECT_EQ(bytes[6], 2);
  EXPECT_EQ(bytes[8], 0xFF);
  EXPECT_EQ(bytes[9], 0xFF);
  EXPECT_EQ(bytes[14], 0x12);
}

TEST_F(ColorPickerTest, CancelLeavesColourAndFileUntouched) {
  ColorPickerSettings s{1, 2, 1, {{1, 2, 3}}};
  ASSERT_TRUE(WriteColorPickerSettings(PrefPath().c_str(), &s));
  std::vector<uint8_t> before = PrefBytes();
  RGBColor c{0x1000, 0x2000, 0x3000};
  std::vector<Step> steps = Type(kPickerRed, "200");
  steps.push_back(Click(kPickerCancelItem));
  EXPECT_EQ(Run(steps, &c), kColorPickerCancel);
  EXPECT_EQ(c.red, 0x1000);
  EXPECT_EQ(c.blue, 0x3000);
  EXPECT_EQ(PrefBytes(), before);
  // Escape cancels as well.
  EXPECT_EQ(Run({Key(27)}, &c), kColorPickerCancel);
}

TEST_F(ColorPickerTest, TextItemsShowAndParseTheColour) {
  auto text = [](int16_t item) { return std::string(GetColorPickerItemText(item)); };
  RGBColor c{0xFFFF, 0, 0};
  std::vector<Step> steps{Check([&] {
    EXPECT_EQ(text(kPickerRed), "255");
    EXPECT_EQ(text(kPickerGreen), "0");
    EXPECT_EQ(text(kPickerHue), "0");
    EXPECT_EQ(text(kPickerSaturation), "100");
    EXPECT_EQ(text(kPickerLightness), "50");
    EXPECT_EQ(text(kPickerHtml), "#FF0000");
    // The swatch: the starting colour left, the current one right.
    EXPECT_EQ(PixelAt(230, 400), 0xFF0000u);
    EXPECT_EQ(PixelAt(270, 400), 0xFF0000u);
    uint32_t field = PixelAt(7, 41);  // hue 1 / 255, saturation 1 - 20 / 255: nearly red
    EXPECT_GT(field >> 16, 0xF0u);
    EXPECT_LT((field >> 8) & 0xFF, 0x20u);
    EXPECT_LT(field & 0xFF, 0x20u);
    EXPECT_EQ(PixelAt(8, 23), 0u);  // the marker's black stroke
  })};
  // Green 300 is limited to 255; a letter in a number is swallowed.
  for (const Step& s : Type(kPickerGreen, "3x00")) steps.push_back(s);
  steps.push_back(Check([&] {
    EXPECT_EQ(text(kPickerGreen), "255");
    EXPECT_EQ(text(kPickerHtml), "#FFFF00");
    EXPECT_EQ(PixelAt(230, 400), 0xFF0000u);
    EXPECT_EQ(PixelAt(270, 400), 0xFFFF00u);
  }));
  // Four hexadecimal digits change nothing; letters a..f are accepted in the HTML item.
  for (const Step& s : Type(kPickerHtml, "#12ab")) steps.push_back(s);
  steps.push_back(Check([&] {
    EXPECT_EQ(text(kPickerHtml), "#12ab");
    EXPECT_EQ(text(kPickerRed), "255");
  }));
  steps.push_back(Key('c'));
  steps.push_back(Key('d'));
  steps.push_back(Idle());
  steps.push_back(Check([&] { EXPECT_EQ(text(kPickerHtml), "#12ABCD"); }));
  // A typed percentage survives the rewrite after each key.
  for (const Step& s : Type(kPickerLightness, "57")) steps.push_back(s);
  steps.push_back(Check([&] { EXPECT_EQ(text(kPickerLightness), "57"); }));
  // Hue 0 is red at this saturation and lightness.
  for (const Step& s : Type(kPickerHue, "0")) steps.push_back(s);
  steps.push_back(Key(3, 76));  // keypad enter: the default item
  ASSERT_EQ(Run(steps, &c), kColorPickerOK);
  EXPECT_GT(c.red, c.green);
  EXPECT_EQ(c.green, c.blue);
}

TEST_F(ColorPickerTest, DraggingTheFieldAndSliderFollowsTheMouse) {
  RGBColor c{0x8080, 0x8080, 0x8080};  // grey: hue and saturation 0
  std::vector<Step> steps{
      Check([] { EXPECT_EQ(std::string(GetColorPickerItemText(kPickerSaturation)), "0"); }),
      // Slider in mode 0 is the lightness: the grey only gets lighter.
      Press(kPickerSlider, 10, 128), Move(kPickerSlider, 10, 64), Release(),
  };
  RGBColor grey = c;
  ASSERT_EQ(Run([&] {
              auto s = steps;
              s.push_back(Click(kPickerOKItem));
              return s;
            }(),
            &grey),
            kColorPickerOK);
  EXPECT_EQ(grey.red, grey.green);
  EXPECT_EQ(grey.green, grey.blue);
  EXPECT_EQ(grey.red, 0xBFBF);  // lightness 1 - 64 / 255

  // Field in mode 0: hue across, saturation up; its top-left corner is pure red at L 0.5.
  RGBColor mid{0x8000, 0x8000, 0x8000};
  ASSERT_EQ(Run({Check([] {}), Press(kPickerField, 100, 100), Move(kPickerField, -20, -20), Release(),
                 Click(kPickerOKItem)},
                &mid),
            kColorPickerOK);
  EXPECT_EQ(mid.green, mid.blue);
  EXPECT_GT(mid.red, 0xFF00);
  EXPECT_LT(mid.green, 0x0200);

  // A click released before the first poll picks the point of the mouse-down: on the field
  // the top-left corner (red), on the slider its bottom (lightness 0).
  for (int16_t item : {kPickerField, kPickerSlider}) {
    RGBColor clicked{0x8000, 0x8000, 0x8000};
    ASSERT_EQ(Run({Click(item, 0, item == kPickerField ? 0 : 255), Idle(), Click(kPickerOKItem)}, &clicked), kColorPickerOK) << item;
    EXPECT_EQ(clicked.red, item == kPickerField ? 0xFFFF : 0) << item;
    EXPECT_LE(clicked.green, 0x0200) << item;
  }
}

TEST_F(ColorPickerTest, GridAndSelectorPickPaletteColours) {
  // The mode button cycles; empty palettes (no caller's or recent colours) cannot be chosen.
  RGBColor first{0, 0, 0};
  ASSERT_EQ(Run({Click(kPickerModeButton), Click(kPickerModeButton), Click(kPickerSelector, 2 + 5, 7),
                 Click(kPickerSelector, 2 + 21 + 5, 7), Click(kPickerOKItem)},
                &first),
            kColorPickerOK);
  EXPECT_EQ(PrefBytes()[2], 2);
  EXPECT_EQ(PrefBytes()[4], 2);
  const RGBColor mine[4] = {{0x1111, 0, 0}, {0, 0x2222, 0}, {0, 0, 0x3333}, {0x4444, 0x4444, 0}};
  RGBColor c{0, 0, 0};
  // The caller's four colours: one row of four across the 256-pixel grid.
  ASSERT_EQ(Run({Click(kPickerSelector, 2 + 5, 7), Click(kPickerGrid, 64 * 2 + 5, 30), Click(kPickerOKItem)}, &c,
                mine, 4),
            kColorPickerOK);
  EXPECT_EQ(PrefBytes()[4], 0);
  EXPECT_EQ(c.red, 0);
  EXPECT_EQ(c.green, 0);
  EXPECT_EQ(c.blue, 0x3333);
  // The selector's ink table (thumbnail 3), then its first cell.
  RGBColor d{0x5555, 0x5555, 0x5555};
  ASSERT_EQ(Run({Click(kPickerSelector, 2 + 63 + 5, 7), Click(kPickerGrid, 1, 1), Click(kPickerOKItem)}, &d,
                mine, 4),
            kColorPickerOK);
  EXPECT_EQ(PrefBytes()[4], 3);
  EXPECT_FALSE(d.red == 0x5555 && d.green == 0x5555);
}

TEST(ColorPickerModel, GridLayouts) {
  struct Case {
    int32_t n, rows, columns;
  } cases[] = {{4, 1, 4}, {9, 3, 3}, {12, 3, 4}, {16, 2, 8}, {11, 2, 6}, {256, 8, 32}, {1, 1, 1}, {0, 0, 0}};
  for (const Case& c : cases) {
    int32_t rows = -1, columns = -1;
    PaletteGridLayout(c.n, &rows, &columns);
    EXPECT_EQ(rows, c.rows) << c.n;
    EXPECT_EQ(columns, c.columns) << c.n;
  }
}

TEST(ColorPickerModel, ColourConversions) {
  struct Case {
    float r, g, b, h, s, l;
  } cases[] = {{1, 0, 0, 0, 1, 0.5f}, {0, 1, 0, 0.33333334f, 1, 0.5f}, {0.5f, 0.5f, 0.5f, 0, 0, 0.5f},
               {0, 0, 1, 0.6666667f, 1, 0.5f}, {1, 1, 1, 0, 0, 1}};
  for (const Case& c : cases) {
    float rgb[3] = {c.r, c.g, c.b}, hsl[3], back[3];
    RGBToHSL(rgb, hsl);
    EXPECT_NEAR(hsl[0], c.h, 1e-6f);
    EXPECT_NEAR(hsl[1], c.s, 1e-6f);
    EXPECT_NEAR(hsl[2], c.l, 1e-6f);
    HSLToRGB(hsl, back);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(back[i], rgb[i], 1e-6f);
  }
}

TEST(ColorPickerModel, RecentColours) {
  ColorPickerSettings s{};
  for (uint16_t i = 0; i < 17; i++) {
    RGBColor c{static_cast<uint16_t>(i << 8), 0, 0};
    PushRecentColor(&s, &c);
  }
  ASSERT_EQ(s.recentCount, 16);
  EXPECT_EQ(s.recent[0].red, 16 << 8);
  EXPECT_EQ(s.recent[15].red, 1 << 8);  // colour 0 dropped
  // Same high bytes: moved to the front, not duplicated.
  RGBColor again{static_cast<uint16_t>((5 << 8) | 0x77), 0x0012, 0};
  PushRecentColor(&s, &again);
  EXPECT_EQ(s.recentCount, 16);
  EXPECT_EQ(s.recent[0].red, again.red);
  for (int i = 1; i < 16; i++) EXPECT_NE(s.recent[i].red >> 8, 5);
}

TEST(ColorPickerModel, SettingsFilesAreReadDefensively) {
  testsupport::TempFolder dir;
  std::string path = dir.File("WixelColorPicker.pref");
  auto write = [&](const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  ColorPickerSettings s{};
  s.sliderMode = 2;
  // Another version is ignored.
  write({2, 1, 1, 0, 1, 0, 0, 0});
  EXPECT_FALSE(ReadColorPickerSettings(path.c_str(), &s));
  EXPECT_EQ(s.sliderMode, 2);
  // A count above 16 reads 16; a short list keeps what is there; unknown modes are defaults.
  std::vector<uint8_t> big{1, 1, 9, 0, 7, 0, 40, 0};
  for (int i = 0; i < 20 * 6; i++) big.push_back(static_cast<uint8_t>(i));
  write(big);
  ASSERT_TRUE(ReadColorPickerSettings(path.c_str(), &s));
  EXPECT_EQ(s.recentCount, 16);
  EXPECT_EQ(s.sliderMode, 0);
  EXPECT_EQ(s.paletteChoice, 0);
  EXPECT_EQ(s.recent[1].red, 0x0706);
  write({1, 1, 1, 0, 3, 0, 3, 0, 1, 0, 2, 0, 3, 0, 9});
  ASSERT_TRUE(ReadColorPickerSettings(path.c_str(), &s));
  EXPECT_EQ(s.recentCount, 1);
  EXPECT_EQ(s.sliderMode, 1);
  EXPECT_EQ(s.paletteChoice, 3);
  write({1, 1, 0});
  EXPECT_FALSE(ReadColorPickerSettings(path.c_str(), &s));
}
}  // namespace
