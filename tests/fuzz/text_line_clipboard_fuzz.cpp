// Fuzz entry point of the text-line editor's clipboard: arbitrary 'TEXT', 'utxt' and 'styl'
// data pasted into a lyrics line. First byte: bit 0 the text is 'utxt', bit 1 the line is
// UTF-8, bits 2-7 the bar pasted into; second byte: the length of the 'styl' data that ends
// the input (0: none). A refused paste leaves every bar's text as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/editing/SaisieLigne.h"
#include "engine/text/OSTTEXT.h"
#include "fuzz/FuzzScore.h"

namespace {

constexpr int16_t kMesures = 4;

std::vector<std::string> Textes(PorteeHandle staff) {
  std::vector<std::string> t;
  for (int16_t m = 0; m < kMesures; ++m) {
    char b[1024] = "";
    GetTextBlockPlain(staff, 1, m, 0, b, nullptr);
    t.push_back(b);
  }
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool utf16 = (data[0] & 1) != 0;
  SetModeTexteUTF8((data[0] & 2) != 0);
  SetBlocageSyllabes(false);
  const int16_t bar = static_cast<int16_t>((data[0] >> 2) % kMesures);
  const size_t stylLength = std::min<size_t>(data[1], size - 2);
  const char* text = reinterpret_cast<const char*>(data + 2);
  const int32_t textLength = static_cast<int32_t>(size - 2 - stylLength);
  const char* styl = stylLength > 0 ? reinterpret_cast<const char*>(data + size - stylLength) : nullptr;

  fuzzsupport::FuzzScore s(kMesures);
  std::vector<std::pair<int, int>> notes;
  for (int i = 0; i < 3 * kMesures; ++i) notes.push_back({60 + i % 7, i % 3 == 2 ? 80640 : 40320});
  PorteeHandle staff = s.AddStaff(0, notes);
  (*staff)->lyricsFlag = 1;
  InsertTextBlock(staff, 1, 0, 1, "la li lo ", nullptr);
  ContexteSaisieLigne* c = NouveauContexteSaisie(nullptr, staff, 1, bar, 0, false);
  if (c == nullptr) return 0;
  PrepareSaisieMesure(c, false);
  const std::vector<std::string> avant = Textes(staff);
  // The replay main copies each input: lengths past the data are the reader's fault alone.
  std::vector<char> copieTexte(text, text + textLength), copieStyl(styl, styl + stylLength);
  const bool pris = ColleDonneesSaisie(1, c, copieTexte.data(), textLength, utf16,
                                       styl != nullptr ? copieStyl.data() : nullptr, static_cast<int32_t>(stylLength));
  if (!pris && Textes(staff) != avant) std::abort();
  for (int16_t m = 0; m < (*s.score)->measureCount; ++m) {
    char b[1024] = "";
    GetTextBlockPlain(staff, 1, m, 0, b, nullptr);
    if (std::strlen(b) > kTexteSaisieMax) std::abort();
  }
  LibereContexteSaisie(c);
  DisposeTextBlocks(staff);
  SetModeTexteUTF8(false);
  return 0;
}
