/*
 * Copies one file between two folders known by volume and id. Both folders are turned into paths,
 * the bytes go to a new temporary file beside the destination, and a rename puts it in place. Past
 * the check of the name, each exit goes through Resultat, which prints the outcome.
 */
#include "engine/paths/CopieRessources.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/paths/FichiersApplication.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

bool Resultat(const char* name, bool ok) {
  std::printf("CopieFichierRessource : [%s]=%d\n", name, ok ? 1 : 0);
  return ok;
}

// An empty result means the folder could not be resolved; otherwise the path ends in a slash,
// ready for a name.
std::string Dossier(int16_t volume, int32_t id) {
  char buffer[kIxelPathBufferSize];
  buffer[0] = 0;
  if (GetFolderPathByID(volume, id, buffer) == nullptr) return {};
  std::string s(buffer);
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

}  // namespace

bool CopieRessourceEntreDossiers(int16_t sourceVolume, int32_t sourceFolder, const char* name,
                                 int16_t destVolume, int32_t destFolder) {
  if (name == nullptr || name[0] == 0) return false;
  const std::string de = Dossier(sourceVolume, sourceFolder), vers = Dossier(destVolume, destFolder);
  if (de.empty() || vers.empty()) return Resultat(name, false);
  std::string nom = name;
  std::FILE* source = OpenFileExact((de + nom).c_str(), "rb");
  if (source == nullptr && HasExtension(name, "rsr")) {
    // The suffix is added, not swapped: "a.rsr" becomes "a.rsr.rsf", and the copy bears that name
    // too.
    nom += ".rsf";
    source = OpenFileExact((de + nom).c_str(), "rb");
  }
  // Nothing to copy is a failure: the caller would take the copy as made.
  if (source == nullptr) return Resultat(name, false);

  const std::string cible = vers + nom;
  std::string temp;
  std::FILE* dest = nullptr;
  for (int k = 0; k < 100 && dest == nullptr; ++k) {
    temp = cible + ".tmp" + std::to_string(k);
    // Exclusive creation passes over names already taken: if .tmp0 exists, .tmp1 is tried.
    dest = CreateFileExclusive(temp.c_str(), true);
  }
  if (dest == nullptr) {
    std::fclose(source);
    IxelCollapse("Copy file : can't open '%s' for writing", nom.c_str());
    return Resultat(name, false);
  }
  char bloc[65536];
  bool ok = true;
  size_t n;
  while (ok && (n = std::fread(bloc, 1, sizeof bloc, source)) > 0) ok = std::fwrite(bloc, 1, n, dest) == n;
  if (std::ferror(source)) ok = false;
  std::fclose(source);
  // The data must reach the disk before the rename, or the final name could stand for an
  // incomplete file.
  if (std::fflush(dest) != 0 || !SyncFileStream(dest)) ok = false;
  if (std::fclose(dest) != 0) ok = false;
  if (ok && RenameFileByPath(temp.c_str(), cible.c_str()) != 0) ok = false;
  if (!ok) {
    DeleteFileByPath(temp.c_str());
    IxelCollapse("Write error on : %s ", nom.c_str());
  }
  return Resultat(name, ok);
}
