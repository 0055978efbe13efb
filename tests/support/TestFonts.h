// The fonts of the tests: a fontconfig file naming only the Debian font folders that setup
// installs, with a private cache beside it, so that the font table does not depend
// on the machine's fonts. Call UseTestFonts() before anything loads fontconfig; give each
// test process a folder of its own (tests run in parallel processes).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>


namespace testsupport {

inline const char* const kTestFontFolders[] = {
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/truetype/freefont",
    "/usr/share/fonts/opentype/ipafont-gothic",
};

// Writes root/fonts.conf (with any extra folder given, and root/cache as the cache) and
// points FONTCONFIG_FILE at it. Returns its path.
inline std::string UseTestFonts(const std::string& root, const std::string& extraFolder = "") {
  std::string path = root + "/fonts.conf";
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
  for (const char* folder : kTestFontFolders) text += std::string("  <dir>") + folder + "</dir>\n";
  if (!extraFolder.empty()) text += "  <dir>" + extraFolder + "</dir>\n";
  text += "  <cachedir>" + root + "/cache</cachedir>\n</fontconfig>\n";
  FILE* f = std::fopen(path.c_str(), "w");
  if (f) {
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  setenv("FONTCONFIG_FILE", path.c_str(), 1);
  return path;
}

}  // namespace testsupport
