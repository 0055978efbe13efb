/*
 * Finds the installed sound bases, brings one into the user's folder, indexes its sounds and
 * answers lookups by number, name, kit and key. ChoisitBaseDeSon lists the bases and hands a name
 * to InstalleBase, which compares versions, copies when needed and calls VersionFichierSoundBase.
 * That step fills the file and sound records from the cache or a folder scan, applies the
 * replacement table, adds entries for listed sounds the base lacks and builds the dialog lists.
 * The result sits in the shared record gBase, where sounds refer to their file by position. Sound
 * files are opened on demand by OuvreFichierSon, which answers 0 until the base is ready.
 */
#include "engine/samples/BaseSons.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/utils/FichiersTemporaires.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

constexpr const char* kPasInitialisee = "<Not inited>";
constexpr int32_t kTaillePathBase = kTailleCheminDigitUser;
constexpr int16_t kListeNomsGM = 1018;
constexpr int16_t kListeCategoriesKits = 1014;

// The state of the current base. The fileIndex of an entry in `index` is a position in `fichiers`,
// or -1 for a sound without a file, so reordering `fichiers` would send sounds to the wrong file.
// `version` and `nom` outlive a closed base; `prete` tells whether they count.
struct EtatBase {
  char nom[256] = "";
  char version[256] = "";
  bool prete = false;
  bool remplacementLu = false;
  std::string dossierBase, dossierCache;
  std::vector<SoundBaseFile> fichiers;
  std::vector<SoundBaseEntry> index;
  std::vector<SoundCategory> categories;
  std::vector<std::pair<std::string, std::string>> traductions;
  std::vector<InstalledBase> installees;
  char cheminUtilisateur[kTaillePathBase] = "";
  std::string systeme[2] = {"/usr/share/ZOVurev", "/usr/bin/ZOVurev"};
  // The substitution dialog's lists, built from the index or set by tests.
  bool listesDeTest = false;
  // Owned here: a block of SonInstrument records that mirrors the index. It is a raw handle, so it
  // has to be disposed before the record is overwritten.
  Handle sons = nullptr;
  std::vector<EntreeBanqueSons> entrees;
};
EtatBase gBase;

// Declared ahead because OublieBase has to close the files before the function's own place below.
void FermeFichiers(bool keepMain);

// Assigning a fresh EtatBase drops the open file references and the handle without releasing them,
// hence the closing and disposal first. The assignment also brings back the default system folders
// and leaves test list mode.
void OublieBase() {
  FermeFichiers(false);
  if (gBase.sons != nullptr) IxelDisposeHandle(gBase.sons);
  gBase = EtatBase{};
}
// The constant exists so that the registration runs during static initialization; its value is not
// used here.
const bool kBaseReset = RegisterStateReset(StateLayer::kEngine, OublieBase);

bool MemeNom(const char* a, const char* b) { return strcasecmp(a, b) == 0; }
// Joins without doubling the slash: "/a" and "/a/" with "b" both give "/a/b". An empty folder
// gives the bare name, so callers test for an empty folder first where that matters.
std::string Joint(const std::string& folder, const char* name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}
std::string CheminCourant() {
  char buffer[kIxelPathBufferSize];
  return GetCurrentDirPath(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}
// Learns a folder's path by going there and reading the current directory, inside a
// PushPath/PopPath pair so that the caller's folder comes back. The answer is empty when the
// folder can't be reached, and callers take that as "no such folder".
std::string CheminDe(OSErr (*va)()) {
  PushPath("base");
  std::string path = va() == noErr ? CheminCourant() : std::string();
  PopPath("base");
  return path;
}
std::string DossierInstallation() { return CheminDe(VaDossierZOVurev); }
std::string DossierUtilisateur() { return CheminDe(VaDossierDigitUtilisateur); }

// Compares what follows the last dot, ignoring case: "a.b.RSR" has the extension "rsr". A name
// without a dot matches no extension.
bool Extension(const char* name, const char* ext) {
  const char* dot = std::strrchr(name, '.');
  return dot != nullptr && MemeNom(dot + 1, ext);
}
// Cuts at the last dot of the whole string, so it is meant for bare file names: "Lumo.sdb" with
// "rsr" gives "Lumo.rsr", and a name without a dot just gains the extension.
std::string AvecExtension(const char* name, const char* ext) {
  std::string s = name;
  const size_t dot = s.rfind('.');
  if (dot != std::string::npos) s.resize(dot);
  return s + "." + ext;
}

// One entry of a folder listing; `time` stays 0 for a folder.
struct EntreeDossier {
  std::string name;
  bool folder;
  int32_t size;
  int64_t time;
};
// The entries of a folder, sorted by name (links to folders are not entered).
std::vector<EntreeDossier> ListeDossier(const std::string& folder) {
  std::vector<EntreeDossier> out;
  PushPath("liste");
  if (ChangeToFolderPath(folder.c_str())) {
    FindFileRec rec{};
    rec.recordSize = kFindFileRecSize;
    rec.attributeMask = kFindAttrFolder;
    if (IxelFindFirstFile("*", &rec)) {
      do {
        // In a do-while, continue goes to the loop condition, so the next entry is still fetched
        // after a skipped one.
        if (std::strcmp(rec.name, ".") == 0 || std::strcmp(rec.name, "..") == 0) continue;
        const bool folderEntry = rec.attribute == kFindAttrFolder;
        if (folderEntry && rec.linked) continue;
        out.push_back({rec.name, folderEntry, rec.size, 0});
      } while (IxelFindNextFile(&rec));
      IxelFindClose(&rec);
    }
  }
  PopPath("liste");
  // The sort makes the result independent of the order the file system answers in. Files are
  // registered in this order, so it also settles their positions in gBase.fichiers.
  std::sort(out.begin(), out.end(), [](const EntreeDossier& a, const EntreeDossier& b) { return a.name < b.name; });
  for (EntreeDossier& e : out)
    if (!e.folder) e.time = GetFileModDate(Joint(folder, e.name.c_str()).c_str());
  return out;
}

// The version number of a "%d.%d.%d" text.
int32_t NumeroVersion(const char* text) {
  // Two decimal digits are set aside for each of the last two parts, so versions compare as
  // integers: "1.4.12" gives 10412 and "2.3" gives 20300, missing parts counting as 0. Text that
  // does not begin with a number gives 0, the lowest ordinary version.
  int a = 0, b = 0, c = 0;
  if (std::sscanf(text, "%d.%d.%d", &a, &b, &c) < 1) return 0;
  return a * 10000 + b * 100 + c;
}

// The main resource file of a base in a folder.
std::string FichierPrincipal(const std::string& folder, const char* name) {
  // A folder base keeps its main file inside, under its own name: "Lumo.sdb" in "/u" gives
  // "/u/Lumo.sdb/Lumo.rsr". Another base is itself the main file.
  if (Extension(name, "sdb")) return Joint(Joint(folder, name), AvecExtension(name, "rsr").c_str());
  return Joint(folder, name);
}

// Reads 'STRc' 1000 of a resource file; false when it cannot be opened.
bool LitVersion(const std::string& path, char* out, size_t size) {
  // The text is emptied first, so a file that opens but has no such resource answers true with an
  // empty version, which NumeroVersion turns into 0.
  out[0] = 0;
  if (!IsRegularFile(path.c_str())) return false;
  const int16_t previous = CurResFile();
  // Looked up before opening: -1 means the file was not open yet, and only then does this function
  // close it at the end. A file already in use elsewhere stays open.
  const int16_t known = FindResFileByName(path.c_str());
  const int16_t ref = OpenResFile(path.c_str());
  if (ref <= 0) {
    if (previous > 0) UseResFile(previous);
    return false;
  }
  UseResFile(ref);
  Handle h = Get1Resource(FourCC("STRc"), 1000);
  if (h != nullptr && *h != nullptr) {
    // One byte is kept for the terminator, and the loop also stops at the end of the resource,
    // whose text need not end with a zero.
    const int32_t n = std::min<int32_t>(IxelGetHandleSize(h), static_cast<int32_t>(size) - 1);
    int32_t i = 0;
    for (; i < n && (*h)[i] != 0; ++i) out[i] = (*h)[i];
    out[i] = 0;
  }
  if (known == -1) CloseResFile(ref);
  if (previous > 0 && previous != ref) UseResFile(previous);
  return true;
}

// The rank and version of a base's copy in a folder. It answers -1 when the main file can't be
// opened, which is below the lowest rank of TypeBase, so InstalleBase can compare a missing copy
// like a present one.
int16_t TypeBaseFichier(const std::string& folder, const char* name, int32_t* version) {
  char text[256];
  *version = 0;
  if (!LitVersion(FichierPrincipal(folder, name), text, sizeof text)) return -1;
  *version = NumeroVersion(text);
  return TypeBase(name);
}

// A path inside the folder `root` (both resolved, no link or ".." escape).
bool DansDossier(const std::string& path, const std::string& root) {
  char a[kIxelPathBufferSize], b[kIxelPathBufferSize];
  if (!ResolvePathFully(path.c_str(), a, sizeof a) || !ResolvePathFully(root.c_str(), b, sizeof b)) return false;
  const size_t n = std::strlen(b);
  // The prefix has to end at a path separator: with root "/u/base", "/u/base/x" is inside and
  // "/u/base2/x" is not. The root itself is not inside either, unless it ends in a slash.
  // DesinstalleBase therefore leaves a single-file base lying directly in the user's folder alone.
  return std::strncmp(a, b, n) == 0 && (a[n] == '/' || (n > 0 && b[n - 1] == '/'));
}

// ---- Index and categories

const char* LigneGM(int16_t number, bool* found) {
  *found = false;
  // The list lines hold a number, a space and a name. The returned pointer points into the list's
  // shared text buffer, so it must be copied before the next GetChaineListe. The test i > 0 ends
  // the loop should the 16-bit counter wrap.
  const int16_t n = NbChainesListe(kListeNomsGM);
  for (int16_t i = 1; i <= n && i > 0; ++i) {
    const char* line = GetChaineListe(kListeNomsGM, i);
    char* end = nullptr;
    const long v = std::strtol(line, &end, 10);
    if (end == line || v != number) continue;
    *found = true;
    const char* space = std::strchr(line, ' ');
    return space ? space + 1 : "";
  }
  return "";
}

// Looks for an exact source text and returns the text unchanged when there is no pair for it.
std::string TraduitNomSon(const std::string& text) {
  for (const auto& [source, traduction] : gBase.traductions)
    if (source == text) return traduction;
  return text;
}

// Pairs the lists item by item. Lists of different lengths can't be matched by position, so they
// add nothing. The first translation of a source text is kept, which makes the order of the calls
// in ReconstruitCategories count.
void ReconstruitTraductions(int16_t a, int16_t b) {
  const int16_t na = NbChainesListe(a), nb = NbChainesListe(b);
  if (na != nb || na <= 0) return;
  for (int16_t i = 1; i <= na; ++i) {
    // Both strings are copied at once because the second GetChaineListe reuses the buffer of the
    // first.
    const std::string source = GetChaineListe(a, i);
    const std::string target = GetChaineListe(b, i);
    bool present = false;
    for (const auto& p : gBase.traductions) present = present || p.first == source;
    if (!present) gBase.traductions.emplace_back(source, target);
  }
}

// Chooses the key name list for a category read from a base file, by its first kit. Kits 49 to 55
// get -1, no list: GetNomToucheSon then gives an empty name and AjouteEntreeBase falls back on the
// name in the resource.
int16_t ListeNomsDset(int16_t id) {
  if (id >= 40 && id <= 47) return 403;
  if (id == 48) return 404;
  if (id >= 49 && id <= 55) return -1;
  if (id >= 56 && id <= 63) return 405;
  return 402;
}

// Splits the number, counted from kPremierSonBanque, into a kit (quotient) and a key (remainder).
// The lists begin at key 27: key 27 is item 1, key 36 is item 10, and lower keys have no name. The
// result is empty when there is no name; `out` needs 64 bytes.
void GetNomToucheSon(int16_t number, char* out) {
  out[0] = 0;
  if (number < kPremierSonBanque) return;
  const int16_t c = CategorieDuKit(static_cast<int16_t>((number - kPremierSonBanque) / kSonsParEntree));
  if (c < 0) return;
  const int16_t list = gBase.categories[static_cast<size_t>(c)].keyNames;
  const int16_t item = static_cast<int16_t>((number - kPremierSonBanque) % kSonsParEntree - 26);
  if (list < 0 || item < 1 || item > NbChainesListe(list)) return;
  std::snprintf(out, 64, "%s", TraduitNomSon(GetChaineListe(list, item)).c_str());
}

// ---- Files of the base

void FermeFichiers(bool keepMain) {
  // Only a positive reference is an open file. Both 0 and -1 make OuvreFichierSon look for the
  // file again at its next use.
  for (size_t i = 0; i < gBase.fichiers.size(); ++i) {
    SoundBaseFile& f = gBase.fichiers[i];
    if (f.reference > 0) CloseResFile(f.reference);
    f.reference = keepMain ? -1 : 0;
  }
}

// Adds ".x" and cuts those two characters again, which strips the extension if there is one:
// "Lumo.sdb" becomes "Lumo", then "Lumo-FileCache.dat".
std::string NomCache() {
  std::string base = AvecExtension(gBase.nom, "x");
  base.resize(base.size() - 2);
  return Joint(gBase.dossierCache, (base + "-FileCache.dat").c_str());
}

// Header fields and counts are written high byte first whatever the machine, the order in which
// Get16 and Get32 read them back.
void Put16(std::vector<uint8_t>* v, uint16_t x) {
  v->push_back(static_cast<uint8_t>(x >> 8));
  v->push_back(static_cast<uint8_t>(x));
}
void Put32(std::vector<uint8_t>* v, uint32_t x) {
  Put16(v, static_cast<uint16_t>(x >> 16));
  Put16(v, static_cast<uint16_t>(x));
}
uint32_t Get32(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

template <typename T>
void PutRaw(std::vector<uint8_t>* v, const std::vector<T>& records) {
  // The records go out in their memory layout, so T must be a plain record without pointers. Their
  // sizes stand in the cache header so that a build with another layout refuses the file.
  const uint8_t* p = reinterpret_cast<const uint8_t*>(records.data());
  v->insert(v->end(), p, p + records.size() * sizeof(T));
}

// Saves the scan's result: an 8-byte header (two marker bytes, two record sizes, the language),
// then files, sounds and categories, each block after a 32-bit length. It runs before the
// replacement table and the virtual entries are applied, so these are worked out again at each
// load.
bool EcritCache() {
  if (gBase.fichiers.empty() || gBase.dossierCache.empty()) return false;
  std::vector<uint8_t> bytes = {0x70, 0x09};
  Put16(&bytes, sizeof(SoundBaseFile));
  Put16(&bytes, sizeof(SoundBaseEntry));
  Put16(&bytes, static_cast<uint16_t>(LangueProgramme));
  std::vector<SoundBaseFile> records = gBase.fichiers;
  // A reference means nothing in another run, so it is cleared, along with the scan mark, in a
  // copy; the live records keep theirs.
  for (SoundBaseFile& f : records) {
    f.reference = 0;
    f.seen = 0;
  }
  Put32(&bytes, static_cast<uint32_t>(records.size()));
  PutRaw(&bytes, records);
  Put32(&bytes, static_cast<uint32_t>(gBase.index.size()));
  PutRaw(&bytes, gBase.index);
  // Unlike the two counts before it, this length is in bytes. DecodeCacheBase relies on that and
  // demands that it equals exactly what is left of the file.
  Put32(&bytes, static_cast<uint32_t>(gBase.categories.size() * sizeof(SoundCategory)));
  PutRaw(&bytes, gBase.categories);
  SafeReplace r{};
  if (!BeginSafeReplace(&r, NomCache().c_str())) return false;
  // A short write is passed on as a failure, so that FinishSafeReplace does not take an incomplete
  // cache for a good one.
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), r.file) == bytes.size();
  return FinishSafeReplace(&r, ok);
}

// Taking the array by reference keeps its size, so a name that fills its field without a final
// zero is still read within bounds. With a plain pointer sizeof would give the pointer's size.
template <typename T>
std::string NomTermine(const T& field) {
  return std::string(field, strnlen(field, sizeof field));
}

}  // namespace

bool DecodeCacheBase(const uint8_t* data, size_t size, int16_t language) {
  // Reads the blocks into local vectors and checks them before gBase is touched: a false answer
  // leaves the current state as it was. The 12 bytes are the 8 of the header plus the first count.
  // Another language is refused because the stored sound names are in the language of the writing.
  if (data == nullptr || size < 12 || data[0] != 0x70 || data[1] != 0x09 || Get16(data + 2) != sizeof(SoundBaseFile) ||
      Get16(data + 4) != sizeof(SoundBaseEntry) || static_cast<int16_t>(Get16(data + 6)) != language)
    return false;
  size_t at = 8;
  const uint64_t n = Get32(data + at);
  at += 4;
  // Dividing the bytes left, instead of multiplying the count, keeps a huge count from overflowing
  // the test. At least one file is required, as EcritCache writes no cache without files.
  if (n < 1 || n > (size - at) / sizeof(SoundBaseFile)) return false;
  std::vector<SoundBaseFile> files(n);
  std::memcpy(files.data(), data + at, n * sizeof(SoundBaseFile));
  at += n * sizeof(SoundBaseFile);
  if (size - at < 4) return false;
  const uint64_t m = Get32(data + at);
  at += 4;
  if (m > (size - at) / sizeof(SoundBaseEntry)) return false;
  std::vector<SoundBaseEntry> entries(m);
  if (m > 0) std::memcpy(entries.data(), data + at, m * sizeof(SoundBaseEntry));
  at += m * sizeof(SoundBaseEntry);
  if (size - at < 4) return false;
  const uint64_t k = Get32(data + at);
  at += 4;
  if (k != size - at || k % sizeof(SoundCategory) != 0) return false;
  std::vector<SoundCategory> categories(k / sizeof(SoundCategory));
  if (k > 0) std::memcpy(categories.data(), data + at, k);
  for (SoundBaseFile& f : files) {
    f.name[sizeof f.name - 1] = 0;
    f.reference = 0;
    f.seen = 0;
    // Names stay inside the base folder.
    if (std::strchr(f.name, '/') != nullptr || f.name[0] == 0 || std::strcmp(f.name, "..") == 0) return false;
  }
  for (SoundBaseEntry& e : entries) {
    e.name[sizeof e.name - 1] = 0;
    // -1 stands for a sound without a file; any other value must be a position in the file list
    // just read.
    if (e.fileIndex < -1 || e.fileIndex >= static_cast<int64_t>(n)) return false;
  }
  // SetCategories takes a 16-bit count, so a larger number would change in the conversion.
  if (categories.size() > 32767) return false;
  gBase.fichiers = std::move(files);
  gBase.index = std::move(entries);
  SetCategories(categories.data(), static_cast<int16_t>(categories.size()));
  return true;
}

namespace {

// By now DecodeCacheBase has replaced files, sounds and categories. The categories have to go back
// to the built-in ones, or the scan that follows would add the files' own categories a second
// time.
void AbandonneCache() {
  FermeFichiers(false);
  gBase.fichiers.clear();
  gBase.index.clear();
  ReconstruitCategories();
}

bool LitCache() {
  Handle h = ChargeFichierEnMemoire(NomCache().c_str());
  if (h == nullptr) return false;
  const bool ok = DecodeCacheBase(reinterpret_cast<const uint8_t*>(*h), static_cast<size_t>(IxelGetHandleSize(h)),
                                  LangueProgramme);
  IxelDisposeHandle(h);
  if (!ok) return false;
  // The name of sound 0 must be the one the language gives.
  char nom[256];
  bool found = false;
  std::string attendu = LigneGM(0, &found);
  // A leading '+' is a mark and not part of the name: AjouteEntreeBase stores the name without it,
  // so it is removed before comparing.
  if (!attendu.empty() && attendu[0] == '+') attendu.erase(0, 1);
  FindNearestSoundBaseEntry(0, nom);
  if (found && attendu.substr(0, 63) != nom) {
    AbandonneCache();
    return false;
  }
  return true;
}

bool Motif(const std::string& name, const char* ext) { return Extension(name.c_str(), ext); }

// Cache mode validates the cached records against the folder; build mode registers every file.
bool ScanneFichiersBase(bool cacheMode, const std::string& mainName) {
  if (cacheMode && !LitCache()) return false;
  if (!cacheMode) {
    // Files are closed before their records go, since the reference of an open file is held
    // nowhere else here.
    FermeFichiers(false);
    gBase.fichiers.clear();
  }
  const std::vector<EntreeDossier> entries = ListeDossier(gBase.dossierBase);
  // Registers the "rsr" files before the "rsl" ones, each group in name order; the main file is
  // left out because VersionFichierSoundBase registers it itself.
  for (const char* ext : {"rsr", "rsl"}) {
    for (const EntreeDossier& e : entries) {
      if (e.folder || !Motif(e.name, ext) || MemeNom(e.name.c_str(), mainName.c_str())) continue;
      if (!cacheMode) {
        if (!EnregistreFichierBase(e.name.c_str(), e.size, static_cast<uint32_t>(e.time))) return false;
        continue;
      }
      bool found = false;
      // A cached record stands only if name, size and modification time all agree with the folder.
      // The time is cut to 32 bits on both sides.
      for (SoundBaseFile& f : gBase.fichiers)
        if (e.name == f.name && f.size == e.size && f.time == static_cast<uint32_t>(e.time)) {
          f.seen = 1;
          found = true;
          break;
        }
      // A file the cache does not know, or one that has changed, discards the whole cache; the
      // caller then scans again in build mode.
      if (!found) {
        AbandonneCache();
        return false;
      }
    }
  }
  if (cacheMode) {
    // The other direction: a record left unmarked belongs to a file that is gone from the folder,
    // which makes the cache just as stale.
    for (SoundBaseFile& f : gBase.fichiers)
      if (!f.seen) {
        AbandonneCache();
        return false;
      }
    for (SoundBaseFile& f : gBase.fichiers) f.seen = 0;
    return true;
  }
  // The result is ignored because the cache only saves time: without it the next start scans the
  // folder again.
  if (!gBase.fichiers.empty()) EcritCache();
  return true;
}

void LitTableRemplacement(const std::string& path) {
  Handle h = ChargeFichierEnMemoire(path.c_str());
  if (h == nullptr) return;
  // Set as soon as the table could be read, even if it holds no usable line. SonAdapteBase changes
  // nothing while this is false.
  gBase.remplacementLu = true;
  // The copy gives the text a final zero, which the C string calls in AppliqueTableRemplacement
  // need and the file's data need not have.
  std::string text(reinterpret_cast<const char*>(*h), static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  AppliqueTableRemplacement(text.c_str());
}

// Gives each listed sound the base lacks an entry without a file, whose reference is the nearest
// lower real sound. With 100 and 300 in the base and 400 in the list, 400 is added with reference
// 300; with nothing lower the reference is 0. Names marked '+' get no entry.
void AjouteEntreesVirtuelles() {
  TrieIndexBase();
  const int16_t n = NbChainesListe(kListeNomsGM);
  for (int16_t i = 1; i <= n && i > 0; ++i) {
    const char* line = GetChaineListe(kListeNomsGM, i);
    char* end = nullptr;
    const long v = std::strtol(line, &end, 10);
    if (end == line || v < 0 || v > 19999) continue;
    const char* space = std::strchr(line, ' ');
    if (space != nullptr && space[1] == '+') continue;
    if (FindSoundBaseEntry(static_cast<int32_t>(v)) >= 0) continue;
    // Keeps the last lower number met, which is the nearest one only because the index was sorted
    // above. The entries appended in this loop are not of kind 0, so they do not serve as a
    // reference.
    int16_t below = 0;
    for (const SoundBaseEntry& e : gBase.index)
      if (e.kind == 0 && e.number < v) below = e.number;
    AjouteEntreeBase(-1, static_cast<int16_t>(v), below, 1, "", 0, 0);
  }
  // The additions were appended at the end; ChoisitSonBase stops at the first number that is too
  // high and needs them in their place.
  TrieIndexBase();
}

// Rebuilds the dialog's two lists from the index: one record per sound and one per kit. Lists set
// by DefinitBanqueSons are left alone. An empty index leaves both lists empty, which is how
// FermeBaseDeSon clears them.
void ConstruitListesDialogue() {
  if (gBase.listesDeTest) return;
  if (gBase.sons != nullptr) IxelDisposeHandle(gBase.sons);
  gBase.sons = nullptr;
  gBase.entrees.clear();
  if (gBase.index.empty()) return;
  gBase.sons = IxelNewHandle(static_cast<int32_t>(gBase.index.size() * sizeof(SonInstrument)), FourCC("sons"));
  if (gBase.sons == nullptr) return;
  SonInstrument* s = reinterpret_cast<SonInstrument*>(*gBase.sons);
  for (size_t i = 0; i < gBase.index.size(); ++i) {
    const SoundBaseEntry& e = gBase.index[i];
    s[i] = SonInstrument{e.kind, {}, e.number, e.replacement};
    std::snprintf(s[i].name, sizeof s[i].name, "%s", e.name);
    if (e.number >= kPremierSonBanque) {
      const int16_t kit = static_cast<int16_t>((e.number - kPremierSonBanque) / kSonsParEntree);
      // Comparing with the last kit is enough because the index is sorted, so the sounds of a kit
      // follow one another. In an unsorted index a kit could be listed twice.
      if (gBase.entrees.empty() || gBase.entrees.back().number != kit) {
        EntreeBanqueSons k{1, {}, kit};
        const int16_t c = CategorieDuKit(kit);
        const std::string nom = c >= 0 ? NomTermine(gBase.categories[static_cast<size_t>(c)].name) : "";
        std::snprintf(k.name, sizeof k.name, "%s", nom.substr(0, sizeof k.name - 1).c_str());
        gBase.entrees.push_back(k);
      }
    }
  }
}

}  // namespace

// ---- Folders and settings

void DefinitDossiersSystemeBase(const char* first, const char* second) {
  gBase.systeme[0] = first ? first : "/usr/share/ZOVurev";
  gBase.systeme[1] = second ? second : "/usr/bin/ZOVurev";
}

// Copies up to the first zero or the end of the data and always terminates. `path` needs
// kTaillePathBase bytes; a negative size counts as 0 and gives an empty path.
void DecodePathBase(const uint8_t* data, int32_t size, char* path) {
  const int32_t n = std::min<int32_t>(std::max<int32_t>(size, 0), kTaillePathBase - 1);
  int32_t i = 0;
  for (; i < n && data[i] != 0; ++i) path[i] = static_cast<char>(data[i]);
  path[i] = 0;
}

void InitCheminDigitUser() {
  PushPath("digit");
  gBase.cheminUtilisateur[0] = 0;
  if (FILE* f = OuvreFichierApplication("PathBase.cfg", "rb")) {
    uint8_t bytes[kTaillePathBase] = {};
    const size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    DecodePathBase(bytes, static_cast<int32_t>(n), gBase.cheminUtilisateur);
    // The placeholder "%s" stands for the removable device's prefix (none here).
    std::string path = gBase.cheminUtilisateur;
    const size_t at = path.find("%s");
    if (at != std::string::npos) path.replace(at, 2, IsLanceDepuisUSB() ? GetNomVolumeUSB() : "");
    std::snprintf(gBase.cheminUtilisateur, sizeof gBase.cheminUtilisateur, "%s", path.substr(0, kTaillePathBase - 1).c_str());
  }
  // The stored folder is kept only if it can be entered. Otherwise the path is emptied, which
  // stands for the default, and a "ZOVurev" folder in the preferences is used and made if need be.
  bool ok = gBase.cheminUtilisateur[0] != 0 && ChangeToFolderPath(gBase.cheminUtilisateur);
  if (!ok) {
    gBase.cheminUtilisateur[0] = 0;
    if (VaDossierPreferences() == noErr) {
      const std::string path = Joint(CheminCourant(), "ZOVurev");
      if (!IsFolder(path.c_str())) {
        const int err = MakeNewFolder(path.c_str());
        if (err < 0) IxelErreur("InitCheminDigitUser : Dir Create error %d", err);
      }
      ok = ChangeToFolderPath(path.c_str());
      if (!ok) IxelErreur("Can't create folder '%s'", "ZOVurev/");
    }
  }
  if (ok) {
    // The user's folder is recorded as the current volume and directory, so this must happen while
    // that folder is still current, before PopPath.
    int16_t volume = 0;
    int32_t id = 0;
    GetCurrentVolAndDir(&volume, &id);
    SetDossierDigitUtilisateur(PaireDossier{volume, id});
  }
  PopPath("digit");
}

char* CheminDigitUser() { return gBase.cheminUtilisateur; }

std::string CheminDossierDigitUser() { return DossierUtilisateur(); }

// An empty path means the default folder and is saved by deleting the file. Otherwise a block of
// fixed size, padded with zeros, is written; InitCheminDigitUser reads it back and puts the device
// prefix in place of "%s".
void EcritCheminDigitUser() {
  PushPath("digit");
  if (gBase.cheminUtilisateur[0] == 0) {
    SupprimeFichierApplication("PathBase.cfg");
  } else if (FILE* f = OuvreFichierApplication("PathBase.cfg", "wb")) {
    // AnonymisePathForUSBDevice works on this local copy, so the path in use stays as it is.
    char bytes[kTaillePathBase] = {};
    std::snprintf(bytes, sizeof bytes, "%s", gBase.cheminUtilisateur);
    AnonymisePathForUSBDevice(bytes);
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::fclose(f);
  }
  PopPath("digit");
}

// ---- Installed bases

int16_t TypeBase(const char* name) {
  // The value ranks a base as well as naming its kind: ListeBasesInstallees puts high values first
  // and InstalleBase compares them. It depends on the name alone, ignoring case; a name outside
  // the table, folder bases included, gets 7.
  static const struct {
    const char* name;
    int16_t kind;
  } kTypes[] = {{"ZIRORIZU.RSR", 0}, {"RAZOREVU.RSR", 1}, {"DUDEVIVE.RSR", 2}, {"VIVUVARI.RSR", 3},
                {"VODOVAVU.RSR", 4}, {"ZEVAZUZO.RSR", 5}, {"DAVEDADOZ.RSR", 4}};
  for (const auto& t : kTypes)
    if (MemeNom(name, t.name)) return t.kind;
  return 7;
}

void ListeBasesInstallees() {
  gBase.installees.clear();
  // The order is a precedence: a name found in an earlier folder hides the same name, in any case,
  // in a later one.
  std::vector<std::string> folders = {DossierInstallation(), DossierUtilisateur(), gBase.systeme[1], gBase.systeme[0]};
  for (const std::string& folder : folders) {
    if (folder.empty() || !IsFolder(folder.c_str())) continue;
    for (const EntreeDossier& e : ListeDossier(folder)) {
      const char* name = e.name.c_str();
      std::string where = folder;
      // A single-file base: a name of the kind table or one beginning with "GM".
      if (!e.folder && Extension(name, "rsr") && (strncasecmp(name, "GM", 2) == 0 || TypeBase(name) < 7) &&
          !MemeNom(name, "DIZEZARU.RSR")) {
      } else if (e.folder && Extension(name, "sdb") &&
                 IsRegularFile(FichierPrincipal(folder, name).c_str())) {
        where = Joint(folder, name);
      } else {
        continue;
      }
      bool present = false;
      for (const InstalledBase& b : gBase.installees) present = present || MemeNom(b.fileName, name);
      // Names of 64 bytes or more are left out, as is a name already listed.
      if (present || e.name.size() >= 64) continue;
      InstalledBase b{};
      b.folderId = GetFolderIDForPath(where.c_str());
      std::snprintf(b.fileName, sizeof b.fileName, "%s", name);
      std::snprintf(b.displayName, sizeof b.displayName, "%s", name);
      if (char* dot = std::strrchr(b.displayName, '.')) *dot = 0;
      b.kind = TypeBase(name);
      std::snprintf(b.path, sizeof b.path, "%s", where.c_str());
      gBase.installees.push_back(b);
    }
  }
  // The highest kind comes first, which is the order ChoisitBaseDeSon tries the bases in. The
  // stable sort keeps the folder precedence among bases of equal kind.
  std::stable_sort(gBase.installees.begin(), gBase.installees.end(),
                   [](const InstalledBase& a, const InstalledBase& b) { return a.kind > b.kind; });
}

int16_t NbBasesInstallees() { return static_cast<int16_t>(gBase.installees.size()); }
// The pointer is good until the next ListeBasesInstallees, which empties and refills the list; an
// index out of range gives null.
const InstalledBase* GetBaseInstallee(int16_t i) {
  return i >= 0 && i < NbBasesInstallees() ? &gBase.installees[static_cast<size_t>(i)] : nullptr;
}

namespace {
const InstalledBase* BaseListee(const char* name) {
  for (const InstalledBase& b : gBase.installees)
    if (MemeNom(b.fileName, name)) return &b;
  return nullptr;
}
}  // namespace

namespace {
bool CopieBase(const char* name, bool force);

constexpr int32_t kOwnerCopieBase = 40;
const RappelsBaseSons kDefautsBaseSons = {
    .debutProgression = [](int16_t, int32_t, int32_t) {},
    .afficheProgression = [] {},
    .avanceProgression = [](int32_t, int32_t) { return false; },
    .finProgression = [](int32_t) {},
    .initialiseBlocEffets = [](ParamFx* block) { *block = ParamFx{}; },
    .litParamFx = [](Handle, ParamFx*) {},
};
// Stays across resets: installed once by the shell.
RappelsBaseSons gRappelsBase = kDefautsBaseSons;
}  // namespace

void InstalleRappelsBaseSons(const RappelsBaseSons& table) {
  InstalleTableHooks(gRappelsBase, table, kDefautsBaseSons);
}
TableHooks TableRappelsBaseSons() {
  return {"RappelsBaseSons", &gRappelsBase, &kDefautsBaseSons, sizeof(RappelsBaseSons)};
}

const RappelsBaseSons& GetRappelsBaseSons() { return gRappelsBase; }

bool CopieListeBase(const char* name) { return CopieBase(name, false); }

// Copies the base whatever the versions and file times say. It does not make the base current:
// that takes VersionFichierSoundBase or a new start of the base.
bool ForceInstalleBase(const char* name) {
  EcritJournal("InstalleBase : [%s]\n", name);
  const std::string source = DossierInstallation(), target = DossierUtilisateur();
  if (!source.empty() && !target.empty())
    CopieFichier(Joint(source, "DIZezaru.rsr").c_str(), Joint(target, "DIZezaru.rsr").c_str());
  const bool ok = CopieBase(name, true);
  EcritJournal("InstalleBase : [%s] %s\n", name, ok ? "ok" : "err");
  return ok;
}

namespace {
// Copies the base; without `force` only the files whose copy is older than the source.
bool CopieBase(const char* name, bool force) {
  const std::string source = DossierInstallation(), target = DossierUtilisateur();
  if (source.empty() || target.empty()) return false;
  // A single-file base is always copied, with or without `force`.
  if (Extension(name, "rsr")) return CopieFichier(Joint(source, name).c_str(), Joint(target, name).c_str());
  const std::string from = Joint(source, name), to = Joint(target, name);
  if (!IsFolder(to.c_str()) && !MakeFolderPath(to.c_str())) {
    EcritJournal("CopieListeBase : can't set subpath [%s]\n", name);
    return false;
  }
  const std::vector<EntreeDossier> entries = ListeDossier(from);
  int32_t count = 0;
  // Uses the same extension filter as the copying loop below, so the total shown matches the
  // number of steps.
  for (const EntreeDossier& e : entries)
    if (!e.folder && (Motif(e.name, "rsr") || Motif(e.name, "rsl") || Motif(e.name, "rsd"))) ++count;
  gRappelsBase.debutProgression(0, count, kOwnerCopieBase);
  gRappelsBase.afficheProgression();
  bool ok = true;
  int32_t done = 0;
  for (const char* ext : {"rsr", "rsl", "rsd"}) {
    for (const EntreeDossier& e : entries) {
      if (!ok || e.folder || !Motif(e.name, ext)) continue;
      const std::string dest = Joint(to, e.name.c_str());
      // A file that is missing in the copy or older than its source is copied. A file that is up
      // to date still counts in `done`, since the final test compares it with the full count.
      if (force || !FileExists(dest.c_str()) || GetFileModDate(dest.c_str()) < e.time)
        ok = CopieFichier(Joint(from, e.name.c_str()).c_str(), dest.c_str());
      gRappelsBase.avanceProgression(++done, kOwnerCopieBase);
    }
  }
  gRappelsBase.finProgression(kOwnerCopieBase);
  return ok && done == count;
}
}  // namespace

bool InstalleBase(const char* name) {
  // Rank decides first, then version. With 1.2.0 installed (10200) and 1.1.9 in the user's folder
  // (10109) the base is copied; with equal versions the user's copy is used. When neither folder
  // has the base both ranks are -1, nothing is copied and VersionFichierSoundBase looks in the
  // other places.
  int32_t vb = 0, vc = 0;
  const std::string source = DossierInstallation(), target = DossierUtilisateur();
  const int16_t b = source.empty() ? -1 : TypeBaseFichier(source, name, &vb);
  const int16_t c = target.empty() ? -1 : TypeBaseFichier(target, name, &vc);
  if (c > b || (c == b && vc >= vb)) return VersionFichierSoundBase(name);
  EcritJournal("InstalleBase : [%s]\n", name);
  CopieFichier(Joint(source, "DIZezaru.rsr").c_str(), Joint(target, "DIZezaru.rsr").c_str());
  // A copy of a lower version is replaced whole, whatever its files' times.
  if (!CopieBase(name, c >= 0)) {
    EcritJournal("InstalleBase : [%s] err\n", name);
    return false;
  }
  EcritJournal("InstalleBase : [%s] ok\n", name);
  return VersionFichierSoundBase(name);
}

bool VersionFichierSoundBase(const char* name) {
  // Makes the named base current and starts from nothing: files are closed before their records
  // go, and the categories are rebuilt before any file is registered, since registering adds to
  // them and names sounds by them. `name` must not point to gBase.nom, which is written here.
  gBase.remplacementLu = false;
  gBase.version[0] = 0;
  std::snprintf(gBase.nom, sizeof gBase.nom, "%s", name);
  FermeFichiers(false);
  gBase.fichiers.clear();
  gBase.index.clear();
  ReconstruitCategories();
  // The base's own folder: the user's copy when there is one, else where it is installed.
  const std::string user = DossierUtilisateur();
  std::string folder;
  if (!user.empty() && IsRegularFile(FichierPrincipal(user, name).c_str())) {
    folder = Extension(name, "sdb") ? Joint(user, name) : user;
  } else if (const InstalledBase* b = BaseListee(name)) {
    folder = b->path;
  } else if (MemeNom(name, "Lumo.sdb")) {
    for (const std::string& s : gBase.systeme)
      if (folder.empty() && IsRegularFile(FichierPrincipal(s, name).c_str())) folder = Joint(s, name);
  }
  if (!user.empty()) {
    const std::string cache = Joint(user, "Cache");
    if (IsFolder(cache.c_str()) || MakeNewFolder(cache.c_str()) >= 0) gBase.dossierCache = cache;
  }
  gBase.dossierBase = folder;
  bool ok = false;
  if (!folder.empty() && Extension(name, "rsr")) {
    // The size and time are given as 0 because a single-file base has no cache to compare them
    // with.
    ok = EnregistreFichierBase(name, 0, 0);
    if (ok) {
      LitVersion(Joint(folder, name), gBase.version, sizeof gBase.version);
      EcritJournal("VersionFichierSoundBase : [%s]\n", gBase.version);
    }
  } else if (!folder.empty()) {
    const std::string main = AvecExtension(name, "rsr");
    ok = EnregistreFichierBase(main.c_str(), 0, 0);
    if (ok) {
      LitVersion(Joint(folder, main.c_str()), gBase.version, sizeof gBase.version);
      // The cache is tried first. The folder is read file by file only when the cache is missing,
      // unreadable, in another language or out of step with the folder.
      ok = ScanneFichiersBase(true, main) || ScanneFichiersBase(false, main);
      if (ok) {
        std::string table = AvecExtension(name, "cfg");
        PushPath("table");
        // Opened only to learn whether the application's files hold a table for this base. If so,
        // that one is used instead of the table in the base's folder.
        FILE* f = OuvreFichierApplication(table.c_str(), "rb");
        PopPath("table");
        if (f != nullptr) {
          std::fclose(f);
          PushPath("table");
          VaDossierUtilisateur();
          table = Joint(CheminCourant(), table.c_str());
          PopPath("table");
        } else {
          table = Joint(folder, table.c_str());
        }
        LitTableRemplacement(table);
      }
    }
  }
  // A folder base's folder is already named after it.
  const std::string shown = folder.empty() ? std::string(name) : Extension(name, "sdb") ? folder : Joint(folder, name);
  EcritJournal("InitBaseDeSon [%s] %s\n", shown.c_str(), ok ? "Success" : "Fail");
  // Done after the replacement table, so the entries added here have no replacement of their own.
  if (!gBase.index.empty()) AjouteEntreesVirtuelles();
  gBase.prete = ok;
  ConstruitListesDialogue();
  return ok;
}

bool ChoisitBaseDeSon() {
  // Must come first: BaseListee and the fallback loop see only the bases found by this listing.
  ListeBasesInstallees();
  char chosen[256] = "";
  if (FILE* f = OuvreFichierApplication("SoundBase.cfg", "rb")) {
    if (std::fscanf(f, "%255s", chosen) != 1) chosen[0] = 0;
    std::fclose(f);
  }
  if (chosen[0] != 0) {
    // Only a base that is installed is used.
    if (BaseListee(chosen) != nullptr && InstalleBase(chosen)) return true;
    // A recorded choice that fails is reported and deleted, so the next start does not try it
    // again. The installed bases are then tried from the highest kind down.
    IxelErreur("The sound base '%s' can't be used. I switch to another sound base.", chosen);
    SupprimeFichierApplication("SoundBase.cfg");
  }
  if (!gBase.installees.empty()) {
    // The loop runs over a copy, so it does not depend on the list staying unchanged while a base
    // is installed.
    const std::vector<InstalledBase> bases = gBase.installees;
    for (const InstalledBase& b : bases)
      if (InstalleBase(b.fileName)) return true;
  }
  EngineMessageStr(420);
  gBase.nom[0] = 0;
  return false;
}

bool ReinitialiseBaseDeSon() {
  FermeBaseDeSon();
  gBase.prete = ChoisitBaseDeSon();
  if (!gBase.prete) {
    gBase.nom[0] = 0;
    gBase.version[0] = 0;
  }
  return gBase.prete;
}

// Leaves `nom` and `version` in place; with `prete` false GetSoundBaseName already answers
// kPasInitialisee. The lists are rebuilt last, from the emptied index, so the dialog shows no
// sound of the closed base.
void FermeBaseDeSon() {
  FermeFichiers(false);
  gBase.fichiers.clear();
  gBase.index.clear();
  gBase.prete = false;
  ConstruitListesDialogue();
}

bool BaseDeSonPrete() { return gBase.prete; }
const char* GetSoundBaseName() { return gBase.prete && gBase.nom[0] ? gBase.nom : kPasInitialisee; }
// `buffer` needs 256 bytes; a longer text is cut.
void GetSoundBaseDescription(char* buffer) {
  const std::string text = std::string(GetSoundBaseName()) + " (Vers " + (gBase.prete ? gBase.version : "") + ")";
  std::snprintf(buffer, 256, "%s", text.c_str());
}
void GetTexteBaseDeSon(char* buffer) {
  if (buffer != nullptr) GetSoundBaseDescription(buffer);
}
const char* GetSoundBaseVersion() { return gBase.version; }
bool GetTableRemplacementLue() { return gBase.remplacementLu; }
void SetTableRemplacementLue(bool read) { gBase.remplacementLu = read; }
const char* CheminDossierBase() { return gBase.dossierBase.c_str(); }
const char* CheminDossierCache() { return gBase.dossierCache.c_str(); }
int16_t NbFichiersBase() { return static_cast<int16_t>(gBase.fichiers.size()); }
const SoundBaseFile* GetFichierBase(int16_t i) {
  return i >= 0 && i < NbFichiersBase() ? &gBase.fichiers[static_cast<size_t>(i)] : nullptr;
}

// Leaves the first record's file open and closes the others. A closed file is opened again by
// OuvreFichierSon when one of its sounds is asked for.
void FermeFichiersSecondaires() {
  for (size_t i = 1; i < gBase.fichiers.size(); ++i) {
    SoundBaseFile& f = gBase.fichiers[i];
    if (f.reference > 0) CloseResFile(f.reference);
    f.reference = 0;
  }
}

// Gives names such as "Lumo-1234.tmp". The "tmp" extension is what SupprimeSonsTemporaires goes by
// when it empties the cache folder, whichever base the files came from.
void NomFichierTemporaireSon(int16_t number, char* buffer, int32_t size) {
  std::string base = AvecExtension(gBase.nom, "x");
  base.resize(base.size() - 2);
  std::snprintf(buffer, static_cast<size_t>(size), "%s-%d.tmp", base.c_str(), number);
}

void SupprimeSonsTemporaires() {
  if (gBase.dossierCache.empty()) return;
  for (const EntreeDossier& e : ListeDossier(gBase.dossierCache))
    if (!e.folder && Motif(e.name, "tmp")) DeleteFileByPath(Joint(gBase.dossierCache, e.name.c_str()).c_str());
}

OSErr VaDossierBase() {
  return !gBase.dossierBase.empty() && ChangeToFolderPath(gBase.dossierBase.c_str()) ? noErr : kBadFolderIdErr;
}
OSErr VaDossierCache() {
  return !gBase.dossierCache.empty() && ChangeToFolderPath(gBase.dossierCache.c_str()) ? noErr : kBadFolderIdErr;
}

bool BaseLumoInstallee() {
  ListeBasesInstallees();
  for (const InstalledBase& b : gBase.installees)
    if (MemeNom(b.displayName, "Lumo")) return true;
  return false;
}

const char* VersionBaseLumo() {
  for (const InstalledBase& b : gBase.installees)
    if (MemeNom(b.displayName, "Lumo")) return gBase.version;
  return "";
}

// The choice is written down first so that the restart makes Lumo current: DesinstalleBase works
// on the current base's folder. It leaves the index in memory without its files, so a second
// restart is needed to choose and install again. When the user declines, the answer is just
// whether a base is ready.
bool PasseABaseLumo() {
  if (!ConfirmeMessage(489)) return gBase.prete;
  if (FILE* f = OuvreFichierApplication("SoundBase.cfg", "w")) {
    std::fputs("Lumo.sdb", f);
    std::fclose(f);
  }
  if (!ReinitialiseBaseDeSon()) return false;
  SupprimeFichierApplication("SoundBase.cfg");
  DesinstalleBase();
  return ReinitialiseBaseDeSon();
}

void ListeSonsBase(int16_t slot) {
  const std::string kind = GetChaineListe(1082, 13);  // the list text is a shared buffer
  for (const SoundBaseEntry& e : gBase.index) {
    std::string category;
    if (e.number < kPremierSonBanque) {
      // Each category spans 800 numbers and list items count from 1: sound 1650 falls in category
      // 2, item 3.
      category = GetChaineListe(1033, static_cast<int16_t>(e.number / 800 + 1));
    } else {
      char name[130];
      GetNomKitSon(e.number, name);
      category = name;
    }
    const std::string line =
        std::string("{A-9997}{T") + e.name + "}" + kind + " " + category + ":" + e.name + "{E}";
    EcritFichierTemporaire(line.data(), 1, static_cast<int32_t>(line.size()), slot);
  }
}

void DesinstalleBase() {
  // Only inside the user's copy of the base: never the installation's or the system's files.
  const std::string user = DossierUtilisateur();
  if (user.empty() || gBase.dossierBase.empty() || !DansDossier(gBase.dossierBase, user)) return;
  SupprimeSonsTemporaires();
  // The files are closed before they are deleted, and the names are copied from the records, which
  // stay until the next restart of the base.
  FermeFichiers(false);
  std::vector<std::string> names;
  for (const SoundBaseFile& f : gBase.fichiers) names.push_back(NomTermine(f.name));
  names.push_back("Lumo.rsr");
  for (const std::string& n : names) {
    const std::string path = Joint(gBase.dossierBase, n.c_str());
    // Each path is checked again on its own, since an entry inside the folder may be a link that
    // leads out of it. A name listed twice does no harm: the file no longer exists the second
    // time.
    if (FileExists(path.c_str()) && DansDossier(path, user)) DeleteFileByPath(path.c_str());
  }
}

// ---- Index

bool EnregistreFichierBase(const char* name, int32_t size, uint32_t time) {
  // Opens one file of the base, adds its categories and sounds to the shared lists and closes it
  // again. The caller's current resource file is restored on every way out that changed it.
  const std::string path = Joint(gBase.dossierBase, name);
  const int16_t previous = CurResFile();
  if (!IsRegularFile(path.c_str())) return false;
  const int16_t ref = OpenResFile(path.c_str());
  if (ref <= 0) {
    if (previous > 0) UseResFile(previous);
    return false;
  }
  UseResFile(ref);
  SoundBaseFile f{};
  std::snprintf(f.name, sizeof f.name, "%s", name);
  f.size = size;
  f.time = time;
  // The record goes in before its sounds, because they store its position and AjouteEntreeBase
  // writes to it.
  gBase.fichiers.push_back(f);
  const int16_t fileIndex = static_cast<int16_t>(gBase.fichiers.size() - 1);
  // A file is read for one definition type: "Dgig" if it has any, else "Dgit", else "DGIT".
  ResType type = FourCC("Dgig");
  if (Count1Resources(type) == 0) type = Count1Resources(FourCC("Dgit")) > 0 ? FourCC("Dgit") : FourCC("DGIT");
  // Categories come before sounds: AjouteEntreeBase finds the names of bank sounds through the
  // category of their kit, so those of this file must already be there.
  const int16_t sets = Count1Resources(FourCC("Dset"));
  for (int16_t i = 1; i <= sets; ++i) {
    Handle h = Get1IndResource(FourCC("Dset"), i);
    if (h == nullptr) continue;
    int16_t id = 0;
    ResType t = 0;
    char rname[256];
    GetResInfo(h, &id, &t, rname);
    std::string text(*h, strnlen(*h, static_cast<size_t>(IxelGetHandleSize(h))));
    AjouteCategorie(text.c_str(), id, ListeNomsDset(id), false);
  }
  const int16_t count = Count1Resources(type);
  for (int16_t i = 1; i <= count; ++i) {
    Handle h = Get1IndResource(type, i);
    if (h == nullptr) continue;
    int16_t id = 0;
    ResType t = 0;
    char rname[256] = "";
    GetResInfo(h, &id, &t, rname);
    const int32_t n = IxelGetHandleSize(h);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(*h);
    int16_t reference = -1;
    uint8_t large = 0;
    // The place of the reference number depends on the definition type. It is read only if the
    // resource is long enough; otherwise the sound has no reference (-1).
    const int32_t at = type == FourCC("DGIT") ? 10 : type == FourCC("Dgit") ? 76 : 0;
    if (n >= at + 2) reference = static_cast<int16_t>(Get16(p + at));
    if (type == FourCC("Dgig") && n >= 92) large = p[74] != 0 || static_cast<int16_t>(Get16(p + 90)) > 64;
    // A sound that refers to itself counts as having no reference.
    if (reference == id) reference = -1;
    const uint8_t hasName = Get1Resource(FourCC("STRc"), id) != nullptr;
    AjouteEntreeBase(fileIndex, id, reference, 0, rname, hasName, large);
    // Released one by one, so a large file does not leave all its definitions in memory during the
    // scan.
    ReleaseResource(h);
  }
  // The record's reference stays 0: the file is opened again only when one of its sounds is
  // needed.
  CloseResFile(ref);
  if (previous > 0 && previous != ref) UseResFile(previous);
  return true;
}

bool AjouteEntreeBase(int16_t fileIndex, int16_t number, int16_t reference, int32_t kind, const char* bankName,
                      uint8_t hasName, uint8_t large) {
  // Takes room for 1000 entries, then 100 more at a time. Growing moves the entries, so pointers
  // from GetEntreeIndex do not survive an addition.
  if (gBase.index.capacity() == gBase.index.size())
    gBase.index.reserve(gBase.index.empty() ? 1000 : gBase.index.size() + 100);
  SoundBaseEntry e{};
  e.fileIndex = fileIndex;
  e.number = number;
  e.reference = reference;
  e.replacement = -1;
  e.kind = kind;
  std::string name;
  // Bank sounds take the name of their key, others their line in the numbered list. A '+' before
  // the name is dropped and makes the entry kind 2, whatever kind was asked for.
  if (number >= kPremierSonBanque) {
    char key[64];
    GetNomToucheSon(number, key);
    name = key;
  } else {
    bool found = false;
    const char* text = LigneGM(number, &found);
    if (text[0] == '+') {
      name = text + 1;
      e.kind = 2;
    } else {
      name = text;
    }
  }
  // Without a name from the lists the entry also becomes kind 2. The name is then the one from the
  // resource, else a fixed one for four numbers, else "Anonyme ID" with the number; these last two
  // go through the translations.
  if (name.empty()) {
    e.kind = 2;
    if (bankName != nullptr && bankName[0] != 0) {
      name = bankName;
    } else {
      char anonyme[64];
      switch (number) {
        case 3809: name = "Techno bass"; break;
        case 2419: name = "Nylon Str. 2"; break;
        case 8709: name = "Techno 1"; break;
        case 8719: name = "Techno 2"; break;
        default:
          std::snprintf(anonyme, sizeof anonyme, "Anonyme ID %d", number);
          name = anonyme;
      }
      name = TraduitNomSon(name);
    }
  }
  std::snprintf(e.name, sizeof e.name, "%s", name.c_str());
  e.hasName = hasName;
  e.large = large;
  if (fileIndex >= 0 && static_cast<size_t>(fileIndex) < gBase.fichiers.size())
    gBase.fichiers[static_cast<size_t>(fileIndex)].large = large;
  gBase.index.push_back(e);
  return true;
}

// Sorts by sound number, keeping entries with the same number in the order they were added, so a
// search from the start finds the first registered.
void TrieIndexBase() {
  std::stable_sort(gBase.index.begin(), gBase.index.end(),
                   [](const SoundBaseEntry& a, const SoundBaseEntry& b) { return a.number < b.number; });
}
void LibereIndexBase() {
  gBase.index.clear();
  gBase.fichiers.clear();
  gBase.prete = false;
}

int32_t GetNbSonsBase() { return static_cast<int32_t>(gBase.index.size()); }
const SoundBaseEntry* GetEntreeIndex(int32_t i) {
  return i >= 0 && i < GetNbSonsBase() ? &gBase.index[static_cast<size_t>(i)] : nullptr;
}

namespace {
// The old lists of the substitution dialog: the bank sound the key's kit falls in.
int16_t SonDuKitListe(int32_t key) {
  // With test lists a key stands for its whole kit: the answer is the position in the list of the
  // first bank sound whose kit number is the same.
  if (key < kPremierSonBanque || gBase.sons == nullptr) return -1;
  const SonInstrument* sons = reinterpret_cast<const SonInstrument*>(*gBase.sons);
  const int16_t n = static_cast<int16_t>(IxelGetHandleSize(gBase.sons) / sizeof(SonInstrument));
  for (int16_t i = 0; i < n; ++i)
    if (sons[i].id >= kPremierSonBanque &&
        (sons[i].id - kPremierSonBanque) / kSonsParEntree == (key - kPremierSonBanque) / kSonsParEntree)
      return i;
  return -1;
}
}  // namespace

int16_t FindSoundBaseEntry(int32_t number) {
  // The answer is a position, not a sound number. With test lists it is a position in gBase.sons
  // and not in gBase.index, which is why callers check listesDeTest before they index with it. The
  // limit of 32768 keeps the result within 16 bits.
  if (gBase.listesDeTest) return SonDuKitListe(number);
  for (size_t i = 0; i < gBase.index.size() && i < 32768; ++i)
    if (gBase.index[i].number == number) return static_cast<int16_t>(i);
  return -1;
}

// Answers the sound's number and not its position, unlike FindSoundBaseEntry; the first match in
// index order counts.
int32_t FindSoundBaseEntryByName(const char* name) {
  for (const SoundBaseEntry& e : gBase.index)
    if (MemeNom(e.name, name)) return e.number;
  return -1;
}

bool FindNearestSoundBaseEntry(int32_t n, char* name) {
  if (gBase.index.empty()) {
    if (name != nullptr) std::strcpy(name, "???");
    return false;
  }
  int64_t best = -1;
  const SoundBaseEntry* found = nullptr;
  for (const SoundBaseEntry& e : gBase.index) {
    int64_t d = std::abs(static_cast<int64_t>(n) - e.number);
    // Sounds of the same hundred win over closer ones outside it. For 1205, sound 1198 is 7 away
    // but counts 7000, while 1290 counts 85 and is chosen. On a tie the earlier entry stays.
    if (n / 100 != e.number / 100) d *= 1000;
    if (best < 0 || d < best) {
      best = d;
      found = &e;
    }
  }
  if (name != nullptr) std::snprintf(name, 254, "%s", found->name);
  return true;
}

// Rounds down to the hundred first: 1234 looks for the sound nearest to 1200.
bool FindNearestProgramEntry(int32_t n, char* name) { return FindNearestSoundBaseEntry(n / 100 * 100, name); }

bool GetEntreeBase(int32_t index, int16_t* number, int16_t* category, char* name) {
  const SoundBaseEntry* e = GetEntreeIndex(index);
  if (e == nullptr) return false;
  if (number != nullptr) *number = e->number;
  if (category != nullptr) *category = SoundIdToBaseIndex(e->number);
  if (name != nullptr) std::snprintf(name, sizeof e->name, "%s", e->name);
  return true;
}

// Reads the name stored in the sound's own file. `text` needs 256 bytes and stays empty when the
// file or the name is missing. OuvreFichierSon changes the current resource file, so the previous
// one is put back.
void GetNomSonBanque(int16_t number, char* text) {
  text[0] = 0;
  const int16_t previous = CurResFile();
  if (OuvreFichierSon(number) > 0) {
    Handle h = Get1Resource(FourCC("STRc"), number);
    if (h != nullptr && *h != nullptr) {
      const int32_t n = std::min<int32_t>(IxelGetHandleSize(h), 255);
      int32_t i = 0;
      for (; i < n && (*h)[i] != 0; ++i) text[i] = (*h)[i];
      text[i] = 0;
    }
  }
  if (previous > 0) UseResFile(previous);
}

// Get1Resource looks only in the current file, so the sound's file must have been made current
// first. A sound without a file answers false.
bool SonADefinition(int16_t number) {
  const int16_t previous = CurResFile();
  bool found = false;
  if (OuvreFichierSon(number) > 0)
    for (ResType type : {FourCC("Dgig"), FourCC("Dgit"), FourCC("DGIT")})
      found = found || Get1Resource(type, number) != nullptr;
  if (previous > 0) UseResFile(previous);
  return found;
}

// Answers the number itself when the sound is unknown, has no replacement or test lists are in
// use, so callers can use the result directly.
int16_t GetRemplacementSon(int16_t number) {
  const int16_t i = FindSoundBaseEntry(number);
  if (gBase.listesDeTest || i < 0) return number;
  const int16_t r = gBase.index[static_cast<size_t>(i)].replacement;
  return r >= 0 ? r : number;
}

uint8_t SonANomBanque(int16_t number) {
  for (const SoundBaseEntry& e : gBase.index)
    if (e.number == number) return e.hasName;
  return 0;
}

int16_t ChoisitSonBase(int16_t n, bool pitchedOnly) {
  // Picks the highest kind 0 sound strictly below n, or 0 when there is none. Stopping at the
  // first number that is not lower relies on the sorted index.
  if (n <= 19999 || pitchedOnly) {
    int16_t answer = 0;
    for (const SoundBaseEntry& e : gBase.index) {
      if (e.number >= n) break;
      if (e.kind == 0) answer = e.number;
    }
    return answer;
  }
  // For a bank sound the same key in another kit is preferred to another key. Wanting kit 5, key
  // 40: kit 3 with key 40 scores 130, kit 6 with key 40 scores 257, kit 0 with key 41 scores 522,
  // so kit 3 is taken. Entries without a file don't take part.
  const int32_t h = (n - kPremierSonBanque) / kSonsParEntree, m = (n - kPremierSonBanque) % kSonsParEntree;
  int64_t best = 999999;
  int16_t answer = 0;
  for (const SoundBaseEntry& e : gBase.index) {
    if (e.number < kPremierSonBanque || e.fileIndex < 0) continue;
    const int32_t g = (e.number - kPremierSonBanque) / kSonsParEntree, l = (e.number - kPremierSonBanque) % kSonsParEntree;
    int64_t score;
    if (l == m && g == h) score = 0;
    else if (l == m && g < h) score = 128 + (h - g);
    else if (l == m) score = 256 + (g - h);
    else score = 512 + 10000LL * g + 10LL * std::abs(l - m);
    if (score < best) {
      best = score;
      answer = e.number;
    }
  }
  return answer;
}

void AppliqueTableRemplacement(const char* text) {
  const char* p = text;
  while (p != nullptr && *p != 0) {
    // Reads a sound and its replacement from each line; a line without two numbers or with a
    // negative first one is passed over.
    short a = -1, b = 0;
    if (std::sscanf(p, "%hd %hd", &a, &b) != 2) a = -1;
    const char* nl = std::strchr(p, '\n');
    p = nl ? nl + 1 : nullptr;
    if (a < 0) continue;
    // One line for a bank sound covers its whole kit: each entry of the kit gets b plus the
    // remainder of its own number by kSonsParEntree. Below the bank sounds a line concerns a
    // single number.
    if (a >= kPremierSonBanque) {
      for (SoundBaseEntry& e : gBase.index)
        if (e.number >= kPremierSonBanque && (e.number - kPremierSonBanque) / kSonsParEntree == (a - kPremierSonBanque) / kSonsParEntree)
          e.replacement = static_cast<int16_t>(b + e.number % kSonsParEntree);
    } else {
      for (SoundBaseEntry& e : gBase.index)
        if (e.number == a) {
          e.replacement = b;
          break;
        }
    }
  }
}

// Answers the reference of the open file holding the sound and makes that file current, or 0.
// Callers that need their own resource file afterwards save CurResFile before the call.
int16_t OuvreFichierSon(int16_t number) {
  if (!gBase.prete) return 0;
  const int16_t i = FindSoundBaseEntry(number);
  if (i < 0 || gBase.listesDeTest) return 0;
  const int16_t fi = gBase.index[static_cast<size_t>(i)].fileIndex;
  if (fi < 0 || static_cast<size_t>(fi) >= gBase.fichiers.size()) return 0;
  SoundBaseFile& f = gBase.fichiers[static_cast<size_t>(fi)];
  if (f.reference <= 0) {
    const std::string name = NomTermine(f.name);
    // The base's folder comes first. For Lumo the system folders follow, so a file missing from
    // the user's copy can still be found there.
    std::vector<std::string> folders = {gBase.dossierBase};
    if (MemeNom(gBase.nom, "Lumo.sdb"))
      for (const std::string& s : gBase.systeme) folders.push_back(Joint(s, "Lumo.sdb"));
    // Marks the search as failed until a file opens; since -1 is not positive, the next request
    // searches again.
    f.reference = -1;
    for (const std::string& folder : folders) {
      const std::string path = Joint(folder, name.c_str());
      if (folder.empty() || !IsRegularFile(path.c_str())) continue;
      const int16_t ref = OpenResFile(path.c_str());
      if (ref > 0) {
        f.reference = ref;
        break;
      }
    }
  }
  if (f.reference <= 0) return 0;
  UseResFile(f.reference);
  return f.reference;
}

// The number is padded to five digits: sound 123 is sought as "00123.rsd", in the same folders as
// OuvreFichierSon. An empty answer means no such file.
std::string CheminFichierRsd(int16_t number) {
  char name[16];
  std::snprintf(name, sizeof name, "%05d.rsd", number);
  std::vector<std::string> folders = {gBase.dossierBase};
  if (MemeNom(gBase.nom, "Lumo.sdb"))
    for (const std::string& s : gBase.systeme) folders.push_back(Joint(s, "Lumo.sdb"));
  for (const std::string& folder : folders)
    if (!folder.empty() && IsRegularFile(Joint(folder, name).c_str())) return Joint(folder, name);
  return "";
}

// ---- Categories

void ReconstruitCategories() {
  gBase.categories.clear();
  gBase.traductions.clear();
  ReconstruitTraductions(402, 1010);
  ReconstruitTraductions(403, 1011);
  ReconstruitTraductions(404, 1012);
  ReconstruitTraductions(405, 1013);
  // Each row gives a first kit and a list of key names; row i takes its name from item i + 1 of
  // the category list, so the two must stay in step. The rows need not be in kit order, as
  // AjouteCategorie sorts.
  static const int16_t kKits[10][2] = {{0, 402}, {8, 402}, {16, 402}, {24, 402}, {32, 402},
                                       {40, 403}, {48, 404}, {56, 405}, {25, 402}, {26, 402}};
  for (int16_t i = 0; i < 10; ++i)
    AjouteCategorie(GetChaineListe(kListeCategoriesKits, static_cast<int16_t>(i + 1)), kKits[i][0], kKits[i][1], true);
}

void AjouteCategorie(const char* name, int16_t firstKit, int16_t keyNames, bool builtIn) {
  SoundCategory c{};
  c.builtIn = builtIn ? 1 : 0;
  std::snprintf(c.name, sizeof c.name, "%s", name ? name : "");
  c.firstKit = firstKit;
  c.keyNames = keyNames;
  gBase.categories.push_back(c);
  // CategorieDuKit needs ascending first kits. For equal ones the stable sort leaves the newer
  // category last, and as the search keeps the last match, a category from a base file takes over
  // from the built-in one with the same first kit.
  std::stable_sort(gBase.categories.begin(), gBase.categories.end(),
                   [](const SoundCategory& a, const SoundCategory& b) { return a.firstKit < b.firstKit; });
}

const SoundCategory* GetCategories() { return gBase.categories.empty() ? nullptr : gBase.categories.data(); }
void SetCategories(const SoundCategory* records, int16_t count) {
  // Copies the records without sorting them, so they must come in ascending order of first kit. A
  // negative count empties the list. The names are then terminated, since the records may have
  // been read from a file.
  gBase.categories.assign(records, records + std::max<int16_t>(count, 0));
  for (SoundCategory& c : gBase.categories) c.name[sizeof c.name - 1] = 0;
}
void LibereCategories() { gBase.categories.clear(); }
int16_t GetNbCategories() { return static_cast<int16_t>(gBase.categories.size()); }

void GetNomCategorie(int16_t index, char* name) {
  const SoundCategory* c = GetCategorie(index);
  // Here sizeof only looks at the type, so c may be null; the name is then empty.
  std::snprintf(name, sizeof c->name, "%s", c != nullptr ? c->name : "");
}

int16_t GetDebutCategorie(bool percussion, int16_t index) {
  if (!percussion) return static_cast<int16_t>(index * 8);
  const SoundCategory* c = GetCategorie(index);
  return c != nullptr ? c->firstKit : 0;
}

void GetNomKitSon(int16_t number, char* name) {
  name[0] = 0;
  if (number < kPremierSonBanque) return;
  const int16_t c = CategorieDuKit(static_cast<int16_t>((number - kPremierSonBanque) / kSonsParEntree));
  if (c >= 0) std::snprintf(name, 129, "%s", gBase.categories[static_cast<size_t>(c)].name);
}
const SoundCategory* GetCategorie(int16_t i) {
  return i >= 0 && i < GetNbCategories() ? &gBase.categories[static_cast<size_t>(i)] : nullptr;
}

// The last category whose first kit is not above the kit. With the built-in first kits 0, 8, 16,
// 24, 25, 26, 32, 40, 48 and 56, kit 27 gives position 5, the one starting at 26. A kit below the
// first category gets position 0, and -1 means there are no categories.
int16_t CategorieDuKit(int16_t kit) {
  const int16_t n = GetNbCategories();
  if (n == 0) return -1;
  if (n < 2) return static_cast<int16_t>(n - 1);
  int16_t found = 0;
  for (int16_t i = 0; i < n; ++i)
    if (gBase.categories[static_cast<size_t>(i)].firstKit <= kit) found = i;
  return found;
}

int16_t SoundIdToBaseIndex(int32_t number) {
  // With test lists the answer is a position among the kit entries, and sounds below the bank get
  // -1. Otherwise it is a category: number / 800 for ordinary sounds, so 1650 gives 2, and the
  // category of the kit for bank sounds.
  if (gBase.listesDeTest) {
    if (number < kPremierSonBanque) return -1;
    const int32_t kit = (number - kPremierSonBanque) / kSonsParEntree;
    for (int16_t i = 0; i < NbEntreesBanqueSons(); i++)
      if (gBase.entrees[static_cast<size_t>(i)].number == kit) return i;
    return -1;
  }
  if (number < 0) return -1;
  if (number <= 19999) return static_cast<int16_t>(number / 800);
  return CategorieDuKit(static_cast<int16_t>((number - kPremierSonBanque) / kSonsParEntree));
}

bool GetNomsPercussion(int16_t number, char* kitName, char* keyName) {
  kitName[0] = keyName[0] = 0;
  if (number < kPremierSonBanque) return false;
  GetNomKitSon(number, kitName);
  GetNomToucheSon(number, keyName);
  // A key without a listed name takes the name of its index entry, which may come from the
  // resource.
  if (keyName[0] == 0) {
    const int16_t i = FindSoundBaseEntry(number);
    if (i >= 0 && !gBase.listesDeTest) std::snprintf(keyName, 64, "%s", gBase.index[static_cast<size_t>(i)].name);
  }
  return true;
}

// ---- Lists of the substitution dialog

Handle GetListeSonsInstruments() { return gBase.sons; }
int16_t NbEntreesBanqueSons() { return static_cast<int16_t>(gBase.entrees.size()); }
const EntreeBanqueSons* GetEntreeBanqueSons(int16_t index) {
  if (index < 0 || index >= NbEntreesBanqueSons()) return nullptr;
  return &gBase.entrees[static_cast<size_t>(index)];
}

// Drops replacements changed in memory. Test lists just get -1 everywhere; a real base is loaded
// again, which reads its table anew.
void RechargeBanqueSons() {
  if (gBase.listesDeTest) {
    SonInstrument* sons = gBase.sons ? reinterpret_cast<SonInstrument*>(*gBase.sons) : nullptr;
    const int16_t n = gBase.sons ? static_cast<int16_t>(IxelGetHandleSize(gBase.sons) / sizeof(SonInstrument)) : 0;
    for (int16_t i = 0; i < n; i++) sons[i].replacement = -1;
    return;
  }
  if (gBase.prete && gBase.nom[0] != 0) {
    // The copy is needed because VersionFichierSoundBase writes the name into gBase.nom, which
    // would otherwise be both source and target.
    const std::string name = gBase.nom;
    VersionFichierSoundBase(name.c_str());
  }
}

void DefinitBanqueSons(const char* name, const SonInstrument* sons, int16_t nbSons,
                       const EntreeBanqueSons* entrees, int16_t nbEntrees) {
  // Starts from an empty state, which also frees earlier lists. The flag set next stays until the
  // following OublieBase and keeps ConstruitListesDialogue from replacing the lists given here. An
  // empty name leaves the base not ready.
  OublieBase();
  gBase.listesDeTest = true;
  std::snprintf(gBase.nom, sizeof gBase.nom, "%s", name ? name : "");
  gBase.prete = gBase.nom[0] != 0;
  if (sons != nullptr && nbSons > 0) {
    gBase.sons = IxelNewHandle(static_cast<int32_t>(nbSons * sizeof(SonInstrument)), FourCC("sons"));
    if (gBase.sons) std::memcpy(*gBase.sons, sons, nbSons * sizeof(SonInstrument));
  }
  if (entrees != nullptr && nbEntrees > 0) gBase.entrees.assign(entrees, entrees + nbEntrees);
}

// Accepts 5201, the tens from 5210 to 5260 and 5270 to 5274; 5215, for instance, is not accepted.
bool EstSonVoix(uint16_t sound) {
  if (sound >= 5270 && sound <= 5274) return true;
  return sound == 5201 || (sound >= 5210 && sound <= 5260 && sound % 10 == 0);
}

// Takes the replacement of the sound, or of the nearest lower one when it is not indexed. If 100
// is replaced by 90 and the next sound is 200, then 150 becomes 90. Without a table or a
// replacement the number comes back unchanged, and so does a number accepted by EstSonVoix unless
// `force` is set.
int32_t SonAdapteBase(int32_t sound, bool primaryOnly, bool force) {
  if (!gBase.remplacementLu) return sound;
  if (!force && sound >= 0 && sound <= 65535 && EstSonVoix(static_cast<uint16_t>(sound))) return sound;
  const SoundBaseEntry* found = nullptr;
  const SoundBaseEntry* below = nullptr;
  for (const SoundBaseEntry& e : gBase.index) {
    // Skipping entries of another kind lets a virtual entry, which has no replacement, give way to
    // the real sound below it.
    if (primaryOnly && e.kind != 0) continue;
    if (e.number == sound) {
      found = &e;
      break;
    }
    if (e.number < sound && (below == nullptr || e.number > below->number)) below = &e;
  }
  const SoundBaseEntry* e = found != nullptr ? found : below;
  return e != nullptr && e->replacement >= 0 ? e->replacement : sound;
}

// Rewrites the sound numbers in the score itself, for instruments in service only. A second call
// works on the numbers already replaced, so the result may change again if these have replacements
// too.
void AdapteSonsPartition(PartitionHandle score, bool primaryOnly, bool force) {
  if (score == nullptr || !gBase.remplacementLu) return;
  for (int16_t i = 0; i < (*score)->instrumentCount; ++i) {
    InstrumentRecord& ins = (*score)->instruments[i];
    if (ins.enService) ins.numero = SonAdapteBase(ins.numero, primaryOnly, force);
  }
}

void AdapteSonsInstruments(DocumentPartition* doc, bool primaryOnly, bool force) {
  if (doc == nullptr || doc->kind > 5) return;
  for (int16_t i = 0; i < doc->scoreCount; ++i) AdapteSonsPartition(doc->scores[i], primaryOnly, force);
}
