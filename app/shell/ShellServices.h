// Application-shell services: jump targets, alerts and confirmations, the dock, undo
// steps, chord lines and the generated staves of origin 9.
#pragma once

#include <cstdint>
#include "app/shell/HistoriqueAnnulation.h"
#include "engine/score/PorteeOps.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Portee.h"

// Makes the document's window current (null clears the current document).
void ActiveDocument(DocumentPartition* doc, PorteeHandle staff);


