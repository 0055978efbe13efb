// The recording palette ("Enregistre", 6023): the choices of what to record (audio input, MIDI
// input, the computer keyboard), MIDI input on or off, and the record button; the document a
// recording goes into, with the score's loop switched off while it runs.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;

void InstallePaletteEnregistre();
// A MIDI or an audio recording runs.
bool IsEnregistrementEnCours();
// The record button: stops a running recording (the loop put back as it was), else starts one
// with the palette's choices; false (after warning 411) when nothing is chosen.
bool BasculeEnregistrement();
// The same with the caller's choices, into that document (null: as the button).
bool LanceEnregistrement(DocumentPartition* doc, uint8_t audio, uint8_t midi, uint8_t keyboard);
// An audio recording into the document (the menu's start).
void LanceEnregistrementNumerique(DocumentPartition* doc);
// The document a recording goes into: the one given, else the one playing, else the front
// one, else a new one (a measure, tempo 120, no staves, the metronome instrument); its loop
// is kept and switched off. Null when none can be made.
DocumentPartition* PrepareDocumentEnregistrement(DocumentPartition* doc);
void EffaceChoixEnregistrement();
// 0 audio, 1 MIDI, 2 keyboard.
uint8_t GetChoixEnregistrement(int16_t which);
void DessineItemEnregistreRect(int16_t item, const Rect* r);
void DessineBoutonEnregistre(const Rect* r);
void RedessineBoutonEnregistre();
void DessineVoyantEnregistrement(uint8_t on);
void DessineVoyantSaisie(uint8_t on);
// The input level bar in item 3: its frame, and the green part for |level| of 32768.
Rect BarreNiveauEntree(const Rect* item, int16_t level, Rect* green);
void DessineNiveauEntree(int16_t level);
// The audio recorder's start into the document with a pair (-1, -1 none).
void DemarreEnregistrementAudio(DocumentPartition* doc, int16_t a, int32_t b);
// A pair that the next audio start passes (once).
void PrepareZoneEnregistrementAudio(int16_t a, int32_t b);
// Notes typed on the computer keyboard go to the running MIDI recording.
bool ClavierVersEnregistrement();
void SetSansImportEnregistrement(int32_t v);
int32_t GetSansImportEnregistrement();
