// Chord files (the library's accguit.dat, a neck's .chd, the editor's backup): read, written,
// merged into a list and imported for one neck; the library loaded at start-up.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// The list of the chord file at path (current folder); null when it cannot be read.
Handle LitFichierAccords(const char* path);
// accguit.dat of the current folder reads as a chord file.
bool TesteFichierAccords();
// Writes the whole list as a chord file in the user data folder; false (the warning "Can't
// write the chord file." shown) when it cannot be written.
bool EcritFichierAccords(const char* path, Handle list);
Handle LitFichierAccordsUtilisateur(const char* path);
// Appends the file's diagrams whose fingering the list lacks; false when unreadable.
bool FusionneFichierAccords(Handle list, const char* path);
// Imports the file's diagrams of one neck: new names appended; a name already there is
// replaced when question 693 (asked once) is answered yes, else skipped.
bool ImporteFichierAccords(Handle* list, const char* path, int32_t neck);
// "<neck name>.chd" from the neck's English name made safe; false for an unknown neck.
bool GetNomFichierAccordsNeck(int32_t neck, char* buffer, int32_t size);
// Writes the diagrams generated for a known neck as a chord file at path (the factory
// library of the install's Data folder, a neck's file of its "Chords/" folder).
bool EcritBibliothequeUsine(const char* path, int32_t neck);
// The library from accguit.dat of the user data folder, else of the install's Data folder,
// else empty with alert 115; then sorted. ChargeListeAccords does nothing once loaded.
void ChargeListeAccords();
bool RechargeListeAccords();
// The library replaced by the list of the file at path (not sorted); false when unreadable.
bool ChargeListeAccordsFichier(const char* path);
