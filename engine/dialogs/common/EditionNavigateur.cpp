/*
 * Carries out the edits a user makes on the browser's tree: a row id is resolved to an entry or a
 * folder, the change is made on disk, then the in-memory records are brought in line and the list
 * is refilled. The context menu and the drag both end in operations that can also be called
 * directly. Disk paths are built by joining the user root with a record's relative path, so a
 * shipped row is never altered in place. An entry's id is its index in the entry array, so ids
 * held across an insertion or removal must be adjusted. Disk steps come before record changes, so
 * that a failed step leaves the records as they were.
 */
#include "engine/dialogs/common/EditionNavigateur.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/dialogs/common/NavigateurInterne.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kRetraitEdition = 16;
// Given to a folder that was just created or dropped, ahead of the refill of the list.
constexpr int16_t kOrdrePremier = 9999;

RappelsNavigateur gRappelsNav;
[[maybe_unused]] const bool kRappelsNavReset =
    RegisterStateReset(StateLayer::kEngine, [] { gRappelsNav = RappelsNavigateur{}; });

// Entries and folders share one id range: an id counts as an entry when it lies below both
// kIdLigneDossier and the number of entries. Other ids are looked up as folders, which may fail.
bool EstEntree(const NavigateurFichiers* b, int16_t id) { return id >= 0 && id < kIdLigneDossier && id < b->nbEntrees; }

// Null for an unknown id. The pointer goes into the browser's own array, so callers take it again,
// or work on a copy, once records are added or moved.
DossierNavigateur* DossierNav(NavigateurFichiers* b, int16_t id) {
  const int16_t i = IndexDossierNavigateur(b, id);
  return i >= 0 ? &DossiersNav(b)[i] : nullptr;
}

// A root's path with its trailing separator; empty when unknown.
std::string RacineNav(const NavigateurFichiers* b, bool utilisateur) {
  const int32_t id = utilisateur ? b->dossierUtilisateur : b->dossierApplication;
  char chemin[kIxelPathBufferSize] = "";
  if (id <= 0 || GetFolderPathByID(utilisateur ? b->volumeUtilisateur : b->volumeApplication, id, chemin) == nullptr ||
      chemin[0] == 0)
    return {};
  std::string s = chemin;
  // Callers append names directly, so the separator has to be there: "/u" becomes "/u/".
  if (s.back() != '/') s += '/';
  return s;
}

// A relative folder path ("/", "/a/") under a root.
std::string SousRacine(const std::string& racine, const char* relatif) {
  // An unknown root stays empty; joined with "/a/" it would otherwise give a path that looks
  // valid. With root "/u/", "/a/" gives "/u/a/" and "/" gives "/u/" itself.
  if (racine.empty()) return {};
  return racine + (relatif[0] == '/' ? relatif + 1 : relatif);
}

// Null, or a name made of spaces, ends as an empty string, which the callers refuse before they
// touch the disk. The name is cut at 255 bytes.
std::string NomLegal(const char* name) {
  char t[256];
  std::snprintf(t, sizeof t, "%s", name != nullptr ? name : "");
  SanitizeFileName(t);
  std::string s = t;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

// The extension of a file name with its dot, "" without one.
std::string ExtensionNav(const char* fileName) {
  const char* p = std::strrchr(fileName, '.');
  // A dot in first place does not start an extension: "a.b.c" gives ".c", ".abc" gives "".
  return p != nullptr && p != fileName ? std::string(p) : std::string();
}

// Text too long for the field is cut, and the result stays terminated.
void CopieNav(char* out, size_t size, const std::string& s) { std::snprintf(out, size, "%s", s.c_str()); }

// An id that matches no row counts as not the user's, which keeps delete and publish away from it.
bool UtilisateurLigne(NavigateurFichiers* b, int16_t id) {
  if (EstEntree(b, id)) return EntreesNav(b)[id].utilisateur != 0;
  const DossierNavigateur* d = DossierNav(b, id);
  return d != nullptr && d->utilisateur != 0;
}

// The folder a new folder goes into: an entry's folder, an open folder, a closed folder's parent.
DossierNavigateur* DossierPorteur(NavigateurFichiers* b, int16_t id) {
  if (EstEntree(b, id)) return DossierNav(b, EntreesNav(b)[id].dossier);
  DossierNavigateur* d = DossierNav(b, id);
  // A folder without a parent is its own carrier even when closed.
  if (d == nullptr || d->ouvert || d->parent < 0) return d;
  return DossierNav(b, d->parent);
}

// Judges by the records in memory, not by the disk. The second loop skips a folder recorded as its
// own parent, which would otherwise count as its own content.
bool DossierAContenu(const NavigateurFichiers* b, int16_t folderId) {
  for (int16_t i = 0; i < b->nbEntrees; ++i)
    if (EntreesNav(b)[i].dossier == folderId) return true;
  for (int16_t i = 0; i < b->nbDossiers; ++i)
    if (DossiersNav(b)[i].parent == folderId && DossiersNav(b)[i].id != folderId) return true;
  return false;
}

// The message's question with the name in place of its %s.
bool Demande(int16_t message, const char* name) {
  std::string texte = GetChaineMessage(message);
  const size_t p = texte.find("%s");
  // The name is inserted as plain text rather than through printf, so a percent sign in a file
  // name is not read as a format here. A message without "%s" is left as it is.
  if (p != std::string::npos) texte.replace(p, 2, name);
  return (ConfirmeTexte(FrontWindow(), 0, texte.c_str()) & 0xFF) != 0;
}

// Refills the list with the current sort setting; the operations call it after a failure too, so
// that the rows match the records.
void Rafraichit(NavigateurFichiers* b, int16_t mode = 1) { RemplitListeNavigateur(b, mode, b->triDate); }

// The items of a folder (not "." and ".."): name, folder flag, link flag; empty when it cannot
// be entered.
struct ItemDossierNav {
  std::string nom;
  bool dossier, lien;
};
// Collects the whole listing before returning, so callers can delete or recurse without a search
// still open. An entered folder with no items gives true and an empty list; false means it could
// not be entered.
bool ListeDossierNav(const char* path, std::vector<ItemDossierNav>* out) {
  // Entering the folder changes the current path, so it is saved here and restored below with the
  // same label, on success and on failure.
  PushPath("ListeDossierNav");
  const bool entre = ChangeToFolderPath(path);
  FindFileRec rec{};
  rec.recordSize = kFindFileRecSize;
  // Folders are asked for as well as files; the attribute of each record then tells them apart.
  rec.attributeMask = kFindAttrFolder;
  if (entre && IxelFindFirstFile("*", &rec)) {
    do {
      const std::string nom = rec.name;
      if (nom != "." && nom != "..") out->push_back({nom, rec.attribute == kFindAttrFolder, rec.linked != 0});
    } while (IxelFindNextFile(&rec));
    IxelFindClose(&rec);
  }
  PopPath("ListeDossierNav");
  if (!entre) IxelCollapse("Can't set source folder err # %d", -1);
  return entre;
}

}  // namespace

void InstalleRappelsNavigateur(const RappelsNavigateur& hooks) { gRappelsNav = hooks; }

// The array is indexed by item number, which starts at 1, so it needs six slots and slot 0 stays
// false.
void ItemsMenuNavigateur(const NavigateurFichiers* b, int16_t id, bool on[6]) {
  for (int i = 0; i < 6; ++i) on[i] = false;
  if (b == nullptr) return;
  on[kMenuNavNouveauDossier] = true;
  on[kMenuNavDossiersVides] = true;
  // The cast is needed because the lookup helpers take a non-const browser; they do not change it.
  const bool utilisateur = UtilisateurLigne(const_cast<NavigateurFichiers*>(b), id);
  if (EstEntree(b, id)) {
    // Renaming an entry does not depend on who owns it, since a shipped file is renamed through a
    // copy. For a folder there is no such copy, so it must be the user's.
    on[kMenuNavRenommer] = b->renommage != 0;
    on[kMenuNavPublier] = on[kMenuNavSupprimer] = utilisateur;
  } else {
    on[kMenuNavRenommer] = on[kMenuNavSupprimer] = utilisateur;
  }
}

// Disk trees.

bool CopieDossierNavigateur(const char* source, const char* target, const char* name) {
  // Both paths must end with '/', since names are appended as they are. The target must not lie
  // inside the source: the new folder would then show up in the listing and be copied into itself
  // over and over. DeplaceDossierDisque checks this before it calls.
  if (source == nullptr || target == nullptr || name == nullptr || !IsFolder(target)) return false;
  const std::string cible = std::string(target) + name + "/";
  // A negative result is taken as the failure; zero and positive values go on.
  const int fait = MakeNewFolder(cible.c_str());
  if (fait < 0) {
    IxelCollapse("Can't create folder err # %d", fait);
    return false;
  }
  std::vector<ItemDossierNav> items;
  if (!ListeDossierNav(source, &items)) return false;
  for (const ItemDossierNav& i : items) {
    if (i.lien) continue;
    const bool ok = i.dossier ? CopieDossierNavigateur((std::string(source) + i.nom + "/").c_str(), cible.c_str(), i.nom.c_str())
                              : CopieFichier((std::string(source) + i.nom).c_str(), (cible + i.nom).c_str());
    // The first failure ends the copy and leaves what was already written. The source is
    // untouched, and a move deletes it only after a true result.
    if (!ok) return false;
  }
  return true;
}

// Works from the bottom up: sub-folders are emptied and removed by recursion before the folder
// itself goes. An empty path is refused, and a failure stops at once without restoring what is
// already deleted.
bool EffaceDossierDisque(const char* folder) {
  if (folder == nullptr || folder[0] == 0) return false;
  std::string dossier = folder;
  if (dossier.back() != '/') dossier += '/';
  std::vector<ItemDossierNav> items;
  if (!ListeDossierNav(dossier.c_str(), &items)) return false;
  // A link is removed as a link, never followed.
  for (const ItemDossierNav& i : items) {
    // Both branches are turned into "failed": the recursion returns true on success and is
    // negated, while DeleteFileByPath returns 0 on success.
    if (i.dossier && !i.lien ? !EffaceDossierDisque((dossier + i.nom + "/").c_str())
                             : DeleteFileByPath((dossier + i.nom).c_str()) != 0)
      return false;
  }
  // The separator was needed to build the items' paths; the folder is removed by its path without
  // it.
  dossier.pop_back();
  const int err = RemoveFolder(dossier.c_str());
  if (err != 0) {
    IxelCollapse("Can't delete folder err # %d", err);
    return false;
  }
  return true;
}

// The menu's operations.

bool NouveauDossierNavigateur(NavigateurFichiers* b, int16_t id, const char* name) {
  if (b == nullptr) return false;
  const std::string nom = NomLegal(name);
  DossierNavigateur* porteur = DossierPorteur(b, id);
  if (nom.empty() || porteur == nullptr) return false;
  // A copy, because adding the new record below works on the array that porteur points into.
  const DossierNavigateur p = *porteur;
  // The parent's relative path is taken under the user root even when the clicked row is a shipped
  // one. For parent "/a/", root "/u/" and name "b", the folder made is "/u/a/b" and its record
  // path is "/a/b/".
  const std::string ici = SousRacine(RacineNav(b, true), p.chemin);
  if (ici.empty() || !IsFolder(ici.c_str())) return false;
  const int fait = MakeNewFolder((ici + nom).c_str());
  if (fait < 0) {
    IxelCollapse("Can't create folder '%s' in '%s', error # %d", nom.c_str(), ici.c_str(), fait);
    Rafraichit(b);
    return false;
  }
  const std::string relatif = std::string(p.chemin) + nom + "/";
  // The folder may already have a record; a second one for the same path is avoided by looking
  // first.
  int16_t nouveau = DossierParCheminNavigateur(b, relatif.c_str());
  if (nouveau < 0)
    nouveau = AjouteDossierNavigateur(b, relatif.c_str(), nom.c_str(), nom.c_str(), static_cast<int16_t>(p.profondeur + 1),
                                      p.id, true);
  const int16_t position = nouveau >= 0 ? IndexDossierNavigateur(b, nouveau) : -1;
  if (position >= 0) {
    DossiersNav(b)[position].ordre = kOrdrePremier;
    // The clicked row is looked up again, since a record may have been added in between.
    const DossierNavigateur* clique = DossierNav(b, id);
    // A closed folder was clicked, so the new folder is its sibling: its record is moved next to
    // the clicked one instead of staying where it was added.
    if (!EstEntree(b, id) && clique != nullptr && !clique->ouvert)
      DeplaceDossierNavigateur(b, position, IndexDossierNavigateur(b, id), false, nullptr);
  }
  Rafraichit(b);
  return position >= 0;
}

namespace {

bool RenommeEntree(NavigateurFichiers* b, int16_t index, const std::string& saisi) {
  // A copy of the record, still usable after AjouteEntreeNavigateur has worked on the array.
  const EntreeNavigateur e = EntreesNav(b)[index];
  const std::string ext = ExtensionNav(e.nomFichier);
  std::string nom = saisi;
  // The file keeps its extension whatever is typed. For "bass.abc", typing "piano" gives
  // "piano.abc", and "piano.ABC" is accepted as typed because case is ignored.
  if (!ext.empty() && (nom.size() < ext.size() || strcasecmp(nom.c_str() + nom.size() - ext.size(), ext.c_str()) != 0))
    nom += ext;
  // The shown name drops the extension: "piano.abc" has 9 characters, the extension 4, so the
  // first 5 remain.
  const std::string affiche = nom.substr(0, nom.size() - ext.size());
  char ancien[kIxelPathBufferSize] = "", dossier[kIxelPathBufferSize] = "";
  if (!CheminEntreeNavigateur(b, index, ancien, nullptr) || !CheminDossierEntreeNavigateur(b, index, dossier)) return false;
  if (e.utilisateur) {
    // A name already taken makes this fail rather than overwrite the other file; the record
    // changes only after success.
    const int err = RenameNoReplace(ancien, (std::string(dossier) + nom).c_str());
    if (err != 0) {
      IxelCollapse("Can't change file name, error # %d", err);
      return false;
    }
    EntreeNavigateur& r = EntreesNav(b)[index];
    CopieNav(r.nom, sizeof r.nom, affiche);
    CopieNav(r.nomFichier, sizeof r.nomFichier, nom);
    r.utilisateur = 1;
    return true;
  }
  // A shipped file stays: its renamed copy goes into the user's folder as a further entry.
  const DossierNavigateur* d = DossierNav(b, e.dossier);
  // The same relative folder under the user root; the entry's own stored path serves when its
  // folder record is not found.
  const std::string cible = SousRacine(RacineNav(b, true), d != nullptr ? d->chemin : e.cheminDossier);
  // The order matters: the folder must exist before the copy, and the existence test comes before
  // CopieFichier so that a user file with the new name is not overwritten.
  if (cible.empty() || !MakeFolderPath(cible.c_str()) || FileExists((cible + nom).c_str()) ||
      !CopieFichier(ancien, (cible + nom).c_str())) {
    IxelCollapse("Can't change file name, error # %d", 1);
    return false;
  }
  EntreeNavigateur copie = e;
  // These two pointers belong to the original record; the copy starts without them so that the
  // records do not share them.
  copie.bloc = nullptr;
  copie.apercu = nullptr;
  CopieNav(copie.nom, sizeof copie.nom, affiche);
  CopieNav(copie.nomFichier, sizeof copie.nomFichier, nom);
  copie.utilisateur = 1;
  const int16_t n = AjouteEntreeNavigateur(b, &copie);
  if (n < 0) return false;
  EntreeNavigateur* t = EntreesNav(b);
  // Brings the added record from position n to the original's place and shifts the others down by
  // one. With index 2 and n 5, the copy lands at 2 and the old 2, 3, 4 become 3, 4, 5.
  std::rotate(t + index, t + n, t + n + 1);
  // The stored indices must follow the new positions, because an entry's index is also its row id.
  for (int16_t i = index; i <= n; ++i) t[i].index = i;
  return true;
}

bool RenommeDossier(NavigateurFichiers* b, int16_t id, const std::string& nom) {
  DossierNavigateur* d = DossierNav(b, id);
  const DossierNavigateur* parent = d != nullptr ? DossierNav(b, d->parent) : nullptr;
  // A folder without a parent record cannot be renamed, and neither can a shipped one.
  if (d == nullptr || parent == nullptr || !d->utilisateur) return false;
  const std::string ici = SousRacine(RacineNav(b, true), parent->chemin);
  // The old path uses the disk name, which is stored apart from the shown name.
  const std::string avant = ici + d->nomDisque, apres = ici + nom;
  // An unknown user root is turned into an error here, so no rename is tried with a bare name.
  const int err = ici.empty() ? -1 : RenameNoReplace(avant.c_str(), apres.c_str());
  if (err != 0) {
    IxelCollapse("Can't change file name, error # %d", err);
    return false;
  }
  const std::string chemin = std::string(parent->chemin) + nom + "/";
  CopieNav(d->nom, sizeof d->nom, nom);
  CopieNav(d->nomDisque, sizeof d->nomDisque, nom);
  CopieNav(d->chemin, sizeof d->chemin, chemin);
  // Entries hold their own copy of their folder's path, so those directly in this folder are
  // updated one by one.
  for (int16_t i = 0; i < b->nbEntrees; ++i)
    if (EntreesNav(b)[i].dossier == d->id) CopieNav(EntreesNav(b)[i].cheminDossier, sizeof EntreeNavigateur::cheminDossier, chemin);
  // Runs once the new path is stored in the record. A rename keeps the folder's level, so the
  // depth is passed unchanged; a move passes the target's depth plus one.
  MajCheminsDossiersNavigateur(b, d->id, d->profondeur);
  return true;
}

}  // namespace

bool RenommeLigneNavigateur(NavigateurFichiers* b, int16_t id, const char* name) {
  if (b == nullptr) return false;
  const std::string nom = NomLegal(name);
  if (nom.empty()) return false;
  const bool ok = EstEntree(b, id) ? RenommeEntree(b, id, nom) : RenommeDossier(b, id, nom);
  // Done on failure too; a name that is empty once cleaned returns before this point.
  Rafraichit(b);
  return ok;
}

// Deletes on disk first and drops the record after success. A file is confirmed each time, a
// folder only when the records show something in it.
bool SupprimeLigneNavigateur(NavigateurFichiers* b, int16_t id) {
  if (b == nullptr || !UtilisateurLigne(b, id)) return false;
  if (EstEntree(b, id)) {
    if (!Demande(kMessageSupprimeModele, EntreesNav(b)[id].nom)) return false;
    char chemin[kIxelPathBufferSize] = "";
    if (!CheminEntreeNavigateur(b, id, chemin, nullptr) || DeleteFileByPath(chemin) != 0) {
      IxelCollapse("Can't delete file '%s'", chemin);
      Rafraichit(b);
      return false;
    }
    SupprimeEntreeNavigateur(b, id);
    Rafraichit(b);
    return true;
  }
  const DossierNavigateur* d = DossierNav(b, id);
  if (d == nullptr) return false;
  if (DossierAContenu(b, d->id) && !Demande(kMessageSupprimeDossierModele, d->nom)) return false;
  const std::string chemin = SousRacine(RacineNav(b, true), d->chemin);
  // An unknown root gives an empty path, and the deletion is then not started. If it fails part
  // way, the folder keeps its record.
  const bool ok = !chemin.empty() && EffaceDossierDisque(chemin.c_str());
  if (ok) SupprimeDossierNavigateur(b, IndexDossierNavigateur(b, id));
  Rafraichit(b);
  return ok;
}

bool PublieEntreeNavigateur(NavigateurFichiers* b, int16_t id) {
  if (b == nullptr || !EstEntree(b, id) || !EntreesNav(b)[id].utilisateur || gRappelsNav.publie == nullptr) return false;
  char dossier[kIxelPathBufferSize] = "";
  if (!CheminDossierEntreeNavigateur(b, id, dossier)) return false;
  // Nothing changes on disk or in the list: the folder and file name go to the installed callback.
  // The folder text sits in a local buffer, so it is valid for the duration of the call.
  gRappelsNav.publie("Publishing a file", GetChaineMessage(kMessagePublieModele), dossier, EntreesNav(b)[id].nomFichier);
  return true;
}

void BasculeDossiersVidesNavigateur(NavigateurFichiers* b) {
  if (b == nullptr) return;
  b->dossiersVides = b->dossiersVides ? 0 : 1;
  // The setting changes which folders belong in the tree, so the browser is rescanned rather than
  // just refilled.
  RescanneNavigateur(b);
}

// Drops.

namespace {

// The target folder's entries in their shown order, the moved one placed after `apres` (-1:
// first), numbered from the top down.
void RenumeroteEntreesDossier(NavigateurFichiers* b, int16_t dossier, int16_t deplacee, int16_t apres) {
  std::vector<int16_t> v;
  for (int16_t i = 0; i < b->nbEntrees; ++i)
    if (EntreesNav(b)[i].dossier == dossier && i != deplacee) v.push_back(i);
  // Entries with equal ordre keep their array order.
  std::stable_sort(v.begin(), v.end(), [b](int16_t x, int16_t y) { return EntreesNav(b)[x].ordre > EntreesNav(b)[y].ordre; });
  // An `apres` that is not in this folder is not found and has the same effect as -1.
  auto ou = std::find(v.begin(), v.end(), apres);
  v.insert(ou == v.end() ? v.begin() : ou + 1, deplacee);
  int16_t n = static_cast<int16_t>(v.size());
  for (int16_t i : v) EntreesNav(b)[i].ordre = --n;
}

bool DeposeEntree(NavigateurFichiers* b, int16_t s, int16_t cibleId, bool above) {
  int16_t dossier = -1, apres = -1;
  if (EstEntree(b, cibleId)) {
    dossier = EntreesNav(b)[cibleId].dossier;
    apres = above ? -1 : cibleId;
  } else {
    const DossierNavigateur* d = DossierNav(b, cibleId);
    if (d == nullptr) return false;
    dossier = d->id;
    // Opened together with its parents so that the dropped entry can be seen; it goes first in the
    // folder.
    SetOuvertDossierNavigateur(b, dossier, true);
    OuvreParentsDossierNavigateur(b, dossier);
  }
  const DossierNavigateur* cible = DossierNav(b, dossier);
  if (cible == nullptr) return false;
  const EntreeNavigateur e = EntreesNav(b)[s];
  const DossierNavigateur* source = DossierNav(b, e.dossier);
  // A drop within the same folder is a pure reordering and needs neither question nor disk access.
  if (source != nullptr && EgalSansCasseNav(source->chemin, cible->chemin)) {
    RenumeroteEntreesDossier(b, dossier, s, apres);
    return true;
  }
  const std::string ici = SousRacine(RacineNav(b, true), cible->chemin);
  const std::string fichier = ici + e.nomFichier;
  const bool existe = FileExists(fichier.c_str());
  // Both questions come before the first write, so a refusal leaves disk and records unchanged.
  if (existe && !Demande(kMessageRemplaceModele, e.nomFichier)) return false;
  if (!e.utilisateur && !Demande(kMessageCopieModele, e.nomFichier)) return false;
  char depart[kIxelPathBufferSize] = "";
  if (ici.empty() || !IsFolder(ici.c_str()) || !CheminEntreeNavigateur(b, s, depart, nullptr) ||
      !CopieFichier(depart, fichier.c_str()))
    return false;
  // Finds the record of the file that was just overwritten; left in place, it would show the same
  // file twice.
  int16_t remplacee = -1;
  for (int16_t i = 0; i < b->nbEntrees && remplacee < 0; ++i)
    if (i != s && EntreesNav(b)[i].dossier == dossier && EgalSansCasseNav(EntreesNav(b)[i].nomFichier, e.nomFichier))
      remplacee = i;
  // Copied out of the folder record for use in the changes below.
  const std::string chemin = cible->chemin;
  if (e.utilisateur) {
    if (DeleteFileByPath(depart) != 0) IxelCollapse("Can't delete file '%s'", depart);
    if (remplacee >= 0) {
      // The record to be placed after is about to go, so the moved entry becomes the first.
      if (apres == remplacee) apres = -1;
      SupprimeEntreeNavigateur(b, remplacee);
      // Removing a record shifts the later ones down by one. With the replaced entry at 2, the
      // moved one at 5 and the anchor at 4, they become 4 and 3.
      if (remplacee < s) --s;
      if (apres > remplacee) --apres;
    }
    EntreeNavigateur& r = EntreesNav(b)[s];
    r.dossier = dossier;
    CopieNav(r.cheminDossier, sizeof r.cheminDossier, chemin);
    RenumeroteEntreesDossier(b, dossier, s, apres);
    return true;
  }
  // A shipped file is copied: an entry already there stands for the copy.
  if (remplacee >= 0) {
    EntreesNav(b)[remplacee].utilisateur = 1;
    // The replaced entry takes the moved one's role; it cannot be placed after itself, so that
    // case means first.
    RenumeroteEntreesDossier(b, dossier, remplacee, apres == remplacee ? -1 : apres);
    return true;
  }
  EntreeNavigateur copie = e;
  copie.bloc = nullptr;
  copie.apercu = nullptr;
  copie.utilisateur = 1;
  copie.dossier = dossier;
  CopieNav(copie.cheminDossier, sizeof copie.cheminDossier, chemin);
  const int16_t n = AjouteEntreeNavigateur(b, &copie);
  if (n >= 0) RenumeroteEntreesDossier(b, dossier, n, apres);
  return n >= 0;
}

// The folder moved on disk into the target folder (positions); its records follow.
bool DeplaceDossierDisque(NavigateurFichiers* b, int16_t f, int16_t t) {
  DossierNavigateur* d = &DossiersNav(b)[f];
  // A copy, since the records are changed and reordered further down while its id, path and depth
  // are still needed.
  const DossierNavigateur cible = DossiersNav(b)[t];
  // Never into itself or below it: the paths compared with their separators.
  if (std::strncmp(cible.chemin, d->chemin, std::strlen(d->chemin)) == 0) return false;
  const std::string racine = RacineNav(b, true);
  const std::string ici = SousRacine(racine, cible.chemin), depart = SousRacine(racine, d->chemin);
  if (ici.empty() || !IsFolder(ici.c_str())) {
    IxelCollapse("Can't set path to %s", ici.c_str());
    return false;
  }
  // Folders are not merged: any item of that name at the target stops the move.
  if (EntryExists((ici + d->nomDisque).c_str())) {
    IxelCollapse("A folder with this name already exist at this location.");
    return false;
  }
  // The source is deleted only after a complete copy.
  if (!CopieDossierNavigateur(depart.c_str(), ici.c_str(), d->nomDisque) || !EffaceDossierDisque(depart.c_str()))
    return false;
  d = &DossiersNav(b)[f];
  // Parent, path and depth change together. Moving "b" into "/x/" of depth 1 gives the path
  // "/x/b/" and depth 2.
  d->parent = cible.id;
  CopieNav(d->chemin, sizeof d->chemin, std::string(cible.chemin) + d->nomDisque + "/");
  MajCheminsDossiersNavigateur(b, d->id, static_cast<int16_t>(cible.profondeur + 1));
  SetOuvertDossierNavigateur(b, cible.id, true);
  OuvreParentsDossierNavigateur(b, cible.id);
  Rafraichit(b, 0);
  return true;
}

// Chooses between a reordering and a move on disk. Here f, t and c are positions in the folder
// array, while dossierId and cibleId are row ids.
bool DeposeDossier(NavigateurFichiers* b, int16_t dossierId, int16_t cibleId, bool above) {
  const int16_t f = IndexDossierNavigateur(b, dossierId);
  if (f < 0) return false;
  const DossierNavigateur d = DossiersNav(b)[f];
  int16_t t = -1;
  bool surDisque = false;
  // Dropped on an entry, the folder goes into that entry's folder; the disk is involved only if
  // this is not already its parent.
  if (EstEntree(b, cibleId)) {
    t = IndexDossierNavigateur(b, EntreesNav(b)[cibleId].dossier);
    surDisque = t >= 0 && d.parent != DossiersNav(b)[t].id;
  } else {
    const int16_t c = IndexDossierNavigateur(b, cibleId);
    if (c < 0 || c == f) return false;
    const DossierNavigateur& cd = DossiersNav(b)[c];
    // An open folder takes the drop as its child. A closed one stands for a place among its
    // siblings, so the drop goes beside it.
    if (cd.ouvert) {
      t = c;
      surDisque = d.parent != cd.id;
    } else if (cd.parent == d.parent) {
      DeplaceDossierNavigateur(b, f, c, above, nullptr);
      return true;
    } else {
      // A closed folder under another parent: the dropped one joins that parent. If there is none,
      // the drop is refused below.
      t = IndexDossierNavigateur(b, cd.parent);
      surDisque = true;
    }
  }
  if (t < 0) return false;
  DossiersNav(b)[f].ordre = kOrdrePremier;
  // A shipped folder is not moved on disk; the drop then changes its order value alone.
  if (surDisque && d.utilisateur) return DeplaceDossierDisque(b, f, t);
  return true;
}

}  // namespace

// Takes list rows, not ids, and converts them first. A row without an id, or a drop on itself, is
// refused before any refill.
bool DeposeLigneNavigateur(NavigateurFichiers* b, int16_t source, int16_t destination, bool above) {
  if (b == nullptr) return false;
  const int16_t s = IdLigneNavigateur(b, source), c = IdLigneNavigateur(b, destination);
  if (s < 0 || c < 0 || s == c) return false;
  const bool ok = EstEntree(b, s) ? DeposeEntree(b, s, c, above) : DeposeDossier(b, s, c, above);
  Rafraichit(b);
  return ok;
}

void GlisseLigneNavigateur(NavigateurFichiers* b, ListHandle list, Point where) {
  if (b == nullptr || list == nullptr) return;
  int16_t source = -1, destination = -1;
  bool above = false;
  if (GlisseLigneListe(list, where, &source, &destination, &above, nullptr, 0))
    DeposeLigneNavigateur(b, source, destination, above);
}

// The menu.

namespace {

// The edit field over the row: indented past the user mark and the folder's depth, one row
// down when the list has room below.
bool SaisitNomNavigateur(NavigateurFichiers* b, int16_t id, int16_t row, bool nouveau, char* texte, int32_t taille) {
  Rect r{};
  LRect(&r, PackCell(Cell{row, 0}), b->liste);
  int16_t decale = UtilisateurLigne(b, id) ? kRetraitEdition : 0;
  if (EstEntree(b, id)) {
    const int16_t p = ProfondeurEntreeNavigateur(b, id);
    // A user file at depth 2 is indented 16 + 32 = 48; an unknown depth counts as one step. For a
    // new folder, just the user mark counts.
    if (!nouveau) decale = static_cast<int16_t>(decale + (p >= 0 ? kRetraitEdition * p : kRetraitEdition));
  } else if (const DossierNavigateur* d = DossierNav(b, id)) {
    // A user folder at depth 1 gets 16 + 8 + 16 = 40.
    decale = static_cast<int16_t>(decale + 8 + kRetraitEdition * d->profondeur);
  }
  // Keeps the field at least 20 pixels wide however deep the row is.
  r.left = static_cast<int16_t>(std::min<int32_t>(r.left + decale, r.right - 20));
  if (nouveau && r.bottom + (r.bottom - r.top) <= (*b->liste)->viewRect.bottom) OffsetRect(&r, 0, static_cast<int16_t>(r.bottom - r.top));
  Point clic{};
  const int16_t touche = RunEditFieldDialog(&r, true, texte, &clic, taille);
  return touche != 27 && texte[0] != 0;
}

}  // namespace

void MenuContextuelNavigateur(NavigateurFichiers* b, int16_t id, int16_t row, Point where) {
  if (b == nullptr || b->liste == nullptr) return;
  Point coin = where;
  LocalToGlobal(&coin);
  // The list of fields is top, left, bottom, right, in global coordinates.
  const Rect ancre{coin.v, coin.h, static_cast<int16_t>(coin.v + 100), static_cast<int16_t>(coin.h + 260)};
  MenuRef menu = NewPopupTemp(&ancre, kListeMenuNavigateur);
  if (menu == nullptr) return;
  AjouteListeChainesMenu(menu, kListeMenuNavigateur, 0);
  bool actifs[6];
  ItemsMenuNavigateur(b, id, actifs);
  for (int16_t i = 1; i <= 5; ++i)
    if (!actifs[i]) DesactiveItemMenu(menu, i);
  // The item reads as hiding empty folders, so it is ticked when dossiersVides is 0.
  CheckItem(menu, kMenuNavDossiersVides, b->dossiersVides == 0);
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  // Tested again after tracking, so that a disabled item cannot run an operation.
  if (choix <= 0 || choix > 5 || !actifs[choix]) return;
  char texte[256] = "";
  switch (choix) {
    case kMenuNavNouveauDossier:
      if (SaisitNomNavigateur(b, id, row, true, texte, sizeof texte)) NouveauDossierNavigateur(b, id, texte);
      break;
    case kMenuNavRenommer:
      // An entry is offered by its shown name; RenommeEntree puts the extension back.
      if (EstEntree(b, id)) std::snprintf(texte, sizeof texte, "%s", EntreesNav(b)[id].nom);
      else if (const DossierNavigateur* d = DossierNav(b, id)) std::snprintf(texte, sizeof texte, "%s", d->nom);
      if (SaisitNomNavigateur(b, id, row, false, texte, sizeof texte)) RenommeLigneNavigateur(b, id, texte);
      break;
    case kMenuNavPublier: PublieEntreeNavigateur(b, id); break;
    case kMenuNavSupprimer: SupprimeLigneNavigateur(b, id); break;
    default: BasculeDossiersVidesNavigateur(b); break;
  }
}
