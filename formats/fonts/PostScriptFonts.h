// TrueType font files as PostScript Type 3 font programs whose glyph procedures call the
// EPS prolog's procedures (_d, _sc, _m, _l, _c, _clf, _cls, _e).
#pragma once

#include <cstdint>
#include <string>

// Appends the font program to out (null: only the coverage); a path ending "-OUTLINE"
// opens the file without it and strokes the glyphs. psName (null allowed) gets the font's
// PostScript name; coverage (8192 bytes, null allowed) one bit per character code.
// 0 done, 2 the font does not open, 3 the conversion failed (out unchanged), 4 close failed.
int32_t TrueTypeToPostScript(const char* path, std::string* out, std::string* psName, uint8_t* coverage);
// A PostScript name of regular characters only (letters, digits, "-_.+"), at most 127.
std::string PostScriptNameOf(const std::string& s);
// A PostScript string body: \\ \( \) and three-digit octal escapes outside printable ASCII.
std::string PostScriptStringOf(const std::string& s);
