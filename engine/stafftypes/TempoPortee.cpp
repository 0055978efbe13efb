/*
 * Reads and writes the tempo held by a score and by the events of its tempo staff, and finds,
 * creates, shows and converts that staff. The staff is recognised by its kind, so display and
 * conversion both start from GetPorteeTempo; a missing one is created just when it is to be shown.
 * Its visibility lives in two places, the staff record and the document's file record, which are
 * written together.
 */
#include "engine/stafftypes/TempoPortee.h"

#include <cmath>
#include <cstdio>

#include "engine/chords/Chords.h"
#include "engine/chords/Dynamiques.h"
#include "engine/language/Messages.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TempsEvenements.h"
#include "toolkit/controls/IxelControls.h"

namespace {
constexpr int32_t kPasMarque = 10080;  // tempo marks clear the tempo staff on a sixteenth grid

EvenementRecord* Evenements(PorteeHandle staff) {
  return (*staff)->events != nullptr ? reinterpret_cast<EvenementRecord*>(*(*staff)->events) : nullptr;
}

void EnSilence(EvenementRecord* e) { e->pitch = HauteurSilence; }
}  // namespace

float GetTempoPartition(PartitionHandle score, int16_t* integer) {
  const int16_t t = score != nullptr ? (*score)->tempo : 0;
  if (integer != nullptr) *integer = t;
  return static_cast<float>(t);
}

float GetTempoEvenement(const EvenementRecord* e, float* first) {
  if (first != nullptr) *first = e != nullptr ? e->playedLength : 0.0f;
  if (e == nullptr) return 0.0f;
  // With playedLength 120 and startDelay 16000 the result is 120 + 0.5 = 120.5.
  return e->playedLength + e->startDelay / 32000.0f;
}

void SetTempoEvenement(EvenementRecord* e, float tempo) {
  if (e == nullptr) return;
  // The whole tempo goes in the first field and the second is cleared, so GetTempoEvenement gives
  // back exactly this value.
  e->playedLength = tempo;
  e->startDelay = 0.0f;
}

float TempoRelatifAncien(const EvenementRecord* e) {
  // The byte is read unsigned, so a negative pitch counts as 128 to 255. Pitch 1 gives 25 percent
  // and pitch 64 gives 25 x 1.022248561^63, about 100.
  const int32_t p = e != nullptr ? static_cast<uint8_t>(e->pitch) : 0;
  if (p == 0) return 25.0f;
  return static_cast<float>(25.0 * std::pow(1.022248561, p - 1));
}

void ConvertitPorteeTempoAncienne(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  PorteeHandle tempo = GetPorteeTempo(score);
  if (tempo == nullptr) return;
  if (EvenementRecord* ev = Evenements(tempo)) {
    for (int32_t n = 0; n < (*tempo)->eventCount; ++n) {
      if (ev[n].velocity != 1) continue;
      EnSilence(&ev[n]);
      ev[n].velocity = 64;
    }
  }
  // The player's tempo maps go with the old marks.
  Observateurs().libereContenuPartition(score, ContenuCartesTempo);
  InvalideZoneModesVue((*score)->document, 1);
  for (int32_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle p = (*score)->staves[s];
    if (p == nullptr || p == tempo) continue;
    for (int16_t i = 0, nb = NbMarquesTempo(p); i < nb; ++i) {
      MarqueTempoInfo m;
      if (!GetMarqueTempo(p, i, &m)) continue;
      // Both ends go down to a multiple of 10080: a mark from 25000 to 31000 clears the events
      // from 20160 to 30240, the last one included.
      const int32_t debut = m.debut - m.debut % kPasMarque;
      const int32_t fin = m.fin - m.fin % kPasMarque;
      int32_t a = GetEvenementAtTemps(tempo, debut);
      const int32_t b = GetEvenementAtTemps(tempo, fin);
      // The pointer is taken after the lookups and again for each mark, because the block behind a
      // handle may move.
      EvenementRecord* ev = Evenements(tempo);
      for (; ev != nullptr && a <= b && a < (*tempo)->eventCount; ++a)
        if (ev[a].pitch >= 0) EnSilence(&ev[a]);
    }
  }
}

PorteeHandle GetPorteeTempo(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return nullptr;
  for (int32_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle p = (*score)->staves[s];
    if (p != nullptr && (*p)->kind == TypePorteeTempo) return p;
  }
  return nullptr;
}

PorteeHandle CreePorteeTempo(PartitionHandle score) {
  if (score == nullptr) return nullptr;
  PorteeHandle p = AjoutePorteeAvecClef(score, TypePorteeTempo, 0);
  if (p == nullptr) return nullptr;
  std::snprintf((*p)->name, sizeof (*p)->name, "%s", GetChaineMessage(20));
  (*p)->shown = 0;
  if (DocumentPartition* doc = (*score)->document) doc->fichier.tempoStaffShown = 0;
  return p;
}

void AffichePorteeTempo(DocumentPartition* doc, bool shown) {
  if (doc == nullptr) return;
  PartitionHandle score = doc->currentScore;
  PorteeHandle staff = GetPorteeTempo(score);
  // A score without the staff is left alone when hiding; a null score gives null both times and
  // ends below.
  if (staff == nullptr && shown) staff = CreePorteeTempo(score);
  if (staff == nullptr) return;
  doc->fichier.tempoStaffShown = shown ? 1 : 0;
  (*staff)->shown = shown ? 1 : 0;
  if (!shown || IsVueModePage(doc) || doc->barreDefilementV == nullptr) return;
  Observateurs().defilementVertical(score);
  SetControlValue(doc->barreDefilementV, (*staff)->frame.top);
}
