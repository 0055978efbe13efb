/*
 * Runs the sound page of an instrument: it draws the items, moves values between the fields and
 * the edited zone, and carries out clicks, menus, recording and listening. It works on two shared
 * states, the sound edit (instrument, current zone and layer, markers) and the wave view, and
 * keeps little of its own. Opening installs the items before the edit begins, and commands are
 * taken only for the instrument under edit. Since the fields describe the current zone, they are
 * validated and stored before another zone or layer is chosen. Closing stops listening, then ends
 * or abandons the edit.
 */
#include "engine/dialogs/samples/PageEchantillons.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/playback/Playback.h"
#include "engine/dialogs/samples/CommandesEditionSon.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/dialogs/samples/TransformationsSon.h"
#include "engine/dialogs/samples/VueOnde.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialogs/common/EnregistrementSample.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/FichiersEchantillons.h"
#include "engine/score/Evenements.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

// The default value stands for "no page open": a failed opening and a closing both go back to it.
// The blink time is in ticks.
struct EtatPage {
  DialogPtr page = nullptr;
  uint32_t dernierClignotement = 0;
  bool boucleEcoute = false;  // item 48
};
EtatPage gPage;
void ResetPage() { gPage = EtatPage{}; }
// The constant exists for its initialiser, which registers the reset at start-up; nothing reads
// its value.
[[maybe_unused]] const bool kPageReset = RegisterStateReset(StateLayer::kEngine, ResetPage);

// The set's three values: value 29, DigitalGroup, DigitalVolume.
constexpr int kReglage29 = 0, kReglageGroupe = 1, kReglageVolume = 2;

// The header lies at the start of the handle's block. The pointer is good only until the block
// moves, as a resize may make it do, so take it again after such a call.
EnteteEchantillon* EntetePg(Handle h) { return reinterpret_cast<EnteteEchantillon*>(*h); }
// Must hold before EntetePg is used: a null handle or a block shorter than a header gives false.
bool AvecEntetePg(Handle h) { return h != nullptr && IxelGetHandleSize(h) >= kTailleEnteteEchantillon; }

// Points into the instrument record itself, not to a copy, so a store through it changes the
// instrument at once. Null while no instrument is under edit.
SonsNumeriques* SetEdite() {
  EtatEditionSon& e = GetEtatEditionSon();
  return e.instrument != nullptr ? &e.instrument->sons : nullptr;
}

// The current zone's index is checked against the array here, so callers need only test for null.
ZoneTemplate* ZoneEditee() {
  SonsNumeriques* s = SetEdite();
  const int16_t z = GetEtatEditionSon().zoneCourante;
  return s != nullptr && z >= 0 && z < kZonesSonsMax ? &s->modele.zones[z] : nullptr;
}

std::string NomNote(int16_t pitch) {
  char t[64] = {0};
  NomDeNote(pitch, 2, -1, t);
  return t;
}

// Puts the number in place of the first "%d" by plain text replacement, so a message without it
// comes back unchanged instead of being used as a printf format. With v = 3, "A %d" becomes "A 3".
std::string Formate1(int16_t message, int32_t v) {
  std::string f = GetChaineMessage(message), r;
  const size_t p = f.find("%d");
  if (p == std::string::npos) return f;
  return f.substr(0, p) + std::to_string(v) + f.substr(p + 2);
}

// A zone counts as filled when it has a header and its top key, octetB, is above 0. The label used
// for the others, message 215, is also the last entry of the zone menu, which picks a free zone.
std::string LibelleZone(Handle h) {
  if (!AvecEntetePg(h) || EntetePg(h)->octetB <= 0) return GetChaineMessage(215);
  return std::string(GetChaineMessage(214)) + NomNote(EntetePg(h)->octetB);
}

// ---- Drawing procedures of the page's items ----

void DessineZone(DialogPtr d, int16_t item) { DessineItemPopup(d, item, LibelleZone(SonCourant()).c_str()); }
void DessineCouche(DialogPtr d, int16_t item) {
  DessineItemPopup(d, item, Formate1(539, GetEtatEditionSon().coucheCourante + 1).c_str());
}
void DessineMenuEdition(DialogPtr d, int16_t item) { DessineItemTheme(d, item, GetChaineMessage(216)); }
void DessineMenuTransformation(DialogPtr d, int16_t item) { DessineItemTheme(d, item, GetChaineMessage(217)); }

void DessineLigne(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  const RGBColor gris{0x8000, 0x8000, 0x8000};
  RGBForeColor(&gris);
  MoveTo(r.left, r.top);
  LineTo(static_cast<int16_t>(r.right - 1), r.top);
  // Black is put back so that later drawing in this port does not inherit the grey.
  const RGBColor noir{0, 0, 0};
  RGBForeColor(&noir);
}

// Picture buttons 46 (play, stop while playing), 47 (record) and 48 (preview loop).
void DessineBoutonImage(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  // The play button looks pressed while a preview runs and the loop button follows the page's
  // flag; the record button is never drawn pressed.
  const bool enfonce = (item == kItemEcoute && IsApercuOnde()) || (item == kItemBoucleEcoute && gPage.boucleEcoute);
  DessineTitreControleTheme(d, &r, "", enfonce, !IsItemActif(d, item), 0);
  const int16_t cx = static_cast<int16_t>((r.left + r.right) / 2), cy = static_cast<int16_t>((r.top + r.bottom) / 2);
  const RGBColor noir{0, 0, 0}, rouge{0xC000, 0, 0};
  RGBForeColor(item == kItemEnregistre ? &rouge : &noir);
  if (item == kItemEcoute && IsApercuOnde()) {
    Rect carre{static_cast<int16_t>(cy - 4), static_cast<int16_t>(cx - 4), static_cast<int16_t>(cy + 4),
               static_cast<int16_t>(cx + 4)};
    PaintRect(&carre);
  } else if (item == kItemEcoute) {
    PolyHandle p = OpenPoly();
    MoveTo(static_cast<int16_t>(cx - 3), static_cast<int16_t>(cy - 5));
    LineTo(static_cast<int16_t>(cx + 5), cy);
    LineTo(static_cast<int16_t>(cx - 3), static_cast<int16_t>(cy + 5));
    LineTo(static_cast<int16_t>(cx - 3), static_cast<int16_t>(cy - 5));
    ClosePoly();
    if (p != nullptr) {
      PaintPolygon(p);
      KillPoly(p);
    }
  } else if (item == kItemEnregistre) {
    Rect rond{static_cast<int16_t>(cy - 5), static_cast<int16_t>(cx - 5), static_cast<int16_t>(cy + 5),
              static_cast<int16_t>(cx + 5)};
    PaintOval(&rond);
  } else {
    Rect boucle{static_cast<int16_t>(cy - 4), static_cast<int16_t>(cx - 7), static_cast<int16_t>(cy + 5),
                static_cast<int16_t>(cx + 7)};
    PenSize(2, 2);
    FrameRoundRect(&boucle, 8, 8);
    // The pen belongs to the port, so its size goes back to 1 by 1 for the items drawn next.
    PenSize(1, 1);
  }
  RGBForeColor(&noir);
}

// The bar counts in steps of the view, not in samples, so its value is multiplied by the step:
// position 3 with a step of 256 shows 768.
void TexteBarre(ControlHandle c, char* buffer) {
  std::snprintf(buffer, 256, "%d", static_cast<int>(GetControlValue(c) * GetEtatVueOnde().pas));
}

void ActionZoom(ControlHandle c, int16_t) {
  GetEtatVueOnde().zoom = static_cast<int16_t>(GetControlValue(c));
  // The cursor is erased while the old scale still applies; the view is redrawn once the new zoom
  // is set.
  EffaceCurseurOnde();
  DefinitZoom(GetEtatVueOnde().zoom);
  RedessineVueOnde(nullptr);
}

void RafraichitZone(DialogPtr d) {
  for (int16_t item : {int16_t{kItemMenuZone}, int16_t{kItemMenuCouche}, int16_t{kItemVueOnde}, int16_t{kItemFormatOnde}, int16_t{kItemPositionsOnde}})
    InvalItem(d, item);
}

// ---- Mouse in the view (item 41) ----

int32_t Trames() {
  Handle h = SonCourant();
  if (!AvecEntetePg(h)) return 0;
  // The header's frame count is not taken as it stands: it is held to what the data can contain.
  // With 16 bits and 1000 bytes of data, at most 500 frames count. The divisor is at least 1, so a
  // width below 8 bits cannot divide by zero.
  const int32_t n = EntetePg(h)->valeurs[2];
  return std::clamp(n, 0, (IxelGetHandleSize(h) - kTailleEnteteEchantillon) / std::max(1, EntetePg(h)->bits / 8));
}

// Chooses what the drag moves from the point of the click, then follows the mouse until the button
// is released. One pass is made even for a simple click, which therefore places a marker or sets
// an empty selection. Without frames nothing happens.
void SuitSourisVue(DialogPtr d, Point where, bool shift) {
  EtatEditionSon& e = GetEtatEditionSon();
  const EtatVueOnde& v = GetEtatVueOnde();
  const int32_t n = Trames();
  if (n == 0) return;
  enum { kSelection, kAttaque, kDebutBoucle, kFinBoucle } cible = kSelection;
  const int32_t xa = XDeEchantillon(e.attaque);
  // The attack marker is caught only in the top 6 pixels of the view and within 3 pixels of its x;
  // elsewhere a click at the same x starts a selection.
  if (where.v < v.vue.top + 6 && std::abs(where.h - xa) <= 3) {
    cible = kAttaque;
  } else if (where.v >= v.bande.top && e.debutBoucle != e.finBoucle) {
    // The nearer loop marker within 7 pixels wins, and a tie goes to the start: with markers at x
    // 100 and 110, a click at 105 takes the one at 100. An empty loop has no markers to catch.
    const int32_t ds = std::abs(where.h - XDeEchantillon(e.debutBoucle)), df = std::abs(where.h - XDeEchantillon(e.finBoucle));
    if (std::min(ds, df) <= 7) cible = ds <= df ? kDebutBoucle : kFinBoucle;
  }
  // With Shift the selection is extended: the edge farther from the click stays fixed. For a
  // selection 100 to 500 and a click at sample 450, the distances are 350 and 50, so 100 is the
  // anchor and the end follows the mouse.
  const int32_t ancre = shift && cible == kSelection
                            ? (std::abs(EchantillonDeX(where.h) - e.selectionDebut) < std::abs(EchantillonDeX(where.h) - e.selectionFin)
                                   ? e.selectionFin
                                   : e.selectionDebut)
                            : std::clamp(EchantillonDeX(where.h), 0, n);
  Point p = where;
  for (;;) {
    // Outside the view each pass scrolls one step before the position is read, so the x held to
    // the view's edge already maps to the newly shown sample.
    if (p.h < v.vue.left) DefileVue(true);
    else if (p.h >= v.vue.right) DefileVue(false);
    const int32_t f = std::clamp(EchantillonDeX(std::clamp<int32_t>(p.h, v.vue.left, v.vue.right)), 0, n);
    switch (cible) {
      case kAttaque: e.attaque = f; break;
      case kDebutBoucle: e.debutBoucle = f; break;
      case kFinBoucle: e.finBoucle = f; break;
      case kSelection: DefinitSelection(std::min(ancre, f), std::max(ancre, f)); break;
    }
    RedessineVueOnde(d);
    if (!MouseButtonStillDown()) break;
    GetMouse(&p);
  }
  // During the drag one loop marker may pass the other; the order is restored only here. Pulling
  // the end from 900 to 300 with the start at 800 gives a loop from 300 to 800.
  if (e.debutBoucle > e.finBoucle) std::swap(e.debutBoucle, e.finBoucle);
  // The markers are stored once, after release and after the swap, so no reversed loop is
  // recorded.
  EnregistreMarqueursZone(d);
  InvalItem(d, kItemFormatOnde);
  InvalItem(d, kItemPositionsOnde);
}

// ---- The two command menus ----

bool Cle(int16_t item, char* key) {
  // Pairs of menu item number and Command key. For an item without a key the caller's variable is
  // left as it was.
  static const struct {
    int16_t item;
    char key;
  } kCles[] = {{8, 'A'}, {2, 'C'}, {11, 'R'}, {4, 'V'}, {3, 'X'}, {1, 'Z'}, {27, 'I'}, {28, 'E'}};
  for (const auto& c : kCles)
    if (c.item == item) {
      *key = c.key;
      return true;
    }
  return false;
}

// An item's rectangle in screen coordinates: the pop-ups open there, whatever port is current.
Rect RectGlobalItem(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  GrafPtr avant = nullptr;
  GetPort(&avant);
  // The conversion uses the current port, so the dialog's own port is set just for it and the
  // former one put back.
  SetPort(&d->window.port);
  LocalToGlobalRect(&r);
  SetPort(avant);
  return r;
}

// Gives the chosen item's number, or 0 when the menu could not be made. The enabled state, keys
// and check marks are worked out on each opening, as they depend on the current sound.
int16_t MenuEdition(DialogPtr d) {
  Rect global = RectGlobalItem(d, kItemMenuEdition);
  global.right = static_cast<int16_t>(global.left + 180);
  MenuRef m = NewPopupTemp(&global, 308);
  if (m == nullptr) return 0;
  AjouteListeChainesMenu(m, 1031, 0);
  Handle h = SonCourant();
  // Without a sample the rate and width stay 0, which matches no entry below, so neither group
  // gets a check mark.
  const int32_t hz = AvecEntetePg(h) ? HertzFrequenceEchantillon(EntetePg(h)->rate) : 0;
  const int16_t bits = AvecEntetePg(h) ? static_cast<int16_t>(EntetePg(h)->bits) : 0;
  for (int16_t i = 1; i <= CountMenuItems(m); ++i) {
    if (!ItemEditionActif(i)) DisableMenuItem(m, i);
    char key = 0;
    if (Cle(i, &key)) SetItemCmd(m, i, static_cast<uint8_t>(key));
  }
  static const int32_t kFrequences[] = {11025, 22050, 44100, 48000, 96000};
  // Items 21 to 25 follow the table's order and items 16 to 19 the widths 8, 16, 24 and 32: a
  // 16-bit sound at 44100 Hz checks items 17 and 23.
  for (int16_t i = 0; i < 5; ++i) CheckItem(m, static_cast<int16_t>(21 + i), hz == kFrequences[i]);
  for (int16_t i = 0; i < 4; ++i) CheckItem(m, static_cast<int16_t>(16 + i), bits == 8 * (i + 1));
  CheckItem(m, kEditionFantome, GetOptionFantome());
  const int16_t choix = TrackPopupTemp(m, 0);
  DisposePopupTemp(m);
  return choix;
}

int16_t MenuTransformation(DialogPtr d) {
  Rect global = RectGlobalItem(d, kItemMenuTransformation);
  global.right = static_cast<int16_t>(global.left + 180);
  MenuRef m = NewPopupTemp(&global, 309);
  if (m == nullptr) return 0;
  AjouteListeChainesMenu(m, 1032, 0);
  SetItemCmd(m, kTransformeBoucleAuto, 'B');
  const int16_t choix = TrackPopupTemp(m, 0);
  DisposePopupTemp(m);
  return choix;
}

// Entries are numbered from 1, for the current one as for the result. Only the first `actifs` can
// be chosen; the rest are shown but disabled.
int16_t PopupLibelles(DialogPtr d, int16_t item, const std::vector<std::string>& libelles, int16_t courant,
                      int16_t actifs) {
  Rect global = RectGlobalItem(d, item);
  MenuRef m = NewPopupTemp(&global, 0);
  if (m == nullptr) return 0;
  for (const std::string& l : libelles) AppendMenuItemTextUTF8(m, l.c_str());
  for (int16_t i = actifs + 1; i <= static_cast<int16_t>(libelles.size()); ++i) DisableMenuItem(m, i);
  const int16_t choix = TrackPopupTemp(m, courant);
  DisposePopupTemp(m);
  return choix;
}

// Common end of each change of zone, layer or recorded data: the fields and the enabled items are
// brought up to date before the zone's items are marked for redrawing.
void ApresChangementZone(DialogPtr d) {
  AfficheZoneCourante(d);
  ActiveItemsCouches(d);
  RafraichitZone(d);
}

}  // namespace

// ---- Fields ----

void AfficheToucheZone(DialogPtr page, Handle sample) {
  // A sample without a header leaves both key fields as they were, but the zone menu is still
  // redrawn, since its label depends on the top key.
  if (page == nullptr) return;
  if (AvecEntetePg(sample)) {
    SetTexteItem(page, kItemToucheHaute, NomNote(EntetePg(sample)->octetB).c_str());
    SetTexteItem(page, kItemToucheEnregistree, NomNote(EntetePg(sample)->octetA).c_str());
  }
  InvalItem(page, kItemMenuZone);
}

// The counterpart of LitChampsZone, apart from the key names, which AfficheToucheZone writes. The
// loop fraction comes from the edit state, not from the zone. The values of the whole set are
// written too, so both groups stay in step.
void EcritChampsZone(DialogPtr page) {
  const ZoneTemplate* z = ZoneEditee();
  if (page == nullptr || z == nullptr) return;
  const EtatEditionSon& e = GetEtatEditionSon();
  SetValTexteItem(page, kItemFractionBoucle, e.fractionPourMille);
  SetValTexteItem(page, kItemRapportDecroissance, z->LogDecayRatio);
  SetValTexteItem(page, kItemAttaque, z->AttackSpeed);
  SetValTexteItem(page, kItemDecroissance, z->DecaySpeed);
  SetValTexteItem(page, kItemRelache, z->ReleaseSpeed);
  SetValItem(page, kItemBoucleInfinie, z->IsInfiniteLoop != 0);
  SetValItem(page, kItemAttenteBoucle, z->IsDecayWaitForLoop != 0);
  EcritChampsSet(page);
}

// Changes the fields only: the defaults reach the zone when LitChampsZone next reads the page. Key
// 60 and volume 1000 are the values that are not zero.
void ReinitChampsZone(DialogPtr page) {
  if (page == nullptr) return;
  SetTexteItem(page, kItemToucheEnregistree, NomNote(60).c_str());
  for (int16_t item : {int16_t{kItemDecroissance}, int16_t{kItemRelache}, int16_t{kItemGroupeSons}})
    SetValTexteItem(page, item, 0);
  SetValTexteItem(page, kItemVolumeSons, 1000);
  for (int16_t item : {int16_t{kItemBoucleInfinie}, int16_t{kItemAttenteBoucle}, int16_t{kItemFiltrageVelocite}})
    SetValItem(page, item, false);
}

// These values belong to the set, so they stay the same whichever zone is current.
void EcritChampsSet(DialogPtr page) {
  const SonsNumeriques* s = SetEdite();
  if (page == nullptr || s == nullptr) return;
  SetValTexteItem(page, kItemGroupeSons, s->reglages[kReglageGroupe]);
  SetValTexteItem(page, kItemVolumeSons, s->reglages[kReglageVolume]);
  SetValTexteItem(page, kItemValeur29, s->reglages[kReglage29]);
  SetValItem(page, kItemFiltrageVelocite, s->IsVelocityFiltering != 0);
}

// Velocity filtering and velocity layers exclude each other here: from two layers on, the
// filtering items are disabled and the layers' dialog becomes available; with fewer it is the
// reverse.
void ActiveItemsCouches(DialogPtr page) {
  const SonsNumeriques* s = SetEdite();
  if (page == nullptr || s == nullptr) return;
  const bool plusieurs = NombreCouchesSon(*s) >= 2;
  ActiveItem(page, kItemValeur29, !plusieurs);
  ActiveItem(page, kItemFiltrageVelocite, !plusieurs);
  ActiveItem(page, kItemCouchesVelocite, !plusieurs);
  ActiveItem(page, kItemDialogueCouches, plusieurs);
}

bool LitToucheHaute(DialogPtr page, int16_t* pitch) {
  char t[256] = {0};
  GetTexteItem(page, kItemToucheHaute, t);
  // The reader gives -1 for a name past 127 or one it cannot read.
  *pitch = ParseNomDeNote(t);
  if (*pitch < 0 || *pitch > 127) {
    // The refused text is selected before the warning, so the user can type over it at once.
    SelectTexteItem(page, kItemToucheHaute);
    AvertissementStr(282);
    return false;
  }
  return true;
}

// Returns false only for a recorded key that is not a note from 0 to 127. The key is checked
// before anything is stored, so a refusal leaves the zone and the set untouched. With nothing
// under edit there is nothing to refuse, hence true.
bool LitChampsZone(DialogPtr page) {
  SonsNumeriques* s = SetEdite();
  ZoneTemplate* z = ZoneEditee();
  if (page == nullptr || s == nullptr || z == nullptr) return true;
  char t[256] = {0};
  GetTexteItem(page, kItemToucheEnregistree, t);
  const int16_t note = ParseNomDeNote(t);
  if (note < 0 || note > 127) {
    SelectTexteItem(page, kItemToucheEnregistree);
    AvertissementStr(283);
    return false;
  }
  bool change = false;
  // Converts the field's value to the type of the stored one before comparing, so the flag tells
  // whether the stored value itself changes. The current value is passed by copy, as a packed
  // header field cannot be bound to a reference.
  auto pose = [&change](auto current, int32_t value) {
    const auto v = static_cast<decltype(current)>(value);
    if (current != v) change = true;
    return v;
  };
  Handle h = SonCourant();
  if (AvecEntetePg(h)) EntetePg(h)->octetA = pose(EntetePg(h)->octetA, static_cast<int8_t>(note));
  // The ratio is held to 0 to 100 while still a long: typing 300 gives 100, whereas narrowing to 8
  // bits first would give 44.
  z->LogDecayRatio =
      pose(z->LogDecayRatio, static_cast<uint8_t>(std::clamp<int32_t>(GetValTexteItemLong(page, kItemRapportDecroissance), 0, 100)));
  z->AttackSpeed = pose(z->AttackSpeed, static_cast<int16_t>(GetValTexteItem(page, kItemAttaque)));
  z->DecaySpeed = pose(z->DecaySpeed, static_cast<int16_t>(GetValTexteItem(page, kItemDecroissance)));
  z->ReleaseSpeed = pose(z->ReleaseSpeed, static_cast<int16_t>(GetValTexteItem(page, kItemRelache)));
  z->IsInfiniteLoop = pose(z->IsInfiniteLoop, static_cast<uint8_t>(GetValItem(page, kItemBoucleInfinie) > 0));
  z->IsDecayWaitForLoop = pose(z->IsDecayWaitForLoop, static_cast<uint8_t>(GetValItem(page, kItemAttenteBoucle) > 0));
  s->reglages[kReglageGroupe] = pose(s->reglages[kReglageGroupe], static_cast<int16_t>(GetValTexteItem(page, kItemGroupeSons)));
  s->reglages[kReglageVolume] = pose(s->reglages[kReglageVolume], static_cast<int16_t>(GetValTexteItem(page, kItemVolumeSons)));
  s->reglages[kReglage29] = pose(s->reglages[kReglage29], static_cast<int16_t>(GetValTexteItem(page, kItemValeur29)));
  s->IsVelocityFiltering = pose(s->IsVelocityFiltering, static_cast<uint8_t>(GetValItem(page, kItemFiltrageVelocite) > 0));
  // Recorded only when some value differs, so validating an unchanged page stores nothing more.
  if (change) EnregistreMarqueursZone(page);
  return true;
}

// ---- Zone and layer ----

bool ChoisitCoucheVelocite(DialogPtr page, int16_t choice) {
  // The page is validated first, because its fields still belong to the zone being left; a refusal
  // keeps the current layer. A choice of 0 opens the menu, while another value is taken as the
  // layer's number counted from 1.
  SonsNumeriques* s = SetEdite();
  if (s == nullptr || ValideEditionSon(page, GetEtatEditionSon().instrument, false) == 0) return false;
  if (choice == 0) {
    std::vector<std::string> l;
    // Four layers are listed, but only the existing ones and the next can be chosen: with two
    // layers, entries 1 to 3 are enabled.
    for (int32_t i = 1; i <= 4; ++i) l.push_back(Formate1(539, i));
    choice = PopupLibelles(page, kItemMenuCouche, l, static_cast<int16_t>(GetEtatEditionSon().coucheCourante + 1),
                           static_cast<int16_t>(std::min(4, NombreCouchesSon(*s) + 1)));
  }
  InvalItem(page, kItemMenuCouche);
  if (choice <= 0) return false;
  // Listening stops before the current zone changes under it.
  ArreteEcouteZone();
  if (!ChoisitCoucheNumero(page, static_cast<int16_t>(choice - 1))) return false;
  ApresChangementZone(page);
  return true;
}

bool ChoisitZoneCouche(DialogPtr page, int16_t choice) {
  SonsNumeriques* s = SetEdite();
  if (s == nullptr || ValideEditionSon(page, GetEtatEditionSon().instrument, false) == 0) return false;
  EtatEditionSon& e = GetEtatEditionSon();
  // The menu lists the filled zones of the current layer, not all of the set, so entry numbers and
  // zone indexes differ. With zones 0, 3 and 5 in the layer, choice 2 means zone 3 and choice 4,
  // one past the list, asks for a free zone.
  std::vector<int16_t> zones;
  for (int16_t i = 0; i < kZonesSonsMax; ++i)
    if (AvecEntetePg(s->travail[i]) && EntetePg(s->travail[i])->octetB > 0 && s->modele.zones[i].Layer == e.coucheCourante)
      zones.push_back(i);
  if (choice == 0) {
    std::vector<std::string> l;
    int16_t courant = 0;
    for (size_t k = 0; k < zones.size(); ++k) {
      l.push_back(LibelleZone(s->travail[zones[k]]));
      if (zones[k] == e.zoneCourante) courant = static_cast<int16_t>(k + 1);
    }
    l.push_back(GetChaineMessage(215));
    choice = PopupLibelles(page, kItemMenuZone, l, courant, static_cast<int16_t>(l.size()));
  }
  InvalItem(page, kItemMenuZone);
  if (choice <= 0) return false;
  ArreteEcouteZone();
  if (choice <= static_cast<int16_t>(zones.size())) {
    e.zoneCourante = zones[static_cast<size_t>(choice - 1)];
  } else {
    int16_t libre = -1;
    // Free means no header or a top key of 0 or less, the reverse of the test that fills the list
    // above, but here in whatever layer.
    for (int16_t i = 0; i < kZonesSonsMax && libre < 0; ++i)
      if (!AvecEntetePg(s->travail[i]) || EntetePg(s->travail[i])->octetB <= 0) libre = i;
    if (libre < 0) {
      IxelCollapse("Plus de samples disponibles");
      return false;
    }
    // The free zone takes the current layer now, so it will be listed there once it has a sample
    // and a top key.
    s->modele.zones[libre].Layer = static_cast<uint8_t>(e.coucheCourante);
    e.zoneCourante = libre;
  }
  ApresChangementZone(page);
  return true;
}

// ---- The page ----

int16_t InstallePanneauSon(DialogPtr page) {
  gPage.page = page;
  // The view's state is cleared before the view is placed and the bar and dial are stored in it; a
  // later reset would lose them.
  ResetVueOnde();
  Rect vue{};
  GetItemRect(page, kItemVueOnde, &vue);
  PlaceVueOnde(vue);
  DefAfficheItemClic(page, kItemMenuZone, DessineZone);
  DefAfficheItemClic(page, kItemMenuCouche, DessineCouche);
  DefAfficheItemClic(page, kItemMenuEdition, DessineMenuEdition);
  DefAfficheItemClic(page, kItemMenuTransformation, DessineMenuTransformation);
  DefAfficheItemClic(page, kItemVueOnde, DessineVueOnde);
  DefAfficheItem(page, kItemFormatOnde, DessineFormatOnde);
  DefAfficheItem(page, kItemPositionsOnde, DessinePositionsOnde);
  for (int16_t item : {int16_t{kItemEcoute}, int16_t{kItemEnregistre}, int16_t{kItemBoucleEcoute}}) DefAfficheItemClic(page, item, DessineBoutonImage);
  DefAfficheItem(page, 27, DessineLigne);
  DefAfficheItem(page, 53, DessineLigne);
  EtatVueOnde& v = GetEtatVueOnde();
  v.barre = CreateNumericField(page, kItemDefilementOnde, 0, 0, 0, reinterpret_cast<int64_t>(&TexteBarre), ActionDefilement);
  v.potard = CreeRotatifItem(page, kItemZoomOnde, 1);
  if (v.potard != nullptr) SetActionRotatif(v.potard, ActionZoom);
  // The edit opened after this starts on the first zone and the first layer.
  GetEtatEditionSon().zoneCourante = 0;
  GetEtatEditionSon().coucheCourante = 0;
  return 1;
}

// The items and view must be installed before the edit starts, and the zone is shown only once it
// has started. On failure the page state is cleared again, so TouchePageEchantillons ignores
// events for this dialog.
bool OuvrePageEchantillons(DialogPtr page, InstrumentRecord* instrument) {
  if (page == nullptr || instrument == nullptr) return false;
  gPage = EtatPage{};
  InstallePanneauSon(page);
  if (DebuteEditionSon(page, instrument) == 0) {
    gPage = EtatPage{};
    return false;
  }
  ApresChangementZone(page);
  return true;
}

namespace {

// Unwired, both dialogs are cancelled.
const RappelsDialoguesPageEchantillons kDefautsDialoguesPage = {[](InstrumentRecord*) { return false; },
                                                                 [](InstrumentRecord*) { return false; }};
// Stays across resets: installed at start-up.
RappelsDialoguesPageEchantillons gDialoguesPage = kDefautsDialoguesPage;

}  // namespace

// CommandePage calls both entries without testing them, so neither may be null once the table is
// installed.
void InstalleRappelsDialoguesPageEchantillons(const RappelsDialoguesPageEchantillons& table) {
  InstalleTableHooks(gDialoguesPage, table, kDefautsDialoguesPage);
}
TableHooks TableRappelsDialoguesPageEchantillons() {
  return {"RappelsDialoguesPageEchantillons", &gDialoguesPage, &kDefautsDialoguesPage,
          sizeof(RappelsDialoguesPageEchantillons)};
}

namespace {

// Item 47: a new sample recorded for the current zone takes the recording's rate, size and
// data; the zone keeps its keys (a top key below 1 becomes 127) and its loop, held to the
// new length.
bool EnregistreEchantillonZone(DialogPtr d, InstrumentRecord* instrument) {
  EtatEditionSon& e = GetEtatEditionSon();
  Handle h = SonCourant();
  if (!AvecEntetePg(h)) {
    EngineBigBadError("SSELDGIT", 1);
    return false;
  }
  // The recording arrives in a handle of its own, which this method must dispose of on each way
  // out once it is not null.
  Handle enregistre = DialogueEnregistrementSample(h, false);
  if (enregistre == nullptr) return false;
  if (!AvecEntetePg(enregistre)) {
    IxelDisposeHandle(enregistre);
    return false;
  }
  // Copied by value, so the fields remain usable whatever happens to the recording's block during
  // the calls below.
  const EnteteEchantillon r = *EntetePg(enregistre);
  const int32_t octets = IxelGetHandleSize(enregistre) - kTailleEnteteEchantillon;
  const int32_t annoncees = r.valeurs[2], largeur = r.bits / 8;  // packed fields, read by value
  // The announced length is held to the data received: 1000 bytes at 16 bits allow 500 frames,
  // even if the header claims more.
  const int32_t trames = std::clamp(annoncees, 0, octets / std::max(1, largeur));
  // The old sound is saved for undo before the resize, which may cut its data.
  SauveAnnulationSon(h);
  // The header starts as the zone's own, so the keys survive, and is written back after the
  // resize, when the block may have moved.
  EnteteEchantillon entete = *EntetePg(h);
  IxelSetHandleSize(h, kTailleEnteteEchantillon + octets);
  // Success is judged by the size actually obtained. The header and data have not been overwritten
  // yet at this point.
  if (IxelGetHandleSize(h) != kTailleEnteteEchantillon + octets) {
    IxelDisposeHandle(enregistre);
    AvertissementStr(284);
    return false;
  }
  entete.flags = 0;
  entete.bits = r.bits;
  entete.rate = r.rate;
  entete.valeurs[2] = trames;
  if (entete.octetB < 1) entete.octetB = 127;
  std::memcpy(*h, &entete, sizeof entete);
  std::memcpy(reinterpret_cast<uint8_t*>(*h) + kTailleEnteteEchantillon,
              reinterpret_cast<const uint8_t*>(*enregistre) + kTailleEnteteEchantillon, static_cast<size_t>(octets));
  IxelDisposeHandle(enregistre);
  instrument->sonPrepare = instrument->numero;
  ActualiseEchantillonsTraites(instrument, true);
  ApresChangementZone(d);
  // Markers from a longer sound are pulled back to the new end before they are stored: a loop from
  // 20000 to 60000 on a recording of 44100 frames becomes 20000 to 44100.
  e.debutBoucle = std::clamp(e.debutBoucle, 0, trames);
  e.finBoucle = std::clamp(e.finBoucle, 0, trames);
  e.attaque = std::clamp(e.attaque, 0, trames);
  EnregistreMarqueursZone(d);
  return true;
}

// Item 46 with Command (16 whole notes) or Shift (2): the whole instrument, as the page now
// sets it, at the recorded key of item 34, through the note preview. False when the page's
// fields are refused or the key is not a note.
bool EcouteInstrumentEntier(DialogPtr page, InstrumentRecord* instrument, bool longue) {
  if (IsApercuOnde()) ArreteEcouteZone();
  StoppeEcouteNotes(true);
  // Reading the page first puts the values now in the fields into the set, so the note is heard
  // with them. It also stops here if a field is refused.
  if (!LitPageEchantillons(page, instrument)) return false;
  char t[256] = {0};
  GetTexteItem(page, kItemToucheEnregistree, t);
  const int16_t hauteur = ParseNomDeNote(t);
  if (hauteur < 0 || hauteur > 127) return false;
  EvenementRecord note{};
  InitSymbole(&note, hauteur, longue ? kDureeEcouteLongue : kDureeEcouteCourte);
  note.cachedStart = 0;
  note.velocity = 64;
  EcouteSymbolesInstrument(nullptr, nullptr, instrument, &note, 1, 0);
  return true;
}

}  // namespace

namespace {

// Returns 1 when the sound data or settings may have changed and 0 otherwise. Scrolling, zooming,
// listening and the loop button only affect the view or the preview, so they give 0.
int16_t CommandePage(DialogPtr page, InstrumentRecord* instrument, int16_t item, Point where, int16_t modifiers) {
  if (VerifieFinApercuOnde()) InvalItem(page, kItemEcoute);
  if (item <= 0) {
    const uint32_t t = TickCount();
    // The caret blinks at intervals of 20 ticks or more. The unsigned difference stays right when
    // the tick counter wraps around.
    if (t - gPage.dernierClignotement >= 20) {
      gPage.dernierClignotement = t;
      MontreCurseurInsertion();
    }
    SuitCurseurLecture();
    return 0;
  }
  // The caret is hidden before any command, since most of them redraw or replace what lies under
  // it.
  CacheCurseurInsertion();
  int16_t change = 0;
  switch (item) {
    case kItemFiltrageVelocite:
    case kItemBoucleInfinie:
    case kItemAttenteBoucle:
      // The item is inverted first because LitChampsZone takes the new state from the item itself.
      InverseValItem(page, item);
      change = LitChampsZone(page) ? 1 : 0;
      break;
    case kItemCouchesVelocite:
      // The filtering switch goes on, then its dialog edits the filters.
      SetValItem(page, kItemFiltrageVelocite, 1);
      LitChampsZone(page);
      gDialoguesPage.filtrageVelocite(instrument);
      EcritChampsZone(page);
      change = 1;
      break;
    case kItemDialogueCouches:
      // The fields go into the set before the dialog opens on the instrument, and are rewritten
      // only if the dialog reports a change.
      LitChampsZone(page);
      if (gDialoguesPage.couchesVelocite(instrument)) {
        EcritChampsZone(page);
        change = 1;
      }
      break;
    case kItemEnregistre:
      EffaceCurseurOnde();
      ArreteEcouteZone();
      change = EnregistreEchantillonZone(page, instrument) ? 1 : 0;
      break;
    case kItemMenuZone: change = ChoisitZoneCouche(page, 0) ? 1 : 0; break;
    case kItemMenuCouche: change = ChoisitCoucheVelocite(page, 0) ? 1 : 0; break;
    case kItemVueOnde:
      SuitSourisVue(page, where, (modifiers & shiftKey) != 0);
      change = 1;
      break;
    case kItemDefilementOnde:
      EffaceCurseurOnde();
      TraiteClicControle(page, item, where);
      // The control holds the position once the click has been handled; the view keeps its own
      // copy, which is read back here before redrawing.
      GetEtatVueOnde().defilement = GetControlValue(GetEtatVueOnde().barre);
      RedessineVueOnde(page);
      break;
    case kItemZoomOnde:
      if (GetEtatVueOnde().potard != nullptr) GetEtatVueOnde().zoom = static_cast<int16_t>(GetControlValue(GetEtatVueOnde().potard));
      EffaceCurseurOnde();
      RedessineVueOnde(page);
      break;
    case kItemMenuEdition:
    case kItemMenuTransformation: {
      const bool edition = item == kItemMenuEdition;
      const int16_t choix = edition ? MenuEdition(page) : MenuTransformation(page);
      // A choice of 0 runs no command and leaves playback alone; only the menu's own item is
      // redrawn. After a command the fields are written again, since it may have changed the zone.
      if (choix > 0) {
        EffaceCurseurOnde();
        ArreteEcouteZone();
        if (edition)
          ExecuteMenuEdition(page, choix);
        else
          ExecuteMenuTransformation(page, choix);
        EcritChampsZone(page);
        change = 1;
        RafraichitZone(page);
      }
      InvalItem(page, item);
      break;
    }
    case kItemEcoute:
      // With both keys held, Command wins and the long note is played. Without them the button
      // toggles the zone's preview.
      if ((modifiers & (cmdKey | shiftKey)) != 0) EcouteInstrumentEntier(page, instrument, (modifiers & cmdKey) != 0);
      else if (IsApercuOnde()) ArreteEcouteZone();
      else DemarreApercuOnde();
      InvalItem(page, kItemEcoute);
      break;
    case kItemBoucleEcoute:
      gPage.boucleEcoute = !gPage.boucleEcoute;
      InvalItem(page, kItemBoucleEcoute);
      break;
    default: break;
  }
  return change;
}

}  // namespace

int16_t CommandePageEchantillons(DialogPtr page, InstrumentRecord* instrument, int16_t item, Point where,
                                 int16_t modifiers) {
  // A call for an instrument other than the one under edit does nothing, so a command cannot
  // change the wrong set.
  if (page == nullptr || instrument == nullptr || GetEtatEditionSon().instrument != instrument) return 0;
  // The page draws in its own port; the point is in its coordinates, the modifiers an
  // event's bits.
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&page->window.port);
  const int16_t change = CommandePage(page, instrument, item, where, modifiers);
  SetPort(avant);
  return change;
}

// Events are passed on only for the dialog recorded at opening; for another one the result is
// false and the caller still has the event.
bool TouchePageEchantillons(DialogPtr page, const EventRecord* event) {
  if (page == nullptr || gPage.page != page) return false;
  return ToucheEditeurSon(page, event);
}

// True means that nothing stands in the way, which includes an instrument not under edit here.
// False comes only from a refused validation, and then the stored set is not refreshed.
bool LitPageEchantillons(DialogPtr page, InstrumentRecord* instrument) {
  if (page == nullptr || instrument == nullptr || GetEtatEditionSon().instrument != instrument) return true;
  if (ValideEditionSon(page, instrument, false) == 0) return false;
  // The host copies the instrument after reading the page: the copy takes the edited set.
  RecopieSonsStockes(instrument);
  return true;
}

// Listening stops first, while the sound it uses is still there. The edit is ended or abandoned
// next, and the view and page states are cleared last.
void FermePageEchantillons(DialogPtr page, InstrumentRecord* instrument) {
  ArreteEcouteZone();
  QuitteEditeurSon(page);
  if (instrument != nullptr && GetEtatEditionSon().instrument == instrument) {
    // The host may have released the set under the page (its own-sound box turned off): the
    // edit then ends with nothing to write back.
    if (instrument->sons.travail[0] != nullptr) TermineEditionSon(page, instrument);
    else AbandonneEditionSon(instrument);
  }
  ResetVueOnde();
  gPage = EtatPage{};
}
