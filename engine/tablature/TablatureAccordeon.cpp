/*
 * Gives the notes of a staff their accordion buttons, draws them as figures in a band and turns
 * clicks in that band into notes. InstalleOpsAccordeon puts the Op functions into the slot table
 * of the staff's record; they unpack their integer arguments and call the shared functions. A
 * position travels in the event's secondLink as a button byte and a row byte; AssigneBoutonsPortee
 * fills it for notes not placed by hand, and runs from the layout and event slots when upToDate is
 * 0. Figures must be collected into a shared list before DessineFiguresAccordeon lays them out and
 * empties it. Entry, feedback and the position menu share the palette's current button and row.
 */
#include "engine/tablature/TablatureAccordeon.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/tablature/GenreTablature.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/strings/StringUtilities.h"
#include "engine/editing/PartieTablature.h"
#include "engine/instruments/Accordeon.h"
#include "engine/language/Messages.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLiaison.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/Evenements.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SaisieCourante.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include <vector>

namespace {

constexpr char kFichierDefauts[] = "Accordeon.def";
// Durations in the units of the events: a whole note is four quarters, 4 x 40320 = 161280.
constexpr int32_t kNoire = 40320;
constexpr int32_t kRonde = 161280;

PorteeHandle S(intptr_t a) { return PorteeOpTablature(a); }

// The common guard: the result is non-null only for a staff whose record exists and holds
// accordion data, so a caller that tested it can use Donnees without a further test.
TablatureRecord** Record(PorteeHandle staff) {
  TablatureRecord** r = staff != nullptr && *staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  return r != nullptr && *r != nullptr && DonneesAccordeonPartie(*r) != nullptr ? r : nullptr;
}

// Null passes through, which lets callers chain it with Record and test once.
DonneesAccordeon* Donnees(TablatureRecord** r) { return r != nullptr ? DonneesAccordeonPartie(*r) : nullptr; }

// The row count is held to 0 to 3, and 0 is possible for a definition that is still empty. Callers
// that need at least one line raise it to 1 themselves.
int32_t Rangees(const DefinitionAccordeon& d) { return std::clamp<int32_t>(d.NbRangeesMainDroite, 0, 3); }

// Both bytes must be set. A note for which no button was found can have a row byte of 0 or 0x10
// with button 255, and it still counts as unplaced.
bool APosition(const EvenementRecord& ev) { return BoutonEvenement(ev) != 255 && RangeeEvenement(ev) != 255; }

// Bit 0x10 of the row byte means pull. The value 255 has that bit too, so it is excluded first;
// otherwise an unplaced note would read as a pull.
bool Tire(const EvenementRecord& ev) { return RangeeEvenement(ev) != 255 && (RangeeEvenement(ev) & 0x10) != 0; }

int16_t TailleTexte(TablatureRecord** r) {
  const int16_t t = (*r)->styles[0].size;
  return t > 0 ? t : 12;
}

// Top of the band in one of two unit systems: the view's fields or the screen's. The two are
// stored apart and must not be mixed in one calculation.
float HautBande(PorteeHandle staff, TablatureRecord** r, bool view) {
  return view ? static_cast<float>((*staff)->metriquesVue.bande.top + (*r)->pointExtra)
              : static_cast<float>((*staff)->frame.top + (*r)->screenExtra);
}

float Espacement(TablatureRecord** r, bool view) { return view ? (*r)->pointScale : (*r)->screenScale; }

}  // namespace

uint8_t BoutonEvenement(const EvenementRecord& ev) { return static_cast<uint8_t>(static_cast<uint16_t>(ev.secondLink) & 0xFF); }

uint8_t RangeeEvenement(const EvenementRecord& ev) { return static_cast<uint8_t>(static_cast<uint16_t>(ev.secondLink) >> 8); }

// Packs the position: button 7 on row 1, pulled, has the row byte 0x11 and is stored as 0x1107.
// Passing 255 for both bytes clears the position.
void SetPositionEvenement(EvenementRecord* ev, uint8_t button, uint8_t rowByte) {
  if (ev != nullptr) ev->secondLink = static_cast<int16_t>(static_cast<uint16_t>(button | (rowByte << 8)));
}

// Number of lines in the band: two, for push and pull, when the display is by direction; otherwise
// one per row and at least one. The result is 0 without accordion data.
int32_t LignesAccordeon(TablatureRecord** r) {
  const DonneesAccordeon* d = Donnees(r);
  if (d == nullptr) return 0;
  if (d->IsDisplayModePushPull == 1) return 2;
  return std::max(Rangees(d->definition), 1);
}

int32_t LigneEvenementAccordeon(TablatureRecord** r, const EvenementRecord& ev) {
  const DonneesAccordeon* d = Donnees(r);
  const int32_t lignes = LignesAccordeon(r);
  if (d == nullptr || lignes == 0) return 0;
  // An unplaced note goes to the bottom line, where its question mark is drawn.
  if (!APosition(ev)) return lignes - 1;
  if (d->IsDisplayModePushPull == 1) return Tire(ev) ? 1 : 0;
  const int32_t rangee = RangeeEvenement(ev) & 0x0F;
  return std::clamp(lignes - 1 - rangee, 0, lignes - 1);
}

// Recomputes the line height and band height in both unit systems and returns the screen height.
// Functions that read pointScale, screenScale or the two heights call this first, because the
// zoom, the text size or the number of lines may have changed since the last time.
int32_t MetriquesAccordeon(PorteeHandle staff) {
  TablatureRecord** r = Record(staff);
  if (r == nullptr) return 0;
  // A line is the text size plus 4 points. Text of 12 gives 16 points; at a resolution of 72 that
  // is 16 view units, and a band of three rows is 48 high.
  const float points = static_cast<float>(TailleTexte(r) + 4);
  const PartitionHandle score = (*staff)->score;
  const float resolution = score != nullptr && *score != nullptr ? (*score)->resolutionH : 72.0f;
  (*r)->screenScale = static_cast<float>(GetZoomResolution()) * points / 72.0f;
  (*r)->pointScale = points * resolution / 72.0f;
  const float lignes = static_cast<float>(LignesAccordeon(r));
  (*r)->screenValue = static_cast<int16_t>((*r)->screenScale * lignes);
  (*r)->pointValue = static_cast<int16_t>((*r)->pointScale * lignes);
  (*r)->stringCount = 0;
  return (*r)->screenValue;
}

// Writes the figure into a buffer of at least 16 bytes: the button number, a question mark for an
// unplaced note, or an empty text without accordion data.
void TexteFigureAccordeon(TablatureRecord** r, const EvenementRecord& ev, char* text) {
  const DonneesAccordeon* d = Donnees(r);
  text[0] = 0;
  if (d == nullptr) return;
  if (!APosition(ev)) {
    std::snprintf(text, 16, "?");
    return;
  }
  std::snprintf(text, 16, "%d", BoutonEvenement(ev));
  if (d->IsDisplayModePushPull == 1) {
    // In the display by direction the line does not show the row, so apostrophes do: button 5 on
    // row 2 becomes 5''. The limit of 15 less the present length leaves room for the terminator.
    const int32_t rangee = std::min(RangeeEvenement(ev) & 0x0F, 2);
    for (int32_t k = 0; k < rangee; ++k) std::strncat(text, "'", 15 - std::strlen(text));
  }
}

int32_t NoteDePosition(PorteeHandle staff, uint8_t rowByte, uint8_t button) {
  const DonneesAccordeon* d = Donnees(Record(staff));
  return d != nullptr ? NoteDePositionDefinition(&d->definition, rowByte, button) : -1;
}

int32_t PremierePosition(PorteeHandle staff, int16_t pitch, uint8_t* rowByte, uint8_t* button) {
  const DonneesAccordeon* d = Donnees(Record(staff));
  *rowByte = *button = 255;
  // Both outputs were set to 255 above, so without accordion data the caller gets the unplaced
  // mark along with -1.
  return d != nullptr ? PremierePositionDefinition(&d->definition, pitch, rowByte, button) : -1;
}

// Here the two bytes are input as well as output: the search goes on from the position they hold.
// Without accordion data they stay as they are and the result is 0.
int32_t PositionSuivante(PorteeHandle staff, int16_t pitch, uint8_t* rowByte, uint8_t* button) {
  const DonneesAccordeon* d = Donnees(Record(staff));
  return d != nullptr ? PositionSuivanteDefinition(&d->definition, pitch, rowByte, button) : 0;
}

int32_t PositionSuivanteSens(PorteeHandle staff, int16_t pitch, int32_t direction, uint8_t* rowByte, uint8_t* button) {
  const DonneesAccordeon* d = Donnees(Record(staff));
  return d != nullptr ? PositionSuivanteSensDefinition(&d->definition, pitch, direction, rowByte, button) : 0;
}

// ---- Automatic assignment

namespace {

// The first note of the chord that holds event n.
int32_t DebutAccord(PorteeHandle staff, int32_t n) {
  while (n > 0) {
    const EvenementRecord* p = EvenementPartie(staff, n - 1);
    // The flag belongs to the event before, since EvtChaine joins an event to the one after it.
    if (p == nullptr || (p->flags & EvtChaine) == 0) break;
    --n;
  }
  return n;
}

// The direction code of a placed note: 1 push, 2 pull.
int32_t Sens(const EvenementRecord& ev) { return Tire(ev) ? 2 : 1; }

// Whether note n ends a tie or slur that starts on a note of its own pitch.
bool FinLiaisonMemeHauteur(PorteeHandle staff, int32_t n, int8_t pitch) {
  PorteeHandle autre = nullptr;
  // The tie or slur may start on another staff; autre then names it, and the start is looked up
  // there.
  const int32_t id = GetLiaisonFin(staff, n, &autre, JeuLiaisons);
  if (id == 0) return false;
  PorteeHandle debut = autre != nullptr ? autre : staff;
  const int32_t k = ChercheLiaisonDebut(debut, id, nullptr, JeuLiaisons);
  const EvenementRecord* e = k >= 0 ? EvenementPartie(debut, k) : nullptr;
  return e != nullptr && e->pitch == pitch;
}

}  // namespace

// Least form: a chord symbol of the staff never restricts the bellows direction (the staff's chord
//   symbols cannot be searched from here yet), whatever ComputeRightHandAlongLeftHand says.
void AssigneBoutonsPortee(PorteeHandle staff) {
  // Goes through the staff chord by chord. The main note chooses the bellows direction and the
  // other notes follow it. The direction carries over from chord to chord and is changed after
  // enough time has passed, or when the search finds a button only the other way.
  TablatureRecord** r = Record(staff);
  if (r == nullptr) return;
  const int32_t count = (*staff)->eventCount;
  // Positions from an earlier run are wiped before anything is chosen. Notes flagged as placed by
  // hand keep theirs, and they steer the choice below.
  for (int32_t n = 0; n < count; ++n) {
    EvenementRecord* ev = EvenementPartie(staff, n);
    if (ev == nullptr) break;
    if (ev->pitch >= 0 && (ev->flags & DrapeauAffichageTablature) == 0) SetPositionEvenement(ev, 255, 255);
  }
  const DonneesAccordeon* d = Donnees(r);
  const DefinitionAccordeon& def = d->definition;
  // Two time limits for a bellows change, counted in quarters and in whole notes. With
  // PushPullChange at 2 they are 80640 and 322560.
  const int64_t changeCourt = static_cast<int64_t>(d->PushPullChange) * kNoire;
  const int64_t changeLong = static_cast<int64_t>(d->PushPullChange) * kRonde;
  // Directions are 1 for push, 2 for pull and 0 for none yet. The variable prefere keeps its value
  // from chord to chord unless a rule below sets it.
  int32_t sensAvant = 0, prefere = 0;
  // The time of the current chord since the start of the staff, and the time of the last change of
  // direction.
  int64_t t = 0, u = 0;
  int32_t dureeAvant = kRonde;
  for (int32_t n = 0; n < count;) {
    // The chord from n to fin (inclusive).
    int32_t fin = n;
    while (fin + 1 < count) {
      const EvenementRecord* e = EvenementPartie(staff, fin);
      if (e == nullptr || (e->flags & EvtChaine) == 0) break;
      ++fin;
    }
    EvenementRecord* principal = EvenementPartie(staff, n);
    if (principal == nullptr) break;
    const int32_t ecrite = principal->duration;
    // A negative duration counts as 0, so the running time never goes backwards.
    const int32_t duree = ecrite > 0 ? ecrite : 0;
    // The direction imposed by the notes placed by hand, 0 when both are open. If they disagree,
    // the last one in the chord decides.
    int32_t permis = 0;
    for (int32_t k = n; k <= fin; ++k) {
      const EvenementRecord* e = EvenementPartie(staff, k);
      if (e->pitch >= 0 && (e->flags & DrapeauAffichageTablature) != 0 && APosition(*e)) permis = Sens(*e);
    }
    int32_t sens = sensAvant;
    if (principal->pitch < 0) {
      // After a rest of this kind the next note is compared with a whole note. Other rests leave
      // the duration of the last chord in place. In both cases the time advances and the direction
      // stays.
      if (principal->pitch >= HauteurSilenceMesure) dureeAvant = kRonde;
      t += duree;
      n = fin + 1;
      continue;
    }
    if ((principal->flags & DrapeauAffichageTablature) != 0) {
      // A note placed by hand gives its chord its direction and leaves the previous one as it was.
      sens = APosition(*principal) ? Sens(*principal) : 0;
    } else {
      // Before the short limit the direction is kept. After it the other direction is preferred (1
      // ^ 3 is 2, 2 ^ 3 is 1), unless the note is longer than half the previous one and the long
      // limit has not passed; prefere then stays as it was. With PushPullChange at 1, one quarter
      // after a change, an eighth (20160) after a quarter (40320) is not above 20160, so it asks
      // for a change, while a quarter does not.
      if (t - u < changeCourt) prefere = sensAvant;
      else if (!(duree > dureeAvant / 2 && t - u < changeLong)) prefere = sensAvant ^ 3;
      // A note tied from the same pitch is still sounding, so the bellows should go on the same
      // way.
      if (FinLiaisonMemeHauteur(staff, n, principal->pitch)) prefere = sensAvant;
      int16_t colonne = -1, rangee = -1, trouve = 0;
      if (ChercheBouton(&def, principal->pitch, permis, prefere, &colonne, &rangee, &trouve)) {
        // The search gives a column counted from 0. Adding the definition's base makes it the
        // button number, and 0x10 marks a pull.
        SetPositionEvenement(principal, static_cast<uint8_t>(BaseAccordeon(&def) + colonne),
                             static_cast<uint8_t>(rangee | (trouve == 2 ? 0x10 : 0)));
        // The clock for the limits restarts only when the direction found differs from the last
        // one. The first placed note counts as a change, since it starts from 0.
        if (trouve != sensAvant) u = t;
        sens = trouve;
      } else {
        // No button plays this pitch. The row byte still keeps an imposed pull, and the direction
        // drops to 0 so that the other notes may go either way.
        SetPositionEvenement(principal, 255, permis == 2 ? 0x10 : 0);
        sens = 0;
      }
    }
    for (int32_t k = n + 1; k <= fin; ++k) {
      EvenementRecord* e = EvenementPartie(staff, k);
      if (e->pitch < 0 || (e->flags & DrapeauAffichageTablature) != 0) continue;
      int16_t colonne = -1, rangee = -1, trouve = 0;
      // The other notes are searched strictly in the main note's direction. When that is 0, the
      // first one that finds a button sets it for those after it.
      if (ChercheBouton(&def, e->pitch, sens, sens, &colonne, &rangee, &trouve)) {
        SetPositionEvenement(e, static_cast<uint8_t>(BaseAccordeon(&def) + colonne),
                             static_cast<uint8_t>(rangee | (trouve == 2 ? 0x10 : 0)));
        if (sens == 0) sens = trouve;
      } else {
        SetPositionEvenement(e, 255, 255);
      }
    }
    // The chord's direction becomes the previous one for the next chord. The exception is a main
    // note placed by hand whose chord ends with no direction: the older one then stays. An
    // automatic chord without a direction does reset it to 0.
    if ((principal->flags & DrapeauAffichageTablature) == 0 || sens != 0) sensAvant = sens;
    dureeAvant = duree;
    t += duree;
    n = fin + 1;
  }
  (*r)->upToDate = 1;
}

// ---- The position menu of a note

namespace {

constexpr int16_t kIdMenuPositions = 300;
constexpr uint8_t kSelectionneAcc = 0x04;  // marks: the event is selected

struct ChoixPosition {
  int16_t kind;  // 0 none, 1 next, 2 to the selection, 3 fixed, 4 row or direction, 5 column, 6 a position
  uint8_t button, rowByte;
};

// Keeps the menu and its choices side by side, indexed by item number. Entry 0 is a filler because
// items count from 1, and entries added once 200 items are in are dropped.
struct MenuPositions {
  MenuRef menu = nullptr;
  std::vector<ChoixPosition> choix{ChoixPosition{}};
  void Ajoute(const char* text, bool enabled, bool checked, ChoixPosition c) {
    if (choix.size() > 200) return;
    AppendMenuItemTextUTF8(menu, text != nullptr && text[0] != 0 ? text : " ");
    const int16_t n = CountMenuItems(menu);
    if (enabled) EnableMenuItem(menu, n);
    else DisableMenuItem(menu, n);
    CheckItem(menu, n, checked);
    // The table grows to the number the menu reports, so an item and its choice keep the same
    // index; gaps would read as kind 0, which does nothing.
    choix.resize(static_cast<size_t>(n) + 1);
    choix[static_cast<size_t>(n)] = c;
  }
};

bool SelectionNonVide(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return false;
  // The time range is tested first because it costs nothing; the walk over all staves is for
  // single selected events.
  if ((*score)->selectionEnd > (*score)->selectionStart) return true;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle st = (*score)->staves[s];
    for (int32_t n = 0; st != nullptr && *st != nullptr && n < (*st)->eventCount; ++n) {
      const EvenementRecord* e = EvenementPartie(st, n);
      if (e != nullptr && (e->marks & kSelectionneAcc) != 0) return true;
    }
  }
  return false;
}

// The note whose figure lies under a view point of the band; -1 when none.
int32_t NoteAuPoint(PorteeHandle staff, TablatureRecord** r, int32_t x, int32_t y) {
  // Guards the division below, since the scale is 0 until the metrics have been computed.
  if ((*r)->pointScale <= 0) return -1;
  const float v = (static_cast<float>(y) - HautBande(staff, r, true)) / (*r)->pointScale;
  if (v < 0) return -1;
  const int32_t ligne = static_cast<int32_t>(v);
  // The target is two note heads wide, whatever the figure's real width, plus 2 on both sides.
  const float largeur = std::max((*staff)->metriquesVue.largeurTete, 1.0f) * 2;
  for (int32_t n = 0; n < (*staff)->eventCount; ++n) {
    const EvenementRecord* e = EvenementPartie(staff, n);
    if (e == nullptr || e->pitch < 0 || LigneEvenementAccordeon(r, *e) != ligne) continue;
    const float gauche = static_cast<float>(GetXEvenement(staff, n));
    if (static_cast<float>(x) >= gauche - 2 && static_cast<float>(x) <= gauche + largeur + 2) return n;
  }
  return -1;
}

// Whether every other note of note n's chord has a button in the direction (1 push, 2 pull).
bool AccordJouable(PorteeHandle staff, const DefinitionAccordeon& def, int32_t n, int32_t sens) {
  for (int32_t k = DebutAccord(staff, n);; ++k) {
    const EvenementRecord* e = EvenementPartie(staff, k);
    if (e == nullptr) break;
    int16_t c = 0, ro = 0, t = 0;
    // Note n is skipped because the caller is trying a position for it; rests do not count either.
    // One other note without a button in the direction is enough to refuse.
    if (k != n && e->pitch >= 0 && !ChercheBouton(&def, e->pitch, sens, sens, &c, &ro, &t)) return false;
    if ((e->flags & EvtChaine) == 0) break;
  }
  return true;
}

}  // namespace

// Shows the position menu and applies the choice to the palette and, if there is one, to the note.
// The result is 1 when the choice went to the palette alone, and 0 otherwise.
int32_t MenuPositionNote(PorteeHandle staff, int32_t x, int32_t y, int32_t n, EvenementRecord* ev) {
  TablatureRecord** r = Record(staff);
  if (r == nullptr) return 0;
  // NoteAuPoint divides by the scale that this computes.
  MetriquesAccordeon(staff);
  const int32_t demande = n;
  if (const EvenementRecord* e = EvenementPartie(staff, n); e == nullptr || e->pitch < 0) n = NoteAuPoint(staff, r, x, y);
  EvenementRecord* note = EvenementPartie(staff, n);
  if (note != nullptr && note->pitch < 0) note = nullptr;
  // A copy, so that the menu and the handling of the choice work from the same definition even if
  // the record is updated between them.
  const DefinitionAccordeon def = Donnees(r)->definition;
  const int32_t mode = Donnees(r)->IsDisplayModePushPull;
  const EvenementRecord e = note != nullptr ? *note : EvenementRecord{};
  const bool place = note != nullptr && APosition(e);
  // Opening the menu on a placed note loads its position into the palette, and this stays even if
  // the menu is then cancelled.
  if (place) {
    SetPosCaseTablature(BoutonEvenement(e));
    SetCordeCaseTablature(RangeeEvenement(e));
  }
  const uint8_t boutonPalette = static_cast<uint8_t>(GetPosCaseTablature());
  uint8_t rangeePalette = static_cast<uint8_t>(std::max<int16_t>(GetPosCordeTablature(), 0));
  // A palette row that this accordion does not have becomes row 0 with the direction kept: with
  // three rows, 0x13 becomes 0x10.
  if ((rangeePalette & 0x0F) >= std::max(Rangees(def), 1)) rangeePalette &= 0x10;
  const bool tirePalette = (rangeePalette & 0x10) != 0;

  MenuPositions m;
  m.menu = NewMenu(kIdMenuPositions, "");
  if (m.menu == nullptr) return 0;
  uint8_t suivRangee = RangeeEvenement(e), suivBouton = BoutonEvenement(e);
  // The next position is worked out before the menu opens. It decides whether the first entry is
  // enabled and is stored in the choice, so picking it needs no new search.
  const bool suivante = place && PositionSuivanteDefinition(&def, e.pitch, &suivRangee, &suivBouton) != 0;
  m.Ajoute(GetChaineMessage(433), suivante, false, ChoixPosition{1, suivBouton, suivRangee});
  m.Ajoute(GetChaineMessage(747), SelectionNonVide((*staff)->score) && note != nullptr, false, ChoixPosition{2, 0, 0});
  if (place && (*staff)->kind != TypePorteeTablature)
    m.Ajoute(GetChaineMessage(550), true, (e.flags & DrapeauAffichageTablature) != 0, ChoixPosition{3, 0, 0});
  else
    m.Ajoute("-", false, false, ChoixPosition{});
  char texte[kTailleTamponChaine];
  // The band's lines already show one half of the row byte, and the menu offers the other half. In
  // the display by direction it lists the rows and keeps the pull bit; in the display by rows it
  // lists push and pull and keeps the row.
  if (mode == 1) {
    for (int32_t ro = 0; ro < Rangees(def); ++ro) {
      std::snprintf(texte, sizeof texte, GetChaineMessage(436), ro + 1);
      m.Ajoute(texte, true, (rangeePalette & 0x0F) == ro,
               ChoixPosition{4, 0, static_cast<uint8_t>((rangeePalette & 0x10) | ro)});
    }
  } else {
    m.Ajoute(GetChaineMessage(434), true, !tirePalette, ChoixPosition{4, 0, static_cast<uint8_t>(rangeePalette & 0x0F)});
    m.Ajoute(GetChaineMessage(435), true, tirePalette, ChoixPosition{4, 0, static_cast<uint8_t>(rangeePalette | 0x10)});
  }
  m.Ajoute("-", false, false, ChoixPosition{});
  const int16_t base = BaseAccordeon(&def);
  for (int32_t c = 0; c < 16; ++c) {
    const uint8_t bouton = static_cast<uint8_t>(base + c);
    // Columns that give no note on the palette's row and direction are left out, so the button
    // list changes with both.
    if (NoteDePositionDefinition(&def, rangeePalette, bouton) < 0) continue;
    std::snprintf(texte, sizeof texte, "%d", bouton);
    m.Ajoute(texte, true, bouton == boutonPalette, ChoixPosition{5, bouton, rangeePalette});
  }
  // The other positions of the pitch are listed only if the stored one really sounds at that
  // pitch, since the search starts from it.
  if (place && NoteDePositionDefinition(&def, RangeeEvenement(e), BoutonEvenement(e)) == e.pitch) {
    m.Ajoute("-", false, false, ChoixPosition{});
    std::vector<std::pair<uint8_t, uint8_t>> vues;
    uint8_t ro = RangeeEvenement(e), bo = BoutonEvenement(e);
    for (int32_t pas = 0; pas < 1000; ++pas) {
      // The search for the next position may come back to one already listed, perhaps not the
      // first. The list of those seen ends the loop, and 1000 steps bound it in any case.
      if (std::find(vues.begin(), vues.end(), std::pair{ro, bo}) != vues.end()) break;
      vues.push_back({ro, bo});
      const int32_t sens = (ro & 0x10) != 0 ? 2 : 1;
      // A position is offered only if the rest of the chord can be played in the same bellows
      // direction.
      if (AccordJouable(staff, def, n, sens)) {
        char rangee[33] = {}, libelle[33] = {};
        // At most 31 bytes go into a zeroed buffer of 33, so the text is terminated even when the
        // name fills its field.
        std::memcpy(rangee, def.NomRangee[std::min(ro & 0x0F, 2)], 31);
        std::memcpy(libelle, sens == 2 ? def.LibTire : def.LibPousse, 31);
        std::snprintf(texte, sizeof texte, GetChaineMessage(652), rangee, bo, libelle);
        m.Ajoute(texte, true, ro == RangeeEvenement(e) && bo == BoutonEvenement(e), ChoixPosition{6, bo, ro});
      }
      if (PositionSuivanteDefinition(&def, e.pitch, &ro, &bo) == 0) break;
    }
  }
  // The menu opens on the last checked button or position. Checked rows and directions (kind 4)
  // are passed over, and item 1 is used if nothing qualifies.
  int16_t courant = 1;
  for (size_t k = 1; k < m.choix.size(); ++k)
    if (m.choix[k].kind >= 5 && IsItemChecked(m.menu, static_cast<int16_t>(k))) courant = static_cast<int16_t>(k);
  Point souris{};
  GetMouse(&souris);
  LocalToGlobal(&souris);
  const int32_t choisi = PopUpMenuSelect(m.menu, souris.v, souris.h, courant);
  DisposeMenu(m.menu);
  const int16_t item = (choisi >> 16) == kIdMenuPositions ? static_cast<int16_t>(choisi & 0xFFFF) : 0;
  if (item < 1 || item >= static_cast<int16_t>(m.choix.size()) || m.choix[static_cast<size_t>(item)].kind == 0) return 0;
  const ChoixPosition c = m.choix[static_cast<size_t>(item)];
  switch (c.kind) {
    // This entry and the next work on events and not on the palette, so they return here and skip
    // the common part below.
    case 2: AppliquePositionTablatureSelection(staff, &e); return 0;
    case 3:
      if (EvenementRecord* s = EvenementPartie(staff, n)) {
        s->flags ^= DrapeauAffichageTablature;
        UpdatePartStaffRecord(staff);
      }
      return 0;
    case 4: SetCordeCaseTablature(c.rowByte); break;
    case 1:
    case 6:
      SetPosCaseTablature(c.button);
      SetCordeCaseTablature(c.rowByte);
      break;
    case 5: SetPosCaseTablature(c.button); break;
    default: break;
  }
  // Without a note the new palette position is the whole result.
  if (note == nullptr) return 1;
  // The note takes the palette's position and, when that position sounds, its pitch; the other
  // notes of its chord go the same way.
  const uint8_t bouton = static_cast<uint8_t>(GetPosCaseTablature()), rangee = static_cast<uint8_t>(GetPosCordeTablature());
  const int32_t hauteur = NoteDePositionDefinition(&def, rangee, bouton);
  EvenementRecord* s = EvenementPartie(staff, n);
  // A position without a sound changes the note's place but not its pitch.
  if (hauteur >= 0) s->pitch = static_cast<int8_t>(hauteur);
  SetPositionEvenement(s, bouton, rangee);
  // This flag keeps AssigneBoutonsPortee from wiping the chosen position on its next run.
  s->flags |= DrapeauAffichageTablature;
  const int32_t sens = (rangee & 0x10) != 0 ? 2 : 1;
  for (int32_t k = DebutAccord(staff, n);; ++k) {
    EvenementRecord* a = EvenementPartie(staff, k);
    if (a == nullptr) break;
    int16_t col = 0, ro = 0, t = 0;
    // The other notes are moved to buttons in the new direction where they have one; those without
    // keep their position. They do not get the flag for a hand placement, so a later assignment
    // may move them again.
    if (k != n && a->pitch >= 0 && ChercheBouton(&def, a->pitch, sens, sens, &col, &ro, &t))
      SetPositionEvenement(a, static_cast<uint8_t>(base + col), static_cast<uint8_t>(ro | (t == 2 ? 0x10 : 0)));
    if ((a->flags & EvtChaine) == 0) break;
  }
  UpdatePartStaffRecord(staff);
  PartitionHandle score = (*staff)->score;
  if (score != nullptr && *score != nullptr && (*score)->document != nullptr) RedessineDocument((*score)->document);
  // The caller's copy is refreshed only if the note changed is the one it asked about, not one
  // found under the point.
  if (ev != nullptr && n == demande) *ev = *EvenementPartie(staff, n);
  return 0;
}

// ---- Drawing

namespace {

void StyleFigures(PorteeHandle staff, TablatureRecord** r, const EvenementRecord* ev) {
  SetStyleDessinTablature(staff, ev);
  // Set after the style, so that the size scaled to the zoom is the one that holds.
  TextSize(DocToScreenF(TailleTexte(r)));
}

}  // namespace

// ---- The figure list

namespace {

// The list passes from the collecting functions to DessineFiguresAccordeon. A dernierX of -1 means
// that nothing has been drawn since the last reset.
struct ListeFiguresAccordeon {
  std::vector<FigureAccordeon> figures;
  float dernierX = -1;
};
ListeFiguresAccordeon gFiguresAccordeon;

void ResetListeFiguresAccordeon() { gFiguresAccordeon = ListeFiguresAccordeon{}; }
[[maybe_unused]] const bool kFiguresAccordeonReset = RegisterStateReset(StateLayer::kEngine, ResetListeFiguresAccordeon);

// The figures of the chord that holds note n, from its first note along the chain; ev stands for
// note n (a copy when the note is redrawn in another colour).
void CollecteAccord(PorteeHandle staff, float x, int32_t n, const EvenementRecord* ev, bool screen) {
  for (int32_t k = DebutAccord(staff, n);; ++k) {
    const EvenementRecord* e = k == n ? ev : EvenementPartie(staff, k);
    if (e == nullptr) break;
    CollecteFiguresNote(staff, x, k, e, screen);
    // The chain is followed through the staff's own event, even for note n, whose figure comes
    // from the copy passed in.
    const EvenementRecord* chaine = EvenementPartie(staff, k);
    if (chaine == nullptr || (chaine->flags & EvtChaine) == 0) break;
  }
}

// A text's width in the list's units: the port's for the screen, scaled to the score's
// resolution for the view.
float LargeurFigure(PorteeHandle staff, const char* text, bool screen) {
  // CStringWidth measures with the style now in the port, so the figure's style must be set before
  // this call. For the view, 20 at a zoom resolution of 144 and a score resolution of 72 becomes
  // 10.
  float w = static_cast<float>(CStringWidth(text));
  if (!screen && GetZoomResolution() > 0 && (*staff)->score != nullptr)
    w = w * static_cast<float>((*(*staff)->score)->resolutionH) / static_cast<float>(GetZoomResolution());
  return w;
}

void StyleFigure(PorteeHandle staff, TablatureRecord** r, const FigureAccordeon& f) {
  if (f.noteAccord) {
    SetStyleDessinTablature2(staff, &f.ev);
    TextSize(DocToScreenF(TailleTexte(r)));
  } else {
    StyleFigures(staff, r, &f.ev);
  }
}

// One figure at x: its separator when it follows another on its line, its number, a pull
// underlined when rows have lines of their own.
void DessineFigureAccordeon(TablatureRecord** r, const FigureAccordeon& f, const char* separateur, float x,
                            float xNombre) {
  FontInfo fi{};
  GetFontInfo(&fi);
  // The figure's y is the bottom of its cell; the font's descent is taken off to find the
  // baseline. The font information must therefore be read after the style is set.
  const float base = f.y - static_cast<float>(fi.descent) - 1;
  if (separateur[0] != 0) TexteTablature(x, base, separateur);
  char t[16];
  TexteFigureAccordeon(r, f.ev, t);
  TexteTablature(xNombre, base, t);
  // In the display by direction the line itself tells the pull, so no underline is drawn there. A
  // question mark is never underlined.
  if (Donnees(r)->IsDisplayModePushPull == 0 && f.tire && APosition(f.ev)) {
    const RectF trait{xNombre, base + 1, xNombre + static_cast<float>(CStringWidth(t)),
                      base + 1 + std::max(1.0f, DocToScreenF(0.75f))};
    IxelPaintRectF(&trait);
  }
}

}  // namespace

// Also brings the list back to a known empty state after DessineFiguresAccordeon has moved its
// contents out.
void ResetFiguresAccordeon() {
  gFiguresAccordeon.figures.clear();
  gFiguresAccordeon.figures.shrink_to_fit();
  gFiguresAccordeon.dernierX = -1;
}

// Chord entries of one note's object slot have no place in the model: a chord is a chain of
// notes, each of which is collected as a main figure of its own.
void CollecteFiguresNote(PorteeHandle staff, float x, int32_t n, const EvenementRecord* ev, bool screen) {
  TablatureRecord** r = Record(staff);
  if (r == nullptr || ev == nullptr || ev->pitch < 0) return;
  MetriquesAccordeon(staff);
  FigureAccordeon f{};
  f.n = n;
  f.ev = *ev;
  f.x = x;
  f.tire = Tire(*ev);
  f.ligne = LigneEvenementAccordeon(r, *ev);
  f.y = HautBande(staff, r, !screen) + static_cast<float>(f.ligne + 1) * Espacement(r, !screen);
  f.rangee = APosition(*ev) ? RangeeEvenement(*ev) & 0x0F : LignesAccordeon(r) - 1;
  f.bouton = BoutonEvenement(*ev);
  f.ecran = screen;
  // -1 marks the main figure of a note, which is the kind DessineFiguresAccordeon looks for when
  // asked for note n.
  f.entree = -1;
  gFiguresAccordeon.figures.push_back(f);
}

// Order within the band: by x, and at one x the figures not of the second genre first, then chord
// entries before the main figure, then rising button numbers. The drawing loop needs the figures
// of one x next to each other, and the notes of a chord are collected with the very same x.
bool ComparFiguresAccordeon(const FigureAccordeon& a, const FigureAccordeon& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.secondGenre != b.secondGenre) return !a.secondGenre;
  if (a.noteAccord != b.noteAccord) return a.noteAccord;
  if (a.bouton != b.bouton) return a.bouton < b.bouton;
  return a.entree < b.entree;
}

// Lays out the collected figures and returns how far the number of note n lies from the chord's x,
// with its width in the output. A negative n draws every screen figure and returns 0. The list is
// used up by the call, so it must be collected again before the next one.
int32_t DessineFiguresAccordeon(PorteeHandle staff, int32_t n, int32_t* width, bool draw) {
  if (width != nullptr) *width = 0;
  // The list is taken and reset before the first return, so no figures are left behind for the
  // next note, even when the staff has no accordion data.
  std::vector<FigureAccordeon> figures = std::move(gFiguresAccordeon.figures);
  ResetFiguresAccordeon();
  TablatureRecord** r = Record(staff);
  if (r == nullptr || figures.empty()) return 0;
  // The stable sort keeps the collecting order for figures that compare equal.
  std::stable_sort(figures.begin(), figures.end(), ComparFiguresAccordeon);
  const int32_t lignes = std::max(LignesAccordeon(r), 1);
  for (size_t i = 0; i < figures.size();) {
    size_t j = i;
    while (j < figures.size() && figures[j].x == figures[i].x) ++j;
    // A cursor per line, reset for each group of one x.
    std::vector<float> fin(static_cast<size_t>(lignes), 0);
    std::vector<bool> commence(static_cast<size_t>(lignes), false);
    for (size_t k = i; k < j; ++k) {
      const FigureAccordeon& f = figures[k];
      const size_t ligne = static_cast<size_t>(std::clamp(f.ligne, 0, lignes - 1));
      StyleFigure(staff, r, f);
      const bool premier = !commence[ligne];
      float debut = fin[ligne];
      if (premier) {
        // The first figure of a line starts further left by the width of one sample entry, "8.",
        // for each chord entry ahead of it. This puts the main number near the chord's x.
        int32_t accords = 0;
        for (size_t m = k; m < j && figures[m].noteAccord; ++m)
          if (figures[m].ligne == f.ligne) ++accords;
        debut = f.x - static_cast<float>(accords) * LargeurFigure(staff, "8.", f.ecran);
      }
      const char* separateur = premier ? "" : (f.noteAccord ? "." : ",");
      char t[16];
      TexteFigureAccordeon(r, f.ev, t);
      // Figures on the same line follow each other with a separator. With numbers 6 wide and a
      // comma 3 wide, the second starts 9 to the right of the chord's x, and 9 is what the call
      // returns for it.
      const float xNombre = debut + LargeurFigure(staff, separateur, f.ecran);
      const float largeur = LargeurFigure(staff, t, f.ecran);
      const bool demande = f.n == n && f.entree < 0;
      // Only the requested figure is drawn, but those before it are still measured, because its
      // place depends on their widths.
      if (draw && f.ecran && (demande || n < 0)) {
        DessineFigureAccordeon(r, f, separateur, debut, xNombre);
        gFiguresAccordeon.dernierX = xNombre + largeur;
      }
      if (demande) {
        // Once the requested figure is laid out the rest do not matter. Its width is rounded to
        // the nearest unit.
        if (width != nullptr) *width = static_cast<int32_t>(largeur + 0.5f);
        return static_cast<int32_t>(xNombre - f.x);
      }
      fin[ligne] = xNombre + largeur;
      commence[ligne] = true;
    }
    i = j;
  }
  return 0;
}

namespace {

// Slot 2 (staff, area, clip, band top, left edge): the L + 1 borders of the band's cells, grey.
intptr_t OpLignes(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const Rect* area = reinterpret_cast<const Rect*>(a1);
  const Rect* clip = reinterpret_cast<const Rect*>(a2);
  if (r == nullptr || area == nullptr) return 0;
  MetriquesAccordeon(staff);
  // The metrics above are still refreshed for a band whose lines are switched off.
  if (Donnees(r)->IsDisplayLines == 0) return 0;
  // The clip rectangle, when given, sets the horizontal extent; the heights come from the band's
  // top and the line height.
  const Rect bande = clip != nullptr ? *clip : *area;
  const float e = (*r)->screenScale, y0 = static_cast<float>(a3);
  const float epaisseur = std::max(1.0f, DocToScreenF(0.5f));
  RGBColor avant{};
  GetForeColor(&avant);
  const RGBColor gris{0xC000, 0xC000, 0xC000};
  RGBForeColor(&gris);
  if (bande.right > bande.left)
    for (int32_t k = 0; k <= LignesAccordeon(r); ++k) {
      const float y = y0 + static_cast<float>(k) * e;
      const RectF l{static_cast<float>(bande.left), y, static_cast<float>(bande.right), y + epaisseur};
      IxelPaintRectF(&l);
    }
  // The pen colour is put back, since what is drawn next uses the same port.
  RGBForeColor(&avant);
  return 0;
}

// Slot 0 (staff, header area, time, band top, with time signature): at the score's start, the
// push and pull labels or the row names beside the band's lines.
intptr_t OpEntete(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const Rect* area = reinterpret_cast<const Rect*>(a1);
  // The names appear only at time 0, the start of the score.
  if (r == nullptr || area == nullptr || a2 != 0) return 0;
  MetriquesAccordeon(staff);
  const DonneesAccordeon* d = Donnees(r);
  const int32_t lignes = LignesAccordeon(r);
  RGBColor avant{};
  GetForeColor(&avant);
  SetStyleDessinTablature3(staff);
  const int16_t taille = (*r)->styles[2].size;
  // The label size does not fall below 6 points, whatever the style says.
  TextSize(DocToScreenF(taille > 6 ? taille : 6));
  FontInfo fi{};
  GetFontInfo(&fi);
  const float e = (*r)->screenScale, y0 = static_cast<float>(a3);
  const float x = static_cast<float>(area->left) + 2;
  for (int32_t k = 0; k < lignes; ++k) {
    char nom[33] = {};
    if (d->IsDisplayModePushPull == 1) std::memcpy(nom, k == 0 ? d->definition.LibPousse : d->definition.LibTire, 31);
    else std::memcpy(nom, d->definition.NomRangee[std::clamp(lignes - 1 - k, 0, 2)], 31);
    TexteTablature(x, y0 + static_cast<float>(k + 1) * e - static_cast<float>(fi.descent) - 1, nom);
  }
  RGBForeColor(&avant);
  TextFace(0);
  return 0;
}

// Slot 3 (staff, measure, x, top, bottom): a bar line across the band.
intptr_t OpBarre(intptr_t a0, intptr_t, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const GraphicSetup* g = GetGraphicSetupCourant();
  if (r == nullptr || g == nullptr || Donnees(r)->IsDisplayLines == 0 || (*staff)->hidden) return 0;
  float haut = static_cast<float>(a3), bas = static_cast<float>(a4);
  // Equal top and bottom mean that no height was given, and the bar then spans the whole band.
  if (a3 == a4) {
    haut = HautBande(staff, r, false);
    bas = haut + static_cast<float>((*r)->screenValue);
  }
  const int16_t trait = g->StaffLineThickNess;
  // The staff line setting counts quarters of a unit: 4 gives a bar 1 unit wide before the zoom.
  // It is at least one pixel.
  const float w = std::max(1.0f, DocToScreenF(static_cast<float>(trait > 0 ? trait : 1) * 0.25f));
  const RGBColor gris{0xC000, 0xC000, 0xC000};
  PeintBarreTablature(staff, r, &gris, static_cast<float>(a2), haut, bas + 1, w);
  return 0;
}

// Slot 4 (staff, x, measure x, n, event, link): the note's figure, laid out among its chord's
// figures, then the note's marks.
intptr_t OpEvenement(intptr_t a0, intptr_t a1, intptr_t, intptr_t a3, intptr_t a4, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(a4);
  if (r == nullptr || ev == nullptr || ev->pitch < 0) return 0;
  // The positions must be current before the figures are collected, because the line and the
  // number both come from them.
  if ((*r)->upToDate == 0) AssigneBoutonsPortee(staff);
  const int32_t n = static_cast<int32_t>(a3);
  RGBColor avant{};
  GetForeColor(&avant);
  ResetFiguresAccordeon();
  // The whole chord is collected although one figure is drawn, since the notes that share its line
  // push it to the right.
  CollecteAccord(staff, static_cast<float>(a1), n, ev, true);
  int32_t largeur = 0;
  const int32_t dx = DessineFiguresAccordeon(staff, n, &largeur, true);
  RGBForeColor(&avant);
  // The line for the marks comes from the staff's own event, as the one passed in may be a copy;
  // that copy serves only when the staff has none at n.
  const EvenementRecord* place = EvenementPartie(staff, n);
  const int32_t ligne = LigneEvenementAccordeon(r, place != nullptr ? *place : *ev);
  const float haut = HautBande(staff, r, false), esp = (*r)->screenScale;
  // The marks get the figure's real x, shifted by dx, and the middle of its line.
  MarquesSymbole(staff, n, ev, true, ev->objectSlot, static_cast<float>(a1 + dx),
                 haut + static_cast<float>(ligne) * esp + esp / 2);
  return 0;
}

// The y of a note's figure: the middle of its line's cell; for a rest, one staff space below the
// band's top.
int32_t YFigure(PorteeHandle staff, const EvenementRecord* ev, bool view) {
  TablatureRecord** r = Record(staff);
  if (r == nullptr || ev == nullptr) return 0;
  const float haut = HautBande(staff, r, view), e = Espacement(r, view);
  // An unplaced note is treated here like a rest.
  if (ev->pitch < 0 || !APosition(*ev)) {
    float interligne = InterlignePortee(*staff);
    // The staff space is in screen units, so for the view it is scaled by the score's resolution
    // over the zoom's.
    if (view && GetZoomResolution() > 0)
      interligne = interligne * static_cast<float>((*(*staff)->score)->resolutionH) / static_cast<float>(GetZoomResolution());
    return static_cast<int32_t>(haut + interligne);
  }
  return static_cast<int32_t>(haut + static_cast<float>(LigneEvenementAccordeon(r, *ev) + 1) * e - e / 2 + 0.5f);
}

// Slot 14 (staff, point, new event, styled): the button a click would enter, drawn on the line
// under the pointer: in push and pull display followed by one apostrophe per palette row, in a
// line per row underlined for a pull. -1 for a rest or off the band's lines.
intptr_t OpRetourSaisie(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(a2);
  if (r == nullptr || ev == nullptr || ev->pitch < 0 || (*r)->pointScale <= 0) return -1;
  MetriquesAccordeon(staff);
  const DonneesAccordeon* d = Donnees(r);
  const float haut = HautBande(staff, r, true), e = (*r)->pointScale;
  const float v = (static_cast<float>(YPointTablature(a1)) - haut) / e;
  const int32_t ligne = static_cast<int32_t>(v);
  if (v < 0 || ligne >= LignesAccordeon(r)) return -1;
  const uint8_t rangee = static_cast<uint8_t>(std::max<int16_t>(GetPosCordeTablature(), 0));
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", GetPosCaseTablature());
  // By direction, the line under the pointer decides between push and pull, as it will in
  // NoteDePositionVerticale. By rows, the palette's bit does.
  const bool tire = d->IsDisplayModePushPull == 1 ? ligne == 1 : (rangee & 0x10) != 0;
  if (d->IsDisplayModePushPull == 1)
    for (int32_t k = 0; k < std::min(rangee & 0x0F, 2); ++k) std::strncat(texte, "'", sizeof texte - std::strlen(texte) - 1);
  RGBColor avant{};
  GetForeColor(&avant);
  StyleFigures(staff, r, nullptr);
  FontInfo fi{};
  GetFontInfo(&fi);
  const float x = static_cast<float>(XPointTablature(a1));
  const float base = haut + static_cast<float>(ligne + 1) * e - static_cast<float>(fi.descent);
  TexteTablature(x, base, texte);
  if (d->IsDisplayModePushPull == 0 && tire) {
    const RectF trait{x - 2, base + 5, x + 5, base + 6};
    IxelPaintRectF(&trait);
  }
  RGBForeColor(&avant);
  TextFace(0);
  return ligne;
}

intptr_t OpMetriques(intptr_t a0, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  TablatureRecord** r = Record(S(a0));
  // The layout assigns the buttons when they are stale, before anything is measured or drawn from
  // them.
  if (r != nullptr && (*r)->upToDate == 0) AssigneBoutonsPortee(S(a0));
  return MetriquesAccordeon(S(a0));
}

// Only measures: unlike the layout slot, it does not assign buttons.
intptr_t OpHauteur(intptr_t a0, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  return MetriquesAccordeon(S(a0));
}

// Assigns again even when the record is marked as up to date.
intptr_t OpAssigne(intptr_t a0, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  AssigneBoutonsPortee(S(a0));
  return 0;
}

}  // namespace

// Enters the note under a click. The line gives the row or the direction, depending on the
// display, and the palette gives the rest. The palette's row is updated even when the position has
// no note and the result is -1; the event changes only if there is a pitch.
int32_t NoteDePositionVerticale(PorteeHandle staff, intptr_t point, EvenementRecord* ev) {
  TablatureRecord** r = Record(staff);
  if (r == nullptr || (*r)->pointScale <= 0) return -1;
  MetriquesAccordeon(staff);
  const DonneesAccordeon* d = Donnees(r);
  const float v = (static_cast<float>(YPointTablature(point)) - HautBande(staff, r, true)) / (*r)->pointScale;
  const int32_t ligne = static_cast<int32_t>(v);
  uint8_t rangee = static_cast<uint8_t>(GetPosCordeTablature());
  // A palette row that the definition lacks becomes row 0, with the pull bit kept.
  if ((rangee & 0x0F) >= Rangees(d->definition)) rangee &= 0x10;
  if (d->IsDisplayModePushPull == 0) {
    const int32_t r0 = Rangees(d->definition) - 1 - ligne;
    if (v < 0 || r0 < 0) return -1;
    rangee = static_cast<uint8_t>((rangee & 0x10) | r0);
  } else {
    if (ligne > 1) return -1;
    // The second line of the band, where v reaches 1, is the pull.
    rangee = static_cast<uint8_t>((rangee & 0x0F) | (v >= 1 ? 0x10 : 0));
  }
  SetCordeCaseTablature(rangee);
  // A palette button outside the definition's columns (the fretted palette's fret) starts at
  // its first column.
  const int16_t base = BaseAccordeon(&d->definition);
  if (GetPosCaseTablature() < base || GetPosCaseTablature() > base + 15) SetPosCaseTablature(base);
  const uint8_t bouton = static_cast<uint8_t>(GetPosCaseTablature());
  const int32_t p = NoteDePositionDefinition(&d->definition, rangee, bouton);
  if (p >= 0 && ev != nullptr) {
    ev->pitch = static_cast<int8_t>(p);
    SetPositionEvenement(ev, bouton, rangee);
  }
  return p;
}

namespace {

intptr_t OpSaisie(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t, intptr_t, intptr_t) {
  return NoteDePositionVerticale(S(a0), a1, reinterpret_cast<EvenementRecord*>(a2));
}

// The band's rectangle in view or screen units. It needs a staff that Record accepts, and the
// metrics come first because the bottom edge uses the heights they compute.
void Zone(PorteeHandle staff, bool view, int32_t* l, int32_t* rt, int32_t* t, int32_t* b) {
  TablatureRecord** r = Record(staff);
  MetriquesAccordeon(staff);
  *l = view ? (*staff)->metriquesVue.bande.left : (*staff)->frame.left;
  *rt = view ? (*staff)->metriquesVue.bande.right : (*staff)->frame.right;
  *t = static_cast<int32_t>(HautBande(staff, r, view));
  *b = *t + (view ? (*r)->pointValue : (*r)->screenValue);
}

// (staff, button byte, row byte): the pitch of a position.
intptr_t OpNotePosition(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t, intptr_t, intptr_t) {
  // The slot passes the button and then the row, while NoteDePosition takes the row first, hence
  // the crossed arguments.
  return NoteDePosition(S(a0), static_cast<uint8_t>(a2), static_cast<uint8_t>(a1));
}

// (staff, n, row byte out, button byte out): the first position of event n's pitch.
intptr_t OpPremierePosition(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t, intptr_t, intptr_t) {
  const EvenementRecord* ev = EvenementPartie(S(a0), static_cast<int32_t>(a1));
  // Both outputs are written in every case. For a rest or a pitch without a button they hold 255,
  // which the caller reads as -1 in a signed byte.
  uint8_t rangee = 255, bouton = 255;
  const int32_t p = ev != nullptr && ev->pitch >= 0 ? PremierePosition(S(a0), ev->pitch, &rangee, &bouton) : -1;
  if (a2 != 0) *reinterpret_cast<int8_t*>(a2) = static_cast<int8_t>(rangee);
  if (a3 != 0) *reinterpret_cast<int8_t*>(a3) = static_cast<int8_t>(bouton);
  return p >= 0;
}

// (units, staff, event, mark, x, y): a technique mark's anchor from the figure's cell.
intptr_t OpPlaceMarque(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t) {
  PorteeHandle staff = S(a1);
  TablatureRecord** r = Record(staff);
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(a2);
  const MarqueRecord* mark = reinterpret_cast<const MarqueRecord*>(a3);
  int32_t* x = reinterpret_cast<int32_t*>(a4);
  int32_t* y = reinterpret_cast<int32_t*>(a5);
  if (r == nullptr || mark == nullptr || x == nullptr || y == nullptr) return 0;
  // Units 0 are the view's; any other value means the screen. The lambda converts points to the
  // same units as the rest of the calculation.
  const bool view = a0 == 0;
  auto conv = [&](int32_t points) { return view ? PointsToViewUnits((*staff)->score, points) : DocToScreen(points); };
  char t[16] = "?";
  if (ev != nullptr) TexteFigureAccordeon(r, *ev, t);
  RGBColor avant{};
  GetForeColor(&avant);
  StyleFigures(staff, r, nullptr);
  // The width is measured in the figures' style, which has just been set for that purpose; the
  // colour it changed is put back afterwards.
  float w = static_cast<float>(CStringWidth(t));
  RGBForeColor(&avant);
  if (view && GetZoomResolution() > 0)
    w = w * static_cast<float>((*(*staff)->score)->resolutionH) / static_cast<float>(GetZoomResolution());
  const float e = Espacement(r, view), haut = HautBande(staff, r, view);
  const float h = static_cast<float>(view ? (*r)->pointValue : (*r)->screenValue);
  float fx = static_cast<float>(*x), fy = ev != nullptr ? static_cast<float>(YFigure(staff, ev, view)) : static_cast<float>(*y);
  int32_t dx = mark->XOffset + mark->XOffsetTablature, dy = mark->YOffsetTablature;
  // The origin picks the anchor: 0, 32, 64 and 96 start from the figure, 128 from the band's top
  // and 192 from its bottom. YOffset is subtracted, so a positive value raises the mark: for
  // origin 0 with YOffset 2 and YOffsetTablature 0, dy is -8 points.
  switch (mark->Origin) {
    case 0: fx += w / 2; fy -= e / 2; dy = mark->YOffsetTablature - mark->YOffset - 6; break;
    case 32: dx -= 8; dy = mark->YOffsetTablature - mark->YOffset; break;
    case 64: fx += w / 2; fy += e; dy = mark->YOffsetTablature - mark->YOffset; break;
    case 96: dx += 6; dy = mark->YOffsetTablature - mark->YOffset; break;
    case 128: fx += w / 2; fy = haut - e / 2 - static_cast<float>(conv(mark->YOffset)); break;
    case 192: fx += w / 2; fy = haut + h + e / 2 - static_cast<float>(conv(mark->YOffset)); break;
    default: break;
  }
  *x = static_cast<int32_t>(fx) + conv(dx);
  *y = static_cast<int32_t>(fy) + conv(dy);
  return 0;
}

// (staff, point, n or -1, 0, event): the position menu.
intptr_t OpMenu(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t a4, intptr_t, intptr_t) {
  return MenuPositionNote(S(a0), XPointTablature(a1), YPointTablature(a1), static_cast<int32_t>(a2),
                          reinterpret_cast<EvenementRecord*>(a4));
}

// (staff, button, row byte, new button, new row byte): 1 when both go the same bellows way.
intptr_t OpMemeSens(intptr_t, intptr_t, intptr_t a2, intptr_t, intptr_t a4, intptr_t, intptr_t) {
  // Only bit 0x10 of the two row bytes is compared, so the rows may differ: 0x01 and 0x02 agree,
  // 0x01 and 0x11 do not.
  return ((a2 ^ a4) & 0x10) == 0 ? 1 : 0;
}

// Slot 13 (staff, n, int32_t* width out): note n's figure offset from its chord's x, in view units.
intptr_t OpPlaceFigures(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  const int32_t n = static_cast<int32_t>(a1);
  const EvenementRecord* ev = EvenementPartie(staff, n);
  // The width is cleared first, so it is defined even when the call stops early.
  if (a2 != 0) *reinterpret_cast<int32_t*>(a2) = 0;
  if (Record(staff) == nullptr || ev == nullptr) return 0;
  RGBColor avant{};
  GetForeColor(&avant);
  ResetFiguresAccordeon();
  // With x at 0 the result is the offset alone. Nothing is drawn, and the widths are measured in
  // view units.
  CollecteAccord(staff, 0, n, ev, false);
  int32_t w = 0;
  const int32_t dx = DessineFiguresAccordeon(staff, n, &w, false);
  RGBForeColor(&avant);
  if (a2 != 0) *reinterpret_cast<int32_t*>(a2) = w;
  return dx;
}

// A constant, because it is the template argument from which InstalleSlotsGenre fills its slots.
constexpr GenreTablature kGenreAccordeon{Record, Zone, YFigure, DialogueReglagesAccordeon};

}  // namespace

// Least form: slots 1, 5, 20 (figure rectangles) and 25 are not installed; rests show no value
//   symbol (nor in the entry's feedback).
void InstalleOpsAccordeon(PorteeHandle staff) {
  TablatureRecord** r = Record(staff);
  if (r == nullptr) return;
  OpTablature* s = (*r)->ops.slots;
  // All slots are cleared first, so that none from another kind of tablature stays behind.
  for (int k = 0; k < NbOpsTablature; ++k) s[k] = nullptr;
  s[OpTabEntete] = OpEntete;
  s[OpTabLignes] = OpLignes;
  s[OpTabBarres] = OpBarre;
  s[OpTabDessineEvenement] = OpEvenement;
  s[OpTabMiseEnPage] = OpMetriques;
  s[OpTabHauteurEcran] = OpHauteur;
  s[OpTabDoigtes] = OpAssigne;
  s[OpTabSaisie] = OpSaisie;
  s[OpTabMenuCase] = OpMenu;
  s[OpTabRetourSaisie] = OpRetourSaisie;
  InstalleSlotsGenre<kGenreAccordeon>(s);
  s[OpTabDecalageX] = OpPlaceFigures;
  // The accordion's own entries follow the shared installers, so they win wherever both set the
  // same slot.
  InstalleSlotsCasePalette(s);
  s[OpTabHauteur] = OpNotePosition;
  s[OpTabOctets] = OpPremierePosition;
  s[OpTabPlaceMarque] = OpPlaceMarque;
  s[OpTabAccepteAccord] = OpMemeSens;
}

void InstallePartieAccordeon(PorteeHandle staff) {
  if (Record(staff) == nullptr) return;
  InstalleOpsAccordeon(staff);
  MetriquesAccordeon(staff);
}

namespace {

// The staff's chord line names the left-hand buttons played, one per bar, under the left
// hand's label.
void LigneAccordsAccordeon(PorteeHandle staff, const DefinitionAccordeon* definition) {
  ReglagesFichierPortee& f = (*staff)->fichier;
  f.IsChord = 1, f.IsAutoChord = 1, f.IsComputeInvertChords = 0;
  f.AutoChordNumberOfNotes = 5, f.AutoChordComputationMode = 2, f.IsAutoChordOnePerBar = 1;
  f.IsDrawChordName = 1, f.IsChordFrame = 1, f.HeldChords = 1, f.ChordFrequencyType = 2;
  // Links the chord line to the staff's own instrument.
  f.ParamAccords5 = (*staff)->instrumentIndex;
  // The title in the interface's encoding; the model's texts are stored in the file's.
  char titre[3 * sizeof definition->LibMainGauche + 1];
  // The label may fill its field without a terminator, so its length is bounded by the field. The
  // buffer is three times as large because the conversion may lengthen the text in place.
  const size_t n = strnlen(definition->LibMainGauche, sizeof definition->LibMainGauche);
  std::memcpy(titre, definition->LibMainGauche, n);
  titre[n] = 0;
  ConvertitChaineInterface(titre);
  StrCopyN(f.ChordTitle, titre, static_cast<int32_t>(sizeof f.ChordTitle));
  // The room above the staff for the chord line: 40 points at the current zoom and the part's
  // band offset.
  TablatureRecord** r = Record(staff);
  // The offset is added only if the staff has accordion data.
  SetYLigneAccords(staff, DocToScreen(40) + (r != nullptr ? (*r)->screenExtra : 0));
  MajLigneAccordsPortee(staff);
  RazEditionPortee(staff);
}

}  // namespace

// Prepares a staff for accordion tablature. It may be called again on the same staff: a row count
// of 0 marks a definition never filled, and only then are the defaults and the chord line set.
void InstalleRappelsAccordeon(PorteeHandle staff) {
  TablatureRecord** r = Record(staff);
  if (r == nullptr) return;
  // The record is asked again for a staff that has one: only a new one takes the defaults.
  if (Donnees(r)->definition.NbRangeesMainDroite == 0) {
    // The built-in values go in first. The user's file then replaces the definition alone, and
    // only if it could be read, so the other settings keep their initial values.
    InitPartieAccordeon(*r);
    DefinitionAccordeon modele{};
    if (LitAccordeonDef(&modele)) Donnees(r)->definition = modele;
    LigneAccordsAccordeon(staff, &Donnees(r)->definition);
  }
  InstallePartieAccordeon(staff);
  (*r)->upToDate = 0;
  // The score is laid out again only when the band changed the height of the staff.
  if (AjusteHauteurPortee(staff) != 0) InvalideCalculsPartition((*staff)->score, RecalculHorizontal);
}

void ChargeDefAccordeon(TablatureRecord** part) { LitDefautsAccordeon(part); }

// Wipes the definition and sets the part back to its initial state. The record itself is not freed
// here.
void LibereDonneesAccordeon(TablatureRecord** part) {
  if (part == nullptr || *part == nullptr || DonneesAccordeonPartie(*part) == nullptr) return;
  std::memset(&DonneesAccordeonPartie(*part)->definition, 0, sizeof(DefinitionAccordeon));
  InitPartieAccordeon(*part);
}

// ---- The user's default part

bool LitDefautsAccordeon(TablatureRecord** part) {
  return LitDefautsGenreTablature(part, kFichierDefauts, "LitDefautsAccordeon", PartieAccordeon, PartieAccordeon, -1);
}

bool EcritDefautsAccordeon(PorteeHandle staff) {
  if (Record(staff) == nullptr) return false;
  // The staff is written from inside the callback, so it must stay valid until the call returns.
  return EcritDefautsGenreTablature(kFichierDefauts, "EcritDefautsAccordeon", [staff] { WriteTablaturePortee(staff); });
}
