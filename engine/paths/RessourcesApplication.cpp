#include "engine/paths/RessourcesApplication.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/paths/FichiersApplication.h"
#include "engine/hooks/RappelsFichiers.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

// Stays across resets: the program's resource files, opened once at start.
int16_t VersionRessourcesApplication = 0;
int16_t RefGrafBank = -1;

namespace {

constexpr int32_t kTailleEnteteDgig = 92;
constexpr int32_t kTailleSonDgig = 18;
constexpr int16_t kMaxSonsDgig = 256;

int16_t OuvreDansDossier(OSErr (*dossier)(), char* name, const char* extension) {
  if (dossier() != noErr) return -1;
  if (extension != nullptr) ChangeExtension(name, extension);
  return OuvreFichierRessource(name);
}

void Echange16(uint8_t* p) { std::swap(p[0], p[1]); }
void Echange32(uint8_t* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

}  // namespace

int16_t OuvreFichierRessource(const char* name) {
  if (name == nullptr || name[0] == 0) return -1;
  int16_t known = FindResFileByName(name);
  if (known != -1) return known;
  // Only the current folder: OpenResFile would also search the standard folders.
  if (FILE* f = OpenFileByPath(name, "rb")) {
    std::fclose(f);
  } else {
    return -1;
  }
  return OpenResFile(name);
}

int16_t TrouveFichierRessource(const char* name) {
  if (name == nullptr) return -1;
  char nom[kIxelPathBufferSize];
  std::snprintf(nom, sizeof nom - 8, "%s", name);
  PushPath("");
  int16_t ref = OuvreDansDossier(VaDossierRsrcVersion, nom, nullptr);
  if (ref < 0) ref = OuvreDansDossier(VaDossierRsrcVersion, nom, "rsr");
  if (ref < 0) ref = OuvreDansDossier(VaDossierRsrc, nom, "rsrc");
  if (ref < 0) ref = OuvreDansDossier(VaDossierRsrc, nom, "rsr");
  PopPath("");
  return ref;
}

int16_t TrouveFichierRessourceSignale(const char* name, bool quiet) {
  int16_t ref = TrouveFichierRessource(name);
  if (ref < 0 && !quiet) SignaleFichierRessourceManquant(name);
  return ref;
}

void SignaleFichierRessourceManquant(const char* name) {
  char ici[512] = "";
  GetCurrentDirPath(ici, sizeof ici);
  IxelCollapse("Can't find resource file '%s/%s'", ici, name ? name : "");
}

bool OuvreRessourcesApplication() {
  if (TrouveFichierRessourceSignale("Tessaro.rsrc", false) < 0) return false;
  int16_t universel = TrouveFichierRessourceSignale("TesAriUn.rsrc", false);
  if (universel < 0) return false;
  VersionRessourcesApplication = GetVersionFichierRessource(universel);
  TrouveFichierRessourceSignale("AllUniversal.rsr", false);
  if (Rappels().modeKiosque()) return true;
  RefGrafBank = TrouveFichierRessourceSignale("GrafBank.rsr", false);
  return true;
}

bool ExisteRessource(OSType type, int16_t id) {
  Handle h = GetResource(type, id);
  if (h == nullptr) return false;
  ReleaseResource(h);
  return true;
}

void LibereRessourceTypeId(OSType type, int16_t id) {
  Handle h = GetResource(type, id);
  if (h != nullptr) {
    ReleaseResource(h);
    return;
  }
  IxelCollapse("Libere ressource : '%c%c%c%c' # %d non trouve", static_cast<char>(type >> 24),
               static_cast<char>(type >> 16), static_cast<char>(type >> 8), static_cast<char>(type), id);
}

int16_t GetVersionFichierRessource(int16_t refNum) {
  if (refNum < 0) return 0;
  int16_t previous = CurResFile();
  UseResFile(refNum);
  Handle h = Get1Resource(FourCC("Rver"), 128);
  int16_t version = 0;
  if (h != nullptr && *h != nullptr && IxelGetHandleSize(h) >= 2) {
    const auto* p = reinterpret_cast<const uint8_t*>(*h);
    version = static_cast<int16_t>((p[0] << 8) | p[1]);
  }
  UseResFile(previous);
  return version;
}

bool CopieFichierRessource(PaireDossier source, const char* name, PaireDossier destination) {
  if (name == nullptr) return false;
  char nom[kIxelPathBufferSize];
  std::snprintf(nom, sizeof nom - 8, "%s", name);
  PushPath("");
  SetCurrentFolderByID(source.volume, source.id);
  FILE* in = OpenFileByPath(nom, "rb");
  if (in == nullptr && HasExtension(nom, "rsr")) {
    char longer[kIxelPathBufferSize + 8];
    std::snprintf(longer, sizeof longer, "%s.rsf", nom);
    in = OpenFileByPath(longer, "rb");
    if (in != nullptr) std::memcpy(nom, longer, sizeof nom - 1);
  }
  if (in == nullptr) {
    PopPath("");
    std::printf("CopieFichierRessource : [%s]=%d\n", nom, 1);
    return true;
  }
  SetCurrentFolderByID(destination.volume, destination.id);
  FILE* out = OpenFileByPath(nom, "wb");
  if (out == nullptr) {
    IxelCollapse("Copy file : can't open '%s' for writing", nom);
    std::fclose(in);
    PopPath("");
    return false;
  }
  bool ok = true;
  for (int c; ok && (c = std::getc(in)) != EOF;) ok = std::putc(c, out) != EOF;
  std::fclose(in);
  ok = std::fclose(out) == 0 && ok;
  PopPath("");
  if (!ok) IxelCollapse("Write error on : %s ", nom);
  std::printf("CopieFichierRessource : [%s]=%d\n", nom, ok ? 1 : 0);
  return ok;
}

void CvtTmplDgigInterne(void* tmpl, int32_t size, int16_t nbSons) {
  if (tmpl == nullptr || size < kTailleEnteteDgig) return;
  auto* p = static_cast<uint8_t*>(tmpl);
  for (int i = 0; i < 8; ++i) Echange16(p + 2 * i);
  for (int32_t block : {20, 34, 48, 62})
    for (int i = 0; i < 3; ++i) Echange32(p + block + 4 * i);
  Echange16(p + 90);
  if (nbSons > kMaxSonsDgig) {
    IxelCollapse("CvtTmplDgigInterne : nbSons out of range");
    nbSons = kMaxSonsDgig;
  }
  for (int16_t s = 0; s < nbSons; ++s) {
    int64_t at = kTailleEnteteDgig + int64_t{s} * kTailleSonDgig;
    if (at + kTailleSonDgig > size) break;
    uint8_t* e = p + at;
    for (int i = 0; i < 5; ++i) Echange16(e + 2 * i);
    Echange32(e + 10);
  }
}

void CvtTmplDgigDepuisFichier(void* tmpl, int32_t size) {
  if (tmpl == nullptr || size < kTailleEnteteDgig) return;
  const auto* p = static_cast<const uint8_t*>(tmpl);
  CvtTmplDgigInterne(tmpl, size, static_cast<int16_t>((p[90] << 8) | p[91]));
}

void CvtTmplDgigVersFichier(void* tmpl, int32_t size) {
  if (tmpl == nullptr || size < kTailleEnteteDgig) return;
  int16_t nbSons;
  std::memcpy(&nbSons, static_cast<const uint8_t*>(tmpl) + 90, 2);
  CvtTmplDgigInterne(tmpl, size, nbSons);
}
