// What the score area's gestures and popups (engine/click/GestesPartition) ask of the
// scripts, the menu commands and the shell's editing commands. Each default stands for a
// program without the service: no script handles the event (answer 1), commands and
// dialogs do nothing (dialogs and choices answer cancelled, queries no).
#pragma once

#include <cstdint>

#include "engine/hooks/HookTables.h"
#include "engine/score/PorteeOps.h"


struct RappelsGestes {
  // The scripts' handler `name` on the Staff object `staff` (its index) with three numbers;
  // its answer, 1 when no script defines the handler.
  int32_t (*evenementPortee)(DocumentPartition* doc, const char* name, int32_t staff, int32_t a, int32_t b,
                             int32_t c);
  // A menu command as the menu bar sends it.
  void (*commandeMenu)(int16_t menu, int16_t item);
  // The palettes' note settings applied to the selection.
  void (*appliquePaletteSelection)(DocumentPartition* doc);
  // One measure appended at the end (with its undo step), the insertion point at its start.
  void (*ajouteMesureEnFin)(DocumentPartition* doc);
  // A new staff after the selection's last staff.
  void (*ajoutePortee)(DocumentPartition* doc);
  // The graphic settings dialog on a symbol (staff index, symbol index, mark flag, page);
  // true when confirmed.
  bool (*dialogueReglagesSymbole)(DocumentPartition* doc, int16_t staff, int32_t symbol, uint8_t markFlag,
                                  int16_t page);
  // The note tool's chord choices: the add-chord-note choice, the Silence palette's items
  // beyond its first, a point on the tablature of the staff's group (score point x, y).
  bool (*modeAjoutNoteAccord)();
  bool (*silenceActif)();
  bool (*surTablature)(PorteeHandle staff, int32_t x, int32_t y);
  // The chords at a pitch with the current chord type: the chosen chord type, -1 for none.
  int16_t (*popupAccords)(DocumentPartition* doc, PorteeHandle staff, int32_t pitch);
  // The chord built on the new symbol (the saved chord-on-insert option); false when it failed.
  bool (*choisitAccord)(DocumentPartition* doc, int16_t chord, int16_t staff, int32_t symbol, uint8_t option);
  // The chord choice dialog; false when cancelled.
  bool (*dialogueChoixAccord)(DocumentPartition* doc);
  // The current chord built on the new symbol.
  void (*construitAccordSurNote)(DocumentPartition* doc, PorteeHandle staff, int32_t symbol);
  // The latest undo step named after staff n.
  void (*libelleAnnulationPortee)(PartitionHandle score, int16_t n);
  // The scripts' "OnScoreChange" (nothing while it is already running).
  void (*signaleChangementPartition)(DocumentPartition* doc);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsGestes(const RappelsGestes& rappels);
TableHooks TableRappelsGestes();
// The table in force.
const RappelsGestes& RappelsGestesCourants();
