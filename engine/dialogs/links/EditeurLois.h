// The rules editor (dialog 1096): the rules of one staff, the criteria and actions of the
// selected one, default drum rules, removal of unused rules and rules files. On OK the
// symbols played by an edited rule may be moved to its successor.
//
// Public headers of engine/dialogs/links/:
//   EditeurLois.h
#pragma once

#include <cstdint>
#include <string>

#include "engine/links/OstLois.h"
#include "engine/score/PorteeOps.h"

struct DialogRecord;

// Runs the dialog until OK or Cancel; true for OK. Cancel gives the staff its rules back.
bool DialogueLoisPortee(DocumentPartition* doc, PorteeHandle staff);
// The open dialog's selected rule into the working copy and the items; the items back.
void InjecteLoi();
void ExtraitLoi();
// Score of a new rule as the successor of an old one; -1 when it cannot be one.
int64_t ScoreSuccesseurLoi(PartitionHandle score, const LoiRecord* old, const LoiRecord* candidate);
// Index of the edited rule that takes over from an old one, -1 when none.
int16_t SuccesseurLoi(PorteeHandle staff, const LoiRecord* old);
// A rule's row in the list: the continue arrow, the bullet of a rule some symbol reaches, the
// title ("<--->" when empty), the pitch criterion, the colour criterion (-1 none, 0 the "none"
// text, else a swatch), the velocity range, the instrument; red when another rule has exactly
// the same criteria.
struct LigneLoi {
  bool suite = false;
  bool utilisee = false;
  std::string titre, hauteur, vitesse, instrument;
  int16_t couleur = -1;
  bool doublon = false;
};
LigneLoi LigneListeLoi(PorteeHandle staff, int16_t n);
bool MemesCriteresLoi(PartitionHandle score, const LoiRecord* a, const LoiRecord* b);
// The dialog open now (null when none), for the item tests.
DialogRecord* GetDialogueLois();
