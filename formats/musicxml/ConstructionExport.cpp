// The export model built from a score: pages, parts and their measures, then each staff's
// notes, rests, ties, beams and tuplets and each measure's clef, time, key and bar actions.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/lyrics/SyllabesPortee.h"
#include "engine/chords/Dynamiques.h"
#include "engine/drawing/Epellation.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/editing/RectsObjets.h"
#include "engine/files/ActionsMesures.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Impression.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Microtons.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/Tablature.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/MarquesTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/diagrams/Manches.h"
#include "engine/diagrams/Manches.h"
#include "formats/musicxml/ExportMusicXMLInternal.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kRondeExport = 161280;
constexpr OSType kTagExport = FourCC("plxs");

EvenementRecord* EvtsExport(PorteeHandle staff) { return reinterpret_cast<EvenementRecord*>(*(*staff)->events); }

ExportClef ClefOf(const ClefRecord& c, bool tablature) {
  ExportClef e{};
  e.sign = tablature ? 5 : c.type;
  if (!tablature) {
    e.line = c.lineOffset;
    e.octave = c.octaveOffset;
  }
  return e;
}

// What one staff of a part carries while its events are added.
struct EtatPortee {
  DocumentPartition* doc;
  PartitionHandle score;
  PorteeHandle staff;
  int16_t staffIndex;
  ExportPart* part;
  int16_t n;  // staff number in the part
  int32_t attributesDone;  // last measure whose attributes were added
  int32_t firstMeasure, lastMeasure;  // score measures exported, inclusive
  int64_t tupletEnd;
  bool inTuplet;
  int16_t chain;  // place in the chain of joined staves
};

bool IsTablature(const EtatPortee& s) { return (*s.staff)->kind == TypePorteeTablature; }

ExportMeasure* MeasureOf(const EtatPortee& s, int32_t m) {
  const int32_t j = GetExportMeasureIndex(m, s.part->measures);
  return j < 0 ? nullptr : &ExportItems<ExportMeasure>(s.part->measures)[j];
}

// Attribute events go before the notes at their position.
ExportEvent* InsertAttribute(ExportPart* part, int32_t m, ExportEvent* e, int16_t n) {
  ExportEvent* stored = InsertExportEvent(part, m, e, n);
  if (stored == nullptr) return nullptr;
  const int32_t j = GetExportMeasureIndex(m, part->measures);
  ExportMeasure& me = ExportItems<ExportMeasure>(part->measures)[j];
  ExportEvent* ev = ExportItems<ExportEvent>(me.events);
  int32_t at = stored->index;
  while (at > 0 && ev[at - 1].position == ev[at].position && ev[at - 1].kind != 3 && ev[at - 1].kind != 4) {
    std::swap(ev[at - 1], ev[at]);
    ev[at].index = at;
    --at;
    ev[at].index = at;
  }
  return &ev[at];
}

void AddMeasureAttributes(EtatPortee& s, int32_t m) {
  ExportMeasure* me = MeasureOf(s, m);
  if (me == nullptr) return;
  const bool first = m == s.firstMeasure;
  const int16_t m16 = static_cast<int16_t>(std::clamp(m, 0, 32767));
  // Clef.
  ClefRecord clef, before;
  GetClefPortee(s.staff, m16, &clef);
  if (!first) GetClefPortee(s.staff, static_cast<int16_t>(m16 - 1), &before);
  if (first || !EgaliteClefs(&clef, &before)) {
    ExportEvent e{};
    e.kind = 3;
    e.clef = ClefOf(clef, IsTablature(s));
    InsertAttribute(s.part, m, &e, s.n);
  }
  // Time signature.
  SignatureMesure sig{}, sigBefore{};
  GetSignatureMesure(s.score, m, &sig);
  if (!first) GetSignatureMesure(s.score, m - 1, &sigBefore);
  const bool shown = EstSignatureAfficheeMesure(s.score, m) != 0;
  if (first || shown || std::memcmp(&sig, &sigBefore, 10) != 0) {
    ExportEvent e{};
    e.kind = 4;
    e.beats = sig.DisplayedTimeSignatureNumerator > 0 ? sig.DisplayedTimeSignatureNumerator : sig.ActualTimeSignatureNumerator;
    e.beatType =
        sig.DisplayedTimeSignatureDenominator > 0 ? sig.DisplayedTimeSignatureDenominator : sig.ActualTimeSignatureDenominator;
    e.beats2 = sig.DisplayedTimeSignatureNumerator2 > 0 ? sig.DisplayedTimeSignatureNumerator2 : 0;
    e.timeSymbol = sig.IsAbbreviatedTimeSignature;
    InsertAttribute(s.part, m, &e, s.n);
  }
  // Key, on the part's first staff.
  if (s.n == 0) {
    ArmureRecord key, keyBefore;
    GetArmurePortee(s.staff, m16, &key);
    if (!first) GetArmurePortee(s.staff, static_cast<int16_t>(m16 - 1), &keyBefore);
    if (first || !EgaliteArmures(&key, &keyBefore)) {
      me->keyPresent = 1;
      me->sharps = me->flats = me->naturals = 0;
      bool explicitStep = false;
      for (int d = 0; d < 7; ++d) {
        if (key.degres[d] == DegreDiese) ++me->sharps;
        else if (key.degres[d] == DegreBemol) ++me->flats;
        else if (key.degres[d] == DegreExplicite) explicitStep = true;
        // The naturals shown: the steps whose sign the new key drops.
        if (!first && (key.degres[d] == DegreBecarre ||
                       (key.degres[d] == DegreSansSigne && keyBefore.degres[d] != DegreSansSigne && keyBefore.degres[d] != DegreBecarre)))
          ++me->naturals;
      }
      static const char* const kModes[] = {"minor", "dorian", "phrygian", "lydian", "mixolydian", "aeolian", "ionian", "locrian"};
      me->mode = 0;
      for (uint32_t i = 0; i < 8; ++i)
        if (strncasecmp(key.nom, kModes[i], sizeof key.nom) == 0) me->mode = i + 1;
      if (me->mode == 0 && key.mode == ModeMineur) me->mode = 1;
      if (me->mode == 0 && (explicitStep || key.mode == ModeMicrotonal)) {
        me->mode = 9;
        for (int d = 0; d < 7; ++d)
          if (key.degres[d] == DegreExplicite) me->keySteps[d] = ExportKeyStep{key.explicites[d].symbole, key.explicites[d].cents};
      }
    }
  }
  // Barlines and repeats of the bar actions at the measure.
  const int32_t na = NbActions(s.score);
  const ActionMesure* a = na > 0 ? reinterpret_cast<const ActionMesure*>(*(*s.score)->barActions) : nullptr;
  for (int32_t i = 0; i < na; ++i) {
    if (a[i].Bar != m) continue;
    const bool atEnd = a[i].BarlinePosition == 3;
    if (!atEnd && (a[i].Type == 5 || a[i].Type == 6)) me->leftBarline = a[i].Type;
    if (atEnd && (a[i].Type == 1 || a[i].Type == 2 || a[i].Type == 3 || a[i].Type == 4 || a[i].Type == 7))
      me->rightBarline = a[i].Type;
    if (atEnd && a[i].Type == 8) {
      me->rightBarline = 8;
      const int16_t times = a[i].TriggerParameter;
      me->repeatCount = static_cast<int16_t>(std::max<int16_t>(times, 1));
    }
  }
}

void AddAttributesUpTo(EtatPortee& s, int32_t f) {
  for (int32_t m = std::max(s.attributesDone + 1, s.firstMeasure); m <= f && m <= s.lastMeasure; ++m) AddMeasureAttributes(s, m);
  s.attributesDone = std::max(s.attributesDone, std::min(f, s.lastMeasure));
}

// The voice key of an event: the staff's place in its chain of joined staves. A staff of the
// score is one voice; the notes of a chord run stay one chord whatever their durations.
int16_t VoiceKey(const EtatPortee& s) { return s.chain; }

// Whether the chord run of event i (its members of the same duration and stem) is beamed to the next.
bool BeamedToNext(PorteeHandle staff, int32_t i) {
  const EvenementRecord* ev = EvtsExport(staff);
  const int32_t n = (*staff)->eventCount;
  bool beamed = ev[i].flags & EvtLigature;
  for (int32_t j = i + 1; j < n && (ev[j - 1].flags & EvtChaine); ++j)
    if (ev[j].duration == ev[i].duration && !((ev[j].flags ^ ev[i].flags) & EvtHampeBas)) beamed |= (ev[j].flags & EvtLigature) != 0;
  for (int32_t j = i - 1; j >= 0 && (ev[j].flags & EvtChaine); --j)
    if (ev[j].duration == ev[i].duration && !((ev[j].flags ^ ev[i].flags) & EvtHampeBas)) beamed |= (ev[j].flags & EvtLigature) != 0;
  return beamed;
}

// True for the first member of its chord run with this duration and stem.
bool FirstOfChordVoice(PorteeHandle staff, int32_t i) {
  const EvenementRecord* ev = EvtsExport(staff);
  for (int32_t j = i - 1; j >= 0 && (ev[j].flags & EvtChaine); --j)
    if (ev[j].duration == ev[i].duration && !((ev[j].flags ^ ev[i].flags) & EvtHampeBas) && ev[j].pitch >= 0) return false;
  return true;
}

// The syllable that the bar's lyric text shows on its k-th note, as the staff draws it: a
// separator after a shown syllable moves to the next note, separators after it add nothing
// ("Ev- en- ing" is three syllables); the separator that ends it stays on it ("Ev-"). Brackets
// and symbol commands are left out.
std::string ShownSyllable(const char* plain, int32_t k) {
  int32_t note = 0;
  bool shown = false;
  std::string syllable;
  for (size_t i = 0; plain[i] != 0; ++i) {
    const char c = plain[i];
    if (c == '[') {
      while (plain[i + 1] != 0 && plain[i] != ']') ++i;
      continue;
    }
    if (IsSeparateurSyllabe(1, c)) {
      if (!shown) continue;
      if (note == k) return syllable + c;
      ++note;
      syllable.clear();
      shown = false;
      continue;
    }
    if (c == '$' && plain[i + 1] == '(') {
      while (plain[i + 1] != 0 && plain[i] != ')') ++i;
      shown = true;
      continue;
    }
    if (c == '\r' || c == '\n') continue;
    syllable += c;
    shown = true;
  }
  return note == k ? syllable : std::string();
}

// The syllable shown on the note at the time on the bar's row of that pass.
std::string SyllableAt(PorteeHandle staff, int32_t time, int16_t pass) {
  PartitionHandle score = (*staff)->score;
  const int32_t m = GetMesureAtTemps(score, time);
  if (m < 0 || m >= (*score)->measureCount) return std::string();
  const char* text = GetTextBlockData(staff, BlocTexteParoles, static_cast<int16_t>(m), pass, nullptr);
  const char* plain = text != nullptr ? StyledTextPlainPart(text) : nullptr;
  if (plain == nullptr || plain[0] == 0) return std::string();
  // Stays across resets: scratch, written whole at each call before it is read.
  static PositionSyllabe items[kPositionsSyllabesMax];
  const int16_t n = CollectMeasureNoteItems(items, staff, static_cast<int16_t>(m), false);
  const int32_t within = time - GetTempsDebutMesure(score, m);
  int32_t k = 0;
  if (n > 0 && items[0].temps < within) {
    k = n;
    for (int16_t i = 1; i < n; ++i)
      if (items[i].temps >= within) {
        k = i;
        break;
      }
  }
  return ShownSyllable(plain, k);
}

// The syllables sung on the note at time, one per lyric line.
void AddLyrics(EtatPortee& s, int32_t i, int32_t time, const ExportMeasure* me, ExportEvent* out) {
  const LigneTextePortee* line = GetSousRecordPortee(s.staff, BlocTexteParoles);
  if (line == nullptr) return;
  (void)i;
  // Every verse the staff holds: its line counts, and the lowest row one of its lyric blocks
  // covers (row r is found at r x the row height + 2, as the blocks are looked up).
  int16_t lines = std::max<int16_t>({line->nbLignes, (*s.staff)->lyricLineCount, int16_t{1}});
  for (int16_t n = 0; const BlocTexte* b = GetBlocTexte(s.staff, n); ++n)
    for (int16_t r = lines; b->type == BlocTexteParoles && line->hauteurLigne > 0 && r < 16; ++r) {
      const int32_t y = r * line->hauteurLigne + 2;
      if (y >= b->haut && y < std::max(b->bas, b->haut + 1)) lines = static_cast<int16_t>(r + 1);
    }
  const int16_t bar = static_cast<int16_t>(std::max(GetMesureAtTemps(s.score, time), 0));
  for (int16_t row = 0; row < lines && row < 16; ++row) {
    // The pass of the bar sung on that row.
    const int16_t pass = GetPassageLigneParoles(s.staff, bar, row);
    if (pass < 0) continue;
    // The blank after a word's last syllable separates words.
    std::string plain = SyllableAt(s.staff, time, pass);
    while (!plain.empty() && plain.back() == ' ') plain.pop_back();
    if (!plain.empty()) {
      ExportSyllable* syl = reinterpret_cast<ExportSyllable*>(IxelNewPtrClear(sizeof(ExportSyllable), FourCC("addl")));
      if (syl != nullptr) {
        const float spacing = me->lineSpacing;
        syl->y = me->staffRect.bottom + (line->decalageVertical + row * std::max<int16_t>(line->hauteurLigne, 1)) * ExportScale +
                 4 * spacing;
        syl->font = line->style.font;
        syl->style = line->style.face;
        // A size of 0 is the text's default of 12 points, as the staff draws it.
        syl->size = static_cast<float>(line->style.size > 0 ? line->style.size : 12) * ExportScale;
        syl->colour[0] = line->style.red;
        syl->colour[1] = line->style.green;
        syl->colour[2] = line->style.blue;
        syl->text = ExportUtf16(plain.c_str());
        ExportLyric l{};
        l.verse = row;
        l.justification = line->alignement == 255 ? 2 : line->alignement != 0 ? 1 : 0;
        l.syllable = syl;
        if (!ExportAppend(&out->lyrics, l)) {
          IxelDisposeHandle(syl->text);
          IxelDisposePtr(reinterpret_cast<Ptr>(syl));
        }
      }
    }
  }
}

// The mark of a note's symbol: kind (0 none), value and second value.
struct MarqueExport {
  int32_t kind, value, second;
};

MarqueExport MarqueDeSymbole(const MarqueRecord& mk) {
  const int32_t c = mk.Type;
  switch (c) {
    case 94: return {1, 0, -1};
    case 55: return {2, 0, -1};
    case 60: return {3, 0, -1};
    case 59: return {4, 0, -1};
    case 62: return {5, 0, -1};
    case 61: return {6, 0, -1};
    case 63: case 101: return {7, 0, -1};
    case 102: return {8, 0, -1};
    case 95: return {10, 0, -1};
    case 31: return {25, 0, -1};
    case 32: return {25, 0, 3};
    case 33: return {25, 0, 1};
    case 34: return {25, 0, 0};
    case 29: return {26, 0, -1};
    case 30: return {27, 0, -1};
    case 37: return {28, 0, -1};
    case 36: return {29, 0, -1};
    case 39: return {30, 0, -1};
    case 38: return {31, 0, -1};
    case 51: return {32, 0, -1};
    case 52: return {33, 0, -1};
    case 21: case 53: return {34, 0, -1};
    case 49: return {37, 0, -1};
    case 50: return {38, 0, -1};
    case 44: case 105: return {40, 0, -1};
    case 20: return {42, 0, -1};
    case 22: return {43, 0, -1};
    case 83: return {44, 0, -1};
    case 1: return {53, 0, -1};
    case 2: return {54, 0, -1};
    case 16: return {56, 0, -1};
    case 99: case 100: return {67, 0, -1};
    case 112: return {52, mk.octet, -1};
    default: break;
  }
  if (c >= 23 && c <= 27) return {45, c - 22, -1};
  if (c >= 87 && c <= 93) return {52, c - 88, -1};
  return {0, 0, -1};
}

// The marks of the event's symbols, each in a box beside the note: ornaments, fermatas,
// techniques and texts above it, articulations on the side away from the stem.
void AddMarks(const EtatPortee& s, const EvenementRecord& ev, const ExportMeasure* me, ExportEvent* out) {
  const ObjetPortee* o = GetObjetDeSymbole(s.staff, &ev);
  if (o == nullptr || o->marques == nullptr) return;
  const float spacing = me->lineSpacing > 0 ? me->lineSpacing : 6.0f;
  const int32_t n = NbMarques(o->marques);
  for (int32_t i = 0; i < n; ++i) {
    const MarqueRecord* mk = GetMarqueListe(o->marques, i);
    if (mk == nullptr || mk->Type == 0) break;
    if (mk->IsInvisible) continue;
    if (mk->Type == 98) {
      // An arpeggio, with its direction when one is given.
      out->arpeggio = 1;
      out->arpeggioDown = o->arpegeDescendant != 0 ? 1 : 0;
      out->arpeggioKnown = o->arpegeSensDonne != 0 ? 1 : 0;
      continue;
    }
    if (IsIdMicrotonal(mk->Type)) {
      const int32_t kind = mk->Type - 1000;
      out->accidental = kind;
      out->accidentalX = std::round(LargeurAlteration(kind) + static_cast<float>(mk->XOffset));
      out->accidentalY = static_cast<float>(mk->YOffset);
      continue;
    }
    if (mk->Type == 99 && GetBasseChiffreePortee(s.staff) != 0) {
      // A figure of a figured-bass staff: its lines joined by '|'.
      ExportSymbolText t{};
      t.x = out->pageX;
      t.y = out->pageY;
      const char* plain = StyledTextPlainPart(mk->zone.texte);
      size_t k = 0;
      for (const char* c = plain != nullptr ? plain : ""; *c != 0 && k + 1 < sizeof t.text; ++c, ++k)
        t.text[k] = static_cast<unsigned char>(*c) < 32 ? '|' : *c;
      t.value = ev.velocity;
      ExportAppend(&out->symbolTexts, t);
      continue;
    }
    // A bend carries its amount in hundredths of a semitone.
    const MarqueExport m = mk->Type == 8 ? MarqueExport{55, o->param8_10[0], -1} : MarqueDeSymbole(*mk);
    if (m.kind == 0) continue;
    const bool below = m.kind <= 23 && out->kind == 1 && out->hasStem && !out->stemDown;
    const float y = out->pageY + (below ? 2.0f : -2.0f) * spacing;
    const int32_t r[4] = {static_cast<int32_t>(out->pageX - spacing / 2), static_cast<int32_t>(out->pageX + spacing / 2),
                          static_cast<int32_t>(y - spacing / 2), static_cast<int32_t>(y + spacing / 2)};
    AddExportMark(out, m.kind, r, m.value, m.second);
    if (m.kind == 67 && out->marks != nullptr) {
      ExportMark& x = ExportItems<ExportMark>(out->marks)[CountMarks(out->marks) - 1];
      x.font = mk->police;
      x.style = mk->Face;
      x.size = static_cast<int16_t>(mk->Size * ExportScale);
      std::snprintf(x.text, sizeof x.text, "%s", StyledTextPlainPart(mk->zone.texte) != nullptr ? StyledTextPlainPart(mk->zone.texte) : "");
    }
  }
}

void SetExportNoteTiming(EtatPortee& s, const EvenementRecord& ev, int32_t time, int32_t m, ExportEvent* out, bool chordMember) {
  const int32_t start = GetTempsDebutMesure(s.score, m);
  const int32_t left = std::max(1, GetDureeMesure(s.score, m) - (time - start));
  ValeurNoteRecord v{};
  NoletRecord nolet{ev.ratio, ev.rest[champs_evenement::kTupletDrapeaux]};
  uint8_t exact = 0;
  DureeVersValeurNote(left, ev.duration, &exact, &nolet, &v, ev.pitch);
  out->noteValue = v.valeurBase > 0 ? v.valeurBase : 0;
  out->dots = v.nbPoints;
  out->position = time - start;
  out->duration = out->duration2 = ev.duration;
  const uint8_t t = ev.ratio;
  if (t >= 32) {
    out->actualNotes = static_cast<int16_t>(t & 15);
    out->normalNotes = static_cast<int16_t>(t >> 4);
    const uint8_t flags = ev.rest[champs_evenement::kTupletDrapeaux];
    out->tupletShowNumber = (flags & 0x08) ? 0 : 1;
    out->tupletBracket = (flags & 0x02) ? 1 : 0;
    out->tupletThird = (flags & 0x04) ? 1 : 0;
    if (!chordMember) {
      if (!s.inTuplet || time >= s.tupletEnd) {
        out->tupletPosition = 1;
        s.inTuplet = true;
        s.tupletEnd = static_cast<int64_t>(time) + static_cast<int64_t>(ev.duration) * out->actualNotes;
      } else {
        out->tupletPosition = 2;
      }
      if (static_cast<int64_t>(time) + ev.duration >= s.tupletEnd) {
        out->tupletPosition = out->tupletPosition == 1 ? 0 : 3;
        s.inTuplet = false;
      }
    }
  } else {
    // Notes in the time of one (the two halves of a tremolo): the ratio without a bracket.
    if (t > 0x11 && t < 32) {
      out->actualNotes = static_cast<int16_t>(t & 15);
      out->normalNotes = 1;
    }
    if (!chordMember) s.inTuplet = false;
  }
}

// The head's code: its shape, or on a shape-note staff the scale degree's shape.
int32_t NoteheadCode(const EtatPortee& s, const EvenementRecord& ev, int16_t step) {
  if ((*s.staff)->fichier.ShapeNoteType != 0) {
    static const int32_t kDegree[7] = {0x7003, 0x7004, 0x7005, 0x7006, 0x7007, 0x7008, 0x7009};
    return kDegree[std::abs((step - 2) % 7)];
  }
  switch (ev.style) {
    case 1: return 0x7000;
    case 2: return 226;
    case 3: return 4104;
    case 4: return 0x7002;
    case 5: return 0x7001;
    case 6: return 159;
    case 8: return 0x7006;
    case 9: return 0x7004;
    case 10: return 0x7009;
    case 22: case 24: return 1536;
    default: return 0;
  }
}

// The octaves that the staff's octave lines over event i add to its written pitch: the
// events each line covers, as playback and the reader take them.
int8_t OctaveLinesShift(PorteeHandle staff, int32_t i) {
  int32_t shift = 0;
  for (int32_t k = 0; k < NbNuances(staff); ++k) {
    const NuanceRecord* d = GetNuance(staff, k);
    if (d->Type < 18 || d->Type > 21) continue;
    int32_t first = 0, end = 0;
    BornesEvenementsNuance(staff, d, &first, &end);
    if (i >= first && i < end) shift += d->Type == 18 ? 1 : d->Type == 19 ? -1 : d->Type == 20 ? 2 : -2;
  }
  return static_cast<int8_t>(std::clamp(shift, -4, 4));
}

// A note or rest event from score event i (or one of its pieces); false when it gives none.
// Least form: no instrument rules (the staff's rules are not looked up, so a note names no
//   instrument of its part); mark boxes stand beside the note (above it, or away from the stem for
//   articulations), not where the symbol is drawn; a rest of a tablature carries no string and
//   fret.
bool MakeNoteEvent(EtatPortee& s, const EvenementRecord& ev, int32_t time, int32_t m, int32_t i, bool firstPiece,
                   bool lastPiece, ExportEvent* out) {
  ExportMeasure* me = MeasureOf(s, m);
  if (me == nullptr) return false;
  const EvenementRecord* all = EvtsExport(s.staff);
  const bool chordMember = i > 0 && (all[i - 1].flags & EvtChaine);
  if (ev.pitch == -3 || ev.pitch == -4 || ev.pitch == -5) {
    me->measureRepeat = ev.pitch == -3 ? 1 : ev.pitch == -4 ? 2 : 4;
    return false;
  }
  *out = ExportEvent{};
  if (ev.pitch == HauteurSilence || ev.pitch == HauteurSilenceMesure) {
    out->kind = 2;
    out->hiddenRest = (ev.flags & EvtTeteDecalee) ? 1 : 0;
    SetExportNoteTiming(s, ev, time, m, out, chordMember);
    const float spacing = (*s.staff)->metriquesVue.echelle > 0 ? (*s.staff)->metriquesVue.echelle : 1.0f;
    out->displayStep = static_cast<int16_t>(-4 - static_cast<int32_t>(GetDecalageAlteration(ev) / spacing));
    ClefRecord cr;
    GetClefPortee(s.staff, static_cast<int16_t>(std::clamp(m, 0, 32767)), &cr);
    out->clef = ClefOf(cr, false);
    out->voice = static_cast<int16_t>(GetExportVoice(s.part->index, s.n, VoiceKey(s)) - 1);
    AddMarks(s, ev, me, out);
    return true;
  }
  if (ev.pitch < 0) return false;
  out->kind = 1;
  SetExportNoteTiming(s, ev, time, m, out, chordMember);
  ClefRecord cr;
  GetClefPortee(s.staff, static_cast<int16_t>(std::clamp(m, 0, 32767)), &cr);
  const ExportClef clef = ClefOf(cr, false);
  // The clef the step counts from, whatever the writer meets first of the measure's changes.
  out->clef = clef;
  int16_t step = 0;
  uint8_t shown = AltAucune;
  GetAlterationsCourantes(s.staff, &all[i], &step, &shown, i, GetDebutEvenement(s.staff, i));
  static const int32_t kSemis[7] = {0, 2, 4, 5, 7, 9, 11};
  const int32_t natural = 12 * (step / 7) + kSemis[((step % 7) + 7) % 7];
  out->alteration = static_cast<int16_t>(std::clamp(ev.pitch - natural, -2, 2));
  // A tablature's pitch is written from its string and fret.
  out->step = s.part->tablature ? static_cast<int16_t>(-9999) : PositionFromDiatonic(&clef, step);
  out->notehead = NoteheadCode(s, ev, out->step);
  out->octaveShift = OctaveLinesShift(s.staff, i);
  out->hasStem = ev.duration < kRondeExport ? 1 : 0;
  out->stemDown = (ev.flags & EvtHampeBas) ? 1 : 0;
  out->chordId = CompteurGroupeNotes;
  if (lastPiece && !(ev.flags & EvtChaine)) ++CompteurGroupeNotes;
  out->voice = static_cast<int16_t>(GetExportVoice(s.part->index, s.n, VoiceKey(s)) - 1);
  if (!firstPiece) {
    out->accidental = -1;
  } else {
    switch (shown) {
      case AltBecarre: out->accidental = 0; break;
      case AltDiese: out->accidental = 1; break;
      case AltBemol: out->accidental = 3; break;
      case AltDoubleDiese: out->accidental = 4; break;
      case AltDoubleBemol: out->accidental = 5; break;
      default: out->accidental = -1;
    }
  }
  // Beams, for the first member of the chord's voice.
  const int dir = out->stemDown ? 1 : 0;
  if (lastPiece && FirstOfChordVoice(s.staff, i)) {
    const int32_t start = GetTempsDebutMesure(s.score, m);
    const bool inMeasure = static_cast<int64_t>(time) + ev.duration <= static_cast<int64_t>(start) + GetDureeMesure(s.score, m);
    if (inMeasure && BeamedToNext(s.staff, i)) {
      if (LigatureOuverte[dir] == 0) {
        LigatureOuverte[dir] = ++CompteurLigatures;
        out->beam = 1;
      } else {
        out->beam = 2;
      }
      out->beamId = LigatureOuverte[dir];
    } else if (LigatureOuverte[dir] != 0) {
      out->beam = 3;
      out->beamId = LigatureOuverte[dir];
      LigatureOuverte[dir] = 0;
    }
  }
  // Ties and slurs at the note's first piece, on the side their curve takes (a negative height
  // curves above).
  if (firstPiece) {
    const ObjetPortee* objet = GetObjetSymbole(s.staff, i);
    const uint8_t dessus = objet != nullptr && objet->liaison.hauteur < 0 ? 1 : 0;
    PorteeHandle partner = nullptr;
    const int32_t outId = GetLiaisonDebut(s.staff, i, &partner, JeuLiaisons);
    if (outId > 0) {
      ExportSlur r{};
      r.id = static_cast<uint32_t>(outId);
      r.start = 1;
      r.tie = EstTenueVersSuivante(s.staff, i) ? 1 : 0;
      r.above = r.over = dessus;
      ExportAppend(&out->slurs, r);
    }
    partner = nullptr;
    const int32_t inId = GetLiaisonFin(s.staff, i, &partner, JeuLiaisons);
    if (inId >= 1) {
      PorteeHandle from = partner != nullptr ? partner : s.staff;
      const int32_t startNote = ChercheLiaisonDebut(from, inId, nullptr, JeuLiaisons);
      ExportSlur r{};
      r.id = static_cast<uint32_t>(inId);
      r.start = 0;
      r.tie = startNote >= 0 && EstTenueVersSuivante(from, startNote) ? 1 : 0;
      r.above = r.over = dessus;
      ExportAppend(&out->slurs, r);
    }
  }
  out->letRing = lastPiece && EstTenueLibre(all[i]) && GetLiaisonDebut(s.staff, i, nullptr, JeuLiaisons) <= 0 ? 1 : 0;
  out->pageY = out->step * (me->lineSpacing > 0 ? me->lineSpacing : 6.0f) * 0.5f + me->staffRect.bottom;
  AddMarks(s, ev, me, out);
  if (s.part->tablature) {
    const int32_t none[4] = {0, 0, 0, 0};
    AddExportMark(out, 51, none, static_cast<uint16_t>(ev.secondLink) & 0xFF, -1);
    AddExportMark(out, 52, none, champs_evenement::GetTabLine(ev), -1);
  }
  // Lyrics, on the first member of a chord run.
  if (firstPiece && !chordMember) AddLyrics(s, i, time, me, out);
  return true;
}

void InsertOrDrop(EtatPortee& s, int32_t m, ExportEvent* e) {
  if (InsertExportEvent(s.part, m, e, s.n) == nullptr) DisposeExportEvent(e);
}

// The grace notes of score event i that come before it (after false, at its time) or after it
// (at the time given), each a note of no duration in the measure of that time.
void AddGraceNotes(EtatPortee& s, int32_t i, int32_t time, bool after) {
  const EvenementRecord* all = EvtsExport(s.staff);
  const ObjetPortee* o = GetObjetDeSymbole(s.staff, &all[i]);
  if (o == nullptr || all[i].pitch < 0) return;
  const int32_t m = GetMesureAtTemps(s.score, time);
  if (m < s.firstMeasure || m > s.lastMeasure || MeasureOf(s, m) == nullptr) return;
  const int16_t m16 = static_cast<int16_t>(std::clamp(m, 0, 32767));
  ClefRecord cr;
  GetClefPortee(s.staff, m16, &cr);
  const ExportClef clef = ClefOf(cr, false);
  ArmureRecord key;
  GetArmurePortee(s.staff, m16, &key);
  int16_t step = 0;
  uint8_t shown = AltAucune;
  GetAlterationsCourantes(s.staff, &all[i], &step, &shown, i, GetDebutEvenement(s.staff, i));
  const int32_t unit = o->GraceNoteStdDisplayDuration > 0 ? o->GraceNoteStdDisplayDuration : 32;
  const Appogiature* graces = AppogiaturesLues(o);
  for (int k = 0; k < kAppogiaturesObjet; ++k) {
    const Appogiature& g = graces[k];
    if (!g.used) break;
    if ((g.IsAfter != 0) != after) continue;
    ExportEvent e{};
    e.kind = 1;
    e.grace = 1;
    e.absoluteStart = time;
    e.position = time - GetTempsDebutMesure(s.score, m);
    e.voice = static_cast<int16_t>(GetExportVoice(s.part->index, s.n, VoiceKey(s)) - 1);
    const int32_t diatonic = step + g.PitchOffset;
    e.step = PositionFromDiatonic(&clef, diatonic);
    e.chordId = CompteurGroupeNotes;
    if (!g.IsInChord) ++CompteurGroupeNotes;
    e.hasStem = 1;
    e.stemLength = 10;
    e.parentheses = g.IsParenthesis;
    switch (g.Accidental) {
      case 0: e.accidental = 0; break;
      case 1: e.accidental = 1, e.alteration = 1; break;
      case 3: e.accidental = 3, e.alteration = -1; break;
      case 4: e.accidental = 4, e.alteration = 2; break;
      case 5: e.accidental = 5, e.alteration = -2; break;
      default: {
        // As in the key.
        e.accidental = -1;
        const uint8_t k = key.degres[((diatonic % 7) + 7) % 7];
        e.alteration = k == DegreDiese ? 1 : k == DegreBemol ? -1 : k == DegreDoubleDiese ? 2 : k == DegreDoubleBemol ? -2 : 0;
      }
    }
    e.noteValue = MulDivRound(kRondeExport / 4, unit, 64) >> std::min<uint8_t>(g.Divider, 8);
    InsertOrDrop(s, m, &e);
  }
}

void AddStaffEvents(EtatPortee& s) {
  s.attributesDone = s.firstMeasure - 1;
  const int32_t n = (*s.staff)->eventCount;
  int32_t f = s.firstMeasure;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t time = GetDebutEvenement(s.staff, i);
    f = GetMesureAtTemps(s.score, time);
    if (f < s.firstMeasure || f > s.lastMeasure) continue;
    AddAttributesUpTo(s, f);
    const EvenementRecord ev = EvtsExport(s.staff)[i];
    AddGraceNotes(s, i, time, false);
    const int32_t measureEnd = GetTempsDebutMesure(s.score, f) + GetDureeMesure(s.score, f);
    const bool crosses = ev.pitch >= 0 && ev.duration > 0 && (static_cast<int64_t>(time) + ev.duration > measureEnd || ev.splitOffset != 0);
    Handle pieces = crosses ? DecoupeNoteEnLiees(s.staff, i) : nullptr;
    const int32_t count = pieces != nullptr ? IxelGetHandleSize(pieces) / static_cast<int32_t>(sizeof(EvenementRecord)) : 0;
    if (count > 1) {
      int64_t t = time;
      const uint32_t tieId = 0x80000000u | (static_cast<uint32_t>(s.staffIndex & 0x7FF) << 20) | static_cast<uint32_t>(i & 0xFFFFF);
      for (int32_t k = 0; k < count; ++k) {
        const EvenementRecord piece = reinterpret_cast<EvenementRecord*>(*pieces)[k];
        const int32_t pt = static_cast<int32_t>(std::min<int64_t>(t, INT32_MAX));
        const int32_t pm = GetMesureAtTemps(s.score, pt);
        t += piece.duration;
        if (pm < s.firstMeasure || pm > s.lastMeasure) continue;
        AddAttributesUpTo(s, pm);
        ExportEvent e;
        if (!MakeNoteEvent(s, piece, pt, pm, i, k == 0, k == count - 1, &e)) continue;
        if (e.kind == 1) {
          ExportSlur r{};
          r.id = tieId;
          r.tie = 1;
          r.above = r.over = e.stemDown;
          r.owner = i;
          if (k < count - 1) {
            r.start = 1;
            ExportAppend(&e.slurs, r);
          }
          if (k > 0) {
            r.start = 0;
            ExportAppend(&e.slurs, r);
          }
        }
        InsertOrDrop(s, pm, &e);
      }
    } else {
      ExportEvent e;
      if (MakeNoteEvent(s, ev, time, f, i, true, true, &e)) InsertOrDrop(s, f, &e);
      if (ev.duration > 0) AddGraceNotes(s, i, static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(time) + ev.duration, INT32_MAX)), true);
    }
    IxelDisposeHandle(pieces);
  }
  AddAttributesUpTo(s, s.lastMeasure);
  // A two-measure repeat covers the measure after it.
  const int32_t nm = CountMeasures(s.part->measures);
  ExportMeasure* ms = ExportItems<ExportMeasure>(s.part->measures);
  for (int32_t j = nm - 1; j >= 1; --j)
    if (ms[j - 1].measureRepeat == 2) ms[j].measureRepeat = 2;
}

// The direction of a dynamics object: its code, text and font.
void SetDirectionFromDynamic(const PartitionHandle score, const NuanceRecord& d, ExportEvent* e) {
  e->font = d.titleStyle.font;
  e->style = d.titleStyle.face;
  e->size = d.titleStyle.size;
  const char* own = StyledTextPlainPart(TitreNuance(&d));
  const bool hasText = own != nullptr && own[0] != 0;
  switch (d.Type) {
    case 1: e->code = 1; return;
    case 2: e->code = 3; return;
    case 18: case 19: case 20: case 21: e->code = 29 + 2 * (d.Type - 18); return;
    case 23: e->code = 38; return;
    case 24: e->code = 39; return;
    case 22: {
      e->code = 37;
      const int32_t tempo = std::max<int32_t>((*score)->tempo, 1);
      e->spread = GetTempoCentiemes(&d) * 80.0f / static_cast<float>(tempo);
      if (d.TempoReferenceNote > 0) {
        ValeurNoteRecord v{};
        uint8_t exact = 0;
        DureeVersValeurNote(d.TempoReferenceNote, d.TempoReferenceNote, &exact, nullptr, &v, 1);
        e->beatNoteValue = static_cast<float>(v.valeurBase);
        e->dots = v.nbPoints;
        e->beatUnit = static_cast<float>(d.TempoReferenceNote);
        // The figure's place: where the text marks it, else after the text.
        const std::string words = hasText ? own : "";
        e->text = ExportUtf16(words.find("$T") != std::string::npos ? words.c_str() : (words + " $T").c_str());
      } else {
        e->beatUnit = 40320;
        if (hasText) e->text = ExportUtf16(own);
      }
      e->textX = e->pageX;
      return;
    }
    default: break;
  }
  e->code = 7;
  static const char* const kNames[] = {"ppp", "pp", "p", "mp", "mf", "f", "ff", "fff", "sf", "fz", "fp",
                                       "fpp", "sfz", "sffz", "sfpp", nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, "sfp", "pppppp", "ppppp", "pppp",
                                       "ffffff", "fffff", "ffff", "rf", "rfz"};
  const char* name = d.Type >= 3 && d.Type <= 33 ? kNames[d.Type - 3] : nullptr;
  e->text = ExportUtf16(hasText ? own : name != nullptr ? name : "");
}

// Dynamics, wedges, octave lines, tempo and pedal marks of the staff, each a direction at its
// start and, for wedges and octave lines, a stop at its end.
void AddDynamicEvents(EtatPortee& s) {
  const int32_t n = NbNuances(s.staff);
  for (int32_t k = 0; k < n; ++k) {
    const NuanceRecord d = *GetNuance(s.staff, k);
    const int32_t left = d.AreaLeft, right = d.AreaRight, top = d.AreaTop, bottom = d.AreaBottom;
    const int32_t start = std::max(left, 0);
    const int32_t m = GetMesureAtTemps(s.score, start);
    ExportMeasure* me = MeasureOf(s, m);
    if (me == nullptr) continue;
    ExportEvent e{};
    e.kind = 5;
    e.position = start - GetTempsDebutMesure(s.score, m);
    e.y = static_cast<float>(top) * ExportScale + 0.67f * (me->staffRect.bottom - me->staffRect.top);
    e.pageY = me->staffRect.top + e.y;
    SetDirectionFromDynamic(s.score, d, &e);
    if ((e.code == 1 || e.code == 3) && me->lineSpacing > 0)
      e.spread = static_cast<float>(std::abs(bottom - top)) * ExportScale / me->lineSpacing;
    const int32_t code = e.code;
    InsertOrDrop(s, m, &e);
    int32_t stop = 0;
    if (code == 1) stop = 2;
    else if (code == 3) stop = 4;
    else if (code >= 29 && code <= 35 && code % 2 == 1) stop = code + 1;
    if (stop == 0) continue;
    const int32_t end = std::max(right, start);
    const int32_t me2 = GetMesureAtTemps(s.score, end);
    ExportMeasure* endMeasure = MeasureOf(s, me2);
    if (endMeasure == nullptr) continue;
    ExportEvent f{};
    f.kind = 5;
    f.code = stop;
    f.position = end - GetTempsDebutMesure(s.score, me2);
    f.y = e.y;
    f.pageY = endMeasure->staffRect.top + f.y;
    InsertOrDrop(s, me2, &f);
  }
}

// The staff's free texts as words, and its numbered marks as rehearsal marks with the
// text they show at their time.
void AddStaffTextEvents(EtatPortee& s) {
  for (int16_t k = 0; k < NbBlocsTexte(s.staff); ++k) {
    const BlocTexte* b = GetBlocTexte(s.staff, k);
    if (b == nullptr || b->type != BlocTexteLibre || b->texte == nullptr) continue;
    const int32_t time = std::max(b->debut, 0);
    const int32_t m = GetMesureAtTemps(s.score, time);
    ExportMeasure* me = MeasureOf(s, m);
    if (me == nullptr) continue;
    const char* plainPart = StyledTextPlainPart(*b->texte);
    const std::string plain = plainPart != nullptr ? plainPart : "";
    if (plain.empty()) continue;
    ExportEvent e{};
    e.kind = 5;
    e.position = time - GetTempsDebutMesure(s.score, m);
    e.y = static_cast<float>(b->haut) * ExportScale + 0.67f * (me->staffRect.bottom - me->staffRect.top);
    e.pageY = me->staffRect.top + e.y;
    const size_t mark = plain.find("$!");
    if (mark != std::string::npos) {
      e.code = 41;
      const char mode = static_cast<char>(std::toupper(static_cast<unsigned char>(mark + 2 < plain.size() ? plain[mark + 2] : 'N')));
      char shown[256] = "";
      if (TexteMarqueAuto(s.doc, mode, time, shown, sizeof shown) == 0 || shown[0] == 0) continue;
      e.text = ExportUtf16(shown);
    } else {
      e.code = 40;
      e.text = ExportUtf16(plain.c_str());
    }
    e.font = b->style.font;
    e.style = static_cast<int16_t>(b->style.face & 0x7F);
    e.size = ArrondiExport((b->style.size > 0 ? b->style.size : 12) * ExportScale);
    InsertOrDrop(s, m, &e);
  }
}

// The chord names of the staff's chord line, each parsed into chord-symbol events.
void AddChordTextEvents(EtatPortee& s) {
  const LigneTextePortee* line = GetSousRecordPortee(s.staff, BlocTexteAccords);
  if (line == nullptr) return;
  const int32_t neck = (*s.staff)->fichier.ChordDiagramNeck != 0 ? (*s.staff)->fichier.ChordDiagramNeck : kNeckDefaut;
  // Stays across resets: scratch, written whole at each call before it is read.
  static PositionSyllabe items[kPositionsSyllabesMax];
  PositionSyllabe place{};
  int16_t measure = 0, index = 0;
  for (bool more = CollectStaffItems(items, s.staff, BlocTexteAccords, 0, &place, &measure, &index); more;
       more = ItemSuivantPortee(items, &place, &measure, &index)) {
    char text[512];
    SyllabeSuivante(2, text, 0);
    if (text[0] == 0) continue;
    const int32_t time = place.temps;
    const int32_t m = GetMesureAtTemps(s.score, time);
    ExportMeasure* me = MeasureOf(s, m);
    if (me == nullptr) continue;
    const char* plain = StyledTextPlainPart(text);
    // A staff that shows diagrams with its names gives each name its chord list's frame.
    const int32_t frame = (*s.staff)->fichier.IsChordFrame != 0 ? ChercheAccordNomNeck(GetListeAccords(), plain, neck) : -1;
    Handle records = ParseChordName(plain, nullptr);
    for (int32_t k = 0; k < CountChordRecords(records); ++k) {
      ExportEvent e{};
      e.kind = 6;
      e.position = time - GetTempsDebutMesure(s.score, m);
      e.chordSymbol = ExportItems<ExportChordRecord>(records)[k];
      e.chordSymbol.font = static_cast<int16_t>(line->style.font);
      e.chordSymbol.style = line->style.face;
      e.chordSymbol.size = static_cast<int16_t>(line->style.size * ExportScale);
      e.chordSymbol.frame = frame;
      if (frame >= 0) e.frame = GetChordFrame(nullptr, frame);
      e.y = -static_cast<float>(std::max<int16_t>(line->hauteurLigne, 12)) * ExportScale;
      e.pageY = me->staffRect.top + e.y;
      InsertOrDrop(s, m, &e);
    }
    DisposeChordRecords(records);
  }
}

// The frame of a diagram: every string it does not mute, from the lowest drawn one, at the
// highest fret a dot gives it (0 open); a barre's first and last strings also carry its ends.
ExportFrame FrameOf(const DiagrammePortee& d) {
  ExportFrame f{};
  const int32_t neck = GetNbCordesNeck(d.chord.neck);
  f.strings = static_cast<int16_t>(std::clamp(neck > 0 ? neck : 6, 1, 16));
  f.frets = static_cast<int16_t>(std::clamp((d.AreaBottom - d.AreaTop) / 10 - 2, 1, 40));
  f.firstFret = static_cast<int16_t>(std::max<int32_t>(d.firstCase, 1));
  auto add = [&f](int32_t string, int32_t fret, char finger, int8_t barre) {
    if (f.count >= static_cast<int16_t>(std::size(f.notes)) || fret > 99) return;
    f.notes[f.count++] = ExportFrameNote{static_cast<int8_t>(string), static_cast<int8_t>(fret), finger, barre};
  };
  const int32_t dots = std::min<int32_t>(d.NumberOfFingers, kDoigtsDiagramme);
  for (int32_t r = 0; r < std::min<int32_t>(f.strings, 6); ++r) {
    const char mark = static_cast<char>(d.strings[r]);
    if (mark == 'x' || mark == 0) continue;
    const char finger = mark > ' ' && mark < 0x7F ? mark : 0;
    const int32_t string = f.strings - r;
    int32_t top = -1, under = -1;
    bool barreEnd = false;
    for (int32_t k = 0; k < dots; ++k) {
      const DoigtAccord& g = d.fingers[k];
      const int32_t fret = static_cast<int8_t>(g.bytes[0]) + f.firstFret;
      if (r < g.bytes[1] || r > g.bytes[2]) continue;
      if (g.bytes[1] == g.bytes[2]) {
        top = std::max(top, fret);
        continue;
      }
      under = std::max(under, fret);
      if (r == g.bytes[1]) add(string, fret, 0, 1);
      if (r == g.bytes[2]) add(string, fret, 0, 2);
      barreEnd = barreEnd || r == g.bytes[1] || r == g.bytes[2];
    }
    if (top >= 0) add(string, top, finger, 0);
    else if (under < 0) add(string, 0, finger, 0);
    else if (!barreEnd || finger != 0) add(string, under, finger, 0);
  }
  return f;
}

}  // namespace

ExportFrame GetChordFrame(const ExportScore*, int32_t index) {
  const AccordRecord* a = index >= 0 ? GetAccord(nullptr, index) : nullptr;
  if (a == nullptr) return ExportFrame{};
  DiagrammePortee d{};
  DecompacteAccord(*a, &d);
  ExportFrame f = FrameOf(d);
  f.frets = 5;
  return f;
}

namespace {

// The staff's chord diagrams, each a chord symbol with its frame at its time.
void AddChordDiagramEvents(EtatPortee& s) {
  for (int16_t n = 0; n < NbDiagrammes(s.staff); ++n) {
    const DiagrammePortee* p = GetDiagrammePorteeObjet(s.staff, n);
    if (p == nullptr) continue;
    const DiagrammePortee d = *p;
    // A diagram placed by hand stands at a place of the view: the time at its left edge.
    int32_t left = d.AreaLeft;
    if (d.IsFixedScale) {
      LongRect r{};
      GetRectDiagramme(s.doc, s.staff, n, &r);
      left = PixelToTime(s.score, r.left);
    }
    const int32_t time = std::max(left, 0);
    const int32_t m = GetMesureAtTemps(s.score, time);
    ExportMeasure* me = MeasureOf(s, m);
    if (me == nullptr) continue;
    char name[3 * sizeof d.chord.name + 1] = {};
    std::memcpy(name, d.chord.name, strnlen(d.chord.name, sizeof d.chord.name));
    MacRomanToUTF8InPlace(name);
    Handle records = ParseChordName(name, nullptr);
    if (CountChordRecords(records) > 0) {
      ExportEvent e{};
      e.kind = 6;
      e.position = time - GetTempsDebutMesure(s.score, m);
      e.chordSymbol = ExportItems<ExportChordRecord>(records)[0];
      const TextStyleRecord font = (*s.score)->graphicSetup.ChordDiagramFont;
      e.chordSymbol.font = font.font;
      e.chordSymbol.style = font.face;
      e.chordSymbol.size = static_cast<int16_t>(font.size * ExportScale);
      e.chordSymbol.frame = d.ChordNumber;
      e.frame = FrameOf(d);
      e.y = static_cast<float>(d.AreaTop) * ExportScale + (me->staffRect.bottom - me->staffRect.top);
      e.pageY = me->staffRect.top + e.y;
      InsertOrDrop(s, m, &e);
    }
    DisposeChordRecords(records);
  }
}

// The jumps and signs of the score's bar actions (fine, da capo, dal segno, to coda, segno,
// coda) as directions of the staff; the other actions give none.
void AddBarActions(EtatPortee& s) {
  const int32_t na = NbActions(s.score);
  const ActionMesure* a = na > 0 ? reinterpret_cast<const ActionMesure*>(*(*s.score)->barActions) : nullptr;
  for (int32_t i = 0; i < na; ++i) {
    const int32_t variant = a[i].ActionParameter;
    int32_t code = 0;
    switch (a[i].Action) {
      case 1: code = 46; break;
      case 3: code = variant == 2 ? 50 : variant == 1 ? 52 : 48; break;
      case 5: code = variant == 2 ? 51 : variant == 1 ? 53 : 49; break;
      case 6: code = 47; break;
      case 7: code = 44; break;
      case 8: code = 45; break;
      default: continue;
    }
    const int32_t bar = a[i].Bar;
    if (bar < 0 || bar >= (*s.score)->measureCount) continue;
    const bool atEnd = a[i].BarlinePosition == 3;
    const int32_t time = atEnd ? GetTempsDebutMesure(s.score, bar) + std::max(GetDureeMesure(s.score, bar), 1) - 1
                               : GetTempsDebutMesure(s.score, bar);
    ExportMeasure* me = MeasureOf(s, bar);
    if (me == nullptr) continue;
    ExportEvent e{};
    e.kind = 5;
    e.code = code;
    e.position = time - GetTempsDebutMesure(s.score, bar);
    e.y = 0;
    e.pageY = me->staffRect.top;
    // The text without its segno and coda sign codes, which the direction draws itself.
    std::string text(a[i].Text, strnlen(a[i].Text, sizeof a[i].Text));
    for (const char* sign : {"$S", "$C"})
      for (size_t at; (at = text.find(sign)) != std::string::npos;) text.erase(at, 2);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    for (size_t at; (at = text.find("  ")) != std::string::npos;) text.erase(at, 1);
    if (!text.empty()) e.text = ExportUtf16(text.c_str());
    InsertOrDrop(s, bar, &e);
  }
}

// Beam groups end in their measure: a group without its end is closed at its last note, a
// group of one note is none.
void CloseBeams(ExportPart* part) {
  for (int32_t j = 0; j < CountMeasures(part->measures); ++j) {
    ExportMeasure& m = ExportItems<ExportMeasure>(part->measures)[j];
    ExportEvent* ev = ExportItems<ExportEvent>(m.events);
    const int32_t n = CountEvents(m.events);
    for (int32_t i = 0; i < n; ++i) {
      if (ev[i].beam != 1 && ev[i].beam != 2) continue;
      const int32_t id = ev[i].beamId;
      int32_t last = i, members = 0;
      bool ended = false;
      for (int32_t k = 0; k < n; ++k)
        if (ev[k].kind == 1 && ev[k].beam != 0 && ev[k].beamId == id) {
          ++members;
          if (ev[k].beam == 3) ended = true;
          if (ev[k].position >= ev[last].position) last = k;
        }
      if (ended) continue;
      if (members <= 1) {
        ev[i].beam = 0;
        ev[i].beamId = 0;
      } else {
        ev[last].beam = 3;
      }
    }
  }
}

// Endings of the bar actions.
void AddEndings(PartitionHandle score, ExportPart* part) {
  const int32_t na = NbActions(score);
  const ActionMesure* a = na > 0 ? reinterpret_cast<const ActionMesure*>(*(*score)->barActions) : nullptr;
  int32_t openAt = -1, openNumbers = 0;
  auto measure = [&](int32_t m) -> ExportMeasure* {
    const int32_t j = GetExportMeasureIndex(m, part->measures);
    return j < 0 ? nullptr : &ExportItems<ExportMeasure>(part->measures)[j];
  };
  auto close = [&](int32_t where, int32_t kind) {
    if (ExportMeasure* me = measure(where)) me->endEnding = ExportEnding{kind, openAt, openNumbers};
    openAt = -1;
  };
  for (int32_t i = 0; i < na; ++i) {
    if (a[i].Action == 11) {
      if (openAt >= 0) close(openAt, 3);
      int32_t numbers = 0;
      for (int k = 0; k < 16; ++k)
        if (a[i].TriggerMask[k]) numbers |= 1 << k;
      openAt = a[i].Bar;
      openNumbers = numbers;
      if (ExportMeasure* me = measure(openAt)) me->startEnding = ExportEnding{1, openAt, numbers};
    } else if (a[i].Action == 12 && openAt >= 0) {
      close(a[i].Bar, 2);
    }
  }
  if (openAt >= 0) close(openAt, 3);
}

void AddExportInstrument(PorteeHandle staff, ExportPart* part, const InstrumentRecord* in) {
  ExportInstrument e{};
  e.channel = static_cast<int16_t>(in->canal + 1);
  e.program = in->numero;
  e.volume = in->IsVolume ? in->Volume : 64;
  e.pan = in->IsPanning ? static_cast<int16_t>(in->Panning * 10 / 7 - 90) : 0;
  // The elevation comes from the instrument's elevation value.
  e.elevation = in->IsElevation ? static_cast<int16_t>(in->Elevation * 20 / 7 - 180) : 0;
  const int32_t t = in->transposition;
  if (t >= 12) {
    e.octaveChange = static_cast<int16_t>(t / 12);
    e.chromatic = static_cast<int16_t>(t - 12 * e.octaveChange);
  } else if (t <= -12) {
    e.octaveChange = static_cast<int16_t>(-((-t) / 12));
    e.chromatic = static_cast<int16_t>(t + 12 * -e.octaveChange);
  } else {
    e.chromatic = static_cast<int16_t>(t);
  }
  e.name = ExportUtf16(in->nom);
  e.slot = in->indexSlot;
  (void)staff;
  ExportAppend(&part->instruments, e);
}

// A fretted tablature staff makes a tablature part: one line per string and the open strings'
// pitches, the lowest string first.
void SetExportTuning(PorteeHandle staff, ExportPart* part) {
  TablatureRecord** tab = (*staff)->kind == TypePorteeTablature ? GetPartStaffRecord(staff) : nullptr;
  if (tab == nullptr || (*tab)->partKind > kAccordagePersonnalise || (*tab)->stringCount <= 0) return;
  part->tablature = 1;
  part->lineCount = static_cast<int16_t>(std::min<int16_t>((*tab)->stringCount, 24));
  for (int16_t k = 0; k < part->lineCount; ++k) {
    const int32_t key = std::clamp(GetHauteurCordeTablature(staff, static_cast<int16_t>(part->lineCount - 1 - k)) - 12, 0, 127);
    int16_t position = 0, alteration = 0;
    PositionFromPitch(key, &position, &alteration);
    part->tuning[k].step = position;
    part->tuning[k].octave = alteration;
  }
}

}  // namespace

ExportFloatRect GetExportStaffRect(PartitionHandle score, int16_t staffIndex, int32_t measure, const Rect& paper) {
  ExportFloatRect r{};
  if (score == nullptr || staffIndex < 0 || staffIndex >= (*score)->staffCount) return r;
  PorteeHandle staff = (*score)->staves[staffIndex];
  const float dx = -static_cast<float>(paper.left), dy = -static_cast<float>(paper.top);
  // The staff's line in a system holding the measure (a system cut across pages lists its
  // staves on two pages); else the line listed before it there, else the one after.
  const LignePorteeMiseEnPage* edges = nullptr;
  const ItemMiseEnPage* holder = nullptr;
  const ItemMiseEnPage* neighbour = nullptr;
  const int32_t pages = NbEntreesMiseEnPage(score);
  for (int32_t p = 0; p < pages; ++p) {
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it == nullptr || it->kind != ItemSysteme) continue;
      if (measure < it->firstMeasure || measure >= it->endMeasure) {
        if (neighbour == nullptr || it->firstMeasure <= measure) neighbour = it;
        continue;
      }
      if (holder == nullptr) holder = it;
      const LignePorteeMiseEnPage* before = nullptr;
      const LignePorteeMiseEnPage* after = nullptr;
      for (int32_t k = 0; k < NbLignesItem(it); ++k) {
        const LignePorteeMiseEnPage* l = GetLigneItem(it, k);
        if (l->staff == staffIndex) {
          before = after = edges = l;
          break;
        }
        if (l->staff < staffIndex) before = l;
        else if (after == nullptr) after = l;
      }
      if (edges != nullptr && edges->staff == staffIndex) break;
      if (edges == nullptr) edges = before != nullptr ? before : after;
    }
    if (edges != nullptr && edges->staff == staffIndex) break;
  }
  // The staff's own height: its top line above its bottom line by its line spacings.
  const float height = static_cast<float>(DocToScreen(std::max<int32_t>((*staff)->baseLine - GetYLigneHautePortee(staff), 0)));
  if (edges == nullptr) {
    const ItemMiseEnPage* it = holder != nullptr ? holder : neighbour;
    if (it != nullptr) {
      r.left = (it->frame.left + dx) * ExportScale;
      r.right = (it->frame.right + dx) * ExportScale;
    }
    // No system holds the measure: the staff keeps its height, from the page's top.
    r.bottom = height * ExportScale;
    return r;
  }
  r.left = (edges->area.left + dx) * ExportScale;
  r.right = (edges->area.right + dx) * ExportScale;
  const float bottom = static_cast<float>(edges->area.top + DocToScreen(edges->baseLine)) + dy;
  r.bottom = bottom * ExportScale;
  r.top = (bottom - height) * ExportScale;
  return r;
}

namespace {

// Builds (n = 0) or extends (n = 1) a part from the staff and the staves joined to it; the
// last staff consumed.
int16_t BuildExportPart(DocumentPartition* doc, PartitionHandle score, int16_t staffIndex, ExportPart* part, int16_t n,
                        const std::vector<int32_t>& pageOfMeasure, const std::vector<uint8_t>& systemStart,
                        const std::vector<uint8_t>& pageStart, const Rect& paper) {
  PorteeHandle staff = (*score)->staves[staffIndex];
  ++part->staffCount;
  if (!part->tablature) part->lineCount = 5;
  const int32_t first = 0;
  const int32_t last = std::max<int32_t>(0, (*score)->measureCount - 1);
  if (n == 0) {
    part->firstStaff = staffIndex;
    PremiereMesureExport = static_cast<int16_t>(first);
    for (int32_t m = first; m <= last; ++m) {
      ExportMeasure me{};
      me.number = m;
      me.staffLayoutKnown = 1;
      me.lineSpacing = ((*staff)->metriquesVue.echelle > 0 ? (*staff)->metriquesVue.echelle : 6.0f) * ExportScale;
      me.width = static_cast<float>(BarTotalWidth(score, m)) * ExportScale;
      me.length = me.length2 = GetDureeMesure(score, m);
      const size_t k = static_cast<size_t>(m);
      me.pageIndex = k < pageOfMeasure.size() ? pageOfMeasure[k] : 0;
      me.systemStart = (k < systemStart.size() && systemStart[k]) || m == first;
      me.pageStart = (k < pageStart.size() && pageStart[k]) || m == first;
      me.staffRect = GetExportStaffRect(score, staffIndex, m, paper);
      ExportAppend(&part->measures, me);
    }
    const char* name = StyledTextPlainPart((*staff)->name);
    if (name != nullptr && name[0] != 0) part->name = ExportUtf16(name);
    SetExportTuning(staff, part);
    if ((*staff)->instrument != nullptr) AddExportInstrument(staff, part, (*staff)->instrument);
  }
  int16_t k = staffIndex;
  for (int16_t chain = 0;; ++chain) {
    EtatPortee s{};
    s.doc = doc;
    s.score = score;
    s.staff = (*score)->staves[k];
    s.staffIndex = k;
    s.part = part;
    s.n = n;
    s.firstMeasure = first;
    s.lastMeasure = last;
    s.chain = chain;
    AddStaffEvents(s);
    AddDynamicEvents(s);
    AddStaffTextEvents(s);
    if (chain == 0) AddBarActions(s);
    AddChordTextEvents(s);
    AddChordDiagramEvents(s);
    if (!(*s.staff)->joinToNext || k + 1 >= (*score)->staffCount) break;
    ++k;
  }
  if (n == 0) AddEndings(score, part);
  return k;
}

// A measure shown without number joins the measure before it: its length, width and end, and
// its events after those of the first; the part's measures are then numbered in list order.
void MergeUnnumberedMeasures(PartitionHandle score, ExportPart* part) {
  for (int32_t j = CountMeasures(part->measures) - 1; j >= 1; --j) {
    ExportMeasure* ms = ExportItems<ExportMeasure>(part->measures);
    if (GetNumeroAfficheMesure(score, ms[j].number) > 0) continue;
    ExportMeasure& a = ms[j - 1];
    ExportMeasure& b = ms[j];
    const int32_t length = a.length;
    const int32_t count = CountEvents(a.events);
    const float dx = std::trunc(a.staffRect.right - a.staffRect.left);
    a.length += b.length;
    a.length2 += b.length2;
    a.width += b.width;
    a.staffRect.right = b.staffRect.right;
    a.rightBarline = b.rightBarline;
    a.repeatCount = b.repeatCount;
    if (b.endEnding.kind != 0) a.endEnding = b.endEnding;
    a.systemDistance = b.systemDistance;
    ExportEvent* ev = ExportItems<ExportEvent>(b.events);
    for (int32_t i = 0; i < CountEvents(b.events); ++i) {
      ev[i].position += length;
      ev[i].index += count;
      ev[i].x += dx;
    }
    if (a.events == nullptr) {
      a.events = b.events;
    } else if (b.events != nullptr) {
      const int32_t bytes = IxelGetHandleSize(b.events);
      if (IxelPtrAndHand(*b.events, a.events, bytes) != 0) {
        // Memory is short: the events of the second measure are lost, not doubled.
        for (int32_t i = 0; i < CountEvents(b.events); ++i) DisposeExportEvent(&ev[i]);
      }
      IxelDisposeHandle(b.events);
    }
    b.events = nullptr;
    // The joined measure keeps its own time signature: the pieces' own are no change of the
    // music's metre.
    ExportEvent* all = ExportItems<ExportEvent>(a.events);
    for (int32_t i = count; i < CountEvents(a.events); ++i)
      if (all[i].kind == 4 && all[i].position == length) all[i].beats = all[i].beatType = 0;
    const int32_t total = CountMeasures(part->measures);
    const int32_t after = (total - j - 1) * static_cast<int32_t>(sizeof(ExportMeasure));
    if (after > 0) BlockMove(&ms[j + 1], &ms[j], after);
    IxelSetHandleSize(part->measures, (total - 1) * static_cast<int32_t>(sizeof(ExportMeasure)));
  }
  ExportMeasure* ms = ExportItems<ExportMeasure>(part->measures);
  for (int32_t j = 0; j < CountMeasures(part->measures); ++j) ms[j].number = PremiereMesureExport + j;
}

}  // namespace

// Least form: lyrics pages (layout items of kind 4), the page objects' texts, oblique lines and
//   vector pictures are not collected; the stem lengths are not taken from the page layout.
ExportScore* BuildExportScore(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return nullptr;
  PartitionHandle score = doc->currentScore;
  ExportScale = 1.0f;
  CompteurGroupeNotes = 1;
  CompteurLigatures = 0;
  LigatureOuverte[0] = LigatureOuverte[1] = 0;
  TableVoixExport = IxelDisposeHandle(TableVoixExport);
  ExportScore* root = reinterpret_cast<ExportScore*>(IxelNewPtrClear(sizeof(ExportScore), kTagExport));
  if (root == nullptr) return nullptr;
  // The score as printed, laid out on its pages, for the whole build.
  EtatVue view{};
  const bool rendered = EntreRenduPages(doc, &view);
  root->scale = 1.0f;
  root->staffSpace = 6.0f;
  root->tempoFactor = static_cast<float>((*score)->tempo) * 0.0125f;
  // Titles.
  const TitreDocument* t = doc->fichier.titles;
  auto title = [&](int i, uint32_t* font, int16_t* style, int16_t* size, Handle* text) {
    const char* plain = StyledTextPlainPart(t[i].text);
    if (plain == nullptr || plain[0] == 0) return;
    *font = static_cast<uint32_t>(t[i].style.font);
    *style = t[i].style.face;
    *size = ArrondiExport(t[i].style.size * ExportScale);
    *text = ExportUtf16(plain);
  };
  title(0, &root->titleFont, &root->titleStyle, &root->titleSize, &root->title);
  title(1, &root->composerFont, &root->composerStyle, &root->composerSize, &root->composer);
  // Pages and the measures that begin a page or a system.
  const int32_t measures = std::max<int32_t>((*score)->measureCount, 0);
  std::vector<int32_t> pageOfMeasure(static_cast<size_t>(measures), 0);
  std::vector<uint8_t> systemStart(static_cast<size_t>(measures), 0), pageStart(static_cast<size_t>(measures), 0);
  // The pages of the layout on the paper it was laid out on (layout units, points at the page
  // setup's scale), every position from the paper's top left.
  PageSetup main{};
  if (!Observateurs().reglagesPageDocument(doc, 0, &main)) InitReglagesPage(&main, 0);
  InfoPapier laidOut{};
  GetPapierPagination(doc, &main, &laidOut);
  const Rect paper = laidOut.paper;
  // A layout unit is a point at the page setup's scale: millimetres and font sizes follow it.
  root->scale = 1.0f / (main.Scale >= 0.1f ? main.Scale : 0.1f);
  const int32_t pages = NbEntreesMiseEnPage(score);
  for (int32_t p = 0; p < pages; ++p) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    // Without paper there is no page size or margin.
    if (e == nullptr || paper.right <= paper.left || paper.bottom <= paper.top) continue;
    ExportPage page{};
    page.index = p;
    page.width = static_cast<float>(paper.right - paper.left) * ExportScale;
    page.height = static_cast<float>(paper.bottom - paper.top) * ExportScale;
    if (p == 0) {
      root->margins[0] = static_cast<float>(std::max(0, e->printable[0] - paper.left));
      root->margins[1] = static_cast<float>(std::max(0, paper.right - e->printable[1]));
      root->margins[2] = static_cast<float>(std::max(0, e->printable[2] - paper.top));
      root->margins[3] = static_cast<float>(std::max(0, paper.bottom - e->printable[3]));
    }
    AddPageItems(doc, score, p, pages, paper, &page);
    AddPageObjects(score, p, root, &page);
    if (!ExportAppend(&root->pages, page)) {
      for (int32_t t = 0; t < ExportCount<ExportPageText>(page.texts); ++t) IxelDisposeHandle(ExportItems<ExportPageText>(page.texts)[t].text);
      IxelDisposeHandle(page.texts);
      IxelDisposeHandle(page.graphics);
    }
    bool firstSystem = true;
    for (int32_t it = 0; it < NbItemsPage(score, p); ++it) {
      const ItemMiseEnPage* item = GetItemPage(score, p, it);
      if (item == nullptr || item->kind != ItemSysteme) continue;
      for (int32_t m = std::max<int32_t>(item->firstMeasure, 0); m < item->endMeasure && m < measures; ++m)
        pageOfMeasure[static_cast<size_t>(m)] = p;
      if (item->firstMeasure >= 0 && item->firstMeasure < measures) {
        systemStart[static_cast<size_t>(item->firstMeasure)] = 1;
        if (firstSystem) pageStart[static_cast<size_t>(item->firstMeasure)] = 1;
      }
      firstSystem = false;
    }
  }
  // Parts: one staff, or a brace over exactly two plain or drum staves.
  std::vector<int16_t> partOfStaff(static_cast<size_t>(std::max<int16_t>((*score)->staffCount, 0)), -1);
  for (int16_t s = 0; s < (*score)->staffCount;) {
    PorteeHandle staff = (*score)->staves[s];
    if ((*staff)->kind == TypePorteeTempo || !IsPorteeVisibleDansVue(score, staff)) {
      ++s;
      continue;
    }
    ExportPart part{};
    part.index = CountParts(root->parts);
    int16_t end = s;
    for (int16_t g = 0; GetGroupePortees(score, g) != nullptr; ++g) {
      const GroupePortees* gr = GetGroupePortees(score, g);
      if (gr->Symbol != SigneAccolade || gr->StaffBegin != s || gr->StaffEnd <= s) continue;
      // The staves of the brace, a chain of joined staves counting once.
      int32_t plain = 0, heads = 0;
      for (int16_t k = s; k <= gr->StaffEnd && k < (*score)->staffCount; ++k) {
        if (k > s && (*(*score)->staves[k - 1])->joinToNext) continue;
        ++heads;
        const int32_t kind = (*(*score)->staves[k])->kind;
        if ((kind == TypePorteeNotation || kind == TypePorteeBatterie) && IsPorteeVisibleDansVue(score, (*score)->staves[k]))
          ++plain;
      }
      if (plain == 2 && heads == 2) end = gr->StaffEnd;
    }
    int16_t k = s;
    for (int16_t n = 0; k <= end || n == 0; ++n) {
      const int16_t consumed = BuildExportPart(doc, score, k, &part, n, pageOfMeasure, systemStart, pageStart, paper);
      for (int16_t j = k; j <= consumed; ++j) partOfStaff[static_cast<size_t>(j)] = static_cast<int16_t>(part.index);
      k = static_cast<int16_t>(consumed + 1);
      if (n == 1 || k >= (*score)->staffCount) break;
    }
    CloseBeams(&part);
    ExportAppend(&root->parts, part);
    s = k;
  }
  TableVoixExport = IxelDisposeHandle(TableVoixExport);
  // Part groups.
  const int32_t nparts = CountParts(root->parts);
  for (int16_t g = 0; GetGroupePortees(score, g) != nullptr; ++g) {
    const GroupePortees* gr = GetGroupePortees(score, g);
    ExportPartGroup e{};
    switch (gr->Symbol) {
      case 0: e.symbol = 1; break;
      case 1: case 2: case 3: case 6: e.symbol = 2; break;
      case 4: case 5: e.symbol = 4; break;
      default: e.symbol = 0;
    }
    e.barline = gr->JoinMode == 1 ? 1 : gr->JoinMode == 2 ? 2 : 0;
    e.symbolX = -static_cast<float>(gr->HorizontalOffset) * ExportScale;
    if (gr->Title[0] != 0) e.name = ExportUtf16(gr->Title);
    if (gr->ShortTitle[0] != 0) e.abbreviation = ExportUtf16(gr->ShortTitle);
    auto partFor = [&](int16_t s) -> int32_t {
      if (nparts < 2) return nparts - 1;
      int32_t found = -1;
      for (int16_t k = s; k >= 0 && found < 0; --k)
        if (static_cast<size_t>(k) < partOfStaff.size() && partOfStaff[static_cast<size_t>(k)] >= 0) found = partOfStaff[static_cast<size_t>(k)];
      return std::max(found, 0);
    };
    e.firstPart = partFor(gr->StaffBegin);
    e.lastPart = partFor(gr->StaffEnd);
    ExportAppend(&root->groups, e);
  }
  if (rendered) QuitteRenduPages(doc, &view);
  for (int32_t p = 0; p < CountParts(root->parts); ++p) MergeUnnumberedMeasures(score, &ExportItems<ExportPart>(root->parts)[p]);
  return root;
}
