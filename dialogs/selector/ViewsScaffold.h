// Temporary: declarations of calls that other branches provide.
#pragma once
#include <cstdint>
#include "dialogs/selector/FileSelector.h"
typedef struct DialogRecord* DialogPtr;
struct PortRecord;
struct NamedPictureListRecord;
void DrawTruncatedText(const char* text, const Rect* r, int16_t font, Boolean active, int16_t just, Boolean wrap,
                       Boolean erase, int16_t mode, Boolean centreV);
int32_t ThemeTextWidth(const char* text, int16_t font);
int16_t DrawNamedPicture(Handle list, const char* name, const Rect* r, Boolean enabled);
const char* SelectorString(int16_t number, const char* defaultText);
char* GetEntryPath(const SelectorEntry* entry, char* buffer, Boolean resolve);
bool GetEntryFullPath(SelectorEntry* entry);
const char* GetEntryKindText(SelectorEntry* entry);
int32_t PathBarHit(DialogPtr dialog, Point point, char* dst, Rect* rect);
int16_t SidebarRowAt(DialogPtr dialog, int16_t y, Boolean headersToo);
void SidebarRowRect(DialogPtr dialog, int16_t index, Rect* rect);
void SidebarHeaderRect(DialogPtr dialog, int16_t section, Rect* rect);
int32_t CountFavorites();
