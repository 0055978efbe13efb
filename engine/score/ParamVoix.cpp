/*
 * Copies and frees the voice parameters attached to a staff, converts singing-language codes to
 * numbers and back, and writes and reads fragment lists as text. Ownership has three levels: the
 * staff's block owns a fragment list and each fragment owns a sample block, so a copy must
 * duplicate every level and freeing starts from the samples. CopieVoixPortee joins the two,
 * duplicating the source before it releases the target's old voice. Both language functions rely
 * on one table whose order gives the numbers.
 */
#include "engine/score/ParamVoix.h"

#include <cstdio>
#include <cstring>

#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

uint8_t ChantActif = 0;

namespace {
void ResetChantActif() { ChantActif = 0; }
// Initialising this constant is what performs the registration, so no other code has to call it.
[[maybe_unused]] const bool kChantActifReset =
    RegisterStateReset(StateLayer::kEngine, ResetChantActif);
}  // namespace

namespace {

void LibereFragments(Handle list, int16_t count) {
  if (list == nullptr) return;
  int32_t n = IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(FragmentVoix));
  // The smaller of the two sizes wins: a count of 10 over a list holding 4 entries frees 4 sample
  // blocks.
  if (n > count) n = count;
  for (int32_t i = 0; i < n; ++i) {
    FragmentVoix* f = reinterpret_cast<FragmentVoix*>(*list) + i;
    f->echantillons = IxelDisposeHandle(f->echantillons);
  }
  IxelDisposeHandle(list);
}

}  // namespace

// Least form: voice parameters own their fragment list and each fragment's sample block; nothing
//   else of singing exists.
Handle DupliqueParamVoixPortee(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->voiceParams == nullptr) return nullptr;
  Handle src = (*staff)->voiceParams;
  Handle copy = IxelHandToHand(src, FourCC("dvp1"));
  if (copy == nullptr) return nullptr;
  auto* p = reinterpret_cast<ParamVoixRecord*>(*copy);
  Handle list = p->fragments;
  int16_t count = p->nbFragments;
  // The byte copy still names the source's list. Left in place, it would make two staves free the
  // same fragments.
  p->fragments = nullptr;
  if (list == nullptr) return copy;
  Handle dup = IxelHandToHand(list, FourCC("dfu1"));
  if (dup == nullptr) {
    IxelDisposeHandle(copy);
    return nullptr;
  }
  int32_t n = IxelGetHandleSize(dup) / static_cast<int32_t>(sizeof(FragmentVoix));
  if (n > count) n = count;
  // All sample handles are cleared before the first one is copied. If the third of three copies
  // fails, entries 0 and 1 hold their own blocks and entry 2 holds null, so LibereFragments(dup)
  // cannot free the source's samples.
  for (int32_t i = 0; i < n; ++i) reinterpret_cast<FragmentVoix*>(*dup)[i].echantillons = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    Handle buf = reinterpret_cast<FragmentVoix*>(*list)[i].echantillons;
    if (buf == nullptr) continue;
    Handle b = IxelHandToHand(buf, FourCC("dfu2"));
    if (b == nullptr) {
      LibereFragments(dup, count);
      IxelDisposeHandle(copy);
      return nullptr;
    }
    reinterpret_cast<FragmentVoix*>(*dup)[i].echantillons = b;
  }
  reinterpret_cast<ParamVoixRecord*>(*copy)->fragments = dup;
  return copy;
}

// Least form: voice parameters own their fragment list and each fragment's sample block; nothing
//   else of singing exists.
void LibereParamVoixPortee(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->voiceParams == nullptr) return;
  auto* p = reinterpret_cast<ParamVoixRecord*>(*(*staff)->voiceParams);
  LibereFragments(p->fragments, p->nbFragments);
  (*staff)->voiceParams = IxelDisposeHandle((*staff)->voiceParams);
}

bool CopieVoixPortee(PorteeHandle source, PorteeHandle target) {
  if (source == nullptr || target == nullptr || source == target) return true;
  Handle copy = DupliqueParamVoixPortee(source);
  // A null copy means either a source without voice or a failed allocation; only the second is a
  // failure.
  const bool failed = copy == nullptr && (*source)->voiceParams != nullptr;
  LibereParamVoixPortee(target);
  (*target)->voiceParams = copy;
  return !failed;
}

namespace {
// A code's number is its position plus one, so reordering or inserting entries changes the meaning
// of existing numbers. kNbLangues must follow the table's length.
const char* const kCodesLangues[] = {"fre-0", "fre-1", "eng-0", "enu-0", "lat-0", "spa-0",
                                     "ita-0", "fin-0", "jpn-0", "ger-0", "oci-0"};
constexpr uint16_t kNbLangues = 11;
}  // namespace

uint16_t LanguageNumberFromCode(const char* code) {
  if (code == nullptr) return 0;
  for (uint16_t i = 0; i < kNbLangues; ++i)
    if (std::strcmp(code, kCodesLangues[i]) == 0) return static_cast<uint16_t>(i + 1);
  if (std::strlen(code) != 5) return 0;
  // Example: "por-0" has letters 15, 14, 17, giving 10140 + 364 + 17 = 10521, then times 3 plus 0
  // = 31563. The fourth character is not checked.
  const auto c = [&](int i) { return static_cast<uint16_t>(static_cast<uint8_t>(code[i])); };
  // Unsigned 16-bit throughout, as the files' numbers are.
  uint16_t n = static_cast<uint16_t>((c(0) - 'a') * 676u + (c(1) - 'a') * 26u + (c(2) - 'a'));
  n = static_cast<uint16_t>(n * 3u + (c(4) - '0'));
  return n;
}

void LanguageCodeFromNumber(uint16_t number, char* code) {
  if (number >= 1 && number <= kNbLangues) {
    std::memcpy(code, kCodesLangues[number - 1], 6);
    return;
  }
  // Undoes the formula: 31563 / 2028 = 15 (p), 31563 / 78 = 404 and 404 % 26 = 14 (o), 10521 % 26
  // = 17 (r), remainder 0, hence "por-0".
  code[0] = static_cast<char>('a' + number / 2028 % 26);
  code[1] = static_cast<char>('a' + number / 78 % 26);
  code[2] = static_cast<char>('a' + number / 3 % 26);
  code[3] = '-';
  code[4] = static_cast<char>('0' + number % 3);
  code[5] = 0;
}

// Least form: the loaded singing languages are the table's eleven.
uint16_t ValidateVoiceLanguage(uint16_t number) { return number >= 1 && number <= kNbLangues ? number : 0; }

bool IsPorteeChantable(PorteeHandle staff) {
  if (staff == nullptr) return false;
  const PorteeRecord* p = *staff;
  switch (p->kind) {
    case TypePorteePlainChant: return true;
    case TypePorteeNotation: case TypePorteeTablature: case TypePorteePianoRoll:
      return p->lyricsFlag != 0 || p->lyricLineCount != 0;
    case 3: return p->lyricsFlag != 0;
    default: return false;
  }
}

Handle FragmentListToText(Handle fragments, int16_t count) {
  Handle text = IxelNewHandle(0, FourCC("frgt"));
  if (text == nullptr) return nullptr;
  int32_t n = fragments != nullptr ? IxelGetHandleSize(fragments) / static_cast<int32_t>(sizeof(FragmentVoix)) : 0;
  if (n > count) n = count;
  // An empty handle means no fragments, while null means that the handle could not be allocated.
  if (n <= 0) return text;
  char line[64];
  const auto append = [&](const char* s) { IxelPtrAndHand(s, text, static_cast<int32_t>(std::strlen(s))); };
  append("FragmentListStart\n");
  for (int32_t i = 0; i < n; ++i) {
    const FragmentVoix& f = reinterpret_cast<const FragmentVoix*>(*fragments)[i];
    std::snprintf(line, sizeof line, "Fragment %d %d\n", static_cast<int>(f.debut), static_cast<int>(f.longueur));
    append(line);
  }
  append("FragmentListEnd\n");
  return text;
}

Handle FragmentListFromText(const char* text, int32_t length, int16_t* count) {
  *count = 0;
  Handle list = IxelNewHandle(0, FourCC("frgl"));
  if (list == nullptr || text == nullptr) return list;
  bool inList = false;
  int32_t at = 0;
  while (at < length && *count < INT16_MAX) {
    int32_t end = at;
    while (end < length && text[end] != '\n' && text[end] != '\r') ++end;
    char line[128];
    // Longer lines are cut to 127 characters, leaving room for the terminator.
    const int32_t size = end - at < 127 ? end - at : 127;
    std::memcpy(line, text + at, static_cast<size_t>(size));
    line[size] = 0;
    at = end + 1;
    if (std::strcmp(line, "FragmentListStart") == 0) inList = true;
    else if (std::strcmp(line, "FragmentListEnd") == 0) inList = false;
    int start = 0, span = 0;
    // The start marker also reaches this test, but "Fragment" is followed there by a letter
    // instead of a number, so it adds no entry.
    if (!inList || std::sscanf(line, "Fragment %d %d", &start, &span) != 2) continue;
    const FragmentVoix f{nullptr, start, span};
    // On failure the entries already stored are kept, and *count still matches them.
    if (IxelPtrAndHand(&f, list, sizeof f) != 0) break;
    ++*count;
  }
  return list;
}
