/*
 * Runs the paged preferences dialog: fills a table of page routines, gives the list driver
 * callbacks that look pages up in it, and settles the outcome at closing. A snapshot of the
 * settings and theme records is taken before the driver starts; Cancel copies it back, while OK
 * compares it with the records to decide what to refresh. The current page, window rectangle,
 * table and snapshot share one state record. An opening by name takes the same path, the page
 * filter turning its page number into a list position before the first page is shown.
 */
#include "app/prefs/DialoguePreferences.h"

#include <cstring>

#include "app/palettes/Dock.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/prefs/SetupTheme.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "engine/chords/Chords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/chordlines/LigneAccordsPortee.h"
#include "engine/diagrams/DiagrammesNecks.h"
#include "engine/dialoghelpers/Onglets.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/Potards.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/ReglagesGeneraux.h"
#include "script/MenusScripts.h"
#include "script/tools/ScriptWindows.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "workspace/Workspace.h"

namespace {

constexpr int16_t kPaletteLigneAide = 6007;
constexpr int16_t kCurseurAttente = 39;
constexpr int16_t kCurseurFleche = 40;

// One row of the name table. Several names may lead to one page ("Print" and "Export" both give
// 12), and the number indexes the routine table, not the visible list.
struct NomPage {
  const char* nom;
  int16_t page;
};

// The names by which other code opens a page; an empty entry ends the table.
constexpr NomPage kNomsPages[] = {
    {"Themes", 0},        {"Interface", 1},      {"Icons", 2},        {"Icons Set", 2},  {"Startup", 3},
    {"Dock", 20},         {"Edit", 4},           {"Appearance", 6},   {"Screen", 7},     {"Echo", 8},
    {"Play", 9},          {"Load", 10},          {"Save", 11},        {"Print", 12},     {"Export", 12},
    {"Print/export", 12}, {"Midi Import", 13},   {"Midi Export", 14}, {"ABC", 15},       {"ABC format", 15},
    {"Imports", 16},      {"Digital Tracks", 17}, {"Fonts", 18},      {"Palettes", 19},  {"Keyboard ", 21},
    {"Paths", 22},        {"Scripts", 23},       {"Marks", 24},       {"External modules", 25},
    {"Undo", 5},          {"Dynamics", 26},      {"Figured Bass", 27}, {"", -1},
};

// What an opening keeps to undo or to compare after OK.
struct Instantane {
  ReglagesGenerauxRecord reglages;
  ThemeSetupRecord theme;
  uint8_t noteAmericaine, partitionMultiple, annulationsMultiples, autoriseRefaire, raccourcisEtendus,
      addToMenuStandards2, paletteAncienStyle;
  int16_t nbAnnulationsMultiples;
};

// courante and fenetre are handed to the driver by address and kept after closing, for the next
// opening. cible is -1 except between an opening by name and the first page's init.
struct EtatPreferences {
  int16_t courante = 0;   // position in the visible list
  int16_t cible = -1;     // page number of an opening by name
  int16_t compteur = 0;   // offered pages before the target
  Rect fenetre{};
  PagePreferences pages[kNbPagesPreferences]{};
  Instantane* instantane = nullptr;
};
EtatPreferences gEtat;

// The snapshot is the only memory the state owns: it is freed first, as the assignment puts the
// pointer back to null.
void ResetEtatPreferences() {
  delete gEtat.instantane;
  gEtat = EtatPreferences{};
}
[[maybe_unused]] const bool kEtatPreferencesReset = RegisterStateReset(StateLayer::kUpper, ResetEtatPreferences);

void RemplitPagesPreferences(PagePreferences* pages) {
  // Entries are emptied before the page files fill theirs, so a page left unfilled has null
  // routines, which the callbacks skip.
  for (int16_t i = 0; i < kNbPagesPreferences; i++) pages[i] = PagePreferences{};
  AjoutePagesTheme(pages);
  AjoutePagesApparence(pages);
  AjoutePagesComportement(pages);
  AjoutePagesEchanges(pages);
  AjoutePagesTables(pages);
}

// Null outside 0 to 27, which lets callers test the page and its routine in one condition.
const PagePreferences* Page(int16_t page) {
  return page >= 0 && page < kNbPagesPreferences ? &gEtat.pages[page] : nullptr;
}

// The caller owns the result. It must be taken before the driver starts, while the records still
// hold the values Cancel has to bring back.
Instantane* PrendInstantane() {
  Instantane* s = new Instantane;
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  s->reglages = r;
  s->theme = ThemeSetup();
  s->noteAmericaine = r.NoteAmericaine;
  s->partitionMultiple = r.PartitionMultiple;
  s->annulationsMultiples = r.AnnulationsMultiples;
  s->nbAnnulationsMultiples = r.NbAnnulationsMultiples;
  s->autoriseRefaire = r.AutoriseRefaire;
  s->raccourcisEtendus = r.RaccourcisEtendus;
  s->addToMenuStandards2 = r.AddToMenuStandards2;
  s->paletteAncienStyle = r.PaletteAncienStyle;
  return s;
}

void RestaureInstantane(const Instantane& s) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  // The desk picture read from a file lives in the record but is not part of the snapshot:
  // the old handle may have been released while the dialog was open.
  const FondBureau fond = r.fond;
  r = s.reglages;
  r.fond = fond;
  ThemeSetup() = s.theme;
}

// Every score window's chords named again after the note names, and redrawn.
void RenommeAccordsFenetres() {
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow) {
    DocumentPartition* d = GetDocumentOfWindow(static_cast<void*>(w));
    if (d == nullptr || d->currentScore == nullptr) continue;
    RenommeAccordsPartition(d->currentScore);
    InvalWindowPortBounds(w);
  }
}

// The open log and variables windows take their fonts from the record.
void AppliqueFontesScripts(const ReglagesGenerauxRecord& r) {
  for (ScriptWindowRecord* w = FirstScriptWindow(); w != nullptr; w = w->next) {
    if (w->kind == kScriptWindowLog)
      SetScriptWindowFont(w, r.ScriptFonteVXLogWindow, 0, r.ScriptTailleFonteVXLogWindow);
    else if (w->kind == kScriptWindowVariables)
      SetScriptWindowFont(w, r.ScriptFonteVariableWindow, 0, r.ScriptTailleFonteVariableWindow);
    else
      continue;
    // Reached only for the two kinds given a font above; the continue spares the other script
    // windows a redraw.
    if (w->dialog != nullptr) InvalWindowPortBounds(&w->dialog->window);
  }
}

// Runs with the new values already in the records and the old ones in s. Emptying the undo
// histories, remaking the palettes, reinstalling the menus and renaming the chords each wait for a
// change of their own settings.
void ApresOK(const Instantane& s) {
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  // Comes before RenommeAccordsFenetres at the end, which names the chords after these note names.
  RemplitNomsNotes();
  RafraichitToutesFenetres();
  RafraichitDiagrammesDocuments();
  // The help palette follows a change of the help line only: while new documents do not avoid
  // the palettes, one the user closed is not brought back over them by any OK.
  if (r.IsLigneAide && s.reglages.IsLigneAide == 0) OuvrePaletteId(kPaletteLigneAide);
  else if (!r.IsLigneAide && GetPaletteOuverte(kPaletteLigneAide, 0)) GetPaletteOuverte(kPaletteLigneAide, 1);
  if (r.AnnulationsMultiples != s.annulationsMultiples || r.NbAnnulationsMultiples != s.nbAnnulationsMultiples ||
      r.AutoriseRefaire != s.autoriseRefaire) {
    // Going from 20 to 50 undo levels, for instance, empties the histories just as turning undo
    // off does; an OK that leaves the three settings alone keeps them.
    PreferencesAnnulation p;
    p.multiples = r.AnnulationsMultiples != 0;
    p.nombre = r.NbAnnulationsMultiples;
    p.refaire = r.AutoriseRefaire != 0;
    SetPreferencesAnnulation(p);
    ClearAllUndoHistories();
  }
  // The palette windows are made in the look of their time: closed and opened again.
  if (r.PaletteAncienStyle != s.paletteAncienStyle) {
    CachePalettes();
    RetablitPalettes();
  }
  if (r.RaccourcisEtendus != s.raccourcisEtendus || r.PartitionMultiple != s.partitionMultiple) {
    InstalleMenus();
    MetAJourMenus();
  }
  // The scrolling setting is applied here to the front document alone.
  if (DocumentPartition* doc = DocumentDevant()) SetEtatDefilement(doc, r.DefileNote);
  RechargeJeuPictures();
  DessineControlesPalettes();
  WriteSetupTheme();
  RebuildScriptCatalogue();
  AppliqueFontesScripts(r);
  if (r.NoteAmericaine != s.noteAmericaine) RenommeAccordsFenetres();
}

// A knob turned by the user: the action stored with its item.
void ActionRotatif(ControlHandle c, int16_t) {
  // The knob passes only its control, while a page's action wants an item number: the dialog's
  // items, numbered from 1, are searched for the one holding this handle.
  DialogPtr d = c != nullptr ? GetDialogFromWindow((*c)->ownerWindow) : nullptr;
  if (d == nullptr) return;
  for (int16_t i = 1; i <= CountDialogItems(d); i++) {
    ControlHandle ici = nullptr;
    if (GetDialogItemAsControl(d, i, &ici) == noErr && ici == c) {
      TournePotard(d, i, GetControlValue(c));
      return;
    }
  }
}

bool Visible(ContexteOnglets*, int16_t page) { return PagePreferencesVisible(page); }
void Affiche(ContexteOnglets* ctx, int16_t page, OngletRecord*) { InitPagePreferences(ctx->dialog, page); }
bool Quitte(ContexteOnglets* ctx, int16_t page, bool accept) { return ValidePagePreferences(ctx->dialog, page, accept); }
void Clic(ContexteOnglets* ctx, int16_t page, int16_t item, Point where) {
  ClicItemPreferences(ctx->dialog, page, item, where);
}
void Idle(ContexteOnglets* ctx, int16_t page, OngletRecord*) {
  const PagePreferences* p = Page(page);
  if (p != nullptr && p->idle != nullptr) p->idle(ctx->dialog, page);
}

}  // namespace

int16_t PageDeNomPreferences(const char* name) {
  if (name == nullptr) return -1;
  for (const NomPage& n : kNomsPages)
    if (n.page >= 0 && std::strcmp(n.nom, name) == 0) return n.page;
  // Also the answer for an empty name: the table's last entry is shut out by its negative page.
  return -1;
}

// During an opening by name this filter also counts the offered pages before the target, which
// gives the target's list position. With the dock active, "Edit" (page 4) counts pages 0, 1 and 3,
// page 2 being hidden, so courante becomes 3. Each call counts, so the driver has to ask once per
// page before the first init.
bool PagePreferencesVisible(int16_t page) {
  const bool dock = IsDockActive();
  if ((page == kPageIcones || page == kPagePalettes) && dock) return false;
  if (page == kPageDock && !dock) return false;
  if (gEtat.cible >= 0 && page < gEtat.cible) {
    gEtat.compteur++;
    gEtat.courante = gEtat.compteur;
  }
  return true;
}

void InitPagePreferences(DialogPtr d, int16_t page) {
  // The first page shown ends the counting; a later call of the filter must not move courante
  // again.
  gEtat.cible = -1;
  const PagePreferences* p = Page(page);
  if (p != nullptr && p->init != nullptr) p->init(d, page);
}

// A page's routine returns nothing, so leaving a page is never refused: a bad entry has to be
// corrected or dropped by the page itself.
bool ValidePagePreferences(DialogPtr d, int16_t page, bool committing) {
  const PagePreferences* p = Page(page);
  if (p != nullptr && p->valide != nullptr) p->valide(d, page, committing);
  return true;
}

void ClicItemPreferences(DialogPtr d, int16_t page, int16_t item, Point where) {
  const PagePreferences* p = Page(page);
  // Items 1 to 5 are never passed on to a page.
  if (item >= 6 && p != nullptr && p->clic != nullptr) p->clic(d, page, item, where);
}

void RechargeTheme() {
  SetCurseurNum(kCurseurAttente);
  const ThemeSetupRecord& t = ThemeSetup();
  if (t.nom[0] != 0) {
    SetCurrentTheme(t.nom);
    // The knob pictures are remade once the new theme is current and before the windows are
    // refreshed, so that the redraw finds the new ones.
    LibereImagesRotatifs();
    PrepareImagesRotatifs();
    RefreshThemeWindows();
  }
  SetCurseurNum(kCurseurFleche);
}

bool DialoguePreferences() {
  RemplitPagesPreferences(gEtat.pages);
  // Null after a normal closing, since the snapshot is taken out of the state below.
  delete gEtat.instantane;
  gEtat.instantane = PrendInstantane();
  RappelsOnglets rappels{};
  rappels.affiche = Affiche;
  rappels.quitte = Quitte;
  rappels.item = Clic;
  rappels.idle = Idle;
  rappels.filtre = Visible;
  const bool ok = DialogueOngletsListe(kDialoguePreferences, kListePagesPreferences, 0, &gEtat.courante, rappels,
                                       &gEtat.fenetre);
  gEtat.cible = -1;
  // Taken out of the state before use: a state reset during the steps below then cannot free it,
  // and the delete at the end stays the only one.
  Instantane* s = gEtat.instantane;
  gEtat.instantane = nullptr;
  if (ok) {
    ApresOK(*s);
  } else {
    // The records come back first, because RechargeTheme reads the theme's name from them and
    // would otherwise load the cancelled choice.
    RestaureInstantane(*s);
    RechargeTheme();
    // The icon-set page previews through the installed set: the restored one is loaded again.
    RechargeJeuPictures();
    MetAJourPalettes();
  }
  delete s;
  return ok;
}

bool DialoguePreferencesOnglet(const char* name) {
  const int16_t page = PageDeNomPreferences(name);
  if (page >= 0) {
    gEtat.cible = page;
    gEtat.compteur = 0;
    // Needed for a target with no page before it: for "Themes" (page 0) the filter counts nothing
    // and never writes courante.
    gEtat.courante = 0;
  }
  return DialoguePreferences();
}

int16_t GetPageCourantePreferences() { return gEtat.courante; }

void CreeRotatifPreferences(DialogPtr d, int16_t item, int32_t value, int32_t minimum, int32_t maximum,
                            void (*action)(DialogPtr d, int16_t item)) {
  Rect r{};
  GetItemRect(d, item, &r);
  ControlHandle c = NouveauRotatif(&d->window, &r, value, "", minimum, maximum, false, false, "", "");
  if (c == nullptr) return;
  RemplaceControleItem(d, item, c);
  // Two links make the page's action run: it is stored with the item, and the knob gets
  // ActionRotatif, which finds the item again. Without an action neither is set.
  if (action != nullptr) {
    SetActionItem(d, item, action);
    SetActionRotatif(c, ActionRotatif);
  }
  ShowControl(c);
}

int16_t ValeurRotatifPreferences(DialogPtr d, int16_t item) {
  ControlHandle c = nullptr;
  // An item without a control reads as 0, the same as a knob standing at 0.
  if (GetDialogItemAsControl(d, item, &c) != noErr || c == nullptr) return 0;
  return static_cast<int16_t>(GetControlValue(c));
}

void SetValeurRotatifPreferences(DialogPtr d, int16_t item, int32_t value) {
  ControlHandle c = nullptr;
  if (GetDialogItemAsControl(d, item, &c) != noErr || c == nullptr) return;
  SetControlValue(c, value);
}
