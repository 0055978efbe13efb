/*
 * Connects staves to their tablature records: text styles, hit tests, the string and fret of
 * events, and the switch between notation and tablature. What depends on the instrument goes
 * through the record's table of ops, reached by Slot and Appelle, which tolerate a missing record
 * or op. An event keeps its string and fret as two bytes in secondLink, and pitches can be derived
 * from them again. A record can serve several staves, so changes of kind are made on the staff
 * GetPorteeDePartie returns. Records and events are fetched again after calls that may change
 * them.
 */
#include "engine/editing/PartieTablature.h"

#include <algorithm>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/editing/ParcoursSelection.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/PageLayout.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Groupes.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SaisieCourante.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stafftypes/PagesPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPenColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr uint8_t MarqueCouleurPalette = 0x04;  // event marks: drawn in palette colour 225

intptr_t P(const void* p) { return reinterpret_cast<intptr_t>(p); }

// Null both for a staff without a record and for an op left unset.
OpTablature Slot(TablatureRecord** part, int k) {
  return part == nullptr ? nullptr : (*part)->ops.slots[k];
}

// A missing op answers 0, the same as an op that answers 0. Callers for which 0 has a meaning,
// such as a pitch or a refusal, must test Slot first.
intptr_t Appelle(TablatureRecord** part, int k, intptr_t a0, intptr_t a1 = 0, intptr_t a2 = 0,
                 intptr_t a3 = 0, intptr_t a4 = 0, intptr_t a5 = 0, intptr_t a6 = 0) {
  OpTablature op = Slot(part, k);
  return op == nullptr ? 0 : op(a0, a1, a2, a3, a4, a5, a6);
}

RGBColor Couleur(const StyleTexte& s) { return RGBColor{s.red, s.green, s.blue}; }

// Colour of tablature text for an event (or the staff without one), then the style's font.
void StyleDessin(PorteeHandle staff, const EvenementRecord* ev, int style, bool staffColour) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr) return;
  // The style is copied out of the record, so the drawing calls below do not depend on where the
  // record lies.
  StyleTexte st = (*part)->styles[style];
  RGBColor c = Couleur(st);
  if (ev != nullptr) {
    if (ev->marks & MarqueCouleurPalette) {
      PaletteForeColor(225);
    } else {
      // The event record has no colour index of its own yet: the style's colour.
      SetCouleurGroupeOuRGB(staff, &c);
    }
    // Comes after the colour choice because the highlight replaces whichever colour was set above.
    if (SurlignageTablature && (ev->flags & DrapeauAffichageTablature)) {
      RGBColor surlignage;
      GetCouleurSurlignage(&surlignage);
      RGBForeColor(&surlignage);
    }
  } else if (staffColour) {
    SetCouleurPortee(staff);
  } else {
    SetCouleurGroupeOuRGB(staff, &c);
  }
  SetTextFontSizeFace(nullptr, st.font, st.size, st.face);
}

// Argument of the selection walk. The model is only pointed to and must stay valid until the walk
// ends.
struct CopiePosition {
  int32_t partKind;
  const EvenementRecord* model;
};

// A note of the model's pitch on a staff of the model's tablature takes its string and fret;
// 1 when it did.
int32_t CopiePositionTablature(PorteeHandle staff, int32_t n, void* argument, uint8_t* flag) {
  if (flag != nullptr) *flag = 0;
  auto* c = static_cast<CopiePosition*>(argument);
  TablatureRecord** part = GetPartStaffRecord(staff);
  EvenementRecord* ev = EvenementPartie(staff, n);
  // The pitch must match because a string and fret stand for one pitch on a given tablature; other
  // notes keep their position.
  if (part == nullptr || ev == nullptr || (*part)->partKind != c->partKind || ev->pitch != c->model->pitch) return 0;
  ev->secondLink = c->model->secondLink;
  if (flag != nullptr) *flag = 1;
  return 1;
}

// Pitches of the events of every staff served by the record, from their tablature bytes.
void RecalculeHauteurs(PartitionHandle score, TablatureRecord** part) {
  // Without this test a missing op would answer 0 and every event would take pitch 0.
  if (Slot(part, OpTabHauteur) == nullptr || (*score)->staves == nullptr) return;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    if (GetPartStaffRecord(staff) != part) continue;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      EvenementRecord* ev = EvenementPartie(staff, i);
      if (ev == nullptr || ev->pitch < 0) continue;
      // Stored as PoseOctetsTablature writes them: on a little-endian machine bytes[0] is the fret
      // and bytes[1] the string.
      int8_t bytes[2];
      std::memcpy(bytes, &ev->secondLink, 2);
      intptr_t p = Appelle(part, OpTabHauteur, P(staff), bytes[0], bytes[1], i);
      // Fetched again, as the op was given the staff and the old pointer may no longer hold. A
      // negative answer leaves the pitch alone.
      ev = EvenementPartie(staff, i);
      if (p >= 0 && ev != nullptr) ev->pitch = static_cast<int8_t>(p);
    }
  }
}

}  // namespace

void SetStyleDessinTablature(PorteeHandle staff, const EvenementRecord* ev) {
  StyleDessin(staff, ev, 0, true);
}

// Uses the second style; without an event the colour is that of the group or the style, not the
// staff's.
void SetStyleDessinTablature2(PorteeHandle staff, const EvenementRecord* ev) {
  StyleDessin(staff, ev, 1, false);
}

// Takes the third style's colour as it is, with neither group colour nor highlight.
void SetStyleDessinTablature3(PorteeHandle staff) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr) return;
  StyleTexte st = (*part)->styles[2];
  RGBColor c = Couleur(st);
  RGBForeColor(&c);
  SetTextFontSizeFace(nullptr, st.font, st.size, st.face);
}

void DessineTexteTablature(const char* text) {
  if (text == nullptr) return;
  int16_t len = static_cast<int16_t>(strnlen(text, 255));
  RGBColor fore;
  GetForeColor(&fore);
  Point pen;
  GetPen(&pen);
  // Light colours get a black outline to stand out. The sum runs to 196605: white and pure yellow
  // (131070) pass the limit, pure red (65535) does not.
  if (static_cast<int32_t>(fore.red) + fore.green + fore.blue > 120000) {
    ForeColor(kBlackColor);
    // The text is drawn at the 24 offsets around the pen, up to 2 pixels each way, before the
    // coloured text goes on top.
    for (int16_t dv = -2; dv <= 2; ++dv)
      for (int16_t dh = -2; dh <= 2; ++dh) {
        if (dh == 0 && dv == 0) continue;
        MoveTo(static_cast<int16_t>(pen.h + dh), static_cast<int16_t>(pen.v + dv));
        IxelDrawText(text, 0, len);
      }
    // Colour and pen return to their starting values, so the final text lands in the middle of the
    // outline.
    RGBForeColor(&fore);
    MoveTo(pen.h, pen.v);
  }
  IxelDrawText(text, 0, len);
}

// Uses the staff's own record, while the next two functions take the record of the group's head
// staff and still pass the staff itself to the op.
int32_t GetPositionTablatureSymbole2(PorteeHandle staff, int32_t n) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  int32_t out = 0;
  return static_cast<int32_t>(Appelle(part, OpTabPosition2, P(staff), 0, n,
                                      P(EvenementPartie(staff, n)), P(&out), P(part)));
}

int32_t GetGeometrieTablatureSymbole(PorteeHandle staff, int32_t n, void* out) {
  TablatureRecord** part = GetPartStaffRecord(GetTeteGroupePortee(staff));
  return static_cast<int32_t>(Appelle(part, OpTabGeometrie, P(staff), n, P(out)));
}

int32_t GetPositionTablatureTemps(PorteeHandle staff, int32_t a, int32_t b, void* out, void* p,
                                  int32_t x, int32_t y) {
  TablatureRecord** part = GetPartStaffRecord(GetTeteGroupePortee(staff));
  return static_cast<int32_t>(Appelle(part, OpTabPosition2, P(staff), a, b, P(out), P(p), x, y));
}

// The point packs x in its low 32 bits and y in its high 32 bits. Right and bottom edges are
// outside, so a rectangle the op leaves at zero holds no point.
bool PointDansZoneTablature(PorteeHandle staff, int64_t point) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (Slot(part, OpTabZone) == nullptr) return false;
  int32_t r[4] = {0, 0, 0, 0};  // left, right, top, bottom
  Appelle(part, OpTabZone, P(staff), P(r));
  auto x = static_cast<int32_t>(point & 0xFFFFFFFF);
  auto y = static_cast<int32_t>(point >> 32);
  return x >= r[0] && x < r[1] && y >= r[2] && y < r[3];
}

// Same test with an op that fills a 16-bit Rect and also receives x.
bool PointDansZonePartie(PorteeHandle staff, int64_t point, PorteeRecord*, int32_t x) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (Slot(part, OpTabZone16) == nullptr) return false;
  Rect r = {0, 0, 0, 0};
  Appelle(part, OpTabZone16, P(staff), P(&r), x);
  auto px = static_cast<int32_t>(point & 0xFFFFFFFF);
  auto py = static_cast<int32_t>(point >> 32);
  return px >= r.left && px < r.right && py >= r.top && py < r.bottom;
}

// Answers 1 when the click was taken by the zone and the staff could be prepared for the measure;
// this does not tell whether the op entered anything.
int16_t ClicZoneTablature(PorteeHandle staff, int64_t point, int8_t state, int32_t flag) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr || !PointDansZoneTablature(staff, point) || state < -1) return 0;
  auto x = static_cast<int32_t>(point & 0xFFFFFFFF);
  auto y = static_cast<int32_t>(point >> 32);
  auto measure = static_cast<int16_t>(PixelToBarIndex((*staff)->score, x));
  Point placed = {static_cast<int16_t>(y), static_cast<int16_t>(x)};
  // Only a point the window adjustment accepts updates the record's stored vertical position.
  // Point takes v first, hence y before x above.
  if (AjustePointFenetre(GetDialogPortee(staff), &placed, nullptr))
    (*part)->screenExtra = static_cast<int16_t>(DocToScreen(placed.v));
  int32_t offset = 0;
  if (!PreparePorteePourMesure(staff, measure, 0, &offset)) return 0;
  // Fetched again because preparing the staff may have changed its record.
  part = GetPartStaffRecord(staff);
  (void)flag;
  Appelle(part, OpTabSaisie, P(staff), static_cast<intptr_t>(point), 0);
  return 1;
}

void MajCaseTablaturePalette(PorteeHandle staff, int32_t n) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr || n < 0 || Slot(part, OpTabOctets) == nullptr) return;
  // Both start at -1, so an op that fills nothing in clears the palette just as an event without a
  // position does.
  int8_t first = -1, second = -1;
  Appelle(part, OpTabOctets, P(staff), n, P(&first), P(&second));
  if (first < 0 || second < 0) {
    SetCordeCaseTablature(-1);
    SetPosCaseTablature(0);
    return;
  }
  Appelle(part, OpTabSetCordePalette, P(staff), first);
  Appelle(part, OpTabSetCasePalette, P(staff), second);
}

void AppliquePositionTablatureSelection(PorteeHandle staff, const EvenementRecord* model) {
  if (staff == nullptr || model == nullptr) return;
  // Recorded before the walk, while the events still have their old positions.
  EngineRememberUndoStep(GetDialogPortee(staff), 512, 233, 0);
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part != nullptr && (*staff)->score != nullptr) {
    CopiePosition c{(*part)->partKind, model};
    // The unguarded walk (safe 0) is enough because the action neither inserts nor deletes events.
    ForEachSelectedSymbol((*staff)->score, CopiePositionTablature, nullptr, &c, 0, nullptr);
  }
  RazEditionPortee(staff);
}

int16_t ChoisitTypeTablature(DocumentPartition* doc, PorteeHandle staff) {
  if (doc == nullptr || staff == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  TablatureRecord** part = GetPartStaffRecord(staff);
  bool existed = part != nullptr;
  if (existed) {
    if (GetPorteeDePartie(score, part) == nullptr) return 0;
  } else {
    DialogPtr dialog = OuvreDialog(210);
    if (dialog == nullptr) return 0;
    // Item 1 cancels and falls to the default case, which leaves before the undo step and before a
    // record is asked for.
    SetDialogCancelItem(dialog, 1);
    int16_t item = DialogueModal(dialog);
    FermeDialog(dialog);
    int32_t kind;
    switch (item) {
      case 2: kind = PartieFrettee; break;
      case 3: kind = PartieHarmonica; break;
      case 4: kind = PartieAccordeon; break;
      default: return 0;
    }
    // Must precede the next two calls, which obtain the staff's table and reset it.
    EngineRememberUndoStepForPart(staff, 106);
    TablatureRecord** own = GetStaffTable(staff, kind);
    if (own != nullptr) ReinitPartie(own);
    part = GetPartStaffRecord(staff);
    if (part == nullptr) return 0;
  }
  // The dialog works on the staff that holds the record in the document's current score, which
  // need not be the staff passed in.
  PorteeHandle holder = GetPorteeDePartie(doc->currentScore, part);
  if (holder == nullptr) return 0;
  // Read before the dialog, which may change the kind; it tells a staff that has just become
  // tablature from one that already was.
  bool wasTablature = (*holder)->kind == TypePorteeTablature;
  // Both stay 0 when the op is missing, which then counts as a refusal.
  int32_t accepted = 0, value = 0;
  Appelle(part, OpTabDialogue, P(doc), P(holder), existed ? 1 : 0, P(&accepted), P(&value));
  if (accepted && (*holder)->kind == TypePorteeTablature) {
    // Only a new tablature staff gets its fingerings set and its display flags cleared; reopening
    // the dialog on an existing one keeps them.
    if (!wasTablature) {
      Appelle(part, OpTabDoigtes, P(holder), value);
      ClearDisplayFlags(holder);
    }
    if ((*holder)->score != nullptr) RecalculeHauteurs((*holder)->score, part);
  }
  // Runs after a refusal too.
  if (doc->currentScore != nullptr) InvalideCalculsPartition(doc->currentScore, RecalculHorizontal);
  RedessineDocument(doc);
  return static_cast<int16_t>(accepted);
}

namespace {

// A fretted tab of a staff no longer a tablature staff goes back below its notes, one spacing
// under the band the notes had, and the band grows to hold it.
void PlaceTablatureSousNotes(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->kind == TypePorteeTablature) return;
  TablatureRecord** part = GetPartStaffRecord(staff);
  // Kinds below PartieHarmonica are the fretted ones; the others keep their place.
  if (part == nullptr || (*part)->partKind >= PartieHarmonica) return;
  // Added in 32 bits, then limited to what the 16-bit margin can hold. A former height of 60
  // screen units and a spacing of 8 give a margin of 68.
  SetMargePortee(staff, static_cast<int16_t>(std::clamp(DocToScreen((*part)->heightBefore) + static_cast<int32_t>((*part)->screenScale), 0, 32767)));
  if (AjusteHauteurPortee(staff) != 0) InvalideCalculsPartition((*staff)->score, RecalculHorizontal);
}

}  // namespace

void ChangeAffichageTablature(PorteeHandle staff, bool toTablature) {
  if (staff == nullptr || (*staff)->score == nullptr) return;
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr) return;
  PorteeHandle holder = GetPorteeDePartie((*staff)->score, part);
  if (holder == nullptr) return;
  // Taken before SetTypePortee, which may overwrite the kind.
  bool wasPianoRoll = (*staff)->kind == TypePorteePianoRoll;
  if ((*holder)->kind == TypePorteeTablature && !toTablature) {
    // The flag set on the way to tablature decides the way back: piano roll returns without a
    // question, while notation asks for confirmation unless the staff is empty.
    if ((*part)->flags & DrapeauTablatureEtaitPianoRoll)
      SetTypePortee(holder, TypePorteePianoRoll);
    else if ((*holder)->eventCount == 0 || ConfirmeMessageFenetreDevant(302))
      SetTypePortee(holder, TypePorteeNotation);
    // Does nothing when the user declined, since the staff is then still a tablature staff.
    PlaceTablatureSousNotes(holder);
    part = GetPartStaffRecord(holder);
    if (part == nullptr) return;
  } else if ((*holder)->kind != TypePorteeTablature && toTablature) {
    SetTypePortee(holder, TypePorteeTablature);
    (*part)->flags |= DrapeauTablatureNotation;
    if (wasPianoRoll) (*part)->flags |= DrapeauTablatureEtaitPianoRoll;
    // A fretted tab that stood below the notes takes a tablature staff's place, 16 points under
    // the base line, and the band it had asked for shrinks back, as the staff kind dialog does.
    if ((*holder)->kind == TypePorteeTablature && !wasPianoRoll && (*part)->partKind < PartieHarmonica) {
      InstallePartiePortee(holder, (*part)->partKind);
      SetMargePortee(holder, static_cast<int16_t>(DocToScreen((*holder)->baseLine) + DocToScreen(16)));
      part = GetPartStaffRecord(holder);
      if (part == nullptr) return;
      // A height of 0 means there is no earlier band to restore. The horizontal layout is redone
      // only when the height really changed.
      if ((*part)->heightBefore > 0 && RetablitHauteurPortee(holder, (*part)->heightBefore) != 0)
        InvalideCalculsPartition((*holder)->score, RecalculHorizontal);
      part = GetPartStaffRecord(holder);
      if (part == nullptr) return;
    }
  }
  // Reached even when the kind did not change, so the record is installed and the score area
  // redrawn in that case too.
  InstallePartiePortee(holder, (*part)->partKind);
  AjusteHauteurPortee(holder);
  InvalideZonePartition(GetDialogPortee(holder), 15);
}

namespace {

// Fret in the low byte, string in the high byte: string 2 and fret 5 give 0x0205. A fret of -1 is
// stored as 0xFF.
void PoseOctetsTablature(EvenementRecord* ev, int32_t string, int32_t fret) {
  ev->secondLink = static_cast<int16_t>(static_cast<uint16_t>((fret & 0xFF) | ((string & 0xFF) << 8)));
}

}  // namespace

// Checks that the stored string and fret still give the event's pitch, and asks the op for a new
// pair if not. With pitch 64 and string 2, fret 5 sounding 62, the bytes first become 0x02FF, then
// whatever pair the op returns.
void VerifieCordeCollee(PorteeHandle staff, int32_t n) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  EvenementRecord* ev = EvenementPartie(staff, n);
  if (Slot(part, OpTabHauteur) == nullptr || ev == nullptr || ev->pitch < 0) return;
  int8_t bytes[2];
  std::memcpy(bytes, &ev->secondLink, 2);
  const intptr_t p = Appelle(part, OpTabHauteur, P(staff), bytes[0], bytes[1], n);
  ev = EvenementPartie(staff, n);
  if (ev == nullptr || p == ev->pitch) return;
  // The fret is cleared and the string kept before the op is asked. If the op is missing or
  // answers 0, the event stays in this state.
  PoseOctetsTablature(ev, bytes[1], -1);
  if (Slot(part, OpTabOctets) == nullptr) return;
  int8_t string = -1, fret = -1;
  if (Appelle(part, OpTabOctets, P(staff), n, P(&string), P(&fret)) == 0) return;
  ev = EvenementPartie(staff, n);
  if (ev != nullptr) PoseOctetsTablature(ev, string, fret);
}

// Stores the position of an event just placed in a chord and deletes the chord notes that cannot
// stay beside it. Deletion shifts indexes, so the caller must go on with the returned one.
int32_t ChoisitCordeInseree(PorteeHandle staff, int32_t n, int32_t string, int32_t fret, bool shown) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr || (*staff)->kind != TypePorteeTablature || EvenementPartie(staff, n) == nullptr) return n;
  // The chord: back over the events chained to the next, then forward along the chain.
  int32_t first = n;
  while (first > 0 && (EvenementPartie(staff, first - 1)->flags & EvtChaine)) --first;
  int32_t last = n;
  while (last + 1 < (*staff)->eventCount && (EvenementPartie(staff, last)->flags & EvtChaine)) ++last;
  // kept counts the notes that stay, the new one included; position is the new note's rank among
  // them, from 1.
  int32_t kept = 0, position = 0;
  for (int32_t k = first; k <= last; ++k) {
    if (k == n) {
      position = kept + 1;
      ++kept;
      continue;
    }
    EvenementRecord* other = EvenementPartie(staff, k);
    int8_t bytes[2];
    std::memcpy(bytes, &other->secondLink, 2);
    // The slot is tested first because a missing op also answers 0, which would refuse every note.
    const bool refused = Slot(part, OpTabAccepteAccord) != nullptr &&
                         Appelle(part, OpTabAccepteAccord, P(staff), bytes[0], bytes[1], fret, string) == 0;
    if ((other->marks & MarqueASupprimer) || refused)
      MarqueSymboleASupprimer(staff, k);
    // The mark itself is read again, so a note counts as kept only if it is really unmarked.
    if (EvenementPartie(staff, k)->marks & MarqueASupprimer) continue;
    ++kept;
  }
  EvenementRecord* ev = EvenementPartie(staff, n);
  int32_t byte = string;
  // In a harmonica chord the rank goes into the high four bits: rank 2 with string 5 gives 2 * 16
  // + 5 - 16 = 21, while rank 1 leaves the string as it is.
  if ((*part)->partKind == PartieHarmonica && kept > 1) byte = position * 16 + string - 16;
  PoseOctetsTablature(ev, byte, fret);
  if (shown)
    ev->flags |= DrapeauAffichageTablature;
  else
    ev->flags &= static_cast<uint8_t>(~DrapeauAffichageTablature);
  // Must be counted before the deletion, while the marks still exist. In a chord 4..6 with n = 6
  // and event 4 marked, the result is 5.
  int32_t before = 0;
  for (int32_t k = first; k < n; ++k)
    if (EvenementPartie(staff, k)->marks & MarqueASupprimer) ++before;
  SupprimeSymbolesMarques(staff);
  return n - before;
}
