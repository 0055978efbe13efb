// The Staff type's chord methods: the chords of its chord-name line numbered from 1 over the
// staff, their names, the staff's own chord diagrams and the two chord dialogs.
#include <cstdint>
#include <cstring>
#include <string>

#include <lua5.1/lua.hpp>

#include "engine/chords/CellulesAccords.h"
#include "engine/chords/Chords.h"
#include "engine/chords/NomsAccords.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/editing/EditionParoles.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/instruments/Instruments.h"
#include "engine/layout/ItemsMesure.h"
#include "engine/lyrics/SyllabesPortee.h"
#include "engine/score/Armure.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Tablature.h"
#include "engine/score/TimeModel.h"
#include "engine/score/ValeursAccords.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/utils/EngineUtils.h"
#include "script/objects/ChordDiagramLists.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/StaffMembers.h"

namespace {
// Room for a chord name or a bar's chord text, terminating zero included, so the longest text held
// is 511 characters.
constexpr size_t kChordTextSize = 512;

// Chord n (from 1) of the staff: its time, bar (from 0) and rank in the bar; false for none.
bool StaffChordAt(PorteeHandle staff, int32_t n, int32_t* time, int16_t* bar, int16_t* rank) {
  // Script chord numbers start at 1 while CollectStaffItems counts from 0. Zero and negative
  // numbers stop here, before n - 1 can go below 0.
  if (n < 1) return false;
  // Working space for the call. The chord asked for comes back in `at`, and the array itself is
  // not read here.
  PositionSyllabe items[kPositionsSyllabesMax];
  PositionSyllabe at{};
  int16_t b = 0, r = 0;
  // The outputs are written only after this succeeds, so on failure a caller's variables keep the
  // values they were set to.
  if (!CollectStaffItems(items, staff, BlocTexteAccords, n - 1, &at, &b, &r)) return false;
  if (time != nullptr) *time = at.temps;
  if (bar != nullptr) *bar = b;
  if (rank != nullptr) *rank = r;
  return true;
}

// The name of chord n into out (512 bytes); false for none.
bool StaffChordNameAt(PorteeHandle staff, int32_t n, char* out) {
  // This call is more than a test that the chord exists. SyllabeSuivante receives neither staff
  // nor number, so it reads on from the place this search has just reached. Another text search
  // between the two would change the name returned.
  if (!StaffChordAt(staff, n, nullptr, nullptr, nullptr)) return false;
  SyllabeSuivante(2, out, 0);
  return true;
}

// Brings an automatic chord line up to date before its chords are counted. A typed line
// (IsAutoChord 0) is left alone, since building it from the notes would replace what the user
// wrote.
void StaffChordRegenerate(PorteeHandle staff) {
  if ((*staff)->fichier.IsAutoChord != 0) GenereLigneAccords((*staff)->score, staff);
}

// The chord positions of bars [0, bars).
int32_t StaffChordPositionsBefore(PorteeHandle staff, int32_t bars) {
  PositionSyllabe items[kPositionsSyllabesMax];
  int32_t total = 0;
  const int32_t count = (*(*staff)->score)->measureCount;
  // Stops at the score's last bar, so a `bars` past the end counts the whole staff, and zero or
  // less gives 0. Each pass overwrites `items`, because only the returned counts matter.
  for (int32_t m = 0; m < bars && m < count; ++m)
    total += CollectLineItems(items, staff, BlocTexteAccords, static_cast<int16_t>(m), false);
  return total;
}

// The chord sounding at the time (the last position started), 0 before the first.
int32_t StaffChordIndexAtTime(PorteeHandle staff, int32_t time) {
  // Must come before the tests and counts below, which would otherwise work on the chord line as
  // it stood before the last change of notes.
  StaffChordRegenerate(staff);
  // A hidden chord line, or a staff without a chord text record, answers 0 just like a time before
  // the first chord.
  if ((*staff)->fichier.IsChord == 0 || GetSousRecordPortee(staff, BlocTexteAccords) == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  const int32_t bar = GetMesureAtTemps(score, time);
  if (bar < 0) return 0;
  // Starts with the chords of the bars before this one. If the bar holding the time has no chord
  // yet at that point, the last chord of an earlier bar is therefore the answer.
  int32_t index = StaffChordPositionsBefore(staff, bar);
  if (bar < (*score)->measureCount) {
    PositionSyllabe items[kPositionsSyllabesMax];
    const int16_t n = CollectLineItems(items, staff, BlocTexteAccords, static_cast<int16_t>(bar), false);
    const int32_t offset = time - GetTempsDebutMesure(score, bar);
    // Positions are compared as offsets from the bar's start, and one exactly at the time counts
    // as started. With 3 chords in the earlier bars and chords at offsets 0 and 480 in this one,
    // offset 300 gives 4 and offset 480 gives 5. The loop stops at the first later chord, so it
    // relies on the positions being in ascending order.
    for (int16_t k = 0; k < n && items[k].temps <= offset; ++k) ++index;
  }
  return index;
}

// The bar's chord text with chord `rank` replaced by the name; false when it would not fit.
bool StaffChordReplaceName(const char* old, int16_t rank, const char* name, std::string* out) {
  const size_t nameLength = std::strlen(name);
  // The old text and the name together may take 509 characters. One added separator and the
  // terminating zero then still fit in the 512 bytes. Spaces added for missing ranks are not
  // counted here; the cut at the end of the function deals with them.
  if (std::strlen(old) + nameLength > 509) return false;
  const char* p = old;
  // Copies the chords before `rank` with their separators, then steps over the old chord. "C Am F"
  // with rank 1 and "G7" gives "C G7 F". If the text ends too early, each missing place becomes a
  // space: "C" with rank 2 gives "C", two spaces, then "G7".
  for (int16_t i = 0; i < rank; ++i) {
    if (*p == 0) {
      out->push_back(' ');
      continue;
    }
    while (*p != 0 && !IsSeparateurSyllabe(2, *p)) out->push_back(*p++);
    // A last chord without separator gets one, so that it keeps its rank.
    out->push_back(*p != 0 ? *p++ : ' ');
  }
  while (*p != 0 && !IsSeparateurSyllabe(2, *p)) ++p;
  // Drops the separator of the old chord as well, because the new name brings its own or is given
  // a space just below.
  if (*p != 0) ++p;
  out->append(name);
  // Without a separator the new name would run into the chord after it. The length is tested
  // first, so an empty name never reads the character before its start; it leaves a lone space in
  // the chord's place.
  if (nameLength == 0 || (name[nameLength - 1] != ' ' && name[nameLength - 1] != '_')) out->push_back(' ');
  out->append(p);
  if (out->size() >= kChordTextSize) out->resize(kChordTextSize - 1);
  return true;
}

// Stores the name as chord n; false when nothing changed.
bool StaffChordSetName(PorteeHandle staff, int32_t n, const char* name) {
  int16_t bar = 0, rank = 0;
  // Finds the bar and the rank within it, since the text is stored by bar and not by chord.
  if (!StaffChordAt(staff, n, nullptr, &bar, &rank)) return false;
  char old[kChordTextSize];
  GetTexteEntreeTexteMesure(staff, BlocTexteAccords, bar, 0, old, kChordTextSize, 4);
  std::string text;
  // A name that does not fit leaves here, before any setting of the staff has been touched.
  if (!StaffChordReplaceName(old, rank, name, &text)) return false;
  (*staff)->fichier.IsAutoChord = 0;
  // A hidden chord line is switched on so that the new name can be seen. Its vertical position and
  // the staff height are then adjusted before the line itself is updated.
  if ((*staff)->fichier.IsChord == 0) {
    (*staff)->fichier.IsChord = 1;
    AjusteYLigneAccords(staff);
    AjusteHauteurPortee(staff);
    MajLigneAccordsPortee(staff);
  }
  // Replaces the text of the whole bar, which is why the other chords of the bar were copied into
  // `text` too.
  InsertTextBlock(staff, bar, 0, BlocTexteAccords, text.c_str(), nullptr);
  // Done after the text is stored, so that the staff's chord list and the score's calculations are
  // not kept from the old name.
  LibereListeAccordsPortee(staff);
  InvalideCalculsPartition((*staff)->score, 2);
  return true;
}

// The number of the diagram drawn for chord n (10000 + i the staff's list, j the library),
// -1 none; false when no diagram applies.
bool StaffChordDiagramNumber(PorteeHandle staff, int32_t n, int32_t* number) {
  if ((*staff)->fichier.IsDrawChordDiagram == 0) return false;
  char name[kChordTextSize];
  int16_t bar = 0;
  if (!StaffChordAt(staff, n, nullptr, &bar, nullptr)) return false;
  // Has to follow StaffChordAt directly, as in StaffChordNameAt, because it reads from the place
  // that search reached.
  SyllabeSuivante(2, name, 0);
  ArmureRecord key{};
  GetArmurePortee(staff, bar, &key);
  PartieAccord chord{};
  // The name is read with the key in force at the chord's bar and the naming style of the score. A
  // text that does not parse as a chord (a result other than 1) has no diagram.
  if (ParseNomAccord(name, &key, static_cast<int16_t>((*(*staff)->score)->chordNaming.style), &chord) != 1) return false;
  // Set after the parse, which receives the whole structure and could overwrite it. The search
  // below then uses the neck chosen for this staff.
  chord.neck = (*staff)->fichier.ChordDiagramNeck;
  int32_t shift = 0;
  *number = FindAccordDocument(staff, &chord, &shift, (*staff)->fichier.ParamAccords4 != 0);
  return true;
}

// The chord-name line's text edited by hand; true when it changed.
bool StaffChordEditLine(PorteeHandle staff) {
  // The editor option is shared state: its former value is kept and put back before any return,
  // whether the text changed or not.
  const int16_t option = SetOptionEditeurTexte(1);
  const bool changed = EditeParolesPortee(staff, BlocTexteAccords, -1);
  SetOptionEditeurTexte(option);
  if (!changed) return false;
  (*staff)->fichier.IsAutoChord = 0;
  // An accordion part also has its part record updated after the chord text changes. Other parts,
  // and staves without a part record, skip this.
  if (Handle part = (*staff)->partRecord;
      part != nullptr && reinterpret_cast<const TablatureRecord*>(*part)->partKind == PartieAccordeon)
    UpdatePartStaffRecord(staff);
  LibereListeAccordsPortee(staff);
  return true;
}

// The staff of a chord method: exactly `count` arguments unless `atLeast`; a null, gone or
// pattern staff raises the labelled error when there is a label (nothing otherwise).
PorteeHandle ChordMethodStaff(ScriptState* L, int32_t count, bool atLeast, const char* label, bool nullRaises,
                              DocumentPartition** doc) {
  // The staff itself is at stack index 1, so it is taken off the count. `staff:GetChordName(3)`
  // has two values on the stack and one argument.
  const int32_t n = lua_gettop(L) - 1;
  // A wrong number of arguments makes the method return nothing, without an error, even when there
  // is a label.
  if (atLeast ? n < count : n != count) return nullptr;
  auto staff = static_cast<PorteeHandle>(VSToPointer(L, 1));
  // The pointer comes from a script object that may outlive its staff, so it is looked up among
  // the open documents before anything is read through it.
  if (staff == nullptr || FindScriptStaffDocument(staff) == nullptr) {
    if (label != nullptr && nullRaises)
      ScriptError("'%s' cannot be used on a staff belonging to an accompaniment pattern", label);
    return nullptr;
  }
  // Reached with a staff that belongs to a document. This call makes the remaining checks under
  // the same label and fills `doc` for the methods that go on to change the score.
  return ScriptMethodStaff(L, label, doc);
}

// Returns 1, the number of results Lua expects to find on the stack, so a method can end with this
// call.
int ChordPushNumber(ScriptState* L, int32_t v) {
  lua_pushinteger(L, v);
  return 1;
}
}  // namespace

int ScriptStaffGetChordIndexAtTime(ScriptState* L) {
  PorteeHandle staff = ChordMethodStaff(L, 1, false, "Staff.GetChordIndexAtTime(...)", true, nullptr);
  if (staff == nullptr) return 0;
  const int32_t index = StaffChordIndexAtTime(staff, GetIntArg(L, 2));
  // Before the first chord the script receives no value rather than 0, which is not a chord
  // number.
  return index > 0 ? ChordPushNumber(L, index) : 0;
}

int ScriptStaffGetChordIndexAtBar(ScriptState* L) {
  PorteeHandle staff = ChordMethodStaff(L, 1, false, "Staff.GetChordIndexAtBar(...)", false, nullptr);
  if (staff == nullptr) return 0;
  StaffChordRegenerate(staff);
  if (GetSousRecordPortee(staff, BlocTexteAccords) == nullptr) return 0;
  const int32_t bar = GetIntArg(L, 2);
  // Gives the number of the first chord at or after the start of the bar, with the argument
  // counted from 0. If the first bar holds 2 chords, argument 1 gives 3. A bar without chords
  // still gets a number, which may be one past the last chord.
  return ChordPushNumber(L, bar <= 0 ? 1 : 1 + StaffChordPositionsBefore(staff, bar));
}

int ScriptStaffGetChordTime(ScriptState* L) {
  PorteeHandle staff = ChordMethodStaff(L, 1, false, "Staff.GetChordTime(...)", true, nullptr);
  int32_t time = 0;
  // The null test comes first, so StaffChordAt is never called without a staff.
  if (staff == nullptr || !StaffChordAt(staff, GetIntArg(L, 2), &time, nullptr, nullptr)) return 0;
  return ChordPushNumber(L, time);
}

int ScriptStaffGetChordBar(ScriptState* L) {
  PorteeHandle staff = ChordMethodStaff(L, 1, false, "Staff.GetChordBar(...)", true, nullptr);
  int16_t bar = 0;
  if (staff == nullptr || !StaffChordAt(staff, GetIntArg(L, 2), nullptr, &bar, nullptr)) return 0;
  // Bars are counted from 0 inside the engine and from 1 in the value given to the script.
  return ChordPushNumber(L, bar + 1);
}

int ScriptStaffGetChordName(ScriptState* L) {
  PorteeHandle staff = ChordMethodStaff(L, 1, false, "Staff.GetChordName(...)", true, nullptr);
  char name[kChordTextSize];
  if (staff == nullptr || !StaffChordNameAt(staff, GetIntArg(L, 2), name)) return 0;
  lua_pushstring(L, name);
  return 1;
}

int ScriptStaffSetChordName(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = ChordMethodStaff(L, 2, false, "Staff.SetChordName(...)", true, &doc);
  if (staff == nullptr) return 0;
  // Lua gives null here for anything but a string or a number, and turns a number into a string in
  // place. The value stays at stack index 3, so the pointer remains valid during the calls below.
  const char* name = lua_tostring(L, 3);
  const int32_t n = GetIntArg(L, 2);
  // The request is checked in full before ScriptChangeScore, so a chord number that does not exist
  // never announces a change to the score.
  if (name == nullptr || n < 1 || !StaffChordAt(staff, n, nullptr, nullptr, nullptr)) return 0;
  if (!ScriptChangeScore(doc)) return 0;
  StaffChordSetName(staff, n, name);
  return 0;
}

int ScriptStaffGetChordDiagram(ScriptState* L) {
  PorteeHandle staff = ChordMethodStaff(L, 1, false, "VXGetChordDiagram(...)", true, nullptr);
  int32_t number = -1;
  if (staff == nullptr || !StaffChordDiagramNumber(staff, GetIntArg(L, 2), &number)) return 0;
  // The diagram object carries the number negated: 10003, from the staff's own list, is stored as
  // -10003, and -1 for no diagram as 1.
  PushObjectTable(L, ScriptTagDiagram(), staff, static_cast<intptr_t>(-number));
  return 1;
}

int ScriptStaffGetChordDiagramFromIndex(ScriptState* L) {
  PorteeHandle staff = ChordMethodStaff(L, 1, true, nullptr, false, nullptr);
  return staff != nullptr ? GetDiagramByIndex(L, staff, (*staff)->staffChords) : 0;
}

int ScriptStaffGetChordDiagramFromName(ScriptState* L) {
  PorteeHandle staff = ChordMethodStaff(L, 1, true, nullptr, false, nullptr);
  if (staff == nullptr) return 0;
  return FindDiagramByName(L, staff, (*staff)->fichier.ChordDiagramNeck, (*staff)->staffChords);
}

int ScriptStaffAddChordDiagram(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  // With a count of 0 and `atLeast` set, any number of arguments is accepted; AddDiagramToList
  // reads them from the stack.
  PorteeHandle staff = ChordMethodStaff(L, 0, true, "VXNewChordDiagram(...)", true, &doc);
  if (staff == nullptr || !ScriptChangeScore(doc)) return 0;
  // The list goes by address, so that the call can change the field in the staff record and not
  // just a copy of it. The address is taken after ScriptChangeScore has agreed.
  return AddDiagramToList(L, staff, (*staff)->fichier.ChordDiagramNeck, &(*staff)->staffChords);
}

int ScriptStaffDeleteChordDiagrams(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = ChordMethodStaff(L, 0, true, nullptr, false, &doc);
  if (staff == nullptr || !ScriptChangeScore(doc)) return 0;
  DisposeDiagramList(&(*staff)->staffChords);
  return 0;
}

int ScriptStaffDuplicateChordDiagrams(ScriptState* L) {
  PorteeHandle staff = ChordMethodStaff(L, 1, true, nullptr, false, nullptr);
  if (staff == nullptr) return 0;
  auto target = static_cast<PorteeHandle>(VSToPointer(L, 2));
  DocumentPartition* targetDoc = target != nullptr ? FindScriptStaffDocument(target) : nullptr;
  // Permission is asked for the target's document, because that is the one written to. The source
  // staff is only read and may belong to another document.
  if (targetDoc == nullptr || !ScriptChangeScore(targetDoc)) return 0;
  ScriptAppendDiagramList((*staff)->staffChords, &(*target)->staffChords);
  return 0;
}

int ScriptStaffEditChordLine(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = ChordMethodStaff(L, 0, false, nullptr, false, &doc);
  // Access is tested before the dialog opens, so a score that cannot be used does not put an
  // editor in front of the user.
  if (staff == nullptr || CheckScoreAccess(doc) != 0) return 0;
  const bool changed = StaffChordEditLine(staff);
  // The change is announced and the score recalculated only if the text was really edited; closing
  // the dialog unchanged leaves the document as it was.
  if (changed && ScriptChangeScore(doc)) InvalideCalculsPartition((*staff)->score, 2);
  return ChordPushNumber(L, changed ? 1 : 0);
}

int ScriptStaffEditChordDisplay(ScriptState* L) {
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = ChordMethodStaff(L, 0, false, nullptr, false, &doc);
  if (staff == nullptr || CheckScoreAccess(doc) != 0) return 0;
  // Follows the same order as the line editor above: access first, then the dialog, then the
  // announcement and recalculation if the user confirmed.
  const bool confirmed = DialogueInstrumentPortee(staff);
  if (confirmed && ScriptChangeScore(doc)) InvalideCalculsPartition((*staff)->score, 2);
  return ChordPushNumber(L, confirmed ? 1 : 0);
}
