/*
 * Builds list boxes in dialog items, fills and reads their cells as text, and handles selection,
 * keys, the mouse wheel, drawing and row dragging. A list keeps its colours and text style in its
 * user handle, where the row procedures read them, while the table gListes ties it to its dialog
 * for clicks and the wheel. The functions that write cells all end in AjouteListeTexte, which adds
 * the rows and columns a cell needs. A list made by CreeListeItem is given back through
 * DisposeListe, which frees the colours and the table entry before the list itself.
 */
#include "engine/dialoghelpers/ListesDialogue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/utils/EngineUtils.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/language/Messages.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelDrag.h"

namespace {

// One list and the dialog it belongs to; molette tells whether the wheel may scroll it. Entries
// are moved as raw bytes inside a handle, so the type has to stay trivially copyable.
struct EntreeListe {
  DialogPtr dialog;
  ListHandle list;
  uint8_t molette;
};
// Holds with 8-byte pointers: 8 + 8 + 1 bytes, padded to 24.
static_assert(sizeof(EntreeListe) == 24);

Handle gListes = nullptr;  // EntreeListe array ('mlis')

// Bytes of cell data beyond which no more text is taken. A last write of 254 bytes at exactly
// 32000 ends at 32254, still within the 32767 that a 16-bit dataOffset can hold.
constexpr int32_t kMaxDonnees = 32000;
// In ticks of TickCount: the least time between two reports of a full list.
constexpr uint32_t kDelaiAlerte = 1200;
// In ticks too: a key struck sooner than this after the last one extends the typed prefix, a later
// one starts a new prefix.
constexpr uint32_t kDelaiFrappe = 20;

// Shared by all lists, not kept for each: a prefix begun in one list goes on in another when the
// next key comes soon enough.
struct FrappeListes {
  uint32_t prochaineAlerte = 0;
  bool alerteVue = false;
  // Seven characters at most and the final zero.
  char frappe[8] = "";
  uint32_t derniereFrappe = 0;
};
FrappeListes gFrappeListes;
void ResetFrappeListes() { gFrappeListes = FrappeListes{}; }
// Registers the reset when the program's globals are initialised; the constant exists only for
// that call.
[[maybe_unused]] const bool kFrappeListesReset =
    RegisterStateReset(StateLayer::kEngine, ResetFrappeListes);

int32_t NbEntrees() {
  return gListes != nullptr ? IxelGetHandleSize(gListes) / static_cast<int32_t>(sizeof(EntreeListe)) : 0;
}
// The pointer lies inside the handle, and a change of size may move the block, so it is asked for
// again after each resize and not kept.
EntreeListe* Entrees() { return gListes != nullptr ? reinterpret_cast<EntreeListe*>(*gListes) : nullptr; }
// Gives the index in the table, or -1 for a list that is not there, which the callers take as no
// dialog and no wheel.
int32_t Entree(ListHandle list) {
  for (int32_t i = 0; i < NbEntrees(); i++)
    if (Entrees()[i].list == list) return i;
  return -1;
}

RGBColor Rgb24(uint32_t packed) {
  // Repeats the byte to fill 16 bits: 0x26 * 0x101 = 0x2626, and 0xFF gives the full 0xFFFF.
  auto w = [](uint32_t b) { return static_cast<uint16_t>((b & 0xFF) * 0x101); };
  return RGBColor{w(packed >> 16), w(packed >> 8), w(packed)};
}

// Null when there is no list, no user handle, or a handle too small to hold the colours; callers
// then fall back on plain colours. The result points into the handle and must not outlive it.
CouleursListe* Couleurs(ListHandle list) {
  Handle h = list != nullptr ? GetListUserHandle(list) : nullptr;
  if (h == nullptr || IxelGetHandleSize(h) < static_cast<int32_t>(sizeof(CouleursListe))) return nullptr;
  return reinterpret_cast<CouleursListe*>(*h);
}

// Dark mode uses its own colours and ignores the two passed in. The fields donnees, taille and
// style are not touched, so a later reset of the colours keeps them.
void CouleursDefaut(CouleursListe* c, const RGBColor* pair, const RGBColor* impair) {
  if (IsDarkMode()) {
    c->pair = Rgb24(0x1B1B1B);
    c->impair = Rgb24(0x262626);
    c->texte = Rgb24(0xFFFFFF);
  } else {
    c->pair = pair != nullptr ? *pair : Rgb24(0xFFFFFF);
    c->impair = impair != nullptr ? *impair : RGBColor{0xED00, 0xF300, 0xFE00};
    c->texte = Rgb24(0);
  }
  GetListHiliteColor(&c->selection);
}

// The interface font at size 10 in the list's port for the life of the object.
struct PoliceListe {
  // The old port is noted before the list's port is set, but the font is read after, so font
  // belongs to the list's port.
  explicit PoliceListe(ListHandle list) : saved(CurrentPort()) {
    if (list != nullptr && (*list)->port != nullptr) SetPort((*list)->port);
    font = GetPortTextFont();
    TextFont(GetInterfaceFontNum());
    TextFace(0);
    TextSize(10);
  }
  // The font has to go back before SetPort, while the list's port is still current. The colours
  // end as black on white whatever they were before.
  ~PoliceListe() {
    TextFont(font);
    ForeColor(kBlackColor);
    BackColor(kWhiteColor);
    SetPort(saved);
  }
  PortRecord* saved;
  int16_t font;
};

// One past the last row, which is also where the next row is appended; 0 for a null list.
int16_t Lignes(ListHandle list) { return list != nullptr ? (*list)->dataBounds.bottom : 0; }
int16_t PremiereLigne(ListHandle list) { return list != nullptr ? (*list)->dataBounds.top : 0; }
uint32_t Ligne(int16_t row) { return PackCell(Cell{row, 0}); }

// Turns off the first selected row only, then selects and shows the new one. The row must exist:
// the callers check it against the bounds first.
void ChoisitLigne(ListHandle list, int16_t row) {
  const int16_t ancienne = GetListeSelection(list);
  if (ancienne >= 0) LSetSelect(false, Ligne(ancienne), list);
  LSetSelect(true, Ligne(row), list);
  LAutoScroll(list);
}

}  // namespace

// Creation and disposal.

ListHandle CreeListeItem(DialogPtr dialog, int16_t item, DialogItemProc draw, ListDefProc row,
                         const RGBColor* pair, const RGBColor* impair, void* donnees) {
  // Null comes back for a null dialog or a list that could not be made. If only the colours or the
  // table entry cannot be allocated, the list is still returned and works without them.
  if (dialog == nullptr) return nullptr;
  Rect r;
  GetItemRect(dialog, item, &r);
  MirrorRectRTL(&r, &dialog->window);
  Rect vue = r;
  InsetRect(&vue, 1, 1);
  // Leaves one pixel of frame on each side and 16 pixels for the vertical scroll bar: an item from
  // 10 to 210 gives a view from 11 to 193.
  vue.right = static_cast<int16_t>(vue.right - 16);
  // No rows and one column; rows appear as text is written to them.
  const Rect bornes{0, 0, 0, 1};
  const ListDefSpec def{0, row != nullptr ? row : DessineLigneListeStd};
  ListHandle list = nullptr;
  {
    PortRecord* saved = CurrentPort();
    SetPort(&dialog->window.port);
    const Point cellule{16, static_cast<int16_t>(vue.right - vue.left)};
    if (CreateCustomList(&vue, &bornes, cellule, &def, &dialog->window, false, false, false, true, &list) != noErr)
      list = nullptr;
    SetPort(saved);
  }
  if (list == nullptr) return nullptr;
  // Cleared, so that taille and style start at 0, which the row drawing reads as no change of size
  // or face.
  Handle h = IxelNewHandleClear(sizeof(CouleursListe), FourCC("ludl"));
  if (h != nullptr) {
    CouleursListe* c = reinterpret_cast<CouleursListe*>(*h);
    CouleursDefaut(c, pair, impair);
    c->donnees = donnees;
    SetListUserHandle(list, h);
  }
  if (draw != nullptr) DefAfficheItem(dialog, item, draw);
  if (gListes == nullptr) gListes = IxelNewHandle(0, FourCC("mlis"));
  if (gListes != nullptr) {
    const int32_t n = NbEntrees();
    IxelSetHandleSize(gListes, static_cast<int32_t>(sizeof(EntreeListe)) * (n + 1));
    // Written only if the handle really grew; otherwise the last entry would fall outside the
    // block.
    if (NbEntrees() == n + 1) Entrees()[n] = EntreeListe{dialog, list, 1};
  }
  return list;
}

ListHandle CreeListeItemSTR(DialogPtr dialog, int16_t item, int16_t strId, DialogItemProc draw, ListDefProc row,
                            const RGBColor* pair, const RGBColor* impair) {
  ListHandle list = CreeListeItem(dialog, item, draw, row, pair, impair, nullptr);
  if (list == nullptr) return nullptr;
  // Drawing stays off while the rows are added, so that the list is not redrawn for each string.
  LSetDrawingMode(false, list);
  const int16_t n = NbChainesListe(strId);
  // Strings are numbered from 1, while the rows they fill count from 0.
  for (int16_t i = 1; i <= n; i++) AjouteListeLigneConv(list, GetChaineListeBrute(strId, i));
  LSetDrawingMode(true, list);
  return list;
}

void DisposeListe(ListHandle* list) {
  if (list == nullptr || *list == nullptr) return;
  // Freed first, as LDispose takes away the record through which this handle is reached.
  IxelDisposeHandle(GetListUserHandle(*list));
  SetListUserHandle(*list, nullptr);
  const int32_t i = Entree(*list);
  if (i >= 0) {
    const int32_t n = NbEntrees();
    // Closes the gap in the table: with five entries and i = 1, entries 2 to 4 move down one
    // place, then the resize drops the fifth. The order of creation is kept.
    std::memmove(Entrees() + i, Entrees() + i + 1, sizeof(EntreeListe) * static_cast<size_t>(n - i - 1));
    IxelSetHandleSize(gListes, static_cast<int32_t>(sizeof(EntreeListe)) * (n - 1));
  }
  LDispose(*list);
  *list = nullptr;
}

void ReinitCouleursListe(ListHandle list) {
  if (CouleursListe* c = Couleurs(list)) {
    const RGBColor texte = c->texte;
    CouleursDefaut(c, nullptr, nullptr);
    // Outside dark mode the text colour chosen earlier is kept. In dark mode the default white
    // stays, since an old black text would not show on the dark rows.
    if (!IsDarkMode()) c->texte = texte;
  }
}

void SetMoletteListe(ListHandle list, bool on) {
  const int32_t i = Entree(list);
  if (i >= 0) Entrees()[i].molette = on;
}

int32_t NbListesDialogue() { return NbEntrees(); }

// When a dialog has several lists, the one created first among those still in the table.
ListHandle GetListeDialogue(DialogPtr dialog) {
  if (dialog == nullptr) return nullptr;
  for (int32_t i = 0; i < NbEntrees(); i++)
    if (Entrees()[i].dialog == dialog && Entrees()[i].list != nullptr) return Entrees()[i].list;
  return nullptr;
}

bool GetMoletteListe(ListHandle list) {
  const int32_t i = Entree(list);
  return i >= 0 && Entrees()[i].molette;
}

namespace {
const EventTypeSpec kMolette{kEventClassMouse, kEventMouseWheelMoved};
}  // namespace

OSStatus InstalleMoletteListe(DialogPtr dialog, EventTargetRef* reference) {
  // Cleared first, so that the caller never finds an old reference there after an early return.
  if (reference) *reference = nullptr;
  if (dialog == nullptr) return paramErr;
  return InstallEventHandler(GetWindowEventTarget(&dialog->window), MoletteDialogueInstallee, 1, &kMolette, dialog, reference);
}

void RetireMoletteListe(EventTargetRef reference) {
  if (reference != nullptr) RemoveEventTypesFromHandler(reference, 1, &kMolette);
}

int32_t LitMoletteDialogue(DialogPtr dialog, Collection parameters, Point* local) {
  // Both values start at 0, which is what remains when a parameter is not delivered.
  int32_t delta = 0;
  int16_t ou[2] = {0, 0};  // v, h
  GetEventParameter(parameters, FourCC("mwdl"), FourCC("long"), nullptr, sizeof delta, nullptr, &delta);
  GetEventParameter(parameters, FourCC("mloc"), FourCC("qdpt"), nullptr, sizeof ou, nullptr, ou);
  if (local != nullptr && dialog != nullptr) {
    // From screen to port coordinates: v 300 on the screen, with a globalOrigin.v of 120 and a
    // portRect.top of 0, becomes 180.
    const PortRecord& port = dialog->window.port;
    *local = Point{static_cast<int16_t>(ou[0] - port.globalOrigin.v + port.portRect.top),
                   static_cast<int16_t>(ou[1] - port.globalOrigin.h + port.portRect.left)};
  }
  return delta;
}

// Takes a point in the dialog's own coordinates, as LitMoletteDialogue gives it. The bottom and
// right edges count as outside, so two views that touch do not both match.
ListHandle ListeMoletteSousPoint(DialogPtr dialog, Point where) {
  for (int32_t i = 0; i < NbEntrees(); i++) {
    const EntreeListe& e = Entrees()[i];
    if (e.dialog != dialog || !e.molette || e.list == nullptr) continue;
    const Rect& view = (*e.list)->viewRect;
    if (where.v >= view.top && where.v < view.bottom && where.h >= view.left && where.h < view.right) return e.list;
  }
  return nullptr;
}

// Rows and cells.

void AjouteListeTexte(ListHandle list, uint32_t cell, const char* text) {
  if (list == nullptr) return;
  // LSetCell may draw the cell at once when drawing is on, so the list's port and font are in
  // place before anything changes.
  PoliceListe police(list);
  if ((*list)->cellData != nullptr && IxelGetHandleSize((*list)->cellData) > kMaxDonnees) {
    const uint32_t now = TickCount();
    // A full list refuses each further write, but reports it once per kDelaiAlerte, so that a long
    // filling loop does not repeat the message for each row. alerteVue lets the first report
    // through whatever the clock reads.
    if (!gFrappeListes.alerteVue || now >= gFrappeListes.prochaineAlerte) {
      gFrappeListes.alerteVue = true;
      gFrappeListes.prochaineAlerte = now + kDelaiAlerte;
      IxelCollapse("Too many cell in array.");
    }
    return;
  }
  const Cell c = UnpackCell(cell);
  if (c.v < 0 || c.h < 0) return;
  // A row or column that could not be added ends the loop.
  for (int16_t n = (*list)->dataBounds.bottom; c.v >= n; n = (*list)->dataBounds.bottom) {
    // Position 9999 is past the end, so the row is added last. Writing to row 4 of a list with two
    // rows passes here three times, for rows 2, 3 and 4.
    LAddRow(1, 9999, list);
    if ((*list)->dataBounds.bottom <= n) break;
  }
  for (int16_t n = (*list)->dataBounds.right; c.h >= n; n = (*list)->dataBounds.right) {
    LAddColumn(1, 9999, list);
    if ((*list)->dataBounds.right <= n) break;
  }
  if (c.v >= (*list)->dataBounds.bottom || c.h >= (*list)->dataBounds.right) return;
  const char* t = text ? text : "";
  const size_t n = std::strlen(t);
  // The 254 bytes match what GetListeCelluleTexte reads back into its callers' 255-byte buffers.
  LSetCell(t, static_cast<int16_t>(n > 254 ? 254 : n), cell, list);
}

void AjouteListeTexteConv(ListHandle list, uint32_t cell, const char* text) {
  // Room for the conversion: each byte may become three.
  char copie[3 * 520 + 1];
  std::snprintf(copie, 521, "%s", text ? text : "");
  AjouteListeTexte(list, cell, ConvertitChaineInterface(copie));
}

// The row named here does not exist yet; AjouteListeTexte adds it because it lies just past the
// last one.
void AjouteListeLigne(ListHandle list, const char* text) { AjouteListeTexte(list, Ligne(Lignes(list)), text); }
void AjouteListeLigneConv(ListHandle list, const char* text) { AjouteListeTexteConv(list, Ligne(Lignes(list)), text); }
void SetListeLigneTexte(ListHandle list, int16_t row, const char* text) { AjouteListeTexte(list, Ligne(row), text); }

void AjouteListeNombre(ListHandle list, uint32_t cell, int16_t value) {
  char t[16];
  std::snprintf(t, sizeof t, "%d", value);
  AjouteListeTexte(list, cell, t);
}

void AjouteListeNombreLong(ListHandle list, uint32_t cell, int32_t value) {
  // The longest case, "-2147483648", takes 11 characters and the final zero.
  char t[16];
  std::snprintf(t, sizeof t, "%d", value);
  AjouteListeTexte(list, cell, t);
}

void AjouteListeLigneNombre(ListHandle list, int16_t value) { AjouteListeNombre(list, Ligne(Lignes(list)), value); }

// Writes the number in base 26 with the letters A to Z, lowest digit first: 28 gives 28 % 26 = 2,
// 'C', then 1, 'B', so "CB". Zero and negative numbers give an empty text. The largest 16-bit
// number takes four letters, so out needs at least five bytes.
void TexteIdListe(int16_t id, char* out) {
  int32_t n = id;
  int i = 0;
  while (n > 0 && i < 15) {
    out[i++] = static_cast<char>('A' + n % 26);
    n /= 26;
  }
  out[i] = 0;
}

// Reads from the last letter, the highest digit, back to the first: "CB" gives 1, then 1 * 26 + 2
// = 28. An empty text gives 0. Characters are not checked, so the text should come from
// TexteIdListe.
int16_t IdTexteListe(const char* text) {
  int32_t v = 0;
  for (int32_t i = static_cast<int32_t>(std::strlen(text)) - 1; i >= 0; i--) v = v * 26 + (text[i] - 'A');
  return static_cast<int16_t>(v);
}

void AjouteIdListe(ListHandle list, int16_t id) {
  char t[16];
  TexteIdListe(id, t);
  AjouteListeLigne(list, t);
}

int16_t GetIdCelluleListe(ListHandle list, uint32_t cell) {
  char t[255];
  GetListeCelluleTexte(list, cell, t);
  return IdTexteListe(t);
}

void GetListeCelluleTexte(ListHandle list, uint32_t cell, char* out) {
  if (out == nullptr) return;
  out[0] = 0;
  if (list == nullptr) return;
  // Goes in as the room available in out, which must hold 255 bytes, and comes back as the number
  // of bytes copied.
  int16_t n = 254;
  LGetCell(out, &n, cell, list);
  // LGetCell adds no final zero. A length outside 0..254 is read as an empty cell, which keeps the
  // zero inside out.
  out[n >= 0 && n <= 254 ? n : 0] = 0;
}

void GetListeLigneTexte(ListHandle list, int16_t row, char* out) { GetListeCelluleTexte(list, Ligne(row), out); }

// Looks at column 0 only; a null list counts as empty.
bool IsListeLigneVide(ListHandle list, int16_t row) {
  char t[255];
  GetListeLigneTexte(list, row, t);
  return t[0] == 0;
}

void GetListeLigneRect(ListHandle list, int16_t row, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{0, 0, 0, 0};
  if (list != nullptr) LRect(out, Ligne(row), list);
}

int16_t GetListeCelluleVal(ListHandle list, uint32_t cell) {
  char t[255];
  GetListeCelluleTexte(list, cell, t);
  short v = 0;
  // A number at the start is enough: "12 ms" gives 12. A cell without one gives 0, which cannot be
  // told from a real 0.
  return std::sscanf(t, "%hd", &v) == 1 ? v : 0;
}

int32_t GetListeCelluleValLong(ListHandle list, uint32_t cell) {
  char t[255];
  GetListeCelluleTexte(list, cell, t);
  int v = 0;
  return std::sscanf(t, "%d", &v) == 1 ? v : 0;
}

int16_t NbLignesListe(ListHandle list) { return Lignes(list); }

// Selection.

int16_t GetListeSelection(ListHandle list) {
  if (list == nullptr) return -1;
  Cell c{0, 0};
  // With true, LGetSelect searches onward from the cell and stores what it finds in c, so this is
  // the topmost selected row. With false, as in the loops below, it only tests the cell given.
  return LGetSelect(true, &c, list) ? c.v : -1;
}

// Needs no null test: both bounds are 0 for a null list, so the loop does not run. The two
// functions that select and deselect all rows rely on the same thing.
int16_t NbSelectionsListe(ListHandle list) {
  int16_t n = 0;
  for (int16_t r = PremiereLigne(list); r < Lignes(list); r++) {
    Cell c{r, 0};
    if (LGetSelect(false, &c, list)) n++;
  }
  return n;
}

// Adds the row to the selection and leaves the others on, while SetListeSelection moves the
// selection.
void SelectListeCellule(ListHandle list, int16_t row) {
  if (list != nullptr) LSetSelect(true, Ligne(row), list);
}

void SelectTouteListe(ListHandle list) {
  for (int16_t r = PremiereLigne(list); r < Lignes(list); r++) LSetSelect(true, Ligne(r), list);
}

void DeselectTouteListe(ListHandle list) {
  for (int16_t r = PremiereLigne(list); r < Lignes(list); r++) {
    Cell c{r, 0};
    if (LGetSelect(false, &c, list)) LSetSelect(false, Ligne(r), list);
  }
}

void SetListeSelection(ListHandle list, int16_t row) {
  if (list == nullptr) return;
  const int16_t ancienne = GetListeSelection(list);
  if (ancienne >= 0) LSetSelect(false, Ligne(ancienne), list);
  // A negative row asks for no selection: the old row is already off and there is nothing to
  // scroll to.
  if (row < 0) return;
  LSetSelect(true, Ligne(row), list);
  LAutoScroll(list);
}

void DeplaceSelectionListe(ListHandle list, int16_t delta) {
  if (list == nullptr) return;
  // Without a selection this starts from -1, so a delta of 1 lands on row 0 and a delta of -1
  // gives -2, which is refused below. A move past either end leaves the selection as it was.
  const int32_t row = GetListeSelection(list) + delta;
  if (row < PremiereLigne(list) || row >= Lignes(list)) return;
  PoliceListe police(list);
  TextSize(9);
  ChoisitLigne(list, static_cast<int16_t>(row));
}

void AutoScrollListe(ListHandle list) {
  if (list == nullptr) return;
  PoliceListe police(list);
  LAutoScroll(list);
}

// Events.

bool ClicListe(ListHandle list, int16_t item, bool garde, Point where) {
  if (list == nullptr) return false;
  const int32_t e = Entree(list);
  DialogPtr dialog = e >= 0 ? Entrees()[e].dialog : nullptr;
  PoliceListe police(list);
  Rect r{0, 0, 0, 0};
  if (dialog != nullptr) {
    GetItemRect(dialog, item, &r);
    // Takes the 16 pixels of the scroll bar off the item for the time of LClick only; the whole
    // rectangle goes back right after.
    Rect court = r;
    court.right = static_cast<int16_t>(court.right - 16);
    SetRectItem(dialog, item, &court);
  }
  // LClick follows the mouse until the button is released and gives true for a double click.
  const bool double_ = LClick(where, 0, list);
  if (dialog != nullptr) SetRectItem(dialog, item, &r);
  if (garde && GetListeSelection(list) < 0 && Lignes(list) > 0) {
    int16_t row = where.v;
    if (row < PremiereLigne(list)) row = PremiereLigne(list);
    if (row > Lignes(list) - 1) row = static_cast<int16_t>(Lignes(list) - 1);
    LSetSelect(true, Ligne(row), list);
  }
  return double_;
}

bool SelectListeParFrappe(ListHandle list, char c) {
  if (list == nullptr) return false;
  const uint32_t now = TickCount();
  const size_t n = std::strlen(gFrappeListes.frappe);
  // Unsigned subtraction stays right when the tick counter wraps. The limit of 6 leaves room for
  // one more character and the zero, so an eighth quick key starts a new prefix.
  if (now - gFrappeListes.derniereFrappe < kDelaiFrappe && n <= 6) {
    gFrappeListes.frappe[n] = c;
    gFrappeListes.frappe[n + 1] = 0;
  } else {
    gFrappeListes.frappe[0] = c;
    gFrappeListes.frappe[1] = 0;
  }
  gFrappeListes.derniereFrappe = now;
  const size_t len = std::strlen(gFrappeListes.frappe);
  // The search restarts from the top with the whole prefix: a quick "b", "a" goes to the first row
  // that begins with "ba" in any case. When no row matches, the selection stays and the prefix is
  // kept.
  for (int16_t r = PremiereLigne(list); r < Lignes(list); r++) {
    char t[255];
    GetListeLigneTexte(list, r, t);
    if (std::strlen(t) < len || strncasecmp(t, gFrappeListes.frappe, len) != 0) continue;
    ChoisitLigne(list, r);
    return true;
  }
  return false;
}

bool GereFlechesListe(ListHandle list, const EventRecord* event) {
  if (list == nullptr || event == nullptr) return false;
  const int c = static_cast<int>(event->message & 0xFF);
  if (c != 30 && c != 31) return false;
  const int16_t sel = GetListeSelection(list);
  // Code 30 goes up and 31 down. Without a selection, down takes row 0, and up gives -2, which the
  // range test refuses.
  const int32_t row = sel < 0 ? (c == 30 ? -2 : 0) : sel + (c == 30 ? -1 : 1);
  if (row >= PremiereLigne(list) && row < Lignes(list)) {
    PoliceListe police(list);
    TextSize(9);
    ChoisitLigne(list, static_cast<int16_t>(row));
  }
  // The arrow counts as handled even at the end of the list, where the selection does not move.
  return true;
}

bool GereClavierListe(ListHandle list, const EventRecord* event) {
  if (list == nullptr || event == nullptr) return false;
  const int c = static_cast<int>(event->message & 0xFF);
  // With the command key held, the event counts as handled whatever the key, so letters do not
  // reach the search by prefix.
  if (event->modifiers & cmdKey) {
    if ((c == 'A' || c == 'a') && (*list)->selectionFlags == 68 && Lignes(list) > 0) SelectTouteListe(list);
    return true;
  }
  if (c == 30 || c == 31) {
    DeplaceSelectionListe(list, c == 30 ? -1 : 1);
    return true;
  }
  // The range 65 to 122 runs from 'A' to 'z' and includes the six signs between 'Z' and 'a'. A key
  // that matches no row returns false, so the caller may use it.
  if ((c >= '0' && c <= '9') || (c >= 65 && c <= 122)) return SelectListeParFrappe(list, static_cast<char>(c));
  return false;
}

bool TrouveCelluleListe(ListHandle list, Point where, uint32_t* cell) {
  if (list == nullptr) return false;
  const Rect& vue = (*list)->viewRect;
  for (int16_t r = PremiereLigne(list); r < Lignes(list); r++) {
    for (int16_t h = 0; h < (*list)->dataBounds.right; h++) {
      Rect rc;
      LRect(&rc, PackCell(Cell{r, h}), list);
      // The last row reaches down to the bottom of the view, so a point in the empty space below
      // belongs to it: with three rows of 16 in a view 100 high, row 2 covers 32 to 100. If that
      // row lies below the view, its rectangle turns empty and matches nothing.
      if (r == Lignes(list) - 1) rc.bottom = vue.bottom;
      if (where.v >= rc.top && where.v < rc.bottom && where.h >= rc.left && where.h < rc.right) {
        if (cell != nullptr) *cell = PackCell(Cell{r, h});
        return true;
      }
    }
  }
  return false;
}

// Drawing.

void DessineListe(DialogPtr dialog, ListHandle list) { DessineListeCouleurs(dialog, list); }

void DessineListeCouleurs(DialogPtr dialog, ListHandle list) {
  if (dialog == nullptr || list == nullptr) return;
  PortRecord* saved = CurrentPort();
  SetPort(&dialog->window.port);
  // The view below the last row takes the rows' ground, not the dialog's.
  const ListRecord& l = **list;
  if (l.drawingOn && l.cellSize.v > 0) {
    Rect vide = l.viewRect;
    // The bottom of the last row in port coordinates: a view top of 20 and three rows of 16 give
    // 68. The sum is done in 32 bits because 3000 rows of 16 pixels already pass the 16-bit range.
    const int32_t bas = l.viewRect.top + static_cast<int32_t>(l.dataBounds.bottom - l.visible.top) * l.cellSize.v;
    if (bas < vide.bottom) {
      // Never above the view, even when the list is scrolled beyond its last row.
      vide.top = static_cast<int16_t>(std::max<int32_t>(bas, vide.top));
      const CouleursListe* c = Couleurs(list);
      const RGBColor fond = c != nullptr ? c->pair : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
      RGBColor avant;
      GetForeColor(&avant);
      RGBForeColor(&fond);
      PaintRect(&vide);
      RGBForeColor(&avant);
    }
  }
  RgnHandle rgn = NewRgn();
  if (rgn != nullptr) {
    // The region is the whole view, so LUpdate redraws each row that shows.
    RectRgn(rgn, &(*list)->viewRect);
    LUpdate(rgn, list);
    DisposeRgn(rgn);
  }
  SetPort(saved);
}

void FondLigneListe(ListHandle list, int16_t row) {
  const CouleursListe* c = Couleurs(list);
  if (c == nullptr) {
    BackColor(kWhiteColor);
    return;
  }
  // Rows count from 0, so the first one takes pair. This only sets the background colour and
  // paints nothing.
  RGBBackColor(row % 2 == 0 ? &c->pair : &c->impair);
}

void DessineCelluleListe(ListHandle list, uint32_t cell, bool selected) {
  if (list == nullptr || !(*list)->drawingOn) return;
  Rect r;
  LRect(&r, cell, list);
  const CouleursListe* c = Couleurs(list);
  // Painted in the row's colour: erasing would take the dialog's theme background pattern,
  // which hides both the alternate rows and the selection.
  RGBColor fond{0xFFFF, 0xFFFF, 0xFFFF};
  if (selected) {
    if (c != nullptr)
      fond = c->selection;
    else
      GetListHiliteColor(&fond);
  } else if (c != nullptr) {
    fond = UnpackCell(cell).v % 2 == 0 ? c->pair : c->impair;
  }
  // The background colour is left set for whatever is drawn over the cell next, while the
  // foreground, borrowed for PaintRect, is put back at the end.
  FondLigneListe(list, UnpackCell(cell).v);
  if (selected) RGBBackColor(&fond);
  RGBColor avant;
  GetForeColor(&avant);
  RGBForeColor(&fond);
  PaintRect(&r);
  RGBForeColor(&avant);
}

namespace {
// The default row drawing; with coche set, a leading '0' or '1' becomes icon 98 or 99 at the
// cell's corner and the rest of the text starts 20 pixels in.
enum class FormeLigne { kTexte, kCoche, kMarquee };

// The common body of the three row procedures; messages other than draw and highlight are ignored.
// A highlight repaints the whole cell in its new state and does not invert it, so both messages
// take the same path.
void DessineLigne(int16_t message, Boolean selected, const Rect* rect, uint32_t cell, int16_t dataOffset,
                  int16_t dataLength, ListHandle list, FormeLigne forme) {
  if ((message != kListDraw && message != kListHilite) || list == nullptr || rect == nullptr) return;
  PoliceListe police(list);
  if ((*list)->drawingOn) DessineCelluleListe(list, cell, selected);
  const CouleursListe* c = Couleurs(list);
  if (c != nullptr) {
    RGBForeColor(&c->texte);
    // 0 in taille or style means that the size 10 and plain face of PoliceListe stand.
    if (c->taille > 0) TextSize(static_cast<float>(c->taille));
    if (c->style > 0) TextFace(static_cast<int16_t>(c->style));
  } else {
    ForeColor(kBlackColor);
  }
  char t[256] = "";
  Handle data = (*list)->cellData;
  // Offset and length are checked against the real size of the data, in 32 bits, so values that no
  // longer fit it give an empty row and not a read past the end.
  if (data != nullptr && dataOffset >= 0 && dataLength > 0 &&
      dataOffset + static_cast<int32_t>(dataLength) <= IxelGetHandleSize(data)) {
    const int16_t n = dataLength > 254 ? 254 : dataLength;
    std::memcpy(t, *data + dataOffset, static_cast<size_t>(n));
    t[n] = 0;
  }
  Rect r = *rect;
  const char* texte = t;
  if (forme == FormeLigne::kCoche && t[0] != 0) {
    if (t[0] == '0' || t[0] == '1') DessineIcone32(t[0] == '0' ? 98 : 99, r.left, r.top);
    // The first character is a mark and is dropped whatever it is; with neither '0' nor '1' the
    // row simply gets no icon.
    texte = t + 1;
    r.left = static_cast<int16_t>(r.left + 20);
  } else {
    OffsetRect(&r, 4, 0);
  }
  // Here too the first character is a mark: "*Lead" is drawn as "Lead" in colour 409, and " Lead"
  // as "Lead" in the row's own colour. Text too wide for the row keeps its start.
  if (forme == FormeLigne::kMarquee && t[0] != 0) {
    if (t[0] == '*') ForeColor(409);
    DessineTexteAjuste(0, t + 1, &r, true);
  } else {
    DessineTexteCoupe(texte, &r);
  }
  // PoliceListe does not restore the face, so a style set above would otherwise stay in the port.
  TextFace(0);
}
}  // namespace

void DessineLigneListeStd(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t dataOffset,
                          int16_t dataLength, ListHandle list) {
  DessineLigne(message, selected, rect, cell, dataOffset, dataLength, list, FormeLigne::kTexte);
}

void DessineLigneListeMarquee(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t dataOffset,
                              int16_t dataLength, ListHandle list) {
  DessineLigne(message, selected, rect, cell, dataOffset, dataLength, list, FormeLigne::kMarquee);
}

void DessineLigneListeCoche(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t dataOffset,
                            int16_t dataLength, ListHandle list) {
  DessineLigne(message, selected, rect, cell, dataOffset, dataLength, list, FormeLigne::kCoche);
}

void CouleurMoyenneListe(ListHandle list, RGBColor* out) {
  if (out == nullptr) return;
  const CouleursListe* c = Couleurs(list);
  if (c == nullptr) {
    *out = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    return;
  }
  // The channels are added as int, so the sum cannot overflow 16 bits: 0xFFFF and 0xED00 give
  // 126207, half of which is 0xF67F.
  out->red = static_cast<uint16_t>((c->pair.red + c->impair.red) / 2);
  out->green = static_cast<uint16_t>((c->pair.green + c->impair.green) / 2);
  out->blue = static_cast<uint16_t>((c->pair.blue + c->impair.blue) / 2);
}

// The pointer given to CreeListeItem. DisposeListe frees the block that holds it but not what it
// points to, which stays with the caller.
void* GetDonneesListe(ListHandle list) {
  const CouleursListe* c = Couleurs(list);
  return c != nullptr ? c->donnees : nullptr;
}

void MontreBarresListe(ListHandle list, bool show) {
  if (list == nullptr) return;
  // Either bar may be absent: CreeListeItem asks for the vertical one only.
  if ((*list)->hScroll != nullptr) IxelSetControlVisibility((*list)->hScroll, show, show);
  if ((*list)->vScroll != nullptr) IxelSetControlVisibility((*list)->vScroll, show, show);
}

void DessineTexteCoupe(const char* text, const Rect* rect) {
  if (text == nullptr || rect == nullptr) return;
  // Within the row and within the clip already set (a list's view cuts its last row).
  RgnHandle clip = NewRgn();
  RgnHandle zone = NewRgn();
  if (clip != nullptr) GetClip(clip);
  if (zone != nullptr) {
    RectRgn(zone, rect);
    // Intersected with the clip in force, so a row half out of the view does not draw over what
    // lies around the list.
    if (clip != nullptr) SectRgn(zone, clip, zone);
    SetClip(zone);
    DisposeRgn(zone);
  } else {
    ClipRect(rect);
  }
  FontInfo fi{};
  GetFontInfo(&fi);
  const int16_t h = static_cast<int16_t>(rect->bottom - rect->top);
  // Centres the line of text in the rectangle: for a row from 0 to 16 with ascent 9 and descent 3,
  // the baseline is 16 - (2 + 3) = 11, with 2 pixels free above and below.
  MoveTo(static_cast<int16_t>(rect->left + 2),
         static_cast<int16_t>(rect->bottom - ((h - fi.ascent - fi.descent) / 2 + fi.descent)));
  IxelDrawText(text, 0, static_cast<int16_t>(std::strlen(text)));
  if (clip != nullptr) {
    SetClip(clip);
    DisposeRgn(clip);
  }
}

int16_t LigneDeDepot(ListHandle list, Point where, int16_t dv) {
  // Three kinds of result: -9999 when there is no row to aim at, -1 for a place above the first
  // row, and otherwise the row under the point, or the last one when no row is found there.
  if (list == nullptr || Lignes(list) == 0) return -9999;
  const Point fin{static_cast<int16_t>(where.v + dv), where.h};
  Rect premiere;
  LRect(&premiere, Ligne(PremiereLigne(list)), list);
  if (fin.v < (*list)->viewRect.top || fin.v < premiere.top) return -1;
  uint32_t cell = 0;
  // Taken just inside the left edge, so that moving the mouse sideways does not change the row.
  const Point dedans{fin.v, static_cast<int16_t>((*list)->viewRect.left + 1)};
  if (TrouveCelluleListe(list, dedans, &cell)) return UnpackCell(cell).v;
  return static_cast<int16_t>(Lignes(list) - 1);
}

namespace {
// SuitGlisse is called without arguments, so what it needs waits here while DragGrayRgn runs.
// There is one such state, hence one drag at a time.
struct EtatGlisse {
  ListHandle list = nullptr;
  Point depart{0, 0};
  SuiviLigneListeProc suivi = nullptr;
  int32_t valeur = 0;
} gGlisse;

// The lists are their dialogs': only the table of them is freed.
void ResetListesDialogue() {
  if (gListes != nullptr) IxelDisposeHandle(gListes);
  gListes = nullptr;
  gGlisse = EtatGlisse{};
}
[[maybe_unused]] const bool kListesDialogueReset = RegisterStateReset(StateLayer::kEngine, ResetListesDialogue);

void SuitGlisse() {
  if (gGlisse.suivi == nullptr) return;
  Point p;
  // The point is in the current port, which GlisseLigneListe has set to the list's, so it can be
  // compared with depart.
  GetMouse(&p);
  gGlisse.suivi(gGlisse.list, LigneDeDepot(gGlisse.list, gGlisse.depart, static_cast<int16_t>(p.v - gGlisse.depart.v)),
                gGlisse.valeur);
}
}  // namespace

// Follows the drag of the row under the point and reports where it was dropped; the rows
// themselves are not moved, which is left to the caller. source, dest and above are written only
// when the result is true.
bool GlisseLigneListe(ListHandle list, Point where, int16_t* source, int16_t* dest, bool* above,
                      SuiviLigneListeProc suivi, int32_t value) {
  if (list == nullptr || (*list)->port == nullptr) return false;
  PortRecord* saved = CurrentPort();
  SetPort((*list)->port);
  uint32_t cell = 0;
  if (!TrouveCelluleListe(list, where, &cell)) {
    SetPort(saved);
    return false;
  }
  const int16_t from = UnpackCell(cell).v;
  Rect rc;
  LRect(&rc, Ligne(from), list);
  RgnHandle rgn = NewRgn();
  RgnHandle clip = NewRgn();
  if (rgn == nullptr || clip == nullptr) {
    if (rgn) DisposeRgn(rgn);
    if (clip) DisposeRgn(clip);
    SetPort(saved);
    return false;
  }
  GetClip(clip);
  ClipRect(&(*list)->viewRect);
  RectRgn(rgn, &rc);
  Rect limite = (*list)->viewRect;
  // The 16 pixels allowed above the view let the mouse reach the place before the first row, for
  // which LigneDeDepot gives -1.
  limite.top = static_cast<int16_t>(limite.top - 16);
  limite.bottom = static_cast<int16_t>(limite.bottom + 16);
  limite.right = static_cast<int16_t>(limite.right - 16);
  gGlisse = EtatGlisse{list, where, suivi, value};
  const int32_t r = DragGrayRgn(rgn, where, &limite, &limite, kDragVertical, SuitGlisse);
  // Emptied as soon as the drag ends, so that no list or procedure is kept beyond it.
  gGlisse = EtatGlisse{};
  bool moved = false;
  if (r != kGlisserAnnule) {
    // The high 16 bits hold the vertical distance: 0x00200000 means 32 pixels down.
    int16_t to = LigneDeDepot(list, where, static_cast<int16_t>(r >> 16));
    // Also turns away the -9999 of a list without rows.
    if (to >= -1 && to != from) {
      // A drop before the first row is given as dest 0 with above true, which tells it from a drop
      // on row 0.
      if (above) *above = to == -1;
      if (to < 0) to = 0;
      if (source) *source = from;
      if (dest) *dest = to;
      moved = true;
    }
  }
  DisposeRgn(rgn);
  // Put back before SetPort, as the clip belongs to the list's port.
  SetClip(clip);
  DisposeRgn(clip);
  SetPort(saved);
  return moved;
}

int16_t LargeurTexteInterface(const char* utf8) {
  if (utf8 == nullptr) return 0;
  if (IsUnicodeTextMode())
    return static_cast<int16_t>(MeasureUTF8TextWidth(utf8, 0, static_cast<int32_t>(std::strlen(utf8))) + 0.5f);
  char copie[3 * 255 + 1];
  // Only the first 255 bytes are measured here, so that the conversion, at up to three bytes for
  // each, fits the copy.
  std::snprintf(copie, 256, "%s", utf8);
  ConvertitChaineExterne(copie);
  return static_cast<int16_t>(TextWidth(copie, 0, static_cast<int16_t>(std::strlen(copie))) + 4);
}

void DessineTexteAjuste(int16_t margin, const char* text, const Rect* rect, bool keepStart) {
  if (text == nullptr || rect == nullptr) return;
  const int16_t largeur = static_cast<int16_t>(rect->right - rect->left - margin);
  if (LargeurTexteInterface(text) <= largeur) {
    Rect r = *rect;
    r.left = static_cast<int16_t>(r.left + margin);
    DessineTexteCoupe(text, &r);
    return;
  }
  const char* points = " ...";
  const int16_t lp = LargeurTexteInterface(points);
  Rect rp = *rect, rt = *rect;
  rt.left = static_cast<int16_t>(rt.left + margin);
  // The dots take the right end. The text is not shortened: DessineTexteCoupe clips it at their
  // left edge.
  if (keepStart) {
    rp.left = static_cast<int16_t>(rp.right - lp);
    rt.right = rp.left;
    DessineTexteCoupe(points, &rp);
    DessineTexteCoupe(text, &rt);
    return;
  }
  rp.left = rt.left;
  rp.right = static_cast<int16_t>(rp.left + lp);
  rt.left = rp.right;
  DessineTexteCoupe(points, &rp);
  // Here the dots come first and the start of the text is dropped until the rest fits, so the end
  // stays readable. With a width of 100 and dots 14 wide, 86 pixels remain for it.
  const char* t = text;
  while (*t && LargeurTexteInterface(t) > rt.right - rt.left) t++;
  DessineTexteCoupe(t, &rt);
}

void SauvePoliceInterface(PoliceSauvee* saved) {
  // With a null saved the interface font is still set, but nothing is noted for the return. The
  // face is not kept: it ends up plain.
  if (saved != nullptr) *saved = PoliceSauvee{GetPortTextFont(), GetPortTextSize()};
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(10);
}

void RestaurePoliceInterface(const PoliceSauvee* saved) {
  // To be called with the same port current as at the save, since font and size belong to the
  // port. The colours become black on white even when saved is null.
  if (saved != nullptr) {
    TextFont(saved->police);
    TextSize(saved->taille);
  }
  BackColor(kWhiteColor);
  ForeColor(kBlackColor);
}
