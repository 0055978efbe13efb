// The jukebox window's display (title, time, countdown, scrolling banner), its totals and the
// placing of its items for the window's size.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/audio/TempsLecture.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/Offscreens.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Document.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/Formatage.h"
#include "jukebox/CommandesJukebox.h"
#include "jukebox/FenetreJukebox.h"
#include "jukebox/LectureJukebox.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/PortJukebox.h"
#include "jukebox/VueListeJukebox.h"
#include "jukebox/VuePartitionJukebox.h"
#include "player/GluePlayer.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

// State kept between steps of the display. The text in `bandeau` is the source and `image` is a
// drawing of it that can be freed at any time and made again.
struct EtatAfficheurJuke {
  std::string bandeau;  // the banner of the playing score, "" for none
  // Only compared with the document now playing, never read through, so it may outlive that
  // document.
  const DocumentPartition* docBandeau = nullptr;
  PortRecord* image = nullptr;  // the banner drawn once: its text at 32 pixels from the left
  int16_t largeurImage = 0;
  // Column of the image shown at the band's left edge, advanced by one pixel per scroll step.
  int16_t decalage = 0;
  // Tick counts at which the next scroll step and the next redraw of the time fall due.
  uint32_t prochainPas = 0;
  uint32_t prochainTemps = 0;
  int32_t dernierDecompte = -2;
};
EtatAfficheurJuke gAffJ;

// Can be called with no image. The text and the scroll offset stay, so the next drawing makes the
// image again from the same text.
void LibereImageBandeauJuke() {
  if (gAffJ.image != nullptr) DisposeOffscreenPort(gAffJ.image);
  gAffJ.image = nullptr;
  gAffJ.largeurImage = 0;
}

// The image is freed before the state is overwritten, since its pointer would be lost afterwards.
void ResetAfficheurJuke() {
  LibereImageBandeauJuke();
  gAffJ = EtatAfficheurJuke{};
}
// The variable exists for its initialiser, which registers the reset at program start.
[[maybe_unused]] const bool kAfficheurJukeReset = RegisterStateReset(StateLayer::kUpper, ResetAfficheurJuke);

void PlaceJ(DialogPtr d, int16_t item, Rect r) { SetRectItem(d, item, &r); }

// Measures with the current font and size, so callers set these first. The baseline lies 3 pixels
// above the bottom. In a rectangle from 80 to 120, a text 30 wide starts at (200 - 30) / 2 = 85;
// one wider than the rectangle starts at its left edge and runs over on the right.
void CentreTexteJuke(const char* text, const Rect& r) {
  const int16_t w = CStringWidth(text);
  const int16_t x = static_cast<int16_t>(std::max<int>(r.left, (r.left + r.right - w) / 2));
  MoveToDrawCString(x, static_cast<int16_t>(r.bottom - 3), text);
}

std::string NomEntreeJuke(const JukeboxEntry& e) { return e.member != 0 && e.memberName[0] ? e.memberName : e.fileName; }

// "title, author, comment. " of the playing score, its name when all are empty; control
// characters as blanks.
std::string TexteBandeauJuke(const JukeboxEntry& e) {
  std::string t;
  for (const char* part : {e.title, e.author, e.remark}) {
    // Empty parts leave no stray comma: "Aria", "" and "live" give "Aria, live. ". A part that
    // would take the text past 2047 bytes is left out whole, and a shorter one after it can still
    // be added.
    if (part[0] == 0 || t.size() + std::strlen(part) > 2047) continue;
    if (!t.empty()) t += ", ";
    t += part;
  }
  t = t.empty() ? NomEntreeJuke(e) + ". " : t + ". ";
  // The unsigned cast keeps bytes of 128 and above, as in UTF-8 text, from counting as negative
  // and being blanked.
  for (char& c : t)
    if (static_cast<uint8_t>(c) < 32) c = ' ';
  return t;
}

// Minutes wrap at the hour and hours aren't shown: 3725 seconds give 62 % 60 = 2 and 5, so
// "02:05". A negative value stands for an unknown time.
std::string TempsJuke(int32_t seconds) {
  if (seconds < 0) return "--:--";
  char t[32];
  std::snprintf(t, sizeof t, "%02ld:%02ld", static_cast<long>((seconds / 60) % 60), static_cast<long>(seconds % 60));
  return t;
}

// Returns -1 when nothing plays or the position is negative, which TempsJuke turns into dashes.
// Adding 500 rounds to the nearest second: 1499 ms give 1 and 1500 ms give 2.
int32_t SecondesJoueesJuke() {
  DocumentPartition* doc = GetDocumentJoueJukebox();
  if (doc == nullptr) return -1;
  const int32_t ticks = GetPositionJeuPartition();
  if (ticks < 0) return -1;
  return (TicksEnMillisecondes(doc->currentScore, ticks, 0) + 500) / 1000;
}

// The band is 12 pixels high like the offscreen, so its rows are copied without scaling.
Rect BandeBandeauJuke(const Rect& r) {
  return Rect{static_cast<int16_t>(r.bottom - 16), static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.bottom - 4),
              static_cast<int16_t>(r.right - 4)};
}

// The banner's offscreen: as wide as the text plus 32 pixels (at least the band), 12 high, the
// text in the current port's font at size 9 and palette colour 249.
void DessineImageBandeauJuke(const Rect& band) {
  LibereImageBandeauJuke();
  if (gAffJ.bandeau.empty()) return;
  PortRecord* courant = CurrentPort();
  const int16_t police = courant != nullptr ? courant->txFont : 0;
  // The width is measured in the current port, so the size set here must be the one used for
  // drawing in the offscreen below. The current port keeps size 9 afterwards.
  TextSize(9);
  // A text 300 wide over a band of 200 gives 332; a text 50 wide gives 200, so that the image
  // always fills the band it was made for.
  const int16_t largeur = static_cast<int16_t>(std::max<int>(CStringWidth(gAffJ.bandeau.c_str()) + 32, band.right - band.left));
  PortRecord* image = NewOffscreenPort(largeur, 12, 32, 1);
  // On failure `image` stays null and `largeurImage` 0; callers test for this and the next drawing
  // tries again.
  if (image == nullptr) return;
  GrafPtr garde = nullptr;
  GetPort(&garde);
  SetPort(image);
  const Rect tout{0, 0, 12, largeur};
  PaletteForeColor(252);
  PaintRect(&tout);
  TextFont(police);
  TextSize(9);
  PaletteForeColor(249);
  MoveToDrawCString(32, 10, gAffJ.bandeau.c_str());
  // The caller's port comes back before the image is recorded, since callers go on drawing in it.
  SetPort(garde);
  gAffJ.image = image;
  gAffJ.largeurImage = largeur;
}

// The band shows the offscreen from the scroll offset on, wrapping to its start.
void DessineBandeauJuke(const Rect& item) {
  if (gAffJ.bandeau.empty()) return;
  const Rect b = BandeBandeauJuke(item);
  if (gAffJ.image == nullptr) DessineImageBandeauJuke(b);
  if (gAffJ.image == nullptr || gAffJ.largeurImage <= 0) return;
  int16_t x = b.left;
  // The remainder keeps the start inside the image even when it was remade with another width
  // while the offset stayed.
  int16_t depuis = static_cast<int16_t>(gAffJ.decalage % gAffJ.largeurImage);
  // Each turn copies up to the image's end or the band's end, whichever comes first. With an image
  // of 332, an offset of 300 and a band of 200, it copies 32 columns from 300, then 168 from
  // column 0.
  while (x < b.right) {
    const int16_t n = static_cast<int16_t>(std::min<int>(gAffJ.largeurImage - depuis, b.right - x));
    const Rect source{0, depuis, 12, static_cast<int16_t>(depuis + n)};
    const Rect cible{b.top, x, b.bottom, static_cast<int16_t>(x + n)};
    CopieImage(gAffJ.image, &source, &cible, false);
    x = static_cast<int16_t>(x + n);
    depuis = 0;
  }
}

}  // namespace

void PrepareBandeauJukebox() {
  DocumentPartition* doc = GetDocumentJoueJukebox();
  const JukeboxList* list = GetListeJukebox();
  const JukeboxEntry* e = EntreeJukebox(list, list->selected);
  // Stored even when no banner results, so that EtapeAfficheurJukebox sees no change at its next
  // step and doesn't prepare it again.
  gAffJ.docBandeau = doc;
  gAffJ.decalage = 0;
  gAffJ.bandeau = doc != nullptr && e != nullptr ? TexteBandeauJuke(*e) : "";
  // Drawn again into its offscreen at the next drawing of the display.
  LibereImageBandeauJuke();
}

// Repaints only the small time box, leaving the frame, name and banner alone. Its box, colours and
// size must match those in DessineAfficheurJukebox. It does nothing during a countdown, whose
// number uses the same place.
void DessineTempsJukebox() {
  DialogPtr d = GetFenetreJukebox();
  if (d == nullptr || !IsItemVisible(d, kItemJukeAfficheur) || GetDecompteJukebox() >= 0) return;
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, kItemJukeAfficheur, &r);
  const int16_t mx = static_cast<int16_t>((r.left + r.right) / 2);
  const Rect temps{static_cast<int16_t>(r.top + 16), static_cast<int16_t>(mx - 20), static_cast<int16_t>(r.top + 31),
                   static_cast<int16_t>(mx + 20)};
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  // The old digits are painted over first, as the new text doesn't erase what lies under it.
  PaletteForeColor(252);
  PaintRect(&temps);
  PaletteForeColor(245);
  TextSize(10);
  const JukeboxList* list = GetListeJukebox();
  const JukeboxEntry* e = EntreeJukebox(list, list->selected);
  // Elapsed time while a document plays, otherwise the selected entry's duration, otherwise -1 for
  // dashes.
  const int32_t secondes = GetDocumentJoueJukebox() != nullptr ? SecondesJoueesJuke() : e != nullptr ? e->duration : -1;
  CentreTexteJuke(TempsJuke(secondes).c_str(), temps);
  RestaurePoliceInterface(&police);
}

void DefileBandeauJukebox() {
  DialogPtr d = GetFenetreJukebox();
  if (d == nullptr || gAffJ.bandeau.empty() || !IsItemVisible(d, kItemJukeAfficheur)) return;
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, kItemJukeAfficheur, &r);
  // The image has to exist before the offset advances: with a width of 0 the remainder below would
  // send the scroll back to 0.
  if (gAffJ.image == nullptr) DessineImageBandeauJuke(BandeBandeauJuke(r));
  // The maximum with 1 avoids a division by zero when the image could not be made.
  gAffJ.decalage = static_cast<int16_t>((gAffJ.decalage + 1) % std::max<int16_t>(1, gAffJ.largeurImage));
  DessineBandeauJuke(r);
}

// Returns the countdown number alone, or a name and a time parted by a newline, which
// DessineAfficheurJukebox splits again. With no selected entry the text is empty. A stopped entry
// titled "Aria" in "a.mid" lasting 185 seconds gives "Aria (a.mid)" and "03:05".
std::string TexteAfficheurJukebox() {
  const int32_t reste = GetDecompteJukebox();
  if (reste >= 0) return std::to_string(reste);
  const JukeboxList* list = GetListeJukebox();
  const JukeboxEntry* e = EntreeJukebox(list, list->selected);
  if (e == nullptr) return "";
  std::string t;
  if (GetDocumentJoueJukebox() != nullptr) {
    t = NomEntreeJuke(*e) + "\n" + TempsJuke(SecondesJoueesJuke());
  } else {
    t = e->title[0] ? std::string(e->title) + " (" + NomEntreeJuke(*e) + ")" : NomEntreeJuke(*e);
    t += "\n" + TempsJuke(e->duration);
  }
  return t;
}

void DessineAfficheurJukebox(DialogPtr d, int16_t item) {
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  PaletteForeColor(252);
  PaintRoundRect(&r, 12, 12);
  PaletteForeColor(250);
  FrameRoundRect(&r, 12, 12);
  const std::string texte = TexteAfficheurJukebox();
  // A countdown takes the whole display: the name and banner are skipped, and this early exit must
  // restore the font itself.
  if (GetDecompteJukebox() >= 0) {
    const int16_t mx = static_cast<int16_t>((r.left + r.right) / 2);
    const Rect boite{static_cast<int16_t>(r.top + 16), static_cast<int16_t>(mx - 20), static_cast<int16_t>(r.top + 27),
                     static_cast<int16_t>(mx + 20)};
    PaletteForeColor(245);
    TextSize(10);
    CentreTexteJuke(texte.c_str(), boite);
    RestaurePoliceInterface(&police);
    return;
  }
  // Without a newline `nl` is npos, so the whole text becomes the name line and no time is drawn.
  const size_t nl = texte.find('\n');
  Rect ligne{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 6), static_cast<int16_t>(r.top + 16),
             static_cast<int16_t>(r.right - 6)};
  PaletteForeColor(246);
  TextSize(10);
  DessineTexteAjuste(0, texte.substr(0, nl).c_str(), &ligne, true);
  if (nl != std::string::npos) {
    const int16_t mx = static_cast<int16_t>((r.left + r.right) / 2);
    const Rect temps{static_cast<int16_t>(r.top + 16), static_cast<int16_t>(mx - 20), static_cast<int16_t>(r.top + 31),
                     static_cast<int16_t>(mx + 20)};
    PaletteForeColor(245);
    CentreTexteJuke(texte.c_str() + nl + 1, temps);
  }
  DessineBandeauJuke(r);
  RestaurePoliceInterface(&police);
}

std::string TexteTotauxJukebox() {
  const JukeboxList* list = GetListeJukebox();
  char duree[96], edition[96], nombre[32], unite[32];
  // A negative total is raised to 0 first, because the unsigned cast would turn it into a huge
  // duration.
  FormatDuration(static_cast<uint32_t>(std::max<int32_t>(0, list->totalDuration)), duree, sizeof duree);
  std::string t = std::string(GetChaineJukebox(3)) + " " + duree;
  if (list->totalEditingTime != 0) {
    FormatDuration(static_cast<uint32_t>(list->totalEditingTime), edition, sizeof edition);
    t += std::string(" (") + edition + ")";
  }
  FormatByteSize(nombre, sizeof nombre, unite, sizeof unite, static_cast<float>(list->totalSize));
  // A blank between the number and its unit; an empty total has no unit.
  return t + "\n" + GetChaineJukebox(4) + " " + nombre + (unite[0] != 0 ? " " : "") + unite;
}

void DessineTotauxJukebox(DialogPtr d, int16_t item) {
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  ForeColorRGB24(0x303020);
  PaintRect(&r);
  const std::string t = TexteTotauxJukebox();
  const size_t nl = t.find('\n');
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  ForeColorRGB24(0xE0E0C0);
  TextSize(9);
  // The middle splits the item into two halves, one for each line of the totals text.
  const int16_t mi = static_cast<int16_t>((r.top + r.bottom) / 2);
  CentreTexteJuke(t.substr(0, nl).c_str(), Rect{r.top, r.left, mi, r.right});
  if (nl != std::string::npos) CentreTexteJuke(t.c_str() + nl + 1, Rect{mi, r.left, r.bottom, r.right});
  RestaurePoliceInterface(&police);
}

void MetAJourTotauxFenetreJukebox() {
  JukeboxList* list = GetListeJukebox();
  // The totals are computed before the window test, so they are right even with no window open,
  // and before the drawing below that reads them.
  MetAJourTotauxJukebox(list);
  DialogPtr d = GetFenetreJukebox();
  if (d == nullptr) return;
  const bool entrees = list->count > 0;
  ActiveItem(d, kItemJukePrecedent, entrees);
  ActiveItem(d, kItemJukeSuivant, entrees);
  // Removing needs a selected entry; the other three buttons need only a list that isn't empty.
  ActiveItem(d, kItemJukeRetire, entrees && list->selected >= 0);
  ActiveItem(d, kItemJukeJoue, entrees);
  // Drawn at once: a long add or refresh handles no update event until it ends.
  if (IsItemVisible(d, kItemJukeTotaux) && IsWindowVisible(&d->window)) DessineTotauxJukebox(d, kItemJukeTotaux);
  InvalItem(d, kItemJukeEntete);
  InvalItem(d, kItemJukeJoue);
}

// Places the items from the window's current size and keeps the window open. It can be called
// again after each change of size or of the score view. Showing a range comes first and the hiding
// of single items after it, so this order must be kept.
void DisposeJukebox() {
  DialogPtr d = GetFenetreJukebox();
  if (d == nullptr) return;
  // The banner is made again for the display's new width.
  LibereImageBandeauJuke();
  const JukeboxList* list = GetListeJukebox();
  Rect contenu{};
  GetWindowContentBounds(&d->window, &contenu);
  const int16_t W = static_cast<int16_t>(contenu.right - contenu.left);
  const int16_t H = static_cast<int16_t>(contenu.bottom - contenu.top);
  const bool vue = list->scoreViewShown != 0;
  // `L` is the width of the list part: the whole window without the score view, otherwise the
  // stored width held between the folded width and the window's. A stored 400 in a window of 1000
  // leaves 400 to 1000 to the view.
  const int16_t L = vue ? std::clamp<int16_t>(list->listWidth, kLargeurListeRepliee, W) : W;
  PlaceJ(d, kItemJukeFond, Rect{0, 0, H, W});
  // Shows or hides the whole range at once; the tests further down then hide what doesn't fit.
  MontreItemsPlage(d, W > 32, 1, 19);
  const bool compact = H < 135;
  const bool large = L >= 300;
  // The list part: header, rows, scroll bar and the buttons under it.
  PlaceJ(d, kItemJukeEntete, Rect{56, 0, 74, L});
  // With H = 400 the rows run from 74 to 324, the scroll bar to 340, and the buttons start at 348.
  // The lower bound of 90 leaves at least one row of 16 pixels in a very low window.
  PlaceJ(d, kItemJukeListe, Rect{74, 0, static_cast<int16_t>(std::max(90, H - 76)), L});
  PlaceAscenseurHJuke(Rect{static_cast<int16_t>(std::max(90, H - 76)), 0, static_cast<int16_t>(std::max(106, H - 60)), L});
  const int16_t yb = static_cast<int16_t>(H - 52);
  // Five buttons 24 wide at steps of 28, from 8 to 32 up to 120 to 144. Their item numbers must
  // follow each other from kItemJukeNouvelle.
  for (int16_t i = 0; i < 5; ++i)
    PlaceJ(d, static_cast<int16_t>(kItemJukeNouvelle + i), Rect{yb, static_cast<int16_t>(8 + 28 * i), static_cast<int16_t>(yb + 24), static_cast<int16_t>(32 + 28 * i)});
  PlaceJ(d, kItemJukeCompact, Rect{static_cast<int16_t>(yb + 2), static_cast<int16_t>(L - 32), static_cast<int16_t>(yb + 18), static_cast<int16_t>(L - 16)});
  PlaceJ(d, kItemJukeMenuListe, Rect{yb, static_cast<int16_t>(L - 100), static_cast<int16_t>(yb + 20), static_cast<int16_t>(L - 38)});
  PlaceJ(d, kItemJukeOptions, Rect{yb, static_cast<int16_t>(L - 170), static_cast<int16_t>(yb + 20), static_cast<int16_t>(L - 104)});
  // Relies on the items from kItemJukeEntete to kItemJukeTotaux being numbered in a row; the
  // scroll bar is hidden by its own call.
  if (compact && W > 32) {
    MontreItemsPlage(d, false, kItemJukeEntete, kItemJukeTotaux);
    MontreItem(d, kItemJukeAscenseurH, false);
  }
  // The display and the search field need a list part of 300 pixels.
  PlaceJ(d, kItemJukeAfficheur, Rect{4, 120, 50, static_cast<int16_t>(L - 136)});
  // At L = 300 the display spans 120 to 164 and this field 172 to 292; a narrower list part would
  // soon leave the display no width.
  PlaceJ(d, kItemJukeRecherche, Rect{12, static_cast<int16_t>(L - 128), 42, static_cast<int16_t>(L - 8)});
  if (!large || W <= 32) {
    MontreItem(d, kItemJukeAfficheur, false);
    MontreItem(d, kItemJukeRecherche, false);
  }
  const int16_t mx = static_cast<int16_t>(L / 2);
  PlaceJ(d, kItemJukeTotaux, Rect{static_cast<int16_t>(H - 28), static_cast<int16_t>(mx - 100), static_cast<int16_t>(H - 8), static_cast<int16_t>(mx + 100)});
  if (compact && !large)
    PlaceJ(d, kItemJukeAide, Rect{4, static_cast<int16_t>(W - 20), 20, static_cast<int16_t>(W - 4)});
  else
    PlaceJ(d, kItemJukeAide, Rect{static_cast<int16_t>(H - 20), 4, static_cast<int16_t>(H - 4), 20});
  PlaceJ(d, kItemJukePoignee, Rect{static_cast<int16_t>(H - 8), static_cast<int16_t>(W - 8), H, W});
  // The grip and the separator share the bottom right corner, so at most one of them is shown.
  MontreItem(d, kItemJukePoignee, !vue && W > 32);
  PlaceJ(d, kItemJukeSeparateur, Rect{static_cast<int16_t>(H - 16), static_cast<int16_t>(W - 16), H, W});
  MontreItem(d, kItemJukeSeparateur, vue);
  PlaceJ(d, kItemJukeVuePartition, Rect{0, L, H, W});
  MontreItem(d, kItemJukeVuePartition, vue);
  // Comes after the item has been placed, since the player area is taken from it.
  if (vue) SetPlayerAreaFromItem(d, kItemJukeVuePartition);
  SetHauteurLigneJuke(16);
  // Builds the text again and restarts the scroll at 0; the image follows at the next drawing.
  PrepareBandeauJukebox();
  InvalItem(d, kItemJukeFond);
}

// Meant to be called repeatedly: each call compares the current state with what was last seen and
// does only what is due.
void EtapeAfficheurJukebox() {
  DialogPtr d = GetFenetreJukebox();
  if (d == nullptr) return;
  const uint32_t maintenant = TickCount();
  if (GetDocumentJoueJukebox() != gAffJ.docBandeau) {
    PrepareBandeauJukebox();
    InvalItem(d, kItemJukeAfficheur);
    InvalItem(d, kItemJukeJoue);
  }
  const int32_t decompte = GetDecompteJukebox();
  // The value is stored at once, so each change of the countdown causes one redraw.
  if (decompte != gAffJ.dernierDecompte) {
    gAffJ.dernierDecompte = decompte;
    InvalItem(d, kItemJukeAfficheur);
  }
  // The signed difference stays right when the tick count wraps: at 0xFFFFFFF0 with a due time of
  // 5 it is -21, so not yet due.
  if (GetDocumentJoueJukebox() != nullptr && static_cast<int32_t>(maintenant - gAffJ.prochainTemps) >= 0) {
    gAffJ.prochainTemps = maintenant + 60;
    DessineTempsJukebox();
  }
  if (static_cast<int32_t>(maintenant - gAffJ.prochainPas) >= 0) {
    // Counted from now and not from the missed due time, so a late call scrolls one pixel and
    // doesn't catch up in a burst.
    gAffJ.prochainPas = maintenant + 3;
    DefileBandeauJukebox();
  }
}
