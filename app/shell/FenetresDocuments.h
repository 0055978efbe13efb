// Score document windows: creating them with their first score, the modified state and the
// title, finding documents, the save question before a close, the reminder of unsaved
// changes, closing, and the hidden documents of previews.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPictures.h"

struct BitMap;

// A document window of the kind (0 main, else the auxiliary DLOG 1026), hidden, with one
// score of one staff; null, with nothing left allocated, when any part cannot be made. The
// caller lays it out (AjusteFenetreDocument) and shows it. Installed as the engine's
// CreeFenetreDocument (engine/hooks/ServicesDocuments.h), which every caller uses.
DocumentPartition* NouvelleFenetreDocument(int16_t kind);

// A new document whose content is in place (a model loaded): laid out in its window and
// shown in front with its title.
void AfficheNouveauDocument(DocumentPartition* doc);
// Brings the n-th (from 0) window of the Windows menu to the front, unless the front document
// is an auxiliary one.
void ActiveFenetreMenu(DocumentPartition* doc, int16_t n);

// Asks the save question when needed, then closes. 2 (cancel) or 0 (failed save) when the
// window stays open.
int16_t DemandeFermeture(DocumentPartition* doc);
// True when the document may be closed (nothing to save, saved, or changes discarded).
bool AutoriseFermetureDocument(DocumentPartition* doc);
// Closes without any question.
void FermeDocument(DocumentPartition* doc);
// The periodic reminder of unsaved changes and the automatic save; every turn of the loop.
void VerifieModificationsDocuments();

// Records a change of the document (null: only the staff) and of the staff (may be null).
void ActiveDocument(DocumentPartition* doc, PorteeHandle staff);
// Clears the modified state when it is set; EffaceEtatModifie clears it unconditionally.
void MarqueDocumentSauve(DocumentPartition* doc);
void EffaceEtatModifie(DocumentPartition* doc);
// The modified state an undo brings back, with the title and the window mark.
void MarqueEtatModifie(DocumentPartition* doc, bool modified);
// Rebuilds the window title; MajTitreFenetre only for a main document.
void ConstruitTitreDocument(DocumentPartition* doc);
void MajTitreFenetre(DocumentPartition* doc);
// The title text of the document (at most 253 bytes and the ending zero).
void TexteTitreDocument(DocumentPartition* doc, char* out, int32_t size);

// The front documents and the search by file name are the workspace's (workspace/Workspace.h).
// The search of DocumentDeNomFichier; when found the window comes to the front and the answer
// is true.
bool ActiveDocumentDeNom(const char* name);
// The same search among visible windows; the window comes forward when asked.
bool DocumentVisibleDeNom(const char* name, bool front);
// The four bands above the staves: 0 the ruler, 1 the chord grid, 2 the rhythm matrix, 3 the
// accompaniment matrix. In the page view their flags are those of the main page setup, else
// the document's own. Setting one redraws the document and records the change.
enum : int16_t { kBandeRegle = 0, kBandeGrilleAccords = 1, kBandeRythmes = 2, kBandeAccompagnements = 3 };
bool IsBandeAffichee(DocumentPartition* doc, int16_t band);
void SetBandeAffichee(DocumentPartition* doc, int16_t band, bool on);
// Redraws every pane of the document's window; every score window after a display change.
void RedessineVues(DocumentPartition* doc);
// A click in a score window's path area: the document's path changes only to a location
// the platform's path menu gives.
void ClicCheminFenetre(WindowPtr window, const EventRecord* event);
void RafraichitToutesFenetres();

// Accessors; each accepts null.
DialogPtr FenetreDocument(DocumentPartition* doc);
PortRecord* PortDocument(DocumentPartition* doc);
PortRecord* GetPortDocument(DocumentPartition* doc);
void GetRectPortDocument(DocumentPartition* doc, Rect* out);
BitMap* GetBitMapDocument(DocumentPartition* doc);

// Hidden documents for previews: an invisible 800 x 600 window; the printable page (scaled by
// the zoom given back) and the page count; a picture of page n; freeing.
DocumentPartition* NouveauDocumentCache();
void PrepareDocumentCache(DocumentPartition* doc, Rect* page, int16_t* pageCount);
PicHandle DessinePageDocumentCache(DocumentPartition* doc, int16_t page, int16_t option, const Rect* rect);
// The same recording under the name the printing services use.
inline PicHandle RecordPagePicture(DocumentPartition* doc, int16_t page, int16_t option, const Rect* rect) {
  return DessinePageDocumentCache(doc, page, option, rect);
}
void LibereDocumentCache(DocumentPartition* doc);

// The tick clock of the reminder (tests give their own); null puts TickCount back.
void SetHorlogeDocuments(uint32_t (*ticks)());
// The module's state as at start.
void ResetFenetresDocuments();
// The document services of the engine, installed at start-up.
void InstalleServicesFenetresDocuments();
