// The sample editor's edit menu: clipboard, selection, loop and crop commands, format and
// rate conversions, and a new empty sound, on the current zone's working sample.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

// Edit menu items (pop-up menu 308).
enum : int16_t {
  kEditionAnnule = 1,
  kEditionCopie = 2,
  kEditionCoupe = 3,
  kEditionColle = 4,
  kEditionColleSurSelection = 5,
  kEditionMixe = 6,
  kEditionSilence = 7,
  kEditionToutSelectionner = 8,
  kEditionSelectionneBoucle = 9,
  kEditionBoucleSelection = 10,
  kEditionRecadre = 11,
  kEditionZoomSelection = 12,
  kEditionZoomBoucle = 13,
  kEditionFantome = 14,
  kEdition8Bits = 16,
  kEdition16Bits = 17,
  kEdition11025 = 21,
  kEdition22050 = 22,
  kEdition44100 = 23,
  kEditionImporte = 27,
  kEditionExporte = 28,
  kEditionNouveauSon = 30,
  kEditionChargeFichier = 32,
  kEditionSauveFichier = 33,
};

// Removes the selection's samples from the working sample; the markers after it move down
// (never below its start) and a caret is left at its start.
void SupprimeSelectionEchantillon(Handle sample);
// The clipboard's clip fitted to the selection's length, over it (replacing or averaging).
void ColleSurSelection(Handle sample, bool mix);
// Converts the current working sample (rate code 0 or bits 0 keep them); the selection and the
// markers follow the rate. False when the conversion failed: nothing changed then.
bool ConvertitFormatEchantillon(DialogPtr dialog, uint32_t rate, int16_t bits);

// Runs edit item on the current zone of the edited set; nothing without an edit.
void ExecuteMenuEdition(DialogPtr dialog, int16_t item);
// Whether the menu's item may be chosen now (undo copy, selection, clipboard, loop).
bool ItemEditionActif(int16_t item);

// The ghost option of the view (drawn signal before the selection), kept for the run.
bool GetOptionFantome();
