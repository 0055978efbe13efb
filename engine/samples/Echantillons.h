// Sample blocks of the sound bank and of instruments: a header followed by the sample data.
#pragma once

#include <cstdint>
#include <cstddef>

#include "engine/score/InstrumentRecord.h"
#include "toolkit/core/IxelTypes.h"

// Format flag bits.
enum : uint16_t {
  kEchantillonCode1 = 0x0004,  // coded: 16 bits at 44100 Hz
  kEchantillonCode0 = 0x0008,  // coded at its own bits and rate
  kEchantillonCode2 = 0x0010,  // coded: 16 bits at 44100 Hz, second coding
  kEchantillonCode3 = 0x0020,  // coded: 16 bits at its own rate
  kEchantillonCodes = 0x003C,
  kEchantillonPlain = 0x4000,  // plain flags given to a sample that had none
};

// The codings a format word names.
enum : uint16_t {
  kDugitUnSurDeux = 0x0001,  // one sample in two kept
  kDugitFibo8Bits = 0x0002,  // 8-bit deltas over a step table
  kDugitMp3 = 0x0004,        // an MPEG audio stream
  kDugitRle = 0x0008,        // run-length coded
  kDugitOgg = 0x0010,        // an Ogg Vorbis stream
  kDugitPacke = 0x0020,      // packed bit stream
  kDugitMsbFirst = 0x4000,   // 16-bit samples most significant byte first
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

// The big-endian sample header of the bank's ' son' resources and "%05d.rsd" records.
constexpr int32_t kTailleEnteteEchantillon = 22;
// Reads a big-endian header (at least 22 bytes) into native order.
void EnteteDepuisGrosBoutiste(const uint8_t* bytes, EnteteEchantillon* header);
void EnteteVersGrosBoutiste(const EnteteEchantillon& header, uint8_t* bytes);

constexpr int32_t kTailleTemplate = 4700;
// The empty zone: no sample, AttackSpeed 9999, the rest 0.
ZoneTemplate ZoneTemplateVide();
// A 'Dgig' resource (big-endian, at least 92 bytes; a shorter zone list is completed with empty
// zones) into native order; false when too short or its zone count is outside 0 to 256.
bool TemplateDepuisDgig(const uint8_t* bytes, int32_t size, SampleTemplate* out);
// The big-endian form of a template (4700 bytes).
void TemplateVersDgig(const SampleTemplate& tpl, uint8_t* bytes);

// Bytes of sample data in a sample handle (its size less the header), 0 for null.
int32_t TailleDonneesEchantillon(Handle sample);

// A new sample handle converted to the bits and rate (0 keeps them) and to the target
// format flags (0: plain host-order samples, 0x4000: 16-bit most significant byte first); null
// (after the report) when memory is short or the count runs past the data.
Handle CvtBuffDugit(Handle sample, int16_t bits, uint32_t rate, uint16_t targetFlags);
// The same plain sample at another depth (8 or 16; another depth is an internal error and gives
// silence).
Handle CvtBitsDugit(Handle sample, int16_t bits);
// A 16-bit plain sample resampled by linear interpolation to the rate code; null for 8 bits.
Handle CvtFreqDugit(Handle sample, uint32_t rateCode);
// A position at one rate carried to another: the position and the remainder of the division.
void PositionSelonFrequence(int32_t position, uint32_t fromRate, uint32_t toRate, int32_t* result, int32_t* remainder);

// The compact codings, in place on a buffer whose header stays as it was (the data length is
// the handle size less the header). A coder that does not apply its coding removes its bit
// from *format and answers false; a decoder answers false when the data cannot be expanded.
bool Compacte1MotSur2(Handle sample, uint16_t* format);
bool Decompacte1MotSur2(Handle sample);
bool CompacteFibo8bits(Handle sample, uint16_t* format);
bool DecompacteFibo8bits(Handle sample);
bool CompacteRLE(Handle sample, uint16_t* format);
// Refuses a declared length above limit bytes.
bool DecompacteRLE(Handle sample, int32_t limit);
// The 128 steps of the step-table coding for a largest step g.
void TablePasFibo(int32_t g, uint16_t table[128]);

// Sorts the stored zones by layer, then by highest pitch (the header's second byte); the
// highest zone of each layer gets 127; zones without a sample or with a highest pitch of 0 or
// less are removed and the rest move down; layers are renumbered from 0 in order and the
// velocity input limits kept in order. The tracked zone's new index; *removed set when it went.
int16_t TrieZones(SonsNumeriques* set, int16_t tracked, bool* removed);
// TrieZones on the instrument's stored zones when it holds samples.
void TrieEchantillonsInstrument(InstrumentRecord* instrument);

// Loads the template, samples and settings of the instrument's sound from the sound base, or of
// the sound the base offers for it; false (after the report) when neither loads.
bool ChargeEchantillonsInstrument(InstrumentRecord* instrument);
// The sound base's vibrato (tremolo with `tremolo`) of the instrument's sound, or of the sound
// the base offers for it, into the instrument's four values; false when the base has no such
// sound (the values are then left as they are).
bool ChargeVibratoTremoloBase(InstrumentRecord* instrument, bool tremolo);
// The sound's template into the instrument (its reference sound's zones when it names one, the
// zones past its count emptied): the reference of the bank file now holding the samples, 0 when
// the sound has no template or the instrument's zones are its own, -1 when no base is ready or
// the sound's file cannot be opened.
int16_t ChargeTemplateSon(int16_t sound, InstrumentRecord* instrument);
// The sound's 'Vibr' ('Trem') block into the instrument's four values, all 0 when the bank has
// none; nothing changes when the instrument's setting is its own. With `check`, false when the
// sound has neither the block nor a template.
bool ChargeVibratoSon(int16_t sound, InstrumentRecord* instrument, bool check);
bool ChargeTremoloSon(int16_t sound, InstrumentRecord* instrument, bool check);
// The effect block reset and read from the sound's 'FXpr'; false only when no base is ready.
bool ChargeEffetsSon(int16_t sound, InstrumentRecord* instrument, bool check);
// One record of a sound's "%05d.rsd" file (big-endian header); null when missing.
Handle LitEchantillonFichier(int16_t sound, int16_t record);
// The same from the sample file at path (the position cache keyed by the sound and record).
Handle LitEnregistrementRsd(const char* path, int16_t sound, int16_t record);
void OubliePositionsEchantillons();
// Fix-ups of known sample defects, on the big-endian header.
void CorrigeEchantillon(int16_t sound, int16_t index, Handle sample);
