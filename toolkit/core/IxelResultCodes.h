// Result codes of the toolkit's calls, one list for every module.
#pragma once

#include <cstdint>

typedef int16_t OSErr;

enum : OSErr {
  noErr = 0,

  // Files and folders.
  kPathTooLongErr = -32,     // ChangeFolderSpec: path of 780 characters or more
  resFileCreateErr = -36,    // a new resource file could not be created
  kFolderNotFoundErr = -43,  // a standard folder that does not exist
  resFileDupErr = -48,       // the resource file already exists or is open
  kBadFolderIdErr = -120,    // unknown folder id, or a folder that cannot be made
  kFolderCreateErr = -120,   // a standard folder that cannot be made

  // Arguments and memory.
  paramErr = -50,
  noTypeErr = -102,  // no scrap data of that type
  memFullErr = -108,
  kPathTooLongByPathErr = -108,
  nilHandleErr = -109,
  memWZErr = -111,
  memPurErr = -112,
  memAdrErr = -113,
  memSCErr = -116,
  memLockedErr = -117,

  // Resources.
  resNotFound = -192,
  resFNotFound = -193,
  addResFailed = -194,

  // Events and folders.
  kEventNotHandledErr = -9874,
  kCurrentFolderUnreadable = -9995,
};
