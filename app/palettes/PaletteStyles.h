// The style palette ("Styles", 6029): note-style presets, each the whole input state of the
// note palettes (value or rest, dot, tuplet, accidental, note aspect, up to four marks),
// kept in Styles.dat (the user's copy, else the installation's default).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/score/ObjetsPortee.h"
#include "engine/score/SaisieCourante.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct DocumentPartition;

struct MarqueStyle {
  uint8_t actif;
  MarqueRecord marque;
};

struct StyleRecord {
  uint8_t dureeNoteActif;
  uint8_t dureeSilenceActif;
  uint8_t tupletSilenceActif;
  uint8_t tupletNoteActif;
  int16_t typePointe;
  int32_t DureeNote;
  int8_t alteration;
  TupletRecord tuplet;
  int16_t formeCorps;
  int16_t sensTige;
  uint8_t sensTete;
  int16_t Couleur;
  int16_t echelleNote;
  MarqueStyle marques[4];  // fingering, marks 2, marks 3, microtonal
};

// The preset of an empty or missing file: echelleNote 100, alteration 2, formeCorps -1.
StyleRecord StyleParDefaut();

void InstallePaletteStyles();

// The list read from bytes of the file's format (replaces it; one default preset when none
// is read); the number of presets read from the bytes.
int32_t LitStylesOctets(const void* data, size_t size);
// The list read from / written to a file (writes through the crash-safe writer).
bool LitStylesFichier(const char* path);
bool EcritStylesFichier(const char* path);
// Styles.dat of the user data folder, else of the installation's Data folder; written only
// to the user data folder, a failure reported once per run.
void ChargeStyles();
bool SauveStyles();

int16_t GetNbStyles();
const StyleRecord* GetStyle(int16_t index);
int16_t GetStyleChoisi();
void SetStyleChoisi(int16_t index);
void VideStyles();
// Inserts at min(index, count) (9999 appends); the index used.
int16_t InsereStyle(const StyleRecord& record, int16_t index);

// The record of the palettes' state (what "add" keeps).
StyleRecord StyleDepuisPalettes();
// The palettes take the preset (without a front score document nothing happens).
void AppliqueStyle(int16_t index, DocumentPartition* doc);

// Moves preset `de` to place `vers` (the others close up), which becomes the choice; false
// for an index out of the list or the same place.
bool DeplaceStyle(int16_t de, int16_t vers);
// The hover of the launcher's pop-up at a local point, the item last under the mouse given:
// the item under it (the previous one when none).
int16_t SurvolePaletteStyles(DialogPtr d, int16_t precedent, Point local);

// The buttons' actions (each does nothing while the palette is closed).
void AjouteStyle();
void SupprimeStyle();
void AppliqueStyleChoisi();
// The palettes' note settings applied to the document's selection.
// The note palettes' settings and marks on symbol n; the flag is always set (the caller
// beams again).
int32_t AppliquePaletteNoteSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);
// Re-pitches note n from its staff position with the accidental code *value (a uint8_t); 1
// when it did. Rests and staff kinds without a pitch procedure are left.
int32_t AppliqueAlterationSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* flag);
// The duration palette's value, tuplet ratio and dots on one symbol (the selection walker's
// transform).
void AppliqueDureeSymbole(PorteeHandle staff, EvenementRecord* ev);
void AppliquePaletteSelection(DocumentPartition* doc);
