/*
 * Splits a text into its optional leading style block and the plain text after it, with
 * StyledTextStyleLength deciding where the block ends.
 */
#include "engine/score/PrefixeTexteStyle.h"

#include <cstring>

namespace {

constexpr uint8_t kMarque = 0x01;
constexpr uint8_t kFinBloc = 0x02;

}  // namespace

bool IsStyledText(const char* text) { return text != nullptr && static_cast<uint8_t>(text[0]) == kMarque; }

int32_t StyledTextStyleLength(const char* text) {
  if (!IsStyledText(text)) return 0;
  int32_t i = 1;
  while (text[i] != 0 && static_cast<uint8_t>(text[i]) != kFinBloc) ++i;
  // Bytes 1, 65, 2, 66 give 3, closing byte included. An unclosed block reaches the terminator,
  // which leaves an empty plain text.
  return text[i] == 0 ? i : i + 1;
}

const char* StyledTextPlainPart(const char* text) {
  if (text == nullptr) return "";
  return text + StyledTextStyleLength(text);
}

const char* StyledTextPlainPartLength(const char* text, int32_t length, int32_t* plainLength) {
  int32_t bloc = StyledTextStyleLength(text);
  if (plainLength) *plainLength = length - bloc > 0 ? length - bloc : 0;
  return StyledTextPlainPart(text);
}

int32_t StyledTextPlainLength(const char* text) {
  return static_cast<int32_t>(std::strlen(StyledTextPlainPart(text)));
}
