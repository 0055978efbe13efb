// Instrument slots and accompaniment entries kept in a score: the records.
#pragma once

#include <cstddef>
#include <cstdint>
#include "engine/score/ObjetFXRecord.h"
#include "toolkit/core/IxelTypes.h"

struct PorteeRecord;

enum : int32_t { kZonesSonsMax = 256 };

// A key zone of a sampled sound's template.
#pragma pack(push, 1)
struct ZoneTemplate {
  int16_t sampleId;  // -1: no sample
  int16_t AttackSpeed, DecaySpeed, ReleaseSpeed, IsInfiniteLoop;
  int32_t AttackSize;
  uint8_t Layer, IsDecayWaitForLoop;
  int8_t LogDecayRatio;
  uint8_t spare;
};
// The zones of a sampled sound, as the sound bank's 'Dgig' resources hold them.
struct SampleTemplate {
  int16_t reference;   // >= 0: zones and samples from that sound
  int16_t entete[7];   // header values (bytes 2 to 15)
  uint8_t rendu;       // the synthesizer keeps a rendered copy
  uint8_t parametres[57];
  uint8_t boucle;      // loop flag
  uint8_t parametres2[15];
  int16_t NumberOfDigitalSounds;  // 0 to 256
  ZoneTemplate zones[kZonesSonsMax];
};
#pragma pack(pop)
static_assert(sizeof(ZoneTemplate) == 18);
static_assert(sizeof(SampleTemplate) == 4700);

// A velocity filter: one low-pass or high-pass stage.
struct FiltreVelocite {
  uint8_t IsHighPass;
  float Power;      // wet share in percent
  float coupure;    // cut-off, as a multiple of the note's frequency
  float Resonance;  // percent
};

// The instrument's own sampled sounds: settings, zones and one sample per zone.
struct SonsNumeriques {
  uint8_t reserve;
  uint8_t present;      // samples are held (or, in the export variant, embedded)
  int16_t reglages[3];
  uint8_t IsCustomDigitalSounds;  // the zones and samples are the instrument's own
  // The digital-sound settings block runs from here to the end of the record.
  int16_t InputVelocityFiltering, MinVelocityFiltering, MaxVelocityFiltering;
  uint8_t IsVelocityFiltering;
  // LowVelocityFirstFilter, LowVelocitySecondFilter, HighVelocityFirstFilter,
  // HighVelocitySecondFilter.
  FiltreVelocite filtres[4];
  // Velocity layers, signed bytes: 15 consecutive bytes from LayerType on.
  uint8_t LayerType;
  int8_t Layer1MaxInputValue, Layer1MinOutputPower, Layer1MaxOutputPower;
  int8_t Layer2MinInputValue, Layer2MaxInputValue, Layer2MinOutputPower, Layer2MaxOutputPower;
  int8_t Layer3MinInputValue, Layer3MaxInputValue, Layer3MinOutputPower, Layer3MaxOutputPower;
  int8_t Layer4MinInputValue, Layer4MinOutputPower, Layer4MaxOutputPower;
  SampleTemplate modele;  // its zone count is NumberOfDigitalSounds
  // Four banks of one sample per zone ('T020': EnteteEchantillon then the data; null none):
  // the stored samples, the working copies the synthesizer plays, two banks derived from them.
  Handle echantillons[kZonesSonsMax];
  Handle travail[kZonesSonsMax];
  Handle derives[2][kZonesSonsMax];
};
static_assert(offsetof(SonsNumeriques, Layer4MaxOutputPower) - offsetof(SonsNumeriques, LayerType) == 14);

struct InstrumentRecord {
  int16_t indexSlot;      // the slot's index in the array
  int32_t nbUtilisations; // staff outputs bound to the record now
  int32_t sonPrepare;     // the SoundID the synthesizer last prepared
  char nom[80];       // Name
  int16_t valeur;     // set to 0 by ornament refresh
  int16_t programme;  // MidiProgramChange
  Handle son;         // loaded samples, released by LibereInstrumentsSon
  int16_t transposition;  // KeyShift: semitones from written to sounding pitch
  uint8_t enService;      // slot in use
  uint8_t batterie;       // drum instrument (numbers from 20000)
  int32_t numero;         // SoundID: instrument number
  int16_t noteBatterie;   // MidiDrumKey: drum note of a percussion sound
  int16_t canal;          // MidiChannel, 0-based, 9 for percussion
  OSType source;          // OutputDevice: 'midi', 'obsn', 'vors', 'exmo', 'quic'; 0 the default
  int32_t port;           // port of the output device (MIDI 0..11)
  uint8_t IsCustomInstrument;
  int16_t VelocityOffset, VelocityDepth;
  uint8_t IsVolume, IsPanning, IsFading, IsReverberation, IsChorus;
  int16_t Volume, Panning, Fading, Reverberation, Chorus;
  uint8_t IsCustomVibrato;
  int16_t VibratoDelay, VibratoRaiseDuration, VibratoPeriod, VibratoDepth;
  uint8_t IsCustomTremolo;
  int16_t TremoloDelay, TremoloRaiseDuration, TremoloPeriod, TremoloDepth;
  uint8_t IsCustomFXProcessor;
  ParamFx FXProcessor;  // the effect processor an instrument may carry
  uint8_t IsMidiBankChange;
  int16_t MidiBankChange;  // 14 bits
  char nomPilote[2047];    // output driver named by older files
  uint8_t tableOnde[512];  // wave table of old files
  int16_t valeurHP;        // kept as read
  SonsNumeriques sons;
  uint8_t IsElevation;     // an imported part gave the elevation below
  int16_t Elevation;       // 0 to 126 (-180 to 180 degrees)
  // The synthesizer's playing settings.
  uint8_t IsCourbeVelocite;  // the velocity curve below shapes the gain
  int16_t CourbeVelocite;    // -100..100: the knee of the curve
  int16_t EchelleGain;       // per thousand, 1..999 scales the gain (0 none)
  int16_t GroupeExclusif;    // a new note takes the sounding voice of the group (0 none)
  int16_t Molette;           // pitch-wheel value
  int16_t Pedale;            // sustain pedal, percent down
  int32_t numeroCache;       // number of the temporary cache of the filtered samples, 0 none yet
  int16_t VolumeBoost;       // added to Volume by the synthesizer (the player kit's volumes above 127)
};

// An accompaniment's pattern ('T260'): one staff of notes with its time signature, key and
// clef.
#pragma pack(push, 1)
struct MotifAccompagnement {
  char name[64];            // UTF-8; doubles as the pattern's file name in the library
  int32_t length;           // ticks the pattern plays
  int32_t measureDuration;  // numerator x 161280 / denominator
  int32_t clefKind;         // clef in effect at the start of the staff
  int16_t numerator;
  int16_t denominator;
  int32_t keyNumber;        // 0..14, -1 for no standard key
  PorteeRecord** staff;     // owned, belongs to no score; null without notes
};
#pragma pack(pop)
static_assert(sizeof(MotifAccompagnement) == 92);

// One accompaniment of a score's list ('T087'); the accompaniments matrix names it by index.
// The native file and the clipboard store the fields from staff on in the order given.
struct AccompagnementRecord {
  char name[64];           // NUL-terminated, interface encoding
  int16_t staff;           // chord source: -1 the chord grid, >= 0 a staff, <= -2 a fixed chord
  int16_t instrument;      // instrument slot
  int16_t generatedStaff;  // staff last generated for it, -1 none (not stored)
  int16_t mode;            // 0-3, 3 the pattern
  int16_t optionValue;
  uint8_t optionFlag;
  uint8_t lowest, highest;  // note limits, 0 free
  MotifAccompagnement* pattern;  // owned, null none
};
static_assert(offsetof(AccompagnementRecord, pattern) == 80);
