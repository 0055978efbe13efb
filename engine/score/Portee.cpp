/*
 * Makes, sets up, copies, empties and frees staff records, and finds a staff's neighbours. A
 * record starts cleared in NouvelEnregistrementPortee; InitPorteeDefauts then gives it an events
 * handle, styles, a first clef and key. DupliquePortee copies the record raw, forgets the source's
 * blocks and copies them one by one, with LiberePortee as its way out on failure. Lists kept by
 * the rest of the engine are reached through Observateurs(), called on creation, copy and freeing.
 * Emptying takes the player's lock, the raw copy the sound lock.
 */
#include "engine/score/Portee.h"

#include <cstring>

#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/PreserveObjets.h"
#include "engine/score/Tablature.h"
#include "engine/score/Evenements.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Observateurs.h"
#include "engine/score/StylesTexte.h"
#include "engine/score/TempsEvenements.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/threads/IxelLocks.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/score/ParamVoix.h"
#include "engine/score/Groupes.h"
#include "engine/score/ReglagesGeneraux.h"

// Copied by value into each record as it is made, so a later change does not by itself reach
// existing staves.
OptionsAffichage gOptionsAffichage = {};

namespace {

constexpr int32_t kNeckDefautPortee = 1001;  // the diagrams' neck of a new staff
void ResetOptionsAffichage() { gOptionsAffichage = {}; }
// The initialiser is there to run the registration during static initialisation; the flag itself
// is never read, hence maybe_unused.
[[maybe_unused]] const bool kOptionsAffichageReset =
    RegisterStateReset(StateLayer::kEngine, ResetOptionsAffichage);
}  // namespace

PorteeHandle NouvelEnregistrementPortee() {
  // The block comes cleared, so counts, links and switches not set below start at 0 or null.
  auto staff = reinterpret_cast<PorteeHandle>(
      IxelNewHandleClear(sizeof(PorteeRecord), FourCC("T059")));
  if (staff == nullptr) return nullptr;
  PorteeRecord* s = *staff;
  s->signature = SignaturePortee;
  s->sourceIndex = -1;
  s->loiGeneree = -1;
  s->webValue = 1;
  s->displayOptions = gOptionsAffichage;
  return staff;
}

namespace {

// Values of the record table that no step of the set-up names.
void ValeursDeBase(PorteeRecord* s) {
  // The zeros in this list matter only for a record that already held values, since a new one
  // comes cleared.
  s->value16a = -1;
  s->sourceIndex = -1;
  s->loiGeneree = -1;
  s->value32a = 1;
  s->value32b = 3;
  s->value8b = 1;
  s->fontChoice = -2;
  s->value32c = 2;
  s->gridSubdivision = 4;
  s->chordLineSwitchA = 0;
  s->chordLineSwitchB = 1;
  s->barNumbering.type = 1;
  s->barNumbering.firstBar = 1;
  s->barNumbering.placeToPlace = 1;
  s->value64 = 12;
  s->metricsRequest2 = 0;
}

}  // namespace

// Returns 1 when the staff is ready, 0 for a null staff or a failed step. After a 0 the record
// stays partly set, with the events handle linked in it if it was made; it is not freed here, and
// LiberePortee can release both. The events link is overwritten without being disposed of, so the
// record must not own events yet.
int16_t InitPorteeDefauts(PartitionHandle score, PorteeHandle staff, int32_t kind,
                          int16_t clefKind) {
  if (staff == nullptr) return 0;
  PorteeRecord* s = *staff;
  // Event -1 marks an entry free; a merely cleared entry would read as a note of event 0.
  for (NoteJouee& n : s->notesJouees) n = NoteJouee{-1, -1, 0, 0, -1, -1, 0, 0};
  ValeursDeBase(s);
  ReglagesFichierPortee& f = s->fichier;
  f.TitlePrintMode = 2;
  f.IsPlayed = 1;
  f.SymbolDefaultSize = kind == TypePorteePianoRoll ? 200 : 72;
  f.MaximumBeamTilt = 24;
  f.BeamThickness = 12;
  f.BeamGap = 6;
  // Ledger lines reach this many points past each side of the head.
  f.LedgerLineSize = 2;
  f.IsDisplayWholeRests = 1;
  f.IsRestCentered = 1;
  f.LyricsNumberOfLines = 1;
  f.ParamAccords1 = 2, f.ParamAccords2 = 4, f.ParamAccords3 = 8;
  f.ChordDiagramNeck = kNeckDefautPortee;  // the six-string guitar, the default neck
  const ReglagesGenerauxRecord& prefs = ReglagesGeneraux();
  // The values are matched to the members of ReglagesBasseChiffree by position, so the two orders
  // must agree.
  s->basseChiffree = ReglagesBasseChiffree{prefs.FB_premierMot, prefs.FB_playMode, prefs.FB_noHole,
                                           prefs.FB_arpeggioSpeed, prefs.FB_startDelay};
  Handle events = IxelNewHandle(0, FourCC("T061"));
  if (events == nullptr) return 0;
  // The record pointer is taken again from the handle, so it holds even if the allocation moved
  // the block.
  s = *staff;
  s->events = events;
  s->eventCount = 0;

  StyleTexte style;
  GetStylePref(2, &style);
  s->textStyles[0] = style;
  s->textStyles[1] = style;
  // The staff's names, full and short, in the staff names' style too.
  const TextStyleRecord nom{style.font, static_cast<uint8_t>(style.face), style.size, style.red, style.green, style.blue, 0};
  s->fichier.titleStyle = nom;
  s->fichier.shortTitleStyle = nom;
  s->staffHeight = kind == TypePorteePianoRoll ? 200 : 72;
  s->score = score;
  s->shown = 1;
  // The play switch and its mirror byte: a new staff plays.
  s->playbackSwitch1 = 1;
  s->playbackSwitch2 = 1;
  s->origin = 0;
  InitPoliceInterface(&s->fontRecord);

  if (kind == TypePorteeAudio) {
    (*staff)->hidden = 1;
  } else if (kind == TypePorteeTablature) {
    // A tablature staff cannot do without its table, so failing to get one ends the set-up.
    if (GetStaffTable(staff, 0) == nullptr) return 0;
  } else {
    InstalleRappelsTablature(staff);
  }
  s = *staff;
  std::memset(s->lineVisible, 0, sizeof s->lineVisible);
  int lastLine = kind == TypePorteePlainChant ? 3 : 4;
  for (int line = 0; line <= lastLine; ++line) s->lineVisible[line + 5] = 1;

  s->drawA = 1;
  s->drawB = 3;
  std::memset(s->drawC, 1, sizeof s->drawC);
  std::memset(s->drawD, 1, sizeof s->drawD);
  std::memset(s->drawE, 1, sizeof s->drawE);
  s->drawF = 1;
  s->drawG = 6;
  // Name, menu, play, curve, instrument and tablature buttons in the header column.
  s->headerButtonLevel = 3;
  s->tabMarkA = 0;
  s->tabMarkB = 4;
  s->tabMarkC = 3;
  const uint8_t sizes[4] = {12, 12, 6, 20};
  std::memcpy(s->tabMarkSizes, sizes, sizeof sizes);
  s->tremoloEpaisseur = 12;
  s->tremoloEcart = 6;
  s->interfaceFont = GetInterfaceFontNum();
  s = *staff;
  s->settingsCacheMeasure = -1;
  s->kind = kind;

  ClefRecord clef;
  CalcPositionClef(clefKind, &clef);
  ArmureRecord key{};
  InitArmure(0, 1, &key);
  // Object preservation is off only while the first clef, key and signature are inserted. The
  // earlier state is put back before the result is tested, so a failure cannot leave it off.
  bool preserve = SetPreservationObjets(false);
  bool stored = InsertToolAction(score, staff, 0, &key, &clef, 0,
                                 ReglageClef | ReglageArmure | ReglageSignature, 0, -1);
  SetPreservationObjets(preserve);
  if (!stored) return 0;

  s = *staff;
  s->textLineSetting = 2;
  s->chordLineA = 1;
  s->chordLineB = 1;
  s->chordLineC = 2;
  s->chordLineD = 4;
  s->chordLineE = 8;
  s->chordLineF = 3;
  s->chordLineG = 1;
  GetStylePref(11, &style);
  s = *staff;
  s->textStyleA = style;
  s->textStyleB = style;
  s->displayA = 255;
  s->displayB = 1;
  s->displayC = 2;
  s->displayD = 1;
  s->displayE = 1;
  s->pan = 64;
  s->volume = 127;
  s->floatValue = 1.0f;
  s->metricsRequest = 1;
  // The drawing routine is read once here; a staff set up before the observers change theirs keeps
  // the old one.
  s->chordLineDraw = Observateurs().dessineLigneAccords;
  InitEtatChantPortee(&s->singingState);
  // 48 to 71 spans 24 semitones, two full octaves.
  s->pitchLow = 48;
  s->pitchHigh = 71;

  if (kind == TypePorteePianoRoll) s->value16b = 2;
  // Called last, so the observers receive a staff with all its defaults in place.
  Observateurs().porteeCreee(staff, kind);
  return 1;
}

void MarquePorteeModifiee(PorteeHandle staff) {
  if (staff != nullptr) (*staff)->modified = 1;
}

// The score argument is unused: the index is the one stored in the record, or -1 for no staff.
int16_t GetIndexPortee(PartitionHandle, PorteeHandle staff) {
  return staff ? (*staff)->index : -1;
}

PorteeHandle GetPorteeSuivante(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->score == nullptr) return nullptr;
  PartitionRecord* p = *(*staff)->score;
  int i = (*staff)->index + 1;
  // A staff whose own index is -1 gives i = 0 and is refused by i < 1, rather than being taken for
  // the one before the first staff.
  if (p->staves == nullptr || i < 1 || i >= p->staffCount) return nullptr;
  return p->staves[i];
}

PorteeHandle GetPorteePrecedente(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->score == nullptr) return nullptr;
  PartitionRecord* p = *(*staff)->score;
  int i = (*staff)->index - 1;
  // The upper bound checks the staff's own index. With 4 staves, index 3 gives i = 2 and passes,
  // while index 4 gives 3 and is refused.
  if (p->staves == nullptr || i < 0 || i >= p->staffCount - 1) return nullptr;
  return p->staves[i];
}

// Copies the layout values, then the tablature spacing if both staves have a tablature record. The
// target keeps its own record; only four values in it change.
void CopieMetriquesPortee(PorteeHandle from, PorteeHandle to) {
  if (from == nullptr || to == nullptr || from == to) return;
  PorteeRecord* f = *from;
  PorteeRecord* t = *to;
  t->frame = f->frame;
  t->baseLine = f->baseLine;
  t->lineSpacing = f->lineSpacing;
  std::memcpy(t->layoutValues, f->layoutValues, sizeof t->layoutValues);
  t->headerWidth = f->headerWidth;
  t->layoutScale = f->layoutScale;
  t->layoutTrailing = f->layoutTrailing;
  if (t->partRecord == nullptr) return;
  TablatureRecord** part = GetPartStaffRecord(from);
  auto** own = reinterpret_cast<TablatureRecord**>((*to)->partRecord);
  // The same record on both sides means the values are already shared.
  if (part == nullptr || part == own) return;
  (*own)->extraSpace = (*part)->extraSpace;
  (*own)->screenExtra = (*part)->screenExtra;
  (*own)->screenValue = (*part)->screenValue;
  (*own)->screenScale = (*part)->screenScale;
}

namespace {

// Every owned link of a raw copy cleared, so that a failed copy frees only its own blocks.
void OublieBlocs(PorteeRecord* c) {
  // A new owned handle in PorteeRecord needs a line here. Without it the copy and the source would
  // hold the same block, and freeing one would leave the other dangling. The instrument link is
  // absent because it points into the score's array and is not owned.
  c->collection = nullptr;
  c->staffChords = nullptr;
  c->chordCache = nullptr;
  c->staffEventsIndex = nullptr;
  c->events = nullptr;
  c->partRecord = nullptr;
  c->textBlocks = nullptr;
  c->graphicObjects = nullptr;
  c->chordDiagrams = nullptr;
  c->dynamics = nullptr;
  c->enveloppeNuances = nullptr;
  c->carteTempsQuantif = nullptr;
  c->effects = nullptr;
  c->rules = nullptr;
  c->settings = nullptr;
  c->markers = nullptr;
  c->recordedData = nullptr;
  c->objectSlots = nullptr;
  c->voiceParams = nullptr;
  c->effectCurves = nullptr;
  c->eventTable = nullptr;
  c->timeCache = nullptr;
  c->groupPort = nullptr;
  // Not a link, but it names the source's sample stream, which the copy must not take for its own.
  c->streamNumber = 0;
}

// Counts of the lists kept with the links cleared by OublieBlocs.
struct Comptes {
  int32_t events, recorded;
  int16_t textBlocks, graphics, diagrams, dynamics, effects, rules, settings, markers, slots;
};

// Saves the counts, then zeroes them so that none promises entries behind a cleared link. The list
// is matched to the members of Comptes by position: a count added to one must be added at the same
// place in the other.
void OublieComptes(PorteeRecord* c, Comptes* k) {
  *k = {c->eventCount, c->recordedLength, c->textBlockCount, c->graphicObjectCount,
        c->chordDiagramCount, c->dynamicsCount, c->effectCount, c->ruleCount,
        c->settingsCount, c->markerCount, c->objectSlotCount};
  c->eventCount = 0;
  c->recordedLength = 0;
  c->textBlockCount = 0;
  c->graphicObjectCount = 0;
  c->chordDiagramCount = 0;
  c->dynamicsCount = 0;
  c->effectCount = 0;
  c->ruleCount = 0;
  c->settingsCount = 0;
  c->markerCount = 0;
  c->objectSlotCount = 0;
}

Handle DupliquePartie(PorteeHandle staff) { return IxelHandToHand((*staff)->partRecord, FourCC("tptb")); }

// The blocks a staff's copy takes in turn after its events: the block, the copy call and,
// for lists, the count field and the count kept by OublieComptes.
struct CopieBloc {
  Handle PorteeRecord::*bloc;
  Handle (*copie)(PorteeHandle);
  // compte and garde go together: the copy loop tests only compte before it uses both, so they
  // must be both set or both null.
  int16_t PorteeRecord::*compte;
  int16_t Comptes::*garde;
};

Handle DupliqueTableEvenements(PorteeHandle staff) {
  return IxelHandToHand((*staff)->eventTable, FourCC("evth"));
}

const CopieBloc kCopiesBlocs[] = {
    {&PorteeRecord::partRecord, DupliquePartie, nullptr, nullptr},
    {&PorteeRecord::eventTable, DupliqueTableEvenements, nullptr, nullptr},
};

}  // namespace

// Returns a separate copy tied to the given score, or null on failure. The copy is not put in the
// score's list here and still carries the source's index and id from the raw copy, so the caller
// has to place it.
PorteeHandle DupliquePortee(PartitionHandle score, PorteeHandle staff, int16_t streamFlag) {
  if (staff == nullptr) return nullptr;
  PorteeHandle copy = NouvelEnregistrementPortee();
  if (copy == nullptr) return nullptr;
  // The play's step writes a played staff's play state (its cursor, its sounding notes, its
  // live curve values) under the sound lock: the record is read under it too.
  AcquireLock(kLockSoundOutput);
  std::memcpy(*copy, *staff, sizeof(PorteeRecord));
  ReleaseLock(kLockSoundOutput);
  PorteeRecord* c = *copy;
  OublieBlocs(c);
  Comptes k;
  OublieComptes(c, &k);
  c->score = score;
  // The drawn grid page describes the source staff, so the copy starts with an empty one.
  c->grillePage = MiseEnPageGrilleRecord{};

  bool ok = true;
  Handle h = nullptr;
  PorteeRecord* s = *staff;
  // Each block copied is stored in the copy at once, so that a failure frees exactly them.
  if (ok && s->objectSlots) {
    ok = (h = DupliqueObjetsPortee(staff)) != nullptr;
    if (ok) (*copy)->objectSlots = h, (*copy)->objectSlotCount = k.slots;
  }
  if (ok && (*staff)->collection) {
    Collection col = NewCollection();
    ok = col != nullptr;
    if (ok) {
      (*copy)->collection = col;
      // The collection is already linked in the copy at this point, so one that is only partly
      // filled is still released on failure.
      ok = CopyCollection((*staff)->collection, col) == col;
    }
  }
  if (ok && (*staff)->recordedData) {
    ok = (h = IxelHandToHand((*staff)->recordedData, FourCC("dPo1"))) != nullptr;
    if (ok) (*copy)->recordedData = h, (*copy)->recordedLength = k.recorded;
  }
  if (ok) {
    // A source without events still gives the copy an empty handle, because the emptying methods
    // resize the events handle without testing it.
    h = (*staff)->events ? IxelHandToHand((*staff)->events, FourCC("dPo2"))
                         : IxelNewHandle(0, FourCC("dPo2"));
    ok = h != nullptr;
    if (ok) (*copy)->events = h, (*copy)->eventCount = k.events;
  }
  for (const CopieBloc& b : kCopiesBlocs) {
    // A block the source lacks is skipped and stays null in the copy; that is no failure.
    if (!ok || (*staff)->*b.bloc == nullptr) continue;
    ok = (h = b.copie(staff)) != nullptr;
    if (!ok) break;
    (*copy)->*b.bloc = h;
    if (b.compte) (*copy)->*b.compte = k.*b.garde;
  }
  if (ok) {
    if ((*staff)->instrument != nullptr && score != nullptr && (*score)->instruments != nullptr) {
      // The raw pointer leads into the source score's array, so it is worked out again from the
      // index in the target score. Index 2 in a score of 2 instruments is out of range and gives
      // null.
      int16_t i = (*copy)->instrumentIndex;
      (*copy)->instrument =
          (i >= 0 && i < (*score)->instrumentCount) ? &(*score)->instruments[i] : nullptr;
    }
  }
  if (ok && (*staff)->settings) {
    ok = (h = DupliqueReglagesPortee(staff, 1)) != nullptr;
    if (ok) (*copy)->settings = h, (*copy)->settingsCount = k.settings;
  }
  if (ok && (*staff)->voiceParams) {
    ok = (h = DupliqueParamVoixPortee(staff)) != nullptr;
    if (ok) (*copy)->voiceParams = h;
  }
  // The lists the rest of the engine keeps in the staff, and its sound stream.
  if (ok) ok = Observateurs().copieListesPortee(staff, copy, streamFlag);
  if (!ok) {
    // Works on a half-made copy because the links not yet filled are null, so the source's blocks
    // are not touched.
    LiberePortee(copy);
    return nullptr;
  }
  return copy;
}

// Empties the events but leaves the editing state alone, unlike VideContenuPortee. Owned objects
// are released first, while the events are still there.
void VideSymbolesPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  LibereObjetsPossedes(staff);
  // The player reads the events under its lock.
  AcquireLock(kVerrouLecteur);
  // Size and count change under one lock, so the player cannot meet the old count with an emptied
  // block.
  IxelSetHandleSize((*staff)->events, 0);
  (*staff)->eventCount = 0;
  ReleaseLock(kVerrouLecteur);
  // Start times worked out for the old events no longer hold, from event 0 on.
  InvalideDebutsEvenements(staff, 0);
}

void VideContenuPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  LibereObjetsPossedes(staff);
  // The player reads the events under its lock.
  AcquireLock(kVerrouLecteur);
  IxelSetHandleSize((*staff)->events, 0);
  (*staff)->eventCount = 0;
  ReleaseLock(kVerrouLecteur);
  // The one step VideSymbolesPortee does not have: the staff's editing state is reset too.
  RazEditionPortee(staff);
  InvalideDebutsEvenements(staff, 0);
}

// Frees the staff and what it owns; a null staff counts as done. The handle is invalid afterwards,
// and the score's list of staves is not updated here, so the caller must drop its own reference.
int16_t LiberePortee(PorteeHandle staff) {
  if (staff == nullptr) return 1;
  // The observers go first, while the record and its links are still whole.
  Observateurs().libereListesPortee(staff);
  LibereObjetsPortee(staff);
  PorteeRecord* s = *staff;
  s->events = IxelDisposeHandle(s->events);
  s->eventCount = 0;
  DisposeCollection(s->collection);
  s->collection = nullptr;
  (*staff)->eventTable = IxelDisposeHandle((*staff)->eventTable);
  (*staff)->partRecord = IxelDisposeHandle((*staff)->partRecord);
  (*staff)->enveloppeNuances = IxelDisposeHandle((*staff)->enveloppeNuances);
  (*staff)->carteTempsQuantif = IxelDisposeHandle((*staff)->carteTempsQuantif);
  LibereReglagesPortee(staff);
  LibereParamVoixPortee(staff);
  // The record goes last, since every step above reads its links through this handle.
  IxelDisposeHandle(reinterpret_cast<Handle>(staff));
  return 1;
}

uint8_t GetBasseChiffreePortee(PorteeHandle staff) {
  if (staff == nullptr) return 0;
  PorteeHandle tete = GetTeteGroupePortee(staff);
  // A staff for which no group head is found answers for itself.
  return (*(tete != nullptr ? tete : staff))->fichier.FiguredBass;
}

void SetBasseChiffreePortee(PorteeHandle staff, uint8_t flag) {
  if (staff == nullptr) return;
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr) tete = staff;
  if ((*tete)->fichier.FiguredBass == flag) return;
  for (PorteeHandle s = tete; s != nullptr; s = GetPorteeSuivante(s)) {
    (*s)->fichier.FiguredBass = flag;
    // Tested after the write, so the last member gets the flag too: with joinToNext 1, 1, 0 three
    // staves are set and the fourth is left alone.
    if (!(*s)->joinToNext) break;
  }
}

// Returns a pointer into the staff record, valid no longer than the record itself, or null for a
// null staff or a kind other than 1 or 2.
LigneTextePortee* PrepareLigneTexte(PorteeHandle staff, int32_t kind) {
  if (staff == nullptr || (kind != 1 && kind != 2)) return nullptr;
  LigneTextePortee* ligne = &(*staff)->lignesTexte[kind - 1];
  // No file keeps the line settings: a record never set up gets its mode and a row height.
  if (ligne->mode == 0) {
    // A non-zero mode also marks the line as set up, so later calls skip this block and keep
    // settings changed since. A row height given beforehand is kept as well.
    ligne->mode = kind;
    ligne->placement = 3;
    if (ligne->hauteurLigne == 0) ligne->hauteurLigne = 14;
    // Syllables wider than their notes' room would run into each other.
    if (kind == 1) ligne->elargitMesures = 1;
  }
  // The staff's text blocks are stored in UTF-8.
  ligne->utf8 = 1;
  return ligne;
}
