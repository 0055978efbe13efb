// The expansion of grace notes and ornament figures into notes. The voices' curve programs
// (envelopes, vibrato and tremolo depths) and their builders are the synthesizer's.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/synth/Synthe.h"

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

// Lengths in ticks. `before` holds OrnementsAvantMax events (grace notes, then the figure),
// `after` OrnementsApresMax.
void DevelopperOrnements(const OrnementsNote* o, int32_t noteLength, int32_t baseLength,
                         int32_t mainPitch, int32_t* beforeCount, EvenementRecord* before,
                         int32_t* afterCount, EvenementRecord* after);
