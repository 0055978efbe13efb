// The score-lock dialogs: password entry (1093) and lock settings (1092).
#pragma once

// Installs them as the lock's dialogs; called by InstallShellHooks.
void InstalleDialoguesProtection();
