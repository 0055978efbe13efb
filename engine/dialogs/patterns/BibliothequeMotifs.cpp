/*
 * Keeps a folder of pattern files and the list of rows describing them in step, all through one
 * IndexMotifs record. The usual round is LitIndexMotifs for the stored row texts, ListeMotifs to
 * match them with the files present, ChargeMotifChoisi for a chosen row, then EcritIndexMotifs.
 * The rows live in a handle that is replaced as a whole, so pointers from EntreesMotifs go stale
 * after a read, a listing or a release. Loading an index or a pattern builds the result aside and
 * swaps it in at the end, which leaves the caller's data alone on failure.
 */
#include "engine/dialogs/patterns/BibliothequeMotifs.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/tools/accompaniment/MotifsAccompagnement.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/score/Portee.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

// The reader and the folder scan react differently to a full list: LitIndexMotifs refuses the
// whole file at row 20001, ListeDossier stops and keeps the first 20000. The bound also keeps the
// byte count of Remplace within an int32_t: 20000 rows of 588 bytes make 11,760,000.
constexpr int32_t kMaxEntrees = 20000;

// Undoes the settings file's escaping in place (never longer); control bytes that come back
// are dropped.
void Desechappe(char* s) {
  // Goes through a separate string because source and destination are the same buffer; size() + 1
  // brings the terminator back too.
  const std::string t = DesechappeChaineCfg(s, true);
  std::memcpy(s, t.c_str(), t.size() + 1);
}

// A file name or a folder below the root that stays inside it.
bool CheminInterieur(const char* s, bool folder) {
  if (s[0] == '/' || s[0] == '\\') return false;
  if (!folder && (std::strchr(s, '/') != nullptr || std::strchr(s, '\\') != nullptr)) return false;
  std::string part;
  // Compares whole parts between slashes of either kind: "a/../b" is refused, "a..b/c" passes. The
  // terminator ends a part like a slash does, so the last part is checked as well. An empty string
  // passes, which the rows of the root folder need.
  for (const char* p = s;; ++p) {
    if (*p == '/' || *p == '\\' || *p == 0) {
      if (part == "..") return false;
      part.clear();
      if (*p == 0) break;
    } else {
      part += *p;
    }
  }
  return true;
}

bool Ajoute(std::vector<EntreeMotif>* v, const EntreeMotif& e) {
  if (static_cast<int32_t>(v->size()) >= kMaxEntrees) return false;
  v->push_back(e);
  return true;
}

bool Remplace(IndexMotifs* index, const std::vector<EntreeMotif>& v) {
  // Allocated before the old handle goes, so a failure keeps the old rows. An empty list stores
  // the count 0, which EntreesMotifs reports as null.
  Handle h = IxelNewHandle(static_cast<int32_t>(v.size() * sizeof(EntreeMotif)), FourCC("Mot "));
  if (h == nullptr) return false;
  if (!v.empty()) std::memcpy(*h, v.data(), v.size() * sizeof(EntreeMotif));
  IxelDisposeHandle(index->entries);
  index->entries = h;
  index->entryCount = static_cast<int32_t>(v.size());
  return true;
}

std::vector<EntreeMotif> Copie(const IndexMotifs* index) {
  const EntreeMotif* e = EntreesMotifs(index);
  return e ? std::vector<EntreeMotif>(e, e + index->entryCount) : std::vector<EntreeMotif>();
}

// Pattern files of one folder, sorted by name.
void ListeDossier(const std::string& root, const char* subfolder, std::vector<EntreeMotif>* out,
                  std::vector<std::string>* folders) {
  std::string dossier = root;
  if (subfolder[0]) {
    dossier += '/';
    dossier += subfolder;
  }
  std::vector<std::string> noms;
  PushPath("ListeMotifs");
  if (ChangeToFolderPath(dossier.c_str())) {
    FindFileRec rec{};
    rec.recordSize = kFindFileRecSize;
    // Folder names are collected when the caller hands a vector. ListeMotifs does so for the root
    // and passes null for the subfolders, which is what ends the scan one level down.
    rec.attributeMask = folders ? kFindAttrFolder : 0;
    if (IxelFindFirstFile("*", &rec)) {
      do {
        if (rec.attribute == 0) noms.emplace_back(rec.name);
        else if (folders && rec.name[0] != '.') folders->emplace_back(rec.name);
      } while (IxelFindNextFile(&rec));
      IxelFindClose(&rec);
    }
  }
  // Stands outside the test so that it matches PushPath even when the folder could not be entered.
  PopPath("ListeMotifs");
  std::sort(noms.begin(), noms.end());
  for (const std::string& nom : noms) {
    EntreeMotif e;
    // The filter clears the entry, so a file seen for the first time starts with an empty info and
    // the value 0. The length test is what makes the strcpy below fit.
    if (!FiltreFichierMotif(nom.c_str(), &e) || std::strlen(subfolder) >= sizeof e.subfolder) continue;
    std::strcpy(e.subfolder, subfolder);
    if (!Ajoute(out, e)) return;
  }
}

}  // namespace

bool FiltreFichierMotif(const char* fileName, EntreeMotif* entry) {
  if (fileName == nullptr || entry == nullptr) return false;
  // Splits at the last dot: "Rock.v2.MUS" gives "Rock.v2" and "MUS", while ".mus" is refused for
  // want of a name. The extension keeps its case, so CheminEntreeMotif rebuilds the name as it is
  // on disk.
  const char* point = std::strrchr(fileName, '.');
  if (point == nullptr || point == fileName) return false;
  const char* ext = point + 1;
  if (strcasecmp(ext, "mus") != 0 && strcasecmp(ext, "vor") != 0 && strcasecmp(ext, "mu3") != 0) return false;
  const size_t n = static_cast<size_t>(point - fileName);
  if (n >= sizeof entry->name) return false;
  std::memset(entry, 0, sizeof *entry);
  std::memcpy(entry->name, fileName, n);
  std::strcpy(entry->extension, ext);
  return true;
}

void TexteInfoMotif(const MotifAccompagnement* pattern, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  out[0] = 0;
  if (pattern == nullptr) return;
  // Whole measures: a length of 40000 with measures of 16384 gives 2. A measure duration of 0
  // gives 0 instead of a division by zero.
  const int32_t mesures = pattern->measureDuration > 0 ? pattern->length / pattern->measureDuration : 0;
  std::snprintf(out, static_cast<size_t>(size), " (%d/%d,%d bar%s)", pattern->numerator, pattern->denominator,
                static_cast<int>(mesures), mesures >= 2 ? "s" : "");
}

bool NomMotifAccepte(const char* name) {
  if (name == nullptr || name[0] == 0 || IsBlankString(name)) return false;
  // Stricter than CheminInterieur: ".." is refused anywhere, so "a..b" fails here.
  return std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr && std::strstr(name, "..") == nullptr;
}

EntreeMotif* EntreesMotifs(const IndexMotifs* index) {
  if (index == nullptr || index->entries == nullptr || index->entryCount <= 0) return nullptr;
  // Points into the handle's block and is no copy; fetch it again after a call that may move or
  // replace the block.
  return reinterpret_cast<EntreeMotif*>(*index->entries);
}

void LibereIndexMotifs(IndexMotifs* index) {
  if (index == nullptr) return;
  IxelDisposeHandle(index->entries);
  *index = IndexMotifs{};
}

bool LitIndexMotifs(const char* path, IndexMotifs* index) {
  if (path == nullptr || index == nullptr) return false;
  FILE* f = OpenFileExact(path, "rb");
  if (f == nullptr) return false;
  // The settings reader works on one current stream. The previous one is put back before f is
  // closed, so the reader is not left on a closed file.
  FILE* avant = CfgOuvreFichier(f);
  IndexMotifs lu{};
  std::vector<EntreeMotif> entrees;
  bool debut = false, fin = false, ok = true;
  char mot[64];
  // Unknown words are skipped. A file cut short ends the loop with fin still false and is refused
  // below.
  while (ok && !fin && CfgLitMot(mot, sizeof mot)) {
    if (std::strcmp(mot, "Version") == 0) {
      lu.versions[0] = CfgLitEntier();
      lu.versions[1] = CfgLitEntier();
    } else if (std::strcmp(mot, "ModelsBeginV102") == 0) {
      debut = true;
    } else if (std::strcmp(mot, "Aire") == 0) {
      CfgLitShorts(&lu.area);
    } else if (std::strcmp(mot, "Path") == 0) {
      char chemin[1024];
      // These values are not kept, but they must be consumed or they would be taken for the next
      // keywords.
      CfgLitChemin(chemin, sizeof chemin);
      CfgLitEntier();
      CfgLitEntier();
    } else if (std::strcmp(mot, "Name") == 0) {
      char nom[512], sous[512], info[256];
      CfgLitChaine(nom, sizeof nom);
      CfgLitChaine(sous, sizeof sous);
      CfgLitChaine(info, sizeof info);
      const int32_t valeur = CfgLitEntier();
      // Unescaped before the checks, so the path tests see the text that will really be used.
      Desechappe(nom);
      Desechappe(sous);
      Desechappe(info);
      EntreeMotif e;
      // Entries naming a place outside the library are dropped.
      if (!debut || !FiltreFichierMotif(nom, &e) || !CheminInterieur(nom, false) || !CheminInterieur(sous, true) ||
          std::strlen(sous) >= sizeof e.subfolder)
        continue;
      // A subfolder written with backslashes names the same folders with this system's slashes.
      std::replace(sous, sous + std::strlen(sous), '\\', '/');
      std::strcpy(e.subfolder, sous);
      StrCopyN(e.info, info, sizeof e.info);
      e.value = valeur;
      ok = Ajoute(&entrees, e);
    } else if (std::strcmp(mot, "ModelsEnd") == 0) {
      fin = true;
    }
  }
  CfgOuvreFichier(avant);
  std::fclose(f);
  if (!ok || !debut || !fin) return false;
  const Rect area = lu.area;
  const int32_t v0 = lu.versions[0], v1 = lu.versions[1];
  if (!Remplace(&lu, entrees)) return false;
  // Released once the new rows exist. The record then takes over lu's handle, which must therefore
  // not be freed here.
  LibereIndexMotifs(index);
  *index = lu;
  index->area = area;
  index->versions[0] = v0;
  index->versions[1] = v1;
  return true;
}

bool EcritIndexMotifs(const char* path, IndexMotifs* index) {
  if (path == nullptr || index == nullptr || EntreesMotifs(index) == nullptr) return false;
  std::string temp;
  FILE* f = nullptr;
  // Tries ".tmp0" to ".tmp99" with exclusive creation, so an existing file of that name is passed
  // over and not overwritten.
  for (int k = 0; k < 100 && f == nullptr; ++k) {
    temp = path;
    temp += ".tmp";
    temp += std::to_string(k);
    f = CreateFileExclusive(temp.c_str(), true);
  }
  if (f == nullptr) return false;
  FILE* avant = CfgOuvreFichier(f);
  // The file gets the user revision plus one, while memory follows at the end, after the rename.
  // With 4 in memory, 5 is written and memory becomes 5; a failed write leaves 4.
  bool ok = CfgEcritCle("Version") && CfgEcritNombreLong(index->versions[0]) &&
            CfgEcritNombreLong(index->versions[1] + 1) && CfgEcritCle("ModelsBeginV102") &&
            CfgEcritRect("Aire", &index->area);
  const EntreeMotif* e = EntreesMotifs(index);
  for (int32_t i = 0; ok && i < index->entryCount; ++i) {
    std::string fichier = e[i].name;
    fichier += '.';
    fichier += e[i].extension;
    ok = CfgEcritChaine("Name", EchappeChaineCfg(fichier).c_str()) &&
         CfgEcritGuillemets(EchappeChaineCfg(e[i].subfolder).c_str()) && CfgEcritGuillemets(EchappeChaineCfg(e[i].info).c_str()) &&
         CfgEcritNombreLong(e[i].value);
  }
  ok = ok && CfgEcritCle("ModelsEnd") && CfgEcritCar('\n');
  CfgOuvreFichier(avant);
  // The bytes are pushed out before the rename, so path does not come to name an incomplete file.
  // The stream is closed even after an error.
  if (std::fflush(f) != 0 || !SyncFileStream(f)) ok = false;
  if (std::fclose(f) != 0) ok = false;
  if (ok && RenameFileByPath(temp.c_str(), path) != 0) ok = false;
  if (!ok) {
    DeleteFileByPath(temp.c_str());
    return false;
  }
  ++index->versions[1];
  return true;
}

bool CheminEntreeMotif(const char* root, const IndexMotifs* index, int32_t n, char* out, int32_t size) {
  const EntreeMotif* e = EntreesMotifs(index);
  if (root == nullptr || out == nullptr || e == nullptr || n < 0 || n >= index->entryCount) return false;
  std::string chemin = root;
  if (!chemin.empty() && chemin.back() != '/') chemin += '/';
  if (e[n].subfolder[0]) {
    chemin += e[n].subfolder;
    chemin += '/';
  }
  chemin += e[n].name;
  chemin += '.';
  chemin += e[n].extension;
  // The equal case is refused to leave room for the terminator: 10 characters need a size of 11.
  if (static_cast<int32_t>(chemin.size()) >= size) return false;
  std::strcpy(out, chemin.c_str());
  return true;
}

int32_t ListeMotifs(const char* root, IndexMotifs* index, const MotifAccompagnement* current) {
  if (root == nullptr || index == nullptr) return -1;
  std::vector<EntreeMotif> trouves;
  std::vector<std::string> dossiers;
  ListeDossier(root, "", &trouves, &dossiers);
  std::sort(dossiers.begin(), dossiers.end());
  for (const std::string& d : dossiers) ListeDossier(root, d.c_str(), &trouves, nullptr);
  // Stored row texts follow their files.
  const std::vector<EntreeMotif> anciens = Copie(index);
  // Rows are built from the files found, so an old row whose file is gone drops out. Name and
  // subfolder must match exactly, the extension ignoring case.
  for (EntreeMotif& e : trouves)
    for (const EntreeMotif& a : anciens)
      if (std::strcmp(a.name, e.name) == 0 && strcasecmp(a.extension, e.extension) == 0 &&
          std::strcmp(a.subfolder, e.subfolder) == 0) {
        std::memcpy(e.info, a.info, sizeof e.info);
        e.value = a.value;
      }
  if (!Remplace(index, trouves)) return -1;
  int32_t choisi = -1;
  MotifAccompagnement* lu = NouveauMotif();
  // Stops at the first match, so rows after it may keep an empty text until a later listing.
  for (int32_t i = 0; lu != nullptr && i < index->entryCount && choisi < 0; ++i) {
    EntreeMotif& e = EntreesMotifs(index)[i];
    const bool nomEgal = current != nullptr && strcasecmp(e.name, current->name) == 0;
    // A row that has its text is loaded again just when its name matches, as the content must then
    // be compared.
    if (e.info[0] != 0 && !nomEgal) continue;
    char chemin[2048];
    if (!CheminEntreeMotif(root, index, i, chemin, sizeof chemin)) continue;
    if (!ChargeMotifFichier(chemin, lu, nullptr, nullptr, nullptr, nullptr, false)) continue;
    char info[64];
    TexteInfoMotif(lu, info, sizeof info);
    // Looked up again because the load in between may have moved the block that e refers to.
    EntreeMotif& ecrite = EntreesMotifs(index)[i];
    if (ecrite.info[0] == 0) std::memcpy(ecrite.info, info, sizeof info);
    if (nomEgal && MotifsEgaux(lu, current)) choisi = i;
  }
  LibereMotif(lu);
  return choisi;
}

bool ChargeMotifChoisi(const char* root, const IndexMotifs* index, int32_t n, MotifAccompagnement* pattern,
                       int16_t* instrumentOut, bool* instrumentAdded, PartitionHandle target) {
  if (pattern == nullptr) return false;
  char chemin[2048];
  if (!CheminEntreeMotif(root, index, n, chemin, sizeof chemin)) return false;
  MotifAccompagnement* lu = NouveauMotif();
  if (lu == nullptr) return false;
  const bool ok = ChargeMotifFichier(chemin, lu, nullptr, instrumentOut, instrumentAdded, target, false);
  if (ok) {
    const EntreeMotif& e = EntreesMotifs(index)[n];
    std::string nom = e.name;
    std::replace(nom.begin(), nom.end(), ':', ' ');
    std::replace(nom.begin(), nom.end(), '\\', ' ');
    StrCopyN(lu->name, nom.c_str(), sizeof lu->name);
    // The old staff is freed, then the copy hands lu's staff to the pattern. Clearing lu->staff
    // keeps LibereMotif from freeing it under the new owner.
    if (pattern->staff != nullptr) LiberePortee(pattern->staff);
    *pattern = *lu;
    lu->staff = nullptr;
  }
  LibereMotif(lu);
  return ok;
}

bool SauveMotifBibliotheque(MotifAccompagnement* pattern, const char* name, const char* fileName, const char* folder,
                            PartitionHandle source, int16_t instrument) {
  if (pattern == nullptr || folder == nullptr || !NomMotifAccepte(name) || !NomMotifAccepte(fileName)) return false;
  // A shallow copy that shares the staff and must not be freed. It carries the file name, so the
  // caller's pattern is renamed only after a successful save.
  MotifAccompagnement nomme = *pattern;
  StrCopyN(nomme.name, fileName, sizeof nomme.name);
  PushPath("SauveMotifBibliotheque");
  // The && matters: without it a failed folder change would save into whatever folder was current.
  bool ok = ChangeToFolderPath(folder) && SauveMotifFichier(&nomme, name, instrument, source, true);
  PopPath("SauveMotifBibliotheque");
  if (ok) StrCopyN(pattern->name, name, sizeof pattern->name);
  return ok;
}
