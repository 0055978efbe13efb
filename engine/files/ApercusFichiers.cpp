/*
 * Loads score files into hidden documents and turns their first pages into a small BMP image
 * returned as a handle. ImageApercuDocument draws either one or two pages of a document, or a grid
 * of scores for a multi-score archive, into a picture that LitImageBMP then scales and converts
 * through a temporary file. Loading picks a reader by file kind: web archive, PDF or plain score.
 * Documents loaded here for drawing are closed once their pages are rendered, since the pictures
 * live on without them, whereas a document returned by ChargeDocumentApercu is the caller's to
 * close.
 */
#include "engine/files/ApercusFichiers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/files/Chargement.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Images.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/score/Document.h"
#include "toolkit/core/IxelEnvironment.h"
#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
constexpr int16_t kMaxVignettes = 4;

// A private folder (mode 0700) inside the temporary folder; false when it cannot be made.
bool DossierPrive(char* out, size_t size) {
  return size <= 32767 && MakePrivateTemporaryFolder("apercu", out, static_cast<int32_t>(size));
}

// chemin has 100 bytes more than dossier, which leaves room for the slash, a name of up to 99
// characters and the final zero.
struct FichierPrive {
  char dossier[1100] = "";
  char chemin[1200] = "";
};

// Creates name inside a new private folder, opened exclusively for writing.
FILE* CreeFichierPrive(FichierPrive* f, const char* name) {
  if (!DossierPrive(f->dossier, sizeof f->dossier)) return nullptr;
  std::snprintf(f->chemin, sizeof f->chemin, "%s/%s", f->dossier, name);
  // The x mode makes the open fail if the file already exists, so an existing file is never
  // overwritten.
  FILE* fichier = OpenFileExact(f->chemin, "wbx");
  // On failure the folder is removed here, so callers can return at once without calling
  // SupprimeFichierPrive.
  if (fichier == nullptr) {
    RemoveFolder(f->dossier);
    f->dossier[0] = 0;
  }
  return fichier;
}

// The file goes first, so that the folder no longer holds it when it is removed.
void SupprimeFichierPrive(FichierPrive* f) {
  if (f->chemin[0]) DeleteFileByPath(f->chemin);
  if (f->dossier[0]) RemoveFolder(f->dossier);
}

// Fits the page into a square of side size, keeping its shape: a page 600 wide and 800 high with
// size 200 gives 150 by 200. An empty page gives the full square, and neither side drops below 1
// on a very long page.
Rect Proportion(const Rect& page, int16_t size) {
  int32_t w = page.right - page.left, h = page.bottom - page.top;
  if (w <= 0 || h <= 0) return Rect{0, 0, size, size};
  int32_t tw = size, th = size;
  if (w >= h)
    th = static_cast<int32_t>(static_cast<int64_t>(size) * h / w);
  else
    tw = static_cast<int32_t>(static_cast<int64_t>(size) * w / h);
  if (tw < 1) tw = 1;
  if (th < 1) th = 1;
  return Rect{0, 0, static_cast<int16_t>(th), static_cast<int16_t>(tw)};
}

Rect Centre(const Rect& cellule, const Rect& taille) {
  int16_t w = static_cast<int16_t>(taille.right - taille.left), h = static_cast<int16_t>(taille.bottom - taille.top);
  int16_t left = static_cast<int16_t>(cellule.left + (cellule.right - cellule.left - w) / 2);
  int16_t top = static_cast<int16_t>(cellule.top + (cellule.bottom - cellule.top - h) / 2);
  return Rect{top, left, static_cast<int16_t>(top + h), static_cast<int16_t>(left + w)};
}

int32_t NbEntrees(DocumentPartition* doc) {
  return doc && doc->currentScore ? NbEntreesMiseEnPage(doc->currentScore) : 0;
}

// The first pages of the first scores of a multi-score archive in a 2 x 2 grid.
PicHandle GrilleArchive(const char* path, int16_t pages, int16_t size, Rect* cadre) {
  int16_t n = ChargeIndexArchive(path);
  if (n <= 0) {
    LibereIndexArchive();
    return nullptr;
  }
  // Slots follow the score's number in the archive. A score that fails to load leaves its slot
  // null and its cell blank, and the others keep their places.
  PicHandle vignettes[kMaxVignettes] = {};
  Rect tailles[kMaxVignettes] = {};
  for (int16_t m = 0; m < n && m < kMaxVignettes; m++) {
    DocumentPartition* d = CreeDocumentCache();
    if (d == nullptr) continue;
    if (ChargeDocumentArchive(d, m)) {
      Rect page;
      GetRectPageDocumentCache(d, &page, nullptr);
      tailles[m] = Proportion(page, size);
      vignettes[m] = RendPageDocumentCache(d, 1, NbEntrees(d));
    }
    FermeDocumentCache(d);
  }
  // The index must stay loaded until here, because ChargeDocumentArchive picks scores from it by
  // number.
  LibereIndexArchive();
  *cadre = Rect{0, 0, size, static_cast<int16_t>(pages > 1 ? 2 * size : size)};
  PicHandle grille = OpenPicture(cadre);
  if (grille != nullptr) {
    int16_t cw = static_cast<int16_t>(cadre->right / 2), ch = static_cast<int16_t>(cadre->bottom / 2);
    for (int16_t m = 0; m < kMaxVignettes; m++) {
      if (vignettes[m] == nullptr) continue;
      Rect cellule{static_cast<int16_t>((m / 2) * ch), static_cast<int16_t>((m % 2) * cw),
                   static_cast<int16_t>((m / 2 + 1) * ch), static_cast<int16_t>((m % 2 + 1) * cw)};
      // The sizes were made for a full side, so they are halved for a cell. With size 200, a page
      // of 150 by 200 becomes 75 by 100, centred in a cell 100 high.
      Rect t = tailles[m];
      t.right = static_cast<int16_t>(t.right / 2 > 0 ? t.right / 2 : 1);
      t.bottom = static_cast<int16_t>(t.bottom / 2 > 0 ? t.bottom / 2 : 1);
      Rect r = Centre(cellule, t);
      DrawPicture(vignettes[m], &r);
    }
    // Tells how many scores the grid leaves out: an archive of 7 shows "(+3)" in the bottom right
    // corner.
    if (n > kMaxVignettes) {
      char texte[16];
      std::snprintf(texte, sizeof texte, "(+%d)", n - kMaxVignettes);
      int16_t len = static_cast<int16_t>(std::strlen(texte));
      TextFont(GetInterfaceFontNum());
      TextSize(20);
      TextFace(1);
      MoveTo(static_cast<int16_t>(cadre->right - TextWidth(texte, 0, len) - 4),
             static_cast<int16_t>(cadre->bottom - 4));
      IxelDrawText(texte, 0, len);
      TextFace(0);
    }
    ClosePicture();
  }
  for (PicHandle v : vignettes) KillPicture(v);
  return grille;
}

// Writes the picture as a BMP file in a private folder and reads the bytes back.
Handle LitImageBMP(PicHandle image, const Rect* source, const Rect* cible) {
  FichierPrive f;
  FILE* fichier = CreeFichierPrive(&f, "image.bmp");
  if (fichier == nullptr) return nullptr;
  bool ecrit = EcritPictureBMP(image, source, cible, 72, fichier, 1);
  std::fclose(fichier);
  // The file is read back after fclose has flushed it, and only if the BMP writer reported
  // success.
  Handle h = ecrit ? ReadFileToHandle(f.chemin) : nullptr;
  if (h && IxelGetHandleSize(h) == 0) h = IxelDisposeHandle(h);
  SupprimeFichierPrive(&f);
  return h;
}

// The document read from the embedded score of a web archive, or null.
DocumentPartition* ChargeArchiveWeb(const char* path) {
  FichierPrive f;
  FILE* fichier = CreeFichierPrive(&f, "partition.vor");
  if (fichier == nullptr) return nullptr;
  int32_t n = EngineExtraitPartitionArchiveWeb(path, fichier);
  // fclose stands first in the test so that the file is closed even when nothing was extracted.
  // Its result matters because the last buffered bytes may fail to reach the disk only at that
  // point.
  bool ecrit = std::fclose(fichier) == 0 && n > 0;
  DocumentPartition* doc = nullptr;
  if (ecrit) {
    FILE* lu = OpenFileExact(f.chemin, "rb");
    if (lu != nullptr) {
      doc = CreeDocumentCache();
      // A document that cannot be read is closed at once, so the caller gets either a loaded
      // document or null.
      if (doc != nullptr && !LitFichierPartitionDepuis(doc, lu, 0, 0)) {
        FermeDocumentCache(doc);
        doc = nullptr;
      }
      std::fclose(lu);
    }
  }
  SupprimeFichierPrive(&f);
  return doc;
}

}  // namespace

DocumentPartition* ChargeDocumentApercu(const char* path, Rect* page, int16_t* kind) {
  if (path == nullptr) return nullptr;
  // The path and the drawing port are saved here and restored at the single exit below, so a new
  // branch must not return early. The null check stands before this for the same reason.
  PushPath("");
  GrafPtr port;
  GetPort(&port);
  DocumentPartition* doc = nullptr;
  if (EngineEstArchiveWeb(path)) {
    doc = ChargeArchiveWeb(path);
  } else if (HasFileExtension(path, "pdf")) {
    doc = CreeFenetreDocument(0);
    if (doc != nullptr && !OnLoadSimple(doc, path, true, 1000, nullptr, false)) {
      FermeDocumentCache(doc);
      doc = nullptr;
    }
  } else {
    FILE* f = OpenFileExact(path, "rb");
    if (f != nullptr) {
      doc = CreeDocumentCache();
      if (doc != nullptr && !LitFichierPartitionDepuis(doc, f, 0, 0)) {
        FermeDocumentCache(doc);
        doc = nullptr;
      }
      std::fclose(f);
    }
  }
  // page and kind are written only after a successful load; on failure they keep the caller's
  // values.
  if (doc != nullptr && (page != nullptr || kind != nullptr)) {
    Rect r;
    int16_t k = 0;
    GetRectPageDocumentCache(doc, &r, &k);
    if (page) *page = r;
    if (kind) *kind = k;
  }
  SetPort(port);
  PopPath("");
  return doc;
}

Handle ImageApercuDocument(DocumentPartition* doc, const char* path, int16_t pages, int16_t size) {
  if (size <= 0) return nullptr;
  PicHandle image = nullptr;
  Rect source{0, 0, 0, 0}, cible{0, 0, 0, 0};
  // The archive grid is used only when no document is given, since a given document takes
  // precedence over the path.
  if (doc == nullptr && path != nullptr && HasFileExtension(path, "voa")) {
    image = GrilleArchive(path, pages, size, &source);
    cible = source;
  } else {
    // Holds only a document loaded here, so that the closing step below never closes the one the
    // caller passed in.
    DocumentPartition* charge = nullptr;
    Rect page;
    if (doc != nullptr) {
      GetRectPageDocumentCache(doc, &page, nullptr);
    } else {
      charge = path ? ChargeDocumentApercu(path, &page, nullptr) : nullptr;
      if (charge == nullptr) return nullptr;
      doc = charge;
    }
    cible = Proportion(page, size);
    int32_t entrees = NbEntrees(doc);
    if (pages == 2) {
      int16_t w = static_cast<int16_t>(page.right - page.left);
      // Source covers two pages side by side in page coordinates, both given the width of the
      // first. The target doubles in the same way: 150 by 200 for one page becomes 300 by 200.
      source = Rect{page.top, page.left, page.bottom, static_cast<int16_t>(page.left + 2 * w)};
      PicHandle p1 = RendPageDocumentCache(doc, 1, entrees);
      PicHandle p2 = RendPageDocumentCache(doc, 2, entrees);
      image = OpenPicture(&source);
      if (image != nullptr) {
        Rect gauche = page;
        Rect droite{page.top, static_cast<int16_t>(page.left + w), page.bottom, static_cast<int16_t>(page.left + 2 * w)};
        DrawPicture(p1, &gauche);
        DrawPicture(p2, &droite);
        ClosePicture();
      }
      KillPicture(p1);
      KillPicture(p2);
      cible.right = static_cast<int16_t>(cible.right * 2);
    } else {
      source = page;
      image = RendPageDocumentCache(doc, 1, entrees);
    }
    // The document can go now because the rendered pictures no longer need it.
    if (charge != nullptr) FermeDocumentCache(charge);
  }
  if (image == nullptr) return nullptr;
  Handle h = LitImageBMP(image, &source, &cible);
  KillPicture(image);
  return h;
}
