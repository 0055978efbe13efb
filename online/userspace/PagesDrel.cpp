/*
 * Fills a file browser from the user's tree on the server, and sends folder order, open states,
 * messages and new folders back. The browser's entry and folder tables are the shared state:
 * ChargeArbreDrel rebuilds them, and the other functions look rows up in them by index or id.
 * Editing a message changes only its entry in memory; EnregistreMessagesDrel then has to send the
 * folder's messages. The root is the folder with the empty path and a negative parent, so it is
 * left out of what is sent about folders and of the folder count.
 */
#include "online/userspace/PagesDrel.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/text/BalisesTexte.h"
#include "engine/utils/Formatage.h"
#include "online/userspace/ArbreDrel.h"
#include "online/userspace/DrelActions.h"
#include "online/userspace/LignesDrel.h"
#include "online/userspace/MDTable.h"
#include "online/web/TransfertWeb.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kMsgLigneEspace = 605, kMsgTitreMessage = 622;
// Size of a message's text block, terminator included. EditeMessageDrel writes up to this many
// bytes into an entry's existing block, so a block attached elsewhere must be at least this large.
constexpr int32_t kBlocMessageDrel = 8192;

const EntreeNavigateur* EntreePagesDrel(const NavigateurFichiers* b, int16_t index) {
  if (index < 0 || index >= b->nbEntrees || b->entrees == nullptr) return nullptr;
  return reinterpret_cast<const EntreeNavigateur*>(*b->entrees) + index;
}

}  // namespace

// Ids are not positions: the id is first turned into an index. The result points into the folder
// table itself, so look it up again after adding or moving folders.
const DossierNavigateur* DossierIdDrel(const NavigateurFichiers* b, int16_t id) {
  const int16_t i = b ? IndexDossierNavigateur(b, id) : -1;
  if (i < 0 || b->dossiers == nullptr) return nullptr;
  return reinterpret_cast<const DossierNavigateur*>(*b->dossiers) + i;
}

// The names are pointers into the folder table, not copies, so the table must stay unchanged until
// the call returns.
void EnvoiePrioritesDossiersDrel(const NavigateurFichiers* b, uint8_t tilde) {
  std::vector<const char*> noms;
  std::vector<int32_t> valeurs;
  for (int16_t i = 0; i < b->nbDossiers; i++) {
    const DossierNavigateur* d = reinterpret_cast<const DossierNavigateur*>(*b->dossiers) + i;
    if (d->parent < 0) continue;
    noms.push_back(d->chemin);
    valeurs.push_back(d->ordre);
  }
  DrelSetFoldersPriority(tilde, noms.data(), valeurs.data(), static_cast<int32_t>(noms.size()));
}

void EnvoieEtatsDossiersDrel(const NavigateurFichiers* b, uint8_t tilde) {
  if (b == nullptr || b->dossiers == nullptr) return;
  std::vector<const char*> noms;
  std::vector<int32_t> valeurs;
  for (int16_t i = 0; i < b->nbDossiers; i++) {
    const DossierNavigateur* d = reinterpret_cast<const DossierNavigateur*>(*b->dossiers) + i;
    if (d->parent < 0 || d->sansIcone) continue;
    noms.push_back(d->chemin);
    valeurs.push_back(d->ouvert ? 1 : 0);
  }
  DrelSetFoldersOpenStatus(tilde, noms.data(), valeurs.data(), static_cast<int32_t>(noms.size()));
}

bool ChargeArbreDrel(NavigateurFichiers* b, DialogPtr dialog, int16_t item, bool messages, uint8_t tilde) {
  // Open states go out before the tree is freed, as they are read from the folders about to be
  // discarded. On a first load there is no folder table and nothing is sent.
  EnvoieEtatsDossiersDrel(b, tilde);
  LibereNavigateur(b);
  InitNavigateurFichiers(dialog, item, b, DessineListeDrel, 0, 0, 0, 0, nullptr, nullptr, nullptr, false, true, false, true);
  InstalleLignesDrel(b, messages);
  Ptr arbre = DrelGetUserTree(tilde);
  // The browser is already emptied and set up again here, so a failure leaves it usable but
  // without the server's tree. Missing messages, by contrast, still count as success.
  if (arbre == nullptr) return false;
  LitArbreDrel(b, arbre, 0, "", "", 0, -1, 0, true, false, messages, tilde);
  DisposePtr(arbre);
  if (messages) {
    Ptr texte = DrelGetMessages(tilde, nullptr);
    if (texte) {
      ChargeMessagesDrel(b, texte);
      DisposePtr(texte);
    }
  }
  TrieNavigateur(b, false);
  return true;
}

// Builds a table of tables: the outer keys are "1", "2" and so on, each value being the text of an
// inner table with name, date and text.
std::string TexteMessagesDrel(const NavigateurFichiers* b, int16_t folderId) {
  MDTable* t = MDTableNew();
  if (t == nullptr) return {};
  int32_t n = 0;
  for (int16_t i = 0; i < b->nbEntrees; i++) {
    const EntreeNavigateur* e = EntreePagesDrel(b, i);
    if (e->dossier != folderId) continue;
    MDTable* m = MDTableNew();
    if (m == nullptr) break;
    MDTableSet(m, "name", e->nom);
    char date[24];
    std::snprintf(date, sizeof date, "%lld", static_cast<long long>(e->date));
    MDTableSet(m, "date", date);
    MDTableSet(m, "text", e->bloc ? e->bloc : "");
    Ptr valeur = MDTableToText(m);
    MDTableDispose(m);
    char cle[16];
    // Numbers count the messages kept, not table positions: entries 0, 3 and 5 of the folder
    // become "1", "2" and "3".
    std::snprintf(cle, sizeof cle, "%d", static_cast<int>(++n));
    MDTableSet(t, cle, valeur ? valeur : "");
    if (valeur) DisposePtr(valeur);
  }
  Ptr texte = MDTableToText(t);
  MDTableDispose(t);
  std::string out = texte ? texte : "";
  if (texte) DisposePtr(texte);
  return out;
}

bool EnregistreMessagesDrel(const NavigateurFichiers* b, int16_t folderId, uint8_t tilde) {
  const DossierNavigateur* d = DossierIdDrel(b, folderId);
  if (d == nullptr) return false;
  const std::string chemin = d->chemin[0] ? d->chemin : "/";
  return DrelSetMessages(tilde, chemin.c_str(), TexteMessagesDrel(b, folderId).c_str());
}

// True only when the text was validated and really differs, so the caller can skip sending
// otherwise.
bool EditeMessageDrel(NavigateurFichiers* b, int16_t index) {
  const EntreeNavigateur* e = EntreePagesDrel(b, index);
  if (e == nullptr) return false;
  if (e->bloc == nullptr) {
    Ptr bloc = IxelNewPtrClear(kBlocMessageDrel, FourCC("data"));
    if (bloc == nullptr) return false;
    SetBlocEntreeNavigateur(b, index, bloc);
    // Looked up again rather than trusting the pointer taken before the entry was changed.
    e = EntreePagesDrel(b, index);
  }
  const std::string titre = RemplitTexteRessource(
      GetChaineMessage(kMsgTitreMessage), {e->nom[0] ? e->nom : DrelCurrentUser(), e->cheminDossier[0] ? e->cheminDossier : "/"});
  // The editor works on a copy, so cancelling leaves the entry's text alone and the old text
  // remains for the comparison.
  std::vector<char> texte(kBlocMessageDrel, 0);
  std::snprintf(texte.data(), texte.size(), "%s", e->bloc);
  if (EditeTexteBalise(titre.c_str(), texte.data(), kBlocMessageDrel) != 1) return false;
  if (std::strcmp(texte.data(), e->bloc) == 0) return false;
  std::snprintf(e->bloc, kBlocMessageDrel, "%s", texte.data());
  return true;
}

std::string TexteEspaceDrel(const NavigateurFichiers* b, int32_t spaceMaxSize) {
  int64_t somme = 0;
  for (int16_t i = 0; i < b->nbEntrees; i++) somme += EntreePagesDrel(b, i)->taille;
  // With no bytes used the text is empty, which makes AfficheEspaceDrel blank the line.
  if (somme <= 0) return {};
  int32_t dossiers = 0;
  for (int16_t i = 0; i < b->nbDossiers; i++)
    dossiers += (reinterpret_cast<const DossierNavigateur*>(*b->dossiers) + i)->parent >= 0 ? 1 : 0;
  char compte[256], valeur[64], unite[32];
  FormatCountBothKinds(b->nbEntrees, dossiers, compte, sizeof compte);
  FormatByteSize(valeur, sizeof valeur, unite, sizeof unite, static_cast<float>(somme));
  return RemplitTexteRessource(GetChaineMessage(kMsgLigneEspace),
                               {compte, valeur, unite, std::to_string(PourcentEspaceDrel(somme, spaceMaxSize))});
}

void AfficheEspaceDrel(DialogPtr dialog, int16_t item, const NavigateurFichiers* b, int32_t spaceMaxSize) {
  if (dialog == nullptr) return;
  SetTexteItem(dialog, item, TexteEspaceDrel(b, spaceMaxSize).c_str());
}

// Row ids from kIdLigneDossier up are folders (id plus that offset), lower ones are entry indexes,
// and -1 falls through to the root at depth 1. An open folder receives the new item itself, a
// closed one passes it to its parent: for "/a/b" at depth 2, open gives "/a/b" and depth 3, closed
// gives "/a" and depth 2.
int16_t DossierCibleDrel(const NavigateurFichiers* b, int16_t rowId, std::string* path, int16_t* depth) {
  int16_t id = DossierParCheminNavigateur(b, "");
  int16_t profondeur = 1;
  if (rowId >= kIdLigneDossier) {
    const DossierNavigateur* d = DossierIdDrel(b, static_cast<int16_t>(rowId - kIdLigneDossier));
    if (d && d->ouvert) {
      id = d->id;
      profondeur = static_cast<int16_t>(d->profondeur + 1);
    } else if (d) {
      id = d->parent;
      profondeur = d->profondeur;
    }
  } else if (const EntreeNavigateur* e = EntreePagesDrel(b, rowId)) {
    id = e->dossier;
    const DossierNavigateur* d = DossierIdDrel(b, id);
    profondeur = static_cast<int16_t>(d ? d->profondeur + 1 : 1);
  }
  const DossierNavigateur* cible = DossierIdDrel(b, id);
  if (path) *path = cible ? cible->chemin : "";
  if (depth) *depth = profondeur;
  return id;
}

// Forbidden characters become spaces and runs of spaces shrink to one: "a:/b  c" gives "a b c".
// Replacing the slash keeps a name from adding a level to the path.
std::string NettoieNomDossierDrel(const char* name) {
  std::string out;
  for (const char* c = name ? name : ""; *c; ++c) {
    const char x = std::strchr("*./:?\\", *c) ? ' ' : *c;
    if (x == ' ' && !out.empty() && out.back() == ' ') continue;
    out += x;
  }
  return out;
}

int16_t CreeDossierDrel(NavigateurFichiers* b, const char* name, int16_t rowId, std::string* path, uint8_t tilde) {
  const std::string nom = NettoieNomDossierDrel(name);
  std::string cible;
  int16_t profondeur = 1;
  const int16_t parent = DossierCibleDrel(b, rowId, &cible, &profondeur);
  const std::string chemin = cible + "/" + nom;
  if (path) *path = chemin;
  int16_t id = -1;
  // Refused without a server call: an empty name, no parent, a path that leaves no room for its
  // terminator, or one already present. The path is handed back even then, so only the returned id
  // tells success.
  if (nom.empty() || parent < 0 || chemin.size() >= sizeof(DossierNavigateur::chemin) ||
      DossierParCheminNavigateur(b, chemin.c_str()) >= 0) {
    id = -1;
  } else if (!DrelCreateFolder(tilde, chemin.c_str(), false)) {
    IxelCollapse("%s", "Can't create folder, server error");
  } else {
    // Added only once the server has accepted, so the browser never shows a folder that was
    // refused there.
    id = AjouteDossierNavigateur(b, chemin.c_str(), nom.c_str(), nom.c_str(), profondeur, parent, false);
    if (id >= 0) {
      if (rowId >= kIdLigneDossier) {
        const int16_t apres = IndexDossierNavigateur(b, static_cast<int16_t>(rowId - kIdLigneDossier));
        const int16_t nouveau = IndexDossierNavigateur(b, id);
        const DossierNavigateur* clique = DossierIdDrel(b, static_cast<int16_t>(rowId - kIdLigneDossier));
        // Only siblings are reordered, which is the case of a closed folder clicked; an open one
        // is the new folder's parent. Both indexes are taken after the insertion, which can shift
        // positions.
        if (apres >= 0 && clique && clique->parent == parent) DeplaceDossierNavigateur(b, nouveau, apres, false, nullptr);
      }
      // Sent after the move, so that the server receives the final order.
      EnvoiePrioritesDossiersDrel(b, tilde);
    }
  }
  if (b->liste) RemplitListeNavigateur(b, 2, false);
  return id;
}
