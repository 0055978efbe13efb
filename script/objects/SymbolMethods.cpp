// The Symbol type's methods: deleting the symbol, its ornaments and grace notes, the shape of
// the slur and the beam that start at it, its tied pieces and rules, its stem, its preview and
// the appearance copied from another symbol.
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/tablature/TablatureFrettee.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/links/OstLois.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/Zoom.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "script/SymbolesScript.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/SymbolObjects.h"
#include "script/objects/TextStyles.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Bounds both the scan for used entries and the insertion, so neither goes past index 15.
constexpr int kSymbolMaxGraceNotes = 16;

// The symbol of the method value at index 1, its staff and position; null when stale.
struct SymbolSelf {
  // Each failed step shows in the next field: id 0 keeps position at -1, and a negative position
  // leaves doc null, which is the one value the methods need to test.
  uint32_t id = 0;
  PorteeHandle staff = nullptr;
  int32_t position = -1;
  DocumentPartition* doc = nullptr;
};
// The methods below call this first, because a script value carries an id and the position has to
// be looked up afresh on each call. staff and position may be used only after it returns true.
bool SymbolMethodSelf(ScriptState* L, SymbolSelf* self) {
  self->id = ScriptSymbolPointerId(VSToPointer(L, 1));
  self->position = self->id != 0 ? GetScriptSymbolIndex(self->id, &self->staff) : -1;
  self->doc = self->position >= 0 ? FindScriptStaffDocument(self->staff) : nullptr;
  return self->doc != nullptr;
}

// The reference points straight into the staff's events block, reached through two handles. It
// holds only while that block stays in place, so callers ask for it again after calls that may
// rework the events.
EvenementRecord& SymbolEvent(const SymbolSelf& s) {
  return reinterpret_cast<EvenementRecord*>(*(*s.staff)->events)[s.position];
}

// A partner of the symbol's links, given an id so that it survives the deletion.
bool SymbolFindPartner(const SymbolSelf& s) {
  // Reads the link's id and the staff at its other side, then searches that staff for the same id
  // with the opposite kind of lookup. An id of 0, a null staff or an index outside 0 to eventCount
  // - 1 all count as having no partner.
  const auto partner = [&](bool end, int16_t set) {
    PorteeHandle other = nullptr;
    const int32_t id = end ? GetLiaisonFin(s.staff, s.position, &other, set) : GetLiaisonDebut(s.staff, s.position, &other, set);
    if (id == 0 || other == nullptr) return false;
    const int32_t at = end ? ChercheLiaisonDebut(other, id, s.staff, set) : ChercheLiaisonFin(other, id, s.staff, set);
    if (at < 0 || at >= (*other)->eventCount) return false;
    // Called for its effect alone; the returned id is not needed here.
    GetSymbolScriptId(other, at);
    return true;
  };
  // Stops at the first partner found, so a true result means at least one link, not how many.
  // Delete uses it to decide whether links must be joined again.
  return partner(true, JeuLiaisons) || partner(false, JeuLiaisons) || partner(false, JeuLigatures);
}

// Delete([limit]): true when the symbol was deleted; the preference kept over the call.
int SymbolDelete(ScriptState* L) {
  SymbolSelf s;
  // ScriptChangeScore is tested last, so it runs only for a symbol that still exists, and a
  // refusal leaves the symbol untouched.
  if (!SymbolMethodSelf(L, &s) || !ScriptChangeScore(s.doc)) return 0;
  const bool hasLimit = lua_gettop(L) > 1;
  // Only the low byte counts: 1 gives true, while 256 gives false. The argument is read before the
  // preference is touched, because a Lua error jumps out of the function and would skip the
  // restore.
  const bool limit = hasLimit && (GetIntArg(L, 2) & 0xFF) != 0;
  // Nothing raises from here until the preference is restored.
  const bool saved = EditeMesureStrict();
  if (hasLimit) SetEditeMesureStrict(limit);
  // Has to run before the deletion, while the position still designates this symbol and its links
  // can be read.
  const bool linked = SymbolFindPartner(s);
  const bool deleted = SupprimeSymboleBrut(s.staff, s.position);
  PartitionHandle score = (*s.staff)->score;
  if (score != nullptr) InvalideCalculsPartition(score, 5);
  if (deleted) {
    // Positions found before the removal no longer hold, so they are dropped before the links are
    // joined again. When the deletion fails, neither step runs.
    InvalidateStaffSymbolPositions(s.staff);
    if (linked && score != nullptr) RelieLiaisons(score);
  }
  SetEditeMesureStrict(saved);
  lua_pushboolean(L, deleted ? 1 : 0);
  return 1;
}

// AddOrnament([kind [, x [, y [, origin [, played [, color [, invisible [, text [, font [, size
// [, face]]]]]]]]]]]): the new Ornament, or nothing.
int SymbolAddOrnament(ScriptState* L) {
  SymbolSelf s;
  if (!SymbolMethodSelf(L, &s)) return 0;
  // Counts the arguments after the symbol itself, so argument k sits at stack index k + 1: x is
  // the second argument and is read from index 3.
  const int n = lua_gettop(L) - 1;
  const auto kind = static_cast<int16_t>(n >= 1 ? GetIntArg(L, 2) : 8);
  if (!ScriptChangeScore(s.doc)) return 0;
  const int32_t index = AjouteMarqueEvenement(s.staff, s.position, kind, 0, 0, 0, true);
  if (index < 0) return 0;
  // The object is looked up after the mark was added, since the symbol may have had none before.
  // The mark is then filled in place through this pointer.
  ObjetPortee* o = GetObjetSymbole(s.staff, s.position);
  MarqueRecord* m = o != nullptr ? GetMarqueListe(o->marques, index) : nullptr;
  if (m == nullptr) return 0;
  // Clamps instead of wrapping: 200 becomes 127 and -300 becomes -128, whereas a bare cast would
  // turn 200 into -56.
  const auto offset = [](int32_t v) { return static_cast<int8_t>(v < -128 ? -128 : v > 127 ? 127 : v); };
  if (n >= 2) m->XOffset = offset(GetIntArg(L, 3));
  if (n >= 3) m->YOffset = offset(GetIntArg(L, 4));
  if (n >= 4) m->Origin = static_cast<uint8_t>(GetIntArg(L, 5));
  m->AlongStemDirection = 0;
  if (n >= 5) {
    m->IsPlayed = static_cast<uint8_t>(GetIntArg(L, 6));
    if (n >= 6) m->Color = static_cast<int16_t>(GetIntArg(L, 7));
    if (n >= 7) m->IsInvisible = static_cast<uint8_t>(GetIntArg(L, 8));
    // lua_isstring also accepts numbers, which lua_tostring converts. A nil here leaves the text
    // as it was and still lets the later arguments be given.
    if (n >= 8 && lua_isstring(L, 9)) {
      std::strncpy(m->zone.texte, lua_tostring(L, 9), sizeof m->zone.texte - 1);
      // strncpy writes no terminator when the source fills the space it was given, so a long text
      // is cut and closed here.
      m->zone.texte[sizeof m->zone.texte - 1] = 0;
    }
    if (n >= 9 && lua_isstring(L, 10)) m->police = FontNumberFromScriptName(lua_tostring(L, 10));
    if (n >= 10) m->Size = static_cast<uint8_t>(GetIntArg(L, 11));
    if (n >= 11 && lua_isstring(L, 12)) m->Face = static_cast<int8_t>(FaceLettersToStyle(lua_tostring(L, 12)));
  }
  // Runs only when the script gave the kind at most; a single offset is enough to skip it.
  if (n <= 1) DessineMarqueTablature(s.staff, &SymbolEvent(s), s.position, m);
  // The Ornament value holds the symbol's id and the mark's index, not a pointer to the record.
  PushSymbolPart(L, ScriptTagOrnament(), s.id, index);
  return 1;
}

// AddDefaultOrnaments(): the note palettes' settings and the active mark palette's marks, each
// toggled on the symbol, then placed across its chord.
int SymbolAddDefaultOrnaments(ScriptState* L) {
  SymbolSelf s;
  // The palette service is optional, and without it the method does nothing.
  if (!SymbolMethodSelf(L, &s) || ScriptScoreServices().applyNotePalettes == nullptr) return 0;
  if (CheckScoreAccess(s.doc) != 0) return 0;
  // Zeroed because a Type of 0 ends the list: the loop below takes marks up to the first empty
  // entry, four at the most.
  MarqueRecord marks[4]{};
  ScriptScoreServices().applyNotePalettes(s.staff, s.position, marks);
  if (marks[0].Type == 0) return 0;
  for (int k = 0; k < 4 && marks[k].Type != 0; ++k) {
    // Both calls receive the same record, so anything this one writes into it is already there
    // when the mark is toggled.
    DessineMarqueTablature(s.staff, &SymbolEvent(s), s.position, &marks[k]);
    BasculeMarqueSymbole(s.staff, s.position, &marks[k], false);
  }
  // Done once after the loop, when the whole set of marks is known, and before the slurs are
  // adjusted around the symbol.
  PlaceMarquesEvenement(s.staff, s.position);
  AjusteLiaisonsSymbole(s.staff, s.position);
  ScriptChangeScore(s.doc);
  return 0;
}

// Draw(): the symbol drawn where its window shows it, the play cursor out of the way.
int SymbolDraw(ScriptState* L) {
  SymbolSelf s;
  if (!SymbolMethodSelf(L, &s) || s.doc == nullptr || s.doc->window == nullptr) return 0;
  // The current port and the zoom are shared drawing state. Both are saved before the document's
  // own are set and put back at the end, so nothing may return between here and the last SetPort.
  PortRecord* avant = CurrentPort();
  const int16_t zoom = GetZoomResolution();
  SetPortDocument(s.doc);
  SetZoomFromView(s.doc->currentScore);
  EffaceCurseurLectureDocument(s.doc, nullptr);
  DrawSymbolInPage(s.doc, s.staff, s.position, 0, 1);
  SetZoomResolution(zoom);
  SetPort(avant);
  return 0;
}

int SymbolDeleteAllOrnaments(ScriptState* L) {
  SymbolSelf s;
  // A negative slot means the symbol has no staff object and so no marks; the method then leaves
  // before ScriptChangeScore.
  if (!SymbolMethodSelf(L, &s) || SymbolEvent(s).objectSlot < 0 || !ScriptChangeScore(s.doc)) return 0;
  SupprimeToutesMarquesSymbole(s.staff, s.position);
  return 0;
}

// Relies on the used entries being packed from the start: used values 1, 1, 0, 1 count as 2. A
// null object counts as 0, and the limit is tested before the entry is read.
int32_t SymbolGraceNoteCount(const ObjetPortee* o) {
  int32_t n = 0;
  while (o != nullptr && n < kSymbolMaxGraceNotes && AppogiaturesLues(o)[n].used != 0) ++n;
  return n;
}

// AddGraceNote([before [, isAfter [, pitchOffset [, accidental [, divider [, velocity
// [, isInChord]]]]]]]): the new GraceNote, or nothing with 16 already.
int SymbolAddGraceNote(ScriptState* L) {
  SymbolSelf s;
  if (!SymbolMethodSelf(L, &s)) return 0;
  const int n = lua_gettop(L) - 1;
  // -1 means append, and is kept when the argument is absent or nil.
  int32_t before = -1;
  // A GraceNote value holds its parent's tag in slot 0, the parent in slot 1 and its own index in
  // slot 2. All of the parent checks must pass, since an index taken from another symbol would
  // mean nothing in this one's array.
  if (n >= 1 && !lua_isnil(L, 2)) {
    if (VSTag(L, 2) != ScriptTagGraceNote() || GetObjectSlot(L, 2, 0) != ScriptTagSymbol() ||
        ScriptSymbolPointerId(GetObjectArg(L, 2, 1)) != s.id) {
      ScriptError("Impossible to add a grace note before a grace note of another note.");
      return 0;
    }
    const intptr_t k = GetObjectSlot(L, 2, 2);
    // A negative index inserts at the front; left as it is, it would be taken for the append
    // value.
    before = k < 0 ? 0 : static_cast<int32_t>(k);
  }
  // Defaults for isAfter to isInChord, replaced from stack index 3 onwards. With n = 3 the loop
  // reads only isAfter and pitchOffset, and the other four keep their defaults.
  int32_t values[6] = {0, 0, 2, 0, -1, 0};
  for (int i = 0; i < 6 && i + 2 <= n; ++i) values[i] = GetIntArg(L, i + 3);
  if (!ScriptChangeScore(s.doc)) return 0;
  const int32_t count = SymbolGraceNoteCount(GetObjetSymbole(s.staff, s.position));
  if (count >= kSymbolMaxGraceNotes) return 0;
  // The object is created only after the count has shown there is room, so a full symbol is left
  // unchanged.
  const int16_t slot = GetOuCreeObjetSymbole(s.staff, s.position);
  ObjetPortee* o = GetSlotPortee(s.staff, slot);
  Appogiature* graces = o != nullptr ? AppogiaturesEcrites(o) : nullptr;
  if (graces == nullptr) return 0;
  // With 3 entries, before = 1 inserts at 1 and moves entries 1 and 2 to 2 and 3, while before = 5
  // falls back to 3, the end.
  int32_t at = before >= 0 && before < count ? before : count;
  // The ranges overlap, hence memmove. As count is at most 15 here, the last entry moved lands at
  // index 15 or lower.
  if (at < count) std::memmove(&graces[at + 1], &graces[at], sizeof(Appogiature) * (count - at));
  // After a shift this entry still holds the old contents of its neighbour, so its fields are all
  // assigned, defaults included.
  Appogiature& g = graces[at];
  g.used = 1;
  g.IsAfter = static_cast<uint8_t>(values[0]);
  g.PitchOffset = static_cast<int8_t>(values[1]);
  g.Accidental = static_cast<uint8_t>(values[2]);
  g.Divider = static_cast<uint8_t>(values[3]);
  g.Velocity = static_cast<int8_t>(values[4]);
  g.IsInChord = static_cast<uint8_t>(values[5]);
  // The object's flags are derived from its contents, so they are recomputed after the new entry
  // is written.
  RecalculeFlagsObjet(o);
  if ((*s.staff)->score != nullptr) InvalideCalculsPartition((*s.staff)->score, 5);
  PushSymbolPart(L, ScriptTagGraceNote(), s.id, at);
  return 1;
}

int SymbolDeleteAllGraceNotes(ScriptState* L) {
  SymbolSelf s;
  if (!SymbolMethodSelf(L, &s)) return 0;
  ObjetPortee* o = GetObjetSymbole(s.staff, s.position);
  // With nothing to delete, the method returns before ScriptChangeScore.
  if (SymbolGraceNoteCount(o) == 0 || !ScriptChangeScore(s.doc)) return 0;
  // The pointer is fetched again rather than carried across ScriptChangeScore.
  o = GetObjetSymbole(s.staff, s.position);
  // The slot has grace notes, so entries of its own.
  std::memset(AppogiaturesEcrites(o), 0, sizeof(Appogiature) * kAppogiaturesObjet);
  RecalculeFlagsObjet(o);
  return 0;
}

// The 13 slur values in the scripts' order, as pointers into the block and their widths.
struct SlurField {
  void* at;
  // Bytes to read or write: 1, 2 or 4 for signed values. The beam table also uses -1, for an
  // unsigned byte.
  int width;
};
// The entries point into the caller's block, so b must outlive the table, and writing through an
// entry changes b itself. The positions are the scripts' argument order; entry 11, manuel, is the
// one the two slur methods treat apart.
void SymbolSlurFields(BlocLiaison& b, SlurField out[13]) {
  const SlurField fields[13] = {{&b.typeLien, 4},     {&b.valeur, 2},  {&b.debutDx, 1},         {&b.debutDy, 1},
                                {&b.positionControle, 2}, {&b.hauteur, 2}, {&b.finDx, 1},        {&b.finDy, 1},
                                {&b.epaisseur, 1},    {&b.couleur, 2}, {&b.style, 4},           {&b.manuel, 2},
                                {&b.parametreCourbe, 2}};
  std::memcpy(out, fields, sizeof fields);
}
// Narrow values are sign-extended, so a byte holding 0xFF is returned as -1.
int32_t SymbolSlurGet(const SlurField& f) {
  if (f.width == 1) return *static_cast<int8_t*>(f.at);
  if (f.width == 2) return *static_cast<int16_t*>(f.at);
  return *static_cast<int32_t*>(f.at);
}
// Values are narrowed without clamping: 300 stored in a one-byte field becomes 44.
void SymbolSlurSet(const SlurField& f, int32_t v) {
  if (f.width == 1) *static_cast<int8_t*>(f.at) = static_cast<int8_t>(v);
  else if (f.width == 2) *static_cast<int16_t*>(f.at) = static_cast<int16_t>(v);
  else *static_cast<int32_t*>(f.at) = v;
}

int SymbolGetSlurSettings(ScriptState* L) {
  SymbolSelf s;
  BlocLiaison b{};
  if (lua_gettop(L) != 1 || !SymbolMethodSelf(L, &s) || !GetDonneesLiaison(s.staff, s.position, &b)) return 0;
  SlurField f[13];
  SymbolSlurFields(b, f);
  // Entry 11 is handed out inverted: manuel 0 gives 1, and any other value gives 0. The 13 results
  // fit in the 20 stack slots Lua guarantees to a C function.
  for (int i = 0; i < 13; ++i) lua_pushinteger(L, i == 11 ? (b.manuel == 0 ? 1 : 0) : SymbolSlurGet(f[i]));
  return 13;
}

int SymbolSetSlurSettings(ScriptState* L) {
  SymbolSelf s;
  BlocLiaison b{};
  // The present settings are loaded first, so arguments left off the end keep their current
  // values.
  if (!SymbolMethodSelf(L, &s) || !GetDonneesLiaison(s.staff, s.position, &b) || !ScriptChangeScore(s.doc)) return 0;
  SlurField f[13];
  SymbolSlurFields(b, f);
  const int n = lua_gettop(L) - 1;
  // Undoes the inversion of GetSlurSettings, so values read there can be passed back in the same
  // order: 1 stores manuel 0, and 0 stores 1.
  for (int i = 0; i < 13 && i < n; ++i) SymbolSlurSet(f[i], i == 11 ? (GetIntArg(L, i + 2) == 0 ? 1 : 0) : GetIntArg(L, i + 2));
  // Up to here only the local block has changed; this call passes it to the symbol.
  SetDonneesLiaison(s.staff, s.position, &b);
  return 0;
}

// The nine beam values in the scripts' order: five words, two bytes, a word and a byte.
void SymbolBeamFields(BlocLigature& b, SlurField out[9]) {
  // The three fields of width -1 go through the unsigned branch of the beam accessors, so a stored
  // 0xFF reads as 255 and not -1.
  const SlurField fields[9] = {{&b.positionCoupure, 2}, {&b.ligaturesDebut, 2}, {&b.ligaturesFin, 2},
                               {&b.BeamThickness, 2},   {&b.BeamGap, 2},        {&b.decale, -1},
                               {&b.coupureTriolet, -1}, {&b.retrait, 2},        {&b.marque, -1}};
  std::memcpy(out, fields, sizeof fields);
}
int32_t SymbolBeamGet(const SlurField& f) { return f.width < 0 ? *static_cast<uint8_t*>(f.at) : SymbolSlurGet(f); }
void SymbolBeamSet(const SlurField& f, int32_t v) {
  if (f.width < 0) *static_cast<uint8_t*>(f.at) = static_cast<uint8_t>(v);
  else SymbolSlurSet(f, v);
}

int SymbolGetBeamSettings(ScriptState* L) {
  SymbolSelf s;
  BlocLigature b{};
  if (lua_gettop(L) != 1 || !SymbolMethodSelf(L, &s) || !GetDonneesLiaison2(s.staff, s.position, &b)) return 0;
  SlurField f[9];
  SymbolBeamFields(b, f);
  // Results follow the table's order, which SetBeamSettings reads back; reordering the table
  // changes both methods together.
  for (const SlurField& field : f) lua_pushinteger(L, SymbolBeamGet(field));
  return 9;
}

int SymbolSetBeamSettings(ScriptState* L) {
  SymbolSelf s;
  BlocLigature b{};
  if (!SymbolMethodSelf(L, &s) || !GetDonneesLiaison2(s.staff, s.position, &b) || !ScriptChangeScore(s.doc)) return 0;
  SlurField f[9];
  SymbolBeamFields(b, f);
  const int n = lua_gettop(L) - 1;
  // As with slurs, the block was filled beforehand, so passing two arguments changes the first two
  // values and keeps the other seven.
  for (int i = 0; i < 9 && i < n; ++i) SymbolBeamSet(f[i], GetIntArg(L, i + 2));
  SetDonneesLiaison2(s.staff, s.position, &b);
  return 0;
}

// GetTiedElements(): {time, duration} of each written piece of the symbol, or nothing.
int SymbolGetTiedElements(ScriptState* L) {
  SymbolSelf s;
  if (lua_gettop(L) != 1 || !SymbolMethodSelf(L, &s)) return 0;
  // The returned handle belongs to this method and must be disposed of on each way out.
  Handle pieces = DecoupeNoteEnLiees(s.staff, s.position);
  const int32_t count =
      pieces != nullptr && *pieces != nullptr ? IxelGetHandleSize(pieces) / static_cast<int32_t>(sizeof(EvenementRecord)) : 0;
  if (count <= 0) {
    // A handle can exist and yet hold no piece, so it is released here too.
    if (pieces != nullptr) IxelDisposeHandle(pieces);
    return 0;
  }
  // Pieces follow one another without gaps: a start of 1000 with durations 256 and 128 gives times
  // 1000 and 1256.
  int32_t time = GetDebutEvenement(s.staff, s.position);
  lua_createtable(L, count, 0);
  for (int32_t i = 0; i < count; ++i) {
    // The handle is dereferenced again on each pass and the duration copied out, so no pointer
    // into its block is held during the Lua calls.
    const int32_t duration = reinterpret_cast<const EvenementRecord*>(*pieces)[i].duration;
    lua_createtable(L, 0, 2);
    lua_pushinteger(L, time);
    lua_setfield(L, -2, "time");
    lua_pushinteger(L, duration);
    lua_setfield(L, -2, "duration");
    // Stores the piece at a Lua index counted from 1 and pops it, leaving the outer table on top
    // for the next pass.
    lua_rawseti(L, -2, i + 1);
    time += duration;
  }
  IxelDisposeHandle(pieces);
  return 1;
}

// GetRelatedRule([n]): the first rule from rule n (from 1) whose conditions the symbol meets.
int SymbolGetRelatedRule(ScriptState* L) {
  SymbolSelf s;
  if (!SymbolMethodSelf(L, &s)) return 0;
  // Scripts count rules from 1 and the engine from 0. To go on after a match at engine index 4, a
  // script passes 6, which starts the search at 5.
  const int32_t from = lua_gettop(L) >= 2 ? GetIntArg(L, 2) - 1 : 0;
  if (from < 0 || from >= (*s.staff)->ruleCount) return 0;
  // The search gets a copy of the event, so its argument does not depend on the events block
  // staying in place.
  const EvenementRecord event = SymbolEvent(s);
  const int16_t rule = ChercheLoiApplicable(s.staff, static_cast<int16_t>(from), &event, GetObjetSymbole(s.staff, s.position),
                                            GetDebutEvenement(s.staff, s.position));
  if (rule < 0) return 0;
  PushObjectTable(L, ScriptTagRule(), s.staff, static_cast<intptr_t>(rule));
  return 1;
}

// SetRelatedRule(rule): the rule of that index of the symbol's own staff applied to it.
int SymbolSetRelatedRule(ScriptState* L) {
  SymbolSelf s;
  if (lua_gettop(L) != 2 || !SymbolMethodSelf(L, &s) || VSTag(L, 2) != ScriptTagRule()) return 0;
  // Slot 1 of a Rule holds its index counted from 0. The staff in slot 0 is not read, so the index
  // must be checked against this staff's own rule count.
  const intptr_t index = GetObjectSlot(L, 2, 1);
  if (index < 0 || index >= (*s.staff)->ruleCount || !ScriptChangeScore(s.doc)) return 0;
  const LoiRecord* rule = GetLoiPortee(s.staff, static_cast<int16_t>(index));
  if (rule == nullptr) return 0;
  // May stay null: an object is created only when the rule has its ornament criterion set, and
  // otherwise the null is passed on.
  ObjetPortee* slot = GetObjetSymbole(s.staff, s.position);
  // A rule that asks for an ornament needs a staff object to hold it.
  if (slot == nullptr && rule->IsOrnamentCriterion != 0)
    slot = GetSlotPortee(s.staff, GetOuCreeObjetSymbole(s.staff, s.position));
  const int32_t time = GetDebutEvenement(s.staff, s.position);
  // The event reference is taken here, after the object may have been created, rather than held
  // from the start.
  AppliqueLoiSymbole(s.staff, &SymbolEvent(s), slot, static_cast<int16_t>(index), time);
  return 0;
}

// ComputeSlursApparence(): the automatic ties and slurs touching the symbol shaped again,
// automatic shaping forced on for the call; its tablature figures refreshed.
int SymbolComputeSlursApparence(ScriptState* L) {
  SymbolSelf s;
  if (!SymbolMethodSelf(L, &s)) return 0;
  // The setting outlives this call, so the previous value is put back as soon as the shaping is
  // done.
  const bool saved = GetAjusteCouleAutomatiques();
  SetAjusteCouleAutomatiques(true);
  AjusteLiaisonsSymbole(s.staff, s.position);
  SetAjusteCouleAutomatiques(saved);
  DessineTabEvenement(s.staff, s.position);
  return 0;
}

// ComputeStemDirection(): the automatic stem rule over the symbol alone.
int SymbolComputeStemDirection(ScriptState* L) {
  SymbolSelf s;
  if (lua_gettop(L) != 1 || !SymbolMethodSelf(L, &s) || !ScriptChangeScore(s.doc)) return 0;
  // The end of the range is exclusive, so position to position + 1 covers exactly one event.
  HampesAutoPlage(s.staff, s.position, s.position + 1);
  return 0;
}

// StartEcho(): the preview of the symbol's chord.
int SymbolStartEcho(ScriptState* L) {
  SymbolSelf s;
  // A symbol that no longer exists plays nothing and raises no error.
  if (SymbolMethodSelf(L, &s)) EcouteAccord(s.staff, s.position);
  return 0;
}

// GetAppearance(other): the other symbol's drawing and playing fields, and its staff object
// without its links.
int SymbolGetAppearance(ScriptState* L) {
  SymbolSelf s;
  PorteeHandle otherStaff = nullptr;
  int32_t otherAt = -1;
  if (lua_gettop(L) < 2 || !SymbolMethodSelf(L, &s) || ScriptSymbolObjectEvent(L, 2, &otherStaff, &otherAt) == nullptr ||
      !ScriptChangeScore(s.doc))
    return 0;
  // Taken by value, so the writes below cannot alter the source even when both arguments are the
  // same symbol. The duration is not among the fields copied.
  const EvenementRecord from = reinterpret_cast<EvenementRecord*>(*(*otherStaff)->events)[otherAt];
  EvenementRecord& to = SymbolEvent(s);
  to.velocity = from.velocity;
  // Only bits 1 to 3 come from the other symbol: 0xF1 here and 0x0A there give 0xFB.
  to.flags = static_cast<uint8_t>((to.flags & ~0x0E) | (from.flags & 0x0E));
  to.playedLength = from.playedLength;
  to.startDelay = from.startDelay;
  to.style = from.style;
  SetCouleurEvenement(to, GetCouleurEvenement(from));
  to.splitOffset = from.splitOffset;
  to.rest[champs_evenement::kHauteurHampe] = from.rest[champs_evenement::kHauteurHampe];
  to.stemOverride = from.stemOverride;
  SetDecalageAlteration(to, GetDecalageAlteration(from));
  to.shift = from.shift;
  to.volume = from.volume;
  ObjetPortee copy{};
  // The copy owns copies of the marks, released once merged.
  const bool hasObject = from.objectSlot >= 0 && GetObjetPortee(otherStaff, from.objectSlot, &copy) != 0;
  // The old object goes even when the other symbol has none, so the symbol then ends without one.
  // Setting the slot to -1 keeps the event from referring to the released object.
  if (to.objectSlot >= 0) {
    MarqueObjetLibre(s.staff, to.objectSlot);
    SymbolEvent(s).objectSlot = -1;
  }
  if (hasObject) {
    // The link ids tie the other symbol to its partners. Zeroing them lets the slur and beam
    // settings come across without joining this symbol to those links.
    copy.liaison.lienSortant = copy.liaison.lienEntrant = 0;
    copy.ligature.lienSortant = copy.ligature.lienEntrant = 0;
    // The merge comes before the release, because the marks it reads belong to the copy.
    FusionneObjetSymbole(s.staff, s.position, &copy);
    LibereObjetData(&copy);
  }
  return 0;
}
}  // namespace

// Pairs each name scripts use with its function. The entry with an empty name and a null function
// closes the list, so new methods go above it.
ScriptMethodRecord gScriptSymbolMethods[] = {
    {"Delete", SymbolDelete, 0},
    {"GetAppearance", SymbolGetAppearance, 0},
    {"AddOrnament", SymbolAddOrnament, 0},
    {"DeleteAllOrnaments", SymbolDeleteAllOrnaments, 0},
    {"AddDefaultOrnaments", SymbolAddDefaultOrnaments, 0},
    {"Draw", SymbolDraw, 0},
    {"AddGraceNote", SymbolAddGraceNote, 0},
    {"DeleteAllGraceNotes", SymbolDeleteAllGraceNotes, 0},
    {"GetSlurSettings", SymbolGetSlurSettings, 0},
    {"SetSlurSettings", SymbolSetSlurSettings, 0},
    {"ComputeSlursApparence", SymbolComputeSlursApparence, 0},
    {"GetBeamSettings", SymbolGetBeamSettings, 0},
    {"SetBeamSettings", SymbolSetBeamSettings, 0},
    {"GetTiedElements", SymbolGetTiedElements, 0},
    {"GetRelatedRule", SymbolGetRelatedRule, 0},
    {"SetRelatedRule", SymbolSetRelatedRule, 0},
    {"ComputeStemDirection", SymbolComputeStemDirection, 0},
    {"StartEcho", SymbolStartEcho, 0},
    {"", nullptr, 0},
};
