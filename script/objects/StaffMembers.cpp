// The Staff type's members of titles, bar numbering and drawing: a table of the plain fields
// and the members with their own reading or writing.
#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include <lua5.1/lua.hpp>

#include "engine/drawing/ObjetGraphique.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/links/LigaturesAuto.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/BandesPortees.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptColours.h"
#include "script/objects/StaffMembers.h"
#include "script/objects/TextStyles.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/resources/IxelResources.h"

namespace {
// Gives scripts access to a staff's members by name. A name is looked up first in a table that
// describes plain fields of the staff record by offset, width and kind, then in a list of names
// whose index picks a case in a read switch and a write switch. Reading pushes a Lua value and
// gives the result count; writing takes its value from argument 3. The keyword collection and the
// name test walk the same two lists.
enum class StaffKind : uint8_t { kFlag, kInt, kDegrees, kHide };

// A member stored in one field of the staff's record.
struct StaffField {
  const char* name;
  // Counted in bytes from the start of PorteeRecord, even for a member of a nested settings
  // struct, because the accessors add it to the dereferenced handle.
  size_t offset;
  // In bytes; the accessors test for 1 and 2 and treat other values as 4.
  uint8_t width;
  bool isSigned;
  StaffKind kind;
  // Limits for written kInt values. The other kinds convert in their own way, but a negative lo
  // also makes a one-byte field read as signed.
  int32_t lo, hi;
};

#define STAFF_F(member) (offsetof(PorteeRecord, fichier) + offsetof(ReglagesFichierPortee, member))
#define STAFF_B(member) (offsetof(PorteeRecord, barNumbering) + offsetof(ReglagesNumerotationMesures, member))
// Width and sign come from the member's declaration, so a changed type in ReglagesFichierPortee
// carries over to its row. The barNumbering rows state theirs by hand and must be changed together
// with ReglagesNumerotationMesures.
#define STAFF_SIZE_F(member) static_cast<uint8_t>(sizeof(ReglagesFichierPortee::member))
#define STAFF_SIGNED_F(member) std::is_signed_v<decltype(ReglagesFichierPortee::member)>
#define STAFF_ROW(name, member, kind, lo, hi) {name, STAFF_F(member), STAFF_SIZE_F(member), STAFF_SIGNED_F(member), kind, lo, hi}
const StaffField kStaffFields[] = {
    STAFF_ROW("TitleAlignment", TitleAlignment, StaffKind::kInt, -1, 1),
    STAFF_ROW("TitleOrigin", TitleOrigin, StaffKind::kInt, -1, 1),
    STAFF_ROW("TitleRotation", TitleRotation, StaffKind::kDegrees, 0, 0),
    STAFF_ROW("TitleXOffset", TitleXOffset, StaffKind::kInt, -1000, 1000),
    STAFF_ROW("TitleYOffset", TitleYOffset, StaffKind::kInt, -1000, 1000),
    STAFF_ROW("ShortTitleRotation", ShortTitleRotation, StaffKind::kDegrees, 0, 0),
    STAFF_ROW("ShortTitleXOffset", ShortTitleXOffset, StaffKind::kInt, -1000, 1000),
    STAFF_ROW("ShortTitleYOffset", ShortTitleYOffset, StaffKind::kInt, -1000, 1000),
    STAFF_ROW("TitlePrintMode", TitlePrintMode, StaffKind::kInt, 0, 2),
    {"BarNumberingType", STAFF_B(type), 4, true, StaffKind::kInt, 0, 2},
    {"BarNumberingFirstBar", STAFF_B(firstBar), 2, true, StaffKind::kInt, 1, 10000},
    {"BarNumberingOffset", STAFF_B(offset), 2, true, StaffKind::kInt, -10000, 10000},
    {"IsBarNumberingStartPage", STAFF_B(startPage), 1, false, StaffKind::kFlag, 0, 1},
    {"BarNumberingPlaceToPlace", STAFF_B(placeToPlace), 2, true, StaffKind::kInt, 1, 10000},
    {"IsBarNumberingFrame", STAFF_B(frame), 1, false, StaffKind::kFlag, 0, 1},
    {"IsBarNumberingAfterKey", STAFF_B(afterKey), 1, false, StaffKind::kFlag, 0, 1},
    {"IsDisplayOnlyIfFirstStaffOfGroup", STAFF_B(onlyFirstOfGroup), 1, false, StaffKind::kFlag, 0, 1},
    STAFF_ROW("LedgerLineSize", LedgerLineSize, StaffKind::kInt, 0, 20),
    STAFF_ROW("LowerBarlineLimit", LowerBarlineLimit, StaffKind::kInt, -20, 25),
    STAFF_ROW("UpperBarlineLimit", UpperBarlineLimit, StaffKind::kInt, -20, 25),
    STAFF_ROW("IsHideBarlines", IsHideBarlines, StaffKind::kFlag, 0, 1),
    STAFF_ROW("IsDrawLeftLimit", IsDrawLeftLimit, StaffKind::kFlag, 0, 1),
    STAFF_ROW("IsDrawRightLimit", IsDrawRightLimit, StaffKind::kFlag, 0, 1),
    STAFF_ROW("DiagramColor", DiagramColor, StaffKind::kInt, 0, 255),
    STAFF_ROW("SymbolDefaultSize", SymbolDefaultSize, StaffKind::kInt, 10, 200),
    STAFF_ROW("ShapeNoteType", ShapeNoteType, StaffKind::kInt, 0, 5),
    STAFF_ROW("IsUncutNotes", IsUncutNotes, StaffKind::kFlag, 0, 1),
    STAFF_ROW("IsHideRests", IsHideRests, StaffKind::kFlag, 0, 1),
    STAFF_ROW("IsDisplayWholeRests", IsDisplayWholeRests, StaffKind::kFlag, 0, 1),
    STAFF_ROW("IsRestCentered", IsRestCentered, StaffKind::kFlag, 0, 1),
    STAFF_ROW("GhostRestsDisplayMode", GhostRestsDisplayMode, StaffKind::kInt, 0, 3),
    STAFF_ROW("IsDrawOrnaments", IsDrawOrnaments, StaffKind::kFlag, 0, 1),
    STAFF_ROW("IsNoteBeamAligned", IsNoteBeamAligned, StaffKind::kFlag, 0, 1),
    STAFF_ROW("IsGraceNoteStemsAligned", IsGraceNoteStemsAligned, StaffKind::kFlag, 0, 1),
    STAFF_ROW("MaximumBeamTilt", MaximumBeamTilt, StaffKind::kInt, 0, 100),
    STAFF_ROW("BeamThickness", BeamThickness, StaffKind::kInt, 1, 31),
    STAFF_ROW("BeamGap", BeamGap, StaffKind::kInt, 1, 7),
    STAFF_ROW("SecondaryBeamMaxSize", SecondaryBeamMaxSize, StaffKind::kInt, 0, 100),
    STAFF_ROW("UnbreakableSpaceSlurWidth", UnbreakableSpaceSlurWidth, StaffKind::kInt, 0, 16),
    STAFF_ROW("IsStemCenteredOnHead", IsStemCenteredOnHead, StaffKind::kFlag, 0, 1),
    STAFF_ROW("BeamFlag", BeamFlag, StaffKind::kFlag, 0, 1),
    STAFF_ROW("IsHideLyric", IsHideLyric, StaffKind::kHide, 0, 1),
    STAFF_ROW("IsHideChord", IsHideChord, StaffKind::kHide, 0, 1),
    STAFF_ROW("IsHideText", IsHideText, StaffKind::kHide, 0, 1),
    STAFF_ROW("IsHideChordDiagram", IsHideChordDiagram, StaffKind::kHide, 0, 1),
    STAFF_ROW("IsHideGraphic", IsHideGraphic, StaffKind::kHide, 0, 1),
    STAFF_ROW("IsHideDynamic", IsHideDynamic, StaffKind::kHide, 0, 1),
    STAFF_ROW("IsHideFXProcessor", IsHideFXProcessor, StaffKind::kHide, 0, 1),
};
#undef STAFF_ROW
#undef STAFF_SIGNED_F
#undef STAFF_SIZE_F
#undef STAFF_B
#undef STAFF_F
constexpr int kStaffFieldCount = static_cast<int>(sizeof kStaffFields / sizeof kStaffFields[0]);

// The members with their own reading or writing, after the table's.
const char* const kStaffOwnMembers[] = {
    "ShortTitle", "TitleFont", "TitleFace", "TitleRGBColor", "TitleSize", "ShortTitleFont", "ShortTitleFace",
    "ShortTitleRGBColor", "ShortTitleSize", "BarNumberingFont", "BarNumberingFace", "BarNumberingRGBColor",
    "BarNumberingSize", "BarNumberingPrefix", "BarNumberingYPosition", "Height", "BaseLine", "LineSpacing", "Lines",
    "BackgroundColor", "LineColor", "BreakSymbolColor", "SymbolDefaultColor", "IsGhostRestsDisplayedAsWholeRests",
    "CharSet", "DefaultStemDirection", "NumberOfPictures", "Pictures", "FirstPicture", "LastPicture", "GroupsMargin", nullptr};
// The order must be that of kStaffOwnMembers, since an index in that array is used directly as one
// of these values: "Height" is entry 15 and kHeight is 15. Two more rules hang on it: the parts of
// a text style stay together as font, face, colour, size, and the read-only names from
// kNumberOfPictures to kGroupsMargin stay in one run.
enum : int {
  kShortTitle, kTitleFont, kTitleFace, kTitleRGBColor, kTitleSize, kShortTitleFont, kShortTitleFace,
  kShortTitleRGBColor, kShortTitleSize, kBarFont, kBarFace, kBarRGBColor, kBarSize, kBarPrefix, kBarYPosition,
  kHeight, kBaseLine, kLineSpacing, kLines, kBackgroundColor, kLineColor, kBreakSymbolColor, kSymbolDefaultColor,
  kGhostAsWhole, kCharSet, kDefaultStemDirection, kNumberOfPictures, kPictures, kFirstPicture, kLastPicture, kGroupsMargin
};

// A one-byte field with a negative lower limit is read as signed whatever its declared type: with
// lo at -1, a stored 0xFF gives -1 and not 255. Wider fields go by their sign flag alone.
int32_t StaffFieldGet(PorteeHandle staff, const StaffField& f) {
  return ScriptStaffFieldGet(staff, f.offset, f.width, f.isSigned || (f.width == 1 && f.lo < 0));
}
// No sign is needed, as cutting a value to the field's width gives the same bytes for signed and
// unsigned fields.
void StaffFieldSet(PorteeHandle staff, const StaffField& f, int32_t v) { ScriptStaffFieldSet(staff, f.offset, f.width, v); }

int StaffPushText(ScriptState* L, const char* text) {
  PushStoredString(L, text);
  return 1;
}
int StaffPushInt(ScriptState* L, int32_t v) {
  lua_pushinteger(L, v);
  return 1;
}
int StaffPushHex(ScriptState* L, const RGBColor& c) {
  char hex[8];
  ColorToHexString(&c, hex);
  lua_pushstring(L, hex);
  return 1;
}

// The record holds an RGB colour and no palette index, so the index is worked out again at each
// read.
int StaffPushPalette(ScriptState* L, const RGBColor& c) { return StaffPushInt(L, RGBToIndex(&c)); }
// Stores the RGB colour found for an index from 0 to 255; setFlag tells whether the option is
// switched on as well.
void StaffWritePalette(ScriptState* L, CouleurOptionPortee& option, bool setFlag) {
  RGBColor c{};
  GetPaletteColor(static_cast<int16_t>(GetIntArgInRange(L, 0, 255)), &c);
  option.color = c;
  if (setFlag) option.enabled = 1;
}

// m is an index into kStaffOwnMembers. The result is the count of pushed values, 0 when
// ScriptStaffNeedsScore refuses the staff.
int StaffReadOwn(ScriptState* L, PorteeHandle staff, int m) {
  PorteeRecord* p = *staff;
  switch (m) {
    case kShortTitle: return StaffPushText(L, p->shortName);
    case kTitleFont: case kTitleFace: case kTitleRGBColor: case kTitleSize:
      // The difference is the style part, 0 to 3: kTitleRGBColor - kTitleFont is 2, the colour.
      return ScriptReadTextStyle(L, p->fichier.titleStyle, m - kTitleFont);
    case kShortTitleFont: case kShortTitleFace: case kShortTitleRGBColor: case kShortTitleSize:
      return ScriptReadTextStyle(L, p->fichier.shortTitleStyle, m - kShortTitleFont);
    case kBarFont: case kBarFace: case kBarRGBColor: case kBarSize: return ScriptReadTextStyle(L, p->fichier.barNumberStyle, m - kBarFont);
    case kBarPrefix: {
      // The prefix is a single byte in the record, so a terminator is added to make a string; a
      // prefix of 0 gives an empty one.
      const char text[2] = {static_cast<char>(p->barNumbering.prefix), 0};
      return StaffPushText(L, text);
    }
    case kBarYPosition: return StaffPushInt(L, p->barNumbering.yPosition);
    case kHeight: return StaffPushInt(L, p->staffHeight);
    case kBaseLine: return StaffPushInt(L, p->baseLine);
    case kLineSpacing:
      if (!ScriptStaffNeedsScore(staff, "LineSpacing")) return 0;
      return StaffPushInt(L, ViewUnitsToPoints(p->score, p->lineSpacing));
    case kLines: {
      char text[17];
      for (int i = 0; i < 16; ++i) text[i] = p->lineVisible[i] != 0 ? 'X' : '.';
      text[16] = 0;
      lua_pushstring(L, text);
      return 1;
    }
    case kBackgroundColor:
      // With the option off, white is reported whatever colour the record still holds.
      if (p->fichier.BackgroundColor.enabled == 0) return StaffPushText(L, "FFFFFF");
      return StaffPushHex(L, p->fichier.BackgroundColor.color);
    case kLineColor: return StaffPushPalette(L, p->fichier.LineColor.color);
    case kBreakSymbolColor: return StaffPushPalette(L, p->fichier.BreakSymbolColor.color);
    case kSymbolDefaultColor: return StaffPushPalette(L, p->fichier.SymbolDefaultColor.color);
    case kGhostAsWhole: return StaffPushInt(L, 0);
    case kCharSet: return StaffPushText(L, p->fichier.CharSet);
    case kDefaultStemDirection: return StaffPushInt(L, p->fichier.DefaultStemDirection);
    case kNumberOfPictures: return StaffPushInt(L, NbGraphiquesPortee(staff));
    case kPictures: return ScriptPushStaffPicture(L, staff, -1);
    case kFirstPicture: return ScriptPushStaffPicture(L, staff, 0);
    case kLastPicture: return ScriptPushStaffPicture(L, staff, NbGraphiquesPortee(staff) - 1);
    case kGroupsMargin: {
      // 2, or what the groups over the staff need: their offset and their sign's width.
      if (!ScriptStaffNeedsScore(staff, "GroupsMargin")) return 0;
      // Takes the largest need among the groups whose range holds this staff, both ends included.
      // If one has offset 4 and Symbol 0 (4 + 12 = 16) and another has offset 0 and Symbol 1 (6),
      // the answer is 16.
      int32_t margin = 2;
      for (int16_t i = 0; i < NbGroupesPortees((*p->score)->staffGroups); ++i) {
        const GroupePortees* g = GetGroupePortees(p->score, i);
        if (g->StaffBegin <= p->index && g->StaffEnd >= p->index)
          margin = std::max<int32_t>(margin, g->HorizontalOffset + (g->Symbol == 0 ? 12 : 6));
      }
      return StaffPushInt(L, margin);
    }
    default: return 0;
  }
}

// Height and BaseLine: the band's setters take screen units at the zoom of the score's view.
void StaffWriteBand(PorteeHandle staff, bool height, int32_t v) {
  PartitionHandle score = (*staff)->score;
  // Kept for the last line to put back, since SetZoomFromView changes the resolution the
  // conversion uses. A return added in between would leave the view's zoom in force.
  const int16_t zoom = GetZoomResolution();
  SetZoomFromView(score);
  if (height) {
    // The setter gets v in screen units, then the field is set to v itself, so rounding in the
    // conversion does not decide the stored height. The adjusting and metrics calls come after,
    // with the field already at v.
    SetHauteurPortee(staff, DocToScreen(v));
    (*staff)->staffHeight = static_cast<int16_t>(v);
    AjusteHauteurPortee(staff);
    RecalculeMetriquesPortees(score);
  } else {
    SetLigneBasePortee(staff, DocToScreen(v));
    (*staff)->baseLine = static_cast<int16_t>(v);
  }
  InvalideCalculsPartition(score, 2);
  SetZoomResolution(zoom);
}

void StaffWriteOwn(ScriptState* L, PorteeHandle staff, int m) {
  PorteeRecord* p = *staff;
  switch (m) {
    case kShortTitle: CopyStringArg(L, p->shortName, sizeof p->shortName); break;
    case kTitleFont: case kTitleFace: case kTitleRGBColor: case kTitleSize:
      ScriptWriteTextStyle(L, p->fichier.titleStyle, m - kTitleFont);
      break;
    case kShortTitleFont: case kShortTitleFace: case kShortTitleRGBColor: case kShortTitleSize:
      ScriptWriteTextStyle(L, p->fichier.shortTitleStyle, m - kShortTitleFont);
      break;
    case kBarFont: case kBarFace: case kBarRGBColor: case kBarSize: ScriptWriteTextStyle(L, p->fichier.barNumberStyle, m - kBarFont); break;
    case kBarPrefix:
      // Keeps the first byte alone: "No" stores N. A number changes nothing, as its Lua type is
      // not string.
      if (lua_type(L, 3) == LUA_TSTRING) p->barNumbering.prefix = static_cast<uint8_t>(GetRawStringArg(L, 3)[0]);
      break;
    // The upper limit is the present staff height, so a script wanting a larger position must
    // raise Height first. The same holds for BaseLine.
    case kBarYPosition: p->barNumbering.yPosition = static_cast<int16_t>(GetIntArgInRange(L, 0, p->staffHeight)); break;
    case kHeight:
      if (ScriptStaffNeedsScore(staff, "Height (W)")) StaffWriteBand(staff, true, GetIntArgInRange(L, 0, 1000));
      break;
    case kBaseLine:
      if (ScriptStaffNeedsScore(staff, "BaseLine (W)")) StaffWriteBand(staff, false, GetIntArgInRange(L, 0, p->staffHeight));
      break;
    case kLines: {
      // Tested before lua_tolstring, which would turn a number on the stack into a string in
      // place.
      if (lua_type(L, 3) != LUA_TSTRING) break;
      size_t n = 0;
      const char* text = lua_tolstring(L, 3, &n);
      for (size_t i = 0; i < 16; ++i) p->lineVisible[i] = i < n && (text[i] == 'X' || text[i] == 'x') ? 1 : 0;
      break;
    }
    case kBackgroundColor: {
      if (lua_type(L, 3) != LUA_TSTRING) break;
      const char* text = GetPlainStringArg(L, 3);
      uint16_t r = 0, g = 0, b = 0;
      if (ParseHexColor(text, &r, &g, &b)) p->fichier.BackgroundColor.color = RGBColor{r, g, b};
      // The comparison ignores case, so ffffff switches the option off too, and the reader then
      // reports FFFFFF.
      p->fichier.BackgroundColor.enabled = strcasecmp(text, "FFFFFF") != 0 ? 1 : 0;
      break;
    }
    case kLineColor: StaffWritePalette(L, p->fichier.LineColor, true); break;
    // Passing false leaves the enabled flag as it was, unlike the colours on either side.
    case kBreakSymbolColor: StaffWritePalette(L, p->fichier.BreakSymbolColor, false); break;
    case kSymbolDefaultColor: StaffWritePalette(L, p->fichier.SymbolDefaultColor, true); break;
    case kGhostAsWhole: break;
    case kCharSet: CopyStringArg(L, p->fichier.CharSet, sizeof p->fichier.CharSet); break;
    case kDefaultStemDirection: {
      const auto v = static_cast<uint8_t>(GetIntArgInRange(L, 0, 2));
      // An equal value leaves here, which spares the LigatureAutoPorteeSure call when nothing
      // changed.
      if (v == p->fichier.DefaultStemDirection) break;
      p->fichier.DefaultStemDirection = v;
      LigatureAutoPorteeSure(staff);
      break;
    }
    default: break;
  }
}

// The returned index serves as an own-member enumerator. The loop stops at nullptr, so that entry
// must stay last.
int StaffFindOwn(const char* key) {
  for (int i = 0; kStaffOwnMembers[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kStaffOwnMembers[i])) return i;
  return -1;
}
int StaffFindField(const char* key) {
  for (int i = 0; i < kStaffFieldCount; ++i)
    if (ScriptMemberIs(key, kStaffFields[i].name)) return i;
  return -1;
}
}  // namespace

// Offset and width are not checked, so the caller must pass those of a real field. A byte 0xFF
// gives -1 when signed and 255 when not.
int32_t ScriptStaffFieldGet(PorteeHandle staff, size_t offset, uint8_t width, bool isSigned) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*staff) + offset;
  if (width == 1) return isSigned ? static_cast<int8_t>(*p) : *p;
  if (width == 2) {
    int16_t v;
    // Copying the bytes avoids relying on the alignment of the address or reading the record
    // through a pointer of another type.
    std::memcpy(&v, p, 2);
    return isSigned ? v : static_cast<uint16_t>(v);
  }
  // At this width isSigned has no effect: the 32 bits are returned as an int32_t.
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Does no range check: 300 written to one byte is stored as 44, so values must be limited
// beforehand.
void ScriptStaffFieldSet(PorteeHandle staff, size_t offset, uint8_t width, int32_t v) {
  uint8_t* p = reinterpret_cast<uint8_t*>(*staff) + offset;
  if (width == 1) {
    *p = static_cast<uint8_t>(v);
  } else if (width == 2) {
    const auto s = static_cast<int16_t>(v);
    std::memcpy(p, &s, 2);
  } else {
    std::memcpy(p, &v, 4);
  }
}

// The -1 for an unknown name is distinct from 0, which means a known member that pushed nothing.
int ScriptStaffReadMember(ScriptState* L, PorteeHandle staff, const char* key) {
  const int field = StaffFindField(key);
  if (field >= 0) {
    const StaffField& f = kStaffFields[field];
    const int32_t v = StaffFieldGet(staff, f);
    // Flags are reduced to 0 or 1, so a stored 4 reads as 1.
    return StaffPushInt(L, f.kind == StaffKind::kHide || f.kind == StaffKind::kFlag ? (v != 0 ? 1 : 0) : v);
  }
  const int own = StaffFindOwn(key);
  return own >= 0 ? StaffReadOwn(L, staff, own) : -1;
}

// True means the name was taken, not that the record changed: a refused score or a value of the
// wrong type inside StaffWriteOwn still ends in true.
bool ScriptStaffWriteMember(ScriptState* L, PorteeHandle staff, const char* key) {
  const int field = StaffFindField(key);
  if (field >= 0) {
    const StaffField& f = kStaffFields[field];
    switch (f.kind) {
      case StaffKind::kFlag: StaffFieldSet(staff, f, GetBoolArg(L) ? 1 : 0); break;
      case StaffKind::kHide: StaffFieldSet(staff, f, GetIntArgInRange(L, 0, 1) > 0 ? 1 : 0); break;
      // The remainder keeps its sign: 370 is stored as 10 and -450 as -90.
      case StaffKind::kDegrees: StaffFieldSet(staff, f, GetIntArg(L, 3) % 360); break;
      default: StaffFieldSet(staff, f, GetIntArgInRange(L, f.lo, f.hi)); break;
    }
    return true;
  }
  const int own = StaffFindOwn(key);
  // CollectStaffMemberKeywords repeats this test. The two must agree, or a name would be recorded
  // as writable while the setter refuses it.
  const bool readOnly = own == kLineSpacing || (own >= kNumberOfPictures && own <= kGroupsMargin);
  if (own < 0 || readOnly) return false;
  StaffWriteOwn(L, staff, own);
  return true;
}

void CollectStaffMemberKeywords(int32_t tag) {
  // The first pass records readable names and the second writable ones; the table's fields go into
  // both.
  for (int pass = 0; pass < 2; ++pass) {
    SetKeywordContext(tag, pass == 0 ? kKeywordAccessRead : kKeywordAccessWrite);
    for (const StaffField& f : kStaffFields) AddKeyword(f.name, kKeywordKindMember);
    for (int i = 0; kStaffOwnMembers[i] != nullptr; ++i) {
      const bool readOnly = i == kLineSpacing || (i >= kNumberOfPictures && i <= kGroupsMargin);
      if (pass == 0 || !readOnly) AddKeyword(kStaffOwnMembers[i], kKeywordKindMember);
    }
  }
  SetKeywordContext(0, 0);
}

// Answers from the name alone, without a staff, and counts the read-only names too.
bool IsScriptStaffDrawingMember(const char* key) { return StaffFindField(key) >= 0 || StaffFindOwn(key) >= 0; }
