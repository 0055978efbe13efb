// Installs the score model's change notifications at start-up.
#pragma once

// The engine's answers and the shell's, in one table.
void InstalleObservateursModele();
