/*
 * Writes the general fields and the picture records of the web export as chunks into the list that
 * is open. A background file is read whole and its frame found from its bytes, then frame,
 * placement and picture go out in that order. The page picture comes from a handle set aside
 * earlier or from the settings' callback; in the second case the drawing can feed a packer as it
 * goes. The parse this yields travels with the image handle until both are handed to the chunk
 * writer or released.
 */
#include "jukebox/VorWebImages.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/audio/TempsLecture.h"
#include "engine/files/CompressionBlocs.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/VersionApplication.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/vector/SVGWriter.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/VorWebChunks.h"
#include "jukebox/VorWebExport.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The largest picture file accepted, 67,108,864 bytes, which keeps the length of a file passed on
// unchanged well inside the int32_t given to WriteChunkBytes.
constexpr size_t kVwiImageMax = 64u << 20;
// A picture's body smaller than this is packed in place, without a worker.
constexpr int32_t kVwiSeuilParallele = 1 << 20;

std::string VwiTrim(const char* s) {
  std::string t = s ? s : "";
  const size_t a = t.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  // Both ends are kept: for "  AB " the first index is 2 and the last 3, so 2 characters are
  // taken.
  return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

bool VwiLitFichier(const char* path, std::string* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  *out = s.str();
  // The size is tested once the whole file is in memory. An empty file passes here and is left to
  // the later frame or decoding step.
  return !f.bad() && out->size() <= kVwiImageMax;
}

// Needs four bytes from at on and does not check for them. The casts to uint8_t stop bytes from
// 0x80 up being sign-extended; 00 00 03 20 gives 800.
uint32_t VwiGrosBoutiste(const std::string& b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) | (uint32_t(uint8_t(b[at + 2])) << 8) |
         uint8_t(b[at + 3]);
}

// The viewBox attribute's four numbers, of the first element that has one.
bool VwiCadreSVG(const std::string& b, int32_t frame[4]) {
  const size_t k = b.find("viewBox");
  if (k == std::string::npos) return false;
  size_t q = b.find_first_of("\"'", k);
  // Only blanks and equals signs may stand between the name, 7 characters long, and its opening
  // quote. When something else does, the search is not resumed at a later viewBox.
  if (q == std::string::npos || b.find_first_not_of(" \t\r\n=", k + 7) != q) return false;
  const size_t fin = b.find(b[q], q + 1);
  if (fin == std::string::npos) return false;
  const std::string v = b.substr(q + 1, fin - q - 1);
  const char* c = v.c_str();
  for (int i = 0; i < 4; ++i) {
    while (*c == ' ' || *c == ',' || *c == '\t' || *c == '\n' || *c == '\r') ++c;
    char* e = nullptr;
    const double d = std::strtod(c, &e);
    // Text without a number, an infinity or a NaN ends in false; the range test is worded so that
    // NaN fails it, and its bounds keep the cast inside int32_t. "0 0 595.28 841.89" gives 0, 0,
    // 595, 841. Values stored before a failure stay in frame.
    if (e == c || !(d > -2e9 && d < 2e9)) return false;
    frame[i] = static_cast<int32_t>(d);
    c = e;
  }
  return true;
}

void VwiCorpsSVG(const char* bytes, int32_t n, void* paquet) {
  AjoutePaquetEnCours(static_cast<PaquetEnCours*>(paquet), bytes, n);
}

// The settings' picture of the pages; when it goes into a zipped list, the SVG writer's body is
// parsed for the packer on a worker while the pages are drawn (*parse: that parse, or null).
Handle VwiImagePages(DocumentPartition* doc, ReglagesVorWeb* settings, int32_t pages, int32_t frame[4],
                     AnalyseSuiteLZH** parse) {
  *parse = nullptr;
  // The drawing is listened to only when zipTailOpen is set, no zipTail exists yet and the stream
  // is in memory. With a null paquet the picture is drawn without a listener and *parse stays
  // null.
  PaquetEnCours* paquet =
      settings->zipTailOpen && settings->zipTail == nullptr && EstFluxMemoire() ? OuvrePaquetEnCours(kVwiSeuilParallele)
                                                                                : nullptr;
  if (paquet != nullptr) IxelSVGListenBody(VwiCorpsSVG, paquet);
  Handle image = settings->pagePicture(doc, 1, pages, frame);
  if (paquet == nullptr) return image;
  // The listener holds the paquet's address, so it is removed before the paquet is closed, also
  // when the callback gave no image.
  IxelSVGListenBody(nullptr, nullptr);
  const int64_t dit = IxelSVGToldBody();
  int64_t longueur = -1;
  // The length packed must equal the count the writer reports, and that count must fit in the
  // handle. Otherwise the parse is freed and the picture is returned without it.
  AnalyseSuiteLZH* a = FermePaquetEnCours(paquet, &longueur);
  // The parse serves only for the last bytes of this very picture.
  if (image != nullptr && a != nullptr && dit >= 0 && longueur == dit && dit <= IxelGetHandleSize(image))
    *parse = a;
  else
    LibereAnalysePaquet(a);
  return image;
}

}  // namespace

bool LitCadreImageVorWeb(const std::string& bytes, bool svg, int32_t frame[4]) {
  if (svg) return VwiCadreSVG(bytes, frame);
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  // The signature fills bytes 0 to 7, the type "IHDR" bytes 12 to 15, the width 16 to 19 and the
  // height 20 to 23, hence the minimum of 24 bytes.
  if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) return false;
  const uint32_t w = VwiGrosBoutiste(bytes, 16), h = VwiGrosBoutiste(bytes, 20);
  if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) return false;
  frame[0] = frame[1] = 0;
  frame[2] = static_cast<int32_t>(w);
  frame[3] = static_cast<int32_t>(h);
  return true;
}

const char* ModePlacementVorWeb(int32_t mode) {
  static const char* const kModes[] = {"mosaic",   "scalable_mosaic",   "fitwidth", "scalable_fitwidth",
                                       "fitheight", "scalable_fitheight", "fitboth",  "scalable_fitboth"};
  // Modes go in pairs: mode / 2 picks the fit and an odd mode its scalable form, so 5 gives
  // "scalable_fitheight".
  return mode >= 0 && mode < 8 ? kModes[mode] : kModes[0];
}

bool WriteGeneralFieldsVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings) {
  char produit[256] = {}, version[256] = {};
  CopieNomProduit(produit, sizeof produit);
  GetVersionApplication(version, sizeof version);
  char id[16];
  std::snprintf(id, sizeof id, "%08x", static_cast<uint32_t>(doc->idCounter));
  // The name is what follows the last slash, or the whole path when it has none.
  const char* slash = std::strrchr(doc->path, '/');
  const std::string nom = slash ? slash + 1 : doc->path;
  const std::string commandes = CommandesVorWeb(*settings);
  bool ok = WriteTagStr("appName", VwiTrim(produit).c_str()) && WriteTagStr("appVers", version) &&
            WriteTagStr("platform", "linux") && WriteTagStr("name", nom.c_str()) &&
            WriteTagStr("title", StyledTextPlainPart(doc->fichier.titles[0].text)) &&
            WriteTagStr("composer", StyledTextPlainPart(doc->fichier.titles[1].text)) &&
            WriteTagStr("remarks", StyledTextPlainPart(doc->fichier.titles[2].text)) &&
            WriteTagStr("url", doc->fichier.AuthorWebPage) && WriteTagStr("albumName", doc->fichier.AlbumName) &&
            WriteTagStr("email", doc->fichier.AuthorEmail);
  if (ok) WriteTagStr("commands", commandes.c_str());  // its result is not looked at
  ok = ok && WriteTagStr("uniqueId", id);
  // Without a current score these two tags are left out and the others are still written.
  if (ok && doc->currentScore)
    ok = WriteTagLong("duration", TicksEnMillisecondes(doc->currentScore, GetTempsFinPartition(doc->currentScore), 0)) &&
         WriteTagLong("horizontalmirror", (*doc->currentScore)->horizontalMirror ? 1 : 0);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  ok = ok && WriteTagStr("date", DateVorWeb(tm).c_str()) && WriteTagLong("soundBaseLevel", doc->fichier.soundBank) &&
       WriteTagLong("audioQuality", settings->exportQuality);
  const struct {
    const char* name;
    bool (*guard)(DocumentPartition*, bool);
  } kProtections[] = {{"protectPrint", IsImpressionProtegee},
                      {"protectSave", IsSauvegardeProtegee},
                      {"protectGraphicExport", IsExportGraphiqueProtege},
                      {"protectDigitalExport", IsExportProtege}};
  // A protection that is off gets no tag at all rather than a 0, so a reader must take absence as
  // off.
  for (const auto& g : kProtections)
    if (ok && g.guard(doc, false)) ok = WriteTagLong(g.name, 1);
  return ok;
}

bool VectBackGroundVorWeb(DocumentPartition*, ReglagesVorWeb* settings, int slot) {
  if (slot < 0 || slot > 2) return false;
  const PictureSlotVorWeb& p = settings->pictures[slot];
  // Having no picture is a success that writes nothing, unlike a slot number out of range.
  if (!p.flag || p.fileName[0] == 0) return true;
  const bool svg = HasExtension(p.fileName, "svg");
  std::string octets;
  int32_t cadre[4] = {};
  if (!VwiLitFichier(p.fileName, &octets)) return false;
  if (svg || HasExtension(p.fileName, "png")) {
    // The frame is found before the first record is written, so a file without one leaves nothing
    // in the stream.
    if (!LitCadreImageVorWeb(octets, svg, cadre)) return false;
  } else {
    // Another image: decoded and written again as PNG.
    int32_t w = 0, h = 0;
    uint8_t* rgba = DecodeImageFile(octets.data(), octets.size(), nullptr, &w, &h);
    size_t n = 0;
    uint8_t* png = rgba ? EncodeImageFile(rgba, w, h, "png", 0, &n) : nullptr;
    std::free(rgba);
    // Null when either the decoding or the encoding failed; the pixels are already freed by then.
    if (png == nullptr) {
      IxelCollapse("VectBackGroundVorWeb: file format not handled for '%s'", p.fileName);
      return false;
    }
    octets.assign(reinterpret_cast<const char*>(png), n);
    std::free(png);
    // Left and top keep their initial zeros, so an 800 by 600 image gets the frame 0, 0, 800, 600.
    cadre[2] = w;
    cadre[3] = h;
  }
  return WriteFrameChunk(cadre[0], cadre[1], cadre[2], cadre[3]) && WriteTagStr("dupMode", ModePlacementVorWeb(p.mode)) &&
         WriteChunkBytes(svg ? "SvgFile" : "PngFile", octets.data(), static_cast<int32_t>(octets.size()));
}

bool WritePagePictureVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings) {
  const int32_t pages = settings->pageCount;
  int32_t cadre[4] = {};
  Handle image = nullptr;
  AnalyseSuiteLZH* analyse = nullptr;
  if (settings->setAsidePicture != nullptr) {
    image = settings->setAsidePicture;
    // Clearing the field moves ownership here, so a later call cannot write or dispose of the same
    // handle again.
    settings->setAsidePicture = nullptr;
    std::memcpy(cadre, settings->setAsideFrame, sizeof cadre);
  } else if (settings->pagePicture != nullptr && pages > 0) {
    image = VwiImagePages(doc, settings, pages, cadre, &analyse);
    // No parse is left to free at this point, as VwiImagePages releases it when there is no image.
    if (image == nullptr) return false;
  }
  // Range and frame go out even without a picture; with no pages or no callback the frame is four
  // zeros.
  bool ok = WritePairChunk("Range", 1, pages) && WriteFrameChunk(cadre[0], cadre[1], cadre[2], cadre[3]);
  if (image != nullptr) {
    // The image and its parse are handed over together here; they are released below only when the
    // range or the frame could not be written.
    if (ok) return WriteChunkTypeTakingParsed("SvgFile", image, analyse, settings);
    IxelDisposeHandle(image);
  }
  LibereAnalysePaquet(analyse);
  return ok;
}
