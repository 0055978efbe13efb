/*
 * Copies a resource file between two temporary folders, each addressed by volume and folder ID,
 * and checks the bytes that arrive. A missing source has to report failure and leave the earlier
 * copy untouched, and the destination must end with a single entry.
 */
#include "engine/paths/CopieRessources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/threads/IxelLocks.h"

namespace {

// The lookup runs with the file mutex held, and the ID is kept after its release.
int32_t Id(const std::string& path) {
  LockFileMutex();
  const int32_t id = GetFolderIDForPath((path + "/").c_str());
  UnlockFileMutex();
  return id;
}

std::string Contenu(const std::string& path) { return testsupport::ReadFileText(path); }

TEST(CopieFichierRessource, CopiesReplacesAndFailsWithoutSource) {
  testsupport::TempFolder a, b;
  const int32_t de = Id(a.path), vers = Id(b.path);
  ASSERT_TRUE(testsupport::WriteFile(a.File("Bank.rsr.rsf"), "bank", 4));
  ASSERT_TRUE(testsupport::WriteFile(b.File("Bank.rsr.rsf"), "old contents", 12));
  // Callers leave out .rsf: "Bank.rsr" reads and replaces Bank.rsr.rsf on disk.
  EXPECT_TRUE(CopieRessourceEntreDossiers(kToolkitVolume, de, "Bank.rsr", kToolkitVolume, vers));
  EXPECT_EQ(Contenu(b.File("Bank.rsr.rsf")), "bank");
  // A missing source is not a copy made, and leaves the destination alone.
  EXPECT_FALSE(CopieRessourceEntreDossiers(kToolkitVolume, de, "Other.rsr", kToolkitVolume, vers));
  EXPECT_FALSE(CopieRessourceEntreDossiers(kToolkitVolume, de, "notes.txt", kToolkitVolume, vers));
  EXPECT_EQ(Contenu(b.File("Bank.rsr.rsf")), "bank");
  // No temporary file stays behind.
  int entrees = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(b.path)) ++entrees;
  EXPECT_EQ(entrees, 1);
}

}  // namespace
