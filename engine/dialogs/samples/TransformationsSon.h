// The sample editor's amplitude and time transforms on a plain working sample (the 22-byte
// header, then host-order data: 8-bit unsigned with silence at 128, 16-bit signed), and the
// transform menu's dispatcher on the edited zone.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct SonsNumeriques;

// Frames [debut, fin) of a working sample.
struct RegionSon {
  int32_t debut = 0;
  int32_t fin = 0;
};

// Frames the sample really holds: its count, never past its data.
int32_t NombreTramesSon(Handle sample);
// The selection when it is not empty (kept inside the sample), else the whole sample.
RegionSon RegionCommandeSon(Handle sample, int32_t selectionStart, int32_t selectionEnd);

// Each sample times factor (16 bits: truncated, then limited to -32768..32767; 8 bits around
// 128, limited to 0..255), over the whole sample.
void AmplifieSon(Handle sample, float factor);
// The region's samples in reverse order.
void InverseSon(Handle sample, RegionSon region);
// A tenth of the region later, level percent of each sample is added, forward (so it repeats).
void EchoSon(Handle sample, RegionSon region, int16_t level);
// The region from silence up (fade in) or down to silence (fade out).
void FonduEntrantSon(Handle sample, RegionSon region);
void FonduSortantSon(Handle sample, RegionSon region);
// The region's mean level (truncated) made silence.
void SupprimeOffsetSon(Handle sample, RegionSon region);
// The largest |s| / 32768 (8 bits: |s - 128| / 128) over the whole sample; 0 for none.
float PicSon(Handle sample);

// The amplification and echo percentages kept for the program's run.
struct ReglagesTransformationsSon {
  int16_t amplification = 100;
  int16_t niveauEcho = 20;
};
ReglagesTransformationsSon& GetReglagesTransformationsSon();

// Transform menu items (pop-up menu 309).
enum : int16_t {
  kTransformeAmplifie = 1,
  kTransformeInverse = 2,
  kTransformeBoucleAuto = 3,
  kTransformeEcho = 4,
  kTransformeFonduEntrant = 5,
  kTransformeFonduSortant = 6,
  kTransformeOffset = 7,
  kTransformeDecroissance = 8,
  kTransformeRampe = 9,
  kTransformeFonduBoucle = 10,
  kTransformeAccord = 11,
  kTransformeEtaleTouches = 12,
  kTransformeNormalise = 13,
  kTransformeNormaliseCouche = 14,
  kTransformeNormaliseTout = 15,
  kTransformeCoupeBoucles = 16,
};

// Copies the data and length of a processed copy back into the sample, converted to its depth
// and rate; the sample keeps its loop, notes and format. False (the sample whole) on failure.
bool RecopieEchantillon(Handle source, Handle destination);
// Spreads the key ranges of the current zone's layer between the recorded notes (percent of the
// way up to the key below the next zone's note); out-of-order notes are reported. The number of
// zones of the layer; 0 when cancelled (asking the percentage when demander is set).
int16_t EtaleTouchesCouche(DialogPtr dialog, int16_t percent, bool demander);
// Every looping zone shortened to 10 samples after its loop end.
void CoupeApresBoucles(DialogPtr dialog);

// Runs transform item on the current zone of the edited set: the undo copy is taken first
// (also when the command is cancelled or changes nothing). Nothing without an edit.
void ExecuteMenuTransformation(DialogPtr dialog, int16_t item);

// The knob dialog 1034 of the value commands: a knob from 'POTA' knob (its title and range)
// starting at *value, with a number field kept in step when field is set; moved is called
// with each new value (may be null). OK stores the knob's value and answers true; Cancel
// changes nothing. False too when the dialog or the knob resource is missing.
bool DialoguePotard(int16_t knob, int16_t* value, bool field = true, void (*moved)(int16_t) = nullptr);
