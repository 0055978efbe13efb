// The Staff type's members of kind, playback, print and selection state, instrument, voices,
// displayed curve and merged group, and the objects attached to the staff.
#include <cstdint>
#include <algorithm>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/audio/Flux.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/instruments/Instruments.h"
#include "engine/layout/ModesVue.h"
#include "engine/links/OstLois.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SelectionPartition.h"
#include "engine/score/SubdivisionGrille.h"
#include "engine/score/Tablature.h"
#include "engine/score/TempsEvenements.h"
#include "engine/selection/Selection.h"
#include "engine/stafftypes/EntetesPortees.h"
#include "engine/editing/SonsReels.h"
#include "engine/editing/LignesParoles.h"
#include "script/SymbolesScript.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/StaffMembers.h"
#include "script/objects/SymbolObjects.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/collections/IxelCollections.h"

namespace {
// These names run in step with the enum below: LinkFind returns a position in this table and the
// switches compare it with the kL constants. A new writable member needs its name and its constant
// at the same place, before kLFirstReadOnly.
const char* const kLinkWritable[] = {
    "Type", "IsPlayed", "IsPrinted", "DefaultDrumDivision", "NeverHide", "IsChanged", "IsAmbitusEnabled",
    "VorWebGroup", "HiddenTransposition", "Instrument", "DisplayedCurve", "IsLayerActive", "SpokenVoiceName",
    "SpokenVoiceLanguage", "SpokenVoiceGender", "SpokenVoiceRate", "SpokenVoiceMaximumRate",
    "SpokenVoicePitchOffset", "FirstSelectedSymbol", "LastSelectedSymbol", nullptr};
// kLFirstReadOnly comes out as the number of writable names, here 20. It is both the limit that
// ScriptStaffWriteLinkMember tests and the offset LinkFind adds for the second table.
enum : int {
  kLType, kLIsPlayed, kLIsPrinted, kLDrumDivision, kLNeverHide, kLIsChanged, kLAmbitus, kLWebGroup,
  kLHiddenTransposition, kLInstrument, kLDisplayedCurve, kLLayerActive, kLVoiceName, kLVoiceLanguage,
  kLVoiceGender, kLVoiceRate, kLVoiceMaxRate, kLVoicePitch, kLFirstSelected, kLLastSelected, kLFirstReadOnly
};
// The order matters here too. The first 16 names match the constants from kLIsSelected on, the
// next 20 are the five attached lists in groups of four, and the last two have constants computed
// after kLinkLists.
const char* const kLinkReadOnly[] = {
    "IsSelected", "InUserChoice", "IsMultiVoice", "IsMergedWithNext", "FirstMergedStaff", "LastMergedStaff",
    "Score", "Tablature", "StorageArea", "DigitalTrack", "VocalithVoice", "NumberOfSymbols", "FirstSymbol",
    "LastSymbol", "NumberOfSelectedSymbols",
    "NumberOfSelectedSymbolsIndividually", "NumberOfText", "Texts", "FirstText", "LastText", "NumberOfFXProcessor",
    "FXProcessors", "FirstFXProcessor", "LastFXProcessor", "NumberOfDynamics", "Dynamics", "FirstDynamic",
    "LastDynamic", "NumberOfDiagrams", "Diagrams", "FirstDiagram", "LastDiagram", "NumberOfRules", "Rules",
    "FirstRule", "LastRule", "NumberOfChordDiagrams", "GraphRecord", nullptr};
// kLListsStart is 20 + 16 = 36, the number of NumberOfText. The list members have no constants of
// their own, since LinkReadList works out the list and the question from the number.
enum : int {
  kLIsSelected = kLFirstReadOnly, kLUserChoice, kLMultiVoice, kLMerged, kLFirstMerged, kLLastMerged, kLScore,
  kLTablature, kLStorage, kLDigitalTrack, kLVoice, kLNumberOfSymbols, kLFirstSymbol, kLLastSymbol,
  kLNumberSelected, kLNumberIndividually, kLListsStart
};
// The attached lists, four members each from kLListsStart: count, list, first, last.
struct LinkList {
  // Tags are held as functions and not as values, so a tag is asked for when an element is pushed
  // and not when this table is initialised.
  int32_t (*tag)();
  int32_t (*count)(PorteeHandle staff);
  bool tagSlot;  // the element carries the Staff tag before the staff
};
// This counter and the four after it give 0 when the list's storage is null, whatever the stored
// count says, so callers can rely on the count alone.
int32_t LinkTexts(PorteeHandle s) { return (*s)->textBlocks != nullptr ? (*s)->textBlockCount : 0; }
int32_t LinkEffects(PorteeHandle s) { return (*s)->effects != nullptr ? (*s)->effectCount : 0; }
int32_t LinkDynamics(PorteeHandle s) { return (*s)->dynamics != nullptr ? (*s)->dynamicsCount : 0; }
int32_t LinkDiagrams(PorteeHandle s) { return (*s)->chordDiagrams != nullptr ? (*s)->chordDiagramCount : 0; }
int32_t LinkRules(PorteeHandle s) { return (*s)->rules != nullptr ? (*s)->ruleCount : 0; }
// The rows must stand in the order of the name groups in kLinkReadOnly: texts, effects, dynamics,
// diagrams, rules. A swapped row would answer one list's members with another list's objects.
const LinkList kLinkLists[] = {
    {ScriptTagStaffText, LinkTexts, false},
    {ScriptTagFXProcessor, LinkEffects, true},
    {ScriptTagDynamic, LinkDynamics, false},
    {ScriptTagDiagram, LinkDiagrams, false},
    {ScriptTagRule, LinkRules, false},
};
constexpr int kLinkListCount = static_cast<int>(sizeof kLinkLists / sizeof kLinkLists[0]);
// With five lists this is 36 + 4 * 5 = 56, and kLGraphRecord is 57. A new row in kLinkLists moves
// both, provided its four names are put before NumberOfChordDiagrams.
constexpr int kLChordDiagrams = kLListsStart + 4 * kLinkListCount;
constexpr int kLGraphRecord = kLChordDiagrams + 1;

// The result can be compared directly with the kL constants: FirstSymbol is at position 12 of the
// read-only table, which gives 20 + 12 = 32, the value of kLFirstSymbol. An unknown key gives -1.
int LinkFind(const char* key) {
  for (int i = 0; kLinkWritable[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kLinkWritable[i])) return i;
  for (int i = 0; kLinkReadOnly[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kLinkReadOnly[i])) return kLFirstReadOnly + i;
  return -1;
}

// The push helpers return how many values they left on the Lua stack, so a read case can return
// their result as it is.
int LinkPushInt(ScriptState* L, int32_t v) {
  lua_pushinteger(L, v);
  return 1;
}
int LinkPushFlag(ScriptState* L, bool v) { return LinkPushInt(L, v ? 1 : 0); }
int LinkPushStaff(ScriptState* L, PorteeHandle staff) {
  PushTaggedObject(L, ScriptTagStaff(), staff);
  return 1;
}

// Element `index` of a list (-1 the list itself); nothing for an element past the count.
int LinkPushElement(ScriptState* L, PorteeHandle staff, const LinkList& list, int32_t index) {
  // The -1 is let through before the range test because it names the list as a whole, which can be
  // pushed even when the list is empty.
  if (index != -1 && (index < 0 || index >= list.count(staff))) return 0;
  if (list.tagSlot) PushObjectTable(L, list.tag(), static_cast<intptr_t>(ScriptTagStaff()), staff, static_cast<intptr_t>(index));
  else PushObjectTable(L, list.tag(), staff, static_cast<intptr_t>(index));
  return 1;
}
int LinkReadList(ScriptState* L, PorteeHandle staff, int m) {
  // For LastDynamic, number 47, the offset is 11: 11 / 4 = 2 picks the dynamics row and 11 % 4 = 3
  // picks the last element.
  const LinkList& list = kLinkLists[(m - kLListsStart) / 4];
  const int32_t count = list.count(staff);
  switch ((m - kLListsStart) % 4) {
    case 0: return LinkPushInt(L, count);
    case 1: return LinkPushElement(L, staff, list, -1);
    // An empty list answers its first and last members with nothing. For the last one this test is
    // essential: count - 1 would be -1, which LinkPushElement takes as the list itself.
    case 2: return count > 0 ? LinkPushElement(L, staff, list, 0) : 0;
    default: return count > 0 ? LinkPushElement(L, staff, list, count - 1) : 0;
  }
}

// LastSymbol on a staff without events arrives here as index -1 and is turned away by the range
// test. An event whose script id is 0 gives nothing either.
int LinkPushSymbol(ScriptState* L, PorteeHandle staff, int32_t index) {
  if (index < 0 || index >= (*staff)->eventCount || GetSymbolScriptId(staff, index) == 0) return 0;
  PushScriptSymbol(L, staff, index);
  return 1;
}

// The selection's events on the staff: [first, end); an empty range when none is selected.
void LinkSelectedRange(PorteeHandle staff, int32_t* first, int32_t* end) {
  *first = 0;
  *end = 0;
  GetPlageSelectionPortee(staff, first, end);
  // An end before the start is pulled up to the start, so the count end - first can't be negative.
  if (*end < *first) *end = *first;
}

// The name is needed only for the score check, which comes before the selection is looked up; a
// staff that fails it gives the script nothing.
int LinkReadSelection(ScriptState* L, PorteeHandle staff, int m) {
  const char* name = m == kLFirstSelected  ? "FirstSelectedSymbol"
                     : m == kLLastSelected ? "LastSelectedSymbol"
                     : m == kLNumberSelected ? "NumberOfSelectedSymbols"
                                             : "NumberOfSelectedSymbolsIndividually";
  if (!ScriptStaffNeedsScore(staff, name)) return 0;
  int32_t first = 0, end = 0;
  LinkSelectedRange(staff, &first, &end);
  switch (m) {
    // An empty selection has no first or last symbol.
    case kLFirstSelected: return end > first ? LinkPushSymbol(L, staff, first) : 0;
    // The end is exclusive, so the last selected event is the one before it: a range of 3 to 7
    // covers events 3 to 6 and counts four symbols.
    case kLLastSelected: return end > first ? LinkPushSymbol(L, staff, end - 1) : 0;
    case kLNumberSelected: return LinkPushInt(L, end - first);
    default: {
      // This count looks at the selection mark of each event instead of the length of the range,
      // so unmarked events are left out. A zero selectedSymbols saves the walk through the events.
      if ((*staff)->selectedSymbols == 0) return LinkPushInt(L, 0);
      int32_t n = 0;
      const auto* events = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
      for (int32_t i = 0; i < (*staff)->eventCount; ++i)
        if ((events[i].marks & MarqueSelection) != 0) ++n;
      return LinkPushInt(L, n);
    }
  }
}

// DisplayedCurve: "vlct", "dlay", an effect parameter's four letters or "none".
int LinkReadCurve(ScriptState* L, PorteeHandle staff) {
  const int32_t kind = (*staff)->outputMode;
  const OSType code = (*staff)->currentEffect;
  // The text starts as the answer for whatever the tests below don't match: outputMode 0 without
  // an effect code, or a mode other than 0, 1 and 2.
  char text[5] = "none";
  if (kind == 1) std::memcpy(text, "vlct", 4);
  else if (kind == 2) std::memcpy(text, "dlay", 4);
  else if (kind == 0 && code != 0)
    for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
  // The length is given explicitly, so an effect code with a zero byte in it still reaches the
  // script as four characters.
  lua_pushlstring(L, text, 4);
  return 1;
}
// A text shorter than four characters fills the missing places with blanks.
void LinkWriteCurve(ScriptState* L, PorteeHandle staff) {
  // lua_type tells numbers from strings, so a number is ignored here even though Lua could convert
  // it; the displayed curve then stays as it was.
  if (lua_type(L, 3) != LUA_TSTRING) return;
  size_t length = 0;
  const char* text = lua_tolstring(L, 3, &length);
  (*staff)->currentEffect = 0;
  // The three reserved words count only at exactly four characters. After "none" both the mode and
  // the effect code are 0, which LinkReadCurve reads back as "none".
  if (length == 4 && std::memcmp(text, "none", 4) == 0) (*staff)->outputMode = 0;
  else if (length == 4 && std::memcmp(text, "vlct", 4) == 0) (*staff)->outputMode = 1;
  else if (length == 4 && std::memcmp(text, "dlay", 4) == 0) (*staff)->outputMode = 2;
  else {
    OSType code = 0;
    // The first character ends up in the highest byte, the order LinkReadCurve unpacks. "ab"
    // becomes 0x61622020, and characters after the fourth are dropped. The cast to uint8_t keeps a
    // character above 127 from spreading its sign over the others.
    for (size_t i = 0; i < 4; ++i) code = (code << 8) | (i < length ? static_cast<uint8_t>(text[i]) : ' ');
    (*staff)->outputMode = 0;
    (*staff)->currentEffect = code;
  }
}

// HiddenTransposition depends on this for both reading and writing. A staff without a score counts
// as not showing sounding pitch.
bool LinkShowsSoundingPitch(PartitionHandle score) { return score != nullptr && (*score)->AffichageSonsReels != 0; }

// Returns -1 for a member it doesn't handle, which sends ScriptStaffReadLinkMember on to
// LinkReadObjects. A case with no value must therefore return 0, not -1.
int LinkReadState(ScriptState* L, PorteeHandle staff, int m) {
  PorteeRecord* p = *staff;
  PartitionHandle score = p->score;
  switch (m) {
    case kLType: return LinkPushInt(L, p->kind);
    case kLIsPlayed: return LinkPushFlag(L, p->playbackSwitch1 != 0);
    // The record stores the opposite of what the script sees: hidden 0 reads as printed.
    // LinkWritePrinted makes the same inversion.
    case kLIsPrinted: return LinkPushFlag(L, p->hidden == 0);
    case kLDrumDivision: return LinkPushInt(L, p->fichier.DefaultDrumDivision);
    case kLNeverHide: return LinkPushFlag(L, p->fichier.NeverHide != 0);
    case kLIsChanged: return LinkPushFlag(L, p->modified != 0);
    case kLAmbitus: return LinkPushFlag(L, p->fichier.IsAmbitusEnabled != 0);
    case kLWebGroup: return LinkPushInt(L, p->webValue);
    case kLHiddenTransposition: return LinkShowsSoundingPitch(score) ? LinkPushInt(L, p->resteTransposition) : 0;
    case kLInstrument:
      if (!ScriptStaffNeedsScore(staff, "Instrument")) return 0;
      if (p->instrumentIndex < 0) return 0;
      // The Instrument object holds the document and the index, in that order;
      // ScriptStaffInstrumentArg reads the same two slots when a script assigns an instrument.
      PushObjectTable(L, ScriptTagInstrument(), FindScriptStaffDocument(staff), static_cast<intptr_t>(p->instrumentIndex));
      return 1;
    case kLDisplayedCurve: return LinkReadCurve(L, staff);
    case kLLayerActive: return LinkPushFlag(L, p->groupRole == RoleGroupeActif);
    case kLVoiceName: PushStoredString(L, p->fichier.SpokenVoiceName); return 1;
    case kLVoiceLanguage: PushStoredString(L, p->fichier.SpokenVoiceLanguage); return 1;
    case kLVoiceGender: return LinkPushInt(L, p->fichier.SpokenVoiceGender);
    case kLVoiceRate: return LinkPushInt(L, p->fichier.SpokenVoiceRate);
    case kLVoiceMaxRate: return LinkPushInt(L, p->fichier.SpokenVoiceMaximumRate);
    case kLVoicePitch: return LinkPushInt(L, p->fichier.SpokenVoicePitchOffset);
    case kLIsSelected: {
      if (!ScriptStaffNeedsScore(staff, "IsSelected")) return 0;
      // These starting values describe an empty range, so no index passes the test below unless
      // GetPorteesSelection fills them in. Both ends are inclusive: with 2 and 4, staff 4 is
      // selected and staff 5 is not.
      int16_t first = 0, last = -1;
      GetPorteesSelection(score, &first, &last);
      return LinkPushFlag(L, p->index >= first && p->index <= last);
    }
    case kLUserChoice: return LinkPushFlag(L, p->value8a != 0);
    case kLMultiVoice: return LinkPushFlag(L, p->groupRole != RoleGroupeAucun);
    case kLMerged: return LinkPushFlag(L, p->joinToNext != 0);
    case kLFirstMerged: return LinkPushStaff(L, GetTeteGroupePortee(staff));
    case kLLastMerged: return LinkPushStaff(L, GetFinGroupePortee(staff));
    default: return -1;
  }
}

// Takes what LinkReadState passed over. The 0 returned at the end means a known member with no
// value, as unknown keys were already sorted out by LinkFind.
int LinkReadObjects(ScriptState* L, PorteeHandle staff, int m) {
  PorteeRecord* p = *staff;
  switch (m) {
    case kLScore: {
      if (!ScriptStaffNeedsScore(staff, "Score")) return 0;
      DocumentPartition* doc = FindScriptStaffDocument(staff);
      if (doc == nullptr) return 0;
      PushTaggedObject(L, ScriptTagScore(), doc);
      return 1;
    }
    case kLTablature:
      if (GetPartStaffRecord(staff) == nullptr) return 0;
      PushTaggedObject(L, ScriptTagTablature(), staff);
      return 1;
    case kLStorage:
      // The collection is created the first time a script asks for it, so reading this member can
      // change the staff. After the allocation the record is reached through the handle again and
      // not through p, which stays right even if the record has moved.
      if (p->collection == nullptr) (*staff)->collection = NewCollection();
      if ((*staff)->collection == nullptr) return 0;
      PushTaggedObject(L, ScriptTagStorageArea(), (*staff)->collection);
      return 1;
    case kLDigitalTrack:
      if (p->kind != TypePorteeAudio) return 0;
      PushTaggedObject(L, ScriptTagDigitalTrack(), staff);
      return 1;
    case kLVoice: PushTaggedObject(L, ScriptTagVCVoice(), staff); return 1;
    case kLNumberOfSymbols: return LinkPushInt(L, p->eventCount);
    case kLFirstSymbol: return LinkPushSymbol(L, staff, 0);
    case kLLastSymbol: return LinkPushSymbol(L, staff, p->eventCount - 1);
    // A staff without a chord list reports 0 here, so the script gets a number in either case.
    case kLChordDiagrams: return LinkPushInt(L, p->staffChords != nullptr ? GetNbAccords(p->staffChords) : 0);
    case kLGraphRecord: return ScriptPushDocumentGraph(L, FindScriptStaffDocument(staff));
    default:
      // The four selection members are tested one by one because their numbers aren't contiguous:
      // two are writable and lie below kLFirstReadOnly, the other two among the read-only ones.
      if (m == kLFirstSelected || m == kLLastSelected || m == kLNumberSelected || m == kLNumberIndividually)
        return LinkReadSelection(L, staff, m);
      if (m >= kLListsStart && m < kLChordDiagrams) return LinkReadList(L, staff, m);
      return 0;
  }
}

// Type: the kind installed with what it brings; nothing for the staff's own kind.
void LinkWriteType(ScriptState* L, PorteeHandle staff) {
  const int32_t kind = GetIntArg(L, 3);
  if (kind == (*staff)->kind) return;
  // The part record is noted before the kind changes, so that the comparison further down can tell
  // whether SetTypePortee replaced, added or removed it.
  TablatureRecord** before = GetPartStaffRecord(staff);
  // A stream the staff holds is released while the old kind is still in place, and its number is
  // cleared so that the staff doesn't refer to it afterwards.
  if ((*staff)->streamNumber != 0) {
    LibereFlux((*staff)->streamNumber);
    (*staff)->streamNumber = 0;
  }
  SetTypePortee(staff, kind);
  if (kind == TypePorteeSansArmure) CreeLoisPercussionDefaut(staff, 0, -1);
  if (kind == TypePorteeBatterie || kind == TypePorteePianoRoll) {
    (*staff)->fichier.DefaultDrumDivision = static_cast<int16_t>(CalculeSubdivisionPortee(staff, 4));
    ReconstruitEvenements(staff, kind == TypePorteeBatterie ? 1 : 0);
  }
  PartitionHandle score = (*staff)->score;
  if (score != nullptr && (*staff)->kind != TypePorteeAudio) {
    const int16_t n = (*staff)->instrumentIndex;
    // The index is checked against the count before it is used on the array. An instrument that is
    // in range and in service is kept; otherwise the staff gets a new one. Audio staves skip this
    // step.
    if (n < 0 || n >= (*score)->instrumentCount || !(*score)->instruments[n].enService) NouvelInstrument(staff);
  }
  if ((*staff)->kind == 3) AppliqueStyleLigneParoles(staff, 1, &(*staff)->fichier.lyricsStyle);
  // Changing to a tablature goes through here even if the part record is the same. The old
  // tablature data is released first, then InstalleRappelsTablature sets the staff up again.
  if (GetPartStaffRecord(staff) != before || kind == TypePorteeTablature) {
    if (GetPartStaffRecord(staff) != nullptr) LibereTablaturePortee(staff);
    InstalleRappelsTablature(staff);
    // The kind is taken once the staff holds its part record.
    if (kind == TypePorteeTablature && GetStaffTable(staff, 0) != nullptr) {
      ReinitPartie(GetPartStaffRecord(staff));
      InstallePartiePortee(staff, 0);
      // The kind is set a second time, now with the part in place, and the part is installed again
      // only if SetTypePortee reports success.
      if (SetTypePortee(staff, kind)) InstallePartiePortee(staff, 0);
    }
  }
  // The document is looked up only for a staff that belongs to a score, and without a document
  // nothing is redrawn.
  if (DocumentPartition* doc = score != nullptr ? FindScriptStaffDocument(staff) : nullptr) RedessineDocument(doc);
}

// IsPrinted: every staff of the merged group, from its head to its last staff.
void LinkWritePrinted(ScriptState* L, PorteeHandle staff) {
  // Zero and negative values hide the staff, positive ones print it.
  const uint8_t hidden = GetIntArg(L, 3) <= 0 ? 1 : 0;
  PartitionHandle score = (*staff)->score;
  // Without a score there is no staves array to walk, so only this staff's own flag changes.
  if (score == nullptr) {
    (*staff)->hidden = hidden;
    return;
  }
  const int16_t head = (*GetTeteGroupePortee(staff))->index;
  const int16_t last = (*GetFinGroupePortee(staff))->index;
  // The last staff of the group is included, and staffCount keeps the walk inside the score. With
  // head 2 and last 4 in a score of four staves, staves 2 and 3 are written.
  for (int32_t i = head; i <= last && i < (*score)->staffCount; ++i) (*(*score)->staves[i])->hidden = hidden;
}

void LinkWriteInstrument(ScriptState* L, PorteeHandle staff) {
  int16_t index = -1;
  // On a refusal the helper has already raised the script error, and the staff keeps its
  // instrument.
  if (!ScriptStaffInstrumentArg(L, staff, "Instrument (W)", "Staff.Instrument", &index)) return;
  (*staff)->instrumentIndex = index;
  // Transpositions are normalised after the new index is stored, so that the pass sees the staff
  // with its new instrument.
  NormaliseTranspositions((*staff)->score, false);
}

// FirstSelectedSymbol and LastSelectedSymbol: the score's selection starts at the symbol, or
// ends after it.
void LinkWriteSelected(ScriptState* L, bool first) {
  // The type is checked before the id is read, so an object of another type raises an error and
  // leaves the selection alone.
  if (VSTag(L, 3) != ScriptTagSymbol()) {
    ScriptError("Impossible to set symbol: bad type");
    return;
  }
  const uint32_t id = ScriptSymbolObjectId(L, 3);
  if (first) SelectFromScriptSymbol(id);
  else SelectToScriptSymbol(id);
}

// The assigned value is the third Lua argument. Only numbers below kLFirstReadOnly get here,
// because ScriptStaffWriteLinkMember turns the others away.
void LinkWrite(ScriptState* L, PorteeHandle staff, int m) {
  ReglagesFichierPortee& f = (*staff)->fichier;
  PartitionHandle score = (*staff)->score;
  switch (m) {
    case kLType: LinkWriteType(L, staff); break;
    case kLIsPlayed:
      (*staff)->playbackSwitch1 = (*staff)->playbackSwitch2 = GetBoolArg(L) ? 1 : 0;
      if (score != nullptr) {
        // Both switches are set first, then the new state is passed on, which needs a score; a
        // staff without one just keeps its own switches.
        PropageEtatLecturePortee(score, staff);
        PropageEtatLectureGroupe(score, staff);
      }
      break;
    case kLIsPrinted: LinkWritePrinted(L, staff); break;
    case kLDrumDivision: f.DefaultDrumDivision = static_cast<int16_t>(GetIntArgInRange(L, 1, 64)); break;
    case kLNeverHide: f.NeverHide = GetBoolArg(L) ? 1 : 0; break;
    case kLIsChanged: (*staff)->modified = GetBoolArg(L) ? 1 : 0; break;
    case kLAmbitus: f.IsAmbitusEnabled = GetBoolArg(L) ? 1 : 0; break;
    case kLWebGroup: (*staff)->webValue = static_cast<int16_t>(GetIntArgInRange(L, 0, 100)); break;
    case kLHiddenTransposition:
      // Writing raises an error where reading merely gives nothing. A staff without a score ends
      // up here as well.
      if (!LinkShowsSoundingPitch(score)) {
        ScriptError("Impossible to use Staff.HiddenTransposition on a score in Transposed mode");
        return;
      }
      (*staff)->resteTransposition = static_cast<int16_t>(GetIntArgInRange(L, -127, 128));
      break;
    case kLInstrument: LinkWriteInstrument(L, staff); break;
    case kLDisplayedCurve: LinkWriteCurve(L, staff); break;
    case kLLayerActive:
      // A staff outside a voice group keeps its role, so the assignment has no effect there.
      // Inside one, a positive value makes the layer active and zero or less makes it inactive.
      if ((*staff)->groupRole != RoleGroupeAucun) (*staff)->groupRole = GetIntArg(L, 3) > 0 ? RoleGroupeActif : RoleGroupeInactif;
      break;
    case kLVoiceName: CopyConvertedStringArg(L, f.SpokenVoiceName, sizeof f.SpokenVoiceName); break;
    case kLVoiceLanguage: CopyConvertedStringArg(L, f.SpokenVoiceLanguage, sizeof f.SpokenVoiceLanguage); break;
    case kLVoiceGender: f.SpokenVoiceGender = static_cast<int16_t>(GetIntArgInRange(L, 0, 2)); break;
    case kLVoiceRate: f.SpokenVoiceRate = static_cast<int16_t>(GetIntArgInRange(L, 100, 300)); break;
    case kLVoiceMaxRate: f.SpokenVoiceMaximumRate = static_cast<int16_t>(GetIntArgInRange(L, 100, 300)); break;
    case kLVoicePitch: f.SpokenVoicePitchOffset = static_cast<int16_t>(GetIntArgInRange(L, -200, 200)); break;
    case kLFirstSelected: case kLLastSelected: LinkWriteSelected(L, m == kLFirstSelected); break;
    default: break;
  }
}
}  // namespace

// Returns true with *index set, or false with *index untouched. A document that isn't this staff's
// score or an instrument out of service also raises a script error naming the problem.
bool ScriptStaffInstrumentArg(ScriptState* L, PorteeHandle staff, const char* checkName, const char* member,
                              int16_t* index) {
  // Another composite type is not taken apart as an Instrument.
  const bool isInstrument = VSTag(L, 3) == ScriptTagInstrument() && ScriptObjectSlotCount(L, 3) >= 2;
  // The slots are read only once the tag and slot count fit. Any other value leaves doc null and
  // is refused below as coming from a different score.
  auto* doc = isInstrument ? static_cast<DocumentPartition*>(GetObjectArg(L, 3, 0)) : nullptr;
  const intptr_t n = isInstrument ? GetObjectSlot(L, 3, 1) : -1;
  if (!ScriptStaffNeedsScore(staff, checkName)) return false;
  PartitionHandle score = (*staff)->score;
  if (doc == nullptr || IsScoreDocumentClosed(doc) || doc->currentScore != score) {
    ScriptError("Impossible to set an instrument from a different score");
    return false;
  }
  // The number is checked at full width before it is narrowed to int16_t, and the range and null
  // tests come before the array access. An Instrument object kept by a script can outlive its
  // entry, hence the enService test.
  if (n < 0 || n >= (*score)->instrumentCount || (*score)->instruments == nullptr || !(*score)->instruments[n].enService) {
    ScriptError("Deprecated Instrument for '%s'", member);
    return false;
  }
  *index = static_cast<int16_t>(n);
  return true;
}

// Returns -1 for a key that isn't a member here, 0 for a member without a value and 1 with the
// value pushed.
int ScriptStaffReadLinkMember(ScriptState* L, PorteeHandle staff, const char* key) {
  const int m = LinkFind(key);
  if (m < 0) return -1;
  const int n = LinkReadState(L, staff, m);
  return n >= 0 ? n : LinkReadObjects(L, staff, m);
}

// True means that the key is writable here, not that the value was accepted: a refused instrument
// still returns true after its error. Read-only members return false, just like unknown keys.
bool ScriptStaffWriteLinkMember(ScriptState* L, PorteeHandle staff, const char* key) {
  const int m = LinkFind(key);
  if (m < 0 || m >= kLFirstReadOnly) return false;
  LinkWrite(L, staff, m);
  return true;
}

bool IsScriptStaffLinkMember(const char* key) { return LinkFind(key) >= 0; }

void CollectStaffLinkKeywords(int32_t tag) {
  // Writable names are registered in both passes, once for reading and once for writing, while the
  // read-only names go in during the first pass alone.
  for (int pass = 0; pass < 2; ++pass) {
    SetKeywordContext(tag, pass == 0 ? kKeywordAccessRead : kKeywordAccessWrite);
    for (int i = 0; kLinkWritable[i] != nullptr; ++i) AddKeyword(kLinkWritable[i], kKeywordKindMember);
    if (pass == 0)
      for (int i = 0; kLinkReadOnly[i] != nullptr; ++i) AddKeyword(kLinkReadOnly[i], kKeywordKindMember);
  }
  // The context is cleared at the end so that keywords added later aren't filed under this tag.
  SetKeywordContext(0, 0);
}
