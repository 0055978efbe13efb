/*
 * Runs one window with two modes: a list of tutorial videos grouped by language and section, and a
 * player for the chosen video. Clicks and keys enter through ClicContenuTutoriels and
 * ToucheTutoriels and are routed by gTuto.lecteur, while IdleTutoriels advances the movie or
 * starts a delayed search. The functions share gTuto, and a list row holds only a record number as
 * text, so RemplitListeTuto must run again after records or filters change. JoueRecordTuto enters
 * player mode and ModeListeTuto leaves it, freeing the film. OuvreFenetreTutoriels has to succeed
 * before the rest has an effect, and FermeFenetreTutoriels saves the settings and releases the
 * index.
 */
#include "player/FenetreTutoriels.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/files/JeuAuxiliaire.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/playback/Playback.h"
#include "engine/prefs/Interruption.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "player/FilmTutoriel.h"
#include "player/IndexTutoriels.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kHauteurLigneTuto = 48;
constexpr int16_t kMessageTelechargeVideo = 512;
constexpr int16_t kMessageTelechargeTout = 513;
constexpr int16_t kMessageTitreTutoriels = 514;
constexpr int32_t kTailleRechercheTuto = 16;  // 15 bytes and the zero

// A null dialog means the window is closed, and most entry points test that first. Assigning a
// fresh value resets it but frees nothing, so the window and film must be released beforehand.
struct EtatTutoriels {
  DialogPtr dialog = nullptr;
  ListHandle list = nullptr;
  uint8_t lecteur = 0;  // 1 player mode
  // Row selected when a video was started, so that ModeListeTuto can select it again on return; -1
  // means none.
  int16_t ligneGardee = -1;
  uint8_t fondTheme = 1;
  char recherche[kTailleRechercheTuto] = {};
  // Tick count at which the typed text is searched. 0 means no search is pending, and 1 is a time
  // already past, which makes the next idle pass search at once.
  uint32_t echeance = 0;
  int16_t nbImages = 0;
  // Frame the slider last showed. IdleTutoriels compares it with the current frame to redraw only
  // on a change, and -1 matches no frame.
  int16_t imageDessinee = -1;
  // While this is zero or less, DessineProgressionTutoriel draws nothing and so never divides by
  // it.
  int32_t maxProgression = 0;
  // Owned by this state: allocated in JoueRecordTuto and deleted in LibereFilmTuto.
  TutorialMovie* film = nullptr;
};
EtatTutoriels gTuto;

// The player is reset and the frames are disposed while the object still exists, and the delete
// comes last. Clearing the pointer makes a second call harmless.
void LibereFilmTuto() {
  if (gTuto.film == nullptr) return;
  ResetMoviePlayer(gTuto.film);
  DisposeMovieFrames(gTuto.film);
  delete gTuto.film;
  gTuto.film = nullptr;
}

// The window is closed first because closing still reads the dialog, the list and the mode. That
// path frees the film only in player mode, hence the separate release before the state is
// overwritten.
[[maybe_unused]] const bool kResetFenetreTutoriels = RegisterStateReset(StateLayer::kUpper, [] {
  if (gTuto.dialog != nullptr) FermeFenetreTutoriels();
  LibereFilmTuto();
  gTuto = EtatTutoriels{};
});

// Makes the dialog's port current for one scope and restores the previous one in the destructor,
// so early returns in the drawing code need no cleanup of their own.
struct PortTuto {
  PortRecord* saved;
  explicit PortTuto(DialogPtr d) : saved(CurrentPort()) { SetPort(&d->window.port); }
  ~PortTuto() { SetPort(saved); }
};

void CouleurTuto(uint16_t r, uint16_t g, uint16_t b) {
  RGBColor c{r, g, b};
  RGBForeColor(&c);
}

// Gives an empty rectangle when the window is closed.
Rect RectItemTuto(int16_t item) {
  Rect r{};
  if (gTuto.dialog != nullptr) GetItemRect(gTuto.dialog, item, &r);
  return r;
}

// A checked format of "%d" conversions (flags and width allowed) filled with the values.
std::string FormateNombresTuto(const char* format, const int32_t* values, int32_t count) {
  std::string out;
  int32_t k = 0;
  for (const char* c = format; *c != 0; ++c) {
    if (*c != '%') {
      out += *c;
      continue;
    }
    // Both percent signs are consumed and one is written.
    if (c[1] == '%') {
      out += '%';
      ++c;
      continue;
    }
    // The flag is only noted here. The digit loop then reads the same 0 as a leading digit, so
    // "%02d" gives zero = true and largeur = 2.
    const bool zero = c[1] == '0';
    int largeur = 0;
    const char* p = c + 1;
    while (*p >= '0' && *p <= '9') largeur = largeur * 10 + (*p++ - '0');
    // Any other conversion stops the formatting, and the text built so far is returned.
    if (*p != 'd') break;
    char n[32];
    // A format with more conversions than values prints 0 for the extra ones instead of reading
    // past the array. The width is capped at 20 below, so a number fits in the 32 bytes.
    const int v = k < count ? static_cast<int>(values[k++]) : 0;
    if (zero)
      std::snprintf(n, sizeof n, "%0*d", std::min(largeur, 20), v);
    else
      std::snprintf(n, sizeof n, "%*d", std::min(largeur, 20), v);
    out += n;
    c = p;
  }
  // With the values 12, 1 and 5, "videos: %d, time: %dh%02d" becomes "videos: 12, time: 1h05".
  return out;
}

bool EstLangueListee(const TutorielRecord* r) { return MultiLangue || r->language == LangueProgramme; }

// ---- The list

void DessineTexteTuto(const char* macRoman, int16_t x, const Rect& row, int16_t size) {
  int32_t n = 0;
  // The terminator counted, so that the result ends in one.
  char* utf = TextToUTF8(macRoman, 0, static_cast<int32_t>(std::strlen(macRoman) + 1), &n);
  TextSize(size);
  const Rect r{row.top, x, row.bottom, static_cast<int16_t>(row.right - 4)};
  // Sets the baseline a third of the text size below the row's middle. For a row from 0 to 48 and
  // size 24, base is 32 and the text box runs from 8 to 44.
  const int16_t base = static_cast<int16_t>((row.top + row.bottom) / 2 + size / 3);
  Rect texte = r;
  texte.top = static_cast<int16_t>(base - size);
  texte.bottom = static_cast<int16_t>(base + size / 2);
  // If the conversion gives null, the unconverted bytes are drawn so that the row still shows
  // something.
  DessineTexteAjuste(0, utf ? utf : macRoman, &texte, true);
  if (utf) ReleaseConvertedString(utf);
  // The port's text size is put back to 10, because the callers use several sizes in the same
  // port.
  TextSize(10);
}

void IconeTuto(int16_t id, int16_t left, const Rect& row, int16_t size) {
  // Centres the icon vertically: in a row 48 high, a 12 pixel icon starts 18 pixels below the top.
  const int16_t top = static_cast<int16_t>((row.top + row.bottom - size) / 2);
  const Rect r{top, left, static_cast<int16_t>(top + size), static_cast<int16_t>(left + size)};
  DessinePicture(&r, id, true);
}

// List callback that paints one row from its record. Highlighting uses the same path as drawing,
// since the whole row is repainted with the right background; other messages are ignored.
void DessineLigneTuto(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t, ListHandle list) {
  if (message != kListDraw && message != kListHilite) return;
  // The row number is in the low 16 bits of the cell.
  const int16_t row = static_cast<int16_t>(cell & 0xFFFF);
  char texte[32] = "";
  GetListeLigneTexte(list, row, texte);
  const TutorielRecord* r = Tutoriel(static_cast<int32_t>(std::atoi(texte)));
  if (r == nullptr) return;
  const Rect& l = *rect;
  // Language and section rows return before the selected flag is looked at, so they look the same
  // whether selected or not.
  if (r->kind == kTutorielLangue) {
    CouleurTuto(0xFFFF, 0xFFFF, 0xFFFF);
    PaintRect(rect);
    CouleurTuto(0, 0, 0);
    IconeTuto(r->open ? 358 : 357, static_cast<int16_t>(l.left + 8), l, 12);
    IconeTuto(static_cast<int16_t>(400 + r->language), static_cast<int16_t>(l.left + 24), l, 32);
    DessineTexteTuto(r->title, static_cast<int16_t>(l.left + 64), l, 24);
    return;
  }
  if (r->kind == kTutorielSection) {
    CouleurTuto(0xF0F0, 0xF0F0, 0xF0F0);
    PaintRect(rect);
    CouleurTuto(0, 0, 0);
    IconeTuto(r->open ? 358 : 357, static_cast<int16_t>(l.left + 16), l, 12);
    DessineTexteTuto(r->title, static_cast<int16_t>(l.left + 64), l, 20);
    return;
  }
  if (selected) {
    RGBColor fond{};
    GetListHiliteColor(&fond);
    RGBForeColor(&fond);
  } else {
    CouleurTuto(0xFFFF, 0xFFFF, 0xFFFF);
  }
  PaintRect(rect);
  CouleurTuto(0, 0, 0);
  // The columns start at fixed offsets from the left edge: 16 downloaded, 44 seen, 92 label, 177
  // level, 233 minutes and 285 title. Changing one step moves all the columns after it.
  int16_t x = static_cast<int16_t>(l.left + 16);
  IconeTuto(r->downloaded ? 1112 : 1111, x, l, 16);
  x = static_cast<int16_t>(x + 16 + 12);
  IconeTuto(r->seen ? 1110 : 1109, x, l, 16);
  x = static_cast<int16_t>(x + 16 + 32);
  DessineTexteTuto(r->label, x, Rect{l.top, x, l.bottom, static_cast<int16_t>(x + 80)}, 12);
  x = static_cast<int16_t>(x + 85);
  // Level marks are 13 pixels apart in a column 56 wide, which has room for four.
  for (int16_t s = 0; s < r->level; ++s) IconeTuto(82, static_cast<int16_t>(x + 13 * s), l, 12);
  x = static_cast<int16_t>(x + 56);
  char minutes[16];
  std::snprintf(minutes, sizeof minutes, "%d mn", r->minutes);
  DessineTexteTuto(minutes, x, Rect{l.top, x, l.bottom, static_cast<int16_t>(x + 48)}, 12);
  x = static_cast<int16_t>(x + 52);
  DessineTexteTuto(r->title, x, l, 12);
}

void DessineZoneTuto(DialogPtr d, int16_t item) {
  PortTuto port(d);
  if (gTuto.lecteur) {
    Rect r{};
    GetItemRect(d, item, &r);
    FrameRect(&r);
    // The film area is inset by one pixel so that frames do not paint over the border;
    // JoueRecordTuto sets film->area with the same inset.
    if (gTuto.film != nullptr) {
      InsetRect(&r, 1, 1);
      DrawMovieInRect(gTuto.film, r);
    }
    return;
  }
  if (gTuto.list != nullptr) DessineListe(d, gTuto.list);
}

// Fills the list from the records with the filters; the title tells the count and time.
void RemplitListeTuto() {
  DialogPtr d = gTuto.dialog;
  if (d == nullptr || gTuto.list == nullptr) return;
  Rect visibles{};
  GetListVisibleCells(gTuto.list, &visibles);
  // Drawing is off while rows are removed and added, so the intermediate states do not appear. It
  // is turned on again at the end, which also undoes the switch-off made by JoueRecordTuto.
  LSetDrawingMode(false, gTuto.list);
  const int16_t avant = NbLignesListe(gTuto.list);
  if (avant > 0) LDelRow(avant, 0, gTuto.list);
  int32_t nbVideos = 0, minutes = 0;
  // sectionOuverte starts true, and is set true again at each language, so that videos placed
  // directly under a language, before any section, are shown.
  bool langueOuverte = false, sectionOuverte = true;
  // A section row is held back here until one of its videos passes the filters. A section with
  // nothing to show therefore gets no row.
  int32_t sectionEnAttente = -1;
  for (int32_t i = 0; i < NbTutoriels(); ++i) {
    TutorielRecord* r = Tutoriel(i);
    r->listed = 0;
    if (!EstLangueListee(r)) continue;
    char texte[16];
    std::snprintf(texte, sizeof texte, "%d", static_cast<int>(i));
    if (r->kind == kTutorielLangue) {
      AjouteListeLigne(gTuto.list, texte);
      langueOuverte = r->open != 0;
      sectionEnAttente = -1;
      sectionOuverte = true;
    } else if (r->kind == kTutorielSection) {
      // Sections of a closed language are skipped, so none of them can be left pending.
      if (langueOuverte) {
        sectionEnAttente = i;
        sectionOuverte = r->open != 0;
      }
    } else {
      // Counted before the unseen filter, so the totals in the title cover seen videos too and do
      // not change when that filter is toggled.
      ++nbVideos;
      minutes += r->minutes;
      if (SeulementNonVus && r->seen) continue;
      // Marks a video that passes the filters, even if its language or section is folded and it
      // gets no row.
      r->listed = 1;
      if (!langueOuverte) continue;
      // This comes before the sectionOuverte test so that a folded section still gets its own row,
      // which is what the user clicks to unfold it.
      if (sectionEnAttente >= 0) {
        char s[16];
        std::snprintf(s, sizeof s, "%d", static_cast<int>(sectionEnAttente));
        AjouteListeLigne(gTuto.list, s);
        sectionEnAttente = -1;
      }
      if (sectionOuverte) AjouteListeLigne(gTuto.list, texte);
    }
  }
  // For example, 125 minutes become 2 and 5, shown as 2h05.
  const int32_t valeurs[3] = {nbVideos, minutes / 60, minutes % 60};
  SetWTitle(&d->window,
            FormateNombresTuto(FormatMessage(kMessageTitreTutoriels, "ddd", "Video tutorials (videos: %d, time: %dh%02d)"), valeurs, 3)
                .c_str());
  const int16_t n = NbLignesListe(gTuto.list);
  Rect now{};
  GetListVisibleCells(gTuto.list, &now);
  // Keeps the previous top row, limited to the last row left. If row 10 was on top and 6 rows
  // remain, haut is 5, and LScroll gets the difference from the present top.
  const int16_t haut = std::min<int16_t>(visibles.top, static_cast<int16_t>(std::max(0, n - 1)));
  if (haut != now.top) LScroll(0, static_cast<int16_t>(haut - now.top), gTuto.list);
  LSetDrawingMode(true, gTuto.list);
  InvalItem(d, kItemTutoZone);
}

// Looks through the rows for the one holding this record; -1 if it is folded away or filtered out.
int16_t LigneDuRecord(int32_t record) {
  for (int16_t row = 0; row < NbLignesTutoriels(); ++row)
    if (RecordLigneTutoriels(row) == record) return row;
  return -1;
}

void SelectionneRecord(int32_t record) {
  // Opening every earlier record also opens the language and section that precede this one, so
  // folding cannot hide it. Its row can still be missing because of the filters, and then nothing
  // is selected here.
  for (int32_t j = 0; j < record; ++j) Tutoriel(j)->open = 1;
  RemplitListeTuto();
  const int16_t row = LigneDuRecord(record);
  if (row >= 0) SetListeSelection(gTuto.list, row);
}

// ---- Buttons, slider, search field

bool BoutonAllume(int16_t item) {
  TutorialMovie* m = gTuto.film;
  if (item == kItemTutoJouer) return gTuto.lecteur && m != nullptr && !IsMoviePaused(m) && !IsMovieEnded(m);
  if (item == kItemTutoPause) return gTuto.lecteur && m != nullptr && IsMoviePaused(m);
  if (item == kItemTutoLangues) return MultiLangue != 0;
  if (item == kItemTutoNonVus) return SeulementNonVus != 0;
  return false;
}

int16_t PictureBoutonTuto(int16_t item) {
  // Indexed by the distance from kItemTutoDebut, so the order must follow the item numbers up to
  // kItemTutoNonVus. Adding or moving a button means changing this table too.
  static constexpr int16_t kPictures[] = {1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1113, 1110};
  return item >= kItemTutoDebut && item <= kItemTutoNonVus ? kPictures[item - kItemTutoDebut] : 0;
}

void DessineBoutonTuto(DialogPtr d, int16_t item) {
  PortTuto port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  int16_t fond = IsItemActif(d, item) ? 1115 : 1114;
  // The score button's background depends on whether the frame now shown has a score overlay, not
  // on the item's own state. IdleTutoriels redraws it for that reason when the frame changes.
  if (item == kItemTutoPartition) {
    MovieFrame* f = gTuto.film ? MovieFrameAt(gTuto.film, GetShownFrameIndex(gTuto.film)) : nullptr;
    fond = f != nullptr && HasScoreOverlay(f) ? 1115 : 1114;
  }
  // Tested last so that the lit background wins over the two others.
  if (BoutonAllume(item)) fond = 1116;
  DessinePicture(&r, fond, true);
  DessinePicture(&r, PictureBoutonTuto(item), true);
}

void DessineCurseurTemps(DialogPtr d, int16_t item) {
  PortTuto port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  CouleurTuto(0, 0, 0);
  FrameRect(&r);
  InsetRect(&r, 1, 1);
  const int16_t n = gTuto.film ? CountMovieFrames(gTuto.film) : 0;
  if (n <= 0) {
    CouleurTuto(0x8000, 0x8000, 0x8000);
    PaintRect(&r);
    CouleurTuto(0, 0, 0);
    return;
  }
  const int32_t w = r.right - r.left;
  // A negative index is drawn as the first frame.
  const int16_t courante = std::max<int16_t>(0, GetShownFrameIndex(gTuto.film));
  // The thumb is as wide as one frame's share of the bar, with a minimum of 33 pixels. With w =
  // 640 and 10 frames, it is 64 wide and frame 3 starts at 192. With 100 frames the share is only
  // 6, so the width is 33, the travel is 608 and frame 99 starts at 601.
  int32_t large = w / n, gauche = 0;
  if (large >= 32) {
    gauche = courante * w / n;
  } else {
    large = 33;
    gauche = courante * (w - 32) / n;
  }
  CouleurTuto(0xE000, 0xE000, 0xFFFF);
  PaintRect(&r);
  Rect pouce{r.top, static_cast<int16_t>(r.left + gauche), r.bottom,
             static_cast<int16_t>(std::min<int32_t>(r.left + gauche + large, r.right))};
  CouleurTuto(0x9900, 0xCC00, 0xFFFF);
  PaintRect(&pouce);
  // The dark line along the bottom and right and the light one along the left and top give the
  // thumb a raised look.
  CouleurTuto(0x3300, 0x3300, 0x9900);
  MoveTo(pouce.left, static_cast<int16_t>(pouce.bottom - 1));
  LineTo(static_cast<int16_t>(pouce.right - 1), static_cast<int16_t>(pouce.bottom - 1));
  LineTo(static_cast<int16_t>(pouce.right - 1), pouce.top);
  CouleurTuto(0xCC00, 0xCC00, 0xCC00);
  MoveTo(pouce.left, static_cast<int16_t>(pouce.bottom - 2));
  LineTo(pouce.left, pouce.top);
  LineTo(static_cast<int16_t>(pouce.right - 2), pouce.top);
  CouleurTuto(0, 0, 0);
  FrameRect(&pouce);
  gTuto.imageDessinee = courante;
}

void DessineChampRecherche(DialogPtr d, int16_t item) {
  PortTuto port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  CouleurTuto(0xFFFF, 0xFFFF, 0xFFFF);
  PaintRect(&r);
  CouleurTuto(0x8000, 0x8000, 0x8000);
  FrameRect(&r);
  CouleurTuto(0, 0, 0);
  InsetRect(&r, 3, 1);
  // The field is drawn in the interface font, and the previous font is restored afterwards.
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  DessineTexteCoupe(gTuto.recherche, &r);
  RestaurePoliceInterface(&police);
}

void DessineItemTuto(int16_t item) {
  // Hidden items are skipped, so callers can pass whole ranges of items in either mode.
  if (gTuto.dialog == nullptr || !IsItemVisible(gTuto.dialog, item)) return;
  if (item == kItemTutoCurseur) {
    DessineCurseurTemps(gTuto.dialog, item);
  } else if (item == kItemTutoRecherche) {
    DessineChampRecherche(gTuto.dialog, item);
  } else if (item >= kItemTutoDebut && item <= kItemTutoNonVus) {
    DessineBoutonTuto(gTuto.dialog, item);
  }
}

// The visible buttons in one row centred under the movie area.
void PlaceBoutonsTuto(int16_t remonte) {
  DialogPtr d = gTuto.dialog;
  const Rect zone = RectItemTuto(kItemTutoZone);
  int16_t n = 0;
  for (int16_t i = kItemTutoDebut; i <= kItemTutoNonVus; ++i) n = static_cast<int16_t>(n + (IsItemVisible(d, i) ? 1 : 0));
  // Buttons are 32 wide and 48 apart, so n of them take 48n - 16 pixels, half of which is 24n - 8.
  // Five buttons start 112 pixels left of the centre.
  int16_t x = static_cast<int16_t>(zone.left + (zone.right - zone.left) / 2 - 24 * n + 8);
  const int16_t y = static_cast<int16_t>(zone.bottom + 32 - remonte);
  for (int16_t i = kItemTutoDebut; i <= kItemTutoNonVus; ++i) {
    if (!IsItemVisible(d, i)) continue;
    const Rect r{y, x, static_cast<int16_t>(y + 32), static_cast<int16_t>(x + 32)};
    SetRectItem(d, i, &r);
    x = static_cast<int16_t>(x + 48);
  }
}

int16_t RemonteeListe() {
  Rect ecran{};
  RectEcranPrincipalUtile(&ecran);
  // On a screen with 600 usable lines or fewer, the buttons are raised by 24 pixels instead of 8.
  return ecran.bottom - ecran.top <= 600 ? 24 : 8;
}

void DessineToutTuto() {
  DialogPtr d = gTuto.dialog;
  if (d == nullptr) return;
  PortTuto port(d);
  Rect tout{};
  GetWindowContentBounds(&d->window, &tout);
  // Moves the bounds to a 0,0 origin, because item rectangles are in the window's own coordinates.
  OffsetRect(&tout, static_cast<int16_t>(-tout.left), static_cast<int16_t>(-tout.top));
  // The background item is fitted to the whole content area at each full redraw, so it follows the
  // window's size.
  SetRectItem(d, kItemTutoFond, &tout);
  EraseRect(&tout);
  RgnHandle visible = GetPortVisibleRegionCopy(&d->window.port);
  UpdateDialog(d, visible);
  // The region is a copy and has to be disposed of here.
  if (visible != nullptr) DisposeRgn(visible);
}

void ModeListeTuto() {
  DialogPtr d = gTuto.dialog;
  FermeDocumentAuxiliaire();
  // The film is freed before the mode flag is cleared, and both happen before any redraw, so no
  // drawing code sees a film in list mode.
  if (gTuto.lecteur) {
    LibereFilmTuto();
    gTuto.lecteur = 0;
  }
  gTuto.nbImages = 0;
  for (int16_t i = kItemTutoCurseur; i <= kItemTutoRecherche; ++i) MontreItem(d, i, false);
  for (int16_t i : {kItemTutoJouer, kItemTutoIndex, kItemTutoTout, kItemTutoLangues, kItemTutoNonVus, kItemTutoRecherche})
    MontreItem(d, i, true);
  // Must follow the show and hide calls above, because the row is centred on the number of visible
  // buttons.
  PlaceBoutonsTuto(RemonteeListe());
  MontreBarresListe(gTuto.list, true);
  RemplitListeTuto();
  // The row is checked again because the refilled list can be shorter than it was when the video
  // started.
  if (gTuto.ligneGardee >= 0 && gTuto.ligneGardee < NbLignesListe(gTuto.list)) SetListeSelection(gTuto.list, gTuto.ligneGardee);
  DessineToutTuto();
}

// Returns the path with a slash at the end, so that a file name can be appended directly, or an
// empty string if the folder cannot be read.
std::string DossierCourantTuto() {
  char p[4096] = "";
  if (GetCurrentFolderPath(p) == 0 || p[0] == 0) return std::string();
  std::string s = p;
  if (s.back() != '/') s += '/';
  return s;
}

void JoueRecordTuto(int32_t i) {
  DialogPtr d = gTuto.dialog;
  TutorielRecord* r = Tutoriel(i);
  if (d == nullptr || r == nullptr || r->kind != kTutorielVideo) return;
  // Each way out from here must reach the matching PopPath, since playing works from the
  // language's folder.
  PushPath("tutorial play");
  if (!r->downloaded && ConfirmeMessageFenetreDevant(kMessageTelechargeVideo)) TelechargeVideo(i);
  // The record is looked up again after the download, and its downloaded flag decides, so a
  // refusal and a failed download both end here with the list still shown.
  r = Tutoriel(i);
  if (r == nullptr || !r->downloaded) {
    PopPath("tutorial play");
    return;
  }
  // Any film already playing is released before the pointer is reused.
  LibereFilmTuto();
  gTuto.lecteur = 1;
  for (int16_t k = kItemTutoCurseur; k <= kItemTutoListe; ++k) MontreItem(d, k, true);
  for (int16_t k = kItemTutoIndex; k <= kItemTutoRecherche; ++k) MontreItem(d, k, false);
  MontreBarresListe(gTuto.list, false);
  PlaceBoutonsTuto(24);
  if (VaDossierLangue(i)) {
    char titre[128];
    TitreVideoTutoriel(r->title, titre, sizeof titre);
    int32_t n = 0;
    char* utf = TextToUTF8(titre, 0, static_cast<int32_t>(std::strlen(titre) + 1), &n);
    SetWTitle(&d->window, utf ? utf : titre);
    if (utf) ReleaseConvertedString(utf);
    gTuto.film = new TutorialMovie{};
    gTuto.film->cachedIndex = -1;
    gTuto.maxProgression = 0;
    const std::string chemin = DossierCourantTuto() + r->file;
    PortTuto port(d);
    if (LoadTutorialMovie(gTuto.film, chemin.c_str()) && CountMovieFrames(gTuto.film) > 0) {
      LinkCursorTargets(gTuto.film);
      RestartMovie(gTuto.film);
      // The movie is held while it is moved to frame 0, then let run from there.
      PauseMovie(gTuto.film);
      GoToMovieFrame(gTuto.film, 0);
      ResumeMovie(gTuto.film);
      SetMovieResourceFile(CurResFile());
      Rect zone = RectItemTuto(kItemTutoZone);
      InsetRect(&zone, 1, 1);
      gTuto.film->area = zone;
      gTuto.nbImages = CountMovieFrames(gTuto.film);
      gTuto.imageDessinee = -1;
      // Marked as seen only once the file has loaded and has at least one frame.
      r->seen = 1;
      // The list must not paint over the movie, which uses the same area. RemplitListeTuto turns
      // its drawing on again.
      LSetDrawingMode(false, gTuto.list);
    } else {
      LibereFilmTuto();
      // A file that cannot be loaded counts as not downloaded, so the next attempt offers the
      // download again.
      r->downloaded = 0;
    }
  } else {
    Avertissement(nullptr, 0,
                  (std::string("Error #TU003 : Can't set folder location to '") + NomDossierLangue(r->language) + "' .").c_str());
  }
  PopPath("tutorial play");
  DessineToutTuto();
}

int32_t RecordSelectionne() {
  const int16_t row = LigneSelectionneeTutoriels();
  return row >= 0 ? RecordLigneTutoriels(row) : -1;
}

// Plays the selected video. If the selection is empty or is a heading, it takes the first video in
// a listed language and selects it.
void JoueSelectionOuPremiere() {
  int32_t i = RecordSelectionne();
  const TutorielRecord* r = Tutoriel(i);
  if (r == nullptr || r->kind != kTutorielVideo) {
    i = -1;
    for (int32_t k = 0; k < NbTutoriels() && i < 0; ++k)
      if (Tutoriel(k)->kind == kTutorielVideo && EstLangueListee(Tutoriel(k))) i = k;
    if (i < 0) return;
    SelectionneRecord(i);
  }
  // Stored before playing, because player mode hides the list and the row is needed on return.
  gTuto.ligneGardee = LigneSelectionneeTutoriels();
  JoueRecordTuto(i);
}

void LanceRechercheTuto() {
  const int32_t trouve = ChercheTutoriel(gTuto.recherche, RecordSelectionne());
  if (trouve >= 0) SelectionneRecord(trouve);
}

// When ClicListe returns true on a video, that video is played. Otherwise, if the selected row is
// a language or section, it is folded or unfolded.
void ClicListeTuto(Point where) {
  if (gTuto.list == nullptr) return;
  if (ClicListe(gTuto.list, kItemTutoZone, false, where)) {
    const int32_t i = RecordSelectionne();
    if (Tutoriel(i) != nullptr && Tutoriel(i)->kind == kTutorielVideo) {
      gTuto.ligneGardee = LigneSelectionneeTutoriels();
      JoueRecordTuto(i);
      return;
    }
  }
  TutorielRecord* r = Tutoriel(RecordSelectionne());
  if (r != nullptr && r->kind != kTutorielVideo) {
    // The record number is kept because refilling the list renumbers the rows; the heading is then
    // found again by its record.
    const int32_t i = RecordSelectionne();
    r->open = r->open ? 0 : 1;
    RemplitListeTuto();
    SetListeSelection(gTuto.list, LigneDuRecord(i));
  }
}

void EditeRechercheTuto(Point where) {
  DialogPtr d = gTuto.dialog;
  Rect r = RectItemTuto(kItemTutoRecherche);
  // A zeroed buffer one byte larger than the stored text. After editing, the text is cut to 15
  // bytes and a zero before it is copied back.
  char texte[kTailleRechercheTuto + 1] = {};
  std::memcpy(texte, gTuto.recherche, sizeof gTuto.recherche);
  Point clic{};
  PortTuto port(d);
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  RunEditFieldDialog(&r, false, texte, &clic, kTailleRechercheTuto, false);
  RestaurePoliceInterface(&police);
  texte[kTailleRechercheTuto - 1] = 0;
  const bool change = std::strcmp(texte, gTuto.recherche) != 0;
  std::memcpy(gTuto.recherche, texte, sizeof gTuto.recherche);
  if (change || PtInRect(where, &r)) LanceRechercheTuto();
  DessineItemTuto(kItemTutoRecherche);
}

void GlisseFenetreTuto(Point where) {
  DialogPtr d = gTuto.dialog;
  Point global = where;
  PortTuto port(d);
  // The click arrives in window coordinates, but dragging needs screen coordinates, and the
  // conversion uses the current port.
  LocalToGlobal(&global);
  IxelDragWindow(&d->window, global, IxelGetDesktopRect());
}

// Handles clicks in player mode. The film can be null if loading failed, so each command tests it
// first.
void ClicLecteurTuto(int16_t item, Point where) {
  TutorialMovie* m = gTuto.film;
  switch (item) {
    case kItemTutoCurseur:
      if (m != nullptr) GoToMovieFrame(m, ImageSousCurseurTutoriel(where.h, RectItemTuto(kItemTutoCurseur), CountMovieFrames(m)));
      break;
    case kItemTutoDebut:
      if (m) GoToMovieFrame(m, 0);
      break;
    case kItemTutoPrecedente:
      if (m) GoToMovieFrame(m, static_cast<int16_t>(std::max<int>(0, GetShownFrameIndex(m) - 1)));
      break;
    case kItemTutoSuivante:
      if (m) GoToMovieFrame(m, static_cast<int16_t>(GetShownFrameIndex(m) + 1));
      break;
    case kItemTutoJouer:
      // Play continues a paused movie where it stopped; in any other state it starts the movie
      // again.
      if (m && IsMoviePaused(m))
        ResumeMovie(m);
      else if (m)
        RestartMovie(m);
      break;
    case kItemTutoPause:
      if (m && IsMoviePaused(m))
        ResumeMovie(m);
      else if (m)
        PauseMovie(m);
      break;
    case kItemTutoPartition:
      // Stops the current playback before the score of this frame starts.
      StoppeLecture(1, 0);
      if (m) PlayFrameScore(m, GetShownFrameIndex(m));
      break;
    case kItemTutoListe:
      ModeListeTuto();
      return;
    case kItemTutoFond:
      GlisseFenetreTuto(where);
      return;
    default:
      return;
  }
  // Reached only by commands that can change the frame or the play state. Going back to the list
  // returns earlier, having redrawn the whole window itself.
  for (int16_t k = kItemTutoDebut; k <= kItemTutoPartition; ++k) DessineItemTuto(k);
}

void ClicListeModeTuto(int16_t item, Point where) {
  switch (item) {
    case kItemTutoZone: ClicListeTuto(where); break;
    case kItemTutoJouer: JoueSelectionOuPremiere(); break;
    case kItemTutoIndex:
      EcritTutorielsCfg();
      if (TelechargeIndexTutoriels(&gTuto.dialog->window)) {
        // The dialog is tested again after the download, as the window may have been closed
        // meanwhile.
        if (gTuto.dialog != nullptr) ModeListeTuto();
        // If the new index still has videos that are not downloaded, the user is offered all of
        // them.
        bool manque = false;
        for (int32_t i = 0; i < NbTutoriels(); ++i)
          manque = manque || (Tutoriel(i)->kind == kTutorielVideo && !Tutoriel(i)->downloaded);
        if (manque && gTuto.dialog != nullptr) TelechargeToutesVideos(&gTuto.dialog->window);
      }
      break;
    case kItemTutoTout: TelechargeToutesVideos(&gTuto.dialog->window); break;
    case kItemTutoLangues:
      MultiLangue = MultiLangue ? 0 : 1;
      ModeListeTuto();
      break;
    case kItemTutoNonVus:
      SeulementNonVus = SeulementNonVus ? 0 : 1;
      ModeListeTuto();
      break;
    case kItemTutoRecherche: EditeRechercheTuto(where); break;
    case kItemTutoFond: GlisseFenetreTuto(where); break;
    default: break;
  }
}

// Removes the last UTF-8 character of the search text.
void RetireDernierCaractere(char* text) {
  size_t n = std::strlen(text);
  if (n == 0) return;
  // Steps back over UTF-8 continuation bytes to the first byte of the character. For "é", stored
  // as C3 A9, A9 is skipped and the text is cut at C3, removing both bytes.
  --n;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  text[n] = 0;
}

}  // namespace

void OuvreFenetreTutoriels() {
  // A second call only brings the existing window to the front.
  if (gTuto.dialog != nullptr) {
    ShowWindow(&gTuto.dialog->window);
    SelectionneFenetreTutoriel();
    RedessineBoutonsTutoriels();
    return;
  }
  DialogPtr d = OuvreDialog(kDialogueTutoriels);
  if (d == nullptr) return;
  // Stored before the index is read, because the progress drawing below finds the window through
  // gTuto.
  gTuto.dialog = d;
  const Rect zone{19, 19, 521, 691};
  SetRectItem(d, kItemTutoZone, &zone);
  gTuto.list = CreeListeItem(d, kItemTutoZone, DessineZoneTuto, DessineLigneTuto, nullptr, nullptr, nullptr);
  // Rows are 16 pixels narrower than the area: 672 - 16 = 656.
  if (gTuto.list != nullptr) LCellSize(Point{kHauteurLigneTuto, static_cast<int16_t>(zone.right - zone.left - 16)}, gTuto.list);
  DefAfficheItem(d, kItemTutoZone, DessineZoneTuto);
  for (int16_t i = kItemTutoDebut; i <= kItemTutoNonVus; ++i) DefAfficheItem(d, i, DessineBoutonTuto);
  DefAfficheItem(d, kItemTutoCurseur, DessineCurseurTemps);
  DefAfficheItem(d, kItemTutoRecherche, DessineChampRecherche);
  // The window's theme paints its background: item 15 only takes clicks for dragging.
  gTuto.fondTheme = 1;
  gTuto.ligneGardee = -1;
  // Without a readable index, the window is shown first so that the progress of the download can
  // be seen in it.
  if (!LitIndexTutoriels()) {
    ShowWindow(&d->window);
    TelechargeIndexTutoriels(&d->window);
  }
  if (gTuto.dialog == nullptr) return;
  Rect ecran{};
  RectEcranPrincipalUtile(&ecran);
  const Point coin{AireTutoriels.top, AireTutoriels.left};
  // The saved position is used only if its top left corner is on the main screen. Otherwise the
  // window stays where it opened and that position is recorded.
  if (!EmptyRect(&AireTutoriels) && PtInRect(coin, &ecran))
    SetWindowContentBounds(&d->window, &AireTutoriels);
  else
    GetWindowContentBounds(&d->window, &AireTutoriels);
  ModeListeTuto();
  ShowWindow(&d->window);
  SelectionneFenetreTutoriel();
  DessineToutTuto();
}

void SelectionneFenetreTutoriel() {
  if (gTuto.dialog != nullptr) SelectWindow(&gTuto.dialog->window);
}

bool FenetreTutorielsOuverte() { return gTuto.dialog != nullptr; }

bool EstFenetreTutoriel(WindowPtr window) {
  return window != nullptr && gTuto.dialog != nullptr && window == &gTuto.dialog->window;
}

void ClicTutoriels(int16_t item, Point where) {
  if (gTuto.dialog == nullptr) return;
  if (gTuto.lecteur)
    ClicLecteurTuto(item, where);
  else
    ClicListeModeTuto(item, where);
}

void ClicContenuTutoriels(const EventRecord* event) {
  DialogPtr d = gTuto.dialog;
  if (d == nullptr || event == nullptr) return;
  SelectWindow(&d->window);
  Point local = event->where;
  {
    // The port is needed only for the conversion, so it is restored before the click is handled.
    PortTuto port(d);
    GlobalToLocal(&local);
  }
  // FindDialogItem counts from 0 and gives -1 for a miss. Adding 1 gives the item number, and a
  // miss becomes 0, which is ignored.
  const int16_t item = static_cast<int16_t>(FindDialogItem(d, local) + 1);
  if (item > 0) ClicTutoriels(item, local);
}

// Returns true when the key has been used up. Keys are handled in list mode only, and those typed
// with Command are left to the caller.
bool ToucheTutoriels(const EventRecord* event) {
  if (gTuto.dialog == nullptr || event == nullptr || gTuto.lecteur) return false;
  if (event->modifiers & cmdKey) return false;
  const uint8_t c = static_cast<uint8_t>(event->message & 0xFF);
  if (c == 16) return false;
  // Enter and Return act like the Play button.
  if (c == 3 || c == 13) {
    ClicTutoriels(kItemTutoJouer, Point{});
  } else if (c == 8) {
    RetireDernierCaractere(gTuto.recherche);
    // 60 ticks are about one second, and each key typed puts the search off again.
    gTuto.echeance = TickCount() + 60;
    DessineItemTuto(kItemTutoRecherche);
  } else if (c == 9) {
    gTuto.echeance = 1;
  } else if (c == 32) {
  } else if (c >= 33) {
    // Once the delay has passed, a new character starts a new search text instead of extending the
    // old one. This also holds after a search, when the deadline is 0.
    if (TickCount() >= gTuto.echeance) gTuto.recherche[0] = 0;
    const char brut[2] = {static_cast<char>(c), 0};
    int32_t n = 0;
    char* utf = TextToUTF8(brut, 0, 1, &n);
    const size_t avant = std::strlen(gTuto.recherche);
    // The character is added whole or not at all, leaving room for the zero: with 13 bytes stored
    // a two-byte character fits, with 14 it is refused.
    if (utf != nullptr && n > 0 && avant + static_cast<size_t>(n) < kTailleRechercheTuto) {
      std::memcpy(gTuto.recherche + avant, utf, static_cast<size_t>(n));
      gTuto.recherche[avant + static_cast<size_t>(n)] = 0;
    }
    if (utf) ReleaseConvertedString(utf);
    gTuto.echeance = TickCount() + 60;
    DessineItemTuto(kItemTutoRecherche);
  } else {
    return false;
  }
  return true;
}

void IdleTutoriels() {
  DialogPtr d = gTuto.dialog;
  if (d == nullptr) return;
  PortTuto port(d);
  if (gTuto.lecteur) {
    if (gTuto.film != nullptr) {
      StepMovie(gTuto.film);
      // The function must return after this, because ModeListeTuto has freed the film.
      if (IsMovieEnded(gTuto.film)) {
        ModeListeTuto();
        return;
      }
      if (GetShownFrameIndex(gTuto.film) != gTuto.imageDessinee) {
        DessineItemTuto(kItemTutoCurseur);
        DessineItemTuto(kItemTutoPartition);
      }
    }
  } else if (gTuto.echeance != 0 && TickCount() >= gTuto.echeance && gTuto.recherche[0] != 0) {
    // Cleared before searching so that one pause in typing gives one search. The text stays
    // visible until the next character replaces it.
    gTuto.echeance = 0;
    DessineItemTuto(kItemTutoRecherche);
    LanceRechercheTuto();
    DessineItemTuto(kItemTutoRecherche);
  }
  // The cursor is changed only while this window is in front, so that other windows keep their
  // own.
  if (FrontNonFloatingWindow() == &d->window) {
    Point souris{};
    GetMouse(&souris);
    Rect tout{};
    GetWindowContentBounds(&d->window, &tout);
    OffsetRect(&tout, static_cast<int16_t>(-tout.left), static_cast<int16_t>(-tout.top));
    if (PtInRect(souris, &tout)) SetCurseurNum(21);
  }
}

void RedessineBoutonsTutoriels() {
  if (gTuto.dialog == nullptr) return;
  for (int16_t i = kItemTutoCurseur; i <= kItemTutoRecherche; ++i) DessineItemTuto(i);
}

bool FermeFenetreTutoriels() {
  DialogPtr d = gTuto.dialog;
  if (d == nullptr) return true;
  FermeDocumentAuxiliaire();
  // The bounds are read while the window still exists and before the settings are written.
  GetWindowContentBounds(&d->window, &AireTutoriels);
  EcritTutorielsCfg();
  if (gTuto.lecteur) LibereFilmTuto();
  if (gTuto.list != nullptr) DisposeListe(&gTuto.list);
  gTuto.list = nullptr;
  // Cleared before FermeDialog, so that code called during the closing already sees the window as
  // closed.
  gTuto.dialog = nullptr;
  FermeDialog(d);
  LibereIndexTutoriels();
  gTuto.lecteur = 0;
  gTuto.nbImages = 0;
  return true;
}

void OuvreTutorielParNom(const char* name) {
  if (name == nullptr) return;
  OuvreFenetreTutoriels();
  if (gTuto.dialog == nullptr) return;
  for (int32_t i = 0; i < NbTutoriels(); ++i) {
    // The name must match the record's file exactly, and the first match is played.
    if (std::strcmp(Tutoriel(i)->file, name) != 0) continue;
    if (gTuto.lecteur) ModeListeTuto();
    JoueRecordTuto(i);
    return;
  }
}

void SetMaxProgressionTutoriel(const char*, int32_t maximum) { gTuto.maxProgression = maximum; }

void DessineProgressionTutoriel(int32_t value) {
  if (gTuto.dialog == nullptr || gTuto.maxProgression <= 0) return;
  PortTuto port(gTuto.dialog);
  const Rect zone = RectItemTuto(kItemTutoZone);
  Rect r{static_cast<int16_t>(zone.bottom - 64), static_cast<int16_t>(zone.left + 16), static_cast<int16_t>(zone.bottom - 32),
         static_cast<int16_t>(zone.right - 32)};
  CouleurTuto(0, 0, 0);
  FrameRect(&r);
  InsetRect(&r, 2, 2);
  // Values outside the range are limited, so the bar neither runs backwards nor leaves its frame.
  const int32_t v = std::clamp<int32_t>(value, 0, gTuto.maxProgression);
  Rect plein = r;
  // The 64-bit product avoids overflow with large counts. For a bar 620 wide, value 50 of 200
  // fills 155 pixels.
  plein.right = static_cast<int16_t>(r.left + static_cast<int64_t>(r.right - r.left) * v / gTuto.maxProgression);
  CouleurTuto(0x0000, 0x4000, 0xFFFF);
  PaintRect(&plein);
  CouleurTuto(0, 0, 0);
}

void FinProgressionTutoriel() {}

bool TelechargeToutesVideos(WindowPtr) {
  // Declining is not a failure, so the result is true.
  if (!ConfirmeMessageFenetreDevant(kMessageTelechargeTout)) return true;
  EcritTutorielsCfg();
  bool echec = false;
  // Stops at the first failed download or when the user cancels; only a failure makes the result
  // false.
  for (int32_t i = 0; i < NbTutoriels() && !echec && !UserAbortRequested(); ++i) {
    const TutorielRecord* r = Tutoriel(i);
    if (r->kind != kTutorielVideo || r->downloaded || !EstLangueListee(r)) continue;
    // Selecting each video before its download shows the user how far the work has come.
    if (gTuto.dialog != nullptr && !gTuto.lecteur) SelectionneRecord(i);
    echec = !TelechargeVideo(i);
  }
  // The index is read again before the list is rebuilt, since the rows refer to its records.
  LitIndexTutoriels();
  if (gTuto.dialog != nullptr && !gTuto.lecteur) {
    RemplitListeTuto();
    DessineToutTuto();
  }
  return !echec;
}

DialogPtr DialogueTutoriels() { return gTuto.dialog; }
bool ModeLecteurTutoriels() { return gTuto.lecteur != 0; }
int16_t NbLignesTutoriels() { return gTuto.list ? NbLignesListe(gTuto.list) : 0; }

// Turns a row into its record number, the reverse of LigneDuRecord; -1 for a row outside the list.
int32_t RecordLigneTutoriels(int16_t row) {
  if (gTuto.list == nullptr || row < 0 || row >= NbLignesListe(gTuto.list)) return -1;
  char texte[32] = "";
  GetListeLigneTexte(gTuto.list, row, texte);
  return static_cast<int32_t>(std::atoi(texte));
}

int16_t LigneSelectionneeTutoriels() { return gTuto.list ? GetListeSelection(gTuto.list) : -1; }

void SelectionneLigneTutoriels(int16_t row) {
  if (gTuto.list != nullptr) SetListeSelection(gTuto.list, row);
}

const char* RechercheTutoriels() { return gTuto.recherche; }
TutorialMovie* FilmTutoriels() { return gTuto.film; }

void TitreVideoTutoriel(const char* title, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  const std::string t = title ? title : "";
  // Limits the length in bytes: a 100-byte title becomes its first 80 bytes and "...", while one
  // of 79 bytes is unchanged. snprintf then cuts the result to the caller's buffer.
  std::string s = t.substr(0, 80);
  if (t.size() >= 80) s += "...";
  std::snprintf(out, static_cast<size_t>(size), "%s", s.c_str());
}

int16_t ImageSousCurseurTutoriel(int16_t h, const Rect& slider, int16_t count) {
  const int32_t w = slider.right - slider.left;
  if (count <= 0 || w <= 0) return 0;
  // Divides the bar evenly between the frames: on a bar 640 wide with 10 frames, a click 192
  // pixels from the left gives frame 3. A click on the far right edge would give 10, which the
  // limit below turns into 9.
  const int32_t f = (h - slider.left) * count / w;
  return static_cast<int16_t>(std::clamp<int32_t>(f, 0, count - 1));
}
