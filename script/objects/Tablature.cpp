// The Tablature script type (handle objects on a staff handle): the staff's tablature record.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/diagrams/Manches.h"
#include "engine/instruments/Accordeon.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/utils/EngineUtils.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/StaffMembers.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/resources/IxelResources.h"

namespace {
// Gives scripts access to the tablature of a staff: its members, its methods and the registration
// of the type. An object holds only the staff's handle, so each access first looks for the open
// document that has the staff, then fetches the staff's part record. Names become indexes through
// TabFind, and TabRead and TabWrite work on those. TabCreate and TabActivate can replace the
// record, so code that calls them must fetch it again before using it. Setters and the methods
// that edit pass ScriptChangeScore before they touch anything.
struct TablatureTypeState {
  int32_t tag = 0;
};
TablatureTypeState gTablatureType;

// Display flags of the record.
enum : uint8_t {
  // Bits of the record's flags byte. TabDisplayFlag ties each one to its member.
  kTabShowDuration = 0x01, kTabShowStandard = 0x02, kTabAlignStem = 0x04, kTabDownStem = 0x08,
  kTabShowRest = 0x10, kTabBeamMode = 0x20
};
// The measure events that hold a measure's own base line.
constexpr int16_t kTabLocalBaseLine = 84;

// The staff of the object at index 1 while its document is open; null otherwise.
PorteeHandle TabStaff(ScriptState* L, DocumentPartition** doc) {
  // An object can outlive its staff, so the pointer is handed back only when an open document is
  // found for it. Callers must test for null; doc, when given, is set to null in that case too.
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, 1));
  DocumentPartition* found = staff != nullptr ? FindScriptStaffDocument(staff) : nullptr;
  if (doc != nullptr) *doc = found;
  return found != nullptr ? staff : nullptr;
}
// Staves of any other kind do not get a tablature from this type.
bool TabKindAllowed(PorteeHandle staff) {
  return (*staff)->kind == TypePorteeNotation || (*staff)->kind == TypePorteeTablature;
}

// A new record of that part kind installed on the staff, the one it had released first.
TablatureRecord** TabCreate(PorteeHandle staff, int32_t partKind) {
  // Only a record that is the staff's own is released; one it merely uses is left alone.
  if (GetPartStaffRecord(staff) != nullptr && PorteeAPartiePropre(staff)) LibereTablaturePortee(staff);
  TablatureRecord** part = GetStaffTable(staff, partKind);
  if (part == nullptr) return nullptr;
  // The defaults go in before the record is installed. The result is then fetched again from the
  // staff instead of returning the handle held here.
  ReinitPartie(part);
  InstallePartiePortee(staff, partKind);
  return GetPartStaffRecord(staff);
}

// Compares by range, so a kind between two thresholds belongs to the lower family. A negative kind
// gives 0 as well, the fretted family; callers with a "keep" value of -1 must test for it first.
int TabFamily(int32_t partKind) { return partKind >= PartieAccordeon ? 2 : partKind >= PartieHarmonica ? 1 : 0; }

// The tablature of kind index -1 (the record there), 0 fretted, 1 harmonica, 2 accordion; the
// staff kind 7 for staffKind 1, 0 for another value >= 0; the standard staff shown for flag 1,
// hidden for another value >= 0. False for another kind index.
bool TabActivate(PorteeHandle staff, int32_t kindIndex, int32_t staffKind, int32_t flag) {
  // Shifted by one so that index -1, keep the present kind, is the first entry: kind index 1 reads
  // kKinds[2], the harmonica.
  static const int32_t kKinds[] = {-1, PartieFrettee, PartieHarmonica, PartieAccordeon};
  if (kindIndex < -1 || kindIndex > 2) return false;
  // True although nothing was done: the result speaks only of the kind index.
  if (!TabKindAllowed(staff)) return true;
  const int32_t partKind = kKinds[kindIndex + 1];
  TablatureRecord** part = GetPartStaffRecord(staff);
  // A record of another family (fretted, harmonica, accordion) gives way to a new one.
  const bool otherKind = part != nullptr && partKind >= 0 && TabFamily((*part)->partKind) != TabFamily(partKind);
  // With no record to keep, kind index -1 falls back to a fretted one.
  if (part == nullptr || otherKind) part = TabCreate(staff, partKind < 0 ? PartieFrettee : partKind);
  if (part == nullptr) return true;
  if (staffKind >= 0) {
    SetTypePortee(staff, staffKind == 1 ? TypePorteeTablature : TypePorteeNotation);
    // The part is installed again after the staff's type changes, with the kind its record then
    // has.
    if (GetPartStaffRecord(staff) != nullptr) InstallePartiePortee(staff, (*GetPartStaffRecord(staff))->partKind);
  }
  // Fetched again, since the calls above may have changed the staff's record.
  part = GetPartStaffRecord(staff);
  if (part != nullptr && flag >= 0) {
    if (flag == 1) (*part)->flags |= kTabShowStandard;
    else (*part)->flags = static_cast<uint8_t>((*part)->flags & ~kTabShowStandard);
  }
  // The kind of staff and the shown standard staff are settled by now, so the height is adjusted
  // once for both.
  AjusteHauteurPortee(staff);
  if ((*staff)->score != nullptr) InvalideCalculsPartition((*staff)->score, RecalculPages);
  return true;
}

// Returns 1, the number of values pushed, so that readers can return the call directly.
int TabPushInt(ScriptState* L, int32_t v) {
  lua_pushinteger(L, v);
  return 1;
}
int TabPushFlag(ScriptState* L, bool v) { return TabPushInt(L, v ? 1 : 0); }

// The order must match the enum below, as TabFind returns positions in this table. The font
// members must also stay in groups of font, size, face and colour, which TabStyleOf works out by
// division.
const char* const kTabMembers[] = {
    "IsActive", "Type", "Priority", "ApplyToMergedStaves", "UseOttava", "DiamondShapeIsHarmonic",
    "ShowStandardStaff", "ShowNoteDuration", "IsAlignStem", "IsDownStem", "IsDisplayRest", "IsBeamMode",
    "IsDisplayOrnaments", "IsDisplaySlurs", "IsEraseBackgroundNote", "SymbolVerticalOffset", "IsStemCentered",
    "StemVerticalOffset", "NeedComputing", "BaseLine", "Font", "FontSize", "FontFace", "FontColor",
    "GraceFont", "GraceFontSize", "GraceFontFace", "GraceFontColor", "AdditionalFont", "AdditionalFontSize",
    "AdditionalFontFace", "AdditionalFontColor", "CharacterColor", "LineColor", nullptr};
const char* const kTabReadOnly[] = {"IsComputed", "VerticalSize", "Fretted", "Harmonica", "Accordion", nullptr};
// The read-only members follow the writable ones, so a single comparison with kTFirstReadOnly
// separates them. A new writable name goes before kTFirstReadOnly here and at the same place in
// kTabMembers.
enum : int {
  kTActive, kTType, kTPriority, kTMerged, kTOttava, kTDiamond, kTStandard, kTDuration, kTAlignStem, kTDownStem,
  kTRest, kTBeam, kTOrnaments, kTSlurs, kTErase, kTSymbolOffset, kTStemCentred, kTStemOffset, kTNeedComputing,
  kTBaseLine, kTFont, kTFontSize, kTFontFace, kTFontColor, kTGraceFont, kTGraceSize, kTGraceFace, kTGraceColor,
  kTAddFont, kTAddSize, kTAddFace, kTAddColor, kTCharacterColor, kTLineColor, kTFirstReadOnly,
  kTComputed = kTFirstReadOnly, kTVerticalSize, kTFretted, kTHarmonica, kTAccordion
};
// Positions in the second table are moved up by kTFirstReadOnly, so IsComputed is 34 after the 34
// writable names.
int TabFind(const char* key) {
  for (int i = 0; kTabMembers[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kTabMembers[i])) return i;
  for (int i = 0; kTabReadOnly[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kTabReadOnly[i])) return kTFirstReadOnly + i;
  return -1;
}
// The display flag of a member, 0 for another member.
uint8_t TabDisplayFlag(int m) {
  switch (m) {
    case kTStandard: return kTabShowStandard;
    case kTDuration: return kTabShowDuration;
    case kTAlignStem: return kTabAlignStem;
    case kTDownStem: return kTabDownStem;
    case kTRest: return kTabShowRest;
    case kTBeam: return kTabBeamMode;
    default: return 0;
  }
}
// The style of a font member: 0 main, 1 grace, 2 additional; its part 0 font, 1 size, 2 face,
// 3 colour. -1 for another member.
int TabStyleOf(int m, int* part) {
  // Another name for the main style's colour: it reaches the same field as FontColor.
  if (m == kTCharacterColor) {
    *part = 3;
    return 0;
  }
  if (m < kTFont || m > kTAddColor) return -1;
  *part = (m - kTFont) % 4;
  // GraceFontFace is 26 and kTFont 20: 6 % 4 gives part 2, the face, and 6 / 4 gives style 1, the
  // grace notes.
  return (m - kTFont) / 4;
}
// Gives the byte itself so that reading and writing share one mapping. The pointer lies inside the
// record and is of no use once the record is replaced; null means the member is not a one-byte
// switch.
uint8_t* TabSwitch(TablatureRecord* t, int m) {
  switch (m) {
    case kTMerged: return &t->servesGroup;
    case kTOttava: return &t->switches[0];
    case kTDiamond: return &t->switches[1];
    case kTOrnaments: return &t->affichage.ornaments;
    case kTSlurs: return &t->affichage.slurs;
    case kTErase: return &t->affichage.eraseBackground;
    case kTStemCentred: return &t->stemCentred;
    default: return nullptr;
  }
}

int TabReadStyle(ScriptState* L, const StyleTexte& s, int part) {
  switch (part) {
    case 0: {
      char name[256];
      GetFontName(s.font, name);
      lua_pushstring(L, name);
      return 1;
    }
    case 1: return TabPushInt(L, s.size);
    case 2: return TabPushInt(L, s.face & 0xFF);
    default: {
      // The style stores red, green and blue, while scripts see a palette index.
      const RGBColor c{s.red, s.green, s.blue};
      return TabPushInt(L, RGBToIndex(&c));
    }
  }
}

int TabRead(ScriptState* L, PorteeHandle staff, int m) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  switch (m) {
    case kTActive: return TabPushFlag(L, PorteeAPartiePropre(staff));
    // Priority is not stored in the record: it is true when there is a record and the staff itself
    // is of the tablature kind.
    case kTPriority: return TabPushFlag(L, part != nullptr && (*staff)->kind == TypePorteeTablature);
    // Without a record these members read as 0, while the default case gives no value at all. Both
    // ways out keep the dereference below from meeting a null record.
    case kTMerged: case kTOttava: case kTDiamond: case kTComputed: case kTNeedComputing:
      if (part == nullptr) return TabPushInt(L, 0);
      break;
    default:
      if (part == nullptr) return 0;
      break;
  }
  TablatureRecord* t = *part;
  // The lookups run from flags to switches to styles, each telling by its result that the member
  // is not its own. What is left goes to the switch.
  if (const uint8_t flag = TabDisplayFlag(m)) return TabPushFlag(L, (t->flags & flag) != 0);
  if (uint8_t* sw = TabSwitch(t, m)) return TabPushFlag(L, *sw != 0);
  int stylePart = 0;
  const int style = TabStyleOf(m, &stylePart);
  if (style >= 0) return TabReadStyle(L, t->styles[style], stylePart);
  switch (m) {
    case kTType:
      // This kind gives no value instead of a family number.
      if (t->partKind == 1000) return 0;
      return TabPushInt(L, TabFamily(t->partKind));
    case kTSymbolOffset: return TabPushInt(L, t->affichage.symbolOffset);
    // The cast brings back the sign of an offset stored as one byte.
    case kTStemOffset: return TabPushInt(L, static_cast<int8_t>(t->stemOffset));
    case kTComputed: case kTNeedComputing: return TabPushFlag(L, t->upToDate != 0);
    case kTBaseLine: return TabPushInt(L, t->extraSpace);
    case kTVerticalSize:
      // The conversion to points needs the score's view, so a staff without a score gives no
      // value.
      if ((*staff)->score == nullptr) return 0;
      return TabPushInt(L, ViewUnitsToPoints((*staff)->score, GetHauteurTablaturePartie(part)));
    case kTLineColor: return TabPushInt(L, RGBToIndex(&t->affichage.lineColor.color));
    // The three sub-objects are made on the same staff handle, whatever the record's kind.
    case kTFretted: PushTaggedObject(L, ScriptTagFrettedTab(), staff); return 1;
    case kTHarmonica: PushTaggedObject(L, ScriptTagHarmonicaTab(), staff); return 1;
    case kTAccordion: PushTaggedObject(L, ScriptTagAccordionTab(), staff); return 1;
    default: return 0;
  }
}

void TabWriteStyle(ScriptState* L, StyleTexte& s, int part) {
  switch (part) {
    case 0: {
      // Numbers pass too, since Lua turns them into strings; another type leaves the font
      // unchanged.
      if (lua_type(L, 3) != LUA_TSTRING && lua_type(L, 3) != LUA_TNUMBER) return;
      int16_t font = 0;
      GetFNum(GetPlainStringArg(L, 3), &font);
      s.font = font;
      break;
    }
    case 1: s.size = static_cast<int16_t>(GetIntArg(L, 3)); break;
    case 2: s.face = static_cast<int16_t>(GetIntArg(L, 3) & 0xFF); break;
    default: {
      RGBColor c{};
      // The palette index is resolved now and only the colour is stored.
      GetPaletteColor(static_cast<int16_t>(GetIntArgInRange(L, 0, 255)), &c);
      s.red = c.red, s.green = c.green, s.blue = c.blue;
      break;
    }
  }
}

// BaseLine: points held to the staff's band, stored through the band's setter at the zoom of
// the score's view.
void TabWriteBaseLine(ScriptState* L, PorteeHandle staff) {
  const int32_t v = GetIntArgInRange(L, 0, kHauteurPorteeMax);
  // The zoom is shared state: it is saved, set to the score's view for the conversion and put back
  // at the end. The script's value is read before that, so an error raised while reading it cannot
  // leave the zoom changed.
  const int16_t zoom = GetZoomResolution();
  if ((*staff)->score != nullptr) SetZoomFromView((*staff)->score);
  SetMargePortee(staff, static_cast<int16_t>(DocToScreen(v)));
  AjusteHauteurPortee(staff);
  SetZoomResolution(zoom);
}

void TabWriteRecord(ScriptState* L, PorteeHandle staff, TablatureRecord** part, int m) {
  TablatureRecord* t = *part;
  // ShowStandardStaff has a flag too but is left to the switch below, where TabActivate also
  // adjusts the staff's height.
  if (const uint8_t flag = TabDisplayFlag(m); flag != 0 && m != kTStandard) {
    // ShowNoteDuration and IsAlignStem are read as integers and tested against 0; the others are
    // read as booleans.
    const bool on = m == kTDuration || m == kTAlignStem ? GetIntArg(L, 3) != 0 : GetBoolArg(L) != 0;
    t->flags = static_cast<uint8_t>(on ? t->flags | flag : t->flags & ~flag);
    return;
  }
  // These three keep the low byte of the number instead of 0 or 1, and the part record is updated
  // after the write. They must be caught before the general switch case below, which would store a
  // plain boolean.
  if (m == kTMerged || m == kTOttava || m == kTDiamond) {
    *TabSwitch(t, m) = static_cast<uint8_t>(GetIntArg(L, 3) & 0xFF);
    UpdatePartStaffRecord(staff);
    return;
  }
  if (uint8_t* sw = TabSwitch(t, m)) {
    *sw = GetBoolArg(L) ? 1 : 0;
    return;
  }
  int stylePart = 0;
  const int style = TabStyleOf(m, &stylePart);
  if (style >= 0) {
    TabWriteStyle(L, t->styles[style], stylePart);
    return;
  }
  switch (m) {
    case kTStandard: {
      const int32_t v = GetIntArg(L, 3);
      // A negative value changes nothing, 1 shows the standard staff and other values hide it. The
      // -1 arguments keep the kind of tablature and of staff. The record may be another one after
      // this call, so t is not used again.
      if (v >= 0) TabActivate(staff, -1, -1, v == 1 ? 1 : 0);
      break;
    }
    case kTPriority: {
      const int32_t v = GetIntArg(L, 3);
      // 1 makes it a tablature staff and other values from 0 up a notation staff; the standard
      // staff's flag is kept.
      if (v >= 0 && TabKindAllowed(staff)) TabActivate(staff, -1, v == 1 ? 1 : 0, -1);
      break;
    }
    // The low byte of the value held to -1000..1000.
    case kTSymbolOffset: t->affichage.symbolOffset = static_cast<int8_t>(GetIntArgInRange(L, -1000, 1000) & 0xFF); break;
    // Only the low byte is kept, read as signed: 300 becomes 44.
    case kTStemOffset: t->stemOffset = static_cast<int8_t>(GetIntArgInRange(L, -1000, 1000) & 0xFF); break;
    case kTNeedComputing:
      t->upToDate = GetBoolArg(L) ? 1 : 0;
      if (t->upToDate != 0) UpdatePartStaffRecord(staff);
      break;
    case kTBaseLine: TabWriteBaseLine(L, staff); break;
    case kTLineColor: {
      RGBColor c{};
      GetPaletteColor(static_cast<int16_t>(GetIntArgInRange(L, 0, 255)), &c);
      // The line colour has its own switch, so the colour is stored together with turning it on.
      t->affichage.lineColor.enabled = 1;
      t->affichage.lineColor.color = c;
      break;
    }
    default: break;
  }
}

void TabWrite(ScriptState* L, PorteeHandle staff, int m) {
  switch (m) {
    case kTActive:
      // Turning off releases only the staff's own record. Turning on acts only when there is no
      // record yet, so an existing tablature keeps its settings.
      if (GetIntArg(L, 3) == 0) {
        if (PorteeAPartiePropre(staff)) LibereTablaturePortee(staff);
      } else if (GetPartStaffRecord(staff) == nullptr && TabKindAllowed(staff) && TabCreate(staff, PartieFrettee) != nullptr) {
        SetTypePortee(staff, TypePorteeNotation);
        (*GetPartStaffRecord(staff))->flags |= kTabShowStandard;
      }
      return;
    // Handled here, before the record is fetched, because assigning Type can create the first
    // record. The staff's kind and the standard staff's flag are kept.
    case kTType: TabActivate(staff, GetIntArg(L, 3), -1, -1); return;
    default: break;
  }
  // The remaining members need a record; without one the assignment is ignored.
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part != nullptr) TabWriteRecord(L, staff, part, m);
}

// The method's staff and its score's document; null when the staff is gone.
PorteeHandle TabMethodStaff(ScriptState* L, DocumentPartition** doc) { return TabStaff(L, doc); }

// Activate([kind index [, staff kind [, show standard staff]]]): 1 for a staff of kind 0 or 7.
int TabMethodActivate(ScriptState* L) {
  // The count includes the object at index 1, so Activate(1, 1) has n = 3 and takes the default
  // for the third argument.
  const int n = lua_gettop(L);
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = TabMethodStaff(L, &doc);
  // Refused before ScriptChangeScore, so a call that does nothing does not mark the score.
  if (staff == nullptr || !TabKindAllowed(staff)) return TabPushInt(L, 0);
  if (!ScriptChangeScore(doc)) return 0;
  const int32_t kindIndex = n >= 2 ? GetIntArg(L, 2) : 0;
  // The low byte is never negative, so both values always reach TabActivate as settings and not as
  // its "keep" value: a -1 arrives as 255.
  const int32_t staffKind = n >= 3 ? (GetIntArg(L, 3) & 0xFF) : 0;
  const int32_t flag = n >= 4 ? (GetIntArg(L, 4) & 0xFF) : 1;
  TabActivate(staff, kindIndex, staffKind, flag);
  return TabPushInt(L, 1);
}

int TabMethodDeactivate(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = TabMethodStaff(L, &doc);
  // An extra argument, a closed document or a staff without a record gives 0 and leaves the score
  // unmarked.
  if (lua_gettop(L) != 1 || staff == nullptr || GetPartStaffRecord(staff) == nullptr) return TabPushInt(L, 0);
  if (!ScriptChangeScore(doc)) return 0;
  LibereTablaturePortee(staff);
  AjusteHauteurPortee(staff);
  return TabPushInt(L, 1);
}

int TabMethodCompute(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = TabMethodStaff(L, &doc);
  TablatureRecord** part = staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  // Not every record has a fingering operation in this slot; without one there is nothing to
  // compute.
  if (lua_gettop(L) != 1 || part == nullptr || (*part)->ops.slots[OpTabDoigtes] == nullptr) return 0;
  if (!ScriptChangeScore(doc)) return 0;
  UpdatePartStaffRecord(staff);
  // The update may change the staff's record, so the record and its operation are fetched and
  // tested once more before the call.
  part = GetPartStaffRecord(staff);
  if (part != nullptr && (*part)->ops.slots[OpTabDoigtes] != nullptr)
    (*part)->ops.slots[OpTabDoigtes](reinterpret_cast<intptr_t>(staff), 0, 0, 0, 0, 0, 0);
  return 0;
}

// The sound of the neck closest to a fretted record's strings (neck IDs from 1001: the
// category is the ID less 1000).
int32_t TabClosestFrettedSound(const TablatureRecord* t) {
  const DonneesFrettees* f = DonneesFretteesPartie(t);
  int32_t best = -1, bestDistance = 0;
  for (int32_t i = 0; i < GetNbNecks(); ++i) {
    const NeckRecord* neck = GetNeck(i);
    if (neck == nullptr) continue;
    // The number of strings the two have in common. Only the last of them is compared: against a
    // six-string record, a four-string neck is judged by its fourth string.
    const int32_t n = neck->stringCount < t->stringCount ? neck->stringCount : t->stringCount;
    int32_t distance = 0;
    // When the strings cannot be compared, each string of difference counts as 10.
    if (n <= 0 || f == nullptr || n > kCordesFretteesMax) distance = 10 * std::abs(neck->stringCount - t->stringCount);
    else distance = std::abs(neck->strings[n - 1].Pch - f->strings[n - 1].pitch);
    // Strictly smaller, so the first of several equal necks wins.
    if (best < 0 || distance < bestDistance) best = i, bestDistance = distance;
  }
  const NeckRecord* winner = best >= 0 ? GetNeck(best) : nullptr;
  // With no neck found, or an ID up to 1000, the category is 0 and falls in the first range below.
  const int32_t c = winner != nullptr && winner->ID > 1000 ? winner->ID - 1000 : 0;
  if (c < 100) return 2400;
  if (c < 500) return 3200;
  if (c < 600) return 10500;
  if (c < 650) return 2561;
  // Categories from 650 to 799 end up with 2485. An ID of 1820 has category 820 and gives 2480.
  return c >= 800 ? 2480 : 2485;
}

int TabMethodSearchClosestSound(ScriptState* L) {
  PorteeHandle staff = TabMethodStaff(L, nullptr);
  TablatureRecord** part = staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  if (lua_gettop(L) != 1 || part == nullptr) return TabPushInt(L, -1);
  const int32_t kind = (*part)->partKind;
  // The accordion is tested first, since its kinds are also above the harmonica's threshold.
  if (kind >= PartieAccordeon) return TabPushInt(L, 2105);
  if (kind >= PartieHarmonica) return TabPushInt(L, 2200);
  return TabPushInt(L, TabClosestFrettedSound(*part));
}

// SetLocalBaseLine(value, from, to) and GetLocalBaseLine(from, to): measures from 1, values
// absolute (the tablature's base line added).
int TabMethodSetLocalBaseLine(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = TabMethodStaff(L, &doc);
  TablatureRecord** part = staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  if (lua_gettop(L) != 4 || part == nullptr) return 0;
  if (!ScriptChangeScore(doc)) return 0;
  // Stored as the difference from the tablature's base line: 30 with a base line of 12 keeps 18.
  // The measures therefore follow when BaseLine changes later.
  const int32_t value = GetIntArg(L, 2) - (*part)->extraSpace;
  // Scripts count measures from 1 and the engine from 0.
  SetMeasureEventValue(staff, kTabLocalBaseLine, static_cast<int16_t>(GetIntArg(L, 3) - 1),
                       static_cast<int16_t>(GetIntArg(L, 4) - 1), value);
  RedessineDocument(doc);
  return 0;
}
int TabMethodGetLocalBaseLine(ScriptState* L) {
  PorteeHandle staff = TabMethodStaff(L, nullptr);
  TablatureRecord** part = staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  if (lua_gettop(L) != 3 || part == nullptr) return 0;
  const int32_t v = GetMeasureEventValue(staff, kTabLocalBaseLine, static_cast<int16_t>(GetIntArg(L, 2) - 1),
                                         static_cast<int16_t>(GetIntArg(L, 3) - 1));
  // Adds back what the setter took off, so a stored 18 on a base line of 12 reads as 30.
  return TabPushInt(L, v + (*part)->extraSpace);
}

// SetDefaultAccordion(file name): the accordions folder's file "<name>.acc" as the staff's
// accordion definition.
int TabMethodSetDefaultAccordion(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = TabMethodStaff(L, &doc);
  if (lua_gettop(L) != 2 || staff == nullptr || !TabKindAllowed(staff)) return TabPushInt(L, 0);
  if (!ScriptChangeScore(doc)) return 0;
  TablatureRecord** part = GetPartStaffRecord(staff);
  // A fretted or harmonica record is replaced by a new accordion one, which drops its settings.
  if (part == nullptr || (*part)->partKind < PartieAccordeon) part = TabCreate(staff, PartieAccordeon);
  if (part == nullptr) return TabPushInt(L, 0);
  char name[256];
  // Copied into a local buffer, cut at 255 characters, because the extension is changed in place
  // below.
  std::snprintf(name, sizeof name, "%s", GetRawStringArg(L, 2));
  // A name is one file of the folder: no separators.
  if (std::strchr(name, '/') != nullptr || std::strcmp(name, "..") == 0) return TabPushInt(L, 0);
  ChangeExtension(name, "acc");
  // Going to the accordions folder changes the current path, so it is saved here and restored
  // whether or not the file could be read.
  PreservePath();
  // The file is read into a local definition, so a failed read leaves the staff's accordion as it
  // was.
  DefinitionAccordeon definition{};
  const bool read = VaDossierAccordeons() == 0 && LitFichierAccordeon(name, &definition);
  RestorePath();
  part = GetPartStaffRecord(staff);
  if (read && part != nullptr && DonneesAccordeonPartie(*part) != nullptr)
    DonneesAccordeonPartie(*part)->definition = definition;
  RedessineDocument(doc);
  return TabPushInt(L, 0);
}

// The entry with an empty name ends the table.
ScriptMethodRecord gTablatureMethods[] = {
    {"Activate", TabMethodActivate, 0},
    {"Deactivate", TabMethodDeactivate, 0},
    {"Compute", TabMethodCompute, 0},
    {"SearchClosestSound", TabMethodSearchClosestSound, 0},
    {"SetLocalBaseLine", TabMethodSetLocalBaseLine, 0},
    {"GetLocalBaseLine", TabMethodGetLocalBaseLine, 0},
    {"SetDefaultAccordion", TabMethodSetDefaultAccordion, 0},
    {"", nullptr, 0},
};

// Puts back the state from before registration, with type tag 0 and the methods' tags reset, so
// that RegisterTypeTablature can run again.
void ResetTablatureType() {
  gTablatureType = TablatureTypeState{};
  ResetScriptMethodTags(gTablatureMethods);
}
// Registers the reset while the program's static objects are being initialised; the constant
// exists only for that effect.
[[maybe_unused]] const bool kTablatureTypeReset = RegisterStateReset(StateLayer::kUpper, ResetTablatureType);
}  // namespace

int VXGetValueTablature(ScriptState* L) {
  if (lua_gettop(L) != 2 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValueTablature bad param number");
    return 0;
  }
  PorteeHandle staff = TabStaff(L, nullptr);
  // A closed document gives no value and no error, unlike an unknown name further down.
  if (staff == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int m = TabFind(key);
  // Members are looked up before methods, so a member would hide a method of the same name.
  if (m >= 0) return TabRead(L, staff, m);
  if (PushMethodByName(L, VSToPointer(L, 1), key, gTablatureMethods)) return 1;
  ScriptError("Member '%s' is not part of 'Tablature' object type", key);
  return 0;
}

int VXSetValueTablature(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXSetValueTablature");
    return 0;
  }
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = TabStaff(L, &doc);
  if (staff == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  // Every assignment marks the score, an unknown name included.
  if (!ScriptChangeScore(doc)) return 0;
  const int m = TabFind(key);
  // Read-only members are found by TabFind but refused here, with the same message as an unknown
  // name.
  if (m < 0 || m >= kTFirstReadOnly) {
    ScriptError("SetValueTablature : Field '%s' unknown in tablature", key);
    return 0;
  }
  TabWrite(L, staff, m);
  // Done after any accepted name, even when TabWrite ignored the value.
  if ((*staff)->score != nullptr) InvalideCalculsPartition((*staff)->score, RecalculPages);
  return 0;
}

void RegisterTypeTablature(ScriptState* state) {
  // The tag must exist before an object of this type can be pushed, as ScriptTagTablature returns
  // it from here.
  gTablatureType.tag = NewScriptType(state, VXGetValueTablature, VXSetValueTablature);
  RegisterMethodTable(state, gTablatureMethods);
}

int32_t ScriptTagTablature() { return gTablatureType.tag; }

void CollectKeywordsTablature(ScriptState*) {
  CollectScriptTypeKeywords({gTablatureType.tag, {kTabMembers, kTabReadOnly}, {kTabMembers}, gTablatureMethods, nullptr});
}

// The staff's part record made anew with its kind's defaults; its base line kept.
bool InitTablatureDefaut(PorteeHandle staff) {
  TablatureRecord** part = staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  if (part == nullptr) return false;
  // Both values are copied out first because TabCreate can release the record they come from.
  const int32_t kind = (*part)->partKind;
  const int16_t extra = (*part)->extraSpace;
  part = TabCreate(staff, kind);
  if (part == nullptr) return false;
  (*part)->extraSpace = extra;
  // Comes after the base line is put back, so the update works with the kept value and not with
  // the default.
  UpdatePartStaffRecord(staff);
  return true;
}

// The Staff method AddTablature: the Tablature type's Activate on the same staff.
int ScriptStaffAddTablature(ScriptState* L) { return TabMethodActivate(L); }
