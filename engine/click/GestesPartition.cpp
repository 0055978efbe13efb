/*
 * Runs the gestures behind clicks in the score: selecting ranges and symbols, popups, dragging
 * stems, beams and accidentals, inserting notes, and deleting a staff or its settings. Most
 * handlers get a ClicGeste that already holds the target, the click count and the modifiers, and
 * check its pointers before use. Work that belongs to the shell goes through the gRappels table,
 * whose defaults give neutral answers. Selection gestures end in SuiteGeste, which erases, plays
 * or applies the palette according to the click kind. gEtat keeps one selection put aside by
 * MemoriseSelection, which GesteObjet can bring back on a later click.
 */
#include "engine/click/GestesPartition.h"

#include <algorithm>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/click/GestesPianoRoll.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/CurseurTemps.h"
#include "engine/editing/Panes.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsGestes.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/links/OstLiaison.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/selection/SelectionSymboles.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/pitch/GestesSymboles.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelRects.h"

namespace {

// 1 is the answer that lets the click go on, so without an installed hook GestesSelection still
// makes its range.
int32_t EvenementDefaut(DocumentPartition*, const char*, int32_t, int32_t, int32_t, int32_t) { return 1; }
void CommandeDefaut(int16_t, int16_t) {}
void DocumentDefaut(DocumentPartition*) {}
bool ReglagesDefaut(DocumentPartition*, int16_t, int32_t, uint8_t, int16_t) { return false; }

bool NonDefaut() { return false; }
bool TablatureDefaut(PorteeHandle, int32_t, int32_t) { return false; }
int16_t AccordsDefaut(DocumentPartition*, PorteeHandle, int32_t) { return -1; }
bool ChoisitAccordDefaut(DocumentPartition*, int16_t, int16_t, int32_t, uint8_t) { return false; }
bool DialogueAccordDefaut(DocumentPartition*) { return false; }
void ConstruitAccordDefaut(DocumentPartition*, PorteeHandle, int32_t) {}
void LibelleDefaut(PartitionHandle, int16_t) {}

// The entries are matched to the fields of RappelsGestes by position. Several share a signature,
// so two of them swapped would still compile and only the calls would go wrong.
const RappelsGestes kDefauts = {EvenementDefaut,      CommandeDefaut,   DocumentDefaut,      DocumentDefaut,
                                DocumentDefaut,       ReglagesDefaut,      NonDefaut,
                                NonDefaut,            TablatureDefaut,  AccordsDefaut,       ChoisitAccordDefaut,
                                DialogueAccordDefaut, ConstruitAccordDefaut, LibelleDefaut, DocumentDefaut};
// Stays across resets: installed once by the shell.
RappelsGestes gRappels = kDefauts;

// The range selection an object tool put aside, and its document.
struct SelectionMemorisee {
  DocumentPartition* doc = nullptr;
  int32_t debut = 0, fin = 0, premiere = 0, derniere = 0;
  uint8_t pleineHauteur = 0, parSymboles = 0;
};
struct EtatGestes {
  SelectionMemorisee memo;
};
EtatGestes gEtat;
void ResetEtatGestes() { gEtat = EtatGestes{}; }
// Exists for its side effect: the registration runs during static initialization, and a reset then
// empties the selection put aside while the installed hooks stay.
[[maybe_unused]] const bool kEtatGestesReset = RegisterStateReset(StateLayer::kEngine, ResetEtatGestes);

constexpr int16_t kListePopupSelection = 1116;
constexpr int16_t kListePopupFond = 1091;
constexpr int16_t kCurseurLecture = 39;
// "This staff is not empty. Delete it anyway?"
constexpr int16_t kMessageSupprimePortee = 719;

// The range selection with its full-height flag.
void PoseSelection(DocumentPartition* doc, uint8_t pleineHauteur, int32_t debut, int32_t premiere, int32_t fin,
                   int32_t derniere, bool redessine) {
  // The parameters pair a tick with a staff, whereas SetScoreSelection takes the first staff
  // before the first tick. All four are integers, so a swap here would pass the compiler.
  SetScoreSelection(doc, premiere, debut, fin, derniere, redessine ? 1 : 0, pleineHauteur);
}

// The score point as the symbol drag takes it (h the x, v the y).
Point PointScore(const ClicGeste& c) {
  // Clamped because score coordinates can exceed 16 bits: x = 40000 becomes 32767, where a bare
  // cast would give -25536. Point takes v first, then h.
  return Point{static_cast<int16_t>(std::clamp(c.point.y, -32768, 32767)),
               static_cast<int16_t>(std::clamp(c.point.x, -32768, 32767))};
}

bool DansRect(const PointPartition& p, const LongRect& r) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Erases a selection longer than one tick, or the selected symbols.
void EffaceApresGeste(DocumentPartition* doc) {
  PartitionHandle score = doc->currentScore;
  // The ends may stand in either order, hence the absolute value. A range from 480 to 481 counts
  // as a caret and erases nothing; 480 to 482 is erased. Selected symbols are erased whatever the
  // range.
  const int32_t longueur = std::abs((*score)->selectionEnd - (*score)->selectionStart);
  if (longueur <= 1 && !EstSelectionEvenements(score)) return;
  EngineRememberUndoStep(doc, 0xFFFBFFF7u, 6, 1);
  EffaceSelection(score, 0);
  AjusteDefilementPartition(doc);
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
}

// What the kind does once its gesture is over.
void SuiteGeste(const ClicGeste& c) {
  switch (c.kind) {
    case 10:
      EffaceApresGeste(c.doc);
      break;
    case 28:
      JoueSelectionClic(c.doc);
      break;
    case 17:
      gRappels.appliquePaletteSelection(c.doc);
      break;
    default:
      break;
  }
}

// Double click: the bar; triple: the bar with its bar lines; four clicks: the whole staff.
void SelectionClicsMultiples(const ClicGeste& c) {
  PartitionHandle score = c.doc->currentScore;
  const int16_t n = (*c.staff)->index;
  if (c.extraClicks >= 3) {
    // The whole staff as SelectionnePorteeEntiere gives it, set so that the hilite repaints.
    const int32_t fin = GetTempsDebutMesure(score, std::max<int32_t>((*score)->measureCount, 1));
    // Bars count from 0, so the start of bar number measureCount is the end of the last one; the
    // minimum of 1 covers a score that counts no bars. The start at -2 lies just before tick 0.
    PoseSelection(c.doc, 0, -2, n, fin, n, false);
  } else {
    const int32_t mesure = std::max(PixelToBarIndex(score, c.point.x), 0);
    // For a bar from tick 1920 to 3840, a double click selects 1920 to 3836 and a triple click
    // 1918 to 3838, starting 2 ticks early to take in the opening bar line.
    const int32_t debut = GetTempsDebutMesure(score, mesure), suivante = GetTempsDebutMesure(score, mesure + 1);
    if (c.extraClicks == 1)
      PoseSelection(c.doc, 0, debut, n, suivante - 4, n, false);
    else
      PoseSelection(c.doc, 0, debut - 2, n, suivante - 2, n, false);
  }
  ActualiseLectureSelection(score);
}

// The symbol settings dialog on the clicked symbol. Its OK replaces the staves, so the staff
// is found again by its index before it is marked changed. True on OK.
bool DialogueSymboleClic(const ClicGeste& c) {
  const int16_t n = (*c.staff)->index;
  if (!gRappels.dialogueReglagesSymbole(c.doc, n, c.symbol, c.markFlag, -1)) return false;
  PartitionHandle score = c.doc->currentScore;
  // Read again from the document after the dialog. If the index no longer exists there is nothing
  // to mark, but the answer is still true because the dialog was accepted.
  PorteeHandle staff = score != nullptr && n < (*score)->staffCount ? (*score)->staves[n] : nullptr;
  if (staff != nullptr) {
    FinModificationPortee(staff);
    EngineMarkPartSungDirty(staff);
  }
  return true;
}

}  // namespace

void CommandeMenuGestes(int16_t menu, int16_t item) { gRappels.commandeMenu(menu, item); }
void InstalleRappelsGestes(const RappelsGestes& rappels) { InstalleTableHooks(gRappels, rappels, kDefauts); }
const RappelsGestes& RappelsGestesCourants() { return gRappels; }
TableHooks TableRappelsGestes() { return {"RappelsGestes", &gRappels, &kDefauts, sizeof(RappelsGestes)}; }

void MemoriseSelection(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  const PartitionRecord& p = **doc->currentScore;
  // There is one slot for all documents: a new call replaces what another window put aside, which
  // is why the document is stored with it.
  gEtat.memo = SelectionMemorisee{doc,
                                  p.selectionStart,
                                  p.selectionEnd,
                                  p.firstSelectedStaff,
                                  p.lastSelectedStaff,
                                  p.selectionFullHeight,
                                  static_cast<uint8_t>(EstSelectionEvenements(doc->currentScore) ? 1 : 0)};
}

// Does not compare documents: the caller must first check that the memo belongs to doc, as
// GesteObjet does. A caret or reversed range brings nothing back. The memo is kept, so it can be
// restored again.
void RetablitSelectionMemorisee(DocumentPartition* doc) {
  const SelectionMemorisee& m = gEtat.memo;
  if (doc == nullptr || doc->currentScore == nullptr || m.debut >= m.fin) return;
  PoseSelection(doc, m.pleineHauteur, m.debut, m.premiere, m.fin, m.derniere, true);
}

int32_t EvenementInjectScore(const ClicGeste& c) {
  if (c.doc == nullptr || c.doc->currentScore == nullptr || c.staff == nullptr) return 1;
  PartitionHandle score = c.doc->currentScore;
  // The script gets points counted from the staff's top: with point.y 340 and bande.top 300, 40
  // view units are converted. The time comes from the unconverted x.
  const int32_t x = ViewUnitsToPoints(score, c.point.x);
  const int32_t y = ViewUnitsToPoints(score, c.point.y - (*c.staff)->metriquesVue.bande.top);
  return gRappels.evenementPortee(c.doc, "OnInjectScore", (*c.staff)->index, x, y, PixelToTime(score, c.point.x));
}

void GestesSelection(const ClicGeste& c) {
  if (c.doc == nullptr || c.doc->currentScore == nullptr || c.staff == nullptr) return;
  PartitionHandle score = c.doc->currentScore;
  if ((*score)->staffCount < 1) return;
  if (c.extraClicks >= 1) {
    SelectionClicsMultiples(c);
    SuiteGeste(c);
    return;
  }
  const bool shift = IsShiftDown();
  LongRect rect{};
  const bool dedans = GetSelectionBounds(c.doc, &rect) && DansRect(c.point, rect);
  const bool parSymboles = EstSelectionEvenements(score);
  const Point fenetre = UnpackPoint(c.windowPoint);
  // With symbols selected, a Shift-click of a kind other than 9 leaves the selection alone and
  // goes straight to its action; kind 10 then erases those symbols.
  if (c.kind != 9 && shift && parSymboles) {
    SuiteGeste(c);
    return;
  }
  if (c.kind == 9 && shift) {
    // A held button starts a symbol gesture: outside the range a selection rectangle, inside it a
    // drag of the range's symbols. A brief click falls through to the range gesture below, unless
    // symbols are selected, which it leaves as they are.
    if (WaitClickOrDoubleClick()) {
      if (!dedans) {
        TrackSymbolSelectionRectangle(c.doc, fenetre, c.point.x, c.point.y);
      } else if (SelectSymbolsInSelection(c.doc)) {
        // The symbols of the range are dragged from the first one.
        int32_t premier = 0, fin = 0;
        GetPlageSelectionPortee(c.staff, &premier, &fin);
        LongRect r{};
        // The clicked staff may hold no symbol of the range, and then nothing is dragged. If it
        // offers no rectangle function, the drag starts with an empty r.
        if (premier < fin && (*c.staff)->ops.rectSymbole != nullptr) (*c.staff)->ops.rectSymbole(c.staff, premier, &r, 0);
        if (premier < fin)
          RappelsSouris().deplaceSymboleSouris(c.doc, c.layoutEntry, c.staff, premier, PointScore(c), c.markFlag, &r,
                                               false);
      }
      SuiteGeste(c);
      return;
    }
    if (parSymboles) {
      SuiteGeste(c);
      return;
    }
  }
  if (!c.secondButton) {
    // Only the answer 1 lets the range gesture go on: a script took the click otherwise.
    if (c.editMode == 3 && EvenementInjectScore(c) != 1) return;
    MemoriseSelection(c.doc);
    // A new range leaves the effect objects picked before.
    if (!shift) SelectionneFXZone(c.doc, 0, false);
    RappelsSouris().selectionneTempsSouris(c.doc, fenetre.h, fenetre.v);
  } else if (dedans) {
    PopupSelectionPartition(c);
  } else {
    TrackSymbolSelectionRectangle(c.doc, fenetre, c.point.x, c.point.y);
  }
  SuiteGeste(c);
}

int16_t PopupSelectionPartition(const ClicGeste& c) {
  if (c.doc == nullptr || c.doc->currentScore == nullptr) return 0;
  PartitionHandle score = c.doc->currentScore;
  if (c.staff != nullptr && (*c.staff)->kind == TypePorteePianoRoll) return MenuFondPianoRoll();
  if (!SelectionContientSymboles(score) && (*score)->selectionFullHeight == 0) {
    for (int16_t item : {7, 9, 10, 12}) AjouteItemMenuInactif(item);
  }
  const int16_t item = PopupListeChaines(kListePopupSelection, 0);
  ApresMenu();
  // List items are shifted to the numbers of the menu commands: item 3 becomes 13 of menu 1002, 8
  // becomes 6 of menu 130 and 11 becomes 4 of it. Item 6 and an answer outside 1 to 12 send
  // nothing.
  if (item >= 1 && item <= 5)
    gRappels.commandeMenu(1002, static_cast<int16_t>(item + 10));
  else if (item >= 7 && item <= 9)
    gRappels.commandeMenu(130, static_cast<int16_t>(item - 2));
  else if (item == 10 || item == 11)
    gRappels.commandeMenu(130, static_cast<int16_t>(item - 7));
  else if (item == 12)
    gRappels.commandeMenu(132, 1);
  return item;
}

int16_t PopupFondPartition(const ClicGeste& c) {
  DocumentPartition* doc = c.doc;
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  const bool colonne = IsPagesEnColonne();
  if (doc->fichier.IsKeepFirstPageAside != 0) CochePopupSuivant(6);
  if (doc->fichier.IsRelatePageTwoByTwo != 0) CochePopupSuivant(7);
  // Check marks and inactive items are prepared for the next popup, so they must be set before
  // PopupListeChaines.
  if (colonne) {
    CochePopupSuivant(9);
    AjouteItemMenuInactif(6);
    AjouteItemMenuInactif(7);
  }
  const int16_t item = PopupListeChaines(kListePopupFond, 0);
  ApresMenu();
  switch (item) {
    case 1:
      gRappels.ajouteMesureEnFin(doc);
      break;
    case 2:
      gRappels.ajoutePortee(doc);
      break;
    case 4: {
      DialogueMiseEnPageDocument(doc, 0);
      RedessineDocument(doc);
      break;
    }
    case 6:
      doc->fichier.IsKeepFirstPageAside = doc->fichier.IsKeepFirstPageAside != 0 ? 0 : 1;
      RedessineDocument(doc);
      break;
    case 7:
      doc->fichier.IsRelatePageTwoByTwo = doc->fichier.IsRelatePageTwoByTwo != 0 ? 0 : 1;
      RedessineDocument(doc);
      break;
    case 9:
      // Unlike items 6 and 7, which are stored in the document, this setting is common to all
      // windows, so they are all refreshed and the setup is written.
      SetPagesEnColonne(!colonne);
      EngineRafraichitToutesFenetres();
      WriteSetupTheme();
      break;
    default:
      break;
  }
  return item;
}

void ClicSymboleSelection(const ClicGeste& c) {
  if (c.doc == nullptr || c.staff == nullptr || c.symbol < 0 || c.symbol >= acces_evenements::Nb(c.staff)) return;
  PorteeHandle staff = c.staff;
  const EvenementRecord& ev = acces_evenements::Evts(staff)[c.symbol];
  // Such an event takes the single-click path whatever the click count, as do staves of kind 4, so
  // a double click there never opens the settings dialog.
  const bool reposBatterie = (*staff)->kind == TypePorteeBatterie && ev.pitch < 0;
  if (c.extraClicks == 0 || (*staff)->kind == 4 || reposBatterie) {
    const bool tenu = WaitClickOrDoubleClick();
    const bool shift = IsShiftDown();
    bool copie = false;
    // With Shift or the second button, a brief click toggles the symbol's selection and a held one
    // drags a copy. Without them, a held click moves the symbol itself and a brief one does
    // nothing here.
    if (shift || c.secondButton) {
      if (!tenu) {
        ToggleSymbolSelection(c.doc, staff, c.symbol);
        return;
      }
      copie = true;
    }
    if (c.buttonDown && tenu)
      RappelsSouris().deplaceSymboleSouris(c.doc, c.layoutEntry, staff, c.symbol, PointScore(c), c.markFlag,
                                           &c.symbolRect, copie);
    return;
  }
  if (c.shift) {
    EngineRememberUndoStepForPart(staff, 31);
    // Exclusive or, so a second Shift-double-click gives the old state back: 0x05, 0x0D, then
    // 0x05.
    acces_evenements::Evts(staff)[c.symbol].flags ^= 0x08;
  } else {
    DialogueSymboleClic(c);
  }
  InvalideZonePartition(c.doc, 15);
}

void GesteHampeOuAlteration(const ClicGeste& c, int32_t lastOfBeam) {
  if (c.doc == nullptr || c.staff == nullptr || c.symbol < 0 || c.symbol >= acces_evenements::Nb(c.staff)) return;
  const Point p{static_cast<int16_t>(c.point.y), static_cast<int16_t>(c.point.x)};
  // lastOfBeam matters for kind 73 alone. Kinds other than 70 and 73 go to the accidental: the
  // first button drags it, the second opens its menu, where answer 1 leads to the settings dialog.
  if (c.kind == 70) {
    TireHampe(c.doc, c.staff, c.symbol, p);
  } else if (c.kind == 73) {
    TireLigature(c.doc, c.staff, c.symbol, lastOfBeam, p);
  } else if (!c.secondButton) {
    TireDecalageAlteration(c.doc, c.staff, c.symbol, p);
  } else if (MenuAlteration(c.doc, c.staff, c.symbol) == 1 && DialogueSymboleClic(c)) {
    InvalideZonePartition(c.doc, 15);
  }
}

void JoueSelectionClic(DocumentPartition* doc) {
  StoppeLecture(1, 0);
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  const int32_t debut = std::min((*score)->selectionStart, (*score)->selectionEnd);
  const int32_t fin = std::max((*score)->selectionStart, (*score)->selectionEnd);
  // A range of 960 to 964 is too short to play; 960 to 965 plays.
  if (fin - debut <= 4) return;
  // The two option bytes are forced to 1 and 0 just for LanceLecture, then the score's own values
  // come back. A return added in between would leave the forced values in the score.
  const uint8_t option = (*score)->playbackOptions[OptionModePlageLecture];
  const uint8_t suivant = (*score)->playbackOptions[OptionModePlageLecture + 1];
  (*score)->playbackOptions[OptionModePlageLecture] = 1;
  (*score)->playbackOptions[OptionModePlageLecture + 1] = 0;
  SetCurseurNum(kCurseurLecture);
  int16_t a = 0, b = 0;
  GetOptionsPaletteJeu(&a, &b);
  LanceLecture(doc, 0, a, b, 0, 0);
  (*score)->playbackOptions[OptionModePlageLecture] = option;
  (*score)->playbackOptions[OptionModePlageLecture + 1] = suivant;
}

void GesteObjet(const ClicGeste& c) {
  if (c.doc == nullptr || c.doc->currentScore == nullptr) return;
  // Kinds 124 to 126 treat a double click like a single one. Otherwise the first click puts the
  // selection aside and clears it, and a double click or a Shift-click brings it back if it came
  // from this document.
  const bool simple = c.extraClicks == 0 || (c.kind >= 124 && c.kind <= 126 && c.extraClicks == 1);
  if (!c.shift && simple) {
    MemoriseSelection(c.doc);
    ResetSelection(c.doc, 1);
  } else if (gEtat.memo.doc == c.doc) {
    RetablitSelectionMemorisee(c.doc);
  }
}

void InsereNotePartition(const ClicGeste& c) {
  if (c.doc == nullptr || c.doc->currentScore == nullptr) return;
  const RappelsOutilsSouris& souris = RappelsSouris();
  PorteeHandle staff = c.staff;
  // Any one of these conditions gives a plain insertion. The null test must stay first, since the
  // next one reads through staff.
  const bool simple = staff == nullptr || (*staff)->kind != TypePorteeNotation || gRappels.modeAjoutNoteAccord() ||
                      gRappels.surTablature(staff, c.point.x, c.point.y) || gRappels.silenceActif() ||
                      !c.secondButton || c.shift;
  if (simple) {
    souris.injecteSymbole(c.doc, staff, c.windowPoint, 1, 1, 1, c.secondButton);
    return;
  }
  // A second-button click on a plain staff: a note with a chord, built with the
  // chord-on-insert option held at 0.
  uint8_t& option = ReglagesGeneraux().AllowChords;
  const uint8_t ancienne = option;
  option = 0;
  if (WaitClickOrDoubleClick()) {
    EvenementRecord ev{};
    int32_t hauteur = -1;
    if ((*staff)->ops.hauteurAPosition != nullptr)
      hauteur = (*staff)->ops.hauteurAPosition(staff, c.point.x, c.point.y, 0, &ev, false);
    // The chord is chosen before the note exists, so a cancelled menu inserts nothing. hauteur
    // stays -1 on a staff that has no function to tell the pitch from a position.
    const int16_t accord = gRappels.popupAccords(c.doc, staff, hauteur);
    if (accord >= 0) {
      // A negative n means that no note went in, so there is nothing to build or undo. The dialog
      // is tried only when choisitAccord fails, and the undo only when both do.
      const int32_t n = souris.injecteSymbole(c.doc, staff, c.windowPoint, 1, 1, 1, true);
      // A chord that can be neither built nor chosen takes the note back.
      if (n >= 0 && !gRappels.choisitAccord(c.doc, accord, (*staff)->index, n, ancienne) &&
          !gRappels.dialogueChoixAccord(c.doc))
        EngineUndoLastStep(c.doc, 1);
    }
  } else {
    const int32_t n = souris.injecteSymbole(c.doc, staff, c.windowPoint, 1, 1, 1, true);
    if (n >= 0) gRappels.construitAccordSurNote(c.doc, staff, n);
  }
  // Each path of the chord insertion must come down to this line, or the option would stay at 0.
  ReglagesGeneraux().AllowChords = ancienne;
}

void SupprimePorteeClic(const ClicGeste& c) {
  if (c.doc == nullptr || c.doc->currentScore == nullptr || c.staff == nullptr) return;
  DocumentPartition* doc = c.doc;
  PartitionHandle score = doc->currentScore;
  KillScriptOnScoreChange();
  EngineRememberUndoStep(doc, 0xFFFFFFF7u, 80, 1);
  const int16_t n = (*c.staff)->index;
  // The staff must still stand at its own index; with a handle no longer in the list, n would
  // delete another staff.
  if (n < 0 || n >= (*score)->staffCount || (*score)->staves[n] != c.staff) return;
  // An empty staff goes without asking.
  if (!EstPorteeVide(c.staff) && !ConfirmeMessageFenetreDevant(kMessageSupprimePortee)) return;
  // Called while staff n still exists; after the deletion the same index names the following
  // staff, or none.
  gRappels.libelleAnnulationPortee(score, n);
  SupprimePortee(score, n, 0);
  RecalculePorteesLiaisons(score);
  TempoModifieTimeSlider(score);
  RecalculeDocument(doc);
  EngineActiveDocument(doc, nullptr);
  gRappels.signaleChangementPartition(doc);
}

// Least form: the chord grids are not told of the change (`FinEditionGrilles` is missing).
void SupprimeReglagePorteeClic(const ClicGeste& c, OutilSuppressionReglage outil) {
  if (c.doc == nullptr || c.doc->currentScore == nullptr || outil == nullptr) return;
  PartitionHandle score = c.doc->currentScore;
  // Kinds 42, 50 and 54 act on the clicked staff and are refused without one, so a null staff
  // reaches the tool for the other kinds alone.
  const bool cettePortee = c.kind == 42 || c.kind == 50 || c.kind == 54;
  if (cettePortee && c.staff == nullptr) return;
  EngineRememberUndoStep(c.doc, 0xFFFBFFF7u, 48, 1);
  outil(c.doc, cettePortee ? c.staff : nullptr, c.point.x);
  InvalideCalculsPartition(score, 3);
  RedessineDocument(c.doc);
  EngineMetAJourPalettes();
  EngineActiveDocument(c.doc, nullptr);
}
