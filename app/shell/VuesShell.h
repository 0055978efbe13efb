// What the views dialog and the undo of a views change ask of the shell: the scripts' event
// "OnViewsChange" and closing the other panes of a window.
#pragma once

void AppelleOnViewsChange(DocumentPartition* doc);
// Closes every pane of the window after the first.
void FermeAutresPanneaux(DocumentPartition* doc);
void InstalleVuesShell();
