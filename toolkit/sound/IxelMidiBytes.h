// The data bytes that follow a MIDI status byte.
#pragma once

#include <cstdint>

// 2 for note off/on, key pressure, controller and pitch bend, 1 for program change and
// channel pressure, 0 for a system status or a byte that is not a status.
inline int32_t MidiDataBytes(uint8_t status) {
  switch (status & 0xF0) {
    case 0x80: case 0x90: case 0xA0: case 0xB0: case 0xE0: return 2;
    case 0xC0: case 0xD0: return 1;
    default: return 0;
  }
}
