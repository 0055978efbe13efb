// The tables of a SoundFont 2 bank ("sfbk" RIFF form): instruments, presets, their zones and
// generators, and the sample headers, read whole and checked against each other.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct EnregistrementInstSF {   // "inst"
  char name[20];                // cut at 19 characters
  uint16_t bagIndex;
};
struct EnregistrementPresetSF {  // "phdr"
  char name[20];
  uint16_t program, bank, bagIndex;
};
struct EnregistrementBagSF {  // "ibag", "pbag"
  uint16_t genIndex, modIndex;
};
struct EnregistrementGenSF {  // "igen", "pgen"
  uint16_t oper;
  int16_t amount;  // low byte and high byte for ranges
};
struct EnregistrementSampleSF {  // "shdr"
  char name[20];
  uint32_t start, end, loopStart, loopEnd, rate;
  uint8_t originalPitch;
  int8_t pitchCorrection;
  uint16_t link, type;
};

struct TablesSoundFont {
  int64_t debutEchantillons = -1;  // file position of the "smpl" data (16-bit little-endian)
  int64_t nbEchantillons = 0;      // 16-bit values in it
  std::vector<EnregistrementInstSF> inst;
  std::vector<EnregistrementBagSF> ibag;
  std::vector<EnregistrementGenSF> igen;
  std::vector<EnregistrementSampleSF> shdr;
  int32_t nbModulateurs = 0;  // "imod", read and not used
  std::vector<EnregistrementPresetSF> phdr;
  std::vector<EnregistrementBagSF> pbag;
  std::vector<EnregistrementGenSF> pgen;
  // The terminal records' indexes, which end the last record's run.
  uint16_t finBagInst = 0, finBagPreset = 0, finGenIbag = 0, finGenPbag = 0;
};
// The bag range [first, end) of instrument i or preset i, and the generator range of a bag.
void BagsInstrumentSF(const TablesSoundFont& t, size_t i, size_t* first, size_t* end);
void BagsPresetSF(const TablesSoundFont& t, size_t i, size_t* first, size_t* end);
void GensBagInstrumentSF(const TablesSoundFont& t, size_t bag, size_t* first, size_t* end);
void GensBagPresetSF(const TablesSoundFont& t, size_t bag, size_t* first, size_t* end);

// Reads the tables of the open file into the module's tables; 1 for a RIFF "sfbk" form, 0
// otherwise. Each table is counted without its terminal record; a table whose size is not a
// whole number of records, or whose indexes run past the next table, is dropped (empty).
// The file stays open.
int16_t LitTablesSoundFont(FILE* file);
const TablesSoundFont& GetTablesSoundFont();
void LibereTablesSoundFont();
// The same reading into a caller's record.
int16_t LitTablesSoundFontDans(FILE* file, TablesSoundFont* tables);

// Generator operators used.
enum : uint16_t {
  kGenStartOffset = 0, kGenEndOffset = 1, kGenLoopStartOffset = 2, kGenLoopEndOffset = 3,
  kGenStartCoarse = 4, kGenEndCoarse = 12, kGenDecayVol = 36, kGenSustainVol = 37,
  kGenReleaseVol = 38, kGenInstrument = 41, kGenKeyRange = 43, kGenVelRange = 44, kGenInitialAttenuation = 48,
  kGenLoopStartCoarse = 45, kGenLoopEndCoarse = 50, kGenCoarseTune = 51, kGenFineTune = 52,
  kGenSampleID = 53, kGenSampleModes = 54, kGenRootKey = 58,
};

// One zone of a converted sound: a sample range of the bank with its pitch, key and loop.
struct ZoneConvertieSF {
  uint16_t sample;              // "shdr" index
  uint32_t start, end;          // sample positions of the data, end above start
  uint32_t loopStart, loopEnd;  // relative to start; both 0 without a loop
  int16_t isInfiniteLoop;
  uint32_t rate;            // hertz, the fine tunings and the pitch correction folded in
  uint8_t recordedPitch;    // root key less the coarse tunings
  uint8_t rangeMaxPitch;    // top key (127 for the highest zone of each layer)
  int16_t releaseSpeed, decaySpeed;
  int16_t attenuation;  // centibels, instrument and preset zones summed, 0 to 1440
  uint8_t layer;  // velocity range order, 0 to 3
  uint8_t keyLow;
  uint8_t velLow, velHigh;
};
// A sound of the bank: a melodic preset, or one key of a drum-kit preset (bank 128).
struct SonConvertiSF {
  int16_t numero;
  char name[20];
  bool percussion;
  int16_t kit;  // drum-kit program, -1 for a melodic sound
  std::vector<ZoneConvertieSF> zones;  // 256 at most
};
// Sound number of a melodic preset: program x 100 with the bank's digits swapped (bank 1 gives 10).
int16_t NumeroSonPresetSF(uint16_t program, uint16_t bank);
// Walks every preset through its instruments to the sounds of the bank, in preset order;
// presets without a playable zone give nothing, sound numbers past 32767 are left out.
std::vector<SonConvertiSF> ConvertitPresetsSF(const TablesSoundFont& tables);
