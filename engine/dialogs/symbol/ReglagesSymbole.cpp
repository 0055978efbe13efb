/*
 * Runs a modal tabbed dialog that edits one symbol, or one staff-settings entry, in a hidden
 * duplicate of the document. The entry point builds the duplicate, points the shared state gEtat
 * at it, loads the working copies and hands its callbacks to the tab runner. Tabs read their items
 * into the copies, AppliqueCopiesSymbole writes the copies into the preview staff, and OK moves
 * the preview's staves into the real scores. Loading another symbol overwrites the copies, so
 * pending edits have to be read and applied before the move.
 */
#include "engine/dialogs/symbol/ReglagesSymbole.h"

#include <cstring>

#include "engine/links/ScoreLinks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "engine/dialogs/symbol/OngletsSymbole.h"
#include "engine/stafftypes/StaffTypes.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/Onglets.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/DecalageX.h"
#include "engine/layout/EvenementsAuX.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/Tablature.h"
#include "engine/utils/BlocageMaj.h"

namespace {

constexpr int16_t kDialogue = 7000;
constexpr int16_t kOnglets = 1002;
constexpr int16_t kLibelleAnnulation = 31;
constexpr int16_t kMarqueArpege = 98;
constexpr int8_t kSymboleCache = -2;  // pitch byte 254

// The two halves live differently: e is rebuilt at each opening, while m has to outlast the
// dialog, whose end saves it around the reset.
struct Etat {
  EtatReglagesSymbole e{};
  // In member order: tab 0, empty bounds, play and display durations 32, horizontal beam off, slur
  // on, stroke off.
  MemoireReglagesSymbole m{0, {}, 32, 32, 0, 1, 0};
  int16_t barres[4]{};  // the real window's scroll values and maxima (h, v)
};
Etat gEtat;

// Frees the working object's data before the assignment, which would otherwise drop its pointers.
// The -1 values are set by hand because a zeroed state would designate symbol 0 and mark 0.
void ResetReglagesSymbole() {
  LibereObjetData(&gEtat.e.objet);
  gEtat = Etat{};
  gEtat.e.symbole = -1;
  gEtat.e.marqueSelectionnee = -1;
}
[[maybe_unused]] const bool kReset = RegisterStateReset(StateLayer::kEngine, ResetReglagesSymbole);

EtatReglagesSymbole& E() { return gEtat.e; }

// Null without a staff or a settings block. The pointer leads straight into the handle's data, so
// AppliqueCopiesSymbole asks for it again after adding an object slot.
PorteeDescription* Reglages(PorteeHandle staff) {
  return staff != nullptr && (*staff)->settings != nullptr ? HandleData<PorteeDescription>((*staff)->settings)
                                                           : nullptr;
}

// The preview document with a copy of every score of doc; false, nothing kept, on failure.
bool CopieScoresApercu(DocumentPartition* doc, DocumentPartition* apercu) {
  const int16_t n = doc->scoreCount;
  // One zeroed entry more than needed: with no score the size is still not 0 and liste[0] reads as
  // null below.
  auto* liste = reinterpret_cast<PartitionHandle*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(PartitionHandle) * (n + 1)), FourCC("T065")));
  if (liste == nullptr) return false;
  for (int16_t i = 0; i < n; ++i) {
    liste[i] = DupliquePartition(doc->scores[i], ContenuTout);
    if (liste[i] == nullptr) {
      // Undoes only what was made: a failure at i = 2 frees copies 0 and 1, then the array.
      for (int16_t j = 0; j < i; ++j) LiberePartition(liste[j]);
      IxelDisposePtr(reinterpret_cast<Ptr>(liste));
      return false;
    }
    (*liste[i])->document = apercu;
  }
  while (apercu->scoreCount > 0) SupprimePartitionDuDocument(apercu, apercu->scores[apercu->scoreCount - 1]);
  // The old scores are gone by now, so only their array is left to free; the preview document then
  // owns liste and its copies.
  IxelDisposePtr(reinterpret_cast<Ptr>(apercu->scores));
  apercu->scores = liste;
  apercu->scoreCount = n;
  apercu->currentIndex = doc->currentIndex;
  // An index outside the list falls back to the first score.
  apercu->currentScore = doc->currentIndex >= 0 && doc->currentIndex < n ? liste[doc->currentIndex] : liste[0];
  CopieReglagesDocument(apercu, doc);
  return true;
}

// Two answers: the result says whether the mark exists, active whether its byte is also non-zero.
// AppliqueCopiesSymbole needs the first to undo a spread and both to make one.
bool MarqueArpegeActive(const ObjetPortee* o, bool* active) {
  const int32_t i = ChercheIndexMarque(o, kMarqueArpege);
  *active = i >= 0 && GetMarqueListe(o->marques, i)->octet != 0;
  return i >= 0;
}

// ---- Tabs ----------------------------------------------------------------------------------

void RemplitOnglet(DialogPtr d, int16_t tab) {
  EtatReglagesSymbole& e = E();
  switch (tab) {
    case OngletSymboleGeneral: RemplitOngletGeneral(d); break;
    case OngletSymboleAlteration: RemplitOngletAlteration(d); break;
    case OngletSymboleDisposition: RemplitOngletDisposition(d); break;
    case OngletSymboleMarques:
      RemplitOngletMarques(d, e.ligneMarque);
      // The requested row serves once; back at -1, a later return to this tab does not select it
      // again.
      e.ligneMarque = -1;
      break;
    case OngletSymboleAppogiatures:
      RemplitOngletAppogiatures(d, e.ligneAppogiature);
      e.ligneAppogiature = -1;
      break;
    case OngletSymboleLiaison: RemplitOngletLiaison(d); break;
    case OngletSymboleLigature: RemplitOngletLigature(d); break;
    default: break;
  }
}

// 0, or the item holding a value out of range.
int16_t LitOnglet(DialogPtr d, int16_t tab) {
  switch (tab) {
    case OngletSymboleGeneral: return LitOngletGeneral(d);
    case OngletSymboleAlteration: return LitOngletAlteration(d);
    case OngletSymboleDisposition: return LitOngletDisposition(d);
    // The marks tab selects its own faulty item, so -1 means a failed read with nothing left to
    // select; callers select an item only when the value is above 0.
    case OngletSymboleMarques: return LitOngletMarques(d) ? 0 : -1;
    case OngletSymboleAppogiatures: return LitOngletAppogiatures(d);
    case OngletSymboleLiaison: return LitOngletLiaison(d);
    case OngletSymboleLigature: return LitOngletLigature(d);
    default: return 0;
  }
}

// The control holds an index from 0, not the number shown: with 3 symbols it runs from 0 to 2, and
// an absent symbol is placed at 0.
void PlaceNumero(DialogPtr d) {
  EtatReglagesSymbole& e = E();
  ControlHandle c = nullptr;
  if (GetDialogItemAsControl(d, kItemNumero, &c) != noErr || c == nullptr) return;
  const int32_t n = e.portee != nullptr ? NbSymboles(e.portee) : 0;
  SetControl32BitMaximum(c, n > 0 ? n - 1 : 0);
  SetControlValue(c, e.symbole >= 0 ? e.symbole : 0);
}

// Runs when a tab is shown. The shared items are placed, limited and enabled again here before the
// tab's own fill, which relies on the working copies being loaded.
void InitOngletSymbole(ContexteOnglets* ctx, int16_t tab, OngletRecord*) {
  DialogPtr d = ctx->dialog;
  EtatReglagesSymbole& e = E();
  e.dialog = d;
  MemoireSymbole().onglet = tab;
  // Rect order is top, left, bottom, right: the preview is 192 wide and 186 high, and the 16-high
  // number field starts at its bottom edge, 236.
  const Rect apercu{50, 8, 236, 200};
  const Rect numero{236, 8, 252, 200};
  SetRectItem(d, kItemApercu, &apercu);
  SetRectItem(d, kItemNumero, &numero);
  DefAfficheItem(d, kItemApercu, DessineApercuSymbole);
  const int32_t n = e.portee != nullptr ? NbSymboles(e.portee) : 0;
  // A settings entry has no symbol to number or to listen to, so both items are hidden.
  if (e.modeReglages) {
    MontreItem(d, kItemNumero, false);
    MontreItem(d, kItemEcouteSymbole, false);
  } else {
    CreateNumericField(d, kItemNumero, e.symbole, 0, n > 0 ? n - 1 : 0,
                       static_cast<int64_t>(reinterpret_cast<intptr_t>(&TexteNumeroSymbole)), nullptr);
  }
  ActiveItem(d, kItemEcouteSymbole, GetModeJoue() == 0 ? 1 : 0);
  RemplitOnglet(d, tab);
}

// Returning false keeps the tab open. With accept, a failed read stops before anything is applied
// or torn down; without it the tab's values are neither read nor applied, but the leave steps
// still run.
bool QuitteOngletSymbole(ContexteOnglets* ctx, int16_t tab, bool accept) {
  DialogPtr d = ctx->dialog;
  if (accept) {
    const int16_t faute = LitOnglet(d, tab);
    if (faute != 0) {
      if (faute > 0) SelectTexteItem(d, faute);
      return false;
    }
    AppliqueCopiesSymbole();
  }
  if (tab == OngletSymboleAppogiatures) QuitteOngletAppogiatures(d);
  if (tab == OngletSymboleMarques) QuitteOngletMarques(d);
  return true;
}

// The symbol of the preview staff now edited: copies reloaded, the tab filled again.
void ChangeSymbole(DialogPtr d, int16_t tab, int32_t n) {
  EtatReglagesSymbole& e = E();
  e.symbole = n;
  PlaceNumero(d);
  ChargeCopiesSymbole();
  if (tab == OngletSymboleAppogiatures) QuitteOngletAppogiatures(d);
  RemplitOnglet(d, tab);
  RedessineApercu(d);
}

// The next (step 1) or previous (-1) symbol from n that navigation stops at; n when none.
int32_t SymboleVoisin(PorteeHandle staff, int32_t n, int32_t step) {
  const int32_t count = NbSymboles(staff);
  for (int32_t i = n + step; i >= 0 && i < count; i += step)
    if (SymboleNavigable(staff, i)) return i;
  return n;
}

// Alt+up or down: the previous or next staff with symbols that is no tempo staff, at the
// symbol of the same start time.
bool ChangePortee(DialogPtr d, int16_t tab, int16_t step) {
  EtatReglagesSymbole& e = E();
  PartitionHandle score = e.partition;
  // Taken before e.portee and e.symbole change, as it is the time to look for on the other staff.
  const int32_t temps = GetDebutEvenement(e.portee, e.symbole);
  for (int16_t i = static_cast<int16_t>(e.indexPortee + step); i >= 0 && i < (*score)->staffCount;
       i = static_cast<int16_t>(i + step)) {
    PorteeHandle p = (*score)->staves[i];
    if (p == nullptr || NbSymboles(p) == 0 || (*p)->kind == TypePorteeTempo) continue;
    // The last symbol is the fallback when no visible one starts at exactly that time; of several
    // that do, the first wins.
    int32_t choisi = NbSymboles(p) - 1;
    for (int32_t k = 0; k < NbSymboles(p); ++k) {
      if (GetDebutEvenement(p, k) == temps && Evts(p)[k].pitch != kSymboleCache) {
        choisi = k;
        break;
      }
    }
    e.indexPortee = i;
    e.portee = p;
    ChangeSymbole(d, tab, choisi);
    return true;
  }
  return false;
}

// Returns true for keys it leaves alone and false for an Alt+arrow, whether the move took place or
// a bad value held it back.
bool ToucheSymbole(ContexteOnglets* ctx, int16_t tab, uint16_t message, uint16_t modifiers) {
  EtatReglagesSymbole& e = E();
  if (!(modifiers & optionKey) || e.modeReglages) return true;
  // The key code is in the second byte of the message: 0x7C00 gives 124, the right arrow. Codes
  // 123 to 126 are left, right, down and up.
  const uint8_t code = static_cast<uint8_t>(message >> 8);
  if (code < 123 || code > 126) return true;
  DialogPtr d = ctx->dialog;
  const int16_t faute = LitOnglet(d, tab);
  if (faute != 0) {
    if (faute > 0) SelectTexteItem(d, faute);
    return false;
  }
  // Has to come before the move, which reloads the copies from the preview staff.
  AppliqueCopiesSymbole();
  // Left and right step through the symbols of the staff; down goes to a later staff and up to an
  // earlier one.
  if (code == 124 || code == 123) ChangeSymbole(d, tab, SymboleVoisin(e.portee, e.symbole, code == 124 ? 1 : -1));
  else ChangePortee(d, tab, code == 125 ? 1 : -1);
  return false;
}

// The listen button, the preview and the number field are handled here for every tab; other items
// go to the tab on show, whose values are then read back into the copies.
void ItemSymbole(ContexteOnglets* ctx, int16_t tab, int16_t item, Point where) {
  DialogPtr d = ctx->dialog;
  EtatReglagesSymbole& e = E();
  if (item == kItemEcouteSymbole) {
    // Plays the working copies, so edits not yet applied to the preview staff are heard too.
    if (!e.modeReglages) EcouteSymbole(e.portee, e.symbole, &e.copie, &e.objet);
    return;
  }
  if ((item == kItemApercu || item == kItemNumero) && !e.modeReglages) {
    if (LitOnglet(d, tab) == 0) AppliqueCopiesSymbole();
    int32_t n = e.symbole;
    if (item == kItemApercu) {
      Rect r{};
      GetItemRect(d, kItemApercu, &r);
      Rect bornes{};
      // The click is compared with symbol positions under the preview's own port and zoom, so the
      // search stays between this call and FinApercu.
      PrepareVueApercu(d, kItemApercu, e.partition, e.portee, &bornes);
      const int32_t proche = GetEvenementProcheX(e.portee, e.symbole, where.h, where.v, 1);
      FinApercu();
      if (proche >= 0 && proche < NbSymboles(e.portee)) n = proche;
    } else {
      ControlHandle c = nullptr;
      GetDialogItemAsControl(d, kItemNumero, &c);
      const int32_t v = c != nullptr ? GetControlValue(c) : n;
      // The field already holds the new value, and comparing it with the old symbol gives the
      // direction of travel. Going from 4 up to a hidden 5 continues to 6; going down to a hidden
      // 3 continues to 2.
      const int32_t sens = v >= n ? 1 : -1;
      n = SymboleNavigable(e.portee, v) ? v : SymboleVoisin(e.portee, v, sens);
      // With nothing to stop at on that side, the edited symbol stays the same.
      if (!SymboleNavigable(e.portee, n)) n = e.symbole;
    }
    ChangeSymbole(d, tab, n);
    return;
  }
  switch (tab) {
    case OngletSymboleGeneral: ItemOngletGeneral(d, item, where); break;
    case OngletSymboleAlteration: ItemOngletAlteration(d, item); break;
    case OngletSymboleDisposition: ItemOngletDisposition(d, item); break;
    case OngletSymboleMarques: ItemOngletMarques(d, item, where); break;
    case OngletSymboleAppogiatures: ItemOngletAppogiatures(d, item, where); break;
    case OngletSymboleLiaison: ItemOngletLiaison(d, item); break;
    case OngletSymboleLigature: ItemOngletLigature(d, item); break;
    default: break;
  }
  // While the preview plays, a valid edit goes into the staff at once; otherwise it waits in the
  // copies until the tab or the symbol is left.
  if (LitOnglet(d, tab) == 0 && ApercuJoue()) AppliqueCopiesSymbole();
  RedessineApercu(d);
}

void IdleSymbole(ContexteOnglets* ctx, int16_t tab, OngletRecord*) {
  DialogPtr d = ctx->dialog;
  EtatReglagesSymbole& e = E();
  const int16_t mode = GetModeJoue();
  // The button is touched only when the mode changes. The -1 set at opening differs from a mode of
  // 0 or more, so the first pass brings it up to date.
  if (mode != e.modeJoue) {
    e.modeJoue = mode;
    ActiveItem(d, kItemEcouteSymbole, mode == 0 ? 1 : 0);
  }
  if (tab == OngletSymboleMarques) IdleOngletMarques(d);
}

// Tab filter: a piano-roll staff leaves out the accidental, layout and beam tabs; otherwise the
// staff-settings mode keeps only the marks tab.
bool FiltreOngletsReglagesGraphiques(ContexteOnglets*, int16_t position) {
  if (PorteePianoRoll())
    return position != OngletSymboleAlteration && position != OngletSymboleDisposition &&
           position != OngletSymboleLigature;
  return !E().modeReglages || position == OngletSymboleMarques;
}

// Fills v as horizontal value, horizontal maximum, vertical value, vertical maximum; a missing bar
// gives zeros.
void SauveBarres(DocumentPartition* doc, int16_t* v) {
  ControlHandle barres[2] = {doc->barreDefilementH, doc->barreDefilementV};
  for (int i = 0; i < 2; ++i) {
    v[2 * i] = barres[i] != nullptr ? static_cast<int16_t>(GetControlValue(barres[i])) : 0;
    v[2 * i + 1] = barres[i] != nullptr ? static_cast<int16_t>(GetControl32BitMaximum(barres[i])) : 0;
  }
}

void RestaureBarres(DocumentPartition* doc, const int16_t* v) {
  ControlHandle barres[2] = {doc->barreDefilementH, doc->barreDefilementV};
  for (int i = 0; i < 2; ++i) {
    if (barres[i] == nullptr) continue;
    // Maximum before value: a control clips its value to its range, so a saved 300 would be cut to
    // 100 if the maximum were still 100.
    SetControl32BitMaximum(barres[i], v[2 * i + 1]);
    SetControlValue(barres[i], v[2 * i]);
  }
}

// OK: the preview's staves become the document's, after one undo step.
void CopieApercuDansDocument(DocumentPartition* doc, DocumentPartition* apercu) {
  // Recorded once and before the loop, while the real staves still hold their old content.
  EngineRememberUndoStep(doc, ContenuPortees, kLibelleAnnulation, 0);
  for (int16_t i = 0; i < doc->scoreCount && i < apercu->scoreCount; ++i) {
    PartitionHandle reel = doc->scores[i];
    PartitionHandle copie = apercu->scores[i];
    // Updates stay blocked while the score is emptied, refilled and recalculated, so nothing is
    // refreshed from a half-filled score.
    DebutBlocageMaj(reel);
    LibereContenuPartition(reel, ContenuPortees);
    TransfereContenuPartition(copie, reel, ContenuPortees);
    (*reel)->document = doc;
    // Runs once the score's document pointer is doc again; the preview copies pointed to the
    // preview document.
    RecalculePortees(reel);
    InvalideCalculsPartition(reel, 1);
    FinBlocageMaj(reel);
  }
}

}  // namespace

MemoireReglagesSymbole& MemoireSymbole() { return gEtat.m; }
EtatReglagesSymbole* GetEtatReglagesSymbole() { return &gEtat.e; }

bool ApercuJoue() { return E().partition != nullptr && EstPartitionJouee(E().partition); }
bool PorteePianoRoll() { return E().portee != nullptr && (*E().portee)->kind == TypePorteePianoRoll; }
bool SymboleHauteur() { return E().copie.pitch > 0; }

// Only marks the item as needing a redraw; the drawing follows later through DessineApercuSymbole.
// A null dialog is accepted.
void RedessineApercu(DialogPtr d) {
  if (d != nullptr) InvalItem(d, kItemApercu);
}

// Leading blanks and trailing spaces pass, so "12 " is 12, but "12a" is refused. With bounds 0 to
// 100, "150" gives 100 with clamp and false without. On false, out is left untouched.
bool LitNombreItem(DialogPtr d, int16_t item, int32_t min, int32_t max, bool clamp, int32_t* out) {
  char texte[256] = "";
  GetTexteItem(d, item, texte, sizeof texte);
  char* fin = nullptr;
  const long v = std::strtol(texte, &fin, 10);
  if (fin == texte) return false;
  while (*fin == ' ') ++fin;
  if (*fin != 0) return false;
  if (v < min || v > max) {
    if (!clamp) return false;
    *out = v < min ? min : max;
    return true;
  }
  *out = static_cast<int32_t>(v);
  return true;
}

// Accepts any index, so values straight from the number field can be tested. A pitch of -1 is
// skipped on a piano roll but reachable on other staves.
bool SymboleNavigable(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || n < 0 || n >= NbSymboles(staff)) return false;
  const EvenementRecord& ev = Evts(staff)[n];
  if (ev.pitch == kSymboleCache) return false;
  return !((*staff)->kind == TypePorteePianoRoll && ev.pitch < 0);
}

// Counts the navigable symbols before n, then adds one. If 1 and 2 are hidden, symbol 3 has only
// symbol 0 before it and is shown as 2.
int32_t NumeroSymboleAffiche(PorteeHandle staff, int32_t n) {
  int32_t avant = 0;
  for (int32_t i = 0; staff != nullptr && i < n && i < NbSymboles(staff); ++i)
    if (SymboleNavigable(staff, i)) ++avant;
  return avant + 1;
}

// Turns the control's raw index into the number shown; the buffer must hold 256 bytes.
void TexteNumeroSymbole(ControlHandle control, char* buffer) {
  const int32_t v = control != nullptr ? GetControlValue(control) : 0;
  std::snprintf(buffer, 256, "#%d", static_cast<int>(NumeroSymboleAffiche(E().portee, v)));
}

void ChargeCopiesSymbole() {
  EtatReglagesSymbole& e = E();
  // Frees the previous object's data before the working object is filled again.
  LibereObjetData(&e.objet);
  int16_t slot = -1;
  if (e.modeReglages) {
    slot = e.reglage.objectSlot;
  } else if (e.portee != nullptr && e.symbole >= 0 && e.symbole < NbSymboles(e.portee)) {
    e.copie = Evts(e.portee)[e.symbole];
    slot = e.copie.objectSlot;
  }
  // A negative pitch marks a rest or unpitched symbol; a settings entry never counts as one.
  e.modeSilence = !e.modeReglages && e.copie.pitch < 0;
  InitObjetPortee(e.portee, &e.objet);
  // A slot of -1 stands for no object. When nothing is read, the object is initialised again so
  // that no partial content remains.
  if (GetObjetPortee(e.portee, slot, &e.objet) == 0) InitObjetPortee(e.portee, &e.objet);
}

// Writes the copies into the preview staff, never into the real document. The old object slot is
// released and a new one added only if the working object holds something, so repeated calls do
// not pile up slots in use.
void AppliqueCopiesSymbole() {
  EtatReglagesSymbole& e = E();
  PorteeHandle staff = e.portee;
  if (staff == nullptr) return;
  if (e.modeReglages) {
    PorteeDescription* r = Reglages(staff);
    if (r == nullptr || e.indexReglage < 0 || e.indexReglage >= (*staff)->settingsCount) return;
    if (r[e.indexReglage].objectSlot >= 0) MarqueObjetLibre(staff, r[e.indexReglage].objectSlot);
    // Cleared first, so the entry never keeps the released slot if the object is empty or no slot
    // can be added.
    e.reglage.objectSlot = -1;
    if (EstObjetUtilise(&e.objet)) {
      const int16_t slot = AjouteObjetPortee(staff);
      if (slot >= 0) {
        SetObjetPortee(staff, slot, &e.objet);
        e.reglage.objectSlot = slot;
      }
    }
    Reglages(staff)[e.indexReglage] = e.reglage;
    return;
  }
  const int32_t n = e.symbole;
  if (n < 0 || n >= NbSymboles(staff)) return;
  PartitionHandle score = e.partition;
  // No return may be added between here and FinBlocageMaj, or the score's updates would stay
  // blocked.
  DebutBlocageMaj(score);
  bool active = false;
  if (ObjetPortee* ancien = GetObjetSymbole(staff, n)) {
    // A spread with zero offsets clears the old arpeggio before the new object is considered; the
    // mark's presence is enough, even when inactive.
    if (MarqueArpegeActive(ancien, &active)) EtaleArpegeAccord(Evts(staff), n, NbSymboles(staff), 0, 0, false);
    // The slot number is read from the staff before the record is overwritten below.
    MarqueObjetLibre(staff, Evts(staff)[n].objectSlot);
  }
  // Compares with the pitch still in the staff, so it must come before the new record is stored.
  if (Evts(staff)[n].pitch != e.copie.pitch) ClearDisplayFlag(staff, n);
  EvenementRecord copie = e.copie;
  // Stored without a slot: the number in the working copy may be the one just released.
  copie.objectSlot = -1;
  Evts(staff)[n] = copie;
  if (EstObjetUtilise(&e.objet)) {
    const int16_t slot = AjouteObjetPortee(staff);
    if (slot >= 0) {
      SetObjetPortee(staff, slot, &e.objet);
      // The slot names its symbol as owner and is marked in use, so that slot and symbol refer to
      // each other.
      GetSlotPortee(staff, slot)->proprietaire = n;
      GetSlotPortee(staff, slot)->libre = 0;
      Evts(staff)[n].objectSlot = slot;
      e.copie.objectSlot = slot;
      // Spreads the chord again from the working values, this time only if the mark is active.
      if (MarqueArpegeActive(&e.objet, &active) && active)
        EtaleArpegeAccord(Evts(staff), n, NbSymboles(staff), e.objet.arpegeDebut, e.objet.arpegePas,
                          e.objet.arpegeDescendant != 0);
    }
  } else {
    e.copie.objectSlot = -1;
  }
  SetDecalageXAccord(staff, n, e.copie.shift);
  ActualisePorteeApresEdition(staff);
  EngineMarkPartSungDirty(staff);
  FinBlocageMaj(score);
}

void AppliqueCopiesSymboleMarque() {
  EtatReglagesSymbole& e = E();
  // The tab is filled again without asking for a row; the copies go into the staff afterwards in
  // either case.
  if (ApercuJoue() && e.dialog != nullptr) RemplitOngletMarques(e.dialog, -1);
  AppliqueCopiesSymbole();
}

// The values come from the last read of the grace-note tab, or from the initial ones in Etat if
// there was none. Null is ignored.
void AppliqueReglagesAccordDefaut(ObjetPortee* object) {
  if (object == nullptr) return;
  const MemoireReglagesSymbole& m = MemoireSymbole();
  object->GraceNoteStdPlayDuration = m.dureeJeu;
  object->GraceNoteStdDisplayDuration = m.valeurAffichee;
  object->IsGraceNoteBeamHorizontal = m.ligature;
  object->IsGraceNoteSlur = m.liaison;
  object->IsGraceNoteCrossAlone = m.barree;
}

bool DialogueReglagesGraphiques(DocumentPartition* doc, int16_t staffIndex, int32_t symbol, bool alternateOffsets,
                                int16_t firstTab, int16_t row, bool multiSelection, const PorteeDescription* entry) {
  EtatReglagesSymbole& e = E();
  // A non-null preview means a dialog is already running; a second one would overwrite the state
  // both would share.
  if (doc == nullptr || doc->currentScore == nullptr || e.apercu != nullptr) return false;
  PartitionHandle reel = doc->currentScore;
  if (staffIndex < 0 || staffIndex >= (*reel)->staffCount) return false;
  PorteeHandle reelle = (*reel)->staves[staffIndex];
  int16_t indexReglage = -1;
  if (entry != nullptr) {
    const PorteeDescription* table = Reglages(reelle);
    // The entry is recognised by its address, so it has to point into this staff's own table. Its
    // index is kept because the preview staff has a table of its own.
    for (int16_t i = 0; table != nullptr && i < (*reelle)->settingsCount; ++i)
      if (&table[i] == entry) indexReglage = i;
    if (indexReglage < 0) return false;
  } else if (symbol < 0 || symbol >= NbSymboles(reelle)) {
    return false;
  }
  // The object's data is freed first, since the next line overwrites the whole state.
  LibereObjetData(&e.objet);
  e = EtatReglagesSymbole{};
  e.modeJoue = -1;
  e.marqueSelectionnee = -1;
  e.multiSelection = multiSelection;
  e.decalagesAlternes = alternateOffsets;
  e.document = doc;
  e.indexPortee = staffIndex;
  e.symbole = symbol;
  if (entry != nullptr) {
    e.reglage = *entry;
    e.indexReglage = indexReglage;
    e.modeReglages = true;
    e.symbole = -1;
  }
  DocumentPartition* apercu = CreeDocumentCache();
  // e.apercu is still null on this exit and the next one, so the dialog can be opened again.
  if (apercu == nullptr) return false;
  if (!CopieScoresApercu(doc, apercu)) {
    FermeDocumentCache(apercu);
    return false;
  }
  // Slurs keep the shapes the dialog gives them while it runs.
  const bool ajusteCoules = GetAjusteCouleAutomatiques();
  // This setting is global, hence the saved value put back after the dialog.
  SetAjusteCouleAutomatiques(false);
  e.apercu = apercu;
  e.partition = apercu->currentScore;
  e.portee = (*e.partition)->staves[staffIndex];
  const bool calme = BeginQuietUpdate();
  (*e.partition)->viewScale = 1.0f;
  RecalculePortees(e.partition);
  InvalideCalculsPartition(e.partition, 5);
  RecalculePartition(e.partition, 5);
  RecalculePartition(e.partition, 7);
  SauveBarres(doc, gEtat.barres);

  MemoireReglagesSymbole& m = MemoireSymbole();
  if (firstTab >= 0) m.onglet = firstTab;
  // Tests the tab that will really open, so a row is also honoured when firstTab is -1 and the
  // remembered tab is used.
  if (m.onglet == OngletSymboleMarques) e.ligneMarque = row;
  if (m.onglet == OngletSymboleAppogiatures) e.ligneAppogiature = row;
  // Has to precede the dialog: the first tab is filled from these copies.
  ChargeCopiesSymbole();
  SetOngletSuivant(m.onglet);
  RappelsOnglets rappels{};
  rappels.affiche = InitOngletSymbole;
  rappels.quitte = QuitteOngletSymbole;
  rappels.item = ItemSymbole;
  rappels.idle = IdleSymbole;
  rappels.filtre = FiltreOngletsReglagesGraphiques;
  rappels.touche = ToucheSymbole;
  int16_t courant = 0;
  const bool ok = DialogueOngletsFront(kDialogue, kOnglets, 0, &courant, rappels, true, &m.fenetre);

  // Stops listening before the preview's scores are freed.
  StoppeEcouteNotes(true);
  if (calme) EndQuietUpdate();
  if (ok) {
    // Must come before the preview is closed, as the new staves are taken from it.
    CopieApercuDansDocument(doc, apercu);
    // e.indexPortee may no longer be staffIndex: Alt+up or down moves it, and the staff edited
    // last becomes the active one.
    EngineActiveDocument(doc, (*doc->currentScore)->staves[e.indexPortee]);
  }
  // Every way out frees the preview and the working copies.
  FermeDocumentCache(apercu);
  RestaureBarres(doc, gEtat.barres);
  SetAjusteCouleAutomatiques(ajusteCoules);
  LibereObjetData(&e.objet);
  InvalideZonePartition(doc, 15);
  // A true copy, because m refers to the very state being reset. It carries the tab, window bounds
  // and grace-note defaults to the next opening.
  const MemoireReglagesSymbole garde = m;
  ResetReglagesSymbole();
  gEtat.m = garde;
  return ok;
}
