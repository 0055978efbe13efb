// Helpers of the theme tests: a Themes folder made current, theme setup files written
// into it, and typed reads of theme items.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/ThemeHome.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/themes/IxelThemeFolder.h"

namespace themetest {

inline OSType Tag(const char* t) {
  return (static_cast<OSType>(t[0]) << 24) | (static_cast<OSType>(t[1]) << 16) |
         (static_cast<OSType>(t[2]) << 8) | static_cast<OSType>(t[3]);
}

// The item's bytes; empty when missing.
inline std::vector<uint8_t> Item(Collection c, const char* tag, int32_t id) {
  int32_t size = 0;
  if (GetCollectionItem(c, Tag(tag), id, &size, nullptr) != noErr) return {};
  std::vector<uint8_t> out(static_cast<size_t>(size) + 1, 0);
  GetCollectionItem(c, Tag(tag), id, &size, out.data());
  out.resize(static_cast<size_t>(size));
  return out;
}

inline int16_t I16(const std::vector<uint8_t>& v, size_t at) {
  int16_t x = 0;
  if (at + 2 <= v.size()) memcpy(&x, v.data() + at, 2);
  return x;
}

inline bool Has(Collection c, const char* tag, int32_t id) {
  return GetCollectionItem(c, Tag(tag), id, nullptr, nullptr) == noErr;
}

// A temporary folder made the current folder for the scope.
struct CurrentTempFolder {
  testsupport::TempFolder folder;
  std::string saved;
  CurrentTempFolder() {
    char buf[4096];
    saved = getcwd(buf, sizeof buf) ? buf : "/";
    EXPECT_EQ(chdir(folder.path.c_str()), 0);
  }
  ~CurrentTempFolder() { EXPECT_EQ(chdir(saved.c_str()), 0); }
  // Writes <theme>/<file>.
  void WriteTheme(const std::string& theme, const std::string& text,
                  const std::string& file = "Setup.txt") const {
    folder.MakeFolder(theme);
    ASSERT_TRUE(testsupport::WriteFileText(folder.Sub(theme + "/" + file), text));
  }
};

using ThemeHome = testsupport::ThemeHome;

// A current theme "T" made from an empty setup file.
class EmptyTheme : public ThemeHome {
 protected:
  void SetUp() override {
    ThemeHome::SetUp();
    WriteTheme("T", "");
    ASSERT_EQ(SetCurrentTheme("T"), 1);
  }
  static void Add(const char* tag, int32_t id, const void* bytes, size_t size) {
    AddCollectionItem(GetCurrentTheme(), Tag(tag), id, static_cast<int32_t>(size), bytes);
  }
  // An opaque cell of one colour (0xRRGGBB); 'tico' or 'tbed'.
  static void AddCell(const char* tag, int32_t id, int16_t w, int16_t h, uint32_t rgb) {
    testsupport::AddThemeCell(tag, id, w, h, rgb);
  }
  // A brush cell of greys, row by row.
  static void AddBrush(int16_t id, int16_t w, int16_t h, const std::vector<uint8_t>& greys) {
    std::vector<uint8_t> item(4 + 4 * static_cast<size_t>(w * h));
    memcpy(item.data(), &w, 2);
    memcpy(item.data() + 2, &h, 2);
    for (size_t i = 0; i < greys.size(); ++i) {
      memset(item.data() + 4 + 4 * i, greys[i], 3);
      item[4 + 4 * i + 3] = 255;
    }
    Add("tbrh", id, item.data(), item.size());
  }
};

// 0xRRGGBB of a 32-bit port's pixel.
inline uint32_t Pixel(PortRecord* port, int x, int y) {
  uint32_t p = 0;
  memcpy(&p, port->drawBase + y * port->rowBytes + x * 4, 4);
  return p & 0xFFFFFF;
}

}  // namespace themetest
