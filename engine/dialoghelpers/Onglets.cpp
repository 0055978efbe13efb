/*
 * Runs modal dialogs whose pages are item lists swapped in and out of one window. An entry point
 * takes the pending starting tab, then Execute creates the dialog, loads the tabs into gFormes,
 * shows one and stays in BoucleOnglets until OK or Cancel. Items 1 to 5 are OK, Cancel, previous
 * tab, next tab and the tabs themselves; a page's own items start at 6. The modal filter turns
 * keys into those numbers and finds the loop's state through gBoucle. A tab has two numbers: its
 * position among the loaded tabs, kept in current, and its place in the 'Tong' list, kept in index
 * and given to callbacks.
 */
#include "engine/dialoghelpers/Onglets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/language/Messages.h"
#include "toolkit/carbon/IxelAppDialogCalls.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr uint8_t kToucheF2 = 0x78;
constexpr uint8_t kToucheTab = 0x30;
// Key code 0x35 and character 0x1B together. The keypad's Clear key also gives character 0x1B but
// has another key code, so it does not pass for Escape.
constexpr uint16_t kEchap = 0x351B;
constexpr int16_t kHauteurLigne = 16;

// The loaded tabs of one form. block holds OngletRecord entries of which the first count are in
// use, and current is a position among those, -1 before a page is shown.
struct EtatForme {
  Handle block;
  int16_t count;
  int16_t current;
  int16_t largeur;  // the dialog's own width
};

// Indexed by listForm: slot 0 is the tab row, slot 1 the list. The two forms can therefore be open
// at once without sharing tabs.
EtatForme gFormes[2] = {{nullptr, 0, -1, 0}, {nullptr, 0, -1, 0}};

// A request for the tab the next dialog opens on. It is spent by PrendOngletInitial, whichever
// dialog comes first.
struct OngletSuivant {
  int16_t suivant = -1;
  char suivantNom[64] = "";
};
OngletSuivant gOngletSuivant;
void ResetOngletSuivant() { gOngletSuivant = OngletSuivant{}; }
[[maybe_unused]] const bool kOngletSuivantReset =
    RegisterStateReset(StateLayer::kEngine, ResetOngletSuivant);

// Neutral callbacks for the time before the shell installs its own. The null text makes
// EnvoieRapportDiagnostic stop at its first test, so F2 is swallowed without effect.
const RappelsRapport kDefauts = {
    .texte = []() -> const char* { return nullptr; },
    .confirme = [](const char*) { return false; },
    .envoie = [](int16_t, const char*) {},
};
// Stays across resets: installed once by the shell.
RappelsRapport gRapport = kDefauts;

// The running dialog's state, seen by the modal filter.
struct Boucle {
  ContexteOnglets* ctx;
  const RappelsOnglets* rappels;
  bool returnCloses;
  bool listForm;
};
// Points at a local variable of the innermost BoucleOnglets, which puts the previous value back
// before it returns. Null means no loop is running, and the filter then declines events.
Boucle* gBoucle = nullptr;

void ResetFormesOnglets() {
  for (EtatForme& f : gFormes) {
    if (f.block != nullptr) IxelDisposeHandle(f.block);
    f = EtatForme{nullptr, 0, -1, 0};
  }
  gBoucle = nullptr;
}
[[maybe_unused]] const bool kFormesOngletsReset = RegisterStateReset(StateLayer::kEngine, ResetFormesOnglets);

// Null while the form has no block. Callers that index the result rely on count being above zero.
OngletRecord* Onglets(bool listForm) {
  Handle b = gFormes[listForm].block;
  return b != nullptr ? HandleData<OngletRecord>(b) : nullptr;
}

int16_t Taille(const Handle h) { return h != nullptr ? static_cast<int16_t>(IxelGetHandleSize(h)) : 0; }

void EnvoieRapportDiagnostic() {
  const char* texte = gRapport.texte();
  if (texte == nullptr) return;
  // The report leaves the machine only once the user has seen it and agreed.
  if (!gRapport.confirme(texte)) return;
  gRapport.envoie(1, "");
}

void FixeStyleOnglets() {
  TextFont(GetInterfaceFontNum());
  TextFace(1);
  TextSize(LangueProgramme == 5 ? 12 : 10);
}

// Lays the tabs side by side from 8 pixels inside item 5, each 12 pixels wider than its title.
// With item 5 at left 10 and titles 40 and 30 wide, the tabs span 18 to 70 and 70 to 112. The port
// and style are set first because CStringWidth measures in the current font, which must be the one
// DessineOnglet draws with.
void PlaceOnglets(DialogPtr d, OngletRecord* tabs, int16_t count) {
  Rect r5{};
  GetItemRect(d, 5, &r5);
  GrafPtr avant = GetPort(nullptr);
  SetPort(reinterpret_cast<GrafPtr>(&d->window));
  FixeStyleOnglets();
  int16_t x = static_cast<int16_t>(r5.left + 8);
  for (int16_t i = 0; i < count; i++) {
    int16_t w = static_cast<int16_t>(CStringWidth(tabs[i].title) + 12);
    tabs[i].rect = Rect{r5.top, x, r5.bottom, static_cast<int16_t>(x + w)};
    x = static_cast<int16_t>(x + w);
  }
  SetPort(avant);
}

// Puts the help of the given item list in ctx->aide, freeing the previous page's. Null is left
// when the page has no 'Aidm' resource.
void ChargeAide(ContexteOnglets* ctx, int16_t ditl) {
  if (ctx->aide != nullptr) IxelDisposeHandle(ctx->aide);
  ctx->aide = nullptr;
  Handle h = GetResource(FourCC("Aidm"), ditl);
  if (h != nullptr) {
    // Once detached, the handle belongs to ctx and no longer to the resource file, which is why it
    // is freed with IxelDisposeHandle here and in Execute.
    DetachResource(h);
    ctx->aide = h;
  }
}

// Common part of both forms: the old tab's items go, the new tab's come.
bool RemplaceItems(ContexteOnglets* ctx, bool listForm, int16_t tab) {
  EtatForme& f = gFormes[listForm];
  if (f.count <= 0) return false;
  // A tab out of range is brought to the nearest end: with four tabs, 9 becomes 3 and -1 becomes
  // 0. A remembered position thus still works when fewer tabs are loaded this time.
  if (tab > f.count - 1) tab = static_cast<int16_t>(f.count - 1);
  if (tab < 0) tab = 0;
  f.current = tab;
  DialogPtr d = ctx->dialog;
  const OngletRecord& rec = Onglets(listForm)[tab];
  // Every tab's list has the dialog's OK and Cancel first: Return and Escape keep answering
  // them once the old items are gone.
  const int16_t defaut = d->defaultItem, annulation = d->cancelItem;
  // All items go, the five shared ones included, so anything set up on them, such as the tab
  // control in item 5, has to be made again after each switch.
  ShortenDialogItemList(d, CountDialogItems(d));
  Handle ditl = GetResource(FourCC("DITL"), rec.ditl);
  if (ditl != nullptr) AppendDialogItemList(d, ditl, 2);
  // The new OK is framed as the default again (the old one's mark went with it).
  if (defaut > 0) SetDialogDefaultItem(d, defaut);
  else d->defaultItem = defaut;
  d->cancelItem = annulation;
  ctx->ditlId = rec.ditl;
  ChargeAide(ctx, rec.ditl);
  return true;
}

// Leaves the current tab for another. The quitte callback is told the old tab's index, with accept
// true, and can refuse by returning false; current still names the old tab at that moment because
// only RemplaceItems changes it.
void Bascule(ContexteOnglets* ctx, const RappelsOnglets& r, bool listForm, int16_t tab) {
  EtatForme& f = gFormes[listForm];
  if (r.quitte != nullptr && !r.quitte(ctx, Onglets(listForm)[f.current].index, true)) return;
  if (listForm) AfficheOngletListe(ctx, tab, r.affiche);
  else AfficheOnglet(ctx, tab, r.affiche);
}

// Returning true ends the ModalDialog call with the number in item. Keys handled here without
// setting item leave the -1 that BoucleOnglets put there, and the loop just goes round again.
Boolean FiltreOnglets(DialogPtr d, EventRecord* e, int16_t* item) {
  if (gBoucle == nullptr) return false;
  Boucle& b = *gBoucle;
  EtatForme& f = gFormes[b.listForm];
  if (e->what == nullEvent) {
    if (b.rappels->idle != nullptr) b.rappels->idle(b.ctx, Onglets(b.listForm)[f.current].index, Onglets(b.listForm));
    return false;
  }
  // The arrows are taken before anything else in the list form, so the touche callback does not
  // see up and down there.
  if (b.listForm && FiltreFlechesOnglets(d, e, item)) return true;
  if (e->what != keyDown && e->what != autoKey) return false;
  const uint8_t code = static_cast<uint8_t>((e->message >> 8) & 0xFF);
  const uint16_t message = static_cast<uint16_t>(e->message & 0xFFFF);
  if (code == kToucheF2) {
    EnvoieRapportDiagnostic();
    return true;
  }
  // Command-Tab goes to the next tab and Command-Shift-Tab to the previous one, through the same
  // item numbers as the arrow buttons.
  if ((e->modifiers & cmdKey) && code == kToucheTab) {
    *item = (e->modifiers & shiftKey) ? 3 : 4;
    return true;
  }
  if (b.returnCloses) {
    const uint8_t c = static_cast<uint8_t>(e->message & 0xFF);
    // 13 is Return and 3 is Enter. Both are tested before the touche callback, so with
    // returnCloses set a page cannot keep them for itself.
    if (c == 13 || c == 3) {
      *item = 1;
      return true;
    }
    if (message == kEchap) {
      *item = 2;
      return true;
    }
  }
  // A false result from touche means the key has been used up: it stops here and does not reach
  // the standard filter or a text field. With true, or no callback, normal handling goes on.
  if (b.rappels->touche != nullptr &&
      !b.rappels->touche(b.ctx, Onglets(b.listForm)[f.current].index, message, e->modifiers))
    return true;
  return StandardDialogFilter(d, e, item);
}

// Handles one item per pass until the dialog is accepted or cancelled, and returns true only for
// OK. The caller must have shown a page first, since current is used to index the tabs.
bool BoucleOnglets(ContexteOnglets* ctx, const RappelsOnglets& r, bool returnCloses, bool listForm) {
  EtatForme& f = gFormes[listForm];
  Boucle b{ctx, &r, returnCloses, listForm};
  // Kept for a dialog opened from one of this dialog's callbacks: when the inner loop ends, the
  // outer one's filter finds its own state again.
  Boucle* avant = gBoucle;
  gBoucle = &b;
  ctx->dialog->nullEventsToFilter = 1;
  int16_t item = 0;
  for (;;) {
    // Marks are recomputed before each wait, and item 5 is redrawn only if one changed, which
    // avoids flicker. The result is brought to 0 or 1 so that it compares with the stored byte.
    if (listForm && r.marque != nullptr) {
      for (int16_t i = 0; i < f.count; i++) {
        uint8_t m = r.marque(ctx, Onglets(true)[i].index) ? 1 : 0;
        if (m != Onglets(true)[i].mark) {
          Onglets(true)[i].mark = m;
          InvalDialogItemRect(ctx->dialog, 5);
        }
      }
    }
    // ModalDialog works on the front window, and a callback may have left another one there.
    if (FrontNonFloatingWindow() != &ctx->dialog->window) IxelSelectWindow(&ctx->dialog->window);
    item = -1;
    ModalDialog(FiltreOnglets, &item);
    if (item <= 0) continue;
    const int16_t tab = Onglets(listForm)[f.current].index;
    if (item == 1) {
      // A refusal keeps the dialog open on the same page. On Cancel below, quitte is called with
      // accept false and its answer is ignored, so cancelling cannot be blocked.
      if (r.quitte != nullptr && !r.quitte(ctx, tab, true)) continue;
      break;
    }
    if (item == 2) {
      if (r.quitte != nullptr) r.quitte(ctx, tab, false);
      break;
    }
    if (item == 3) {
      // Previous and next wrap around: with four tabs, previous from 0 gives 3 and next from 3
      // gives 0.
      Bascule(ctx, r, listForm, static_cast<int16_t>(f.current > 0 ? f.current - 1 : f.count - 1));
    } else if (item == 4) {
      Bascule(ctx, r, listForm, static_cast<int16_t>(f.current + 1 < f.count ? f.current + 1 : 0));
    } else if (item == 5) {
      int16_t choisi = -1;
      if (listForm) {
        Rect r5{};
        GetItemRect(ctx->dialog, 5, &r5);
        Point p{};
        GetMouse(&p);
        // The row comes from the mouse height: 37 pixels below the top gives 37 / 16 = 2, the
        // third tab. The row height must stay the one DessineListeOngletsItem draws with.
        choisi = static_cast<int16_t>((p.v - r5.top) / kHauteurLigne);
      } else {
        ControlHandle c = nullptr;
        // The control counts its tabs from 1 while current counts from 0. The control already
        // shows the clicked tab at this point; the page follows in Bascule.
        if (GetDialogItemAsControl(ctx->dialog, 5, &c) == noErr && c != nullptr) choisi = static_cast<int16_t>(GetControlValue(c) - 1);
      }
      // Clicks below the last row and on the tab already shown do nothing, so quitte is not called
      // for them.
      if (choisi >= 0 && choisi < f.count && choisi != f.current) Bascule(ctx, r, listForm, choisi);
    } else {
      Point p{};
      GetMouse(&p);
      if (r.item != nullptr) r.item(ctx, tab, item, p);
      // Lets the page store its values after each item hit, so that the marks computed at the top
      // of the loop follow what the user just changed. In dialogs with marks, quitte therefore
      // runs many times with accept true without the page being left.
      if (listForm && r.marque != nullptr && r.quitte != nullptr) r.quitte(ctx, tab, true);
    }
  }
  gBoucle = avant;
  return item == 1;
}

// Sets a form's state aside for the length of one dialog. A dialog of the same form opened from
// inside another starts with an empty slot, and the destructor frees the inner block and puts the
// outer tabs back on every way out of Execute.
struct Sauvegarde {
  EtatForme forme;
  bool listForm;
  explicit Sauvegarde(bool list) : forme(gFormes[list]), listForm(list) { gFormes[list] = {nullptr, 0, -1, 0}; }
  ~Sauvegarde() {
    if (gFormes[listForm].block != nullptr) IxelDisposeHandle(gFormes[listForm].block);
    gFormes[listForm] = forme;
  }
};

// Runs one dialog from creation to disposal. The result is true only when OK closed it; a dialog
// that could not be made or has no tab to show gives false, as Cancel does.
bool Execute(WindowPtr, int16_t dlogId, int16_t tongId, int16_t* current, const RappelsOnglets& r,
             bool returnCloses, Rect* windowRect, bool listForm, int16_t initial) {
  Sauvegarde garde(listForm);
  ContexteOnglets ctx{};
  DialogPtr d = IxelNewDialog(dlogId);
  if (d == nullptr) return false;
  ctx.dialog = d;
  EtatForme& f = gFormes[listForm];
  // Measured before any page is shown, since AfficheOnglet may widen the window and needs the
  // original width to come back to.
  f.largeur = static_cast<int16_t>(d->window.port.portRect.right - d->window.port.portRect.left);
  bool complet = ChargeOnglets(tongId, &ctx, r.filtre, &f.block, &f.count, &initial);
  if (complet && !listForm && f.count > 0) PlaceOnglets(d, Onglets(false), f.count);
  // The caller's value is a position among the loaded tabs, as written back at the end, while a
  // requested tab is a 'Tong' position that ChargeOnglets converts. This is why it is read only
  // after loading.
  if (initial < 1 && current != nullptr) initial = *current;
  if (f.count == 0) {
    IxelDisposeDialog(d);
    return false;
  }
  // An empty rectangle means no position has been stored yet, and the window stays where the
  // resource puts it.
  if (windowRect != nullptr && windowRect->right > windowRect->left)
    IxelMoveWindow(&d->window, windowRect->left, windowRect->top, false);
  if (!listForm) DefAfficheItem(d, 5, DessineOngletsItem);
  if (listForm) AfficheOngletListe(&ctx, initial, r.affiche);
  else AfficheOnglet(&ctx, initial, r.affiche);
  // RemplaceItems carries this value over at each later switch, so setting it once after the first
  // page is enough.
  d->cancelItem = 2;
  bool ok = BoucleOnglets(&ctx, r, returnCloses, listForm);
  // Called after OK and Cancel alike, while the dialog, its items and the tabs still exist.
  if (r.ferme != nullptr) r.ferme(&ctx);
  if (windowRect != nullptr) {
    // Where the window is on the screen, as the next opening moves it there.
    *windowRect = d->window.port.portRect;
    // portRect is in local coordinates. With a port of 0, 0, 300, 400 (top, left, bottom, right)
    // and an origin at h 120, v 80, the stored rectangle is 80, 120, 380, 520.
    OffsetRect(windowRect, static_cast<int16_t>(d->window.port.globalOrigin.h - windowRect->left),
               static_cast<int16_t>(d->window.port.globalOrigin.v - windowRect->top));
  }
  // Written even after Cancel: the last page looked at is remembered either way.
  if (current != nullptr) *current = f.current;
  if (ctx.aide != nullptr) IxelDisposeHandle(ctx.aide);
  IxelDisposeDialog(d);
  return ok;
}

// With a single tab, previous and next have nowhere to go. This is repeated for each page because
// the items are new each time.
void MasqueFleches(DialogPtr d, bool listForm) {
  if (gFormes[listForm].count > 1) return;
  MontreItem(d, 3, false);
  MontreItem(d, 4, false);
}

}  // namespace

void InstalleRappelsRapport(const RappelsRapport& table) { InstalleTableHooks(gRapport, table, kDefauts); }
TableHooks TableRappelsRapport() { return {"RappelsRapport", &gRapport, &kDefauts, sizeof(RappelsRapport)}; }

// Reads a big-endian count followed by that many 16-bit ids. The returned count may exceed max, in
// which case only max ids were stored; callers here size their array from the resource so that
// this does not happen.
int32_t DecodeTong(const uint8_t* data, size_t size, int16_t* ids, int32_t max) {
  if (data == nullptr || size < 2) return -1;
  int32_t n = (data[0] << 8) | data[1];
  // A count larger than the data is cut to what is there: 7 bytes announcing 5 entries give (7 -
  // 2) / 2 = 2. The 64-bit product keeps the comparison from overflowing.
  if (static_cast<uint64_t>(n) * 2 + 2 > size) n = static_cast<int32_t>((size - 2) / 2);
  for (int32_t i = 0; i < n && i < max; i++)
    ids[i] = static_cast<int16_t>((data[2 + 2 * i] << 8) | data[3 + 2 * i]);
  return n;
}

bool DecodeOngl(const uint8_t* data, size_t size, char title[64], int16_t* ditl) {
  title[0] = 0;
  *ditl = 0;
  if (data == nullptr) return false;
  const void* zero = std::memchr(data, 0, size);
  if (zero == nullptr) return false;
  size_t l = static_cast<size_t>(static_cast<const uint8_t*>(zero) - data);
  // The title's bytes, its zero and two bytes of id must all fit: a three-letter title needs 6
  // bytes. The id is read after the full title, even when the copy is cut to 63 characters.
  if (l + 3 > size) return false;
  size_t copie = l < 63 ? l : 63;
  std::memcpy(title, data, copie);
  title[copie] = 0;
  *ditl = static_cast<int16_t>((data[l + 1] << 8) | data[l + 2]);
  return true;
}

// Asking by position drops an earlier request by name, which would otherwise win in
// PrendOngletInitial.
void SetOngletSuivant(int16_t tab) {
  gOngletSuivant.suivant = tab;
  gOngletSuivant.suivantNom[0] = 0;
}

// The position asked for earlier is kept as a fallback in case no tab bears this name. A null
// title clears the name.
void SetOngletSuivantNom(const char* title) {
  std::snprintf(gOngletSuivant.suivantNom, sizeof gOngletSuivant.suivantNom, "%s",
                title ? title : "");
}

// Gives the place in the 'Tong' list, skipped entries included, of the first tab with exactly this
// title, or -1. Both this title when it comes from suivantNom and the decoded one are cut to 63
// characters, so longer names can still match.
int16_t TrouveOngletNom(int16_t tongId, const char* title) {
  Handle tong = GetResource(FourCC("Tong"), tongId);
  if (tong == nullptr || title == nullptr) return -1;
  std::vector<int16_t> ids(static_cast<size_t>(Taille(tong) / 2 + 1));
  int32_t n = DecodeTong(reinterpret_cast<const uint8_t*>(*tong), static_cast<size_t>(Taille(tong)), ids.data(),
                         static_cast<int32_t>(ids.size()));
  for (int32_t i = 0; i < n; i++) {
    if (ids[i] == 0) continue;
    Handle o = GetResource(FourCC("Ongl"), ids[i]);
    if (o == nullptr) {
      IxelCollapse("La ressource 'Tong' d'id %d indexe sur un 'Ongl' inconnu d'id %d", tongId, ids[i]);
      return 0;
    }
    char t[64];
    int16_t ditl = 0;
    bool lu = DecodeOngl(reinterpret_cast<const uint8_t*>(*o), static_cast<size_t>(IxelGetHandleSize(o)), t, &ditl);
    ReleaseResource(o);
    if (lu && std::strcmp(t, title) == 0) return static_cast<int16_t>(i);
  }
  return -1;
}

// Looks the requested name up without spending the request, unlike PrendOngletInitial.
int16_t GetOngletSuivantNom(int16_t tongId) {
  return gOngletSuivant.suivantNom[0] != 0 ? TrouveOngletNom(tongId, gOngletSuivant.suivantNom)
                                           : -1;
}

// Returns the requested tab, -1 when there is none, and clears the request so that it serves one
// dialog only. A name that is found wins over the position.
int16_t PrendOngletInitial(int16_t tongId) {
  int16_t tab = gOngletSuivant.suivant;
  if (gOngletSuivant.suivantNom[0] != 0) {
    int16_t trouve = TrouveOngletNom(tongId, gOngletSuivant.suivantNom);
    if (trouve >= 0) tab = trouve;
  }
  gOngletSuivant.suivant = -1;
  gOngletSuivant.suivantNom[0] = 0;
  return tab;
}

// Entries with id 0 and those the filter refuses are left out, and the kept ones are packed at the
// start of the block. An empty list succeeds with a null block and a count of 0, so callers must
// test the count before using the tabs.
bool ChargeOnglets(int16_t tongId, ContexteOnglets* ctx, OngletFiltreProc filtre, Handle* block, int16_t* count,
                   int16_t* initial) {
  *block = nullptr;
  *count = 0;
  Handle tong = GetResource(FourCC("Tong"), tongId);
  if (tong == nullptr) return false;
  const size_t taille = static_cast<size_t>(Taille(tong));
  std::vector<int16_t> ids(taille / 2 + 1);
  int32_t n = DecodeTong(reinterpret_cast<const uint8_t*>(*tong), taille, ids.data(), static_cast<int32_t>(ids.size()));
  if (n <= 0) return true;
  *block = IxelNewHandleClear(static_cast<int32_t>(n * sizeof(OngletRecord)), FourCC("T239"));
  if (*block == nullptr) return false;
  for (int32_t i = 0; i < n; i++) {
    if (ids[i] == 0 || (filtre != nullptr && !filtre(ctx, static_cast<int16_t>(i)))) {
      if (*initial >= i) (*initial)--;
      continue;
    }
    Handle o = GetResource(FourCC("Ongl"), ids[i]);
    if (o == nullptr) {
      IxelCollapse("La ressource 'Tong' d'id %d indexe sur un 'Ongl' inconnu d'id %d", tongId, ids[i]);
      return false;
    }
    // The next free slot. A tab that cannot be decoded does not advance the count, and the
    // following tab overwrites whatever was put there.
    OngletRecord& rec = HandleData<OngletRecord>(*block)[*count];
    bool lu = DecodeOngl(reinterpret_cast<const uint8_t*>(*o), static_cast<size_t>(IxelGetHandleSize(o)), rec.title,
                         &rec.ditl);
    // The title and id have been copied into the record by now, so the resource is no longer
    // needed.
    ReleaseResource(o);
    if (!lu) {
      // A damaged tab is left out like a skipped entry.
      if (*initial >= i) (*initial)--;
      continue;
    }
    rec.index = static_cast<int16_t>(i);
    (*count)++;
  }
  return true;
}

// Shows a page in the tab-row form: swaps the items, fits the window, rebuilds the tab control
// around the page, then lets the callback fill the items in. The callback comes before
// DrawControls so that the controls appear with their values already set.
void AfficheOnglet(ContexteOnglets* ctx, int16_t tab, OngletAfficheProc affiche) {
  if (!RemplaceItems(ctx, false, tab)) return;
  DialogPtr d = ctx->dialog;
  EtatForme& f = gFormes[false];
  // A tab whose items reach past the dialog's width widens the window; the others keep it.
  int16_t droite = 0;
  for (int16_t i = 6; i <= CountDialogItems(d); ++i) {
    Rect r{};
    GetItemRect(d, i, &r);
    // Items at 8192 or beyond count as hidden, since hiding a dialog item moves it far to the
    // right; without the test they would stretch the window.
    if (r.left >= 0 && r.left < 8192 && r.right > droite) droite = r.right;
  }
  const Rect& port = d->window.port.portRect;
  // For a dialog 400 wide, a page reaching 450 gives 462, and the next page reaching 300 gives 400
  // again.
  const int16_t largeur = std::max<int16_t>(f.largeur, static_cast<int16_t>(droite + 12));
  if (f.largeur > 0 && largeur != port.right - port.left)
    IxelSizeWindow(&d->window, largeur, static_cast<int16_t>(port.bottom - port.top), false);
  Rect fenetre = d->window.port.portRect;
  Rect r1{};
  GetItemRect(d, 1, &r1);
  // Item 5 is stretched to frame the whole page, from near the window's top down to 8 pixels above
  // the OK button. It uses the port read after the resize.
  Rect r5{static_cast<int16_t>(fenetre.top + 4), static_cast<int16_t>(fenetre.left + 4),
          static_cast<int16_t>(r1.top - 8), static_cast<int16_t>(fenetre.right - 4)};
  SetRectItem(d, 5, &r5);
  // The page's own items, from 6 on, are placed inside the new control. This needs the control to
  // exist, so it is skipped when creation fails.
  if (CreeControleOnglets(d, 5, f.current, Onglets(false), f.count) != nullptr)
    AutoEmbedDialogItems(d, 6, CountDialogItems(d));
  EffaceRectFondDialogue(&fenetre);
  MasqueFleches(d, false);
  if (affiche != nullptr) affiche(ctx, Onglets(false)[f.current].index, Onglets(false));
  DrawControls(&d->window);
}

// Shows a page in the list form, where the window keeps its size and its title names the tab. Item
// 5 becomes a drawn item again at each switch, as the new item list brought its own.
void AfficheOngletListe(ContexteOnglets* ctx, int16_t tab, OngletAfficheProc affiche) {
  if (!RemplaceItems(ctx, true, tab)) return;
  DialogPtr d = ctx->dialog;
  EtatForme& f = gFormes[true];
  // Nothing of the old page stays: what its items drew beyond their own rectangles (a knob's
  // value under it) goes with the rest, and the whole window is drawn again.
  GrafPtr port = nullptr;
  GetPort(&port);
  SetPort(&d->window.port);
  Rect fenetre = d->window.port.portRect;
  EffaceRectFondDialogue(&fenetre);
  InvalRect(&fenetre);
  SetPort(port);
  if (affiche != nullptr) affiche(ctx, Onglets(true)[f.current].index, Onglets(true));
  Rect r5{};
  GetItemRect(d, 5, &r5);
  // Cuts the list to whole rows: a height of 100 becomes 96, six rows of 16, so no partial row is
  // left at the bottom.
  r5.bottom = static_cast<int16_t>(r5.top + (r5.bottom - r5.top) / kHauteurLigne * kHauteurLigne);
  SetDialogItem(d, 5, 0, nullptr, &r5);
  DefAfficheItem(d, 5, DessineListeOngletsItem);
  MasqueFleches(d, true);
  // The title up to its first ':' then the tab's.
  char titre[256];
  std::snprintf(titre, sizeof titre, "%s", d->window.title);
  // Cutting at the colon removes the previous tab's name; without it each switch would add another
  // one to the title.
  if (char* deux = std::strchr(titre, ':')) *deux = 0;
  char tabUtf8[256];
  std::snprintf(tabUtf8, sizeof tabUtf8, "%s", Onglets(true)[f.current].title);
  ConvertitChaineInterface(tabUtf8);
  char complet[520];
  std::snprintf(complet, sizeof complet, "%s: %s", titre, tabUtf8);
  SetWTitleUTF8(&d->window, complet);
  DrawControls(&d->window);
}

// Up (30) and down (31) become the previous and next items. Left and right are not taken, which
// leaves them to text fields.
Boolean FiltreFlechesOnglets(DialogPtr, EventRecord* event, int16_t* item) {
  if (event == nullptr || (event->what != keyDown && event->what != autoKey)) return false;
  const uint8_t c = static_cast<uint8_t>(event->message & 0xFF);
  if (c == 30) *item = 3;
  else if (c == 31) *item = 4;
  else return false;
  return true;
}

// Draws one tab as a trapezoid over its filled rectangle: black outline, light inner edge, then a
// shadow on the right. The front tab is white with black text, the others grey.
void DessineOnglet(const OngletRecord* tab, bool front) {
  Rect r = tab->rect;
  r.top = static_cast<int16_t>(r.top + 4);
  RGBColor fond = front ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF} : RGBColor{52000, 52000, 52000};
  RGBColor noir{0, 0, 0}, clair = front ? RGBColor{52000, 52000, 52000} : RGBColor{62000, 62000, 62000},
           ombre = front ? RGBColor{45000, 45000, 45000} : RGBColor{42000, 42000, 42000};
  RGBForeColor(&fond);
  PaintRect(&r);
  RGBForeColor(&noir);
  MoveTo(r.left, static_cast<int16_t>(r.bottom - 1));
  LineTo(static_cast<int16_t>(r.left + 4), r.top);
  LineTo(static_cast<int16_t>(r.right - 5), r.top);
  LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
  RGBForeColor(&clair);
  MoveTo(static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.bottom - 1));
  LineTo(static_cast<int16_t>(r.left + 5), static_cast<int16_t>(r.top + 1));
  LineTo(static_cast<int16_t>(r.right - 6), static_cast<int16_t>(r.top + 1));
  RGBForeColor(&ombre);
  MoveTo(static_cast<int16_t>(r.right - 5), static_cast<int16_t>(r.top + 1));
  LineTo(static_cast<int16_t>(r.right - 2), static_cast<int16_t>(r.bottom - 1));
  FixeStyleOnglets();
  RGBColor texte = front ? noir : RGBColor{20000, 20000, 20000};
  RGBForeColor(&texte);
  int16_t w = CStringWidth(tab->title);
  // Centres the title: for a tab from 18 to 70 and a title 40 wide, it starts at (18 + 70 - 40) /
  // 2 = 24.
  MoveToDrawCString(static_cast<int16_t>((r.left + r.right - w) / 2), static_cast<int16_t>(r.bottom - 4), tab->title);
  RGBForeColor(&noir);
}

void DessineOngletsItem(DialogPtr dialog, int16_t item) {
  ControlHandle c = nullptr;
  // When item 5 holds a tab control, that control draws the tabs itself; the drawing below is for
  // when none could be made.
  if (GetDialogItemAsControl(dialog, item, &c) == noErr && c != nullptr) return;
  EtatForme& f = gFormes[false];
  OngletRecord* tabs = Onglets(false);
  if (tabs == nullptr) return;
  for (int16_t i = 0; i < f.count; i++)
    if (i != f.current) DessineOnglet(&tabs[i], false);
  if (f.current >= 0 && f.current < f.count) DessineOnglet(&tabs[f.current], true);
}

void DessineListeOngletsItem(DialogPtr dialog, int16_t item) {
  EtatForme& f = gFormes[true];
  OngletRecord* tabs = Onglets(true);
  if (tabs == nullptr) return;
  Rect r5{};
  GetItemRect(dialog, item, &r5);
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(9);
  for (int16_t i = 0; i < f.count; i++) {
    Rect r{static_cast<int16_t>(r5.top + i * kHauteurLigne), r5.left,
           static_cast<int16_t>(r5.top + (i + 1) * kHauteurLigne), r5.right};
    // Tabs whose row would pass the item's bottom are not drawn; there is no scrolling.
    if (r.bottom > r5.bottom) break;
    DessineLigneOnglet(&tabs[i], i, &r, i == f.current);
  }
  RGBColor noir{0, 0, 0};
  RGBForeColor(&noir);
}

void DessineLigneOnglet(const OngletRecord* tab, int16_t row, const Rect* r, bool selected) {
  if (tab == nullptr || r == nullptr) return;
  const uint32_t couleur = selected ? 0x3875D7 : (row % 2 ? 0xB2E1F9 : 0xF0F0F0);
  // Multiplying by 257 spreads an 8-bit component over 16 bits: 0xD7 becomes 0xD7D7 and 0xFF
  // becomes 0xFFFF.
  RGBColor fond{static_cast<uint16_t>(((couleur >> 16) & 0xFF) * 257),
                static_cast<uint16_t>(((couleur >> 8) & 0xFF) * 257), static_cast<uint16_t>((couleur & 0xFF) * 257)};
  RGBForeColor(&fond);
  PaintRect(r);
  RGBColor texte = tab->mark ? RGBColor{0, 0, 0xFFFF} : RGBColor{0, 0, 0};
  RGBForeColor(&texte);
  // A marked tab's title is blue and starts 20 pixels from the left instead of 4.
  MoveToDrawCString(static_cast<int16_t>(r->left + 4 + (tab->mark ? 16 : 0)), static_cast<int16_t>(r->bottom - 4),
                    tab->title);
}

// Least form: the list form draws its titles in item 5 itself (no `CreeListeItem` list, no icon 82
//   on marked tabs, no dark-mode colours); hover help ('Aidm' shown, 'Aids'), help pages ('Htmh',
//   F1), Command-C/V/X/M, the window drag within the docks, `ReponseAutomatiqueDialogue`,
//   `IdleLecture` and the styled text fields' first look at events are missing.
bool DialogueOnglets(WindowPtr parent, int16_t dlogId, int16_t tongId, int16_t, int16_t* current,
                     const RappelsOnglets& rappels, bool returnCloses, Rect* windowRect) {
  // Taken before the dialog is created, so the request is spent even if the dialog fails to open.
  int16_t initial = PrendOngletInitial(tongId);
  return Execute(parent, dlogId, tongId, current, rappels, returnCloses, windowRect, false, initial);
}

bool DialogueOngletsFront(int16_t dlogId, int16_t tongId, int16_t option, int16_t* current,
                          const RappelsOnglets& rappels, bool returnCloses, Rect* windowRect) {
  return DialogueOnglets(FrontNonFloatingWindow(), dlogId, tongId, option, current, rappels, returnCloses, windowRect);
}

// Least form: the list form draws its titles in item 5 itself (no `CreeListeItem` list, no icon 82
//   on marked tabs, no dark-mode colours); hover help ('Aidm' shown, 'Aids'), help pages ('Htmh',
//   F1), Command-C/V/X/M, the window drag within the docks, `ReponseAutomatiqueDialogue`,
//   `IdleLecture` and the styled text fields' first look at events are missing.
bool DialogueOngletsListe(int16_t dlogId, int16_t tongId, int16_t, int16_t* current, const RappelsOnglets& rappels,
                          Rect* windowRect) {
  int16_t initial = PrendOngletInitial(tongId);
  return Execute(FrontNonFloatingWindow(), dlogId, tongId, current, rappels, false, windowRect, true, initial);
}

// A position among the loaded tabs, not the 'Tong' index that callbacks receive; the two differ
// once an entry has been skipped. With nested dialogs of one form it describes the innermost.
int16_t GetOngletCourant(bool listForm) { return gFormes[listForm].count > 0 ? gFormes[listForm].current : -1; }
int16_t GetNbOnglets(bool listForm) { return gFormes[listForm].count; }

ControlHandle CreeControleOnglets(DialogPtr dialog, int16_t item, int16_t selected, const OngletRecord* tabs,
                                  int16_t count) {
  if (dialog == nullptr || (tabs == nullptr && count > 0) || count < 0) return nullptr;
  Rect r{0, 0, 0, 0};
  GetItemRect(dialog, item, &r);
  // Created hidden, with count as its maximum, and shown at the end once the font, titles and
  // value are in place, so it does not appear half set up.
  ControlHandle c = NewControl(&dialog->window, &r, "", false, 0, 0, count, kTabsProc, 0);
  if (c == nullptr) return nullptr;
  RemplaceControleItem(dialog, item, c);
  const ControlFontStyleRec style{15, GetInterfaceFontNum(), 9, 1, 0, 1};
  AddCollectionItem((*c)->properties, FourCC("font"), 0, sizeof style, &style);
  for (int16_t n = 0; n < count; ++n) {
    // Each tab's record starts with four zero bytes, then the title. The buffer is cleared first
    // and the copy stops short of its end, so the title stays terminated. Records are numbered
    // from 1, like the control's value.
    char info[260] = {0};
    strncpy(info + 4, tabs[n].title, std::min<size_t>(sizeof tabs[n].title, sizeof info - 5));
    AddCollectionItem((*c)->properties, FourCC("tabi"), static_cast<int32_t>(n + 1), sizeof info, info);
  }
  SetControlValue(c, selected + 1);
  ShowControl(c);
  return c;
}
