#include "engine/drawing/BoutonsDialogue.h"

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/Messages.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelThemeFonts.h"

namespace {

struct Libelle {
  CFStringRef text;
};

int16_t ThemeKind(int16_t kind) { return kind == 0 ? 0 : kind == 1 ? 26 : kind == 3 ? 27 : -1; }
int16_t LabelFont(int16_t kind) { return kind == 0 ? 105 : kind == 1 ? 108 : 109; }

// One line centred in the button, in the label font of the state.
void DessineLibelle(const Rect* r, int32_t, const ThemeButtonRecord* record, void* user, int16_t, Boolean) {
  const auto* l = static_cast<const Libelle*>(user);
  if (r == nullptr || l == nullptr || l->text == nullptr) return;
  const int16_t font = record && record->state == 2 ? 108 : 105;
  IxelUseThemeFont(font, 0);
  FontInfo fi{};
  GetFontInfo(&fi);
  Rect box = *r;
  const int32_t inset = ((box.bottom - box.top) - static_cast<int32_t>(fi.ascent + fi.descent)) / 2;
  box.top = static_cast<int16_t>(box.top + inset);
  box.bottom = static_cast<int16_t>(box.bottom - inset);
  IxelDrawThemeTextBox(l->text, font, static_cast<int16_t>(record ? record->state : 1), false, &box, 1, nullptr);
}

void ProcTitreStandard(DialogPtr dialog, int16_t item, int16_t kind) { SetItemTitleFromStr(dialog, item, false, kind); }
void ProcTitre0(DialogPtr dialog, int16_t item) { ProcTitreStandard(dialog, item, 0); }
void ProcTitre1(DialogPtr dialog, int16_t item) { ProcTitreStandard(dialog, item, 1); }
void ProcTitre3(DialogPtr dialog, int16_t item) { ProcTitreStandard(dialog, item, 3); }

}  // namespace

void DessineTitreControleTheme(DialogPtr, const Rect* rect, const char* utf8, bool pressed, bool disabled,
                               int16_t kind) {
  const int16_t themeKind = ThemeKind(kind);
  if (rect == nullptr || themeKind < 0) return;
  ThemeButtonRecord rec{disabled ? 0 : pressed ? 2 : 1, static_cast<int16_t>(disabled ? 0 : 1),
                        static_cast<int16_t>(IsRedessinSurvolControle() ? 64 : 0)};
  Libelle l{CFStringCreateWithUTF8(utf8 ? utf8 : "")};
  if (l.text == nullptr) {
    IxelCollapse("CFStringCreateWithCString error");
    return;
  }
  IxelUseThemeFont(LabelFont(kind), 0);
  DrawThemeButton(rect, themeKind, &rec, nullptr, nullptr, DessineLibelle, &l);
  CFRelease(l.text);
}

void SetItemTitleFromStr(DialogPtr dialog, int16_t item, bool pressed, int16_t kind) {
  DialogItemRecord* it = GetDialogItemRecord(dialog, item);
  if (it == nullptr) return;
  Rect r;
  GetItemRect(dialog, item, &r);
  DessineTitreControleTheme(dialog, &r, GetChaineMessage(12), pressed, (it->type & 0x80) != 0, kind);
}

void SetItemStdCallback(DialogPtr dialog, int16_t item, int16_t kind) {
  DialogItemProc proc = kind == 0 ? ProcTitre0 : kind == 1 ? ProcTitre1 : kind == 3 ? ProcTitre3 : nullptr;
  if (proc != nullptr) DefAfficheItemClic(dialog, item, proc, nullptr);
}

void DessineBoutonIcone(const Rect* rect, bool pressed) {
  if (rect == nullptr) return;
  if (IsRedessinSurvolControle()) {
    if (CIconHandle icon = GetCIcon(pressed ? 132 : 131)) {
      PlotCIcon(rect, icon);
      DisposeCIcon(icon);
    }
    return;
  }
  const ThemeButtonRecord rec{pressed ? 2 : 1, static_cast<int16_t>(pressed ? 1 : 0), 0};
  DrawThemeButton(rect, 8, &rec, nullptr, nullptr, nullptr, nullptr);
}

bool IsPartieActive(ControlHandle c, int16_t part) {
  if (c == nullptr) return true;
  uint8_t on = 1;
  int32_t size = 1;
  if (GetCollectionItem((*c)->properties, FourCC("enab"), part + 1, &size, &on) != noErr) return true;
  return on != 0;
}

void SetPartieActive(ControlHandle c, int16_t part, bool on) {
  if (c == nullptr) return;
  const uint8_t v = on ? 1 : 0;
  AddCollectionItem((*c)->properties, FourCC("enab"), part + 1, 1, &v);
}

bool IsScrollBar(ControlHandle c) { return c != nullptr && GetControlReferenceValue(c) == FourCC("Scro"); }

int16_t TrackControlItem(ControlHandle c, Point point, ControlActionProc action) {
  return IxelTrackControl(c, point, action);
}
