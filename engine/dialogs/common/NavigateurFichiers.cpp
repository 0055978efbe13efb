/*
 * Scans up to two root folders into two resizable tables, entries and folders, that are linked by
 * folder id and merged where relative paths match. An entry's index is its position and changes
 * with sorting, while a folder's id survives sorting and changes only when folders are deleted.
 * Setting up scans, sorts and then numbers the entries; later edits change the tables only, and
 * the list code must rebuild its rows. The tables own the blocks and previews attached to their
 * records. A dictionary shared through gNav exists during the scan to translate folder names.
 */
#include "engine/dialogs/common/NavigateurFichiers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/language/DictionnaireInterface.h"
#include "engine/language/Langue.h"
#include "engine/dialogs/common/NavigateurInterne.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelLanguage.h"

namespace {

// Row ids keep 20000 + folder id in 16 bits; entry indexes stay below 20000.
constexpr int16_t kMaxEntrees = kIdLigneDossier;
// Folder ids run from 0 to one below this limit, so adding kIdLigneDossier to one still fits in a
// signed 16-bit row id.
constexpr int16_t kMaxDossiers = 32767 - kIdLigneDossier;
// Folder links can loop: the scan goes no deeper.
constexpr int16_t kProfondeurMax = 32;

// State shared by all browsers. The text buffer holds one result at a time.
struct EtatNavigateurs {
  Dictionnaire dictionnaire = nullptr;  // only while a scan runs
  char traduction[256] = "";
};
EtatNavigateurs gNav;

void ResetNavigateurs() {
  if (gNav.dictionnaire != nullptr) LibereDictionnaire(gNav.dictionnaire);
  gNav = EtatNavigateurs{};
}
// The variable exists for its initialiser, which registers the reset at program start.
[[maybe_unused]] const bool kNavigateursReset = RegisterStateReset(StateLayer::kEngine, ResetNavigateurs);

// Cuts long text to fit, keeps the terminating zero and turns a null text into an empty string.
void Copie(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text != nullptr ? text : ""); }

// Releases what a record owns, not the record. It must run before a record is overwritten or
// removed, as nothing else holds these pointers.
void LibereEntree(EntreeNavigateur* e) {
  e->bloc = IxelDisposePtr(e->bloc);
  if (e->apercu != nullptr) DisposePort(e->apercu);
  e->apercu = nullptr;
}

bool DansTable(const NavigateurFichiers* b, int16_t index) {
  return b != nullptr && b->entrees != nullptr && index >= 0 && index < b->nbEntrees;
}

void TailleEntrees(NavigateurFichiers* b, int16_t n) {
  IxelSetHandleSize(b->entrees, static_cast<int32_t>(n) * static_cast<int32_t>(sizeof(EntreeNavigateur)));
  b->nbEntrees = n;
}

// Removes one record and closes the gap: with 5 entries, removing index 1 moves three records and
// renumbers 1 to 3. The selection is left to the callers, which adjust it in different ways.
void RetireEntree(NavigateurFichiers* b, int16_t index) {
  EntreeNavigateur* e = EntreesNav(b);
  LibereEntree(&e[index]);
  std::memmove(&e[index], &e[index + 1], sizeof(EntreeNavigateur) * static_cast<size_t>(b->nbEntrees - index - 1));
  TailleEntrees(b, static_cast<int16_t>(b->nbEntrees - 1));
  // Read again because resizing the handle may move its block.
  e = EntreesNav(b);
  for (int16_t i = index; i < b->nbEntrees; ++i) e[i].index = i;
}

// Appends a plain copy, so on success the table owns the record's block and preview. On -1 they
// still belong to the caller, and the scan releases them itself.
int16_t AjouteEntree(NavigateurFichiers* b, const EntreeNavigateur& entree) {
  if (b->entrees == nullptr || b->nbEntrees >= kMaxEntrees) return -1;
  const int16_t n = b->nbEntrees;
  IxelSetHandleSize(b->entrees, static_cast<int32_t>(n + 1) * static_cast<int32_t>(sizeof(EntreeNavigateur)));
  // The size is read back to detect a failed growth; the count changes only after that.
  if (IxelGetHandleSize(b->entrees) != static_cast<int32_t>(n + 1) * static_cast<int32_t>(sizeof(EntreeNavigateur)))
    return -1;
  b->nbEntrees = static_cast<int16_t>(n + 1);
  EntreesNav(b)[n] = entree;
  EntreesNav(b)[n].index = n;
  return n;
}

// The pointer leads into the folder table, so it is valid only until that table is resized or
// sorted.
const DossierNavigateur* DossierDeId(const NavigateurFichiers* b, int16_t id) {
  const int16_t i = IndexDossierNavigateur(b, id);
  return i >= 0 ? &DossiersNav(b)[i] : nullptr;
}

// Scanning one folder (the current one, at disk path `ici`); true when it or a folder below
// it received an entry.
bool ScanneDossier(NavigateurFichiers* b, const std::string& ici, const char* chemin, const char* nomAffiche,
                   const char* nomDisque, int16_t profondeur, int16_t parent, bool utilisateur) {
  // The second root finds folders already made by the first when their relative paths match
  // without regard to case, so both roots share one tree.
  int16_t id = DossierParCheminNavigateur(b, chemin);
  const bool nouveau = id < 0;
  if (nouveau) id = AjouteDossierNavigateur(b, chemin, nomDisque, nomAffiche, profondeur, parent, utilisateur);
  if (id < 0) return false;
  std::vector<std::string> fichiers, dossiers;
  FindFileRec rec{};
  rec.recordSize = kFindFileRecSize;
  rec.attributeMask = b->recursif ? kFindAttrFolder : 0;
  // The whole listing is read and closed before going into a subfolder, because the recursion
  // changes the current folder that "*" refers to.
  if (IxelFindFirstFile("*", &rec)) {
    do {
      const std::string nom = rec.name;
      if (nom == "." || nom == "..") continue;
      // A linked folder is not walked: links can loop or leave the roots.
      if (rec.attribute == kFindAttrFolder && b->recursif) {
        if (!rec.linked) dossiers.push_back(nom);
      } else if (rec.attribute != kFindAttrFolder) {
        fichiers.push_back(nom);
      }
    } while (IxelFindNextFile(&rec));
    IxelFindClose(&rec);
  }
  // Sorted so that the result does not depend on the order in which the disk lists names.
  std::sort(fichiers.begin(), fichiers.end());
  std::sort(dossiers.begin(), dossiers.end());
  bool recu = false;
  for (const std::string& nom : dossiers) {
    const std::string sous = ici + nom + "/";
    const std::string relatif = std::string(chemin) + nom + "/";
    // Names and paths that would not fit are skipped, not shortened, since they are used later to
    // build disk paths. The folder change comes last, so a subfolder that cannot be entered is
    // skipped too.
    if (profondeur + 1 > kProfondeurMax || relatif.size() >= sizeof(DossierNavigateur::chemin) ||
        nom.size() >= sizeof(DossierNavigateur::nomDisque) || !ChangeToFolderPath(sous.c_str()))
      continue;
    const char* affiche = nom.c_str();
    if (b->traducteur != nullptr) {
      // This one name is looked up under a longer key in that language, so it can have a
      // translation of its own.
      const char* t = b->traducteur(IxelGetLanguage() == 5 && nom == "Bass" ? "Bass(guitar)" : nom.c_str());
      if (t != nullptr) affiche = t;
    }
    char nomAfficheCopie[256];
    // The translator may return a shared buffer, as TraduitNomDossier does, and the nested scan
    // would overwrite it.
    Copie(nomAfficheCopie, sizeof nomAfficheCopie, affiche);
    if (ScanneDossier(b, sous, relatif.c_str(), nomAfficheCopie, nom.c_str(), static_cast<int16_t>(profondeur + 1), id,
                      utilisateur))
      recu = true;
    // The nested scan leaves another folder current. The next names, and a filter that opens files
    // by name, rely on this one.
    ChangeToFolderPath(ici.c_str());
  }
  for (const std::string& nom : fichiers) {
    if (IsNomFichierDico(nom.c_str()) || nom.size() >= sizeof(EntreeNavigateur::nomFichier)) continue;
    EntreeNavigateur e{};
    char affiche[256] = "";
    if (b->filtre != nullptr) {
      // The filter gets a zeroed record to fill in and the text to show. Returning false leaves
      // the file out.
      if (!b->filtre(nom.c_str(), &e, affiche)) continue;
    } else {
      Copie(affiche, sizeof affiche, nom.c_str());
    }
    Copie(e.nom, sizeof e.nom, affiche);
    Copie(e.nomFichier, sizeof e.nomFichier, nom.c_str());
    Copie(e.cheminDossier, sizeof e.cheminDossier, chemin);
    e.dossier = id;
    e.utilisateur = utilisateur ? 1 : 0;
    int16_t meme = -1;
    // Looks for a file of the same name, ignoring case, in the same folder. As the user root is
    // scanned second, its file takes the place of the application's.
    for (int16_t i = 0; i < b->nbEntrees && meme < 0; ++i)
      if (EntreesNav(b)[i].dossier == id && EgalSansCasseNav(EntreesNav(b)[i].nomFichier, e.nomFichier)) meme = i;
    if (meme >= 0) {
      // The replaced record's block and preview would be lost.
      LibereEntree(&EntreesNav(b)[meme]);
      e.index = meme;
      EntreesNav(b)[meme] = e;
      recu = true;
    } else if (AjouteEntree(b, e) >= 0) {
      recu = true;
    } else {
      // The table was full or could not grow, so the record still belongs to this function.
      LibereEntree(&e);
    }
  }
  // Only a folder created by this call may go; one found earlier may hold entries from the other
  // root. Subfolders were handled first and parents have lower ids, so the ids held by the calling
  // scans do not shift.
  if (!b->dossiersVides && nouveau && !recu) SupprimeDossierNavigateur(b, IndexDossierNavigateur(b, id));
  return recu;
}

void ScanneRacine(NavigateurFichiers* b, int16_t volume, int32_t dossier, bool utilisateur) {
  // A folder id of 0 or less means that this root is not used.
  if (dossier <= 0 || SetCurrentFolderByID(volume, dossier) != noErr) return;
  char chemin[kIxelPathBufferSize];
  if (GetCurrentFolderPath(chemin) == 0) return;
  std::string ici = chemin;
  if (ici.empty() || ici.back() != '/') ici += '/';
  // Read before the scan so that folder names can be translated with the root's own dictionaries.
  LitDictionnairesDossier(&gNav.dictionnaire);
  // The scan expects the root to be current when it starts.
  ChangeToFolderPath(ici.c_str());
  // Both roots use the path "/", so the second one reuses the root folder record of the first.
  ScanneDossier(b, ici, "/", "", "", 0, -1, utilisateur);
}

// Folder path, order (higher first), file name, shown name, position. Paths that differ only
// in letter case go on to the next keys: ending the comparison there is no strict order.
bool AvantEntree(const EntreeNavigateur& a, const EntreeNavigateur& b, bool parDate) {
  // Newest first. The index settles equal dates, and TrieNavigateur sets it to the position before
  // sorting, so no two entries compare equal.
  if (parDate) {
    if (a.date != b.date) return a.date > b.date;
    return a.index < b.index;
  }
  int c = strcasecmp(a.cheminDossier, b.cheminDossier);
  if (c != 0) return c < 0;
  if (a.ordre != b.ordre) return a.ordre > b.ordre;
  c = strcasecmp(a.nomFichier, b.nomFichier);
  if (c != 0) return c < 0;
  c = strcasecmp(a.nom, b.nom);
  if (c != 0) return c < 0;
  return a.index < b.index;
}

// Folders with the same parent come out next to each other, higher order first. The old positions
// pa and pb settle what is left, so distinct folders do not compare equal.
bool AvantDossier(const DossierNavigateur& a, const DossierNavigateur& b, int16_t pa, int16_t pb) {
  if (a.parent != b.parent) return a.parent > b.parent;
  if (a.ordre != b.ordre) return a.ordre > b.ordre;
  const int c = strcasecmp(a.chemin, b.chemin);
  if (c != 0) return c < 0;
  return pa < pb;
}

// Entries renumbered within each folder: the first of a folder gets the highest number.
void NumeroteEntrees(NavigateurFichiers* b) {
  EntreeNavigateur* e = EntreesNav(b);
  // Goes backwards, adding one while the next entry has the same folder and starting again at 0
  // otherwise. Three entries of one folder get 2, 1, 0, which AvantEntree sorts back into the same
  // order.
  for (int16_t i = static_cast<int16_t>(b->nbEntrees - 1); i >= 0; --i)
    e[i].ordre = i + 1 < b->nbEntrees && e[i + 1].dossier == e[i].dossier ? static_cast<int16_t>(e[i + 1].ordre + 1) : 0;
}

// Clears the bytes directly, so the record must keep to plain fields without constructors.
void Efface(NavigateurFichiers* b) { std::memset(static_cast<void*>(b), 0, sizeof *b); }

}  // namespace

// Set-up and life cycle.

bool InitNavigateurFichiers(DialogPtr dialog, int16_t item, NavigateurFichiers* browser, DialogItemProc draw,
                            int16_t firstVolume, int32_t firstFolder, int16_t secondVolume, int32_t secondFolder,
                            FiltreNavigateurProc filter, TraducteurDossierProc translator,
                            ExtraEntreeNavigateurProc entryExtra, bool renameAllowed, bool recursive,
                            bool sortByDate, bool showEmptyFolders) {
  if (browser == nullptr) return true;
  PushPath("InitNavigateurFichiers");
  // The old contents are overwritten, not released. A browser already in use must go through
  // LibereNavigateur first, as RescanneNavigateur does.
  Efface(browser);
  NavigateurFichiers* b = browser;
  b->dialog = dialog;
  b->item = item;
  // Zero would mean the first entry, so no selection has to be set explicitly.
  b->selection = -1;
  b->dessinItem = draw;
  b->volumeApplication = firstVolume;
  b->dossierApplication = firstFolder;
  b->volumeUtilisateur = secondVolume;
  b->dossierUtilisateur = secondFolder;
  b->filtre = filter;
  b->traducteur = translator;
  b->extraEntree = entryExtra;
  b->renommage = renameAllowed ? 1 : 0;
  b->recursif = recursive ? 1 : 0;
  b->triDate = sortByDate ? 1 : 0;
  b->dossiersVides = showEmptyFolders ? 1 : 0;
  b->entrees = IxelNewHandle(0, FourCC("TMod"));
  b->dossiers = IxelNewHandle(0, FourCC("TMoc"));
  if (dialog != nullptr && draw != nullptr) DefAfficheItem(dialog, item, draw);
  if (gNav.dictionnaire != nullptr) LibereDictionnaire(gNav.dictionnaire);
  // The scan adds the dictionaries of the roots to this private copy, which is released at the
  // end.
  gNav.dictionnaire = DupliqueDictionnaire(false);
  // If a table could not be allocated, the browser stays empty, and the function still returns
  // true.
  if (b->entrees != nullptr && b->dossiers != nullptr) {
    ScanneRacine(b, firstVolume, firstFolder, false);
    // The user root comes second so that its files replace application files of the same path and
    // name.
    ScanneRacine(b, secondVolume, secondFolder, true);
    TrieNavigateur(b, sortByDate);
    // Must follow the sort, because the numbers record the order the entries stand in now.
    NumeroteEntrees(b);
  }
  b->glisse = 1;
  PopPath("InitNavigateurFichiers");
  if (gNav.dictionnaire != nullptr) LibereDictionnaire(gNav.dictionnaire);
  gNav.dictionnaire = nullptr;
  return true;
}

// Entry indexes change here, so list rows made earlier no longer match until
// AfficheLignesNavigateur rebuilds them. A selected folder needs no care, as its row id comes from
// the folder id.
void TrieNavigateur(NavigateurFichiers* b, bool sortByDate) {
  if (b == nullptr) return;
  if (EntreeNavigateur* e = EntreesNav(b)) {
    const bool suitEntree = b->selection >= 0 && b->selection < kIdLigneDossier;
    for (int16_t i = 0; i < b->nbEntrees; ++i) {
      e[i].index = i;
      // The mark travels with the record through the sort and shows afterwards where the selected
      // entry went. The index set just above is the last sort key.
      e[i].marque = suitEntree && i == b->selection ? 1 : 0;
    }
    std::vector<EntreeNavigateur> v(e, e + b->nbEntrees);
    std::sort(v.begin(), v.end(),
              [sortByDate](const EntreeNavigateur& x, const EntreeNavigateur& y) { return AvantEntree(x, y, sortByDate); });
    for (int16_t i = 0; i < b->nbEntrees; ++i) {
      e[i] = v[static_cast<size_t>(i)];
      e[i].index = i;
      if (suitEntree && e[i].marque) b->selection = i;
      e[i].marque = 0;
    }
  }
  if (DossierNavigateur* d = DossiersNav(b)) {
    // Positions are sorted instead of records because AvantDossier needs them to settle ties. Ids
    // stay in the records, so the links from entries and subfolders remain valid.
    std::vector<int16_t> ordre(static_cast<size_t>(b->nbDossiers));
    for (int16_t i = 0; i < b->nbDossiers; ++i) ordre[static_cast<size_t>(i)] = i;
    std::sort(ordre.begin(), ordre.end(), [d](int16_t x, int16_t y) { return AvantDossier(d[x], d[y], x, y); });
    std::vector<DossierNavigateur> v;
    for (int16_t i : ordre) v.push_back(d[i]);
    std::copy(v.begin(), v.end(), d);
  }
}

// The blocks and previews go before the tables that hold their pointers. The list is disposed of
// too, unless the caller has detached it. The cleared record has selection 0, not -1.
void LibereNavigateur(NavigateurFichiers* b) {
  if (b == nullptr) return;
  for (int16_t i = 0; i < b->nbEntrees && b->entrees != nullptr; ++i) LibereEntree(&EntreesNav(b)[i]);
  for (int16_t i = 0; i < b->nbDossiers && b->dossiers != nullptr; ++i)
    DossiersNav(b)[i].bloc = IxelDisposePtr(DossiersNav(b)[i].bloc);
  IxelDisposeHandle(b->entrees);
  IxelDisposeHandle(b->dossiers);
  if (b->liste != nullptr) DisposeListe(&b->liste);
  Efface(b);
}

// Entries.

int16_t NombreEntreesNavigateur(const NavigateurFichiers* b) { return b != nullptr && b->entrees ? b->nbEntrees : 0; }

// The copy shares its block and preview with the table, which still owns them. A bad index gives a
// zeroed record.
bool GetEntreeNavigateur(const NavigateurFichiers* b, int16_t index, EntreeNavigateur* out) {
  if (out == nullptr) return false;
  if (!DansTable(b, index)) {
    *out = EntreeNavigateur{};
    return false;
  }
  *out = EntreesNav(b)[index];
  return true;
}

// The buffer must hold kIxelPathBufferSize characters. The root comes from the entry and not from
// its folder, because one folder can hold files from both roots.
bool CheminDossierEntreeNavigateur(const NavigateurFichiers* b, int16_t index, char* path) {
  if (path == nullptr) return false;
  path[0] = 0;
  if (!DansTable(b, index)) return false;
  const EntreeNavigateur& e = EntreesNav(b)[index];
  const int32_t racine = e.utilisateur ? b->dossierUtilisateur : b->dossierApplication;
  char dossier[kIxelPathBufferSize] = "";
  if (racine <= 0 || GetFolderPathByID(e.utilisateur ? b->volumeUtilisateur : b->volumeApplication, racine, dossier) ==
                         nullptr || dossier[0] == 0)
    return false;
  const DossierNavigateur* d = DossierDeId(b, e.dossier);
  // The folder's path is preferred because MajChemins updates it when folders move; the entry's
  // own copy serves when the folder is not found.
  const char* relatif = d != nullptr ? d->chemin : e.cheminDossier;
  const size_t n = std::strlen(dossier);
  const char s = GetPathSeparator();
  // Avoids a doubled separator: "/data/" and "/drums/" give "/data/drums/".
  if (n > 0 && dossier[n - 1] == s && relatif[0] == s) ++relatif;
  // snprintf returns the full length wanted, so a path that had to be cut counts as a failure.
  return static_cast<size_t>(std::snprintf(path, kIxelPathBufferSize, "%s%s", dossier, relatif)) < kIxelPathBufferSize;
}

// Folder paths end with a separator, so the file name is simply appended. firstRoot becomes true
// for a file of the application root.
bool CheminEntreeNavigateur(const NavigateurFichiers* b, int16_t index, char* path, bool* firstRoot) {
  if (firstRoot != nullptr) *firstRoot = false;
  if (!CheminDossierEntreeNavigateur(b, index, path)) return false;
  const EntreeNavigateur& e = EntreesNav(b)[index];
  if (firstRoot != nullptr) *firstRoot = !e.utilisateur;
  const size_t n = std::strlen(path);
  if (n + std::strlen(e.nomFichier) >= kIxelPathBufferSize) {
    path[0] = 0;
    return false;
  }
  std::strcat(path, e.nomFichier);
  return true;
}

bool SetSuffixeEntreeNavigateur(NavigateurFichiers* b, int16_t index, const char* text) {
  if (!DansTable(b, index)) return false;
  Copie(EntreesNav(b)[index].suffixe, sizeof EntreeNavigateur::suffixe, text);
  return true;
}

void SupprimeEntreeNavigateur(NavigateurFichiers* b, int16_t index) {
  if (!DansTable(b, index)) return;
  RetireEntree(b, index);
  // The selection moves back by one when the removed entry is the selected one or stands before
  // it. With 3 selected, removing 1 or 3 gives 2; removing a selected entry 0 gives -1.
  if (b->selection >= 0 && b->selection < kIdLigneDossier && index <= b->selection) --b->selection;
}

// The entry goes at the end of the table without sorting, so the returned index holds until the
// next sort or removal.
int16_t AjouteEntreeNavigateur(NavigateurFichiers* b, const EntreeNavigateur* entry) {
  if (b == nullptr || entry == nullptr) return -1;
  return AjouteEntree(b, *entry);
}

// The table takes over the block and releases the old one. Setting the same block again must not
// free it, hence the comparison.
void SetBlocEntreeNavigateur(NavigateurFichiers* b, int16_t index, Ptr block) {
  if (!DansTable(b, index)) return;
  EntreeNavigateur& e = EntreesNav(b)[index];
  if (e.bloc != block) IxelDisposePtr(e.bloc);
  e.bloc = block;
}

void SetApercuEntreeNavigateur(NavigateurFichiers* b, int16_t index, PortRecord* preview) {
  if (!DansTable(b, index)) return;
  EntreeNavigateur& e = EntreesNav(b)[index];
  if (e.apercu != nullptr && e.apercu != preview) DisposePort(e.apercu);
  e.apercu = preview;
}

// -1 means either that no entry has this name or that the entry has no row at present.
int16_t LigneEntreeParNomNavigateur(const NavigateurFichiers* b, const char* fileName) {
  if (fileName == nullptr) return -1;
  for (int16_t i = 0; i < NombreEntreesNavigateur(b); ++i)
    if (std::strcmp(EntreesNav(b)[i].nomFichier, fileName) == 0) return EntreesNav(b)[i].ligne;
  return -1;
}

int16_t IndexEntreeParCleNavigateur(const NavigateurFichiers* b, int32_t key) {
  for (int16_t i = 0; i < NombreEntreesNavigateur(b); ++i)
    if (EntreesNav(b)[i].cle == key) return i;
  return -1;
}

// An index or folder that is not found counts as depth 1.
int16_t ProfondeurEntreeNavigateur(const NavigateurFichiers* b, int16_t index) {
  if (!DansTable(b, index)) return 1;
  const DossierNavigateur* d = DossierDeId(b, EntreesNav(b)[index].dossier);
  return d != nullptr ? d->profondeur : 1;
}

// Folders.

int16_t NombreDossiersNavigateur(const NavigateurFichiers* b) { return b != nullptr && b->dossiers ? b->nbDossiers : 0; }

// Takes a position in the table, not a folder id; the two differ once the folders are sorted.
bool GetDossierNavigateur(const NavigateurFichiers* b, int16_t position, DossierNavigateur* out) {
  if (out == nullptr) return false;
  if (position < 0 || position >= NombreDossiersNavigateur(b)) {
    *out = DossierNavigateur{};
    return false;
  }
  *out = DossiersNav(b)[position];
  return true;
}

// Accepts a plain folder id or a list row id: kIdLigneDossier + 3 and 3 find the same folder. The
// position returned holds until the next sort or deletion.
int16_t IndexDossierNavigateur(const NavigateurFichiers* b, int16_t id) {
  if (id >= kIdLigneDossier) id = static_cast<int16_t>(id - kIdLigneDossier);
  for (int16_t i = 0; i < NombreDossiersNavigateur(b); ++i)
    if (DossiersNav(b)[i].id == id) return i;
  return -1;
}

// Returns the folder's id, not its position. Case is ignored, which lets differently written
// folders of the two roots merge.
int16_t DossierParCheminNavigateur(const NavigateurFichiers* b, const char* path) {
  if (path == nullptr) return -1;
  for (int16_t i = 0; i < NombreDossiersNavigateur(b); ++i)
    if (EgalSansCasseNav(DossiersNav(b)[i].chemin, path)) return DossiersNav(b)[i].id;
  return -1;
}

// When the path exists already, the other arguments are ignored and the folder keeps its names,
// depth and parent.
int16_t TrouveOuAjouteDossierNavigateur(NavigateurFichiers* b, const char* path, const char* diskName,
                                        const char* shownName, int16_t depth, int16_t parent, bool user) {
  const int16_t id = DossierParCheminNavigateur(b, path);
  return id >= 0 ? id : AjouteDossierNavigateur(b, path, diskName, shownName, depth, parent, user);
}

int16_t AjouteDossierNavigateur(NavigateurFichiers* b, const char* path, const char* diskName, const char* shownName,
                                int16_t depth, int16_t parent, bool user) {
  if (b == nullptr || b->dossiers == nullptr) return -1;
  const int16_t n = b->nbDossiers;
  const int32_t taille = static_cast<int32_t>(n + 1) * static_cast<int32_t>(sizeof(DossierNavigateur));
  if (n >= kMaxDossiers) return -1;
  IxelSetHandleSize(b->dossiers, taille);
  if (IxelGetHandleSize(b->dossiers) != taille) return -1;
  b->nbDossiers = static_cast<int16_t>(n + 1);
  DossierNavigateur d{};
  // The id is the old count, which is free because ids run from 0 without gaps;
  // SupprimeDossierNavigateur renumbers them to keep it so.
  d.id = n;
  d.parent = parent;
  // Roots start open, or the list would show nothing of them. Other folders start closed.
  d.ouvert = parent < 0 ? 1 : 0;
  d.profondeur = depth;
  Copie(d.chemin, sizeof d.chemin, path);
  Copie(d.nomDisque, sizeof d.nomDisque, diskName);
  Copie(d.nom, sizeof d.nom, shownName);
  d.utilisateur = user ? 1 : 0;
  DossiersNav(b)[n] = d;
  return n;
}

// Looks at direct contents only: a folder that holds just an empty subfolder is not empty.
bool DossierVideNavigateur(const NavigateurFichiers* b, int16_t id) {
  for (int16_t i = 0; i < NombreEntreesNavigateur(b); ++i)
    if (EntreesNav(b)[i].dossier == id) return false;
  for (int16_t i = 0; i < NombreDossiersNavigateur(b); ++i)
    if (DossiersNav(b)[i].parent == id) return false;
  return true;
}

namespace {
// Adds to the values passed in, so the caller sets them to zero first. Either pointer may be null.
// The level limit ends the recursion if parent links loop.
void CompteDossier(const NavigateurFichiers* b, int16_t id, int32_t* count, int64_t* size, int niveau) {
  for (int16_t i = 0; i < NombreEntreesNavigateur(b); ++i)
    if (EntreesNav(b)[i].dossier == id) {
      if (count != nullptr) ++*count;
      if (size != nullptr) *size += EntreesNav(b)[i].taille;
    }
  if (niveau > NombreDossiersNavigateur(b)) return;
  for (int16_t i = 0; i < NombreDossiersNavigateur(b); ++i)
    if (DossiersNav(b)[i].parent == id && DossiersNav(b)[i].id != id)
      CompteDossier(b, DossiersNav(b)[i].id, count, size, niveau + 1);
}
}  // namespace

void CompteFichiersDossierNavigateur(const NavigateurFichiers* b, const DossierNavigateur* folder, int32_t* count,
                                     int64_t* size) {
  if (folder != nullptr) CompteDossier(b, folder->id, count, size, 0);
}

void OuvreParentsDossierNavigateur(NavigateurFichiers* b, int16_t id) {
  // Opens the folder itself and then each parent up to the root. The counter ends the walk if the
  // links loop. Only flags change, so the rows still have to be rebuilt.
  for (int16_t n = 0, i = IndexDossierNavigateur(b, id); i >= 0 && n <= b->nbDossiers; ++n) {
    DossierNavigateur& d = DossiersNav(b)[i];
    d.ouvert = 1;
    i = d.parent >= 0 ? IndexDossierNavigateur(b, d.parent) : static_cast<int16_t>(-1);
  }
}

namespace {
// Rebuilds the paths below a folder from its own path, which must already be right: parent "/a/"
// and disk name "b" give "/a/b/". For the starting folder only the depth is set.
void MajChemins(NavigateurFichiers* b, int16_t id, int16_t depth, int niveau) {
  const int16_t i = IndexDossierNavigateur(b, id);
  if (i < 0 || niveau > b->nbDossiers) return;
  DossiersNav(b)[i].profondeur = depth;
  for (int16_t j = 0; j < b->nbDossiers; ++j) {
    DossierNavigateur& enfant = DossiersNav(b)[j];
    if (enfant.parent != id || enfant.id == id) continue;
    char chemin[sizeof enfant.chemin];
    const DossierNavigateur& parent = DossiersNav(b)[i];
    // Built in a separate buffer, so a path that is too long leaves that child and everything
    // below it as they were.
    if (static_cast<size_t>(std::snprintf(chemin, sizeof chemin, "%s%s/", parent.chemin, enfant.nomDisque)) >=
        sizeof chemin)
      continue;
    std::memcpy(enfant.chemin, chemin, sizeof chemin);
    MajChemins(b, enfant.id, static_cast<int16_t>(depth + 1), niveau + 1);
  }
}
}  // namespace

void MajCheminsDossiersNavigateur(NavigateurFichiers* b, int16_t id, int16_t depth) { MajChemins(b, id, depth, 0); }

// Takes positions, not ids, and renumbers the folders that share the moved one's parent. The table
// is not reordered here; the next TrieNavigateur applies the new numbers.
void DeplaceDossierNavigateur(NavigateurFichiers* b, int16_t moved, int16_t target, bool above,
                              NotifieDossierNavigateurProc notify) {
  const int16_t n = NombreDossiersNavigateur(b);
  if (moved < 0 || moved >= n || target < 0 || target >= n || moved == target) return;
  DossierNavigateur* d = DossiersNav(b);
  const int16_t parent = d[moved].parent;
  // Notifies only on a real change, possibly twice for the moved folder. The pointer d is kept
  // across the calls, so the callback must not resize the folder table.
  auto Pose = [&](int16_t i, int16_t ordre) {
    if (d[i].ordre == ordre) return;
    d[i].ordre = ordre;
    if (notify != nullptr) notify(&d[i]);
  };
  Pose(moved, 9999);
  int16_t numero = 0;
  // Runs from the last sibling to the first because a higher number sorts earlier. For A, B, C
  // with C dropped above A, B gets 0, A gets 1 and C gets 2, which sorts as C, A, B.
  for (int16_t i = static_cast<int16_t>(n - 1); i >= 0; --i) {
    if (i == moved || d[i].parent != parent) continue;
    if (i != target) {
      Pose(i, numero++);
      continue;
    }
    Pose(above ? target : moved, numero);
    Pose(above ? moved : target, static_cast<int16_t>(numero + 1));
    numero = static_cast<int16_t>(numero + 2);
  }
}

// Changes the flag only; the list shows it after the next rebuild.
void SetOuvertDossierNavigateur(NavigateurFichiers* b, int16_t id, bool open) {
  const int16_t i = IndexDossierNavigateur(b, id);
  if (i >= 0) DossiersNav(b)[i].ouvert = open ? 1 : 0;
}

// Takes over the block and frees the one it replaces, unless it is the same block.
void SetBlocDossierNavigateur(NavigateurFichiers* b, int16_t id, Ptr block) {
  const int16_t i = IndexDossierNavigateur(b, id);
  if (i < 0) return;
  DossierNavigateur& d = DossiersNav(b)[i];
  if (d.bloc != block) IxelDisposePtr(d.bloc);
  d.bloc = block;
}

// Deletes the folder at a position with all its subfolders and their entries, then closes the gaps
// in the ids. Entries, parents and the selection are all moved to the new ids, so ids kept by a
// caller may be out of date afterwards.
void SupprimeDossierNavigateur(NavigateurFichiers* b, int16_t position) {
  const int16_t n = NombreDossiersNavigateur(b);
  if (position < 0 || position >= n) return;
  DossierNavigateur* d = DossiersNav(b);
  for (int16_t i = 0; i < n; ++i) d[i].marque = 0;
  d[position].marque = 1;
  // Passes repeat until one marks nothing new, because sorting can place a subfolder before its
  // parent. The marks must stay until the records are removed.
  for (bool encore = true; encore;) {
    encore = false;
    for (int16_t i = 0; i < n; ++i) {
      if (d[i].marque || d[i].parent < 0) continue;
      const int16_t p = IndexDossierNavigateur(b, d[i].parent);
      if (p >= 0 && d[p].marque) {
        d[i].marque = 1;
        encore = true;
      }
    }
  }
  // Old id to new id: -1 for the marked folders, else the unmarked folders of lower id.
  Ptr table = IxelNewPtr(static_cast<int32_t>(n) * 2, FourCC("luth"));
  // Nothing has been removed yet, so without the table the folders and entries stay as they are.
  if (table == nullptr) return;
  int16_t* nouveau = reinterpret_cast<int16_t*>(table);
  for (int16_t id = 0; id < n; ++id) {
    const int16_t p = IndexDossierNavigateur(b, id);
    if (p < 0 || d[p].marque) {
      nouveau[id] = -1;
      continue;
    }
    int16_t rang = 0;
    for (int16_t j = 0; j < n; ++j)
      if (!d[j].marque && d[j].id < id) ++rang;
    // With ids 0 to 4 and folder 2 deleted along with its child 3, the new ids are 0, 1, -1, -1,
    // 2.
    nouveau[id] = rang;
  }
  auto Nouveau = [&](int16_t id) { return id >= 0 && id < n ? nouveau[id] : static_cast<int16_t>(-1); };
  const int16_t choisie = b->selection;
  // Follows a selected entry by index; a selected folder is converted through the id table below.
  int16_t suivie = choisie >= kIdLigneDossier ? static_cast<int16_t>(-1) : choisie;
  // Goes backwards so that a removal does not shift entries still to be visited. With entry 7
  // selected, removing entries 5 and 2 leaves 5 selected.
  for (int16_t i = static_cast<int16_t>(b->nbEntrees - 1); i >= 0; --i) {
    EntreeNavigateur& e = EntreesNav(b)[i];
    const int16_t id = Nouveau(e.dossier);
    // Entries that had no folder to begin with are kept, with -1 as their folder.
    if (id < 0 && e.dossier >= 0) {
      if (suivie == i) suivie = -1;
      else if (suivie > i) --suivie;
      RetireEntree(b, i);
    } else {
      e.dossier = id;
    }
  }
  if (choisie >= kIdLigneDossier) {
    const int16_t id = Nouveau(static_cast<int16_t>(choisie - kIdLigneDossier));
    b->selection = id >= 0 ? static_cast<int16_t>(kIdLigneDossier + id) : static_cast<int16_t>(-1);
  } else {
    b->selection = suivie;
  }
  // Also backwards: a removal moves down only records already renumbered, so each surviving folder
  // is converted once.
  for (int16_t i = static_cast<int16_t>(n - 1); i >= 0; --i) {
    // The table may have moved when the previous step shrank it.
    d = DossiersNav(b);
    if (d[i].marque) {
      d[i].bloc = IxelDisposePtr(d[i].bloc);
      std::memmove(&d[i], &d[i + 1], sizeof(DossierNavigateur) * static_cast<size_t>(b->nbDossiers - i - 1));
      --b->nbDossiers;
      IxelSetHandleSize(b->dossiers, static_cast<int32_t>(b->nbDossiers) * static_cast<int32_t>(sizeof(DossierNavigateur)));
    } else {
      d[i].id = Nouveau(d[i].id);
      if (d[i].parent >= 0) d[i].parent = Nouveau(d[i].parent);
    }
  }
  IxelDisposePtr(table);
}

// Starts over after each deletion, since positions and ids have shifted and the parent may now be
// empty as well. A root with nothing in it is removed too.
void SupprimeDossiersVidesNavigateur(NavigateurFichiers* b) {
  for (bool encore = true; encore;) {
    encore = false;
    for (int16_t i = 0; i < NombreDossiersNavigateur(b) && !encore; ++i)
      if (DossierVideNavigateur(b, DossiersNav(b)[i].id)) {
        SupprimeDossierNavigateur(b, i);
        encore = true;
      }
  }
}

// Outside a scan there is no dictionary, and the name comes back unchanged in the shared buffer,
// which the next such call overwrites. Callers that keep the text must copy it, as ScanneDossier
// does.
const char* TraduitNomDossier(const char* diskName) {
  if (gNav.dictionnaire == nullptr) {
    Copie(gNav.traduction, sizeof gNav.traduction, diskName);
    return gNav.traduction;
  }
  return TraduitTexteDictionnaire(diskName != nullptr ? diskName : "", gNav.dictionnaire, false);
}
