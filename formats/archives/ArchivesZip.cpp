/*
 * Writes scores into zip archives and loads them back, staging the contents in temporary files so
 * that the stream code works on ordinary files. Saving builds the plain file first, packs it at
 * the temporary path the caller supplies, then releases the staging slot. Loading gathers entries
 * whose extension suggests a score, settles on one, extracts it under a size cap and hands it to
 * the native reader. Both directions switch the shared stream state and put it back afterwards.
 * InstalleArchivesZip connects this code to the save and load dispatchers.
 */
#include "formats/archives/ArchivesZip.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/codecs/Zip.h"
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


struct LimitesZip {
  // 512 shifted left by 20 is 536,870,912 bytes; a state reset brings this value back.
  uint64_t tailleMax = 512ull << 20;
};
LimitesZip gLimitesZip;
void ResetLimitesZip() { gLimitesZip = LimitesZip{}; }
[[maybe_unused]] const bool kLimitesZipReset =
    RegisterStateReset(StateLayer::kUpper, ResetLimitesZip);

// Stays across resets: installed by the shell.
int16_t (*gChoix)(const char* const*, int16_t) = nullptr;

// Cuts after the last separator of either kind, so "a/b\c.mxl" gives "c.mxl" and a path ending in
// a separator gives an empty name. "." and ".." are emptied because they denote folders.
std::string NomDeBase(const std::string& chemin) {
  size_t p = chemin.find_last_of("/\\");
  std::string nom = p == std::string::npos ? chemin : chemin.substr(p + 1);
  if (nom == "." || nom == "..") nom.clear();
  return nom;
}

// Only the last extension is replaced: "a.b.mus" with "vor" gives "a.b.vor". A leading dot does
// not count as an extension, so ".mus" becomes ".mus.vor".
std::string AvecExtension(const std::string& nom, const char* ext) {
  size_t p = nom.rfind('.');
  return (p == std::string::npos || p == 0 ? nom : nom.substr(0, p)) + "." + ext;
}

bool Extension(const std::string& nom, const char* ext) { return HasExtension(nom.c_str(), ext); }

// Judges by name alone; LitArchiveZip checks the content once the entry is extracted.
bool EntreeCandidate(const std::string& nom) {
  static const char* const ext[] = {"mus", "vor", "mu3", "mux", "xml", "mxl", "mid"};
  for (const char* e : ext)
    if (Extension(nom, e)) return true;
  return false;
}

// Extracts the current entry into the slot; false when it is damaged (a bad checksum too) or
// produces more than the cap.
bool Extrait(ZipLecture* z, int16_t slot) {
  // A short write makes the block return false. The slot travels by address, which holds because
  // the parameter outlives the call.
  auto bloc = [](const char* bytes, int32_t n, void* user) {
    return EcritFichierTemporaire(bytes, 1, n, *static_cast<int16_t*>(user)) == n;
  };
  return ZipLitEntree(z, nullptr, gLimitesZip.tailleMax, bloc, &slot, nullptr) == 0;
}

// A new empty temporary file, closed; its slot (0 when none) and path.
int16_t FichierVide(const char* base, char* chemin) {
  // The file is closed so that it can be reopened by path, while the slot stays reserved until the
  // caller passes it to TempDispose.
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
  ZipEcriture* z;
  // Turns false at the first failed add and never returns to true, so a later success cannot hide
  // a gap.
  bool ok;
};

ArchiveZip* CreeArchiveZip(const char* path) {
  ZipEcriture* z = ZipCreeArchive(path);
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
  // The close comes first in the test: the other way round, a failed add would skip it and leave
  // the writer open.
  const bool ok = ZipFermeEcriture(archive->z) && archive->ok;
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
  // The parent folder has to exist before images/ can be made inside it.
  bool ok = MakePrivateFolder(dossier.c_str()) && MakePrivateFolder(images.c_str());
  FILE* f = ok ? OpenFileExact(xml.c_str(), "wb") : nullptr;
  if (f != nullptr) {
    // The text goes to the file as the current output stream.
    EtatFlux garde;
    FluxSurFichier(f, true, &garde);
    // The stream error is read while the XML file is still the current stream, before the saved
    // state returns.
    ok = ExportMusicXML(doc, doc, true, images.c_str()) && !GetErreurFlux();
    RetablitEtatFlux(&garde);
  } else {
    ok = false;
  }
  // Buffered text may reach the disk only at fclose, so its failure counts, and the container is
  // built only from a closed file.
  if (f != nullptr && std::fclose(f) != 0) ok = false;
  if (ok) ok = WriteMxlContainer(xml.c_str(), tempPath, images.c_str()) == 0;
  DeleteFileByPath(xml.c_str());
  RemoveFolder(images.c_str());
  RemoveFolder(dossier.c_str());
  // Released last, since the slot number is what keeps the folder name distinct. The cleanup runs
  // after failures too.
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
  // The native writer starts from a blank stream state, leaving the caller's own stream aside in
  // garde.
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
    ZipEcriture* z = ZipCreeArchive(tempPath);
    ok = z != nullptr;
    if (ok) {
      std::string entree = AvecExtension(NomDeBase(target), "vor");
      ok = AddFileToZip(z, chemin, entree.c_str(), nullptr, 0) == 0;
      // Closed even when the add failed, and either failure makes the save fail.
      if (!ZipFermeEcriture(z)) ok = false;
    }
  }
  TempDispose(slot);
  return ok;
}

bool LitArchiveZip(DocumentPartition* doc, const char* path, int16_t, bool) {
  if (doc == nullptr || path == nullptr) return false;
  ZipLecture* z = ZipOuvreArchive(path);
  if (z == nullptr) return false;
  std::vector<std::string> noms;
  std::vector<ZipPosition> positions;
  // The count stops at 32767 because the chooser takes and returns 16-bit indexes.
  for (bool r = ZipPremiereEntree(z); r && noms.size() < 32767; r = ZipEntreeSuivante(z)) {
    char nom[1024];
    if (ZipInfoEntree(z, nom, sizeof nom, nullptr, nullptr) != 0) break;
    std::string s = nom;
    if (s.empty() || s.back() == '/' || !EntreeCandidate(s)) continue;
    ZipPosition pos;
    // Names and positions grow together, so one index serves both and the chosen entry can be
    // revisited directly.
    if (!ZipPositionEntree(z, &pos)) break;
    noms.push_back(s);
    positions.push_back(pos);
  }
  // No candidate means cancel, and a single one is taken without asking.
  int16_t choix = noms.empty() ? -1 : 0;
  if (noms.size() > 1) {
    std::vector<const char*> liste;
    for (const std::string& s : noms) liste.push_back(s.c_str());
    choix = gChoix ? gChoix(liste.data(), static_cast<int16_t>(liste.size())) : -1;
    // With three names, an answer of 3 is out of range and becomes a cancel; negative answers are
    // caught below.
    if (choix >= static_cast<int16_t>(noms.size())) choix = -1;
  }
  if (choix < 0 || !ZipVaEntree(z, positions[static_cast<size_t>(choix)])) {
    ZipFermeLecture(z);
    return false;
  }
  // Extracted under a fresh name of the private temporary folder, never its stored path.
  int16_t slot = CreeFichierTemporaire("Zip", 0);
  bool ok = slot != 0 && Extrait(z, slot);
  ZipFermeLecture(z);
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
      // Rewinds so that the native reader sees the four signature bytes again.
      SetPos(0);
      if (std::memcmp(sig, "OSTI", 4) == 0 || std::memcmp(sig, "EXPO", 4) == 0) {
        ok = LitFichierPartitionDepuis(doc, GetFichierCourant(), 0, 1);
      } else {
        // An entry such as a .mid passes the name filter but is refused here with an alert, as
        // only the two native signatures are loaded.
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

// The index counts every entry, folders included, unlike the filtered list in LitArchiveZip. The
// cap is the caller's max, not the shared limit.
int32_t ExtraitEntreeZip(const char* path, int32_t index, std::string* name, std::vector<uint8_t>* bytes,
                         uint64_t max) {
  if (path == nullptr || index < 0 || name == nullptr || bytes == nullptr) return 0;
  name->clear();
  bytes->clear();
  ZipLecture* z = ZipOuvreArchive(path);
  if (z == nullptr) return 0;
  bool r = ZipPremiereEntree(z);
  for (int32_t i = 0; i < index && r; ++i) r = ZipEntreeSuivante(z);
  int32_t resultat = 0;
  char nom[1024] = {};
  if (r && ZipInfoEntree(z, nom, sizeof nom, nullptr, nullptr) == 0) {
    *name = nom;
    auto bloc = [](const char* octets, int32_t n, void* user) {
      auto* v = static_cast<std::vector<uint8_t>*>(user);
      v->insert(v->end(), octets, octets + n);
      return true;
    };
    resultat = ZipLitEntree(z, nullptr, max, bloc, bytes, nullptr) == 0 ? 1 : -1;
    // Partial bytes are dropped on failure, but the name stays filled in so the caller can report
    // it.
    if (resultat != 1) bytes->clear();
  }
  ZipFermeLecture(z);
  return resultat;
}
