/*
 * Checks the themes folder from installing to display: copying the shipped themes, choosing the
 * current one, listing them, and refreshing windows and the desktop. Tests using ThemeHome write
 * small setup files with WriteTheme, make one current, then look at the resulting Collection, at
 * window records or at pixels. The current theme is shared state, so its collection is fetched
 * again after a switch. PaddedPng serves the background tests; it can make two different pictures
 * of equal size and byte sum, which the cache test needs.
 */
#include <gtest/gtest.h>
#include <zlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <set>
#include <string>

#include "ThemeTestSupport.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/platform/IxelRefresh.h"

namespace fs = std::filesystem;
using themetest::Has;

namespace {

using ThemeHome = themetest::ThemeHome;

// A PNG of one colour padded by a private chunk to size bytes whose byte sum is sum
// (sum 0: any sum).
testsupport::Bytes PaddedPng(const testsupport::TempFolder& temp, int w, int h, uint32_t argb,
                             size_t size, uint64_t sum) {
  // Writes the picture through a temporary file and then inserts one extra chunk, whose body is
  // free to be any bytes.
  testsupport::Image image;
  image.width = w;
  image.height = h;
  image.pixels.assign(static_cast<size_t>(w) * h, argb);
  std::string path = temp.Sub("p.png");
  EXPECT_TRUE(testsupport::WritePng(path, image));
  testsupport::Bytes core = testsupport::ReadFile(path);
  // A PNG chunk costs 12 bytes besides its body: length, type and check value, 4 each. The size
  // asked for must be at least the plain file's plus 12, because the subtraction is unsigned.
  size_t pad = size - core.size() - 12;
  // The length is stored high byte first, as PNG requires. The lower-case first letter of the type
  // marks the chunk as ancillary, so a decoder that does not know it may skip it.
  testsupport::Bytes chunk = {static_cast<uint8_t>(pad >> 24), static_cast<uint8_t>(pad >> 16),
                              static_cast<uint8_t>(pad >> 8), static_cast<uint8_t>(pad), 'p', 'a', 'd', 'z'};
  uint64_t have = std::accumulate(core.begin(), core.end(), uint64_t{0}) +
                  std::accumulate(chunk.begin(), chunk.end(), uint64_t{0});
  // The body makes the file's sum (check value included) when one is asked: the check
  // value's bytes are guessed, and the body's bytes moved until the guess holds.
  const uint32_t kGuess = 510;
  // Four evenly spread bytes add up to 4 * 127.5 = 510 on average, so the guess is the sum most
  // likely to turn up.
  testsupport::Bytes body;
  uint32_t crc = 0;
  // Each turn moves the same run of bytes one place further. The body's sum stays the same while
  // its check value changes, giving a new chance to meet the guess. If no turn meets it, the file
  // misses the requested sum, so a caller that needs it must compare.
  for (size_t start = 0; start < pad; ++start) {
    body.assign(pad, sum ? 0 : 128);
    uint64_t want = sum ? sum - have - kGuess : 0;
    // Fills greedily: a rest of 600 becomes 255, 255, 90, and the bytes after that stay zero.
    for (size_t i = start; i < pad && want; ++i) {
      uint8_t b = static_cast<uint8_t>(std::min<uint64_t>(want, 255));
      body[i] = b;
      want -= b;
    }
    if (want) break;  // the body cannot hold the sum from here on
    // The PNG check value covers the type and the body but not the length, hence the start at byte
    // 4 of the chunk.
    crc = static_cast<uint32_t>(crc32(crc32(0, chunk.data() + 4, 4), body.data(), static_cast<uInt>(pad)));
    if (!sum || (crc >> 24) + (crc >> 16 & 255) + (crc >> 8 & 255) + (crc & 255) == kGuess) break;
  }
  chunk.insert(chunk.end(), body.begin(), body.end());
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(crc >> shift));
  // 33 is the 8-byte signature plus the 25 bytes of the header chunk (4 + 4 + 13 + 4); the header
  // has to stay the first chunk.
  core.insert(core.begin() + 33, chunk.begin(), chunk.end());  // after the header chunk
  return core;
}

uint64_t Sum(const testsupport::Bytes& b) { return std::accumulate(b.begin(), b.end(), uint64_t{0}); }

// Reads the top left pixel as 0xRRGGBB; the mask drops the fourth byte, so alpha plays no part in
// the comparisons.
uint32_t FirstPixel(PortRecord* port) {
  uint32_t p = 0;
  memcpy(&p, port->drawBase, 4);
  return p & 0xFFFFFF;
}

}  // namespace

TEST_F(ThemeHome, InstallCopiesOnceIntoFoldersOthersCannotWrite) {
  // With an empty mask the system removes no permission bits, so the modes checked below are those
  // the installer asks for. The old mask is put back before the first assertion that could end the
  // test.
  mode_t old = umask(0);
  InstallThemes();
  umask(old);
  std::string setup = Themes() + "/Ubuntu 9.1/setup.txt";
  ASSERT_TRUE(fs::exists(setup));
  EXPECT_TRUE(fs::exists(Themes() + "/Ubuntu 9.1/theme.png"));
  EXPECT_TRUE(fs::exists(Themes() + "/Hand Drawn/setup.txt"));
  struct stat st;
  ASSERT_EQ(stat((Themes() + "/Ubuntu 9.1").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  ASSERT_EQ(stat(Themes().c_str(), &st), 0);
  // 022 is the write bit of the group and of others; neither may be set on the themes folder.
  EXPECT_EQ(st.st_mode & 022, 0u);

  // A user's copy that is not older stays; an older one is replaced.
  ASSERT_TRUE(testsupport::WriteFileText(setup, "mine"));
  // The file was written a moment ago, so it is newer than the shipped one and must survive.
  InstallThemes();
  EXPECT_EQ(testsupport::ReadFileText(setup), "mine");
  // Thirty years back puts the copy before any shipped file, which makes the next install replace
  // it.
  fs::last_write_time(setup, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 30));
  InstallThemes();
  EXPECT_NE(testsupport::ReadFileText(setup), "mine");
}

TEST_F(ThemeHome, EmptyThemesFolderMakesAnEmptyDefaultThemeCurrent) {
  // No theme was installed, yet a name and a collection must still be there: the collection is
  // empty, not null, so code that looks up items need not handle a missing theme.
  InitThemes();
  EXPECT_STREQ(GetCurrentThemeName(), "Ubuntu 9.1");
  ASSERT_NE(GetCurrentTheme(), nullptr);
  EXPECT_EQ(CountCollectionItems(GetCurrentTheme()), 0);
  EXPECT_TRUE(IsCustomTheme());
  int16_t style = -1;
  EXPECT_EQ(GetThemeScrollBarArrowStyle(&style), noErr);
  EXPECT_EQ(style, 1);
}

TEST_F(ThemeHome, ChoiceFollowsStartupNameThenSettings) {
  WriteTheme("classic", "DARKMODE 1\n");
  WriteTheme("Other", "");
  // Only the first word of the settings names the theme; what follows it on the line is ignored.
  ASSERT_TRUE(testsupport::WriteFileText(Themes() + "/settings.txt", "classic trailing\n"));
  InitThemes();
  EXPECT_STREQ(GetCurrentThemeName(), "classic");
  EXPECT_FALSE(IsCustomTheme());
  std::string folder = GetThemeFolderPath();
  // "/Themes/classic/" is 16 characters long, and the path has to end with a slash.
  EXPECT_EQ(folder.substr(folder.size() - 16), "/Themes/classic/");
  EXPECT_TRUE(Has(GetCurrentTheme(), "tval", 8));

  // Static because the hook is a lambda without captures, which could not reach an ordinary local
  // variable.
  static int hooked = 0;
  SetThemeStartup("Other", [](Collection theme) {
    ++hooked;
    uint16_t c[3] = {1, 2, 3};
    AddCollectionItem(theme, FourCC("rgbc"), 0, 6, c);
  });
  // The settings file still names classic, so getting Other shows that the startup name comes
  // first. The hook ran once and its colour is in the theme that became current.
  InitThemes();
  EXPECT_STREQ(GetCurrentThemeName(), "Other");
  EXPECT_EQ(hooked, 1);
  EXPECT_TRUE(Has(GetCurrentTheme(), "rgbc", 0));
  EXPECT_EQ(SetCurrentTheme(nullptr), 1);  // the first theme folder
  EXPECT_STREQ(GetCurrentThemeName(), "Other");
}

TEST_F(ThemeHome, InstalledDefaultThemeLoadsWithItsCells) {
  InstallThemes();
  ASSERT_EQ(SetCurrentTheme("Ubuntu 9.1"), 1);
  Collection theme = GetCurrentTheme();
  EXPECT_TRUE(Has(theme, "rgbb", 1));
  EXPECT_TRUE(Has(theme, "tico", 0x2201));
  EXPECT_TRUE(Has(theme, "tbrh", 1));
  EXPECT_TRUE(Has(theme, "font", 104));
  // The collection fetched above belonged to the former theme, so the checks below ask for the
  // current one again.
  ASSERT_EQ(SetCurrentTheme("Hand Drawn"), 1);
  std::vector<uint8_t> hand = themetest::Item(GetCurrentTheme(), "tval", 5);
  EXPECT_EQ(hand, std::vector<uint8_t>{1});
  EXPECT_FALSE(Has(GetCurrentTheme(), "tico", 0x2201));
}

TEST_F(ThemeHome, RefreshReThemesTheOpenWindows) {
  WriteTheme("T", "");
  ASSERT_EQ(SetCurrentTheme("T"), 1);
  const Rect bounds{100, 100, 200, 300};
  WindowPtr w = NewWindow(nullptr, &bounds, "W", true, 0, kInFront, true, nullptr);
  ASSERT_NE(w, nullptr);
  const Rect r{10, 10, 30, 90};
  ControlHandle button = NewControl(w, &r, "OK", true, 0, 0, 1, 0, 0);
  ControlHandle plain = NewControl(w, &r, "x", true, 0, 0, 1, 0, 0);
  ASSERT_NE(button, nullptr);
  (*button)->ctlFont = 300;  // a theme font of the theme before
  (*plain)->ctlFont = 3;
  // Set for the window's class after the window was made. The refresh has to carry it over to the
  // open window, and the whole record is compared.
  const WindowShadowSettings shadow{2, 3, 4, 0, 500, {0x1000, 0x2000, 0x3000}};
  SetThemeWindowShadow(w->windowClass, &shadow);
  RefreshThemeWindows();
  EXPECT_EQ(std::memcmp(&w->shadow, &shadow, sizeof shadow), 0);
  char name[256] = "";
  int16_t size = 0, expected = 0;
  uint8_t style = 0;
  // The expected font is looked up at run time, since the family depends on what is installed: a
  // stale theme font must end up as the family of theme font 105.
  IxelGetThemeFont(105, 0, name, &size, &style);
  GetFNum(name, &expected);
  EXPECT_EQ((*button)->ctlFont, expected);
  EXPECT_EQ((*plain)->ctlFont, 3);  // not a theme font: kept
  DisposeWindow(w);
}

TEST_F(ThemeHome, IteratorSkipsFoldersWithoutALowerCaseSetupFile) {
  // The third argument names the setup file; with a capital S, the folder must not count as a
  // theme.
  WriteTheme("Caps", "", "Setup.txt");
  WriteTheme("Lower", "");
  WriteTheme("Second", "");
  fs::create_directories(Themes() + "/Empty");
  std::set<std::string> seen;
  // Returning 1 asks for the next theme. The names go into a set, so the test does not depend on
  // the order of the listing.
  IxelIterateThemes(
      [](const char* name, int16_t, Collection theme, void* data) -> Boolean {
        EXPECT_NE(theme, nullptr);
        static_cast<std::set<std::string>*>(data)->insert(name);
        return 1;
      },
      &seen);
  EXPECT_EQ(seen.count("Caps"), 0u);
  EXPECT_EQ(seen.count("Empty"), 0u);
  EXPECT_EQ(seen.count("Lower"), 1u);
  EXPECT_EQ(seen.count("Second"), 1u);
  EXPECT_EQ(seen.count("Ubuntu 9.1"), 1u);  // installed by the listing
  int calls = 0;
  // Returning 0 ends the listing at once, so exactly one call is counted although several themes
  // exist.
  IxelIterateThemes([](const char*, int16_t, Collection, void* data) -> Boolean {
    ++*static_cast<int*>(data);
    return 0;
  }, &calls);
  EXPECT_EQ(calls, 1);
}

TEST_F(ThemeHome, BackgroundTilesOrStretches) {
  testsupport::TempFolder temp;
  fs::create_directories(Themes() + "/Tiles");
  ASSERT_TRUE(testsupport::WriteFile(Themes() + "/Tiles/bg.png", PaddedPng(temp, 300, 300, 0xFF102030, 2000, 0)));
  WriteTheme("Tiles", "BACKGROUNDPICTURE bg.png\nBACKGROUNDTYPE MOSAIC\n");
  ASSERT_EQ(SetCurrentTheme("Tiles"), 1);
  PortRecord* screen = NewOffscreenPort(1000, 700, 32, 1);
  ASSERT_NE(screen, nullptr);
  // The result is the number of pictures drawn. Tiles of 300 need 4 across for 1000 and 3 down for
  // 700, the last ones running over the edge.
  EXPECT_EQ(DrawThemeBackgroundInto(screen, 1000, 700, 20), 4 * 3);
  EXPECT_EQ(FirstPixel(screen), 0x102030u);
  // The two bytes are a little-endian 1 and change the type that MOSAIC had set in the current
  // collection; the picture is then drawn once, stretched.
  AddCollectionItem(GetCurrentTheme(), FourCC("tval"), 0, 2, "\1\0");
  EXPECT_EQ(DrawThemeBackgroundInto(screen, 1000, 700, 20), 1);
  DisposePort(screen);
}

TEST_F(ThemeHome, DesktopShowsThePatternOrTheTiledPicture) {
  PortRecord* desktop = GetDesktopPort();
  ASSERT_NE(desktop, nullptr);
  ASSERT_GT(desktop->portRect.right, 100);
  // Reads one desktop pixel as 0xRRGGBB. The row stride comes from the port, which need not equal
  // width times four.
  auto at = [&](int x, int y) {
    uint32_t p = 0;
    memcpy(&p, desktop->drawBase + y * desktop->rowBytes + x * 4, 4);
    return p & 0xFFFFFF;
  };
  DrawThemeDesktopBackground();  // no theme: blue on white in the 55 AA checker
  EXPECT_EQ(at(1, 0), 0x0000FFu);
  EXPECT_EQ(at(0, 0), 0xFFFFFFu);
  EXPECT_EQ(at(0, 1), 0x0000FFu);
  // A 20 x 20 picture, red on its left half and green on its right, without a type: tiled.
  testsupport::TempFolder temp;
  testsupport::Image image;
  image.width = image.height = 20;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) image.pixels.push_back(x < 10 ? 0xFFFF0000 : 0xFF00FF00);
  fs::create_directories(Themes() + "/Desk");
  ASSERT_TRUE(testsupport::WritePng(Themes() + "/Desk/desk.png", image));
  WriteTheme("Desk", "BACKGROUNDPICTURE desk.png\n");
  ASSERT_EQ(SetCurrentTheme("Desk"), 1);
  DrawThemeDesktopBackground();
  for (int x : {0, 20, 40}) EXPECT_EQ(at(x, 25), 0xFF0000u) << x;
  for (int x : {11, 31}) EXPECT_EQ(at(x, 25), 0x00FF00u) << x;
  EXPECT_EQ(desktop, GetDesktopPort());  // the same size keeps the port
}

TEST_F(ThemeHome, BackgroundCacheSeesNewBytesOfTheSameSumAndSize) {
  testsupport::TempFolder temp;
  testsupport::Bytes a = PaddedPng(temp, 8, 8, 0xFF0000FF, 3000, 0);
  // A red picture padded to the size and byte sum of the blue one. A cache that compared those two
  // figures alone would go on showing blue.
  testsupport::Bytes b = PaddedPng(temp, 8, 8, 0xFFFF0000, 3000, Sum(a));
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(Sum(a), Sum(b));
  WriteTheme("Back", "");
  ASSERT_EQ(SetCurrentTheme("Back"), 1);
  // Without a picture in the theme there is no port, so callers must accept null.
  EXPECT_EQ(GetThemeBackgroundPort(), nullptr);
  AddCollectionItem(GetCurrentTheme(), FourCC("tpct"), 0, static_cast<int32_t>(a.size()), a.data());
  PortRecord* first = GetThemeBackgroundPort();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(FirstPixel(first), 0x0000FFu);
  // Takes the place of the first picture under the same tag and id. No theme is loaded again, so
  // the cache has to notice the new bytes by itself.
  AddCollectionItem(GetCurrentTheme(), FourCC("tpct"), 0, static_cast<int32_t>(b.size()), b.data());
  PortRecord* second = GetThemeBackgroundPort();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(FirstPixel(second), 0xFF0000u);
  // Each port obtained from GetThemeBackgroundPort is given back with DisposeThemePort, the first
  // one too, even after the picture has changed.
  DisposeThemePort(first);
  DisposeThemePort(second);
}
