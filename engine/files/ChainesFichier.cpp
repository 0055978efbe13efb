/*
 * Reads a string from the current stream and rewrites it in the caller's buffer, by a path the
 * read version chooses: styled text goes through a style handle and back, older text through
 * TextToUTF8. When a conversion yields nothing, the text stays as read and the result is still
 * true.
 */
#include "engine/files/ChainesFichier.h"

#include <cstdio>
#include <cstring>

#include "engine/layout/Zoom.h"
#include "engine/stream/CodecTexteStyle.h"
#include "engine/stream/RapportPolices.h"
#include "engine/text/TexteStyle.h"
#include "engine/stream/ChampsFlux.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

void RapportPolice(const char* stored, const char* used, bool replaced) {
  char text[600];
  if (replaced)
    std::snprintf(text, sizeof text, "%s=>%s", stored, used);
  else
    std::snprintf(text, sizeof text, "%s", stored);
  AjouteRapportPolice(text, replaced ? 1 : 0);
}

// Needs size of at least 1 for the final zero. With size 10, a text of 14 bytes keeps its first 9.
void CopieCoupee(char* buffer, int32_t size, const char* text, int32_t length) {
  int32_t n = length < size - 1 ? length : size - 1;
  if (n < 0) n = 0;
  std::memmove(buffer, text, static_cast<size_t>(n));
  buffer[n] = 0;
}

}  // namespace

bool ReadStringNormalisee(char* buffer, int32_t size) {
  if (!ReadString(buffer, size)) return false;
  if (size <= 0) return true;
  if (GetReadVersion() >= kVersionSansControles) {
    if (!IsStyledText(buffer)) return true;
    int32_t zoom = GetZoomResolution();
    SetZoomResolution(72);
    SetRapportPoliceCallback(RapportPolice);
    TEStyleRecordHandle style = CvtTextDataToStyleHandle(buffer);
    SetRapportPoliceCallback(nullptr);
    if (style != nullptr) {
      Handle bloc = CvtStyleHandleToTextData(style, nullptr);
      TEDisposeStyle(style);
      if (bloc != nullptr) {
        const char* plain = StyledTextPlainPart(buffer);
        int32_t lp = static_cast<int32_t>(std::strlen(plain));
        // The plain part still lies in buffer, so it is appended to the block before buffer is
        // overwritten. Its zero goes along, hence the - 1 below.
        IxelPtrAndHand(plain, bloc, lp + 1);
        if (MemError() == noErr) CopieCoupee(buffer, size, *bloc, IxelGetHandleSize(bloc) - 1);
        IxelDisposeHandle(bloc);
      }
    }
    // Reached whether or not the conversion worked, so the caller's zoom resolution comes back.
    SetZoomResolution(zoom);
    return true;
  }
  int32_t n = 0;
  char* utf8 = TextToUTF8(buffer, 0, static_cast<int32_t>(std::strlen(buffer)) + 1, &n);
  if (utf8 != nullptr) {
    CopieCoupee(buffer, size, utf8, static_cast<int32_t>(strnlen(utf8, static_cast<size_t>(n > 0 ? n : 0))));
    ReleaseConvertedString(utf8);
  }
  return true;
}
