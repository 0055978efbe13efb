// A range band of a score window (the rhythms or the accompaniments above the staves): the
// actions that both bands take the same way on their range list, given how to find the band.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/links/ScoreLinks.h"
#include "engine/score/PorteeOps.h"
#include "engine/links/BandesPlages.h"
#include "toolkit/core/IxelTypes.h"

struct BandeDocument {
  Handle (*liste)(DocumentPartition* doc);              // null when the score has none
  bool (*affichee)(DocumentPartition* doc);             // shown and present
  void (*rect)(DocumentPartition* doc, Rect* out);      // its rectangle in the scroll view
  void (*rectEtiquette)(DocumentPartition* doc, Rect* out);  // its header, left of it
  int32_t matrice;                                      // which band the page view asks about
  bool (*poigneeVuePage)(DocumentPartition* doc, int32_t point);
  bool (*iconeVuePage)(DocumentPartition* doc, int32_t point);
};

// The band's rectangle written into its list, which places rows and cells by it; the list.
Handle PlaceBandeDocument(DocumentPartition* doc, const BandeDocument& bande);
bool EstSurLignesBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point);
bool EstSurEtiquetteBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point);
bool EstSurPoigneeBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point);
int16_t GetCurseurBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point);
void RedimensionneBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point);

// A click in the band: a cell listened to, a range edited or its popup, through the list; after a
// change `relance` plays the score again as the band asks.
void ClicBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point, RappelCellulePlage cell,
                       RappelEditionPlage edit, RappelPopupPlage popup, RappelAnnulationPlages undo,
                       void (*relance)(PartitionHandle score));

// The band's menu: its settings, its content made from the score, cleaned, its height fitted,
// emptied, one row more; a click in its column of rows shows or hides a row instead.
struct MenuBandeDocument {
  int16_t liste;  // the menu's string list
  // Item 2: the content made from the score, with its undo step.
  void (*genere)(DocumentPartition* doc, PartitionHandle score);
  void (*relance)(PartitionHandle score);  // plays the score again after a change
  bool redessineApresReglages;             // the settings dialog redraws the window
};
void PopupBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point,
                        const MenuBandeDocument& menu);

// The popup of a cell that no range item fills, at the click: `nouveau`, then `precedente` (the
// item of the range before it, null for none), a separator and the items' names. The chosen item,
// 0 for none.
int16_t PopupCaseVideBande(DocumentPartition* doc, int32_t point, const char* nouveau, const char* precedente,
                           const std::vector<std::string>& noms);
// The range `precedente` takes the measures of the range `range`, which goes.
void EtendPlagePrecedente(Handle list, int32_t precedente, int32_t range);

// The band's header: its margin of buttons (wider with the zoom icon), its label in bold
// 9-point interface text from `x, baseline`.
int16_t MargeBandeDocument();
void DessineLibelleBande(int16_t x, int16_t baseline, const char* texte);

// The band's cells drawn again after a change of its items.
void ActualiseBandeDocument(DocumentPartition* doc);
