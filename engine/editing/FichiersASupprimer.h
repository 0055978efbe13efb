// "ToDelete.txt" of the user data folder: files that could not be removed at once, deleted
// at the next start.
#pragma once

// Appends the current folder's path and the name to the list.
void AjouteFichierASupprimer(const char* name);
// Deletes the listed files that lie inside the program's own folders, then the list; the
// current folder is kept.
void SupprimeFichiersListes();
// True when the path, resolved, lies inside one of the program's own folders (the user data
// folder, the user's settings folder; not the shared temporary folder).
bool EstDansDossiersProgramme(const char* path);
