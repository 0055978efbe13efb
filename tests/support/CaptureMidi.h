// A byte capture of the MIDI back end's messages (through its hook table), each stamped with
// the milliseconds the test's play has reached, and its form as a standard MIDI file that
// midicsv reads back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/playback/SortiesSon.h"

namespace testsupport {

struct MessageCapture {
  int32_t ms;
  int16_t port;
  std::vector<uint8_t> octets;
};

class CaptureMidi {
 public:
  CaptureMidi() {
    Courante() = this;
    GetCrochetsSortieMidi().message = &Recoit;
    // No sequencer here: every port opens.
    GetCrochetsSortieMidi().ouverture = [](PorteeHandle, int16_t) { return true; };
  }
  ~CaptureMidi() {
    ReinitCrochetsSortieMidi();
    Courante() = nullptr;
  }
  CaptureMidi(const CaptureMidi&) = delete;
  CaptureMidi& operator=(const CaptureMidi&) = delete;

  std::vector<MessageCapture> messages;
  int32_t maintenantMs = 0;  // the time stamped on the next messages

  // The messages whose status byte is the given one (channel included).
  std::vector<MessageCapture> DeStatut(uint8_t statut) const {
    std::vector<MessageCapture> v;
    for (const MessageCapture& m : messages)
      if (!m.octets.empty() && m.octets[0] == statut) v.push_back(m);
    return v;
  }

  // A format-0 file at 480 ticks a quarter and 500000 us a quarter: one tick is 1.0417 ms;
  // system real-time messages are left out (midicsv has no form for them).
  bool EcritFichier(const std::string& chemin) const {
    std::vector<uint8_t> piste;
    auto vlq = [&piste](uint32_t v) {
      uint8_t b[5];
      int n = 0;
      b[n++] = v & 0x7F;
      while ((v >>= 7) != 0) b[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
      while (n > 0) piste.push_back(b[--n]);
    };
    int64_t dernier = 0;
    for (const MessageCapture& m : messages) {
      if (m.octets.empty() || m.octets[0] >= 0xF0) continue;
      const int64_t tick = static_cast<int64_t>(m.ms) * 480 / 500;
      vlq(static_cast<uint32_t>(tick - dernier));
      dernier = tick;
      piste.insert(piste.end(), m.octets.begin(), m.octets.end());
    }
    vlq(0);
    piste.insert(piste.end(), {0xFF, 0x2F, 0x00});
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    const uint32_t n = static_cast<uint32_t>(piste.size());
    for (int s = 24; s >= 0; s -= 8) f.push_back(static_cast<uint8_t>(n >> s));
    f.insert(f.end(), piste.begin(), piste.end());
    FILE* out = std::fopen(chemin.c_str(), "wb");
    if (out == nullptr) return false;
    const bool ok = std::fwrite(f.data(), 1, f.size(), out) == f.size();
    return std::fclose(out) == 0 && ok;
  }

 private:
  static CaptureMidi*& Courante() {
    static CaptureMidi* c = nullptr;
    return c;
  }
  static void Recoit(PorteeHandle, int16_t port, int32_t n, const uint8_t* octets) {
    CaptureMidi* c = Courante();
    if (c != nullptr) c->messages.push_back({c->maintenantMs, port, std::vector<uint8_t>(octets, octets + n)});
  }
};

}  // namespace testsupport
