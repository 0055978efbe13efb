// Fuzz entry point of the key translation: X clients can send any key event (XSendEvent),
// so the translation, the dead-key sequences and the Alt codes take any series of symbols,
// characters and presses. Each record is 6 bytes: symbol (32-bit little-endian),
// character, flags (bit 0 press, bit 1 releases Alt after the key, bit 3 asks the name of
// the symbol's low byte as a key code, once an input: a name search can scan every symbol).
#include <cstddef>
#include <cstdint>

#include "toolkit/events/IxelEvents.h"
#include "toolkit/platform/IxelEventPump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetKeyMapBit(-1, false);
  bool named = false;
  for (size_t at = 0; at + 6 <= size; at += 6) {
    uint32_t symbol = data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
    uint8_t ch = data[at + 4], flags = data[at + 5];
    SetKeyMapBit(static_cast<int32_t>(symbol & 0x7FFFFFFF), (flags & 1) != 0);
    TranslateKey(KeyCodeOfSymbol(symbol), symbol, ch, (flags & 1) != 0);
    if (flags & 2) ReleaseModifier(0x800);
    if ((flags & 8) && !named) {
      named = true;
      char name[32];
      GetKeyCodeName(static_cast<int16_t>(symbol & 0xFF), name, sizeof name);
    }
  }
  FlushEvents(everyEvent, 0);
  return 0;
}
