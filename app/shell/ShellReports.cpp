/*
 * Returns module-level state to its starting values by calling the modules' own reset functions,
 * working from the shell down through the engine to the toolkit. The state stays in those modules,
 * so a new shell module with globals needs its reset added to this chain.
 */
#include "app/shell/Shell.h"

#include "app/filedialogs/FilePreview.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/prefs/PrefsDialoguesFichiers.h"
#include "app/prefs/RaccourcisClavier.h"
#include "app/prefs/SetupTheme.h"
#include "app/shell/Alertes.h"
#include "app/shell/Commandes.h"
#include "app/editing/CurseurClavier.h"
#include "app/editing/SaisieClavier.h"
#include "app/editing/SaisieNotes.h"
#include "app/editing/ToucheSensitive.h"
#include "app/shell/DialoguesApplication.h"
#include "app/shell/HistoriqueFichiers.h"
#include "app/shell/RechercheAide.h"
#include "app/shell/ModeUnique.h"
#include "app/shell/Panneaux.h"
#include "app/shell/Sortie.h"
#include "dialogs/printing/Impression.h"
#include "jukebox/AlbumDat.h"
#include "dialogs/selector/FileSelector.h"
#include "player/EmbeddedPlayer.h"
#include "script/EvenementsScript.h"
#include "engine/EngineGlobals.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/core/ToolkitGlobals.h"

int32_t ResetShellGlobals() {
  ResetAlertes();
  ResetRaccourcisClavier();
  ResetCommandes();
  ResetSaisieNotes();
  ResetSaisieClavier();
  ResetToucheSensitive();
  ResetCurseurClavier();
  // Script events have no reset call here; setting a null listener takes its place.
  SetEcouteEvenementsScript(nullptr);
  ResetDialoguesApplication();
  ResetFenetresPalettes();
  ResetSelectorGlobals();
  ResetImpression();
  ResetFilePreview();
  ResetEmbeddedPlayer();
  ResetPrefsDialoguesFichiers();
  ResetThemeSetup();
  ResetAlbumDat();
  // Zeroes the launch and crash counts in memory only, leaving the usage file alone. Run before
  // LitInfoGeneralesApplication, which fills them: if counts of 12 and 3 were reset later,
  // SauveInfoGeneralesApplication would write 0 and 0.
  ResetSortie();
  ResetRechercheAide();
  ResetModeUnique();
  ResetPanneaux();
  RunStateResets(StateLayer::kUpper);
  // Constant result: values returned by the resets, such as ResetSortie's, are dropped.
  return 0;
}

void DemarreEtatsModules() {
  ResetShellGlobals();
  ResetEngineGlobals();
  ResetToolkitGlobals();
}
