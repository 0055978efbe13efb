// State shared by the font scan and the FreeType renderer.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

struct BlockCache;

struct FontEngine {
  bool initialised;
  FcConfig* config;
  FT_Library library;
  BlockCache* faces;
};

// Loads the fontconfig configuration, starts FreeType and makes the face cache, once.
FontEngine& InitFontEngine();
