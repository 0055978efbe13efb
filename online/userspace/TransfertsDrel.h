// Scores sent to the user space from a local folder tree: one score, the count of those to
// send, and the synchronisation of a local folder into a folder of the space. The browser's
// entries are the record of what the space holds (date, size, priority).
#pragma once

#include <cstdint>

#include "engine/dialogs/common/NavigateurFichiers.h"
#include "jukebox/ExportVorWeb.h"
#include "online/userspace/Drel.h"

// A local file's modification date in seconds from 1904 (0 when unreadable).
int64_t DateFichierLocalDrel(const char* path);
// Score files the space takes: mus, mu3, vor, voa and pdf (without regard to case).
bool EstPartitionEnvoyableDrel(const char* fileName);
// The entry of that folder path and base name (without regard to case), -1 when none.
int16_t EntreeDrel(const NavigateurFichiers* browser, const char* folderPath, const char* baseName);
// False (message 608 through Collapse) when the entries' sizes pass the space's limit.
bool PlaceEspaceDrel(const NavigateurFichiers* browser, const DrelUserDescription* user);
// Uploads the local file into the folder as its base name: a new entry when index is -1; a
// file whose date equals its entry's is not sent. The entry's index, or -1 when the upload
// failed.
int16_t EnvoieFichierDrel(NavigateurFichiers* browser, const DrelUserDescription* user, int16_t folderId,
                          const char* folderPath, const char* localPath, int16_t index, int16_t priority,
                          bool noupdate);
// Score files of the local folder and below (folders whose names begin with "(" and symbolic
// links skipped) that the browser lacks or holds with another date.
int32_t CompteFichiersAEnvoyer(const NavigateurFichiers* browser, const char* localFolder, const char* serverPath);
// Walks the local tree: with stop (in: 0) it only looks for the first file to send (stop 1
// when a changed file is found and replacing was agreed, counter up); without it sends,
// creating missing folders. False when it stopped early or a send failed.
bool EnvoieDossierDrel(NavigateurFichiers* browser, const DrelUserDescription* user, const char* localFolder,
                       int16_t folderId, int16_t depth, const char* serverPath, int8_t* stop, int32_t* counter,
                       int16_t* priority);
// A first look for anything to send, then the sending walk and the pages generated; when
// nothing differs, warning 617 (the walk still creates missing folders).
void SynchroniseDossierDrel(NavigateurFichiers* browser, const DrelUserDescription* user, const char* localFolder,
                            int16_t folderId, int16_t depth, const char* serverPath);

// Entries whose extension is set and is not "vorweb".
int32_t CompteFichiersNonConvertis(const NavigateurFichiers* browser);
// The entries of the folder (-1: all) converted to VorWeb on the server, the space's limit
// checked before each; a failure asks (678) whether to go on. True when every one succeeded.
bool ConvertitFichiersDrel(NavigateurFichiers* browser, const DrelUserDescription* user, int16_t folderId);

// Every file's thumbnail of the space made again, in list order (DrelRebuildFileIcon), the
// folder path and name shown in the dialog's progress item before each. Ends after the last
// file, at a failed one, at a click on the stop item or at Escape; the pages are generated
// afterwards. The number of files done.
int32_t RefaitVignettesDrel(const DrelUserDescription* user, DialogPtr dialog, int16_t progressItem, int16_t stopItem);

// One entry converted: the file fetched into the temporary folder and opened hidden for the
// VorWeb settings dialog ("bin"); when confirmed, the space checked, the file converted on
// the server, its entry updated and the pages generated. True when it was converted.
bool ConvertitFichierDrel(NavigateurFichiers* browser, const DrelUserDescription* user, ReglagesVorWeb* settings,
                          int16_t index, bool advanced);
// The library's VorWeb export settings dialog on a blank score ("gabubozo.vor"), written to
// "VorWebDrel.setup" on OK; true when confirmed.
bool ReglagesVorWebBibliotheque(ReglagesVorWeb* settings, bool advanced);
// A file or folder dropped on the Files page at the row (-1: none): a score is uploaded into
// the row's target folder (the space's limit checked first); a folder is made there (or the
// one of that name taken) and filled from the dropped folder.
void DeposeFichierDrel(NavigateurFichiers* browser, const DrelUserDescription* user, const char* localPath,
                       int16_t rowId);
// When scores are not VorWeb yet: asks (677), runs the library's settings dialog (advanced
// with shift) and converts them (every entry with shift); 680 when one failed.
void ProposeConversionDrel(NavigateurFichiers* browser, const DrelUserDescription* user, bool shift);
// The batch conversion pass over the accounts list (setting "UserSpace" "AccountsList"): each
// account, after its own login, has its scores converted to VorWeb, with lines in the log and
// one per account in DREL_CONVERT_LOG.TXT of the user data folder; the user's own account and
// session afterwards. False when Escape stopped it.
bool VerifieConversionDrel();
