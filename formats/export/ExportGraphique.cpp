/*
 * Renders score pages into image, picture or vector files. Exporte settles folder, path and paper,
 * then has RenduPagesGarde run ExportePages on an Export record, which carries the settings in and
 * the result and written path out. Multi-page SVG, PDF and EPS gather the pages in one file; the
 * other kinds write one file per page. A second route takes recorded pictures through
 * DebutDocumentExport, AjoutePageDocumentExport and FinDocumentExport, in that order, with the
 * open document kept in gEtat. EcritRuban draws the score view instead, cut into strips.
 */
#include "formats/export/ExportGraphique.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <strings.h>
#include <string>
#include <vector>

#include "dialogs/printing/FormatPage.h"
#include "dialogs/printing/Impression.h"
#include "engine/files/ScoreFiles.h"
#include "engine/score/Document.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "formats/export/ImagesPages.h"
#include "formats/vector/EPSWriter.h"
#include "formats/vector/PDFExport.h"
#include "formats/vector/SVGWriter.h"
#include "toolkit/core/StateResets.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/files/Sauvegarde.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Impression.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/prefs/Interruption.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/images/IxelPortImages.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/images/IxelImageCodec.h"

namespace {

// One row per export kind, found at kind - 1: the file extension, the mode the file is opened
// with, and the type and creator codes set on the finished file.
struct TypeExport {
  const char* extension;
  const char* mode;
  OSType type, createur;  // 0: none
};
// Kinds 1 to 12.
constexpr TypeExport kTypes[] = {
    {"eps", "w", FourCC("TEXT"), FourCC("ART5")},  {"fpct", "wb", FourCC("FPCT"), FourCC("TESS")},
    {"pct", "wb", FourCC("PICT"), FourCC("TESS")}, {"bmp", "wb", FourCC("BMP "), FourCC("8BIM")},
    {"wmf", "wb", FourCC("TEXT"), FourCC("ART5")}, {"emf", "wb", 0, 0},
    {"png", "wb", FourCC("PNG "), FourCC("TESS")}, {"jpg", "wb", FourCC("JPEG"), FourCC("TESS")},
    {"gif", "wb", FourCC("GIF "), FourCC("TESS")}, {"svg", "wb", FourCC("SVG "), FourCC("TESS")},
    {"svg", "wb", FourCC("SVG "), FourCC("TESS")}, {"pdf", "wb", FourCC("PDF "), FourCC("TESS")},
};
// Endings that NomFichierExport may take off a name. Another ending belongs to the name: "Opus
// 1.2" keeps its ".2" and gets the new extension after it.
constexpr const char* kExtensionsConnues[] = {"eps", "pct", "fpct", "bmp", "wmf", "emf",
                                              "png", "jpg", "gif", "svg", "pdf"};

// The chooser's entries 1 to 9 and their kinds.
constexpr const char* kFiltreTypes =
    "|PNG ( *.png)|*.png|BMP (*.bmp)|*.bmp|Eps (*.eps)|*.eps|Mac Pict (*.pct)|*.pct|FPCT (*.fpct)|*.fpct"
    "|SVG (*.svg)|*.svg|SVG Multi-pages (*.svg)|*.svg|PDF (*.pdf)|*.pdf|JPEG (*.jpg)|*.jpg|";
// Same order as the entries of kFiltreTypes, and the two must change together: the chooser answers
// a number from 1, and answer 3 is read as kTypesChoix[2], EPS.
constexpr int32_t kTypesChoix[] = {kExportPNG,  kExportBMP,      kExportEPS, kExportPICT, kExportFPCT,
                                   kExportSVG,  kExportSVGPages, kExportPDF, kExportJPEG};

constexpr int16_t kListeMessages = 1075;
enum : int16_t { kMsgRemplacer = 4, kMsgGenerationPDF = 5 };

// What lasts from one call to the next: the settings and the multi-page document being gathered.
// The pages of an open PDF are not held here but behind the MultiPagePDF functions.
struct Etat {
  // Sizes are in tenths of a millimetre: 2000 by 2800 is 200 by 280 mm, at 300 dots per inch.
  ReglagesExportGraphique reglages{2000, 2800, 300, kExportPDF};
  // The multi-page document open (EPS or PDF), its kind; the EPS pages.
  int32_t documentOuvert = 0;
  // Null when no EPS is being gathered. FinEPS either disposes of the list or gives it to
  // WriteEPSDocument, and sets this to null in both cases.
  EPSPageList* eps = nullptr;
};
Etat gEtat;
// Stays across resets: installed once by the shell.
RappelsExportGraphique gRappels{};

// Takes no argument so that it can be passed as the font callback of MultiPagePDFAdd and
// PictureToPDFFile; the SVG paths call the loader directly.
void PolicesPDF() { ChargePolicesSVGInstallation(); }

// The handle must not be null. A short write counts as a failure, while an empty handle succeeds
// with nothing written.
bool EcritHandle(Handle h, FILE* f) {
  const auto n = static_cast<size_t>(IxelGetHandleSize(h));
  return std::fwrite(*h, 1, n, f) == n;
}

void OublieExportGraphique() {
  // Beginning a new PDF is how the pages of the open one are dropped. This has to happen before
  // gEtat is cleared, because documentOuvert tells whether there is one.
  if (gEtat.documentOuvert == kExportPDF) MultiPagePDFBegin();
  DisposeEPSPageList(gEtat.eps);
  gEtat = Etat{};
}
// Registers the reset while static objects are initialised. The constant exists for that side
// effect and is not read here, hence maybe_unused.
[[maybe_unused]] const bool kExportGraphiqueReset = RegisterStateReset(StateLayer::kUpper, OublieExportGraphique);

bool ExtensionConnue(const char* extension) {
  for (const char* e : kExtensionsConnues)
    if (strcasecmp(e, extension) == 0) return true;
  return false;
}

// The page description: the document's path, " page #" and the number.
std::string Description(const DocumentPartition* doc, int32_t page) {
  // With no document or an empty path the separating space goes too: page 3 gives just "page #3".
  std::string d = doc != nullptr && doc->path[0] != 0 ? std::string(doc->path) + " " : std::string();
  return d + "page #" + std::to_string(page);
}

// Owns the three strings. TextesPage and PDFPagesBegin receive their c_str() pointers, so the
// record must live as long as those are in use.
struct Titres {
  std::string titre, auteur, droits;
};

Titres TitresDocument(const DocumentPartition* doc) {
  Titres t;
  if (doc == nullptr) return t;
  // The first three title entries of the document serve as title, author and rights; without a
  // document all three stay empty.
  t.titre = StyledTextPlainPart(doc->fichier.titles[0].text);
  t.auteur = StyledTextPlainPart(doc->fichier.titles[1].text);
  t.droits = StyledTextPlainPart(doc->fichier.titles[2].text);
  return t;
}

// Copies into a buffer of kTailleCheminExport bytes, cut to fit.
void CopieChemin(char* out, const std::string& text) {
  // One byte is kept back for the final zero, so the result is terminated even when the text is
  // cut.
  const size_t n = std::min(text.size(), static_cast<size_t>(kTailleCheminExport - 1));
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

// The name joined to the folder unless it is a full path.
std::string CheminDans(const char* folder, const char* name) {
  // Folder "/a" and name "b.png" give "/a/b.png", and a folder that already ends in a slash gets
  // no second one. An empty folder leaves the name as it is.
  if (name[0] == '/' || folder[0] == 0) return name;
  std::string d = folder;
  if (d.back() != '/') d += '/';
  return d + name;
}

bool EcritTout(FILE* f, const std::vector<uint8_t>& bytes) {
  return f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

// RGBA rows of the port for the toolkit's encoders.
bool PixelsRVBA(PortRecord* port, std::vector<uint8_t>* rgba, int32_t* w, int32_t* h) {
  std::vector<uint8_t> rgb;
  if (!PixelsRVB(port, &rgb, w, h)) return false;
  // Three bytes per pixel become four, so 300 bytes of RGB give 400 of RGBA. Alpha is fixed at
  // 255, which makes the page opaque.
  rgba->resize(rgb.size() / 3 * 4);
  for (size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
    (*rgba)[j] = rgb[i];
    (*rgba)[j + 1] = rgb[i + 1];
    (*rgba)[j + 2] = rgb[i + 2];
    (*rgba)[j + 3] = 255;
  }
  return true;
}

bool EcritEncode(PortRecord* port, const char* format, int32_t quality, FILE* f) {
  std::vector<uint8_t> rgba;
  int32_t w = 0, h = 0;
  if (!PixelsRVBA(port, &rgba, &w, &h)) return false;
  size_t n = 0;
  // The encoder allocates the buffer and this function frees it, also after a short write.
  uint8_t* bytes = EncodeImageFile(rgba.data(), w, h, format, quality, &n);
  if (bytes == nullptr) return false;
  const bool ok = std::fwrite(bytes, 1, n, f) == n;
  std::free(bytes);
  return ok;
}

// A recorded picture of the port's pixels (the page as drawn), framed by its size.
PicHandle PicturePage(PortRecord* port) {
  Rect bounds;
  if (port == nullptr || GetPortPixels(port, &bounds) == nullptr) return nullptr;
  GrafPtr garde = nullptr;
  GetPort(&garde);
  // A 1 by 1 port is enough, because it serves to record the picture while the pixels come from
  // the page's own port.
  PortRecord* enregistreur = NewOffscreenPort(1, 1, 32, 1);
  if (enregistreur == nullptr) return nullptr;
  SetPort(enregistreur);
  // Classic drawing is switched on here, against 0 in PicturePageSVG, where the page is recorded
  // as a float picture.
  SetPortClassicDrawing(1);
  // The picture's clip is the page, not the port's open plane (readers refuse negative
  // coordinates).
  ClipRect(&bounds);
  PicHandle p = OpenPicture(&bounds);
  if (p != nullptr) {
    // The picture is open, so this copy is recorded as an element of it; source and destination
    // are the same rectangle, hence no scaling.
    CopyBits(GetPortBitMapForCopyBits(port), GetPortBitMapForCopyBits(enregistreur), &bounds, &bounds, kCopyMode,
             nullptr);
    ClosePicture();
  }
  // The caller's port is made current again before the recorder is disposed of, so that the
  // current port is not left pointing at a released one.
  SetPort(garde);
  DisposeOffscreenPort(enregistreur);
  return p;
}

}  // namespace

// A string that is missing or empty in the message list falls back to defaut, so the caller needs
// no test of its own as long as it passes a default.
const char* MessageExportGraphique(int16_t n, const char* defaut) {
  const char* t = GetChaineListe(kListeMessages, n);
  return t != nullptr && t[0] != 0 ? t : defaut;
}

// A kind outside 1 to 12 gives an empty string rather than an index outside the table.
const char* ExtensionExport(int32_t kind) {
  return kind >= 1 && kind <= 12 ? kTypes[kind - 1].extension : "";
}

// Replaces a known extension by that of the kind and puts the page number before it:
// "/a/score.pdf" as PNG, page 3, becomes "/a/score-3.png". Page 0 or less adds no number. A result
// longer than size is cut.
void NomFichierExport(int32_t kind, const char* path, int32_t page, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  std::string base = path != nullptr ? path : "";
  const size_t point = base.find_last_of('.');
  const size_t barre = base.find_last_of('/');
  // The dot must come after the last slash, or a folder's own dot would be taken for the
  // extension: "/my.pdf/score" has its dot at 3 and its last slash at 7, so nothing is cut.
  if (point != std::string::npos && (barre == std::string::npos || point > barre) &&
      ExtensionConnue(base.c_str() + point + 1))
    base.resize(point);
  if (page > 0) base += "-" + std::to_string(page);
  base += ".";
  base += ExtensionExport(kind);
  std::snprintf(out, size, "%s", base.c_str());
}

Rect ZoneExport(int16_t width, int16_t height, int16_t dpi) {
  auto pixels = [&](int16_t v) {
    // An inch is 254 tenths of a millimetre, so 2000 at 300 dpi gives 600000 / 254 = 2362 pixels,
    // rounded down. Negative sizes become 0, and large ones stop at INT16_MAX because Rect holds
    // 16-bit coordinates.
    const int64_t p = int64_t{v} * dpi / 254;
    return static_cast<int16_t>(std::clamp<int64_t>(p, 0, INT16_MAX));
  };
  return Rect{0, 0, pixels(height), pixels(width)};
}

ReglagesExportGraphique& GetReglagesExportGraphique() { return gEtat.reglages; }

void InstalleRappelsExportGraphique(const RappelsExportGraphique& rappels) { gRappels = rappels; }

const RappelsExportGraphique& GetRappelsExportGraphique() { return gRappels; }

// Builds the file name, asks before replacing if requested, and opens the file for writing. The
// caller closes it. Null means a bad kind, a refused replacement or a failed open, and only the
// last of these is reported here.
FILE* OuvreFichierExportGraphique(int32_t kind, const char* path, int32_t page, char* outPath, bool* ask) {
  if (kind < 1 || kind > 12) return nullptr;
  char nom[kTailleCheminExport + 32];
  NomFichierExport(kind, path, page, nom, sizeof nom);
  // The flag is cleared before the test, so one export asks at most once, about its first file.
  // Later pages that share the flag replace existing files without a question.
  if (ask != nullptr && *ask) {
    *ask = false;
    // Opening for reading shows whether the file exists without changing it; the write mode would
    // empty it before the user has answered.
    FILE* existe = OpenFileExact(nom, "rb");
    if (existe != nullptr) {
      std::fclose(existe);
      std::string question = MessageExportGraphique(kMsgRemplacer, "'%s' already exists. Replace it?");
      // The name is put in by plain replacement of the marker. A message that lacks the marker is
      // shown without the name.
      const size_t marque = question.find("%s");
      if (marque != std::string::npos) question.replace(marque, 2, nom);
      if (ConfirmeTexte(nullptr, 0, question.c_str()) == 0) return nullptr;
    }
  }
  FILE* f = OpenFileByPathAlt(nom, kTypes[kind - 1].mode);
  if (f == nullptr) IxelCollapse("Open error on '%s'.", nom);
  // Filled even when the open failed, so callers have to test the returned file and not the path.
  if (outPath != nullptr) CopieChemin(outPath, nom);
  return f;
}

// A list left from an earlier document is disposed of first, so pages gathered before this call
// are lost.
void DebutEPS() {
  DisposeEPSPageList(gEtat.eps);
  gEtat.eps = NewEPSPageList();
}

// The page's picture as vectors (its own clip is kept), in points at the resolution.
int16_t AjoutePageEPS(Handle picture, const Rect* page, const Rect*, int16_t dpi) {
  if (gEtat.eps == nullptr || picture == nullptr || page == nullptr || page->right <= page->left ||
      page->bottom <= page->top)
    return 0;
  // Only the page's size matters: a page from 50 to 650 across and 50 to 850 down becomes 0 to 600
  // and 0 to 800.
  const Rect r{0, 0, static_cast<int16_t>(page->bottom - page->top), static_cast<int16_t>(page->right - page->left)};
  return AddEPSPage(gEtat.eps, picture, &r, &r, dpi, true);
}

// Ends the gathering in every case. A null file simply drops the pages and returns 0; otherwise
// the document is built, written and released. The file stays open, since closing it is the
// caller's part.
int16_t FinEPS(FILE* f) {
  if (gEtat.eps == nullptr) return 0;
  if (f == nullptr) {
    DisposeEPSPageList(gEtat.eps);
    gEtat.eps = nullptr;
    return 0;
  }
  Handle eps = WriteEPSDocument(gEtat.eps, nullptr);
  gEtat.eps = nullptr;
  const int16_t ok = eps != nullptr && EcritHandle(eps, f) ? 1 : 0;
  if (eps != nullptr) IxelDisposeHandle(eps);
  return ok;
}

// Works through the shared gEtat.eps, so it must not be called between DebutDocumentExport and
// FinDocumentExport of an EPS: DebutEPS would drop the pages gathered there.
int16_t EcritPictureEPS(Handle picture, const Rect* page, const Rect* clip, int16_t dpi, FILE* f) {
  DebutEPS();
  AjoutePageEPS(picture, page, clip, dpi);
  return FinEPS(f);
}

int16_t DebutDocumentExport(int32_t kind) {
  if (kind != kExportEPS && kind != kExportPDF) return 0;
  // A repeated call keeps the document already open and its pages instead of starting again.
  if (gEtat.documentOuvert != 0) return 1;
  if (kind == kExportPDF) MultiPagePDFBegin();
  else DebutEPS();
  gEtat.documentOuvert = kind;
  return 1;
}

// The picture as vectors over the page at the resolution (the clip is the picture's own).
int16_t AjoutePageDocumentExport(int32_t kind, Handle picture, const Rect* page, const Rect*, int16_t dpi) {
  if ((kind != kExportEPS && kind != kExportPDF) || gEtat.documentOuvert != kind) return 0;
  if (picture == nullptr || page == nullptr || page->right <= page->left || page->bottom <= page->top) return 0;
  if (kind == kExportEPS) return AjoutePageEPS(picture, page, nullptr, dpi);
  const double res = dpi > 0 ? dpi : 72;
  // Converts pixels to the PDF writer's unit of 0.6 point: 2550 pixels at 300 dpi are 612 points,
  // or 1020 units. A resolution of zero or less is read as 72.
  const double points = 72.0 / res / 0.6;
  const Rect frame{0, 0, static_cast<int16_t>(std::lround((page->bottom - page->top) * points)),
                   static_cast<int16_t>(std::lround((page->right - page->left) * points))};
  // Success is read from the page count: the page was added if the count grew.
  const int32_t avant = MultiPagePDFCount();
  MultiPagePDFAdd(picture, &frame, PolicesPDF);
  return MultiPagePDFCount() > avant ? 1 : 0;
}

int16_t FinDocumentExport(int32_t kind, FILE* f, const char* description) {
  // With no open document of this kind there is nothing to write, and 1 only tells that a file was
  // given. An open document of the other kind is left as it is.
  if ((kind != kExportEPS && kind != kExportPDF) || gEtat.documentOuvert != kind) return f != nullptr ? 1 : 0;
  int16_t ok = 0;
  if (kind == kExportEPS) {
    ok = FinEPS(f);
  } else {
    const char* d = description != nullptr ? description : "";
    // A PDF without a file or without pages is not written and gives 0. Its pages are then cleared
    // whatever the outcome, so the next document starts empty.
    ok = f != nullptr && MultiPagePDFCount() > 0 ? MultiPagePDFWrite(f, d, "", "", d) : 0;
    MultiPagePDFBegin();
  }
  gEtat.documentOuvert = 0;
  return ok;
}

// Acts on a path, not on an open file; the exports in this code call it once the file is closed. A
// kind whose type is 0, such as EMF, is left without codes.
void SetTypeFichierExport(int32_t kind, const char* path) {
  if (kind < 1 || kind > 12 || path == nullptr || kTypes[kind - 1].type == 0) return;
  SetTypeCreateurFichier(path, kTypes[kind - 1].type, kTypes[kind - 1].createur);
}

void FermeFichierExport(FILE* f) {
  if (f != nullptr) std::fclose(f);
}

namespace {
// The first kind of the chooser's list whose extension the name has; 0 when none.
int32_t KindOfExtension(const char* name) {
  // The list is searched in its order, so "svg" gives the single-page kind and not the multi-page
  // one. "gif" gives 0, because the chooser does not offer it.
  const char* point = std::strrchr(name, '.');
  if (point == nullptr) return 0;
  for (int32_t t : kTypesChoix)
    if (strcasecmp(point + 1, ExtensionExport(t)) == 0) return t;
  return 0;
}
}  // namespace

// Lets the user choose a name and a kind, and returns the full path in a buffer of
// kTailleCheminExport bytes. When it returns 0, the path, kind, quality and remembered kind are
// unchanged.
int16_t ChoisitFichierExportGraphique(DocumentPartition* doc, char* path, int32_t* kind, int16_t* quality) {
  if (path == nullptr || gRappels.fichierType == nullptr) return 0;
  char nom[kTailleCheminExport];
  const char* source = doc != nullptr && doc->path[0] != 0 ? doc->path : "Anonyme";
  const char* barre = std::strrchr(source, '/');
  NomFichierNumerote(barre != nullptr ? barre + 1 : source, nom, sizeof nom);
  // A proposed name without a dot gets the extension of the kind used last. The size given to
  // strncat leaves room for what is already there and for the final zero.
  if (std::strrchr(nom, '.') == nullptr) {
    std::strncat(nom, ".", sizeof nom - std::strlen(nom) - 1);
    std::strncat(nom, ExtensionExport(gEtat.reglages.dernierType), sizeof nom - std::strlen(nom) - 1);
  }
  VaDossierTypeFichier(FourCC("EXGR"));
  const int32_t propose = KindOfExtension(nom);
  // The chooser works on nom in place: it carries the proposal in and the typed name out. An
  // answer outside the list, 0 included, ends the call before the folder is remembered.
  const int16_t choix = gRappels.fichierType(nom, sizeof nom, kFiltreTypes);
  if (choix < 1 || choix > static_cast<int16_t>(std::size(kTypesChoix))) return 0;
  MemoriseDossierTypeFichier(FourCC("EXGR"));
  int32_t k = kTypesChoix[choix - 1];
  // The selector opens on the proposed name's kind: a kind chosen in its list decides; with
  // the list left as it opened, a name typed with another kind's extension is that kind.
  const int32_t tape = KindOfExtension(nom);
  // Example: "a.pdf" is proposed and the list opens on PDF. Typing "a.png" with the list untouched
  // gives PNG; picking BMP in the list gives BMP, whatever extension was typed.
  if (k == (propose != 0 ? propose : kTypesChoix[0]) && tape != 0) k = tape;
  gEtat.reglages.dernierType = k;
  if (kind != nullptr) *kind = k;
  if (quality != nullptr) *quality = 90;
  // The chosen name is in the current folder.
  char dossier[kTailleCheminExport] = "";
  GetCurrentDirPath(dossier, sizeof dossier);
  CopieChemin(path, CheminDans(dossier, nom));
  return 1;
}

// Least form: classic pictures are written as they are, not turned into float pictures.
int16_t EcritPictureFPCT(Handle picture, FILE* f) {
  if (picture == nullptr || f == nullptr || IxelGetHandleSize(picture) <= 0) return 0;
  const size_t n = static_cast<size_t>(IxelGetHandleSize(picture));
  return std::fwrite(*picture, 1, n, f) == n ? 1 : 0;
}

int16_t EcritPictureFichierPICT(Handle picture, FILE* f) {
  if (picture == nullptr || f == nullptr || IxelGetHandleSize(picture) <= 0) return 0;
  return WritePictureFile(f, picture, 1) ? 1 : 0;
}

namespace {

// The port's pixels as an image over largeur x hauteur points: SVG, EPS, or a PDF (its texts)
// from that SVG.
bool EcritPortVectoriel(PortRecord* page, double largeur, double hauteur, FILE* f, const TextesPage* pdf, bool eps) {
  Rect b;
  GetPortPixels(page, &b);
  // As in PicturePage, a minimal port serves for the recording; the pixels are taken from page
  // through the element recorded below.
  PortRecord* scratch = NewOffscreenPort(1, 1, 32, 1);
  if (scratch == nullptr) return false;
  GrafPtr garde = nullptr;
  GetPort(&garde);
  SetPort(scratch);
  const RectF cadre{0, 0, static_cast<float>(largeur), static_cast<float>(hauteur)};
  Handle image = StartFloatPicture(&cadre);
  if (image != nullptr) {
    // The picture holds a single element: the size in pixels first, then the place and size in
    // points. A page of 2550 by 3300 pixels at 300 dpi is laid over 612 by 792 points.
    RecordFloatElement(kFpOffscreen, b.right - b.left, b.bottom - b.top, 0.0, 0.0, largeur, hauteur, 0, page);
    EndFloatPicture();
  }
  SetPort(garde);
  DisposeOffscreenPort(scratch);
  if (image == nullptr) return false;
  bool ok = false;
  if (eps) {
    EPSPageList* liste = NewEPSPageList();
    // At 72 dpi a pixel is a point, so the size in points can serve directly as the page's
    // rectangle.
    const Rect zone{0, 0, static_cast<int16_t>(std::lround(hauteur)), static_cast<int16_t>(std::lround(largeur))};
    AddEPSPage(liste, image, &zone, &zone, 72, true);
    Handle document = WriteEPSDocument(liste, nullptr);
    ok = document != nullptr && EcritHandle(document, f);
    if (document != nullptr) IxelDisposeHandle(document);
  } else if (pdf != nullptr) {
    // The PDF writer counts in units of 0.6 point, hence the division: 612 points become 1020
    // units. The SVG and EPS branches stay in points.
    const Rect zone{0, 0, static_cast<int16_t>(std::lround(hauteur / 0.6)), static_cast<int16_t>(std::lround(largeur / 0.6))};
    ok = PictureToPDFFile(image, &zone, f, pdf->description, pdf->titre, pdf->auteur, pdf->description, PolicesPDF) != 0;
  } else if (Handle texte = IxelNewHandle(0, FourCC("svgT"))) {
    ChargePolicesSVGInstallation();
    const Rect zone{0, 0, static_cast<int16_t>(hauteur), static_cast<int16_t>(largeur)};
    IxelPictureToSVG(image, &zone, texte);
    ok = EcritHandle(texte, f);
    IxelDisposeHandle(texte);
  }
  IxelDisposeHandle(image);
  return ok;
}

}  // namespace

// Least form: the EPS and PDF kinds of a page given as pixels are that image inside a vector
//   document (the page export itself hands recorded pictures).
int16_t EcritPageExportGraphique(DocumentPartition* doc, int32_t kind, PortRecord* page, int16_t dpi, FILE* f,
                                 int32_t pageNumber, int16_t quality) {
  // Writes one page, given as pixels, in the format of the kind. The port and the file remain the
  // caller's: neither is released or closed here.
  if (page == nullptr || f == nullptr) return 0;
  const Titres t = TitresDocument(doc);
  const std::string description = Description(doc, pageNumber);
  // Holds pointers into description and t, so both must stay alive until the page has been
  // written.
  const TextesPage textes{description.c_str(), t.titre.c_str(), t.auteur.c_str(), t.droits.c_str()};
  Rect bounds;
  GetPortPixels(page, &bounds);
  const int16_t res = dpi > 0 ? dpi : 72;
  const double largeur = (bounds.right - bounds.left) * 72.0 / res, hauteur = (bounds.bottom - bounds.top) * 72.0 / res;
  switch (kind) {
    case kExportEPS: return EcritPortVectoriel(page, largeur, hauteur, f, nullptr, true) ? 1 : 0;
    case kExportFPCT:
    case kExportPICT: {
      PicHandle p = PicturePage(page);
      // The picture may be null if recording failed. Both writers then return 0, and KillPicture
      // is skipped.
      const int16_t ok = kind == kExportFPCT ? EcritPictureFPCT(p, f) : EcritPictureFichierPICT(p, f);
      if (p != nullptr) KillPicture(p);
      return ok;
    }
    case kExportBMP: return EcritEncode(page, "bmp", 0, f) ? 1 : 0;
    case kExportPNG: {
      std::vector<uint8_t> png;
      // PNG is given the resolution and the page's texts; the BMP, JPEG and GIF encoders called
      // here receive neither.
      return EncodePNGPage(page, dpi, &textes, &png) && EcritTout(f, png) ? 1 : 0;
    }
    case kExportJPEG: return EcritEncode(page, "jpg", std::clamp<int16_t>(quality, 1, 100), f) ? 1 : 0;
    case kExportGIF: {
      std::vector<uint8_t> gif;
      return EncodeGIFPage(page, &gif) && EcritTout(f, gif) ? 1 : 0;
    }
    case kExportSVG:
    case kExportSVGPages: return EcritPortVectoriel(page, largeur, hauteur, f, nullptr, false) ? 1 : 0;
    case kExportPDF: return EcritPortVectoriel(page, largeur, hauteur, f, &textes, false) ? 1 : 0;
    // WMF and EMF have rows in the table but no writer here, so they end up with the unknown
    // numbers.
    default: IxelCollapse("Illegal export format"); return 0;
  }
}

namespace {

// The context of one export, passed through RenduPagesGarde as an untyped pointer. The paper in
// info is in pixels at dpi, while largeurMm and hauteurMm keep the size in millimetres for the SVG
// and PDF pages.
struct Export {
  DocumentPartition* doc;
  int32_t kind;
  int16_t dpi;
  InfoPapier info;
  // The caller's buffer, used both ways: the wanted name on entry, and afterwards the path of the
  // file written, or of the first one when there are several.
  char* path;
  int16_t first, last;
  int16_t quality;
  bool ask;
  bool sansNumero;
  double largeurMm, hauteurMm;
  int16_t resultat;
  // The port the pages are recorded in, made for the first page and given back its first
  // state for each later one (a picture being recorded draws no pixels).
  PortRecord* portPage;
  PortRecord portInitial;
  int32_t portLargeur, portHauteur;
};

// The port's pointers as it was made: a page that changed one gets a new port.
bool PortCommeFait(const PortRecord& p, const PortRecord& fait) {
  // Writing the initial record back over the port would lose a pointer changed since, so a changed
  // one rules out reuse. picSave and rgnSave must be null, meaning no picture or region is still
  // being recorded. Other fields may differ, as the copy restores them.
  return p.visRgn == fait.visRgn && p.clipRgn == fait.clipRgn && p.picSave == nullptr && p.rgnSave == nullptr &&
         p.grafProcs == fait.grafProcs && p.penPixPat == fait.penPixPat && p.backPixPat == fait.backPixPat &&
         p.clientData == fait.clientData && p.surface == fait.surface && p.surfaceAlias == fait.surfaceAlias &&
         p.pixelBuffer == fait.pixelBuffer && p.drawBase == fait.drawBase && p.alphaPlane == fait.alphaPlane;
}

void LiberePortPage(Export& e) {
  if (e.portPage != nullptr) DisposeOffscreenPort(e.portPage);
  e.portPage = nullptr;
}

// A port of w x h in the state a new one has: the export's, or null.
PortRecord* PortPage(Export& e, int32_t w, int32_t h) {
  // The port is kept only if both the size and the pointers match; otherwise it is disposed of
  // here and a new one is made below.
  if (e.portPage != nullptr &&
      (e.portLargeur != w || e.portHauteur != h || !PortCommeFait(*e.portPage, e.portInitial)))
    LiberePortPage(e);
  if (e.portPage == nullptr) {
    e.portPage = NewOffscreenPort(static_cast<int16_t>(w), static_cast<int16_t>(h), 32, 1);
    if (e.portPage == nullptr) return nullptr;
    // This copy shares its regions and buffers with the port itself, so it has meaning only while
    // that port exists.
    e.portInitial = *e.portPage;
    e.portLargeur = w;
    e.portHauteur = h;
    return e.portPage;
  }
  *e.portPage = e.portInitial;
  // Copying the record back restores the region handles but not what the regions contain, which
  // drawing may have changed. The clip is opened wide again and the visible region set to the
  // whole port.
  SetRectRgn(e.portPage->clipRgn, -32767, -32767, 32767, 32767);
  RectRgn(e.portPage->visRgn, &e.portPage->portRect);
  return e.portPage;
}

PortRecord* Page(Export& e, int32_t n, int32_t total) {
  int32_t reponse = 0;
  // The port returned belongs to the caller, which must dispose of it; null means there is no page
  // to write.
  return DessinePageOffscreen(e.doc, DessinePageVueImprimee, nullptr, &e.info, n, total, &reponse);
}

// Page n drawn as the offscreen pages are, its drawing recorded as a float picture; null when
// nothing could be drawn.
Handle PicturePageSVG(Export& e, int32_t n, int32_t total) {
  const Rect papier = e.info.paper;
  const int32_t w = papier.right - papier.left, h = papier.bottom - papier.top;
  // Empty paper and sizes refused for offscreens stop here, before a port is made.
  if (w <= 0 || h <= 0 || !OutsideOffscreenSizeAllowed(w, h)) return nullptr;
  PortRecord* port = PortPage(e, w, h);
  if (port == nullptr) return nullptr;
  GrafPtr garde = nullptr;
  GetPort(&garde);
  SetPort(port);
  // Puts the port's corner at the paper's corner, so that drawing in paper coordinates falls
  // inside the port and the picture's frame. It is set back to 0,0 after the recording.
  SetOrigin(papier.left, papier.top);
  SetPortClassicDrawing(0);
  PicHandle image = OpenPicture(&papier);
  int32_t suite = 0;
  if (image != nullptr) {
    suite = DessinePageVueImprimee(e.doc, nullptr, nullptr, static_cast<int16_t>(n), static_cast<int16_t>(n),
                                   static_cast<int16_t>(total), &e.info);
    ClosePicture();
  }
  SetOrigin(0, 0);
  SetPort(garde);
  // A zero answer means the page was not drawn, so the picture begun for it is released instead of
  // being returned empty. A picture that is returned must be released by the caller.
  if (image != nullptr && suite == 0) {
    KillPicture(image);
    image = nullptr;
  }
  return reinterpret_cast<Handle>(image);
}

// The export area in points: the page of the SVG documents.
Rect PagePoints(const Export& e) {
  // 25.4 mm make 72 points: a width of 200 mm gives 566.9, rounded to 567, and a height of 280 mm
  // gives 793.7, rounded to 794.
  return Rect{0, 0, static_cast<int16_t>(std::lround(e.hauteurMm * 72 / 25.4)),
              static_cast<int16_t>(std::lround(e.largeurMm * 72 / 25.4))};
}

// Pages first..last as one SVG document (kind 10: the document of page first), or null when
// a page could not be drawn or the user stopped.
Handle DocumentPagesSVG(Export& e, int32_t first, int32_t last, int32_t total) {
  Handle texte = IxelNewHandle(0, FourCC("svgT"));
  if (texte == nullptr) return nullptr;
  ChargePolicesSVGInstallation();
  const Rect z = PagePoints(e);
  bool ok = true, arret = false;
  // The single page leaves the recording port in place, because ExportePages calls this once per
  // page and can use it again. Exporte releases it at the end.
  if (e.kind == kExportSVG) {
    Handle image = PicturePageSVG(e, first, total);
    ok = image != nullptr;
    if (ok) IxelPictureToSVG(image, &z, texte);
    if (image != nullptr) KillPicture(reinterpret_cast<PicHandle>(image));
  } else {
    IxelSVGBeginDocument(texte);
    for (int32_t p = first; p <= last && ok && !arret; p++) {
      Handle image = PicturePageSVG(e, p, total);
      ok = image != nullptr;
      if (ok) IxelSVGAddPage(image, z.left, z.top, z.right, z.bottom);
      if (image != nullptr) KillPicture(reinterpret_cast<PicHandle>(image));
      // Read after each page, the last one included: a stop requested there still discards the
      // whole document.
      arret = UserAbortRequested();
    }
    LiberePortPage(e);
    // Called even after a failure or a stop, so that the document begun on texte is ended before
    // texte is disposed of.
    IxelSVGEndDocument();
  }
  if (ok && !arret) return texte;
  IxelDisposeHandle(texte);
  return nullptr;
}

// The document of every page written into one file.
bool ExporteDocumentSVG(Export& e, int32_t total) {
  char chemin[kTailleCheminExport] = "";
  bool ask = e.ask;
  // The text is complete before the file is opened, so a page that fails or a stop by the user
  // leaves an existing file untouched.
  Handle texte = DocumentPagesSVG(e, e.first, e.last, total);
  if (texte == nullptr) return false;
  FILE* f = OuvreFichierExportGraphique(e.kind, e.path, 0, chemin, &ask);
  bool ok = f != nullptr && EcritHandle(texte, f);
  IxelDisposeHandle(texte);
  if (f == nullptr) return false;
  // fclose stands first so that it runs even after a short write. Its own failure counts too,
  // since buffered bytes may reach the disk only at that point.
  ok = (std::fclose(f) == 0) && ok;
  SetTypeFichierExport(e.kind, chemin);
  CopieChemin(e.path, chemin);
  return ok;
}

// The export area in SVG units of the PDF writer (0.6 points each).
Rect PagePDF(const Export& e) {
  // PagePoints divided by 0.6: 200 by 280 mm gives 945 by 1323 units. Rounding is done once, after
  // the division.
  return Rect{0, 0, static_cast<int16_t>(std::lround(e.hauteurMm * 72 / 25.4 / 0.6)),
              static_cast<int16_t>(std::lround(e.largeurMm * 72 / 25.4 / 0.6))};
}

// Vector PDF: each page recorded, written as SVG, converted and released in turn.
bool ExporteDocumentPDF(Export& e, int32_t total) {
  const int32_t n = e.last - e.first + 1;
  DebutProgression(0, n, 0);
  SetTexteProgression(MessageExportGraphique(kMsgGenerationPDF, "Generating PDF file..."), 0);
  const Titres t = TitresDocument(e.doc);
  const std::string d = Description(e.doc, e.first);
  ChargePolicesSVGInstallation();
  const Rect z = PagePDF(e);
  // From here on the PDF is open, and each way out must either drop it or end it into a file.
  PDFPagesBegin(d.c_str(), t.titre.c_str(), t.auteur.c_str(), d.c_str());
  bool ok = true, arret = false;
  for (int32_t p = e.first; p <= e.last && ok && !arret; p++) {
    Handle image = PicturePageSVG(e, p, total);
    Handle texte = image != nullptr ? IxelNewHandle(0, FourCC("svgT")) : nullptr;
    // The steps depend on each other: picture to SVG text, then text to a PDF page, with the first
    // failure skipping the rest. The picture and its text are released before the next page, so
    // only one page's worth is held at a time.
    ok = texte != nullptr && IxelPictureToSVG(image, &z, texte) != 0 && SVGPageToPDF(texte, &z);
    if (texte != nullptr) IxelDisposeHandle(texte);
    if (image != nullptr) KillPicture(reinterpret_cast<PicHandle>(image));
    // Advancing the progress display also tells whether the user asked to stop.
    arret = AvanceProgression(p - e.first + 1, 0);
  }
  FinProgression(0);
  LiberePortPage(e);
  if (!ok || arret) {
    PDFPagesDrop();
    return false;
  }
  char chemin[kTailleCheminExport] = "";
  bool ask = e.ask;
  FILE* f = OuvreFichierExportGraphique(e.kind, e.path, 0, chemin, &ask);
  if (f == nullptr) {
    PDFPagesDrop();
    return false;
  }
  // The return value of the write is kept in ok before the file is closed, and both must succeed.
  ok = PDFPagesEndToFile(f) != 0;
  ok = (std::fclose(f) == 0) && ok;
  SetTypeFichierExport(e.kind, chemin);
  CopieChemin(e.path, chemin);
  return ok;
}

// The EPS of every page as vectors: one document.
bool ExporteDocument(Export& e, int32_t total) {
  char chemin[kTailleCheminExport] = "";
  bool ask = e.ask;
  EPSPageList* liste = NewEPSPageList();
  const Rect papier = e.info.paper;
  // In pixels at e.dpi, which is passed along with it, unlike the SVG and PDF pages, whose size
  // comes from the millimetres.
  const Rect page{0, 0, static_cast<int16_t>(papier.bottom - papier.top), static_cast<int16_t>(papier.right - papier.left)};
  bool ok = liste != nullptr, arret = false;
  for (int32_t p = e.first; p <= e.last && ok && !arret; p++) {
    Handle image = PicturePageSVG(e, p, total);
    ok = image != nullptr && AddEPSPage(liste, image, &page, &page, e.dpi, true) != 0;
    if (image != nullptr) KillPicture(reinterpret_cast<PicHandle>(image));
    arret = UserAbortRequested();
  }
  LiberePortPage(e);
  if (!ok || arret) {
    DisposeEPSPageList(liste);
    return false;
  }
  // The list is handed to WriteEPSDocument and not touched afterwards; only the failure path above
  // disposes of it.
  Handle eps = WriteEPSDocument(liste, nullptr);
  if (eps == nullptr) return false;
  FILE* f = OuvreFichierExportGraphique(e.kind, e.path, 0, chemin, &ask);
  ok = f != nullptr && EcritHandle(eps, f);
  IxelDisposeHandle(eps);
  if (f == nullptr) return false;
  ok = (std::fclose(f) == 0) && ok;
  SetTypeFichierExport(e.kind, chemin);
  CopieChemin(e.path, chemin);
  return ok;
}

bool ExportePages(DocumentPartition* doc, void* contexte) {
  Export& e = *static_cast<Export*>(contexte);
  // Done before the pages are counted, so that the total does not come from a layout made for
  // other paper.
  InvalideMiseEnPage(doc);
  const int32_t total = ComptePagesImpression(doc, DessinePageVueImprimee, nullptr, &e.info);
  // Requested pages are brought into range: 0 to 999 in a score of 12 pages becomes 1 to 12. A
  // range that starts after the last page is empty and counts as a success, with no file written.
  if (e.first < 1) e.first = 1;
  if (e.last > total) e.last = static_cast<int16_t>(total);
  if (e.first > e.last) {
    e.resultat = 1;
    return true;
  }
  if (e.kind == kExportSVGPages) {
    e.resultat = ExporteDocumentSVG(e, total) ? 1 : 0;
    return e.resultat != 0;
  }
  if (e.kind == kExportPDF) {
    e.resultat = ExporteDocumentPDF(e, total) ? 1 : 0;
    return e.resultat != 0;
  }
  if (e.kind == kExportEPS) {
    e.resultat = ExporteDocument(e, total) ? 1 : 0;
    return e.resultat != 0;
  }
  // Lives outside the loop so that the question about replacing comes at most once for the whole
  // run.
  bool ask = e.ask;
  char premier[kTailleCheminExport] = "";
  int16_t ok = 1;
  for (int32_t p = e.first; p <= e.last && ok != 0; p++) {
    char chemin[kTailleCheminExport] = "";
    FILE* f = OuvreFichierExportGraphique(e.kind, e.path, e.sansNumero ? 0 : p, chemin, &ask);
    if (f == nullptr) {
      ok = 0;
      break;
    }
    // Keeps the first path, which is the one reported through e.path when several files are
    // written.
    if (premier[0] == 0) CopieChemin(premier, chemin);
    // The stop is read before the page is drawn but obeyed after its file is closed, so the page
    // in hand is completed and its result stands.
    const bool arret = UserAbortRequested();
    if (e.kind == kExportSVG) {
      Handle texte = DocumentPagesSVG(e, p, p, total);
      ok = texte != nullptr && EcritHandle(texte, f) ? 1 : 0;
      if (texte != nullptr) IxelDisposeHandle(texte);
    } else {
      PortRecord* port = Page(e, p, total);
      ok = port != nullptr ? EcritPageExportGraphique(doc, e.kind, port, e.dpi, f, p, e.quality) : 0;
      if (port != nullptr) DisposeOffscreenPort(port);
    }
    if (std::fclose(f) != 0) ok = 0;
    SetTypeFichierExport(e.kind, chemin);
    if (arret) break;
  }
  if (premier[0] != 0) CopieChemin(e.path, premier);
  e.resultat = ok;
  return ok != 0;
}

}  // namespace

namespace {

// Common to both public entries. Checks the request, makes the target folder current, renders the
// pages, then puts back the folder, the print record and the layout. path must be a writable
// buffer of kTailleCheminExport bytes, since the final path is returned in it.
int16_t Exporte(DocumentPartition* doc, int32_t kind, int16_t width, int16_t height, int16_t dpi, char* path,
                int16_t first, int16_t last, int16_t quality, bool askReplace, bool sansNumero) {
  if (doc == nullptr || doc->currentScore == nullptr || path == nullptr) return 0;
  if (kind < 1 || kind > 12 || kind == kExportWMF || kind == kExportEMF) {
    IxelCollapse("Illegal export format");
    return 0;
  }
  if (dpi <= 0 || width <= 0 || height <= 0) return 0;
  char dossierAvant[kTailleCheminExport] = "";
  GetCurrentDirPath(dossierAvant, sizeof dossierAvant);
  if (path[0] != 0) {
    std::string dossier = path;
    const size_t barre = dossier.find_last_of('/');
    dossier = barre == std::string::npos ? std::string() : dossier.substr(0, barre + 1);
    // A folder that cannot be entered is created and tried again: "/a/b/c.png" asks for "/a/b/". A
    // path without a slash stays in the current folder.
    if (!dossier.empty() && ChdirPath(dossier.c_str()) != 0) {
      if (CreeCheminDossier(dossier.c_str()) != 0 || ChdirPath(dossier.c_str()) != 0) {
        IxelCollapse("DoExportGraphiqueCustom : can't create path '%s'", dossier.c_str());
        return 0;
      }
    }
  } else {
    char nom[kTailleCheminExport];
    const char* source = doc->path[0] != 0 ? doc->path : "Image";
    const char* barre = std::strrchr(source, '/');
    NomFichierNumerote(barre != nullptr ? barre + 1 : source, nom, sizeof nom);
    // The document's extension is taken off the proposal, as the kind is already fixed and the
    // filter below offers just that one: "|pdf|*.pdf|" for a PDF.
    if (doc->path[0] != 0) ChangeExtension(nom, "");
    char filtre[64];
    std::snprintf(filtre, sizeof filtre, "|%s|*.%s|", ExtensionExport(kind), ExtensionExport(kind));
    VaDossierTypeFichier(FourCC("EXGR"));
    // With no chooser installed, an empty path is treated like a cancelled choice.
    if (gRappels.fichierType == nullptr || gRappels.fichierType(nom, sizeof nom, filtre) == 0) {
      if (dossierAvant[0] != 0) ChdirPath(dossierAvant);
      RecalculeDocument(doc);
      return 0;
    }
    MemoriseDossierTypeFichier(FourCC("EXGR"));
    char dossier[kTailleCheminExport] = "";
    GetCurrentDirPath(dossier, sizeof dossier);
    CopieChemin(path, CheminDans(dossier, nom));
  }
  Export e{};
  e.doc = doc;
  e.kind = kind;
  e.dpi = dpi;
  // The paper is the export area in pixels with its corner at 0,0: 200 by 280 mm at 300 dpi gives
  // 2362 by 3307.
  e.info = InfoPapier{0, dpi, dpi, ZoneExport(width, height, dpi)};
  e.path = path;
  e.first = first;
  e.last = last;
  e.quality = quality;
  e.ask = askReplace;
  e.sansNumero = sansNumero;
  e.largeurMm = width / 10.0;
  e.hauteurMm = height / 10.0;
  // Paired with RestaureEnregistrementImpression below; without the restore, the export's paper
  // would stay in force after the export.
  EnregistrementSauve* sauve = PousseEnregistrementImpression(&e.info);
  if (sauve == nullptr) return 0;
  RenduPagesGarde(doc, ExportePages, &e);
  LiberePortPage(e);
  RestaureEnregistrementImpression(sauve);
  // The layout now reflects the export's paper, so it is invalidated once the former record is
  // back, and the document is recalculated from there.
  InvalideMiseEnPage(doc);
  if (dossierAvant[0] != 0) ChdirPath(dossierAvant);
  RecalculeDocument(doc);
  // Set by ExportePages through the context. It starts at 0, so a callback that did not run reads
  // as a failure.
  return e.resultat;
}

}  // namespace

int16_t DoExportGraphiqueCustom(DocumentPartition* doc, int32_t kind, int16_t width, int16_t height, int16_t dpi,
                                char* path, int16_t first, int16_t last, int16_t quality, bool askReplace) {
  return Exporte(doc, kind, width, height, dpi, path, first, last, quality, askReplace, false);
}

// For one page under exactly the name given. Size and resolution come from the stored settings,
// and an existing file is replaced without a question.
int16_t ExportePageSansNumero(DocumentPartition* doc, int32_t kind, char* path, int16_t page, int16_t quality) {
  const ReglagesExportGraphique& r = gEtat.reglages;
  return Exporte(doc, kind, r.largeur, r.hauteur, r.dpi, path, page, page, quality, false, true);
}

bool FormatPageExport(DocumentPartition* doc) {
  // An installed callback takes the place of the built-in dialog; without a document the dialog is
  // not opened and the answer is false.
  if (gRappels.formatPage != nullptr) return gRappels.formatPage(doc);
  return doc != nullptr && DialogueFormatPage(doc, 1);
}

void ResetExportGraphique() { OublieExportGraphique(); }

namespace {

// Context of DessineRuban: the path asked for going in, the number of files written coming out.
struct Ruban {
  const char* path;
  int32_t ecrits;
};

bool DessineRuban(DocumentPartition* doc, void* contexte) {
  auto* r = static_cast<Ruban*>(contexte);
  const char* path = r->path;
  PartitionHandle score = doc->currentScore;
  int32_t& ecrits = r->ecrits;
  RecalculePartition(score, 7);
  // Measures count from 0: the one after the last is `measureCount`.
  const int32_t mesures = (*score)->measureCount;
  const int32_t largeur = std::max<int32_t>(GetXDebutNotesMesure(score, mesures), 64);
  const Rect vue = doc->rectVue;
  const int32_t hauteur = std::max<int32_t>(vue.bottom - vue.top, 32);
  auto valeur = [](ControlHandle c) { return c != nullptr ? GetControlValue(c) : 0; };
  // Both scroll positions and the horizontal maximum are noted here because the drawing below
  // moves them; they are put back after the last strip.
  const int32_t barreH = valeur(doc->barreDefilementH), barreV = valeur(doc->barreDefilementV);
  const int32_t maxH = doc->barreDefilementH != nullptr ? GetControl32BitMaximum(doc->barreDefilementH) : 0;
  std::string base = path, extension = "png";
  const size_t point = base.find_last_of('.');
  const size_t barre = base.find_last_of('/');
  // The + 1 keeps a name that merely begins with a dot: in "/a/.strip" the dot directly follows
  // the slash, so it is no extension and ".png" is added.
  if (point != std::string::npos && (barre == std::string::npos || point > barre + 1)) {
    extension = base.substr(point + 1);
    base.resize(point);
  }
  // Rounded up: a width of 25000 gives 34999 / 10000 = 3 strips, of 10000, 10000 and 5000 pixels.
  // Each width then fits the 16-bit sizes of ports and rectangles.
  const int32_t morceaux = (largeur + 9999) / 10000;
  for (int32_t k = 0; k < morceaux; k++) {
    const int32_t x0 = k * 10000, w = std::min<int32_t>(10000, largeur - x0);
    PortRecord* port = NewOffscreenPort(static_cast<int16_t>(w), static_cast<int16_t>(hauteur), 32, 1);
    if (port == nullptr) {
      IxelCollapse("DoExportGraphiqueModeRuban : can't create offscreen");
      // A strip without a port is skipped and the others are still written, so the numbers in the
      // file names may have a gap.
      continue;
    }
    // The view takes the size of the strip, and the scroll value set below decides which part of
    // the score falls in it.
    doc->rectVue = Rect{0, 0, static_cast<int16_t>(hauteur), static_cast<int16_t>(w)};
    if (doc->barreDefilementH != nullptr) {
      // A control holds its value within its maximum, so the maximum is raised first; otherwise
      // the strip at 20000 would be drawn from wherever the bar ends.
      SetControl32BitMaximum(doc->barreDefilementH, std::max(maxH, x0));
      SetControlValue(doc->barreDefilementH, x0);
    }
    if (doc->barreDefilementV != nullptr) SetControlValue(doc->barreDefilementV, 0);
    Rect tout = doc->rectVue;
    DrawScoreView(doc, port, &tout);
    // A single strip keeps the plain name; several are numbered from 1, as "score-1.png" and
    // "score-2.png".
    const std::string nom = morceaux == 1 ? base + "." + extension
                                          : base + "-" + std::to_string(k + 1) + "." + extension;
    FILE* f = OpenFileByPathAlt(nom.c_str(), "wb");
    if (f == nullptr) {
      IxelCollapse("Open error on '%s'.", nom.c_str());
    } else {
      // The extension selects the encoder: jpg or jpeg, bmp, and PNG for all the rest.
      const char* format = strcasecmp(extension.c_str(), "jpg") == 0 || strcasecmp(extension.c_str(), "jpeg") == 0 ? "jpg"
                           : strcasecmp(extension.c_str(), "bmp") == 0                                              ? "bmp"
                                                                                                                     : "png";
      if (SavePortImageToFile(format, port, 72, f, 2) != 0) ecrits++;
      std::fclose(f);
    }
    DisposeOffscreenPort(port);
  }
  doc->rectVue = vue;
  // The maximum goes back before the value, so that the old position is set within its own range.
  if (doc->barreDefilementH != nullptr) {
    SetControl32BitMaximum(doc->barreDefilementH, maxH);
    SetControlValue(doc->barreDefilementH, barreH);
  }
  if (doc->barreDefilementV != nullptr) SetControlValue(doc->barreDefilementV, barreV);
  return ecrits > 0;
}

}  // namespace

// Least form: the strip is the score view drawn into an offscreen (its own staff drawing, selection
//   and bands), not the staves stacked by the ribbon's own drawing; the height is the score view's.
int32_t EcritRuban(DocumentPartition* doc, const char* path) {
  if (doc == nullptr || doc->currentScore == nullptr || path == nullptr || path[0] == 0) return 0;
  Ruban r{path, 0};
  // The count comes back through r, so a partly written strip still reports the files that
  // succeeded.
  RenduPagesGarde(doc, DessineRuban, &r);
  return r.ecrits;
}

// Asks for a name and saves the score as a strip. The answer is 1 once at least one file is
// written, and 0 for a protected document, a cancelled or absent chooser, or no file written.
int16_t DoExportGraphiqueModeRuban(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  if (IsExportGraphiqueProtege(doc, true)) return 0;
  char nom[kTailleCheminExport];
  const char* source = doc->path[0] != 0 ? doc->path : "Anonyme";
  const char* barre = std::strrchr(source, '/');
  CopieChemin(nom, barre != nullptr ? barre + 1 : source);
  ChangeExtension(nom, "png");
  VaDossierTypeFichier(FourCC("EXGR"));
  if (gRappels.fichierType == nullptr || gRappels.fichierType(nom, sizeof nom, "|PNG (*.png)|*.png|") == 0) return 0;
  MemoriseDossierTypeFichier(FourCC("EXGR"));
  char dossier[kTailleCheminExport] = "";
  GetCurrentDirPath(dossier, sizeof dossier);
  const std::string chemin = CheminDans(dossier, nom);
  return EcritRuban(doc, chemin.c_str()) > 0 ? 1 : 0;
}
