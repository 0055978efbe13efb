// The font table: one entry per installed family with its font number, variants and
// metrics; aliases for the classic font numbers, the default entry, the substitution of
// missing family names, character coverage and the character-map kind of each family.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// One installed file of a family: its fontconfig pattern, a summary of the Unicode ranges
// it covers and its metrics. Strings are zero-terminated; a missing property stays zero.
struct FontVariant {
  char family[1024];
  char style[1024];
  int32_t slant;
  int32_t weight;
  double size;
  double aspect;
  double pixelSize;
  int32_t spacing;
  char foundry[1024];
  uint8_t antialias;
  uint8_t hinting;
  int32_t hintStyle;
  uint8_t verticalLayout;
  uint8_t autohint;
  uint8_t globalAdvance;
  int32_t width;
  char file[4096];
  int32_t index;
  char rasterizer[1024];
  uint8_t outline;
  uint8_t scalable;
  double scale;
  double dpi;
  int32_t rgba;
  uint8_t minSpace;
  uint32_t rangeFlags;  // kRange... bits
  int32_t fontVersion;
  char fullName[1024];
  char familyLang[1024];
  char styleLang[1024];
  char fullNameLang[1024];
  char capability[1024];
  char fontFormat[1024];
  uint8_t embolden;
  uint8_t embeddedBitmap;
  uint8_t decorative;
  int32_t lcdFilter;
  char fontFeatures[1024];
  char nameLang[1024];
  char programName[1024];
  char hash[1024];
  char postscriptName[1024];
  int32_t charWidth;
  int32_t charHeight;
  double matrix[4];  // xx, xy, yx, yy
  // Thousandths of an em, from the font file.
  float ascent, descent, leading, height, maxAdvance;
};

enum : uint32_t {
  kRangeLatin = 0x01,
  kRangeAccented = 0x02,
  kRangeCyrillic = 0x04,
  kRangeHiragana = 0x08,
  kRangeKatakana = 0x10,
  kRangeIdeographs = 0x20,
  kRangeSymbol = 0x40,
};

// Variant list of an entry (tag 'fvar'): the count, then the records.
struct FontVariantList {
  int32_t count;
  FontVariant* variants;  // tag 'wtl1'
};

// One family of the font table. Members past the name start zero.
struct FontEntry {
  int16_t number;  // -1 until AddFontEntry numbers it
  char name[256];  // family name
  char fullName[1024] = {};
  int32_t ascent = 0, descent = 0, leading = 0, maxAdvance = 0;  // thousandths of an em
  uint8_t metricsPending = 0;  // variants filed whose files were not yet read for the metrics above
  uint8_t scanned = 0;
  uint8_t mapKind = 0;  // character-map kind: 0 copies 8-bit text unchanged
  uint8_t symbol = 0;
  uint8_t scannedToo = 0;
  uint8_t outline = 0;
  uint8_t proportional = 0;
  uint8_t kind = 0;  // 0 for scanned families
  uint32_t rangeFlags = 0;
  int16_t decorative = 0;
  FontVariantList** variants = nullptr;  // null when none
  uint8_t coverageDone = 0;
  uint8_t* coverage = nullptr;  // 65536 bits, bit c in byte c / 8 (least significant first); null when empty
};

// ---- Building ----------------------------------------------------------------------

// Writes the default "Fontes" numbers of the well-known families into the toolkit
// preferences, each when missing or shorter than four characters.
void InitFontNumberPreferences();
// Scans the installed fonts (through the platform), adds the fallback aliases and
// resolves every alias. Runs again without filing a family or style twice.
void InitFontTable();
// Frees the table, its variants, coverage, aliases and number cache.
void DisposeFontTable();
// Appends a copy of the entry, numbering it when its number is -1 (the family's "Fontes"
// preference, the "My xy" rule, else the count + 1000). A family already present with a
// non-zero number is not added again. False when memory is short. The table owns the
// entry's variant list and coverage afterwards.
bool AddFontEntry(const FontEntry* entry);
// The aliases of the classic numbers to the first installed family of their lists.
void SetupFallbackFamilies();
// Names end with a null pointer. Adds (number -> first family present) unless the number
// is a real font number already.
void AddFallbackAlias(int32_t number, ...);
// 1 when the number is a font already or the alias was added, 0 when the family is missing.
int16_t AddFontAliasByName(int16_t number, const char* name);
int16_t IxelAddDefaultFont(int16_t number, const char* name);
void ResolveFontAliases();
// While on, unknown numbers and names find no default entry.
void SuspendFontSubstitution(Boolean on);

// ---- Look-ups (names case-insensitive; unknown ones give the default entry) ----------

int16_t CountFonts();
const FontEntry* GetFontEntry(int16_t number);
int32_t FontNumberToIndex(int16_t number);
const char* FontIDToName(int16_t number);
int16_t FontNameToID(const char* name);
int32_t FontNameToIndex(const char* name);
const FontEntry* FindFontEntryByName(const char* name);
// Entry at index 0..CountFonts() - 1, else null. Moves when an entry is added.
const FontEntry* GetFontEntryByIndex(int16_t index);
// The same, the default entry out of range.
const FontEntry* GetFontEntryAtIndex(int32_t index);
int16_t GetFontNumberAtIndex(int32_t index);
const char* GetFontNameAtIndex(int32_t index);
int32_t GetFontAliasIndex(int16_t aliasNumber);
// True only when a font of exactly that name exists; its number goes to out.
Boolean GetFNumExact(const char* name, int16_t* out);
// True when the number is a font or an alias of one (no default).
Boolean FontNumberExists(int16_t number);
// Among entries of that kind whose name starts with prefix, the shortest replaces it.
void CompleteFontName(char* prefix, uint8_t kind);
Boolean IsSymbolFont(int16_t number);
// ascent, descent, maximum advance, leading at size (12 when 0); zeros when unknown.
void GetFontMetrics(int16_t number, float out[4], float size);
// 0 for languages other than Japanese; else the interface font's name and 1.
int16_t GetLanguageFontName(int16_t language, char* name);

// ---- Character mapping -------------------------------------------------------------

void SetSymbolFontMapping(Boolean on);
Boolean GetSymbolFontMapping();
void SetFontMappingKind(int16_t number, uint8_t kind);
uint8_t GetFontMappingKind(int16_t number);
// The font's character-map kind while symbol-font mapping is on, else 0; callers only test
// it for non-zero.
uint8_t GetFontSymbolMapKind(int16_t number);
// A new buffer of the text as the font measures it: UTF-16 from Shift-JIS (Japanese),
// UTF-8 from MacRoman, or the bytes copied. Give it back with ReleaseConvertedString.
void* ConvertTextForFont(int16_t number, const char* text, int32_t length, int32_t* outLength,
                         Boolean* outIsUTF16);
// Japanese: the count grows by extra when it splits a two-byte character; returns the
// position reached. Other languages: returns the language number.
int32_t CheckShiftJISBoundary(const char* text, int32_t* count, int32_t extra);

// The music-symbol font the application found at start-up (-1 for none): in the Unicode
// text mode its units below 0x1000 are drawn and measured from 0xF000 up.
void SetMusicSymbolFontNumber(int16_t number);
int16_t GetMusicSymbolFontNumber();
// Moves the units of text in that font into the private-use range, in place.
void RemapMusicSymbolUnits(int16_t font, uint16_t* units, int32_t count);
// The per-font mapping flag (nothing for an unknown number).
void SetFontMappingFlag(int16_t number, Boolean flag);
// True when the font's glyphs are addressed from 0xF000 + code.
Boolean IsFontSymbolMapped(int16_t number);

// Registers the font file name of the folder (volume, id) with the font table; its
// families' mapping flag becomes the inverse of flag. -50 when it cannot be read, else 0.
OSErr AjoutePoliceFichier(const char* name, int16_t volume, int32_t folderId, Boolean flag);

// ---- Coverage ----------------------------------------------------------------------

// 1 and the family (name may be null) of the first entry whose file maps the character.
int16_t FindFontWithChar(uint16_t character, int16_t style, char* name, int32_t size);

// ---- Substitution of names from documents -----------------------------------------

// Replaces the substitution table with one built from FontReplace.txt's text; 1.
int16_t LoadFontSubstitutions(const char* text);
// 0 exact, 1 substituted, 2 defaulted; substituteName (may be null) gets at most 255 bytes.
int16_t GetIDFontSelonNom(const char* name, int16_t* number, char* substituteName);
// 0 substitute "Default", 1 another family, 2 the name itself, -1 not in the table.
int16_t FontSubstitutionKind(const char* name);
int16_t GetFontSubstitute(const char* name, char* substitute);
typedef void (*FontSubstitutionProc)(const char* requested, const char* substitute, int16_t number,
                                     Boolean substituted);
void SetFontSubstitutionCallback(FontSubstitutionProc callback);

// Bytes of the name buffer ChooseFontWithDialog writes.
constexpr int32_t kChosenFontNameSize = 256;
// Runs the font chooser titled "Font" at (100, 100) from the given font, size and style (the
// current port's where null), offering what is given (style only when allowed). On OK the
// chosen size is turned from screen pixels to points; the font name, the rounded size, the
// style and the exact size are stored where given. 0 when cancelled, else 1.
Boolean ChooseFontWithDialog(char* name, int16_t* size, int16_t* style, Boolean allowStyle, int16_t minSize,
                             int16_t maxSize, float* sizeOut);
