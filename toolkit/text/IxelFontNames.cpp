/*
 * Keeps the table of known fonts and answers look-ups by number, name or position. A number is
 * tried in a cache, then among the aliases, then in the table, and at last falls back to a default
 * font unless that is suspended. InitFontTable sets up the backend, gives common numbers a
 * fallback family and then resolves these aliases to table positions. A second table, loaded from
 * text, maps font names to installed substitutes and relies on the fonts being present by then.
 * Text conversion, metrics and character coverage also work from the font entries.
 */
#include "toolkit/text/IxelFontNames.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/fontchooser/IxelFontChooser.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/resources/IxelDfont.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/platform/IxelFontBackend.h"
#include "toolkit/platform/IxelPlatformHooks.h"

namespace {
// Lets a font number without a font of its own stand for a font in the table.
struct FontAlias {
  int16_t alias;
  int16_t target;
  // Table position of target; it stays 0 until ResolveFontAliases fills it in.
  int16_t index;
};

struct SubstitutionRow {
  char name[256];
  char substitute[256];
};

// Holds gCount FontEntry records. The block can move when it grows, so a pointer from Entries()
// must not be kept across a call that may add a font.
Handle gTable = nullptr;
// Stays across resets: the font table, built once from the system's fonts (costly), with its hook.
int32_t gCount = 0;
int32_t* gNumberCache = nullptr;  // 65536 table indexes, -1 not looked up
// While set, DefaultIndex gives -1, so an unknown font is reported as unknown instead of becoming
// the default font.
Boolean gSuspended = false;
Handle gAliases = nullptr;
// While off, GetFontMappingKind gives 0 and ConvertTextForFont hands back plain copies.
Boolean gSymbolMapping = false;
Handle gSubstitutions = nullptr;
// Number of filled rows; it grows after a row is complete.
int16_t gSubstitutionCount = 0;
FontSubstitutionProc gSubstitutionCallback = nullptr;

// One bit for each 16-bit character code, 8192 bytes in all.
constexpr int32_t kCoverageBytes = 65536 / 8;

FontEntry* Entries() { return gTable ? reinterpret_cast<FontEntry*>(*gTable) : nullptr; }

// The number of aliases follows from the handle's size, so no separate counter can get out of
// step.
int32_t AliasCount() {
  return gAliases ? IxelGetHandleSize(gAliases) / static_cast<int32_t>(sizeof(FontAlias)) : 0;
}
FontAlias* Aliases() { return gAliases ? reinterpret_cast<FontAlias*>(*gAliases) : nullptr; }

void ResetNumberCache() {
  if (gNumberCache)
    for (int32_t i = 0; i < 65536; ++i) gNumberCache[i] = -1;
}

// size must be at least 1, because size - 1 is unsigned.
void CopyName(char* out, const char* name, size_t size) {
  size_t n = strnlen(name, size - 1);
  std::memcpy(out, name, n);
  out[n] = 0;
}

// Ignores the case of ASCII letters and returns the first match in table order.
int32_t SearchName(const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < gCount; ++i)
    if (strcasecmp(Entries()[i].name, name) == 0) return i;
  return -1;
}

int32_t SearchNumber(int16_t number) {
  for (int32_t i = 0; i < gCount; ++i)
    if (Entries()[i].number == number) return i;
  return -1;
}

// The alias of number 0 chooses the default font. Without one, or when its index is outside the
// table, the first font serves; -1 means an empty table or a suspended default.
int32_t DefaultIndex() {
  if (gSuspended || gCount == 0) return -1;
  for (int32_t i = 0; i < AliasCount(); ++i) {
    if (Aliases()[i].alias != 0) continue;
    int32_t index = Aliases()[i].index;
    return index >= 0 && index < gCount ? index : 0;
  }
  return 0;
}

// The index of a number without falling back to the default: -1 when unknown.
int32_t ExactNumberToIndex(int16_t number) {
  // Font numbers from 0x8000 up are negative as int16_t; the cast turns -7936 back into 0xE100,
  // which is 57600, a valid cache position.
  uint16_t key = static_cast<uint16_t>(number);
  if (gNumberCache && gNumberCache[key] >= 0 && gNumberCache[key] < gCount) return gNumberCache[key];
  int32_t index = -1;
  for (int32_t i = 0; i < AliasCount(); ++i) {
    if (Aliases()[i].alias != number) continue;
    if (Aliases()[i].index >= 0 && Aliases()[i].index < gCount) index = Aliases()[i].index;
    break;
  }
  if (index < 0) index = SearchNumber(number);
  // Misses are not cached, so an unknown number is searched for again the next time.
  if (index >= 0 && gNumberCache) gNumberCache[key] = index;
  return index;
}

const FontEntry* EntryAt(int32_t index) { return index >= 0 && index < gCount ? Entries() + index : nullptr; }

void FreeEntryParts(FontEntry* e) {
  if (e->variants) {
    // The inner block is reachable only through the handle, so it has to go first.
    IxelDisposePtr(reinterpret_cast<Ptr>((*e->variants)->variants));
    IxelDisposeHandle(reinterpret_cast<Handle>(e->variants));
    e->variants = nullptr;
  }
  e->coverage = reinterpret_cast<uint8_t*>(IxelDisposePtr(reinterpret_cast<Ptr>(e->coverage)));
}

// ---- Substitution table -----------------------------------------------------------

SubstitutionRow* Rows() { return gSubstitutions ? reinterpret_cast<SubstitutionRow*>(*gSubstitutions) : nullptr; }

int32_t FindRow(const char* name) {
  // The word "Default" stands for the row of "Times New Roman", whose substitute serves as the
  // general one.
  if (strcasecmp(name, "Default") == 0) name = "Times New Roman";
  for (int32_t i = 0; i < gSubstitutionCount; ++i)
    if (strcasecmp(Rows()[i].name, name) == 0) return i;
  return -1;
}

using Group = std::vector<std::string>;

// The name must match in case as well, and a font with number 0 counts as not installed.
bool Installed(const std::string& name) {
  int16_t number = 0;
  return GetFNumExact(name.c_str(), &number) && number != 0;
}

bool Holds(const std::vector<std::string>& list, const std::string& name) {
  for (const std::string& s : list)
    if (strcasecmp(s.c_str(), name.c_str()) == 0) return true;
  return false;
}

// Looks for an installed font in widening circles: the name itself, the groups it leads, the
// groups that contain it, then the same search for its companions. With groups "A,B" and "B,C" and
// only C installed, A finds no match directly but reaches C through B. result stays empty when
// nothing is found.
void FindInstalledSubstitute(const std::string& name, const std::vector<Group>& groups, std::string& result,
                             std::vector<std::string>& tried, std::vector<std::string>& expanded) {
  if (!result.empty()) return;
  auto attempt = [&](const std::string& candidate) {
    // tried is shared by the whole recursion, so a candidate that failed is not looked up again
    // here.
    if (!result.empty() || Holds(tried, candidate)) return;
    tried.push_back(candidate);
    if (Installed(candidate)) result = candidate;
  };
  if (Installed(name)) {
    result = name;
    return;
  }
  tried.push_back(name);
  for (const Group& g : groups)
    if (strcasecmp(g[0].c_str(), name.c_str()) == 0)
      for (size_t i = 1; i < g.size(); ++i) attempt(g[i]);
  for (const Group& g : groups)
    if (Holds(g, name))
      for (const std::string& s : g) attempt(s);
  if (!result.empty()) return;
  // Marked before the recursion starts; otherwise two names in one group would call each other
  // without end.
  expanded.push_back(name);
  for (const Group& g : groups) {
    if (!Holds(g, name)) continue;
    for (const std::string& s : g) {
      if (Holds(expanded, s)) continue;
      FindInstalledSubstitute(s, groups, result, tried, expanded);
      expanded.push_back(s);
      if (!result.empty()) return;
    }
  }
}

void AppendRow(const char* name, const char* substitute) {
  int32_t size = (gSubstitutionCount + 1) * static_cast<int32_t>(sizeof(SubstitutionRow));
  if (!gSubstitutions) {
    gSubstitutions = IxelNewHandleClear(size, FourCC("tfne"));
    if (!gSubstitutions) return;
  } else {
    IxelSetHandleSize(gSubstitutions, size);
    // The row count is still the old one, so the table stays usable and this name is just left
    // out.
    if (MemError() != noErr) return;
  }
  SubstitutionRow* row = Rows() + gSubstitutionCount;
  CopyName(row->name, name, sizeof row->name);
  CopyName(row->substitute, substitute, sizeof row->substitute);
  ++gSubstitutionCount;
}

// A family and its font number as hex text, the form in which the preferences keep it.
struct DefaultNumber {
  const char* family;
  const char* number;
};
constexpr DefaultNumber kDefaultNumbers[] = {
    {"Wingdings", "E000"}, {"PT Dingbats 1", "E001"}, {"PT Dingbats 2", "E002"},
    {"Marlett", "E003"}, {"Times New Roman", "E100"}, {"Symbol", "E101"},
    {"Arial", "E200"}, {"Bermuda Script", "E201"}, {"PT Utah Condensed", "E202"},
    {"Courier New", "E300"}, {"Arial Alternative", "E301"}, {"Arial Alternative Symbol", "E302"},
    {"Germany", "E400"}, {"San Diego", "E500"}, {"US", "E501"},
    {"Times", "E180"}, {"Bookman", "E181"}, {"Palatino", "E182"},
    {"AvantGarde", "E280"}, {"Helvetica", "E281"}, {"Helvetica-Narrow", "E282"},
    {"NewCenturySchlbk", "E283"}, {"ZapfChancery", "E480"}, {"ZapfDingbats", "E580"},
    {"Quarvel", "F5FF"}, {"SQuarvel", "F5FE"},
};

// Argument lists for AddFallbackAlias in order of preference: the first family found in the table
// is taken.
#define SANS_FAMILIES "Ubuntu", "DejaVu Sans", "Bitstream Vera Sans", "FreeSans", "Gill Sans", "Sans"
#define SERIF_FAMILIES "FreeSerif", "DejaVu Serif", "Bitstream Vera Serif", "Luxi Serif", "Serif"
#define MONO_FAMILIES "FreeMono", "DejaVu Sans Mono", "American Typewriter", "Terminal", "Monospace"
}  // namespace

// ---- Building ----------------------------------------------------------------------

void InitFontNumberPreferences() {
  // Has to run before fonts with number -1 are added, since AddFontEntry reads these preferences
  // to number them. A number already stored is kept.
  for (const DefaultNumber& d : kDefaultNumbers) {
    char value[64];
    if (GetPrefString("Fontes", d.family, "", value, sizeof value) < 4) SetPrefString("Fontes", d.family, d.number);
  }
}

void InitFontTable() {
  // The order matters: aliases are made by looking up family names in the table, and can be
  // resolved to positions once they exist.
  InitFontBackend();
  SetupFallbackFamilies();
  ResolveFontAliases();
}

void DisposeFontTable() {
  // The entries own their variants and coverage, which can be reached only while the table is
  // still there. The substitution table is not touched.
  for (int32_t i = 0; i < gCount; ++i) FreeEntryParts(Entries() + i);
  gTable = IxelDisposeHandle(gTable);
  gNumberCache = reinterpret_cast<int32_t*>(IxelDisposePtr(reinterpret_cast<Ptr>(gNumberCache)));
  gAliases = IxelDisposeHandle(gAliases);
  gCount = 0;
  gSuspended = false;
}

// Appends a copy of the entry and takes over its variants and coverage, which DisposeFontTable
// frees. True is also returned for a name that is already present with a nonzero number; nothing
// is added then, and nothing is taken over. The limit 0x7FFF keeps table positions within int16_t.
bool AddFontEntry(const FontEntry* entry) {
  if (!entry || gCount >= 0x7FFF) return false;
  gSuspended = true;
  if (!gNumberCache) {
    gNumberCache = reinterpret_cast<int32_t*>(IxelNewPtr(65536 * sizeof(int32_t), FourCC("Afn1")));
    if (!gNumberCache) {
      gSuspended = false;
      return false;
    }
    ResetNumberCache();
  }
  if (entry->name[0] != 0) {
    int32_t found = SearchName(entry->name);
    if (found >= 0 && Entries()[found].number != 0) {
      gSuspended = false;
      return true;
    }
  }
  int32_t size = (gCount + 1) * static_cast<int32_t>(sizeof(FontEntry));
  if (!gTable) {
    gTable = IxelNewHandle(size, FourCC("Afn1"));
  } else {
    IxelSetHandleSize(gTable, size);
    if (MemError() != noErr) {
      gSuspended = false;
      return false;
    }
  }
  if (!gTable) {
    gSuspended = false;
    return false;
  }
  FontEntry* e = Entries() + gCount;
  *e = *entry;
  e->name[sizeof e->name - 1] = 0;
  e->fullName[sizeof e->fullName - 1] = 0;
  // Number -1 asks for one to be chosen: by the "My " rule below, else from the preferences, else
  // 1000 plus the position in the table.
  if (e->number == -1) {
    char value[64];
    GetPrefString("Fontes", e->name, "-1", value, sizeof value);
    unsigned short parsed = 0xFFFF;
    // 0xFFFF is -1 as int16_t and so means that no number is stored; the default text "-1" reads
    // as the same value.
    if (std::sscanf(value, "%hx", &parsed) != 1) parsed = 0xFFFF;
    const unsigned char* n = reinterpret_cast<const unsigned char*>(e->name);
    if (std::strlen(e->name) > 3 && n[0] == 'M' && n[1] == 'y' && n[2] == ' ') {
      // Two letters after "My " count in base 26 from 0xEA00, with upper and lower case alike: "My
      // AB" gives 0 * 26 + 1, so 0xEA01, and "My Ca" gives 2 * 26 + 0, so 0xEA34.
      e->number = static_cast<int16_t>(0xEA00 + ((n[3] - 1) & 31) % 26 * 26 + ((n[4] - 1) & 31) % 26);
    } else if (static_cast<int16_t>(parsed) != -1) {
      e->number = static_cast<int16_t>(parsed);
    } else {
      e->number = static_cast<int16_t>(gCount + 1000);
    }
  }
  // Text for fonts numbered from 0xF000 up is left unconverted by default.
  if (static_cast<uint16_t>(e->number) >= 0xF000) e->mapKind = 0;
  // Runs after each growth, so the next look-ups are worked out against the new table.
  ResetNumberCache();
  ++gCount;
  gSuspended = false;
  return true;
}

// Each list is used only if its number has no font of its own; the final null ends the list and
// must not be left out.
void SetupFallbackFamilies() {
  AddFallbackAlias(0, SANS_FAMILIES, nullptr);
  AddFallbackAlias(1, SANS_FAMILIES, nullptr);
  AddFallbackAlias(3, "DejaVu Sans", "Ubuntu", "Bitstream Vera Sans", "FreeSans", "Gill Sans", "Sans", nullptr);
  AddFallbackAlias(13, "FreeSans", "Ubuntu", "DejaVu Sans", "Bitstream Vera Sans", "Gill Sans", "Sans", nullptr);
  AddFallbackAlias(20, SERIF_FAMILIES, nullptr);
  AddFallbackAlias(14, MONO_FAMILIES, nullptr);
  AddFallbackAlias(static_cast<int16_t>(0xE100), SERIF_FAMILIES, nullptr);
  AddFallbackAlias(static_cast<int16_t>(0xE200), SANS_FAMILIES, nullptr);
  AddFallbackAlias(static_cast<int16_t>(0xE300), "FreeMono", "DejaVu Sans Mono", "American Typewriter", "Terminal",
                   "Sans", nullptr);
  AddFallbackAlias(static_cast<int16_t>(0xE180), SERIF_FAMILIES, nullptr);
  AddFallbackAlias(static_cast<int16_t>(0xE181), SERIF_FAMILIES, nullptr);
  AddFallbackAlias(static_cast<int16_t>(0xE182), SERIF_FAMILIES, nullptr);
  AddFallbackAlias(static_cast<int16_t>(0xE281), "FreeSans", "Ubuntu", "DejaVu Sans", "Bitstream Vera Sans",
                   "Gill Sans", "Sans", nullptr);
  AddFallbackAlias(static_cast<int16_t>(0xE380), MONO_FAMILIES, nullptr);
}

// The number is taken as an int: variadic arguments after a promoted int16_t are undefined.
void AddFallbackAlias(int32_t number, ...) {
  va_list names;
  va_start(names, number);
  // Stops at the first name that is accepted, or at the null.
  while (const char* name = va_arg(names, const char*)) {
    if (AddFontAliasByName(static_cast<int16_t>(number), name)) break;
  }
  va_end(names);
}

// Returns 1 without adding anything when a font already has this number, so a real font wins over
// an alias. 0 means that the name is not in the table or that memory ran out.
int16_t AddFontAliasByName(int16_t number, const char* name) {
  if (SearchNumber(number) >= 0) return 1;
  Boolean was = gSuspended;
  gSuspended = true;
  int32_t index = SearchName(name);
  gSuspended = was;
  if (index < 0) return 0;
  // The index is a placeholder, so ResolveFontAliases has to run before the alias is used.
  FontAlias alias{number, Entries()[index].number, 0};
  if (!gAliases) {
    gAliases = IxelNewHandle(0, FourCC("Afn2"));
    if (!gAliases) return 0;
  }
  if (IxelPtrAndHand(&alias, gAliases, sizeof alias) != noErr) return 0;
  return 1;
}

int16_t IxelAddDefaultFont(int16_t number, const char* name) {
  int16_t r = AddFontAliasByName(number, name);
  if (!r) std::printf("IxelAddDefaultFont : Can't related id %d to '%s', font not present.\n", number, name);
  return r;
}

// Turns each alias target into a table position, by way of the cache, another alias with that
// number, or the table itself.
void ResolveFontAliases() {
  for (int32_t i = 0; i < AliasCount(); ++i) {
    int16_t target = Aliases()[i].target;
    int32_t index = -1;
    uint16_t key = static_cast<uint16_t>(target);
    if (gNumberCache && gNumberCache[key] >= 0 && gNumberCache[key] < gCount) index = gNumberCache[key];
    for (int32_t j = 0; index < 0 && j < AliasCount(); ++j)
      if (Aliases()[j].alias == target) {
        // An alias that names itself as target must not take its own index, which is not resolved
        // yet.
        if (Aliases()[j].index >= 0 && Aliases()[j].index < gCount && j != i) index = Aliases()[j].index;
        break;
      }
    if (index < 0) index = SearchNumber(target);
    // Stored before the default is considered, so the cache does not remember a fallback as the
    // real font.
    if (index >= 0 && gNumberCache) gNumberCache[key] = index;
    // This can still be -1 when the table is empty or the default is suspended; ExactNumberToIndex
    // passes over such an index.
    if (index < 0) index = DefaultIndex();
    Aliases()[i].index = static_cast<int16_t>(index);
  }
}

void SuspendFontSubstitution(Boolean on) { gSuspended = on; }

// ---- Look-ups ------------------------------------------------------------------------

int16_t CountFonts() { return static_cast<int16_t>(gCount); }

// Gives -1 only when the number is unknown and there is no default either.
int32_t FontNumberToIndex(int16_t number) {
  int32_t index = ExactNumberToIndex(number);
  return index >= 0 ? index : DefaultIndex();
}

// The result points into the table and holds until the table grows or is disposed of. An unknown
// number gives the default font's entry.
const FontEntry* GetFontEntry(int16_t number) { return EntryAt(FontNumberToIndex(number)); }

const char* FontIDToName(int16_t number) {
  const FontEntry* e = GetFontEntry(number);
  return e ? e->name : nullptr;
}

// A null or unknown name leads to the default font.
int32_t FontNameToIndex(const char* name) {
  Boolean was = gSuspended;
  gSuspended = true;
  int32_t index = SearchName(name);
  gSuspended = was;
  return index >= 0 ? index : DefaultIndex();
}

// Returns 0 when there is not even a default font.
int16_t FontNameToID(const char* name) {
  const FontEntry* e = EntryAt(FontNameToIndex(name));
  return e ? e->number : 0;
}

const FontEntry* FindFontEntryByName(const char* name) { return EntryAt(FontNameToIndex(name)); }

// Gives null outside the table, where GetFontEntryAtIndex gives the default font.
const FontEntry* GetFontEntryByIndex(int16_t index) { return EntryAt(index); }

const FontEntry* GetFontEntryAtIndex(int32_t index) {
  const FontEntry* e = EntryAt(index);
  return e ? e : EntryAt(DefaultIndex());
}

int16_t GetFontNumberAtIndex(int32_t index) {
  const FontEntry* e = GetFontEntryAtIndex(index);
  return e ? e->number : 0;
}

const char* GetFontNameAtIndex(int32_t index) {
  const FontEntry* e = GetFontEntryAtIndex(index);
  return e ? e->name : nullptr;
}

// Reports the position as stored in the alias, without a range check; -1 also means that there is
// no such alias.
int32_t GetFontAliasIndex(int16_t aliasNumber) {
  for (int32_t i = 0; i < AliasCount(); ++i)
    if (Aliases()[i].alias == aliasNumber) return Aliases()[i].index;
  return -1;
}

// SearchName ignores case, so the second comparison is what makes the match exact: "times" does
// not find "Times". On failure out is left as it was.
Boolean GetFNumExact(const char* name, int16_t* out) {
  int32_t index = name ? SearchName(name) : -1;
  if (index < 0 || std::strcmp(Entries()[index].name, name) != 0) return false;
  if (out) *out = Entries()[index].number;
  return true;
}

// A number that has only a resolved alias counts as existing, but the default font does not.
Boolean FontNumberExists(int16_t number) { return ExactNumberToIndex(number) >= 0; }

// Replaces prefix by the shortest font name of this kind that starts with it, case included: "Ari"
// becomes "Arial" even if "Arial Black" comes first. The buffer must have room for the full name;
// without a match it stays as it is.
void CompleteFontName(char* prefix, uint8_t kind) {
  if (!prefix) return;
  size_t n = std::strlen(prefix);
  const char* best = nullptr;
  for (int32_t i = 0; i < gCount; ++i) {
    const FontEntry& e = Entries()[i];
    if (e.kind != kind || std::strncmp(e.name, prefix, n) != 0) continue;
    if (!best || std::strlen(e.name) < std::strlen(best)) best = e.name;
  }
  if (best) std::memmove(prefix, best, std::strlen(best) + 1);
}

namespace {
// Stays across resets: found once in the font table.
int16_t gMusicSymbolFont = -1;
}  // namespace

void SetMusicSymbolFontNumber(int16_t number) { gMusicSymbolFont = number; }
int16_t GetMusicSymbolFontNumber() { return gMusicSymbolFont; }

// Moves codes below 0x1000 up into the private range, 0x0041 to 0xF041. Moved codes are above the
// limit, so a second run changes nothing. A font number below 0 means that no music font is set.
void RemapMusicSymbolUnits(int16_t font, uint16_t* units, int32_t count) {
  if (units == nullptr || gMusicSymbolFont < 0 || font != gMusicSymbolFont) return;
  for (int32_t i = 0; i < count; ++i)
    if (units[i] < 0x1000) units[i] = static_cast<uint16_t>(units[i] | 0xF000);
}

void SetFontMappingFlag(int16_t number, Boolean flag) {
  if (FontNumberExists(number)) SetFontMappingKind(number, flag ? 1 : 0);
}

Boolean IsFontSymbolMapped(int16_t number) { return IsSymbolFont(number) || (gMusicSymbolFont >= 0 && number == gMusicSymbolFont); }

OSErr AjoutePoliceFichier(const char* name, int16_t volume, int32_t folderId, Boolean flag) {
  return PlatformAddFontFile(name, volume, folderId, flag);
}

// An unknown number is answered for the default font.
Boolean IsSymbolFont(int16_t number) {
  const FontEntry* e = GetFontEntry(number);
  return e && e->symbol;
}

void GetFontMetrics(int16_t number, float out[4], float size) {
  if (!out) return;
  // The const has to go because pending metrics are read on first use and stored in the table's
  // own entry.
  FontEntry* e = const_cast<FontEntry*>(GetFontEntry(number));
  if (!e) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  ReadPendingFontMetrics(e);
  // Size 0 stands for 12. The entry's values are thousandths of the size, and ascent and descent
  // get 0.9 added: an ascent of 800 at size 10 gives (8000 + 900) * 0.001 = 8.9.
  float s = size == 0 ? 12.0f : size;
  out[0] = static_cast<float>((e->ascent * s + 900) * 0.001);
  out[1] = static_cast<float>((e->descent * s + 900) * 0.001);
  out[2] = static_cast<float>(e->maxAdvance * 0.001 * s);
  out[3] = static_cast<float>(e->leading * 0.001 * s);
  // A font that has leading gets at least 1, so it does not vanish at small sizes.
  if (e->leading != 0 && out[3] < 1) out[3] = 1;
}

// Answers for Japanese alone; other languages give 0 and leave name untouched. name needs 256
// bytes and may come back empty with result 1, when not even the fallback number exists.
int16_t GetLanguageFontName(int16_t language, char* name) {
  if (language != kLanguageJapanese || !name) return 0;
  // Tried in turn: a font with all three ranges is preferred to one that has a single range.
  const uint32_t steps[] = {kRangeHiragana | kRangeKatakana | kRangeIdeographs, kRangeHiragana, kRangeKatakana,
                            kRangeIdeographs};
  int16_t number = static_cast<int16_t>(0xE200);
  for (uint32_t want : steps) {
    int32_t found = -1;
    for (int32_t i = 0; i < gCount && found < 0; ++i)
      if ((Entries()[i].rangeFlags & want) == want) found = i;
    // A match with a negative number, that is from 0x8000 up, is passed over and the next step is
    // tried.
    if (found >= 0 && Entries()[found].number >= 0) {
      number = Entries()[found].number;
      break;
    }
  }
  const FontEntry* e = FontNumberExists(number) ? GetFontEntry(number) : nullptr;
  name[0] = 0;
  if (e) CopyName(name, e->name, 256);
  return 1;
}

// ---- Character mapping -------------------------------------------------------------

void SetSymbolFontMapping(Boolean on) {
  gSymbolMapping = on;
  // A picture being recorded gets the switch too, as one of two comments.
  if (IsRecordingClassicPicture()) RecordPictComment(on ? 5477 : 5476, 0, nullptr);
}

Boolean GetSymbolFontMapping() { return gSymbolMapping; }

void SetFontMappingKind(int16_t number, uint8_t kind) {
  // Uses the exact look-up, so an unknown number does not change the default font's kind.
  int32_t index = ExactNumberToIndex(number);
  if (index >= 0) Entries()[index].mapKind = kind;
}

uint8_t GetFontMappingKind(int16_t number) {
  if (!gSymbolMapping) return 0;
  const FontEntry* e = GetFontEntry(number);
  return e ? e->mapKind : 0;
}

uint8_t GetFontSymbolMapKind(int16_t number) { return GetFontMappingKind(number); }

// Returns a new block that the caller owns, or null for empty text or on failure. Kind 0 gives a
// byte copy without a terminator; other kinds give UTF-16 from Shift-JIS under Japanese and UTF-8
// from Mac OS Roman otherwise, so outIsUTF16 is needed to read the result.
void* ConvertTextForFont(int16_t number, const char* text, int32_t length, int32_t* outLength,
                         Boolean* outIsUTF16) {
  if (outIsUTF16) *outIsUTF16 = false;
  if (outLength) *outLength = 0;
  if (!text || length <= 0) return nullptr;
  uint8_t kind = 0;
  if (gSymbolMapping) {
    int32_t index = ExactNumberToIndex(number);
    // An unresolved number still converts from MacRoman.
    kind = index >= 0 ? Entries()[index].mapKind : 1;
  }
  if (kind != 0 && IxelGetLanguage() == kLanguageJapanese) {
    if (outIsUTF16) *outIsUTF16 = true;
    return ShiftJISToUTF16(text, 0, length, outLength);
  }
  if (kind != 0) {
    int32_t units = 0;
    // UTF-16 is just the step between the two encodings and is released once the UTF-8 text is
    // made.
    UniChar* wide = MacRomanToUTF16(text, 0, length, &units);
    if (!wide) return nullptr;
    char* utf8 = UTF16ToUTF8(wide, 0, units, outLength);
    ReleaseConvertedString(wide);
    return utf8;
  }
  Ptr copy = IxelNewPtr(length, FourCC("afn2"));
  if (!copy) return nullptr;
  std::memcpy(copy, text, static_cast<size_t>(length));
  if (outLength) *outLength = length;
  return copy;
}

int32_t CheckShiftJISBoundary(const char* text, int32_t* count, int32_t extra) {
  uint16_t language = IxelGetLanguage();
  // For other languages the result is the language code and count is unchanged.
  if (language != kLanguageJapanese) return language;
  if (!text || !count) return 0;
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  int32_t at = 0;
  // Walks from the start because a second byte can look like a first one, so the cut cannot be
  // judged on its own. For 83 41 83 42 with count 3 and extra 1, at goes 0, 2, 4; 4 is past 3, so
  // count becomes 4. The byte at text[*count] may be read and must exist.
  while (at < *count) {
    bool lead = (t[at] >= 0x80 && t[at] <= 0x9F) || (t[at] >= 0xE0 && t[at] <= 0xEF);
    at += lead && t[at + 1] != 0 ? 2 : 1;
  }
  if (at > *count) *count = extra + *count;
  return at;
}

// ---- Coverage ----------------------------------------------------------------------

int16_t FindFontWithChar(uint16_t character, int16_t style, char* name, int32_t size) {
  // Takes the first font in table order that has the character, reading coverage when a font is
  // first reached. The bits are kept per font, so the style of that first call decides which face
  // they describe.
  for (int32_t i = 0; i < gCount; ++i) {
    if (!Entries()[i].coverageDone) {
      // Set before the reading, so a font whose file cannot be read is not tried again on later
      // calls.
      Entries()[i].coverageDone = 1;
      uint8_t* bits = reinterpret_cast<uint8_t*>(IxelNewPtrClear(kCoverageBytes, FourCC("Afn3")));
      char path[4096];
      bool read = false;
      if (bits && FindFaceFilePath(Entries()[i].number, style, path, sizeof path)) {
        size_t n = std::strlen(path);
        if (n > 6 && std::strcmp(path + n - 6, ".dfont") == 0) {
          Handle sfnt = ProcessDFontRes(path, style);
          // Second try when the file yields nothing for the wanted style.
          if (!sfnt) sfnt = ProcessDFontRes(path, -1);
          if (sfnt) {
            read = ReadFontDataCoverage(*sfnt, IxelGetHandleSize(sfnt), bits);
            IxelDisposeHandle(sfnt);
          }
        } else {
          read = ReadFontFileCoverage(path, bits);
        }
      }
      if (read) {
        // The entry owns the bits from here on, and FreeEntryParts releases them.
        Entries()[i].coverage = bits;
      } else {
        IxelDisposePtr(reinterpret_cast<Ptr>(bits));
      }
    }
    const uint8_t* bits = Entries()[i].coverage;
    // Code 0x00E9 is 233, so its bit is number 1 of byte 29.
    if (bits && (bits[character >> 3] >> (character & 7)) & 1) {
      if (name && size > 0) CopyName(name, Entries()[i].name, static_cast<size_t>(size));
      return 1;
    }
  }
  return 0;
}

// ---- Substitution ------------------------------------------------------------------

int16_t LoadFontSubstitutions(const char* text) {
  // The old table goes first, so a null or empty text simply clears it. A line forms one group of
  // names separated by commas, and # starts a comment that runs to the end of the line.
  gSubstitutions = IxelDisposeHandle(gSubstitutions);
  gSubstitutionCount = 0;
  std::vector<Group> groups;
  const char* p = text ? text : "";
  while (*p) {
    Group group;
    while (*p && *p != '\r' && *p != '\n') {
      while (*p == ' ' || *p == '\t') ++p;
      const char* start = p;
      while (*p && *p != ',' && *p != '#' && *p != '\r' && *p != '\n') ++p;
      size_t n = static_cast<size_t>(p - start);
      // Leaves room for the terminator in the 256-byte fields of a row.
      if (n > 255) n = 255;
      if (n > 0) group.emplace_back(start, n);
      if (*p == '#') {
        while (*p && *p != '\r' && *p != '\n') ++p;
      } else if (*p == ',') {
        ++p;
      }
    }
    while (*p == '\r' || *p == '\n') ++p;
    // Lines without names are dropped; FindInstalledSubstitute reads g[0] and needs a first name
    // in each group.
    if (!group.empty()) groups.push_back(std::move(group));
  }
  for (const Group& g : groups) {
    for (const std::string& name : g) {
      // A name found in several groups gets one row, since the search already looks through all
      // groups.
      if (FindRow(name.c_str()) >= 0) continue;
      std::string result;
      std::vector<std::string> tried, expanded;
      FindInstalledSubstitute(name, groups, result, tried, expanded);
      // The substitute is settled now, so the fonts must be in the table beforehand. An installed
      // font gets its own name.
      AppendRow(name.c_str(), result.empty() ? "Default" : result.c_str());
    }
  }
  return 1;
}

// -1 means not listed, 0 nothing installed for it, 1 another font and 2 the font itself.
int16_t FontSubstitutionKind(const char* name) {
  if (!name) return -1;
  int32_t row = FindRow(name);
  if (row < 0) return -1;
  const char* s = Rows()[row].substitute;
  if (std::strcmp(s, "Default") == 0) return 0;
  return strcasecmp(s, name) == 0 ? 2 : 1;
}

int16_t GetFontSubstitute(const char* name, char* substitute) {
  int16_t kind = FontSubstitutionKind(name);
  if (substitute) {
    substitute[0] = 0;
    // A kind of 0 or more proves that the row exists, so FindRow cannot return -1 here.
    if (kind >= 0) CopyName(substitute, Rows()[FindRow(name)].substitute, 256);
  }
  return kind;
}

// Finds a number for a font name in three steps: 0 means the exact font, 1 its listed substitute
// and 2 the default substitute. number and substituteName may be null; substituteName otherwise
// needs 256 bytes. The callback is told about results 1 and 2, not about an exact match.
int16_t GetIDFontSelonNom(const char* name, int16_t* number, char* substituteName) {
  int16_t found = 0;
  if (name && GetFNumExact(name, &found)) {
    if (number) *number = found;
    if (substituteName) substituteName[0] = 0;
    return 0;
  }
  const char* requested = name ? name : "";
  char substitute[256] = "";
  int16_t result = 2;
  int16_t kind = FontSubstitutionKind(requested);
  if (strcasecmp(requested, "Default") != 0 && kind == 1) {
    GetFontSubstitute(requested, substitute);
    if (!GetFNumExact(substitute, &found)) {
      IxelErreur("GetIDFontSelonNom: font '%s' not found", substitute);
      // Number 1 is the last resort, when the substitute is not in the table under that exact
      // name.
      found = 1;
    }
    result = 1;
  } else {
    // The row of "Times New Roman" gives the default substitute.
    char fallback[256] = "";
    // Asking for "Default" reads the row of "Times New Roman". If that font is installed, its own
    // name is the substitute, which differs from the word "Default" and so gives kind 1.
    if (GetFontSubstitute("Default", fallback) >= 1) CopyName(substitute, fallback, sizeof substitute);
    if (!GetFNumExact(substitute, &found)) found = 1;
  }
  if (number) *number = found;
  if (substituteName) CopyName(substituteName, substitute, 256);
  if (gSubstitutionCallback) gSubstitutionCallback(requested, substitute, found, 1);
  return result;
}

void SetFontSubstitutionCallback(FontSubstitutionProc callback) { gSubstitutionCallback = callback; }

// A null name, size or style is not offered in the dialog, which then starts from the port's
// current value. If the dialog reports no choice, the result is 0 and the arguments keep their
// values. name needs kChosenFontNameSize bytes.
Boolean ChooseFontWithDialog(char* name, int16_t* size, int16_t* style, Boolean allowStyle, int16_t minSize,
                             int16_t maxSize, float* sizeOut) {
  FontChoice choice{};
  choice.font = name != nullptr ? FontNameToID(name) : GetPortTextFont();
  choice.size = size != nullptr ? *size : GetPortTextSize();
  choice.style = style != nullptr ? *style : GetPortTextFace();
  int16_t options = 0;
  if (name != nullptr) options |= kFontChooserFonts;
  if (style != nullptr && allowStyle) options |= kFontChooserStyles;
  if (size != nullptr) options |= kFontChooserSizes;
  if (!FontChooserDialog((100 << 16) | 100, "Font", minSize, maxSize, &choice, options)) return 0;
  int16_t resH = 72, resV = 72;
  GetScreenResolution(&resH, &resV);
  // Converts from screen pixels to points: at 96 dpi a choice of 17 gives 12.75, so sizeOut gets
  // 12.75 and size the rounded 13. A resolution of 0 or less leaves the size unscaled.
  const float points = choice.size / (resV > 0 ? resV / 72.0f : 1.0f);
  if (name != nullptr) {
    const char* chosen = FontIDToName(choice.font);
    std::snprintf(name, kChosenFontNameSize, "%s", chosen != nullptr ? chosen : "");
  }
  if (size != nullptr) *size = static_cast<int16_t>(points + 0.5f);
  if (style != nullptr) *style = choice.style;
  if (sizeOut != nullptr) *sizeOut = points;
  return 1;
}
