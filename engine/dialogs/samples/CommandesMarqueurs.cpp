/*
 * Adds, follows and clears markers on the audio track found from the selection, doing nothing when
 * there is no document or no such track. The two commands that change markers remember an undo
 * step first, then invalidate the view and make the document current, while the one that moves to
 * the next marker changes only the view.
 */
#include "engine/dialogs/samples/CommandesMarqueurs.h"

#include <algorithm>

#include "engine/editing/Editing.h"
#include "engine/selection/Selection.h"
#include "engine/audio/Flux.h"
#include "engine/audio/Marqueurs.h"
#include "engine/drawing/TempsAudio.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Defilement.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/ModesVue.h"
#include "engine/selection/ScrapSon.h"

void AjouteMarqueurPisteNumerique(DocumentPartition* doc) {
  PorteeHandle piste = nullptr;
  int32_t p = 0;
  if (doc == nullptr || !GetPositionAudioSelection(doc, &piste, &p)) return;
  EngineRememberUndoStepForPart(piste, 123);
  AjouteMarqueur(piste, p);
  InvalideZonePartition(doc, 9);
  EngineActiveDocument(doc, nullptr);
}

void MarqueurSuivantPisteNumerique(DocumentPartition* doc) {
  PorteeHandle piste = nullptr;
  int32_t p = 0;
  if (doc == nullptr || !GetPositionAudioSelection(doc, &piste, &p)) return;
  // The target is held to the stream's length, so a marker found past the sound's end scrolls no
  // further than that end; it is then turned from frames into score time at the track's own rate.
  const int32_t cible = std::min(MarqueurSuivant(piste, p), LongueurFluxPiste(piste));
  const int32_t temps = EchantillonsToTemps(doc->currentScore, (*piste)->sampleRate, cible);
  if (IsDocVueMode1(doc))
    DefileVersTemps(doc, nullptr, temps, 0, 0);
  else
    SetPositionDefilementH(doc, temps);
  InvalideZonePartition(doc, 15);
}

void EffaceMarqueursPisteNumerique(DocumentPartition* doc) {
  PorteeHandle piste = doc != nullptr ? GetPremierePisteAudioSelection(doc->currentScore) : nullptr;
  if (piste == nullptr) return;
  EngineRememberUndoStepForPart(piste, 125);
  EffaceMarqueurs(piste);
  InvalideZonePartition(doc, 9);
  EngineActiveDocument(doc, nullptr);
}
