/*
 * Measures a text by setting its style on the current port, taking the widest line and multiplying
 * the line count by one line height, then puts the port's text state and colour back.
 */
#include "engine/text/MesureTexte.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/text/DessinTextes.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelTextState.h"

// Least form: the first run's style for the whole text, lines cut at returns only; inline symbols
//   and "$" codes are not measured.
void MesureTexteStyleRecord(const char* text, int32_t length, const TextStyleRecord* style, int32_t* width,
                            int32_t* height, int16_t) {
  // Set first, so a null text reports 0 by 0. An empty text still counts as one line high.
  if (width) *width = 0;
  if (height) *height = 0;
  if (text == nullptr) return;
  int32_t n = 0;
  const char* plain = StyledTextPlainPartLength(text, length < 0 ? static_cast<int32_t>(std::strlen(text)) : length, &n);
  TextStyleRecord s{};
  // The text's own style wins over the caller's; with neither, the zeroed record gets size 12.
  if (!GetStyledTextStyleAt(text, 0, &s) && style != nullptr) s = *style;
  if (s.size == 0) s.size = 12;
  TextStateRecord saved{};
  SaveTextState(&saved);
  RGBColor encre{};
  GetForeColor(&encre);
  AppliqueStyleTexte(&s);
  FontInfo info{};
  GetFontInfo(&info);
  const int32_t ligne = std::max<int32_t>(info.ascent + info.descent + info.leading, s.size);
  int32_t lignes = 1, large = 0;
  // Going on to i == n closes the last line, which has no return: "a\nbc" gives two lines, "a\n"
  // also two.
  for (int32_t from = 0, i = 0; i <= n; ++i) {
    if (i < n && plain[i] != '\r' && plain[i] != '\n') continue;
    large = std::max<int32_t>(large, static_cast<int32_t>(MeasureUTF8TextWidth(plain, from, i - from) + 0.5f));
    if (i < n) ++lignes;
    from = i + 1;
  }
  RestoreTextState(&saved);
  RGBForeColor(&encre);
  if (width) *width = large;
  if (height) *height = lignes * ligne;
}
