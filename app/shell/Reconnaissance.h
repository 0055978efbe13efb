// The link to the external recognition program: its link file and its command file.
#pragma once

// Writes the file that tells the recognition program where this program is installed.
void EcritFichierLienReconnaissance();
// Turns the link on: the command file is looked at from now on.
void ActiveLienReconnaissance();
// Opens the scores the recognition program listed in its command file.
void VerifieCommandeReconnaissance();
