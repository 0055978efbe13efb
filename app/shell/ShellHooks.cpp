#include "app/shell/Shell.h"
#include "dialogs/selector/FileSelector.h"
#include "engine/prefs/PrefsGenerales.h"
#include "formats/export/HtmlPageFill.h"
#include "formats/export/PngDecode.h"
#include "toolkit/core/IxelHooks.h"

void InstallShellHooks() {
  IxelAppHooks hooks{};
  hooks.collapse = ShowCollapse;
  hooks.fillPrintablePage = FillPrintablePage;
  hooks.decodeImage = DecodePNGToOffscreen;
  hooks.virtualMemory = MemoireVirtuelle;
  hooks.openFileDialog = RunPlatformFileSelector;
  hooks.saveFileDialog = FileSelectorSave;
  hooks.chooseFolderDialog = FileSelectorChooseFolder;
  InstallIxelHooks(hooks);
}
