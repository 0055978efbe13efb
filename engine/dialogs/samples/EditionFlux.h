// Edits over a range [start, end) of a sample stream, in the streams' 32-bit full-scale form,
// their parameter dialogs and the audio-track menu's commands on the selected tracks.
#pragma once

#include <cstdint>

struct DocumentPartition;

// The parameters the dialogs keep for the program's run.
struct ReglagesEditionFlux {
  int16_t gain = 100;            // percent
  bool normalise = false;
  int16_t niveauFondu = 20;      // percent
  bool fonduEntrant = false;     // false: fade out
  bool fonduExponentiel = false;
  int16_t modeSilence = 0;       // 0 insert, 1 delete before the point, 2 align to a beat
  int32_t dureeSilence = 1000;   // milliseconds
  int32_t mesureCible = 1;
  float tempsCible = 1.0f;
};
ReglagesEditionFlux& GetReglagesEditionFlux();

// Owner number of the progress window of these edits.
constexpr int32_t kOwnerEditionFlux = 122;

// The nearest sign change around the position (the stream's ends count as one).
int32_t CherchePassageZero(int16_t stream, int32_t position);
// Each: 1 when it ran to its end (an empty range and a missing work buffer included), 0 when
// the user stopped it.
int16_t InverseTempsFlux(int16_t stream, int32_t start, int32_t end);
int16_t InversePhaseFlux(int16_t stream, int32_t start, int32_t end);
int16_t SupprimeOffsetFlux(int16_t stream, int32_t start, int32_t end);
int16_t VolumeFlux(int16_t stream, int32_t start, int32_t end);
int16_t FonduFlux(int16_t stream, int32_t start, int32_t end);

// Dialogs 1122, 1123 and 1195: true unless cancelled; the values shown are kept either way.
bool DialogueVolumeFlux();
bool DialogueFonduFlux();
bool DialogueSilencePiste();

void SilencePisteNumerique(DocumentPartition* doc);
void CalePassageZeroPisteNumerique(DocumentPartition* doc);
void SupprimeOffsetPisteNumerique(DocumentPartition* doc);
void InverseTempsPisteNumerique(DocumentPartition* doc);
void InversePhasePisteNumerique(DocumentPartition* doc);
void VolumePisteNumerique(DocumentPartition* doc);
void FonduPisteNumerique(DocumentPartition* doc);
