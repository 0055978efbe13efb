// The single-document mode: its settings file in the install folder and its own start.
#pragma once

#include <cstddef>
#include <cstdint>

// Results of reading the settings file.
enum : int16_t {
  kPeltraneLu = 0,
  kPeltraneAbsent = 1,
  kPeltraneLigneVide = 2,  // an empty line, or fewer than three
  kPeltraneRefuse = 3,     // the file or its folder can be written by other users
};

// Reads the three lines of the settings file at path (each at most 254 characters, its
// trailing control characters removed) into the mode's texts; the mode itself is not set.
int16_t LitFichierPeltrane(const char* path);
// Reads Data/Peltrane.txt of the application folder: when it is there, the mode is on and the
// application takes its name; an empty line ends the process before any window.
// True when the mode is on.
bool LitReglagesPeltrane();
// The mode's texts: the name (line 1, '_' made blanks once the mode is on), line 2 as read,
// line 3 (the script).
const char* GetNomPeltrane();
const char* GetDossierPeltrane();
const char* GetScriptPeltrane();
// The mode's folder: for a line 2 beginning with '*' the application folder followed by the
// rest of the line, otherwise line 2; always ending with '/'. False when it does not fit.
bool CheminDossierPeltrane(char* out, size_t size);
// The mode's own start; returns 0 at once when the mode is off, otherwise ends the process.
int16_t LaunchPeltrane();
// The mode's menu handler: item 1 of menu 129 asks to quit.
void RappelMenuPeltrane(int32_t choice);
// The version of the mode's own sound bank.
int16_t VersionBasePeltrane();

// Puts the mode off and forgets its texts.
int32_t ResetModeUnique();
