// The shortcut editor (dialog 1077): one row per command, catalogue script and note with the
// key and MIDI note bound to it; keys are taken by the list's key filter, MIDI notes from the
// recording input between the dialog's turns.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/editing/CurseurClavier.h"
#include "app/editing/SaisieClavier.h"
#include "app/filedialogs/FileDialogs.h"
#include "app/prefs/ChoixPredefinis.h"
#include "app/prefs/FichiersPreferences.h"
#include "app/shell/FenetresDocuments.h"
#include "app/prefs/RaccourcisClavier.h"
#include "engine/chords/Chords.h"
#include "engine/devices/EntreesEnregistrement.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/prefs/EtatOutils.h"
#include "script/MenusScripts.h"
#include "toolkit/core/IxelPaths.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/folders/IxelFolders.h"
#include "workspace/Workspace.h"

namespace {

constexpr int16_t kDialogueClavier = 1077;
enum : int16_t {
  kItemOK = 1, kItemAnnuler = 2, kItemTaille = 3, kItemListe = 4, kItemImprime = 5, kItemEfface = 6,
  kItemCharge = 7, kItemEnregistre = 8, kItemJeux = 9,
};
// A row's code tells its kind by its range: titles lie from -744 to -724, scripts from
// kCommandeScript up to -1001, notes are their own number from 12 to 119, and the rest are
// commands.
constexpr int32_t kTitreScripts = -726, kTitreNotes = -731, kCommandeApresNotes = kEditRest;
constexpr int32_t kTitreMin = -744, kTitreMax = -724;
constexpr int16_t kNoteMin = 12, kNoteMax = 119;
constexpr int16_t kModeCommande = 0x0100;
// The modifier bits kept in a binding. Others are dropped before comparing and storing: 0x0600
// becomes 0x0200, so a key pressed with or without bit 0x0400 is the same binding.
constexpr int16_t kModifiersGardes = 0x1B00;
constexpr int16_t kEchap = 0x1B;
constexpr int16_t kTitreJeux = 469;

constexpr int16_t kLargeurMin = 280, kHauteurMin = 200;

// The editor's state. codes and the rows of liste go in step, same order and same count, as the
// drawing and the bindings find a row's code by its number. bornes outlives the closing, so the
// next opening can take the same place.
struct EtatEditeurClavier {
  ListHandle liste = nullptr;
  std::vector<int32_t> codes;  // the rows' codes
  Point taille{};              // the window's size the items are laid out for
  Rect bornes{};               // the content in global coordinates at the last closing
};
EtatEditeurClavier gEditeur;
void ResetEtat() { gEditeur = EtatEditeurClavier{}; }
[[maybe_unused]] const bool kEditeurReset = RegisterStateReset(StateLayer::kUpper, ResetEtat);

bool EstTitre(int32_t code) { return code >= kTitreMin && code <= kTitreMax; }
bool EstScript(int32_t code) { return code >= kCommandeScript && code <= -1001; }

// The script of a catalogue row: its displayed name and identifier; false when none.
bool ScriptDeCode(int32_t code, char* name, char* identifier) {
  // Both strings are emptied first, so they can be read even when the answer is false. The
  // distance from kCommandeScript is the catalogue position: kCommandeScript + 3 asks for script
  // 3.
  name[0] = identifier[0] = 0;
  return EstScript(code) && GetNomScriptCatalogue(static_cast<int16_t>(code - kCommandeScript), name, identifier);
}

// The binding of a row's code, -1 when none.
int16_t IndexLiaison(int32_t code) {
  // A script's code holds only its position in the catalogue, so its binding is looked up by the
  // script's identifier instead; other codes are enough by themselves.
  if (!EstScript(code)) return GetIndexTouche(code);
  char nom[kTailleNomScriptTouche], id[kTailleCheminScript];
  if (!ScriptDeCode(code, nom, id)) return -1;
  return GetIndexTouche(code, id);
}

// The binding of code, appended with no key when it has none; null when memory runs out.
ToucheClavier* LiaisonDe(int32_t code) {
  int16_t i = IndexLiaison(code);
  if (i < 0) i = AjouteRaccourciVide(code);
  ToucheClavier* t = GetRaccourciEdite(i);
  if (t == nullptr) return nullptr;
  // The entry is filled in again even when it existed, which brings a script's displayed name up
  // to date. For any other code ScriptDeCode leaves both strings empty, and so the entry's script
  // fields.
  t->commande = code;
  char nom[kTailleNomScriptTouche], id[kTailleCheminScript];
  ScriptDeCode(code, nom, id);
  std::snprintf(t->nomScript, sizeof t->nomScript, "%s", nom);
  std::snprintf(t->script, sizeof t->script, "%s", id);
  // All script bindings carry this one code and are told apart by their identifier; the row's own
  // code, which depends on the catalogue's order, is not stored.
  if (EstScript(code)) t->commande = kCommandeScript;
  return t;
}

// The name of the code bound by entry t, for the used-key question.
std::string NomLiaison(const ToucheClavier& t) {
  // The name comes from the entry itself, since its code no longer says which catalogue row it
  // belongs to.
  if (EstScript(t.commande)) return t.nomScript;
  char nom[256], liaison[96];
  DecritCommandeTouche(t.commande, nom, liaison);
  return nom[0] == '@' ? nom + 1 : nom;
}

bool ConfirmeToucheUtilisee(const ToucheClavier& autre) {
  char texte[512];
  // The message text serves as the format, so message 294 must hold one %s, for the name, and no
  // other conversion.
  std::snprintf(texte, sizeof texte, GetChaineMessage(294), NomLiaison(autre).c_str());
  return (ConfirmeTexte(nullptr, 0, texte) & 0xFF) != 0;
}

int16_t Selection() { return gEditeur.liste != nullptr ? GetListeSelection(gEditeur.liste) : -1; }

// 0 stands for no row: a selection of -1 or a row past the end gives it, and the binding functions
// refuse it.
int32_t CodeLigne(int16_t row) {
  return row >= 0 && static_cast<size_t>(row) < gEditeur.codes.size() ? gEditeur.codes[static_cast<size_t>(row)] : 0;
}

// The row of code, redrawn.
void RafraichitCode(int32_t code) {
  if (gEditeur.liste == nullptr) return;
  for (size_t i = 0; i < gEditeur.codes.size(); ++i)
    if (gEditeur.codes[i] == code) LDraw(static_cast<uint32_t>(i), gEditeur.liste);
}

// Moves the selection down after a binding, so that a series of keys can be entered without the
// mouse. The last row stays selected: with 10 rows, row 9 gives 9 again. Both rows are redrawn,
// one for its new binding, the other for its highlight.
void LigneSuivante(int16_t row) {
  if (gEditeur.liste == nullptr) return;
  const int16_t suivante = row + 1 < static_cast<int16_t>(gEditeur.codes.size()) ? static_cast<int16_t>(row + 1) : row;
  SetListeSelection(gEditeur.liste, suivante);
  LDraw(static_cast<uint32_t>(row), gEditeur.liste);
  LDraw(static_cast<uint32_t>(suivante), gEditeur.liste);
  AutoScrollListe(gEditeur.liste);
}

// The key of the selected row; false when the key was not for the list.
bool LieTouche(int16_t key, int16_t modifiers) {
  const int16_t row = Selection();
  const int32_t code = CodeLigne(row);
  // The test is on the whole modifier word, before the mask: 0 binds nothing, while a word with
  // only bits outside the mask, such as 0x0080, goes on and is stored as 0.
  if (row < 0 || modifiers == 0 || code == 0 || EstTitre(code)) return true;
  if (modifiers & kModeCommande) {
    AvertissementStr(468);
    return true;
  }
  const int16_t m = static_cast<int16_t>(modifiers & kModifiersGardes);
  // Found before the search, so that pressing the key a row already has moves on without asking
  // whether to take it from itself.
  const int16_t mien = IndexLiaison(code);
  for (int16_t i = 0; i < NbRaccourcis(); ++i) {
    const ToucheClavier* t = GetRaccourci(i);
    if (t->clavier != key || t->modifiers != m) continue;
    if (i == mien) {
      LigneSuivante(row);
      return true;
    }
    // A refusal leaves both bindings as they were and the selection in place.
    if (!ConfirmeToucheUtilisee(*t)) return true;
    ToucheClavier* autre = GetRaccourciEdite(i);
    // The code is copied before the table is compacted, and neither the pointer nor the index is
    // used afterwards; LiaisonDe looks the row's own entry up again below.
    const int32_t codeAutre = autre->commande;
    // Only the key is taken away: the other command keeps its MIDI note.
    autre->clavier = -1;
    autre->modifiers = 0;
    CompacteTouches();
    RafraichitCode(codeAutre);
    break;
  }
  ToucheClavier* t = LiaisonDe(code);
  if (t == nullptr) return true;
  t->clavier = key;
  t->modifiers = m;
  LigneSuivante(row);
  return true;
}

// The counterpart of LieTouche for a MIDI note: a note belongs to one row at a time, and taking it
// from another asks first. 0 means no note in a binding, so note 0 cannot be bound.
void LieNoteMidi(int16_t note) {
  const int16_t row = Selection();
  const int32_t code = CodeLigne(row);
  if (row < 0 || code == 0 || EstTitre(code) || note <= 0) return;
  for (int16_t i = 0; i < NbRaccourcis(); ++i) {
    const ToucheClavier* t = GetRaccourci(i);
    if (t->midi != note) continue;
    if (i == IndexLiaison(code)) break;
    if (!ConfirmeToucheUtilisee(*t)) return;
    ToucheClavier* autre = GetRaccourciEdite(i);
    const int32_t codeAutre = autre->commande;
    // The other command loses its note but keeps its key.
    autre->midi = 0;
    CompacteTouches();
    RafraichitCode(codeAutre);
    break;
  }
  ToucheClavier* t = LiaisonDe(code);
  if (t == nullptr) return;
  t->midi = note;
  LigneSuivante(row);
}

void EffaceLigne() {
  const int16_t row = Selection();
  const int32_t code = CodeLigne(row);
  if (row < 0 || code == 0 || EstTitre(code)) return;
  // A row without a binding gives index -1, and this counts on a null for it; the selection moves
  // on either way.
  if (ToucheClavier* t = GetRaccourciEdite(IndexLiaison(code))) {
    t->clavier = -1;
    t->midi = 0;
    t->modifiers = 0;
    CompacteTouches();
  }
  LigneSuivante(row);
}

// The list's key filter: every key with its modifiers goes to the selected row but Escape,
// which cancels.
Boolean ClavierListeTouches(DialogPtr, EventRecord* event, int16_t* item) {
  if (event == nullptr || (event->what != keyDown && event->what != autoKey)) return false;
  // Escape cancels only when pressed without the kept modifiers; with one of them it goes to the
  // selected row like any other key.
  if ((event->message & 0xFF) == kEchap && (event->modifiers & 0x1B00) == 0) {
    if (item != nullptr) *item = kItemAnnuler;
    return true;
  }
  // The key code in bits 8 to 15 is bound, not the character in the low byte.
  LieTouche(static_cast<int16_t>((event->message >> 8) & 0xFF), static_cast<int16_t>(event->modifiers));
  // The key is used up. -1 is none of the dialog's items, nor the 0 on which the loop of
  // DialogueClavier ends.
  if (item != nullptr) *item = -1;
  return true;
}

// Column 0 the name (a title in bold, 2 pixels further right), column 1 the binding,
// right-aligned 16 pixels before the row's end.
void DessineCelluleTouche(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t,
                          ListHandle list) {
  if ((message != kListDraw && message != kListHilite) || rect == nullptr || list == nullptr) return;
  const int16_t row = static_cast<int16_t>(cell & 0xFFFF);
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  DessineCelluleListe(list, cell, selected);
  ForeColor(kBlackColor);
  char nom[256], liaison[96];
  // The text is made afresh from the row's code at each drawing, so a changed binding needs only a
  // redraw of its row.
  DecritCommandeTouche(CodeLigne(row), nom, liaison);
  // A leading @ marks a title; it is skipped, not drawn.
  if (nom[0] == '@') {
    TextFace(1);
    DessineNomCommande(nom + 1, rect, 10);
    TextFace(0);
  } else {
    DessineNomCommande(nom, rect, 8);
  }
  if (liaison[0] != 0) {
    Rect b = *rect;
    // With the row's right edge at 300 and a text 50 wide, the left edge is 300 - 16 - 50 - 4 =
    // 230.
    b.left = static_cast<int16_t>(b.right - 16 - LargeurTexteInterface(liaison) - 4);
    DessineTexteCoupe(liaison, &b);
  }
  RestaurePoliceInterface(&police);
}

void DessineItemListe(DialogPtr d, int16_t) { DessineListe(d, gEditeur.liste); }

// Builds the list from nothing on the item's present rectangle, with codes in step. The selection
// is lost, so a caller that wants it kept has to read it before and set it after.
void RemplitListeTouches(DialogPtr d) {
  if (gEditeur.liste != nullptr) DisposeListe(&gEditeur.liste);
  gEditeur.codes = ListeLignesEditeurClavier();
  gEditeur.liste = CreeListeItem(d, kItemListe, DessineItemListe, DessineCelluleTouche, nullptr, nullptr, nullptr);
  if (gEditeur.liste == nullptr) return;
  // The rows are blank: only their number matters, the cell routine drawing from codes.
  for (size_t i = 0; i < gEditeur.codes.size(); ++i) AjouteListeLigne(gEditeur.liste, "");
  LSetDrawingMode(true, gEditeur.liste);
  InvalItem(d, kItemListe);
}

// The items after the window's size changed: the buttons down with the bottom edge (OK and
// Cancel along the right one), the grow box in the corner, the list over the rest; the list is
// built again on its new rectangle, its selection and scroll kept.
void ReplaceDialogueClavier(DialogPtr d) {
  // Works by difference from the size of the last layout, so gEditeur.taille must match where the
  // items stand. From 400 by 300 to 460 by 320, OK moves by 60 and 20, and the list grows by as
  // much.
  const Rect& port = d->window.port.portRect;
  const Point taille{static_cast<int16_t>(port.bottom - port.top), static_cast<int16_t>(port.right - port.left)};
  const int16_t dh = static_cast<int16_t>(taille.h - gEditeur.taille.h), dv = static_cast<int16_t>(taille.v - gEditeur.taille.v);
  gEditeur.taille = taille;
  if (dh == 0 && dv == 0) return;
  DecaleItem(d, kItemOK, dh, dv);
  DecaleItem(d, kItemAnnuler, dh, dv);
  DecaleItemsPlage(d, 0, dv, kItemImprime, static_cast<int16_t>(kItemJeux + 1));  // the last one excluded
  DeplaceItem(d, kItemTaille, static_cast<int16_t>(port.right - 16), static_cast<int16_t>(port.bottom - 16));
  Rect r{};
  GetItemRect(d, kItemListe, &r);
  // The item is resized before the list is rebuilt, since RemplitListeTouches creates the list on
  // the item.
  RetailleItem(d, kItemListe, static_cast<int16_t>(r.right - r.left + dh), static_cast<int16_t>(r.bottom - r.top + dv));
  const int16_t ligne = Selection();
  RemplitListeTouches(d);
  if (gEditeur.liste != nullptr && ligne >= 0) {
    SetListeSelection(gEditeur.liste, ligne);
    AutoScrollListe(gEditeur.liste);
  }
  InvalRect(&port);
}

void RedimensionneDialogueClavier(DialogPtr d) {
  Point ou{};
  GetMouse(&ou);
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&d->window.port);
  LocalToGlobal(&ou);
  SetPort(avant);
  const Rect* ecran = IxelGetDesktopRect();
  // Not a place but the size limits, in the order least height, least width, greatest height,
  // greatest width, the greatest being the desktop's.
  const Rect limites{kHauteurMin, kLargeurMin, static_cast<int16_t>(ecran->bottom - ecran->top),
                     static_cast<int16_t>(ecran->right - ecran->left)};
  const int32_t taille = GrowWindow(&d->window, ou, &limites);
  if (taille == 0) return;
  // The new size comes packed, width in the low 16 bits and height in the high ones: 0x012C01F4 is
  // 500 wide and 300 high. 0 means no change.
  SizeWindow(&d->window, static_cast<int16_t>(taille & 0xFFFF), static_cast<int16_t>(taille >> 16), true);
  ReplaceDialogueClavier(d);
}

// The remembered bounds when they are not empty and meet the screen.
void PlaceDialogueClavier(DialogPtr d) {
  // At the first opening the bounds are all zero and fail the width test, so the dialog keeps the
  // place it was opened at.
  const Rect& w = gEditeur.bornes;
  const Rect* ecran = IxelGetDesktopRect();
  if (w.right - w.left < kLargeurMin || w.bottom - w.top < kHauteurMin || w.left >= ecran->right ||
      w.top >= ecran->bottom || w.right <= ecran->left || w.bottom <= ecran->top)
    return;
  // Only the left and top edges are brought back onto the screen; the size is kept, so the right
  // and bottom edges may still pass it.
  MoveWindow(&d->window, std::max(w.left, ecran->left), std::max(w.top, ecran->top), false);
  SizeWindow(&d->window, static_cast<int16_t>(w.right - w.left), static_cast<int16_t>(w.bottom - w.top), true);
}

void RetientBornes(DialogPtr d) {
  // The port's rectangle is in local coordinates, so the dialog's port is made current for the
  // conversion and the former one put back. The window must still be open.
  Rect garde = d->window.port.portRect;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&d->window.port);
  LocalToGlobalRect(&garde);
  SetPort(avant);
  gEditeur.bornes = garde;
}

// The MIDI notes played since the last turn: the first note on binds, the rest is dropped.
void LitEntreeMidi(PiloteEntree* midi) {
  if (midi == nullptr) return;
  EvenementEntree ev{};
  bool lie = false;
  // The queue is emptied at each turn, so a chord binds its first note only and the others do not
  // run down the following rows. A note on with velocity 0 does not count as played.
  while (LitEvenementEntree(midi, &ev)) {
    if (ev.kind == 1 && ev.data2 > 0 && !lie) {
      lie = true;
      LieNoteMidi(ev.data1);
    }
  }
}

// Item 7 (and 9, which lists the same folder): a set from the Keyboards folder.
void ChargeFichier(DialogPtr d) {
  char nom[1024] = "";
  PushPath("ChargeRaccourcis");
  // The folder is reached first so that the file dialog starts there; PopPath below runs whether
  // or not this succeeds, to match PushPath.
  if (VaDossierClaviers() == 0 && AskOpenFileName(nom, sizeof nom, "kbd", nullptr, FourCC("Clav"))) {
    ImporteRaccourcis(nom);
    RemplitListeTouches(d);
  }
  PopPath("ChargeRaccourcis");
}

// A set among the user's files and the installation's Keyboards folder.
void ChoisitJeu(DialogPtr d) {
  char chemin[1024] = "";
  if (!ChoisitFichierDeuxDossiers("kbd", VaDossierPreferences, VaDossierClaviers, nullptr, kTitreJeux, chemin,
                                  sizeof chemin))
    return;
  // The import changes the binding table itself, at once; only leaving the dialog without OK
  // brings the default set back.
  ImporteRaccourcis(chemin);
  RemplitListeTouches(d);
}

void EnregistreFichier() {
  char nom[1024] = "keyboard.kbd";
  PushPath("EnregistreRaccourcis");
  if (VaDossierClaviers() == 0 && AskSaveFileName(nom, sizeof nom, FourCC("Clav"))) {
    const size_t n = std::strlen(nom);
    // The length is tested first, as a shorter name has no fourth character from the end. "jazz"
    // becomes "jazz.kbd"; the comparison minds the case, so "jazz.KBD" gets the extension too.
    if (n < 4 || std::strcmp(nom + n - 4, ".kbd") != 0) std::snprintf(nom + n, sizeof nom - n, ".kbd");
    ExporteRaccourcis(nom);
  }
  PopPath("EnregistreRaccourcis");
}

}  // namespace

int32_t ResetEditeurClavier() {
  ResetEtat();
  return 0;
}

int16_t GetNbCommandesClavier() {
  int16_t n = 0;
  ListeCommandesRaccourcis(&n);
  return n;
}

const int16_t* GetCommandesClavier() { return ListeCommandesRaccourcis(nullptr); }

void DecritCommandeTouche(int32_t code, char* name, char* binding) {
  // Both strings are empty until filled, so a code with no name or no binding leaves them so.
  // Callers pass two real buffers, 256 and 96 characters long in this editor.
  name[0] = binding[0] = 0;
  if (EstTitre(code)) {
    char cle[64];
    NomCommandeTouche(code, name, cle);
    // A title cannot be bound, so its binding stays empty.
    return;
  }
  if (EstScript(code)) {
    char id[kTailleCheminScript];
    ScriptDeCode(code, name, id);
  } else {
    char cle[64];
    NomCommandeTouche(code, name, cle);
  }
  // The binding's text comes from the table being edited, for scripts and commands alike; the one
  // NomCommandeTouche gives in cle is dropped.
  if (const ToucheClavier* t = GetRaccourci(IndexLiaison(code))) DecritTouche(t->clavier, t->modifiers, t->midi, binding);
}

std::vector<int32_t> ListeLignesEditeurClavier() {
  std::vector<int32_t> codes;
  char nom[256], liaison[96];
  // A code without a name gets no row, so a row's number is not its place in the command table;
  // hence the vector of codes.
  auto ajoute = [&](int32_t code) {
    DecritCommandeTouche(code, nom, liaison);
    if (nom[0] != 0) codes.push_back(code);
  };
  int16_t n = 0;
  const int16_t* commandes = ListeCommandesRaccourcis(&n);
  for (int16_t i = 0; i < n; ++i) ajoute(commandes[i]);
  ajoute(kTitreScripts);
  // The sum encodes the catalogue position that ScriptDeCode takes back out; it has to stay at or
  // below -1001 to be recognised as a script.
  for (int16_t s = 0; s < GetNbScriptsCatalogue(); ++s) ajoute(kCommandeScript + s);
  ajoute(kTitreNotes);
  ajoute(kCommandeApresNotes);
  // Adds the notes 12 to 119, at most 108 rows, each with its note number as code.
  for (int16_t note = kNoteMin; note <= kNoteMax; ++note) ajoute(note);
  return codes;
}

void DialogueClavier() {
  // The former setting is kept and put back on both ways out, including when the dialog cannot be
  // opened.
  const bool origine = GetEvtOrginAutorise();
  SetEvtOrginAutorise(true);
  // May be null when there is no input; the editor then works with keys alone.
  PiloteEntree* midi = OuvreEntreeEnregistrement(EntreeMidi, true);
  DialogPtr d = OuvreDialog(kDialogueClavier);
  if (d == nullptr) {
    if (midi != nullptr) FermeEntreeEnregistrement(midi);
    SetEvtOrginAutorise(origine);
    return;
  }
  DefAfficheItem(d, kItemTaille, ProcItemGrowBox);
  const Rect& port = d->window.port.portRect;
  // The size the items were laid out for is noted before the window takes its remembered one, so
  // that ReplaceDialogueClavier sees the difference.
  gEditeur.taille = Point{static_cast<int16_t>(port.bottom - port.top), static_cast<int16_t>(port.right - port.left)};
  PlaceDialogueClavier(d);
  // Filled here because ReplaceDialogueClavier returns at once when the size has not changed, and
  // the list would then never be made.
  RemplitListeTouches(d);
  ReplaceDialogueClavier(d);
  DefFiltreTouchesDialogue(d, ClavierListeTouches);
  int16_t item = 0;
  for (;;) {
    // Read before the dialog's turn, so a note binds to the row selected when the last turn ended.
    LitEntreeMidi(midi);
    item = EtapeDialogue(d);
    // 0 ends the dialog too, and is treated below like Cancel.
    if (item == 0 || item == kItemOK || item == kItemAnnuler) break;
    if (item == kItemListe && gEditeur.liste != nullptr) {
      Point ou{};
      GetMouse(&ou);
      ClicListe(gEditeur.liste, kItemListe, false, ou);
    } else if (item == kItemTaille) {
      RedimensionneDialogueClavier(d);
    } else if (item == kItemImprime) {
      ImprimeRaccourcis();
    } else if (item == kItemEfface) {
      EffaceLigne();
    } else if (item == kItemCharge) {
      ChargeFichier(d);
    } else if (item == kItemJeux) {
      ChoisitJeu(d);
    } else if (item == kItemEnregistre) {
      EnregistreFichier();
    }
  }
  if (midi != nullptr) FermeEntreeEnregistrement(midi);
  // Done while the window still exists; the filter and the list go before the dialog they belong
  // to.
  RetientBornes(d);
  DefFiltreTouchesDialogue(d, nullptr);
  if (gEditeur.liste != nullptr) DisposeListe(&gEditeur.liste);
  FermeDialog(d);
  gEditeur.codes.clear();
  if (item == kItemOK) {
    PushPath("DialogueClavier");
    char chemin[1100] = "";
    if (VaDossierPreferences() == 0 && GetCurrentFolderPath(chemin) != 0) {
      EnsureSlash(chemin, sizeof chemin);
      std::strncat(chemin, "default.kbd", sizeof chemin - std::strlen(chemin) - 1);
      // A failure to write is only reported: the new bindings stay in the table and in use.
      if (ExporteRaccourcis(chemin) != 0) {
        char message[1200];
        std::snprintf(message, sizeof message, "The file \"%s\" could not be written.", chemin);
        Avertissement(nullptr, 0, message);
      }
    }
    PopPath("DialogueClavier");
    // The flags the bindings derive and the menus' key marks follow the new table.
    MetAJourModeCurseurClavier();
    AfficheRaccourcisMenus();
    RafraichitToutesFenetres();
  } else {
    // The edits went straight into the table, so the default set is loaded again to drop them.
    ChargeRaccourcisDefaut();
  }
  SetEvtOrginAutorise(origine);
}
