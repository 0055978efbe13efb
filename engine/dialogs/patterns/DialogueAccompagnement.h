// The settings dialog of one accompaniment of a score (dialog 1100, tab set 1001): the
// chord source, the instrument, the mode with the pattern taken from the pattern library,
// and the options (value, flag, lowest and highest notes).
#pragma once

#include <cstdint>

#include "engine/files/MotifsFichier.h"
#include "engine/score/PorteeOps.h"

// What the dialog edits of an accompaniment of the score's list (AccompagnementRecord: the
// source is its staff field).
struct ReglagesAccompagnement {
  char name[65];
  int16_t source;       // -1 none, 0.. a staff, -2 - r a fixed chord on root r
  int16_t instrument;
  int16_t mode;         // 0-3, 3 the pattern mode
  int16_t optionValue;
  int16_t optionFlag;
  int16_t lowest;       // 0 free
  int16_t highest;      // 0 free
  MotifAccompagnement* pattern;  // owned, null without a pattern
};

// Line n of the score's list into r (the pattern a copy of its own); false without line n.
bool LitReglagesAccompagnement(PartitionHandle score, int16_t n, ReglagesAccompagnement* r);
// r into line n (its pattern copied); false without line n or when memory runs out.
bool EcritReglagesAccompagnement(PartitionHandle score, int16_t n, const ReglagesAccompagnement* r);
void LibereReglagesAccompagnement(ReglagesAccompagnement* r);
// Appends a line to the score's list: the name, the mode (3: the pattern) and the instrument,
// with a copy of the pattern (may be null); its index, -1 when memory runs out.
int16_t AjouteAccordeon(PartitionHandle score, const char* name, int16_t mode, int16_t instrument,
                        const MotifAccompagnement* pattern);
// The number of lines of the score's list.
int16_t NbAccordeons(PartitionHandle score);

// The option tab's note texts: empty or beginning with "-" is 0 (free); a highest note
// given below the lowest plus an octave becomes the lowest plus an octave.
void LitNotesLimites(const char* lowText, const char* highText, int16_t* lowest, int16_t* highest);

// Runs the dialog on line n of the score, on tab firstTab (-1 the last one shown). True
// when closed with OK (the line then holds the settings, as one undo step); Cancel leaves
// the line as it was.
bool DialogueAccompagnement(PartitionHandle score, int16_t n, int16_t firstTab);

// The pattern of line n edited in a temporary score window (the dialog's working pattern
// while the dialog runs on that line, else the line's own). True when the window closed
// with code 5: the pattern then holds the window's staff; any other code leaves it as it was.
bool EditeMotifAccompagnement(PartitionHandle score, int16_t n);
// True while the pattern editing window is open.
bool EditionMotifEnCours();
// Before a document is closed: when it holds the score whose pattern is edited, or is the
// pattern window, the borrowed instrument table goes back to the edited score now and the
// edit ends without keeping.
void AvantFermetureDocumentMotif(DocumentPartition* doc);

// The library folder and the index file the pattern tab uses (the user's "Pattern Bank"
// and "Patterns.cfg" of the settings folder when not set).
void SetDossiersBibliothequeMotifs(const char* root, const char* indexPath);
