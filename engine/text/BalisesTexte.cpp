/*
 * Converts between styled TextEdit records and plain strings that carry their style in bracket
 * tags, and runs the dialogs that edit either. Reading goes through AppliqueBalisesTexte, which
 * keeps a current style and hands each run of text to the record when a tag changes it; writing
 * goes through ConvertitTexteEnBalises, which emits only the differences between neighbouring
 * characters. In both directions a literal opening bracket is doubled. EditeTexteBalise chains the
 * two around the dialog, while DessineTexteBalise only reads, into a temporary record. Alignment
 * travels beside the style, as one value for the whole text.
 */
#include "engine/text/BalisesTexte.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/utils/EngineUtils.h"
#include "engine/layout/Zoom.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/themes/IxelThemeButtons.h"

namespace {

// Longest tag body read, in bytes; RetireCrochets applies the same 255 through its own literal, so
// the two must change together.
constexpr int32_t kTagMax = 255;
constexpr int32_t kTailleEditeur = 8192;
// Twice the editor's size, so that a text too long for the editor measures above 8192 instead of
// being cut at it.
constexpr int32_t kTailleControle = 16384;

// The state in force before any tag; InitStyleBalise gives callers the same values and must stay
// in step.
TextStyle StyleDeDepart() {
  TextStyle s{};
  s.font = 14;
  s.face = 0;
  s.size = 16;
  return s;
}

// The inserted bytes take the style; the insertion point ends after them.
void InsereAvecStyle(TEHandle te, const std::string& chunk, const TextStyle& style) {
  if (chunk.empty()) return;
  int32_t at = (*te)->selStart;
  TEInsert(chunk.data(), static_cast<int32_t>(chunk.size()), te);
  int32_t end = at + static_cast<int32_t>(chunk.size());
  // TESetStyle acts on the selection, so the new bytes are selected first; left selected, they
  // would put the next chunk in front of them instead of behind.
  TESetSelect(at, end, te);
  TESetStyle(kTEStyleAll, &style, false, te);
  TESetSelect(end, end, te);
}

// The first two space-separated words of a tag.
void SepareBalise(const std::string& tag, std::string* keyword, std::string* value) {
  size_t i = 0;
  auto word = [&](std::string* out) {
    while (i < tag.size() && isspace(static_cast<unsigned char>(tag[i]))) ++i;
    size_t from = i;
    while (i < tag.size() && !isspace(static_cast<unsigned char>(tag[i]))) ++i;
    *out = tag.substr(from, i - from);
  };
  // A missing word comes out empty, so "[size]" reaches the size branch with no digits and is
  // refused there.
  word(keyword);
  word(value);
}

// Applies one tag to the state; whether it changed the style.
bool AppliqueBalise(const std::string& tag, TextStyle* style, int16_t* alignment) {
  std::string keyword, value;
  SepareBalise(tag, &keyword, &value);
  static const struct { const char* on; const char* off; uint8_t bit; } kFaces[] = {
      {"b", "/b", 1}, {"i", "/i", 2}, {"u", "/u", 4}};
  // Each face is one bit, switched without touching the others: with bold and italic on (3), "/b"
  // leaves 2.
  for (const auto& f : kFaces) {
    if (keyword == f.on) style->face = static_cast<uint8_t>(style->face | f.bit);
    else if (keyword == f.off) style->face = static_cast<uint8_t>(style->face & ~f.bit);
    else continue;
    return true;
  }
  if (keyword == "font") {
    int16_t number = 0;
    if (!GetFNumExact(value.c_str(), &number)) return false;
    style->font = number;
    return true;
  }
  if (keyword == "size") {
    char* end = nullptr;
    long size = std::strtol(value.c_str(), &end, 10);
    // Tested while still a long, before the narrowing to 16 bits could wrap; a refused size leaves
    // the style as it was.
    if (end == value.c_str() || size < 1 || size > 32767) return false;  // no size a style can hold
    style->size = static_cast<int16_t>(size);
    return true;
  }
  if (keyword == "color") {
    char* end = nullptr;
    unsigned long rgb = std::strtoul(value.c_str(), &end, 16);
    if (end == value.c_str()) return false;
    // Each 8-bit component goes into the high byte of a 16-bit one: FF8000 gives FF00, 8000 and
    // 0000.
    style->color.red = static_cast<uint16_t>(((rgb >> 16) & 0xFF) << 8);
    style->color.green = static_cast<uint16_t>(((rgb >> 8) & 0xFF) << 8);
    style->color.blue = static_cast<uint16_t>((rgb & 0xFF) << 8);
    return true;
  }
  // Falls through to false even when the alignment changes, since no run of text has to end there;
  // the last valid value wins for the whole text.
  if (keyword == "align") {
    if (value == "center") *alignment = 1;
    else if (value == "left") *alignment = 0;
    else if (value == "right") *alignment = -1;
    else if (value == "justify") *alignment = 2;
  }
  return false;
}

// Compares only the high bytes, the part a color tag can carry; a difference in the low bytes
// would otherwise repeat an identical tag.
bool MemeCouleur(const RGBColor& a, const RGBColor& b) {
  return (a.red >> 8) == (b.red >> 8) && (a.green >> 8) == (b.green >> 8) && (a.blue >> 8) == (b.blue >> 8);
}

const char* BaliseAlignement(int16_t alignment) {
  switch (alignment) {
    case 1: return "[align center]";
    case 0: return "[align left]";
    case -1: return "[align right]";
    case 2: return "[align justify]";
    default: return "";
  }
}

// The tags that lead from `before` (null: nothing yet) to `now`.
void AjouteBalises(std::string* out, const TextStyle* before, const TextStyle& now) {
  static const struct { const char* on; const char* off; uint8_t bit; } kFaces[] = {
      {"[b]", "[/b]", 1}, {"[i]", "[/i]", 2}, {"[u]", "[/u]", 4}};
  for (const auto& f : kFaces) {
    bool on = (now.face & f.bit) != 0;
    // Without a previous style the off tags are written too, so a plain first character opens with
    // [/b][/i][/u]. Afterwards only changes appear: from bold to bold italic gives just [i].
    if (before != nullptr && ((before->face & f.bit) != 0) == on) continue;
    *out += on ? f.on : f.off;
  }
  char buffer[300];
  if (before == nullptr || before->font != now.font) {
    char name[256];
    GetFontName(now.font, name);
    std::snprintf(buffer, sizeof buffer, "[font %s]", name);
    *out += buffer;
  }
  if (before == nullptr || before->size != now.size) {
    std::snprintf(buffer, sizeof buffer, "[size %d]", now.size);
    *out += buffer;
  }
  if (before == nullptr || !MemeCouleur(before->color, now.color)) {
    std::snprintf(buffer, sizeof buffer, "[color %02X%02X%02X]", now.color.red >> 8, now.color.green >> 8,
                  now.color.blue >> 8);
    *out += buffer;
  }
}

}  // namespace

void InitStyleBalise(TextStyleRecord* style, int16_t* alignment) {
  if (style != nullptr) *style = TextStyleRecord{14, 0, 16, 0, 0, 0, 0};
  if (alignment != nullptr) *alignment = 0;
}

void AppliqueBalisesTexte(TEHandle te, const char* tagged, int16_t* alignment) {
  if (te == nullptr) return;
  int16_t align = 0;
  TextStyle style = StyleDeDepart();
  if (tagged == nullptr || tagged[0] == 0) {
    // An empty string clears the record and leaves the starting style at the insertion point; the
    // path below inserts at the current selection and deletes nothing itself.
    TESetSelect(0, (*te)->length, te);
    TEDelete(te);
    TESetStyle(kTEStyleAll, &style, false, te);
    if (alignment != nullptr) *alignment = 0;
    return;
  }
  TEInhibitRedraw(te);
  std::string chunk;
  for (size_t i = 0; tagged[i] != 0;) {
    if (tagged[i] != '[') {
      chunk += tagged[i++];
      continue;
    }
    if (tagged[i + 1] == '[') {
      chunk += '[';
      i += 2;
      continue;
    }
    size_t j = i + 1;
    std::string tag;
    while (tagged[j] != 0 && tagged[j] != ']' && static_cast<int32_t>(tag.size()) < kTagMax) tag += tagged[j++];
    // An unclosed tag ends at the end of the string or after 255 bytes, and whatever follows that
    // limit is read as ordinary text.
    if (tagged[j] == ']') ++j;
    i = j;
    // The tag works on a copy because the pending chunk still belongs to the old style. In
    // "a[b]c", "a" goes in plain when the tag is met and "c" goes in bold after the loop. Align,
    // unknown and refused tags vanish from the text without ending the chunk.
    TextStyle next = style;
    if (AppliqueBalise(tag, &next, &align)) {
      InsereAvecStyle(te, chunk, style);
      chunk.clear();
      style = next;
    }
  }
  InsereAvecStyle(te, chunk, style);
  TEAllowRedraw(te);
  if (alignment != nullptr) *alignment = align;
}

void DessineTexteBalise(const char* tagged, const Rect* box) {
  if (tagged == nullptr || tagged[0] == 0 || box == nullptr) return;
  TEHandle te = TEStyleNew(box, box);
  if (te == nullptr) return;
  // Set before the text goes in, so that its bytes are taken as UTF-8.
  TESetUTF8Mode(te, true);
  int16_t alignment = 0;
  AppliqueBalisesTexte(te, tagged, &alignment);
  TESetAlignment(alignment, te);
  TEUpdate(box, te);
  TEDispose(te);
}

// Returns the bytes written without the terminator; 0, with an empty string, for an empty record
// or when even the alignment tag does not fit.
int32_t ConvertitTexteEnBalises(char* out, TEHandle te, int16_t alignment, int32_t size) {
  if (out == nullptr || size <= 0) return 0;
  out[0] = 0;
  if (te == nullptr || (*te)->length <= 0) return 0;
  std::string result = BaliseAlignement(alignment);
  if (static_cast<int32_t>(result.size()) > size - 1) return 0;
  const bool utf8 = TEIsUTF8(te);
  TextStyle previous{};
  bool first = true;
  const int32_t length = (*te)->length;
  for (int32_t i = 0; i < length;) {
    // n is the byte length of one character: in UTF-8 the continuation bytes (10xxxxxx) join their
    // lead byte, so C3 A9 counts as 2.
    int32_t n = 1;
    if (utf8)
      while (i + n < length && (static_cast<uint8_t>((*(*te)->hText)[i + n]) & 0xC0) == 0x80) ++n;
    TextStyle now{};
    TEGetStyle(i, &now, nullptr, nullptr, te);
    std::string piece;
    AjouteBalises(&piece, first ? nullptr : &previous, now);
    for (int32_t k = 0; k < n; ++k) {
      char c = (*(*te)->hText)[i + k];
      piece += c;
      if (c == '[') piece += '[';
    }
    // Tags and character are added together or not at all, so a full buffer cuts the text between
    // characters, never inside a tag or a UTF-8 sequence.
    if (static_cast<int64_t>(result.size()) + static_cast<int64_t>(piece.size()) > size - 1) break;
    result += piece;
    previous = now;
    first = false;
    i += n;
  }
  std::memcpy(out, result.data(), result.size());
  out[result.size()] = 0;
  return static_cast<int32_t>(result.size());
}

// Keeps the text and drops the tags, known or not: "[b]Hi[/b] [[x]" becomes "Hi [x]". A null text
// gives an empty string, and the output stops at size - 1 bytes.
void RetireCrochets(const char* text, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  int32_t n = 0;
  for (size_t i = 0; text != nullptr && text[i] != 0 && n < size - 1;) {
    if (text[i] != '[') {
      out[n++] = text[i++];
      continue;
    }
    if (text[i + 1] == '[') {
      out[n++] = '[';
      i += 2;
      continue;
    }
    size_t j = i + 1;
    while (text[j] != 0 && text[j] != ']' && j - i < 256) ++j;
    i = text[j] == ']' ? j + 1 : j;
  }
  out[n] = 0;
}

// Measures the text in tagged form, since tags and doubled brackets count towards the limit; a
// failed allocation refuses the text.
bool LongueurBaliseAdmise(TEHandle te, int32_t used, int32_t limit) {
  char* area = reinterpret_cast<char*>(IxelNewPtr(kTailleControle, FourCC("tagl")));
  if (area == nullptr) return false;
  int32_t length = ConvertitTexteEnBalises(area, te, 0, kTailleControle);
  IxelDisposePtr(area);
  return static_cast<int64_t>(length) - used < limit;
}

namespace {

// A styled record for the dialogs, in the interface font at size 12, 500 wide.
TEHandle NouvelEditeur() {
  Rect r{0, 0, 300, 500};
  TEHandle te = TEStyleNew(&r, &r);
  if (te == nullptr) return nullptr;
  TESetUTF8Mode(te, true);
  TextStyle base{};
  base.font = GetReglagesInterface()->font;
  base.size = 12;
  TESetStyle(kTEStyleAll, &base, false, te);
  return te;
}

constexpr char kExempleLatin[] =
    "Post emensos insuperabilis expeditionis eventus languentibus partium animis, quas periculorum "
    "varietas fregerat et laborum, nondum tubarum cessante clangore vel milite locato per stationes "
    "hibernas, fortunae saevientis procellae tempestates alias rebus infudere communibus per multa "
    "illa et dira facinora Caesaris Galli, qui ex squalore imo miseriarum in aetatis adultae "
    "primitiis ad principale culmen insperato saltu provectus ultra terminos potestatis delatae "
    "procurrens asperitate nimia cuncta foedabat. propinquitate enim regiae stirpis gentilitateque "
    "etiam tum Constantini nominis efferebatur in fastus, si plus valuisset, ausurus hostilia in "
    "auctorem suae felicitatis, ut videbatur.";
// Checks the length without the terminator, so an edit to the sample must update this number as
// well.
static_assert(sizeof kExempleLatin - 1 == 688);

}  // namespace

int16_t EditeTexteBalise(const char* title, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  const int32_t savedZoom = GetZoomResolution();
  // The dialog runs at a resolution of 72; the saved value is put back below, whether or not the
  // editor could be created.
  SetZoomResolution(72);
  int16_t result = 0;
  if (TEHandle te = NouvelEditeur()) {
    int16_t alignment = 0;
    AppliqueBalisesTexte(te, buffer, &alignment);
    DialogueTexteStyle params{title, 107, 1125, kTailleEditeur, LongueurBaliseAdmise, 1};
    result = DialogueEditionTexte(&params, te, &alignment);
    // The buffer is both source and destination: it is rewritten only on result 1, and otherwise
    // keeps the caller's text.
    if (result == 1) ConvertitTexteEnBalises(buffer, te, alignment, size < kTailleEditeur ? size : kTailleEditeur);
    TEDispose(te);
  }
  SetZoomResolution(savedZoom);
  return result;
}

// Lets the user style a sample text and reads the style back from its first character, whatever
// the result; the alignment chosen is not returned.
int16_t DialogueStyleTexteExemple(const char* title, TextStyleRecord* style, void*) {
  if (style == nullptr) return 0;
  TEHandle te = NouvelEditeur();
  if (te == nullptr) return 0;
  TESetText(kExempleLatin, static_cast<int32_t>(sizeof kExempleLatin - 1), te);
  TextStyle s{style->font, style->face, style->size, {style->red, style->green, style->blue}, style->spacing};
  // The whole sample is selected so that the style covers it, then the selection is collapsed to
  // the start before the dialog opens.
  TESetSelect(0, (*te)->length, te);
  TESetStyle(kTEStyleAll, &s, false, te);
  TESetSelect(0, 0, te);
  int16_t alignment = 0;
  DialogueTexteStyle params{title, 107, 1125, 0, nullptr, 0};
  int16_t result = DialogueEditionTexte(&params, te, &alignment);
  TextStyle first{};
  TEGetStyle(0, &first, nullptr, nullptr, te);
  *style = TextStyleRecord{first.font, first.face, first.size, first.color.red, first.color.green,
                           first.color.blue, first.lineSpacing};
  TEDispose(te);
  return result;
}
