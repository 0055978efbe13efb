/*
 * Finds and opens help pages, and runs the help button of dialogs. A page's path is built from the
 * documentation folder, the language's folder and the page name, then checked on disk before the
 * desktop's opener gets it. For dialogs, ChargePageAideDialogue must run first: it sets the flag
 * and page name in the context that drawing and clicks rely on, and both do nothing while the flag
 * is clear.
 */
#include "app/shell/PagesAide.h"

#include <cstdio>
#include <cstring>

#include "app/shell/DialoguesApplication.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Langue.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelThemeButtons.h"

namespace {

constexpr int16_t kPictureBoutonAide = 8100;
constexpr int32_t kBoutonAideRond = 34;
constexpr int16_t kCoteBoutonAide = 21;
constexpr int16_t kMargeBoutonAide = 4;

// The path without its "#anchor".
void SansAncre(const char* path, char* out, size_t size) {
  std::snprintf(out, size, "%s", path);
  if (char* diese = std::strrchr(out, '#')) {
    const char* slash = std::strrchr(out, '/');
    // A '#' counts as an anchor only after the last slash: "a/page.htm#top" becomes "a/page.htm",
    // while "a#b/page.htm" stays whole.
    if (slash == nullptr || diese > slash) *diese = 0;
  }
}

// Opens a page's path with the desktop's opener: false when the file is missing or the
// opener cannot start.
bool OuvreChemin(const char* path) {
  char fichier[kTailleCheminAide];
  SansAncre(path, fichier, sizeof fichier);
  if (!IsRegularFile(fichier)) return false;
  // The opener gets the full path, anchor included; the shortened one served only to test the
  // file.
  return OpenURL(path);
}

// The manual's pages are read from a copy in the preferences folder: the copier cuts each
// printable.htm it copies into the pages beside it. out (the installed docs folder) becomes
// the copy's folder when the copy is made; the current folder may change.
void CopieManuelUtilisateur(char* out) {
  char preferences[kTailleCheminAide];
  // Each early return leaves out untouched, so the caller goes on with the installed folder.
  if (VaDossierPreferences() != 0 || GetCurrentDirPath(preferences, sizeof preferences) == nullptr) return;
  char copie[kTailleCheminAide];
  const size_t n = std::strlen(preferences);
  const char* sep = n > 0 && preferences[n - 1] == '/' ? "" : "/";
  if (std::snprintf(copie, sizeof copie, "%s%sdocs", preferences, sep) >= static_cast<int>(sizeof copie)) return;
  // Two more bytes are needed for the slash and the terminator appended at the end.
  if (std::strlen(copie) + 2 > static_cast<size_t>(kTailleCheminAide)) return;
  // The template first: the pages are cut as each printable.htm is copied.
  char source[kTailleCheminAide], cible[kTailleCheminAide];
  const size_t m = std::strlen(out);
  const char* barre = m > 0 && out[m - 1] == '/' ? "" : "/";
  if (std::snprintf(source, sizeof source, "%s%stemplates", out, barre) < static_cast<int>(sizeof source) &&
      std::snprintf(cible, sizeof cible, "%s/templates", copie) < static_cast<int>(sizeof cible) && IsFolder(source))
    CopyFolderTree(source, cible, 0);
  if (!CopyFolderTree(out, copie, 1)) return;
  // The bytes are copied without a terminator; the strcpy that follows writes the slash and ends
  // the string.
  std::memcpy(out, copie, std::strlen(copie));
  std::strcpy(out + std::strlen(copie), "/");
}

}  // namespace

void DossierPagesLangue(int16_t langue, char* out) {
  out[0] = 0;
  // The substitutions come before the sign test and the lookup, so GetChaineListe is asked for the
  // replacement language. A negative language leaves out empty.
  if (langue == 5) langue = 1;
  if (IsLangueArabe(langue)) langue = 0;
  if (langue < 0) return;
  std::snprintf(out, 256, "%s", GetChaineListe(langue, 4));
}

void CheminPageAide(int16_t langue, const char* page, char* out) {
  out[0] = 0;
  PushPath("CheminPageAide");
  char sep = GetPathSeparator();
  if (VaDossierDocs() == 0 && GetCurrentDirPath(out, kTailleCheminAide) != nullptr && sep == '/')
    CopieManuelUtilisateur(out);
  char dossier[256];
  DossierPagesLangue(langue, dossier);
  char relatif[kTailleCheminAide];
  // With ':' as separator the relative part starts with one; with '/' it starts with the folder
  // name, or with the separator when that name is empty.
  std::snprintf(relatif, sizeof relatif, "%s%s%c%s", sep == ':' ? ":" : "", dossier, sep, page ? page : "");
  size_t n = std::strlen(out);
  // Drops one of two separators that would meet at the joint: "docs/" and "/index.htm" give
  // "docs/index.htm".
  if (n > 0 && out[n - 1] == sep && relatif[0] == sep) out[--n] = 0;
  std::snprintf(out + n, static_cast<size_t>(kTailleCheminAide) - n, "%s", relatif);
  PopPath("CheminPageAide");
}

bool OuvrePageAide(const char* page) {
  // Building the path may change the current folder, so it is kept here and put back on both
  // outcomes.
  PreservePath();
  char chemin[kTailleCheminAide];
  CheminPageAide(LangueProgramme, page != nullptr ? page : "index.htm", chemin);
  const bool ouvert = OuvreChemin(chemin);
  if (!ouvert) {
    char texte[kTailleCheminAide + 64];
    std::snprintf(texte, sizeof texte, "Can't open file '%s'", chemin);
    Avertissement(nullptr, 0, texte);
  }
  RestorePath();
  return ouvert;
}

bool OuvreIndexAide() {
  char chemin[kTailleCheminAide];
  CheminPageAide(LangueProgramme, "index.htm", chemin);
  if (OuvreChemin(chemin)) return true;
  AvertissementStr(kMessageIndexAideIntrouvable);
  return false;
}

void ChargePageAideDialogue(ContexteDialogue* ctx, int16_t dialogId) {
  if (ctx == nullptr) return;
  ctx->hasHelpPage = 0;
  ctx->helpPage[0] = 0;
  Handle h = GetResource(FourCC("Htmh"), dialogId);
  if (h == nullptr) return;
  const int32_t taille = IxelGetHandleSize(h);
  const char* nom = reinterpret_cast<const char*>(*h);
  // The resource's text need not end in a zero: the copy stops at a zero, at the resource's size
  // or one byte short of the field, whichever comes first.
  int32_t n = 0;
  while (n < taille && n < static_cast<int32_t>(sizeof ctx->helpPage) - 1 && nom[n] != 0) ++n;
  std::memcpy(ctx->helpPage, nom, static_cast<size_t>(n));
  ctx->helpPage[n] = 0;
  // An empty name counts as no page, so the button stays hidden.
  ctx->hasHelpPage = n > 0 ? 1 : 0;
  ReleaseResource(h);
}

Rect RectBoutonAideDialogue(const ContexteDialogue* ctx) {
  Rect r{0, 0, 0, 0};
  if (ctx == nullptr || ctx->dialog == nullptr) return r;
  // In a port 400 wide and 300 high from (0, 0), bottom is 296 and top 275; left is 4 and right
  // 25, or 375 and 396 in a right-to-left layout.
  const Rect& port = ctx->dialog->window.port.portRect;
  r.bottom = static_cast<int16_t>(port.bottom - kMargeBoutonAide);
  r.top = static_cast<int16_t>(r.bottom - kCoteBoutonAide);
  if (IsLangueArabe(LangueProgramme)) {
    r.right = static_cast<int16_t>(port.right - kMargeBoutonAide);
    r.left = static_cast<int16_t>(r.right - kCoteBoutonAide);
  } else {
    r.left = static_cast<int16_t>(port.left + kMargeBoutonAide);
    r.right = static_cast<int16_t>(r.left + kCoteBoutonAide);
  }
  return r;
}

void DessineBoutonAideDialogue(ContexteDialogue* ctx) {
  if (ctx == nullptr || !ctx->hasHelpPage || ctx->dialog == nullptr) return;
  const Rect r = RectBoutonAideDialogue(ctx);
  ThemeButtonRecord etat{1, 0, 0};
  DrawThemeButton(&r, kBoutonAideRond, &etat, nullptr, nullptr, nullptr, nullptr);
  DessinePicture(&r, kPictureBoutonAide, true);
}

bool ClicBoutonAideDialogue(ContexteDialogue* ctx, Point where) {
  if (ctx == nullptr || !ctx->hasHelpPage) return false;
  const Rect r = RectBoutonAideDialogue(ctx);
  if (!PtInRect(where, &r)) return false;
  OuvrePageAide(ctx->helpPage);
  // The click counts as used even when the page could not be opened; OuvrePageAide has then shown
  // its warning.
  return true;
}
