// The theme choice and its adjustments (SetupTheme.cfg in the user data folder) and the
// help line and help balloon switches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/collections/IxelCollections.h"

constexpr int16_t kNbPolicesTheme = 7;

struct ThemeSetupRecord {
  char nom[256];                      // NAME: the theme's folder name
  int16_t trpp, trpm, trpa;           // TRPP, TRPM, TRPA: transparency levels
  int16_t trsp;                       // TRSP
  char dsfi[1024];                    // DSFI: background picture file
  int16_t fscr;                       // FSCR: -1 leaves the theme's own value
  int16_t afnt;                       // AFNT
  char poli[kNbPolicesTheme][128];    // POLI: interface fonts
  char japf[kNbPolicesTheme][128];    // JAPF: the same for the Japanese interface
  uint16_t clrt[3];                   // CLRT: colour tint
  int16_t micr;                       // MICR: the key dialog keeps microtonal keys as typed
};

ThemeSetupRecord& ThemeSetup();
// The record at its defaults (nothing read).
void ResetThemeSetup();

// Reads the file's lines into the record (which is not reset first). False when bytes that
// are no text end the reading early; the lines before them are taken.
bool LitTexteSetupTheme(const char* text, size_t size);
// The file's text for the record.
std::string TexteSetupTheme();

// Resets the record, reads SetupTheme.cfg (or takes the default theme when there is none)
// and hands the theme and AppliqueThemeSetup to the theme engine for its start. Nothing is
// read in the single-document mode.
void ChargeSetupTheme();
// Copies the theme name (cut to the buffer).
void GetNomTheme(char* buffer, size_t size);
// The theme's settings collection takes the record's values (EcritPreferencesTheme).
void AppliqueThemeSetup(Collection theme);
// The record written over the theme's items: the window classes' transparencies ('ttra' 105
// from TRPP, 10 to 13 from TRPM, 101 and 102 from TRPA, each times 10), 'tval' 2 and 4 (TRSP,
// AFNT), the background picture's path and bytes (DSFI), 'tval' 0 (FSCR unless negative), the
// fonts named by POLI and JAPF and the tint (CLRT unless all 0).
void EcritPreferencesTheme(Collection theme);

// The help line (palette 6007) and the help balloons; each saves the preferences.
void AfficheLigneAide();
void MasqueLigneAide();
void BasculeLigneAide();
void BasculeBullesAide();
