// The jukebox window's file dialogs, save question and score opening, and the online
// library window's file dialogs, given by the shell.
#pragma once

void InstalleServicesJukeboxShell();
