// Byte writers of standard MIDI files, for tests and benchmarks: variable-length numbers,
// big-endian words, chunks, the header and a track of timed events closed by its end event.
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

namespace testsupport {
namespace octetsmidi {

inline void Variable(std::vector<uint8_t>* o, uint32_t v) {
  uint8_t b[5];
  int n = 0;
  b[n++] = static_cast<uint8_t>(v & 0x7F);
  while ((v >>= 7) != 0) b[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
  while (n > 0) o->push_back(b[--n]);
}

inline void Mot32(std::vector<uint8_t>* o, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) o->push_back(static_cast<uint8_t>(v >> s));
}

// A chunk: its four-letter id, its length and its body.
inline void Bloc(std::vector<uint8_t>* fichier, const char* id, const std::vector<uint8_t>& corps) {
  fichier->insert(fichier->end(), id, id + 4);
  Mot32(fichier, static_cast<uint32_t>(corps.size()));
  fichier->insert(fichier->end(), corps.begin(), corps.end());
}

// The header chunk: the format, the track count and the ticks a quarter.
inline std::vector<uint8_t> Entete(uint16_t format, uint16_t pistes, uint16_t division) {
  const uint8_t o[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6,
                       static_cast<uint8_t>(format >> 8), static_cast<uint8_t>(format),
                       static_cast<uint8_t>(pistes >> 8), static_cast<uint8_t>(pistes),
                       static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)};
  return std::vector<uint8_t>(std::begin(o), std::end(o));
}

// An event at an absolute tick.
struct Evenement {
  uint32_t temps;
  std::vector<uint8_t> octets;
};

// A track of events in time order, its end event at tick `fin` (right after the last event when
// `fin` is not past it).
inline void Piste(std::vector<uint8_t>* fichier, const std::vector<Evenement>& ev, uint32_t fin = 0) {
  std::vector<uint8_t> corps;
  uint32_t avant = 0;
  for (const Evenement& e : ev) {
    Variable(&corps, e.temps - avant);
    avant = e.temps;
    corps.insert(corps.end(), e.octets.begin(), e.octets.end());
  }
  Variable(&corps, fin > avant ? fin - avant : 0);
  corps.insert(corps.end(), {0xFF, 0x2F, 0x00});
  Bloc(fichier, "MTrk", corps);
}

}  // namespace octetsmidi
}  // namespace testsupport
