// Event record: one note, rest, measure rest or symbol of a staff.
#pragma once

#include <cstdint>

// Pitches below 0.
constexpr int8_t HauteurSilence = -1;        // a rest
constexpr int8_t HauteurSilenceMesure = -2;  // a rest filling what is left of its measure

// Event flags.
enum : uint8_t {
  EvtChaine = 0x01,        // next event starts at the same time (same chord)
  EvtLigature = 0x02,      // beamed to the next event
  EvtHampeBas = 0x04,      // stem down
  EvtTeteDecalee = 0x08,   // head one head width to the side; rests made in automatic mode 0
  EvtLiaisonInversee = 0x10,  // tie on the other side (kept in files)
};

// Event marks.
enum : uint8_t {
  MarqueTeteDecalee = 0x01,
  MarqueASupprimer = 0x02,
  MarqueReligature = 0x10,
};

#pragma pack(push, 1)
struct EvenementRecord {
  int8_t pitch;          // 0..127 a note, -1 rest, -2 measure rest, -3 and below symbols
  uint8_t velocity;      // 64
  uint8_t flags;
  uint8_t marks;
  int8_t notation;       // 2
  int32_t duration;      // ticks
  float playedLength;    // percent of the duration that sounds, 100.0
  float startDelay;      // arpeggio start delay
  int16_t objectSlot;    // -1 none
  uint8_t style;
  int32_t splitOffset;   // ticks from the start where the event is cut, 0 none
  int16_t secondLink;    // -1; tablature position on a staff with a part record
  uint8_t stemOverride;  // 0 automatic
  int8_t shift;          // head shift, percent of half the free space before it
  uint8_t ratio;         // 17; scales the duration for the beam count
  uint8_t ratio2;        // 3
  int32_t cachedStart;   // start time, -1 not computed
  uint8_t writtenPitch;  // pitch given at creation, 0xFE for a measure rest
  uint8_t volume;        // 100
  uint8_t changed;       // touched by an edit
  int32_t eventId;       // numbering that anchors of placed objects name
  uint8_t rest[60];      // zero at creation, copied with the record
  uint8_t stemCarrier;   // 1: carries the stem of a chord with several durations (set in memory only)
};
#pragma pack(pop)

static_assert(sizeof(EvenementRecord) == 102);
