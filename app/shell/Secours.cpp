#include "app/shell/Secours.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/shell/CommandesFichier.h"
#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/editing/EtapesAnnulation.h"
#include "engine/files/Chargement.h"
#include "engine/files/EcritureNative.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/VersionApplication.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/Document.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr char kListe[] = "emergency_activated.txt";
constexpr char kVersion[] = "2.0";
constexpr char kPrefixeCopie[] = "SOS-";
constexpr int16_t kListeNomsEtapes = 1002;
constexpr int32_t kDossiersMax = 100;
constexpr uint64_t kMagicFlottante = 0x666C6F74;  // 'flot'

std::string Joint(const std::string& folder, const char* name) {
  std::string chemin;
  chemin.reserve(folder.size() + std::strlen(name) + 1);
  chemin.append(folder).append(1, '/').append(name);
  return chemin;
}

// The documents folder's path (ending in '/'); false before start-up has located it.
bool CheminDocuments(std::string* out) {
  char path[kIxelPathBufferSize];
  PushPath("");
  bool ok = VaDossierDocuments() == noErr && GetCurrentDirPath(path, sizeof path) != nullptr;
  PopPath("");
  if (!ok) return false;
  *out = path;
  if (out->empty() || out->back() != '/') out->push_back('/');
  return true;
}

// Emergency folder n (0 the first): documents/SOS/<product>[-n+1].
bool DossierSecours(int32_t n, std::string* out) {
  std::string documents;
  if (!CheminDocuments(&documents)) return false;
  char produit[256];
  CopieNomProduit(produit, sizeof produit);
  for (char* c = produit; *c; ++c)
    if (static_cast<unsigned char>(*c) < '!') *c = '_';
  char suffixe[16] = "";
  if (n > 0) std::snprintf(suffixe, sizeof suffixe, "-%d", n + 1);
  out->assign(documents).append("SOS/").append(produit).append(suffixe);
  return true;
}

bool AListe(const std::string& folder) { return FileExists(Joint(folder, kListe).c_str()); }

// The emergency folders that hold a list, in order.
std::vector<std::string> DossiersAvecListe() {
  std::vector<std::string> dossiers;
  for (int32_t n = 0; n < kDossiersMax; ++n) {
    std::string d;
    if (!DossierSecours(n, &d)) break;
    if (AListe(d)) dossiers.push_back(d);
  }
  return dossiers;
}

// ---- Writing the list ----

struct Ecriture {
  std::string dossier{'.'};  // where the list and the copies go (the current folder when none could be made)
  int32_t compteur = 0;
};

// Appends one record; the result of closing the list, 0 when it cannot be opened.
int EcritEntreeSecours(const Ecriture& e, const char* copie, bool cachee, const char* type, const char* titre,
                       int32_t format, const char* dossier, const char* nom, const char* info, const Rect* rect,
                       bool charge) {
  FILE* f = OpenFileExact(Joint(e.dossier, kListe).c_str(), "a");
  if (f == nullptr) return 0;
  std::fprintf(f, "\nFILE %s\n", copie);
  std::fprintf(f, "TYPE %s\n", type);
  if (cachee) std::fputs("HIDE 1\n", f);
  if (titre && titre[0]) std::fprintf(f, "TITL %s\n", titre);
  if (format >= 0) std::fprintf(f, "FRMT %d\n", format);
  if (dossier && dossier[0]) std::fprintf(f, "PATH %s\n", dossier);
  if (nom && nom[0]) std::fprintf(f, "NAME %s\n", nom);
  if (info && info[0]) std::fprintf(f, "INFO %s\n", info);
  if (rect) std::fprintf(f, "RECT %d %d %d %d\n", rect->left, rect->top, rect->right, rect->bottom);
  if (charge) std::fputs("LOAD 1\n", f);
  return std::fclose(f);
}

// A list line holds one line: line ends inside titles and labels become blanks.
std::string UneLigne(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

// The document's undo and redo steps, in slot order.
std::string InfoEtapes(DocumentPartition* doc) {
  std::string info;
  if (doc->undoSlots == nullptr) return info;
  for (int16_t i = 0; i < doc->undoSlotCount; ++i) {
    const EtapeAnnulation& e = doc->undoSlots[i];
    if (e.state != EtapeAnnuler && e.state != EtapeRefaire) continue;
    info += e.state == EtapeAnnuler ? "UNDO " : "REDO ";
    info += GetChaineListe(kListeNomsEtapes, e.nameNumber);
    info += e.name;
    info += " / ";
  }
  return UneLigne(info.c_str());
}

struct FenetreSecours {
  WindowPtr w = nullptr;
  DocumentPartition* doc = nullptr;
  bool cachee = false;
  bool charge = false;  // the copy holds changes the own file lacks
  bool copie = false;   // a copy is written
};

// The window's title for the list, as the Windows menu shows it.
std::string TitreSecours(WindowPtr w) {
  char titre[256] = "";
  DocumentPartition* doc = nullptr;
  if (!TitreFenetrePourMenu(w, titre, &doc)) return "<unavailable>";
  if (titre[0] != 0) return UneLigne(titre);
  if (GetMagicWindow(w) == kMagicFlottante) {
    char nom[256] = "";
    GetWTitleText(w, nom);
    if (nom[0] == 0) return "(unknown)";
    char texte[300];
    std::snprintf(texte, sizeof texte, "%s (%d)", nom, w->windowKind);
    return UneLigne(texte);
  }
  return "<no name>";
}

// Writes the document's native copy at path through a temporary file; false on failure.
bool EcritCopie(DocumentPartition* doc, const std::string& path) {
  const std::string temporaire = path + ".tmp";
  if (!OuvreFichier(temporaire.c_str(), "wb")) return false;
  bool ok = WriteNativeScore(doc, false, 0, 0, false, true);
  if (CloseFile() != 0) ok = false;
  if (ok) ok = RenameFileByPath(temporaire.c_str(), path.c_str()) == 0;
  if (!ok) DeleteFileByPath(temporaire.c_str());
  return ok;
}

void EcritFenetre(Ecriture& e, const FenetreSecours& f) {
  Rect bornes{};
  GetWindowStructureRect(f.w, &bornes);
  const std::string titre = TitreSecours(f.w);
  if (f.doc == nullptr) {
    const char* type = GetMagicWindow(f.w) == kMagicFlottante ? "Palette" : "Other";
    EcritEntreeSecours(e, "", f.cachee, type, titre.c_str(), -1, "", "", "", &bornes, false);
    return;
  }
  char dossier[sizeof f.doc->path + 1] = "", nom[sizeof f.doc->path] = "";
  if (f.doc->path[0] != 0) SplitPath(f.doc->path, dossier, nom);
  if (dossier[0] != 0) std::strcat(dossier, "/");
  const std::string info = InfoEtapes(f.doc);
  std::string copie;
  if (f.copie) {
    char n[64];
    std::snprintf(n, sizeof n, "%s%d.vor", kPrefixeCopie, e.compteur);
    if (EcritCopie(f.doc, Joint(e.dossier, n))) {
      copie = n;
      e.compteur++;
    }
  }
  // Changes without their copy cannot come back: such a window is left out.
  if (f.charge && copie.empty()) return;
  EcritEntreeSecours(e, copie.c_str(), f.cachee, "Document", titre.c_str(), f.doc->fileKind, dossier, nom,
                     info.c_str(), &bornes, f.charge);
}

// A new emergency folder: the first of the names that does not exist yet.
bool CreeDossierSecours(std::string* out) {
  std::string premier;
  if (!DossierSecours(0, &premier)) return false;
  std::string sos = premier.substr(0, premier.rfind('/'));
  if (!IsFolder(sos.c_str()) && MakeFolderPath(sos.c_str()) == 0) return false;
  for (int32_t n = 0; n < kDossiersMax; ++n) {
    std::string d;
    if (!DossierSecours(n, &d)) return false;
    if (MakeNewFolder(d.c_str()) == 0) {
      *out = d;
      return true;
    }
  }
  return false;
}

// ---- Reading the list ----

bool LitLigne(FILE* f, std::string* ligne) {
  ligne->clear();
  int c = std::fgetc(f);
  if (c == EOF) return false;
  for (; c != EOF && c != '\n' && c != '\r'; c = std::fgetc(f)) ligne->push_back(static_cast<char>(c));
  return true;
}

// What became of a record at the restore.
enum class Issue { Rendue, Ignoree, Echouee };

Issue RestaureEntreeSecours(const std::string& folder, const EntreeSecours& r) {
  const std::string fichier = ValeurSecours(r, "FILE");
  const std::string chemin = ValeurSecours(r, "PATH");
  const std::string nom = ValeurSecours(r, "NAME");
  const std::string type = ValeurSecours(r, "TYPE");
  const int32_t format = static_cast<int32_t>(std::strtol(ValeurSecours(r, "FRMT").c_str(), nullptr, 10));
  const bool charge = ValeurSecours(r, "LOAD").compare(0, 1, "1") == 0;
  if (ValeurSecours(r, "HIDE") == "1" || type != "Document") return Issue::Ignoree;
  // A copy lies in the emergency folder itself: a name with a folder in it is no copy of ours.
  if (fichier.find('/') != std::string::npos) return Issue::Ignoree;
  if (charge && !fichier.empty()) {
    const std::string copie = Joint(folder, fichier.c_str());
    if (!FileExists(copie.c_str())) return Issue::Ignoree;
    DocumentPartition* doc = CreeFenetreDocument(0);
    if (doc == nullptr) return Issue::Echouee;
    if (!OuvreDocumentFichier(doc, copie.c_str())) {
      FermeDocument(doc);
      return Issue::Echouee;
    }
    std::snprintf(doc->path, sizeof doc->path, "%s", nom.empty() ? "" : (chemin + nom).c_str());
    NoteDossierDocument(doc);
    doc->fileKind = format;
    MajTitreFenetre(doc);
    ActiveDocument(doc, nullptr);
    return Issue::Rendue;
  }
  if (nom.empty()) return Issue::Ignoree;
  const std::string propre = chemin + nom;
  if (!FileExists(propre.c_str())) return Issue::Ignoree;
  return OuvreFichierNouvelleFenetre(propre.c_str()) ? Issue::Rendue : Issue::Echouee;
}

// Every copy the records name, deleted.
void SupprimeCopies(const std::string& folder, const std::vector<EntreeSecours>& records) {
  for (const EntreeSecours& r : records) {
    const std::string fichier = ValeurSecours(r, "FILE");
    if (!fichier.empty() && fichier.find('/') == std::string::npos) DeleteFileByPath(Joint(folder, fichier.c_str()).c_str());
  }
}

// The list of another version is deleted; its copies stay.
void SupprimeListe(const std::string& folder) {
  const std::string liste = Joint(folder, kListe);
  if (DeleteFileByPath(liste.c_str()) != 0) EcritJournal("EmergencyClear: Can't delete '%s'\n", kListe);
  RemoveFolder(folder.c_str());
}

// Writes the kept records as the folder's new list (through a temporary file).
bool RecritListe(const std::string& folder, const std::vector<EntreeSecours>& records) {
  const std::string liste = Joint(folder, kListe), temporaire = liste + ".tmp";
  FILE* f = OpenFileExact(temporaire.c_str(), "w");
  if (f == nullptr) return false;
  std::fprintf(f, "%s\n", kVersion);
  for (const EntreeSecours& r : records) {
    std::fputc('\n', f);
    for (const auto& [cle, valeur] : r) std::fprintf(f, "%s %s\n", cle.c_str(), valeur.c_str());
  }
  const bool ok = std::fclose(f) == 0 && RenameFileByPath(temporaire.c_str(), liste.c_str()) == 0;
  if (!ok) DeleteFileByPath(temporaire.c_str());
  return ok;
}

}  // namespace

void EmergencySave(const char* report) {
  Ecriture e;
  std::string dossier;
  if (CreeDossierSecours(&dossier)) e.dossier.swap(dossier);
  if (FILE* f = OpenFileExact(Joint(e.dossier, kListe).c_str(), "w")) {
    std::fprintf(f, "%s\n", kVersion);
    std::fclose(f);
  }
  EcritEntreeSecours(e, "crash.log", true, "Crash Data", "", -1, "", "", "", nullptr, false);
  if (FILE* f = OpenFileExact(Joint(e.dossier, "crash.log").c_str(), "wb")) {
    if (report != nullptr) std::fwrite(report, 1, std::strlen(report), f);
    std::fclose(f);
  }
  EcritEntreeSecours(e, "screen.png", true, "Screen Capture", "", -1, "", "", "", nullptr, false);
  SaveScreenImage(Joint(e.dossier, "screen.png").c_str());

  std::vector<FenetreSecours> fenetres;  // front to back
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow) {
    FenetreSecours f;
    f.w = w;
    f.cachee = !w->visible;
    DocumentPartition* doc = GetMagicWindow(w) == kMagicFenetreDocument ? DocumentDeFenetre(w) : nullptr;
    if (doc != nullptr && doc->kind == 0) {
      f.doc = doc;
      f.charge = (doc->modified || doc->path[0] == 0) && !IsEditionProtegee(doc, false);
    }
    fenetres.push_back(f);
  }
  // Departs from walking back to front with every score taking a slot: the copies go first
  // to the shown windows with changes, then hidden ones with changes, then the others, each
  // front-most first, so that the cap never drops changes for an unmodified score's copy.
  int32_t copies = 0;
  for (int rang = 0; rang < 3; ++rang)
    for (FenetreSecours& f : fenetres) {
      if (f.doc == nullptr || copies >= kCopiesSecoursMax) continue;
      const int r = f.charge ? (f.cachee ? 1 : 0) : 2;
      if (r != rang) continue;
      f.copie = true;
      copies++;
    }
  // Written back to front: the restore brings the front window back last, in front.
  for (auto it = fenetres.rbegin(); it != fenetres.rend(); ++it) EcritFenetre(e, *it);
}

bool EmergencyPresent() { return !DossiersAvecListe().empty(); }

bool CheminSecours(char* path, int size) {
  if (path == nullptr || size <= 0) return false;
  path[0] = 0;
  std::vector<std::string> dossiers = DossiersAvecListe();
  std::string d;
  if (!dossiers.empty()) d = dossiers.front();
  else if (!DossierSecours(0, &d)) return false;
  std::snprintf(path, static_cast<size_t>(size), "%s", d.c_str());
  return true;
}

std::string ValeurSecours(const EntreeSecours& record, const char* key) {
  for (const auto& [cle, valeur] : record)
    if (cle == key) return valeur;
  return "";
}

std::vector<EntreeSecours> LitEntreesSecours(const char* folder, bool* version) {
  std::vector<EntreeSecours> records;
  const bool lu = LitListeSecours(
      folder,
      [](const EntreeSecours& r, void* data) {
        static_cast<std::vector<EntreeSecours>*>(data)->push_back(r);
        return true;
      },
      &records);
  if (version != nullptr) *version = lu;
  return records;
}

bool LitListeSecours(const char* folder, bool (*callback)(const EntreeSecours& record, void* data), void* data) {
  FILE* f = OpenFileExact(Joint(folder, kListe).c_str(), "r");
  if (f == nullptr) return false;
  std::string ligne;
  char version[8] = "";
  if (std::fscanf(f, "%7s", version) != 1 || std::strcmp(version, kVersion) != 0) {
    std::fclose(f);
    return false;
  }
  EntreeSecours record;
  bool continuer = true;
  while (continuer && LitLigne(f, &ligne)) {
    size_t i = 0;
    while (i < ligne.size() && static_cast<unsigned char>(ligne[i]) < ' ') ++i;
    size_t fin = i;
    while (fin < ligne.size() && static_cast<unsigned char>(ligne[fin]) > ' ') ++fin;
    if (fin == i) continue;
    std::string cle = ligne.substr(i, std::min<size_t>(fin - i, 255));
    std::string valeur = fin < ligne.size() ? ligne.substr(fin + 1, 2047) : "";
    if (cle == "FILE" && !record.empty()) {
      continuer = callback(record, data);
      record.clear();
    }
    record.emplace_back(std::move(cle), std::move(valeur));
  }
  if (continuer && !record.empty()) callback(record, data);
  std::fclose(f);
  return true;
}

void EmergencyRestore() {
  for (const std::string& folder : DossiersAvecListe()) {
    bool version = false;
    std::vector<EntreeSecours> records = LitEntreesSecours(folder.c_str(), &version);
    if (!version) {
      SupprimeListe(folder);
      continue;
    }
    // Departs from deleting every copy whatever became of it: a copy that failed to load
    // stays listed for the next start.
    std::vector<EntreeSecours> gardees, faites;
    for (const EntreeSecours& r : records)
      (RestaureEntreeSecours(folder, r) == Issue::Echouee ? gardees : faites).push_back(r);
    if (gardees.empty()) {
      SupprimeCopies(folder, faites);
      SupprimeListe(folder);
    } else if (RecritListe(folder, gardees)) {
      SupprimeCopies(folder, faites);
    }
  }
}

void EmergencyClear() {
  for (const std::string& folder : DossiersAvecListe()) {
    bool version = false;
    std::vector<EntreeSecours> records = LitEntreesSecours(folder.c_str(), &version);
    if (version) SupprimeCopies(folder, records);
    SupprimeListe(folder);
  }
}
