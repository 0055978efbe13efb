// Curve programs of the synthesizer's voices (envelopes, vibrato and tremolo depths), the
// triangle oscillator and the expansion of grace notes and ornament figures into notes.
// A step is one rendered block of 5 ms.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/synth/Synthe.h"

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
