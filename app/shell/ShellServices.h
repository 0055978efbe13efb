// Application-shell services: jump targets, alerts and confirmations, the dock, undo
// steps, chord lines and the generated staves of origin 9.
#pragma once

#include <cstdint>
#include "app/shell/HistoriqueAnnulation.h"
#include "engine/score/PorteeOps.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Portee.h"

// Alert id shown with one text; the item hit.
int16_t AlerteRessource(int16_t alertId, const char* text);

// Makes the document's window current (null clears the current document).
void ActiveDocument(DocumentPartition* doc, PorteeHandle staff);

// Alert with message string n.
void MessageStr(int16_t n);

