// The compressed MusicXML container (.mxl) read into memory, and the readers of the three
// MusicXML kinds of the load dispatcher.
#include <unzip.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/files/ScoreFiles.h"
#include "engine/score/Score.h"
#include "formats/archives/ArchivesZip.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "formats/musicxml/XMLTree.h"
#include "toolkit/files/IxelFiles.h"

namespace {

// Most entries an archive may hold to be read.
constexpr uint64_t kMaxEntreesZip = 10000;

bool FinitParExtension(const char* name, const char* ext) {
  if (name == nullptr) return false;
  const size_t n = std::strlen(name), e = std::strlen(ext);
  return n > e && name[n - e - 1] == '.' && strcasecmp(name + n - e, ext) == 0;
}

// The current entry into out, whole; false on a short read, a bad checksum or an entry
// producing more than the cap.
bool LitEntreeCourante(unzFile z, std::string* out) {
  out->clear();
  if (unzOpenCurrentFilePassword(z, nullptr) != UNZ_OK) return false;
  std::vector<char> tampon(65536);
  bool ok = true;
  for (;;) {
    const int n = unzReadCurrentFile(z, tampon.data(), static_cast<unsigned>(tampon.size()));
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    if (out->size() + static_cast<size_t>(n) > GetTailleMaxEntreeZip()) {
      ok = false;
      break;
    }
    out->append(tampon.data(), static_cast<size_t>(n));
  }
  if (unzCloseCurrentFile(z) != UNZ_OK) ok = false;
  if (!ok) out->clear();
  return ok;
}

bool LitEntree(unzFile z, const char* name, std::string* out) {
  if (unzLocateFile(z, name, 1) != UNZ_OK) {
    std::printf("file %s not found in the zipfile\n", name);
    return false;
  }
  return LitEntreeCourante(z, out);
}

std::vector<std::string> NomsEntrees(unzFile z) {
  std::vector<std::string> noms;
  if (unzGoToFirstFile(z) != UNZ_OK) return noms;
  do {
    char nom[1024];
    unz_file_info info{};
    if (unzGetCurrentFileInfo(z, &info, nom, sizeof nom, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    noms.emplace_back(nom);
  } while (unzGoToNextFile(z) == UNZ_OK);
  return noms;
}

// The main entry that container.xml names (its first rootfile), empty when none.
std::string EntreeRacine(const std::string& container) {
  char erreur[256];
  XMLTree* t = XMLParseTree(container.data(), container.size(), nullptr, erreur, sizeof erreur, true);
  std::string nom;
  XMLNodeList l = XMLSelect(t, "@rootfile");
  for (XMLNode* n : l) {
    const char* p = XMLGetAttr(n, "full-path");
    if (p != nullptr && p[0] != 0) {
      nom = p;
      break;
    }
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

bool LitConteneurMusicXML(DocumentPartition* doc, const char* path, int16_t, bool) {
  std::string texte;
  if (!XMLReadMXLContainer(path, &texte)) return false;
  return ImportMusicXML(doc, texte.data(), texte.size());
}

}  // namespace

bool IsMusicXMLFileName(const char* name) { return FinitParExtension(name, "xml") || FinitParExtension(name, "musicxml"); }
bool IsMXLFileName(const char* name) { return FinitParExtension(name, "mxl"); }
bool IsXMZFileName(const char* name) { return FinitParExtension(name, "xmz"); }

bool XMLReadMXLContainer(const char* path, std::string* out) {
  if (path == nullptr || out == nullptr) return false;
  out->clear();
  unzFile z = unzOpen64(path);
  if (z == nullptr) return false;
  unz_global_info64 global{};
  bool ok = unzGetGlobalInfo64(z, &global) == UNZ_OK && global.number_entry <= kMaxEntreesZip;
  if (ok) {
    std::string container;
    std::string racine;
    if (unzLocateFile(z, "META-INF/container.xml", 1) == UNZ_OK) {
      ok = LitEntreeCourante(z, &container);
      if (ok) racine = EntreeRacine(container);
      if (ok && racine.empty()) ok = false;
      // The entry's name is looked up in the archive only, never used as a path.
      if (ok) ok = LitEntree(z, racine.c_str(), out);
    } else {
      const std::string base = NomSansExtension(path) + ".xml";
      if (unzLocateFile(z, base.c_str(), 1) == UNZ_OK) {
        ok = LitEntreeCourante(z, out);
      } else {
        std::vector<std::string> candidates;
        for (const std::string& n : NomsEntrees(z))
          if (n.compare(0, 9, "META-INF/") != 0 && (FinitParExtension(n.c_str(), "xml") || FinitParExtension(n.c_str(), "musicxml")))
            candidates.push_back(n);
        if (candidates.size() == 1) {
          ok = LitEntree(z, candidates.front().c_str(), out);
        } else {
          std::printf("file %s not found in the zipfile\n", base.c_str());
          ok = false;
        }
      }
    }
  }
  unzClose(z);
  if (!ok) out->clear();
  return ok;
}

void InstalleLecteursMusicXML() {
  InstalleLecteurFormat(kFichierMusicXML, IsMusicXMLFileName, LitMusicXML);
  InstalleLecteurFormat(kFichierConteneurMusicXML, IsMXLFileName, LitConteneurMusicXML);
  // The dispatcher itself expands an .xmz into a private temporary file read as kind 26.
  InstalleLecteurFormat(kFichierMusicXMLComprime, IsXMZFileName, nullptr);
}
