// Installs the score model's change notifications at start-up.
#pragma once

// The shell's answers, over the engine's (InstalleHooksMoteur installs those).
void InstalleObservateursModele();
