// The application's identity record: its name, window title, folder name and the
// start-up options the toolkit reads.
#pragma once

#include <cstdint>

#include "toolkit/controls/IxelControls.h"

struct ApplicationIdentity {
  char name[256];
  char windowTitle[256];
  char folderName[256];
  char version[64];
  uint8_t singleInstance;
  uint8_t reportMissingResources;
  uint8_t interfaceOption;  // menu bar and main window; cleared in single-document mode
  uint8_t translateDropPositions;
  uint8_t openDroppedFiles;
  uint32_t mainWindowState;
  uint8_t toolkitDrawsNoMenuTitles;
};

ApplicationIdentity* GetApplicationIdentity();
// The product's name, "Tessaro"; copied into the record's name when one is given.
const char* NomProduit(ApplicationIdentity* record);
// Writes the product's name "Tessaro", the folder name "tessaro", the title "%s - 64 bit"
// and the options, and sets the toolkit's application name.
void InitIdentiteApplication();
// The control manager's question for a procedure number it does not know: the program
// defines no control types of its own, so none (the default definition).
ControlDefProc ChercheDefinitionControle(int16_t procId);
// Hands the identity to the platform layer; main calls it before the single-instance
// step. startRoutine is printed in crash reports.
void InstallApplicationIdentity(const void* startRoutine);
