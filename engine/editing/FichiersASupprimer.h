// "ToDelete.txt" of the user data folder: files that could not be removed at once, deleted
// at the next start.
#pragma once

// Appends the current folder's path and the name to the list; an entry longer than the
// 254 characters a line is read with is refused.
void AjouteFichierASupprimer(const char* name);
// Deletes the listed files, named by absolute paths, that lie inside the program's own
// folders, then the list; over-long lines are skipped whole; the current folder is kept.
void SupprimeFichiersListes();
// True when the path, resolved, lies inside one of the program's own folders (the user data
// folder, the user's settings folder; not the shared temporary folder).
bool EstDansDossiersProgramme(const char* path);
