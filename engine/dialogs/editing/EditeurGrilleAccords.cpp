/*
 * Runs the chord grid editor: a list of four columns with one cell per measure, a text field for
 * the current cell, and buttons for playback, tempo, printing and measure changes. Cell text is
 * split into chord names, parsed and stored in the score at once, so edits act on the live score.
 * A backup copied at opening is swapped back on Cancel, and used on OK to record an undo step with
 * the former content. The state in gEd is shared by the list drawing, the key filter and the
 * button actions; the usual path is SetValCell to store a cell, SelectionneCase to move, then
 * GetValCell to load the new one.
 */
#include "engine/dialogs/editing/EditeurGrilleAccords.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/files/ScoreFiles.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/chords/NomsAccords.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/Potards.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/Impression.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Armure.h"
#include "engine/score/Partition.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/EditeurGrille.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/editing/ValeursSelection.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kMaxNoms = kMaxAccordsCase;
// Typed in place of a name, this leaves an initialised chord at that position, without parsing.
constexpr char kPlaceholder[] = "...";

// Items 7 to 9 switch editor options 1 to 3 through item - kItemLecture + 1, and items 6 to 10 get
// their draw procedure in one loop, so these numbers must stay consecutive.
enum : int16_t {
  kItemOK = 1, kItemAnnuler = 2, kItemListe = 3, kItemTexte = 4, kItemStocke = 5, kItemImage = 6,
  kItemLecture = 7, kItemMetronome = 8, kItemRelance = 9, kItemJoue = 10, kItemTempo = 11, kItemModele = 12,
  kItemEfface = 13, kItemInsere = 14, kItemSupprime = 15, kItemSorties = 16, kItemNumero = 17, kItemImprime = 18,
};

// Backup options: everything but the sound instruments and the views.
constexpr uint32_t kOptionsSauvegarde = 0xFFFFFFFFu & ~0x8u & ~0x40000u;

bool EstSeparateur(char c) { return c == ' ' || c == ','; }

struct Nom {
  int32_t debut, fin;
};

// Splits the text into names: each runs to the next blank or comma, the separator after it
// skipped; a separator where a name begins gives an empty name, one at the very end none.
int32_t DecoupeNoms(const char* text, Nom* noms, int32_t max) {
  const int32_t len = static_cast<int32_t>(std::strlen(text));
  int32_t n = 0, i = 0;
  for (;;) {
    const int32_t debut = i;
    while (i < len && !EstSeparateur(text[i])) ++i;
    if (n < max) noms[n] = {debut, i};
    ++n;
    if (i >= len || ++i >= len) break;
  }
  return n;
}

void Collapse(const char* fonction) { IxelCollapse("%s : bad index", fonction); }

struct Editeur {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  DialogPtr dialog = nullptr;
  ListHandle liste = nullptr;
  char** textes = nullptr;  // kCasesEditeurGrille entries, each null or the cell's text
  // Index of the cell shown in the text field, counted from 0 along the rows; -1 when there is
  // none.
  int16_t courante = -1;
  // Row count of the list, kept up even if the list could not be created.
  int16_t lignes = 0;
};
// One instance only, since the list and filter callbacks receive no pointer to the editor; a
// dialog that isn't null means the editor is open.
Editeur gEd;

// The old text is freed before the new one is allocated. An empty text or a failed allocation
// leaves the entry null, which the drawing treats as an empty cell.
void RemplaceTexte(int32_t n, const char* text) {
  if (gEd.textes == nullptr || n < 0 || n >= kCasesEditeurGrille) return;
  if (gEd.textes[n] != nullptr) IxelDisposePtr(gEd.textes[n]);
  gEd.textes[n] = nullptr;
  const size_t len = std::strlen(text);
  if (len == 0) return;
  gEd.textes[n] = IxelNewPtr(static_cast<int32_t>(len + 1), FourCC("T326"));
  if (gEd.textes[n] != nullptr) std::memcpy(gEd.textes[n], text, len + 1);
}

// Grows the list until it holds cell n, and never shrinks it. Cell 8 with two rows gives 8 / 4 =
// 2, so a third row is added; n = -1 still adds a first row, as -1 / 4 is 0.
void AssureLignes(int32_t n) {
  while (n / 4 >= gEd.lignes) {
    if (gEd.liste != nullptr) LAddRow(1, gEd.lignes, gEd.liste);
    ++gEd.lignes;
  }
}

void MajListe() {
  DessineListe(gEd.dialog, gEd.liste);
}

void RemplitGrille() {
  // All rows go first, which also drops the list's selection; a caller that needs a selected cell
  // has to choose it again.
  if (gEd.liste != nullptr && gEd.lignes > 0) LDelRow(gEd.lignes, 0, gEd.liste);
  gEd.lignes = 0;
  const int32_t nb = (*gEd.score)->chordGridCount;
  char texte[1024];
  for (int32_t i = 0; i < nb && i < kCasesEditeurGrille; ++i) {
    TexteAccordsMesure(gEd.score, i, texte, sizeof texte);
    RemplaceTexte(i, texte);
  }
  // Rows cover the longer of the stored grid and the score, so measures without a chord cell also
  // get one to type in.
  AssureLignes(std::max<int32_t>(nb, (*gEd.score)->measureCount) - 1);
  MajListe();
}

// Makes cell n current and highlights it; with etend the other highlighted cells stay so. It
// doesn't touch the text field, so GetValCell has to follow. Numbers outside the grid are ignored.
void SelectionneCase(int32_t n, bool etend) {
  if (n < 0 || n >= kCasesEditeurGrille) return;
  AssureLignes(n);
  if (gEd.liste != nullptr && !etend) {
    Cell c = {0, 0};
    while (LGetSelect(true, &c, gEd.liste)) {
      // Deselects one found cell at a time and moves on until the list has no further cell.
      LSetSelect(false, PackCell(c), gEd.liste);
      if (!LNextCell(true, true, &c, gEd.liste)) break;
    }
  }
  gEd.courante = static_cast<int16_t>(n);
  char numero[16];
  std::snprintf(numero, sizeof numero, "%d :", n + 1);
  SetTexteItem(gEd.dialog, kItemNumero, numero);
  if (gEd.liste != nullptr) LSetSelect(true, PackCell(Cell{static_cast<int16_t>(n / 4), static_cast<int16_t>(n % 4)}), gEd.liste);
}

// Loads the current cell's text into the field, fully selected so that typing replaces it, then
// sets the score's time selection. Without a current cell it does nothing.
void GetValCell() {
  if (gEd.courante < 0) return;
  if (gEd.courante >= kCasesEditeurGrille) return Collapse("GetValCell");
  const char* t = gEd.textes != nullptr && gEd.textes[gEd.courante] != nullptr ? gEd.textes[gEd.courante] : "";
  SetTexteItem(gEd.dialog, kItemTexte, t);
  SelectDialogItemText(gEd.dialog, kItemTexte, 0, 32767);
  // The score's selection spans the selected cells' measures.
  int32_t premiere = gEd.courante, derniere = gEd.courante;
  if (gEd.liste != nullptr) {
    Cell c = {0, 0};
    bool vue = false;
    // The search runs in row order, so the first hit is the lowest measure and the last the
    // highest. With cells 4 and 9 selected, the selection runs from the start of measure 4 to the
    // start of measure 10, counted from 0, and includes those between.
    while (LGetSelect(true, &c, gEd.liste)) {
      const int32_t n = c.v * 4 + c.h;
      if (!vue) premiere = n;
      derniere = n;
      vue = true;
      // The step past the found cell is what ends the loop: LGetSelect starts its search at c and
      // would return the same cell again.
      if (!LNextCell(true, true, &c, gEd.liste)) break;
    }
  }
  (*gEd.score)->selectionStart = GetTempsDebutMesure(gEd.score, premiere);
  (*gEd.score)->selectionEnd = GetTempsDebutMesure(gEd.score, derniere + 1);
  // A playback already running has to be told of the new selection.
  if (EstPartitionCourante(gEd.doc)) ActualiseLectureSelection(gEd.score);
}

bool SetValCell();

// Play and Stop: a running playback stops; otherwise the current cell is stored and the
// score starts, with the metronome's count-in mode when it is on.
void JoueOuArrete() {
  if (EstPartitionCourante(gEd.doc)) {
    StoppeLecture(0, 0);
    SetOptionEditeurGrille(4, false);
  } else {
    StoppeLecture(0, 0);
    SetValCell();
    // Option 2 is the metronome button, item 8, by the same item-to-option rule as in the editor's
    // loop.
    const bool ok = DemarreLecturePartition(gEd.score, GetOptionEditeurGrille(2) ? 129 : 0);
    // Option 4 holds the state of the play button; it takes the result of the start, so a playback
    // that fails to start leaves the button off.
    SetOptionEditeurGrille(4, ok);
  }
  DessineItemDialogue(gEd.dialog, kItemJoue);
}

// Stores the field's text in the current cell, and returns false when there is no cell or the text
// is refused, so that callers can stay where they are.
bool SetValCell() {
  if (gEd.courante < 0) return false;
  char texte[1024] = {};
  GetTexteItem(gEd.dialog, kItemTexte, texte, sizeof texte);
  const StockageCase r = StockeTexteCase(gEd.score, gEd.courante, texte);
  if (r.avertissement == 195 || r.avertissement == 196) {
    AvertissementStr(r.avertissement);
    // The refused name is selected in the field by its character offsets. Warning 196, for too
    // many names, concerns no single name and selects nothing.
    if (r.avertissement == 195) SelectDialogItemText(gEd.dialog, kItemTexte, r.debut, r.fin);
    return false;
  }
  if (r.avertissement != 0) return false;
  // StockeTexteCase leaves the chords alone for an empty text, so the list keeps showing the old
  // text as well.
  if (texte[0] != 0) {
    RemplaceTexte(gEd.courante, texte);
    AssureLignes(gEd.courante);
    MajListe();
  }
  // Playback restarts just when the chords really differ, so moving through unchanged cells
  // doesn't interrupt it.
  if (r.change) RelanceLectureSiJouee(gEd.score);
  return true;
}

// Returning true means the key is used up, and a number written to item makes the dialog report
// that item. Other keys return false and go on to the text field.
Boolean FiltreGrille(DialogPtr, EventRecord* event, int16_t* item) {
  if (event->what != keyDown && event->what != autoKey) return false;
  const char c = static_cast<char>(event->message & 0xFF);
  if ((event->modifiers & cmdKey) != 0) {
    // Undo is swallowed with no action while the editor runs; other command keys pass through.
    if (c == 'z' || c == 'Z') return true;
    return false;
  }
  if (c == 0x1B) {
    *item = kItemAnnuler;
    return true;
  }
  if (c == 0x03) {
    // The key stores the cell first; a refused text leaves item unset, so the dialog stays open.
    if (SetValCell()) *item = kItemOK;
    return true;
  }
  const int32_t cible = CaseApresTouche(gEd.courante < 0 ? 0 : gEd.courante, c, &gEd.lignes);
  if (cible < 0) return false;
  // A cell whose text is refused can't be left by keyboard; the key is still used up, so it
  // doesn't reach the field.
  if (gEd.courante >= 0 && !SetValCell()) return true;
  AssureLignes(cible);
  SelectionneCase(cible, false);
  GetValCell();
  MajListe();
  return true;
}

void DessineCaseGrille(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t, ListHandle) {
  // Draw messages are the sole ones handled; a highlighted cell is drawn normally and then
  // inverted.
  if (message != kListDraw || rect == nullptr) return;
  const Cell c = UnpackCell(cell);
  const int32_t n = c.v * 4 + c.h;
  EraseRect(rect);
  // A cell without text stays blank, without even its measure number.
  if (n >= 0 && n < kCasesEditeurGrille && gEd.textes != nullptr && gEd.textes[n] != nullptr) {
    char numero[16];
    std::snprintf(numero, sizeof numero, "%2d", n + 1);
    // The clip is narrowed to the cell so that a long chord text doesn't run into its neighbour,
    // then the saved one is put back and its region freed.
    RgnHandle clip = NewRgn();
    GetClip(clip);
    ClipRect(rect);
    MoveTo(static_cast<int16_t>(rect->left + 2), static_cast<int16_t>(rect->bottom - 2));
    IxelDrawText(numero, 0, static_cast<int16_t>(std::strlen(numero)));
    MoveTo(static_cast<int16_t>(rect->left + 34), static_cast<int16_t>(rect->bottom - 2));
    IxelDrawText(gEd.textes[n], 0, static_cast<int16_t>(std::strlen(gEd.textes[n])));
    SetClip(clip);
    DisposeRgn(clip);
  }
  if (selected) InvertRect(rect);
}

void DessineItemGrille(DialogPtr d, int16_t) { DessineListe(d, gEd.liste); }

// Setting textes to null at the end lets a second call return at once, as on a state reset after
// the editor has closed.
void LibereTextes() {
  if (gEd.textes == nullptr) return;
  for (int32_t i = 0; i < kCasesEditeurGrille; ++i)
    if (gEd.textes[i] != nullptr) IxelDisposePtr(gEd.textes[i]);
  IxelDisposePtr(reinterpret_cast<Ptr>(gEd.textes));
  gEd.textes = nullptr;
}

// The cell texts are freed; the document and the dialog are forgotten.
void ResetEditeurGrille() {
  LibereTextes();
  gEd = Editeur{};
}
[[maybe_unused]] const bool kEditeurGrilleReset = RegisterStateReset(StateLayer::kEngine, ResetEditeurGrille);

}  // namespace

// Writes the chord names of cell n joined by commas, the form that DecoupeNoms splits again. The
// result is an empty string for a missing cell, for no chords, and for a single chord equal to a
// freshly initialised one.
void TexteAccordsMesure(PartitionHandle score, int32_t n, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  out[0] = 0;
  const CaseGrille* c = GetCaseGrille(score, n);
  if (c == nullptr || c->count == 0) return;
  PartieAccord vide;
  InitAccordGrille(&vide);
  const int32_t nb = c->count > kMaxNoms ? kMaxNoms : c->count;
  if (nb == 1 && MemeAccordGrille(&c->chords[0], &vide)) return;
  int32_t pos = 0;
  for (int32_t i = 0; i < nb && pos < size - 1; ++i) {
    // The precision limits the read to the name field, so a name that fills it needs no
    // terminator. snprintf returns the length it wanted to write, so pos can pass the end when the
    // text is cut; the loop condition then stops.
    const int w = std::snprintf(out + pos, static_cast<size_t>(size - pos), "%s%.*s", i > 0 ? "," : "",
                                static_cast<int>(sizeof c->chords[i].name), c->chords[i].name);
    if (w < 0) break;
    pos += w;
  }
}

// Works in two passes: all names are parsed into a local array, and the cell is written only if
// each one was accepted, so a refused text leaves the old chords whole. The avertissement field is
// 0 on success, 195 for a refused name with its offsets, 196 for too many names, and -1 for bad
// arguments or a missing cell.
StockageCase StockeTexteCase(PartitionHandle score, int32_t n, const char* text) {
  StockageCase r{0, 0, 0, false};
  if (n > kCasesEditeurGrille - 1) {
    Collapse("SetValCell");
    r.avertissement = -1;
    return r;
  }
  if (score == nullptr || n < 0 || text == nullptr) {
    r.avertissement = -1;
    return r;
  }
  // The grid grows before the empty-text test, so visiting a cell beyond its end extends the grid
  // even when nothing is typed.
  if ((*score)->chordGridCount < n + 1) SetNbCasesGrille(score, n + 1);
  if (text[0] == 0) return r;
  // The extra slot allows one name more than a cell can hold; the loop below stops on it before it
  // could write past lus.
  Nom noms[kMaxNoms + 1];
  const int32_t nb = DecoupeNoms(text, noms, kMaxNoms + 1);
  ArmureRecord armure{};
  // Names are read against the key signature of their own measure.
  GetArmureConcertMesure(score, static_cast<int16_t>(n), &armure);
  PartieAccord lus[kMaxNoms];
  for (int32_t i = 0; i < nb; ++i) {
    if (i == kMaxNoms) {
      r.avertissement = 196;
      return r;
    }
    char nom[256] = {};
    const int32_t len = noms[i].fin - noms[i].debut;
    std::memcpy(nom, text + noms[i].debut, static_cast<size_t>(len < 255 ? len : 255));
    InitAccordGrille(&lus[i]);
    if (std::strcmp(nom, kPlaceholder) != 0) {
      // This n is the length of the name and hides the cell number of the same name until the
      // block ends. The copied name is cut to its field, while the parser still gets up to 255
      // characters.
      const size_t n = strnlen(nom, sizeof lus[i].name - 1);
      std::memcpy(lus[i].name, nom, n);
      lus[i].name[n] = 0;
    }
    if (std::strcmp(nom, kPlaceholder) != 0 && !ParseNomAccord(nom, &armure, (*score)->chordNaming.style, &lus[i])) {
      r.avertissement = 195;
      r.debut = noms[i].debut;
      r.fin = noms[i].fin;
      return r;
    }
    lus[i].User = 1;
  }
  CaseGrille* c = GetCaseGrille(score, n);
  if (c == nullptr) {
    r.avertissement = -1;
    return r;
  }
  // A different count is a change in itself; otherwise each chord is compared before being
  // overwritten, since afterwards the old value is gone.
  r.change = c->count != nb;
  for (int32_t i = 0; i < nb; ++i) {
    if (!MemeAccordGrille(&c->chords[i], &lus[i])) r.change = true;
    c->chords[i] = lus[i];
  }
  c->count = static_cast<uint8_t>(nb);
  return r;
}

// One row more than the full groups of four: 7 measures give 2 rows, and 8 give 3, so a free cell
// always follows the last measure.
int16_t NbLignesGrille(int32_t measures) { return static_cast<int16_t>(measures / 4 + 1); }

// Works out the cell a navigation key leads to, or -1 for any other key. Left and right wrap
// between rows: 0x1D on cell 7 gives row 2, column 0, which is cell 8, and 0x1C on cell 4 gives
// cell 3. Up in the first row and left on cell 0 stay in place; there is no upper limit here.
// Return and tab move like right.
int32_t CaseApresTouche(int32_t cell, char key, int16_t* rows) {
  int32_t ligne = cell / 4, colonne = cell % 4;
  switch (key) {
    case 0x1E: ligne = ligne > 0 ? ligne - 1 : 0; break;
    case 0x1F: ++ligne; break;
    case 0x1C:
      if (colonne > 0) --colonne;
      else if (ligne > 0) --ligne, colonne = 3;
      break;
    case 0x1D: case 0x0D: case 0x09: case 0x0A:
      if (colonne < 3) ++colonne;
      else ++ligne, colonne = 0;
      break;
    default: return -1;
  }
  if (rows != nullptr && ligne >= *rows) *rows = static_cast<int16_t>(ligne + 1);
  return ligne * 4 + colonne;
}

namespace {

// Insert or delete measures from the current cell's measure: the cell stored, the score's
// selection on that measure while the dialog runs, then put back; the grid refilled and the
// cell chosen again.
void MesuresDepuisCase(bool (*dialogue)(DocumentPartition*)) {
  PartitionHandle score = gEd.score;
  // Stored first because the refill and GetValCell below replace the contents of the text field.
  SetValCell();
  const int32_t n = gEd.courante >= 0 ? gEd.courante : 0;
  const int32_t avant[4] = {(*score)->selectionStart, (*score)->selectionEnd, (*score)->firstSelectedStaff,
                            (*score)->lastSelectedStaff};
  (*score)->selectionStart = GetTempsDebutMesure(score, n);
  (*score)->selectionEnd = GetTempsDebutMesure(score, n + 1);
  (*score)->firstSelectedStaff = 0;
  (*score)->lastSelectedStaff = static_cast<int16_t>((*score)->staffCount - 1);
  dialogue(gEd.doc);
  (*score)->selectionStart = avant[0];
  (*score)->selectionEnd = avant[1];
  (*score)->firstSelectedStaff = avant[2];
  (*score)->lastSelectedStaff = avant[3];
  // The measures' dialog left its own port and list state: the grid draws again in its own.
  SetPort(&gEd.dialog->window.port);
  if (gEd.liste != nullptr) LSetDrawingMode(true, gEd.liste);
  RemplitGrille();
  // Adds the free cell after the last measure too: 8 measures give 3 rows, so cell 11 must exist.
  AssureLignes(NbLignesGrille((*score)->measureCount) * 4 - 1);
  // After a deletion the old cell may lie past the end: cell 10 with 8 measures left becomes cell
  // 7, and a score without measures gives cell 0.
  SelectionneCase(std::min<int32_t>(n, std::max<int32_t>((*score)->measureCount - 1, 0)), false);
  GetValCell();
  InvalItem(gEd.dialog, kItemListe);
}

}  // namespace

// The grid's print button: the score printed with the settings asked for the whole score,
// unless its author protected printing.
void CommandeImprimer(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr || IsImpressionProtegee(doc, true)) return;
  ImprimeDocument(doc, false, true, 1, false);
}

// Opens the editor on the document's current score at the given measure, and returns true for OK.
// It refuses to start while another run is open, since gEd holds one editor. The score is edited
// in place, so each way out after the backup is made must free that backup.
bool EditeGrilleAccords(DocumentPartition* doc, int16_t measure, bool modelsButton) {
  if (doc == nullptr || doc->currentScore == nullptr || gEd.dialog != nullptr) return false;
  PartitionHandle score = doc->currentScore;
  // GetValCell moves the score's selection with the cells, so the caller's selection is kept here
  // and put back at the end.
  const int32_t selection[4] = {(*score)->selectionStart, (*score)->selectionEnd, (*score)->firstSelectedStaff,
                                (*score)->lastSelectedStaff};
  PartitionHandle sauvegarde = DupliquePartition(score, kOptionsSauvegarde);
  if (sauvegarde == nullptr) {
    IxelCollapse("Pas assez de memoire pour editer la grille d'accord");
    return false;
  }
  gEd = Editeur{};
  gEd.doc = doc;
  gEd.score = score;
  gEd.dialog = OuvreDialog(1057);
  if (gEd.dialog == nullptr) {
    LiberePartition(sauvegarde);
    gEd = Editeur{};
    return false;
  }
  AjouteTexteAuTitre(gEd.dialog, doc->title);
  // The array is cleared, because RemplaceTexte frees an entry that isn't null.
  gEd.textes = reinterpret_cast<char**>(
      IxelNewPtrClear(static_cast<int32_t>(kCasesEditeurGrille * sizeof(char*)), FourCC("T327")));
  if (gEd.textes == nullptr) {
    FermeDialog(gEd.dialog);
    LiberePartition(sauvegarde);
    gEd = Editeur{};
    IxelCollapse("Pas assez de memoire pour editer la grille d'accord");
    return false;
  }
  gEd.liste = CreeListeItem(gEd.dialog, kItemListe, DessineItemGrille, DessineCaseGrille, nullptr, nullptr, nullptr);
  if (gEd.liste != nullptr) {
    const int16_t colonnes = static_cast<int16_t>((*gEd.liste)->dataBounds.right - (*gEd.liste)->dataBounds.left);
    // The list can arrive with fewer than four columns; with one, three are added after it. The
    // code relies on exactly four, as cell numbers are row * 4 + column.
    if (colonnes < 4) LAddColumn(static_cast<int16_t>(4 - colonnes), colonnes, gEd.liste);
    const Rect& v = (*gEd.liste)->viewRect;
    LCellSize(Point{12, static_cast<int16_t>((v.right - v.left) / 4)}, gEd.liste);
    (*gEd.liste)->selectionFlags = 0x44;
  }
  RemplitGrille();
  AssureLignes(NbLignesGrille((*score)->measureCount) * 4 - 1);
  if (gEd.liste != nullptr) LSetDrawingMode(true, gEd.liste);
  for (int16_t i = kItemImage; i <= kItemJoue; ++i) DefAfficheItem(gEd.dialog, i, DessineBoutonGrille);
  if (!modelsButton) MontreItem(gEd.dialog, kItemModele, false);
  ActiveItem(gEd.dialog, kItemImage, 0);
  CreePotardItemBornes(gEd.dialog, kItemTempo, (*score)->tempo, 10, 400);
  SetOptionEditeurGrille(4, EstPartitionCourante(doc));
  // A negative measure opens the grid on its first cell.
  SelectionneCase(measure >= 0 ? measure : 0, false);
  if ((*score)->selectionShown && gEd.liste != nullptr) {
    int16_t premiere = 0, derniere = -1;
    GetMesuresSelection(score, &premiere, &derniere, 0);
    // The score's visible selection is highlighted as well, without changing the current cell, so
    // GetValCell below can set the time selection from all of it.
    for (int32_t n = premiere; n <= derniere && n >= 0 && n < kCasesEditeurGrille; ++n) {
      AssureLignes(n);
      LSetSelect(true, PackCell(Cell{static_cast<int16_t>(n / 4), static_cast<int16_t>(n % 4)}), gEd.liste);
    }
  }
  GetValCell();

  bool ok = false;
  // The dialog services show the dialog and hand its keys to the grid's filter.
  DefFiltreTouchesDialogue(gEd.dialog, FiltreGrille);
  for (;;) {
    const int16_t item = DialogueModal(gEd.dialog);
    if (item <= 0 || item == kItemAnnuler) break;
    if (item == kItemOK) {
      // OK first stores the text still in the field; if that is refused, the loop goes on and the
      // dialog stays open.
      if (SetValCell()) {
        ok = true;
        break;
      }
      continue;
    }
    switch (item) {
      case kItemListe: {
        if (gEd.liste == nullptr) break;
        const Cell c = UnpackCell(LLastClick(gEd.liste));
        if (c.v >= 0 && c.h >= 0 && c.h < 4) {
          gEd.courante = static_cast<int16_t>(c.v * 4 + c.h);
          // The click has already changed the list's own selection, so only the current cell and
          // the field have to follow.
          GetValCell();
        } else if (gEd.courante >= 0) {
          Cell courante{static_cast<int16_t>(gEd.courante / 4), static_cast<int16_t>(gEd.courante % 4)};
          // A click outside the cells keeps the current cell if it is still selected; otherwise no
          // cell is current, and SetValCell refuses to store until one is chosen.
          if (!LGetSelect(false, &courante, gEd.liste)) {
            gEd.courante = -1;
            SetTexteItem(gEd.dialog, kItemNumero, "");
          }
        }
        break;
      }
      case kItemStocke: SetValCell(); break;
      case kItemLecture: case kItemMetronome: case kItemRelance:
        SetOptionEditeurGrille(static_cast<int16_t>(item - kItemLecture + 1),
                               !GetOptionEditeurGrille(static_cast<int16_t>(item - kItemLecture + 1)));
        DessineItemDialogue(gEd.dialog, item);
        break;
      case kItemJoue: JoueOuArrete(); break;
      case kItemTempo: {
        const int16_t tempo = GetShortPotardItem(gEd.dialog, kItemTempo);
        if (tempo > 0 && tempo != (*score)->tempo) {
          // The former tempo is kept because AjusteMarquesTempo needs it after the score has taken
          // the new one.
          const float ancien = static_cast<float>((*score)->tempo);
          (*score)->tempo = tempo;
          AjusteMarquesTempo(score, ancien);
          TempoPartitionModifie(score);
        }
        break;
      }
      case kItemInsere: MesuresDepuisCase(DialogueInsereMesures); break;
      case kItemSupprime: MesuresDepuisCase(DialogueSupprimeMesures); break;
      case kItemSorties: DialogueAssignationInstruments(doc); break;
      case kItemImprime: CommandeImprimer(doc); break;
      case kItemModele:
        // Called only while the score is playing, so it acts as Stop here before the model changes
        // the score.
        if (EstPartitionCourante(doc)) JoueOuArrete();
        if (GetDialogHooks().modeleAccompagnement(score)) {
          // The model may have changed tempo and chords, so the dial, the grid and the text field
          // are all loaded again.
          TournePotard(gEd.dialog, kItemTempo, (*score)->tempo);
          RemplitGrille();
          GetValCell();
        }
        break;
      case kItemEfface:
        if (ConfirmeMessage(149)) {
          // Taken before the refill resets the row count. The new grid covers the rows shown, so
          // RemplitGrille visits each displayed cell and clears its old text.
          const int32_t n = gEd.lignes * 4;
          LibereCasesGrille(score);
          SetNbCasesGrille(score, n);
          RemplitGrille();
          RelanceLectureSiJouee(score);
          GetValCell();
        }
        break;
      default: break;
    }
  }

  // Updates are held back while the score's content is freed and swapped, and released once it is
  // whole again.
  DebutBlocageMaj(score);
  if (ok) {
    // The undo step holds the score as the editor found it: swap the backup in, record, swap back.
    PartitionHandle edite = DupliquePartition(score, kOptionsSauvegarde);
    if (edite != nullptr) {
      // The score's current content is freed before each transfer replaces it; edite already holds
      // the edited version at this point.
      LibereContenuPartition(score, kOptionsSauvegarde);
      TransfereContenuPartition(sauvegarde, score, kOptionsSauvegarde);
      EngineRememberUndoStep(doc, kOptionsSauvegarde, 43, 0);
      LibereContenuPartition(score, kOptionsSauvegarde);
      TransfereContenuPartition(edite, score, kOptionsSauvegarde);
      LiberePartition(edite);
    }
  } else {
    // Cancel drops the edits by putting the backup's content into the same score handle, so
    // pointers to that handle stay valid.
    LibereContenuPartition(score, kOptionsSauvegarde);
    TransfereContenuPartition(sauvegarde, score, kOptionsSauvegarde);
  }
  // Needed on both paths, as the transfer moves the content but leaves the backup's own score to
  // be freed.
  LiberePartition(sauvegarde);
  FinBlocageMaj(score);
  (*score)->selectionStart = selection[0];
  (*score)->selectionEnd = selection[1];
  (*score)->firstSelectedStaff = selection[2];
  (*score)->lastSelectedStaff = selection[3];
  RecalculeDocument(doc);
  if (gEd.liste != nullptr) DisposeListe(&gEd.liste);
  LibereTextes();
  FermeDialog(gEd.dialog);
  // Comes last, since the calls above still read gEd; the cleared dialog field also allows the
  // editor to be opened again.
  gEd = Editeur{};
  return ok;
}
