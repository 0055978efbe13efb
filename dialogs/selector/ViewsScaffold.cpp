// Temporary stand-ins until the other branches land.
#include "dialogs/selector/ViewsScaffold.h"
#include <cstdio>
#include <cstring>
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/memory/IxelMemory.h"
void DrawTruncatedText(const char* text, const Rect* r, int16_t font, Boolean, int16_t just, Boolean wrap, Boolean,
                       int16_t, Boolean) {
  DrawThemeTextBoxUTF8(text, font, 1, wrap, r, just);
}
int32_t ThemeTextWidth(const char* text, int16_t) { return static_cast<int32_t>(strlen(text) * 7); }
int16_t DrawNamedPicture(Handle, const char*, const Rect*, Boolean) { return 0; }
const char* SelectorString(int16_t, const char* d) { return d; }
char* GetEntryPath(const SelectorEntry* entry, char* buffer, Boolean) {
  char folder[700] = {};
  GetFolderPathByID(0, entry->ownerFolder, folder);
  snprintf(buffer, 1000, "%s%s%s%s", folder, folder[0] && folder[strlen(folder) - 1] != '/' ? "/" : "", entry->name,
           (entry->attributes & kEntryFolder) ? "/" : "");
  return buffer;
}
bool GetEntryFullPath(SelectorEntry* entry) {
  if (entry->fullPath) return true;
  char b[1024];
  GetEntryPath(entry, b, true);
  entry->fullPath = static_cast<char*>(IxelNewPtr(static_cast<int32_t>(strlen(b) + 1), FourCC("fpat")));
  strcpy(entry->fullPath, b);
  return true;
}
const char* GetEntryKindText(SelectorEntry* entry) { return (entry->attributes & kEntryFolder) ? "Folder" : "File"; }
int32_t PathBarHit(DialogPtr, Point, char*, Rect* rect) {
  if (rect) *rect = Rect{0, 0, 0, 0};
  return -1;
}
int16_t SidebarRowAt(DialogPtr, int16_t, Boolean) { return -1; }
void SidebarRowRect(DialogPtr, int16_t, Rect* rect) { *rect = Rect{0, 0, 0, 0}; }
void SidebarHeaderRect(DialogPtr, int16_t, Rect* rect) { *rect = Rect{0, 0, 0, 0}; }
int32_t CountFavorites() { return 0; }
