// Style (.sty) and song (.sg, .mg) files of the band-arrangement format, written for tests:
// the unpacked layout filled field by field, then zero-run packed.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// 0 then n stands for n zeros (at most 255 a pair); from `limit` bytes of output on (negative:
// never) the bytes are written as they are.
inline std::vector<uint8_t> PacteZeros(const std::vector<uint8_t>& d, int64_t limit = -1) {
  std::vector<uint8_t> r;
  const size_t fin = limit < 0 ? d.size() : std::min(d.size(), static_cast<size_t>(limit));
  size_t i = 0;
  while (i < fin) {
    if (d[i] != 0) {
      r.push_back(d[i++]);
      continue;
    }
    size_t n = 0;
    while (i + n < fin && d[i + n] == 0 && n < 255) ++n;
    r.push_back(0);
    r.push_back(static_cast<uint8_t>(n));
    i += n;
  }
  r.insert(r.end(), d.begin() + static_cast<std::ptrdiff_t>(fin), d.end());
  return r;
}

struct StyleBande {
  std::vector<uint8_t> d = std::vector<uint8_t>(12500, 0);
  uint16_t blocs = 0;

  void Mot(size_t at, uint16_t v) {
    Taille(at + 2);
    d[at] = static_cast<uint8_t>(v);
    d[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void Octet(size_t at, uint8_t v) {
    Taille(at + 1);
    d[at] = v;
  }
  void Taille(size_t n) {
    if (d.size() < n) d.resize(n, 0);
  }
  void Tempo(uint16_t t) { Mot(90, t); }
  // Programs: drums, then bass, piano, strings, guitar, horns, lead line (1-based, 0 none).
  void Programmes(uint8_t drums, uint8_t bass, uint8_t piano) {
    Octet(94, drums);
    Octet(95, bass);
    Octet(96, piano);
  }
  // A new pattern block for slot k of group g: its address D (from the data's start).
  size_t Bloc(int g, int k, uint8_t weight, uint8_t rule, uint8_t status, bool chordCodes) {
    const int s = g * 30 + k;
    const uint16_t p = ++blocs;
    Mot(118 + 2 * static_cast<size_t>(s), p);
    Octet(2518 + static_cast<size_t>(s), weight);
    Octet(3718 + static_cast<size_t>(s), rule);
    const size_t D = static_cast<size_t>(p) * 1024 + 12500;
    Taille(D + 1024);
    d[D + 2] = status;
    d[D + 12] = chordCodes ? 1 : 0;
    return D;
  }
  // A drum pattern: velocities[step][drum] of the steps given.
  size_t Batterie(int g, int k, uint8_t weight, uint8_t rule, const std::vector<std::array<int, 3>>& hits) {
    const size_t D = Bloc(g, k, weight, rule, 0, false);
    for (const auto& h : hits) d[D + 14 + 18 * static_cast<size_t>(h[0]) + static_cast<size_t>(h[1])] = static_cast<uint8_t>(h[2]);
    return D;
  }
  // A pitched pattern of group g (bass groups 4-12 take status 0xB0 and the stream at D + 16,
  // the others 0xC0 and D + 20): the stream's bytes (delta times and events, 0xFC appended).
  size_t Hauteurs(int g, int k, uint8_t weight, uint8_t rule, bool chordCodes, std::vector<uint8_t> stream,
                  int statusOverride = -1) {
    const bool basse = g >= 4 && g <= 12;
    const uint8_t status = statusOverride >= 0 ? static_cast<uint8_t>(statusOverride) : basse ? 0xB0 : 0xC0;
    const size_t D = Bloc(g, k, weight, rule, status, chordCodes);
    stream.push_back(0xFC);
    const size_t at = D + (basse ? 16 : 20);
    Taille(at + stream.size());
    for (size_t i = 0; i < stream.size(); ++i) d[at + i] = stream[i];
    return D;
  }
  std::vector<uint8_t> Fichier() const { return PacteZeros(d); }
};

struct ChansonBande {
  std::vector<uint8_t> d = std::vector<uint8_t>(9500, 0);

  void Titre(const std::string& t) {
    d[1] = static_cast<uint8_t>(t.size());
    for (size_t i = 0; i < t.size() && i < 62; ++i) d[2 + i] = static_cast<uint8_t>(t[i]);
  }
  void Cle(uint8_t code) { d[63] = code; }
  void Tempo(uint16_t t) {
    d[64] = static_cast<uint8_t>(t);
    d[65] = static_cast<uint8_t>(t >> 8);
  }
  void Section(int m, uint8_t marker) { d[66 + static_cast<size_t>(m)] = marker; }
  void Accord(int m, int beat, uint8_t root, uint8_t type) {
    d[321 + 4 * static_cast<size_t>(m) + static_cast<size_t>(beat)] = type;
    d[1341 + 4 * static_cast<size_t>(m) + static_cast<size_t>(beat)] = root;
  }
  void Mesures(uint8_t count, uint8_t leadIn = 0) {
    d[2363] = count;
    d[2362] = leadIn;
  }
  void Style(const std::string& n) {
    d[9046] = static_cast<uint8_t>(n.size());
    for (size_t i = 0; i < n.size() && 9047 + i < 9500; ++i) d[9047 + i] = static_cast<uint8_t>(n[i]);
  }
  // The lead line: notes {start, pitch, velocity, duration} in 1/480 of a whole note.
  void Melodie(const std::vector<std::array<uint32_t, 4>>& notes) {
    d.resize(9500);
    d.push_back(0xA0);
    d.push_back(0xB0);
    d.push_back(0xC0);
    auto longue = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    for (const auto& n : notes) {
      longue(n[0]);
      d.push_back(0x90);
      d.push_back(static_cast<uint8_t>(n[1]));
      d.push_back(static_cast<uint8_t>(n[2]));
      d.push_back(0);
      longue(n[3]);
    }
    longue(0xFFFFF);
    for (int i = 0; i < 8; ++i) d.push_back(0);
  }
  std::vector<uint8_t> Fichier() const { return PacteZeros(d, 9499); }
};

}  // namespace testsupport
