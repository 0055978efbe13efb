#include "engine/EngineGlobals.h"

#include "engine/audio/Audio.h"
#include "engine/drawing/Drawing.h"
#include "engine/layout/Layout.h"
#include "engine/editing/Editing.h"
#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/files/ScoreFiles.h"
#include "engine/stream/Stream.h"
#include "engine/hooks/Hooks.h"
#include "engine/playback/Playback.h"
#include "engine/language/Language.h"
#include "engine/devices/Devices.h"
#include "engine/prefs/Prefs.h"
#include "engine/score/Score.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/core/StateResets.h"

int32_t ResetEngineGlobals() {
  ResetEtatChamps();
  ResetArchivePartitions();
  ResetFlux();
  SetLectureEndommagee(false);
  ResetFichiersTemporaires();
  SetChargementSilencieux(false);
  ResetServicesDialogues();
  ResetMiseEnPage();
  ResetEchellesPages();
  ResetDessinPages();
  SetAppActive(true);
  SetReecritureClicContenu(nullptr);
  ResetMetriquesPages();
  ResetZoomGlobals();
  ResetModesVue();
  ResetStatistiquesCompactage();
  EndQuietUpdate();
  ResetPrefsVue();
  ResetSonsReels();
  ResetPreferencesAppogiatures();
  SetSourceEntreeMidi(nullptr);
  ResetTaquets();
  ResetReglagesGraveurDefaut();
  ResetGraphicSetup();
  ResetDessinSymboles();
  ResetSignesGroupes();
  ResetCurseurLecture();
  ResetCompteurLecture();
  ResetRegleMesures();
  ResetInterruption();
  ResetEtatOutils();
  InitReglagesGeneraux(LangueProgramme);
  ResetDoubleProgression();
  ResetOptionEditeurTexte();
  ResetFormatage();
  ResetSortieNumerique();
  ResetTempsUtilisation();
  ResetPlacementActionsMesure();
  ResetReglagesVideo();
  ResetPaletteJeu();
  LiberePaletteCouleurs();
  ResetDialoguesPortee();
  ResetOptionsEditeurGrille();
  RunStateResets(StateLayer::kEngine);
  return 0;
}
