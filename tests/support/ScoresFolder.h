// The folder of the score dialogs' tests: Scores/ holding Alpha/Beta/ (song.vor, notes.txt),
// Archive.vor and Existing.vor, current and remembered for the 'DREL' kind.
#pragma once

#include <cstdio>
#include <string>

#include "engine/paths/Dossiers.h"
#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"

struct DocumentPartition;

namespace filedialogstest {

// The stand-in of the native reader: every file reads as a score.
inline bool AnyScore(DocumentPartition*, FILE*) { return true; }

// Makes the folder in dir; its path, ending with '/'.
inline std::string MakeScoresFolder(const testsupport::TempFolder& dir) {
  const std::string scores = dir.MakeFolder("Scores") + "/";
  dir.MakeFolder("Scores/Alpha/Beta");
  dir.MakeFile("Scores/Alpha/Beta/song.vor", "OSTI score");
  dir.MakeFile("Scores/Alpha/Beta/notes.txt", "text");
  dir.MakeFile("Scores/Archive.vor", "OSTI archive");
  dir.MakeFile("Scores/Existing.vor", "OSTI existing");
  ChangeToFolderPath(scores.c_str());
  MemoriseDossierTypeFichier(FourCC("DREL"));
  return scores;
}

}  // namespace filedialogstest
