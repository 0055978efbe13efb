// Script dialog Text items: a text record in the main entry with a vertical and a horizontal
// scroll bar on the strips beside it.
#include <cstring>

#include "engine/drawing/BoutonsDialogue.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "script/objects/ScriptDialog.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

constexpr RGBColor kTextBackground{0xFDE8, 0xFDE8, 0xE290};

// The Text item whose main entry is the entry; -1 when none.
int32_t DtiItemOfEntry(ScriptDialog* d, int16_t entry) {
  const int32_t n = NbControlesScript(d);
  for (int32_t i = 1; i < n; ++i) {
    const ScriptDialogItem* it = ScriptDialogItemAt(d, i);
    if (it->kind == kScriptItemText && it->toolkitItem == entry) return i;
  }
  return -1;
}

int32_t DtiLineHeight(TEHandle te) {
  const int32_t h = static_cast<int32_t>(TEGetHeight(0, 0, te));
  return h > 0 ? h : 1;
}

}  // namespace

void DrawTextItem(DialogPtr window, int16_t entry) {
  ScriptDialog* d = window != nullptr ? GetWindowDialog(&window->window) : nullptr;
  if (d == nullptr || !d->drawingEnabled || !IsWindowVisible(&window->window)) return;
  const int32_t index = DtiItemOfEntry(d, entry);
  if (index < 1) return;
  const ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  TEHandle te = it->textEdit;
  if (te == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&window->window.port);
  Rect r = it->area;
  FrameRect(&r);
  InsetRect(&r, 1, 1);
  RGBColor back{};
  GetBackColor(&back);
  RGBColor textBack{};
  TEGetBackColor(te, &textBack);
  RGBBackColor(&textBack);
  EraseRectThemed(&r);
  ForeColor(kBlackColor);
  const int32_t v = it->control != nullptr ? GetControlValue(it->control) : 0;
  const int32_t h = it->hScroll != nullptr ? GetControlValue(it->hScroll) : 0;
  TERec* t = *te;
  const int32_t height = t->destRect.bottom - t->destRect.top;
  t->destRect.top = t->viewRect.top - (v > 0 ? static_cast<int32_t>(TEGetHeight(0, v - 1, te)) : 0);
  t->destRect.bottom = t->destRect.top + height;
  const int32_t width = t->destRect.right - t->destRect.left;
  t->destRect.left = t->viewRect.left - 8 * h;
  t->destRect.right = t->destRect.left + width;
  TEUpdate(&t->viewRect, te);
  RGBBackColor(&back);
  SetPort(saved);
}

void UpdateTextItemScrollBars(ScriptDialog* d, int32_t index) {
  const ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  TEHandle te = it->textEdit;
  if (te == nullptr) return;
  const int32_t h = DtiLineHeight(te);
  const TERec* t = *te;
  const int32_t viewHeight = t->viewRect.bottom - t->viewRect.top;
  int32_t maximum = t->nLines - viewHeight / h;
  if (maximum < 0) maximum = 0;
  if (it->control != nullptr) {
    SetControl32BitMaximum(it->control, maximum);
    SetControlValue(it->control, (t->viewRect.top - t->destRect.top) / h);
  }
  if (it->hScroll != nullptr) SetControlValue(it->hScroll, (t->viewRect.left - t->destRect.left) / 8);
}

void SetupTextItem(ScriptDialog* d, DialogPtr window, int32_t index) {
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  Rect view = it->area;
  InsetRect(&view, 5, 5);
  Rect dest = view;
  dest.bottom = 20000;
  TextFont(3);
  TextFace(0);
  TextSize(9);
  TEHandle te = TENew(&dest, &view);
  if (te == nullptr) return;
  TESetUTF8Mode(te, true);
  TESetText(it->caption, static_cast<int32_t>(std::strlen(it->caption)), te);
  TESetBackColor(te, &kTextBackground);
  TEAutoView(true, te);
  it->textEdit = te;
  DefAfficheItem(window, it->toolkitItem, DrawTextItem);
  ControlHandle vertical = CreateScrollBarInItem(window, it->secondItem, 0, 0, 0);
  ControlHandle horizontal = CreateScrollBarInItem(window, it->thirdItem, 0, 0, 1000);
  it = ScriptDialogItemAt(d, index);
  it->control = vertical;
  it->hScroll = horizontal;
  UpdateTextItemScrollBars(d, index);
}

void ClickTextItem(ScriptDialog* d, int32_t index, int16_t entry) {
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  if (it->textEdit == nullptr) return;
  if (entry == it->secondItem || entry == it->thirdItem) {
    // The toolkit tracked the bar: the text follows it.
    RedessineItem(d->window, it->toolkitItem);
    return;
  }
  Point where{0, 0};
  GetMouse(&where);
  TEClick(PackPoint(where), (GetCurrentKeyModifiers() & shiftKey) != 0, it->textEdit);
  UpdateTextItemScrollBars(d, index);
}

bool TextItemKey(ScriptDialog* d, int32_t index, const EventRecord* event) {
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  TEHandle te = it->textEdit;
  if (te == nullptr) return false;
  const int32_t key = static_cast<int32_t>(event->message & 0xFF);
  if ((event->modifiers & cmdKey) != 0) {
    switch (key & ~0x20) {
      case 'A': TESetSelect(0, (*te)->length, te); break;
      case 'C': TECopy(te); break;
      case 'V': TEPaste(te); break;
      case 'X': TECut(te); break;
      default: break;
    }
  } else if (CallItemKeyDown(d, index, key) != 0) {
    if (!IsLiveScriptDialog(d)) return true;
    TEKey(static_cast<int16_t>(key), te, &d->window->window);
  }
  if (!IsLiveScriptDialog(d)) return true;
  UpdateTextItemScrollBars(d, index);
  RedessineItem(d->window, ScriptDialogItemAt(d, index)->toolkitItem);
  return true;
}

void GetTextItemText(const ScriptDialogItem* it, char* buffer, size_t size) {
  Handle text = it->textEdit != nullptr ? TEGetText(it->textEdit) : nullptr;
  const size_t length = text != nullptr ? static_cast<size_t>((*it->textEdit)->length) : 0;
  const size_t n = length < size - 1 ? length : size - 1;
  if (n > 0) std::memcpy(buffer, *text, n);
  buffer[n] = 0;
}

void SetTextItemText(ScriptDialog* d, int32_t index, const char* text) {
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  if (it->textEdit == nullptr) return;
  TESetSelect(0, (*it->textEdit)->length, it->textEdit);
  TEDelete(it->textEdit);
  TEInsert(text, static_cast<int32_t>(std::strlen(text)), it->textEdit);
  UpdateTextItemScrollBars(d, index);
  if (d->window != nullptr) RedessineItem(d->window, it->toolkitItem);
}
