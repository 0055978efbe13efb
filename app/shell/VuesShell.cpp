/*
 * Hands the engine's views dialog two callbacks in one record: one raises a script event, the
 * other closes a window's remaining panes.
 */
#include "app/shell/VuesShell.h"

#include "app/shell/Panneaux.h"
#include "engine/editing/Editing.h"
#include "engine/editing/Panes.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/score/FenetreDocument.h"
#include "script/EvenementsScript.h"

void AppelleOnViewsChange(DocumentPartition* doc) {
  if (doc != nullptr) CallScriptEvent(doc, "OnViewsChange", 0, 0, 0, 0, 0, 0, 0, 0);
}

void FermeAutresPanneaux(DocumentPartition* doc) {
  doc = GetDocumentOfWindow(doc);
  // DocumentSuivant is asked again after each closing; if both FermePanneau attempts fail,
  // stopping avoids retrying the same pane forever.
  while (DocumentPartition* suivant = DocumentSuivant(doc))
    if (!FermePanneau(suivant, 0) && !FermePanneau(suivant, 1)) break;
}

void InstalleVuesShell() {
  InstalleRappelsDialogueVues(RappelsDialogueVues{.vuesChangees = AppelleOnViewsChange,
                                                  .fermeAutresPanneaux = FermeAutresPanneaux});
}
