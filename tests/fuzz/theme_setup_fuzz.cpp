// Theme setup texts and theme bitmaps: any text parses or fails cleanly (its font lists
// too), and any PNG or raw bitmap of odd size is cut into cells without reading outside
// its pixels.
#include "FuzzSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/collections/IxelCollections.h"
#include "toolkit/themes/IxelThemeCells.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/themes/IxelThemePng.h"
#include "toolkit/themes/IxelThemeSetup.h"

namespace {

void Cut(const ThemeBitmap& bitmap) {
  Collection theme = NewCollection();
  CutThemeBitmap(bitmap, theme);
  DisposeCollection(theme);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    FUZZ_CHECK(chdir(fuzzsupport::Home().c_str()) == 0);
    mkdir(fuzzsupport::HomeFile("F").c_str(), 0700);
    started = true;
  }
  if (size >= 8 && memcmp(data, "\x89PNG", 4) == 0) {
    ThemeImage image;
    if (DecodeThemeImage(data, static_cast<int32_t>(size), &image)) {
      FUZZ_CHECK(image.width > 0 && image.height > 0);
      Cut({image.pixels, image.width, image.height, image.width * 4});
      FreeThemeImage(&image);
    }
    return 0;
  }
  if (size >= 3 && data[0] == 1) {
    // A raw bitmap: width and height bytes, then pixels (short inputs are padded).
    int32_t w = data[1] % 160 + 1, h = data[2] % 160 + 1;
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 0);
    memcpy(px.data(), data + 3, std::min(px.size(), size - 3));
    Cut({px.data(), w, h, w * 4});
    return 0;
  }
  FUZZ_CHECK(fuzzsupport::WriteFile(fuzzsupport::HomeFile("F/Setup.txt"), data, size));
  Collection theme = NewCollection();
  int16_t result = ReadThemeConfigFile("F", theme);
  FUZZ_CHECK(result == 0 || result == 1);
  // The font lists it set, and the whole text as one font list.
  for (int16_t id : {0, 1, 2, 5, 104, 107, 108}) {
    char name[256];
    int16_t points = 0;
    uint8_t style = 0;
    IxelGetThemeFontInfo(theme, id, name, &points, &style);
    // A theme copy, or empty when no family of the list is installed (the table's default font).
    FUZZ_CHECK((name[0] == '~' || name[0] == 0) && strlen(name) < sizeof name);
  }
  std::string fonts(reinterpret_cast<const char*>(data), size);
  char name[256];
  ParseThemeFontList(fonts.c_str(), name, nullptr, nullptr);
  FUZZ_CHECK(strlen(name) < sizeof name);
  DisposeCollection(theme);
  return 0;
}
