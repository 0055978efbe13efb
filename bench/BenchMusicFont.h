// Shared by the benchmarks that draw music characters: the graphics, the font table and the
// music-symbol font the build makes (<build>/resources/Fonts/SQuarvel.ttf, the build folder
// from TESSARO_BINARY_DIR or the current folder), and the start-up's general preferences, which
// the drawing reads.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/drawing/PoliceMusicale.h"
#include "engine/prefs/PrefsGenerales.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/text/IxelFontNames.h"

namespace benchmusicfont {

inline void ChargePoliceMusique() {
  IxelInitGraphics(nullptr, 0);
  InitPrefFilePath();
  InitFontNumberPreferences();
  InitFontTable();
  const char* build = std::getenv("TESSARO_BINARY_DIR");
  std::string font = std::string(build && *build ? build : ".") + "/resources/Fonts/SQuarvel.ttf";
  if (AjoutePoliceFichier(font.c_str(), 0, 0, true) != noErr) std::fprintf(stderr, "no font %s\n", font.c_str());
  InitPoliceMusicale();
  InitReglagesGeneraux(0);
}

}  // namespace benchmusicfont
