#include "toolkit/drawing/IxelStartupMessage.h"

#include <cstring>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
Handle gStartupText = nullptr;  // 'Agr1'
}

void AppendStartupMessage(const char* text) {
  if (!text) return;
  if (!gStartupText) gStartupText = IxelNewHandle(0, FourCC("Agr1"));
  if (!gStartupText) return;
  IxelPtrAndHand(text, gStartupText, static_cast<int32_t>(strlen(text)));
  IxelPtrAndHand("\r\n", gStartupText, 2);
}
