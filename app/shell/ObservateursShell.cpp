/*
 * Adds the shell's answers to the score model's notification table, from marking sung parts to
 * refreshing the dock.
 */
#include "app/shell/ObservateursShell.h"

#include "app/palettes/Dock.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Shell.h"
#include "app/shell/ShellServices.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Observateurs.h"
#include "voice/ChantPortee.h"

void InstalleObservateursModele() {
  // Starts from a copy of the installed table, so entries not replaced below survive the
  // reinstallation.
  ObservateursModele t = Observateurs();
  t.chantPorteeModifie = MarkPartSungDirty;
  t.activeDocument = ActiveDocument;
  t.erreurInterne = BigBadError;
  t.incoherence = ShowCollapse;
  t.dessineLigneAccords = DessineLigneAccords;
  t.typesPorteesChanges = [] {
    if (IsDockActive()) RafraichitDock(-1, 1);
  };
  InstalleObservateurs(t);
}
