// The Graph script type (handle objects on a drawing port; the null object draws into the
// current port).
#include "script/objects/ScriptTypes.h"

#include <cstring>
#include <utility>
#include <vector>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/drawing/Offscreens.h"
#include "engine/score/Document.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/GraphMethods.h"
#include "script/objects/ScriptFrame.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/menus/IxelMenuBar.h"

namespace {
// One record shared by all Graph objects, not kept per object. The tag marks Lua values as Graph
// objects once RegisterTypeGraph has run. WriteGraphMember fills the keyboard fields and the
// keyboard code reads them through ScriptGraphKeyboardNames. The port list lets
// IsScriptGraphPortGone tell whether a document port handed out earlier still belongs to its
// document.
struct GraphTypeState {
  int32_t tag = 0;
  uint8_t pedal = 0;
  uint8_t showNoteName = 0;
  char keySignatureName[256] = "";
  // The document ports handed out as Graph objects, with their documents.
  std::vector<std::pair<GrafPtr, DocumentPartition*>> documentPorts;
};
GraphTypeState gGraphType;

// The port a document draws on now: its own drawing port, else its window's.
GrafPtr GraphDocumentPort(DocumentPartition* doc) {
  // A document without a group head stands for itself, so head is not null from here on. The
  // window is looked up on the head: a grouped document with no drawing port of its own uses its
  // head's window port, and the result is null when the head has no window.
  DocumentPartition* head = doc->groupHead != nullptr ? doc->groupHead : doc;
  if (doc->portDessin != nullptr) return doc->portDessin;
  return head->window != nullptr ? &head->window->window.port : nullptr;
}

GrafPtr GraphEnterPort(ScriptState* L) { return ScriptGraphEnterPort(L); }
// Takes the port that GraphEnterPort returned, so the two calls go in pairs around any port work.
void GraphLeavePort(GrafPtr before) { SetPort(before); }

int VSScreenSize(ScriptState* L) {
  Rect screen{};
  GetScreenBitsBounds(&screen);
  lua_pushnumber(L, screen.right);
  lua_pushnumber(L, screen.bottom);
  return 2;
}

int VSMenuBarHeight(ScriptState* L) {
  lua_pushnumber(L, GetMBarHeight());
  return 1;
}

// Makes one PollPendingEvent call; it neither reads the object nor switches the port, and gives
// Lua no result.
int VSGraphUpdate(ScriptState*) {
  PollPendingEvent();
  return 0;
}

int VSGetClipRect(ScriptState* L) {
  // The Graph value sits at index 1, so a count of 1 means a call without arguments.
  if (lua_gettop(L) != 1) return 0;
  const GrafPtr before = GraphEnterPort(L);
  GrafPtr port = nullptr;
  MacGetPort(&port);
  // Stays all zero when there is no current port, so the script still receives four numbers.
  Rect clip{};
  if (port != nullptr) GetPortClipRegionBounds(port, &clip);
  GraphLeavePort(before);
  lua_pushnumber(L, clip.left);
  lua_pushnumber(L, clip.top);
  lua_pushnumber(L, clip.right);
  lua_pushnumber(L, clip.bottom);
  return 4;
}

int VSSetClipRect(ScriptState* L) {
  if (lua_gettop(L) != 5) return 0;
  // Rect lists top, left, bottom, right while the script passes left, top, right, bottom, hence
  // the crossed indices: (10, 20, 110, 70) becomes top 20, left 10, bottom 70, right 110.
  const Rect clip{static_cast<int16_t>(GetIntArg(L, 3)), static_cast<int16_t>(GetIntArg(L, 2)),
                  static_cast<int16_t>(GetIntArg(L, 5)), static_cast<int16_t>(GetIntArg(L, 4))};
  const GrafPtr before = GraphEnterPort(L);
  ClipRect(&clip);
  GraphLeavePort(before);
  return 0;
}

// The array is passed on without a length, and the record with the empty name and null function
// closes it, so a new method goes before that record.
ScriptMethodRecord gGraphMethods[] = {
    {"IndexToRGB", GraphIndexToRGB, 0}, {"RGBToIndex", GraphRGBToIndex, 0}, {"RGBToComponents", GraphRGBToComponents, 0},
    {"ComponentsToRGB", GraphComponentsToRGB, 0}, {"GetPixel", GraphGetPixel, 0},
    {"ScreenSize", VSScreenSize, 0}, {"MenuBarHeight", VSMenuBarHeight, 0},
    {"MoveTo", GraphMoveTo, 0}, {"Move", GraphMove, 0}, {"GetPen", GraphGetPen, 0}, {"GetPenSize", GraphGetPenSize, 0},
    {"PenSize", GraphPenSize, 0}, {"GetLineCap", GraphGetLineCap, 0}, {"LineCap", GraphLineCap, 0}, {"PenNormal", GraphPenNormal, 0},
    {"PenMode", GraphPenMode, 0}, {"PenPat", GraphPenPat, 0}, {"ForeColor", GraphForeColor, 0}, {"BackPat", GraphBackPat, 0},
    {"BackNormal", GraphBackNormal, 0}, {"BackColor", GraphBackColor, 0}, {"RGBForeColor", GraphRGBForeColor, 0}, {"RGBBackColor", GraphRGBBackColor, 0},
    {"LineTo", GraphLineTo, 0}, {"Line", GraphLine, 0}, {"CurveTo", GraphCurveTo, 0}, {"EraseRect", GraphEraseRect, 0},
    {"FrameRect", GraphFrameRect, 0}, {"InvertRect", GraphInvertRect, 0}, {"PaintRect", GraphPaintRect, 0}, {"CopyRect", GraphCopyRect, 0},
    {"EraseRoundRect", GraphEraseRoundRect, 0}, {"FrameRoundRect", GraphFrameRoundRect, 0}, {"InvertRoundRect", GraphInvertRoundRect, 0},
    {"PaintRoundRect", GraphPaintRoundRect, 0}, {"EraseOval", GraphEraseOval, 0}, {"FrameOval", GraphFrameOval, 0}, {"InvertOval", GraphInvertOval, 0},
    {"PaintOval", GraphPaintOval, 0}, {"EraseArc", GraphEraseArc, 0}, {"FrameArc", GraphFrameArc, 0}, {"InvertArc", GraphInvertArc, 0},
    {"PaintArc", GraphPaintArc, 0},
    {"TextFont", GraphTextFont, 0}, {"TextFontByName", GraphTextFontByName, 0}, {"IsFontExist", GraphIsFontExist, 0}, {"GetFontID", GraphGetFontID, 0},
    {"GetFontName", GraphGetFontName, 0}, {"GetCurrentFontInformations", GraphGetCurrentFontInformations, 0}, {"GetCurrentFontHeight", GraphGetCurrentFontHeight, 0},
    {"SetMusicalFont", GraphSetMusicalFont, 0}, {"TextSize", GraphTextSize, 0}, {"TextFace", GraphTextFace, 0}, {"TextMode", GraphTextMode, 0},
    {"DrawChar", GraphDrawChar, 0}, {"CharWidth", GraphCharWidth, 0}, {"DrawString", GraphDrawString, 0}, {"DrawStringInBox", GraphDrawStringInBox, 0},
    {"DrawRichString", GraphDrawRichString, 0}, {"RichStringSizes", GraphRichStringSizes, 0}, {"StringWidth", GraphStringWidth, 0},
    {"StringSizes", GraphStringSizes, 0},
    {"DrawPicture", GraphDrawPicture, 0}, {"GetPictureSize", GraphGetPictureSize, 0}, {"DrawSurface", GraphDrawSurface, 0},
    {"OpenPolygon", GraphOpenPolygon, 0}, {"ClosePolygon", GraphClosePolygon, 0}, {"ErasePolygon", GraphErasePolygon, 0},
    {"EraseCurvePolygon", GraphEraseCurvePolygon, 0}, {"FramePolygon", GraphFramePolygon, 0}, {"FrameCurvePolygon", GraphFrameCurvePolygon, 0},
    {"InvertPolygon", GraphInvertPolygon, 0}, {"PaintPolygon", GraphPaintPolygon, 0}, {"PaintCurvePolygon", GraphPaintCurvePolygon, 0},
    {"OffsetPolygon", GraphOffsetPolygon, 0}, {"KillPolygon", GraphKillPolygon, 0},
    {"DrawStaff", GraphDrawStaff, 0}, {"DrawJazzNotation", GraphDrawJazzNotation, 0}, {"DrawScore", GraphDrawScore, 0},
    {"InitVirtualKeyboard", GraphInitVirtualKeyboard, 0}, {"DrawVirtualKeyboard", GraphDrawVirtualKeyboard, 0}, {"IdleVirtualKeyboard", GraphIdleVirtualKeyboard, 0},
    {"SetStatusKeyVirtualKeyboard", GraphSetStatusKeyVirtualKeyboard, 0}, {"SearchKeyVirtualKeyboard", GraphSearchKeyVirtualKeyboard, 0},
    {"DoKeyVirtualKeyboard", GraphDoKeyVirtualKeyboard, 0}, {"IsKeyPressedVirtualKeyboard", GraphIsKeyPressedVirtualKeyboard, 0},
    {"ReleaseVirtualKeyboard", GraphReleaseVirtualKeyboard, 0},
    {"GetClipRect", VSGetClipRect, 0}, {"SetClipRect", VSSetClipRect, 0},
    {"DrawPaletteButton", GraphDrawPaletteButton, 0},
    {"Update", VSGraphUpdate, 0},
    {"NewPictFile", GraphNewPictFile, 0}, {"WritePictFile", GraphWritePictFile, 0}, {"DrawRawTable", GraphDrawRawTable, 0},
    {"", nullptr, 0}};
// Adding or removing a record means changing this count and its message too, or the build stops
// here.
static_assert(sizeof gGraphMethods / sizeof gGraphMethods[0] == 95, "94 methods and the end record");

// The place in this list is the member number ReadGraphMember receives: 0 to 3 index its values
// array and 4 has a branch of its own. Keep the two in step.
const char* const kGraphReadable[] = {"AreaLeft", "AreaTop", "AreaRight", "AreaBottom", "IsPedalVirtualKeyboard",
                                      nullptr};
// Place 0 is the flag and place 1 the text in WriteGraphMember.
const char* const kGraphWritable[] = {"VirtualKeyboardShowNoteName", "VirtualKeyboardKeySignatureName", nullptr};

int ReadGraphMember(ScriptState* L, int member) {
  // Answered before a port is entered because it needs none; the values array below has four
  // entries, so 4 must not reach it.
  if (member == 4) {
    lua_pushnumber(L, gGraphType.pedal);
    return 1;
  }
  const GrafPtr before = GraphEnterPort(L);
  GrafPtr port = nullptr;
  MacGetPort(&port);
  Rect bounds{};
  if (port != nullptr) GetPortBoundsRect(port, &bounds);
  GraphLeavePort(before);
  const int16_t values[] = {bounds.left, bounds.top, bounds.right, bounds.bottom};
  lua_pushnumber(L, values[member]);
  return 1;
}

void WriteGraphMember(ScriptState* L, int member) {
  // Any number but 0 is taken as the key signature name, so a third writable member would need its
  // own branch. The copy is given the 256-byte size of the buffer.
  if (member == 0) gGraphType.showNoteName = static_cast<uint8_t>(GetBoolArg(L));
  else CopyConvertedStringArg(L, gGraphType.keySignatureName, sizeof gGraphType.keySignatureName);
}

// Returns the type to its unregistered state, with tag 0 and no remembered document ports;
// RegisterTypeGraph has to run again to assign a tag.
void ResetGraphType() {
  gGraphType = GraphTypeState{};
  ResetScriptMethodTags(gGraphMethods);
}
[[maybe_unused]] const bool kGraphTypeReset = RegisterStateReset(StateLayer::kUpper, ResetGraphType);
// The frame holds this function rather than a number because the tag changes at registration and
// reset, after kGraphFrame is built.
int32_t GraphFrameTag() { return gGraphType.tag; }
const ScriptTypeFrame kGraphFrame = {"Graph", false,   kGraphReadable,  kGraphWritable,   gGraphMethods, GraphFrameTag,
                                     nullptr, nullptr, 0, ReadGraphMember, WriteGraphMember, false,         false};
}  // namespace

// The port a Graph call works on: the object's, else the current one, else the shared
// offscreen. The port current before is given back to GraphLeavePort.
bool ScriptGraphKeyboardNames(const char** keySignatureName) {
  *keySignatureName = gGraphType.keySignatureName;
  // The pointer handed back refers to the shared buffer, not a copy. It is set even when the flag
  // is off, and a later write to the member changes the text behind it.
  return gGraphType.showNoteName != 0;
}

bool IsScriptGraphPortGone(GrafPtr port) {
  // Null stands for the current port, so it does not count as gone.
  if (port == nullptr) return false;
  if (IsScriptHandleGone(port)) return true;
  // The closed test comes first, so GraphDocumentPort is not asked about a closed document. An
  // open document that now draws elsewhere also makes the old port gone; a port absent from the
  // list passes here.
  for (const auto& [held, doc] : gGraphType.documentPorts)
    if (held == port) return IsScoreDocumentClosed(doc) || GraphDocumentPort(doc) != port;
  return false;
}

// Returns the number of Lua results: 0, with nothing pushed, for a null or closed document or one
// without a port, else 1.
int ScriptPushDocumentGraph(ScriptState* L, DocumentPartition* doc) {
  GrafPtr port = doc != nullptr && !IsScoreDocumentClosed(doc) ? GraphDocumentPort(doc) : nullptr;
  if (port == nullptr) return 0;
  auto& held = gGraphType.documentPorts;
  // Removing an entry for the same port keeps one entry per port, so the first match in
  // IsScriptGraphPortGone is the latest document. Entries of closed documents leave at the same
  // time.
  std::erase_if(held, [&](const auto& e) { return e.first == port || IsScoreDocumentClosed(e.second); });
  held.emplace_back(port, doc);
  PushTaggedObject(L, gGraphType.tag, port);
  return 1;
}

GrafPtr ScriptGraphEnterPort(ScriptState* L) {
  // Read before SetPort changes it, since this is the port the caller has to give back.
  GrafPtr before = nullptr;
  MacGetPort(&before);
  GrafPtr port = static_cast<GrafPtr>(VSToPointer(L, 1));
  if (port != nullptr) {
    if (IsScriptGraphPortGone(port)) {
      ScriptError("Deprecated 'Graph' object");
      return before;
    }
    SetPort(port);
  } else if (before == nullptr) {
    // Reached when neither the object nor the toolkit supplies a port; the null in before is still
    // what the caller gets.
    GetOffscreenPartage();
  }
  return before;
}

int VXGetValueGraph(ScriptState* state) { return ScriptFrameGet(state, kGraphFrame); }
int VXSetValueGraph(ScriptState* state) { return ScriptFrameSet(state, kGraphFrame); }

// The tag has to be stored first, because the null global named Graph is created with it.
void RegisterTypeGraph(ScriptState* state) {
  gGraphType.tag = NewScriptType(state, VXGetValueGraph, VXSetValueGraph);
  SetScriptNullGlobal(state, gGraphType.tag, "Graph");
  RegisterMethodTable(state, gGraphMethods);
}

int32_t ScriptTagGraph() { return gGraphType.tag; }

// Calls the type's own get and set handlers once each on the null object, with a keyword context
// naming the type and the access. The context is cleared at the end so that later keywords are not
// filed under Graph.
void CollectKeywordsGraph(ScriptState* state) {
  SetKeywordContext(gGraphType.tag, kKeywordAccessRead);
  AddKeyword("Graph", kKeywordKindName);
  const int top = lua_gettop(state);
  // Function first, then arguments: the handler sees the object at index 1 and the name at index
  // 2, as in a real access.
  lua_pushcfunction(state, VXGetValueGraph);
  PushTaggedObject(state, gGraphType.tag, nullptr);
  lua_pushstring(state, "????");
  lua_call(state, 2, 0);
  lua_settop(state, top);
  SetKeywordContext(gGraphType.tag, kKeywordAccessWrite);
  lua_pushcfunction(state, VXSetValueGraph);
  PushTaggedObject(state, gGraphType.tag, nullptr);
  lua_pushstring(state, "????");
  // The set handler takes a third argument, the value; a null Graph object fills that place.
  PushTaggedObject(state, gGraphType.tag, nullptr);
  lua_call(state, 3, 0);
  lua_settop(state, top);
  SetKeywordContext(0, 0);
}
