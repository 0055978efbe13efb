// The commands on the jukebox's list as a whole: adding files (every tune of an ABC file) and
// folder trees, removing, refreshing and searching entries, relative locations, the cell
// texts of the columns, the totals and the text export.
#pragma once

#include <cstddef>
#include <cstdint>

struct JukeboxList;

// The extensions the folder walks add.
bool EstFichierJukebox(const char* name);
// Adds the file of the current folder after the selection; the index after the last entry
// added, -1 when refused (a duplicate declined, or nothing could be read).
int16_t AjouteFichierJukebox(const char* name, bool checkDuplicate, bool select);
int16_t AjouteFichierJukeboxListe(const char* name, bool checkDuplicate);
// Walks the current folder tree (folders whose name begins with "(" and symbolic links are
// skipped) adding each playable file; true when it ended without a stop and added one.
bool AjouteDossierJukebox();
// Counts or adds the playable files of the tree; true when the user stopped it.
bool ParcourtDossierJukebox(bool countOnly, int32_t* count);
// The list emptied and filled again from its folder's tree (after confirmation 445 when it
// holds entries; warning 447 without a folder), sorted, its first entry selected; false when
// refused or stopped.
bool ReconstruitListeJukebox();
// Confirms message 342 when asked; the entry at that place (the new last) is selected.
bool SupprimeEntreeJukebox(int16_t index, bool confirm);
void ActualiseListeJukebox();
// After a save: the entries of that file (name without case, same folder) read again; when
// one changed, the list is marked modified, its totals made again and sorted again.
void ActualiseFichierDansJukebox(const char* path);
// Selects the next entry after the selection (wrapping) whose shown texts hold the search
// text, case and accents aside; false when none (the selection stays).
void SetTexteRechercheJukebox(const char* text);
bool ChercheDansJukebox();
// After confirmation 345 when asked: locations below the list's folder become relative.
bool RelativiseCheminsJukebox(bool ask);
bool JukeboxInterrompu();

// The text a column kind shows for the entry (empty for the kinds drawn as pictures).
void TexteCelluleJukebox(const JukeboxList* list, int16_t index, int32_t kind, char* out, size_t size);
// Totals of durations (3600 and above left out), sizes and editing times.
void MetAJourTotauxJukebox(JukeboxList* list);
// One line per entry, a tab after each visible text column; false when the file cannot be
// made (warning "Can't open '%s' for writing").
bool ExporteTexteJukebox(const JukeboxList* list, const char* path);
