// The symbol change dialog: ten tabs whose items show and edit the symbol change settings.
#pragma once

#include <cstdint>

#include "engine/dialoghelpers/Onglets.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The dialog on the document (tab list 1005 of dialog 5100); true when closed with OK and
// the changes were applied.
bool DialogueModificationSymboles(DocumentPartition* doc);

// Procedures of the tabbed dialog.
void AfficheOngletModification(ContexteOnglets* ctx, int16_t tab, OngletRecord* tabs);
bool LitOngletModification(ContexteOnglets* ctx, int16_t tab, bool accept);
void ClicOngletModification(ContexteOnglets* ctx, int16_t tab, int16_t item, Point where);
void SurvolOngletModification(ContexteOnglets* ctx, int16_t tab, OngletRecord* tabs);
bool TousOngletsActifs(ContexteOnglets* ctx, int16_t tab);
