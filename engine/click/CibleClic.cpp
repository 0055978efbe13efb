/*
 * Works out what lies under a mouse point and describes it in one CibleClic, whose kind number
 * tells the caller what a click there would act on. The search first picks the pane and its window
 * item; in the score area it tries the ruler, bands, handles and header column before turning to
 * the staves. On a staff the kind starts at 9, meaning nothing found yet, and most later tests run
 * only while it is still 9, so their order is their priority. CibleClicDecisive then tells whether
 * the result stands or whether another staff or pass should be tried. The drawing port, mirror
 * entry and Shift state changed for the search are put back before it returns.
 */
#include "engine/click/CibleClic.h"
#include "engine/click/OutilGraphique.h"

#include <cstring>
#include <initializer_list>

#include "engine/dynamics/Dynamics.h"
#include "engine/accompanimentband/BandeAccompagnements.h"
#include "engine/rhythmband/BandeRythmes.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/playback/SelectionFX.h"
#include "engine/links/ScoreLinks.h"
#include "engine/markediting/EditionMarques.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/NomsPorteesPage.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/PaletteMicroIcones.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Panes.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CompteurLecture.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/RegleMesures.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/links/Hampes.h"
#include "engine/tools/pianoroll/DessinPianoRoll.h"
#include "engine/playback/EffetsFX.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/Groupes.h"
#include "engine/score/SaisieCourante.h"
#include "engine/stafftypes/AmbitusPianoRoll.h"
#include "engine/stafftypes/EditionGregorienne.h"
#include "engine/stafftypes/EntetesPortees.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/LignesTexte.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/tools/SymbolesAuPoint.h"
#include "engine/score/Partition.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/tools/page/PoigneesPage.h"
#include "engine/tools/settings/MarquesReglages.h"
#include "engine/tools/settings/Nolets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelInputState.h"

using acces_evenements::Evts;

namespace {

// What every test of one search reads.
struct Contexte {
  int16_t mode;
  bool pageView;
  bool secondButton;
};

// Indices start at -1 because 0 is a valid symbol, line or bar; everything else is zeroed, and
// kind 0 means that nothing was found.
void Vide(CibleClic* cible, int32_t windowPoint) {
  *cible = CibleClic{};
  cible->windowPoint = windowPoint;
  cible->layoutEntry = -1;
  cible->symbolIndex = -1;
  cible->textLineIndex = -1;
  cible->barActionIndex = -1;
  cible->linkIndex = -1;
}

bool BoutonSecondaire() { return (QueryMouseButtons() & 2) != 0; }

int16_t Kind(PorteeHandle staff) { return static_cast<int16_t>((*staff)->kind); }
bool EstPianoRoll(PorteeHandle staff) { return Kind(staff) == TypePorteePianoRoll; }
bool EstBatterie(PorteeHandle staff) { return Kind(staff) == TypePorteeBatterie; }
bool EstAudio(PorteeHandle staff) { return Kind(staff) == TypePorteeAudio; }
bool EstType3(PorteeHandle staff) { return Kind(staff) == TypePorteeType3; }

// The header-icon rows a staff's kind gives: its line count (5 on the plain kinds).
int16_t NombreIconesEntete(PorteeHandle staff) { return (*staff)->lineCount; }

// The zoom tool's kind from the modifier keys.
uint32_t GenreZoom(const Contexte& c) {
  // The tests rank the keys: Command wins over Shift or the second button, which win over Option.
  // Command with Shift gives 14, Shift with Option 12.
  if (IsCommandDown()) return 14;
  if (IsShiftDown() || c.secondButton) return 12;
  return IsOptionDown() ? 13 : 11;
}

// The page view's staff spacing handles.
bool CibleEspacementPage(DocumentPartition* doc, const Contexte& c, int32_t windowPoint, CibleClic* cible) {
  int16_t code = 0;
  if (!c.pageView || !SurvolEspacement(doc, windowPoint, &code)) return false;
  // Codes 29 and 30 share kind 61, codes 6 and 7 share kind 60, and every other code gives 59.
  cible->kind = code == 29 || code == 30 ? 61 : code == 6 || code == 7 ? 60 : 59;
  return true;
}

// The page view's layout handles.
bool CiblePoigneesPage(DocumentPartition* doc, const Contexte& c, int32_t windowPoint, CibleClic* cible) {
  bool option = false;
  if (!c.pageView || !SurvolPoigneePage(doc, windowPoint, &option)) return false;
  cible->kind = option ? 58 : 57;
  return true;
}

// The ruler band: its end-space and notes-start handles (87), a bar's right edge (88), a bar
// (85, 89 in edit mode 5, the bar as secondary index), then the play-position box (56).
bool CibleRegle(DocumentPartition* doc, const Contexte& c, Point local, CibleClic* cible) {
  int32_t bar = -1;
  // Handles and bar edges are tested before the bars, because they lie within reach of a bar that
  // would otherwise take the click.
  if (PointSurPoigneeRegle(doc, local)) {
    cible->kind = 87;
  } else if (PointSurBordMesure(doc, local)) {
    cible->kind = 88;
  } else if (PtDansRegle(doc, local, &bar)) {
    cible->kind = c.mode == 5 ? 89 : 85;
    cible->secondaryIndex = static_cast<int16_t>(bar);
  } else if ((c.pageView || HauteurRegle(doc) > 0) && PointDansCompteurLecture(doc, local)) {
    // The score view shows the counter in its ruler: a hidden ruler leaves the bands its place.
    cible->kind = 56;
  }
  // This relies on the kind being 0 on entry, as Vide leaves it; a kind left by an earlier test
  // would read as a hit on the ruler.
  return cible->kind != 0;
}

// The accompaniments band: its resize grip, its header column, its rows.
bool CibleBandeAccompagnements(DocumentPartition* doc, int32_t windowPoint, CibleClic* cible) {
  // The grip comes first so that it stays reachable where it meets the header or the rows.
  if (EstSurPoigneeBandeAccompagnements(doc, windowPoint)) {
    cible->kind = 107;
  } else if (EstSurEtiquetteBandeAccompagnements(doc, windowPoint)) {
    cible->kind = 106;
  } else if (EstSurLignesBandeAccompagnements(doc, windowPoint)) {
    cible->kind = 108;
    // Only the rows carry a sub-kind, taken from the cursor that the band itself would show at
    // this point.
    cible->bandSubKind = CurseurMatriceAccompagnements(doc, windowPoint);
  } else {
    return false;
  }
  return true;
}

// The rhythm band: its resize grip, its header column, its rows.
// The chord grid's band: its header column (113), else its cells (114 in edit mode 5, 115 in
// edit mode 2, else 112).
bool CibleBandeGrille(DocumentPartition* doc, int32_t windowPoint, CibleClic* cible) {
  const Point p = UnpackPoint(windowPoint);
  if (!ClicGrilleAccords(doc, p) && !ClicEnteteGrille(doc, p)) {
    // The menu button and the title stand left of the cells, from the score area's left.
    Rect cellules{}, zone{};
    RectGrilleAccords(doc, &cellules);
    ZonePartition(doc, 15, &zone);
    // The strip runs from the left of the score area to the left of the cells, at the height of
    // the cells.
    const Rect entete{cellules.top, zone.left, cellules.bottom, cellules.left};
    // This strip is built from plain rectangles that say nothing about visibility, so the
    // displayed flag and the view are checked here.
    if (!doc->fichier.IsChordGridDisplayed || IsDocVueMode1(doc) || !PtInRect(p, &entete)) return false;
    cible->kind = 113;
    return true;
  }
  // One of the two click tests succeeded to get here, so a point off the cells can only be on the
  // header.
  if (!ClicGrilleAccords(doc, p)) {
    cible->kind = 113;
    return true;
  }
  const int16_t mode = RappelsSouris().modeEdition();
  cible->kind = mode == 5 ? 114 : mode == 2 ? 115 : 112;
  return true;
}

bool CibleBandeRythmes(DocumentPartition* doc, int32_t windowPoint, CibleClic* cible) {
  // Same ranking as the accompaniments band: grip, then header, then rows with their sub-kind.
  if (EstSurPoigneeBandeRythmes(doc, windowPoint)) {
    cible->kind = 110;
  } else if (EstSurEtiquetteBandeRythmes(doc, windowPoint)) {
    cible->kind = 109;
  } else if (EstSurLignesBandeRythmes(doc, windowPoint)) {
    cible->kind = 111;
    cible->bandSubKind = GetCurseurBandeRythmes(doc, windowPoint);
  } else {
    return false;
  }
  return true;
}

// A staff name label of the page view: 102 with Option (its rotation handle), else 101.
bool CibleNomPage(DocumentPartition* doc, const Contexte& c, int32_t windowPoint, CibleClic* cible) {
  int16_t index = -1, item = -1;
  bool option = false;
  Rect zone{};
  if (!c.pageView || !TrouveNomPorteeAuPoint(doc, windowPoint, &index, &item, &option, &zone)) return false;
  PartitionHandle score = doc->currentScore;
  // The index is checked against the staff count before it is used to read the staff table.
  if (index < 0 || index >= (*score)->staffCount) return false;
  cible->staff = (*score)->staves[index];
  cible->kind = option ? 102 : 101;
  return true;
}

// The piano roll's keyboard (160) or micro-icon palette (161) under the point, with its staff;
// 0 when neither.
uint32_t CibleClavierPalette(DocumentPartition* doc, Point local, CibleClic* cible) {
  PorteeHandle staff = nullptr;
  uint32_t kind = 0;
  if (EstSurClavierPianoRoll(doc, local, &staff) && staff != nullptr)
    kind = 160;
  else if (EstSurPaletteMicroIcones(doc, local, &staff) && staff != nullptr)
    kind = 161;
  // The staff is written only on a hit, so a caller that gets 0 can go on with its own staff.
  if (kind != 0) cible->staff = staff;
  return kind;
}

// The staff header column of the scrolled view: the icon strip, then the names.
bool CibleEntete(DocumentPartition* doc, const Contexte& c, Point local, CibleClic* cible) {
  PartitionHandle score = doc->currentScore;
  if (c.pageView) return false;
  const int32_t d = local.h - doc->rectVue.left;
  const int32_t icones = LargeurBandeIcones();
  // The column is the icon strip plus the widest header. With a strip of 20 and a header of 80, a
  // distance of 50 falls on the names and 100 is already outside.
  if (d < 0 || d >= icones + (*score)->widestHeader) return false;
  const int16_t n = GetIndexPorteeAtY(score, local.v);
  if (n < 0 || n >= (*score)->staffCount) return false;
  PorteeHandle staff = (*score)->staves[n];
  cible->secondaryIndex = n;
  if (d < icones) {
    Rect r{};
    GetRectEntetePortee(doc, staff, false, &r);
    int32_t row = (local.v - r.top) / HauteurIconeEntete();
    // Drum and audio staves have no first icon row: their top row counts as row 1 and gives kind
    // 117.
    if (Kind(staff) == TypePorteeBatterie || EstAudio(staff)) ++row;
    PorteeHandle reference = GetPorteeReferenceGroupe(score, staff);
    // The icons act on the group's reference staff, whose line count also decides how many rows
    // exist.
    cible->staff = reference != nullptr ? reference : staff;
    const int16_t icons = NombreIconesEntete(cible->staff);
    // Rows 0 to 4 give 116 to 120, row 5 gives 121 with more than 3 lines, and rows 6 and 7 give
    // 122 and 123 with exactly 5. For other rows the kind stays 0, yet true is returned so that no
    // later test takes the strip.
    if (row >= 0 && row <= 4)
      cible->kind = static_cast<uint32_t>(116 + row);
    else if (row == 5 && icons > 3)
      cible->kind = 121;
    else if ((row == 6 || row == 7) && icons == 5)
      cible->kind = static_cast<uint32_t>(116 + row);
    return true;
  }
  // Tested before the names because the keyboard and the palette can lie in the same column.
  if (const uint32_t kind = CibleClavierPalette(doc, local, cible); kind != 0) {
    cible->kind = kind;
    return true;
  }
  cible->staff = staff;
  // Command or the second button decides before the edit mode is looked at.
  if (IsCommandDown() || c.secondButton)
    cible->kind = 93;
  else
    cible->kind = c.mode == 2 ? 92 : 94;
  return true;
}

// The tuplet symbol under the point: its event, with the part hit and its help item in the
// tuplet data; -1 when none.
int32_t NoletSousPoint(DocumentPartition* doc, PorteeHandle staff, Point sp, CibleClic* cible, int32_t* part) {
  int16_t aide = 0;
  const int32_t n = TrouveNolet(doc, staff, PointPartition{sp.h, sp.v}, -1, part, &aide);
  if (n < 0) return -1;
  cible->symbolIndex = n;
  // The tuplet data is packed by bytes: the part in the first four, the help item in the two after
  // them. Readers must use the same offsets.
  std::memcpy(cible->tupletData, part, sizeof *part);
  std::memcpy(cible->tupletData + 4, &aide, sizeof aide);
  return n;
}

// Edit mode 1 on a staff showing its performance: the velocity drag (18, or 163 on a piano
// roll in its velocity view, on the track under the point) or the played timing (19).
bool CibleInterpretation(DocumentPartition* doc, CibleClic* cible, PorteeHandle staff) {
  const int32_t mode = (*staff)->outputMode;
  if (EstPianoRoll(staff)) {
    if (mode != 1 && (*staff)->valueView != 1) return false;
    // The piano roll keeps this kind even when no symbol is hit; the symbol index then stays at -1
    // and the target keeps the staff it came with.
    cible->kind = 163;
    PorteeHandle reference = GetPorteeReferenceGroupe(doc->currentScore, staff);
    // Staves of one group share the space, so each is tried from the reference staff on, with the
    // point converted to its own coordinates. The first one with a symbol becomes the target.
    for (PorteeHandle s = reference != nullptr ? reference : staff; s != nullptr; s = GetPorteeSecondaireGroupe(s)) {
      const Point p = PointPorteeFenetre(doc, s, cible->windowPoint);
      LongRect rect{};
      const int32_t n = GetSymboleEtRectAtPoint(doc, s, p.h, p.v, -1, &rect);
      if (n < 0) continue;
      cible->staff = s;
      cible->scorePoint = PointPartition{p.h, p.v};
      cible->symbolIndex = n;
      cible->symbolRect = rect;
      break;
    }
    return true;
  }
  // Output mode 1 gives the velocity drag (18) and 2 the played timing (19); any other leaves the
  // staff to the ordinary searches.
  if (mode != 1 && mode != 2) return false;
  cible->kind = mode == 1 ? 18 : 19;
  return true;
}

// Edit modes 1 and 2 (the deleting one) on the lane of a staff showing a curve, in the
// scrolled view or on a line of the page view: the curve gesture, under the velocity drag's
// kind (18).
bool CibleCourbe(DocumentPartition* doc, CibleClic* cible, PorteeHandle staff) {
  // The curve applies only when the staff has an effect selected and its output mode is 0, which
  // keeps it apart from CibleInterpretation, whose tests on ordinary staves want 1 or 2.
  if ((*staff)->outputMode != 0 || (*staff)->currentEffect == 0 || EstPianoRoll(staff) ||
      IsPartitionVueModePage(doc->currentScore))
    return false;
  cible->kind = 18;
  return true;
}

// The event whose grace note lies under the window point (the note in *grace), or -1; sp is
// the staff point of the click.
int32_t NoteAccordSousPoint(DocumentPartition* doc, PorteeHandle staff, int32_t windowPoint, Point sp,
                            int16_t* grace) {
  const Point w = UnpackPoint(windowPoint);
  // The search itself uses the window point, but the bar it is limited to comes from the staff
  // point.
  return GetAppogiatureAtPoint(doc, staff, w.h, w.v, 0, GetMesureAtX((*staff)->score, sp.h), grace);
}

// The searches on one staff's symbols and their parts (modes 2, 4, 5, 22, 23).
void CibleObjetsPortee(DocumentPartition* doc, CibleClic* cible, PorteeHandle staff, int16_t mode, Point sp) {
  const uint32_t candidat = mode == 4 ? 66 : 83;
  LongRect rect{};
  if (EstPianoRoll(staff)) {
    const int32_t n = GetSymboleEtRectAtPoint(doc, staff, sp.h, sp.v, -1, &rect);
    // An event with a negative pitch does not count as a note here, so the click can still reach
    // an extra note or the mode's own kind.
    const bool note = n >= 0 && Evts(staff)[n].pitch >= 0;
    if (!note) {
      // An extra note of a symbol: the eraser's or the selecting tool's.
      int32_t evenement = -1, entree = -1;
      Rect boite{};
      if ((mode == 2 || mode == 4) &&
          ChercheNoteSupplementaireAuPoint(doc, staff, UnpackPoint(cible->windowPoint), GetMesureAtX((*staff)->score, sp.h),
                                           &evenement, &entree, &boite)) {
        cible->symbolIndex = evenement;
        cible->chordNoteIndex = static_cast<int16_t>(entree);
        cible->kind = mode == 2 ? 80 : 79;
        return;
      }
      // Modes 22 and 23 give their kind on the empty piano roll too; the other modes leave 9 for
      // the searches that follow.
      if (mode == 22) cible->kind = 164;
      if (mode == 23) cible->kind = 165;
      return;
    }
    cible->symbolIndex = n;
    cible->symbolRect = rect;
    if (mode == 22) {
      cible->kind = 164;
    } else if (mode == 23) {
      cible->kind = 165;
    } else {
      cible->kind = mode == 5 ? 27 : candidat;
      if (mode == 4) {
        // The ends of a note are one point wide in view units. With a note from 100 to 140 and a
        // point of 2, 138 and beyond gives 158, 102 and below gives 157, and the middle stays 66.
        // The right end is tested first and so wins on a very short note.
        const int32_t point = PointsToViewUnits((*staff)->score, 1);
        if (sp.h >= rect.right - point)
          cible->kind = 158;
        else if (sp.h <= rect.left + point)
          cible->kind = 157;
      }
    }
    return;
  }
  // A mark of a settings entry; the searches below replace it with what they find.
  if (mode == 2 || mode == 4 || mode == 22 || mode == 23) {
    int16_t marque = -1, poignee = 0;
    LongRect rect{};
    uint8_t option = 0;
    const int16_t barre = TrouveMarqueReglage(doc, staff, PointPartition{sp.h, sp.v}, &marque, &rect, &option, &poignee);
    if (barre >= 0) {
      cible->kind = mode == 4 ? 44 : 45;
      cible->secondaryIndex = barre;
      cible->partIndex = marque;
      // The hit rectangle travels as raw bytes; the assertion stops the build if it no longer fits
      // in the target's field.
      static_assert(sizeof rect <= sizeof cible->objectData);
      std::memcpy(cible->objectData, &rect, sizeof rect);
      cible->markFlag = option;
      cible->handleKind = poignee;
    }
  }
  // A mark of a symbol: the searches after it are skipped.
  {
    int16_t marque = -1, poignee = 0;
    LongRect rect{};
    uint8_t option = 0;
    bool tablature = false;
    PorteeHandle porteeMarque = staff;
    int32_t n = ChercheMarqueSymbole(doc, staff, PointPartition{sp.h, sp.v}, GetMesureAtX((*staff)->score, sp.h),
                                     &marque, &rect, &option, &poignee, &tablature);
    // Marks above or below their staff reach into the space of the staff beside it: the
    // neighbours' marks are looked for too.
    PartitionHandle score = (*staff)->score;
    // The staff of the next index is tried before the previous one, and the loop stops as soon as
    // a mark is found, so the clicked staff keeps priority.
    for (int32_t pas : {1, -1}) {
      if (n >= 0 || score == nullptr || (*score)->staves == nullptr) break;
      const int32_t k = (*staff)->index + pas;
      if (k < 0 || k >= (*score)->staffCount || (*score)->staves[k] == staff) continue;
      PorteeHandle voisine = (*score)->staves[k];
      const Point q = PointPorteeFenetre(doc, voisine, cible->windowPoint);
      n = ChercheMarqueSymbole(doc, voisine, PointPartition{q.h, q.v}, GetMesureAtX(score, q.h), &marque, &rect,
                               &option, &poignee, &tablature);
      if (n >= 0) {
        porteeMarque = voisine;
        // The target moves to the neighbour as a whole: staff, score point and symbol index must
        // all speak of the same staff.
        cible->scorePoint = PointPartition{q.h, q.v};
      }
    }
    if (n >= 0) {
      cible->staff = porteeMarque;
      // In mode 4 an Option click on a text or picture mark takes its rotation handle.
      cible->kind = mode == 4 ? (option != 0 ? 69 : 67) : mode == 5 ? 27 : 68;
      cible->symbolIndex = n;
      cible->partIndex = marque;
      std::memcpy(cible->objectData, &rect, sizeof rect);
      cible->markFlag = option;
      cible->handleKind = poignee;
      // For a mark, the chord note field serves as a flag: 1 when the search reported a tablature,
      // else 0.
      cible->chordNoteIndex = tablature ? 1 : 0;
      return;
    }
  }
  // The smallest targets come first: a stem end, an accidental, a grace note, then the symbol
  // itself, then a tuplet and last a beam. Placing the symbol earlier would hide the parts that
  // touch it.
  const int32_t hampe = GetIndexBoutHampeAtPoint(doc, staff, sp.h, sp.v, -1);
  if (hampe >= 0) {
    cible->symbolIndex = hampe;
    cible->kind = 70;
  } else if (const int32_t a = GetIndexAlterationAtPoint(doc, staff, sp.h, sp.v, -1); a >= 0) {
    cible->symbolIndex = a;
    cible->kind = mode == 4 ? 71 : 72;
  } else if (int16_t grace = -1; (cible->symbolIndex = NoteAccordSousPoint(doc, staff, cible->windowPoint, sp, &grace)) >= 0) {
    cible->chordNoteIndex = grace;
    cible->kind = mode == 4 ? 79 : 80;
  } else {
    // The grace note test above stored -1 in the symbol index when it failed, so a miss here
    // leaves the target without a symbol.
    const int32_t n = GetSymboleEtRectAtPoint(doc, staff, sp.h, sp.v, -1, &rect);
    // A stored pitch of 254 and, on a drum staff, an event at HauteurSilence do not take the
    // click; a tuplet or a beam under the point can then be found.
    const bool pris = n >= 0 && static_cast<uint8_t>(Evts(staff)[n].pitch) != 254 &&
                      !(EstBatterie(staff) && Evts(staff)[n].pitch == HauteurSilence);
    if (pris) {
      cible->symbolIndex = n;
      cible->symbolRect = rect;
      cible->kind = candidat;
    } else if (int32_t part = 0; NoletSousPoint(doc, staff, sp, cible, &part) >= 0) {
      cible->kind = 74;
    } else {
      int32_t premier = -1, dernier = -1;
      if (GetLigatureAtPoint(doc, staff, sp.h, sp.v, -1, &premier, &dernier) != 0) {
        // A beam is given by its two ends: the first event in the symbol index, the last in the
        // second index.
        cible->symbolIndex = premier;
        cible->secondIndex = dernier;
        cible->kind = 73;
      }
    }
  }
  // In edit mode 5 whatever was found counts the same, as 27; the indices still tell which object
  // it is.
  if (mode == 5 && cible->kind != 9) cible->kind = 27;
}

// The tool decides on empty staff space (the mode's own kind); false when the search ends.
bool CibleOutil(DocumentPartition* doc, CibleClic* cible, PorteeHandle staff, const Contexte& c, Point local,
                Point sp) {
  const int16_t mode = c.mode;
  PartitionHandle score = doc->currentScore;
  // Gregorian staves have their own table of kinds and leave before the ordinary one; modes not
  // listed keep 9.
  if (IsPorteeGregorienne(staff)) {
    switch (mode) {
      case 1: cible->kind = 97; break;
      // Kind 10 is not decisive, so with no note nearby the search goes on to the group's next
      // staff.
      case 2: cible->kind = NoteProcheGregorienne(staff, sp) >= 0 ? 99 : 10; return false;
      case 4: cible->kind = 98; break;
      case 6: cible->kind = 124; break;
      case 8: cible->kind = 133; break;
      case 9: cible->kind = 138; break;
      case 12: cible->kind = 40; break;
      case 13: cible->kind = 48; break;
      case 14: cible->kind = 52; break;
      case 15: cible->kind = 144; return false;
      case 16: cible->kind = 148; return false;
      case 21: cible->kind = 43; return false;
      default: break;
    }
    return true;
  }
  // These kinds are a first choice: modes 6 to 9 go on to the tests below, which may replace them.
  // Mode 8 on an audio staff goes from 133 to 34. Modes 15 and 16 stop here.
  switch (mode) {
    case 6: cible->kind = 124; break;
    case 7: cible->kind = 129; break;
    case 8: cible->kind = 133; break;
    case 9: cible->kind = 138; break;
    case 15: cible->kind = 144; return false;
    case 16: cible->kind = 148; return false;
    default: break;
  }
  // A grace note is looked for before the symbol; then 76 means a symbol was hit and 77 an empty
  // place. On a piano roll the Option key alone decides.
  if (mode == 17) {
    int16_t grace = -1;
    if (EstPianoRoll(staff)) {
      cible->kind = IsOptionDown() ? 79 : 162;
    } else if (const int32_t n = NoteAccordSousPoint(doc, staff, cible->windowPoint, sp, &grace); n >= 0) {
      cible->symbolIndex = n;
      cible->chordNoteIndex = grace;
      cible->kind = 79;
    } else {
      LongRect rect{};
      cible->symbolIndex = GetSymboleEtRectAtPoint(doc, staff, sp.h, sp.v, -1, &rect);
      cible->symbolRect = rect;
      cible->kind = cible->symbolIndex >= 0 ? 76 : 77;
    }
  } else if (mode == 1) {
    // In mode 1 the staff's kind decides first, then a bar or dynamics choice in the palettes, and
    // only then the note duration.
    if (EstType3(staff)) {
      cible->kind = 24;
    } else if (EstAudio(staff)) {
      cible->kind = 32;
    } else if (RappelsSouris().choixBarre() > 0) {
      cible->kind = 63;
    } else if (GetChoixPaletteNuances() > 0) {
      // The palette choices come before the duration test, so an active one hides note entry.
      cible->kind = 139;
    } else if (GetDureeBrute() < 1) {
      // With no duration chosen there is no note to place, so the click addresses what is already
      // there: 16 on a symbol, 17 beside one.
      LongRect rect{};
      cible->symbolIndex = GetSymboleEtRectAtPoint(doc, staff, sp.h, sp.v, -1, &rect);
      cible->symbolRect = rect;
      if (EstPianoRoll(staff))
        cible->kind = CherchePoigneePlage(doc, staff, local) >= 0 ? 159 : 156;
      else if (EstBatterie(staff))
        cible->kind = 82;
      else
        cible->kind = cible->symbolIndex >= 0 ? 16 : 17;
    } else {
      // A note needs a valid place. When none is found the kind stays 9, which is not decisive,
      // and another staff or pass may still take the click.
      bool place = true;
      if (c.pageView) {
        PositionMiseEnPage pos{};
        place = GetPositionPage(doc, cible->windowPoint, &pos, IsShiftDownOrForced() ? 4 : 3);
      } else {
        // The bands over the score area take no note.
        place = local.v >= doc->rectVue.top + HauteurBandeaux(doc);
      }
      if (place) cible->kind = EstBatterie(staff) ? 82 : EstPianoRoll(staff) ? 156 : 81;
    }
  } else if (mode == 2 && !EstType3(staff) && !EstPianoRoll(staff)) {
    cible->kind = EstAudio(staff) ? 33 : 10;
    return false;
  } else if (mode == 4 || mode == 8) {
    // Audio staves give 34, which does not end the search. On other staves mode 4 keeps 9, while
    // mode 8 keeps the 133 set above.
    if (EstAudio(staff)) cible->kind = 34;
  } else if (mode == 5) {
    // The caller comes here only with the kind still at 9, so mode 5 gives 28, its result for
    // empty space, and not 27.
    if (!EstType3(staff)) cible->kind = cible->kind == 9 ? 28 : 27;
  } else if (mode == 12) {
    // In mode 12 drum staves share kind 46 with the piano roll, whereas modes 13, 14 and 21 give
    // 46 on the piano roll alone.
    if (EstBatterie(staff) || EstPianoRoll(staff))
      cible->kind = 46;
    else if (!EstType3(staff))
      cible->kind = 40;
  } else if (EstPianoRoll(staff) && (mode == 13 || mode == 14 || mode == 21)) {
    cible->kind = 46;
  } else if (!EstType3(staff) && (mode == 13 || mode == 14 || mode == 21)) {
    cible->kind = mode == 13 ? 48 : mode == 14 ? 52 : 43;
  }
  (void)score;
  return true;
}

// Edit mode 3: the palettes applied to the symbol under the point, else to the selection.
void CibleApplique(DocumentPartition* doc, CibleClic* cible, PorteeHandle staff, const Contexte& c, Point local,
                   Point sp) {
  if (c.pageView) {
    PositionMiseEnPage pos{};
    // Leaving early keeps the kind already found, so a point outside the staff lines or over the
    // bands applies nothing.
    if (!GetPositionPage(doc, cible->windowPoint, &pos, 3)) return;
  } else if (local.v < doc->rectVue.top + HauteurBandeaux(doc)) {
    return;
  }
  LongRect rect{};
  cible->symbolIndex = GetSymboleEtRectAtPoint(doc, staff, sp.h, sp.v, -1, &rect);
  cible->symbolRect = rect;
  // Kind 17 is not decisive: a later staff of the group may still offer a symbol, and the page
  // view may try its second pass.
  cible->kind = cible->symbolIndex >= 0 ? 16 : 17;
}

// The point inside the staff's rectangle: on a page, that of its line in the system there.
bool DansRectPortee(DocumentPartition* doc, PorteeHandle staff, const Contexte& c, int32_t windowPoint) {
  const Point local = UnpackPoint(windowPoint);
  if (!c.pageView) return PtInRect(local, &(*staff)->frame);
  PositionMiseEnPage pos{};
  // A page position can belong to another staff's line, so the staff index is compared before the
  // rectangle is trusted.
  return GetPositionPage(doc, windowPoint, &pos, 3) && pos.staffLine >= 0 && pos.ligne.staff == (*staff)->index &&
         PtInRect(local, &pos.ligne.displayArea);
}

void ChercheSurPortee(DocumentPartition* doc, CibleClic* cible, PorteeHandle staff, const Contexte& c,
                      int32_t windowPoint) {
  const int16_t mode = c.mode;
  const Point local = UnpackPoint(windowPoint);
  const Point sp = PointPorteeFenetre(doc, staff, windowPoint);
  // Only the staff, point, symbol and kind are reset here; fields such as the object and link
  // indices keep what the target held, so it has to be cleared by Vide before a new search.
  cible->staff = staff;
  cible->scorePoint = PointPartition{sp.h, sp.v};
  cible->symbolIndex = -1;
  cible->kind = 9;
  const bool gregorien = IsPorteeGregorienne(staff);
  // The mode's own kinds that need no search.
  if ((mode == 1 || mode == 2) && CibleCourbe(doc, cible, staff)) {
    // A curve takes the whole lane, so nothing under it is searched for.
    return;
  } else if (mode == 1 && CibleInterpretation(doc, cible, staff)) {
    // 18, 19 or 163
  } else if (mode == 18 || mode == 19 || mode == 20) {
    // Modes 18, 19 and 20 give kinds 29, 30 and 31.
    cible->kind = static_cast<uint32_t>(29 + mode - 18);
  } else if (mode == 17) {
    // Only the symbol is noted here; the kind stays 9 so that CibleOutil picks it once links and
    // bar settings have been ruled out.
    LongRect rect{};
    cible->symbolIndex = GetSymboleEtRectAtPoint(doc, staff, sp.h, sp.v, -1, &rect);
    cible->symbolRect = rect;
  } else if (mode == 5 && gregorien) {
    cible->symbolIndex = NoteProcheGregorienne(staff, sp);
    cible->kind = cible->symbolIndex >= 0 ? 27 : 28;
    return;
  } else if (mode == 2 || mode == 4 || mode == 5 || mode == 22 || mode == 23) {
    // The handle of the piano roll's range is tested before the notes, which could otherwise cover
    // it.
    if (EstPianoRoll(staff) && CherchePoigneePlage(doc, staff, local) >= 0) {
      cible->kind = mode == 5 ? 27 : 159;
      return;
    }
    CibleObjetsPortee(doc, cible, staff, mode, sp);
  }
  if (cible->kind == 9 && !gregorien && mode == 10) {
    cible->kind = ChoixPaletteDivers == 1 ? 35 : 36;
    // With the option set, a stem's end is preferred to the symbol. The kind is 35 or 36 either
    // way, and CibleClicDecisive accepts it only with a symbol index of 0 or more.
    int32_t n = OptionLigaturePaletteDivers ? GetIndexBoutHampeAtPoint(doc, staff, sp.h, sp.v, -1) : -1;
    if (n < 0) n = GetSymboleEtRectAtPoint(doc, staff, sp.h, sp.v, -1, nullptr);
    cible->symbolIndex = n;
  }
  // A tie, slur or beam under the point where no symbol is: its handle (37), its arc (38), or
  // in the deletion mode the link itself (39).
  if (cible->kind == 9 && !gregorien && mode != 1 && mode != 5 && mode != 10 && cible->symbolIndex < 0) {
    int16_t partie = 0, jeu = 0;
    PointLiaison point{};
    const int32_t n = ChercheLiaisonAuPoint(doc, staff, sp, &partie, &point, &jeu);
    if (n >= 0) {
      cible->linkIndex = n;
      cible->linkHandle = partie;
      cible->linkFlag = static_cast<uint8_t>(jeu);
      // The copy is bounded by the smaller of the two sizes, so it can neither read past the link
      // point nor write past the target's field.
      std::memcpy(cible->linkData, &point, std::min(sizeof point, sizeof cible->linkData));
      cible->kind = mode == 2 ? 39 : partie != PartieCorps ? 37 : 38;
    }
  }
  if (cible->kind == 9) {
    // The index is passed by address and may come back as another staff's; the target's staff is
    // then taken from it and no longer from the argument.
    int16_t index = static_cast<int16_t>((*staff)->index);
    bool premier = false;
    LongRect rect{};
    // Drum staves are left out of this search and go straight to the later ones.
    const int32_t action = EstBatterie(staff) ? -1 : GetActionMesureAtPoint(doc, &index, sp.h, sp.v, &premier, &rect);
    PartitionHandle score = doc->currentScore;
    if (action >= 0 && index >= 0 && index < (*score)->staffCount) {
      cible->staff = (*score)->staves[index];
      cible->barActionIndex = static_cast<int16_t>(action);
      cible->barActionData[0] = premier ? 1 : 0;
      cible->symbolRect = rect;
      cible->kind = mode == 2 ? 65 : 64;
    }
  }
  if (cible->kind == 9 && (mode == 1 || mode == 4 || mode == 6) && IsVueMode1(doc->currentScore) &&
      (*doc->currentScore)->staffCount > 0) {
    // On a page, a text line's header at a system's start: its line takes the click.
    PorteeHandle entete = (*doc->currentScore)->staves[0];
    if (ChercheEnteteLigne(doc, &entete, local)) {
      cible->staff = entete;
      cible->kind = 25;
    }
  }
  if (cible->kind == 9) {
    // The staff's text lines: the lyrics, then the chord names.
    const int32_t ligne = RappelsSouris().ligneTexteAuPoint(staff, local);
    // Mode 6 takes the lyrics line wherever it is found, while modes 1 and 4 also need the point
    // inside the staff's own rectangle, so that a line hanging outside it does not block the score
    // around it.
    if (ligne == 1 && (mode == 6 || ((mode == 1 || mode == 4) && DansRectPortee(doc, staff, c, windowPoint))))
      cible->kind = 25;
    else if (ligne == 2 && (mode == 1 || mode == 4 || mode == 6))
      cible->kind = 26;
    else if (ligne == 2 && mode == 5)
      cible->kind = 27;
  }
  if (cible->kind == 9 && (mode == 2 || mode == 4 || mode == 6)) {
    int16_t part = 0;
    const int16_t bloc = GetCadreBlocTexteAtPoint(doc, staff, local, &part);
    if (bloc >= 0) {
      cible->objectIndex = bloc;
      cible->objectPart = static_cast<uint32_t>(part);
      if (mode == 2) {
        cible->kind = 127;
        return;
      }
      // A handle of the block comes before the Option key, so Option has an effect only on the
      // body. The function goes on from here, but the kind is no longer 9 and the object searches
      // are passed over.
      cible->kind = part != 0 ? 125 : IsOptionDownIfEnabled() ? 128 : 126;
    }
  }
  if (cible->kind == 9 && (mode == 2 || mode == 7)) {
    int16_t bord = 0;
    const int16_t diagramme = TrouveDiagrammeClic(doc, staff, local, sp, &bord);
    if (diagramme >= 0) {
      cible->objectIndex = diagramme;
      cible->objectPart = static_cast<uint32_t>(bord);
      if (mode == 2) {
        cible->kind = 132;
        return;
      }
      // The edge hit decides between 130 and 131; mode 2 ignored it above because it takes the
      // diagram as a whole.
      cible->kind = bord != 0 ? 130 : 131;
      return;
    }
  }
  if (cible->kind == 9 && (mode == 2 || mode == 4 || mode == 8 || mode == 9)) {
    // A graphic object: deleted in mode 2; else a line's handle or a picture's edge (134), a
    // picture turned with Option (137; Option gives mode 4 from the tools), its body (135).
    int32_t part = 0;
    // The point is converted for this staff by PointGraphiqueClic, and again for each neighbour,
    // since a point prepared for one staff is not valid for another.
    int32_t g = TrouveGraphiqueAuPoint(doc, staff, PointGraphiqueClic(doc, staff, windowPoint, sp), &part);
    PorteeHandle porteeGraphique = staff;
    // An object drawn in the space between two staves: the staff above's, then the one below's.
    PartitionHandle partition = doc->currentScore;
    for (int32_t pas : {-1, 1}) {
      if (g >= 0 || partition == nullptr || (*partition)->staves == nullptr) break;
      const int32_t k = (*staff)->index + pas;
      if (k < 0 || k >= (*partition)->staffCount || (*partition)->staves[k] == staff) continue;
      PorteeHandle voisine = (*partition)->staves[k];
      // Hidden staves and those of group role 1 are passed over, so an object that belongs to them
      // cannot take the click.
      if (!(*voisine)->shown || (*voisine)->groupRole == 1) continue;
      const Point q = PointPorteeFenetre(doc, voisine, cible->windowPoint);
      g = TrouveGraphiqueAuPoint(doc, voisine, PointGraphiqueClic(doc, voisine, windowPoint, q), &part);
      if (g >= 0) {
        porteeGraphique = voisine;
        cible->staff = voisine;
        cible->scorePoint = PointPartition{q.h, q.v};
      }
    }
    if (g >= 0) {
      cible->objectIndex = static_cast<int16_t>(g);
      cible->objectPart = static_cast<uint32_t>(part);
      if (mode == 2) {
        cible->kind = 136;
        return;
      }
      // The object has to be read from the staff it was found on, since its index means nothing on
      // the clicked one. A line is never turned: with Option it stays 135.
      const bool ligne = GetGraphiquePortee(porteeGraphique, g)->resource == kRessourceLigneGraphique;
      cible->kind = part != 0 ? 134 : IsOptionDownIfEnabled() && !ligne ? 137 : 135;
      return;
    }
  }
  if (cible->kind == 9 && (mode == 2 || mode == 4 || mode == 8 || mode == 9)) {
    int32_t bords = 0;
    // Score x, window y: the rectangles' own coordinates; the window point in the page view.
    const bool page = IsVueMode1(doc->currentScore);
    // The clicked staff is asked first, and the neighbours only when it has no dynamic here.
    int32_t nuance = NuanceAuPoint(doc, staff, page ? local.h : sp.h, local.v, &bords);
    // Dynamics hang in the space between two staves: the staff above's, then the one below's.
    PartitionHandle score = doc->currentScore;
    for (int32_t pas : {-1, 1}) {
      if (nuance >= 0 || score == nullptr || (*score)->staves == nullptr) break;
      const int32_t k = (*staff)->index + pas;
      if (k < 0 || k >= (*score)->staffCount || (*score)->staves[k] == staff) continue;
      PorteeHandle voisine = (*score)->staves[k];
      if (!(*voisine)->shown || (*voisine)->groupRole == 1) continue;
      const Point q = PointPorteeFenetre(doc, voisine, cible->windowPoint);
      // In the page view the horizontal position is the same for every staff; otherwise each
      // neighbour gets its own score x.
      nuance = NuanceAuPoint(doc, voisine, page ? local.h : q.h, local.v, &bords);
      if (nuance >= 0) {
        cible->staff = voisine;
        cible->scorePoint = PointPartition{q.h, q.v};
      }
    }
    if (nuance >= 0) {
      cible->objectIndex = static_cast<int16_t>(nuance);
      cible->objectPart = static_cast<uint32_t>(bords);
      if (mode == 2) {
        cible->kind = 142;
        return;
      }
      // The edges rank above the Option key: on an edge Option changes nothing, on the body it
      // gives 143 instead of 141.
      cible->kind = bords != 0 ? 140 : IsOptionDownIfEnabled() ? 143 : 141;
    }
  }
  if (cible->kind == 9 && (mode == 2 || mode == 4 || mode == 15)) {
    int16_t part = 0;
    // The page view places the objects on the line that shows them.
    const int16_t effet = IsVueMode1(doc->currentScore) ? FXSousSourisPage(doc, staff, local, &part)
                                                        : FXSousSouris(doc, staff, sp.h, sp.v, &part);
    if (effet >= 0) {
      cible->objectIndex = effet;
      cible->objectPart = static_cast<uint32_t>(part);
      if (mode == 2) {
        cible->kind = 147;
        return;
      }
      // As with graphics, a part other than 0 is a handle (145) and 0 is the body (146).
      cible->kind = part != 0 ? 145 : 146;
      return;
    }
  }
  // Reached with 9 only when no object was found. A false answer ends the search for this staff
  // with the kind CibleOutil has set.
  if (cible->kind == 9 && !CibleOutil(doc, cible, staff, c, local, sp)) return;
  // Mode 3 runs whatever the kind is by now: a link or bar setting found above is replaced by 16
  // or 17 when the point is in a valid place.
  if (mode == 3) CibleApplique(doc, cible, staff, c, local, sp);
}

// The staff under the point, then each added staff of its group, until a decisive kind.
void CherchePortees(DocumentPartition* doc, CibleClic* cible, const Contexte& c, int32_t windowPoint) {
  const Point local = UnpackPoint(windowPoint);
  for (PorteeHandle s = GetPorteeAtWindowPoint(doc, local); s != nullptr; s = GetPorteeSecondaireGroupe(s)) {
    if ((*s)->groupRole == 1) continue;
    ChercheSurPortee(doc, cible, s, c, windowPoint);
    // In mode 2 an untouched 9 becomes 10, so the caller can tell the deletion tool over empty
    // space.
    if (c.mode == 2 && cible->kind == 9) cible->kind = 10;
    // When no staff is decisive, the target keeps the result of the last one searched, not of the
    // first.
    if (CibleClicDecisive(cible)) return;
  }
}

// The page view's second pass: the staff line under the point, then the nearest one; a bar or
// staff setting found there is dropped.
void SecondePassePage(DocumentPartition* doc, CibleClic* cible, const Contexte& c, int32_t windowPoint) {
  PartitionHandle score = doc->currentScore;
  // A position that cannot be resolved, or a line without a valid staff, simply moves on to the
  // next way of asking.
  for (int32_t mode : {3, 4}) {
    PositionMiseEnPage pos{};
    if (!GetPositionPage(doc, windowPoint, &pos, mode)) continue;
    const int16_t n = pos.ligne.staff;
    if (n < 0 || n >= (*score)->staffCount) continue;
    for (PorteeHandle s = (*score)->staves[n]; s != nullptr; s = GetPorteeSecondaireGroupe(s)) {
      if ((*s)->groupRole == 1) continue;
      // Each staff is tried on a fresh target, so a failed attempt leaves the first pass's result
      // alone.
      CibleClic essai{};
      Vide(&essai, windowPoint);
      essai.layoutEntry = cible->layoutEntry;
      ChercheSurPortee(doc, &essai, s, c, windowPoint);
      if (c.mode == 2 && essai.kind == 9) essai.kind = 10;
      if (!CibleClicDecisive(&essai)) continue;
      // The first decisive staff ends the pass even when its kind is excluded; the caller then
      // keeps the earlier target and no other staff is tried.
      if (!EstExcluSecondePasse(essai.kind)) *cible = essai;
      return;
    }
  }
}

}  // namespace

bool CibleClicDecisive(const CibleClic* cible) {
  if (cible == nullptr) return false;
  switch (cible->kind) {
    // These kinds mean empty space or a tool with nothing under it. A new kind is decisive by
    // default, so one that should let the search continue has to be added here.
    case 0: case 9: case 10: case 17: case 28: case 34: return false;
    // The two kinds of mode 10 depend on whether a symbol was found with them.
    case 35: case 36: return cible->symbolIndex >= 0;
    default: return true;
  }
}

// These kinds are refused when the point only reached the staff through the page's second pass,
// where it may lie well away from the staff lines.
bool EstExcluSecondePasse(uint32_t kind) {
  switch (kind) {
    case 29: case 30: case 31: case 34: case 40: case 41: case 42: case 43: case 46: case 48: case 49:
    case 50: case 52: case 53: case 54: case 63: case 64: case 65: case 82:
      return true;
    default:
      return false;
  }
}

void ChercheCibleClicPortee(DocumentPartition* doc, CibleClic* cible, PorteeHandle staff, int32_t,
                            int32_t windowPoint) {
  if (doc == nullptr || cible == nullptr || staff == nullptr || doc->currentScore == nullptr) return;
  // The caller prepares the target, the port and the mirror entry: this entry point only reads the
  // mode, view and button, then searches the one staff given.
  const Contexte c{RappelsSouris().modeEdition(), IsDocVueMode1(doc), BoutonSecondaire()};
  ChercheSurPortee(doc, cible, staff, c, windowPoint);
  if (c.mode == 2 && cible->kind == 9) cible->kind = 10;
}

DocumentPartition* ChercheCibleClic(DocumentPartition* doc, int32_t windowPoint, CibleClic* cible, bool extended) {
  if (cible == nullptr) return nullptr;
  // Cleared before the document is checked, so that a null return still leaves a target with kind
  // 0.
  Vide(cible, windowPoint);
  if (doc == nullptr || doc->window == nullptr) return nullptr;
  PortRecord* saved = CurrentPort();
  SetPortDocument(doc);
  const Point local = UnpackPoint(windowPoint);
  // Dialog items are found from 0 with -1 for none; adding 1 gives 0 for none and 1 for the first
  // item. GetVoletDeItem receives the number by address and can rewrite it relative to the pane.
  int16_t item = static_cast<int16_t>(FindDialogItem(doc->window, local) + 1);
  DocumentPartition* pane = GetVoletDeItem(doc, &item);
  // A point off the pane items but in a pane's score area is the score area.
  if (item < 1 || item > kItemsParPanneau) {
    item = 0;
    // All panes of the window are walked and the first whose view holds the point is taken. If
    // none does, the item stays 0 and the switch below finds nothing.
    for (DocumentPartition* d = GetDocumentOfWindow(doc); d != nullptr; d = DocumentSuivant(d))
      if (PtInRect(local, &d->rectVue)) {
        pane = d;
        item = 1;
        break;
      }
  }
  PartitionHandle score = pane->currentScore;
  if (score == nullptr) {
    // This early return happens before the mirror entry is selected, so only the port has to be
    // put back.
    SetPort(saved);
    return pane;
  }
  SetPortDocument(pane);
  SetZoomFromView(score);
  const bool miroir = IsMiroirActif(score);
  if (miroir) {
    // With the mirror on, the layout entry under the point has to be known first, because
    // selecting it changes the bar positions used by the conversion that follows.
    PositionMiseEnPage pos{};
    if (GetPositionPage(pane, windowPoint, &pos, 1)) cible->layoutEntry = pos.page;
  }
  bool miroirAvant = false;
  const int16_t sommeAvant = SelectMiroirEntree(score, miroir ? cible->layoutEntry : -1, &miroirAvant);
  PointPartition sp{};
  PointToScorePosition32(pane, windowPoint, &sp, extended);
  const int32_t measure = GetMesureAtTemps(score, PixelToTime(score, sp.x));
  // The entry is saved across the second clearing, which would reset it to -1.
  const int16_t layoutEntry = cible->layoutEntry;
  Vide(cible, windowPoint);
  cible->layoutEntry = layoutEntry;
  cible->scorePoint = sp;
  const Contexte c{RappelsSouris().modeEdition(), IsDocVueMode1(pane), BoutonSecondaire()};
  switch (item) {
    case 2: cible->kind = 1; break;
    case 3: cible->kind = 2; break;
    // The first pane gives 3; the others give 4 or 5 depending on whether they are split sideways.
    case 4: cible->kind = IsPremierPanneau(pane) ? 3 : pane->separationLaterale != 0 ? 4 : 5; break;
    case 5: cible->kind = 6; break;
    case 6:
    case 7:
      // For panes of kind 1 or 2 these two items give nothing and the kind stays 0.
      if (pane->kind != 1 && pane->kind != 2) cible->kind = item == 6 ? 7 : 8;
      break;
    case 1:
      if (c.mode == 11) {
        // The zoom tool covers the whole score area except the piano roll's keyboard and palette,
        // which keep their own kinds.
        const uint32_t kind = CibleClavierPalette(pane, local, cible);
        cible->kind = kind != 0 ? kind : GenreZoom(c);
      } else if (IsEditionProtegee(pane, false)) {
        // A protected document stops here: nothing in its score area can become a target for
        // editing.
        cible->kind = 15;
      } else if (PtDansBoutonRegle(pane, local)) {
        cible->kind = 86;
      } else if (!CibleEspacementPage(pane, c, windowPoint, cible) && !CibleRegle(pane, c, local, cible) &&
                 !CibleBandeGrille(pane, windowPoint, cible) && !CibleBandeAccompagnements(pane, windowPoint, cible) &&
                 !CibleBandeRythmes(pane, windowPoint, cible) && !CiblePoigneesPage(pane, c, windowPoint, cible) &&
                 !CibleEntete(pane, c, local, cible) && !CibleNomPage(pane, c, windowPoint, cible)) {
        // The effect tool works on the staff under the point: Shift there keeps the selection
        // and never reaches for the neighbouring staff.
        const bool direct = c.mode == 15 && IsShiftDownOrForced();
        // Shift is forced off only around the search and restored at once; a force without its
        // restore would leave the rest of the program with the wrong key state.
        if (direct) ForceEtatShift(false);
        CherchePortees(pane, cible, c, windowPoint);
        if (direct) RetablitEtatShift();
        // A second attempt with Shift ignored, for when the key led the first one to nothing
        // decisive. The direct case has already searched that way and is not repeated.
        if (!direct && !CibleClicDecisive(cible) && IsShiftDownOrForced()) {
          ForceEtatShift(false);
          CherchePortees(pane, cible, c, windowPoint);
          RetablitEtatShift();
        }
        // The page pass comes last because it looks beyond the staff directly under the point.
        if (!CibleClicDecisive(cible) && c.pageView) SecondePassePage(pane, cible, c, windowPoint);
      }
      break;
    default: break;
  }
  (void)measure;
  // Every case of the switch arrives here, so the mirror entry and then the port are always
  // restored. A return added inside a case would skip both.
  RestaureMiroir(sommeAvant, miroirAvant);
  SetPort(saved);
  return pane;
}

DocumentPartition* ChercheCibleClicComplete(DocumentPartition* doc, int32_t windowPoint, CibleClic* cible) {
  // In mode 1 the Shift key itself chooses the extended conversion, so one search is enough; the
  // other modes try the plain one first.
  if (RappelsSouris().modeEdition() == 1) return ChercheCibleClic(doc, windowPoint, cible, IsShiftDownOrForced());
  DocumentPartition* pane = ChercheCibleClic(doc, windowPoint, cible, false);
  if (pane == nullptr || CibleClicDecisive(cible)) return pane;
  // The second search fills its own target, so the first result survives if the extended one does
  // no better.
  CibleClic seconde{};
  DocumentPartition* autre = ChercheCibleClic(pane, windowPoint, &seconde, true);
  // The second result wins when it is decisive or when the first found nothing at all. With 10
  // first and 9 second, the first is kept along with its pane.
  if (CibleClicDecisive(&seconde) || cible->kind == 0) {
    *cible = seconde;
    return autre;
  }
  return pane;
}
