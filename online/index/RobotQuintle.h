// The indexing robot of the online score search: in the search mode it asks the service's
// server for a file from the idle task, indexes every score the file holds (each ABC tune, each
// zip entry, zips inside zips) and posts the index records back. The fetched files live in a
// private folder made for the run and removed after it. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;

constexpr const char* kCheminLectureQuintle = "cgi-bin/quintle/getfile.pl";
constexpr const char* kCheminEnvoiQuintle = "cgi-bin/quintle/putfile.pl";
// What one run accepts: a fetched file or an archive entry, the archives' nesting, the time an
// archive walk may take (ticks).
constexpr uint64_t kTailleMaxQuintle = 64ull << 20;
constexpr int32_t kProfondeurMaxQuintle = 4;
constexpr uint32_t kDureeMaxArchiveQuintle = 28799;

// The interval of the command line, in seconds.
void SetIntervalleQuintle(int32_t seconds);
// The idle hook: one run when the mode is on and its time has come.
void TacheRobotQuintle();
// One server file fetched, indexed and sent: 1, -2 no file, -1 stopped by the user, 0 a score
// that did not load.
int32_t TraiteFichierQuintle();
// Fetches the server's file into the current folder: *name gets the received name, *file the
// reduced name it is written under. 1, 0 when it cannot be written, -1 when the reply holds no file.
int32_t RecupereFichierQuintle(std::string* name, std::string* file);
// The reply's part of it: name, '/' (within the first 200 bytes), the file's bytes.
int32_t EcritReponseQuintle(const std::string& reply, std::string* name, std::string* file);
// Indexes one score file of the current folder (tune >= 0: that ABC tune) into out: 1, 0 not
// loaded, -1 the user asked to stop.
int32_t IndexeFichier(const char* path, Handle out, int16_t tune);
// Every entry of the zip archive; the OR of their results.
int32_t IndexeArchive(const char* path, Handle out, int32_t depth = 0);
bool EstArchiveZip(const char* path);
// Sends the handle to the send path; true when the server accepted it.
bool EnvoieResultatQuintle(Handle h);
// Sends the name, '/' and the document's index record; true when accepted.
bool EnvoieIndexDocument(const char* name, DocumentPartition* doc, int16_t kind);
// An entry's or a received file's name as it is written: the part after its last '/', ':' or
// '\' (a separator at the end does not count), every character but letters, digits and
// ".-()_~" as '_'; a name of dots only gives "_".
std::string NomFichierQuintle(const std::string& name);

// The status line of the search window (the program's log while the window is missing).
void StatutQuintle(const char* text);
const std::string& DernierStatutQuintle();
int32_t GetNbPartitionsQuintle();
uint32_t GetProchainTourQuintle();
// For tests: a run under way, as the idle hook sees it.
void SetTourQuintleEnCours(bool running);

// Installs the idle hook in the player's idle task.
void InstalleRobotQuintle();
