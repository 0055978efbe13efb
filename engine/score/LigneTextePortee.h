// Settings of one of a staff's two text lines: sung lyrics (kind 1) and chord names (kind 2).
#pragma once

#include <cstdint>

#include "engine/score/StylesTexte.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct LigneTextePortee {
  int32_t mode;                  // 1 sung lyrics, 2 chord names: selects the syllable separators
  Rect rectEntete;               // header rectangle last drawn (its text: the staff's line title)
  StyleTexte style;              // style of the line's text
  uint8_t alignement;            // 1 centred on the note, 255 ends at it, else starts at it
  uint8_t toujoursGuides;        // guides shown without the control handles
  int16_t decalageVertical;      // points below the staff
  int16_t hauteurLigne;          // row height, points
  int16_t decalageLigneBase;     // baseline offset from the row's bottom, points
  int16_t decalagePremiereLigne; // first row below the staff top, screen
  int16_t decalagePremiereLignePage;  // the same in the page layout, view units
  int16_t nbLignes;              // rows
  int16_t voix;                  // voice and filter of the notes collected per measure
  int16_t filtre;
  uint8_t utf8;                  // text is UTF-8
  uint8_t texteBrut;             // markup drawn as text
  uint8_t tirets;                // chord line: hyphens and extenders drawn
  uint8_t texteVertical;         // syllables drawn as vertical text
  uint8_t elargitMesures;        // lyrics line: bars widened to fit the syllables
  int16_t placement;             // where the syllables sit: 0 every nbPlacement-th bar,
                                 // 1 nbPlacement divisions, 2 beats, 3 notes, 4 signature beats
  int16_t nbPlacement;
  void (*parNote)(PorteeHandle staff, int16_t note, int16_t x, int16_t y);  // chord line
};
