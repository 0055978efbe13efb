// Dialogs 1090 (a neck), 1098 (a sound bank) and 1155 (a file of two folders): one list, OK,
// Cancel.
#include "engine/dialogs/tools/ChoixListes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/playback/Playback.h"
#include "engine/dialogs/tools/ChoixBaseSons.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/diagrams/Manches.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/language/Messages.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/events/IxelEvents.h"

namespace {

constexpr int16_t kDialogueManche = 1090;
constexpr int16_t kDialogueBanque = 1098;
constexpr int16_t kDialogueFichiers = 1155;
constexpr int16_t kListeFichiers = 3;
constexpr int16_t kLargeurCellule = 128, kHauteurCellule = 52;
constexpr int16_t kPictureMarque = 82;
// Item 3 has two names because the dialogs number their items separately: it is the list in dialog
// 1090 and the Apply button in dialog 1098, whose list is item 4.
enum : int16_t { kOK = 1, kAnnuler = 2, kListeManches = 3, kAppliquer = 3, kListeBanques = 4 };
// As an unsigned value this is 0xFFFBFFFF: every bit set but 0x40000.
constexpr uint32_t kAnnulationBanque = static_cast<uint32_t>(-0x40001);
constexpr int16_t kLibelleBanque = 162;

// The list of the dialog open (one at a time) and, for the banks, the number of each row.
struct EtatChoix {
  ListHandle liste = nullptr;
  // Must stay in step with the list's rows: the bank number at index i belongs to row i.
  // RemplitBanques fills both together.
  std::vector<int16_t> banques;
  // The bank to select when the list is filled, by number rather than by row, so that it survives
  // a refill; -1 selects none.
  int16_t banqueCourante = -1;
  std::vector<std::string> fichiers;  // dialog 1155's cells, row by row
  // Needed to turn a cell into an index of fichiers; 1 outside the file dialog.
  int16_t colonnes = 1;
  int16_t icone = 0;
} gChoix;
// The list is disposed of before the state is overwritten, since the assignment would drop the
// last handle to it.
void ResetChoix() {
  if (gChoix.liste != nullptr) DisposeListe(&gChoix.liste);
  gChoix = EtatChoix{};
}
[[maybe_unused]] const bool kChoixReset = RegisterStateReset(StateLayer::kEngine, ResetChoix);

// Given to CreeListeItem, so it may be called before the new handle has been stored in gChoix; the
// null test makes that draw do nothing.
void DessineListeChoix(DialogPtr d, int16_t) {
  if (gChoix.liste != nullptr) DessineListe(d, gChoix.liste);
}

// Lets the arrow and letter keys reach the list while DialogueModal runs. The dialogs install it
// once the list exists and take it off before disposing of the list.
Boolean FiltreChoix(DialogPtr, EventRecord* event, int16_t*) {
  return gChoix.liste != nullptr && event != nullptr && GereClavierListe(gChoix.liste, event);
}

// A bank's row: black when installed, blue otherwise.
void DessineLigneBanque(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t offset,
                        int16_t length, ListHandle list) {
  // The low half of the packed cell is its row, which indexes gChoix.banques.
  const int16_t row = static_cast<int16_t>(cell & 0xFFFF);
  bool installee = true;
  if (row >= 0 && row < static_cast<int16_t>(gChoix.banques.size()))
    for (int16_t i = 0; i < NbEntreesBanqueSons(); ++i) {
      const EntreeBanqueSons* e = GetEntreeBanqueSons(i);
      // A bank number that no entry carries leaves installee true, so an unknown row is drawn in
      // the ordinary way.
      if (e != nullptr && e->number == gChoix.banques[static_cast<size_t>(row)]) installee = e->installed != 0;
    }
  // Blue drawing covers the two drawing messages alone. The standard procedure gets the others,
  // and also the calls without a rectangle or a list, which the code below would dereference.
  if (installee || (message != kListDraw && message != kListHilite) || rect == nullptr || list == nullptr) {
    DessineLigneListeStd(message, selected, rect, cell, offset, length, list);
    return;
  }
  // The cell is drawn first and the blue name after it, so that the name ends up on top. The pen
  // goes back to black at the end because the colour would otherwise carry over to later drawing.
  if ((*list)->drawingOn) DessineCelluleListe(list, cell, selected);
  ForeColor(kBlueColor);
  char t[256] = "";
  GetListeCelluleTexte(list, cell, t);
  Rect r = *rect;
  OffsetRect(&r, 4, 0);
  DessineTexteCoupe(t, &r);
  ForeColor(kBlackColor);
}

// The list's loop until OK, Cancel or a double click (OK); `autre` sees the other items.
int16_t BoucleListe(DialogPtr d, int16_t listItem, bool (*autre)(DialogPtr, int16_t)) {
  for (;;) {
    const int16_t item = DialogueModal(d);
    // A result of 0 or less from DialogueModal ends the loop as Cancel, so a caller sees a
    // positive item and never has to treat a failed dialog apart.
    if (item <= 0 || item == kOK || item == kAnnuler) return item <= 0 ? static_cast<int16_t>(kAnnuler) : item;
    if (item == listItem) {
      Point ou{};
      GetMouse(&ou);
      // ClicListe handles the click itself, selection included; its true result is the double
      // click, which counts as OK.
      if (ClicListe(gChoix.liste, listItem, false, ou)) return kOK;
      continue;
    }
    // `autre` decides whether an item leaves the loop: true returns that item to the caller, false
    // keeps the dialog running.
    if (autre != nullptr && autre(d, item)) return item;
  }
}

void RemplitBanques() {
  gChoix.banques.clear();
  // Drawing is held off while the rows go in and restored before the selection is set, so the list
  // is not redrawn for each row added.
  LSetDrawingMode(false, gChoix.liste);
  int16_t choisie = -1;
  for (int16_t i = 0; i < NbEntreesBanqueSons(); ++i) {
    const EntreeBanqueSons* e = GetEntreeBanqueSons(i);
    // Skipped before anything is added, so a missing entry makes neither a row nor a number and
    // the two stay aligned.
    if (e == nullptr) continue;
    // The buffer is one byte longer than the record's field and starts zeroed, so a name that
    // fills the whole field still ends with a zero.
    char nom[sizeof e->name + 1] = "";
    std::memcpy(nom, e->name, sizeof e->name);
    AjouteListeLigneConv(gChoix.liste, nom);
    // Taken before push_back, the size is the row of the entry just added. With three banks
    // already listed the fourth gets row 3. If two entries share the number, the first is
    // selected.
    if (e->number == gChoix.banqueCourante && choisie < 0) choisie = static_cast<int16_t>(gChoix.banques.size());
    gChoix.banques.push_back(e->number);
  }
  LSetDrawingMode(true, gChoix.liste);
  if (choisie >= 0) SetListeSelection(gChoix.liste, choisie);
}

struct ContexteBanque {
  PartitionHandle score;
  AppliqueBanqueProc apply;
  // Starts as the current bank and follows Apply and OK, so OK with no row selected still returns
  // a bank.
  int16_t derniere;
} gBanque{};
[[maybe_unused]] const bool kChoixListesBanqueReset =
    RegisterStateReset(StateLayer::kEngine, [] { gBanque = ContexteBanque{}; });

// Turns the selected row into a bank number. No list, no selection or a row past the numbers gives
// -1, which the callers take as nothing to apply.
int16_t BanqueSelectionnee() {
  const int16_t row = gChoix.liste != nullptr ? GetListeSelection(gChoix.liste) : -1;
  return row >= 0 && row < static_cast<int16_t>(gChoix.banques.size()) ? gChoix.banques[static_cast<size_t>(row)] : -1;
}

// Serves the Apply button: the bank is handed to the callback while the dialog stays open. It is
// also noted as the current one, so a later refill of the list selects it again.
void AppliqueSelection() {
  const int16_t b = BanqueSelectionnee();
  if (b < 0) return;
  gBanque.derniere = b;
  gChoix.banqueCourante = b;
  if (gBanque.apply != nullptr) gBanque.apply(gBanque.score, b);
}

// The index of a cell of the file grid, -1 past the files.
int32_t IndexCellule(Cell c) {
  // Cells count along a row, then down. With 4 columns and 10 files, row 2 column 1 is 2 x 4 + 1 =
  // 9, the last file, and column 2 gives 10, past the end. The column is checked on its own
  // because column 4 of row 0 would otherwise pass for column 0 of row 1.
  const int32_t i = static_cast<int32_t>(c.v) * gChoix.colonnes + c.h;
  return c.h >= 0 && c.h < gChoix.colonnes && i >= 0 && i < static_cast<int32_t>(gChoix.fichiers.size()) ? i : -1;
}

// A file's cell: its icon (the next one selected), its name under it in bold when selected,
// and picture 82 at the top left for a file of the second folder.
void DessineCelluleFichier(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t,
                           ListHandle list) {
  if ((message != kListDraw && message != kListHilite) || rect == nullptr || list == nullptr) return;
  // Erased before the index is checked, so the spare cells at the end of the last row come out
  // blank.
  EraseRect(rect);
  const int32_t i = IndexCellule(UnpackCell(cell));
  if (i < 0) return;
  const std::string& t = gChoix.fichiers[static_cast<size_t>(i)];
  const int16_t milieu = static_cast<int16_t>((rect->left + rect->right) / 2);
  // The icon is 32 pixels wide, hence 16 to the left of the cell's middle.
  DessineIcone32(static_cast<int16_t>(gChoix.icone + (selected ? 1 : 0)), static_cast<int16_t>(milieu - 16),
                 static_cast<int16_t>(rect->top + 2));
  // The first character is the folder mark put there by FichiersDossiers, ' ' or '*', and is not
  // part of the path. It is present in every entry, so reading it needs no length check.
  if (t[0] == '*') {
    const Rect marque{static_cast<int16_t>(rect->top + 2), static_cast<int16_t>(rect->left + 2),
                      static_cast<int16_t>(rect->top + 18), static_cast<int16_t>(rect->left + 18)};
    DessinePicture(&marque, kPictureMarque, true);
  }
  const size_t slash = t.find_last_of('/');
  // The name starts after the last slash. Without a slash it starts at 1, which skips the mark.
  const char* nom = t.c_str() + (slash == std::string::npos ? 1 : slash + 1);
  TextFont(3);
  TextSize(9);
  TextFace(selected ? 1 : 0);
  const Rect ligne{static_cast<int16_t>(rect->bottom - 16), static_cast<int16_t>(rect->left + 2),
                   static_cast<int16_t>(rect->bottom - 2), static_cast<int16_t>(rect->right - 2)};
  const int16_t w = CStringWidth(nom);
  // A name that fits is centred on the icon's axis; a wider one is cut to the line's rectangle.
  // The width is measured after the font, size and face are set, as bold text is wider.
  if (w <= ligne.right - ligne.left) {
    MoveToDrawCString(static_cast<int16_t>(milieu - w / 2), static_cast<int16_t>(ligne.bottom - 3), nom);
  } else {
    DessineTexteCoupe(nom, &ligne);
  }
  TextFace(0);
}

// The selected file's index; a selected cell past the files is deselected.
int32_t FichierSelectionne() {
  Cell c{0, 0};
  if (gChoix.liste == nullptr || !LGetSelect(true, &c, gChoix.liste)) return -1;
  const int32_t i = IndexCellule(c);
  // A click on a blank cell can select it although no file is there. Deselecting it keeps what is
  // shown in agreement with the -1 returned.
  if (i < 0) LSetSelect(false, PackCell(c), gChoix.liste);
  return i;
}

}  // namespace

std::vector<LigneManche> LignesChoixManche(bool piano) {
  std::vector<LigneManche> lignes;
  if (piano) lignes.push_back({kNeckPiano, "Piano"});
  char nom[80];
  for (int32_t i = 0; i < GetNbNecks(); ++i) {
    const NeckRecord* n = GetNeck(i);
    // Filtering here means a row number is not a neck index, so the chooser goes back through the
    // row's key.
    if (n == nullptr || n->stringCount > 6) continue;
    GetNomNeck(i, nom, sizeof nom);
    // Both prefixes are two characters long. The key is the neck's ID, not the index i used to
    // read it.
    lignes.push_back({n->ID, std::string(n->diagramsLoaded ? "> " : "  ") + nom});
  }
  return lignes;
}

// Rows are added in the order of `lignes`, so the selected row indexes it directly. A current key
// that is absent from the rows selects row 0. No rows, no dialog, Cancel or no selection gives -1.
int32_t ChoisitManche(int32_t current, bool piano) {
  const std::vector<LigneManche> lignes = LignesChoixManche(piano);
  if (lignes.empty()) return -1;
  DialogPtr d = OuvreDialog(kDialogueManche);
  if (d == nullptr) return -1;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  gChoix.liste = CreeListeItem(d, kListeManches, DessineListeChoix, nullptr, nullptr, nullptr, nullptr);
  int16_t choisie = 0;
  for (size_t i = 0; i < lignes.size(); ++i) {
    AjouteListeLigneConv(gChoix.liste, lignes[i].texte.c_str());
    if (lignes[i].key == current) choisie = static_cast<int16_t>(i);
  }
  LSetDrawingMode(true, gChoix.liste);
  SetListeSelection(gChoix.liste, choisie);
  AutoScrollListe(gChoix.liste);
  DefFiltreTouchesDialogue(d, FiltreChoix);
  const int16_t item = BoucleListe(d, kListeManches, nullptr);
  // Read while the list still exists; it is disposed of two steps later.
  const int16_t row = GetListeSelection(gChoix.liste);
  DefFiltreTouchesDialogue(d, nullptr);
  DisposeListe(&gChoix.liste);
  FermeDialog(d);
  if (item != kOK || row < 0 || row >= static_cast<int16_t>(lignes.size())) return -1;
  return lignes[static_cast<size_t>(row)].key;
}

int16_t BanqueDuSon(int32_t sound) {
  if (sound < kPremierSonBanque) return -1;
  // The inverse of the numbering in AppliqueBaseSons. With 125 sounds per entry, sound 20255 gives
  // 255 / 125 = bank 2, the division dropping the program.
  return static_cast<int16_t>((sound - kPremierSonBanque) / kSonsParEntree);
}

// Apply may have changed the score several times before Cancel. Cancel returns -1 and takes
// nothing back itself: the caller needs its own undo step, as CommandeBaseSons has.
int16_t ChoisitBaseSons(PartitionHandle score, int16_t current, AppliqueBanqueProc apply) {
  DialogPtr d = OuvreDialog(kDialogueBanque);
  if (d == nullptr) return -1;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  if (apply == nullptr) MontreItem(d, kAppliquer, false);
  gBanque = ContexteBanque{score, apply, current};
  // Set before RemplitBanques, which reads it to find the row to select.
  gChoix.banqueCourante = current;
  gChoix.liste = CreeListeItem(d, kListeBanques, DessineListeChoix, DessineLigneBanque, nullptr, nullptr, nullptr);
  RemplitBanques();
  AutoScrollListe(gChoix.liste);
  DefFiltreTouchesDialogue(d, FiltreChoix);
  int16_t item = 0;
  for (;;) {
    // The callback makes BoucleListe return on Apply. The outer loop then applies the bank and
    // goes back in, whereas OK and Cancel leave for good.
    item = BoucleListe(d, kListeBanques, [](DialogPtr, int16_t i) { return i == kAppliquer; });
    if (item == kAppliquer) {
      AppliqueSelection();
      continue;
    }
    break;
  }
  if (item == kOK) {
    const int16_t b = BanqueSelectionnee();
    if (b >= 0) gBanque.derniere = b;
    // OK applies the selected bank even if Apply has just done so with the same one.
    if (b >= 0 && gBanque.apply != nullptr) gBanque.apply(gBanque.score, b);
  }
  DefFiltreTouchesDialogue(d, nullptr);
  DisposeListe(&gChoix.liste);
  gChoix.banques.clear();
  FermeDialog(d);
  // Copied out first, as the next step resets the context.
  const int16_t derniere = gBanque.derniere;
  gBanque = ContexteBanque{};
  return item == kOK ? derniere : -1;
}

// Does nothing unless the bank dialog is open with a score. The selected bank's number is noted
// before the rows go, because its row may differ once the list is filled again.
void RafraichitListeBases() {
  if (gChoix.liste == nullptr || gBanque.score == nullptr) return;
  const int16_t b = BanqueSelectionnee();
  if (b >= 0) gChoix.banqueCourante = b;
  while (NbLignesListe(gChoix.liste) > 0) LDelRow(1, 0, gChoix.liste);
  RemplitBanques();
}

void CommandeBaseSons(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  int16_t banque = -1;
  // Stops at the first instrument in use with a sampled sound, and that one gives the bank shown
  // on opening. The others may play from different banks, yet Apply and OK move them all to the
  // chosen one.
  for (int16_t i = 0; i < (*score)->instrumentCount && (*score)->instruments != nullptr && banque < 0; ++i) {
    const InstrumentRecord& ins = (*score)->instruments[i];
    if (ins.enService != 0) banque = BanqueDuSon(ins.numero);
  }
  if (banque < 0) return;
  // Recorded before the dialog opens, since Apply already changes the score while it is up.
  EngineRememberUndoStep(doc, kAnnulationBanque, kLibelleBanque, 1);
  if (ChoisitBaseSons(score, banque, AppliqueBaseSons) < 0) {
    // Cancel stops playback, then takes the step back, which also cancels what Apply did. A dialog
    // that could not open returns -1 as well and ends here.
    StoppeLecture(1, 0);
    EngineUndoLastStep(doc, 0);
    return;
  }
  EngineActiveDocument(doc, nullptr);
}

void DialogueKitBatterie(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  CommandeBaseSons(doc);
}

void ChangeKitBatterie(PartitionHandle score, int16_t kit) {
  if (score == nullptr || kit < 0) return;
  // A kit number serves as a bank number unchanged. There is no test for drums: every sampled
  // instrument in use moves.
  AppliqueBaseSons(score, kit);
}

std::vector<std::string> FichiersDossiers(const char* extension, PaireDossier first, PaireDossier second) {
  std::vector<std::string> fichiers;
  if (extension == nullptr) return fichiers;
  char motif[64];
  // snprintf returns the length it wanted, so 64 or more means a cut pattern, which could match
  // the wrong files. Extensions of up to 61 characters fit: "*." plus 61 plus the ending zero is
  // 64.
  if (std::snprintf(motif, sizeof motif, "*.%s", extension) >= static_cast<int>(sizeof motif)) return fichiers;
  // The search changes the current folder, so it is saved here and restored by PopPath. The early
  // returns stand before this line to keep the two calls paired.
  PushPath("FichiersDossiers");
  const PaireDossier dossiers[2] = {first, second};
  for (int k = 0; k < 2; ++k) {
    // A folder that cannot be entered is passed over like one without an id, so the other can
    // still supply files.
    if (dossiers[k].id == 0 || SetCurrentFolderByID(dossiers[k].volume, dossiers[k].id) != noErr) continue;
    char chemin[kIxelPathBufferSize] = "";
    GetCurrentFolderPath(chemin);
    std::string dossier = chemin;
    // The slash is added when missing because the drawing code finds the name by the last slash.
    if (dossier.empty() || dossier.back() != '/') dossier += '/';
    FindFileRec rec{};
    rec.recordSize = kFindFileRecSize;
    // The length test drops "." and ".." along with any other name of one or two characters; the
    // attribute test drops folders.
    for (bool ok = IxelFindFirstFile(motif, &rec); ok; ok = IxelFindNextFile(&rec))
      if (std::strlen(rec.name) > 2 && !(rec.attribute & kFindAttrFolder))
        fichiers.push_back(std::string(1, k == 0 ? ' ' : '*') + dossier + rec.name);
    IxelFindClose(&rec);
  }
  PopPath("FichiersDossiers");
  return fichiers;
}

bool ChoisitFichierDossiers(const char* extension, PaireDossier first, PaireDossier second, int16_t icon,
                            int16_t titleMessage, char* out, size_t size) {
  // Emptied first, so the later failures leave an empty string rather than old contents.
  if (out != nullptr && size > 0) out[0] = 0;
  if (out == nullptr || size == 0) return false;
  const int16_t curseur = SetCurseurNum(39);
  gChoix.fichiers = FichiersDossiers(extension, first, second);
  // Puts back the cursor that was in place before the search, or cursor 40 when SetCurseurNum
  // returned a negative number.
  SetCurseurNum(curseur >= 0 ? curseur : 40);
  if (gChoix.fichiers.empty()) return false;
  DialogPtr d = OuvreDialog(kDialogueFichiers);
  if (d == nullptr) {
    gChoix.fichiers.clear();
    return false;
  }
  if (titleMessage > 0) SetWTitleUTF8(&d->window, GetChaineMessage(titleMessage));
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  gChoix.icone = icon;
  gChoix.liste = CreeListeItem(d, kListeFichiers, DessineListeChoix, DessineCelluleFichier, nullptr, nullptr, nullptr);
  int32_t choisi = -1;
  int16_t item = kAnnuler;
  if (gChoix.liste != nullptr) {
    const Rect vue = (*gChoix.liste)->viewRect;
    // As many whole cells as fit across, at least one: a view 400 pixels wide gives 400 / 128 = 3
    // columns.
    gChoix.colonnes = static_cast<int16_t>(std::max(1, (vue.right - vue.left) / kLargeurCellule));
    const int32_t n = static_cast<int32_t>(gChoix.fichiers.size());
    LSetDrawingMode(false, gChoix.liste);
    LCellSize(Point{kHauteurCellule, kLargeurCellule}, gChoix.liste);
    // One column fewer than wanted is added, the list having its first one already.
    if (gChoix.colonnes > 1) LAddColumn(static_cast<int16_t>(gChoix.colonnes - 1), 1, gChoix.liste);
    // Rounded up so that a partly filled last row exists: 10 files in 3 columns give (10 + 2) / 3
    // = 4 rows, the last holding one file.
    LAddRow(static_cast<int16_t>((n + gChoix.colonnes - 1) / gChoix.colonnes), 0, gChoix.liste);
    LSetDrawingMode(true, gChoix.liste);
    // OK stays off until a file is selected, as the list opens with no selection.
    ActiveItem(d, kOK, 0);
    DefFiltreTouchesDialogue(d, FiltreChoix);
    for (;;) {
      item = DialogueModal(d);
      if (item <= 0) item = kAnnuler;
      // The click is handled inside the condition, so ClicListe runs for the list item and for no
      // other.
      const bool double_ = item == kListeFichiers && [&] {
        Point ou{};
        GetMouse(&ou);
        return ClicListe(gChoix.liste, kListeFichiers, false, ou);
      }();
      // Read again after every item, as keys move the selection as well as clicks. The loop ends
      // on Cancel, or on OK or a double click with a real file; a double click on a blank cell
      // goes on.
      choisi = FichierSelectionne();
      ActiveItem(d, kOK, choisi >= 0 ? 1 : 0);
      if (item == kAnnuler || ((item == kOK || double_) && choisi >= 0)) break;
    }
    DefFiltreTouchesDialogue(d, nullptr);
    DisposeListe(&gChoix.liste);
  }
  FermeDialog(d);
  bool ok = item != kAnnuler && choisi >= 0;
  if (ok) {
    const std::string& t = gChoix.fichiers[static_cast<size_t>(choisi)];
    // The path is one character shorter than the entry because of the mark. For an entry of 7
    // characters the path has 6, `size` must be at least 7, and the 7 bytes copied from position 1
    // include the ending zero.
    ok = t.size() - 1 < size;
    if (ok) std::memcpy(out, t.c_str() + 1, t.size());
  }
  gChoix.fichiers.clear();
  gChoix.colonnes = 1;
  return ok;
}
