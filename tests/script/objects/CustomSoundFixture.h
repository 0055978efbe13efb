// A shown score whose first instrument is custom with its own digital sounds, for the sound
// script types' tests; plain sample blocks made to order.
#pragma once

#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <string>
#include <vector>

#include "engine/audio/EchantillonsPCM.h"
#include "engine/devices/SortieNumerique.h"
#include "engine/instruments/Instruments.h"
#include "engine/samples/Echantillons.h"
#include "engine/score/InstrumentRecord.h"
#include "tests/script/objects/ShownScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A plain block (big-endian standard form) of `count` samples, sample i holding value(i).
[[maybe_unused]] Handle SampleBlock(int bits, int32_t count, int32_t (*value)(int32_t), uint16_t flags = kDugitMsbFirst) {
  // Whole bytes per sample, so `bits` has to be a multiple of 8: 8 gives 1 and 16 gives 2, the
  // step between samples in the loop.
  const int32_t bytes = bits / 8;
  // The block comes cleared, so header fields that are not set below read as zero.
  Handle h = IxelNewHandleClear(count * bytes + 24, FourCC("T020"));
  auto* e = reinterpret_cast<EnteteEchantillon*>(*h);
  e->flags = flags;
  e->bits = static_cast<uint16_t>(bits);
  e->rate = EncodeSoundRef(44100);
  e->octetA = 60;
  e->octetB = 127;
  // The length is stored in samples, not bytes.
  e->valeurs[2] = count;
  uint8_t* data = reinterpret_cast<uint8_t*>(*h) + sizeof(EnteteEchantillon);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t v = value(i);
    // Each value is moved to the top of 32 bits. Bytes are unsigned around 128, so 128 becomes 0
    // and 255 becomes 0x7F000000; a 16-bit 1 becomes 0x00010000. The shift is done unsigned
    // because v - 128 can be negative.
    const int32_t full = bits == 8 ? static_cast<int32_t>(static_cast<uint32_t>(v - 128) << 24)
                                   : static_cast<int32_t>(static_cast<uint32_t>(v) << (32 - bits));
    EcritEchantillon32(full, static_cast<int16_t>(bits), data + i * bytes, flags == kDugitMsbFirst ? 1 : 0);
  }
  return h;
}

// Silent in 8-bit blocks only, where SampleBlock takes 128 off; a 16-bit block would hold the
// value 128.
[[maybe_unused]] int32_t SilentByteSample(int32_t) { return 128; }
[[maybe_unused]] int32_t RampSample(int32_t i) { return i + 1; }

class CustomSoundFixture : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    slot = AllocInstrumentSlot(Score());
    // A failed allocation stops here, before Instrument() would index the array with a negative
    // slot.
    ASSERT_GE(slot, 0);
    InstrumentRecord* ins = Instrument();
    ins->IsCustomInstrument = 1;
    ins->sons.IsCustomDigitalSounds = 1;
    ins->sons.present = 1;
    ins->sons.modele.NumberOfDigitalSounds = 1;
    prefix = "";
  }
  InstrumentRecord* Instrument() const { return &(*Score())->instruments[slot]; }
  // The instrument takes over `block`, and the next SetBlock on the zone disposes it. The caller
  // must not dispose it, nor pass the block the zone already holds.
  void SetBlock(int zone, Handle block) {
    IxelDisposeHandle(Instrument()->sons.echantillons[zone]);
    Instrument()->sons.echantillons[zone] = block;
  }
  // The reference points into the block itself: the zone must have one, and SetBlock on that zone
  // ends its life.
  const EnteteEchantillon& Header(int zone) const {
    return *reinterpret_cast<const EnteteEchantillon*>(*Instrument()->sons.echantillons[zone]);
  }
  // No result and an empty first result both give "".
  std::string One(const std::string& text) {
    const std::vector<std::string> v = Values(text);
    return v.empty() ? "" : v[0];
  }
  int16_t slot = -1;
};

}  // namespace
