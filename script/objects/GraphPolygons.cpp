// The Graph polygons: a table of polygons by id, recorded from the line methods while open on a
// port, drawn as integer outlines or as Bezier paths, moved and freed.
#include <lua5.1/lua.hpp>

#include <cstring>
#include <initializer_list>

#include "script/objects/GraphMethods.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelCurveRender.h"

namespace {

// Keeps polygons in a shared table whose index is the id given to scripts. GraphOpenPolygon ties
// an entry to a port, ScriptGraphRecordSegment adds curve nodes while that port is current, and
// GraphClosePolygon ends the recording and completes the control points. The nodes are the source
// for both kinds of drawing: the curve methods use them directly, the integer methods through an
// outline built once and kept. Entries are reached by pointer into the table, which
// GraphOpenPolygon may replace, so such a pointer must not be held across an opening.
struct GraphPolygonEntry {
  uint8_t inUse;
  GrafPtr recording;  // null once closed
  // Nodes, not segments: three recorded segments make four nodes.
  int32_t count;
  Handle points;      // CurvePointF nodes
  PolyHandle outline;  // null until first needed
};

struct GraphPolygonsState {
  GraphPolygonEntry* entries = nullptr;
  int32_t count = 0;
};
GraphPolygonsState gGraphPolygons;

// Clearing the entry also clears inUse, which leaves the slot free for GraphOpenPolygon without
// moving the others, so their ids stay valid.
void FreeGraphPolygon(GraphPolygonEntry& e) {
  if (e.outline != nullptr) KillPoly(e.outline);
  IxelDisposeHandle(e.points);
  e = GraphPolygonEntry{};
}

void ResetGraphPolygons() {
  for (int32_t i = 0; i < gGraphPolygons.count; ++i) FreeGraphPolygon(gGraphPolygons.entries[i]);
  IxelDisposePtr(reinterpret_cast<Ptr>(gGraphPolygons.entries));
  gGraphPolygons = GraphPolygonsState{};
}
[[maybe_unused]] const bool kGraphPolygonsReset = RegisterStateReset(StateLayer::kUpper, ResetGraphPolygons);

// Points into the handle's block, so it must be fetched again after the handle is resized.
CurvePointF* Nodes(const GraphPolygonEntry& e) { return reinterpret_cast<CurvePointF*>(*e.points); }

GrafPtr CurrentGraphPort() {
  GrafPtr port = nullptr;
  MacGetPort(&port);
  return port;
}

// A null port matches nothing, which keeps closed polygons, whose recording is null, from being
// found. If several are open on one port, the lowest id wins.
GraphPolygonEntry* RecordingOn(GrafPtr port) {
  for (int32_t i = 0; port != nullptr && i < gGraphPolygons.count; ++i)
    if (gGraphPolygons.entries[i].inUse != 0 && gGraphPolygons.entries[i].recording == port) return &gGraphPolygons.entries[i];
  return nullptr;
}

// The valid polygon of argument 2, or null after the method's message.
GraphPolygonEntry* PolygonArg(ScriptState* L, const char* method) {
  // Lua gives 0 for an argument that is not a number, which then means polygon 0. A fraction is
  // cut, so 2.7 means 2.
  const double id = lua_tonumber(L, 2);
  const auto n = static_cast<int64_t>(id);
  if (!(id >= 0) || n >= gGraphPolygons.count || gGraphPolygons.entries[n].inUse == 0) {
    ScriptError("%s, bad polygon ID", method);
    return nullptr;
  }
  return &gGraphPolygons.entries[n];
}

// Builds the outline on first use and returns the same one afterwards. Only anchors count, so
// curves become straight lines, and coordinates are cut to integers: 10.7 becomes 10. The current
// port must already be the one to draw on, since OpenPoly and the pen calls work there.
PolyHandle Outline(GraphPolygonEntry& e) {
  if (e.outline != nullptr) return e.outline;
  e.outline = OpenPoly();
  const CurvePointF* nodes = e.count > 0 ? Nodes(e) : nullptr;
  for (int32_t i = 0; i < e.count; ++i) {
    const auto h = static_cast<int16_t>(nodes[i].anchor.h), v = static_cast<int16_t>(nodes[i].anchor.v);
    if (i == 0) MoveTo(h, v);
    else LineTo(h, v);
  }
  ClosePoly();
  return e.outline;
}

// Shared body of the four integer methods, which differ only in the Draw function. It enters the
// graph's port before Outline, because a first call builds the outline there.
template <void (*Draw)(PolyHandle)>
int IntegerPolygon(ScriptState* L, const char* method) {
  if (lua_gettop(L) != 2) return 0;
  GraphPolygonEntry* e = PolygonArg(L, method);
  if (e == nullptr) return 0;
  const GrafPtr before = ScriptGraphEnterPort(L);
  Draw(Outline(*e));
  SetPort(before);
  return 0;
}

void DrawCurves(ScriptState* L, GraphPolygonEntry& e, int16_t verb, int16_t cap, int16_t join, float miter, bool erase) {
  const GrafPtr before = ScriptGraphEnterPort(L);
  Point pen{};
  GetPen(&pen);
  PortRecord* port = CurrentGraphPort();
  const RGBColor fore = port != nullptr ? port->foreColor : RGBColor{};
  // Erasing is painting in the port's background colour; the foreground is put back right after.
  if (erase && port != nullptr) RGBForeColor(&port->backColor);
  if (e.count > 0) DrawCurvePolygon(Nodes(e), e.count, verb, cap, join, 0.0f, miter);
  if (erase && port != nullptr) RGBForeColor(&fore);
  // The pen returns to its saved place while the graph's port is still current, so drawing a
  // polygon does not shift the script's next line.
  MoveTo(pen.h, pen.v);
  SetPort(before);
}

int CurvePolygon(ScriptState* L, const char* method, bool erase) {
  if (lua_gettop(L) < 2) return 0;
  GraphPolygonEntry* e = PolygonArg(L, method);
  if (e != nullptr) DrawCurves(L, *e, 1, 2, 0, 2.0f, erase);
  return 0;
}

}  // namespace

// Returns true when an open polygon on the current port took the segment, false when none is
// recording there. The points (x1, y1) and (x2, y2) are the control points, and (x, y) is the end.
bool ScriptGraphRecordSegment(float x1, float y1, float x2, float y2, float x, float y) {
  GrafPtr port = CurrentGraphPort();
  GraphPolygonEntry* e = RecordingOn(port);
  if (e == nullptr) return false;
  // The first segment needs a start node as well as its end node; later ones continue from the
  // last node.
  const int32_t added = e->count == 0 ? 2 : 1;
  IxelSetHandleSize(e->points, static_cast<int32_t>(sizeof(CurvePointF)) * (e->count + added));
  // When the handle could not grow, the segment is dropped and the nodes stay as they were, yet it
  // still counts as taken.
  if (IxelGetHandleSize(e->points) < static_cast<int32_t>(sizeof(CurvePointF)) * (e->count + added)) return true;
  CurvePointF* nodes = Nodes(*e);
  if (e->count == 0) {
    Point pen{};
    GetPen(&pen);
    const PointF start{static_cast<float>(pen.h), static_cast<float>(pen.v)};
    nodes[0] = CurvePointF{start, start, start};
    e->count = 1;
  }
  // A segment is split over two nodes: its first control point leaves the previous node, its
  // second enters the new one. The new node's out point rests on its anchor until another segment
  // or the closing sets it.
  nodes[e->count - 1].out = PointF{x1, y1};
  nodes[e->count] = CurvePointF{{x, y}, {x2, y2}, {x, y}};
  ++e->count;
  return true;
}

// Takes the lowest free id, so the id of a killed polygon can be given out again. The table grows
// by one entry only when no slot is free.
int GraphOpenPolygon(ScriptState* L) {
  int32_t id = 0;
  while (id < gGraphPolygons.count && gGraphPolygons.entries[id].inUse != 0) ++id;
  if (id == gGraphPolygons.count) {
    const auto bytes = static_cast<int32_t>(sizeof(GraphPolygonEntry)) * (gGraphPolygons.count + 1);
    auto* grown = reinterpret_cast<GraphPolygonEntry*>(IxelNewPtrClear(bytes, FourCC("poly")));
    if (grown == nullptr) return 0;
    if (gGraphPolygons.count > 0) std::memcpy(grown, gGraphPolygons.entries, sizeof(GraphPolygonEntry) * gGraphPolygons.count);
    IxelDisposePtr(reinterpret_cast<Ptr>(gGraphPolygons.entries));
    gGraphPolygons.entries = grown;
    ++gGraphPolygons.count;
  }
  Handle points = IxelNewHandle(0, FourCC("bzph"));
  // A slot just added is still zeroed, hence not in use, and the next opening can take it.
  if (points == nullptr) return 0;
  const GrafPtr before = ScriptGraphEnterPort(L);
  gGraphPolygons.entries[id] = GraphPolygonEntry{1, CurrentGraphPort(), 0, points, nullptr};
  SetPort(before);
  lua_pushnumber(L, id);
  return 1;
}

// Finds the polygon by the graph's port, not by an id, and returns nothing to the script.
int GraphClosePolygon(ScriptState* L) {
  const GrafPtr before = ScriptGraphEnterPort(L);
  GraphPolygonEntry* e = RecordingOn(CurrentGraphPort());
  SetPort(before);
  if (e == nullptr) return 0;
  e->recording = nullptr;
  if (e->count < 2) return 0;
  CurvePointF* nodes = Nodes(*e);
  const int32_t n = e->count;
  for (int32_t j = 0; j < n; ++j) {
    CurvePointF& p = nodes[j];
    // A control point lying on its own anchor is moved to the neighbouring anchor, wrapping around
    // the ends: with 3 nodes, node 0 looks back to (0 + 3 - 1) % 3 = 2 and node 2 looks on to 0.
    // Anchors do not change here, so the order of the nodes does not matter.
    if (p.in.h == p.anchor.h && p.in.v == p.anchor.v) p.in = nodes[(j + n - 1) % n].anchor;
    if (p.out.h == p.anchor.h && p.out.v == p.anchor.v) p.out = nodes[(j + 1) % n].anchor;
  }
  return 0;
}

int GraphPaintPolygon(ScriptState* L) { return IntegerPolygon<PaintPolygon>(L, "PaintPolygon"); }
int GraphFramePolygon(ScriptState* L) { return IntegerPolygon<FramePolygon>(L, "FramePolygon"); }
int GraphErasePolygon(ScriptState* L) { return IntegerPolygon<ErasePolygon>(L, "ErasePolygon"); }
int GraphInvertPolygon(ScriptState* L) { return IntegerPolygon<InvertPolygon>(L, "InvertPolygon"); }
int GraphPaintCurvePolygon(ScriptState* L) { return CurvePolygon(L, "PaintCurvePolygon", false); }
int GraphEraseCurvePolygon(ScriptState* L) { return CurvePolygon(L, "EraseCurvePolygon", true); }

int GraphFrameCurvePolygon(ScriptState* L) {
  const int n = lua_gettop(L);
  if (n < 2) return 0;
  GraphPolygonEntry* e = PolygonArg(L, "FrameCurvePolygon");
  if (e == nullptr) return 0;
  // Only a fourth argument equal to 0 selects verb 0; leaving it out selects 5.
  const int16_t verb = n >= 4 && GetIntArg(L, 4) == 0 ? 0 : 5;
  const auto cap = static_cast<int16_t>(n >= 5 ? GetIntArg(L, 5) : 2);
  const auto join = static_cast<int16_t>(n >= 6 ? GetIntArg(L, 6) : 0);
  const float miter = n >= 7 ? static_cast<float>(lua_tonumber(L, 7)) : 1000.0f;
  DrawCurves(L, *e, verb, cap, join, miter, false);
  return 0;
}

int GraphOffsetPolygon(ScriptState* L) {
  if (lua_gettop(L) != 4) return 0;
  GraphPolygonEntry* e = PolygonArg(L, "OffsetPolygon");
  if (e == nullptr) return 0;
  const auto dh = static_cast<int16_t>(GetIntArg(L, 3)), dv = static_cast<int16_t>(GetIntArg(L, 4));
  CurvePointF* nodes = e->count > 0 ? Nodes(*e) : nullptr;
  for (int32_t i = 0; i < e->count; ++i)
    for (PointF* p : {&nodes[i].anchor, &nodes[i].in, &nodes[i].out}) {
      p->h += dh;
      p->v += dv;
    }
  // A kept outline is not rebuilt from the nodes, so it has to move by the same amounts. One not
  // yet built will start from the moved nodes.
  if (e->outline != nullptr) OffsetPolygon(e->outline, dh, dv);
  return 0;
}

int GraphKillPolygon(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  GraphPolygonEntry* e = PolygonArg(L, "KillPolygon");
  if (e == nullptr) return 0;
  FreeGraphPolygon(*e);
  // The count drops only when the last slot is killed, because removing an earlier one would
  // change the ids after it.
  if (e == &gGraphPolygons.entries[gGraphPolygons.count - 1]) {
    if (--gGraphPolygons.count == 0) {
      IxelDisposePtr(reinterpret_cast<Ptr>(gGraphPolygons.entries));
      gGraphPolygons.entries = nullptr;
    }
  }
  return 0;
}

// Counts slots, not live polygons: after opening 0, 1 and 2 and killing 1, it is still 3.
int32_t ScriptGraphPolygonCount() { return gGraphPolygons.count; }
