// Standard alerts: their geometry from the texts, the buttons that count, the keys that
// answer and the parameter texts in the message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dialog_fixture.h"
#include "support/ColourIcon.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/dialogs/DialogsInternal.h"
#include "toolkit/dialogs/IxelStandardAlert.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/strings/IxelCFString.h"

namespace {

using dialogtest::EventScript;
using dialogtest::Key;

CFStringRef Text(const char* s) { return s != nullptr ? CFStringCreateWithUTF8(s) : nullptr; }

TEST(StandardAlertLayout, WidthsFollowTheParentAndTheButtons) {
  testsupport::CurrentDrawingPort port;
  struct Case {
    int16_t parentWidth;  // 0: no parent
    int16_t wrap;
  } cases[] = {{0, 400}, {300, 184}, {200, 120}, {516, 400}, {1000, 400}};
  CFStringRef message = Text("A message long enough to wrap over several lines of the alert, and then some more.");
  CFStringRef ok = Text("OK");
  CFStringRef const buttons[3] = {ok, nullptr, nullptr};
  for (const Case& c : cases) {
    WindowPtr parent = nullptr;
    if (c.parentWidth > 0) {
      const Rect b{100, 100, 400, static_cast<int16_t>(100 + c.parentWidth)};
      parent = NewWindow(nullptr, &b, "", false, 0, kInFront, false, nullptr);
    }
    StandardAlertLayout l;
    LayoutStandardAlert(parent, message, nullptr, buttons, &l);
    EXPECT_EQ(l.wrapWidth, c.wrap) << c.parentWidth;
    EXPECT_GE(l.width, 220);
    EXPECT_GE(l.height, 114);
    EXPECT_EQ(l.buttonCount, 1);
    EXPECT_EQ(l.buttons[0].right, l.width - 21);
    EXPECT_EQ(l.buttons[0].bottom, l.height - 16);
    DisposeWindow(parent);
  }
  // Three buttons: the second 10 pixels left of the first, the third 80 left of the second.
  CFStringRef cancel = Text("Cancel"), other = Text("Don't save");
  CFStringRef const three[3] = {ok, cancel, other};
  StandardAlertLayout l;
  LayoutStandardAlert(nullptr, message, nullptr, three, &l);
  ASSERT_EQ(l.buttonCount, 3);
  EXPECT_EQ(l.buttons[1].right, l.buttons[0].left - 10);
  EXPECT_EQ(l.buttons[2].right, l.buttons[1].left - 80);
  for (CFStringRef s : {message, ok, cancel, other}) CFRelease(s);
}

// The texts are measured in a port of the layout's own: the current port's text settings
// neither change the layout nor are changed by it, and the port stays current.
TEST(StandardAlertLayout, TheCurrentPortNeitherChangesTheLayoutNorIsChangedByIt) {
  testsupport::CurrentDrawingPort port;
  PortRecord* current = CurrentPort();
  CFStringRef message = Text("A message long enough to wrap over several lines of the alert, and then some more.");
  CFStringRef ok = Text("OK"), cancel = Text("Cancel");
  CFStringRef const buttons[3] = {ok, cancel, nullptr};
  StandardAlertLayout plain;
  LayoutStandardAlert(nullptr, message, nullptr, buttons, &plain);
  TextSize(40);
  TextFace(1);  // bold
  const int16_t font = current->txFont;
  StandardAlertLayout large;
  LayoutStandardAlert(nullptr, message, nullptr, buttons, &large);
  EXPECT_EQ(CurrentPort(), current);
  EXPECT_EQ(current->txSize, 40);
  EXPECT_EQ(current->txFace, 1);
  EXPECT_EQ(current->txFont, font);
  EXPECT_EQ(large.fontHeight, plain.fontHeight);
  EXPECT_EQ(large.messageHeight, plain.messageHeight);
  EXPECT_EQ(large.width, plain.width);
  for (int i = 0; i < 2; i++) EXPECT_EQ(large.buttons[i].left, plain.buttons[i].left) << i;
  for (CFStringRef s : {message, ok, cancel}) CFRelease(s);
}

class AlertThemeFonts : public dialogtest::ThemeFontsTest {};

// Buttons are sized in the theme's push-button font and the message in the alert font,
// each at the theme's size: the same texts under a theme of smaller fonts lay out smaller.
TEST_F(AlertThemeFonts, LayoutFollowsTheThemeFontSizes) {
  CFStringRef message = Text("A message long enough to wrap over several lines of the alert, and then some more.");
  CFStringRef ok = Text("OK"), cancel = Text("Cancel");
  CFStringRef const buttons[3] = {ok, cancel, nullptr};
  StandardAlertLayout large, small;
  LayoutStandardAlert(nullptr, message, nullptr, buttons, &large);
  WriteTheme("S", "FONT SYSTEM DejaVu Sans,8px\nFONT PUSHBUTTON DejaVu Sans,8px\n");
  ASSERT_EQ(SetCurrentTheme("S"), 1);
  LayoutStandardAlert(nullptr, message, nullptr, buttons, &small);
  EXPECT_GE(large.fontHeight, 20);
  EXPECT_LT(small.fontHeight, 12);
  EXPECT_GT(large.messageHeight, small.messageHeight);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(large.buttons[i].bottom - large.buttons[i].top, large.fontHeight + 8);
    EXPECT_GT(large.buttons[i].right - large.buttons[i].left, small.buttons[i].right - small.buttons[i].left) << i;
  }
  for (CFStringRef s : {message, ok, cancel}) CFRelease(s);
}

std::string gDrawn;
// Draws the message item with the drawing log on, then lets the script post its events.
void DrawMessageThenPost(DialogPtr d, void* user) {
  if (gDrawn.empty()) {
    for (int16_t i = 1; i <= CountDialogItems(d); i++) {
      Handle h = nullptr;
      GetDialogItem(d, i, nullptr, &h, nullptr);
      if (h != reinterpret_cast<Handle>(DrawAlertMessageItem)) continue;
      IxelDrawLogClear();
      SetDrawLogTrace(true);
      DrawAlertMessageItem(&d->window, i);
      SetDrawLogTrace(false);
      gDrawn = IxelDrawLogText();
    }
  }
  EventScript::Source(d, user);
}

TEST(StandardAlerts, ButtonsKeysAndParameterTexts) {
  testsupport::CurrentDrawingPort port;
  const EventRecord escape = Key(27, 53), ret = Key(13, 36);
  struct Case {
    const char* second;
    int16_t defaultItem;
    std::vector<EventRecord> events;
    int16_t result;
    size_t used;
  } cases[] = {
      {"C", 1, {escape, ret}, 1, 2},          // one character: no second button, Escape waits on
      {"Cancel", 1, {escape}, 2, 1},
      {"Cancel", 0, {ret, escape}, 2, 2},     // Return answers only with a default item
      {nullptr, 1, {Key(3, 0)}, 1, 1},        // character 3
  };
  for (const Case& c : cases) {
    EventScript script(c.events);
    EXPECT_EQ(StandardAlert(nullptr, 2, "Plain", nullptr, "OK", c.second, nullptr, c.defaultItem, kCharsetUTF8),
              c.result);
    EXPECT_EQ(script.next, c.used);
  }
  ParamText("first", "second", nullptr, nullptr);
  gDrawn.clear();
  EventScript script({ret});
  SetModalEventSource(DrawMessageThenPost, &script);
  EXPECT_EQ(StandardAlert(nullptr, 0, "Saved as ^1.", "More about it", "OK", nullptr, nullptr, 1, kCharsetUTF8), 1);
  SetModalEventSource(nullptr, nullptr);
  EXPECT_NE(gDrawn.find("second"), std::string::npos) << gDrawn;
  EXPECT_EQ(gDrawn.find("^1"), std::string::npos) << gDrawn;
  ParamText(nullptr, nullptr, nullptr, nullptr);
}

// Posts a key stamped before the alert showed (typed then, read late), a letter typed while it
// shows, then Return.
struct LateKeyThenReturn {
  uint32_t typedAt = 0;
  int posted = 0;
  static void Source(DialogPtr, void* user) {
    auto* s = static_cast<LateKeyThenReturn*>(user);
    const int n = s->posted++;
    if (n == 0)
      PostEventFull(keyDown, 0x00650265, activeFlag, s->typedAt, nullptr);
    else if (n == 1)
      PostEventFull(keyDown, 0x00670267, activeFlag, TickCount(), nullptr);
    else
      PostEventFull(keyDown, 0x240D, activeFlag, TickCount(), nullptr);
  }
};

TEST(StandardAlerts, KeysThatAnswerNothingWaitForTheWindowBehindIt) {
  testsupport::CurrentDrawingPort port;
  LateKeyThenReturn late;
  late.typedAt = TickCount();
  PostEventFull(keyDown, 0x00640264, activeFlag, late.typedAt, nullptr);
  PostEventFull(mouseDown, 0, activeFlag, late.typedAt, nullptr);  // a click before it is dropped
  PostEventFull(keyUp, 0x0264, activeFlag, late.typedAt, nullptr);
  while (TickCount() == late.typedAt) {
  }
  SetModalEventSource(LateKeyThenReturn::Source, &late);
  EXPECT_EQ(StandardAlert(nullptr, 2, "No sound", nullptr, "OK", nullptr, nullptr, 1, kCharsetUTF8), 1);
  SetModalEventSource(nullptr, nullptr);
  std::vector<std::pair<uint16_t, uint64_t>> after;
  EventRecord e;
  while (GetNextEvent(static_cast<uint16_t>(EventKindMask(keyDown) | EventKindMask(keyUp) | EventKindMask(mouseDown)), &e, 0))
    after.emplace_back(e.what, e.what == keyUp ? e.message : e.message | uint64_t{GetEventKeyExtra()} << 16);
  // Return answered the alert; the letters, typed before it showed or into it, come back in order.
  const std::vector<std::pair<uint16_t, uint64_t>> expected{
      {keyDown, 0x00640264}, {keyUp, 0x0264}, {keyDown, 0x00650265}, {keyDown, 0x00670267}};
  EXPECT_EQ(after, expected);
}

TEST(StandardAlerts, TimeoutAnswersTheFirstButton) {
  testsupport::CurrentDrawingPort port;
  SetAlertTimeout(2);
  EXPECT_EQ(StandardAlert(nullptr, 1, "Soon gone", nullptr, "OK", "Cancel", nullptr, 0, kCharsetUTF8), 1);
  SetAlertTimeout(0);
}

TEST(SystemIcons, NamesAndFitting) {
  EXPECT_STREQ(SystemIconSuffix(0), "Error");
  EXPECT_STREQ(SystemIconSuffix(8), "Title");
  EXPECT_STREQ(SystemIconSuffix(42), "Warning");
  EXPECT_EQ(AlertTypeIconKind(2), 2);
  EXPECT_EQ(AlertTypeIconKind(7), 1);
  const Rect box{0, 0, 61, 61};
  struct Case {
    Rect source;
    Boolean enlarge;
    Rect out;
  } cases[] = {{{0, 0, 32, 32}, false, {14, 14, 46, 46}},   // smaller: kept unless enlarging
               {{0, 0, 32, 32}, true, {0, 0, 61, 61}},
               {{0, 0, 122, 61}, false, {0, 15, 61, 46}}};  // larger: shrunk, centred
  for (const Case& c : cases) {
    Rect out;
    FitRectInRect(&box, &c.source, c.enlarge, &out);
    EXPECT_EQ(out.left, c.out.left);
    EXPECT_EQ(out.top, c.out.top);
    EXPECT_EQ(out.right, c.out.right);
    EXPECT_EQ(out.bottom, c.out.bottom);
  }
}

// The system folder named by WIXEL for the scope (the standard folders found again each
// way): the icons it holds come before resources.
struct DossierSysteme {
  explicit DossierSysteme(const std::string& path) {
    const char* v = std::getenv("WIXEL");
    saved = v != nullptr ? v : "";
    setenv("WIXEL", path.c_str(), 1);
    InitStandardFolders();
  }
  ~DossierSysteme() {
    if (saved.empty()) unsetenv("WIXEL");
    else setenv("WIXEL", saved.c_str(), 1);
    InitStandardFolders();
  }
  std::string saved;
};

TEST(SystemIcons, ColourIconResourceIsTheIconOfItsKind) {
  IxelInitGraphics(nullptr, 0);
  testsupport::TempFolder sansIcones;
  DossierSysteme systeme(sansIcones.path + "/");
  dialogtest::ResourceFile file;
  testsupport::ColourIconDesc red;  // 4 x 2, every pixel red
  const std::string bytes = testsupport::ColourIconBytes(red);
  file.Add("cicn", 2, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  const Rect box{0, 0, 32, 32};
  PortRecord* icon = GetSystemIcon(&box, 1, 2);
  ASSERT_NE(icon, nullptr);
  int32_t rowBytes = 0;
  const auto* p = reinterpret_cast<const uint8_t*>(GetPortPixels(icon, nullptr, &rowBytes)) + 16 * rowBytes + 16 * 4;
  EXPECT_EQ(p[2], 0xFF);  // red, not the plain icon's black and white
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[0], 0);
  DisposePort(icon);
}

// The system folder the program ships (the build's resources) holds an icon for each alert
// kind, told apart by its colour: a red error, a blue information and question, a yellow
// warning.
TEST(SystemIcons, TheShippedSystemFolderGivesEachAlertKindItsIcon) {
  const std::string shipped = testsupport::BinaryDir() + "/resources/";
  DossierSysteme systeme(shipped);
  IxelInitGraphics(nullptr, 0);
  const Rect box{0, 0, 61, 61};
  const struct {
    int16_t kind;
    const char* name;
    bool red, green, blue;  // the strong components of the icon's mean colour
  } cases[] = {{kSystemIconError, "error", true, false, false},
               {kSystemIconInfo, "information", false, false, true},
               {kSystemIconWarning, "warning", true, true, false},
               {kSystemIconQuestion, "question", false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PortRecord* icon = GetSystemIcon(&box, 1, c.kind);
    ASSERT_NE(icon, nullptr);
    int32_t rowBytes = 0;
    const auto* pixels = reinterpret_cast<const uint8_t*>(GetPortPixels(icon, nullptr, &rowBytes));
    double sum[3] = {0, 0, 0};
    int opaque = 0;
    for (int y = 0; y < 61; ++y)
      for (int x = 0; x < 61; ++x) {
        const uint8_t* p = pixels + y * rowBytes + x * 4;
        if (p[3] < 200) continue;
        ++opaque;
        for (int k = 0; k < 3; ++k) sum[k] += p[2 - k];  // BGRA in memory
      }
    ASSERT_GT(opaque, 61 * 61 / 3) << "an icon drawn over most of its box";
    EXPECT_EQ(sum[0] / opaque > 150, c.red);
    EXPECT_EQ(sum[1] / opaque > 150, c.green);
    EXPECT_EQ(sum[2] / opaque > 150, c.blue);
    DisposePort(icon);
  }
}

}  // namespace

// The application's icon is drawn from the pixmaps folder for the application and title kinds
// only; an unreadable image, another kind or a name that is not one file leaves it to the caller.
TEST(SystemIcons, TheApplicationIconComesFromThePixmapsFolderOrFallsBack) {
  IxelInitGraphics(nullptr, 0);
  const bool logo = std::filesystem::exists("/usr/share/pixmaps/debian-logo.png");
  struct Case {
    const char* name;
    int16_t kind;
    bool drawn;
  } const cases[] = {{"no-such-application", 6, false}, {"debian-logo", 7, false}, {"../pixmaps/debian-logo", 6, false},
                     {"", 8, false},                    {"debian-logo", 6, logo},  {"debian-logo", 8, logo}};
  for (const Case& c : cases) {
    SetAppIconName(c.name);
    PortRecord* port = NewOffscreenPort(32, 32, 32, 1);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(DrawAppIcon(c.kind, 0, port) != 0, c.drawn) << c.name << " " << c.kind;
    if (c.drawn) {
      int32_t rowBytes = 0;
      const auto* px = reinterpret_cast<const uint8_t*>(GetPortPixels(port, nullptr, &rowBytes));
      int opaque = 0;
      for (int i = 0; i < 32 * 32; i++) opaque += px[(i / 32) * rowBytes + (i % 32) * 4 + 3] != 0;
      EXPECT_GT(opaque, 0) << "the image is drawn";
    }
    DisposeOffscreenPort(port);
  }
  EXPECT_FALSE(DrawAppIcon(6, 0, nullptr));
  SetAppIconName("vorlane-application");
}
