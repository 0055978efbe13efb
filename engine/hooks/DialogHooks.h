// The engine's dialogs that are not shown yet: until each is built, a routine installed
// here stands for the user's answer. Default: cancelled.
#pragma once

#include <cstdint>

#include "engine/hooks/HookTables.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct StyleTexte;
struct ModeleHarmonica;
struct OptionsTexteDialogue;
struct DialogueTexteStyle;
struct TERec;
struct PageSetup;
struct ParamsReglageMesure;
struct NuanceRecord;
struct DiagrammePortee;
struct PartieAccord;
struct ArmureRecord;
struct ReglagesGraveur;

// Members left out of an initialiser are null (the default).
struct DialogHooks {
  // The text-style dialog (ImportTextFileDialog): edits the style in place; true when confirmed.
  bool (*styleTexte)(StyleTexte* style) = nullptr;
  // The text dialog (EditeTexteDialogue) under its title: the new text, or null when cancelled.
  char* (*editeTexte)(const char* title, const char* text, OptionsTexteDialogue* options) = nullptr;
  // The styled text-editing dialog (DialogueEditionTexte): 1 when confirmed, 2 cancelled.
  int16_t (*editionTexte)(const DialogueTexteStyle* params, TERec** te, int16_t* alignment) = nullptr;
  // The graphic-object dialogs (ScoreSettingsDialog, EditeObjetGraphique).
  bool (*objetGraphique)(DocumentPartition* doc, int32_t n) = nullptr;
  // The picture dialog (DialogueImageObjet) on graphic object n of the staff, the width and
  // height scales (percent) in and out; true on OK, the object then changed.
  bool (*imageObjet)(PartitionHandle score, PorteeHandle staff, int16_t n, float* widthScale,
                     float* heightScale) = nullptr;
  // The line-object dialog (DialogueForme) on object n of the staff: true when confirmed.
  bool (*objetLigne)(PartitionHandle score, PorteeHandle staff, int16_t n) = nullptr;
  // The staff choice (ChooseStavesDialog) among the staves that pass the filter, asked when
  // more than one does and none was pointed at: true with the chosen staff.
  bool (*choixPortee)(DocumentPartition* doc, bool (*filter)(PorteeHandle), PorteeHandle* chosen) = nullptr;
  // The staves chosen in dialog 1094 (ChoisitPorteesDialogue).
  bool (*choixPortees)(DocumentPartition* doc, bool multiple, bool selectAll, bool viewOnly,
                       bool (*filter)(PorteeHandle), int16_t title) = nullptr;
  // The sung staff among several (dialog 1082 of GetSelectedStaff): the index chosen among the
  // `count` staff indexes given, -1 for every staff (offered with allowAll), -2 when cancelled.
  int16_t (*porteeChantee)(PartitionHandle score, const int16_t* staves, int16_t count, bool allowAll) = nullptr;
  // The tablature staff to export (ChoisitPorteeTablature), asked when the score has several:
  // true with the chosen staff.
  bool (*choixPorteeTablature)(DocumentPartition* doc, bool (*filter)(PorteeHandle), PorteeHandle* chosen) = nullptr;
  // The one-number dialog (AskShortValue).
  bool (*valeurCourte)(int16_t prompt, int16_t* value) = nullptr;
  // The effects dialog (DialogueEffetFX).
  bool (*effetFX)(PartitionHandle score, Handle list, int32_t n) = nullptr;
  // The effects dialog on effect object n of a staff (DialogueEffets): true when changed.
  bool (*effetsPortee)(PartitionHandle score, PorteeHandle staff, int16_t n) = nullptr;
  // The titles dialog of a staves group (DialogueTitresGroupe): applies the titles; true when confirmed.
  bool (*titresGroupe)(DocumentPartition* doc, int16_t group) = nullptr;
  // The clef, key and time-signature dialog of a measure (DialogueReglageMesure): edits what
  // it is given in place; true when confirmed.
  bool (*reglageMesure)(ParamsReglageMesure* params) = nullptr;
  // The graphic-settings dialog at a tab on symbol `symbol` of staff `staffIndex` (row: the
  // mark or grace note shown, -1 none); true when confirmed.
  bool (*reglagesGraphiques)(DocumentPartition* doc, int16_t staffIndex, int16_t symbol, int16_t tab,
                             int16_t row) = nullptr;
  // The same on entry `entry` of the staff's settings (mark: the mark shown, -1 none).
  bool (*reglagesGraphiquesEntree)(DocumentPartition* doc, int16_t staffIndex, int16_t entry, int16_t tab,
                                   int16_t mark) = nullptr;
  // The tempo-mark dialog on a record (with the progressive change, the extent fitted to the
  // text); true when confirmed.
  bool (*marqueTempo)(PartitionHandle score, NuanceRecord* mark) = nullptr;
  // The icon editor on an effect's 32 x 32 icon (its 256-entry colour table and pixels); true
  // when confirmed, the icon then edited in place.
  bool (*iconeEffet)(uint8_t* table, uint8_t* pixels) = nullptr;
  // The icon chooser over the colour icons 5000 and up of the resource file; the chosen id, -1
  // for none.
  int16_t (*choisitIconeEffet)(int16_t resFile) = nullptr;
  // Prints a styled edit record's text on pages of its own on the document's text page setup
  // (null: the program's), the print settings asked first; true when printed.
  bool (*imprimeTexte)(DocumentPartition* doc, TERec** te) = nullptr;
  // Prints pages a procedure draws into the current port: index from 1 (9999 asks for minus
  // the page count), the printed part of the page and the output's resolution; it returns the
  // next page, negative after the last. The page setup is asked first unless the preview
  // shows; true when printed. settings gives the page setup the job and its dialog use (null:
  // the text's).
  bool (*imprimePagesScript)(int32_t (*page)(int16_t index, const Rect* area, int32_t resolution),
                             PageSetup* (*settings)()) = nullptr;
  // The effect preset library's chooser: true with the chosen file's full path (size bytes).
  bool (*choisitEffetPredefini)(char* path, int32_t size) = nullptr;
  // The accordion model chooser (dialog 1136); true with the chosen file's path.
  bool (*choisitAccordeonPredefini)(char* path, int32_t size) = nullptr;
  // The chord-diagram dialog on a diagram of the staff (null: none), edited in place; true
  // when accepted.
  bool (*diagrammePortee)(DocumentPartition* doc, PorteeHandle staff, DiagrammePortee* diagram) = nullptr;
  // The chord dialog (DialogueAccord) on a chord value edited in place, short or full form,
  // with the key (null: C major) and naming flags; true for OK.
  bool (*accord)(DocumentPartition* doc, PartieAccord* chord, bool shortForm, const ArmureRecord* key,
                 int32_t flags) = nullptr;
  // The custom harmonica model editor on a copy; true when confirmed, the copy then edited.
  bool (*modeleHarmonica)(ModeleHarmonica* model) = nullptr;
  // The neck's chord-diagram editor (SauveDiagrammesNeck) on the list at `list` for the neck:
  // the selected index on OK, -1 when cancelled (the list then as it was).
  int32_t (*editeurManche)(Handle* list, int32_t neck, int32_t selected, bool hidePreferred, int32_t* neckOut,
                           bool neckChange) = nullptr;
  // Prints the sheet of a neck's diagrams of the list (null: the library); true when printed.
  bool (*imprimeDiagrammes)(Handle list, int32_t neck) = nullptr;
  // The neck chooser ("Piano" first with `piano`, then the necks of at most 6 strings), the
  // current neck selected: the chosen neck, -1 when cancelled.
  int32_t (*choixManche)(int32_t current, bool piano) = nullptr;
  // The drum-kit chooser, kit `current` selected; `apply` (may be null) gets each kit applied:
  // the chosen kit, negative when cancelled.
  int16_t (*kitPercussion)(PartitionHandle score, int16_t current, void (*apply)(PartitionHandle, int16_t)) = nullptr;
  // The preferences dialog opened at the page of that name (default: nothing).
  void (*pagePreferences)(const char* page) = nullptr;
  // The model chooser without the new-score settings, then the chosen model's accompaniment
  // applied to the score; true when applied (default: false).
  bool (*modeleAccompagnement)(PartitionHandle score) = nullptr;
  // The engraver settings dialog on a record, without a document: true for OK, the record then
  // edited (default: false, the record unchanged).
  bool (*reglagesGraveur)(ReglagesGraveur* settings) = nullptr;
};

// Installs the table (null members take the default); an empty table restores the defaults.
void InstallDialogHooks(const DialogHooks& hooks);
// The installed table, every member callable.
const DialogHooks& GetDialogHooks();
TableHooks TableDialogHooks();
