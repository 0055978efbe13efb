// The StaffText script type (element objects: slot 0 the staff, slot 1 the block's index in
// the staff's text list, -1 the list) and the Staff method AddText.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/drawing/ZonePartition.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/VueRecord.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/OSTTEXT.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/StaffMembers.h"
#include "script/objects/TextStyles.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {
// Holds the tag that RegisterTypeStaffText gets from NewScriptType. TextPush stamps it on each new
// object and the refusal of a write passes it on, so registration must come before either. It is 0
// until then and again after ResetStaffTextType.
struct StaffTextTypeState {
  int32_t tag = 0;
};
StaffTextTypeState gStaffTextType;

// One whole note is thus 161280 time units: 9999 * 161280 = 1612638720, which still fits in an
// int32_t. It bounds both time edges and, in TextWritePixelEdge, the point values too.
constexpr int32_t kTextTimeMax = 1612638720;  // 9999 whole notes
// Bit of style.face with the opposite sense of IsEraseBackground: bit set reads as 0, bit clear
// reads as 1.
constexpr uint8_t kTextTransparent = 0x80;

// The position of a name here is its kX value below, because TextFind returns the array index and
// TextRead and TextWrite switch on it. A new member must therefore be added at the same place in
// both lists. The closing nullptr ends the search.
const char* const kTextMembers[] = {
    "Next", "Previous", "Index", "IsSelected", "Type", "Content", "Rotation", "AreaLeft", "AreaRight",
    "AreaLeftAbsolutePixel", "AreaRightAbsolutePixel", "AreaTop", "AreaBottom", "LeftPixelOffset",
    "RightPixelOffset", "RGBColor", "Font", "Face", "Size", "IsEraseBackground", "ViewIndex", nullptr};
enum : int {
  kXNext, kXPrevious, kXIndex, kXSelected, kXType, kXContent, kXRotation, kXLeft, kXRight, kXLeftPixel,
  kXRightPixel, kXTop, kXBottom, kXLeftOffset, kXRightOffset, kXColor, kXFont, kXFace, kXSize, kXErase, kXView
};
// Splits the list in two: Next, Previous, Index and IsSelected (0 to 3) can only be read,
// everything from Type (4) on can be written. The setter compares against it and the keyword
// collection starts its writable names there, so a read-only member has to be placed before Type.
constexpr int kXFirstWritable = kXType;

// Returns the kX value, or -1 for an unknown name; the getter then goes on to the method table,
// while the setter refuses the write.
int TextFind(const char* key) {
  for (int i = 0; kTextMembers[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kTextMembers[i])) return i;
  return -1;
}

// Gives the staff of slot 0 only while a document is still found for it, since a script variable
// can outlive its staff. Callers treat nullptr as an object that can no longer be used.
PorteeHandle TextStaff(ScriptState* L, int at) {
  auto staff = static_cast<PorteeHandle>(GetObjectArg(L, at, 0));
  return staff != nullptr && FindScriptStaffDocument(staff) != nullptr ? staff : nullptr;
}
// A staff without a block list counts as 0 whatever its count field holds, so the callers' test
// index >= TextCount(staff) rejects every index.
int16_t TextCount(PorteeHandle staff) { return (*staff)->textBlocks != nullptr ? (*staff)->textBlockCount : 0; }
// The index is 0-based here, though scripts see it 1-based. The object keeps a position and not
// the block, so each later access has to test it against TextCount again.
void TextPush(ScriptState* L, PorteeHandle staff, int32_t index) {
  PushObjectTable(L, gStaffTextType.tag, staff, static_cast<intptr_t>(index));
}
int TextPushInt(ScriptState* L, int32_t v) {
  lua_pushinteger(L, v);
  return 1;
}

// The document's view position of a stored view field: 1 the main view, view i of the table
// i + 2, 0 a view that is gone; a field of 0 or below as it is.
int32_t TextViewIndex(DocumentPartition* doc, int32_t stored) {
  if (stored <= 0) return stored;
  return GetIndexVueParId(doc, stored) + 2;
}

// The block's rectangle edge in points (left or right).
int32_t TextPixelEdge(PorteeHandle staff, int16_t index, bool left) {
  LongRect r{};
  GetRectTextBlock(FindScriptStaffDocument(staff), staff, index, &r);
  // The conversion works on the staff's score, so callers must have ruled out a null score first.
  return ViewUnitsToPoints((*staff)->score, left ? r.left : r.right);
}

int TextRead(ScriptState* L, PorteeHandle staff, int16_t index, int m) {
  // The record is copied, so the cases below do not depend on a pointer into the list while they
  // call out. The copy is shallow: texte is still the block's own handle and must not be disposed
  // here.
  const BlocTexte b = *GetBlocTexte(staff, index);
  switch (m) {
    case kXNext:
      // With 3 blocks, index 2 gives 2 + 1 >= 3 and no value is returned, which lets a script walk
      // the texts with Next until nothing comes back.
      if (index + 1 >= TextCount(staff)) return 0;
      TextPush(L, staff, index + 1);
      return 1;
    case kXPrevious:
      if (index <= 0) return 0;
      TextPush(L, staff, index - 1);
      return 1;
    // 1-based, matching the number that the list object accepts as a key: block 0 reads as 1.
    case kXIndex: return TextPushInt(L, index + 1);
    case kXSelected: return TextPushInt(L, b.selectionne != 0 ? 1 : 0);
    // Drops the top bit, so a stored 0x80000001 reads as 1 and the script never gets a negative
    // type.
    case kXType: return TextPushInt(L, static_cast<int32_t>(static_cast<uint32_t>(b.type) & 0x7FFFFFFF));
    case kXContent: lua_pushstring(L, b.texte != nullptr ? *b.texte : ""); return 1;
    case kXRotation: return TextPushInt(L, b.angle);
    case kXLeft: return TextPushInt(L, b.debut);
    case kXRight: return TextPushInt(L, b.fin);
    case kXLeftPixel: case kXRightPixel:
      // Without a score there is no scale to convert with, so the two pixel members give no value,
      // while the time edges stay readable.
      if ((*staff)->score == nullptr) return 0;
      return TextPushInt(L, TextPixelEdge(staff, index, m == kXLeftPixel));
    case kXTop: return TextPushInt(L, b.haut);
    case kXBottom: return TextPushInt(L, b.bas);
    case kXLeftOffset: return TextPushInt(L, b.decalageGauche);
    case kXRightOffset: return TextPushInt(L, b.decalageDroit);
    // The last argument selects the part of the style: 0 font, 1 face, 2 colour, 3 size. TextWrite
    // uses the same numbers, except that it parses the face letters itself.
    case kXColor: return ScriptReadTextStyle(L, b.style, 2);
    case kXFont: return ScriptReadTextStyle(L, b.style, 0);
    case kXFace: return ScriptReadTextStyle(L, b.style, 1);
    case kXSize: return ScriptReadTextStyle(L, b.style, 3);
    case kXErase: return TextPushInt(L, (b.style.face & kTextTransparent) == 0 ? 1 : 0);
    case kXView: {
      DocumentPartition* doc = FindScriptStaffDocument(staff);
      return TextPushInt(L, doc != nullptr ? TextViewIndex(doc, b.vue) : b.vue);
    }
    default: return 0;
  }
}

// Content: a copy of the string (styled strings stay styled) replaces the old text.
void TextWriteContent(ScriptState* L, PorteeHandle staff, int16_t index) {
  // Only a real string is taken; a number, which Lua would otherwise convert, leaves the text as
  // it is.
  if (lua_type(L, 3) != LUA_TSTRING) return;
  size_t length = 0;
  const char* text = lua_tolstring(L, 3, &length);
  // One byte more than the length, for the closing zero that readers of the text rely on.
  Handle h = IxelNewHandle(static_cast<int32_t>(length + 1), FourCC("mstd"));
  if (h == nullptr) return;
  std::memcpy(*h, text, length);
  (*h)[length] = 0;
  // The block is touched only once the new handle is filled, so a failed allocation keeps the old
  // text. Looking it up after the allocation also avoids holding a pointer into the list across
  // that call. The block owns its handle, hence the old one is disposed before being replaced.
  BlocTexte* b = GetBlocTexte(staff, index);
  IxelDisposeHandle(b->texte);
  b->texte = h;
}

void TextWritePixelEdge(ScriptState* L, PorteeHandle staff, int16_t index, bool left) {
  if ((*staff)->score == nullptr) return;
  const int32_t v = GetIntArgInRange(L, left ? -2 : 0, kTextTimeMax);
  LongRect r{};
  // Starts from the block's present rectangle and changes a single edge, so the other three go
  // back through PointVersBlocTexte with the values they had.
  GetRectTextBlock(FindScriptStaffDocument(staff), staff, index, &r);
  if (left) r.left = PointsToViewUnits((*staff)->score, v);
  else r.right = PointsToViewUnits((*staff)->score, v);
  PointVersBlocTexte(staff, index, &r);
}

void TextWriteView(ScriptState* L, PorteeHandle staff, int16_t index) {
  // Script numbering: 0 is stored as 0, 1 (the main view) as -1, and from 2 on the number stands
  // for position v - 2 in the view table.
  const int32_t v = GetIntArgInRange(L, 0, 32000);
  DocumentPartition* doc = FindScriptStaffDocument(staff);
  int32_t stored = 0;
  if (v == 1) {
    stored = -1;
  } else if (v >= 2) {
    // With 3 views the last valid number is 4, which fetches record 2; 5 exceeds 3 + 1 and ends in
    // the error, leaving the block's view unchanged.
    const VueRecord* view = doc != nullptr && v <= CountViews(doc) + 1 ? GetViewRecord(doc, static_cast<int16_t>(v - 2)) : nullptr;
    if (view == nullptr) {
      ScriptError("Impossible to set view #%ld in a staff text object : view index out of range.", static_cast<long>(v));
      return;
    }
    // The view's id is stored and not its position; TextViewIndex looks the position up again on
    // each read.
    stored = view->id;
  }
  GetBlocTexte(staff, index)->vue = stored;
}

void TextWrite(ScriptState* L, PorteeHandle staff, int16_t index, int m) {
  // These members have functions that look the block up themselves, so they are dispatched before
  // the reference below is taken.
  switch (m) {
    case kXContent: TextWriteContent(L, staff, index); return;
    case kXLeftPixel: case kXRightPixel: TextWritePixelEdge(L, staff, index, m == kXLeftPixel); return;
    case kXView: TextWriteView(L, staff, index); return;
    default: break;
  }
  BlocTexte& b = *GetBlocTexte(staff, index);
  switch (m) {
    case kXType: b.type = GetIntArgInRange(L, 0, 2); break;
    // The remainder keeps its sign: 720 becomes 0 and -450 becomes -90. The result is within -359
    // to 359 and fits the 16-bit field.
    case kXRotation: b.angle = static_cast<int16_t>(GetIntArg(L, 3) % 360); break;
    case kXLeft: b.debut = GetIntArgInRange(L, -2, kTextTimeMax); break;
    case kXRight: b.fin = GetIntArgInRange(L, 0, kTextTimeMax); break;
    case kXTop: b.haut = GetIntArgInRange(L, -500, 500); break;
    case kXBottom: b.bas = GetIntArgInRange(L, -500, 500); break;
    case kXLeftOffset: b.decalageGauche = static_cast<int16_t>(GetIntArgInRange(L, -500, 500)); break;
    case kXRightOffset: b.decalageDroit = static_cast<int16_t>(GetIntArgInRange(L, -500, 500)); break;
    case kXColor: ScriptWriteTextStyle(L, b.style, 2); break;
    case kXFont: ScriptWriteTextStyle(L, b.style, 0); break;
    case kXFace:
      if (lua_type(L, 3) == LUA_TSTRING) b.style.face = FaceLettersToStyle(GetPlainStringArg(L, 3));
      break;
    case kXSize: ScriptWriteTextStyle(L, b.style, 3); break;
    // A value above 0 clears the transparent bit, 0 or less sets it; the other face bits are kept.
    case kXErase:
      b.style.face = static_cast<uint8_t>(GetIntArg(L, 3) > 0 ? b.style.face & ~kTextTransparent : b.style.face | kTextTransparent);
      break;
    default: break;
  }
}

// Delete(): 1 when the block was there.
int TextDelete(ScriptState* L) {
  PorteeHandle staff = lua_gettop(L) == 1 ? TextStaff(L, 1) : nullptr;
  const auto index = static_cast<int32_t>(GetSelfSlot(L, 1));
  if (staff == nullptr || index < 0 || index >= TextCount(staff)) return TextPushInt(L, 0);
  if ((*staff)->score != nullptr && !ScriptChangeScore(FindScriptStaffDocument(staff))) return 0;
  DeleteTextBlock(staff, static_cast<int16_t>(index));
  return TextPushInt(L, 1);
}

// Draw(): the block drawn at once into its document's window.
int TextDraw(ScriptState* L) {
  PorteeHandle staff = TextStaff(L, 1);
  const auto index = static_cast<int32_t>(GetSelfSlot(L, 1));
  if (staff == nullptr || (*staff)->score == nullptr || index < 0 || index >= TextCount(staff)) return 0;
  DocumentPartition* doc = FindScriptStaffDocument(staff);
  // Port and zoom are shared by all drawing, so both are saved before being switched to the
  // document. There must be no early return before they are put back: a block without a rectangle
  // just skips the drawing.
  GrafPtr saved = nullptr;
  GetPort(&saved);
  const int16_t zoom = GetZoomResolution();
  SetPortDocument(doc);
  SetZoomFromView((*staff)->score);
  LongRect r{};
  if (CalculeRectsBlocTexte(doc, staff, static_cast<int16_t>(index), &r)) {
    const Rect rect{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
                    static_cast<int16_t>(r.right)};
    const BlocTexte block = *GetBlocTexte(staff, static_cast<int16_t>(index));
    DessineBlocTexte(staff, &rect, &block);
  }
  SetZoomResolution(zoom);
  SetPort(saved);
  return 0;
}

// The same table serves the getter's method lookup, the registration and the keyword collection;
// the entry with the empty name ends it.
ScriptMethodRecord gStaffTextMethods[] = {
    {"Delete", TextDelete, 0},
    {"Draw", TextDraw, 0},
    {"", nullptr, 0},
};

void ResetStaffTextType() {
  gStaffTextType = StaffTextTypeState{};
  ResetScriptMethodTags(gStaffTextMethods);
}
// The constant exists for its initialiser, which registers the reset at program start; its value
// is not read.
[[maybe_unused]] const bool kStaffTextTypeReset = RegisterStateReset(StateLayer::kUpper, ResetStaffTextType);

// AddText's style, size and width: the staff's default text style with what was given.
void TextLayOut(PorteeHandle staff, int16_t index, int16_t font, int16_t size, uint8_t face, int32_t* width) {
  PartitionHandle score = (*staff)->score;
  BlocTexte* b = GetBlocTexte(staff, index);
  // The whole default style is copied first, then overridden part by part; a font, size or face of
  // 0 means not given and keeps the default.
  b->style = (*staff)->fichier.StyleTextes;
  if (font != 0) b->style.font = font;
  if (size != 0) b->style.size = size;
  if (face != 0) b->style.face = face;
  // The style has to be applied before TextWidth below, which measures with the port's current
  // text settings.
  const TextStyleRecord style = b->style;
  AppliqueStyleTexte(&style);
  // Box height: size 12 gives 16, and a size of 0 also falls back to 16.
  const int32_t h = style.size != 0 ? style.size + 4 : 16;
  const char* text = b->texte != nullptr ? *b->texte : "";
  // Capped so that the count fits the 16-bit argument of TextWidth. A text gets its measured width
  // plus 3 points, an empty one a width of 10 points.
  const auto length = static_cast<int16_t>(std::strlen(text) > 32000 ? 32000 : std::strlen(text));
  *width = length > 0 ? TextWidth(text, 0, length) + PointsToViewUnits(score, 3) : PointsToViewUnits(score, 10);
  // Looked up again so that no pointer into the list is kept across the calls above.
  b = GetBlocTexte(staff, index);
  // The box starts at time 0 and height 0. Its right edge stays 0 here, because the caller turns
  // the width into a time once the left edge is known.
  b->debut = 0, b->fin = 0, b->haut = 0, b->bas = h;
  b->decalageGauche = 0, b->decalageDroit = 0;
  SetTexteInterface10();
}
}  // namespace

// AddText([type [, content [, left [, top [, font [, size [, face]]]]]]]): the new block.
int ScriptStaffAddText(ScriptState* L) {
  const int n = lua_gettop(L);
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, 1));
  DocumentPartition* doc = staff != nullptr ? FindScriptStaffDocument(staff) : nullptr;
  // Everything is refused here before a block exists. A score is required, unlike for the member
  // writes, because the layout converts widths and times with it.
  if (n < 1 || doc == nullptr || (*staff)->score == nullptr || !ScriptChangeScore(doc)) return 0;
  // Marks a position that was not given. It lies below the accepted values, and a script passing
  // -9999 itself gets the same effect.
  constexpr int32_t kKeep = -9999;
  // The unsigned cast folds negatives into the upper bound: -1 becomes 4294967295 and so type 2,
  // just as 7 does.
  const uint32_t asked = n > 1 ? static_cast<uint32_t>(GetIntArg(L, 2)) : 0;
  const int32_t type = asked > 2 ? 2 : static_cast<int32_t>(asked);
  // Holds 1023 bytes and the closing zero; snprintf cuts a longer text there.
  char content[1024] = "";
  if (n > 2 && lua_type(L, 3) == LUA_TSTRING) std::snprintf(content, sizeof content, "%s", GetRawStringArg(L, 3));
  int32_t left = n > 3 ? GetIntArg(L, 4) : kKeep;
  int32_t top = n > 4 ? GetIntArg(L, 5) : kKeep;
  int16_t font = 0;
  if (n > 5 && lua_type(L, 6) == LUA_TSTRING) GetFNum(GetPlainStringArg(L, 6), &font);
  const auto size = static_cast<int16_t>(n > 6 ? GetIntArg(L, 7) : 0);
  const uint8_t face = n > 7 && lua_type(L, 8) == LUA_TSTRING ? FaceLettersToStyle(GetPlainStringArg(L, 8)) : 0;
  // The two positions are limited differently: a left of -10 is reset to 0, while a top of -700 is
  // clamped to -500. Left values from -4 to -1 pass unchanged.
  if (left != kKeep && left < -4) left = 0;
  if (top != kKeep) top = top < -500 ? -500 : top > 500 ? 500 : top;
  const int16_t index = AjouteBlocTexte(staff, content);
  if (index < 0) return 0;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // The document's port must be current before TextLayOut measures the text.
  SetPortDocument(doc);
  int32_t width = 0;
  TextLayOut(staff, index, font, size, face, &width);
  BlocTexte* b = GetBlocTexte(staff, index);
  // Set after the layout, so a new text reads IsEraseBackground 0 whatever face was asked for.
  b->style.face = static_cast<uint8_t>(b->style.face | kTextTransparent);
  b->type = type;
  if (left != kKeep) b->fin += left - b->debut, b->debut = left;
  else left = b->debut;
  // Both edges move together to keep the height: a top of 20 with a 16-high box gives 20 and 36.
  if (top != kKeep) b->bas += top - b->haut, b->haut = top;
  PartitionHandle score = (*staff)->score;
  // The width is a distance on screen and the edge is a time, so the sum is made in pixels: if
  // left falls at pixel 200 and the width is 50, the right edge is the time at pixel 250.
  b->fin = PixelToTime(score, TimeToPixel(score, left) + width);
  SetPort(saved);
  TextPush(L, staff, index);
  return 1;
}

int VXGetValueStaffText(ScriptState* L) {
  PorteeHandle staff = lua_gettop(L) == 2 && IsScriptElementObject(L, 1) ? TextStaff(L, 1) : nullptr;
  if (staff == nullptr) {
    ScriptError("VXGetValueStaffText bad param number");
    return 0;
  }
  const auto index = static_cast<int32_t>(GetSelfSlot(L, 1));
  // A number is a key only on the list object, whose index is -1: texts[1] gives block 0. On a
  // single text it gives no value.
  if (IsNumberArg(L, 2)) {
    const int32_t i = GetIntArg(L, 2) - 1;
    if (index != -1 || i < 0 || i >= TextCount(staff)) return 0;
    TextPush(L, staff, i);
    return 1;
  }
  // TextRead fetches its block without a test of its own, so this check is what keeps the index
  // inside the list.
  if (index < 0 || index >= TextCount(staff) || lua_type(L, 2) != LUA_TSTRING) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int m = TextFind(key);
  if (m >= 0) return TextRead(L, staff, static_cast<int16_t>(index), m);
  if (PushMethodFromTables(L, key, gStaffTextMethods, staff, static_cast<intptr_t>(index))) return 1;
  ScriptError("Member '%s' is not part of 'StaffText' object type", key);
  return 0;
}

int VXSetValueStaffText(ScriptState* L) {
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  PorteeHandle staff = lua_gettop(L) == 3 && IsScriptElementObject(L, 1) ? TextStaff(L, 1) : nullptr;
  const auto index = static_cast<int32_t>(GetSelfSlot(L, 1));
  if (staff == nullptr || index < 0 || index >= TextCount(staff) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("Deprecated 'StaffText' object.");
    return 0;
  }
  // Texts of pattern staves are written without the score's gate.
  if ((*staff)->score != nullptr && !ScriptChangeScore(FindScriptStaffDocument(staff))) return 0;
  // Read-only names (0 to 3) and unknown ones (-1) both miss the test below and reach the refusal,
  // whose last argument tells the two apart.
  const int m = TextFind(key);
  if (m >= kXFirstWritable) {
    TextWrite(L, staff, static_cast<int16_t>(index), m);
    return 0;
  }
  ScriptRefuseMemberWrite(gStaffTextType.tag, "StaffText", key, m >= 0);
  return 0;
}

void RegisterTypeStaffText(ScriptState* state) {
  gStaffTextType.tag = NewScriptType(state, VXGetValueStaffText, VXSetValueStaffText);
  RegisterMethodTable(state, gStaffTextMethods);
}

int32_t ScriptTagStaffText() { return gStaffTextType.tag; }

void CollectKeywordsStaffText(ScriptState*) {
  CollectScriptTypeKeywords({gStaffTextType.tag, {kTextMembers}, {kTextMembers + kXFirstWritable}, gStaffTextMethods, nullptr});
}
