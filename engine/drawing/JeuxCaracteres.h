// Character sets: each gives music character codes another font, glyph, scale and offset.
// The loaded sets (ListeJeux), their text files ("<name>.set"), the TrueType files beside
// them and the fonts or sets a score read names but this computer lacks.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/menus/IxelMenus.h"

struct CaractereJeu {
  int16_t code;          // idx: the music character code (the entry's index)
  char fnt[32];          // the font's name; empty: drawn in the music-symbol font
  int16_t fontNumber;    // -1 when the name is empty or the font is not installed
  int16_t glyph;         // idxf: the code in that font
  int16_t scale;         // Ec: percent of the base size
  int16_t dX, dY;        // in 1/200 of the base size; y goes down
};

struct JeuCaracteres {
  uint8_t systeme;
  uint8_t native;
  int16_t poids;
  uint8_t modifie;
  int16_t caractereCourant;
  uint8_t nouveau;
  char policesManquantes[255];
  char nom[32];
  CaractereJeu entrees[256];
};

// The music character codes a set may redefine, in the order the editor and the writer use.
constexpr int32_t kNbCaracteresEditables = 142;
extern const uint8_t CaracteresEditables[kNbCaracteresEditables];

// Every entry code = glyph code = its index, the rest zero.
void JeuFrais(JeuCaracteres* set);

int16_t NbJeux();
// The set at index; null out of range. Valid until the list changes.
JeuCaracteres* GetJeu(int16_t index);
// Registers the "*.ttf" files of the install and the user's Fonts folders.
void ChargePolicesTrueType();
// Loads every "*.set" of the install then the user's Fonts folder (a user's set replaces an
// installed one of the same name) and sorts the list.
void ChargeJeux();
// Reads the file of the current folder into the list; its index, -1 without memory.
int16_t ChargeFichierJeu(const char* fileName);
// Reads every set section of a settings-file source into set (sections add up).
void LitJeu(JeuCaracteres* set);
// The same from bytes held in memory (the fuzz entry point's reader).
void LitJeuOctets(const uint8_t* data, int32_t size, JeuCaracteres* set);
// Writes the set as a settings file (only entries that differ from a fresh one).
bool EcritJeu(const JeuCaracteres* set, FILE* file);
int16_t ChercheJeu(const char* name);
const char* GetNomJeu(int16_t index);
// The set of that name, else a new slot appended (a fresh set of that name).
int16_t AjouteJeu(const char* name);
int16_t RemplitMenuJeux(MenuRef menu, const char* name);
int CompareJeux(const JeuCaracteres* a, const JeuCaracteres* b);
void TrieJeux();
// True when every named font is installed; fills the font numbers and the missing list.
bool VerifiePolicesJeu(JeuCaracteres* set);
// The entry's default scale in percent (100 without a usable font).
int16_t CalculeEchelleCaractere(CaractereJeu* entry, bool clear);
// Stores the working copy (written to the user's Fonts folder when modified); its index.
int16_t EnregistreJeu(JeuCaracteres* travail);

// Fonts and sets a score read lacks.
void EffaceManquesPolices();
void NotePoliceManquante(const char* name, bool substituted);
void AjoutePoliceManquante(const char* name, bool substituted);
void VerifieJeuxPartition(PartitionHandle score);
void SignaleManquesPolices(const char* fileName);
void VerifieJeuInstalle(const char* name);
const char* GetPolicesInconnues();
const char* GetPolicesSubstituees();
// The two missing-font warnings of the general settings (off by default).
void SetAvertissementsPolices(bool unknown, bool substituted);
