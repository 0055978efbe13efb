/*
 * Fills the font table from fontconfig patterns and answers questions about the faces filed there.
 * The system scan and the adding of a single file both end in FilePattern, which groups faces by
 * family name and keeps one variant per style name. Filing marks the family's metrics as pending,
 * and ReadPendingFontMetrics later reads them from the font files through FreeType.
 * ChooseFontVariant scores a family's variants against a requested style, and FindFaceFilePath
 * turns the winner into a path. The coverage readers work apart from the table and set one bit per
 * character.
 */
#include "toolkit/platform/IxelFontBackend.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/x11/FontRendererInternal.h"
// After the renderer's header, which brings fontconfig and FreeType.
#include <fontconfig/fcfreetype.h>
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/platform/IxelPlatformSafeFiles.h"

namespace {
// Stays across resets: the font library is set up once.
Boolean gBackendReady = false;

// Copies the first value of the property, because the string fontconfig hands back belongs to the
// pattern. Longer values are cut to size - 1 bytes, so size must be at least 1. A missing property
// leaves out untouched; the other getters keep the same rule, which makes the caller's initial
// contents the default.
void GetString(FcPattern* p, const char* property, char* out, size_t size) {
  FcChar8* s = nullptr;
  if (FcPatternGetString(p, property, 0, &s) == FcResultMatch && s) {
    size_t n = strnlen(reinterpret_cast<const char*>(s), size - 1);
    std::memcpy(out, s, n);
    out[n] = 0;
  }
}
void GetInt(FcPattern* p, const char* property, int32_t* out) {
  int v = 0;
  if (FcPatternGetInteger(p, property, 0, &v) == FcResultMatch) *out = v;
}
void GetDouble(FcPattern* p, const char* property, double* out) {
  double v = 0;
  if (FcPatternGetDouble(p, property, 0, &v) == FcResultMatch) *out = v;
}
void GetBool(FcPattern* p, const char* property, uint8_t* out) {
  FcBool v = FcFalse;
  if (FcPatternGetBool(p, property, 0, &v) == FcResultMatch) *out = v ? 1 : 0;
}

// One coverage test: the flag is set when enough characters from first to last, both included, are
// present. A percent of 0 means a single character is enough.
struct RangeRule {
  uint32_t flag;
  FcChar32 first, last;
  int percent;
};
constexpr RangeRule kRanges[] = {
    {kRangeLatin, 0x4A, 0x4A, 0},          {kRangeAccented, 0xC9, 0xC9, 0},
    {kRangeCyrillic, 0x410, 0x410, 0},     {kRangeHiragana, 0x306E, 0x306E, 0},
    {kRangeKatakana, 0x30A6, 0x30A6, 0},   {kRangeIdeographs, 0x4E06, 0x4E06, 0},
    {kRangeSymbol, 0xF000, 0xF0FF, 30},
};

uint32_t RangeFlags(FcPattern* p) {
  FcCharSet* set = nullptr;
  if (FcPatternGetCharSet(p, FC_CHARSET, 0, &set) != FcResultMatch || !set) return 0;
  uint32_t flags = 0;
  for (const RangeRule& r : kRanges) {
    // For the symbol row this gives 30 * 255 / 100 + 1 = 77 characters. The rows with percent 0
    // need just their one sample character.
    int needed = r.percent == 0 ? 1 : r.percent * static_cast<int>(r.last - r.first) / 100 + 1;
    if (needed <= 0) {
      flags |= r.flag;
      continue;
    }
    int found = 0;
    for (FcChar32 c = r.first; c <= r.last; ++c)
      if (FcCharSetHasChar(set, c) && ++found >= needed) {
        flags |= r.flag;
        break;
      }
  }
  return flags;
}

// Expects a cleared variant, since properties the pattern lacks are not written and so stay zero
// or empty.
void FillVariant(FcPattern* p, FontVariant* v) {
  GetString(p, FC_FAMILY, v->family, sizeof v->family);
  GetString(p, FC_STYLE, v->style, sizeof v->style);
  GetInt(p, FC_SLANT, &v->slant);
  GetInt(p, FC_WEIGHT, &v->weight);
  GetDouble(p, FC_SIZE, &v->size);
  GetDouble(p, FC_ASPECT, &v->aspect);
  GetDouble(p, FC_PIXEL_SIZE, &v->pixelSize);
  GetInt(p, FC_SPACING, &v->spacing);
  GetString(p, FC_FOUNDRY, v->foundry, sizeof v->foundry);
  GetBool(p, FC_ANTIALIAS, &v->antialias);
  GetBool(p, FC_HINTING, &v->hinting);
  GetInt(p, FC_HINT_STYLE, &v->hintStyle);
  GetBool(p, FC_VERTICAL_LAYOUT, &v->verticalLayout);
  GetBool(p, FC_AUTOHINT, &v->autohint);
  GetBool(p, FC_GLOBAL_ADVANCE, &v->globalAdvance);
  GetInt(p, FC_WIDTH, &v->width);
  GetString(p, FC_FILE, v->file, sizeof v->file);
  GetInt(p, FC_INDEX, &v->index);
  GetString(p, FC_RASTERIZER, v->rasterizer, sizeof v->rasterizer);
  GetBool(p, FC_OUTLINE, &v->outline);
  GetBool(p, FC_SCALABLE, &v->scalable);
  GetDouble(p, FC_SCALE, &v->scale);
  GetDouble(p, FC_DPI, &v->dpi);
  GetInt(p, FC_RGBA, &v->rgba);
  GetBool(p, FC_MINSPACE, &v->minSpace);
  v->rangeFlags = RangeFlags(p);
  GetInt(p, FC_FONTVERSION, &v->fontVersion);
  GetString(p, FC_FULLNAME, v->fullName, sizeof v->fullName);
  GetString(p, FC_FAMILYLANG, v->familyLang, sizeof v->familyLang);
  GetString(p, FC_STYLELANG, v->styleLang, sizeof v->styleLang);
  GetString(p, FC_FULLNAMELANG, v->fullNameLang, sizeof v->fullNameLang);
  GetString(p, FC_CAPABILITY, v->capability, sizeof v->capability);
  GetString(p, FC_FONTFORMAT, v->fontFormat, sizeof v->fontFormat);
  GetBool(p, FC_EMBOLDEN, &v->embolden);
  GetBool(p, FC_EMBEDDED_BITMAP, &v->embeddedBitmap);
  GetBool(p, FC_DECORATIVE, &v->decorative);
  GetInt(p, FC_LCD_FILTER, &v->lcdFilter);
  GetString(p, FC_FONT_FEATURES, v->fontFeatures, sizeof v->fontFeatures);
  GetString(p, FC_NAMELANG, v->nameLang, sizeof v->nameLang);
  GetString(p, FC_PRGNAME, v->programName, sizeof v->programName);
  GetString(p, FC_HASH, v->hash, sizeof v->hash);
  GetString(p, FC_POSTSCRIPT_NAME, v->postscriptName, sizeof v->postscriptName);
  GetInt(p, FC_CHAR_WIDTH, &v->charWidth);
  GetInt(p, FC_CHAR_HEIGHT, &v->charHeight);
  // The matrix is borrowed from the pattern, so its four numbers are copied out row by row.
  FcMatrix* m = nullptr;
  if (FcPatternGetMatrix(p, FC_MATRIX, 0, &m) == FcResultMatch && m) {
    v->matrix[0] = m->xx;
    v->matrix[1] = m->xy;
    v->matrix[2] = m->yx;
    v->matrix[3] = m->yy;
  }
}

// The cast truncates toward zero, so the half is added with the sign of the value: 2.5 gives 3 and
// -2.5 gives -3.
int32_t RoundHalfAway(float v) { return static_cast<int32_t>(v < 0 ? v - 0.5f : v + 0.5f); }

// Scales the file's design units to 1000 per em, stores them in the variant and raises the
// family's values to match. If the file can't be opened, both stay as they were.
void ReadFileMetrics(FontEngine& engine, FontVariant* v, FontEntry* e) {
  FT_Face face = nullptr;
  if (FT_New_Face(engine.library, v->file, 0, &face) != 0) return;
  // Held as a float so that the divisions below keep their fraction: an ascender of 1900 at 2048
  // units per em becomes about 927.7. Zero is skipped to avoid dividing by it.
  float u = face->units_per_EM;
  if (u != 0) {
    v->ascent = face->ascender * 1000 / u;
    // FreeType gives the descender as negative below the baseline; the sign is turned so that
    // ascent and descent can be added.
    v->descent = -face->descender * 1000 / u;
    v->leading = (v->ascent + v->descent) * 0.05f;
    v->height = face->height * 1000 / u;
    v->maxAdvance = face->max_advance_width * 1000 / u;
    int32_t* fields[] = {&e->ascent, &e->descent, &e->leading, &e->maxAdvance};
    float values[] = {v->ascent, v->descent, v->leading, v->maxAdvance};
    for (int i = 0; i < 4; ++i)
      if (RoundHalfAway(values[i]) > *fields[i]) *fields[i] = RoundHalfAway(values[i]);
  }
  FT_Done_Face(face);
}

// Files one pattern: a new family gets an entry, a new style a variant.
void FilePattern(FcPattern* pattern) {
  FontVariant* v = reinterpret_cast<FontVariant*>(IxelNewPtrClear(sizeof(FontVariant), FourCC("wtl1")));
  if (!v) return;
  FillVariant(pattern, v);
  SuspendFontSubstitution(true);
  // Substitution is suspended around the lookups by name, and turned back on at the end, after the
  // variant has been filed.
  if (FontNameToID(v->family) == 0) {
    FontEntry entry{};
    entry.number = -1;
    // The entry starts zeroed and its last byte is left alone, so the name stays terminated even
    // when it fills the field.
    std::memcpy(entry.name, v->family, sizeof entry.name - 1);
    std::memcpy(entry.fullName, v->family, sizeof entry.fullName - 1);
    entry.scanned = 1;
    entry.mapKind = IsFontBackendReady();
    entry.ascent = v->charHeight;
    entry.scannedToo = 1;
    entry.symbol = (v->rangeFlags & kRangeSymbol) != 0;
    entry.outline = v->outline;
    entry.proportional = v->spacing == 0;
    entry.rangeFlags = v->rangeFlags;
    entry.decorative = v->decorative;
    AddFontEntry(&entry);
  }
  SuspendFontSubstitution(true);
  // Looked up again by name, so that a family just added and one already known take the same path
  // from here.
  int32_t index = FontNameToIndex(v->family);
  FontEntry* e = index >= 0 ? const_cast<FontEntry*>(GetFontEntryByIndex(static_cast<int16_t>(index))) : nullptr;
  bool keep = e != nullptr;
  if (keep && !e->variants) {
    e->variants = reinterpret_cast<FontVariantList**>(IxelNewHandleClear(sizeof(FontVariantList), FourCC("fvar")));
    keep = e->variants != nullptr;
  }
  if (keep) {
    FontVariantList* list = *e->variants;
    for (int32_t i = 0; i < list->count; ++i)
      if (std::strcmp(list->variants[i].style, v->style) == 0) keep = false;
  }
  if (keep) {
    // Set for the whole family: the next metrics read goes through all its variants, not just the
    // new one.
    e->metricsPending = 1;
    FontVariantList* list = *e->variants;
    auto* grown = reinterpret_cast<FontVariant*>(
        IxelNewPtr(static_cast<int32_t>(sizeof(FontVariant)) * (list->count + 1), FourCC("wtl1")));
    // The new array is complete before the old one is released. If the allocation fails, the list
    // keeps its old array and count.
    if (grown) {
      if (list->count > 0) std::memcpy(grown, list->variants, sizeof(FontVariant) * static_cast<size_t>(list->count));
      grown[list->count] = *v;
      IxelDisposePtr(reinterpret_cast<Ptr>(list->variants));
      list->variants = grown;
      ++list->count;
    }
  }
  SuspendFontSubstitution(false);
  IxelDisposePtr(reinterpret_cast<Ptr>(v));
}

Boolean Contains(const char* style, const char* word) { return StrFindNoCaseNoAccent(style, word) != nullptr; }
}  // namespace

// Does the postponed file reading for one family. The flag is cleared first, so a file that fails
// to open is not tried again until another variant is filed in the family.
void ReadPendingFontMetrics(FontEntry* entry) {
  if (!entry || !entry->metricsPending) return;
  entry->metricsPending = 0;
  if (!entry->variants || !*entry->variants) return;
  FontEngine& engine = InitFontEngine();
  FontVariantList* list = *entry->variants;
  for (int32_t i = 0; i < list->count; ++i) ReadFileMetrics(engine, &list->variants[i], entry);
}

void InitFontBackend() {
  // Must come before the scan, because FilePattern copies the ready state into mapKind of each
  // entry it creates.
  gBackendReady = true;
  ScanSystemFonts();
}

Boolean IsFontBackendReady() { return gBackendReady; }

void ScanSystemFonts() {
  FontEngine& engine = InitFontEngine();
  if (!engine.config) return;
  // The set belongs to the fontconfig configuration, so it is not destroyed here.
  FcFontSet* set = FcConfigGetFonts(engine.config, FcSetSystem);
  if (!set) return;
  for (int i = 0; i < set->nfont; ++i) FilePattern(set->fonts[i]);
}

// Files the faces of one font file and gives each family found the mapping flag !flag. A name
// starting with a slash is taken as a full path; other names are joined to the folder given by
// volume and folderId.
OSErr PlatformAddFontFile(const char* name, int16_t volume, int32_t folderId, Boolean flag) {
  if (name == nullptr || name[0] == 0) return paramErr;
  char path[kIxelPathBufferSize * 2];
  if (name[0] == '/') {
    std::snprintf(path, sizeof path, "%s", name);
  } else {
    char folder[kIxelPathBufferSize];
    if (GetFolderPathByID(volume, folderId, folder) == nullptr) return paramErr;
    size_t n = std::strlen(folder);
    std::snprintf(path, sizeof path, "%s%s%s", folder, n > 0 && folder[n - 1] == '/' ? "" : "/", name);
  }
  if (!PlatformCanRead(path)) return paramErr;
  InitFontEngine();
  // Each face is read straight from the file: fontconfig's application font set keeps
  // patterns it never frees.
  int faces = 1;
  bool any = false;
  for (int face = 0; face < faces && face < 64; ++face) {
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path), face, nullptr, &faces);
    // A failed query ends the loop, but faces filed before it stay, and the call still returns
    // noErr.
    if (!pattern) break;
    any = true;
    FilePattern(pattern);
    FcChar8* family = nullptr;
    int16_t number = 0;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch && family &&
        GetFNumExact(reinterpret_cast<const char*>(family), &number))
      SetFontMappingFlag(number, !flag);
    // Comes last because family points into the pattern. The filed variant holds its own copies
    // and survives this.
    FcPatternDestroy(pattern);
  }
  if (!any) return paramErr;
  return noErr;
}

// Returns the index of the best scoring variant, or -1 if the family has none. outStyle receives
// the requested style without the bold (0x01) and italic (0x02) bits the chosen variant already
// provides. For a request of 0x03, an upright "Bold" scores 101 and leaves 0x02, while "Bold
// Italic" scores 201 and leaves 0.
int32_t ChooseFontVariant(const FontEntry* entry, int16_t requestedStyle, int16_t* outStyle) {
  if (outStyle) *outStyle = requestedStyle;
  if (!entry || !entry->variants || (*entry->variants)->count == 0) return -1;
  const FontVariantList* list = *entry->variants;
  int32_t best = -1, bestScore = 0;
  int16_t bestStyle = requestedStyle;
  for (int32_t i = 0; i < list->count; ++i) {
    const FontVariant& v = list->variants[i];
    int32_t w = v.weight, s = v.slant, b = 0;
    int16_t style = requestedStyle;
    if (requestedStyle & 0x01) {
      style &= ~0x01;
      b = 101;
      // Tested before plain "bold", which these names also contain. A semibold gets 51, so it
      // loses to a true bold but still counts as bold.
      if (Contains(v.style, "demibold") || Contains(v.style, "semibold")) {
        b = 51;
      } else if (!Contains(v.style, "bold")) {
        int32_t e;
        // Without a telling name the weight decides, with 80 as regular. Weight 200 gives e = 120
        // * 100 / 135 = 88 and a score of 89; weight 80 gives 1 and keeps the bold bit, as e is
        // below 50.
        if (w <= 80) {
          e = (w - 80) * 100 / 80;
          b = e + 1;
        } else {
          e = (w - 80) * 100 / 135;
          if (e <= 100) b = e + 1;
        }
        if (e < 50) style |= 0x01;
      }
    } else if (Contains(v.style, "demibold") || Contains(v.style, "semibold")) {
      b = -49;
    } else if (Contains(v.style, "bold")) {
      b = -99;
    } else if (w <= 80) {
      // With no bold wanted, distance from weight 80 in either direction costs points: 80 scores
      // 1, 40 scores -49 and 200 scores -87.
      b = 1 - std::abs((w - 80) * 100 / 80);
    } else {
      int32_t e = (w - 80) * 100 / 135;
      b = e > 100 ? -99 : 1 - e;
    }
    if (requestedStyle & 0x02) {
      style &= ~0x02;
      if (Contains(v.style, "italic")) {
        b += 100;
      } else {
        // Slant is scaled so that 110 gives 100. A slant of 100 gives 90, enough to drop the
        // italic bit.
        int32_t d = s * 100 / 110;
        b += d;
        if (d < 50) style |= 0x02;
      }
    } else {
      b -= Contains(v.style, "italic") ? 100 : s * 100 / 110;
    }
    if ((requestedStyle & 0x08) && v.outline) b += 100;
    // The first variant is taken whatever its score, since scores can be negative. On a tie the
    // earlier variant stays.
    if (best < 0 || b > bestScore) {
      best = i;
      bestScore = b;
      bestStyle = style;
    }
  }
  if (outStyle) *outStyle = bestStyle;
  return best;
}

Boolean FindFaceFilePath(int16_t number, int16_t style, char* path, int32_t size) {
  if (!path || size <= 0) return false;
  const FontEntry* e = GetFontEntry(number);
  int32_t i = ChooseFontVariant(e, style, nullptr);
  if (i < 0) return false;
  const char* file = (*e->variants)->variants[i].file;
  size_t n = std::strlen(file);
  // A path that doesn't fit with its terminator is refused rather than cut, and the buffer is left
  // untouched.
  if (n == 0 || n >= static_cast<size_t>(size)) return false;
  std::memcpy(path, file, n + 1);
  return true;
}

// Sets a bit for each character below 0x10000 that the font maps to a glyph, so bits must hold
// 8192 bytes. Bits are added and none are cleared; the caller provides the starting state.
Boolean ReadFontFileCoverage(const char* path, uint8_t* bits) {
  if (!path || !bits) return false;
  FontEngine& engine = InitFontEngine();
  FT_Face face = nullptr;
  if (!engine.library || FT_New_Face(engine.library, path, 0, &face) != 0) return false;
  if (!face->charmap) FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  FT_UInt glyph = 0;
  // Characters come in ascending order, so the first one past the limit can end the loop; glyph 0
  // marks the end of the map. Character 0x41 sets bit 1 of byte 8.
  for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0 && c < 0x10000; c = FT_Get_Next_Char(face, c, &glyph))
    bits[c >> 3] |= static_cast<uint8_t>(1u << (c & 7));
  FT_Done_Face(face);
  return true;
}

// Writes the data to a temporary file so that ReadFontFileCoverage can do the reading, including
// its check for null bits.
Boolean ReadFontDataCoverage(const void* data, int32_t size, uint8_t* bits) {
  if (!data || size <= 0) return false;
  // A unique name in the user's own folder, never the family's name in a shared one.
  char folder[1024];
  if (!GetTemporaryFolderPath(folder, sizeof folder)) return false;
  char path[1200];
  std::snprintf(path, sizeof path, "%s%sixel-fonts-%u", folder,
                folder[0] && folder[std::strlen(folder) - 1] == '/' ? "" : "/", PlatformUserNumber());
  if (PlatformMakePrivateFolder(path) != 0) return false;
  size_t n = std::strlen(path);
  std::snprintf(path + n, sizeof path - n, "/Bitfield-XXXXXX.ttf");
  FILE* f = PlatformCreateTempFile(path, 4);
  if (!f) return false;
  bool written = std::fwrite(data, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
  // Closing flushes buffered data, so a failure here also means an incomplete file. It must happen
  // before FreeType opens the path.
  if (std::fclose(f) != 0) written = false;
  Boolean read = written && ReadFontFileCoverage(path, bits);
  // Runs whether or not the write and the read succeeded, so the file doesn't stay behind.
  std::remove(path);
  return read;
}
