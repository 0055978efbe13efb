// Sample blocks of the sound bank and of instruments: a header followed by the sample data.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct InstrumentRecord;

// Format flag bits.
enum : uint16_t {
  kEchantillonCode1 = 0x0004,  // coded: 16 bits at 44100 Hz
  kEchantillonCode0 = 0x0008,  // coded at its own bits and rate
  kEchantillonCode2 = 0x0010,  // coded: 16 bits at 44100 Hz, second coding
  kEchantillonCode3 = 0x0020,  // coded: 16 bits at its own rate
  kEchantillonCodes = 0x003C,
  kEchantillonPlain = 0x4000,  // plain flags given to a sample that had none
};

#pragma pack(push, 1)
struct EnteteEchantillon {
  uint16_t flags;
  uint16_t bits;     // bits per sample
  uint32_t rate;     // 16.16 fixed point
  int8_t octetA, octetB;
  int32_t valeurs[3];
};
#pragma pack(pop)
static_assert(sizeof(EnteteEchantillon) == 22);

// Bytes of sample data in a sample handle (its size less the header), 0 for null.
int32_t TailleDonneesEchantillon(Handle sample);

// A new sample handle converted to the bits and rate (0 keeps them) and to the target
// format flags (0: the plain form); null when memory is short.
Handle CvtBuffDugit(Handle sample, int16_t bits, uint32_t rate, uint16_t targetFlags);

// Puts the instrument's zones in order: by layer, then by highest pitch.
void TrieEchantillonsInstrument(InstrumentRecord* instrument);

// Loads the instrument's samples from the installed sound bank; false when none.
bool ChargeEchantillonsInstrument(InstrumentRecord* instrument);
