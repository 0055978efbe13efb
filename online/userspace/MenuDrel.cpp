/*
 * Carries out the context menus and row drops of the Files and Messages pages. A menu function
 * builds the popup and passes the choice to a command function, which calls the service, updates
 * the browser's folders and entries, and fills the list again. Renaming, deleting and commenting
 * touch the browser's copy only after the service has accepted. A row id is an entry index, or
 * kIdLigneDossier plus a folder id; a negative one means no row. Pointers to entries and folders
 * lead into the browser's handles, so they must be looked up again after an item is added, removed
 * or sorted.
 */
#include "online/userspace/MenuDrel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/text/BalisesTexte.h"
#include "online/userspace/ArbreDrel.h"
#include "online/userspace/DrelActions.h"
#include "online/userspace/FenetreDrel.h"
#include "online/userspace/PagesDrel.h"
#include "online/userspace/TransfertsDrel.h"
#include "online/web/TransfertWeb.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kListeMenuFichiers = 1123, kListeMenuMessages = 1128;
constexpr int16_t kMsgDossierNonCree = 600, kMsgSupprimeDossier = 601, kMsgSupprimeTout = 610, kMsgCommentaire = 612;
// Size of a comment's block, terminator included, so at most 8191 bytes of text. The edit buffer
// and the stored blocks share it, so whatever was edited fits when it is stored.
constexpr int32_t kBlocCommentaire = 8192;

// Copies at most size - 1 bytes and terminates.
void CopieTexteMenuDrel(char* out, size_t size, const char* text) {
  // The size must be at least 1, since size - 1 would wrap round at 0. Null text gives an empty
  // string.
  const size_t n = strnlen(text ? text : "", size - 1);
  std::memcpy(out, text ? text : "", n);
  out[n] = 0;
}

// Gives the entry in place, not a copy, so that callers can change it. A negative index, as for no
// row, gives null, which callers use as their test for a missing entry.
EntreeNavigateur* EntreeMenuDrel(NavigateurFichiers* b, int16_t i) {
  if (b == nullptr || b->entrees == nullptr || i < 0 || i >= b->nbEntrees) return nullptr;
  return reinterpret_cast<EntreeNavigateur*>(*b->entrees) + i;
}

// Takes a folder id, not an index: the two differ once folders have been reordered or removed, so
// the index is looked up on each call.
DossierNavigateur* DossierMenuDrel(NavigateurFichiers* b, int16_t id) {
  const int16_t i = b ? IndexDossierNavigateur(b, id) : -1;
  return i >= 0 ? reinterpret_cast<DossierNavigateur*>(*b->dossiers) + i : nullptr;
}

bool EstLigneDossierDrel(int16_t rowId) { return rowId >= kIdLigneDossier; }

// For a file this is nomFichier, not the shown name, which also carries the suffix. A missing row
// gives "", which the menu texts take as having no name.
std::string NomLigneMenuDrel(NavigateurFichiers* b, int16_t rowId) {
  if (EstLigneDossierDrel(rowId)) {
    const DossierNavigateur* d = DossierMenuDrel(b, static_cast<int16_t>(rowId - kIdLigneDossier));
    return d ? d->nom : "";
  }
  const EntreeNavigateur* e = EntreeMenuDrel(b, rowId);
  return e ? e->nomFichier : "";
}

// A browser with neither list nor dialog is left alone, so the commands can also run on one that
// has no window.
void RafraichitMenuDrel(NavigateurFichiers* b) {
  if (b->liste != nullptr || b->dialog != nullptr) RemplitListeNavigateur(b, 2, false);
}

// The edit field over the row (over the list's width at the click height without a row).
bool SaisitNomMenuDrel(NavigateurFichiers* b, int16_t rowId, int16_t row, Point where, char* texte, int32_t taille) {
  if (b->liste == nullptr) return false;
  Rect r = (*b->liste)->viewRect;
  // A list that gives no cell height falls back to 16 pixels.
  const int16_t haut = (*b->liste)->cellSize.v > 0 ? (*b->liste)->cellSize.v : 16;
  if (row >= 0) {
    LRect(&r, PackCell(Cell{row, 0}), b->liste);
  } else {
    r.top = where.v;
    r.bottom = static_cast<int16_t>(where.v + haut);
  }
  if (EstLigneDossierDrel(rowId)) {
    const DossierNavigateur* d = DossierMenuDrel(b, static_cast<int16_t>(rowId - kIdLigneDossier));
    // The field starts at the folder's indented name, but keeps at least 20 pixels of width. In a
    // row from 0 to 200, depth 3 starts it at 3 x 16 + 8 = 56, and depth 12 would give 200, so it
    // starts at 180.
    if (d) r.left = static_cast<int16_t>(std::min<int32_t>(r.left + d->profondeur * 16 + 8, r.right - 20));
  }
  const int16_t bas = (*b->liste)->viewRect.bottom;
  // A field that would pass the bottom of the list moves up by the excess: with a bottom of 210 in
  // a view ending at 200, it moves up 10 pixels.
  if (r.bottom > bas) OffsetRect(&r, 0, static_cast<int16_t>(bas - r.bottom));
  Point clic{};
  // The buffer is both the text first shown and the result. A return of 27 or an empty text counts
  // as no name, and the caller then drops the command.
  return RunEditFieldDialog(&r, true, texte, &clic, taille) != 27 && texte[0] != 0;
}

// Does nothing when the typed name equals the current one. A folder is renamed by its full path
// and a file by its folder and name; a refusal by the service is reported and leaves the browser
// as it was.
void RenommeMenuDrel(NavigateurFichiers* b, uint8_t tilde, int16_t rowId, const char* tape) {
  const std::string ancien = NomLigneMenuDrel(b, rowId);
  if (ancien == tape) return;
  if (EstLigneDossierDrel(rowId)) {
    const DossierNavigateur* d = DossierMenuDrel(b, static_cast<int16_t>(rowId - kIdLigneDossier));
    if (d == nullptr) return;
    const DossierNavigateur* parent = DossierMenuDrel(b, d->parent);
    // The top folder's path is "", so a folder directly under it becomes "/Name", and one under
    // "/Jazz" becomes "/Jazz/Name".
    const std::string nouveau = std::string(parent ? parent->chemin : "") + "/" + NettoieNomDossierDrel(tape);
    if (!DrelRenameFolder(tilde, d->chemin, nouveau.c_str())) {
      IxelCollapse("%s", "Can't change file name, error");
      return;
    }
    // The paths of all that lies below the folder contain its old name, so the tree is loaded
    // again rather than patched.
    ChargeArbreDrel(b, b->dialog, b->item, false, tilde);
  } else {
    EntreeNavigateur* e = EntreeMenuDrel(b, rowId);
    if (e == nullptr) return;
    const std::string nouveau = NouveauNomFichierDrel(e->nomFichier, tape);
    // A name that is empty after cleaning, or that would not fit the entry's field with its
    // terminator, is dropped before the service is asked; otherwise the browser's copy would be
    // cut and no longer match.
    if (nouveau.empty() || nouveau.size() >= sizeof e->nomFichier) return;
    if (!DrelRenameFile(tilde, e->cheminDossier, e->nomFichier, nouveau.c_str())) {
      IxelCollapse("%s", "Can't change file name, error");
      return;
    }
    CopieTexteMenuDrel(e->nomFichier, sizeof e->nomFichier, nouveau.c_str());
    // The shown name is rebuilt from both parts: "Valse" with the suffix "mus" gives "Valse.mus",
    // and an empty suffix adds no dot.
    CopieTexteMenuDrel(e->nom, sizeof e->nom, (nouveau + (e->suffixe[0] ? "." : "") + e->suffixe).c_str());
  }
  RafraichitMenuDrel(b);
}

void SupprimeMenuDrel(NavigateurFichiers* b, uint8_t tilde, int16_t rowId) {
  if (EstLigneDossierDrel(rowId)) {
    const int16_t id = static_cast<int16_t>(rowId - kIdLigneDossier);
    const DossierNavigateur* d = DossierMenuDrel(b, id);
    if (d == nullptr) return;
    // Only a folder that holds something asks first; an empty one goes without a question. Any
    // answer other than 1 keeps the folder.
    if (!DossierVideNavigateur(b, id) &&
        ConfirmeTexte(nullptr, 0, RemplitTexteRessource(GetChaineMessage(kMsgSupprimeDossier), {d->nom}).c_str()) != 1)
      return;
    if (!DrelDeleteFolder(tilde, d->chemin, false)) return;
    SupprimeDossierNavigateur(b, IndexDossierNavigateur(b, id));
  } else {
    const EntreeNavigateur* e = EntreeMenuDrel(b, rowId);
    if (e == nullptr) return;
    if (!DrelDeleteFile(tilde, e->cheminDossier, e->nomFichier)) {
      IxelCollapse("Can't delete file '%s'", e->nomFichier);
      return;
    }
    SupprimeEntreeNavigateur(b, rowId);
  }
  // The selection is cleared because the row it named may be gone or its id may now belong to
  // another item.
  b->selection = -1;
  RafraichitMenuDrel(b);
}

// Upload files: a chooser opened again until cancelled; a file whose date equals its entry's
// warns 620, a full space ends the command.
void EnvoieFichiersMenuDrel(NavigateurFichiers* b, DrelUserDescription* u, int16_t rowId) {
  char chemin[1024] = "";
  while (DemandeFichierLocalDrel("mus,vor,mu3,voa,vorweb,pdf", chemin, sizeof chemin)) {
    // Checked before every file, since each upload uses up space.
    if (!PlaceEspaceDrel(b, u)) return;
    std::string cible;
    // The target is worked out again on each pass, as the previous upload may have changed the
    // browser's entries and folders.
    const int16_t dossier = DossierCibleDrel(b, rowId, &cible, nullptr);
    const char* nom = std::strrchr(chemin, '/');
    nom = nom ? nom + 1 : chemin;
    char base[256], extension[64];
    SplitFileExtension(nom, base, extension);
    // An index from 0 up means the target folder already has a file of that name, and it is handed
    // to the upload; a negative one means a new file.
    const int16_t index = EntreeDrel(b, cible.c_str(), base);
    if (index >= 0 && EntreeMenuDrel(b, index)->date == DateFichierLocalDrel(chemin)) {
      AvertissementStr(620);
      // Goes back to the chooser, so one unchanged file does not end the command.
      continue;
    }
    if (EnvoieFichierDrel(b, u, dossier, cible.c_str(), chemin, index, 0, false) < 0) return;
    RafraichitMenuDrel(b);
  }
}

// The service call takes its own record rather than a browser entry, so the folder, name, suffix
// and size are copied across. A row without an entry does nothing.
void TelechargeMenuDrel(NavigateurFichiers* b, uint8_t tilde, int16_t rowId) {
  const EntreeNavigateur* e = EntreeMenuDrel(b, rowId);
  if (e == nullptr) return;
  DrelLibraryFile f{};
  CopieTexteMenuDrel(f.folder, sizeof f.folder, e->cheminDossier);
  CopieTexteMenuDrel(f.name, sizeof f.name, e->nomFichier);
  CopieTexteMenuDrel(f.extension, sizeof f.extension, e->suffixe);
  f.size = e->taille;
  DrelDownloadScore(tilde, &f);
}

// The tree is loaded again whatever the delete returned, so the list is not built from a guess
// about what was removed.
void SupprimeToutMenuDrel(NavigateurFichiers* b, uint8_t tilde) {
  if (!ConfirmeMessage(kMsgSupprimeTout)) return;
  DrelDeleteFolder(tilde, "/", false);
  ChargeArbreDrel(b, b->dialog, b->item, false, tilde);
  RafraichitMenuDrel(b);
}

// Folder paths below the moved one follow its new path and depth.
void DeplaceCheminsDrel(NavigateurFichiers* b, const std::string& ancien, const std::string& nouveau, int16_t decale) {
  for (int16_t i = 0; i < b->nbDossiers; i++) {
    DossierNavigateur* d = reinterpret_cast<DossierNavigateur*>(*b->dossiers) + i;
    // A copy is needed because the path is rewritten from its own tail below.
    const std::string c = d->chemin;
    // Matches the moved folder itself and whatever lies below it. The "/" in the comparison keeps
    // "/Jazz2" out when "/Jazz" moves. With "/A/B" moved to "/C/B", "/A/B/D" becomes "/C/B/D".
    if (c != ancien && c.compare(0, ancien.size() + 1, ancien + "/") != 0) continue;
    CopieTexteMenuDrel(d->chemin, sizeof d->chemin, (nouveau + c.substr(ancien.size())).c_str());
    d->profondeur = static_cast<int16_t>(d->profondeur + decale);
  }
  for (int16_t i = 0; i < b->nbEntrees; i++) {
    EntreeNavigateur* e = EntreeMenuDrel(b, i);
    const std::string c = e->cheminDossier;
    if (c != ancien && c.compare(0, ancien.size() + 1, ancien + "/") != 0) continue;
    CopieTexteMenuDrel(e->cheminDossier, sizeof e->cheminDossier, (nouveau + c.substr(ancien.size())).c_str());
  }
}

// A higher priority stands nearer the top of its folder. A drop on a file puts the source just
// after it, in that file's folder; a drop on a folder makes it the first file there; above sends
// it to the top folder, also first. Files that come after it are then renumbered so that no two
// share a place.
void DeposeFichierLigneDrel(NavigateurFichiers* b, uint8_t tilde, int16_t source, int16_t cible, bool above) {
  EntreeNavigateur* e = EntreeMenuDrel(b, source);
  if (e == nullptr) return;
  int16_t dossier = DossierParCheminNavigateur(b, "");
  int32_t priorite = 9999;
  if (!above && !EstLigneDossierDrel(cible) && EntreeMenuDrel(b, cible)) {
    dossier = EntreeMenuDrel(b, cible)->dossier;
    // One less than the file dropped on. Among files at 9999, 9998 and 9997, a drop on the second
    // gives 9997, and the old 9997 then moves down to 9996.
    priorite = EntreeMenuDrel(b, cible)->ordre - 1;
  } else if (!above && EstLigneDossierDrel(cible)) {
    dossier = static_cast<int16_t>(cible - kIdLigneDossier);
    // The target folder and its parents are opened so that the dropped file can be seen.
    OuvreParentsDossierNavigateur(b, dossier);
    SetOuvertDossierNavigateur(b, dossier, true);
  }
  if (above || EstLigneDossierDrel(cible)) {
    int32_t premier = -1;
    for (int16_t i = 0; i < b->nbEntrees; i++)
      if (i != source && EntreeMenuDrel(b, i)->dossier == dossier) premier = std::max<int32_t>(premier, EntreeMenuDrel(b, i)->ordre);
    // One above the highest priority in the folder, never over 9999, and 9999 when the folder has
    // no other file. With files at 9999 and 9998, the source takes 9999 and the renumbering below
    // moves them to 9998 and 9997.
    priorite = premier >= 0 ? std::min(premier + 1, 9999) : 9999;
  }
  const DossierNavigateur* d = DossierMenuDrel(b, dossier);
  if (d == nullptr) return;
  if (dossier != e->dossier) {
    if (!DrelMoveFile(tilde, e->cheminDossier, e->nomFichier, d->chemin)) {
      priorite = e->ordre;
    } else {
      e->dossier = dossier;
      CopieTexteMenuDrel(e->cheminDossier, sizeof e->cheminDossier, d->chemin);
    }
  }
  if (e->dossier == dossier) {
    e->ordre = static_cast<int16_t>(priorite);
    DrelSetFilePriority(tilde, e->cheminDossier, e->nomFichier, priorite, false);
  }
  // The files after it in the target folder, down the list, take the next lower priorities.
  std::vector<EntreeNavigateur*> suivants;
  for (int16_t i = 0; i < b->nbEntrees; i++)
    if (i != source && EntreeMenuDrel(b, i)->dossier == dossier && EntreeMenuDrel(b, i)->ordre <= priorite) suivants.push_back(EntreeMenuDrel(b, i));
  // Sorted from the highest priority down, because the numbers are handed out in that order;
  // stable, so files with equal priorities keep their order.
  std::stable_sort(suivants.begin(), suivants.end(),
                   [](const EntreeNavigateur* x, const EntreeNavigateur* y) { return x->ordre > y->ordre; });
  int32_t p = priorite;
  for (EntreeNavigateur* s : suivants) {
    s->ordre = static_cast<int16_t>(--p);
    DrelSetFilePriority(tilde, s->cheminDossier, s->nomFichier, p, false);
  }
}

// A drop on an open folder goes inside it; on a closed one, beside it under the same parent; on a
// file, into that file's folder; anything else goes to the top folder. The move to another parent
// comes first, then the place among the siblings, and the folder priorities are sent last.
void DeposeDossierLigneDrel(NavigateurFichiers* b, uint8_t tilde, int16_t source, int16_t cible, bool above) {
  const int16_t id = static_cast<int16_t>(source - kIdLigneDossier);
  DossierNavigateur* d = DossierMenuDrel(b, id);
  if (d == nullptr) return;
  int16_t parent = DossierParCheminNavigateur(b, "");
  int16_t voisin = -1;
  if (!above && EstLigneDossierDrel(cible)) {
    const DossierNavigateur* c = DossierMenuDrel(b, static_cast<int16_t>(cible - kIdLigneDossier));
    if (c == nullptr) return;
    parent = c->ouvert ? c->id : c->parent;
    // Only a closed folder gives a neighbour to be placed against; a folder moved into an open one
    // gets no particular place there.
    if (!c->ouvert) voisin = c->id;
  } else if (!above && EntreeMenuDrel(b, cible)) {
    parent = EntreeMenuDrel(b, cible)->dossier;
  }
  const DossierNavigateur* p = DossierMenuDrel(b, parent);
  // A folder cannot become its own parent. A drop on its own open row ends here, before the path
  // check below.
  if (p == nullptr || parent == id) return;
  if (parent != d->parent) {
    if (!DeplacementDossierPermisDrel(d->chemin, p->chemin)) {
      IxelCollapse("%s", "Can't move a folder inside itself");
      return;
    }
    // Both paths are copied before the move, because the update that follows rewrites d->chemin
    // and still needs the old one to find what lies below.
    const std::string ancien = d->chemin, nouveau = std::string(p->chemin) + "/" + d->nomDisque;
    // A path that would not fit the field is refused before the service is asked, so the two sides
    // cannot end up with different paths.
    if (nouveau.size() >= sizeof d->chemin) return;
    if (DrelMoveFolder(tilde, d->chemin, p->chemin, d->nomDisque)) {
      // The same shift applies to the whole subtree: a folder at depth 4 put under a parent at
      // depth 1 goes to depth 2, so each folder below it changes by -2 as well.
      const int16_t decale = static_cast<int16_t>(p->profondeur + 1 - d->profondeur);
      d->parent = parent;
      DeplaceCheminsDrel(b, ancien, nouveau, decale);
      OuvreParentsDossierNavigateur(b, id);
    }
  }
  // Siblings alone can be reordered. When the service has refused the move, the parents still
  // differ and the folder stays where it was.
  if (voisin >= 0 && DossierMenuDrel(b, voisin) && DossierMenuDrel(b, id)->parent == DossierMenuDrel(b, voisin)->parent)
    DeplaceDossierNavigateur(b, IndexDossierNavigateur(b, id), IndexDossierNavigateur(b, voisin), above, nullptr);
  EnvoiePrioritesDossiersDrel(b, tilde);
}

}  // namespace

// The extension of the old name wins over a typed one: "a.mus" with "b" or "b.vor" typed gives
// "b.mus". When the old name has no dot, the typed text is only cleaned, and a dot in it is not
// taken for an extension.
std::string NouveauNomFichierDrel(const char* oldName, const char* typed) {
  std::string tape = typed ? typed : "";
  const char* point = oldName ? std::strrchr(oldName, '.') : nullptr;
  if (point == nullptr) return NettoieNomDossierDrel(tape.c_str());
  const size_t dernier = tape.rfind('.');
  if (dernier != std::string::npos) tape.erase(dernier);
  return NettoieNomDossierDrel(tape.c_str()) + point;
}

void ItemsMenuFichiersDrel(const NavigateurFichiers* b, int16_t rowId, bool actifs[14]) {
  // One folder still counts as empty, because the top folder is itself in the folder table.
  const bool ligne = rowId >= 0, vide = b == nullptr || (b->nbEntrees == 0 && b->nbDossiers <= 1);
  // Flag 0 stays false: menu items count from 1, so the flags can be indexed by the menu's result.
  for (int16_t i = 0; i < 14; i++) actifs[i] = i > 0;
  // Relies on the kMenuDrel values from Renomme to Convertit following one another; an item
  // inserted between them would be switched with them.
  for (int16_t i = kMenuDrelRenomme; i <= kMenuDrelConvertit; i++) actifs[i] = ligne;
  if (EstLigneDossierDrel(rowId)) actifs[kMenuDrelTelecharge] = false;
  for (int16_t i = kMenuDrelStyleCommentaires; i <= kMenuDrelSupprimeTout; i++) actifs[i] = !vide;
}

// Runs one command without any menu, with typed as the name for a new folder or a rename. Apart
// from a null browser or user, every path ends by filling the list again, so the separate commands
// need not agree on who refreshes.
void CommandeFichiersDrel(NavigateurFichiers* b, DrelUserDescription* u, int16_t rowId, int16_t row, int16_t command,
                          const char* typed) {
  if (b == nullptr || u == nullptr) return;
  const uint8_t tilde = u->tilde;
  switch (command) {
    case kMenuDrelNouveauDossier: {
      std::string chemin;
      if (typed && typed[0] && CreeDossierDrel(b, typed, rowId, &chemin, tilde) < 0)
        Avertissement(nullptr, 0, RemplitTexteRessource(GetChaineMessage(kMsgDossierNonCree), {typed}).c_str());
      break;
    }
    case kMenuDrelEnvoieFichiers: EnvoieFichiersMenuDrel(b, u, rowId); break;
    case kMenuDrelEnvoieDossier: {
      char chemin[1024] = "";
      std::string cible;
      int16_t profondeur = 1;
      const int16_t dossier = DossierCibleDrel(b, rowId, &cible, &profondeur);
      // The target's depth is that of the items it holds; the folder's own is one less.
      if (DemandeDossierLocalDrel(chemin, sizeof chemin))
        SynchroniseDossierDrel(b, u, chemin, dossier, static_cast<int16_t>(profondeur - 1), cible.c_str());
      break;
    }
    case kMenuDrelRenomme:
      if (typed) RenommeMenuDrel(b, tilde, rowId, typed);
      break;
    case kMenuDrelTelecharge: TelechargeMenuDrel(b, tilde, rowId); break;
    case kMenuDrelSupprime: SupprimeMenuDrel(b, tilde, rowId); break;
    case kMenuDrelCommentaire: EditeCommentaireDrel(b, tilde, rowId); break;
    case kMenuDrelConvertit:
      // On a file row, only that file is converted. A folder row goes on to the next case, which
      // takes the whole folder.
      if (!EstLigneDossierDrel(rowId) && EntreeMenuDrel(b, rowId) != nullptr) {
        ConvertitFichierDrel(b, u, ReglagesFenetreDrel(), rowId, (GetCurrentKeyModifiers() & shiftKey) != 0);
        break;
      }
      [[fallthrough]];
    case kMenuDrelConvertitTout:
      // The settings must be there and be accepted before any file is touched. The folder passed
      // is -1 for the command on everything; otherwise it is the row's own folder, or the folder
      // that holds the row's entry.
      if (ReglagesFenetreDrel() && ReglagesVorWebBibliotheque(ReglagesFenetreDrel(), (GetCurrentKeyModifiers() & shiftKey) != 0))
        ConvertitFichiersDrel(b, u, command == kMenuDrelConvertitTout ? static_cast<int16_t>(-1)
                                    : EstLigneDossierDrel(rowId) ? static_cast<int16_t>(rowId - kIdLigneDossier)
                                                        : EntreeMenuDrel(b, rowId) ? EntreeMenuDrel(b, rowId)->dossier : int16_t(-1));
      break;
    case kMenuDrelRecharge: ChargeArbreDrel(b, b->dialog, b->item, false, tilde); break;
    case kMenuDrelSupprimeTout: SupprimeToutMenuDrel(b, tilde); break;
    default: break;
  }
  (void)row;
  RafraichitMenuDrel(b);
}

// Fills the texts in menu order, so index n must match the command with value n. The string list
// is longer than the menu: its first six strings are three pairs, without and with the target
// folder's name, of which one each is used.
void TextesMenuFichiersDrel(NavigateurFichiers* b, int16_t rowId, std::string textes[14]) {
  std::string cible;
  DossierCibleDrel(b, rowId, &cible, nullptr);
  const std::string nom = NomLigneMenuDrel(b, rowId);
  auto texte = [&](int16_t n) { return std::string(GetChaineListe(kListeMenuFichiers, n)); };
  auto avec = [&](int16_t n, const std::string& v) {
    std::string t = texte(n);
    const size_t place = t.find("%s");
    // With a name, or when the string has no place for one, the normal filling does the work.
    if (!v.empty() || place == std::string::npos) return RemplitTexteRessource(t.c_str(), {v});
    // No name: the place goes with the space before it (after it at the start).
    if (place > 0 && t[place - 1] == ' ') t.erase(place - 1, 3);
    else t.erase(place, place + 2 < t.size() && t[place + 2] == ' ' ? 3 : 2);
    return t;
  };
  textes[0].clear();
  textes[1] = cible.empty() ? texte(1) : avec(2, cible);
  textes[2] = cible.empty() ? texte(3) : avec(4, cible);
  textes[3] = cible.empty() ? texte(5) : avec(6, cible);
  textes[4] = avec(7, nom);
  textes[5] = EstLigneDossierDrel(rowId) ? "-" : avec(8, nom);
  // Strings 9 to 11 become items 6 to 8, and 12 to 16 become items 9 to 13: the offset of 3 comes
  // from the three pairs above.
  for (int16_t n = 9; n <= 11; n++) textes[n - 3] = avec(n, nom);
  for (int16_t n = 12; n <= 16; n++) textes[n - 3] = texte(n);
}

// Builds the texts and the enabled flags for the row, shows the popup, and asks for a name where
// the command needs one before running it. Cancelling the menu or the name field ends the call
// with nothing changed.
void MenuFichiersDrel(NavigateurFichiers* b, DrelUserDescription* u, int16_t rowId, int16_t row, Point where) {
  if (b == nullptr || b->liste == nullptr || u == nullptr) return;
  Point coin = where;
  // The click comes in window coordinates, while the popup is placed on the screen.
  LocalToGlobal(&coin);
  const Rect ancre{coin.v, coin.h, static_cast<int16_t>(coin.v + 100), static_cast<int16_t>(coin.h + 260)};
  MenuRef menu = NewPopupTemp(&ancre, kListeMenuFichiers);
  if (menu == nullptr) return;
  std::string textes[14];
  TextesMenuFichiersDrel(b, rowId, textes);
  for (int16_t i = 1; i < 14; i++) AjouteItemMenu(menu, textes[i].c_str(), false);
  const std::string nom = NomLigneMenuDrel(b, rowId);
  bool actifs[14];
  ItemsMenuFichiersDrel(b, rowId, actifs);
  for (int16_t i = 1; i < 14; i++)
    if (!actifs[i]) DesactiveItemMenu(menu, i);
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  if (choix <= 0 || choix >= 14 || !actifs[choix]) return;
  char tape[256] = "";
  if (choix == kMenuDrelNouveauDossier && !SaisitNomMenuDrel(b, rowId, row, where, tape, sizeof tape)) return;
  if (choix == kMenuDrelRenomme) {
    // A rename starts from the present name; a new folder starts from an empty field.
    CopieTexteMenuDrel(tape, sizeof tape, nom.c_str());
    if (!SaisitNomMenuDrel(b, rowId, row, where, tape, sizeof tape)) return;
  }
  CommandeFichiersDrel(b, u, rowId, row, choix, tape);
  // Uploads and deletions change the space used, so its display is brought up to date after the
  // command.
  if (b->dialog) AfficheEspaceDrel(b->dialog, 8, b, u->spaceMaxSize);
}

void DeposeLigneDrel(NavigateurFichiers* b, uint8_t tilde, int16_t sourceId, int16_t destId, bool above) {
  if (b == nullptr || sourceId < 0 || sourceId == destId) return;
  if (EstLigneDossierDrel(sourceId)) DeposeDossierLigneDrel(b, tilde, sourceId, destId, above);
  else DeposeFichierLigneDrel(b, tilde, sourceId, destId, above);
  // The drop only changes priorities and parents; sorting is what puts the rows in their new
  // order, so it has to come before the list is filled.
  TrieNavigateur(b, false);
  RafraichitMenuDrel(b);
}

// Sends the comment first and replaces the browser's block only when that worked, so a refused
// comment leaves the old text on show. A row without a folder or entry returns false without a
// message.
bool EnvoieCommentaireDrel(NavigateurFichiers* b, uint8_t tilde, int16_t rowId, const char* text) {
  bool ok = false;
  if (EstLigneDossierDrel(rowId)) {
    const int16_t id = static_cast<int16_t>(rowId - kIdLigneDossier);
    const DossierNavigateur* d = DossierMenuDrel(b, id);
    if (d == nullptr) return false;
    // The top folder has an empty path in the browser, but is named "/" to the service.
    ok = DrelSetFolderComment(tilde, d->chemin[0] ? d->chemin : "/", text, false);
    if (ok) {
      Ptr bloc = IxelNewPtrClear(kBlocCommentaire, FourCC("comm"));
      if (bloc) std::snprintf(bloc, kBlocCommentaire, "%s", text);
      // The new block is handed to the browser and not disposed here.
      SetBlocDossierNavigateur(b, id, bloc);
    }
  } else {
    const EntreeNavigateur* e = EntreeMenuDrel(b, rowId);
    if (e == nullptr) return false;
    ok = DrelSetFileComment(tilde, e->cheminDossier, e->nomFichier, text);
    if (ok) {
      Ptr bloc = IxelNewPtrClear(kBlocCommentaire, FourCC("comm"));
      if (bloc) std::snprintf(bloc, kBlocCommentaire, "%s", text);
      SetBlocEntreeNavigateur(b, rowId, bloc);
    }
  }
  if (!ok) IxelCollapse("%s", "Server error, can't write comment");
  RafraichitMenuDrel(b);
  return ok;
}

bool EditeCommentaireDrel(NavigateurFichiers* b, uint8_t tilde, int16_t rowId) {
  std::vector<char> texte(kBlocCommentaire, 0);
  std::string titre = GetChaineMessage(kMsgCommentaire);
  if (EstLigneDossierDrel(rowId)) {
    const DossierNavigateur* d = DossierMenuDrel(b, static_cast<int16_t>(rowId - kIdLigneDossier));
    if (d == nullptr) return false;
    titre += std::string(" ") + (d->chemin[0] ? d->chemin : "/");
    if (d->bloc) std::snprintf(texte.data(), texte.size(), "%s", d->bloc);
  } else {
    const EntreeNavigateur* e = EntreeMenuDrel(b, rowId);
    if (e == nullptr) return false;
    titre += std::string(" ") + e->cheminDossier + "/" + e->nomFichier;
    if (e->bloc) std::snprintf(texte.data(), texte.size(), "%s", e->bloc);
  }
  const std::string avant = texte.data();
  // The text is compared with its earlier state, so closing with OK without a change sends nothing
  // and returns false, just as cancelling does.
  if (EditeTexteBalise(titre.c_str(), texte.data(), kBlocCommentaire) != 1 || avant == texte.data()) return false;
  return EnvoieCommentaireDrel(b, tilde, rowId, texte.data());
}

// Commands: 1 adds a message after the clicked one, 2 edits, 3 deletes, 4 loads the tree again.
// The last is tested before the entry, because it must also work on a score's row, which has none.
// The others change the browser first and then save the messages of the folder concerned.
void CommandeMessagesDrel(NavigateurFichiers* b, uint8_t tilde, int16_t rowId, int16_t command) {
  if (b == nullptr) return;
  const EntreeNavigateur* e = EntreeMenuDrel(b, rowId);
  if (command == 4) {
    ChargeArbreDrel(b, b->dialog, b->item, true, tilde);
  } else if (e == nullptr) {
    return;
  } else if (command == 1) {
    // The name stays empty, which is what makes the row show the current user in brackets as the
    // sender.
    EntreeNavigateur nouveau{};
    nouveau.dossier = e->dossier;
    CopieTexteMenuDrel(nouveau.cheminDossier, sizeof nouveau.cheminDossier, e->cheminDossier);
    nouveau.date = static_cast<int64_t>(std::time(nullptr));
    // Copied now, since adding an entry may move the block that e points into.
    const int16_t dossier = e->dossier, clique = rowId;
    const int16_t index = AjouteEntreeNavigateur(b, &nouveau);
    if (index < 0) return;
    // The message has to exist for the editor to work on it, so it is taken out again when the
    // edit is cancelled or leaves no text.
    if (!EditeMessageDrel(b, index) || EntreeMenuDrel(b, index)->bloc == nullptr || EntreeMenuDrel(b, index)->bloc[0] == 0) {
      SupprimeEntreeNavigateur(b, index);
      return;
    }
    // Renumbered from 9999 down in list order, the new one right after the clicked one.
    std::vector<EntreeNavigateur*> ordre;
    for (int16_t i = 0; i < b->nbEntrees; i++)
      if (i != index && EntreeMenuDrel(b, i)->dossier == dossier) ordre.push_back(EntreeMenuDrel(b, i));
    std::stable_sort(ordre.begin(), ordre.end(),
                     [](const EntreeNavigateur* x, const EntreeNavigateur* y) { return x->ordre > y->ordre; });
    const auto ou = std::find(ordre.begin(), ordre.end(), EntreeMenuDrel(b, clique));
    // Placed after the clicked message, or at the end if that is not found. With A at 9999 and B
    // at 9998, a new N after A gives A 9999, N 9998 and B 9997.
    ordre.insert(ou == ordre.end() ? ou : ou + 1, EntreeMenuDrel(b, index));
    int16_t p = 9999;
    // The vector holds pointers into the entries, so the numbers must be written before the sort
    // below moves those entries.
    for (EntreeNavigateur* m : ordre) m->ordre = p--;
    TrieNavigateur(b, false);
    RafraichitMenuDrel(b);
    EnregistreMessagesDrel(b, dossier, tilde);
  } else if (command == 2) {
    if (EditeMessageDrel(b, rowId)) EnregistreMessagesDrel(b, e->dossier, tilde);
  } else if (command == 3) {
    // The folder is read before the removal, after which e no longer stands for the deleted
    // message.
    const int16_t dossier = e->dossier;
    SupprimeEntreeNavigateur(b, rowId);
    b->selection = -1;
    EnregistreMessagesDrel(b, dossier, tilde);
  }
  RafraichitMenuDrel(b);
}

// A folder row stands for a score here: only item 4 stays enabled on it, and the choice is checked
// against that once more after the popup closes.
void MenuMessagesDrel(NavigateurFichiers* b, uint8_t tilde, int16_t rowId, Point where) {
  if (b == nullptr || b->liste == nullptr || rowId < 0) return;
  Point coin = where;
  LocalToGlobal(&coin);
  const Rect ancre{coin.v, coin.h, static_cast<int16_t>(coin.v + 100), static_cast<int16_t>(coin.h + 260)};
  MenuRef menu = NewPopupTemp(&ancre, kListeMenuMessages);
  if (menu == nullptr) return;
  for (int16_t n = 1; n <= 4; n++) AjouteItemMenu(menu, GetChaineListe(kListeMenuMessages, n), false);
  const bool score = EstLigneDossierDrel(rowId);
  if (score)
    for (int16_t n = 1; n <= 3; n++) DesactiveItemMenu(menu, n);
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  if (choix < 1 || choix > 4 || (score && choix != 4)) return;
  CommandeMessagesDrel(b, tilde, rowId, choix);
}
