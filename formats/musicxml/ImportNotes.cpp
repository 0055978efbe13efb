// The notes phase of the MusicXML reader: the part list's staff groups, then every rest and
// note of every part placed on its program staff, with the measure styles (slashes, measure
// repeats) and the closing passes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <strings.h>

#include "engine/links/ScoreLinks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/Epellation.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/RepetitionsMesures.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/Clef.h"
#include "engine/score/Evenements.h"
#include "engine/score/Groupes.h"
#include "engine/score/Microtons.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"
#include "toolkit/core/StateResets.h"

namespace {

constexpr uint8_t kMarqueSilenceImporte = 0x08;  // the imported-rest marker, until the closing pass
// The imported-rest marker has the same bit value but sits in `marks`; this one goes into `flags`,
// so the two never meet in one byte.
constexpr uint8_t kDrapeauSilenceRemplissage = 0x08;

// An absent float attribute is recognised by a huge value, so every optional float has to pass
// this test before any arithmetic uses it.
bool Manque(float v) { return v >= 1e20f; }
// Rounded half away from zero.
int64_t Arrondi(double v) { return static_cast<int64_t>(std::llround(std::clamp(v, -1e15, 1e15))); }

// Two handles are dereferenced on each call. Code that inserts an event calls this again
// afterwards instead of holding on to the earlier pointer.
EvenementRecord* Evts(PorteeHandle staff) { return reinterpret_cast<EvenementRecord*>(*(*staff)->events); }

// Diatonic index of a step letter (C 0 .. B 6; anything else 0).
int32_t IndexDiatonique(const char* step) {
  // The table starts at A, not C: A gives 5, B gives 6, C gives 0. The test on step[1] refuses
  // longer strings, so "Bb" falls back to 0.
  static const int8_t d[7] = {5, 6, 0, 1, 2, 3, 4};
  return step != nullptr && step[0] >= 'A' && step[0] <= 'G' && step[1] == 0 ? d[step[0] - 'A'] : 0;
}

// Semitone of a step letter, compared case-sensitively (C 0 .. B 11; anything else 0).
int32_t DemiTon(const char* step) {
  static const int8_t d[7] = {9, 11, 0, 2, 4, 5, 7};
  return step != nullptr && step[0] >= 'A' && step[0] <= 'G' && step[1] == 0 ? d[step[0] - 'A'] : 0;
}

// Diatonic index of a pitch class (C and C sharp 0 .. B 6).
int32_t IndexDiatoniqueClasse(int32_t p) {
  // Black keys take the letter below them, so 10 gives 5 (A), not 6. The double modulo brings
  // negative classes into range: -1 becomes 11 and gives 6.
  static const int8_t d[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  return d[((p % 12) + 12) % 12];
}

// Rounds toward minus infinity for a positive b, where plain division would round toward zero: -1
// over 12 gives -1, and -13 gives -2.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// What one part of the part list carries through its measures.
struct EtatPartie {
  int32_t part = 0;
  // Bit s stands for the staff of zero-based index s. The mask carries from measure to measure
  // until a slash style changes it.
  uint16_t masqueSlash = 0;
  bool enRepetition = false;
  // Stays -1 for a one-bar repeat; for a longer one it is the measure index where the repeat
  // started, from which StylesMesure works out which measures get a symbol.
  int32_t debutRepetition = -1;
  int32_t nbRepetition = 0;
  bool nolet = false;  // the tuplet-open flag
  // The accidentals in force carried along each staff's bar, by staff index.
  std::vector<SuiviAlterations> suivis;
};

// A note's children that the notes phase reads, each the first of its name, found in one pass;
// of the names read in every child of theirs, how many (2: more than one).
struct EnfantsNote {
  XMLNode *staff = nullptr, *instrument = nullptr, *voice = nullptr, *rest = nullptr, *unpitched = nullptr,
          *pitch = nullptr, *cue = nullptr, *extendedAccidental = nullptr, *accidental = nullptr,
          *notehead = nullptr, *stem = nullptr, *notations = nullptr, *lyric = nullptr, *beam = nullptr;
  uint8_t lyrics = 0, notationsCount = 0, beams = 0;
};

void Garde(XMLNode** place, XMLNode* n) {
  if (*place == nullptr) *place = n;
}

// The count stops at 2, since PourChaqueNom only has to tell a single child from several; stopping
// also keeps the byte from wrapping.
void Compte(XMLNode** place, uint8_t* compte, XMLNode* n) {
  Garde(place, n);
  if (*compte < 2) ++*compte;
}

// Each child of the first's name from the first on, in their order (names are kept once a tree).
template <class F>
void PourChaqueNom(XMLNode* premier, uint8_t compte, F f) {
  // With a single child there is no need to walk the siblings that follow it.
  if (compte == 1) {
    f(premier);
    return;
  }
  // Starting at the first match loses nothing, because LitEnfantsNote walks the children in order
  // and no earlier sibling has this name.
  for (XMLNode* c = premier; c != nullptr; c = c->next())
    if (c->name.id() == premier->name.id()) f(c);
}

// The name's length picks the case and memcmp then settles the match, so no string is compared
// against all the names. A newly read name must go under the case of its exact length, or it is
// never found.
EnfantsNote LitEnfantsNote(XMLNode* note) {
  EnfantsNote r;
  for (XMLNode* c : note->children()) {
    const char* d = c->name.data();
    switch (c->name.size()) {
      case 3:
        if (std::memcmp(d, "cue", 3) == 0) Garde(&r.cue, c);
        break;
      case 4:
        if (std::memcmp(d, "rest", 4) == 0) Garde(&r.rest, c);
        else if (std::memcmp(d, "stem", 4) == 0) Garde(&r.stem, c);
        else if (std::memcmp(d, "beam", 4) == 0) Compte(&r.beam, &r.beams, c);
        break;
      case 5:
        if (std::memcmp(d, "staff", 5) == 0) Garde(&r.staff, c);
        else if (std::memcmp(d, "voice", 5) == 0) Garde(&r.voice, c);
        else if (std::memcmp(d, "pitch", 5) == 0) Garde(&r.pitch, c);
        else if (std::memcmp(d, "lyric", 5) == 0) Compte(&r.lyric, &r.lyrics, c);
        break;
      case 8:
        if (std::memcmp(d, "notehead", 8) == 0) Garde(&r.notehead, c);
        break;
      case 9:
        if (std::memcmp(d, "unpitched", 9) == 0) Garde(&r.unpitched, c);
        else if (std::memcmp(d, "notations", 9) == 0) Compte(&r.notations, &r.notationsCount, c);
        break;
      case 10:
        if (std::memcmp(d, "instrument", 10) == 0) Garde(&r.instrument, c);
        else if (std::memcmp(d, "accidental", 10) == 0) Garde(&r.accidental, c);
        break;
      case 19:
        if (std::memcmp(d, "extended-accidental", 19) == 0) Garde(&r.extendedAccidental, c);
        break;
      default:
        break;
    }
  }
  return r;
}

// A measure-repeat symbol on the part's first staff at the measure's start.
void PoseRepetition(ImportXML* im, const EtatPartie& e, int32_t idx) {
  PorteeHandle staff = XMLFindStaff(im, e.part, 0, 0, -1);
  if (staff == nullptr) return;
  const std::vector<BarNumberRecord>& t = im->barNumbers;
  // The symbol lasts one measure, or two when a multi-bar repeat is under way. In the last measure
  // of the table there is no next length to add, so it keeps its own.
  int32_t duree = t[static_cast<size_t>(idx)].length;
  int32_t decalage = 0;
  if (e.debutRepetition >= 0) {
    if (static_cast<size_t>(idx) + 1 < t.size()) duree += t[static_cast<size_t>(idx) + 1].length;
    decalage = 100;
  }
  EvenementRecord ev;
  InitSymbole(&ev, 0, duree);
  ev.shift = static_cast<int8_t>(std::min(decalage, 127));
  // The event goes in with pitch 0 and receives its repeat code only afterwards, by index, once
  // the insertion has succeeded.
  const int32_t i = AjouteNoteAuTemps(staff, &ev, t[static_cast<size_t>(idx)].startTick, true);
  if (i < 0) return;
  // The engine's symbol codes: one, two or four bars.
  Evts(staff)[i].pitch = e.nbRepetition == 4 ? HauteurRepetition4
                         : e.debutRepetition < 0 ? HauteurRepetition1
                                                 : HauteurRepetition2;
}

// Beat slashes over the measure on each of the MusicXML staves 1 to 4 in slash notation.
void RemplitSlashes(ImportXML* im, const EtatPartie& e, int32_t idx) {
  PartitionHandle score = im->score;
  const BarNumberRecord& r = im->barNumbers[static_cast<size_t>(idx)];
  const int32_t mesure = GetMesureAtTemps(score, r.startTick);
  if (mesure < 0) return;
  // At least one beat, because b divides the measure's length below.
  const int32_t b = std::max(GetGroupementTemps(score, mesure), 1);
  const int32_t L = GetDureeMesure(score, mesure);
  for (int32_t s = 0; s < 4; ++s) {
    if (!(e.masqueSlash & (1u << s))) continue;
    PorteeHandle staff = XMLFindStaff(im, e.part, s, 0, -1);
    if (staff == nullptr) continue;
    const int32_t hauteur =
        GetNoteBaseClef(staff, static_cast<int16_t>(std::min(mesure, 32767))) + 7 * LigneHautPortee(staff) / 4;
    int32_t precedent = -1;
    for (int32_t k = 0; k < b; ++k) {
      EvenementRecord ev;
      InitSymbole(&ev, BorneXML(hauteur, 1, 127), L / b);
      // Velocity 0 keeps the slash from sounding. Style 6 is the code CodeTete gives a slash head,
      // and stemOverride 2 is what AjouteNote writes for an up stem.
      ev.velocity = 0;
      ev.notation = 0x20;
      ev.style = 6;
      ev.stemOverride = 2;
      ev.rest[champs_evenement::kHauteurHampe] = 2;
      // Each position is computed from k rather than by adding L / b, so rounding does not build
      // up. With L = 100 and b = 3 the slashes start at 0, 33 and 67, though each lasts 33.
      const int32_t i = AjouteNoteAuTemps(staff, &ev, r.startTick + MulDivRound(k, L, b), true);
      // A slash that could not be inserted leaves `precedent` alone, so the next one links to the
      // last slash that did go in.
      if (i < 0) continue;
      if (precedent >= 0 && RelieSymboles(staff, precedent, staff, i, 1)) {
        BlocLigature bloc;
        if (GetDonneesLiaison2(staff, precedent, &bloc)) {
          bloc.porteeEntrante = -1;
          SetDonneesLiaison2(staff, precedent, &bloc);
        }
      }
      precedent = i;
    }
  }
}

// The slash and measure-repeat styles of the measure; true when its notes are read.
bool StylesMesure(ImportXML* im, EtatPartie& e, XMLNode* mesure, int32_t idx) {
  // A measure without a slash style leaves the mask as earlier measures set it. The result also
  // decides the slashes, since LitNotesMesure draws them: a measure under a repeat symbol gets
  // neither notes nor slashes.
  XMLNode* slash = XMLMeasureAttribute(mesure, "measure-style", "slash");
  if (slash != nullptr) {
    const int32_t n = XMLGetAttrInt(slash->parent(), "number");
    uint16_t bit = 0;
    // Without a number the style covers all fifteen staves the mask can name. Number 2 gives bit
    // 0x0002, and a number outside 1 to 15 leaves `bit` at 0, which changes nothing.
    if (n == XML_NO_INT) bit = 0x7fff;
    else if (n >= 1 && n <= 15) bit = static_cast<uint16_t>(1u << (n - 1));
    // Any type other than "start", a missing one included, clears the staves' bits.
    if (EgalXML(XMLGetAttr(slash, "type"), "start")) e.masqueSlash |= bit;
    else e.masqueSlash &= static_cast<uint16_t>(~bit);
  }
  XMLNode* rep = XMLMeasureAttribute(mesure, "measure-style", "measure-repeat");
  const char* type = XMLGetAttr(rep, "type");
  if (rep != nullptr && EgalXML(type, "start")) {
    const int32_t n = XMLGetTextInt(rep);
    if (n == XML_NO_INT || n == 1) {
      e.debutRepetition = -1;
      e.nbRepetition = 0;
    } else {
      e.debutRepetition = idx;
      e.nbRepetition = n;
    }
    // PoseRepetition reads debutRepetition and nbRepetition to choose the symbol and its length,
    // so both must be set before this call.
    PoseRepetition(im, e, idx);
    e.enRepetition = true;
    return false;
  }
  // The measure that carries the stop is already outside the repeat, so its own notes are read.
  if (rep != nullptr && EgalXML(type, "stop")) {
    e.enRepetition = false;
    return true;
  }
  if (!e.enRepetition) return true;
  // A one-bar repeat puts its symbol in every measure. A longer one puts it in every second
  // measure counted from its start: started at index 10, it marks 10, 12 and 14, while 11 and 13
  // stay without symbol. Notes are skipped in all of them.
  if (e.debutRepetition < 0 || (idx - e.debutRepetition) % 2 == 0) PoseRepetition(im, e, idx);
  return false;
}

void AjouteSilence(ImportXML* im, XMLNode* note, const EnfantsNote& en, PorteeHandle staff, int32_t idx, int32_t tick,
                   int32_t duree) {
  EvenementRecord ev;
  InitSymbole(&ev, HauteurSilence, duree);
  const int32_t tstuplet = XMLGetAttrInt(note, "tstuplet");
  if (tstuplet != XML_NO_INT) ev.ratio = XMLTupletRatio(tstuplet);
  XMLNode* rest = en.rest;
  const int32_t octave = TexteEntierEnfant(rest, "display-octave");
  if (octave != XML_NO_INT) {
    ClefRecord clef;
    const int32_t mesure = GetMesureAtTemps(im->score, im->barNumbers[static_cast<size_t>(idx)].startTick);
    GetClefPortee(staff, static_cast<int16_t>(std::clamp(mesure, 0, 32767)), &clef);
    // The clef's base note becomes a diatonic number, and the rest is stored as three units for
    // each step away from it. With baseNote 64, D is 2 + 28 + 7 = 37; a rest displayed at B4 is 6
    // + 28 = 34, so -9 is stored.
    const int32_t D = IndexDiatoniqueClasse(clef.baseNote) + 7 * (FloorDiv(clef.baseNote, 12) - 1) + 7;
    const int32_t s = IndexDiatonique(XMLGetText(XMLGetChild(rest, "display-step", 0)));
    ev.rest[champs_evenement::kAlteration] =
        static_cast<uint8_t>(static_cast<int8_t>(BorneXML(3 * ((s + 7 * static_cast<int64_t>(octave)) - D), -128, 127)));
  }
  // Tells a rest the file gave from one the staff added to fill a gap. The test for a filler below
  // and both rest loops of PassesFinales depend on it, and the last of those clears it.
  ev.marks |= kMarqueSilenceImporte;
  // A rest that starts inside the rest the staff put in a gap (after a `forward`, or a note left
  // out) takes its place there as a note would: it goes in as a placeholder note, then becomes
  // the rest. Elsewhere it is inserted as a rest.
  int32_t i;
  const int32_t n = (*staff)->eventCount;
  // The last event that starts before the tick.
  int32_t g = GetEvenementAtTemps(staff, tick);
  // The lookup may land outside the list or on one of several events sharing a start. Stepping
  // back past everything at or after the tick, then once more, leaves the last event that starts
  // strictly earlier, or -1.
  if (g < 0 || g > n) g = n;
  while (g > 0 && GetDebutEvenement(staff, g - 1) >= tick) --g;
  --g;
  // Index n is one past the last event, so its start is where the staff's content ends.
  const bool apresFin = tick > GetDebutEvenement(staff, n);
  // Only an unmarked rest counts as filler; a rest from the file is never split this way. A filler
  // starting at 0 and lasting 1000 contains tick 400, but not tick 1000, where it has already
  // ended.
  const bool dansSilence = g >= 0 && Evts(staff)[g].pitch == HauteurSilence && !(Evts(staff)[g].marks & kMarqueSilenceImporte) &&
                           static_cast<int64_t>(GetDebutEvenement(staff, g)) + Evts(staff)[g].duration > tick;
  if (apresFin || dansSilence) {
    // Pitch 1 is only the placeholder; the rest code replaces it as soon as the event has an
    // index.
    ev.pitch = 1;
    i = AjouteNoteAuTemps(staff, &ev, tick, true);
    if (i >= 0) Evts(staff)[i].pitch = HauteurSilence;
  } else {
    i = InsereSymboleAuTemps(staff, &ev, tick, false, true, 1);
  }
  if (i < 0) return;
  XMLNode* notations = en.notations;
  if (notations == nullptr) return;
  XMLNode* tuplet = XMLGetChild(notations, "tuplet", 0);
  if (tuplet != nullptr) {
    const char* bracket = XMLGetAttr(tuplet, "bracket");
    // A tuplet without a bracket attribute is treated like one that asks for a bracket; only
    // another explicit value leaves the rest unflagged.
    if (bracket == nullptr || EgalXML(bracket, "yes")) {
      Evts(staff)[i].rest[champs_evenement::kTupletDrapeaux] |= 2;
      Evts(staff)[i].flags |= EvtLigature;
    }
  }
  for (XMLNode* c : notations->children())
    if (c->name == "fermata") XMLAddFermata(im, c, staff, i);
}

// The pitch and the accidental code of a note's `pitch` or `unpitched`; false outside 1..127.
bool HauteurNote(const EnfantsNote& en, int32_t* pitch, int32_t* alteration) {
  *alteration = 2;
  // 64 bits, so that an absurd octave in the file cannot overflow when multiplied by 12 and still
  // reaches the range test.
  int64_t p;
  XMLNode* unpitched = en.unpitched;
  if (unpitched != nullptr) {
    const int32_t o = TexteEntierEnfant(unpitched, "display-octave");
    // A missing octave counts as 48, the value octave 3 would give (12 * 3 + 12). C in octave 4
    // gives 60.
    p = DemiTon(XMLGetText(XMLGetChild(unpitched, "display-step", 0))) + (o == XML_NO_INT ? 48 : 12 * static_cast<int64_t>(o) + 12);
  } else {
    XMLNode* hp = en.pitch;
    const int32_t o = TexteEntierEnfant(hp, "octave");
    // The alteration moves the pitch and selects the accidental code together: B with alter 1 in
    // octave 4 gives 11 + 1 + 60 = 72 and code 1.
    const int32_t a = TexteEntierEnfant(hp, "alter");
    int64_t semi = 0;
    if (a == -1) {
      *alteration = 3;
      semi = -1;
    } else if (a == -2) {
      *alteration = 5;
      semi = -2;
    } else if (a == 1) {
      *alteration = 1;
      semi = 1;
    } else if (a == 2) {
      *alteration = 4;
      semi = 2;
    } else if (a != XML_NO_INT) {
      // Other values, such as 3, still move the pitch, but the code stays at 2, the one used for
      // no alteration.
      semi = a;
    }
    p = DemiTon(XMLGetText(XMLGetChild(hp, "step", 0))) + semi + (o == XML_NO_INT ? 48 : 12 * static_cast<int64_t>(o) + 12);
  }
  // Outside 1..127 the byte would collide with a rest or the repeat codes.
  if (p < 1 || p > 127) return false;
  *pitch = static_cast<int32_t>(p);
  return true;
}

// Returns -1 for a missing or unlisted notehead, and the caller then keeps the event's default
// style. Some codes serve two names ("triangle" and "do" are both 1), so `formes` is what tells a
// shape-note name from an ordinary one.
int32_t CodeTete(const char* t, bool* formes) {
  struct T {
    const char* nom;
    int32_t code;
    bool forme;
  };
  static const T kTetes[] = {{"slash", 6, false}, {"cross", 4, false}, {"triangle", 1, false}, {"diamond", 2, false},
                             {"square", 5, false}, {"x", 3, false},    {"circle-x", 22, false}, {"none", 7, false},
                             {"do", 1, true},      {"re", 9, true},    {"mi", 2, true},         {"fa", 8, true},
                             {"so", 0, true},      {"la", 5, true},    {"ti", 10, true}};
  *formes = false;
  for (const T& k : kTetes)
    if (EgalXML(t, k.nom)) {
      *formes = k.forme;
      return k.code;
    }
  return -1;
}

// The steps the key gave the last notes read on each staff, kept while the notes go in (that
// changes neither the measures nor the staves' keys): a tie's start is most often among them.
struct DegreLuGarde {
  PorteeHandle staff = nullptr;
  int32_t tick = -1;
  int8_t pitch = 0;
  uint8_t accidental = 0;  // the low bits of the notation, which the spelling reads
  int16_t degre = 0;
};
struct DegresLus {
  // While false, nothing is stored or found. XMLAddNotesAndLyrics sets it for the part loop only,
  // the time during which remembered steps stay valid.
  bool ouverts = false;
  std::vector<DegreLuGarde> notes;  // two a staff index, the later second
};
DegresLus gDegresLus;
void ResetDegresLus() { gDegresLus = DegresLus{}; }
// The initialiser matters for its side effect, registering the reset; the value itself is not
// read.
[[maybe_unused]] const bool kDegresLusReset = RegisterStateReset(StateLayer::kUpper, ResetDegresLus);

size_t PlaceDegresLus(PorteeHandle staff) {
  // A negative index shares the slots of staff 0. That cannot mix up notes, because each entry
  // also holds its staff and DegreLu compares it.
  const size_t k = 2 * static_cast<size_t>(std::max<int16_t>((*staff)->index, 0));
  if (gDegresLus.notes.size() < k + 2) gDegresLus.notes.resize(k + 2);
  return k;
}

void GardeDegreLu(PorteeHandle staff, int32_t tick, const EvenementRecord& ev, int16_t degre) {
  if (!gDegresLus.ouverts || ev.pitch < 0) return;
  const size_t k = PlaceDegresLus(staff);
  // The older entry drops out, so each pair holds the last two notes in reading order.
  gDegresLus.notes[k] = gDegresLus.notes[k + 1];
  gDegresLus.notes[k + 1] = {staff, tick, ev.pitch, static_cast<uint8_t>(ev.notation & 7), degre};
}

bool DegreLu(PorteeHandle staff, int32_t tick, const EvenementRecord& ev, int16_t* degre) {
  if (!gDegresLus.ouverts || ev.pitch < 0) return false;
  const size_t k = PlaceDegresLus(staff);
  // Runs from the later entry to the earlier one. The test comes before the decrement, so the
  // unsigned index stops at k and cannot wrap below zero.
  for (size_t j = k + 2; j-- > k;) {
    const DegreLuGarde& g = gDegresLus.notes[j];
    // Only the low three bits of the notation are compared, so the display flags (0x08, 0x20) and
    // the 16 added for parentheses, whenever they are written, do not hide a stored note.
    if (g.staff == staff && g.tick == tick && g.pitch == ev.pitch && g.accidental == (ev.notation & 7)) {
      *degre = g.degre;
      return true;
    }
  }
  return false;
}

void AjouteNote(ImportXML* im, EtatPartie& e, XMLNode* note, const EnfantsNote& en, PorteeHandle staff, int32_t tick,
                int32_t duree) {
  int32_t pitch, alteration;
  // A note out of range is dropped here, before the staff or any pending list has been touched.
  if (!HauteurNote(en, &pitch, &alteration)) return;
  EvenementRecord ev;
  InitSymbole(&ev, pitch, duree);
  const int32_t tstuplet = XMLGetAttrInt(note, "tstuplet");
  if (tstuplet != XML_NO_INT) ev.ratio = XMLTupletRatio(tstuplet);
  // The code from `alter` stands unless a written accidental replaces it further down.
  ev.notation = static_cast<int8_t>(alteration);
  const float rx = XMLGetAttrFloat(note, "relative-x");
  if (!Manque(rx)) ev.shift = static_cast<int8_t>(BorneXML(Arrondi(rx * 4.0), -128, 127));
  const float dyn = XMLGetAttrFloat(note, "dynamics");
  // A percentage becomes a velocity: 100 gives 127, and anything above is held there.
  if (!Manque(dyn)) ev.velocity = static_cast<uint8_t>(BorneXML(Arrondi(dyn * 1.27), 0, 127));
  int32_t divisions = XMLGetAttrInt(note, "curdiv");
  if (divisions == XML_NO_INT || divisions <= 0) divisions = 8;
  const float attack = XMLGetAttrFloat(note, "attack"), release = XMLGetAttrFloat(note, "release");
  // The attack is in divisions of a quarter note and the delay in 256ths of one: an attack of 2
  // with 8 divisions gives 64.
  if (!Manque(attack)) ev.startDelay = static_cast<float>(Arrondi(attack * 256.0 / divisions));
  if (!Manque(release) && duree > 0) {
    // The sounding length is the duration plus the release, less the start delay, in ticks of
    // 40320 to the quarter, and is kept as a percentage. With 8 divisions, a release of -2 on a
    // quarter without delay gives -10080 + 40320 = 30240, so 75. The test on duree also avoids
    // dividing by zero for grace notes.
    const double r = release * 40320.0 / divisions + duree -
                     MulDivRound(static_cast<int32_t>(std::clamp(ev.startDelay, -1e8f, 1e8f)), 40320, 256);
    ev.playedLength = static_cast<float>(std::clamp(r * 100.0 / duree, -1e6, 1e6));
  }
  if (en.cue != nullptr) ev.volume = 70;
  // The written accidental.
  XMLNode* acc = en.extendedAccidental;
  if (acc == nullptr) acc = en.accidental;
  const int32_t code = acc != nullptr && XMLGetText(acc) != nullptr ? XMLAccidentalCode(XMLGetText(acc)) : 2;
  // Keeps the plain written code, without the 16 for parentheses, for the comparison with the
  // accidentals in force. Codes from 50 up do not go into the notation byte but become a mark
  // later, so they count here as nothing written.
  int32_t ecrite = code;
  if (code < 50) {
    int32_t c = code;
    if (EgalCasseXML(XMLGetAttr(acc, "editorial"), "yes") || EgalCasseXML(XMLGetAttr(acc, "parentheses"), "yes")) c += 16;
    if (c != 2) ev.notation = static_cast<int8_t>(c);
  } else {
    ecrite = 2;
  }
  bool formes = false;
  const int32_t tete = CodeTete(XMLGetText(en.notehead), &formes);
  if (tete >= 0) ev.style = static_cast<uint8_t>(tete);
  // A single shape-note head changes the setting for the whole staff, not just for this note.
  if (formes) (*staff)->fichier.ShapeNoteType = 2;
  // Zero duration means a grace note. It is handed over with its real pitch, before the
  // placeholder is set, and nothing below (stem, lyrics, notations, beams) runs for it here.
  if (duree == 0) {
    XMLAddGraceNote(im, note, staff, tick, &ev);
    return;
  }
  // A pitch byte with bit 7 set is refused: the real byte is written once the note is in.
  ev.pitch = 1;
  const int32_t i = AjouteNoteAuTemps(staff, &ev, tick, true);
  if (i < 0) return;
  Evts(staff)[i].pitch = static_cast<int8_t>(pitch);
  if (code >= 50) {
    const double t = XMLGetTenthsScale(im);
    const float ax = XMLGetAttrFloat(acc, "relative-x"), ay = XMLGetAttrFloat(acc, "relative-y");
    // Taking off the accidental's width moves the mark left by that much, so a missing relative-x
    // does not leave it at offset 0.
    const double h = (Manque(ax) ? 0.0 : ax * 3.0 * t) - LargeurAlteration(code);
    const double v = Manque(ay) ? 0.0 : ay * 3.0 * t;
    const int32_t m = AjouteMarqueEvenement(staff, i, static_cast<int16_t>(1000 + code),
                                            static_cast<int8_t>(BorneXML(static_cast<int64_t>(h), -128, 127)),
                                            static_cast<int8_t>(BorneXML(static_cast<int64_t>(v), -128, 127)), 32, false);
    ObjetPortee* o = GetObjetSymbole(staff, i);
    if (m >= 0 && o != nullptr) GetMarqueListe(o->marques, m)->AlongStemDirection = 0;
  }
  // Accidental display flags against the accidentals in force.
  {
    int16_t step;
    uint8_t montre;
    const size_t k = static_cast<size_t>(std::max<int16_t>((*staff)->index, 0));
    // Grown on demand to the staff's index. The vector outlives the part, so each staff index
    // keeps its own tracking while later parts are read.
    if (e.suivis.size() <= k) {
      e.suivis.resize(k + 1);
      // Grace notes go on in the closing pass: until then only staves the score had before hold any.
      for (SuiviAlterations& s : e.suivis) s.sansAppogiatures = im->stavesBefore == 0;
    }
    // This reads the event itself, so it has to come after the real pitch and notation are in
    // place; with the placeholder it would look at pitch 1.
    const int32_t enVigueur = GetAlterationsCourantesSuivies(&e.suivis[k], staff, &Evts(staff)[i], &step, &montre, i, tick);
    // Stored for XMLNoteStaffStep, which may be asked for this same note a few lines further down,
    // when a default-y stem is measured.
    GardeDegreLu(staff, tick, Evts(staff)[i], step);
    EvenementRecord& n = Evts(staff)[i];
    // Code 2 means none on both sides. Nothing written while 1 is in force sets 0x20; 1 written
    // while 2 is in force sets 0x08; when both or neither are 2, no flag is added.
    if (ecrite == 2 && enVigueur != 2) n.notation = static_cast<int8_t>(static_cast<uint8_t>(n.notation) | 0x20);
    else if (ecrite != 2 && enVigueur == 2) n.notation = static_cast<int8_t>(static_cast<uint8_t>(n.notation) | 0x08);
  }
  // The stem.
  XMLNode* tige = en.stem;
  const char* stem = XMLGetText(tige);
  int32_t index = i;
  if (EgalXML(stem, "down")) {
    Evts(staff)[index].flags |= EvtHampeBas;
    Evts(staff)[index].stemOverride = 1;
  } else if (EgalXML(stem, "up") || EgalXML(stem, "double")) {
    Evts(staff)[index].flags &= static_cast<uint8_t>(~EvtHampeBas);
    Evts(staff)[index].stemOverride = 2;
    if (EgalXML(stem, "double")) {
      // One event has one stem, so a double stem is made of this note with its stem up and a
      // silent copy with its stem down.
      const int32_t j = XMLAddSilentTwin(staff, index, true);
      if (j >= 0) {
        Evts(staff)[j].flags |= EvtHampeBas;
        Evts(staff)[j].stemOverride = 1;
        if (j < index) index = j + 1;
      }
    }
  }
  if (tige != nullptr) {
    const float ry = XMLGetAttrFloat(tige, "relative-y"), dy = XMLGetAttrFloat(tige, "default-y");
    double longueur = 0;
    bool donnee = false;
    // relative-y wins over default-y when both are given.
    if (!Manque(ry)) {
      longueur = ry * 0.7 + 18;
      donnee = true;
    } else if (!Manque(dy)) {
      // default-y is measured from the staff, so the note's own position is taken off. With -50
      // and a step of -2 the result is -30 + 6 = -24, which a down stem turns into 24. The
      // direction flag is read here, so the stem text has to be handled first.
      longueur = dy * 0.6 - 3.0 * XMLNoteStaffStep(staff, index);
      if (Evts(staff)[index].flags & EvtHampeBas) longueur = -longueur;
      donnee = true;
      im->flags |= 0x20;
    }
    if (donnee)
      Evts(staff)[index].rest[champs_evenement::kHauteurHampe] =
          static_cast<uint8_t>(static_cast<int8_t>(BorneXML(static_cast<int64_t>(longueur), -128, 127)));
  }
  // Lyrics are only queued here; PassesFinales places them once all parts have been read.
  if (en.lyric != nullptr) PourChaqueNom(en.lyric, en.lyrics, [&](XMLNode* c) { XMLAddLyricRequest(im, staff, tick, c); });
  if (en.notations != nullptr)
    PourChaqueNom(en.notations, en.notationsCount,
                  [&](XMLNode* c) { XMLReadNotations(im, c, staff, index, tick, divisions, &e.nolet); });
  // Tested after the notations, which receive the flag's address, so a change made by this note's
  // own notations already applies to it.
  if (e.nolet) Evts(staff)[index].flags |= EvtLigature;
  if (en.beam != nullptr)
    PourChaqueNom(en.beam, en.beams, [&](XMLNode* c) { XMLReadBeam(im, c, e.part, note, en.voice, staff, index); });
}

void LitNotesMesure(ImportXML* im, EtatPartie& e, XMLNode* mesure, int32_t idx) {
  const int32_t debut = im->barNumbers[static_cast<size_t>(idx)].startTick;
  for (XMLNode* note : XMLSelectFrom(mesure, "@note")) {
    const EnfantsNote en = LitEnfantsNote(note);
    const int32_t s = XMLGetTextInt(en.staff);
    // File numbers start at 1 and indexes at 0. A missing staff is the first, and an excessive one
    // is held to the last allowed.
    const int32_t si = s == XML_NO_INT ? 0 : BorneXML(s, 1, kMaxPorteesPartie) - 1;
    // The written notes of a staff in slash notation are left out. The bound on si keeps the shift
    // within the sixteen-bit mask.
    if (si < 16 && (e.masqueSlash & (1u << si))) continue;
    const char* idInstrument = XMLGetAttr(en.instrument, "id");
    // -1 accepts any instrument, whereas an id that is given but unknown comes back as 0 and
    // restricts the search to that slot.
    const int32_t instrument = idInstrument != nullptr ? XMLFindInstrumentId(im, idInstrument) : -1;
    const int32_t v = XMLGetTextInt(en.voice);
    const int32_t vi = v == XML_NO_INT ? 0 : BorneXML(v, 1, kMaxVoix) - 1;
    PorteeHandle staff = XMLFindStaff(im, e.part, si, vi, instrument);
    // tsdur and tspos are not MusicXML attributes, so they must have been set on the element
    // before this phase. A note without a usable duration is skipped.
    const int32_t duree = XMLGetAttrInt(note, "tsdur");
    if (duree == XML_NO_INT || duree < 0) continue;
    // A voice or instrument with no mapped staff falls back to the part's first staff, so the note
    // is kept.
    if (staff == nullptr) staff = XMLFindStaff(im, e.part, 0, 0, -1);
    if (staff == nullptr) continue;
    const int32_t tick = debut + std::max(XMLGetAttrInt(note, "tspos"), 0);
    if (en.rest != nullptr) {
      // A rest of zero length has nothing to occupy and is dropped, while a note of zero length
      // goes on as a grace note.
      if (duree > 0) AjouteSilence(im, note, en, staff, idx, tick, duree);
    } else {
      AjouteNote(im, e, note, en, staff, tick, duree);
    }
  }
  RemplitSlashes(im, e, idx);
}

// A `part-group` of the part list, before the part of ordinal p.
void GroupePartie(ImportXML* im, XMLNode* g, int32_t p) {
  PartitionHandle score = im->score;
  const int32_t numero = XMLGetAttrInt(g, "number");
  const char* type = XMLGetAttr(g, "type");
  if (EgalCasseXML(type, "start")) {
    XMLNode* signe = XMLGetChild(g, "group-symbol", 0);
    // Without a group-symbol no group is created, and a later stop with that number finds nothing
    // to close.
    if (signe == nullptr) return;
    const char* ts = XMLGetText(signe);
    const int32_t kind = EgalCasseXML(ts, "bracket") ? 1 : EgalCasseXML(ts, "brace") ? 0 : EgalCasseXML(ts, "line") ? 4 : 5;
    const char* barre = XMLGetText(XMLGetChild(g, "group-barline", 0));
    const int32_t join = EgalCasseXML(barre, "yes") ? 1 : EgalCasseXML(barre, "mensurstrich") ? 2 : 0;
    const char* nom = XMLGetText(XMLGetChild(g, "group-name", 0));
    const char* abrege = XMLGetText(XMLGetChild(g, "group-abbreviation", 0));
    PorteeHandle premiere = XMLFindStaff(im, p, 0, 0, -1);
    if (premiere == nullptr) return;
    // When the first staff belongs to a staff group, the sign starts at that group's head.
    PorteeHandle tete = GetTeteGroupePortee(premiere);
    const int16_t debut = (*(tete ? tete : premiere))->index;
    const float dx = XMLGetAttrFloat(signe, "default-x");
    int32_t decalage;
    if (!Manque(dx)) {
      // The sign is reversed: a negative default-x becomes a positive offset, and a positive one
      // is clamped to 0.
      decalage = BorneXML(static_cast<int64_t>(-(XMLGetTenthsScale(im) * dx) * 2.83464567), 0, 32000);
    } else {
      const int16_t suivante = static_cast<int16_t>(std::min<int32_t>(debut + 1, (*score)->staffCount - 1));
      decalage = NiveauGroupePortees(score, nullptr, debut, suivante);
    }
    // The group first covers a single staff, its end equal to its start, because the last part is
    // known only when the matching stop is read.
    const int16_t i = AjouteGroupePortees(score, kind, join, debut, debut, static_cast<int16_t>(decalage), nom ? nom : "",
                                          abrege ? abrege : "");
    if (i >= 0) im->groupesOuverts.push_back({i, numero});
  } else if (EgalCasseXML(type, "stop")) {
    for (auto& [index, ouvert] : im->groupesOuverts) {
      // -1 marks an entry already closed, so a number can be used again by a later group. The
      // second test keeps a stop numbered -1 from matching those closed entries.
      if (ouvert != numero || ouvert == -1) continue;
      GroupePortees* gr = GetGroupePortees(score, index);
      ouvert = -1;
      if (gr == nullptr) continue;
      // The stop stands before part p, so the group ends with the last staff of part p - 1. If
      // that staff is not found, it runs to the last staff of the score.
      PorteeHandle derniere = XMLFindStaff(im, p - 1, XMLPartStaffCount(im, p - 1) - 1, 0, -1);
      const int16_t fin = derniere != nullptr ? (*derniere)->index : static_cast<int16_t>((*score)->staffCount - 1);
      // Keeps the end from falling before the start.
      gr->StaffEnd = std::max(gr->StaffBegin, fin);
      // Braces inside a closed group stand to the right of its sign.
      for (int16_t k = 0; GetGroupePortees(score, k) != nullptr; ++k) {
        GroupePortees* b = GetGroupePortees(score, k);
        const GroupePortees* fermee = GetGroupePortees(score, index);
        if (b->Symbol == SigneAccolade && b->StaffBegin >= fermee->StaffBegin && b->StaffBegin <= fermee->StaffEnd)
          b->HorizontalOffset = static_cast<int16_t>(std::min(fermee->HorizontalOffset + 6, 32000));
      }
    }
  }
}

void PassesFinales(ImportXML* im) {
  PartitionHandle score = im->score;
  XMLFreeFiguredBass(im);
  InvalideCalculsPartition(score, RecalculTemps);
  XMLImportLyrics(im);
  // The requests hold pointers into the tree and have been used by the call above, so they are
  // dropped here.
  im->lyricRequests.clear();
  im->lyricTexts.clear();
  im->lyricStyledStaves.clear();
  XMLAttachGraceNotes(im);
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    // Arpeggios spread over their chords.
    for (int32_t i = 0; XMLStavesMayHoldArpeggio(im) && i < (*staff)->eventCount; ++i) {
      ObjetPortee* o = GetObjetSymbole(staff, i);
      if (o == nullptr || ChercheIndexMarque(o, 98) < 0) continue;
      EtaleArpegeAccord(Evts(staff), i, (*staff)->eventCount, o->arpegeDebut, o->arpegePas, o->arpegeDescendant != 0);
    }
    // A rest the staff added to fill a gap, found sharing its start with what the file gives
    // there (the rest inserted on it joined it as a chord), fills nothing: it goes. The chord's
    // last event sets its length, so only the others are taken.
    for (int32_t i = (*staff)->eventCount - 2; i >= 0; --i) {
      // Going backwards means a deletion shifts only events already visited. With 5 events the
      // loop looks at indexes 3 to 0 and leaves the last one alone.
      const EvenementRecord& ev = Evts(staff)[i];
      if (ev.pitch == HauteurSilence && !(ev.marks & kMarqueSilenceImporte) && (ev.flags & EvtChaine) &&
          ev.objectSlot < 0)
        SupprimeEvenement(staff, i);
    }
    // Rests that the file did not give fill the voice.
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      EvenementRecord& ev = Evts(staff)[i];
      // The marker must be read before the next line clears it; in the other order, rests from the
      // file would be flagged as filler too.
      if (ev.pitch == HauteurSilence && !(ev.marks & kMarqueSilenceImporte)) ev.flags |= kDrapeauSilenceRemplissage;
      ev.marks &= static_cast<uint8_t>(~kMarqueSilenceImporte);
    }
  }
  XMLFreePendingLists(im);
  XMLApplyOctaveShifts(im);
}

}  // namespace

// Returns the first entry that fits, or null. A negative instrument matches any; part, staff and
// voice must match exactly, so falling back to another staff is left to the caller.
PorteeHandle XMLFindStaff(const ImportXML* im, int32_t part, int32_t staff, int32_t voice, int32_t instrument) {
  for (const XMLStaffMapEntry& e : im->staffMap)
    if (e.part == part && e.index == staff && e.voice == voice && (instrument < 0 || e.instrument == instrument))
      return e.staff;
  return nullptr;
}

// Counts up to the highest mapped index, so gaps are included. A part with no entry still counts
// as one staff.
int32_t XMLPartStaffCount(const ImportXML* im, int32_t part) {
  int32_t n = 0;
  for (const XMLStaffMapEntry& e : im->staffMap)
    if (e.part == part) n = std::max(n, e.index + 1);
  return std::max(n, 1);
}

void XMLFreeStaffMap(ImportXML* im) { im->staffMap.clear(); }

int32_t XMLFindMeasureIndex(const std::vector<BarNumberRecord>& barNumbers, int32_t hint, const char* number) {
  if (number == nullptr) return -1;
  const int32_t n = static_cast<int32_t>(barNumbers.size());
  // Measures usually come in table order, so the caller's position is tried first. It also decides
  // between duplicate numbers; without a hit there, the first match wins.
  if (hint >= 0 && hint < n && std::strcmp(barNumbers[static_cast<size_t>(hint)].number, number) == 0) return hint;
  for (int32_t i = 0; i < n; ++i)
    if (std::strcmp(barNumbers[static_cast<size_t>(i)].number, number) == 0) return i;
  return -1;
}

int32_t XMLFindInstrumentId(const ImportXML* im, const char* id) {
  if (id == nullptr) return 0;
  for (const auto& [nom, slot] : im->instrumentIds)
    if (nom == id) return slot;
  return 0;
}

// The argument packs two numbers as a * 100 + n, and the byte holds a in its low half and n in its
// high half: 302 gives 0x23. If either is missing, the result is 0x11, a ratio of one to one.
uint8_t XMLTupletRatio(int32_t tstuplet) {
  int32_t a = tstuplet / 100, n = tstuplet % 100;
  if (a <= 0 || n <= 0) return 0x11;
  if (a > 15 || n > 15) {
    // Each number has four bits, so larger ones lose their common factors of 2 and 3 first, which
    // keeps the ratio exact: 2414 becomes 12 and 7, stored as 0x7C.
    while (a % 2 == 0 && n % 2 == 0) {
      a /= 2;
      n /= 2;
    }
    while (a % 3 == 0 && n % 3 == 0) {
      a /= 3;
      n /= 3;
    }
    // Last resort, and only approximate: 17 to 16 becomes 8 to 8. Halving can also reach zero (31
    // to 1 gives 15 and 0), which the clamp below raises to 1.
    while (a > 15 || n > 15) {
      a /= 2;
      n /= 2;
    }
  }
  a = BorneXML(a, 1, 15);
  n = BorneXML(n, 1, 15);
  return static_cast<uint8_t>(a | (n << 4));
}

int32_t XMLAddSilentTwin(PorteeHandle staff, int32_t n, bool oppositeStem) {
  if (staff == nullptr || n < 0 || n >= (*staff)->eventCount) return -1;
  // A copy by value, because inserting the twin can move the events.
  EvenementRecord copie = Evts(staff)[n];
  const int32_t tick = GetDebutEvenement(staff, n);
  const int8_t pitch = copie.pitch;
  copie.velocity = 0;
  // The copy gives up the source's object slot and second link, so that the two events do not both
  // refer to the same ones.
  copie.objectSlot = -1;
  copie.secondLink = -1;
  copie.pitch = 1;
  const int32_t i = AjouteNoteAuTemps(staff, &copie, tick, true);
  if (i < 0) return i;
  Evts(staff)[i].pitch = pitch;
  int32_t source = n, twin = i;
  if (i <= n) source = n + 1;  // the insertion moved the source up
  if (twin < source) {
    // The copy follows its source; each place keeps its own no-advance bit.
    EvenementRecord* e = Evts(staff);
    // With the source at 4 and the copy inserted at 4, the source has moved to 5. Swapping the
    // records puts the source back at 4 and the copy at 5, while each chain bit, which belongs to
    // the position, is put back where it was.
    const uint8_t a = e[twin].flags & EvtChaine, b = e[source].flags & EvtChaine;
    std::swap(e[twin], e[source]);
    e[twin].flags = static_cast<uint8_t>((e[twin].flags & ~EvtChaine) | a);
    e[source].flags = static_cast<uint8_t>((e[source].flags & ~EvtChaine) | b);
    std::swap(twin, source);
  }
  EvenementRecord& t = Evts(staff)[twin];
  if (oppositeStem) {
    const bool bas = (Evts(staff)[source].flags & EvtHampeBas) != 0;
    if (bas) t.flags &= static_cast<uint8_t>(~EvtHampeBas);
    else t.flags |= EvtHampeBas;
  } else {
    // Without an opposite stem the twin gets volume 0 in addition to the velocity 0 set above.
    t.volume = 0;
  }
  return twin;
}

int32_t XMLNoteStaffStep(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= (*staff)->eventCount) return 0;
  const int32_t tick = GetDebutEvenement(staff, n);
  const int32_t r = GetNoteRefPortee(staff, tick);
  // The step alone: the measure's key spells it, the accidentals in force only what it shows.
  const EvenementRecord& ev = Evts(staff)[n];
  int16_t d = 0;
  // The remembered step is used when this note is among the staff's last two; otherwise the key
  // gives it again.
  if (!DegreLu(staff, tick, ev, &d)) d = GetDegreNoteSelonArmure(staff, &ev, tick);
  // The reference note is turned into a step and taken off: with r = 64 the total is 35 + 8 + 2 =
  // 45, so a d of 47 gives 2.
  return d - 7 * FloorDiv(r, 12) - 8 - IndexDiatoniqueClasse(r);
}

void XMLAddNotesAndLyrics(ImportXML* im) {
  XMLNodeList listes = XMLSelect(im->tree, "part-list");
  if (listes.empty()) return;
  // Measures at or past this index are skipped in every part.
  const int32_t limite = std::min<int32_t>(static_cast<int32_t>(im->barNumbers.size()), kMaxMesuresImport);
  gDegresLus = DegresLus{};
  gDegresLus.ouverts = true;
  // One state serves all parts. The fields tied to a part are reset below; `suivis` is not, since
  // it is kept by staff index.
  EtatPartie e;
  for (XMLNode* c : listes.front()->children()) {
    if (EgalCasseXML(c->name.c_str(), "part-group")) {
      GroupePartie(im, c, e.part);
    } else if (EgalCasseXML(c->name.c_str(), "score-part")) {
      const char* id = XMLGetAttr(c, "id");
      const size_t lyricsBefore = im->lyricRequests.size();
      XMLNode* part = nullptr;
      for (const auto& [p, n] : im->partNodes)
        if (p == e.part) part = n;
      if (id != nullptr && part != nullptr) {
        XMLNodeList mesures = XMLSelectFrom(part, "@measure");
        e.masqueSlash = 0;
        e.enRepetition = false;
        e.debutRepetition = -1;
        e.nbRepetition = 0;
        e.nolet = false;
        for (size_t m = 0; m < mesures.size(); ++m) {
          const char* numero = XMLGetAttr(mesures[m], "number");
          // A measure without a number is read as the first of the table, or skipped when the
          // table is empty.
          const int32_t idx = numero == nullptr ? (im->barNumbers.empty() ? -1 : 0)
                                                : XMLFindMeasureIndex(im->barNumbers, static_cast<int32_t>(m), numero);
          if (idx < 0 || idx >= limite) continue;
          if (StylesMesure(im, e, mesures[m], idx)) LitNotesMesure(im, e, mesures[m], idx);
        }
        XMLApplyFiguredBass(im, e.part);
      }
      // Advances even when the part has no content, so ordinals stay in step with the part list.
      // It comes before the search for later uses below, which starts from the new value.
      ++e.part;
      XMLResolveChainedTies(im);
      // Only the part's lyrics and the pending spans' elements are read after its notes.
      bool encoreLu = false;  // two parts of the list naming one element
      for (const auto& [p, n] : im->partNodes) encoreLu = encoreLu || (p >= e.part && n == part);
      if (part != nullptr && !encoreLu) {
        // Queued lyrics and pending spans still point to elements under this part. They are listed
        // so that the release can spare them; an element left off the list would leave a dangling
        // pointer.
        std::vector<const XMLNode*> gardes;
        for (size_t i = lyricsBefore; i < im->lyricRequests.size(); ++i)
          if (im->lyricRequests[i].lyric != nullptr) gardes.push_back(im->lyricRequests[i].lyric);
        for (const auto& liste : im->pending)
          for (const XMLPendingRecord& r : liste) gardes.push_back(r.element);
        XMLReleaseSubtree(im->tree, part, gardes);
      }
      continue;
    }
    XMLResolveChainedTies(im);
  }
  // Closed before the final passes, which add and delete events, so no step remembered from the
  // reading loop is used there.
  gDegresLus = DegresLus{};
  PassesFinales(im);
}
