// The Score's window, view mode and page layout: the systems of each page, the layout run
// again, the page format and the background picture.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <lua5.1/lua.hpp>

#include "engine/drawing/Fonds.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/FichiersImages.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/BarreNavigation.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/VuePage.h"
#include "engine/layout/Zoom.h"
#include "engine/selection/Selection.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/editing/Defilement.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreMethods.h"
#include "script/objects/ScriptPaths.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"
#include "engine/score/Portee.h"

namespace {

// A page or system number read as a real and truncated; 0 for what is not a number.
int32_t ViewsNumberArg(ScriptState* L, int n) {
  // The strict type test also refuses numeric strings such as "3", which lua_tonumber would
  // convert. The page, system and line lookups count from 1, so the 0 given for a bad argument
  // finds nothing there.
  if (lua_gettop(L) < n || lua_type(L, n) != LUA_TNUMBER) return 0;
  const double v = lua_tonumber(L, n);
  // The range is tested before the cast, so a value too large for an int32_t is never converted. A
  // NaN fails both comparisons and also gives 0. Truncation goes toward zero: 2.9 gives 2 and -0.5
  // gives 0.
  return v >= -32768 && v <= 32767 ? static_cast<int32_t>(std::trunc(v)) : 0;
}

// Page `page` (from 1) of the score's layout brought up to date, as its index; -1 when it does
// not exist or holds no item.
int32_t ViewsPageIndex(PartitionHandle score, int32_t page) {
  const int32_t count = NbEntreesMiseEnPage(score);
  // The page is compared with the count first, so NbItemsPage is asked only about an index inside
  // the layout. With 3 pages, page 3 becomes index 2 and page 4 gives -1.
  if (page < 1 || page > count || NbItemsPage(score, page - 1) <= 0) return -1;
  return page - 1;
}

// System `system` (from 1, counting music systems only) of page `page`; null when none.
ItemMiseEnPage* ViewsSystem(PartitionHandle score, int32_t page, int32_t system) {
  const int32_t p = ViewsPageIndex(score, page);
  if (p < 0 || system < 1) return nullptr;
  // left is the number of music systems still to skip. For system 2 on a page holding another kind
  // of item and then two systems, left starts at 1, the other item does not touch it, the first
  // system lowers it to 0 and the second is returned.
  int32_t left = system - 1;
  const int32_t items = NbItemsPage(score, p);
  for (int32_t i = 0; i < items; ++i) {
    ItemMiseEnPage* item = GetItemPage(score, p, i);
    if (item == nullptr || item->kind != ItemSysteme) continue;
    if (left-- == 0) return item;
  }
  return nullptr;
}

// The page is argument 2 and the system argument 3, since the score itself is argument 1. The
// result points into the layout, so callers read it at once and do not keep it.
ItemMiseEnPage* ViewsSystemArgs(ScriptState* L, DocumentPartition* doc) {
  return ViewsSystem(doc->currentScore, ViewsNumberArg(L, 2), ViewsNumberArg(L, 3));
}

// Returns the page and the system within that page, both from 1, or no value when no system holds
// the bar. The system number restarts on each page and counts music systems only, as ViewsSystem
// does, so the pair can be handed to the methods that take a page and a system.
int ScoreBarToSystem(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) < 2) return 0;
  PartitionHandle score = doc->currentScore;
  const int32_t bar = ViewsNumberArg(L, 2) - 1;
  const int32_t pages = NbEntreesMiseEnPage(score);
  for (int32_t p = 0; p < pages; ++p) {
    int32_t system = 0;
    const int32_t items = NbItemsPage(score, p);
    for (int32_t i = 0; i < items; ++i) {
      const ItemMiseEnPage* item = GetItemPage(score, p, i);
      if (item == nullptr || item->kind != ItemSysteme) continue;
      ++system;
      // The bars of a system form a half-open range of indexes. Bar 5 is index 4, so it matches a
      // system with firstMeasure 4 and endMeasure 8, while bar 9, index 8, belongs to the next
      // one.
      if (item->firstMeasure <= bar && bar < item->endMeasure) {
        lua_pushnumber(L, p + 1);
        lua_pushnumber(L, system);
        return 2;
      }
    }
  }
  return 0;
}

// A page that does not exist or is empty gives 0, whereas a missing argument gives no value at
// all.
int ScoreNumberOfSystemsInPage(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) < 2) return 0;
  PartitionHandle score = doc->currentScore;
  const int32_t p = ViewsPageIndex(score, ViewsNumberArg(L, 2));
  int32_t systems = 0;
  // The test on p stands before NbItemsPage in the condition, so a page index of -1 never reaches
  // the layout and the loop does not run.
  for (int32_t i = 0; p >= 0 && i < NbItemsPage(score, p); ++i) {
    const ItemMiseEnPage* item = GetItemPage(score, p, i);
    if (item != nullptr && item->kind == ItemSysteme) ++systems;
  }
  lua_pushnumber(L, systems);
  return 1;
}

// An unknown system gives 0 here, unlike the bar range and the area, which return no value for it.
int ScoreNumberOfStavesInSystem(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) < 3) return 0;
  const ItemMiseEnPage* item = ViewsSystemArgs(L, doc);
  lua_pushnumber(L, item != nullptr ? NbLignesItem(item) : 0);
  return 1;
}

int ScoreBarRangeInSystem(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) < 3) return 0;
  const ItemMiseEnPage* item = ViewsSystemArgs(L, doc);
  if (item == nullptr) return 0;
  // Only the first bar needs 1 added: the excluded end index is already the number of the last bar
  // counted from 1. Indexes 4 up to but not including 8 are bars 5 to 8.
  lua_pushnumber(L, item->firstMeasure + 1);
  lua_pushnumber(L, item->endMeasure);
  return 2;
}

// GetStaffInSystem(page, system, line): the Staff object; its writes pass the write gate.
int ScoreGetStaffInSystem(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) < 4) return 0;
  const ItemMiseEnPage* item = ViewsSystemArgs(L, doc);
  const int32_t line = ViewsNumberArg(L, 4);
  if (item == nullptr || line < 1 || line > NbLignesItem(item)) return 0;
  const LignePorteeMiseEnPage* l = GetLigneItem(item, line - 1);
  PartitionHandle score = doc->currentScore;
  // The layout line holds a staff index, not the staff, so it is checked against the score's
  // present staff count before it indexes the staves.
  if (l == nullptr || l->staff < 0 || l->staff >= (*score)->staffCount) return 0;
  PushTaggedObject(L, ScriptTagStaff(), (*score)->staves[l->staff]);
  return 1;
}

// The script receives four values in the order left, top, right, bottom, straight from the item's
// frame without conversion to window coordinates.
int ScoreSystemArea(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) < 3) return 0;
  const ItemMiseEnPage* item = ViewsSystemArgs(L, doc);
  if (item == nullptr) return 0;
  lua_pushnumber(L, item->frame.left);
  lua_pushnumber(L, item->frame.top);
  lua_pushnumber(L, item->frame.right);
  lua_pushnumber(L, item->frame.bottom);
  return 4;
}

// Both flags are optional and count as false when absent. Nothing is laid out unless
// ScriptChangeScore accepts the change, and the script gets no value back in either case.
int ScoreComputeSystemsLeftMargin(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || !ScriptChangeScore(doc)) return 0;
  const bool ask = lua_gettop(L) >= 2 && GetIntArg(L, 2) != 0;
  const bool resultOnly = lua_gettop(L) >= 3 && GetIntArg(L, 3) != 0;
  MetEnPageDocument(doc, ask, resultOnly);
  return 0;
}

int ScoreComputePageSetup(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  // The argument count is tested before ScriptChangeScore, so a call with extra arguments ends
  // without asking for the right to change the score.
  if (doc == nullptr || lua_gettop(L) != 1 || !ScriptChangeScore(doc)) return 0;
  PartitionHandle score = doc->currentScore;
  // Bars are renumbered before the recalculation. The same three flags are then given to
  // InvalideCalculsPartition and RecalculePartition: the first marks the results as out of date,
  // the second computes them again. A flag added to one call belongs in the other too.
  RenumeroteMesures(score);
  InvalideCalculsPartition(score, RecalculPages | RecalculHorizontal | RecalculTemps);
  InvalideZonePartition(doc, 15);
  RecalculePartition(score, RecalculPages | RecalculHorizontal | RecalculTemps);
  return 0;
}

int ScoreSelectPaperArea(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  const ScriptDocumentServices& sv = ScriptScoreServices();
  // The entries of the services table are function pointers that may be null. This one is tested
  // before ScriptChangeScore, so no change is requested when there is nothing to call.
  if (doc == nullptr || sv.pageFormat == nullptr || !ScriptChangeScore(doc)) return 0;
  sv.pageFormat(doc);
  return 0;
}

// The background belongs to the head of a group of documents. A document without a groupHead
// serves as its own head, so callers need no separate case.
DocumentPartition* ViewsGroupHead(DocumentPartition* doc) { return doc->groupHead != nullptr ? doc->groupHead : doc; }

// The walk follows nextInGroup only forward, so it has to start at the head to reach the whole
// group.
void ViewsRedrawGroup(DocumentPartition* head) {
  for (DocumentPartition* d = head; d != nullptr; d = d->nextInGroup) InvalideZonePartition(d, 15);
}

// SetBackGroundPicture(path): 1 when the picture was read; the old one stays otherwise.
int ScoreSetBackGroundPicture(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  // The path must be a real Lua string; a number is refused even though Lua could convert it. A
  // refused call returns no value, which a script can tell from the 0 of a picture that could not
  // be read.
  if (doc == nullptr || lua_gettop(L) != 2 || lua_type(L, 2) != LUA_TSTRING || !ScriptChangeScore(doc)) return 0;
  char given[kIxelPathBufferSize];
  // The path is copied because ScriptPathToNative rewrites it in place. snprintf cuts a path that
  // is too long and still terminates the buffer.
  std::snprintf(given, sizeof given, "%s", GetPlainStringArg(L, 2));
  ScriptPathToNative(given);
  char real[kIxelPathBufferSize];
  bool read = false;
  // The picture is read into a new zero-filled record rather than into the current background, so
  // a failed read leaves the document as it was.
  auto* picture = reinterpret_cast<ObjetGraphique*>(IxelNewPtrClear(sizeof(ObjetGraphique), FourCC("fond")));
  if (picture != nullptr && ResolvePathFully(given, real, sizeof real)) read = LitImageFichier(real, picture);
  // On failure the new record is still owned here and is disposed of. It may be null when the
  // allocation itself failed, hence the test.
  if (!read) {
    if (picture != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(picture));
    lua_pushnumber(L, 0);
    return 1;
  }
  // Only now, with the new picture read, is the old background released. The order matters:
  // releasing after the assignment would act on the new picture. From here the head document holds
  // the record, and it must not be disposed of here.
  DocumentPartition* head = ViewsGroupHead(doc);
  LibereFondDocument(head);
  head->objetFond = picture;
  ViewsRedrawGroup(head);
  lua_pushnumber(L, 1);
  return 1;
}

// Works on the head of the group like the setter, so removing the picture through one document
// removes it for the others, and all of them are redrawn.
int ScoreRemoveBackGroundPicture(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) != 1 || !ScriptChangeScore(doc)) return 0;
  DocumentPartition* head = ViewsGroupHead(doc);
  LibereFondDocument(head);
  ViewsRedrawGroup(head);
  return 0;
}

int ScoreGetPageMode(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) != 1) return 0;
  // Modes 1 and 2 both count as page view here, while ScoreSwitchMode compares with one exact
  // mode.
  const int32_t mode = GetVueMode(doc->currentScore);
  lua_pushnumber(L, mode == 1 || mode == 2 ? 1 : 0);
  return 1;
}

// SetPageMode() and SetScrollMode(): the view switched when it is in the other mode.
int ScoreSwitchMode(ScriptState* L, int32_t from) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) != 1 || CheckScoreAccess(doc) != 0) return 0;
  // BasculeVueMode1 is a toggle, so this test is what makes the setters repeatable: a second
  // SetPageMode() finds mode 1 instead of 0 and does nothing, where a bare toggle would go back to
  // the scrolled view.
  if (GetVueMode(doc->currentScore) == from) BasculeVueMode1(doc);
  return 0;
}
int ScoreSetPageMode(ScriptState* L) { return ScoreSwitchMode(L, 0); }
int ScoreSetScrollMode(ScriptState* L) { return ScoreSwitchMode(L, 1); }

int ScoreGetPrintMode(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) != 1) return 0;
  lua_pushnumber(L, GetDocumentImprime() == doc ? 1 : 0);
  return 1;
}

// args is the whole Lua stack size with the score included, so 1 means a call without arguments
// and 3 a call with two. A negative args skips the count test. Null covers both a wrong count and
// a document without a window.
WindowPtr ViewsWindow(ScriptState* L, int args) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || doc->window == nullptr || (args >= 0 && lua_gettop(L) != args)) return nullptr;
  return &doc->window->window;
}

int ScoreBringToFront(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  const ScriptDocumentServices& sv = ScriptScoreServices();
  if (doc != nullptr && sv.bringToFront != nullptr) sv.bringToFront(doc);
  return 0;
}

int ScoreShowWindow(ScriptState* L) {
  if (WindowPtr w = ViewsWindow(L, 1)) IxelShowWindow(w);
  return 0;
}

int ScoreHideWindow(ScriptState* L) {
  if (WindowPtr w = ViewsWindow(L, 1)) HideWindow(w);
  return 0;
}

// MoveWindow(x, y): the window's outer frame at (x, y), the window left where it is in the order.
int ScoreMoveWindow(ScriptState* L) {
  WindowPtr w = ViewsWindow(L, 3);
  if (w == nullptr) return 0;
  Rect frame{};
  GetWindowStructureWidths(w, &frame);
  // MacMoveWindow places the content area, while the script gives the outer frame, so the widths
  // of the left and top borders are added. With borders of 4 and 23, a request for (100, 50) puts
  // the content at (104, 73).
  const int32_t x = GetIntArg(L, 2) + frame.left, y = GetIntArg(L, 3) + frame.top;
  // Window coordinates are 16 bits wide. A position out of range stops at the nearest limit, where
  // a plain cast would wrap it to the opposite side.
  auto clamp = [](int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); };
  MacMoveWindow(w, clamp(x), clamp(y), false);
  return 0;
}

int ScoreSizeWindow(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  const ScriptDocumentServices& sv = ScriptScoreServices();
  if (doc == nullptr || lua_gettop(L) != 3 || sv.resize == nullptr) return 0;
  const int32_t width = GetIntArg(L, 2), height = GetIntArg(L, 3);
  // Sizes out of range are refused, not clamped, so the casts to int16_t below keep the exact
  // value. The window then keeps its size and the script gets no signal.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return 0;
  sv.resize(doc, static_cast<int16_t>(width), static_cast<int16_t>(height));
  return 0;
}

int ScoreAutoSizeWindow(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  const ScriptDocumentServices& sv = ScriptScoreServices();
  if (doc != nullptr && lua_gettop(L) == 1 && sv.autoSize != nullptr) sv.autoSize(doc);
  return 0;
}

int ScoreEditViews(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  const ScriptDocumentServices& sv = ScriptScoreServices();
  if (doc == nullptr) return 0;
  // 1 only when the service exists and reports true; a missing service reads the same as a false
  // answer.
  lua_pushnumber(L, sv.editViews != nullptr && sv.editViews(doc) ? 1 : 0);
  return 1;
}

// JumpToBar(bar) and JumpToPage(page), from 1: following stops and the view goes there.
int ScoreJumpTo(ScriptState* L, bool page) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) != 2) return 0;
  // The number is checked against the page count or the bar count, then lowered by 1, since the
  // view functions take indexes from 0. A number out of range leaves the view where it is.
  const int32_t n = GetIntArg(L, 2);
  PartitionHandle score = doc->currentScore;
  if (page) {
    if (n >= 1 && n <= NbEntreesMiseEnPage(score)) AllerPage(doc, n - 1);
  } else if (n >= 1 && n <= (*score)->measureCount) {
    AllerMesure(doc, n - 1);
  }
  return 0;
}
int ScoreJumpToBar(ScriptState* L) { return ScoreJumpTo(L, false); }
int ScoreJumpToPage(ScriptState* L) { return ScoreJumpTo(L, true); }

// AutoView(staff, time): the time of that staff of this score brought into view.
int ScoreAutoView(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  // The tag is checked before the pointer is cast, because another kind of tagged object would
  // otherwise be read as a staff.
  if (doc == nullptr || lua_gettop(L) != 3 || VSTag(L, 2) != ScriptTagStaff()) return 0;
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, 2));
  // A Staff object may come from another document. Its time would mean nothing in this view, so
  // the call is ignored.
  if (FindScriptStaffDocument(staff) != doc) return 0;
  const int16_t index = GetIndexPortee(doc->currentScore, staff);
  if (index >= 0) ScrollToStaffTime(doc, index, GetIntArg(L, 3));
  return 0;
}

// AutoScale(fit page, minimum, maximum): page view only; the zoom that fits the first page's
// width (and height with fit page) into the score area, within the percents given.
int ScoreAutoScale(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  if (GetVueMode(score) != 1 || NbEntreesMiseEnPage(score) < 1) return 0;
  const int n = lua_gettop(L);
  const bool fitPage = n < 2 || GetIntArg(L, 2) != 0;
  // The limits are percents. Left out, they are 0 and 8000, so the ratio may run from 0 to 80.
  const double minimum = n >= 3 ? lua_tonumber(L, 3) : 0, maximum = n >= 4 ? lua_tonumber(L, 4) : 8000;
  const EntreeMiseEnPage* page = GetEntreeMiseEnPage(score, 0);
  const double scale = GetEchelleVue(score);
  if (page == nullptr || scale <= 0) return 0;
  const double pageWidth = page->canvasPage[1] - page->canvasPage[0];
  const double pageHeight = page->canvasPage[3] - page->canvasPage[2];
  if (pageWidth <= 0 || pageHeight <= 0) return 0;
  Rect area{};
  ZonePartition(doc, 0, &area);
  // A ratio of 1 corresponds to a zoom value of 72. With a scale of 72, a score area 600 wide and
  // a page 800 wide, q is 1, w is 0.75 and the new zoom is 54.
  const double q = 72.0 / scale;
  const double w = (area.right - area.left) * q / pageWidth;
  const double h = (area.bottom - area.top) * q / pageHeight;
  double ratio = fitPage ? std::min(w, h) : w;
  // The minimum is applied first and the maximum last, so the maximum wins when the two cross: a
  // minimum of 200 with a maximum of 100 gives a ratio of 1.
  ratio = std::min(maximum / 100, std::max(minimum / 100, ratio));
  SetViewZoom(score, static_cast<float>(ratio * 72));
  // The page calculations are marked out of date after the zoom changes and before the redraw,
  // since they depend on it. The first page is shown last, once the new layout applies.
  InvalideCalculsPartition(score, RecalculPages);
  RedessineDocument(doc);
  MontrePage(doc, 0);
  return 0;
}

// The window point of arguments n and n + 1, each the centre of the score area when absent.
Point ViewsPointArgs(ScriptState* L, DocumentPartition* doc, int n) {
  Rect area{};
  ZonePartition(doc, 0, &area);
  // Point stores v before h, so the vertical centre comes first. The two coordinates are replaced
  // independently below: a script may give x alone and keep the centre for y.
  Point p{static_cast<int16_t>((area.top + area.bottom) / 2), static_cast<int16_t>((area.left + area.right) / 2)};
  if (lua_gettop(L) >= n && lua_type(L, n) == LUA_TNUMBER) p.h = static_cast<int16_t>(GetIntArg(L, n));
  if (lua_gettop(L) >= n + 1 && lua_type(L, n + 1) == LUA_TNUMBER) p.v = static_cast<int16_t>(GetIntArg(L, n + 1));
  return p;
}

// The scrolled view's staff at window height v: the first shown staff whose rectangle reaches
// down to it, else the last shown one; null when none is shown.
PorteeHandle ViewsStaffAtHeight(DocumentPartition* doc, int16_t v) {
  PartitionHandle score = doc->currentScore;
  // The frames read below are those set by this placement, so it has to come before the loop.
  PlacePorteesVueDefilee(doc);
  PorteeHandle last = nullptr;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    const Rect& r = (*staff)->frame;
    if ((*staff)->shown == 0 || r.bottom <= r.top) continue;
    // Only the bottom edge is compared, which relies on the staves running from top to bottom.
    // With frames 10 to 50 and 70 to 110, a height of 60 in the gap gives the second staff, 5
    // gives the first and 200 falls through to the last.
    if (r.bottom >= v) return staff;
    last = staff;
  }
  return last;
}

// The time `offset` pixels into a system's staff line, as a click there reads it: from the
// start of the system's first bar in the page layout's bar table.
int32_t ViewsTimeOnLine(PartitionHandle score, const ItemMiseEnPage* system, int32_t offset) {
  return PixelToTime(score, PageModeX(score, GetXDebutMesure(score, system->firstMeasure) + offset));
}

// The page view's nearest staff line to the point on a shown page: 0 inside, else the
// distance to its rectangle (the first of equal ones); false when there is none.
bool ViewsNearestLine(DocumentPartition* doc, Point p, const ItemMiseEnPage** system, const LignePorteeMiseEnPage** line,
                      int32_t* distance) {
  PartitionHandle score = doc->currentScore;
  // displayArea is only meaningful after the page view has been placed, so this precedes the
  // search.
  PlaceMiseEnPageVue(doc, true);
  double best = -1;
  for (int32_t page = 0; page < NbEntreesTablePages(score); ++page) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, page);
    if (e == nullptr || e->shown == 0) continue;
    for (int32_t i = 0; i < NbItemsPage(score, page); ++i) {
      const ItemMiseEnPage* item = GetItemPage(score, page, i);
      if (item == nullptr || item->kind != ItemSysteme) continue;
      for (int32_t l = 0; l < NbLignesItem(item); ++l) {
        const LignePorteeMiseEnPage* candidate = GetLigneItem(item, l);
        const Rect& r = candidate->displayArea;
        if (r.right <= r.left || r.bottom <= r.top) continue;
        // The right and bottom edges lie outside the rectangle, hence the 1 added. For a line from
        // 100 to 200, x = 199 is inside with distance 0, x = 200 is 1 away and x = 97 is 3 away.
        const double dx = p.h < r.left ? r.left - p.h : p.h >= r.right ? p.h - r.right + 1 : 0;
        const double dy = p.v < r.top ? r.top - p.v : p.v >= r.bottom ? p.v - r.bottom + 1 : 0;
        const double d = std::sqrt(dx * dx + dy * dy);
        // best stays at -1 until a line is found. The comparison keeps the earlier line on equal
        // distances, and it uses the real value: only the reported distance is truncated, so a
        // point 1 off both ways reports 1.
        if (best >= 0 && d >= best) continue;
        best = d;
        *system = item;
        *line = candidate;
      }
    }
  }
  *distance = best < 0 ? 0 : static_cast<int32_t>(best);
  return best >= 0;
}

// GetViewPosition([x, y]): the time, the Staff object and the distance to it at the point.
int ScoreGetViewPosition(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  const Point p = ViewsPointArgs(L, doc, 2);
  int32_t time = 0, distance = 0;
  PorteeHandle staff = nullptr;
  if (IsVueMode1(score)) {
    const ItemMiseEnPage* system = nullptr;
    const LignePorteeMiseEnPage* line = nullptr;
    if (!ViewsNearestLine(doc, p, &system, &line, &distance)) return 0;
    if (line->staff < 0 || line->staff >= (*score)->staffCount) return 0;
    staff = (*score)->staves[line->staff];
    const Rect& r = line->displayArea;
    // A point beside the line is brought to its nearest end, so the time stays within the system.
    // On a line from 100 to 200, x = 250 gives offset 99 and x = 80 gives 0.
    const int32_t offset = p.h >= r.left ? std::min<int32_t>(p.h, r.right - 1) - r.left : 0;
    time = ViewsTimeOnLine(score, system, offset);
  } else {
    staff = ViewsStaffAtHeight(doc, p.v);
    if (staff == nullptr) return 0;
    // XFenetreDeXScore(doc, 0) is where the score's x of 0 stands in the window, so the difference
    // is an x in the score. The distance stays 0 in this view, even for a point between staves.
    time = GetTempsOfX(score, p.h - XFenetreDeXScore(doc, 0));
  }
  lua_pushnumber(L, time);
  PushTaggedObject(L, ScriptTagStaff(), staff);
  lua_pushnumber(L, distance);
  return 3;
}

// The page view's staff line of the staff in the system holding the time's bar, its window
// rectangle and the system; false when the layout has none.
bool ViewsLineOfTime(DocumentPartition* doc, PorteeHandle staff, int32_t time, const ItemMiseEnPage** system, Rect* area) {
  PartitionHandle score = doc->currentScore;
  PlaceMiseEnPageVue(doc, true);
  const int32_t bar = GetMesureAtTemps(score, time);
  for (int32_t page = 0; page < NbEntreesTablePages(score); ++page)
    for (int32_t i = 0; i < NbItemsPage(score, page); ++i) {
      const ItemMiseEnPage* item = GetItemPage(score, page, i);
      if (item == nullptr || item->kind != ItemSysteme || bar < item->firstMeasure || bar >= item->endMeasure) continue;
      for (int32_t l = 0; l < NbLignesItem(item); ++l) {
        const LignePorteeMiseEnPage* line = GetLigneItem(item, l);
        // The line's index is checked before it is used, then the handles are compared. A staff
        // that has no line in this system lets the search go on.
        if (line->staff < 0 || line->staff >= (*score)->staffCount || (*score)->staves[line->staff] != staff) continue;
        *system = item;
        *area = line->displayArea;
        return area->right > area->left;
      }
    }
  return false;
}

// Where the time on the staff stands in the window: x on its line, y the line's middle.
bool ViewsWindowPointOfTime(DocumentPartition* doc, PorteeHandle staff, int32_t time, int32_t out[2]) {
  const ItemMiseEnPage* system = nullptr;
  Rect r{};
  Point at{};
  // The order of the two calls matters: ViewsLineOfTime places the page view and fills r before
  // StaffPointToWindow converts the time. Only the x of that conversion is used; y comes from the
  // line's rectangle.
  if (!ViewsLineOfTime(doc, staff, time, &system, &r) ||
      !StaffPointToWindow(doc, staff, PointPartition{TimeToPixel(doc->currentScore, time), 0}, &at, nullptr))
    return false;
  out[0] = at.h;
  out[1] = (r.top + r.bottom) / 2;
  return true;
}

// Page view: the scroll bars moved until the time on the staff's line lies at the point, as
// GetViewPosition reads it there; each round measures how far the line moved for the scroll
// given (the bars stop at their ends).
void ViewsPlaceTimeAt(DocumentPartition* doc, PorteeHandle staff, int32_t time, Point p) {
  // Index 0 is horizontal and 1 vertical, in the same order as now, want, asked and after.
  ControlHandle bars[2] = {doc->barreDefilementH, doc->barreDefilementV};
  double unitsPerPixel[2] = {1.0, 1.0};
  for (int round = 0; round < 6; ++round) {
    int32_t now[2];
    if (!ViewsWindowPointOfTime(doc, staff, time, now)) return;
    const int32_t want[2] = {p.h, p.v};
    bool moved = false;
    int32_t asked[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      if (bars[k] == nullptr || now[k] == want[k]) continue;
      const int32_t before = GetControlValue(bars[k]);
      // Raising a bar's value moves the content left or up, so the step is the present position
      // minus the wanted one. With the line at 300 and 100 wanted, the first round asks for 200
      // more units.
      SetControlValue(bars[k], before + static_cast<int32_t>(std::lround((now[k] - want[k]) * unitsPerPixel[k])));
      // The value is read back because the control may have stopped at its limit. asked then holds
      // the scroll really made, and when neither bar moved the loop ends.
      asked[k] = GetControlValue(bars[k]) - before;
      moved = moved || asked[k] != 0;
    }
    int32_t after[2];
    if (!moved || !ViewsWindowPointOfTime(doc, staff, time, after)) return;
    // The ratio is corrected from what was observed. If 200 units moved the line only from 300 to
    // 200, one pixel costs 2 units, and the next round asks for 200 for the remaining 100 pixels.
    // The tests keep the old ratio for a bar that did not move and avoid a division by zero.
    for (int k = 0; k < 2; ++k)
      if (asked[k] != 0 && now[k] != after[k]) unitsPerPixel[k] = static_cast<double>(asked[k]) / (now[k] - after[k]);
  }
}

// PositionView(staff, time [, x, y]): scrolls so that the time on the staff lies at the point.
int ScorePositionView(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) < 3 || VSTag(L, 2) != ScriptTagStaff()) return 0;
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, 2));
  if (FindScriptStaffDocument(staff) != doc) return 0;
  PartitionHandle score = doc->currentScore;
  const int32_t time = GetIntArg(L, 3);
  const Point p = ViewsPointArgs(L, doc, 4);
  if (IsVueMode1(score)) {
    ViewsPlaceTimeAt(doc, staff, time, p);
  } else {
    // moved is how far the content has to shift right. If the time stands at 300 and 100 is
    // wanted, moved is -200, and a scroll position of x = 1000 becomes 1200.
    const int32_t moved = p.h - XFenetreDeXScore(doc, GetXOfTemps(score, time));
    SetPositionDefilementH(doc, GetTempsOfX(score, GetXDefilement(doc) - moved));
    // The staves are placed again after the horizontal scroll so that the frame read next is
    // current. The vertical bar then moves by the distance from the staff's middle to the point: a
    // middle at 240 with 100 wanted adds 140. A staff without height leaves the bar alone.
    PlacePorteesVueDefilee(doc);
    const Rect& r = (*staff)->frame;
    if (doc->barreDefilementV != nullptr && r.bottom > r.top)
      SetControlValue(doc->barreDefilementV, GetControlValue(doc->barreDefilementV) + (r.top + r.bottom) / 2 - p.v);
  }
  InvalideZonePartition(doc, 15);
  return 0;
}

// SetPositionAtPage(page [, dx, dy]): the page's corner, moved by dx and dy, at the view's origin.
int ScoreSetPositionAtPage(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) < 2) return 0;
  PartitionHandle score = doc->currentScore;
  const int32_t page = GetIntArg(L, 2) - 1;
  const int32_t dx = lua_gettop(L) >= 3 ? GetIntArg(L, 3) : 0, dy = lua_gettop(L) >= 4 ? GetIntArg(L, 4) : 0;
  // The page is checked before anything is changed, so a wrong number leaves both the scroll state
  // and the position alone.
  if (page < 0 || page >= NbEntreesMiseEnPage(score)) return 0;
  SetEtatDefilement(doc, 0);
  if (IsVueMode1(score)) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, page);
    // The lower bound of 1 keeps the division below away from zero.
    const float z = std::max(doc->metriquesPages.echelleDefilement, 1.0f);
    // The offsets are multiplied by the document's scale before they are added to the page's
    // corner: dx = 10 at a scale of 1.5 adds 15.
    const float k = GetEchelleDocument(doc);
    if (doc->barreDefilementH != nullptr)
      SetControlValue(doc->barreDefilementH, static_cast<int32_t>((e->canvasPage[0] + dx * k) / z));
    if (doc->barreDefilementV != nullptr) SetControlValue(doc->barreDefilementV, static_cast<int32_t>(e->canvasPage[2] + k * dy));
  } else {
    const double resolution = std::max(1.0f, GetResolutionVue(score));
    // In the scrolled view dx becomes a time added to the start of the page's first bar. At a
    // resolution of 72 one pixel is 1008 ticks, and at 144 it is 504. dy is used directly as the
    // value of the vertical bar.
    const int32_t ticks = static_cast<int32_t>(dx * 1008.0 * 72.0 / resolution);
    SetPositionDefilementH(doc, GetTempsDebutMesure(score, PremiereMesureEntree(score, page)) + ticks);
    if (doc->barreDefilementV != nullptr) SetControlValue(doc->barreDefilementV, dy);
  }
  InvalideZonePartition(doc, 15);
  RafraichitPalettesModePage(doc);
  return 0;
}

}  // namespace

// The functions above are in an unnamed namespace and cannot be linked from another source file.
// These forwarders give them external names and pass on the number of values left on the Lua
// stack, which Lua needs unchanged.
int ScriptScoreGetViewPosition(ScriptState* L) { return ScoreGetViewPosition(L); }
int ScriptScorePositionView(ScriptState* L) { return ScorePositionView(L); }
int ScriptScoreSetPositionAtPage(ScriptState* L) { return ScoreSetPositionAtPage(L); }
int ScriptScoreJumpToBar(ScriptState* L) { return ScoreJumpToBar(L); }
int ScriptScoreJumpToPage(ScriptState* L) { return ScoreJumpToPage(L); }
int ScriptScoreAutoView(ScriptState* L) { return ScoreAutoView(L); }
int ScriptScoreAutoScale(ScriptState* L) { return ScoreAutoScale(L); }
int ScriptScoreBarToSystem(ScriptState* L) { return ScoreBarToSystem(L); }
int ScriptScoreNumberOfSystemsInPage(ScriptState* L) { return ScoreNumberOfSystemsInPage(L); }
int ScriptScoreNumberOfStavesInSystem(ScriptState* L) { return ScoreNumberOfStavesInSystem(L); }
int ScriptScoreBarRangeInSystem(ScriptState* L) { return ScoreBarRangeInSystem(L); }
int ScriptScoreGetStaffInSystem(ScriptState* L) { return ScoreGetStaffInSystem(L); }
int ScriptScoreSystemArea(ScriptState* L) { return ScoreSystemArea(L); }
int ScriptScoreComputeSystemsLeftMargin(ScriptState* L) { return ScoreComputeSystemsLeftMargin(L); }
int ScriptScoreComputePageSetup(ScriptState* L) { return ScoreComputePageSetup(L); }
int ScriptScoreSelectPaperArea(ScriptState* L) { return ScoreSelectPaperArea(L); }
int ScriptScoreSetBackGroundPicture(ScriptState* L) { return ScoreSetBackGroundPicture(L); }
int ScriptScoreRemoveBackGroundPicture(ScriptState* L) { return ScoreRemoveBackGroundPicture(L); }
int ScriptScoreGetPageMode(ScriptState* L) { return ScoreGetPageMode(L); }
int ScriptScoreSetPageMode(ScriptState* L) { return ScoreSetPageMode(L); }
int ScriptScoreSetScrollMode(ScriptState* L) { return ScoreSetScrollMode(L); }
int ScriptScoreGetPrintMode(ScriptState* L) { return ScoreGetPrintMode(L); }
int ScriptScoreBringToFront(ScriptState* L) { return ScoreBringToFront(L); }
int ScriptScoreShowWindow(ScriptState* L) { return ScoreShowWindow(L); }
int ScriptScoreHideWindow(ScriptState* L) { return ScoreHideWindow(L); }
int ScriptScoreMoveWindow(ScriptState* L) { return ScoreMoveWindow(L); }
int ScriptScoreSizeWindow(ScriptState* L) { return ScoreSizeWindow(L); }
int ScriptScoreAutoSizeWindow(ScriptState* L) { return ScoreAutoSizeWindow(L); }
int ScriptScoreEditViews(ScriptState* L) { return ScoreEditViews(L); }
