// Colouring a score by kind: notes (one colour or a colour per pitch set through twelve
// rules), rests, ties and slurs, text blocks and graphic objects of the selection; the
// rules are saved to and loaded from a small "cfg" file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/score/PorteeOps.h"
#include "toolkit/dialogs/IxelDialogs.h"

constexpr int32_t kNbReglesCouleur = 12;
constexpr uint16_t kVersionReglesCouleur = 256;

// One colour rule: a pitch-set text (at most 99 characters) and its palette colour.
struct RegleCouleur {
  char texte[100];
  int16_t couleur;
};
static_assert(sizeof(RegleCouleur) == 102);

// The settings kept from one opening of the dialog to the next.
struct ReglagesCouleurs {
  bool silences = true;
  int16_t couleurSilences = 0;
  bool textes = true;
  int16_t couleurTextes = 0;
  bool diagrammes = true;
  int16_t couleurDiagrammes = 0;
  bool graphiques = true;
  int16_t couleurGraphiques = 0;
  bool liaisons = true;
  int16_t couleurLiaisons = 0;
  bool nuances = true;  // on at every opening
  int16_t couleurNuances = 0;
  bool notes = true;
  bool parRegles = false;  // radio 18 rather than 17
  int16_t couleurNotes = 0;
  RegleCouleur regles[kNbReglesCouleur]{};
};
ReglagesCouleurs& GetReglagesCouleurs();

// Runs dialog 1016 on the document's score; true when closed with OK.
bool DialogueCouleurs(DocumentPartition* doc);
// The check boxes, the notes radio and the rule texts (cut to 99 characters) into the settings.
void LitItemsCouleurs(DialogPtr dialog);

// Per-symbol callbacks for ForEachSelectedSymbol.
int32_t ColoreNote(PorteeHandle staff, int32_t n, void* colour, uint8_t* flag);
int32_t ColoreSilence(PorteeHandle staff, int32_t n, void* colour, uint8_t* flag);
int32_t ColoreLiaisonSymbole(PorteeHandle staff, int32_t n, void* colour, uint8_t* flag);
struct RegleAppliquee {
  int16_t couleur;
  const uint8_t* hauteurs;  // 128 flags
};
int32_t ColoreNoteSelonRegle(PorteeHandle staff, int32_t n, void* rule, uint8_t* flag);

// The rules file: u16 256, then per rule a length-prefixed text and an i16 colour, big-endian.
std::string OctetsReglesCouleurs(const RegleCouleur rules[kNbReglesCouleur]);
// True (rules replaced) only when the version is 256 and all twelve entries lie within the
// bytes; texts longer than 99 bytes are cut.
bool LitOctetsReglesCouleurs(const uint8_t* data, size_t size, RegleCouleur rules[kNbReglesCouleur]);
// A name typed for a rules file: refused when empty or holding "/" or "..".
bool NomFichierReglesAcceptable(const char* name);
// The settings' rules to / from a file in the current folder; false when it failed.
bool EcritFichierReglesCouleurs(const char* name);
bool LitFichierReglesCouleurs(const char* name);
