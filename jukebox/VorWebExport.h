// The VorWeb export: the data file (one root list "Vorweb" of chunks) and the page that
// carries it, the player script and the document's identity in the page template.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "engine/layout/Impression.h"
#include "jukebox/ExportVorWeb.h"
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct ReglagesVorWeb;

// The defaults of an export without settings.
ReglagesVorWeb ReglagesVorWebSansFichier();
// "5/3/2024 09:07:03": day, month, year, then the time.
std::string DateVorWeb(const std::tm& tm);
// The settings' player commands, with "keyboard=yes;" after them when seeKeyboard is set.
std::string CommandesVorWeb(const ReglagesVorWeb& r);
// The kind of a file by its extension ('Unkn' for others) and its three-letter type text.
OSType FileKindVorWeb(const char* fileName, const char** typeText);

// The settings of one document's export: a document whose own file has no kind the player
// takes (an ABC file, ...) is exported without that file, its other copies as set.
ReglagesVorWeb ReglagesDocumentVorWeb(const ReglagesVorWeb& settings, const DocumentPartition* doc);
// The root list's content; the FileList's content, one File's content, and one raw chunk of the
// document exported in a kind (the length limit checked first); one Track's content (track from 1).
bool WriteVorWebContent(DocumentPartition* doc, ReglagesVorWeb* settings);
bool WriteFileListVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings);
bool WriteEmbeddedFileVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings, OSType kind);
bool EmbedMusicalFileVorWeb(const char* chunkName, DocumentPartition* doc, OSType kind, ReglagesVorWeb* settings);
bool WriteAudioVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings, int16_t track);
// The export's progress dialog, its maximum the settings' estimated byte count; opens and closes
// nest (an open dialog only counts a level).
void StartExportProgressVorWeb(ReglagesVorWeb* settings);
void EndExportProgressVorWeb();
// Writes the data file at path (beside it first, renamed when complete). Null settings: the
// defaults above.
bool ExportVorWebData(ReglagesVorWeb* settings, DocumentPartition* doc, const char* path);
// Writes the page at path from the installed vorweb_template.html and vorweb_script.js.
bool ExportVorWebPage(ReglagesVorWeb* settings, DocumentPartition* doc, const char* path);

// The document laid out for an export: its view state saved into state, the score rendered as
// an output's pages (view mode 2) at 100 % and laid out again on its printable page, given in
// printable when asked. RestoreDocumentVorWeb puts the view back.
void PrepareDocumentVorWeb(DocumentPartition* doc, Rect* printable, EtatVue* state);
void RestoreDocumentVorWeb(DocumentPartition* doc, const EtatVue* state);

// The predicted byte count of an export: pictures (at most 20 pages rendered by the callback,
// the size kept in the settings), audio, notes, ticks, copies and lyrics, zip factors applied.
uint32_t EstimateSizeVorWeb(ReglagesVorWeb* settings, DocumentPartition* doc, DocumentPartition* source,
                            ImagePagesVorWeb pagePicture);

// The values poured into the template, raw; each is escaped for the page.
struct ValeursPageVorWeb {
  std::string scriptBase64;  // line breaks allowed
  std::string host;          // the player-script server
  std::string title;
  std::string fileName;
  std::string id;          // 8 hex digits
  std::string dataBase64;  // one line
};
// The template with every marker replaced in order; inserted text is not searched again.
std::string RemplitModeleVorWeb(const std::string& modele, const ValeursPageVorWeb& v);
// 8 lower-case hex digits from the pseudo-random generator and the tick count.
std::string IdentifiantVorWeb();

// The length limit of embedded copies and audio, in minutes; 0 sets the default 45.
void SetMaxEmbedMinutes(int32_t minutes);
int32_t GetMaxEmbedMinutes();

// The maker's server, host of the "url" value and of the player-script address.
void SetHoteVorWeb(const char* host);
const char* GetHoteVorWeb();
// The folder of the support files (tests); empty: the installation's Data folder.
void SetDossierSupportVorWeb(const char* folder);
// A support file: the user data folder's copy when preferUser and present, else the
// installation's; empty when neither exists.
std::string LocaliseFichierSupportVorWeb(const char* name, bool preferUser);
