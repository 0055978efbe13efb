// The graphic export of a score's pages: one picture file a page (PNG, BMP, JPEG, GIF, PICT,
// FPCT, SVG), one document of every page (EPS, SVG, PDF) or one wide strip of the whole score
// (ribbon); the export dialog with its page preview and its size dialog; the naming of the
// files. Each page is drawn into a 32-bit offscreen at the export resolution.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/hooks/RappelsModules.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// Export kinds.
enum : int32_t {
  kExportEPS = 1,
  kExportFPCT = 2,
  kExportPICT = 3,
  kExportBMP = 4,
  kExportWMF = 5,
  kExportEMF = 6,
  kExportPNG = 7,
  kExportJPEG = 8,
  kExportGIF = 9,
  kExportSVG = 10,
  kExportSVGPages = 11,
  kExportPDF = 12,
};
constexpr int32_t kTailleCheminExport = 781;

// Message n of the export's list (1 to 3 the size refusals), or the default.
const char* MessageExportGraphique(int16_t n, const char* defaut);
// The kind's extension ("" outside the table).
const char* ExtensionExport(int32_t kind);
// The file name of a kind's page (page <= 0: none): the path without a known picture
// extension, "-page", ".extension".
void NomFichierExport(int32_t kind, const char* path, int32_t page, char* out, size_t size);
// The current EPS document of the export: begun empty, a page of a picture added (as vectors,
// in points at the resolution; 0 without a document or page), written into the stream and
// ended (1 when written; a null stream drops it), and one picture's whole document.
void DebutEPS();
int16_t AjoutePageEPS(Handle picture, const Rect* page, const Rect* clip, int16_t dpi);
int16_t FinEPS(FILE* f);
int16_t EcritPictureEPS(Handle picture, const Rect* page, const Rect* clip, int16_t dpi, FILE* f);
// A multi-page EPS (kind 1) or PDF (kind 12) document of pictures: opened (nothing more when
// one is open already), a page drawn from a picture over the page rectangle at dpi added, and
// written into the stream and ended (the description into the PDF information). The first two
// give 0 for other kinds; the last gives what the writer gives, or whether a stream was given
// when no document of that kind is open.
int16_t DebutDocumentExport(int32_t kind);
int16_t AjoutePageDocumentExport(int32_t kind, Handle picture, const Rect* page, const Rect* clip, int16_t dpi);
int16_t FinDocumentExport(int32_t kind, FILE* f, const char* description);
// The same document of several pages under the names the print preview's export uses: kind 1
// (EPS) or 12 (PDF); the page given with its paper and resolution.
inline int16_t DebutExportMultiPages(int32_t kind) {
  return DebutDocumentExport(kind);
}
inline int16_t AjoutePageExport(int32_t kind, Handle picture, const Rect* page, const Rect* paper, int16_t dpi) {
  return AjoutePageDocumentExport(kind, picture, page, paper, dpi);
}
inline int16_t FinExportMultiPages(int32_t kind, FILE* f, const char* title) {
  return FinDocumentExport(kind, f, title);
}
// The kind's file type and creator codes handed to the file layer for the written file.
void SetTypeFichierExport(int32_t kind, const char* path);
// The export area in pixels of a size in tenths of a millimetre at dpi.
Rect ZoneExport(int16_t width, int16_t height, int16_t dpi);

// The settings of the session: size in tenths of a millimetre (200 x 280), dpi (300), the
// last kind chosen (PDF).
struct ReglagesExportGraphique {
  int16_t largeur, hauteur, dpi;
  int32_t dernierType;
};
ReglagesExportGraphique& GetReglagesExportGraphique();

// What the shell gives: the save dialog with a type list ("label|patterns|..."), answering
// the chosen type from 1 and the chosen name, 0 when cancelled; the page-format dialog of the
// whole score. Null members keep the defaults (cancel; nothing).
struct RappelsExportGraphique {
  int16_t (*fichierType)(char* name, size_t size, const char* typeFilter);
  bool (*formatPage)(DocumentPartition* doc);
  // Hides (false) and shows again (true) the floating palettes around the export dialog.
  void (*montrePalettes)(bool show);
};
// The installed calls (the dialog's own file).
const RappelsExportGraphique& GetRappelsExportGraphique();
void InstalleRappelsExportGraphique(const RappelsExportGraphique& rappels);

// Builds the file name, asks before replacing an existing file when *ask is set (and clears
// it) and opens the file: the stream, or null when declined or not opened ("Open error on
// '%s'." reported). outPath gets the final path.
FILE* OuvreFichierExportGraphique(int32_t kind, const char* path, int32_t page, char* outPath, bool* ask);
void FermeFichierExport(FILE* f);
// The file chooser with the kind list: 1 with the name in path (kTailleCheminExport bytes)
// and the kind, 0 when cancelled.
int16_t ChoisitFichierExportGraphique(DocumentPartition* doc, char* path, int32_t* kind, int16_t* quality);

// One page's pixels (a 32-bit offscreen at dpi) written in a kind; 1 on success.
int16_t EcritPageExportGraphique(DocumentPartition* doc, int32_t kind, PortRecord* page, int16_t dpi, FILE* f,
                                 int32_t pageNumber, int16_t quality);
// Pictures written as FPCT or as a PICT file (512-byte header); 1 on success.
int16_t EcritPictureFPCT(Handle picture, FILE* f);
int16_t EcritPictureFichierPICT(Handle picture, FILE* f);

// Exports pages first..last without the dialog (path: kTailleCheminExport bytes, empty to
// ask; on return the first file written). 1 on success, 0 on failure or cancel.
int16_t DoExportGraphiqueCustom(DocumentPartition* doc, int32_t kind, int16_t width, int16_t height, int16_t dpi,
                                char* path, int16_t first, int16_t last, int16_t quality, bool askReplace);
// The export dialog (1075); 0 when the document's protection refuses the export.
int16_t DialogueExportGraphique(DocumentPartition* doc);
// The whole score as one strip of images; 1 when written.
int16_t DoExportGraphiqueModeRuban(DocumentPartition* doc);
// The ribbon written to `path` (no dialog): strips of at most 10000 pixels; the count written.
int32_t EcritRuban(DocumentPartition* doc, const char* path);

// Page `page` alone into the path given (no page number in the name, no replace question).
int16_t ExportePageSansNumero(DocumentPartition* doc, int32_t kind, char* path, int16_t page, int16_t quality);
// The shell's page-format dialog over the whole score; true when changed.
bool FormatPageExport(DocumentPartition* doc);
// The checks of dialog 1076 (values read as integers): 0 when each is at least 10, else the
// refused item (3 width, 4 height, 5 dpi).
int16_t ItemTailleRefuse(int32_t widthMm, int32_t heightMm, int32_t dpi);
// Fits the score into `wanted` pages of the last export size: the page scale searched under the
// export record becomes the document's. Returns the export's page count after it (0 when the
// document has no score or page setup).
int32_t AjustePagesExport(DocumentPartition* doc, int32_t wanted);

// The export size from the page setup: the document's own paper at 300 dpi, else the print
// record's whole sheet at its resolution; width and height at least 50 (5 mm).
void TailleExportPageSetup(DocumentPartition* doc, int16_t* width, int16_t* height, int16_t* dpi);

// The size dialog (1076) over width and height (tenths of a millimetre) and dpi; true when
// accepted.
bool DialogueTailleExport(int16_t* width, int16_t* height, int16_t* dpi);

void ResetExportGraphique();
