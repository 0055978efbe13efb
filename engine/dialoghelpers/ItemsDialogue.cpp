#include "engine/dialoghelpers/ItemsDialogue.h"

#include <cstdio>
#include <cstring>

void GetItemRect(DialogPtr dialog, int16_t item, Rect* out) {
  if (out == nullptr) return;
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  if (it == nullptr) {
    *out = Rect{0, 0, 0, 0};
    return;
  }
  *out = it->rect;
}

bool IsItemActif(DialogPtr dialog, int16_t item) {
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  return it != nullptr && it->enabled != 0;
}

void SetValItem(DialogPtr dialog, int16_t item, int32_t value) {
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  if (it != nullptr) it->value = value;
}

int32_t GetValItem(DialogPtr dialog, int16_t item) {
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  return it != nullptr ? it->value : 0;
}

int32_t InverseValItem(DialogPtr dialog, int16_t item) {
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  if (it == nullptr) return 0;
  it->value = it->value ? 0 : 1;
  return it->value;
}

void SetRadioGroupe(DialogPtr dialog, int16_t first, int16_t last, int16_t chosen) {
  for (int16_t i = first; i <= last; i++) SetValItem(dialog, i, i == chosen ? 1 : 0);
}

void SetTexteItem(DialogPtr dialog, int16_t item, const char* text) {
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  if (it != nullptr) std::snprintf(it->text, sizeof it->text, "%s", text ? text : "");
}

void GetTexteItem(DialogPtr dialog, int16_t item, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  std::snprintf(out, static_cast<size_t>(size), "%s", it != nullptr ? it->text : "");
}

void SetValTexteItem(DialogPtr dialog, int16_t item, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  SetTexteItem(dialog, item, text);
}

int16_t GetValTexteItem(DialogPtr dialog, int16_t item) {
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  short value = 0;
  if (it == nullptr || std::sscanf(it->text, "%hd", &value) != 1) return 0;
  return value;
}

void MontreItem(DialogPtr dialog, int16_t item, bool show) {
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  if (it == nullptr) return;
  bool hidden = it->rect.left >= kItemCache;
  if (show && hidden) {
    it->rect.left -= kItemCache;
    it->rect.right -= kItemCache;
  } else if (!show && !hidden) {
    it->rect.left += kItemCache;
    it->rect.right += kItemCache;
  }
}

void DefAfficheItem(DialogPtr dialog, int16_t item, DialogItemProc draw) {
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  if (it != nullptr) it->draw = draw;
}

void DefAfficheItemClic(DialogPtr dialog, int16_t item, DialogItemProc draw, DialogItemProc click) {
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  if (it == nullptr) return;
  it->draw = draw;
  it->click = click;
}

void DessineItemDialogue(DialogPtr dialog, int16_t item) {
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  if (it != nullptr && it->draw != nullptr) it->draw(dialog, item);
}
