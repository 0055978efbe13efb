// The dialog of a measure's clef, key and time signature (2010): three tabs over a preview
// staff, installed as the engine's dialog of the clef, key and time tools.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct ParamsReglageMesure;
struct ClefRecord;
struct ArmureRecord;
struct SignatureMesure;

// Edits the records it is given in place (a tab without its record is not offered); true
// when confirmed. Cancel leaves every record and option as it was.
bool DialogueClefArmureMesure(ParamsReglageMesure* params);
void InstalleDialogueArmureSignature();

// The key number of the engine's table (0 none, 1 to 7 sharps, 8 to 14 one to seven flats)
// for a count of sharps (negative: flats), and back.
int16_t NumeroArmureDeDieses(int16_t dieses);
int16_t DiesesDuNumeroArmure(int16_t numero);

// The key scroll bar's positions 0 to 14: no accidental, then one to seven flats, then one
// to seven sharps; the count of sharps (negative: flats) of a position, and back.
int16_t DiesesPositionArmure(int16_t position);
int16_t PositionArmureDieses(int16_t dieses);

// The key's name: the tonic's note name, " #" or " b" for its accidental, then "major" or
// "minor" (list 1005).
void NomArmure(const ArmureRecord* key, char* out, size_t size);
// True when the tonic's accidental agrees with the key: a degree the key sharpens or flattens
// needs the same accidental on the tonic, any other degree none.
bool ToniqueAccordee(const ArmureRecord* key);
// ToniqueAccordee, else the user's answer to message 739.
bool ConfirmeTonique(const ArmureRecord* key);
// A typed tonic ("F", "f #", "Bb", or a note name of the interface's naming and a sharp or
// flat sign): its degree 0 to 6 and accidental (0, 1 sharp, 3 flat); false when unreadable.
bool LitTonique(const char* text, uint8_t* degree, int8_t* accidental);

// The denominators taken without a question.
bool DenominateurUsuel(int32_t denominator);
// A degree's deviation typed in cents: a whole number from -200 to 200, spaces around it.
bool LitCents(const char* text, int32_t* cents);
// Toggles the end of a beaming group after unit (from 0); never after the last unit. False
// when refused.
bool BasculeFinGroupe(SignatureMesure* signature, int32_t unit);

// The dialog's preview: a one-staff score of its own in the edited score's setup, with the
// clef, the key after the previous one (none: C) and the time signature at its second measure,
// drawn from there into r of the current port in a sunken frame; the key's name in a box along
// the bottom when asked; the edited measure carries the bar number of the score's measure
// `measure` (from 0; none: its own). Only the frame without a score of a document.
struct ApercuMesure {
  PartitionHandle score = nullptr;
  int32_t measure = -1;
  const ClefRecord* clef = nullptr;
  const ArmureRecord* key = nullptr;
  const ArmureRecord* previousKey = nullptr;
  const SignatureMesure* signature = nullptr;
  bool nameKey = false;
};
void DessineApercuMesure(const ApercuMesure& apercu, const Rect* r);
