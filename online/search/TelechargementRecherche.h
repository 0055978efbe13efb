// Scores fetched from search results: taken out of their archives, opened in a window at the
// matched staff and measure, and the whole road of opening a result.
#pragma once

#include <cstdint>
#include <string>

struct DocumentPartition;
struct ResultatRecherche;

// Archives inside archives are searched this deep.
constexpr int32_t kProfondeurArchivesRecherche = 3;
// The largest file written from an archive entry.
constexpr uint64_t kTailleEntreeRecherche = 64ull << 20;

// Looks in the zip archive for an entry whose decoded base name is wanted (a name without
// "/", "\", ".." or control characters), inner archives included. The file is made in a
// private folder under a temp name and moved into folder under that name, never over an
// existing file (a free "name-N.ext" is taken then). The path written, empty when none.
std::string ExtraitDeArchive(const char* archive, const char* wanted, const char* folder);
// Opens the downloaded file (an archive: the open name taken out of it) in a new window:
// an ABC file at the tune (negative: the tune titled so); the document is closed again on
// failure. The document, null when nothing opened.
DocumentPartition* OuvreFichierTelecharge(const char* download, const char* openName, const char* title,
                                          int16_t tune);
// Selects the staff (0-based) over the measure (0-based) in the front document.
void SelectionneMesurePortee(int16_t staff, int16_t measure);

// What the shell gives: closing a document window.
void SetFermetureDocumentRecherche(void (*close)(DocumentPartition* doc));

// The path under folder that name gives, when it stays inside it (the folder's real path,
// links resolved); empty otherwise.
std::string CheminSousDossier(const char* folder, const std::string& name);

// Opens the result: fetches the file into the save folder (through a temp file), opens it
// and selects the match; the jump request reports the outcome; failures show their alert.
// 1 opened, 0 not.
int16_t OuvreResultat(const ResultatRecherche& r, const char* saveFolder);
