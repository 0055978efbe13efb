// The file selector's settings file: any bytes read as its file; what is read stays within
// the clamps and the list bounds, and reads back the same once written.
#include "FuzzSupport.h"

#include <cstring>

#include "dialogs/selector/FileSelector.h"

// Feeds the bytes through the settings reader and checks the limits even when the read fails. A
// successful read is then written to the same file and read into a second state for comparison.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzsupport::HomeFile("WixelFileSelector.pref");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  SetSelectorSettingsPath(path.c_str());
  // Recents and favorites live outside SelectorState, so entries of an earlier input would
  // otherwise be counted.
  ResetRecents();
  ResetFavorites();
  SelectorState s;
  InitSelectorState(&s, false);
  bool ok = ReadSelectorSettings(&s);
  FUZZ_CHECK(s.rowHeight >= 22 && s.rowHeight <= 100);
  // The height follows the width: 60 gives 2 and 256 gives 198.
  FUZZ_CHECK(s.iconCellWidth >= 60 && s.iconCellWidth <= 256 && s.iconCellHeight == s.iconCellWidth - 58);
  FUZZ_CHECK(s.previewWidth >= 0 && s.previewWidth <= 800);
  FUZZ_CHECK(s.sidebarWidth >= 70 && s.sidebarWidth <= 400);
  FUZZ_CHECK(RecentsCount() <= 20 && FavoritesCount() <= 32);
  for (int32_t i = 0; i < ExpandedFolderCount(); ++i) FUZZ_CHECK(strlen(ExpandedFolderAt(i)) < 1024);
  if (ok) {
    FUZZ_CHECK(WriteSelectorSettings(&s));
    int32_t recents = RecentsCount();
    int32_t favorites = FavoritesCount();
    int32_t expanded = ExpandedFolderCount();
    // The lists are emptied after their counts are saved, so that equal counts later can only come
    // from the written file.
    ResetRecents();
    ResetFavorites();
    SelectorState back;
    InitSelectorState(&back, false);
    FUZZ_CHECK(ReadSelectorSettings(&back));
    FUZZ_CHECK(RecentsCount() == recents && FavoritesCount() == favorites && ExpandedFolderCount() == expanded);
    FUZZ_CHECK(back.rowHeight == s.rowHeight && back.iconCellWidth == s.iconCellWidth &&
               back.sortKey == s.sortKey && back.viewMode == s.viewMode &&
               std::memcmp(back.columnWidths, s.columnWidths, sizeof s.columnWidths) == 0);
  }
  ResetSelectorGlobals();
  return 0;
}
