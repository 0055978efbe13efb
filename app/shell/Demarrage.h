// The application's start as far as its folders, resource files, fonts and character
// sets go.
#pragma once

// 0, or the exit status the start ends with (a message was printed).
int DemarreApplication();
// The end of the run: the folders of the file dialogs are kept in chemins.cfg.
void TermineApplication();
