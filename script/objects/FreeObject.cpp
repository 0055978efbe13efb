// The FreeObject script type (element objects: slot 0 the score document, slot 1 the index in the
// graphic-object list of its current score, -1 the whole list), resolved at every access.
#include <strings.h>

#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/drawing/ZonePartition.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/Vues.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/VueRecord.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreElements.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/TextStyles.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Gives scripts read and write access to a score's graphic objects through numbered members, and
// lets a script record drawing into one of them. A script object carries a document and an index,
// which FreeDocument turns into a FreeRef and FreeObjectOf into the record itself. Reads go from
// VXGetValueFreeObject through FreeFind to FreeRead, and writes from VXSetValueFreeObject through
// FreeWritable and ScriptChangeScore to FreeWrite. The shared state holds the type tag and one
// recording in progress, so BeginRecord must be followed by EndRecord, or by a reset, before
// another recording can start.
struct FreeObjectTypeState {
  int32_t tag = 0;
  // The one picture recording of the program and the port current when it began.
  PicHandle recording = nullptr;
  PortRecord* savedPort = nullptr;
};
FreeObjectTypeState gFreeObjectType;

// FreeFind returns a position in this list and the enum below gives that position its meaning, so
// both must keep the same order: "Type" is at 2, which is kFOType. The null pointer ends the list.
const char* const kFreeObjectReadable[] = {
    "Next", "Previous", "Type", "DontPrint", "Locked", "State", "Origin", "PageNumber", "OriginInPage", "Left",
    "Right", "Top", "Bottom", "IsForeground", "IsSelected", "Text", "TextStyle", "NoWrap", "IsEraseBackground",
    "Rotation", "Justify", "RelatedFileName", "EmbeddedScorePage", "EmbeddedScoreView", "Thickness", "Color",
    "ViewIndex", "GraphRecord", "Tag", nullptr};
// FreeWritable depends on kFONext and kFOPrevious standing before kFOType, so a new member placed
// ahead of kFOType would be read-only.
enum : int {
  kFONext, kFOPrevious, kFOType, kFODontPrint, kFOLocked, kFOState, kFOOrigin, kFOPage, kFOOriginInPage, kFOLeft,
  kFORight, kFOTop, kFOBottom, kFOForeground, kFOSelected, kFOText, kFOTextStyle, kFONoWrap, kFOErase, kFORotation,
  kFOJustify, kFOFile, kFOExcerptPage, kFOExcerptView, kFOThickness, kFOColor, kFOView, kFOGraph, kFOTag
};
// Bit of textStyle.face that carries the inverse of IsEraseBackground; writes mask it so that the
// other style bits in the same byte survive.
constexpr uint8_t kFreeObjectKeepBackground = 0x80;

struct FreeRef {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  int32_t index = -1;
};

// Fills r only as far as the document and its current score; the index is copied without a check,
// so callers that need the object must also test FreeObjectOf for null. When the result is false,
// r may be half filled and must not be used.
bool FreeDocument(ScriptState* L, int at, FreeRef* r) {
  if (!IsScriptElementObject(L, at)) return false;
  r->doc = static_cast<DocumentPartition*>(GetObjectArg(L, at, 0));
  if (r->doc == nullptr || IsScoreDocumentClosed(r->doc) || r->doc->currentScore == nullptr) return false;
  r->score = r->doc->currentScore;
  r->index = static_cast<int32_t>(GetObjectSlot(L, at, 1));
  return true;
}
// Looks the record up from the index at each call, so callers ask again after steps that may
// change the list rather than keep the pointer.
ObjetGraphiquePage* FreeObjectOf(const FreeRef& r) { return GetObjetGraphique(r.score, r.index); }

void FreePush(ScriptState* L, DocumentPartition* doc, int32_t index) {
  PushObjectTable(L, gFreeObjectType.tag, doc, static_cast<intptr_t>(index));
}
int FreeNumber(ScriptState* L, double v) {
  lua_pushnumber(L, v);
  return 1;
}

// The data replaced by a new handle of `size` bytes (cleared), the drawn image released.
bool FreeReplaceData(ObjetGraphiquePage* o, const void* bytes, size_t size) {
  // The new block is obtained before the old one is disposed, so a failed allocation leaves the
  // object with its former data.
  Handle h = IxelNewHandle(static_cast<int32_t>(size), 0x646F626C);  // 'dobl'
  if (h == nullptr) return false;
  if (bytes != nullptr) std::memcpy(*h, bytes, size);
  else std::memset(*h, 0, size);
  IxelDisposeHandle(o->data);
  o->data = h;
  // The drawn image was made from the old data and would otherwise go on showing it.
  LibereOffscreenObjetGraphique(o);
  return true;
}

// Returns the number of values pushed for Lua: 0 at either end of the list for Next and Previous,
// otherwise one. The caller has already checked that the object exists.
int FreeRead(ScriptState* L, const FreeRef& r, const ObjetGraphiquePage& o, int member) {
  switch (member) {
    case kFONext:
      if (r.index + 1 >= NbObjetsGraphiques(r.score)) return 0;
      FreePush(L, r.doc, r.index + 1);
      return 1;
    case kFOPrevious:
      if (r.index == 0) return 0;
      FreePush(L, r.doc, r.index - 1);
      return 1;
    case kFOType: return FreeNumber(L, static_cast<uint32_t>(o.kind));
    case kFODontPrint: return FreeNumber(L, o.hiddenInPreviews);
    case kFOLocked: return FreeNumber(L, o.locked);
    case kFOState: return FreeNumber(L, static_cast<uint32_t>(o.linkState));
    case kFOOrigin: return FreeNumber(L, o.pageMode);
    // Pages are stored from 0 and shown to scripts from 1, so stored page 0 reads as 1; the write
    // subtracts the same 1.
    case kFOPage: return FreeNumber(L, o.pageNumber + 1);
    case kFOOriginInPage: return FreeNumber(L, o.anchors);
    case kFOLeft: return FreeNumber(L, o.frame.left);
    case kFORight: return FreeNumber(L, o.frame.right);
    case kFOTop: return FreeNumber(L, o.frame.top);
    case kFOBottom: return FreeNumber(L, o.frame.bottom);
    case kFOForeground: return FreeNumber(L, o.behindMusic != 0 ? 0 : 1);
    case kFOSelected: return FreeNumber(L, o.selected);
    case kFOText: {
      const bool text = o.kind == ObjetTexte && o.data != nullptr && IxelGetHandleSize(o.data) > 0;
      if (!text) {
        lua_pushstring(L, "");
        return 1;
      }
      const size_t size = static_cast<size_t>(IxelGetHandleSize(o.data));
      const char* bytes = *o.data;
      // The length stops at the first zero byte or at the end of the block, so the terminator that
      // the Text write stores is not returned and a block without one is not overrun.
      lua_pushlstring(L, bytes, strnlen(bytes, size));
      return 1;
    }
    case kFOTextStyle: PushTextStyleCopy(L, o.textStyle); return 1;
    case kFOGraph: return ScriptPushDocumentGraph(L, r.doc);
    case kFONoWrap: return FreeNumber(L, o.option);
    case kFOErase: return FreeNumber(L, (o.textStyle.face & kFreeObjectKeepBackground) != 0 ? 0 : 1);
    case kFORotation: return FreeNumber(L, o.rotation);
    // The alignment byte is unsigned in the record, so -1 is held as 255; the cast to int8_t
    // brings back -1.
    case kFOJustify: return FreeNumber(L, static_cast<int8_t>(o.alignment));
    case kFOFile: {
      // A path of its own is whole; a bare name lies in the folder.
      if (std::memchr(o.filePath, '/', strnlen(o.filePath, sizeof o.filePath)) != nullptr) {
        lua_pushlstring(L, o.filePath, strnlen(o.filePath, sizeof o.filePath));
        return 1;
      }
      // Room for two paths, the slash that may be added and the closing zero. Folder "/a/b" with
      // name "c.png" gives "/a/b/c.png"; an empty folder adds no slash, so the bare name is
      // returned.
      char path[2 * kTailleCheminObjet + 2];
      const size_t folder = strnlen(o.folderPath, sizeof o.folderPath);
      std::memcpy(path, o.folderPath, folder);
      size_t at = folder;
      if (folder > 0 && path[folder - 1] != '/') path[at++] = '/';
      const size_t name = strnlen(o.filePath, sizeof o.filePath);
      std::memcpy(path + at, o.filePath, name);
      path[at + name] = 0;
      lua_pushstring(L, folder + name > 0 ? path : "");
      return 1;
    }
    case kFOExcerptPage: return FreeNumber(L, o.excerptPage + 1);
    // Stored -1 reads as 1 and stored 0 as 2; the write subtracts 2 to match.
    case kFOExcerptView: return FreeNumber(L, o.excerptView + 2);
    case kFOThickness: return FreeNumber(L, o.thickness);
    case kFOColor: return FreeNumber(L, o.colour);
    case kFOView:
      if (o.viewId <= 0) return FreeNumber(L, o.viewId);
      // A positive viewId identifies a view rather than giving its position, so the position is
      // looked up at each read; the view at index 0 reads as 2.
      return FreeNumber(L, 2 + GetIndexVueParId(r.doc, o.viewId));
    // Only kFOTag arrives here. The extra byte in the buffer guarantees a terminator even when the
    // name fills its whole field.
    default: {
      char tag[kTailleNomObjet + 1];
      std::memcpy(tag, o.name, kTailleNomObjet);
      tag[kTailleNomObjet] = 0;
      PushStoredString(L, tag);
      return 1;
    }
  }
}

// The picture format a file name's extension gives.
int32_t FreeFormatOfName(const char* name) {
  // The last dot counts and case is ignored: "a.b.PNG" gives 3. A name with no dot or an unlisted
  // extension gives 1.
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr) return 1;
  static const struct {
    const char* ext;
    int32_t format;
  } kFormats[] = {{"bmp", 2}, {"png", 3}, {"jpg", 4}, {"gif", 5}, {"tif", 6}, {"svg", 8}, {"fpct", 7}};
  for (const auto& f : kFormats)
    if (strcasecmp(dot + 1, f.ext) == 0) return f.format;
  return 1;
}

// The folder and the whole path are kept, as the program's own picture choice keeps them; the
// content is then read again from the file.
void FreeWriteFile(ScriptState* L, const FreeRef& r, ObjetGraphiquePage& o) {
  // For "/a/b/c.png" the folder becomes "/a/b" and filePath keeps the whole "/a/b/c.png", which
  // FreeRead recognises by its slash. For "c.png" the folder stays empty.
  const char* path = GetStringArg(L, 3);
  const char* slash = std::strrchr(path, '/');
  const size_t folder = slash != nullptr ? static_cast<size_t>(slash - path) : 0;
  // Both fields are cleared first, and the copies stop one byte short of the end, so a path that
  // is too long is cut but still terminated.
  std::memset(o.folderPath, 0, sizeof o.folderPath);
  std::memset(o.filePath, 0, sizeof o.filePath);
  std::memcpy(o.folderPath, path, folder < sizeof o.folderPath - 1 ? folder : sizeof o.folderPath - 1);
  std::strncpy(o.filePath, path, sizeof o.filePath - 1);
  // Only the part after the last slash is passed on, so a dot in a folder name cannot be taken for
  // an extension: "/a.b/c" gives 1.
  o.pictureFormat = FreeFormatOfName(slash != nullptr ? slash + 1 : path);
  LibereOffscreenObjetGraphique(&o);
  // The reload works from the record found by index, so the paths and the format must be set
  // before it.
  RechargeObjetGraphique(r.score, r.index);
}

// Maps the script's number to a stored value: 0 stays 0, 1 becomes -1, and from 2 upwards it names
// a view, 2 being the view at index 0.
void FreeWriteView(ScriptState* L, const FreeRef& r, ObjetGraphiquePage& o) {
  const int32_t n = GetIntArgInRange(L, 0, 32000);
  if (n <= 1) {
    o.viewId = n == 0 ? 0 : -1;
    return;
  }
  // With three views the accepted numbers run up to 4, which is the view at index 2; 5 reports an
  // error and leaves viewId unchanged.
  if (n > CountViews(r.doc) + 1) {
    ScriptError("Impossible to set view #%ld in a free text object : view index out of range.", static_cast<long>(n));
    return;
  }
  const VueRecord* view = GetViewRecord(r.doc, static_cast<int16_t>(n - 2));
  if (view != nullptr) o.viewId = view->id;
}

// Dereferences the object without a test, so it may be called only after VXSetValueFreeObject has
// found the object and ScriptChangeScore has agreed. The value to store is the third Lua argument.
void FreeWrite(ScriptState* L, const FreeRef& r, int member) {
  ObjetGraphiquePage& o = *FreeObjectOf(r);
  const auto range = [&](int32_t lo, int32_t hi) { return GetIntArgInRange(L, lo, hi); };
  const auto flag = [&] { return static_cast<uint8_t>(GetBoolArg(L) != 0 ? 1 : 0); };
  switch (member) {
    case kFOType:
      o.kind = range(0, 21);
      // Content of the former kind is not carried over: one zero byte replaces it, so an object
      // turned into text reads as an empty string.
      FreeReplaceData(&o, nullptr, 1);
      break;
    case kFODontPrint: o.hiddenInPreviews = flag(); break;
    case kFOLocked: o.locked = flag(); break;
    case kFOOrigin: o.pageMode = range(0, 8); break;
    case kFOPage: o.pageNumber = static_cast<int16_t>(range(1, 9999) - 1); break;
    case kFOOriginInPage: o.anchors = range(0, 3); break;
    case kFOLeft: o.frame.left = static_cast<int16_t>(GetIntArg(L, 3)); break;
    case kFORight: o.frame.right = static_cast<int16_t>(GetIntArg(L, 3)); break;
    case kFOTop: o.frame.top = static_cast<int16_t>(GetIntArg(L, 3)); break;
    case kFOBottom: o.frame.bottom = static_cast<int16_t>(GetIntArg(L, 3)); break;
    case kFOForeground: o.behindMusic = flag() != 0 ? 0 : 1; break;
    case kFOSelected: o.selected = flag(); break;
    case kFOText: {
      size_t length = 0;
      // lua_isstring also accepts numbers, which lua_tolstring converts; any other value stores an
      // empty text. The length + 1 below copies the terminator too, so even an empty text has a
      // block of one byte.
      const char* text = lua_isstring(L, 3) ? lua_tolstring(L, 3, &length) : "";
      FreeReplaceData(&o, text, length + 1);
      break;
    }
    case kFONoWrap: o.option = flag(); break;
    case kFOErase:
      if (flag() != 0) o.textStyle.face = static_cast<uint8_t>(o.textStyle.face & ~kFreeObjectKeepBackground);
      else o.textStyle.face = static_cast<uint8_t>(o.textStyle.face | kFreeObjectKeepBackground);
      break;
    case kFORotation:
      // The remainder keeps the sign: 450 becomes 90 and -90 stays -90. The drawn image is
      // released next because it shows the old angle.
      o.rotation = static_cast<int16_t>(GetIntArg(L, 3) % 360);
      LibereOffscreenObjetGraphique(&o);
      break;
    case kFOJustify: o.alignment = static_cast<uint8_t>(static_cast<int8_t>(range(-1, 1))); break;
    case kFOFile: FreeWriteFile(L, r, o); break;
    case kFOExcerptPage: o.excerptPage = static_cast<int16_t>(range(1, 9999) - 1); break;
    case kFOExcerptView: o.excerptView = static_cast<int16_t>(range(1, 9999) - 2); break;
    case kFOThickness: o.thickness = static_cast<int16_t>(range(1, 100)); break;
    case kFOColor: o.colour = static_cast<int16_t>(range(0, 255)); break;
    case kFOView: FreeWriteView(L, r, o); break;
    // Tag is the one writable member without a case of its own; a new writable member needs a
    // case, or its value would overwrite the name.
    default: CopyStringArg(L, o.name, kTailleNomObjet); break;
  }
}

// Answers 0 whether or not something was deleted. Script objects already handed out keep their
// index, and nothing here renumbers them.
int FreeDelete(ScriptState* L) {
  FreeRef r;
  if (lua_gettop(L) == 1 && FreeDocument(L, 1, &r) && ScriptChangeScore(r.doc) && FreeObjectOf(r) != nullptr)
    SupprimeObjetGraphique(r.score, r.index);
  return FreeNumber(L, 0);
}

// Takes the object, a width and a height, and answers 1 when recording has started, or 0 on a
// wrong argument count, an unusable document or a recording already running. The object is not
// remembered: the picture goes to whichever one EndRecord is called on.
int FreeBeginRecord(ScriptState* L) {
  FreeRef r;
  if (lua_gettop(L) != 3 || gFreeObjectType.recording != nullptr || !FreeDocument(L, 1, &r)) return FreeNumber(L, 0);
  Rect frame{};
  SetRect(&frame, 0, 0, static_cast<int16_t>(GetIntArg(L, 2)), static_cast<int16_t>(GetIntArg(L, 3)));
  // The port has to be saved before SetPortDocument changes the current one; it is put back at
  // once if the picture cannot be started.
  gFreeObjectType.savedPort = CurrentPort();
  SetPortDocument(r.doc);
  gFreeObjectType.recording = StartPicture(&frame);
  if (gFreeObjectType.recording == nullptr) SetPort(gFreeObjectType.savedPort);
  return FreeNumber(L, gFreeObjectType.recording != nullptr ? 1 : 0);
}

// EndRecord(): the recording ends; the picture becomes the object's data, or is disposed when
// the object is gone.
int FreeEndRecord(ScriptState* L) {
  if (gFreeObjectType.recording == nullptr) return 0;
  FreeRef r;
  // The recording must be closed even when the document can no longer be reached, so the result is
  // kept for later instead of returning here.
  const bool found = FreeDocument(L, 1, &r);
  if (found) SetPortDocument(r.doc);
  EndPictureRecording();
  SetPort(gFreeObjectType.savedPort);
  PicHandle picture = gFreeObjectType.recording;
  // The shared state is cleared before the early return below, so a new BeginRecord is possible
  // even when this picture is thrown away. From here the local variable owns the picture.
  gFreeObjectType.recording = nullptr;
  gFreeObjectType.savedPort = nullptr;
  ObjetGraphiquePage* o = found && ScriptChangeScore(r.doc) ? FreeObjectOf(r) : nullptr;
  if (o == nullptr) {
    IxelDisposeHandle(reinterpret_cast<Handle>(picture));
    return 0;
  }
  // Format 7 is the one FreeFormatOfName gives for "fpct"; a classic picture is converted in place
  // and marked 1 instead.
  int32_t format = 7;
  if (IsClassicPicture(picture)) {
    ConvertPictToStandardV2(picture, 0);
    format = 1;
  }
  // Looked up afresh after the conversion, so the earlier pointer is not relied on.
  o = FreeObjectOf(r);
  IxelDisposeHandle(o->data);
  // Ownership of the picture passes to the object, which is why it is not disposed on this path.
  o->data = reinterpret_cast<Handle>(picture);
  LibereOffscreenObjetGraphique(o);
  o->kind = ObjetImage;
  o->pictureFormat = format;
  return 0;
}

// The row with an empty name ends the table. The tags of its methods are cleared by
// ResetFreeObjectType, so the table cannot be const.
ScriptMethodRecord gFreeObjectMethods[] = {
    {"Delete", FreeDelete, 0},
    {"BeginRecord", FreeBeginRecord, 0},
    {"EndRecord", FreeEndRecord, 0},
    {"", nullptr, 0},
};
void ResetFreeObjectType() {
  // A recording left in progress is ended and disposed, its port restored.
  if (gFreeObjectType.recording != nullptr) {
    // The recording is ended while its port is still current, then the port is restored, and only
    // then is the picture disposed. The assignment that follows also clears the tag, so
    // RegisterTypeFreeObject must run again before objects are pushed.
    EndPictureRecording();
    SetPort(gFreeObjectType.savedPort);
    IxelDisposeHandle(reinterpret_cast<Handle>(gFreeObjectType.recording));
  }
  gFreeObjectType = FreeObjectTypeState{};
  ResetScriptMethodTags(gFreeObjectMethods);
}
// The initialiser registers the reset during static initialisation; the variable itself is not
// read.
[[maybe_unused]] const bool kFreeObjectTypeReset = RegisterStateReset(StateLayer::kUpper, ResetFreeObjectType);

int FreeFind(const char* key) { return ScriptFindMember(kFreeObjectReadable, key); }
// Next, Previous, State, TextStyle and GraphRecord are refused. The kWritable list in
// CollectKeywordsFreeObject names the members accepted here and must change along with this test.
bool FreeWritable(int member) {
  return member >= kFOType && member != kFOState && member != kFOTextStyle && member != kFOGraph;
}
}  // namespace

// A number selects an object from the list and a string names a member or method of a single
// object. Members are tried before methods, so a member would hide a method of the same name.
int VXGetValueFreeObject(ScriptState* L) {
  if (lua_gettop(L) != 2) {
    ScriptError("VXGetValueFreeObject bad param number");
    return 0;
  }
  FreeRef r;
  const bool found = FreeDocument(L, 1, &r);
  // lua_type is used because it does not convert: the string "1" is treated as a member name, not
  // as an index.
  if (found && lua_type(L, 2) == LUA_TNUMBER) {
    const int32_t n = GetIntArg(L, 2);
    // Only the whole list, index -1, can be indexed, and it counts from 1: list[1] is the object
    // at index 0. A number out of range yields no value and no error message.
    if (r.index != -1 || n < 1 || n > NbObjetsGraphiques(r.score)) return 0;
    FreePush(L, r.doc, n - 1);
    return 1;
  }
  if (!found || lua_type(L, 2) != LUA_TSTRING || FreeObjectOf(r) == nullptr) {
    ScriptError("Deprecated 'FreeObject' object");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = FreeFind(key);
  if (member >= 0) return FreeRead(L, r, *FreeObjectOf(r), member);
  if (PushMethodFromTables(L, key, gFreeObjectMethods, r.doc, static_cast<intptr_t>(r.index))) return 1;
  ScriptError("Member '%s' is not part of 'FreeObject' object type", key);
  return 0;
}

int VXSetValueFreeObject(ScriptState* L) {
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  if (lua_gettop(L) != 3) {
    ScriptError("Field '%s' : deprecated 'FreeObject' object.", key);
    return 0;
  }
  FreeRef r;
  if (!FreeDocument(L, 1, &r) || FreeObjectOf(r) == nullptr) {
    ScriptError("Deprecated 'FreeObject' object");
    return 0;
  }
  // Comes after the object check and before FreeWrite, so nothing is modified when the score
  // change is refused; the assignment then ends without a message.
  if (!ScriptChangeScore(r.doc)) return 0;
  const int member = FreeFind(key);
  if (member >= 0 && FreeWritable(member)) {
    FreeWrite(L, r, member);
    return 0;
  }
  // The last argument tells a member that exists but is read-only from a name that is unknown.
  ScriptRefuseMemberWrite(gFreeObjectType.tag, "FreeObject", key, member >= 0);
  return 0;
}

void RegisterTypeFreeObject(ScriptState* state) {
  // The tag must be set before FreePush is used, since every pushed object carries it.
  gFreeObjectType.tag = NewScriptType(state, VXGetValueFreeObject, VXSetValueFreeObject);
  RegisterMethodTable(state, gFreeObjectMethods);
}

int32_t ScriptTagFreeObject() { return gFreeObjectType.tag; }

void CollectKeywordsFreeObject(ScriptState*) {
  static const char* const kWritable[] = {
      "Type", "DontPrint", "Locked", "Origin", "PageNumber", "OriginInPage", "Left", "Right", "Top", "Bottom",
      "IsForeground", "IsSelected", "Text", "Justify", "EmbeddedScorePage", "EmbeddedScoreView", "Thickness", "Color",
      "Rotation", "NoWrap", "IsEraseBackground", "RelatedFileName", "ViewIndex", "Tag", nullptr};
  CollectScriptTypeKeywords({gFreeObjectType.tag, {kFreeObjectReadable}, {kWritable}, gFreeObjectMethods, nullptr});
}

// NewFreeObject(kind): a graphic object of the kind appended to the document's current score.
int ScriptNewFreeObject(ScriptState* L, DocumentPartition* doc) {
  if (lua_gettop(L) != 2 || doc == nullptr || doc->currentScore == nullptr || !ScriptChangeScore(doc)) return 0;
  const int32_t index = AjouteObjetGraphique(doc, GetIntArg(L, 2));
  if (index < 0) return 0;
  FreePush(L, doc, index);
  return 1;
}
