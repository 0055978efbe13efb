// The instrument record of the native score file and of staff files: the fixed part,
// then tagged chunks ('MIDI', 'DGIT', and the older 'ONDE', 'HP', 'AALI' that are only
// read), ended by a zero tag. On the current stream under the read and write versions.
#pragma once

#include <cstdint>

#include "engine/instruments/Instruments.h"
#include "engine/score/PorteeOps.h"

// Audio codings of the saved samples.
enum : int32_t {
  kCodageEchantillonPropre = 0,  // own bits and rate
  kCodageEchantillon44k = 1,     // 16 bits, 44100 Hz
  kCodageEchantillon44kB = 2,    // 16 bits, 44100 Hz, second coding
};

// Reads one record (its slot marker and the rest); false when it is damaged or of an
// unknown sample-block version.
bool ReadInstrument(InstrumentRecord* instrument);
bool WriteInstrument(InstrumentRecord* instrument, bool exportVariant, int32_t audioCoding);
// The record when the slot is in use (and, for a non-zero coding, used by a staff); else 00 00.
void WriteInstrumentOptionnel(PartitionHandle score, int16_t slot, bool exportVariant,
                              int32_t audioCoding);

// The 'MIDI' chunk body and the 'DGIT' digital sounds block (also used by the sound
// bank's record files).
void WriteReglagesSonInstrument(const InstrumentRecord* instrument);
void ReadReglagesSonInstrument(InstrumentRecord* instrument);
bool WriteEchantillonInstrument(const InstrumentRecord* instrument, bool exportVariant,
                                int32_t audioCoding);
bool ReadEchantillonInstrument(InstrumentRecord* instrument);
void WriteVibrato(const InstrumentRecord* instrument);
void ReadVibrato(InstrumentRecord* instrument);
void WriteTremolo(const InstrumentRecord* instrument);
void ReadTremolo(InstrumentRecord* instrument);
