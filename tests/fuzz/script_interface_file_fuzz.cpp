// Fuzz entry point of the script dialogs' interface files: the input read as CreateDialog
// reads a .voc file into a new dialog record, its items checked, then the record disposed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "script/objects/ScriptDialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzsupport::HomeFile("Fuzz.voc");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  ScriptDialog* dialog = NewScriptDialog(nullptr);
  FUZZ_CHECK(dialog != nullptr);
  const bool read = ReadInterfaceFile(dialog, path.c_str());
  const int32_t count = NbControlesScript(dialog);
  FUZZ_CHECK(read || (count == 0 && dialog->entryCount == 0));
  for (int32_t i = 1; i < count; ++i) {
    const ScriptDialogItem* item = ScriptDialogItemAt(dialog, i);
    FUZZ_CHECK(item->kind > kScriptItemDialog && item->kind <= kScriptItemTabView);
    FUZZ_CHECK(strnlen(item->name, sizeof item->name) < sizeof item->name);
    FUZZ_CHECK(strnlen(item->caption, sizeof item->caption) < sizeof item->caption);
  }
  FUZZ_CHECK(strnlen(dialog->title, sizeof dialog->title) < sizeof dialog->title);
  DisposeScriptDialog(nullptr, dialog);
  return 0;
}
