// The Ornament script type (element objects: slot 0 the holder's tag, then the holder; for a
// symbol holder slot 1 the symbol and slot 2 the mark's index, -1 the whole list).
#include <cstdio>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/drawing/FichiersImages.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SlotsObjets.h"
#include "script/SymbolesScript.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptPaths.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/StaffMembers.h"
#include "script/objects/SymbolObjects.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Scripts read, change and delete the marks attached to a score symbol, and can turn one into a
// picture from a file or from recorded drawing. An object is an address (symbol and index), which
// the entry points resolve into an OrnamentRef before OrnamentMark reaches the record. Reads work
// on a copy of the mark; changes pass ScriptChangeScore first. The play values lie in the staff
// object and not in the mark. The state shared between calls is the type tag and a single picture
// recording, opened by BeginRecord and closed by EndRecord or a reset.
struct OrnamentTypeState {
  int32_t tag = 0;
  // The picture BeginRecord opened, the document whose port records it and the port before.
  PicHandle recording = nullptr;
  // Kept apart from the ornament, so that the recording can be closed even when the ornament no
  // longer resolves.
  DocumentPartition* recordingDoc = nullptr;
  GrafPtr portBefore = nullptr;
};
OrnamentTypeState gOrnamentType;
// The mark type that OrnamentTakePicture sets, and the one whose GraphicScale a script may assign.
constexpr int16_t kOrnamentPicture = 106;

// What an Ornament object names, resolved again on every use.
struct OrnamentRef {
  // Separates two failures: an unknown holder raises an error in most callers, while a vanished
  // symbol or mark gives an empty or 0 answer.
  bool knownHolder = false;
  uint32_t id = 0;
  PorteeHandle staff = nullptr;
  // The symbol's place among the staff's events; -1 when the symbol is not found.
  int32_t position = -1;
  // Counted from 0, whereas scripts count from 1; -1 names the whole list.
  int32_t index = -1;
  DocumentPartition* doc = nullptr;
  // Belongs to the staff object. While null, OrnamentCount gives 0 and OrnamentMark gives null, so
  // an unresolved reference needs no further test.
  Handle marks = nullptr;
};

// Only symbols hold ornaments for now: the other holders are unknown embeddings.
bool OrnamentResolve(ScriptState* L, int at, OrnamentRef* r) {
  // Each step needs the one before, and a failure leaves the later fields at their defaults. A
  // true result does not promise a mark: index -1 or one past the end still resolves, and
  // OrnamentMark catches it.
  r->knownHolder = GetObjectSlot(L, at, 0) == ScriptTagSymbol();
  if (!r->knownHolder) return false;
  r->id = ScriptSymbolPointerId(GetObjectArg(L, at, 1));
  r->index = static_cast<int32_t>(GetObjectSlot(L, at, 2));
  r->position = r->id != 0 ? GetScriptSymbolIndex(r->id, &r->staff) : -1;
  r->doc = r->position >= 0 ? FindScriptStaffDocument(r->staff) : nullptr;
  if (r->doc == nullptr) return false;
  const ObjetPortee* o = GetObjetSymbole(r->staff, r->position);
  r->marks = o != nullptr ? o->marques : nullptr;
  return r->marks != nullptr;
}
int32_t OrnamentCount(const OrnamentRef& r) { return r.marks != nullptr ? NbMarques(r.marks) : 0; }
// With 3 marks, indexes 0 to 2 give a record, -1 and 3 give null. The pointer leads into the list,
// so fetch it again after a step that may change or move the marks.
MarqueRecord* OrnamentMark(const OrnamentRef& r) {
  return r.index >= 0 && r.index < OrnamentCount(r) ? GetMarqueListe(r.marks, r.index) : nullptr;
}

int OrnamentDelete(ScriptState* L) {
  OrnamentRef r;
  // A known holder that fails to resolve goes on: its null mark then produces the answer 0.
  if (!OrnamentResolve(L, 1, &r) && !r.knownHolder) {
    ScriptError("VXDeleteOrnament : Unknown embedding object for 'Ornament'");
    return 0;
  }
  // The mark is tested first, so a stale object does not reach ScriptChangeScore, and r.doc is set
  // whenever a mark exists. Objects hold an index, so one kept for a later mark names the
  // following mark after the deletion.
  const bool ok = OrnamentMark(r) != nullptr && ScriptChangeScore(r.doc) && SupprimeMarqueSymbole(r.staff, r.position, r.index) != 0;
  lua_pushinteger(L, ok ? 1 : 0);
  return 1;
}

// The play values of a kind: the places of the int16 words in the staff object (a packed
// record, so they are read and written by copy), and the 32-bit value of the linked notes.
using OrnamentWord = void*;
int16_t OrnamentGetWord(OrnamentWord w) {
  int16_t v;
  std::memcpy(&v, w, sizeof v);
  return v;
}
void OrnamentSetWord(OrnamentWord w, int32_t v) {
  // Keeps the low 16 bits: 65537 is stored as 1.
  const auto s = static_cast<int16_t>(v);
  std::memcpy(w, &s, sizeof s);
}
// Fills out with places inside *o, in the order scripts see the values, and gives their number;
// kinds without play values give 0. The places hold as long as the staff object does not move.
int OrnamentPlayFields(ObjetPortee* o, int16_t kind, OrnamentWord out[5], OrnamentWord* wide) {
  *wide = nullptr;
  // Nothing checks the bound: a list may name five places at most, the size of out.
  const auto put = [&](std::initializer_list<OrnamentWord> fields) {
    int n = 0;
    for (OrnamentWord f : fields) out[n++] = f;
    return n;
  };
  uint8_t* a = reinterpret_cast<uint8_t*>(o->param8_10);
  uint8_t* g = reinterpret_cast<uint8_t*>(o->param43_57_58);
  uint8_t* b = reinterpret_cast<uint8_t*>(o->param13_35);
  uint8_t* c = reinterpret_cast<uint8_t*>(o->param21);
  uint8_t* t = reinterpret_cast<uint8_t*>(o->paramTrille);
  // These kinds have one 16-bit value and, through wide, a 32-bit one that comes last.
  if (kind >= 3 && kind <= 5) {
    *wide = &o->lieTypeLien;
    return put({&o->lieValeur});
  }
  // Kinds 8, 9 and 10 share five words at offsets 0 to 8: kind 8 uses the first, second and fifth,
  // kind 9 the third, fourth and fifth, kind 10 all of them.
  if (kind == 8) return put({a, a + 2, a + 8});
  if (kind == 9) return put({a + 4, a + 6, a + 8});
  if (kind == 10) return put({a, a + 2, a + 4, a + 6, a + 8});
  if (kind == 13 || kind == 35) return put({b, b + 2, b + 4, b + 6});
  if (kind == 21) return put({c, c + 2, c + 4, c + 6});
  if (kind == 29 || kind == 30 || (kind >= 36 && kind <= 39)) return put({&o->vitesseMordant});
  // The second place is a yes or no value, which is why the callers treat i == 1 apart for these
  // kinds.
  if (kind >= 31 && kind <= 34) return put({t, &o->typeTrille, t + 2, t + 4});
  // The order for scripts differs from the order in memory. Kinds 57 and 58 take parts of the same
  // block and share the word at offset 6, which kind 107 uses too.
  if (kind == 43) return put({g + 4, g, g + 6, g + 2, g + 8});
  if (kind == 49 || kind == 50) return put({&o->valeur49_50});
  if (kind >= 51 && kind <= 54) return put({&o->valeur51_54});
  if (kind == 57) return put({g + 4, g, g + 6});
  if (kind == 58) return put({g + 6, g + 2, g + 8});
  if (kind == 98) return put({&o->arpegeDebut, &o->arpegePas, &o->arpegeDescendant, &o->arpegeSensDonne, &o->arpegeOption});
  if (kind == 107) return put({g + 6, &o->parametre107});
  if (kind >= 1000 && kind <= 1357) return put({&o->microtone});
  return 0;
}

int OrnamentGetPlayParams(ScriptState* L) {
  OrnamentRef r;
  if (!OrnamentResolve(L, 1, &r) && !r.knownHolder) {
    ScriptError("VXGetPlayParams : Unknown embedding object for 'Ornament'");
    return 0;
  }
  const MarqueRecord* m = OrnamentMark(r);
  // The method value itself counts as one, so this refuses a call with arguments.
  if (lua_gettop(L) != 1 || m == nullptr) return 0;
  ObjetPortee* o = GetObjetSymbole(r.staff, r.position);
  OrnamentWord fields[5];
  OrnamentWord wide = nullptr;
  const int n = OrnamentPlayFields(o, m->Type, fields, &wide);
  for (int i = 0; i < n; ++i) {
    const int16_t v = OrnamentGetWord(fields[i]);
    // A trill's second value is given as 0 or 1: a stored 3 reads as 1.
    lua_pushinteger(L, m->Type >= 31 && m->Type <= 34 && i == 1 ? (v != 0) : v);
  }
  if (wide != nullptr) {
    int32_t v;
    std::memcpy(&v, wide, sizeof v);
    lua_pushinteger(L, v);
  }
  // Kind 10 gives 5 results; kind 4 gives 2, its word and then the wide value.
  return n + (wide != nullptr ? 1 : 0);
}

int OrnamentSetPlayParams(ScriptState* L) {
  OrnamentRef r;
  if (!OrnamentResolve(L, 1, &r) && !r.knownHolder) {
    ScriptError("VXSetPlayParams : Unknown embedding object for 'Ornament'");
    return 0;
  }
  const MarqueRecord* m = OrnamentMark(r);
  if (m == nullptr || !ScriptChangeScore(r.doc)) return 0;
  const int16_t kind = m->Type;
  // Fetched after ScriptChangeScore, so that the places point into the object as it stands after
  // that call.
  ObjetPortee* o = GetObjetSymbole(r.staff, r.position);
  OrnamentWord fields[5];
  OrnamentWord wide = nullptr;
  const int n = OrnamentPlayFields(o, kind, fields, &wide);
  // Index 1 is the method value, so value i is argument i + 2. Values left out keep what is
  // stored: two arguments for kind 10 write the first two words and leave three.
  const int given = lua_gettop(L) - 1;
  for (int i = 0; i < n && i < given; ++i) {
    const int32_t v = GetIntArg(L, i + 2);
    OrnamentSetWord(fields[i], kind >= 31 && kind <= 34 && i == 1 ? (v != 0) : v);
  }
  // The wide value follows the words: for kind 4, n is 1 and it is read from argument 3.
  if (wide != nullptr && given > n) {
    const int32_t v = GetIntArg(L, n + 2);
    std::memcpy(wide, &v, sizeof v);
  }
  return 0;
}

int OrnamentAutoPosition(ScriptState* L) {
  OrnamentRef r;
  if (!OrnamentResolve(L, 1, &r) && !r.knownHolder) {
    ScriptError("VXAutoPosition : Unknown embedding object for 'Ornament'");
    return 0;
  }
  MarqueRecord* m = OrnamentMark(r);
  if (m == nullptr || !ScriptChangeScore(r.doc)) {
    lua_pushinteger(L, 0);
    return 1;
  }
  // Clears the manual offsets, for notation and tablature alike, before the automatic placement
  // runs.
  m->XOffset = m->YOffset = m->XOffsetTablature = m->YOffsetTablature = 0;
  // Copied out of the events block, so the pointer handed over stays good even if that block moves
  // during the placement.
  const EvenementRecord ev = reinterpret_cast<EvenementRecord*>(*(*r.staff)->events)[r.position];
  PlaceMarqueAuto(r.staff, &ev, r.position, OrnamentMark(r));
  lua_pushinteger(L, 1);
  return 1;
}

// A factor where 1.0 is full size, used when the argument is missing or no number. It is held
// between 0.00000001 and 2.0: 0 becomes the lower limit and 5 becomes 2.0. The GraphicScale member
// shows the same value in percent.
double OrnamentScaleArg(ScriptState* L, int at) {
  const double scale = lua_gettop(L) >= at && IsNumberArg(L, at) ? lua_tonumber(L, at) : 1.0;
  return scale < 0.00000001 ? 0.00000001 : scale > 2.0 ? 2.0 : scale;
}

// The mark becomes a picture ornament on a new graphic object of the staff holding `record`'s
// picture (the record given over to the staff).
void OrnamentTakePicture(const OrnamentRef& r, MarqueRecord* mark, const ObjetGraphique& record, double scale) {
  const int16_t k = AjouteGraphiquePortee(r.staff);
  ObjetGraphique* o = k >= 0 ? GetGraphiquePortee(r.staff, k) : nullptr;
  if (o == nullptr) return;
  // One identity is written to both sides, linkId of the graphic and idObjet of the mark; it is
  // what ties them together.
  const int32_t id = NouvelIdGraphique(r.staff);
  o->kind = record.kind;
  o->donnees = record.donnees;
  o->linkId = id;
  // Looked up again instead of using the argument, as adding the graphic may have moved the marks.
  mark = OrnamentMark(r);
  if (mark == nullptr) return;
  mark->zone.p.idObjet = id;
  mark->zone.p.GraphicScale = static_cast<float>(scale);
  mark->Type = kOrnamentPicture;
}

// AddPicture(path, scale): the file's picture as the ornament's.
int OrnamentAddPicture(ScriptState* L) {
  OrnamentRef r;
  const bool found = OrnamentResolve(L, 1, &r);
  char path[1024] = "";
  // An argument that is not a string leaves the path empty, and the call then answers 0.
  if (lua_gettop(L) >= 2 && lua_type(L, 2) == LUA_TSTRING) std::snprintf(path, sizeof path, "%s", GetRawStringArg(L, 2));
  const double scale = OrnamentScaleArg(L, 3);
  ObjetGraphique record{};
  bool ok = found && OrnamentMark(r) != nullptr && path[0] != 0;
  // The file is read once a mark and a path are known, so a failed lookup allocates no picture.
  ok = ok && LitImageFichier(ScriptPathToNative(path), &record);
  // For a protected document the picture is released before ScriptChangeScore is called, so
  // nothing stays allocated if that call leaves with its message.
  if (ok && IsEditionProtegee(r.doc, false)) {
    IxelDisposeHandle(record.donnees);
    ok = false;
    ScriptChangeScore(r.doc);
  }
  if (ok && ScriptChangeScore(r.doc)) OrnamentTakePicture(r, OrnamentMark(r), record, scale);
  lua_pushinteger(L, ok ? 1 : 0);
  return 1;
}

// BeginRecord(width, height): what the script draws in the holder's document port from now on
// goes into a picture of that frame.
int OrnamentBeginRecord(ScriptState* L) {
  OrnamentRef r;
  // A missing size is 100, and others are held to what a Rect coordinate can keep: 0 becomes 1 and
  // 40000 becomes 32767.
  const auto size = [&](int at) {
    const int32_t v = lua_gettop(L) >= at && IsNumberArg(L, at) ? GetIntArg(L, at) : 100;
    return static_cast<int16_t>(v < 1 ? 1 : v > 32767 ? 32767 : v);
  };
  const int16_t width = size(2), height = size(3);
  // One recording serves all states: a second BeginRecord answers 0 and leaves the first running.
  if (!OrnamentResolve(L, 1, &r) || gOrnamentType.recording != nullptr) {
    lua_pushinteger(L, 0);
    return 1;
  }
  // Saved before SetPortDocument changes the current port, to be given back on failure or at the
  // close.
  GetPort(&gOrnamentType.portBefore);
  SetPortDocument(r.doc);
  // Rect runs top, left, bottom, right, hence height before width.
  const Rect frame{0, 0, height, width};
  gOrnamentType.recording = StartPicture(&frame);
  // On failure recording stays null, so a later EndRecord does nothing and a new BeginRecord is
  // accepted.
  if (gOrnamentType.recording == nullptr) {
    SetPort(gOrnamentType.portBefore);
    lua_pushinteger(L, 0);
    return 1;
  }
  gOrnamentType.recordingDoc = r.doc;
  lua_pushinteger(L, 1);
  return 1;
}

// Closes the recording BeginRecord opened and gives the port before back; the picture, or null.
PicHandle OrnamentCloseRecording() {
  PicHandle picture = gOrnamentType.recording;
  if (picture == nullptr) return nullptr;
  // If the document was closed meanwhile, its port is left alone and the recording is not ended
  // there; the port before and the fields are still restored.
  if (!IsScoreDocumentClosed(gOrnamentType.recordingDoc)) {
    // The script may have changed ports since BeginRecord, so the recorded one is made current
    // before the picture is ended.
    SetPortDocument(gOrnamentType.recordingDoc);
    EndPictureRecording();
  }
  SetPort(gOrnamentType.portBefore);
  gOrnamentType.recording = nullptr;
  gOrnamentType.recordingDoc = nullptr;
  gOrnamentType.portBefore = nullptr;
  // The caller owns the picture from here: it must hand it to a graphic or kill it.
  return picture;
}

// EndRecord(scale): the recorded picture as the ornament's; nothing without BeginRecord.
int OrnamentEndRecord(ScriptState* L) {
  if (gOrnamentType.recording == nullptr) return 0;
  const double scale = OrnamentScaleArg(L, 2);
  OrnamentRef r;
  const bool found = OrnamentResolve(L, 1, &r);
  // Closed even when the ornament is gone: otherwise the document's port would stay current and
  // each later BeginRecord would be refused.
  PicHandle picture = OrnamentCloseRecording();
  const bool ok = found && OrnamentMark(r) != nullptr && picture != nullptr;
  // The picture goes before the gate can raise its message.
  if (!ok || IsEditionProtegee(r.doc, false)) {
    KillPicture(picture);
    // Called for its message about the protected document; the answer is 0 either way.
    if (ok) ScriptChangeScore(r.doc);
    lua_pushinteger(L, 0);
    return 1;
  }
  if (!ScriptChangeScore(r.doc)) {
    KillPicture(picture);
    lua_pushinteger(L, 0);
    return 1;
  }
  ObjetGraphique record{};
  record.kind = IsClassicPictureData(picture) ? 1 : 7;
  record.donnees = picture;
  OrnamentTakePicture(r, OrnamentMark(r), record, scale);
  lua_pushinteger(L, 1);
  return 1;
}

ScriptMethodRecord gOrnamentMethods[] = {
    {"Delete", OrnamentDelete, 0},
    {"GetPlayParams", OrnamentGetPlayParams, 0},
    {"SetPlayParams", OrnamentSetPlayParams, 0},
    {"AutoPosition", OrnamentAutoPosition, 0},
    {"AddPicture", OrnamentAddPicture, 0},
    {"BeginRecord", OrnamentBeginRecord, 0},
    {"EndRecord", OrnamentEndRecord, 0},
    {"", nullptr, 0},
};
void ResetOrnamentType() {
  // An open recording has to end before the fields are overwritten, since they hold the picture
  // and the port to return to.
  if (gOrnamentType.recording != nullptr) KillPicture(OrnamentCloseRecording());
  gOrnamentType = OrnamentTypeState{};
  ResetScriptMethodTags(gOrnamentMethods);
}
[[maybe_unused]] const bool kOrnamentTypeReset = RegisterStateReset(StateLayer::kUpper, ResetOrnamentType);

// The order must match the enum below: OrnamentFind returns a place in this table as the member's
// number, and the keyword list starts its writable part by the same numbers.
const char* const kOrnamentMembers[] = {
    "Next", "Previous", "Index", "Type", "Symbol", "Tag", "IsInvisible", "Origin", "AlongStemDirection",
    "LockedPosition", "XOffset", "YOffset", "XOffsetTablature", "YOffsetTablature", "Color", "Text", "Rotation",
    "Font", "Face", "Size", "IsPlayed", "SlideThickness", "SlideTension", "GraphicScale", "IsFramed", nullptr};
const char* const kOrnamentReadOnly[] = {"GraphRecord", nullptr};
// kOGraph comes last because it has no place in kOrnamentMembers: it follows IsFramed, number 24,
// as 25.
enum : int {
  kONext, kOPrevious, kOIndex, kOType, kOSymbol, kOTag, kOInvisible, kOOrigin, kOAlongStem, kOLocked, kOX, kOY,
  kOXTab, kOYTab, kOColor, kOText, kORotation, kOFont, kOFace, kOSize, kOPlayed, kOSlideThickness,
  kOSlideTension, kOGraphicScale, kOFramed, kOGraph
};

// Gives the enum number of the name, or -1, after which a read goes on to the methods.
int OrnamentFind(const char* key) {
  for (int i = 0; kOrnamentMembers[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kOrnamentMembers[i])) return i;
  return ScriptMemberIs(key, kOrnamentReadOnly[0]) ? kOGraph : -1;
}

// Takes a double so that GraphicScale keeps the fraction of its percentage.
int OrnamentPushInt(ScriptState* L, double v) {
  lua_pushnumber(L, v);
  return 1;
}

// Runs with a mark that exists, so r.index is 0 or more here. At the ends of the list, Next and
// Previous give no result.
int OrnamentRead(ScriptState* L, const OrnamentRef& r, const MarqueRecord& m, int member) {
  const bool text = m.Type == 99 || m.Type == 100 || m.Type == 112;
  switch (member) {
    case kONext:
      if (r.index + 1 >= OrnamentCount(r)) return 0;
      PushSymbolPart(L, gOrnamentType.tag, r.id, r.index + 1);
      return 1;
    case kOPrevious:
      if (r.index == 0) return 0;
      PushSymbolPart(L, gOrnamentType.tag, r.id, r.index - 1);
      return 1;
    case kOIndex: return OrnamentPushInt(L, r.index + 1);
    case kOType: return OrnamentPushInt(L, m.Type);
    case kOSymbol: PushScriptSymbol(L, r.staff, r.position); return 1;
    case kOTag: PushStoredString(L, m.Tag); return 1;
    case kOInvisible: return OrnamentPushInt(L, m.IsInvisible);
    case kOOrigin: return OrnamentPushInt(L, m.Origin);
    case kOAlongStem: return OrnamentPushInt(L, m.AlongStemDirection);
    case kOLocked: return OrnamentPushInt(L, m.LockedPosition);
    case kOX: return OrnamentPushInt(L, m.XOffset);
    case kOY: return OrnamentPushInt(L, m.YOffset);
    case kOXTab: return OrnamentPushInt(L, m.XOffsetTablature);
    case kOYTab: return OrnamentPushInt(L, m.YOffsetTablature);
    case kOColor: return OrnamentPushInt(L, m.Color);
    case kOText: {
      char copy[513];
      std::memcpy(copy, m.zone.texte, 512);
      // Marks of other types give an empty text: the zero goes to the first byte. For the three
      // text types it goes to byte 512, so a full field is still ended.
      copy[text ? 512 : 0] = 0;
      PushStoredString(L, copy);
      return 1;
    }
    case kORotation: return OrnamentPushInt(L, m.Rotation);
    case kOFont: {
      TextStyleRecord style{m.police, static_cast<uint8_t>(m.Face), m.Size, 0, 0, 0, 0};
      return ScriptReadTextStyle(L, style, 0);
    }
    case kOFace: {
      TextStyleRecord style{m.police, static_cast<uint8_t>(m.Face), m.Size, 0, 0, 0, 0};
      return ScriptReadTextStyle(L, style, 1);
    }
    case kOSize: return OrnamentPushInt(L, m.Size);
    case kOPlayed: return OrnamentPushInt(L, m.IsPlayed);
    case kOSlideThickness: return OrnamentPushInt(L, m.zone.p.SlideThickness);
    case kOSlideTension: return OrnamentPushInt(L, m.zone.p.SlideTension);
    case kOGraphicScale: return OrnamentPushInt(L, static_cast<double>(m.zone.p.GraphicScale) * 100.0);
    case kOGraph: return ScriptPushDocumentGraph(L, r.doc);
    // Stands for IsFramed; a new member without its own case would read that value.
    default: return OrnamentPushInt(L, m.IsFramed);
  }
}

// The caller has already passed ScriptChangeScore and kept out the read-only members, which would
// otherwise fall to the default case and write IsFramed.
void OrnamentWrite(ScriptState* L, MarqueRecord& m, int member) {
  const auto range = [&](int32_t lo, int32_t hi) { return GetIntArgInRange(L, lo, hi); };
  // The offsets are held in signed bytes: their range is what a byte keeps.
  const auto offset = [&] { return static_cast<int8_t>(range(-128, 127)); };
  switch (member) {
    case kOType: m.Type = static_cast<int16_t>(range(0, 32767)); break;
    case kOTag: CopyStringArg(L, m.Tag, 128); break;
    case kOInvisible: m.IsInvisible = static_cast<uint8_t>(range(0, 1)); break;
    case kOOrigin: m.Origin = static_cast<uint8_t>(range(0, 255)); break;
    case kOAlongStem: m.AlongStemDirection = GetBoolArg(L) ? 1 : 0; break;
    case kOLocked: m.LockedPosition = GetBoolArg(L) ? 1 : 0; break;
    case kOX: m.XOffset = offset(); break;
    case kOY: m.YOffset = offset(); break;
    case kOXTab: m.XOffsetTablature = offset(); break;
    case kOYTab: m.YOffsetTablature = offset(); break;
    case kOColor: m.Color = static_cast<int16_t>(range(0, 255)); break;
    case kOText:
      // Type 112 accepts an empty string, which clears its text, and ignores other values; the
      // remaining types ignore the assignment.
      if (m.Type == 99 || m.Type == 100) CopyConvertedStringArg(L, m.zone.texte, 512);
      else if (m.Type == 112 && GetPlainStringArg(L, 3)[0] == 0) m.zone.texte[0] = 0;
      break;
    // The remainder keeps the sign: 450 is stored as 90 and -450 as -90.
    case kORotation: m.Rotation = static_cast<int16_t>(GetIntArg(L, 3) % 360); break;
    // The style goes through a temporary record, and font and face are copied back; the size
    // changes through its own member.
    case kOFont: case kOFace: {
      TextStyleRecord style{m.police, static_cast<uint8_t>(m.Face), m.Size, 0, 0, 0, 0};
      ScriptWriteTextStyle(L, style, member == kOFont ? 0 : 1);
      m.police = style.font;
      m.Face = static_cast<int8_t>(style.face);
      break;
    }
    case kOSize: m.Size = static_cast<uint8_t>(range(0, 127)); break;
    case kOPlayed: m.IsPlayed = static_cast<uint8_t>(range(0, 1)); break;
    case kOSlideThickness: m.zone.p.SlideThickness = static_cast<int16_t>(range(1, 80)); break;
    case kOSlideTension: m.zone.p.SlideTension = static_cast<int16_t>(range(0, 100)); break;
    case kOGraphicScale:
      // Percent to factor: 50 is stored as 0.5, and the top of 200 gives 2.0, the same limit as in
      // OrnamentScaleArg. Marks that are not pictures ignore the assignment.
      if (m.Type == kOrnamentPicture) m.zone.p.GraphicScale = static_cast<float>(GetFloatArgInRange(L, 0.000001, 200.0) / 100.0);
      break;
    default: m.IsFramed = static_cast<uint8_t>(range(0, 1)); break;
  }
}
}  // namespace

// Least form: subsystem 35's element type over the ornaments of symbols (the bar-setting and rule
//   holders are refused as unknown embeddings): its members and its methods.
int VXGetValueOrnament(ScriptState* L) {
  if (lua_gettop(L) != 2 || !IsScriptElementObject(L, 1)) {
    ScriptError("VXGetValueOrnament bad param number");
    return 0;
  }
  OrnamentRef r;
  const bool found = OrnamentResolve(L, 1, &r);
  if (!r.knownHolder) {
    ScriptError("VXGetValueOrnament : Unknown embedding object for 'Ornament'");
    return 0;
  }
  // The symbol is gone or has no marks: no result and no message.
  if (!found) return 0;
  if (IsNumberArg(L, 2)) {
    const int32_t n = GetIntArg(L, 2);
    // A number selects from the whole list, not from a single ornament: 1 gives index 0, and 0 or
    // a number above the count gives nothing.
    if (r.index != -1 || n < 1 || n > OrnamentCount(r)) return 0;
    PushSymbolPart(L, gOrnamentType.tag, r.id, n - 1);
    return 1;
  }
  if (lua_type(L, 2) != LUA_TSTRING) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = OrnamentFind(key);
  if (member >= 0) {
    const MarqueRecord* m = OrnamentMark(r);
    if (m == nullptr) return 0;
    // Copied so that the values stay steady while OrnamentRead pushes its results.
    const MarqueRecord copy = *m;
    return OrnamentRead(L, r, copy, member);
  }
  // The method value carries the same three slots as the object, so a method resolves its ornament
  // from argument 1 in the same way.
  if (PushMethodFromTables(L, key, gOrnamentMethods, GetObjectSlot(L, 1, 0), GetObjectArg(L, 1, 1), GetObjectSlot(L, 1, 2)))
    return 1;
  ScriptError("Member '%s' is not part of 'Ornament' object type", key);
  return 0;
}

// Least form: subsystem 35's element type over the ornaments of symbols (the bar-setting and rule
//   holders are refused as unknown embeddings): its members and its methods.
int VXSetValueOrnament(ScriptState* L) {
  char key[kScriptMemberKeySize];
  // Read before the checks because their messages name the field.
  CopyScriptMemberKey(L, key);
  if (lua_gettop(L) != 3 || !IsScriptElementObject(L, 1)) {
    ScriptError("Deprecated 'Symbol' object for 'Ornament.%s'.", key);
    return 0;
  }
  OrnamentRef r;
  const bool found = OrnamentResolve(L, 1, &r);
  if (!r.knownHolder) {
    ScriptError("VXSetValueOrnament : Unknown embedding object for 'Ornament'");
    return 0;
  }
  MarqueRecord* m = found ? OrnamentMark(r) : nullptr;
  if (m == nullptr) {
    ScriptError("Deprecated 'Ornament' object for '%s' field.", key);
    return 0;
  }
  if (!ScriptChangeScore(r.doc)) return 0;
  const int member = OrnamentFind(key);
  // Type and the members after Symbol can be written, except GraphRecord. Next, Previous, Index
  // and Symbol fall through to the refusal, as does -1 for an unknown name.
  if (member == kOType || (member > kOSymbol && member != kOGraph)) {
    // Fetched again, since m was taken before ScriptChangeScore.
    OrnamentWrite(L, *OrnamentMark(r), member);
    if ((*r.staff)->score != nullptr) InvalideCalculsPartition((*r.staff)->score, 5);
    return 0;
  }
  // The last argument separates a known but read-only member from an unknown name.
  ScriptRefuseMemberWrite(gOrnamentType.tag, "Ornament", key, member >= 0);
  return 0;
}

// Least form: subsystem 35's element type over the ornaments of symbols (the bar-setting and rule
//   holders are refused as unknown embeddings): its members and its methods.
void RegisterTypeOrnament(ScriptState* state) {
  gOrnamentType.tag = NewScriptType(state, VXGetValueOrnament, VXSetValueOrnament);
  RegisterMethodTable(state, gOrnamentMethods);
}

int32_t ScriptTagOrnament() { return gOrnamentType.tag; }

void CollectKeywordsOrnament(ScriptState*) {
  static const char* const kType[] = {"Type", nullptr};
  // The writable names are Type and the tail of the member table from Tag on, the same set that
  // VXSetValueOrnament accepts; change both together.
  CollectScriptTypeKeywords({gOrnamentType.tag, {kOrnamentMembers, kOrnamentReadOnly}, {kType, kOrnamentMembers + kOSymbol + 1}, gOrnamentMethods, nullptr});
}
