// The compressed MusicXML container (.mxl) read into memory, and the readers of the three
// MusicXML kinds of the load dispatcher.

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/codecs/Zip.h"
#include "engine/files/ScoreFiles.h"
#include "engine/files/Chargement.h"
#include "formats/archives/ArchivesZip.h"
#include "formats/musicxml/ConteneurMXL.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Most entries an archive may hold to be read.
constexpr uint64_t kMaxEntreesZip = 10000;

bool FinitParExtension(const char* name, const char* ext) {
  if (name == nullptr) return false;
  const size_t n = std::strlen(name), e = std::strlen(ext);
  return n > e && name[n - e - 1] == '.' && strcasecmp(name + n - e, ext) == 0;
}

std::vector<std::string> NomsEntrees(ZipLecture* z) {
  std::vector<std::string> noms;
  if (!ZipPremiereEntree(z)) return noms;
  do {
    char nom[1024];
    if (ZipInfoEntree(z, nom, sizeof nom, nullptr, nullptr) != 0) break;
    noms.emplace_back(nom);
  } while (ZipEntreeSuivante(z));
  return noms;
}

// The main entry that container.xml names (its first rootfile), empty when none or when
// the description does not parse.
std::string EntreeRacine(Handle container) {
  char erreur[256];
  XMLTree* t = XMLParseTree(*container, static_cast<size_t>(IxelGetHandleSize(container)), nullptr, erreur,
                            sizeof erreur, true);
  std::string nom;
  XMLNodeList l = XMLSelect(t, "container/rootfiles/@rootfile");
  if (!l.empty()) {
    const char* p = XMLGetAttr(l.front(), "full-path");
    if (p != nullptr) nom = p;
  }
  XMLFreeTree(t);
  return nom;
}

std::string NomSansExtension(const char* path) {
  const char* s = std::strrchr(path, '/');
  std::string nom = s ? s + 1 : path;
  const size_t p = nom.rfind('.');
  if (p != std::string::npos && p > 0) nom.resize(p);
  return nom;
}

bool LitFichierEntier(const char* path, std::string* out) {
  FILE* f = OpenFileExact(path, "rb");
  if (f == nullptr) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long n = ok ? std::ftell(f) : -1;
  ok = n >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out->resize(static_cast<size_t>(n));
    ok = n == 0 || std::fread(out->data(), 1, out->size(), f) == out->size();
  }
  std::fclose(f);
  return ok;
}

bool LitMusicXML(DocumentPartition* doc, const char* path, int16_t, bool) {
  std::string texte;
  if (!LitFichierEntier(path, &texte)) return false;
  return ImportMusicXML(doc, texte.data(), texte.size());
}

// The archive whose main entry is being imported: its pictures are read from it.
std::string gArchiveImport;
void ResetArchiveImport() { std::string().swap(gArchiveImport); }
[[maybe_unused]] const bool kArchiveImportReset = RegisterStateReset(StateLayer::kUpper, ResetArchiveImport);

bool LitConteneurMusicXML(DocumentPartition* doc, const char* path, int16_t, bool) {
  Handle h = XMLReadMXLContainer(path);
  if (h == nullptr) return false;
  XMLSetImportArchive(path);
  const bool ok = ImportMusicXML(doc, *h, static_cast<size_t>(IxelGetHandleSize(h)));
  XMLSetImportArchive(nullptr);
  ZipFreeEntry(h);
  return ok;
}

}  // namespace

void XMLSetImportArchive(const char* path) { gArchiveImport = path != nullptr ? path : ""; }
const char* XMLImportArchive() { return gArchiveImport.c_str(); }

bool IsMusicXMLFileName(const char* name) { return FinitParExtension(name, "xml") || FinitParExtension(name, "musicxml"); }
bool IsMXLFileName(const char* name) { return FinitParExtension(name, "mxl"); }
bool IsXMZFileName(const char* name) { return FinitParExtension(name, "xmz"); }

Handle XMLReadMXLContainer(const char* path) {
  if (path == nullptr) return nullptr;
  ZipLecture* z = ZipOuvreArchive(path);
  if (z == nullptr) return nullptr;
  Handle h = nullptr;
  const int64_t entrees = ZipNombreEntrees(z);
  if (entrees >= 0 && static_cast<uint64_t>(entrees) <= kMaxEntreesZip) {
    // The default entry is the archive's base name with ".xml"; the container's rootfile
    // replaces it. The name is looked up in the archive only, never used as a path.
    std::string nom = NomSansExtension(path) + ".xml";
    bool conteneur = false;
    if (ZipChercheEntree(z, "META-INF/container.xml")) {
      conteneur = true;
      Handle c = XMLZipReadOpenEntry(z, "META-INF/container.xml");
      if (c != nullptr) {
        const std::string racine = EntreeRacine(c);
        if (!racine.empty()) nom = racine;
        ZipFreeEntry(c);
      }
    }
    if (!conteneur && !ZipChercheEntree(z, nom.c_str())) {
      // Without a description: the single MusicXML entry outside META-INF/, if one.
      std::vector<std::string> candidates;
      for (const std::string& n : NomsEntrees(z))
        if (n.compare(0, 9, "META-INF/") != 0 && (FinitParExtension(n.c_str(), "xml") || FinitParExtension(n.c_str(), "musicxml")))
          candidates.push_back(n);
      if (candidates.size() == 1) nom = candidates.front();
    }
    h = XMLZipReadOpenEntry(z, nom.c_str());
  }
  ZipFermeLecture(z);
  return h;
}

void InstalleLecteursMusicXML() {
  InstalleLecteurFormat(kFichierMusicXML, IsMusicXMLFileName, LitMusicXML);
  InstalleLecteurFormat(kFichierConteneurMusicXML, IsMXLFileName, LitConteneurMusicXML);
  // The dispatcher itself expands an .xmz into a private temporary file read as kind 26.
  InstalleLecteurFormat(kFichierMusicXMLComprime, IsXMZFileName, nullptr);
}
