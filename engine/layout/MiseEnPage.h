// Page layout: engraved spacing, staff metrics, pagination and page frames (the quiet
// updates are in engine/score/Recalcul.h).
#pragma once

#include <cstdint>

#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesPage.h"

bool IsEngraverActif(PartitionHandle score, PorteeHandle staff);
void RecalculeEspacementGraveur(DocumentPartition* doc);
void RecalculeMetriquesPortees(PartitionHandle score);
// Lays the document's current score out with its main page setup on its printer's paper.
void CalculeMiseEnPageDocument(DocumentPartition* doc);
// The same after an edit of measures first..last (0-based) only: CalculeMiseEnPageDepuis.
void CalculePaginationMesures(DocumentPartition* doc, int32_t first, int32_t last);
// The paper CalculeMiseEnPageDocument lays out on, for that page setup (its paper divided by Scale).
void GetPapierPagination(DocumentPartition* doc, const PageSetup* setup, InfoPapier* out);
// EchelleMesures under the name the model's observer table gives it.
float EchelonneMiseEnPage(PartitionHandle score, Handle table, float facteur);
// The document's page-format record, null when it has none.
const void* GetFormatPageDocument(DocumentPartition* doc);

// Results of CalculeMiseEnPage.
enum : int32_t {
  MiseEnPageEchec = 0,               // memory ran out: the table is incomplete
  MiseEnPageFaite = 1,
  MiseEnPageSansSilencesGroupes = 2, // with Faite: the content flags could not be made,
                                     // multi-measure rests were not grouped
};

// Lays the document's current score out on pages of `paper` with `setup` (steps of the
// layout: measure range, multi-measure rests, systems, pages, vertical justification, header
// and footer bands, page objects). Does nothing (MiseEnPageFaite) without a score or while the
// document's layout is disabled. The setup's first and end measures are written back. With
// `pagesMax`, the systems stop once the score has more pages (a count that only needs to know
// it went past): the score then holds the layout of those pages only. With `pagesOnly`, only
// the page count is wanted: the pages and the measure table are made as always, but the pages
// hold no music systems, no vertical justification and no bands (not to be drawn).
int32_t CalculeMiseEnPage(DocumentPartition* doc, PageSetup* setup, const InfoPapier* paper,
                          int32_t pagesMax = INT32_MAX, bool pagesOnly = false);
// The same after an edit of measures `measure`..`last` (0-based) of a score laid out before
// with the same setup and paper: the pages before the one holding the edited system are kept as
// they are, and from the first page after `last` that begins as it did before (its first
// system's bars, the system before it as wide) the earlier pages are taken back. Falls back to
// the whole layout when the previous table cannot be continued.
int32_t CalculeMiseEnPageDepuis(DocumentPartition* doc, PageSetup* setup, const InfoPapier* paper,
                                int32_t measure, int32_t last = INT32_MAX);
// `LibereMiseEnPage` on the document's score, then recomputation bits 1 and 2 pending.
void InvalideMiseEnPage(DocumentPartition* doc);

// Defaults of a page setup of that kind.
void InitReglagesPage(PageSetup* setup, uint32_t kind);
// The defaults of a header or footer; the texts a default does not name are left as they are.
void InitEnteteOuPied(PageHeader* record, bool isFooter);
// Every "<name>" of the text (at most `size` bytes with its zero) becomes the owner name in
// UTF-8; what would not fit is cut.
void RemplaceNomUtilisateur(char* text, int32_t size);
// FirstGroupOffset in dots at the zoom resolution; 0 when the flag is false or there is no
// setup. A Scale below 0.1 is set to 1.0 in the record first.
int32_t RetraitPremierSysteme(PageSetup* setup, bool flag);
