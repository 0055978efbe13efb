#include "formats/archives/ArchivesZip.h"

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/ScoreFiles.h"
#include "engine/files/Chargement.h"
#include "engine/files/Sauvegarde.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/musicxml/ConteneurMXL.h"
#include "formats/musicxml/ExportMusicXML.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"

namespace {

constexpr size_t kMorceau = 65536;

struct LimitesZip {
  uint64_t tailleMax = 512ull << 20;
};
LimitesZip gLimitesZip;
void ResetLimitesZip() { gLimitesZip = LimitesZip{}; }
[[maybe_unused]] const bool kLimitesZipReset =
    RegisterStateReset(StateLayer::kUpper, ResetLimitesZip);

// Stays across resets: installed by the shell.
int16_t (*gChoix)(const char* const*, int16_t) = nullptr;

std::string NomDeBase(const std::string& chemin) {
  size_t p = chemin.find_last_of("/\\");
  std::string nom = p == std::string::npos ? chemin : chemin.substr(p + 1);
  if (nom == "." || nom == "..") nom.clear();
  return nom;
}

std::string AvecExtension(const std::string& nom, const char* ext) {
  size_t p = nom.rfind('.');
  return (p == std::string::npos || p == 0 ? nom : nom.substr(0, p)) + "." + ext;
}

bool Extension(const std::string& nom, const char* ext) { return HasExtension(nom.c_str(), ext); }

bool EntreeCandidate(const std::string& nom) {
  static const char* const ext[] = {"mus", "vor", "mu3", "mux", "xml", "mxl", "mid"};
  for (const char* e : ext)
    if (Extension(nom, e)) return true;
  return false;
}

// Extracts the current entry into the slot; false when it is damaged or too large.
bool Extrait(unzFile z, int16_t slot) {
  if (unzOpenCurrentFile(z) != UNZ_OK) return false;
  std::vector<char> tampon(kMorceau);
  uint64_t total = 0;
  bool ok = true;
  for (;;) {
    int n = unzReadCurrentFile(z, tampon.data(), static_cast<unsigned>(tampon.size()));
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    // The bytes really produced count, whatever the archive states.
    if (total > gLimitesZip.tailleMax || EcritFichierTemporaire(tampon.data(), 1, n, slot) != n) {
      ok = false;
      break;
    }
  }
  if (unzCloseCurrentFile(z) != UNZ_OK) ok = false;  // a bad checksum fails too
  return ok;
}

// A new empty temporary file, closed; its slot (0 when none) and path.
int16_t FichierVide(const char* base, char* chemin) {
  int16_t slot = CreeFichierTemporaire(base, 0);
  if (slot == 0) return 0;
  GetNomFichierTemporaire(slot, chemin);
  FermeFichierTemporaire(slot);
  return slot;
}

bool EcritureNatifZip(DocumentPartition* doc, const char* chosen, const char* temp) {
  return SaveNativeZipped(doc, chosen, temp);
}

bool EcritureMXL(DocumentPartition* doc, const char* chosen, const char* temp) {
  return SaveCompressedMusicXML(doc, chosen, temp);
}

}  // namespace

void SetTailleMaxEntreeZip(uint64_t bytes) { gLimitesZip.tailleMax = bytes; }
uint64_t GetTailleMaxEntreeZip() { return gLimitesZip.tailleMax; }
// Without a chooser (the shell installs dialog 1074) an archive of several scores is cancelled.
void SetChoixEntreeZip(int16_t (*chooser)(const char* const*, int16_t)) { gChoix = chooser; }

struct ArchiveZip {
  zipFile z;
  bool ok;
};

ArchiveZip* CreeArchiveZip(const char* path) {
  if (path == nullptr) return nullptr;
  zipFile z = zipOpen(path, APPEND_STATUS_CREATE);
  if (z == nullptr) return nullptr;
  return new ArchiveZip{z, true};
}

bool AjouteFichierArchiveZip(ArchiveZip* archive, const char* path, const char* entry) {
  if (archive == nullptr || path == nullptr || entry == nullptr) return false;
  if (AddFileToZip(archive->z, path, entry, nullptr, 0) == 0) return true;
  archive->ok = false;
  return false;
}

bool FermeArchiveZip(ArchiveZip* archive) {
  if (archive == nullptr) return false;
  const bool ok = zipClose(archive->z, nullptr) == ZIP_OK && archive->ok;
  delete archive;
  return ok;
}

bool SaveCompressedMusicXML(DocumentPartition* doc, const char* target, const char* tempPath) {
  if (doc == nullptr || target == nullptr || tempPath == nullptr) return false;
  char chemin[782];
  int16_t slot = FichierVide("Xml", chemin);
  if (slot == 0) return false;
  // The export's own private folder: the XML under its entry name, the pictures in images/.
  const std::string dossier = std::string(GetCheminDossierTemporaire()) + "TessMxl" + std::to_string(slot) + "/";
  const std::string images = dossier + "images/";
  const std::string xml = dossier + AvecExtension(NomDeBase(target), "xml");
  bool ok = MakePrivateFolder(dossier.c_str()) && MakePrivateFolder(images.c_str());
  FILE* f = ok ? OpenFileExact(xml.c_str(), "wb") : nullptr;
  if (f != nullptr) {
    // The text goes to the file as the current output stream.
    EtatFlux garde;
    FluxSurFichier(f, true, &garde);
    ok = ExportMusicXML(doc, doc, true, images.c_str()) && !GetErreurFlux();
    RetablitEtatFlux(&garde);
  } else {
    ok = false;
  }
  if (f != nullptr && std::fclose(f) != 0) ok = false;
  if (ok) ok = WriteMxlContainer(xml.c_str(), tempPath, images.c_str()) == 0;
  DeleteFileByPath(xml.c_str());
  RemoveFolder(images.c_str());
  RemoveFolder(dossier.c_str());
  TempDispose(slot);
  return ok;
}

bool SaveNativeZipped(DocumentPartition* doc, const char* target, const char* tempPath) {
  if (doc == nullptr || target == nullptr || tempPath == nullptr) return false;
  char chemin[782];
  int16_t slot = FichierVide("Zip", chemin);
  if (slot == 0) return false;
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  bool ok = OuvreFichier(chemin, "wb");
  if (ok) {
    EcrivainNatif natif = GetEcrivainNatif();
    ok = natif(doc, false, 0, GetVersionSauvegarde(), false, true);
    SetLZW(false);
    if (GetErreurFlux()) ok = false;
    if (CloseFile() != 0) ok = false;
  }
  RetablitEtatFlux(&garde);
  if (ok) {
    zipFile z = zipOpen(tempPath, APPEND_STATUS_CREATE);
    ok = z != nullptr;
    if (ok) {
      std::string entree = AvecExtension(NomDeBase(target), "vor");
      ok = AddFileToZip(z, chemin, entree.c_str(), nullptr, 0) == 0;
      if (zipClose(z, nullptr) != ZIP_OK) ok = false;
    }
  }
  TempDispose(slot);
  return ok;
}

bool LitArchiveZip(DocumentPartition* doc, const char* path, int16_t, bool) {
  if (doc == nullptr || path == nullptr) return false;
  unzFile z = unzOpen64(path);
  if (z == nullptr) return false;
  std::vector<std::string> noms;
  std::vector<unz64_file_pos> positions;
  for (int r = unzGoToFirstFile(z); r == UNZ_OK && noms.size() < 32767; r = unzGoToNextFile(z)) {
    unz_file_info64 info;
    char nom[1024];
    if (unzGetCurrentFileInfo64(z, &info, nom, sizeof nom, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    nom[sizeof nom - 1] = 0;
    std::string s = nom;
    if (s.empty() || s.back() == '/' || !EntreeCandidate(s)) continue;
    unz64_file_pos pos;
    if (unzGetFilePos64(z, &pos) != UNZ_OK) break;
    noms.push_back(s);
    positions.push_back(pos);
  }
  int16_t choix = noms.empty() ? -1 : 0;
  if (noms.size() > 1) {
    std::vector<const char*> liste;
    for (const std::string& s : noms) liste.push_back(s.c_str());
    choix = gChoix ? gChoix(liste.data(), static_cast<int16_t>(liste.size())) : -1;
    if (choix >= static_cast<int16_t>(noms.size())) choix = -1;
  }
  if (choix < 0 || unzGoToFilePos64(z, &positions[static_cast<size_t>(choix)]) != UNZ_OK) {
    unzClose(z);
    return false;
  }
  // Extracted under a fresh name of the private temporary folder, never its stored path.
  int16_t slot = CreeFichierTemporaire("Zip", 0);
  bool ok = slot != 0 && Extrait(z, slot);
  unzClose(z);
  if (slot == 0) return false;
  FermeFichierTemporaire(slot);
  if (ok) {
    char chemin[782];
    GetNomFichierTemporaire(slot, chemin);
    EtatFlux garde;
    CopieEtatFlux(&garde);
    EtatFlux vide{};
    RetablitEtatFlux(&vide);
    ok = OuvreFichier(chemin, "rb");
    if (ok) {
      char sig[4] = {};
      for (char& c : sig) c = static_cast<char>(ReadCar());
      SetPos(0);
      if (std::memcmp(sig, "OSTI", 4) == 0 || std::memcmp(sig, "EXPO", 4) == 0) {
        ok = LitFichierPartitionDepuis(doc, GetFichierCourant(), 0, 1);
      } else {
        Rappels().alerte(443, nullptr);
        ok = false;
      }
      CloseFile();
    }
    RetablitEtatFlux(&garde);
    if (ok) {
      // The entry's name only: the first save asks where the document goes.
      std::string base = NomDeBase(noms[static_cast<size_t>(choix)]);
      std::snprintf(doc->path, sizeof doc->path, "%s", base.c_str());
      doc->folderId = 0;
    }
  }
  TempDispose(slot);
  return ok;
}

void InstalleArchivesZip() {
  InstalleEcrivainFichier(28, EcritureMXL);
  InstalleEcrivainFichier(31, EcritureNatifZip);
  InstalleLecteurFormat(kFichierZip, nullptr, LitArchiveZip);
}

int32_t ExtraitEntreeZip(const char* path, int32_t index, std::string* name, std::vector<uint8_t>* bytes,
                         uint64_t max) {
  if (path == nullptr || index < 0 || name == nullptr || bytes == nullptr) return 0;
  name->clear();
  bytes->clear();
  unzFile z = unzOpen64(path);
  if (z == nullptr) return 0;
  int r = unzGoToFirstFile(z);
  for (int32_t i = 0; i < index && r == UNZ_OK; ++i) r = unzGoToNextFile(z);
  int32_t resultat = 0;
  unz_file_info64 info{};
  char nom[1024] = {};
  if (r == UNZ_OK && unzGetCurrentFileInfo64(z, &info, nom, sizeof nom, nullptr, 0, nullptr, 0) == UNZ_OK) {
    *name = nom;
    resultat = -1;
    if (unzOpenCurrentFile(z) == UNZ_OK) {
      std::vector<char> tampon(kMorceau);
      bool ok = true;
      for (;;) {
        const int n = unzReadCurrentFile(z, tampon.data(), static_cast<unsigned>(tampon.size()));
        if (n < 0 || bytes->size() + static_cast<uint64_t>(std::max(n, 0)) > max) {
          ok = false;
          break;
        }
        if (n == 0) break;
        bytes->insert(bytes->end(), tampon.begin(), tampon.begin() + n);
      }
      if (unzCloseCurrentFile(z) != UNZ_OK) ok = false;
      if (ok) resultat = 1;
    }
    if (resultat != 1) bytes->clear();
  }
  unzClose(z);
  return resultat;
}
