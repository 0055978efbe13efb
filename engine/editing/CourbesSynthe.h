// Curve programs of the synthesizer's voices (envelopes, vibrato and tremolo depths), the
// triangle oscillator and the expansion of grace notes and ornament figures into notes.
// A step is one rendered block of 5 ms.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"

// Command kinds, in the top byte of a command word; the low 24 bits are a count of steps.
enum : int32_t {
  CourbeFixe = 0x00,         // jump to the value and hold it
  CourbeRampe = 0x01,        // ramp to the next pair's value
  CourbeBoucle = 0x02,       // value word: repeats left; count: pairs back + 1
  CourbeRelache = 0x03,      // hold until released, then ramp to the next value
  CourbeAttenteBoucle = 0x04 // hold, cut short once the sample's loop has played out
};

constexpr int32_t MotsCourbeMax = 128;

struct ProgrammeCourbe {
  uint8_t longueur;               // program words in use
  uint8_t index;                  // value word of the current pair (even)
  int32_t mots[MotsCourbeMax];    // (value, command) pairs
  int32_t valeur;                 // 16.16; its integer part is the output
  int16_t restant;                // steps left in the segment
  int32_t increment;              // 16.16, per step of a linear ramp
  int16_t forme;                  // 0 linear, else curvature of exponential ramps
  int32_t debut, cible;           // 16.16 ends of an exponential ramp
  int32_t total;                  // its step count
  uint8_t sourceFinie;            // set by the voice when the sample's loop played out
  uint8_t enRampe;
  uint8_t relache;                // release requested
  uint8_t maintienAtteint;        // stopped at the release point without a release
};

struct OscillateurLFO {
  int32_t vitesse;      // added to the phase per step
  uint8_t montant;      // 1 rising
  int16_t amplitude;
  int32_t phase;        // -65535..65535
  int32_t sortie;
};

// Envelope settings of the staff object attached to a note. Times in 10 ms units, levels in
// percent, pitches in cents, positions in 1/256 of a quarter note.
struct ReglagesEnveloppeNote {
  uint8_t enveloppe;          // the volume envelope below is given
  int32_t tempsAttaque;       // 0 none
  int32_t tempsDecroissance;  // 0 none
  int32_t niveauDebut, niveauCrete, niveauFin;
  uint8_t demiDecroissance;
  uint8_t relacheCourte;
  int32_t decalageHauteur;    // cents
  uint8_t glissement;         // slide mode
  int32_t glissementDemiTons, glissementCents;
  int32_t debutGlissement;
  uint8_t flexion;            // bend
  int32_t debutFlexion;
  int32_t tempsMontee, tempsDescente;
  int32_t ampleurFlexion;     // cents
  int32_t dureeFlexion;
};

// One grace note as played: pitch offset in semitones, length base >> decalageLongueur.
struct AppogiatureJouee {
  uint8_t utilisee;
  uint8_t apres;
  int8_t decalage;
  uint8_t decalageLongueur;
  uint8_t velocite;
  uint8_t sansTemps;          // does not advance time
};

constexpr int32_t PasDeHauteurFigure = 127;

struct OrnementsNote {
  AppogiatureJouee appogiatures[16];
  int32_t longueurAppogiatures;  // 1/256 of the base length
  uint8_t figure;
  int32_t longueurFigure;        // 1/256 of the base length
  int8_t hauteursFigure[4];      // semitones, PasDeHauteurFigure none
};

// Capacities of the event lists of DevelopperOrnements.
constexpr int32_t OrnementsAvantMax = 20;
constexpr int32_t OrnementsApresMax = 16;

inline int32_t CommandeCourbe(int32_t kind, int32_t steps) {
  return static_cast<int32_t>((static_cast<uint32_t>(kind) << 24) |
                              (static_cast<uint32_t>(steps) & 0xFFFFFF));
}

// One step; `changed` is set when the output or the program index changed.
int16_t AvanceCourbe(ProgrammeCourbe* p, bool release, bool* changed);
int32_t AvanceLFO(OscillateurLFO* lfo);

// The initial output: the level the program starts at when it starts without the attack
// ramp, else 0.
int16_t CreeEnveloppeVolume(ProgrammeCourbe* p, int32_t attackSpeed, int32_t decaySpeed,
                            int32_t releaseSpeed, int16_t shape, bool waitForLoop,
                            const ReglagesEnveloppeNote* note, int32_t noteSteps,
                            int32_t* decaySteps, int32_t* releaseSteps);
// The count of the first release command, retiming a release that runs.
void SetVitesseRelache(ProgrammeCourbe* p, int32_t steps);
void CreeEnveloppeHauteur(ProgrammeCourbe* p, const ReglagesEnveloppeNote* note, int32_t noteSteps,
                          int32_t playedSteps, int32_t stepsPerQuarter);
void CreeRampeRetardee(ProgrammeCourbe* p, int32_t waitSteps, int32_t riseSteps);

// Lengths in ticks. `before` holds OrnementsAvantMax events (grace notes, then the figure),
// `after` OrnementsApresMax.
void DevelopperOrnements(const OrnementsNote* o, int32_t noteLength, int32_t baseLength,
                         int32_t mainPitch, int32_t* beforeCount, EvenementRecord* before,
                         int32_t* afterCount, EvenementRecord* after);
