// A generated MIDI file that plays many instruments in turn, as a sound-set demonstration file
// does: a conductor track (4/4, 120 a minute) and one track per instrument, each with its own
// bank and program, playing a chord then a quarter note a beat through its share of the beats.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "OctetsMidi.h"

namespace testsupport {

// Format 1, 480 ticks a quarter; instrument k plays beats [k * beats / instruments, (k + 1) *
// beats / instruments), at least one, of the 4 x bars beats, on channel k % 15 (never the drum
// channel), bank k / 128, program k % 128.
inline std::vector<uint8_t> MidiInstrumentsEnTour(int instruments, int bars) {
  using namespace octetsmidi;
  // Each note is played a little short of its beat, as a player would: the import quantizes.
  constexpr uint32_t kNoire = 480, kMesure = 4 * kNoire, kJoue = kNoire - 20;
  const uint32_t fin = static_cast<uint32_t>(bars) * kMesure;
  const int pistes = instruments + 1;
  std::vector<uint8_t> o = Entete(1, static_cast<uint16_t>(pistes), 480);
  Piste(&o, {{0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}}, {0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}}}, fin);
  for (int k = 0; k < instruments; ++k) {
    const uint8_t c = static_cast<uint8_t>(k % 15 < 9 ? k % 15 : k % 15 + 1);
    std::vector<Evenement> ev = {{0, {static_cast<uint8_t>(0xB0 | c), 0, static_cast<uint8_t>((k / 128) % 128)}},
                                 {0, {static_cast<uint8_t>(0xC0 | c), static_cast<uint8_t>(k % 128)}}};
    const int temps = 4 * bars, premier = k * temps / instruments, dernier = (k + 1) * temps / instruments;
    for (int n = premier; n < std::max(dernier, premier + 1); ++n) {
      const uint32_t t = static_cast<uint32_t>(n) * kNoire;
      const uint8_t cle = static_cast<uint8_t>(48 + (k * 5 + n) % 36);
      const bool accord = n == premier;
      ev.push_back({t, {static_cast<uint8_t>(0x90 | c), cle, 90}});
      if (accord) {
        ev.push_back({t, {static_cast<uint8_t>(0x90 | c), static_cast<uint8_t>(cle + 4), 90}});
        ev.push_back({t, {static_cast<uint8_t>(0x90 | c), static_cast<uint8_t>(cle + 7), 90}});
      }
      ev.push_back({t + kJoue, {static_cast<uint8_t>(0x80 | c), cle, 0}});
      if (accord) {
        ev.push_back({t + kJoue, {static_cast<uint8_t>(0x80 | c), static_cast<uint8_t>(cle + 4), 0}});
        ev.push_back({t + kJoue, {static_cast<uint8_t>(0x80 | c), static_cast<uint8_t>(cle + 7), 0}});
      }
    }
    Piste(&o, ev, fin);
  }
  return o;
}

}  // namespace testsupport
