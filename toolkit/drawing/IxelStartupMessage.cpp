#include "toolkit/drawing/IxelStartupMessage.h"

#include <cstring>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Stays across resets: the start-up message, shown once.
Handle gStartupText = nullptr;  // 'Agr1'
}

// Least form: appends to the start-up message handle ('Agr1'); nothing shows that text yet.
void AppendStartupMessage(const char* text) {
  if (!text) return;
  if (!gStartupText) gStartupText = IxelNewHandle(0, FourCC("Agr1"));
  if (!gStartupText) return;
  IxelPtrAndHand(text, gStartupText, static_cast<int32_t>(strlen(text)));
  IxelPtrAndHand("\r\n", gStartupText, 2);
}

bool TakeStartupMessages(char* out, int32_t size) {
  if (!gStartupText || !out || size <= 0) return false;
  int32_t n = IxelGetHandleSize(gStartupText);
  if (n >= 2) n -= 2;
  if (n > size - 1) n = size - 1;
  memcpy(out, *gStartupText, static_cast<size_t>(n));
  out[n] = 0;
  gStartupText = IxelDisposeHandle(gStartupText);
  return true;
}
