// The staff choice (1184): a list of the staves that pass a filter, installed as the engine's
// choice when more than one staff could take a command.
#pragma once

#include "engine/score/PorteeOps.h"

// True with the chosen staff; the first row is selected at opening.
bool DialogueChoixPortee(DocumentPartition* doc, bool (*filter)(PorteeHandle), PorteeHandle* chosen);
// The same in dialog 1089, for the tablature staff to export.
bool DialogueChoixPorteeTablature(DocumentPartition* doc, bool (*filter)(PorteeHandle), PorteeHandle* chosen);
// The staves to take in dialog 1094, as the engine's ChoisitPorteesDialogue tells.
bool DialogueChoixPortees(DocumentPartition* doc, bool multiple, bool selectAll, bool viewOnly,
                          bool (*filter)(PorteeHandle), int16_t title);
// A staff's row: its name without line ends and spaces around it, "<...>" when empty.
void NomLignePortee(PorteeHandle staff, char* out, size_t size);
void InstalleDialogueChoixPortee();
