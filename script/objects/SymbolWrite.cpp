// The setter of the Symbol type's members.
#include <strings.h>

#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/editing/HauteursSymboles.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Diatonique.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Tablature.h"
#include "engine/tablature/TablatureAccordeon.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/score/TempsEvenements.h"
#include "script/SymbolesScript.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/SymbolObjects.h"
#include "toolkit/drawing/IxelPalette.h"

// Carries out an assignment to a member of a Symbol object. ScriptSymbolSet checks the arguments,
// finds the event behind the object, announces the change to the score, then turns the member name
// into its index in kSymbolWritable and sends it to one of four writers by index range. The
// writers read the new value from stack index 3 and store it in the event record, in the staff's
// object for that event, or through the engine's own setters. Changes that can upset the order of
// a chord sort it again and drop the cached symbol positions. The setter ends by invalidating the
// score's calculations.
bool IsScriptSymbolMember(const char* key);

namespace {
// The members written, in the order they are tested.
const char* const kSymbolWritable[] = {
    "Pitch", "PlayedPitch", "IsRest", "IsRepeatBar", "IsRepeatTwoLastBars", "IsRepeatFourLastBars", "IsNote",
    "IsSelectedIndividually", "Velocity", "IsBeamed", "IsStemDown", "IsParenthesis", "IsInvertedHead",
    "IsInvertedTie", "IsInvertedDot", "IsInvisibleDot", "OffsetXDot", "OffsetYDot", "IsInvisibleRest",
    "IsRealDurationRest", "Accidental", "IsAccidentalParenthesis", "IsCautionaryAccidental", "IsHiddenAccidental",
    "Duration", "PressureTime", "Delay", "Shape", "Color", "RGBColor", "SplitDuration", "StemHeight",
    "RestVerticalOffset", "StemType", "AccidentalShift", "HeadShift", "TupletMult", "TupletDiv", "IsTupletFull",
    "IsTupletBracket", "IsTupletSlur", "IsTupletDontDisplayNumber", "IsTupletDontDisplayBeam",
    "IsTupletInvertedSymbol", "TupletSymbolHorizontalOffset", "TupletSymbolVerticalOffset",
    "TupletSymbolVerticalSize", "TupletValueVerticalOffset", "TupletSymbolCurveTension", "Scale", "Name",
    "LatinName", "AngloSaxonName", "ChromaticDegree", "ChromaticOctave", "SlurSource", "SlurTarget", "BeamSource",
    "BeamTarget", "GraceNoteStdPlayDuration", "GraceNoteStdDisplayDuration", "IsGraceNoteBeamHorizontal",
    "IsGraceNoteSlur", "IsGraceNoteCrossAlone", "IsGraceNoteStemsDown", "IsGraceNoteDisplayed",
    "GraceNotesHorizontalShift", "Tag", "ComputeTab", "DiatonicDegree", "DiatonicOffset", "DiatonicOctave",
    "DisplayedHeight", "DisplayedAccidental", "TabCell", "TabLine", "IsBlow", "IsDraw", "IsSlide", "HoleNumber",
    "IsAccordionPush", "IsAccordionPull", "AccordionRow", "AccordionLine", nullptr};
// Indexes into kSymbolWritable: 59 is GraceNoteStdPlayDuration and 69 is DiatonicDegree. The case
// numbers of all the writers also count from this table, so inserting or moving a name means
// renumbering both constants and the cases after it.
constexpr int kSymbolFirstObjectWrite = 59;
constexpr int kSymbolFirstPlacedWrite = 69;

// The events field is itself a handle, hence the extra dereference. The index is not tested, so
// callers pass one inside the staff's event count. The result refers to the slot, not to a
// particular note: after events are shifted it names whatever now lies there.
EvenementRecord& SymbolEventAt(PorteeHandle staff, int32_t i) {
  return reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i];
}

// The other bits are kept. The cast is needed because the bit operators work on int.
void SymbolSetBit(uint8_t& field, uint8_t bit, bool on) {
  field = static_cast<uint8_t>(on ? field | bit : field & ~bit);
}

// Pitches are stored in a signed byte where negative values are not notes. Without the clamp a sum
// such as 131 would wrap to -125 and the note would stop being one.
int32_t SymbolClampPitch(int32_t p) { return p < 0 ? 0 : p > 127 ? 127 : p; }

// The pitch changed: the tablature position is computed again.
void SymbolPitchSet(EvenementRecord& e, int32_t pitch) {
  // Expects a pitch already held to 0..127; the cast does not check it.
  e.pitch = static_cast<int8_t>(pitch);
  // Bit 0x20 tells that the tablature position is computed. Clearing it is what asks for a new
  // one, so a pitch written straight into the record would keep the old cell and line.
  e.flags = static_cast<uint8_t>(e.flags & ~0x20);
}

// Gives 0, which leaves pitches as they are, when the staff has no score, its instrument index is
// out of range or the score has no instrument table.
int32_t SymbolTransposition(PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  const int16_t i = (*staff)->instrumentIndex;
  if (score == nullptr || i < 0 || i >= (*score)->instrumentCount || (*score)->instruments == nullptr) return 0;
  return (*score)->instruments[i].transposition;
}

// Duration: a note of a chord moves to keep the chord sorted (longer first, then higher);
// the following ghost rests absorb or give the change of time.
void SymbolSetDuration(PorteeHandle staff, int32_t u, int32_t k) {
  EvenementRecord& e = SymbolEventAt(staff, u);
  // Events with a pitch below HauteurSilence keep their duration.
  if (e.pitch < HauteurSilence) return;
  const int32_t count = (*staff)->eventCount;
  // EvtChaine joins an event to the next one of its chord, so an event belongs to a chord when it
  // or the event before it carries the flag. The last note of a chord does not carry it itself.
  const bool chained = (e.flags & EvtChaine) != 0;
  const bool afterChained = u > 0 && (SymbolEventAt(staff, u - 1).flags & EvtChaine) != 0;
  int32_t change = 0;
  if (!chained && !afterChained) {
    change = k - e.duration;
    e.duration = k;
  } else if (e.pitch == HauteurSilence && u > 0 && k > SymbolEventAt(staff, u - 1).duration) {
    change = k - e.duration;
    e.duration = SymbolEventAt(staff, u - 1).duration;
  } else {
    // The chord runs from first to last. Its last event is the shortest, and that duration is the
    // time the whole chord takes, so it is noted before anything moves.
    int32_t first = u, last = u;
    while (first > 0 && (SymbolEventAt(staff, first - 1).flags & EvtChaine) != 0) --first;
    while (last < count - 1 && (SymbolEventAt(staff, last).flags & EvtChaine) != 0) ++last;
    const int32_t oldStep = SymbolEventAt(staff, last).duration;
    // A copy is needed because the shift below overwrites the note's slot. After the shift, first
    // to last - 1 hold the other notes in order and the slot at last is free to be overwritten.
    EvenementRecord moved = SymbolEventAt(staff, u);
    moved.duration = k;
    for (int32_t i = u; i < last; ++i) SymbolEventAt(staff, i) = SymbolEventAt(staff, i + 1);
    int32_t place = first;
    // Walks past the longer notes and, at equal duration, the higher ones. With durations 960 and
    // 480, setting the first to 240 passes the 480 and places the note last; the chord's time goes
    // from 480 to 240, a change of -240.
    while (place < last) {
      const EvenementRecord& o = SymbolEventAt(staff, place);
      if (o.duration > k || (o.duration == k && o.pitch > moved.pitch)) ++place;
      else break;
    }
    for (int32_t i = last; i > place; --i) SymbolEventAt(staff, i) = SymbolEventAt(staff, i - 1);
    SymbolEventAt(staff, place) = moved;
    // The flag moved along with the records, so it is set again by place: on every note but the
    // last, which ends the chord.
    for (int32_t i = first; i <= last; ++i) SymbolSetBit(SymbolEventAt(staff, i).flags, EvtChaine, i < last);
    // Only a new shortest duration changes the time taken. Lengthening a note that is not the last
    // usually gives 0 here, and the rests that follow are then left alone.
    change = SymbolEventAt(staff, last).duration - oldStep;
    // The edited note may have moved, so the invalidation and the search for the chord's end start
    // from its first note.
    u = first;
  }
  InvalidateStaffSymbolPositions(staff);
  InvalideDebutsEvenements(staff, u);
  // Nothing raises from here until the preference is restored.
  const bool saved = EditeMesureStrict();
  // The value was read from the script before this function was called. Reading it between the two
  // preference calls could raise a script error and leave the strict setting off.
  SetEditeMesureStrict(false);
  int32_t last = u;
  while (last < (*staff)->eventCount - 1 && (SymbolEventAt(staff, last).flags & EvtChaine) != 0) ++last;
  // Time gained is taken from the rests after the chord; time lost is handed back to them as a
  // positive amount.
  if (change > 0) PrendDureeSilencesMesure(staff, last + 1, change, false);
  else if (change < 0) RendDureeSilencesMesure(staff, last, -change, false);
  SetEditeMesureStrict(saved);
  EngineMarkPartSungDirty(staff);
  // Done a second time because the exchange with the rests may have changed durations after the
  // first call.
  InvalideDebutsEvenements(staff, u);
  FinEditionPortee(staff);
}

// Name, LatinName, AngloSaxonName: the pitch and accidental a note name gives.
void SymbolSetName(ScriptState* L, PorteeHandle staff, int32_t u, const char* member, int spelling) {
  const char* text = GetPlainStringArg(L, 3);
  uint8_t code = 2;
  const int32_t parsed = ScriptParsePitchName(text, spelling, &code);
  EvenementRecord& e = SymbolEventAt(staff, u);
  const size_t n = std::strlen(text);
  // The text is compared as well as the number, since the parsed value alone does not tell a name
  // from a pitch class: "Ghost Rest" and "Repeat" give 0, as the pitch class 0 does.
  const bool rest = parsed == -1 && (strcasecmp(text, "Rest") == 0);
  if (rest) {
    e.pitch = HauteurSilence;
    e.notation = 2;
    return;
  }
  if (parsed == 0 && (strcasecmp(text, "Ghost Rest") == 0 || strcasecmp(text, "Repeat") == 0)) {
    ScriptErrorCannotSet("Ghost Rest or Repeat symbol", member);
    return;
  }
  // A final digit means the parser already gave a full pitch. Otherwise the note keeps its octave:
  // on pitch 64, a name of pitch class 7 gives 7 + 5 * 12 = 67. An event without a pitch takes
  // octave 5, so the same name gives 67 there too.
  const bool octave = n > 0 && text[n - 1] >= '0' && text[n - 1] <= '9';
  const int32_t oldOctave = e.pitch >= 0 ? e.pitch / 12 : 5;
  SymbolPitchSet(e, SymbolClampPitch(octave ? parsed : parsed + oldOctave * 12));
  // The whole byte is replaced, so the parenthesis, cautionary and hidden bits that were next to
  // the old accidental code go with it.
  e.notation = static_cast<int8_t>(code);
  // The new pitch may belong elsewhere in the chord, so u and e may name another note after this
  // call.
  TrieNotesAccord(staff, u, false);
  InvalidateStaffSymbolPositions(staff);
}

// Members 0 to 23: pitch, kind and flags.
void SymbolWriteFirst(ScriptState* L, PorteeHandle staff, int32_t u, int member) {
  EvenementRecord& e = SymbolEventAt(staff, u);
  const bool note = e.pitch >= 0;
  switch (member) {
    case 0: if (note) SymbolPitchSet(e, GetIntArgInRange(L, 0, 127)); break;
    // The record holds the written pitch, so the transposition is taken off: with a transposition
    // of -2, a played 60 is stored as 62.
    case 1: if (note) SymbolPitchSet(e, SymbolClampPitch(GetIntArgInRange(L, 0, 127) - SymbolTransposition(staff))); break;
    // No earlier pitch is remembered, so leaving the rest state gives the fixed pitch 48. IsNote
    // below is the same switch the other way round.
    case 2: e.pitch = static_cast<int8_t>(GetBoolArg(L) ? -1 : 48); break;
    // The member's index doubles as the pitch code: -3, -4 and -5 for one, two and four bars. The
    // assigned value is not read.
    case 3: case 4: case 5: e.pitch = static_cast<int8_t>(-member); break;
    case 6: e.pitch = static_cast<int8_t>(GetBoolArg(L) ? 48 : -1); break;
    case 7:
      SymbolSetBit(e.marks, 0x04, GetBoolArg(L) != 0);
      break;
    case 8: e.velocity = static_cast<uint8_t>(GetIntArgInRange(L, 0, 127)); break;
    case 9: SymbolSetBit(e.flags, EvtLigature, GetBoolArg(L) != 0); break;
    case 10: SymbolSetBit(e.flags, EvtHampeBas, GetBoolArg(L) != 0); break;
    case 11: SymbolSetBit(e.marks, 0x20, GetBoolArg(L) != 0); break;
    case 12: SymbolSetBit(e.flags, EvtTeteDecalee, GetBoolArg(L) != 0); break;
    case 13: SymbolSetBit(e.flags, EvtLiaisonInversee, GetBoolArg(L) != 0); break;
    case 14: SymbolSetBit(e.flags, 0x40, GetBoolArg(L) != 0); break;
    case 15: SymbolSetBit(e.flags, 0x80, GetBoolArg(L) != 0); break;
    // Negative offsets are kept in two's complement in an unsigned byte: -1 is stored as 255.
    case 16: e.rest[champs_evenement::kPointDecalageX] = static_cast<uint8_t>(GetIntArgInRange(L, -32, 32)); break;
    case 17: e.rest[champs_evenement::kPointDecalageY] = static_cast<uint8_t>(GetIntArgInRange(L, -32, 32)); break;
    case 18: SymbolSetBit(e.flags, EvtTeteDecalee, GetBoolArg(L) != 0); break;
    // Two members share bit 0x10 of the notation byte: IsRealDurationRest for a rest and
    // IsAccidentalParenthesis for a note.
    case 19: case 21: {
      auto acc = static_cast<uint8_t>(e.notation);
      SymbolSetBit(acc, 0x10, GetBoolArg(L) != 0);
      e.notation = static_cast<int8_t>(acc);
      break;
    }
    // The accidental code fills the low three bits; the mask keeps the flags above it.
    case 20: e.notation = static_cast<int8_t>((e.notation & ~7) | GetIntArgInRange(L, 0, 7)); break;
    case 22: case 23: {
      auto acc = static_cast<uint8_t>(e.notation);
      SymbolSetBit(acc, member == 22 ? 0x08 : 0x20, GetBoolArg(L) != 0);
      e.notation = static_cast<int8_t>(acc);
      break;
    }
    default: break;
  }
}

// Members 24 on: durations, drawing, tuplets, names and degrees.
void SymbolWriteSecond(ScriptState* L, PorteeHandle staff, int32_t u, int member, const char* key) {
  namespace ce = champs_evenement;
  EvenementRecord& e = SymbolEventAt(staff, u);
  // Reads the script's value, holds it to the range and stores its low byte in the record's byte
  // o; negative values are kept in two's complement.
  const auto byte = [&](int o, int32_t lo, int32_t hi) { e.rest[o] = static_cast<uint8_t>(GetIntArgInRange(L, lo, hi)); };
  switch (member) {
    case 24: SymbolSetDuration(staff, u, GetIntArgInRange(L, 0, 2147483647)); break;
    case 25: e.playedLength = static_cast<float>(GetIntArgInRange(L, 0, 32767)); break;
    case 26: e.startDelay = static_cast<float>(GetIntArgInRange(L, -32000, 32000)); break;
    case 27: e.style = static_cast<uint8_t>(GetIntArgInRange(L, 0, 27)); break;
    case 28: SetCouleurEvenement(e, static_cast<int16_t>(GetIntArgInRange(L, 0, 255))); break;
    case 29: {
      const int16_t index = HexStringToPaletteIndex(GetPlainStringArg(L, 3));
      // Index 0 is replaced by 255 before it is stored.
      SetCouleurEvenement(SymbolEventAt(staff, u), index == 0 ? 255 : index);
      break;
    }
    case 30: e.splitOffset = GetIntArgInRange(L, 0, 322560); break;
    case 31: byte(ce::kHauteurHampe, 0, 127); break;
    // Rests and notes share one stored offset. This member writes it for rests only and
    // AccidentalShift below for everything else, each with its own range.
    case 32: if (e.pitch == HauteurSilence) SetDecalageAlteration(e, static_cast<int8_t>(GetIntArgInRange(L, -100, 100))); break;
    case 33: {
      const int32_t type = GetIntArgInRange(L, 0, 2);
      e.stemOverride = static_cast<uint8_t>(type);
      // Type 1 sets the stem-down flag and type 2 clears it; type 0 leaves the flag as it was.
      if (type != 0) SymbolSetBit(e.flags, EvtHampeBas, type == 1);
      break;
    }
    case 34: if (e.pitch != HauteurSilence) SetDecalageAlteration(e, static_cast<int8_t>(GetIntArgInRange(L, -20, 20))); break;
    case 35: e.shift = static_cast<int8_t>(GetIntArgInRange(L, -127, 127)); break;
    // One byte holds both numbers, TupletMult in the low four bits and TupletDiv in the high four:
    // 2 and 3 give 0x32. Each write keeps the other half.
    case 36: e.ratio = static_cast<uint8_t>((e.ratio & 0xF0) | GetIntArgInRange(L, 1, 10)); break;
    case 37: e.ratio = static_cast<uint8_t>((e.ratio & 0x0F) | (GetIntArgInRange(L, 1, 15) << 4)); break;
    case 38: case 39: case 40: case 41: case 42: case 43:
      // The six members from IsTupletFull on take bits 0 to 5 in table order, so
      // IsTupletInvertedSymbol is 0x20.
      SymbolSetBit(e.rest[ce::kTupletDrapeaux], static_cast<uint8_t>(1 << (member - 38)), GetBoolArg(L) != 0);
      break;
    case 44: byte(ce::kTupletDecalageH, -127, 127); break;
    case 45: byte(ce::kTupletDecalageV, -127, 127); break;
    case 46: e.ratio2 = static_cast<uint8_t>(GetIntArgInRange(L, -127, 127)); break;
    case 47: byte(ce::kTupletValeurV, -127, 127); break;
    case 48: byte(ce::kTupletTension, 0, 100); break;
    // The byte keeps 0 to 255: larger scales are held at its top.
    case 49: e.volume = static_cast<uint8_t>(GetIntArgInRange(L, 0, 255)); break;
    // Name follows the program's setting (-1); LatinName gives spelling 0 and AngloSaxonName 1.
    case 50: case 51: case 52: SymbolSetName(L, staff, u, key, member == 50 ? -1 : member - 51); break;
    case 53:
      // Keeps the octave and replaces the degree: 64 with degree 7 becomes 60 + 7 = 67.
      SymbolPitchSet(e, SymbolClampPitch((e.pitch / 12) * 12 + GetIntArgInRange(L, 0, 11)));
      TrieNotesAccord(staff, u, false);
      InvalidateStaffSymbolPositions(staff);
      break;
    case 54:
      if (e.pitch < 0) {
        ScriptErrorCannotSet("Rest Symbol", key);
        return;
      }
      // Octave -1 starts at pitch 0, hence the added 12: 64 with octave 4 gives 4 + 48 + 12 = 64.
      // The top can pass the range: degree 11 in octave 9 gives 131, held to 127.
      SymbolPitchSet(e, SymbolClampPitch(e.pitch % 12 + GetIntArgInRange(L, -1, 9) * 12 + 12));
      TrieNotesAccord(staff, u, false);
      InvalidateStaffSymbolPositions(staff);
      break;
    case 55: case 56: case 57: case 58: {
      // A Symbol links the two; any other value removes the link that ends (or starts) here.
      const int16_t set = member < 57 ? JeuLiaisons : JeuLigatures;
      // The odd indexes, SlurSource and BeamSource, make the assigned symbol the start of the link
      // and this one its end; the even ones do the reverse. The tag test further down keeps a
      // stale Symbol from removing a link.
      const bool source = member % 2 == 1;
      PorteeHandle other = nullptr;
      int32_t at = -1;
      if (ScriptSymbolObjectEvent(L, 3, &other, &at) != nullptr) {
        if (source) RelieSymboles(other, at, staff, u, set);
        else RelieSymboles(staff, u, other, at, set);
      } else if (VSTag(L, 3) != ScriptTagSymbol()) {
        if (source) RelieSymboles(staff, -1, staff, u, set);
        else RelieSymboles(staff, u, staff, -1, set);
      }
      break;
    }
    default: break;
  }
}

// The staff object's grace-note settings (nothing without one), the tag (the object made when
// needed) and the tablature position's computed flag.
void SymbolWriteObject(ScriptState* L, PorteeHandle staff, int32_t u, int member) {
  const int k = member - kSymbolFirstObjectWrite;
  if (k == 9) {
    EvenementRecord& e = SymbolEventAt(staff, u);
    // True clears the computed flag, which asks for a new position; false marks the present
    // position as computed, so it is kept.
    e.flags = static_cast<uint8_t>(GetBoolArg(L) ? e.flags & ~0x20 : e.flags | 0x20);
    return;
  }
  if (k == 8) {
    ObjetPortee* o = GetSlotPortee(staff, GetOuCreeObjetSymbole(staff, u));
    if (char* tag = o != nullptr ? TagObjetEcrit(o) : nullptr) CopyStringArg(L, tag, kTailleTagObjet);
    return;
  }
  ObjetPortee* o = GetObjetSymbole(staff, u);
  if (o == nullptr) return;
  const auto flag = [&] { return static_cast<uint8_t>(GetBoolArg(L) ? 1 : 0); };
  switch (k) {
    case 0: o->GraceNoteStdPlayDuration = static_cast<int16_t>(GetIntArgInRange(L, 1, 256)); break;
    // 256 is kept as 0 in its byte, read back as 256.
    case 1: o->GraceNoteStdDisplayDuration = static_cast<uint8_t>(GetIntArgInRange(L, 1, 256) & 0xFF); break;
    case 2: o->IsGraceNoteBeamHorizontal = flag(); break;
    case 3: o->IsGraceNoteSlur = flag(); break;
    case 4: o->IsGraceNoteCrossAlone = flag(); break;
    case 5: o->IsGraceNoteStemsDown = flag(); break;
    // The record stores the hidden state, the opposite of IsGraceNoteDisplayed.
    case 6: o->appogiaturesCachees = static_cast<uint8_t>(GetBoolArg(L) ? 0 : 1); break;
    default: o->GraceNotesHorizontalShift = static_cast<int16_t>(GetIntArgInRange(L, -100, 100)); break;
  }
}

// The pitch of the event's tablature position on its staff's kind of tablature; -1 none.
int32_t SymbolTablaturePitch(PorteeHandle staff, const EvenementRecord& e, int32_t kind) {
  const auto cell = static_cast<uint8_t>(static_cast<uint16_t>(e.secondLink) & 0xFF);
  const auto line = static_cast<uint8_t>(static_cast<uint16_t>(e.secondLink) >> 8);
  if (kind == 2000) return HauteurTrouHarmonica(staff, line, cell);
  if (kind == 3000) return NoteDePosition(staff, line, cell);
  auto** record = reinterpret_cast<TablatureRecord**>((*staff)->partRecord);
  return HauteurCaseTab(record, cell, line);
}

// The tablature members: cell and line bytes of the second link, then the pitch they give.
void SymbolWriteTablature(ScriptState* L, PorteeHandle staff, int32_t u, int k) {
  const Handle part = (*staff)->partRecord;
  if (part == nullptr || *part == nullptr) return;
  const int32_t kind = reinterpret_cast<const TablatureRecord*>(*part)->partKind;
  EvenementRecord& e = SymbolEventAt(staff, u);
  auto cell = static_cast<uint8_t>(static_cast<uint16_t>(e.secondLink) & 0xFF);
  auto line = static_cast<uint8_t>(static_cast<uint16_t>(e.secondLink) >> 8);
  // Harmonica and accordion members leave other staves alone; an unset line counts as 0.
  if (k >= 2 && k <= 5 && kind != 2000) return;
  if (k >= 6 && kind != 3000) return;
  // 0xFF would otherwise have its bits mixed with the direction, slide or row being set.
  if (k >= 2 && line == 0xFF) line = 0;
  switch (k) {
    case 0: cell = static_cast<uint8_t>(GetIntArgInRange(L, 0, 127)); break;
    // Lines count from 1 in scripts and from 0 in the record; 0 wraps to 0xFF, the unset line.
    case 1: line = static_cast<uint8_t>(GetIntArgInRange(L, 0, 127) - 1); break;
    case 2: line = static_cast<uint8_t>(GetBoolArg(L) ? 1 : 0); break;
    case 3: line = static_cast<uint8_t>(GetBoolArg(L) ? 0 : 1); break;
    case 4: SymbolSetBit(line, 0x02, GetBoolArg(L) != 0); break;
    case 5: cell = static_cast<uint8_t>(GetIntArgInRange(L, 0, 255) - 1); break;
    // Bit 0x10 of the line byte stands for pull, so a push clears it. The row, also counted from
    // 0, shares the byte in its low four bits.
    case 6: SymbolSetBit(line, 0x10, GetBoolArg(L) == 0); break;
    case 7: SymbolSetBit(line, 0x10, GetBoolArg(L) != 0); break;
    case 8: line = static_cast<uint8_t>((line & 0xF0) | (GetIntArgInRange(L, 1, 16) - 1)); break;
    default: cell = static_cast<uint8_t>(GetIntArgInRange(L, 1, 16)); break;
  }
  e.secondLink = static_cast<int16_t>(static_cast<uint16_t>(line << 8 | cell));
  const int32_t pitch = SymbolTablaturePitch(staff, e, kind);
  // Written directly instead of through SymbolPitchSet, which would clear the computed flag and
  // have the position just chosen worked out again. A position without a valid pitch changes
  // nothing, and a rest stays a rest.
  if (pitch >= 0 && pitch <= 127 && e.pitch >= 0) e.pitch = static_cast<int8_t>(pitch);
  if (k <= 1) SetDisplayFlag(staff, u);
  InvalidateStaffSymbolPositions(staff);
}

// Members 69 on: the degree in the key, the drawn height and accidental, the tablature.
void SymbolWritePlaced(ScriptState* L, PorteeHandle staff, int32_t u, int member, const char* key) {
  const int k = member - kSymbolFirstPlacedWrite;
  if (k >= 5) {
    SymbolWriteTablature(L, staff, u, k - 5);
    return;
  }
  if (k <= 2) {
    int16_t degree = 0, offset = 0, octave = 0;
    // The setter takes all three values at once, so the present ones are read first and only the
    // assigned one is replaced.
    if (!GetDegreSymbole(staff, u, &degree, &offset, &octave)) {
      ScriptErrorCannotSet("Ghost Rest or Repeat symbol", key);
      return;
    }
    // Degrees count from 1 in scripts and from 0 in the engine; octaves are one higher in the
    // engine, so octave 4 is passed as 5.
    if (k == 0) degree = static_cast<int16_t>(GetIntArgInRange(L, -127, 127) - 1);
    else if (k == 1) offset = static_cast<int16_t>(GetIntArgInRange(L, -2, 2));
    else octave = static_cast<int16_t>(GetIntArgInRange(L, 0, 9) + 1);
    SetDegreSymbole(staff, u, degree, offset, octave);
  } else if (k == 3) {
    // Heights have opposite signs on the two sides: a script's 3 is passed as -3.
    SetPositionVerticaleSymbole(staff, u, -GetIntArgInRange(L, -100, 100));
    EvenementRecord& e = SymbolEventAt(staff, u);
    e.flags = static_cast<uint8_t>(e.flags & ~0x20);
  } else {
    const int32_t code = GetIntArgInRange(L, 0, 5);
    // Read before the accidental code changes and written back after it, so the symbol keeps its
    // drawn height under the new accidental.
    const int32_t place = GetPositionVerticaleSymbole(staff, u);
    EvenementRecord& e = SymbolEventAt(staff, u);
    e.notation = static_cast<int8_t>((e.notation & ~7) | code);
    SetPositionVerticaleSymbole(staff, u, place);
  }
  TrieNotesAccord(staff, u, false);
  InvalidateStaffSymbolPositions(staff);
}

// The index found is the member number that the writers switch on; -1 tells that the name cannot
// be written.
int SymbolFindWritable(const char* key) {
  for (int i = 0; kSymbolWritable[i] != nullptr; ++i)
    if (ScriptMemberIs(key, kSymbolWritable[i])) return i;
  return -1;
}
}  // namespace

const char* const* ScriptSymbolWritableNames() { return kSymbolWritable; }

int ScriptSymbolSet(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || lua_type(L, 2) != LUA_TSTRING) {
    ScriptError("VXSetValueNote");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  PorteeHandle staff = nullptr;
  int32_t u = -1;
  // The object can outlive its symbol. A stale one stops here, before the score is marked as
  // changed, and the message gives the low half of its pointer value as the id.
  if (ScriptSymbolObjectEvent(L, 1, &staff, &u) == nullptr) {
    const auto packed = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(VSToPointer(L, 1)));
    ScriptError("VXSetValueNote : deprecated Symbol object for member '%s' noteid %ld", key,
                static_cast<long>(packed & 0xFFFFFFFFu));
    return 0;
  }
  if (!ScriptChangeScore(FindScriptStaffDocument(staff))) return 0;
  const int member = SymbolFindWritable(key);
  if (member < 0) {
    // A member that exists but can only be read gets a different message from a name the type does
    // not know.
    if (IsScriptSymbolMember(key)) ScriptErrorCannotSet("Symbol", key);
    else ScriptError("Field '%s' of Symbol object type cannot be set.", key);
    return 0;
  }
  // The ranges are tested from the top down after the first: 69 has to come before 59, or the
  // placed members would reach SymbolWriteObject.
  if (member <= 23) SymbolWriteFirst(L, staff, u, member);
  else if (member >= kSymbolFirstPlacedWrite) SymbolWritePlaced(L, staff, u, member, key);
  else if (member >= kSymbolFirstObjectWrite) SymbolWriteObject(L, staff, u, member);
  else SymbolWriteSecond(L, staff, u, member, key);
  if ((*staff)->score != nullptr) InvalideCalculsPartition((*staff)->score, 5);
  return 0;
}
