// Staff methods that place graphic objects and return them as Picture objects: a picture file
// at a time, a picture the script draws between BeginRecord and EndRecord, and graphic lines.
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstdio>

#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/FichiersImages.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptPaths.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/StaffMembers.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// The staff recording (apart from the ornaments'): the picture and the port before it began.
struct StaffRecordingState {
  PicHandle picture = nullptr;
  DocumentPartition* doc = nullptr;
  GrafPtr portBefore = nullptr;
};
StaffRecordingState gStaffRecording;

// Ends the recording and gives the port before back; the picture, or null.
PicHandle SgCloseRecording() {
  PicHandle picture = gStaffRecording.picture;
  if (picture == nullptr) return nullptr;
  if (!IsScoreDocumentClosed(gStaffRecording.doc)) {
    SetPortDocument(gStaffRecording.doc);
    EndPictureRecording();
  }
  SetPort(gStaffRecording.portBefore);
  gStaffRecording = StaffRecordingState{};
  return picture;
}

void ResetStaffRecording() {
  if (gStaffRecording.picture != nullptr) KillPicture(SgCloseRecording());
  gStaffRecording = StaffRecordingState{};
}
[[maybe_unused]] const bool kStaffRecordingReset = RegisterStateReset(StateLayer::kUpper, ResetStaffRecording);

int32_t SgInt(ScriptState* L, int n, int32_t fallback) { return lua_gettop(L) >= n ? GetIntArg(L, n) : fallback; }
double SgNumber(ScriptState* L, int n, double fallback) { return lua_gettop(L) >= n ? lua_tonumber(L, n) : fallback; }

// The staff and its document for a change (the write gate passed); null otherwise.
PorteeHandle SgStaff(ScriptState* L, DocumentPartition** doc) {
  PorteeHandle staff = ScriptMethodStaff(L, nullptr, doc);
  return staff != nullptr && *doc != nullptr ? staff : nullptr;
}

// Appends the record to the staff (the record's data handed over); the new index, or -1 with
// the data released.
int32_t SgAppend(PorteeHandle staff, const ObjetGraphique& loaded) {
  const int16_t k = AjouteGraphiquePortee(staff);
  ObjetGraphique* o = k >= 0 ? GetGraphiquePortee(staff, k) : nullptr;
  if (o == nullptr) {
    if (loaded.donnees != nullptr) IxelDisposeHandle(loaded.donnees);
    return -1;
  }
  o->kind = loaded.kind;
  o->donnees = loaded.donnees;
  o->resource = loaded.resource;
  return k;
}

// The picture's own frame scaled by the percentages, placed at (left in view units, top in
// points below the staff's origin).
void SgPlace(PorteeHandle staff, int32_t index, int32_t left, int32_t yPoints, double hPercent, double vPercent) {
  PartitionHandle score = (*staff)->score;
  Rect frame{};
  GetImageObjetGraphique(GetGraphiquePortee(staff, index), &frame);
  const auto width = static_cast<int32_t>((frame.right - frame.left) * hPercent / 100.0);
  const auto height = static_cast<int32_t>((frame.bottom - frame.top) * vPercent / 100.0);
  LongRect r{};
  r.left = left;
  r.right = left + PointsToViewUnits(score, width);
  r.top = PointsToViewUnits(score, yPoints) + (*staff)->frame.top;
  r.bottom = r.top + PointsToViewUnits(score, height);
  SetRectGraphique(staff, index, &r);
}

int SgPushPicture(ScriptState* L, DocumentPartition* doc, PorteeHandle staff, int32_t index) {
  if (doc->currentScore != nullptr) InvalideCalculsPartition(doc->currentScore, 5);
  PushObjectTable(L, ScriptTagPicture(), staff, static_cast<intptr_t>(index));
  return 1;
}
}  // namespace

// AddPicture(path, time, y, fixed scale, erase, h %, v %, colour, rotation).
int ScriptStaffAddPicture(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = lua_gettop(L) >= 2 ? SgStaff(L, &doc) : nullptr;
  if (staff == nullptr) return 0;
  char path[1024];
  std::snprintf(path, sizeof path, "%s", GetStringArg(L, 2));
  ObjetGraphique loaded{};
  if (!LitImageFichier(ScriptPathToNative(path), &loaded)) return 0;
  if (!ScriptChangeScore(doc)) {
    if (loaded.donnees != nullptr) IxelDisposeHandle(loaded.donnees);
    return 0;
  }
  const int32_t index = SgAppend(staff, loaded);
  if (index < 0) return 0;
  ObjetGraphique* o = GetGraphiquePortee(staff, index);
  o->rotation = static_cast<int16_t>(SgInt(L, 10, 0));
  o->fixedScale = SgInt(L, 5, 1) != 0 ? 1 : 0;
  o->eraseBackground = SgInt(L, 6, 0) != 0 ? 1 : 0;
  o->colour = static_cast<int16_t>(SgInt(L, 9, 0));
  const int32_t time = std::max(SgInt(L, 3, 0), 0);
  PartitionHandle score = (*staff)->score;
  SgPlace(staff, index, score != nullptr ? TimeToPixel(score, time) : time, SgInt(L, 4, 0), SgNumber(L, 7, 100),
          SgNumber(L, 8, 100));
  return SgPushPicture(L, doc, staff, index);
}

// BeginRecord(width, height): 1 when what the script draws now goes into a picture.
int ScriptStaffBeginRecord(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = ScriptMethodStaff(L, nullptr, &doc);
  if (staff == nullptr || doc == nullptr || gStaffRecording.picture != nullptr) {
    lua_pushinteger(L, 0);
    return 1;
  }
  const auto side = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, 1, 32767)); };
  const Rect frame{0, 0, side(SgInt(L, 3, 100)), side(SgInt(L, 2, 100))};
  GetPort(&gStaffRecording.portBefore);
  SetPortDocument(doc);
  gStaffRecording.picture = StartPicture(&frame);
  if (gStaffRecording.picture == nullptr) {
    SetPort(gStaffRecording.portBefore);
    gStaffRecording = StaffRecordingState{};
    lua_pushinteger(L, 0);
    return 1;
  }
  gStaffRecording.doc = doc;
  lua_pushinteger(L, 1);
  return 1;
}

// EndRecord(x, y, fixed scale, erase, h %, v %, colour): the recorded picture placed at x points.
int ScriptStaffEndRecord(ScriptState* L) {
  if (gStaffRecording.picture == nullptr) return 0;
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = ScriptMethodStaff(L, nullptr, &doc);
  PicHandle picture = SgCloseRecording();
  if (staff == nullptr || doc == nullptr || picture == nullptr || !ScriptChangeScore(doc)) {
    KillPicture(picture);
    return 0;
  }
  ObjetGraphique loaded{};
  if (IsClassicPictureData(picture)) {
    ConvertPictToStandardV2(picture, 0);
    loaded.kind = 1;
  } else {
    loaded.kind = 7;
  }
  loaded.donnees = reinterpret_cast<Handle>(picture);
  const int32_t index = SgAppend(staff, loaded);
  if (index < 0) return 0;
  ObjetGraphique* o = GetGraphiquePortee(staff, index);
  o->fixedScale = SgInt(L, 4, 1) != 0 ? 1 : 0;
  o->eraseBackground = SgInt(L, 5, 0) != 0 ? 1 : 0;
  o->colour = static_cast<int16_t>(SgInt(L, 8, 0));
  SgPlace(staff, index, PointsToViewUnits((*staff)->score, SgInt(L, 2, 0)), SgInt(L, 3, 0), SgNumber(L, 6, 100),
          SgNumber(L, 7, 100));
  return SgPushPicture(L, doc, staff, index);
}

// AddGraphicLine(kind, begin kind, begin time, begin y, end kind, end time, end y, width,
// bracket size, colour).
int ScriptStaffAddGraphicLine(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = SgStaff(L, &doc);
  if (staff == nullptr || !ScriptChangeScore(doc)) return 0;
  const int32_t index = SgAppend(staff, ObjetGraphique{});
  if (index < 0) return 0;
  ObjetGraphique* o = GetGraphiquePortee(staff, index);
  const int32_t begin = std::max(SgInt(L, 4, 0), 0);
  const int32_t beginY = SgInt(L, 5, 0), endY = SgInt(L, 8, 0);
  o->resource = kRessourceLigneGraphique;
  o->left = begin;
  o->right = std::max(SgInt(L, 7, begin), begin);
  o->top = std::min(beginY, endY);
  o->bottom = std::max(beginY, endY);
  if (o->bottom <= o->top + 7) o->bottom = o->top + 8;
  const int32_t middle = (o->top + o->bottom) / 2;
  o->beginY = static_cast<int16_t>(beginY - middle);
  o->endY = static_cast<int16_t>(endY - middle);
  o->lineKind = SgInt(L, 2, 0);
  o->beginKind = SgInt(L, 3, 0);
  o->endKind = SgInt(L, 6, 0);
  const int32_t width = SgInt(L, 9, 1), bracket = SgInt(L, 10, 8);
  o->lineWidth = static_cast<int16_t>(width <= 0 ? 1 : width);
  o->bracketSize = static_cast<int16_t>(bracket <= 0 ? 1 : bracket);
  o->colour = static_cast<int16_t>(SgInt(L, 11, 0));
  o->fixedScale = 0;
  o->eraseBackground = 0;
  return SgPushPicture(L, doc, staff, index);
}
