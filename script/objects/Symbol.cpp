// The Symbol script type: handle objects holding a symbol id (and its generation), the
// getter of its members and its registration.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include <lua5.1/lua.hpp>

#include "engine/drawing/ZonePartition.h"
#include "engine/editing/HauteursSymboles.h"
#include "engine/layout/Zoom.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Diatonique.h"
#include "engine/score/SelectionPartition.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/Tablature.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/Selection.h"
#include "script/SymbolesScript.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptColours.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/SymbolObjects.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"

namespace {
// State of the registered type. Tag 0 means that no type is registered yet, and
// ScriptSymbolObjectId refuses every value in that case.
struct SymbolTypeState {
  int32_t tag = 0;
};
SymbolTypeState gSymbolType;
ScriptMethodRecord* const gSymbolMethods = gScriptSymbolMethods;
// The type's tag and the tags kept in the method table are cleared together, so that neither
// outlives the registration it came from.
void ResetSymbolType() {
  gSymbolType = SymbolTypeState{};
  ResetScriptMethodTags(gScriptSymbolMethods);
}
// The initialiser does the work: it enrols the reset during static initialisation. The constant's
// value is not read.
[[maybe_unused]] const bool kSymbolTypeReset = RegisterStateReset(StateLayer::kUpper, ResetSymbolType);

// Packs a handle into a pointer-sized value: generation in the upper 32 bits, id in the lower. Id
// 5 of generation 2 gives 0x0000000200000005. It is not an address and must not be dereferenced;
// ScriptSymbolPointerId takes it apart. Keeping the generation requires 64-bit pointers.
const void* SymbolObjectPointer(uint32_t id) {
  const uint64_t packed = (static_cast<uint64_t>(GetScriptSymbolGeneration(id)) << 32) | id;
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(packed));
}

// The members in the order they are tested.
const char* const kSymbolReadable[] = {
    "Next", "Previous", "Pitch", "PlayedPitch", "Name", "LatinName", "AngloSaxonName", "ChromaticDegree",
    "ChromaticOctave", "PlayedHzFrequency", "Time", "Bar", "Beat", "IsSelectedIndividually", "Velocity", "IsRest",
    "IsGhostRest", "IsRepeatBar", "IsRepeatTwoLastBars", "IsRepeatFourLastBars", "IsNote", "IsInChord", "IsBeamed",
    "IsDeleted", "Duration", "PressureTime", "Delay", "Staff", "Score", "Accidental", "IsAccidentalParenthesis",
    "IsCautionaryAccidental", "IsHiddenAccidental", "Shape", "Color", "RGBColor", "SplitDuration", "StemHeight",
    "HeadShift", "RestVerticalOffset", "AccidentalShift", "TupletMult", "TupletDiv", "IsTupletFull",
    "IsTupletBracket", "IsTupletSlur", "IsTupletDontDisplayNumber", "IsTupletDontDisplayBeam",
    "IsTupletInvertedSymbol", "TupletSymbolHorizontalOffset", "TupletSymbolVerticalOffset",
    "TupletSymbolVerticalSize", "TupletSymbolCurveTension", "TupletValueVerticalOffset", "Scale", "IsStemDown",
    "IsParenthesis", "IsInvertedHead", "IsInvertedHeadDisplayed", "IsInvertedTie", "IsInvertedDot",
    "IsInvisibleDot", "OffsetXDot", "OffsetYDot", "IsInvisibleRest", "IsRealDurationRest", "Id",
    "NumberOfOrnaments", "Ornaments", "FirstOrnament", "LastOrnament", "NumberOfGraceNotes", "GraceNotes",
    "FirstGraceNote", "LastGraceNote", "SlurSource", "SlurTarget", "BeamSource", "BeamTarget",
    "GraceNoteStdPlayDuration", "GraceNoteStdDisplayDuration", "IsGraceNoteBeamHorizontal", "IsGraceNoteSlur",
    "IsGraceNoteCrossAlone", "IsGraceNoteStemsDown", "IsGraceNoteDisplayed", "GraceNotesHorizontalShift", "Tag",
    "TabCell", "TabLine", "ComputeTab", "IsBlow", "IsDraw", "HoleNumber", "IsSlide", "IsAccordionPush",
    "IsAccordionPull", "AccordionRow", "AccordionLine", "DiatonicDegree", "DiatonicOffset", "DiatonicOctave",
    "DisplayedHeight", "IsSelected", "DisplayedAccidental", "HorizontalPixelPosition", "VerticalPixelPosition",
    "HorizontalPixelSize", "VerticalPixelSize", nullptr};
// These three are positions in kSymbolReadable: 67 is NumberOfOrnaments, 79
// GraceNoteStdPlayDuration and 99 DiatonicDegree. The readers switch on the same positions, so a
// name inserted in the middle of the list shifts the members after it, and these constants and the
// case numbers must move with it.
constexpr int kSymbolFirstObjectMember = 79;
constexpr int kSymbolFirstPlacedMember = 99;
constexpr int kSymbolFirstPart = 67;

// Written pitch plus the transposition of the staff's instrument. A staff without a score or with
// an instrument index out of range counts as not transposed.
int32_t SymbolPlayedPitch(PorteeHandle staff, const EvenementRecord& e) {
  int32_t shift = 0;
  PartitionHandle score = (*staff)->score;
  const int16_t i = (*staff)->instrumentIndex;
  if (score != nullptr && i >= 0 && i < (*score)->instrumentCount && (*score)->instruments != nullptr)
    shift = (*score)->instruments[i].transposition;
  const int32_t p = e.pitch + shift;
  // Held to 0..127: pitch 125 with a transposition of 12 would be 137 and is returned as 127.
  return p < 0 ? 0 : p > 127 ? 127 : p;
}

// The spelling is -1 for Name, 0 for LatinName and 1 for AngloSaxonName. Lua copies the string, so
// the local buffer may end with the call.
void SymbolPushName(ScriptState* L, const EvenementRecord& e, int spelling) {
  char name[32];
  ScriptSymbolName(e.pitch, static_cast<uint8_t>(e.notation), spelling, name);
  lua_pushstring(L, name);
}

// Flags reach the script as the integers 1 and 0, not as booleans. Lua treats 0 as true in a
// condition, so scripts have to compare the value.
int SymbolPushFlag(ScriptState* L, bool on) {
  lua_pushinteger(L, on ? 1 : 0);
  return 1;
}
int SymbolPushInt(ScriptState* L, int32_t v) {
  lua_pushinteger(L, v);
  return 1;
}

// Members 0 to 28: neighbours, pitch, names, times and kinds.
int SymbolReadFirst(ScriptState* L, PorteeHandle staff, int32_t position, EvenementRecord& e, int member) {
  // Negative pitches stand for rests and repeat signs. Members that make sense for notes alone
  // return 0 results for them, which a script sees as nil.
  const bool note = e.pitch >= 0;
  switch (member) {
    case 0:
      // The last symbol of the staff has no Next, just as position 0 has no Previous: no value is
      // returned.
      if (position + 1 >= (*staff)->eventCount) return 0;
      PushScriptSymbol(L, staff, position + 1);
      return 1;
    case 1:
      if (position == 0) return 0;
      PushScriptSymbol(L, staff, position - 1);
      return 1;
    case 2: return note ? SymbolPushInt(L, e.pitch) : 0;
    case 3: return note ? SymbolPushInt(L, SymbolPlayedPitch(staff, e)) : 0;
    case 4: SymbolPushName(L, e, -1); return 1;
    case 5: SymbolPushName(L, e, 0); return 1;
    case 6: SymbolPushName(L, e, 1); return 1;
    // Pitch 60 gives degree 0 here and octave 60 / 12 - 1 = 4 in the next case; pitch 59 gives 11
    // and 3.
    case 7: return SymbolPushInt(L, e.pitch % 12);
    case 8: return SymbolPushInt(L, e.pitch / 12 - 1);
    case 9:
      if (!note) return 0;
      lua_pushnumber(L, ScriptPitchToFrequency(SymbolPlayedPitch(staff, e)));
      return 1;
    case 10: return SymbolPushInt(L, GetDebutEvenement(staff, position));
    // Bars are counted from 0 in the engine and from 1 in scripts. Beat below gets the same shift.
    case 11: return SymbolPushInt(L, GetMesureAtTemps((*staff)->score, GetDebutEvenement(staff, position)) + 1);
    case 12:
      lua_pushnumber(L, TimeToBeatPosition((*staff)->score, GetDebutEvenement(staff, position)) + 1.0);
      return 1;
    case 13: return SymbolPushFlag(L, (e.marks & 0x04) != 0);
    case 14: return note ? SymbolPushInt(L, e.velocity) : 0;
    // The five kinds follow each other downwards from -1: member 15 (IsRest) tests for pitch -1,
    // member 19 (IsRepeatFourLastBars) for 14 - 19 = -5. The order of the names must match the
    // order of the codes.
    case 15: case 16: case 17: case 18: case 19: return SymbolPushFlag(L, e.pitch == 14 - member);
    case 20: return SymbolPushFlag(L, note);
    case 21: return SymbolPushFlag(L, (e.flags & EvtChaine) != 0);
    case 22: return SymbolPushFlag(L, (e.flags & EvtLigature) != 0);
    case 23: return SymbolPushFlag(L, (e.marks & MarqueASupprimer) != 0);
    case 24: return SymbolPushInt(L, e.duration);
    case 25: lua_pushnumber(L, e.playedLength); return 1;
    case 26: lua_pushnumber(L, e.startDelay); return 1;
    case 27: PushTaggedObject(L, ScriptTagStaff(), staff); return 1;
    case 28: {
      // The score object wraps the document, not the staff's own score handle, so a staff found in
      // no document yields no value.
      DocumentPartition* doc = FindScriptStaffDocument(staff);
      if (doc == nullptr) return 0;
      PushTaggedObject(L, ScriptTagScore(), doc);
      return 1;
    }
    default: return 0;
  }
}

// Members 29 on: accidentals, drawing, tuplets and flags.
int SymbolReadSecond(ScriptState* L, PorteeHandle staff, EvenementRecord& e, int member) {
  namespace ce = champs_evenement;
  // The bytes of rest hold signed offsets; without the cast to int8_t a stored 0xFE could read as
  // 254 instead of -2.
  const auto byte = [&](int o) { return SymbolPushInt(L, static_cast<int8_t>(e.rest[o])); };
  // The notation byte is packed: the low three bits are the accidental, 0x08 cautionary, 0x10
  // parenthesis and 0x20 hidden.
  const auto acc = static_cast<uint8_t>(e.notation);
  switch (member) {
    case 29: return SymbolPushInt(L, acc & 7);
    case 30: return SymbolPushFlag(L, (acc & 0x10) != 0);
    case 31: return SymbolPushFlag(L, (acc & 0x08) != 0);
    case 32: return SymbolPushFlag(L, (acc & 0x20) != 0);
    case 33: return SymbolPushInt(L, static_cast<int8_t>(e.style));
    case 34: return SymbolPushInt(L, GetCouleurEvenement(e));
    case 35: {
      // Colour 0 is the staff's symbol colour.
      char hex[8];
      const int16_t index = GetCouleurEvenement(e);
      // A positive index names a palette colour. A leading # is skipped, so the script gets the
      // digits without it; the buffer has room for #, six digits and the terminator.
      if (index > 0) {
        PaletteIndexToHexString(index, hex);
        lua_pushstring(L, hex[0] == '#' ? hex + 1 : hex);
        return 1;
      }
      const CouleurOptionPortee& own = (*staff)->fichier.SymbolDefaultColor;
      // When the staff's own colour is not enabled, the symbol is reported as black.
      const RGBColor colour = own.enabled != 0 ? own.color : RGBColor{0, 0, 0};
      ColorToHexString(&colour, hex);
      lua_pushstring(L, hex);
      return 1;
    }
    case 36: return SymbolPushInt(L, e.splitOffset);
    case 37: return byte(ce::kHauteurHampe);
    case 38: return SymbolPushInt(L, e.shift);
    // One stored value serves two members: on a rest it is the vertical offset, on other symbols
    // the accidental's shift. The member that does not apply reads 0.
    case 39: return SymbolPushInt(L, e.pitch == HauteurSilence ? GetDecalageAlteration(e) : 0);
    case 40: return SymbolPushInt(L, e.pitch != HauteurSilence ? GetDecalageAlteration(e) : 0);
    // Both tuplet numbers share one byte, the multiplier in the low four bits and the divisor in
    // the high four: 0x23 reads as TupletMult 3 and TupletDiv 2.
    case 41: return SymbolPushInt(L, e.ratio & 0x0F);
    case 42: return SymbolPushInt(L, e.ratio >> 4);
    case 43: case 44: case 45: case 46: case 47: case 48:
      // Six neighbouring members map to bits 0 to 5: member 45 (IsTupletSlur) tests 1 << 2. The
      // order of the names is therefore the order of the bits.
      return SymbolPushFlag(L, (e.rest[ce::kTupletDrapeaux] & (1 << (member - 43))) != 0);
    case 49: return byte(ce::kTupletDecalageH);
    case 50: return byte(ce::kTupletDecalageV);
    case 51: return SymbolPushInt(L, static_cast<int8_t>(e.ratio2));
    case 52: return byte(ce::kTupletTension);
    case 53: return byte(ce::kTupletValeurV);
    case 54: return SymbolPushInt(L, e.volume);
    case 55: return SymbolPushFlag(L, (e.flags & EvtHampeBas) != 0);
    case 56: return SymbolPushFlag(L, (e.marks & 0x20) != 0);
    // EvtTeteDecalee has two meanings, told apart by the pitch: an inverted head on a note, and an
    // invisible rest on a rest (member 64).
    case 57: return SymbolPushFlag(L, (e.flags & EvtTeteDecalee) != 0 && e.pitch >= 0);
    case 58: return SymbolPushFlag(L, (e.marks & MarqueTeteDecalee) != 0);
    case 59: return SymbolPushFlag(L, (e.flags & EvtLiaisonInversee) != 0);
    case 60: return SymbolPushFlag(L, (e.flags & 0x40) != 0);
    case 61: return SymbolPushFlag(L, (e.flags & 0x80) != 0);
    case 62: return byte(ce::kPointDecalageX);
    case 63: return byte(ce::kPointDecalageY);
    case 64: return SymbolPushFlag(L, (e.flags & EvtTeteDecalee) != 0 && e.pitch == HauteurSilence);
    // The same bit as member 30. Neither test looks at the pitch, so the two members return the
    // same value.
    case 65: return SymbolPushFlag(L, (acc & 0x10) != 0);
    case 66: return SymbolPushInt(L, static_cast<int32_t>(GetIdScriptEvenement(e)));
    default: return 0;
  }
}

// Members 67 on: ornaments, grace notes and the other ends of links.
int SymbolReadParts(ScriptState* L, PorteeHandle staff, int32_t position, int member) {
  const uint32_t id = GetSymbolScriptId(staff, position);
  const ObjetPortee* o = GetObjetSymbole(staff, position);
  const int32_t marks = CountSymbolOrnaments(staff, position);
  // Counts the grace notes up to the first unused slot, 16 at most. A symbol without a staff
  // object has none.
  int32_t graces = 0;
  while (o != nullptr && graces < 16 && AppogiaturesLues(o)[graces].used != 0) ++graces;
  // Index -1 asks for the whole collection and is pushed even when the count is 0, so a script can
  // still hold an empty one. Other indices must be below the count: with three ornaments the last
  // is index 2 and index 3 gives nothing.
  const auto part = [&](int32_t tag, int32_t count, int32_t index) {
    if (index != -1 && (count == 0 || index >= count)) return 0;
    PushSymbolPart(L, tag, id, index);
    return 1;
  };
  switch (member - kSymbolFirstPart) {
    case 0: return SymbolPushInt(L, marks);
    case 1: return part(ScriptTagOrnament(), marks, -1);
    case 2: return part(ScriptTagOrnament(), marks, 0);
    case 3: return part(ScriptTagOrnament(), marks, marks - 1);
    case 4: return SymbolPushInt(L, graces);
    case 5: return part(ScriptTagGraceNote(), graces, -1);
    case 6: return part(ScriptTagGraceNote(), graces, 0);
    case 7: return part(ScriptTagGraceNote(), graces, graces - 1);
    default: {
      // Members 75 to 78 become 0 to 3: the first two use the slur set, the others the beam set,
      // and even numbers ask for the source. BeamSource is member 77, so which is 2: beam set,
      // source.
      const int which = member - kSymbolFirstPart - 8;
      const int16_t set = which < 2 ? JeuLiaisons : JeuLigatures;
      const bool source = which % 2 == 0;
      PorteeHandle other = nullptr;
      // To find the source, the lookup starts from the link that ends on this symbol; to find the
      // target, from the link that starts on it. The call also reports the staff at the other end,
      // which may be another one.
      const int32_t link = source ? GetLiaisonFin(staff, position, &other, set) : GetLiaisonDebut(staff, position, &other, set);
      if (link == 0 || other == nullptr) return 0;
      // The link number is then searched for on the other staff, at the opposite kind of end. The
      // result is checked against that staff's event count before it is used as a position.
      const int32_t at = source ? ChercheLiaisonDebut(other, link, staff, set) : ChercheLiaisonFin(other, link, staff, set);
      if (at < 0 || at >= (*other)->eventCount) return 0;
      PushScriptSymbol(L, other, at);
      return 1;
    }
  }
}

// Members 79 on: the staff object's grace-note settings and tag, the tablature position.
int SymbolReadObjectMembers(ScriptState* L, PorteeHandle staff, const EvenementRecord& e, int32_t position, int member) {
  const ObjetPortee* o = GetObjetSymbole(staff, position);
  const int k = member - kSymbolFirstObjectMember;
  if (k <= 8) {
    if (k == 8) {
      PushStoredString(L, TagObjet(o));
      return 1;
    }
    // Without a staff object the eight settings read 0, including the display duration, whose
    // replacement value of 256 applies to an existing object.
    if (o == nullptr) return SymbolPushInt(L, 0);
    // The order must follow the names from member 79 on, since k indexes the array. A stored
    // display duration of 0 is reported as 256, and the stored hidden flag is inverted to answer
    // IsGraceNoteDisplayed.
    const int32_t values[] = {o->GraceNoteStdPlayDuration,
                              o->GraceNoteStdDisplayDuration == 0 ? 256 : o->GraceNoteStdDisplayDuration,
                              o->IsGraceNoteBeamHorizontal, o->IsGraceNoteSlur, o->IsGraceNoteCrossAlone,
                              o->IsGraceNoteStemsDown, o->appogiaturesCachees == 0 ? 1 : 0, o->GraceNotesHorizontalShift};
    return SymbolPushInt(L, values[k]);
  }
  const Handle part = (*staff)->partRecord;
  // The kind is -1 when the staff has no part record, or an empty one; the tablature members below
  // then return nothing.
  const int32_t kind = part != nullptr && *part != nullptr ? reinterpret_cast<const TablatureRecord*>(*part)->partKind : -1;
  const auto cell = static_cast<int8_t>(static_cast<uint16_t>(e.secondLink) & 0xFF);
  const auto line = static_cast<int8_t>(static_cast<uint16_t>(e.secondLink) >> 8);
  switch (k) {
    case 9: return kind >= 0 ? SymbolPushInt(L, cell) : 0;
    case 10: return kind >= 0 ? SymbolPushInt(L, line + 1) : 0;
    // The stored bit is the negative of the member: a clear 0x20 reads as 1. The part's kind plays
    // no role here.
    case 11: return SymbolPushFlag(L, (e.flags & 0x20) == 0);
    case 12: case 13: case 14: case 15:
      // The blow, draw, hole and slide members answer for kind 2000 alone. There the line byte is
      // a set of flags, bit 0 for blow against draw and bit 1 for the slide, and the cell counts
      // holes from 0.
      if (kind != 2000) return 0;
      return k == 12 ? SymbolPushFlag(L, (line & 1) != 0) : k == 13 ? SymbolPushFlag(L, (line & 1) == 0)
             : k == 14 ? SymbolPushInt(L, cell + 1) : SymbolPushFlag(L, (line & 2) != 0);
    default:
      // The accordion members answer for kind 3000 alone. Bit 0x10 of the line is set for pull and
      // clear for push, and the low four bits are the row counted from 0: 0x12 reads as pull, row
      // 3.
      if (kind != 3000) return 0;
      return k == 16 ? SymbolPushFlag(L, (line & 0x10) == 0) : k == 17 ? SymbolPushFlag(L, (line & 0x10) != 0)
             : k == 18 ? SymbolPushInt(L, (line & 0x0F) + 1) : SymbolPushInt(L, cell);
  }
}

// Members 99 on: the degree in the key, the drawn place and size, the selection.
int SymbolReadPlaced(ScriptState* L, PorteeHandle staff, const EvenementRecord& e, int32_t position, int member) {
  const int k = member - kSymbolFirstPlacedMember;
  if (k <= 2) {
    int16_t degree = 0, offset = 0, octave = 0;
    if (e.pitch < 0 || !GetDegreSymbole(staff, position, &degree, &offset, &octave)) return 0;
    if (k == 0) return SymbolPushInt(L, degree + 1);
    // Offsets above 2 are taken as lying below the degree: 11 becomes -1, while 1 and 2 stay. The
    // degree itself is counted from 1 for scripts.
    if (k == 1) return SymbolPushInt(L, offset > 2 ? offset - 12 : offset);
    return SymbolPushInt(L, octave - 1);
  }
  if (k == 3) return SymbolPushInt(L, -GetPositionVerticaleSymbole(staff, position));
  if (k == 4) {
    PartitionHandle score = (*staff)->score;
    const int16_t index = (*staff)->index;
    // The symbol's staff must lie within the selected staves, both ends included, before its
    // position is compared.
    if (score == nullptr || index < (*score)->firstSelectedStaff || index > (*score)->lastSelectedStaff)
      return SymbolPushFlag(L, false);
    int32_t first = 0, end = 0;
    GetPlageSelectionPortee(staff, &first, &end);
    // The range is half open: the symbol at end is no longer selected, and an empty range selects
    // nothing.
    return SymbolPushFlag(L, position >= first && position < end);
  }
  if (k == 5) {
    // A staff type without this operation has no computed accidental, so the stored one is
    // returned.
    if ((*staff)->ops.positionPoints == nullptr) return SymbolPushInt(L, static_cast<uint8_t>(e.notation) & 7);
    // The operation takes a modifiable event, so it gets a copy and the caller's record stays as
    // it was.
    EvenementRecord copy = e;
    int32_t shown = 2;
    (*staff)->ops.positionPoints(staff, GetDebutEvenement(staff, position), position, &copy, &shown);
    return SymbolPushInt(L, shown & 7);
  }
  LongRect r{};
  // Without a rectangle, because the staff type offers none or the call fails, the four pixel
  // members return no value.
  if ((*staff)->ops.rectSymbole == nullptr || !(*staff)->ops.rectSymbole(staff, position, &r, 0)) return 0;
  PartitionHandle score = (*staff)->score;
  switch (k) {
    case 6: return SymbolPushInt(L, ViewUnitsToPoints(score, r.left));
    // The vertical position is measured from the staff's base line, whereas the horizontal one is
    // the converted left edge.
    case 7: return SymbolPushInt(L, ViewUnitsToPoints(score, r.top) - (*staff)->baseLine);
    case 8: return SymbolPushInt(L, ViewUnitsToPoints(score, r.right - r.left));
    default: return SymbolPushInt(L, ViewUnitsToPoints(score, r.bottom - r.top));
  }
}

// The index found doubles as the member number in the readers' switches; -1 means no readable
// member.
int SymbolFindMember(const char* key) {
  for (int i = 0; kSymbolReadable[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kSymbolReadable[i])) return i;
  return -1;
}
}  // namespace

void PushScriptSymbol(ScriptState* L, PorteeHandle staff, int32_t index) {
  const uint32_t id = GetSymbolScriptId(staff, index);
  // Pushes nil when the symbol has no id, so exactly one value lands on the stack either way and
  // callers can return 1 without testing.
  if (id == 0) {
    lua_pushnil(L);
    return;
  }
  PushTaggedObject(L, gSymbolType.tag, SymbolObjectPointer(id));
}

// Takes the handle apart and compares its generation with the current one for that id. A handle
// made in generation 2 gives 0 once the id is in generation 3, so an old script variable cannot
// reach a newer symbol.
uint32_t ScriptSymbolPointerId(const void* pointer) {
  const auto packed = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
  const auto id = static_cast<uint32_t>(packed & 0xFFFFFFFFu);
  return id != 0 && GetScriptSymbolGeneration(id) == static_cast<uint32_t>(packed >> 32) ? id : 0;
}

uint32_t ScriptSymbolObjectId(ScriptState* L, int index) {
  // The second test matters before registration, when the type's tag is still 0 and an untagged
  // value could otherwise match it.
  if (VSTag(L, index) != gSymbolType.tag || gSymbolType.tag == 0) return 0;
  return ScriptSymbolPointerId(VSToPointer(L, index));
}

// An ornament or grace-note object keeps the symbol's packed handle with its generation, not a
// pointer to the event, plus an index; -1 stands for the whole collection.
void PushSymbolPart(ScriptState* L, int32_t tag, uint32_t id, int32_t index) {
  PushObjectTable(L, tag, static_cast<intptr_t>(gSymbolType.tag), SymbolObjectPointer(id), static_cast<intptr_t>(index));
}

// Resolves a script value in steps: valid handle, current position, staff still in a document. A
// failure gives null and leaves the two outputs untouched; either output may be null. The returned
// pointer leads into the staff's event block, so it must not be kept across a change to the
// events.
EvenementRecord* ScriptSymbolObjectEvent(ScriptState* L, int index, PorteeHandle* staff, int32_t* position) {
  const uint32_t id = ScriptSymbolObjectId(L, index);
  PorteeHandle owner = nullptr;
  const int32_t p = id != 0 ? GetScriptSymbolIndex(id, &owner) : -1;
  if (p < 0 || FindScriptStaffDocument(owner) == nullptr) return nullptr;
  if (staff != nullptr) *staff = owner;
  if (position != nullptr) *position = p;
  return &reinterpret_cast<EvenementRecord*>(*(*owner)->events)[p];
}

int32_t CountSymbolOrnaments(PorteeHandle staff, int32_t index) {
  // Accepts a null staff and positions out of range, both counted as no ornaments.
  if (staff == nullptr || index < 0 || index >= (*staff)->eventCount) return 0;
  const ObjetPortee* o = GetObjetSymbole(staff, index);
  return o != nullptr ? NbMarquesObjet(o) : 0;
}

namespace {
// Moves one end of the score's selection to the symbol's start (the end a sixty-fourth after
// it); the selection takes in the symbol's staff.
void SymbolSelectEnd(uint32_t id, bool start) {
  PorteeHandle owner = nullptr;
  const int32_t p = id != 0 ? GetScriptSymbolIndex(id, &owner) : -1;
  DocumentPartition* doc = p >= 0 ? FindScriptStaffDocument(owner) : nullptr;
  // A symbol that is gone, or whose staff has no document or score, leaves the selection as it is.
  if (doc == nullptr || (*owner)->score == nullptr) return;
  const PartitionRecord& r = **(*owner)->score;
  const int32_t tick = GetDebutEvenement(owner, p);
  const bool shown = r.selectionShown != 0 && r.firstSelectedStaff >= 0;
  // Without a shown selection the other end is the symbol's own.
  int32_t from = start || !shown ? tick : r.selectionStart;
  int32_t to = !start || !shown ? tick + 2520 : r.selectionEnd;
  // Moving one end past the other exchanges them. With 0 to 10080 selected, a new start at 20160
  // gives from 20160 and to 10080, swapped into 10080 to 20160.
  if (to < from) std::swap(from, to);
  const int32_t index = (*owner)->index;
  // The staves can widen but not shrink: with staves 1 to 2 selected and the symbol on staff 4,
  // the selection covers 1 to 4. Without a shown selection it is the symbol's staff alone.
  SetScoreSelection(doc, shown ? std::min<int32_t>(r.firstSelectedStaff, index) : index, from, to,
                    shown ? std::max<int32_t>(r.lastSelectedStaff, index) : index, 0);
  (*(*owner)->score)->selectionShown = 1;
  // Redrawing comes last, once the new range is set and marked as shown.
  RedessinePartition(doc, 15);
}
}  // namespace

void SelectFromScriptSymbol(uint32_t id) { SymbolSelectEnd(id, true); }
void SelectToScriptSymbol(uint32_t id) { SymbolSelectEnd(id, false); }

int VXGetValueNote(ScriptState* L) {
  if (lua_gettop(L) != 2 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXGetValueNote");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  // The name is looked up before the symbol is resolved, so methods can be fetched, and unknown
  // names reported, even for a symbol that no longer exists.
  const int member = SymbolFindMember(key);
  if (member < 0) {
    if (PushMethodByName(L, VSToPointer(L, 1), key, gSymbolMethods)) return 1;
    ScriptError("Member '%s' is not part of 'Symbol' object type", key);
    return 0;
  }
  PorteeHandle staff = nullptr;
  int32_t position = -1;
  EvenementRecord* e = ScriptSymbolObjectEvent(L, 1, &staff, &position);
  // Reading a member of a vanished symbol returns no value and raises no message.
  if (e == nullptr) return 0;
  // The readers work on a copy, so they do not depend on the event block staying in place while
  // they call into the engine and Lua.
  EvenementRecord copy = *e;
  // The tests must run from the highest start downwards: member 100 is also above 79 and 67 and
  // would otherwise reach the wrong reader.
  if (member >= kSymbolFirstPlacedMember) return SymbolReadPlaced(L, staff, copy, position, member);
  if (member >= kSymbolFirstObjectMember) return SymbolReadObjectMembers(L, staff, copy, position, member);
  if (member >= kSymbolFirstPart) return SymbolReadParts(L, staff, position, member);
  return member <= 28 ? SymbolReadFirst(L, staff, position, copy, member) : SymbolReadSecond(L, staff, copy, member);
}

// Symbol and Note are two names for the same access, and the setters below are paired in the same
// way.
int VXGetValueSymbol(ScriptState* state) { return VXGetValueNote(state); }
int VXSetValueNote(ScriptState* state) { return ScriptSymbolSet(state); }
int VXSetValueSymbol(ScriptState* state) { return VXSetValueNote(state); }

void SymbolCloseHook(ScriptState*, bool) {
  ForgetScriptSymbol(nullptr);
  RunOnScoreChangeAll();
}

void RegisterSymbolType(ScriptState* state) {
  RunOnScoreChangeAll();
  AddScriptCloseHook(SymbolCloseHook);
  // The new tag must be stored before symbols are pushed or recognised, since PushScriptSymbol and
  // ScriptSymbolObjectId both rely on it.
  gSymbolType.tag = NewScriptType(state, VXGetValueNote, VXSetValueNote);
  RegisterMethodTable(state, gSymbolMethods);
  RegisterPitchFunctions(state);
}

// Gives 0 until RegisterSymbolType has run, and again after a reset.
int32_t ScriptTagSymbol() { return gSymbolType.tag; }

void CollectSymbolKeywords(ScriptState*) {
  // Global functions that are listed along with the type's members and methods; the null ends the
  // list.
  static const char* const kGlobals[] = {"StringToPitch", "PitchToString", "PitchToFrequency", "FrequencyToPitch", nullptr};
  CollectScriptTypeKeywords({gSymbolType.tag, {kSymbolReadable}, {ScriptSymbolWritableNames()}, gScriptSymbolMethods, kGlobals});
}

// True for readable members alone; the names of methods are not in the list searched.
bool IsScriptSymbolMember(const char* key) { return SymbolFindMember(key) >= 0; }
