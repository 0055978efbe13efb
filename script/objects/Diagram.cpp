// The Diagram script type (element objects: slot 0 the embedding, null, a staff or a score, slot 1
// a signed index): a diagram placed on a staff (index from 0), the staff's collection (-1), an
// entry of the global chord library (-1 to -9999 of a staff or a score, from 0 without
// embedding) or of a staff's or a score's own chord list (-10000 and below). A chord-list entry
// is read and written through an expanded working copy.
#include <cstring>
#include <utility>

#include <lua5.1/lua.hpp>

#include "engine/layout/BarGeometry.h"
#include "engine/chords/Chords.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/diagrams/DoigtesDiagrammes.h"
#include "engine/diagrams/Manches.h"
#include "engine/editing/RectsObjets.h"
#include "engine/layout/Zoom.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreElements.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "workspace/Workspace.h"

namespace {
// The tag is 0 until RegisterTypeDiagram runs. ScriptTagDiagram hands it to the chord-list
// functions, whose objects are thus of this same type.
struct DiagramTypeState {
  int32_t tag = 0;
};
DiagramTypeState gDiagramType;

// Has to agree with ScriptDiagramListCode, which builds the codes that DiagramResolve takes apart
// with this constant.
constexpr int32_t kDiagramLocal = -10000;
constexpr int32_t kDiagramMaxArea = 1612638720;
const char* const kDiagramReadable[] = {
    "Next", "Previous", "Index", "ChordNumber", "IsLocal", "ChordName", "NumberOfStrings", "AreaLeft", "AreaRight",
    "AreaLeftAbsolutePixel", "AreaRightAbsolutePixel", "AreaTop", "AreaBottom", "FingerColor", "LineColor",
    "TextColor", "IsFixedScale", "FirstCase", "StringValue", "NumberOfFingers", nullptr};
// The values are positions in kDiagramReadable and must keep its order. DiagramWritable also
// relies on it, since it accepts a whole range.
enum : int {
  kDgNext, kDgPrevious, kDgIndex, kDgChordNumber, kDgLocal, kDgName, kDgStrings, kDgLeft, kDgRight, kDgLeftPixel,
  kDgRightPixel, kDgTop, kDgBottom, kDgFingerColor, kDgLineColor, kDgTextColor, kDgFixedScale, kDgFirstCase,
  kDgStringValue, kDgFingers
};

// Where the record lives, which decides how it is read and stored: kPlaced goes through the
// staff's diagrams, the three list kinds through packed AccordRecord entries, and kNone and
// kCollection have no record of their own.
enum class DiagramStore { kNone, kPlaced, kCollection, kGlobal, kStaffList, kScoreList };
// For an object on a staff both `staff` and `score` are set; for one on a score just `score`;
// without embedding neither, and `doc` is null too. `index` stays as the script object holds it,
// while `entry` is the position worked out from it.
struct DiagramRef {
  DiagramStore store = DiagramStore::kNone;
  PorteeHandle staff = nullptr;
  PartitionHandle score = nullptr;
  DocumentPartition* doc = nullptr;
  int32_t index = 0;  // the slot's index
  int32_t entry = -1; // the list entry or placed diagram
};

// The open document holding the score; null when none does.
DocumentPartition* DiagramScoreDocument(const void* score) {
  constexpr int32_t kDiagramMaxDocuments = 512;
  DocumentPartition* open[kDiagramMaxDocuments];
  // Scores are compared by address, so a pointer to a score that has gone can be passed in without
  // being followed.
  const int32_t count = DocumentsOuverts(open, kDiagramMaxDocuments);
  for (int32_t d = 0; d < count && d < kDiagramMaxDocuments; ++d)
    for (int16_t s = 0; s < open[d]->scoreCount; ++s)
      if (open[d]->scores != nullptr && open[d]->scores[s] == score) return open[d];
  return nullptr;
}

// What the object at `at` designates; store kNone when its embedding is gone.
DiagramRef DiagramResolve(ScriptState* L, int at) {
  DiagramRef r;
  if (!IsScriptElementObject(L, at)) return r;
  void* embedding = GetObjectArg(L, at, 0);
  r.index = static_cast<int32_t>(GetObjectSlot(L, at, 1));
  // Without embedding the index counts library entries upwards from 0, and negative ones designate
  // nothing.
  if (embedding == nullptr) {
    r.store = r.index >= 0 ? DiagramStore::kGlobal : DiagramStore::kNone;
    r.entry = r.index;
    return r;
  }
  auto staff = static_cast<PorteeHandle>(embedding);
  // The object does not say whether its embedding is a staff or a score. The address is looked up
  // among the staves first and then among the scores, and it is followed only once one of them has
  // claimed it.
  if ((r.doc = FindScriptStaffDocument(staff)) != nullptr) {
    r.staff = staff;
    r.score = (*staff)->score;
    if (r.index >= 0) r.store = DiagramStore::kPlaced;
    else if (r.index == -1) r.store = DiagramStore::kCollection;
    else if (r.index > kDiagramLocal) r.store = DiagramStore::kGlobal;
    else r.store = DiagramStore::kStaffList;
    // Turns the signed index into a position: 3 stays 3, -5 is library entry 5 and -10002 is entry
    // 2 of the staff's own list.
    r.entry = r.index >= 0 ? r.index : r.index > kDiagramLocal ? -r.index : -r.index + kDiagramLocal;
    return r;
  }
  if ((r.doc = DiagramScoreDocument(embedding)) != nullptr) {
    r.score = static_cast<PartitionHandle>(embedding);
    // A score has no placed diagrams, so a positive index is refused. From 0 down to -9999 it is a
    // library entry, and -10000 or below an entry of the score's list.
    r.store = r.index <= kDiagramLocal ? DiagramStore::kScoreList : r.index <= 0 ? DiagramStore::kGlobal : DiagramStore::kNone;
    r.entry = r.index <= kDiagramLocal ? -r.index + kDiagramLocal : -r.index;
  }
  return r;
}

// Null for the stores that have no packed list, which makes DiagramListEntry fail for them without
// a separate test.
Handle DiagramList(const DiagramRef& r) {
  switch (r.store) {
    case DiagramStore::kGlobal: return GetListeAccords();
    case DiagramStore::kStaffList: return (*r.staff)->staffChords;
    case DiagramStore::kScoreList: return (*r.score)->fichier.chordDiagrams;
    default: return nullptr;
  }
}
// The result points into the list's block and must be fetched again after a call that can resize
// it. Null means no list or a position outside it.
AccordRecord* DiagramListEntry(const DiagramRef& r) {
  Handle list = DiagramList(r);
  if (list == nullptr || r.entry < 0 || r.entry >= GetNbAccords(list)) return nullptr;
  return reinterpret_cast<AccordRecord*>(*list) + r.entry;
}

// The diagram as a working copy; false when the record does not exist.
bool DiagramCopy(const DiagramRef& r, DiagrammePortee* out) {
  if (r.store == DiagramStore::kPlaced) {
    const DiagrammePortee* d = GetDiagrammePorteeObjet(r.staff, static_cast<int16_t>(r.entry));
    if (d == nullptr) return false;
    *out = *d;
    return true;
  }
  const AccordRecord* a = DiagramListEntry(r);
  if (a == nullptr) return false;
  // Cleared first so that a field DecompacteAccord does not fill reads as 0 and not as leftover
  // memory.
  std::memset(out, 0, sizeof *out);
  DecompacteAccord(*a, out);
  return true;
}
// The working copy stored back (its identity key recomputed).
void DiagramStoreBack(const DiagramRef& r, DiagrammePortee& d) {
  // The key is computed from the finished copy, so it has to come after the last change and before
  // either way of storing.
  d.key = SignatureDiagramme(d);
  if (r.store == DiagramStore::kPlaced) {
    if (DiagrammePortee* p = GetDiagrammePorteeObjet(r.staff, static_cast<int16_t>(r.entry))) *p = d;
    return;
  }
  if (AccordRecord* a = DiagramListEntry(r)) {
    const AccordRecord packed = CompacteAccord(d);
    // The packed fields are copied one by one and not as a whole record, so fields that are not
    // listed, such as the preferred flag, keep their value in the list.
    std::memcpy(a->frets, packed.frets, sizeof a->frets);
    a->key = packed.key;
    a->chord = packed.chord;
    a->firstFret = packed.firstFret;
    a->NumberOfFingers = packed.NumberOfFingers;
    std::memcpy(a->fingers, packed.fingers, sizeof a->fingers);
  }
}

// The number of strings, or -1 when the diagram names a neck that GetNbCordesNeck does not know.
// Neck 0 skips that test. Callers have to check for the negative value or use it just as a loop
// bound.
int32_t DiagramStrings(const DiagrammePortee& d) {
  const AccordRecord a = CompacteAccord(d);
  return d.chord.neck != 0 && GetNbCordesNeck(d.chord.neck) < 0 ? -1 : GetNbCordesDiagramme(&a);
}

void DiagramPush(ScriptState* L, const void* embedding, int32_t index) {
  PushObjectTable(L, gDiagramType.tag, embedding, static_cast<intptr_t>(index));
}
// The staff goes first, because a reference on a staff also carries the score and would otherwise
// be taken for one on the score.
const void* DiagramEmbedding(const DiagramRef& r) {
  return r.staff != nullptr ? static_cast<const void*>(r.staff) : static_cast<const void*>(r.score);
}
int DiagramNumber(ScriptState* L, double v) {
  lua_pushnumber(L, v);
  return 1;
}

int DiagramReadPixel(ScriptState* L, const DiagramRef& r, int member) {
  // Only a placed diagram has a rectangle in the score's view; for list entries the pixel members
  // return nothing.
  if (r.store != DiagramStore::kPlaced || r.score == nullptr) return 0;
  LongRect rect{};
  GetRectDiagramme(r.doc, r.staff, static_cast<int16_t>(r.entry), &rect);
  return DiagramNumber(L, ViewUnitsToPoints(r.score, member == kDgLeftPixel ? rect.left : rect.right));
}

int DiagramRead(ScriptState* L, const DiagramRef& r, const DiagrammePortee& d, int member) {
  const bool placed = r.store == DiagramStore::kPlaced;
  switch (member) {
    case kDgNext:
      // Next exists for placed diagrams alone and stops at the last one.
      if (!placed || r.entry + 1 >= NbDiagrammes(r.staff)) return 0;
      DiagramPush(L, r.staff, r.entry + 1);
      return 1;
    case kDgPrevious:
      // The test is on the signed index, so Previous works for placed diagrams and for library
      // entries without embedding. Index 0 and the negative codes return nothing.
      if (r.index <= 0) return 0;
      DiagramPush(L, DiagramEmbedding(r), r.index - 1);
      return 1;
    case kDgIndex: return r.index >= 0 ? DiagramNumber(L, r.index + 1) : 0;
    case kDgChordNumber: return DiagramNumber(L, d.ChordNumber);
    case kDgLocal: return DiagramNumber(L, r.index <= kDiagramLocal ? 1 : 0);
    case kDgName: {
      char name[sizeof d.chord.name + 1];
      std::memcpy(name, d.chord.name, sizeof d.chord.name);
      name[sizeof d.chord.name] = 0;
      PushStoredString(L, name);
      return 1;
    }
    case kDgStrings: return DiagramNumber(L, DiagramStrings(d));
    case kDgLeft:
    case kDgRight: {
      const int32_t stored = member == kDgLeft ? d.AreaLeft : d.AreaRight;
      // Without a fixed scale the stored edge already is a time and is returned unchanged.
      if (d.IsFixedScale == 0) return DiagramNumber(L, stored);
      // A fixed-scale area is kept in 1/32 points: a time through the score's view.
      if (r.score == nullptr) {
        ScriptError("Impossible to get area for this chord diagram");
        return 0;
      }
      // A stored 640 stands for 20 points. It is converted to view units first, and the factor 32
      // is taken out before the result is turned into a time.
      return DiagramNumber(L, PixelToTime(r.score, PointsToViewUnits(r.score, stored) / 32));
    }
    case kDgLeftPixel: case kDgRightPixel: return DiagramReadPixel(L, r, member);
    case kDgTop: return DiagramNumber(L, d.AreaTop);
    case kDgBottom: return DiagramNumber(L, d.AreaBottom);
    case kDgFingerColor: return DiagramNumber(L, d.FingerColor);
    case kDgLineColor: return DiagramNumber(L, d.LineColor);
    case kDgTextColor: return DiagramNumber(L, d.TextColor);
    case kDgFixedScale: return DiagramNumber(L, d.IsFixedScale != 0 ? 1 : 0);
    // The byte is stored unsigned but read as signed, so 255 comes out as -1.
    case kDgFirstCase: return DiagramNumber(L, static_cast<int8_t>(d.firstCase));
    case kDgStringValue: {
      const AccordRecord a = CompacteAccord(d);
      const int32_t strings = DiagramStrings(d);
      // Room for six characters and the closing zero. With an unknown neck the string count is -1,
      // the loop does not run and the text is empty.
      char text[7] = {};
      for (int32_t i = 0; i < strings && i < 6; ++i) {
        const int32_t fret = GetCaseCordeAccord(&a, i);
        // One character for each string: X when it is not played and ? for a fret of 10 or more,
        // which would need two digits. Frets -1, 3, 2, 0, 1, 0 give X32010.
        text[i] = fret < 0 ? 'X' : fret >= 10 ? '?' : static_cast<char>('0' + fret);
      }
      lua_pushstring(L, text);
      return 1;
    }
    default: return DiagramNumber(L, d.NumberOfFingers);
  }
}

void DiagramWritePixel(ScriptState* L, const DiagramRef& r, int member) {
  if (r.store != DiagramStore::kPlaced || r.score == nullptr) return;
  // The current rectangle is read first, so changing one edge and storing it back keeps the other
  // three.
  LongRect rect{};
  GetRectDiagramme(r.doc, r.staff, static_cast<int16_t>(r.entry), &rect);
  (member == kDgLeftPixel ? rect.left : rect.right) = PointsToViewUnits(r.score, GetIntArgInRange(L, 0, kDiagramMaxArea));
  SetRectDiagramme(r.staff, static_cast<int16_t>(r.entry), &rect);
}

void DiagramWrite(ScriptState* L, DiagrammePortee& d, int member) {
  const auto colour = [&] { return static_cast<uint8_t>(GetIntArgInRange(L, 0, 255)); };
  switch (member) {
    case kDgChordNumber: d.ChordNumber = static_cast<int16_t>(GetIntArgInRange(L, 0, 10)); break;
    case kDgName: {
      char name[sizeof d.chord.name];
      CopyStringArg(L, name, sizeof name);
      std::memcpy(d.chord.name, name, sizeof name);
      break;
    }
    case kDgLeft: d.AreaLeft = GetIntArgInRange(L, 0, kDiagramMaxArea); break;
    case kDgRight: d.AreaRight = GetIntArgInRange(L, 0, kDiagramMaxArea); break;
    case kDgTop: d.AreaTop = GetIntArgInRange(L, -500, 500); break;
    case kDgBottom: d.AreaBottom = GetIntArgInRange(L, -500, 500); break;
    case kDgFingerColor: d.FingerColor = colour(); break;
    case kDgLineColor: d.LineColor = colour(); break;
    case kDgTextColor: d.TextColor = colour(); break;
    case kDgFixedScale: d.IsFixedScale = GetBoolArg(L) != 0 ? 1 : 0; break;
    case kDgStringValue: {
      char text[250];
      CopyStringArg(L, text, sizeof text);
      // The text is applied to a packed copy, and just the strings, the first fret and the fingers
      // come back from it. Name, area and colours of the working copy are not disturbed.
      AccordRecord a = CompacteAccord(d);
      TexteVersDiagramme(text, &a);
      std::memcpy(d.strings, a.frets, sizeof d.strings);
      d.firstCase = a.firstFret;
      d.NumberOfFingers = a.NumberOfFingers;
      std::memcpy(d.fingers, a.fingers, sizeof d.fingers);
      break;
    }
    // FirstCase is what remains here: VXSetValueDiagram lets in writable members only and handles
    // the two pixel edges before this function is called.
    default: d.firstCase = static_cast<uint8_t>(GetIntArgInRange(L, 0, 64)); break;
  }
}

int DiagramDelete(ScriptState* L) {
  const DiagramRef r = lua_gettop(L) == 1 ? DiagramResolve(L, 1) : DiagramRef{};
  // A placed diagram resolves for any index from 0 up, so the bound has to be checked here before
  // the deletion.
  const bool placed = r.store == DiagramStore::kPlaced && r.entry < NbDiagrammes(r.staff);
  const bool local = r.store == DiagramStore::kStaffList && DiagramListEntry(r) != nullptr;
  if ((!placed && !local) || !ScriptChangeScore(r.doc)) return DiagramNumber(L, 0);
  if (placed) SupprimeDiagramme(r.staff, static_cast<int16_t>(r.entry));
  else DeleteAccord((*r.staff)->staffChords, r.entry);
  return DiagramNumber(L, placed ? 1 : 0);
}

int DiagramEdit(ScriptState* L) {
  const DiagramRef r = lua_gettop(L) == 1 ? DiagramResolve(L, 1) : DiagramRef{};
  // Only a diagram placed on a staff can be edited; a library or list entry returns 0 before
  // ScriptChangeScore is asked.
  if (r.store != DiagramStore::kPlaced || r.score == nullptr || r.entry >= NbDiagrammes(r.staff) || !ScriptChangeScore(r.doc))
    return DiagramNumber(L, 0);
  return DiagramNumber(L, EditeDiagrammeAccord(r.score, r.staff, static_cast<int16_t>(r.entry)) ? 1 : 0);
}

// GetFinger(n): case + 1 and the first and last strings counted from 1; three 0 for an unused one.
int DiagramGetFinger(ScriptState* L) {
  // A wrong number of values leaves an empty reference of store kNone, so DiagramCopy fails and
  // one test covers both cases.
  const DiagramRef r = lua_gettop(L) == 2 ? DiagramResolve(L, 1) : DiagramRef{};
  DiagrammePortee d;
  if (!DiagramCopy(r, &d)) return 0;
  const int32_t strings = DiagramStrings(d);
  const int32_t n = GetIntArg(L, 2);
  // The range check on n protects the access to the fingers array below, which is made even for a
  // finger that is not in use.
  if (strings < 0 || n < 1 || n > kDoigtsDiagramme) return 0;
  const bool used = n <= d.NumberOfFingers;
  const DoigtAccord& f = d.fingers[n - 1];
  // The bytes hold the case from 0 and the first and last string, counted from the opposite side
  // to the script's numbers. The direction turns round, so the stored last string gives the first
  // result: with 6 strings, bytes 2, 0, 5 return 3, 1, 6.
  lua_pushnumber(L, used ? f.bytes[0] + 1 : 0);
  lua_pushnumber(L, used ? strings - f.bytes[2] : 0);
  lua_pushnumber(L, used ? strings - f.bytes[1] : 0);
  return 3;
}

int DiagramGetFingerNumberForString(ScriptState* L) {
  const DiagramRef r = lua_gettop(L) == 2 ? DiagramResolve(L, 1) : DiagramRef{};
  DiagrammePortee d;
  if (!DiagramCopy(r, &d)) return 0;
  const int32_t strings = DiagramStrings(d);
  const int32_t n = GetIntArg(L, 2);
  // Strings are stored in the reverse of the script's order: with 6 strings, string 1 is at 5 and
  // string 6 at 0. The test below also keeps the position within 0 to 5.
  const int32_t at = strings - n;
  if (n < 1 || n > strings || at < 0 || at > 5) return 0;
  const char text[2] = {static_cast<char>(d.strings[at]), 0};
  lua_pushstring(L, text);
  return 1;
}

// GetCellFromString(n): the fret of string n and the pitch it sounds; -1, -1 for a string not
// played, -2, -1 for a bad call.
int DiagramGetCellFromString(ScriptState* L) {
  const DiagramRef r = lua_gettop(L) == 2 ? DiagramResolve(L, 1) : DiagramRef{};
  DiagrammePortee d;
  const bool found = DiagramCopy(r, &d);
  const int32_t strings = found ? DiagramStrings(d) : -1;
  const int32_t n = GetIntArg(L, 2);
  const NeckRecord* neck = found ? GetNeck(GetIndexNeck(d.chord.neck)) : nullptr;
  // The neck has its own count of strings, so the position is checked against it too before the
  // neck's tuning is read.
  if (!found || strings < 0 || n < 1 || n > strings || neck == nullptr || strings - n >= neck->stringCount) {
    lua_pushnumber(L, -2);
    lua_pushnumber(L, -1);
    return 2;
  }
  const AccordRecord a = CompacteAccord(d);
  const int32_t fret = GetCaseCordeAccord(&a, strings - n);
  lua_pushnumber(L, fret < 0 ? -1 : fret);
  // The pitch is the open string's pitch plus the fret: an open pitch of 64 at fret 3 gives 67.
  lua_pushnumber(L, fret < 0 ? -1 : fret + neck->strings[strings - n].Pch);
  return 2;
}

// AddFinger(case, string [, last]): a finger on an entry of a chord list changed in place; 1, or 0.
int DiagramAddFinger(ScriptState* L) {
  const int n = lua_gettop(L);
  const DiagramRef r = n >= 3 ? DiagramResolve(L, 1) : DiagramRef{};
  // Reached through a staff and below -1, the entry is in the staff's own list or in the library;
  // placed diagrams and the collection object are excluded.
  AccordRecord* a = r.staff != nullptr && r.index < -1 ? DiagramListEntry(r) : nullptr;
  const int32_t strings = a != nullptr && (a->chord.neck == 0 || GetNbCordesNeck(a->chord.neck) >= 0) ? GetNbCordesDiagramme(a) : -1;
  // A fifth finger is refused: the count must be 3 or less for the new one to be added.
  if (a == nullptr || strings < 0 || a->NumberOfFingers > 3 || !ScriptChangeScore(r.doc)) return DiagramNumber(L, 0);
  // Looked up again so that no pointer obtained before ScriptChangeScore is used after it.
  a = DiagramListEntry(r);
  if (a == nullptr) return DiagramNumber(L, 0);
  int32_t fingerCase = GetIntArg(L, 2) - 1;
  // The script's case numbers 1 to 65 become 0 to 64, and anything outside is moved to the nearer
  // end.
  fingerCase = fingerCase < 0 ? 0 : fingerCase > 64 ? 64 : fingerCase;
  // The string numbers are turned into stored positions, which reverses their order, hence the
  // swap. With 6 strings, strings 1 to 5 give 5 and 1, swapped to 1 and 5. Without a last string
  // the finger covers just one.
  int32_t first = strings - GetIntArg(L, 3);
  int32_t last = strings - (n >= 4 ? GetIntArg(L, 4) : GetIntArg(L, 3));
  if (last < first) std::swap(first, last);
  // The clamping follows the swap, since only then is `first` the smaller position.
  if (first < 0) first = 0;
  if (last >= strings) last = strings - 1;
  DoigtAccord& f = a->fingers[a->NumberOfFingers];
  f.bytes[0] = static_cast<uint8_t>(fingerCase);
  f.bytes[1] = static_cast<uint8_t>(first);
  f.bytes[2] = static_cast<uint8_t>(last);
  ++a->NumberOfFingers;
  // The key is recomputed after the finger and the count are in place, because it is derived from
  // the record.
  a->key = SignatureAccord(a);
  return DiagramNumber(L, 1);
}

int DiagramClearFingers(ScriptState* L) {
  const DiagramRef r = lua_gettop(L) == 1 ? DiagramResolve(L, 1) : DiagramRef{};
  AccordRecord* a = r.staff != nullptr && r.index < -1 ? DiagramListEntry(r) : nullptr;
  if (a == nullptr || !ScriptChangeScore(r.doc)) return 0;
  a = DiagramListEntry(r);
  if (a == nullptr) return 0;
  // Frets, first fret and fingers are emptied, while the chord's neck and name stay. The key is
  // then recomputed to match.
  std::memset(a->frets, 0, sizeof a->frets);
  a->firstFret = 0;
  a->NumberOfFingers = 0;
  std::memset(a->fingers, 0, sizeof a->fingers);
  a->key = SignatureAccord(a);
  return 0;
}

// Duplicate([score [, staff]]): a copy in the destination's own chord list.
int DiagramDuplicate(ScriptState* L) {
  const int n = lua_gettop(L);
  const DiagramRef r = DiagramResolve(L, 1);
  DiagrammePortee d;
  // The source is copied out before the destination list grows, as both may be the same list.
  if (!DiagramCopy(r, &d) || (r.store == DiagramStore::kScoreList && r.index >= 0)) return 0;
  PorteeHandle staff = nullptr;
  PartitionHandle score = nullptr;
  DocumentPartition* doc = nullptr;
  // A staff in argument 3 wins over a score in argument 2, of which the current score is used.
  // With neither, the copy goes to the source's own staff, so an entry of a score or of the plain
  // library needs an explicit destination.
  if (n >= 3 && VSTag(L, 3) == ScriptTagStaff()) {
    staff = static_cast<PorteeHandle>(VSToPointer(L, 3));
    doc = FindScriptStaffDocument(staff);
  } else if (n >= 2 && VSTag(L, 2) == ScriptTagScore()) {
    doc = static_cast<DocumentPartition*>(VSToPointer(L, 2));
    // The document pointer comes from the script, so it is checked for being closed before its
    // current score is read.
    if (doc != nullptr && !IsScoreDocumentClosed(doc)) score = doc->currentScore;
  } else if (r.staff != nullptr) {
    staff = r.staff;
    doc = r.doc;
  }
  if ((staff == nullptr && score == nullptr) || doc == nullptr || !ScriptChangeScore(doc)) return 0;
  // The address of the field is passed, not the handle, so that a list that does not exist yet can
  // be created in place.
  Handle* list = staff != nullptr ? &(*staff)->staffChords : &(*score)->fichier.chordDiagrams;
  const int32_t at = GetNbAccordsAlloue(list);
  if (at < 0 || *list == nullptr) return 0;
  d.key = SignatureDiagramme(d);
  reinterpret_cast<AccordRecord*>(**list)[at] = CompacteAccord(d);
  // The new object designates the copy: position 4 is pushed as -10004.
  DiagramPush(L, staff != nullptr ? static_cast<const void*>(staff) : static_cast<const void*>(score), kDiagramLocal - at);
  return 1;
}

ScriptMethodRecord gDiagramMethods[] = {
    {"Delete", DiagramDelete, 0},
    {"Edit", DiagramEdit, 0},
    {"GetFinger", DiagramGetFinger, 0},
    {"GetFingerNumberForString", DiagramGetFingerNumberForString, 0},
    {"GetCellFromString", DiagramGetCellFromString, 0},
    {"AddFinger", DiagramAddFinger, 0},
    {"ClearFingers", DiagramClearFingers, 0},
    {"Duplicate", DiagramDuplicate, 0},
    {"", nullptr, 0},
};
void ResetDiagramType() {
  gDiagramType = DiagramTypeState{};
  ResetScriptMethodTags(gDiagramMethods);
}
[[maybe_unused]] const bool kDiagramTypeReset = RegisterStateReset(StateLayer::kUpper, ResetDiagramType);

int DiagramFind(const char* key) { return ScriptFindMember(kDiagramReadable, key); }
bool DiagramWritable(int member) {
  // The range takes every member from the left pixel edge to StringValue, so a member added
  // between them in the enum becomes writable.
  return member == kDgChordNumber || member == kDgName || member == kDgLeft || member == kDgRight ||
         (member >= kDgLeftPixel && member <= kDgStringValue);
}
}  // namespace

int VXGetValueDiagram(ScriptState* L) {
  if (lua_gettop(L) != 2) {
    ScriptError("VXGetValueDiagram bad param number");
    return 0;
  }
  DiagramRef r = DiagramResolve(L, 1);
  // On the collection a number picks a placed diagram, counted from 1. A string is a member name
  // and is read from entry 0 of the library, so that there is a record to answer from; the index
  // stays -1, and Index and Previous return nothing.
  if (r.store == DiagramStore::kCollection) {
    if (lua_type(L, 2) == LUA_TNUMBER) {
      const int32_t n = GetIntArg(L, 2);
      if (n < 1 || n > NbDiagrammes(r.staff)) return 0;
      DiagramPush(L, r.staff, n - 1);
      return 1;
    }
    r.store = DiagramStore::kGlobal;
    r.entry = 0;
  }
  DiagrammePortee d;
  if (lua_type(L, 2) != LUA_TSTRING || !DiagramCopy(r, &d)) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = DiagramFind(key);
  if (member >= 0) return DiagramRead(L, r, d, member);
  if (PushMethodFromTables(L, key, gDiagramMethods, GetObjectArg(L, 1, 0), GetObjectSlot(L, 1, 1))) return 1;
  ScriptError("Member '%s' is not part of 'Diagram' object type", key);
  return 0;
}

int VXSetValueDiagram(ScriptState* L) {
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  // Entries without embedding belong to the shared library and cannot be changed. This test comes
  // before the count of values, so its message takes precedence.
  if (IsScriptElementObject(L, 1) && GetObjectArg(L, 1, 0) == nullptr) {
    ScriptError("'%s' cannot be used on a diagram belonging to a global database", key);
    return 0;
  }
  if (lua_gettop(L) != 3) {
    ScriptError("Field '%s' : deprecated 'Diagram' object.", key);
    return 0;
  }
  const DiagramRef r = DiagramResolve(L, 1);
  // Codes between -1 and -9999 on a staff are its collection and the library entries seen through
  // it, which are refused in the same way.
  if (r.staff != nullptr && r.index < 0 && r.index > kDiagramLocal) {
    ScriptError("'%s' cannot be used on a diagram belonging to a global database, duplicate it using diagram.Duplicate()", key);
    return 0;
  }
  DiagrammePortee d;
  if (!DiagramCopy(r, &d)) return 0;
  const int member = DiagramFind(key);
  if (member >= 0 && DiagramWritable(member)) {
    if (r.store != DiagramStore::kPlaced && r.store != DiagramStore::kGlobal && !ScriptChangeScore(r.doc)) return 0;
    if (r.store == DiagramStore::kPlaced && !ScriptChangeScore(r.doc)) return 0;
    // The pixel edges are written straight to the staff's diagram. The working copy must not be
    // stored afterwards, as it still holds the former area and would undo the move.
    if (member == kDgLeftPixel || member == kDgRightPixel) {
      DiagramWritePixel(L, r, member);
      return 0;
    }
    if ((member == kDgLeft || member == kDgRight) && d.IsFixedScale != 0) {
      // A fixed-scale area moves the placed diagram's drawn edge to the time's place.
      if (r.store != DiagramStore::kPlaced || r.score == nullptr) return 0;
      LongRect rect{};
      GetRectDiagramme(r.doc, r.staff, static_cast<int16_t>(r.entry), &rect);
      (member == kDgLeft ? rect.left : rect.right) = TimeToPixel(r.score, GetIntArgInRange(L, 0, kDiagramMaxArea));
      SetRectDiagramme(r.staff, static_cast<int16_t>(r.entry), &rect);
      return 0;
    }
    // Ordinary members are changed in the copy, which is then stored as a whole with a new key.
    DiagramWrite(L, d, member);
    DiagramStoreBack(r, d);
    return 0;
  }
  ScriptRefuseMemberWrite(gDiagramType.tag, "Diagram", key, member >= 0);
  return 0;
}

void RegisterTypeDiagram(ScriptState* state) {
  gDiagramType.tag = NewScriptType(state, VXGetValueDiagram, VXSetValueDiagram);
  RegisterMethodTable(state, gDiagramMethods);
}

int32_t ScriptTagDiagram() { return gDiagramType.tag; }

void CollectKeywordsDiagram(ScriptState*) {
  // These names are the ones DiagramWritable accepts, so the two have to be changed together.
  static const char* const kWritable[] = {"ChordNumber", "ChordName", "AreaLeft", "AreaRight", "AreaLeftAbsolutePixel",
                                          "AreaRightAbsolutePixel", "AreaTop", "AreaBottom", "FingerColor", "LineColor",
                                          "TextColor", "IsFixedScale", "FirstCase", "StringValue", nullptr};
  CollectScriptTypeKeywords({gDiagramType.tag, {kDiagramReadable}, {kWritable}, gDiagramMethods, nullptr});
}

void ScriptPushStaffDiagram(ScriptState* state, PorteeHandle staff, int32_t index) { DiagramPush(state, staff, index); }

// AddDiagram([time [, vertical]]): a cleared diagram placed on the staff, a half note long and 20
// points high.
int ScriptStaffAddDiagram(ScriptState* L) {
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, 1));
  DocumentPartition* doc = FindScriptStaffDocument(staff);
  if (doc == nullptr) return 0;
  const int n = lua_gettop(L);
  // Held in 64 bits so that adding the length or the height cannot overflow. A negative time is
  // moved to 0.
  int64_t time = n >= 2 ? GetIntArg(L, 2) : 0;
  if (time < 0) time = 0;
  const int64_t top = n >= 3 ? GetIntArg(L, 3) : 0;
  if (!ScriptChangeScore(doc)) return 0;
  const int16_t index = AjouteDiagramme(staff);
  // Failure of either step, a negative index or a null record, returns nothing and leaves no
  // Diagram object on the stack.
  DiagrammePortee* d = index >= 0 ? GetDiagrammePorteeObjet(staff, index) : nullptr;
  if (d == nullptr) return 0;
  // Brings the 64-bit sums back into the 32-bit fields: a time of 2147483647 plus 80640 is stored
  // as 2147483647 and does not wrap to a negative edge.
  const auto held = [](int64_t v) { return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v); };
  d->AreaLeft = held(time);
  d->AreaRight = held(time + 80640);
  d->AreaTop = held(top);
  d->AreaBottom = held(top + 20);
  DiagramPush(L, staff, index);
  return 1;
}
