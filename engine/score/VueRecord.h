// A named view of a document: which staves it shows and the copies of the score's settings
// it keeps for itself. Views are kept and switched by engine/layout/Vues.h.
#pragma once

#include <cstdint>

#include "engine/score/ChampsFichier.h"
#include "engine/score/ReglagesGraveurPartition.h"
#include "toolkit/core/IxelTypes.h"

// The score's appearance settings that a view keeps.
struct ApparencePartition {
  uint8_t displayFlags;
  int16_t couleursSuperposees;
  int16_t couleursPortees[8];
  uint8_t ambitusEnabled;
  int16_t ambitusWidth;
  int32_t ambitusLineStyle;
  int16_t ambitusLineThickness;
  int16_t ambitusHalfGap;
};

// The eight settings a view may keep for itself, in the order of their flags.
enum : int16_t {
  CategorieVuePage = 0,        // page setup and bar table
  CategorieVueGraveur = 1,     // engraver settings
  CategorieVueApparence = 2,   // score appearance
  CategorieVuePositions = 3,   // fine positions of the staves
  CategorieVuePortees = 4,     // staff appearance
  CategorieVueConcert = 5,     // concert pitch
  CategorieVueGroupes = 6,     // staves groups
  CategorieVueTitres = 7,      // page titles
  NbCategoriesVue = 8,
};

struct VueRecord {
  int32_t id;                   // unique in the document
  char name[255];
  uint8_t DisplayTempo;         // tempo marks of the hidden staves on the view's first staff
  uint8_t DisplayDynamics;      // their dynamics
  uint8_t DisplayText;          // their text blocks
  uint8_t SpecificPageSetup;
  uint8_t SpecificEngraver;
  uint8_t SpecificScoreAppearance;
  uint8_t SpecificFinePosition;
  uint8_t SpecificStaffAppearance;
  uint8_t SpecificConcertMode;
  uint8_t SpecificPartGroup;
  uint8_t ownTitles;
  Handle staffEntries;          // EntreePorteeVue ('tvue'), null: no staff list yet
  Handle pageSetup;             // the document's main page setup record, null when none
  int16_t barCount;
  Handle barTable;              // MesureRecord ('pvm1'), null when none
  ReglagesGraveur engraver;
  ApparencePartition appearance;
  uint8_t concertMode;
  Handle staffGroups;           // GroupePortees ('dPG1'), null when none
  TitreDocument titles[3];
};
