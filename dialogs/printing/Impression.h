// The printing engine: the process-wide print record and the printing of a document's
// pages through the toolkit's print back end (lp, or an EPS file).
#pragma once

#include <cstdint>
#include <string>

#include "engine/hooks/RappelsModules.h"
#include "engine/score/ReglagesPage.h"
#include "toolkit/printing/IxelPrinting.h"

struct PortRecord;

// The current print record: the destination with its options, the paper and page
// rectangles (points, the paper relative to the page origin) and the page information of
// the output (device word, resolutions, page rectangle in output dots).
struct EnregistrementImpression {
  PrintRecord destination;
  Rect paper;
  Rect page;
  InfoPapier info;
  int16_t firstPage;  // the job's range (from "page-range"; 1 to 9999 when it has none)
  int16_t lastPage;
  int16_t copies;     // each selected page is printed that many times ("copies")
  bool setUp;         // read from the settings file or given by a page setup accepted
};

// The settings file TPRINT64.PRM: 'X', the record's length (u32, little-endian) and the record:
// 2176 bytes (the resolutions at 4 and 6, the page and paper in dots at 8 and 16, the range and
// copies at 24, the 72 dpi page at 70, the mark at 98, the printer's name at 102, print to file at
// 2168, the options' length at 2170) and 512 bytes per option (name and value) from 2174.
constexpr uint32_t kTailleEnregistrementImpression = 2176;
constexpr uint32_t kMarqueEnregistrementImpression = 0x28671030;
constexpr uint32_t kLongueurOptionsMax = 64 * 1024;
std::string OctetsEnregistrementImpression();
// Takes the current record from the file's bytes; anything but a whole record of this form (its
// length, the options' length, the mark, every text ended within its field, resolutions of 15 to
// 1540 and rectangles that are not empty) leaves the defaults and answers false.
bool ChargeEnregistrementImpression(const void* bytes, size_t size);
// The record's defaults: A4, 5 mm margins, one copy of every page, no printer.
void DefautsEnregistrementImpression(EnregistrementImpression* record);

// The current print record, made with its defaults when there is none.
EnregistrementImpression* GetEnregistrementImpression();
// Makes the print record ready; 1 when it had to be replaced: its printer is no longer listed
// (while the system lists some), so the record takes the defaults on the default printer.
int16_t ValideEnregistrementImpression();
// Prints (or previews) the pages `drawPage` draws. A job (`job` not 0) shows the job dialogs
// (the page setup first on a first job); each selected page is recorded as a picture at the
// record's resolution and handed, as many times as the record's copies, to the print job, which
// spools them as one vector EPS to lp or into the EPS file; true when the pages reached the
// printer or the file. A page whose setup asks for the other orientation is recorded on the page
// turned and printed turned. The document may be null for pages that belong to none. The
// picture, the interaction and the two further callbacks are not used yet.
bool DoPrint(DocumentPartition* doc, Handle picture, DessinePageImpression drawPage,
             ReglagesPageImpression pageSetup, void* interaction, void* a, void* b, int32_t job);
// The editing a print offers in its preview, set before DoPrint and dropped when it returns: a
// click on the page shown (page coordinates; `suivant` gives the mouse's next place while the
// button is down; true when the page changed) and a key (the page to show, -1 for none).
using SuiviSourisApercu = bool (*)(Point* page);
using SourisApercuPage = bool (*)(DocumentPartition* doc, const InfoPapier* info, Point page, int32_t number,
                                  SuiviSourisApercu suivant);
using ToucheApercuPage = int32_t (*)(DocumentPartition* doc, int16_t key, bool command);
void PoseEditionApercu(SourisApercuPage souris, ToucheApercuPage touche);
// The cursor over the page shown (page coordinates): a cursor number of the program's table, 0
// the arrow. Set before DoPrint and dropped when it returns, as the editing is.
using CurseurApercuPage = int16_t (*)(DocumentPartition* doc, const InfoPapier* info, Point page, int32_t number);
void PoseCurseurApercu(CurseurApercuPage curseur);
// The preview's exports: pages first to last of the document through the graphic export (its
// kind and file asked by the shell); true when written. Installed once by the shell; without
// it the preview's export buttons are disabled.
using ExportePagesApercu = bool (*)(DocumentPartition* doc, int16_t first, int16_t last);
void InstalleExportApercu(ExportePagesApercu exporte);
// The number of pages `drawPage` answers for page 9999, from the layout (nothing is drawn, so
// the resolution costs no memory); 0 when none or the paper is empty.
int32_t ComptePagesImpression(DocumentPartition* doc, DessinePageImpression drawPage,
                              ReglagesPageImpression pageSetup, const InfoPapier* info);
// Takes each chunk of a PostScript document in order; false stops the writing.
using EcritPostScript = bool (*)(void* contexte, const char* bytes, int32_t count);
// Writes the PostScript of pages 1 to total through `ecrit`, one page at a time: each page is
// drawn into an offscreen of the paper (width x height dots at resolution dpi, 32-bit), written
// as a run-length coded image and freed before the next. The pages written, -1 when `ecrit`
// refused a chunk.
int32_t EcritPagesPostScript(DocumentPartition* doc, DessinePageImpression drawPage,
                             ReglagesPageImpression pageSetup, const InfoPapier* info, int32_t total,
                             EcritPostScript ecrit, void* contexte);
// The whole PostScript of the pages in one handle; null when nothing could be drawn.
Handle PagesEnPostScript(DocumentPartition* doc, DessinePageImpression drawPage,
                         ReglagesPageImpression pageSetup, const InfoPapier* info);
void ResetImpression();

// A temporary print record for an output of another page: the paper in device dots and both
// resolutions from `info`, the paper and page in points its size at 72 dpi, the destination
// kept. The two calls nest like a stack; null when memory runs out (nothing installed).
struct EnregistrementSauve;
EnregistrementSauve* PousseEnregistrementImpression(const InfoPapier* info);
// Puts the record that the push replaced back and frees the save record (null: nothing).
void RestaureEnregistrementImpression(EnregistrementSauve* saved);

// Page `number` of `total` drawn by `drawPage` into a new 32-bit offscreen of the paper of
// `info`, on white; `answer` gets the callback's answer. Null when no offscreen can be made
// or nothing was drawn (answer 0). The caller disposes of it (DisposeOffscreenPort).
PortRecord* DessinePageOffscreen(DocumentPartition* doc, DessinePageImpression drawPage,
                                 ReglagesPageImpression pageSetup, const InfoPapier* info, int32_t number,
                                 int32_t total, int32_t* answer);
// One page of a PostScript document: the port's 32-bit pixels as an image scaled onto
// width x height points ("%%Page:" number); false when `ecrit` refused a chunk.
bool EcritPortPostScript(PortRecord* port, int32_t number, double widthPoints, double heightPoints,
                         EcritPostScript ecrit, void* contexte);
// The head and the tail of such a document (BoundingBox in points, the page count).
bool EcritDebutPostScript(int32_t widthPoints, int32_t heightPoints, const char* prologue, EcritPostScript ecrit,
                          void* contexte);
bool EcritFinPostScript(int32_t pages, EcritPostScript ecrit, void* contexte);

// Recomputes the record's paper and page (72 dpi) and its output page from its options: the
// paper ("media", else A4), the orientation ("landscape"), the margins ("page-margins", else 5 mm
// all round) and the scale ("scale", else 100).
void ApplyPrintOptions(EnregistrementImpression* record);
// The page-setup dialog of File > Page setup...: true when accepted, and then every document
// that follows the printer's page is laid out again on the new page.
bool DialogueFormatImpression();

// The printer and screen copies of the record's page description (its destination's resolutions,
// page and paper, its layout page and its output page): taken with the destination set to the
// layer's highest listed resolution (PrepareCopieImprimante) or to 72 dpi, else the listed one
// nearest to it (PrepareCopieEcran: true when made). Regle sets the record to a resolution
// through the layer (true when the layer took it). Oublie drops both copies.
bool PrepareCopieImprimante();
bool RegleResolutionImpression(int16_t resolution);
bool PrepareCopieEcran();
void OublieCopiesImpression();
// Whether a copy is kept, and the record given the kept copy's page description (false without).
bool CopieImpressionPresente(bool printer);
bool PrendCopieImpression(bool printer);
// On activation: the record validated again (its printer may be gone); when that changed it,
// both copies are dropped and the documents are laid out again.
void VerifieEnregistrementImpression();
// The dialogs of a job on the print record: the page setup first when the record was never
// set up (cancelled: null), then the job dialog when asked (cancelled: null); the record is
// then given the printer copy's page description (printer true) or the screen copy's, each made
// when missing. The record, or null.
EnregistrementImpression* DialogueImpression(bool printer, int16_t pages, bool dialog);

// The job's range and copies from the record's options ("page-range", "copies").
void LitPlageEtCopies(EnregistrementImpression* record);
// The print job operations. The first page opens the job on the record; the picture is
// printed `copies` times as a page of the given orientation against the record's (2: the other),
// its rectangles those of `info`; a page wider than tall is turned for the printer. 0, or the layer's error (the job is then dropped).
// Printed through a 32-bit image of the page (at most 150 dpi) when the preference
// "ImprimerViaImage" or the preview's rough print is on, lightened in rough print.
int16_t ImprimeImagePage(Handle picture, const InfoPapier* info, int16_t orientation, int16_t copies);
// The picture printed once into the rectangle of the record's output page (scaled to the paper
// for a document on a paper of its own), turned when its shape differs from the record's: 0,
// the layer's error, or -1 for no picture or an empty rectangle.
int16_t ImprimePageApercu(Handle picture, int16_t page, const Rect* rect);
// A page drawn with the ordinary drawing calls: Ouvre opens the job on the record (null: the
// print record) when none is open and starts recording a page of that orientation (1 portrait,
// 2 landscape, 0 the record's) with the paper's corner at the origin; false when the job or the
// page could not be made. Imprime ends the page and prints it once as ImprimeImagePage does:
// 0, or the layer's error; without an open page it reports so and answers 0.
bool OuvrePageImprimante(EnregistrementImpression* record, int16_t orientation);
int16_t ImprimePageImprimante();
// Page `page` of the document into the print job (opened at the first; the record made ready):
// 0, -1 when the page does not exist or nothing was drawn, or the layer's error (the job is
// then dropped).
int16_t ImprimePageTravail(DocumentPartition* doc, DessinePageImpression drawPage, ReglagesPageImpression pageSetup,
                           int32_t page);
// The job dialog on the record: true when confirmed, the record's range then read from it; the
// record's first and last page in the outs either way.
bool DialogueTravailImpression(int16_t* first, int16_t* last);
// Ends the job: its pages go to lp or the file. False without a job or when they did not.
bool PrCloseDoc();
// The page information of a page of the given orientation (1 portrait, 2 landscape, 0 as it
// is): the record's with width and height exchanged when the page asks for the other shape.
InfoPapier InfoPageOrientee(const InfoPapier* info, int32_t orientation);

// The horizontal and vertical factors of the document's custom paper ("PaperMode" 1 or 2);
// false for any other kind.
bool GetEchellePageVue(DocumentPartition* doc, float* x, float* y);
// The print preview's page coordinates to its window (zoom and scroll bars), for a rectangle
// and for a point, and a window point back to page coordinates.
void ApercuVersFenetre(Rect* r);
void ApercuVersFenetrePoint(Point* p);
void FenetreVersApercu(Point* p);
