// Fuzz entry point of the staves' rule, tablature, voice and text records as the native reader
// takes them: the input's first two bytes give the length of a native score file that follows
// (its seeds saved by the program with each record), read into a fresh document; every count
// is checked against its block and each staff's voice, rules and texts are walked. The rest of
// the input, cut at its zero bytes, goes through the language codes both ways and the fragment
// list's text form. (The script types need a score window, which the replay has no display
// for: their members are read by the tests of tests/script/objects.)
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/files/Chargement.h"
#include "engine/links/OstLois.h"
#include "engine/score/Document.h"
#include "engine/score/ParamVoix.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/text/OSTTEXT.h"
#include "FuzzDocument.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// The records' counts the reader left stay within their blocks; every record is reached.
void CheckStaffRecords(PartitionHandle score) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    const PorteeRecord* p = *staff;
    FUZZ_CHECK(p->ruleCount >= 0 && p->textBlockCount >= 0);
    if (p->rules != nullptr) FUZZ_CHECK(IxelGetHandleSize(p->rules) >= p->ruleCount * static_cast<int32_t>(sizeof(LoiRecord)));
    if (p->textBlocks != nullptr) FUZZ_CHECK(IxelGetHandleSize(p->textBlocks) >= p->textBlockCount * static_cast<int32_t>(sizeof(BlocTexte)));
    for (int16_t r = 0; r < (p->rules != nullptr ? p->ruleCount : 0); ++r) FUZZ_CHECK(GetLoiPortee(staff, r) != nullptr);
    for (int16_t b = 0; b < (p->textBlocks != nullptr ? p->textBlockCount : 0); ++b) {
      const BlocTexte* block = GetBlocTexte(staff, b);
      FUZZ_CHECK(block != nullptr);
      if (block->texte != nullptr) FUZZ_CHECK(std::memchr(*block->texte, 0, static_cast<size_t>(IxelGetHandleSize(block->texte))) != nullptr);
    }
    if (p->voiceParams != nullptr) {
      FUZZ_CHECK(IxelGetHandleSize(p->voiceParams) >= kTailleParamVoix);
      const auto* v = reinterpret_cast<const ParamVoixRecord*>(*p->voiceParams);
      FUZZ_CHECK(v->nbFragments >= 0);
      if (v->fragments != nullptr) FUZZ_CHECK(IxelGetHandleSize(v->fragments) >= v->nbFragments * static_cast<int32_t>(sizeof(FragmentVoix)));
      Handle text = FragmentListToText(v->fragments, v->nbFragments);
      FUZZ_CHECK(text != nullptr);
      int16_t count = 0;
      Handle back = FragmentListFromText(*text, IxelGetHandleSize(text), &count);
      FUZZ_CHECK(count == v->nbFragments);
      IxelDisposeHandle(back);
      IxelDisposeHandle(text);
    }
    if (TablatureRecord** tab = GetPartStaffRecord(staff)) FUZZ_CHECK(IxelGetHandleSize(reinterpret_cast<Handle>(tab)) >= static_cast<int32_t>(sizeof(TablatureRecord)));
  }
}

// A code through the language numbers both ways: a number's code reads back as the number.
void CheckLanguageCode(const uint8_t* text, size_t size) {
  char code[128];
  const size_t n = size < sizeof code - 1 ? size : sizeof code - 1;
  std::memcpy(code, text, n);
  code[n] = 0;
  const uint16_t number = LanguageNumberFromCode(code);
  char back[6];
  LanguageCodeFromNumber(number, back);
  FUZZ_CHECK(std::strlen(back) == 5);
  FUZZ_CHECK(LanguageNumberFromCode(back) == number);
  const uint16_t valid = ValidateVoiceLanguage(number);
  FUZZ_CHECK(valid == 0 || valid == number);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  const size_t length = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
  if (length > size - 2) return 0;
  DocumentPartition* doc = fuzzsupport::NewDocument();
  const int32_t before = SetReadVersion(0);
  OuvreFluxTampon(data + 2, static_cast<int32_t>(length));
  const bool ok = LitFichierPartition(doc, true, false, false);
  RestaureFlux();
  if (ok && doc->currentScore != nullptr) CheckStaffRecords(doc->currentScore);
  fuzzsupport::FreeDocument(doc, ok);
  SetReadVersion(before);
  size_t start = 2 + length;
  while (start <= size) {
    const void* zero = start < size ? std::memchr(data + start, 0, size - start) : nullptr;
    const size_t end = zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size;
    CheckLanguageCode(data + start, end - start);
    int16_t count = 0;
    Handle list = FragmentListFromText(reinterpret_cast<const char*>(data + start), static_cast<int32_t>(end - start), &count);
    FUZZ_CHECK(list != nullptr && count >= 0);
    IxelDisposeHandle(list);
    start = end + 1;
  }
  return 0;
}
