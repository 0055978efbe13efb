#include "engine/dialoghelpers/ItemsDialogue.h"

#include <cstdio>
#include <cstring>

#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelRects.h"

namespace {

constexpr OSType kTagAffichage = FourCC("Aaff");  // the item's DialogItemProc drawing routine
constexpr OSType kTagClic = FourCC("Acli");       // the item's click routine

ControlHandle Controle(DialogPtr dialog, int16_t item) {
  ControlHandle c = nullptr;
  GetDialogItemAsControl(dialog, item, &c);
  return c;
}

DialogItemProc Routine(DialogPtr dialog, int16_t item, OSType tag) {
  DialogItemProc proc = nullptr;
  ControlHandle c = Controle(dialog, item);
  if (c == nullptr || GetControlData(c, 0, tag, sizeof proc, &proc, nullptr) != noErr) return nullptr;
  return proc;
}

// The user-item procedure of every item drawn by a DialogItemProc.
void AppelleAffichage(WindowPtr window, int16_t item) {
  DialogPtr dialog = GetDialogFromWindow(window);
  if (DialogItemProc draw = Routine(dialog, item, kTagAffichage)) draw(dialog, item);
}

}  // namespace

void GetItemRect(DialogPtr dialog, int16_t item, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{0, 0, 0, 0};
  GetDialogItemRect(dialog, item, out);
}

bool IsItemActif(DialogPtr dialog, int16_t item) {
  DialogItemEntry* e = GetDialogItemEntry(dialog, item);
  return e != nullptr && (e->kind & kDisabledDialogItem) == 0;
}

void ActiveItem(DialogPtr dialog, int16_t item, uint8_t active) {
  DialogItemEntry* e = GetDialogItemEntry(dialog, item);
  if (e == nullptr) return;
  if (active)
    e->kind = static_cast<uint8_t>(e->kind & ~kDisabledDialogItem);
  else
    e->kind = static_cast<uint8_t>(e->kind | kDisabledDialogItem);
  if (e->control) HiliteControl(e->control, active ? 0 : 255);
}

void DeplaceItem(DialogPtr dialog, int16_t item, int16_t h, int16_t v) {
  Rect r;
  if (!GetDialogItemRect(dialog, item, &r)) return;
  const int16_t left = h < 0 ? r.left : h, top = v < 0 ? r.top : v;
  OffsetRect(&r, static_cast<int16_t>(left - r.left), static_cast<int16_t>(top - r.top));
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect old;
  GetDialogItem(dialog, item, &kind, &handle, &old);
  SetDialogItem(dialog, item, kind, handle, &r);
  if (ControlHandle c = Controle(dialog, item)) MoveControl(c, r.left, r.top);
}

void SetValItem(DialogPtr dialog, int16_t item, int32_t value) {
  ControlHandle c = Controle(dialog, item);
  if (c == nullptr) return;
  // Items that only hold a number (user items, popups) take any value.
  if (value < GetControl32BitMinimum(c)) SetControl32BitMinimum(c, value);
  if (value > GetControl32BitMaximum(c)) SetControl32BitMaximum(c, value);
  SetControlValue(c, value);
}

int32_t GetValItem(DialogPtr dialog, int16_t item) {
  ControlHandle c = Controle(dialog, item);
  return c != nullptr ? GetControlValue(c) : 0;
}

int32_t InverseValItem(DialogPtr dialog, int16_t item) {
  if (Controle(dialog, item) == nullptr) return 0;
  SetValItem(dialog, item, GetValItem(dialog, item) ? 0 : 1);
  return GetValItem(dialog, item);
}

void SetRadioGroupe(DialogPtr dialog, int16_t first, int16_t last, int16_t chosen) {
  for (int16_t i = first; i <= last; i++) SetValItem(dialog, i, i == chosen ? 1 : 0);
}

void SetTexteItem(DialogPtr dialog, int16_t item, const char* text) {
  ControlHandle c = Controle(dialog, item);
  if (c != nullptr) SetDialogItemText(reinterpret_cast<Handle>(c), text ? text : "");
}

void GetTexteItem(DialogPtr dialog, int16_t item, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  char text[256] = "";
  if (ControlHandle c = Controle(dialog, item)) GetDialogItemTextNative(reinterpret_cast<Handle>(c), text);
  std::snprintf(out, static_cast<size_t>(size), "%s", text);
}

void SetValTexteItem(DialogPtr dialog, int16_t item, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  SetTexteItem(dialog, item, text);
}

int16_t GetValTexteItem(DialogPtr dialog, int16_t item) {
  char text[256];
  GetTexteItem(dialog, item, text, sizeof text);
  short value = 0;
  if (std::sscanf(text, "%hd", &value) != 1) return 0;
  return value;
}

void MontreItem(DialogPtr dialog, int16_t item, bool show) {
  if (show) ShowDialogItem(dialog, item);
  else HideDialogItem(dialog, item);
}

void DefAfficheItem(DialogPtr dialog, int16_t item, DialogItemProc draw) {
  ControlHandle c = Controle(dialog, item);
  if (c == nullptr) return;
  SetControlData(c, 0, kTagAffichage, sizeof draw, &draw);
  int16_t kind = 0;
  Rect rect;
  GetDialogItem(dialog, item, &kind, nullptr, &rect);
  // Only user items call a drawing procedure.
  if ((kind & 0x7F) == 0)
    SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(AppelleAffichage), &rect);
}

void DefAfficheItemClic(DialogPtr dialog, int16_t item, DialogItemProc draw, DialogItemProc click) {
  DefAfficheItem(dialog, item, draw);
  if (ControlHandle c = Controle(dialog, item)) SetControlData(c, 0, kTagClic, sizeof click, &click);
}

void DessineItemDialogue(DialogPtr dialog, int16_t item) {
  if (DialogItemProc draw = Routine(dialog, item, kTagAffichage)) draw(dialog, item);
}
