/*
 * Puts the engine's process-wide state back to its starting values with one flat run of calls,
 * most of them to a module's own reset. A few calls instead set a flag or clear a pointer through
 * its setter. The run ends with the resets that modules registered themselves under the engine
 * layer, so state can be covered by a call written here or by registration.
 */
#include "engine/EngineGlobals.h"

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/ExportVideo.h"
#include "engine/devices/EntreeMidiScriptee.h"
#include "engine/devices/SortieNumerique.h"
#include "engine/dialoghelpers/DoubleProgression.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/SignesGroupes.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/Fenetres.h"
#include "engine/editing/SonsReels.h"
#include "engine/files/ArchivePartitions.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/CompteurLecture.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/EchellesPages.h"
#include "engine/layout/Graveur.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RegleMesures.h"
#include "engine/layout/TableauxCompactes.h"
#include "engine/layout/Zoom.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/prefs/Interruption.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/prefs/PrefsMarques.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/EditeurGrille.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/utils/Formatage.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/core/StateResets.h"

// No step is tested and the result is 0 in every case, so a caller learns nothing from it about a
// single module.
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
  // Null removes the installed function; one left from earlier use could point into something
  // already gone.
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
  // The general settings are set up from the value LangueProgramme holds at this moment, so the
  // language must be settled before this call.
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
  // Only the kEngine layer is asked for here; a reset registered under another layer, such as
  // kUpper, is not requested by this call.
  RunStateResets(StateLayer::kEngine);
  return 0;
}
