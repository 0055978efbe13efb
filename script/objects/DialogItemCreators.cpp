// The Dialog methods that declare items.
#include <cstring>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/drawing/Offscreens.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/hooks/ServicesDialogues.h"
#include "script/objects/DialogInternal.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Implements the Lua methods that add items to a dialog. A creator finds its dialog, reads
// position, size and content from the arguments with a default for what is absent, and adds the
// item with AddScriptDialogItem; properties that call doesn't take are then set through the
// returned index. The new item is pushed as the single result, or nothing is returned on failure.
// Most creators begin with DicDialog, which refuses a dialog that is already inited.
constexpr size_t kDicTextMax = 239;
// A provisional group for radio buttons, which are added before the index of their frame is known;
// VSNewRadioButtons replaces it.
constexpr int32_t kDicGroupMark = 9999;

// Argument n as a number, or the default when it is absent.
int16_t DicInt(ScriptState* L, int n, int16_t fallback) {
  // An explicit nil counts as absent, so a script can skip an argument and still give later ones.
  // Other values are cut to 16 bits: 70000 becomes 4464.
  if (lua_isnoneornil(L, n)) return fallback;
  return static_cast<int16_t>(GetIntArg(L, n));
}

// Argument n as given by the script, cut to 239 bytes; the default when it is no text.
void DicText(ScriptState* L, int n, const char* fallback, char* out) {
  // Numbers are accepted as text; a boolean, table or nil gives the fallback. The output buffer
  // must hold kDicTextMax + 1 bytes, and the limit counts bytes, not characters.
  const char* text = lua_type(L, n) == LUA_TSTRING || lua_type(L, n) == LUA_TNUMBER ? GetRawStringArg(L, n) : fallback;
  const size_t length = strnlen(text, kDicTextMax);
  std::memcpy(out, text, length);
  out[length] = 0;
}

// Gives the width of a text in a plain face. Measuring in the shared offscreen leaves the font
// settings of the caller's port untouched.
int16_t DicMeasure(const char* text, int32_t font, float size) {
  // The shared offscreen becomes current; the port before it is given back.
  GrafPtr saved = GetOffscreenPartage();
  SetTextStyle(font, 0, size);
  const int16_t width = TextWidth(text, 0, static_cast<int16_t>(std::strlen(text)));
  SetPort(saved);
  return width;
}

Rect DicRect(int16_t left, int16_t top, int16_t width, int16_t height) {
  // Turns left, top, width and height into the order top, left, bottom, right: 10, 20, 90, 30
  // becomes {20, 10, 50, 100}.
  return Rect{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
}

// The dialog of a creator, or null after the refusal (a message when refusal is not null).
ScriptDialog* DicDialog(ScriptState* L, const char* refusal) {
  // Argument 1 is the dialog itself, so an empty stack means the method was called without it.
  if (lua_gettop(L) < 1) {
    if (refusal != nullptr) ScriptErrorBadParamNumber(refusal);
    return nullptr;
  }
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr) return nullptr;
  // Items have to be declared before the dialog is inited; later calls are refused and add
  // nothing.
  if (d->inited) {
    if (refusal != nullptr) ScriptError("The method '%s' is not allowed when dialog is inited", refusal);
    return nullptr;
  }
  return d;
}

int DicPush(ScriptState* L, ScriptDialog* d, int32_t index) {
  // A negative index means no item was added, and the script then receives no value.
  if (index < 0) return 0;
  PushScriptDialogItem(L, d, index);
  return 1;
}

int DicAdd(ScriptState* L, ScriptDialog* d, int32_t kind, const char* caption, const Rect& r) {
  return DicPush(L, d, AddScriptDialogItem(d, true, kind, "", caption, r, nullptr));
}

// The creators whose arguments are left, top, width and height alone.
int DicAreaItem(ScriptState* L, const char* refusal, int32_t kind, int16_t width, int16_t height) {
  ScriptDialog* d = DicDialog(L, refusal);
  if (d == nullptr) return 0;
  return DicAdd(L, d, kind, "", DicRect(DicInt(L, 2, 0), DicInt(L, 3, 0), DicInt(L, 4, width), DicInt(L, 5, height)));
}

// The texts from argument 2 while each is a string and not the last argument; their count.
int DicTextList(ScriptState* L) {
  // The last argument is left out even when it is a string. After the dialog, "a", "b", 10, 20
  // counts 2 texts, while "a", "b" alone counts 1. The type test is strict, so a number ends the
  // list but the string "12" belongs to it.
  int n = 2;
  while (n < lua_gettop(L) && lua_type(L, n) == LUA_TSTRING) ++n;
  return n - 2;
}

int16_t DicListWidth(ScriptState* L, int count, int32_t font, float size) {
  // Ends as the larger of 90 and the widest text plus 24: a text of 66 pixels keeps 90, one of 67
  // gives 91.
  int16_t width = 90;
  for (int i = 0; i < count; ++i) {
    const int16_t w = DicMeasure(GetStringArg(L, 2 + i), font, size);
    if (w + 23 >= width) width = static_cast<int16_t>(w + 24);
  }
  return width;
}

int DicStaticText(ScriptState* L, int32_t kind, int16_t height) {
  if (lua_gettop(L) < 1) {
    ScriptError(kind == kScriptItemStatBigText ? "VXNewBigStaticText: bad params" : "VXNewStaticText: bad params");
    return 0;
  }
  ScriptDialog* d = DialogOfMethod(L);
  // An inited dialog is refused silently here, unlike in DicDialog.
  if (d == nullptr || d->inited) return 0;
  char text[kDicTextMax + 1];
  DicText(L, 2, "Static text", text);
  // Measured at the size the kind is drawn at, so the text keeps to one line.
  const float size = kind == kScriptItemStatBigText ? 14 : kind == kScriptItemStatMediumText ? 12 : 10;
  // The default is the measured width plus 8, so a text of 52 pixels gets 60. The measuring takes
  // place even when the script gives a width.
  const int16_t width = DicInt(L, 5, static_cast<int16_t>(DicMeasure(text, 3, size) + 8));
  return DicAdd(L, d, kind, text, DicRect(DicInt(L, 3, 0), DicInt(L, 4, 0), width, DicInt(L, 6, height)));
}

}  // namespace

int VSNewPushButton(ScriptState* L) {
  ScriptDialog* d = DicDialog(L, "NewButton");
  if (d == nullptr) return 0;
  char title[kDicTextMax + 1];
  DicText(L, 2, "Button", title);
  const Rect r = DicRect(DicInt(L, 3, 0), DicInt(L, 4, 0), DicInt(L, 5, 90), DicInt(L, 6, 20));
  Handle method = nullptr;
  // A seventh argument of type string is the button's method source; without one, or if its block
  // can't be allocated, the button is added with no method.
  if (lua_type(L, 7) == LUA_TSTRING) {
    size_t length = 0;
    const char* text = lua_tolstring(L, 7, &length);
    static const char kEnd[] = "\r--END";
    // Room for the text, a zero, and the end marker without its own zero. For 10 bytes of text the
    // block has 17: text in 0 to 9, zero at 10, marker from 11 to 16.
    method = IxelNewHandle(static_cast<int32_t>(length + 1 + sizeof kEnd - 1), FourCC("meth"));
    if (method != nullptr) {
      std::memcpy(*method, text, length);
      (*method)[length] = 0;
      std::memcpy(*method + length + 1, kEnd, sizeof kEnd - 1);
    }
  }
  return DicPush(L, d, AddScriptDialogItem(d, true, kScriptItemButton, "", title, r, method));
}

int VSNewCheckBox(ScriptState* L) {
  ScriptDialog* d = DicDialog(L, "NewCheckBox");
  if (d == nullptr) return 0;
  char title[kDicTextMax + 1];
  DicText(L, 2, "Checkbox", title);
  const int16_t left = DicInt(L, 3, 0), top = DicInt(L, 4, 0), value = DicInt(L, 5, 0);
  // The 24 added to the measured title leaves space beside it for the box.
  const int16_t width = DicInt(L, 6, static_cast<int16_t>(DicMeasure(title, 20, 18) + 24));
  const int32_t index = AddScriptDialogItem(d, true, kScriptItemCheckBox, "", title, DicRect(left, top, width, DicInt(L, 7, 16)), nullptr);
  // The value keeps its low byte, so 256 leaves the box at 0. The index is tested first because a
  // failed addition leaves no item to write to.
  if (index > 0) ScriptDialogItemAt(d, index)->value = value & 0xFF;
  return DicPush(L, d, index);
}

// The three static texts differ in their kind, which fixes the size used for measuring, and in
// their default height.
int VSNewStaticText(ScriptState* L) { return DicStaticText(L, kScriptItemStatText, 12); }
int VSNewMediumStaticText(ScriptState* L) { return DicStaticText(L, kScriptItemStatMediumText, 14); }
int VSNewBigStaticText(ScriptState* L) { return DicStaticText(L, kScriptItemStatBigText, 16); }

int VSNewEditText(ScriptState* L) {
  ScriptDialog* d = DicDialog(L, "NewEditText");
  if (d == nullptr) return 0;
  char text[kDicTextMax + 1];
  DicText(L, 2, "", text);
  // An empty text measures 0, so a field declared without text or width is 8 pixels wide.
  const int16_t width = DicInt(L, 5, static_cast<int16_t>(DicMeasure(text, 3, 10) + 8));
  return DicAdd(L, d, kScriptItemEditText, text, DicRect(DicInt(L, 3, 0), DicInt(L, 4, 0), width, DicInt(L, 6, 14)));
}

int VSNewText(ScriptState* L) { return DicAreaItem(L, "NewText", kScriptItemText, 120, 200); }

int VSNewColorSelector(ScriptState* L) {
  ScriptDialog* d = DicDialog(L, "NewColorSelect");
  if (d == nullptr) return 0;
  // The value comes before the position, which moves left, top, width and height to arguments 3 to
  // 6.
  const int16_t value = DicInt(L, 2, 0);
  const int32_t index = AddScriptDialogItem(d, true, kScriptItemColor, "", "",
                                            DicRect(DicInt(L, 3, 0), DicInt(L, 4, 0), DicInt(L, 5, 80), DicInt(L, 6, 20)), nullptr);
  if (index > 0) ScriptDialogItemAt(d, index)->value = value;
  return DicPush(L, d, index);
}

// Makes one radio button per leading text, then a frame around them whose index serves as their
// common group. The script gets the frame, not the buttons.
int VSNewRadioButtons(ScriptState* L) {
  ScriptDialog* d = DicDialog(L, "NewRadioButtons");
  if (d == nullptr) return 0;
  const int count = DicTextList(L);
  // The position of the first argument after the texts: with three captions, left is argument 5.
  const int at = 2 + count;
  const int16_t left = DicInt(L, at, 0), top = DicInt(L, at + 1, 0);
  const int16_t width = DicInt(L, at + 2, DicListWidth(L, count, 20, 18));
  const int16_t height = DicInt(L, at + 3, static_cast<int16_t>(18 * count));
  char title[kDicTextMax + 1];
  for (int k = 0; k < count; ++k) {
    DicText(L, 2 + k, "", title);
    // Buttons are 16 high and 18 apart: from a top of 10, the first spans 10 to 26 and the second
    // 28 to 44. The height argument doesn't affect them; it sizes the frame.
    const Rect r{static_cast<int16_t>(top + 18 * k), left, static_cast<int16_t>(top + 18 * k + 16), static_cast<int16_t>(left + width)};
    const int32_t index = AddScriptDialogItem(d, true, kScriptItemRadio, "", title, r, nullptr);
    if (index > 0) ScriptDialogItemAt(d, index)->group = kDicGroupMark;
  }
  // The frame stands 8 pixels outside the group. Left 20, top 10, width 90 and height 36 give top
  // 2, left 12, bottom 54, right 118.
  const Rect frame{static_cast<int16_t>(top - 8), static_cast<int16_t>(left - 8), static_cast<int16_t>(top + height + 8),
                   static_cast<int16_t>(left + width + 8)};
  const int32_t index = AddScriptDialogItem(d, true, kScriptItemFrameRect, "", "", frame, nullptr);
  // The frame was added last, so its buttons have lower indexes. Replacing the mark now also keeps
  // a later group of radio buttons in this dialog from being mixed with this one.
  for (int32_t i = 1; i < index; ++i) {
    ScriptDialogItem* it = ScriptDialogItemAt(d, i);
    if (it->kind == kScriptItemRadio && it->group == kDicGroupMark) it->group = static_cast<int16_t>(index);
  }
  return DicPush(L, d, index);
}

int VSNewMenu(ScriptState* L) {
  ScriptDialog* d = DicDialog(L, "NewMenu");
  if (d == nullptr) return 0;
  const int count = DicTextList(L);
  const int at = 2 + count;
  // The chosen value directly follows the entries, ahead of left, top, width and height.
  const int16_t value = DicInt(L, at, 0);
  const int16_t width = DicInt(L, at + 3, DicListWidth(L, count, 3, 10));
  const Rect r = DicRect(DicInt(L, at + 1, 0), DicInt(L, at + 2, 0), width, DicInt(L, at + 4, 18));
  const int32_t index = AddScriptDialogItem(d, true, kScriptItemPopupMenu, "", "", r, nullptr);
  // Stops here on failure, since both the value and the menu entries need an existing item.
  if (index <= 0) return 0;
  ScriptDialogItemAt(d, index)->value = value;
  char entry[kDicTextMax + 1];
  for (int k = 0; k < count; ++k) {
    DicText(L, 2 + k, "", entry);
    // The menu belongs to the item just added; if it has none, the entries are skipped and the
    // item is still returned.
    MenuRef menu = ScriptDialogItemAt(d, index)->popupMenu;
    if (menu != nullptr) AjouteItemMenu(menu, entry, false);
  }
  return DicPush(L, d, index);
}

int VSNewList(ScriptState* L) { return DicAreaItem(L, "NewList", kScriptItemList, 120, 200); }

int VSNewTabView(ScriptState* L) { return DicAreaItem(L, "NewTabView", kScriptItemTabView, 120, 20); }

int VSNewFrameRect(ScriptState* L) {
  if (lua_gettop(L) < 1) {
    ScriptError("VXNewFrameRect: bad params");
    return 0;
  }
  ScriptDialog* d = DicDialog(L, "VXNewFrameRect");
  if (d == nullptr) return 0;
  // A frame's title may have 1023 bytes, more than the 239 of the other creators. A number isn't
  // taken as a title and leaves it empty.
  char title[1024] = "";
  if (lua_type(L, 2) == LUA_TSTRING) {
    const char* text = GetRawStringArg(L, 2);
    const size_t length = strnlen(text, sizeof title - 1);
    std::memcpy(title, text, length);
    title[length] = 0;
  }
  return DicAdd(L, d, kScriptItemFrameRect, title, DicRect(DicInt(L, 3, 0), DicInt(L, 4, 0), DicInt(L, 5, 120), DicInt(L, 6, 200)));
}

int VSNewStyle(ScriptState* L) {
  ScriptDialog* d = DicDialog(L, "NewStyle");
  if (d == nullptr) return 0;
  const int16_t left = DicInt(L, 2, 0), top = DicInt(L, 3, 0);
  // The area is fixed at 32 by 32; the arguments after left and top describe the text style, not a
  // size.
  const int32_t index = AddScriptDialogItem(d, true, kScriptItemStyle, "", "", DicRect(left, top, 32, 32), nullptr);
  if (index <= 0) return 0;
  ScriptItemStyle& style = ScriptDialogItemAt(d, index)->style;
  style.font = DicInt(L, 4, 3);
  // The face keeps its low 8 bits. Colour and spacing can't be given here and start as black and
  // 0.
  style.face = static_cast<uint8_t>(DicInt(L, 5, 0));
  style.size = DicInt(L, 6, 12);
  style.colour = RGBColor{0, 0, 0};
  style.spacing = 0;
  return DicPush(L, d, index);
}

int VSNewHeadShapeSelector(ScriptState* L) {
  ScriptDialog* d = DicDialog(L, "NewHeadShape");
  if (d == nullptr) return 0;
  // As with the colour selector, the value precedes the position.
  const int16_t value = DicInt(L, 2, 0);
  const int32_t index = AddScriptDialogItem(d, true, kScriptItemHeadShape, "", "",
                                            DicRect(DicInt(L, 3, 0), DicInt(L, 4, 0), DicInt(L, 5, 64), DicInt(L, 6, 64)), nullptr);
  if (index > 0) ScriptDialogItemAt(d, index)->value = value;
  return DicPush(L, d, index);
}

int VSNewDurationSelector(ScriptState* L) {
  ScriptDialog* d = DicDialog(L, "NewDuration");
  if (d == nullptr) return 0;
  // The list has no explicit length: an argument joins it while the one after it exceeds 999, so
  // the last large number is the current value and what follows is the position. With 1000, 2000,
  // 4000, 2000, 10, 20 the list is the first three, the value 2000, left 10 and top 20.
  int n = 2;
  while (lua_gettop(L) - n + 1 >= 2 && GetIntArg(L, n + 1) > 999) ++n;
  const int count = n - 2;
  const int32_t value = lua_isnoneornil(L, n) ? 0 : GetIntArg(L, n);
  const Rect r = DicRect(DicInt(L, n + 1, 0), DicInt(L, n + 2, 0), DicInt(L, n + 3, 64), DicInt(L, n + 4, 64));
  const int32_t index = AddScriptDialogItem(d, true, kScriptItemDuration, "", "", r, nullptr);
  if (index <= 0) return 0;
  // Four bytes for each value, as they are stored as int32_t below. If this fails, the item is
  // still returned with the values it was added with.
  Handle list = IxelNewHandle(count * 4, FourCC("tvsr"));
  ScriptDialogItem* it = ScriptDialogItemAt(d, index);
  if (list != nullptr) {
    // The item owns its values, so a block it already has is released before the new one takes its
    // place.
    if (it->extraValues != nullptr) IxelDisposeHandle(it->extraValues);
    it->extraValues = list;
    it->extraCount = static_cast<int16_t>(count);
    int32_t* values = reinterpret_cast<int32_t*>(*list);
    for (int k = 0; k < count; ++k) {
      values[k] = GetIntArg(L, 2 + k);
      // The item holds the position in the list, not the duration: 2000 in 1000, 2000, 4000 gives
      // 1. With duplicates the last match counts; without a match the value is left as it was.
      if (values[k] == value) it->value = k;
    }
  }
  return DicPush(L, d, index);
}

// Like the slider, it defaults to 16 wide and 64 high, an upright bar.
int VSNewScrollBar(ScriptState* L) { return DicAreaItem(L, "NewScrollBar", kScriptItemScroll, 16, 64); }

int VSNewSlider(ScriptState* L) { return DicAreaItem(L, "NewSlider", kScriptItemSlider, 16, 64); }

int VSNewKnob(ScriptState* L) {
  ScriptDialog* d = DicDialog(L, "NewKnob");
  if (d == nullptr) return 0;
  char title[kDicTextMax + 1] = "";
  // A string is required, so a number in this place gives an empty title; a longer one is cut to
  // 239 bytes.
  if (lua_type(L, 2) == LUA_TSTRING) {
    const char* text = GetStringArg(L, 2);
    const size_t length = strnlen(text, kDicTextMax);
    std::memcpy(title, text, length);
    title[length] = 0;
  }
  return DicAdd(L, d, kScriptItemKnob, title, DicRect(DicInt(L, 3, 0), DicInt(L, 4, 0), DicInt(L, 5, 60), DicInt(L, 6, 60)));
}

int VSNewUserItem(ScriptState* L) {
  // Takes the dialog directly from DialogOfMethod, so a user item can also be added to a dialog
  // that is already inited.
  ScriptDialog* d = DialogOfMethod(L);
  if (d == nullptr) return 0;
  return DicAdd(L, d, kScriptItemUser, "", DicRect(DicInt(L, 2, 0), DicInt(L, 3, 0), DicInt(L, 4, 60), DicInt(L, 5, 60)));
}
