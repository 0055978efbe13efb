/*
 * Turns a chosen search result into an open document. OuvreResultat asks the user first when the
 * result's flags or notice call for it, downloads into the save folder and hands the file to
 * OuvreFichierTelecharge, which takes the wanted entry out when the content is a zip archive. A
 * name from the server becomes a path only through CheminSousDossier, and archive entry names are
 * compared but not used as paths. The shared state is the close hook, which has to be set before a
 * failed load can close its window.
 */
#include "online/search/TelechargementRecherche.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/Chargement.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/score/Document.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/Selection.h"
#include "formats/abc/FichiersAbc.h"
#include "formats/archives/ArchivesZip.h"
#include "online/search/RechercheQuintle.h"
#include "online/web/TransfertWeb.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "workspace/Workspace.h"

namespace {

// Null until SetFermetureDocumentRecherche is called and again after a state reset; Ferme does
// nothing then.
void (*gFermeture)(DocumentPartition*) = nullptr;
void ResetTelechargement() { gFermeture = nullptr; }
// Exists for the registration done during static initialisation; its value is not read.
[[maybe_unused]] const bool kTelechargementReset = RegisterStateReset(StateLayer::kUpper, ResetTelechargement);

constexpr int16_t kListeAlertes = 1183;

// Brings an entry name to the same decoded form as the wanted name, so that the two compare equal:
// "scores/Air%20lent.mid" gives "Air lent.mid". One separator at the end is dropped first, so
// "a/b/" gives "b".
std::string NomDeBase(const std::string& name) {
  size_t end = name.size();
  if (end > 1 && (name[end - 1] == '/' || name[end - 1] == ':' || name[end - 1] == '\\')) end--;
  size_t start = 0;
  for (size_t i = 1; i < end; i++)
    if (name[i] == '/' || name[i] == ':' || name[i] == '\\') start = i + 1;
  return NomFichierDepuisUrl(name.substr(start, end - start));
}

// Accepts a single path component, so that the name appended to a folder can only designate an
// entry directly in it.
bool NomSur(const std::string& n) {
  return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos &&
         n.find('\\') == std::string::npos;
}

bool Ecrit(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = CreateFileExclusive(path.c_str());
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close stands first so that it also runs after a short write; its result counts because
  // buffered bytes may reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

// The first of "name", "name-2.ext", ... that no entry of the folder has.
std::string NomLibre(const std::string& folder, const std::string& name) {
  // A dot at position 0 starts no extension: "air.mid" is followed by "air-2.mid", but ".mid" by
  // ".mid-2". After "-999" the path is empty.
  const size_t dot = name.rfind('.');
  const std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  for (int i = 1; i < 1000; i++) {
    const std::string n = i == 1 ? name : base + "-" + std::to_string(i) + ext;
    const std::string p = CheminSousDossier(folder.c_str(), n);
    if (!p.empty() && !EntryExists(p.c_str())) return p;
  }
  return std::string();
}

// Searches the archive; the path of the private copy found, empty when none.
std::string Cherche(const std::string& archive, const std::string& wanted, const std::string& prive, int32_t depth,
                    int* counter) {
  // An inner archive is searched as soon as it is met, so a match inside it wins over a later
  // entry of the outer one. The caller has to move or delete the file found.
  for (int32_t i = 0;; i++) {
    std::string name;
    std::vector<uint8_t> bytes;
    const int32_t r = ExtraitEntreeZip(archive.c_str(), i, &name, &bytes, kTailleEntreeRecherche);
    if (r == 0) break;
    // Skipping entries of two bytes or fewer also keeps the reads of bytes[0] and bytes[1] below
    // within bounds.
    if (r < 0 || bytes.size() <= 2) continue;
    const std::string base = NomDeBase(name);
    // The counter is shared by the whole recursion, so inner and outer archives do not get the
    // same temp name.
    const std::string temp = prive + "/e" + std::to_string((*counter)++);
    // Tested before the signature, so a wanted entry that is itself an archive is returned whole.
    if (base == wanted) {
      if (Ecrit(temp, bytes)) return temp;
      continue;
    }
    // The first call has depth 1: with a limit of 3, two levels of inner archives are searched and
    // a third is not.
    if (bytes[0] == 'P' && bytes[1] == 'K' && depth < kProfondeurArchivesRecherche) {
      if (!Ecrit(temp, bytes)) continue;
      const std::string found = Cherche(temp, wanted, prive, depth + 1, counter);
      DeleteFileByPath(temp.c_str());
      if (!found.empty()) return found;
    }
  }
  return std::string();
}

bool EstZip(const char* path) {
  FILE* f = OpenFileExact(path, "rb");
  if (f == nullptr) return false;
  char b[2] = {0, 0};
  const bool zip = std::fread(b, 1, 2, f) == 2 && b[0] == 'P' && b[1] == 'K';
  std::fclose(f);
  return zip;
}

void Ferme(DocumentPartition* doc) {
  if (doc && gFermeture) gFermeture(doc);
}

void Saut(int32_t identifier, bool opened) {
  const std::string serveur = GetServeurRecherche();
  if (serveur.empty()) return;
  Handle h = WebGet(serveur.c_str(), CheminSaut(identifier, opened).c_str(), 0, nullptr, nullptr, 4096);
  if (h) DisposeHandle(h);
}

std::string Hote(const std::string& address) { return address.substr(0, address.find('/')); }

bool Question(int16_t n, const std::string& value) {
  const std::string text = RemplitTexteRessource(GetChaineListe(kListeAlertes, n), {value});
  return (ConfirmeTexte(nullptr, 0, text.c_str()) & 0xFF) != 0;
}

}  // namespace

void SetFermetureDocumentRecherche(void (*close)(DocumentPartition* doc)) { gFermeture = close; }

std::string CheminSousDossier(const char* folder, const std::string& name) {
  char real[4096];
  if (folder == nullptr || !ResolvePathFully(folder, real, sizeof real) || !NomSur(name)) return std::string();
  // Read as unsigned so that bytes from 0x80 up, as in UTF-8 accents, do not pass for negative
  // values below 0x20.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return std::string();
  return std::string(real) + "/" + name;
}

std::string ExtraitDeArchive(const char* archive, const char* wanted, const char* folder) {
  const std::string nom = wanted ? wanted : "";
  // CheminSousDossier also rejects a null folder, which has to happen before folder is formatted
  // below.
  if (archive == nullptr || !NomSur(nom) || CheminSousDossier(folder, nom).empty()) return std::string();
  char modele[4096];
  // Made inside the destination so that the later rename stays on one volume.
  std::snprintf(modele, sizeof modele, "%s/.extraction-%d", folder, CurrentProcessId());
  const std::string prive = modele;
  if (!MakePrivateFolder(prive.c_str())) return std::string();
  int counter = 0;
  const std::string trouve = Cherche(archive, nom, prive, 1, &counter);
  std::string final;
  if (!trouve.empty()) {
    final = NomLibre(folder, nom);
    // NomLibre only looked; the name may have been taken since, hence a rename that does not
    // replace.
    if (final.empty() || RenameNoReplace(trouve.c_str(), final.c_str()) != 0) final.clear();
    DeleteFileByPath(trouve.c_str());
  }
  RemoveFolder(prive.c_str());
  return final;
}

DocumentPartition* OuvreFichierTelecharge(const char* download, const char* openName, const char* title,
                                          int16_t tune) {
  if (download == nullptr) return nullptr;
  std::string chemin = download;
  std::string extrait;
  if (EstZip(download)) {
    char folder[4096], name[1024];
    SplitPath(download, folder, name);
    extrait = ExtraitDeArchive(download, openName, folder);
    // Leaving before the window is made means there is nothing to close when the entry is not
    // found.
    if (extrait.empty()) return nullptr;
    chemin = extrait;
  }
  DocumentPartition* doc = CreeFenetreDocument(0);
  if (doc == nullptr) return nullptr;
  bool ok = false;
  if (HasFileExtension(chemin.c_str(), "abc")) {
    if (tune < 0) tune = static_cast<int16_t>(ChercheMorceauAbc(chemin.c_str(), title ? title : ""));
    ok = tune >= 0 && OnLoad(doc, chemin.c_str(), tune, false, -1, nullptr, false, true);
    if (ok) FinaliseOuvertureDocument(doc, true, 0, false);
  } else {
    ok = OuvreDocumentFichier(doc, chemin.c_str());
  }
  if (!ok) {
    Ferme(doc);
    return nullptr;
  }
  return doc;
}

void SelectionneMesurePortee(int16_t staff, int16_t measure) {
  DocumentPartition* doc = DocumentDevant();
  if (doc == nullptr || doc->currentScore == nullptr) return;
  const int32_t debut = GetTempsDebutMesure(doc->currentScore, measure);
  const int32_t fin = GetTempsDebutMesure(doc->currentScore, measure + 1);
  SetScoreSelection(doc, staff, debut, fin, staff, 1);
}

int16_t OuvreResultat(const ResultatRecherche& r, const char* saveFolder) {
  if (saveFolder == nullptr || saveFolder[0] != '/' || !IsFolder(saveFolder)) return 0;
  // Once the user agrees, the page is opened and the download still goes on. The notice is asked
  // about only without this flag.
  if (r.flags.find("NOLEECH") != std::string::npos) {
    if (!Question(1, Hote(r.pageAddress))) return 0;
    OpenURL(("http://" + r.pageAddress).c_str());
  } else if (!r.noticeAddress.empty()) {
    if (!Question(2, Hote(r.noticeAddress))) return 0;
  }
  const size_t slash = r.fileAddress.find('/');
  const std::string host = r.fileAddress.substr(0, slash);
  const std::string path = slash == std::string::npos ? std::string() : r.fileAddress.substr(slash + 1);
  const std::string nom = NomTelechargement(r.fileAddress);
  const std::string ouvert = NomFichierDepuisUrl(r.fileName);
  const std::string cible = nom.empty() ? std::string() : NomLibre(saveFolder ? saveFolder : "", nom);
  // Stays non-zero when there is no target name, which leads to the same report as a failed
  // download.
  int16_t fetched = -3;
  if (!cible.empty()) fetched = TelechargeVersFichier(host.c_str(), path.c_str(), cible.c_str(), nullptr, nullptr);
  if (fetched == 0) {
    DocumentPartition* doc = OuvreFichierTelecharge(cible.c_str(), ouvert.c_str(), r.title.c_str(), r.tune);
    if (doc) {
      // Matches count from 1 with 0 for none, the selection from 0: staff 2, measure 5 becomes 1,
      // 4. The selection goes to the front document, so the window just opened has to be in front.
      if (!r.matches.empty() && r.matches[0].staff != 0 && r.matches[0].measure != 0)
        SelectionneMesurePortee(static_cast<int16_t>(r.matches[0].staff - 1),
                                static_cast<int16_t>(r.matches[0].measure - 1));
      Saut(r.identifier, true);
      return 1;
    }
  } else {
    Saut(r.identifier, false);
  }
  if (Question(3, nom.empty() ? host : nom)) OpenURL(("http://" + r.pageAddress).c_str());
  return 0;
}
