#include "toolkit/themes/IxelThemeFonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/windows/IxelWindowDef.h"

namespace {

constexpr int32_t kNameMax = 256;

bool IsSeparator(char c) { return c == ',' || c == ';' || c == 0; }

void CopyName(char* out, const char* from, size_t n) {
  if (n >= kNameMax) n = kNameMax - 1;
  std::memcpy(out, from, n);
  out[n] = 0;
}

// A field up to "," or ";", spaces at both ends dropped.
const char* Field(const char* p, char* out) {
  const char* start = p;
  while (!IsSeparator(*p)) ++p;
  const char* a = start;
  const char* b = p;
  while (a < b && *a == ' ') ++a;
  while (b > a && b[-1] == ' ') --b;
  CopyName(out, a, static_cast<size_t>(b - a));
  return p;
}

// Families the font table knows, without falling back on its default font.
bool Installed(const char* family) {
  if (!family[0]) return false;
  SuspendFontSubstitution(1);
  const int16_t number = FontNameToID(family);
  SuspendFontSubstitution(0);
  return number != 0;
}

void PreferredFont(char* name) {
  char buf[kNameMax] = "";
  if (GetLanguageFontName(IxelGetLanguage(), buf)) CopyName(name, buf, std::strlen(buf));
}

// The theme's copy "~family" of the font, added to the font table when missing.
void ThemeCopy(char* name) {
  char copy[kNameMax];
  copy[0] = '~';
  CopyName(copy + 1, name, std::min<size_t>(std::strlen(name), kNameMax - 2));
  CopyName(name, copy, std::strlen(copy));
  int16_t exists = 0;
  if (GetFNumExact(copy, &exists)) return;
  SuspendFontSubstitution(1);
  const FontEntry* from = FindFontEntryByName(copy + 1);
  SuspendFontSubstitution(0);
  if (!from) from = FindFontEntryByName(copy + 1);  // the table's default font
  FontEntry entry{};
  if (from) {
    entry = *from;
    entry.coverage = nullptr;
    entry.coverageDone = 0;
    entry.variants = nullptr;
    if (from->variants && *from->variants) {
      const FontVariantList& list = **from->variants;
      auto h = reinterpret_cast<FontVariantList**>(IxelNewHandleClear(sizeof(FontVariantList), FourCC("fvar")));
      Ptr v = list.count > 0 ? IxelNewPtr(static_cast<int32_t>(sizeof(FontVariant)) * list.count, FourCC("wtl1"))
                             : nullptr;
      if (h && (v || list.count <= 0)) {
        if (v) std::memcpy(v, list.variants, sizeof(FontVariant) * static_cast<size_t>(list.count));
        (*h)->count = list.count > 0 ? list.count : 0;
        (*h)->variants = reinterpret_cast<FontVariant*>(v);
        entry.variants = h;
      } else {
        if (v) IxelDisposePtr(v);
        if (h) IxelDisposeHandle(reinterpret_cast<Handle>(h));
      }
    }
  }
  entry.number = -1;
  entry.kind = 0;
  std::snprintf(entry.name, sizeof entry.name, "%s", copy);
  std::snprintf(entry.fullName, sizeof entry.fullName, "%s", copy);
  if (!AddFontEntry(&entry) && entry.variants) {
    IxelDisposePtr(reinterpret_cast<Ptr>((*entry.variants)->variants));
    IxelDisposeHandle(reinterpret_cast<Handle>(entry.variants));
  }
}

const char* kMacFonts[] = {"LucidaGrande,13px", "Helvetica,12px", "Helvetica,11px", "Helvetica,10px"};
const char* kTahoma = "Tahoma,8;MS Sans Serif,8";

// Built-in font list and what to do after: 1 add bold, 2 size * 10 / 11, 3 size * 9 / 11.
const char* BuiltIn(int16_t id, bool mac, int* then) {
  *then = 0;
  switch (id) {
    case 1: case 3: return mac ? kMacFonts[2] : kTahoma;
    case 2: case 4: *then = 1; return mac ? kMacFonts[2] : kTahoma;
    case 6: case 108: *then = 2; return mac ? kMacFonts[0] : kTahoma;
    case 109: *then = 3; return mac ? kMacFonts[0] : kTahoma;
    case 100: case 150: return mac ? kMacFonts[1] : kTahoma;
    case 101: return mac ? kMacFonts[2] : kTahoma;
    case 104: return mac ? kMacFonts[0] : "Tahoma,10,bold;MS Sans Serif,10,bold";
    case 106: return mac ? kMacFonts[3] : "Tahoma,8,bold;MS Sans Serif,6,bold";
    default: return mac ? kMacFonts[0] : kTahoma;
  }
}

// The theme's own font list of key k, cut at kThemeFontListMax characters.
bool ThemeFontText(Collection theme, int32_t key, char* out) {
  int32_t size = 0;
  if (!theme || GetCollectionItem(theme, FourCC("font"), key, &size, nullptr) != noErr || size <= 0) return false;
  char buf[4096];
  if (size >= static_cast<int32_t>(sizeof buf)) size = sizeof buf - 1;
  int32_t got = size;
  std::memset(buf, 0, sizeof buf);
  if (GetCollectionItem(theme, FourCC("font"), key, &got, buf) != noErr) return false;
  buf[size] = 0;
  buf[kThemeFontListMax] = 0;  // longer font lists are cut
  std::memcpy(out, buf, std::strlen(buf) + 1);
  return true;
}

struct FontResult {
  char name[kNameMax] = "";
  int16_t size = 0;
  uint8_t style = 0;
};

void Lookup(Collection theme, int16_t id, FontResult* r, bool addCopy);

}  // namespace

uint8_t ParseThemeFontStyle(const char* text) {
  static const struct {
    const char* fragment;
    uint8_t bit;
  } kBits[] = {{"old", 1}, {"tali", 2}, {"derli", 4}, {"utlin", 8}, {"hadow", 16}, {"ondens", 32}, {"xtend", 64}};
  uint8_t style = 0;
  for (const auto& b : kBits)
    if (std::strstr(text, b.fragment)) style = static_cast<uint8_t>(style | b.bit);
  return style;
}

const char* ParseThemeFontEntry(const char* text, char* family, float* size, uint8_t* style) {
  if (!text || !*text) return nullptr;
  char field[kNameMax];
  const char* p = Field(text, family);
  if (*p == ';') return p + 1;
  if (*p == 0) return nullptr;
  ++p;  // ","
  if (!IsSeparator(*p)) {
    p = Field(p, field);
    const size_t n = std::strlen(field);
    float v = std::strtof(field, nullptr);
    if (n >= 2 && std::strcmp(field + n - 2, "px") == 0) v = -v;
    if (size) *size = v;
  }
  if (*p == ';') return p + 1;
  if (*p == 0) return nullptr;
  ++p;
  if (!IsSeparator(*p)) {
    p = Field(p, field);
    if (style) *style = ParseThemeFontStyle(field);
  }
  while (*p && *p != ';') ++p;
  return *p == ';' ? p + 1 : nullptr;
}

void ParseThemeFontList(const char* fonts, char* name, int16_t* size, uint8_t* style) {
  float s = 12.0f;
  uint8_t st = 0;
  name[0] = 0;
  for (const char* p = fonts; p && *p;) {
    char family[kNameMax] = "";
    p = ParseThemeFontEntry(p, family, &s, &st);
    if (std::strchr(family, '*')) PreferredFont(family);
    if (Installed(family)) {
      CopyName(name, family, std::strlen(family));
      if (size) *size = s < 0 ? static_cast<int16_t>(-s) : static_cast<int16_t>(std::floor(s * 1.3333334 + 0.5));
      if (style) *style = st;
      return;
    }
  }
  if (size) *size = 11;
  if (style) *style = 0;
}

namespace {

void Lookup(Collection theme, int16_t id, FontResult* r, bool addCopy) {
  const bool bold107 = id == 107;
  const int16_t g = bold107 ? 5 : id;
  const bool japanese = IxelGetLanguage() == kLanguageJapanese;
  const int32_t shift = japanese ? 152 : 0;
  char fonts[kThemeFontListMax + 1];
  bool done = false;
  if (ThemeFontText(theme, g + shift, fonts)) {
    FontResult t;
    ParseThemeFontList(fonts, t.name, &t.size, &t.style);
    if (t.name[0]) {
      *r = t;
      done = true;
    }
  }
  if (!done && (g == 1 || g == 2) && ThemeFontText(theme, shift, fonts)) {
    Lookup(theme, 0, r, addCopy);
    r->size = static_cast<int16_t>(r->size * 10 / 11);
    if (g == 2) r->style = static_cast<uint8_t>(r->style | 1);
    return;
  }
  if (!done && (g == 108 || g == 109) && ThemeFontText(theme, 105 + shift, fonts)) {
    Lookup(theme, 105, r, addCopy);
    r->size = static_cast<int16_t>(r->size * (g == 108 ? 10 : 9) / 11);
    return;
  }
  if (!done && japanese) {
    PreferredFont(r->name);
    switch (g) {
      case 0: case 1: case 3: case 5: r->size = 10; r->style = 0; break;
      case 2: case 4: r->size = 10; r->style = 1; break;
      case 100: case 101: case 150: case 105: r->size = 10; r->style = 0; break;
      case 104: r->size = 12; r->style = 1; break;
      case 106: r->size = 10; r->style = 1; break;
      case 108: r->size = 9; r->style = 0; break;
      case 109: r->size = 8; r->style = 0; break;
      default: break;
    }
    done = true;
  }
  if (!done) {
    int then = 0;
    const char* builtIn = BuiltIn(g, IsThemeMacLook() != 0, &then);
    ParseThemeFontList(builtIn, r->name, &r->size, &r->style);
    if (then == 1) r->style = static_cast<uint8_t>(r->style | 1);
    if (then == 2) r->size = static_cast<int16_t>(r->size * 10 / 11);
    if (then == 3) r->size = static_cast<int16_t>(r->size * 9 / 11);
  }
  // No family of the font list installed: the name stays empty, which the font table answers with
  // its default font; a copy of nothing would draw no glyph.
  if (addCopy && r->name[0]) ThemeCopy(r->name);
  if (bold107) r->style = static_cast<uint8_t>(r->style | 1);
}

}  // namespace

void IxelGetThemeFontInfo(Collection theme, int16_t themeFont, char* name, int16_t* size, uint8_t* style) {
  FontResult r;
  if (size) r.size = *size;
  if (style) r.style = *style;
  Lookup(theme, themeFont, &r, true);
  if (name) std::snprintf(name, kNameMax, "%s", r.name);
  if (size) *size = r.size;
  if (style) *style = r.style;
}

OSErr IxelGetThemeFont(int16_t themeFont, int16_t, char* name, int16_t* size, uint8_t* style) {
  IxelGetThemeFontInfo(GetCurrentTheme(), themeFont, name, size, style);
  return noErr;
}

OSErr IxelApplyThemeFont(int16_t themeFont, int16_t script) {
  char name[kNameMax];
  int16_t size = 0;
  uint8_t style = 0;
  if (IxelGetThemeFont(themeFont, script, name, &size, &style) != noErr) return -30566;
  int16_t number = 0;
  GetFNum(name, &number);
  TextFont(number);
  TextSize(static_cast<float>(size));
  TextFace(style);
  return noErr;
}

OSErr IxelUseThemeFont(int16_t themeFont, int16_t script) { return IxelApplyThemeFont(themeFont, script); }

bool GetLoadedThemeFont(int16_t themeFont, int16_t* number, int16_t* size, uint8_t* style) {
  Collection theme = GetCurrentTheme();
  if (theme == nullptr) return false;
  char name[kNameMax];
  int16_t s = 0, n = 0;
  uint8_t st = 0;
  IxelGetThemeFontInfo(theme, themeFont, name, &s, &st);
  GetFNum(name, &n);
  if (number) *number = n;
  if (size) *size = s;
  if (style) *style = st;
  return true;
}
