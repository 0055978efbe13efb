/*
 * Exercises the helpers that turn resources and image files into menu items, font names, text edit
 * records and offscreen ports. A typical test adds raw bytes to a new resource file, calls a
 * helper, then checks the result, the drawing log, and whether the resource data stayed loaded.
 * The open file chain, font table, current port, draw log and application hooks are shared by the
 * tests, so they are cleared or put back along the way. Where the release of a resource is
 * checked, the file is written first, because unwritten data are kept in memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ResTestSupport.h"
#include "support/ColourIcon.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/platform/IxelErrorBox.h"

namespace {

// The handle has exactly the size of the string, with no terminating zero, so "x" gives one byte.
// An empty string gives a handle of size 0 and skips the copy.
Handle NewBytes(const std::string& s) {
  Handle h = IxelNewHandle(static_cast<int32_t>(s.size()), FourCC("test"));
  if (!s.empty()) memcpy(*h, s.data(), s.size());
  return h;
}

// A new, empty resource file of the folder, current once open and closed at the end of the
// test, so that no later test finds it in the chain.
class NewResFile {
 public:
  // ref_ stays -1 if the file can't be created, and takes the negative error result if it can't be
  // opened. A constructor can't use ASSERT, so each test checks ref() itself before adding
  // resources.
  NewResFile(const TempFolder& dir, const std::string& name) {
    const std::string path = dir.Sub(name);
    if (CreateResFile(path.c_str()) == noErr) ref_ = OpenResFile(path.c_str());
  }
  // Closing also writes pending changes, so the TempFolder must still exist here. Declaring the
  // folder before the file in a test ensures this, since locals are destroyed in reverse order.
  ~NewResFile() {
    if (ref_ > 0) CloseResFile(ref_);
  }
  // Two copies would both close the same reference number, and the second might hit a file opened
  // since.
  NewResFile(const NewResFile&) = delete;
  NewResFile& operator=(const NewResFile&) = delete;
  int16_t ref() const { return ref_; }

 private:
  int16_t ref_ = -1;
};

// Gives each item as text, slash, style and a space, so one string comparison checks order, names
// and styles together. Menu items count from 1.
std::string MenuText(MenuRef menu) {
  std::string out;
  for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
    char text[256];
    GetMenuItemText(menu, i, text, sizeof text);
    out += std::string(text) + "/" + std::to_string(GetItemStyle(menu, i)) + " ";
  }
  return out;
}

// Loaded data of a resource of the current file, without loading it.
Handle LoadedData(ResType type, int16_t id) {
  // Walks the run of entries that begins at te->first, bounded by both the count and a null link.
  // A null result means either that no such resource exists or that its data aren't in memory, so
  // a test for release is only meaningful for an id known to be present.
  ResourceTypeEntry* te = ResFindType(GetResFileMap(CurResFile()), type);
  Handle eh = te ? te->first : nullptr;
  for (int16_t i = 0; te && i < te->count && eh; ++i, eh = ResEntry(eh)->next)
    if (ResEntry(eh)->id == id) return ResEntry(eh)->data;
  return nullptr;
}

// Takes the port's top as 0, so the bottom of portRect is the row count. Row padding is checked
// along with the visible pixels.
bool AllZero(const PortRecord* port) {
  const char* p = GetPortPixels(port);
  for (int32_t i = 0; i < port->rowBytes * port->portRect.bottom; ++i)
    if (p[i]) return false;
  return true;
}

// Names that are empty or begin with a period, such as ".Hidden", must not reach the menu. The
// resources lie in two files to show that the whole chain is gathered, and the font table is
// filled as well because FONT menus take names from it too.
TEST(ResourceMenus, InsertsResourceNamesThenFonts) {
  TempFolder dir;
  NewResFile a_file(dir, "a.rsr");
  ASSERT_GT(a_file.ref(), 0);
  AddResource(NewBytes("x"), FourCC("FONT"), 1, "Geneva");
  AddResource(NewBytes("x"), FourCC("FONT"), 2, ".Hidden");
  AddResource(NewBytes("x"), FourCC("FONT"), 3, "");
  AddResource(NewBytes("x"), FourCC("DRVR"), 4, "Driver");
  NewResFile b_file(dir, "b.rsr");
  ASSERT_GT(b_file.ref(), 0);
  AddResource(NewBytes("x"), FourCC("FONT"), 5, "Chicago");

  // The names hold characters that must be dropped from item text: "Ti^mes;-(x" becomes "Timesx"
  // and "Zapf/!<" becomes "Zapf". "~Internal" is left out altogether. The kind sets the item
  // style: 1 gives 14, 2 gives 15 and 0 gives 0.
  const struct { const char* name; uint8_t kind; } fonts[] = {
      {"Ti^mes;-(x", 1}, {"~Internal", 2}, {"Courier", 2}, {"Zapf/!<", 0}};
  for (const auto& f : fonts) {
    FontEntry e{};
    e.number = 7;
    strcpy(e.name, f.name);
    e.kind = f.kind;
    ASSERT_TRUE(AddFontEntry(&e));
  }

  MenuRef menu = NewMenu(10, "Fonts");
  InsertMenuItem(menu, "First", 0);
  InsertMenuItem(menu, "Last", 1);
  // Chicago goes in after item 1 first, then Geneva goes into the same place and pushes it down,
  // which gives First, Geneva, Chicago, Last. The font table's names follow at the end of the
  // menu.
  InsertResMenuItems(menu, FourCC("FONT"), 1);
  // Files from the chain head (b before a); each name goes right after item 1.
  EXPECT_EQ(MenuText(menu),
            "First/0 Geneva/0 Chicago/0 Last/0 Timesx/14 Courier/15 Zapf/0 ");

  MenuRef drivers = NewMenu(11, "Drivers");
  InsertMenuItem(drivers, "Top", 0);
  // For a type other than FONT the font table adds nothing, though it is still filled here.
  AppendResMenu(drivers, FourCC("DRVR"));
  EXPECT_EQ(MenuText(drivers), "Top/0 Driver/0 ");
  // A type without resources leaves the menu as it was, with its two items.
  AppendResMenu(drivers, FourCC("none"));
  EXPECT_EQ(CountMenuItems(drivers), 2);
  DisposeMenu(drivers);
  DisposeMenu(menu);
  // The table outlives the test, so its entries would otherwise show up in the tests that follow.
  DisposeFontTable();
}

// Names are matched without regard to case, and a lookup that fails still writes its result: 0 for
// the number and an empty string for the name. The number starts at -1 and the name buffer still
// holds "Geneva" before the last call, so an output left untouched would be noticed.
TEST(ResourceFonts, NamesAndNumbersGoThroughTheFontTable) {
  FontEntry e{};
  e.number = 3;
  strcpy(e.name, "Geneva");
  ASSERT_TRUE(AddFontEntry(&e));
  int16_t number = -1;
  GetFNum("geneva", &number);
  EXPECT_EQ(number, 3);
  GetFNum("Missing", &number);
  EXPECT_EQ(number, 0);
  char name[256];
  GetFontName(1, name);  // font 1 is asked as 3
  EXPECT_STREQ(name, "Geneva");
  GetFontName(4, name);
  EXPECT_STREQ(name, "");
  DisposeFontTable();
}

// Text is converted from the encoding of the current language. Byte 8E is e acute in Mac Roman and
// becomes two bytes in UTF-8, so four bytes turn into a length of five. The bytes 82 A0 are one
// Shift-JIS character, which becomes three bytes.
TEST(ResourceText, BecomesStyledUtf8EditRecord) {
  TempFolder dir;
  NewResFile t_file(dir, "t.rsr");
  ASSERT_GT(t_file.ref(), 0);
  AddResource(NewBytes("caf\x8E"), FourCC("TEXT"), 128, "");
  AddResource(NewBytes("\x82\xA0"), FourCC("TEXT"), 129, "");
  // Written, so that a release has the file to read them back from.
  ASSERT_EQ(UpdateResFile(t_file.ref()), noErr);
  Rect dest{0, 0, 100, 200};

  IxelDrawLogClear();
  TEHandle te = GetTexteRessource(128, &dest);
  ASSERT_NE(te, nullptr);
  EXPECT_EQ(std::string(*(*te)->hText, (*te)->length), "caf\xC3\xA9");
  EXPECT_EQ((*te)->textStyle.font, 14);
  EXPECT_EQ((*te)->textStyle.face, 0);
  EXPECT_EQ((*te)->textStyle.size, 9);
  EXPECT_EQ((*te)->destRect.right, 200);
  EXPECT_NE(std::string(IxelDrawLogText()).find("ForeColor 33\nBackColor 30\n"), std::string::npos);
  // The record holds its own converted text, so the resource can be released before the record is
  // disposed of.
  EXPECT_EQ(LoadedData(FourCC("TEXT"), 128), nullptr);
  TEDispose(te);

  IxelSetLanguage(kLanguageJapanese);
  te = GetTexteRessource(129, &dest);
  ASSERT_NE(te, nullptr);
  EXPECT_EQ(std::string(*(*te)->hText, (*te)->length), "\xE3\x81\x82");
  TEDispose(te);

  EXPECT_EQ(GetTexteRessource(130, &dest), nullptr);
}

// The cast keeps the 16-bit pattern of a negative value, so -1 is passed on as 0xFFFF.
void PutBE16(std::string* s, size_t at, int16_t v) { PutBE(s, at, static_cast<uint16_t>(v), 2); }

TEST(ResourceOffscreens, IconsAndPicturesDrawnIntoAlphaOffscreens) {
  TempFolder dir;
  NewResFile i_file(dir, "i.rsr");
  ASSERT_GT(i_file.ref(), 0);
  testsupport::ColourIconDesc desc;
  desc.width = 32;
  desc.height = 16;
  // A mask row of 32 pixels takes 4 bytes at one bit per pixel, and there are 16 rows.
  desc.mask.assign(4 * 16, 0);  // wholly transparent: the offscreens stay clear
  std::string cicn = testsupport::ColourIconBytes(desc);
  AddResource(NewBytes(cicn), FourCC("cicn"), 128, "");
  AddResource(NewBytes(std::string(10, '\0')), FourCC("cicn"), 129, "");  // too short
  // The frame starts after a two-byte size word, as top, left, bottom, right: 5, 5, 45, 85. The
  // offscreen must therefore be 40 high and 80 wide.
  std::string pict(12, '\0');
  PutBE16(&pict, 2, 5);
  PutBE16(&pict, 4, 5);
  PutBE16(&pict, 6, 45);
  PutBE16(&pict, 8, 85);
  AddResource(NewBytes(pict), FourCC("PICT"), 200, "");
  ASSERT_EQ(UpdateResFile(CurResFile()), noErr);  // released icons are read again

  // A port of the test's own is made current so that the check further down can show that the
  // helpers put the previous port back.
  PortRecord saved{};
  SetPort(&saved);
  IxelDrawLogClear();
  PortRecord* icon = GetCIconOffscreen(128, nullptr);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->portRect.bottom, 16);
  EXPECT_EQ(icon->portRect.right, 32);
  EXPECT_EQ(icon->depth, 32);
  EXPECT_EQ(icon->alphaPlane, kAlphaInPixels);
  EXPECT_TRUE(AllZero(icon));
  EXPECT_EQ(LoadedData(FourCC("cicn"), 128), nullptr);  // released

  // Only the size of the rectangle counts: 20 - 10 gives the height 10 and 30 - 10 the width 20.
  // The log shows the icon drawn at 0 0, not at 10 10.
  Rect r{10, 10, 20, 30};
  PortRecord* sized = GetCIconOffscreen(128, &r);
  ASSERT_NE(sized, nullptr);
  EXPECT_EQ(sized->portRect.bottom, 10);
  EXPECT_EQ(sized->portRect.right, 20);
  EXPECT_NE(LoadedData(FourCC("cicn"), 128), nullptr);  // kept with a rect

  PortRecord* picture = GetPictureOffscreen(200);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->portRect.bottom, 40);
  EXPECT_EQ(picture->portRect.right, 80);
  EXPECT_EQ(LoadedData(FourCC("PICT"), 200), nullptr);
  EXPECT_EQ(std::string(IxelDrawLogText()),
            "PlotCIconID 128 0 0 32 16 1\nPlotCIconID 128 0 0 32 16 1\n"  // drawn on black, then on white
            "PlotCIconID 128 0 0 20 10 1\nPlotCIconID 128 0 0 20 10 1\n");  // the picture plays: no call of its own
  GrafPtr current;
  GetPort(&current);
  EXPECT_EQ(current, &saved);

  EXPECT_EQ(GetCIconOffscreen(129, nullptr), nullptr);
  EXPECT_EQ(GetCIconOffscreen(999, &r), nullptr);
  EXPECT_EQ(GetPictureOffscreen(999), nullptr);
  DisposePort(icon);
  DisposePort(sized);
  DisposePort(picture);
  // saved is a local variable, so the current port must not point to it once the test ends.
  SetPort(nullptr);
}

// Sizes from a few bytes of resource data are refused, with a report, before any
// offscreen is allocated.
TEST(ResourceOffscreens, SizesFromResourcesAreCheckedFirst) {
  TempFolder dir;
  NewResFile big_file(dir, "big.rsr");
  ASSERT_GT(big_file.ref(), 0);
  // size is the length of the whole resource. The 16 by 32 icon with 4 bytes a row needs 82 + 64 =
  // 146 bytes, and entry 131 has 142. In 132 a row of 2 bytes covers 16 pixels, not 32. In 133 the
  // 1025 bytes cover 8200 pixels, enough for 8193, so the width alone is the cause.
  struct Icon {
    int16_t id, rowBytes, height, width;
    int32_t size;
  } icons[] = {
      {130, 0, 30000, 30000, 14},                  // the whole resource is 14 bytes
      {131, 4, 16, 32, 82 + 4 * 15},               // one row short
      {132, 2, 16, 32, 82 + 4 * 16},               // rows narrower than the bounds
      {133, 1025, 1, 8193, 82 + 1025},             // wider than the maximum
  };
  for (const Icon& c : icons) {
    // Everything but the three fields is zero. The width at offset 12 ends at byte 14, which is
    // just the length of the shortest icon.
    std::string cicn(static_cast<size_t>(c.size), '\0');
    PutBE16(&cicn, 4, c.rowBytes);
    PutBE16(&cicn, 10, c.height);
    PutBE16(&cicn, 12, c.width);
    AddResource(NewBytes(cicn), FourCC("cicn"), c.id, "");
  }
  std::string pict(10, '\0');
  PutBE16(&pict, 6, 30000);
  PutBE16(&pict, 8, 30000);
  AddResource(NewBytes(pict), FourCC("PICT"), 201, "");
  ASSERT_EQ(UpdateResFile(CurResFile()), noErr);

  testing::internal::CaptureStdout();
  for (const Icon& c : icons) {
    // Cleared for each icon, so that the count of 1 belongs to this call alone.
    ClearErrorBoxCapture();
    EXPECT_EQ(GetCIconOffscreen(c.id, nullptr), nullptr) << c.id;
    EXPECT_EQ(GetErrorBoxCapture(nullptr, 0), 1) << c.id;
    EXPECT_EQ(LoadedData(FourCC("cicn"), c.id), nullptr) << "released";
  }
  ClearErrorBoxCapture();
  EXPECT_EQ(GetPictureOffscreen(201), nullptr);
  char report[256];
  EXPECT_EQ(GetErrorBoxCapture(report, sizeof report), 1);
  EXPECT_STREQ(report, "Picture 'PICT' 201: frame 30000 x 30000 refused\n");
  testing::internal::GetCapturedStdout();
  ClearErrorBoxCapture();
  // A damaged icon is refused also into the caller's own rectangle.
  Rect r{0, 0, 16, 16};
  EXPECT_EQ(GetCIconOffscreen(130, &r), nullptr);
  CloseAllResFiles();
}

// Stands in for a decoder and ignores the file's bytes. Its width of 3 lets the test recognise the
// port as coming from the hook.
PortRecord* FakeImage(Handle) {
  return NewOffscreenPort(3, 2, 0, 1);
}
bool VirtualMemoryOn() { return true; }

TEST(ResourceHooks, ImagesAndMemoryThresholdGoThroughTheApplication) {
  TempFolder dir;
  std::string path = dir.Sub("a.png");
  WriteFile(path, Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  // Without the application's hooks no image is decoded and nothing is kept in memory.
  EXPECT_EQ(LoadImageFileOffscreen(path.c_str()), nullptr);
  EXPECT_EQ(SeuilMemoireVirtuelle(), 0);

  IxelAppHooks hooks{};
  hooks.decodeImage = FakeImage;
  hooks.virtualMemory = VirtualMemoryOn;
  InstallIxelHooks(hooks);
  PortRecord* port = LoadImageFileOffscreen(path.c_str());
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->portRect.right, 3);
  DisposePort(port);
  // A file that can't be read gives null even with a decoder installed.
  EXPECT_EQ(LoadImageFileOffscreen(dir.Sub("missing.png").c_str()), nullptr);
  EXPECT_EQ(SeuilMemoireVirtuelle(), 16000000);
  // The hooks hold for the whole program, so empty ones are put back for later tests. The
  // threshold drops back to 0 at once, which shows that it is asked for anew on each call.
  InstallIxelHooks(IxelAppHooks{});
  EXPECT_EQ(SeuilMemoireVirtuelle(), 0);
}

}  // namespace
