/*
 * Looks up numbered interface strings in 'STR#' and 'STRc' resources and recodes the list entries
 * between their stored encoding and UTF-8. The language number selects the converter, Shift-JIS
 * for 5 and MacRoman otherwise. List lookups write their answer into one static buffer, so a
 * caller must use or copy it before the next lookup. Searches go either through the normal
 * resource lookup or file by file down the open chain. Formats read from lists are checked against
 * the arguments expected before they are handed out.
 */
#include "engine/language/Messages.h"

#include <cstdio>
#include <cstring>

#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/strings/StringLists.h"
#include "toolkit/strings/StringUtilities.h"

// Only the value 5 is tested here, so while the language is unknown (-1) strings are converted as
// MacRoman.
int16_t LangueProgramme = -1;

namespace {

// Stays across resets: scratch buffers of the answers.
char TamponChaine[kTailleTamponChaine];
// Only GetChaineRessourceC writes here, so its answer survives calls to the list getters.
char TamponChaineC[512];

const char* ChaineConvertie(int16_t id, int16_t index) {
  TamponChaine[0] = 0;
  GetIndString(TamponChaine, id, index);
  return ConvertitChaineInterface(TamponChaine);
}

// Shift-JIS and UTF-8 in place through a converter that returns a copy; the terminator
// is converted too.
char* ConvertitParCopie(char* text, char* (*convert)(const char*, int32_t, int32_t, int32_t*)) {
  int32_t n = 0;
  int32_t length = static_cast<int32_t>(std::strlen(text));
  char* converted = convert(text, 0, length + 1, &n);
  if (converted != nullptr) {
    std::memcpy(text, converted, static_cast<size_t>(n));
    // n counts the converted terminator: three bytes of text give n = 4 and the zero goes to
    // text[3]. A result of no bytes leaves an empty string.
    text[n > 0 ? n - 1 : 0] = 0;
    ReleaseConvertedString(converted);
  }
  return text;
}

// The files of the resource chain that hold list id, top first.
int32_t FichiersAvecListe(int16_t id, int16_t* refs, int32_t max) {
  int32_t n = 0;
  // Get1Resource looks only in the current file, so each file is made current in turn and the
  // caller's is put back afterwards.
  const int16_t garde = CurResFile();
  for (ResourceMap* m = GetResFileMap(TopResFile()); m != nullptr && n < max; m = m->next) {
    UseResFile(m->refNum);
    if (Get1Resource(FourCC("STR#"), id) != nullptr) refs[n++] = m->refNum;
  }
  UseResFile(garde);
  return n;
}

// Entry index of the list in file ref, converted, into TamponChaine; false when missing.
bool ChaineDuFichier(int16_t ref, int16_t id, int16_t index) {
  TamponChaine[0] = 0;
  const int16_t garde = CurResFile();
  UseResFile(ref);
  Handle list = Get1Resource(FourCC("STR#"), id);
  // Restored before the checks, so that every early return leaves the caller's current file in
  // place.
  UseResFile(garde);
  if (list == nullptr || *list == nullptr || index < 1) return false;
  const int32_t taille = IxelGetHandleSize(list);
  const auto* p = reinterpret_cast<const unsigned char*>(*list);
  // The list starts with a big-endian 16-bit count, followed by entries that each carry a length
  // byte.
  if (taille < 2 || index > ((p[0] << 8) | p[1])) return false;
  int32_t at = 2;
  // Skips the entries before the wanted one. If entry 1 is 2 bytes long, entry 2 starts at 2 + 1 +
  // 2 = 5.
  for (int16_t i = 1; i < index; ++i) {
    if (at >= taille) return false;
    at += 1 + p[at];
  }
  if (at >= taille || at + 1 + p[at] > taille) return false;
  std::memcpy(TamponChaine, p + at + 1, p[at]);
  TamponChaine[p[at]] = 0;
  ConvertitChaineInterface(TamponChaine);
  return true;
}

// Bounds the refs arrays; holders of a list beyond the 64th from the top are not looked at.
constexpr int32_t kFichiersMax = 64;

}  // namespace

char* ConvertitChaineInterface(char* text) {
  if (text == nullptr) return text;
  return LangueProgramme == 5 ? ConvertitParCopie(text, ShiftJISToUTF8) : MacRomanToUTF8InPlace(text);
}

char* ConvertitChaineInterfaceAlt(char* text) { return ConvertitChaineInterface(text); }

char* ConvertitChaineExterne(char* text) {
  if (text == nullptr) return text;
  return LangueProgramme == 5 ? ConvertitParCopie(text, UTF8ToShiftJIS) : UTF8ToMacRomanInPlace(text);
}

const char* GetChaineMessage(int16_t n) {
  if (n < 0) {
    TamponChaine[0] = 0;
    return TamponChaine;
  }
  // Message 612, for example, is entry 112 of list 1001.
  return n < 500 ? ChaineConvertie(1000, n) : ChaineConvertie(1001, static_cast<int16_t>(n - 500));
}

const char* GetChaineListe(int16_t id, int16_t index) { return ChaineConvertie(id, index); }

const char* GetChaineListeBrute(int16_t id, int16_t index) {
  TamponChaine[0] = 0;
  GetIndString(TamponChaine, id, index);
  return TamponChaine;
}

const char* GetChaineListe1004(int16_t index) { return ChaineConvertie(1004, index); }

int16_t NbChainesListe(int16_t id) {
  Handle list = GetResource(FourCC("STR#"), id);
  if (list == nullptr || *list == nullptr || IxelGetHandleSize(list) < 2) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(*list);
  return static_cast<int16_t>((p[0] << 8) | p[1]);
}

// Compares stored bytes, so text must be in the list's own encoding. With kChercheDebut the entry
// must be the beginning of text, not the reverse: entry "Do" matches text "Dominant".
int16_t ChercheChaineListe(int16_t id, const char* text, int16_t flags) {
  if (text == nullptr) return 0;
  int16_t count = NbChainesListe(id);
  char wanted[kTailleTamponChaine];
  // A copy is needed because text may be an earlier getter's answer, which the loop overwrites,
  // and because the accent folding works in place.
  std::snprintf(wanted, sizeof wanted, "%s", text);
  if (flags & kChercheSansAccents) StrToUpperNoAccent(wanted);
  // The i > 0 test ends the loop if i wraps after 32767.
  for (int16_t i = 1; i <= count && i > 0; ++i) {
    GetChaineListeBrute(id, i);
    if (flags & kChercheSansAccents) StrToUpperNoAccent(TamponChaine);
    size_t n = std::strlen(TamponChaine);
    bool same = (flags & kChercheDebut) ? std::strncmp(TamponChaine, wanted, n) == 0
                                        : std::strcmp(TamponChaine, wanted) == 0;
    if (same) return i;
  }
  return 0;
}

// text must not point into the shared buffer, since each entry tried is written there.
int16_t ChercheChaineListeToutesLangues(int16_t id, const char* text) {
  if (text == nullptr || text[0] == 0) return 0;
  int16_t refs[kFichiersMax];
  const int32_t n = FichiersAvecListe(id, refs, kFichiersMax);
  for (int32_t f = 0; f < n; ++f)
    for (int16_t i = 1; ChaineDuFichier(refs[f], id, i); ++i)
      if (std::strcmp(TamponChaine, text) == 0) return i;
  return 0;
}

const char* GetChaineListeProgramme(int16_t id, int16_t index) {
  int16_t refs[kFichiersMax];
  const int32_t n = FichiersAvecListe(id, refs, kFichiersMax);
  // ChaineDuFichier is not called when no file holds the list, so the previous answer has to be
  // cleared here.
  if (n == 0 || !ChaineDuFichier(refs[n - 1], id, index)) TamponChaine[0] = 0;
  return TamponChaine;
}

const char* GetChaineRessourceC(int16_t id) {
  TamponChaineC[0] = 0;
  if (id == 0) return TamponChaineC;
  Handle h = GetResource(FourCC("STRc"), id);
  if (h == nullptr || *h == nullptr) return TamponChaineC;
  int32_t size = IxelGetHandleSize(h);
  int32_t n = 0;
  // Stops at the terminator, the resource's end or the buffer's end.
  while (n < size && n < static_cast<int32_t>(sizeof TamponChaineC) - 1 && (*h)[n] != 0) {
    TamponChaineC[n] = (*h)[n];
    ++n;
  }
  TamponChaineC[n] = 0;
  return TamponChaineC;
}

// Walks the format and matches each conversion to the next letter of expected: "%-5.2f of %ld"
// conforms to "fl".
bool FormatConforme(const char* format, const char* expected) {
  if (format == nullptr || expected == nullptr) return false;
  const char* want = expected;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    // Flags, width and precision; '*' would read an argument of its own.
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    char kind = 0;
    // A single l is accepted before d, i, u or x only; "%lld" and "%ls" leave kind at 0 and are
    // refused.
    if (*p == 'l' && p[1] != 0 && std::strchr("diux", p[1])) {
      kind = 'l';
      ++p;
    } else if (*p && std::strchr("diuxXc", *p)) {
      kind = 'd';
    } else if (*p == 's') {
      kind = 's';
    } else if (*p && std::strchr("fgeFGE", *p)) {
      kind = 'f';
    }
    // Also refuses '*', a lone '%' at the end, and a conversion beyond the last expected letter.
    if (kind == 0 || *want != kind) return false;
    ++want;
    if (*p == 0) return false;
  }
  // Letters left over mean the format has too few conversions.
  return *want == 0;
}

// fallback is returned unchecked, so it must itself suit the arguments.
const char* FormatMessage(int16_t n, const char* expected, const char* fallback) {
  const char* text = GetChaineMessage(n);
  return text[0] != 0 && FormatConforme(text, expected) ? text : fallback;
}

const char* FormatListe(int16_t id, int16_t index, const char* expected, const char* fallback) {
  const char* text = GetChaineListe(id, index);
  return text[0] != 0 && FormatConforme(text, expected) ? text : fallback;
}

