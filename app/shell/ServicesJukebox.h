// The jukebox window's file dialogs, save question and score opening, given by the shell.
#pragma once

void InstalleServicesJukeboxShell();
