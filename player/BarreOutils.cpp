// The player's toolbar: which buttons exist, can be pressed and what they show, their layout in
// the player's width, their drawing with the player's own icons, the play button's blink and the
// default colour scheme.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/playback/Playback.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/RessourcesApplication.h"
#include "toolkit/strings/StringLists.h"
#include "engine/score/Document.h"
#include "player/GluePlayer.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelComposite.h"
#include "toolkit/render/IxelOffscreenEffects.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

// The position in the table is the button number used throughout, so the order matters and does
// not follow the picture numbers: button 7 takes 825 and button 11 takes 807. Style 3 adds 1000 to
// these numbers.
constexpr int16_t kIcones[kBoutonsBarre] = {800, 801, 802, 803, 804, 805, 806, 825, 826, 848, 849,
                                            807, 823, 808, 809, 810, 811, 812, 813, 814, 828, 815,
                                            816, 817, 818, 819, 820, 821, 824, 822, 827, 847};

// One state for all the players: the icons, the blink and the resource file are shared, while each
// button's state lives in its PlayerInstance.
struct EtatBarre {
  // The player's icons by number, read once from the installation's Graph/Player pictures; a
  // missing one stays null.
  std::map<int16_t, PortRecord*> icones;
  // Flips between 0 and 1; BlinkPlayButton shows it as state 1 or 2.
  uint8_t phase = 0;
  // In ticks, the time of the last blink.
  uint32_t dernierClignotement = 0;
  int16_t fichierPlayer = 0;  // the player's resource file: 0 not looked for, -1 missing
};
EtatBarre gBarre;

// The ports and the file must be released before the state is overwritten, as gBarre holds the
// pointers and the number needed to release them.
void ResetEtatBarre() {
  for (auto& [id, port] : gBarre.icones)
    if (port != nullptr) DisposePort(port);
  if (gBarre.fichierPlayer > 0) CloseResFile(gBarre.fichierPlayer);
  gBarre = EtatBarre{};
}

// The variable exists for its initialiser, which registers the reset before the toolbar is used.
[[maybe_unused]] const bool kBarreReset = RegisterStateReset(StateLayer::kUpper, ResetEtatBarre);

// The document is tested before its score, so a player without a document is simply not ready. p
// itself must not be null.
bool PretBarre(const PlayerInstance* p) { return p->document != nullptr && p->document->currentScore != nullptr; }
bool JoueBarre(const PlayerInstance* p) { return PretBarre(p) && EstPartitionJouee(p->document->currentScore); }

// The number, with a plus sign when asked for a positive one.
void Etiquette(ToolbarButton& b, bool signe, int32_t v) {
  // With signe, 3 gives "+3"; -3 gives "-3" and 0 gives "0" either way. A text too long for the
  // label is cut.
  std::snprintf(b.label, sizeof b.label, signe && v > 0 ? "+%d" : "%d", static_cast<int>(v));
}

// The result is kept even when it is null, so a missing picture costs one disk search and not one
// per redraw. The ports belong to gBarre: callers must not dispose of them, and they become
// invalid after a reset.
PortRecord* Icone(int16_t id) {
  auto it = gBarre.icones.find(id);
  if (it != gBarre.icones.end()) return it->second;
  PortRecord* port = nullptr;
  // VaDossierGraph changes the current folder, so the path is pushed first and popped on both
  // outcomes.
  PushPath("IconePlayer");
  if (VaDossierGraph() == noErr) {
    char base[1024] = "";
    GetCurrentFolderPath(base);
    const size_t n = std::strlen(base);
    const std::string chemin = std::string(base) + (n > 0 && base[n - 1] == '/' ? "" : "/") + "Player/" +
                               std::to_string(id) + ".png";
    port = LoadImageFileOffscreen(chemin.c_str());
  }
  PopPath("IconePlayer");
  gBarre.icones[id] = port;
  return port;
}

// Each 8-bit part goes to the high byte of a 16-bit one: 0xFF becomes 0xFF00. ColorToHexText takes
// that high byte back, so a colour survives the round trip exactly.
RGBColor Couleur(uint32_t rgb) {
  return RGBColor{static_cast<uint16_t>(((rgb >> 16) & 0xFF) << 8), static_cast<uint16_t>(((rgb >> 8) & 0xFF) << 8),
                  static_cast<uint16_t>((rgb & 0xFF) << 8)};
}

// A vertical gradient from one colour to the other over the rectangle.
void Degrade(const Rect& r, const RGBColor& a, const RGBColor& b) {
  const int32_t h = r.bottom - r.top;
  for (int32_t y = 0; y < h; ++y) {
    auto mix = [&](uint16_t u, uint16_t v) {
      // Dividing by h - 1 makes the last row reach the second colour exactly: from 0 to 65280 over
      // 5 rows gives 0, 16320, 32640, 48960, 65280. The max avoids a division by zero when there
      // is one row.
      return static_cast<uint16_t>(u + (static_cast<int32_t>(v) - u) * y / std::max<int32_t>(h - 1, 1));
    };
    RGBColor c{mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue)};
    RGBForeColor(&c);
    MoveTo(r.left, static_cast<int16_t>(r.top + y));
    // The pen also draws its end point, so the line stops one pixel before the right edge, which
    // lies outside the rectangle.
    LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.top + y));
  }
  ForeColor(kBlackColor);
}

}  // namespace

// Finds the resource file on the first call, then reads from it with the caller's current resource
// file put back afterwards. An empty string counts as not found, which lets DrawToolbarButton fall
// back to another list.
bool ChaineRessourcePlayer(int16_t liste, int16_t index, char* out) {
  out[0] = 0;
  if (gBarre.fichierPlayer == 0) {
    const int16_t avant = CurResFile();
    gBarre.fichierPlayer = TrouveFichierRessource("Player.rsr");
    // A failed search is kept as -1, since 0 would start the search again at the next call.
    if (gBarre.fichierPlayer <= 0) gBarre.fichierPlayer = -1;
    UseResFile(avant);
  }
  if (gBarre.fichierPlayer < 0) return false;
  const int16_t avant = CurResFile();
  UseResFile(gBarre.fichierPlayer);
  const bool trouve = GetIndStringUTF8(out, liste, index) && out[0] != 0;
  UseResFile(avant);
  return trouve;
}


int16_t ButtonIconBase(int16_t button) { return button >= 0 && button < kBoutonsBarre ? kIcones[button] : -1; }

// Works out the columns, rows and button size for n visible buttons in w pixels. Style 1 with w =
// 300 and n = 20: 15 fit in a row, so 2 rows are needed; these are evened out to 10 a row, each 30
// wide instead of 20.
void DisposeBarreOutils(PlayerInstance* p, int32_t w, int32_t n) {
  if (p == nullptr) return;
  p->toolbarMargin = 0;
  int32_t unite = 20;
  switch (p->buttonStyle) {
    case 0: p->buttonWidth = 32, p->buttonHeight = 14, unite = 32; break;
    case 2: p->buttonWidth = 40, p->buttonHeight = 32, unite = 40; break;
    case 3: p->buttonWidth = 27, p->buttonHeight = 22, p->toolbarMargin = 4, unite = 27; break;
    default: p->buttonWidth = 20, p->buttonHeight = 16; break;
  }
  if (p->buttonStyle == 3 && w > 0) {
    const int32_t p27 = w / 27;
    p->buttonsPerRow = static_cast<int16_t>(p27);
    const int32_t p24 = w / 24;
    if (p27 > 0 && p24 > 0 && (p27 + n - 1) / p27 > 1 && (p24 + n - 1) / p24 < p27) {
      unite = 24;
      p->buttonWidth = 24;
    }
  }
  const int32_t par = w / unite;
  // No whole button fits; leaving here also keeps par from being a zero divisor below.
  if (par <= 0) {
    p->buttonsPerRow = 1;
    return;
  }
  // With no button rangs would come out as 0 and the next division would fail.
  if (n <= 0) {
    p->buttonRows = 0;
    return;
  }
  const int32_t rangs = (par + n - 1) / par;
  // Spreads the buttons evenly over the rows needed. q cannot exceed par, so the width computed
  // next is never below unite; the few pixels left by the division stay at the right.
  const int32_t q = (rangs + n - 1) / rangs;
  p->buttonsPerRow = static_cast<int16_t>(q);
  p->buttonWidth = static_cast<int16_t>(w / q);
  p->buttonRows = static_cast<int16_t>((n + q - 1) / q);
}

// Rebuilds all the button states from the player's fields, then the slots, then the layout. The
// order counts: general rules first, then the lyrics or page mode, then the linear view, each
// overriding the one before; the slots need the final visibility, and the layout needs their
// number.
bool RecomputeToolbar(PlayerInstance* p) {
  if (p == nullptr || !p->toolbarShown) return false;
  const bool pret = PretBarre(p), joue = JoueBarre(p), pause = pret && p->pausedPosition != 0;
  // True while playing and also when a position is still held, so buttons 2 to 5 stay usable after
  // play has stopped there.
  const bool deux = pret && (joue || p->document->positionLectureTenue != 0);
  const bool paroles = p->hasLyrics && p->lyricsMode;
  ToolbarButton* b = p->buttons;
  // Labels must be cleared too, as they are only written below when there is something to show.
  for (int16_t i = 0; i < kBoutonsBarre; ++i) b[i].enabled = b[i].visible = b[i].state = 0, b[i].label[0] = 0;
  auto regle = [&](int16_t i, bool visible, bool enabled, bool state) {
    b[i].visible = visible;
    b[i].enabled = enabled;
    b[i].state = state;
  };
  const bool jeu = p->playAllowed != 0;
  regle(0, p->infoButton, p->infoButton, false);
  regle(1, jeu, pret, joue);
  regle(2, jeu && p->backwardButton, deux, false);
  regle(3, jeu && p->forwardButton, deux, false);
  regle(4, jeu && p->pauseButton, deux || pause, pause);
  regle(5, jeu && p->stopButton, deux || pause, false);
  regle(6, jeu && p->volumeButton, pret, false);
  regle(7, jeu && !p->mixerButtonHidden, pret && !p->mixerShown, false);
  regle(8, p->twoPagesAllowed && p->pageCount > 1, !paroles && !p->linearView, pret && p->twoPages);
  regle(9, jeu && !p->measureNumbersButtonHidden, pret && !paroles, p->measureNumbersShown);
  regle(10, true, true, p->linearView && !paroles);
  regle(11, !p->tempoDisabled, pret && jeu, false);
  regle(12, p->metronomeShown, pret && jeu, p->metronomeOn);
  regle(13, !p->printDisabled, pret, false);
  regle(14, !p->printDisabled, pret, false);
  // Buttons 15 and 16 get only their visibility here; whether they can be pressed depends on the
  // mode and is settled below.
  regle(15, p->pageShown, false, false);
  regle(16, p->pageShown, false, false);
  regle(17, p->pageShown && pret && !p->zoomHidden, true, false);
  regle(18, !p->transposeDisabled, pret, false);
  regle(19, !p->transposeDisabled, pret, false);
  regle(20, !p->transposeDisabled, pret, false);
  regle(21, !p->saveDisabled, pret, false);
  regle(22, p->docInfoButton, pret, false);
  regle(23, pret && p->singableStaves && !p->singDisabled, true, !p->singingOff);
  regle(24, p->hasLyrics, true, p->lyricsMode);
  regle(25, !p->noMailButton && p->mailAddress[0] != 0, true, false);
  regle(26, p->fullScreenAllowed, true, false);
  const bool vues = p->pageShown && p->viewCount > 0 && p->viewsAllowed;
  regle(27, vues, vues, false);
  regle(28, vues, vues, p->viewFilter);
  regle(29, vues, vues, false);
  regle(30, !p->rotateHidden, !p->rotateHidden && !paroles && !p->linearView, false);
  regle(31, jeu && p->keyboardAllowed, pret, p->keyboardShown);
  // lyricsStaff counts from 0 and the labels from 1. With staff 1 of 3 showing, the labels are "1"
  // and "3" and both buttons work; at staff 0 button 15 holds "0", but a disabled button's label
  // is not drawn.
  if (paroles) {
    b[15].enabled = p->lyricsStaff > 0;
    b[16].enabled = p->lyricsStaff < p->lyricsStaffCount - 1;
    if (p->lyricsStaffCount > 1) {
      Etiquette(b[15], false, p->lyricsStaff);
      Etiquette(b[16], false, p->lyricsStaff + 2);
    }
    b[10].state = 0;
    b[30].enabled = b[9].enabled = b[8].enabled = 0;
  } else {
    // Pages count from 1 and cannot be turned from here during play. On page 2 of 5 the labels are
    // "1" and "3".
    b[15].enabled = p->page > 1 && !joue;
    b[16].enabled = p->page < p->pageCount && !joue;
    if (p->page > 1) Etiquette(b[15], false, p->page - 1);
    if (p->page < p->pageCount) Etiquette(b[16], false, p->page + 1);
    b[10].state = p->linearView;
  }
  // The sign picks the button: a request of 2 writes "+2" on button 19, one of -3 writes "-3" on
  // button 18, and 0 leaves both bare.
  if (p->transposeRequest > 0) Etiquette(b[19], true, p->transposeRequest);
  if (p->transposeRequest < 0) Etiquette(b[18], false, p->transposeRequest);
  if (p->instrumentTransposeRequest != 0)
    Etiquette(b[20], true, p->instrumentTransposeRequest);
  // Comes last so that it also overrides what the lyrics branch enabled.
  if (p->linearView)
    for (int16_t i : {27, 28, 29, 8, 30, 15, 16}) b[i].enabled = 0;
  int16_t n = 0;
  // Visible buttons are numbered without gaps, so hidden ones leave no hole. A hidden one gets -1,
  // for which RectBoutonBarre returns an empty rectangle.
  for (int16_t i = 0; i < kBoutonsBarre; ++i) b[i].slot = b[i].visible ? n++ : -1;
  // The 2 pixels taken off are the frame's left and right edges, which GetToolbarRect leaves out
  // as well.
  DisposeBarreOutils(p, std::max(p->frame.right - p->frame.left - 2, 0), n);
  // A frame without width gets a nominal layout with all the buttons in one row.
  if (p->frame.right <= p->frame.left) {
    p->buttonsPerRow = kBoutonsBarre;
    p->buttonRows = static_cast<int16_t>((n + kBoutonsBarre - 1) / kBoutonsBarre);
  }
  return true;
}

// Within the frame, whose edge stays the host's.
bool GetToolbarRect(const PlayerInstance* p, Rect* rect) {
  if (p == nullptr || !p->toolbarShown) return false;
  if (rect != nullptr) {
    // The height relies on the last layout, so RecomputeToolbar must have run since the buttons or
    // the frame changed. Two rows of 22 with a margin of 4 give 52.
    const int16_t top = static_cast<int16_t>(p->frame.top + 1 + HauteurTitre(p));
    *rect = Rect{top, static_cast<int16_t>(p->frame.left + 1),
                 static_cast<int16_t>(top + p->buttonHeight * p->buttonRows + 2 * p->toolbarMargin),
                 static_cast<int16_t>(p->frame.right - 1)};
  }
  return true;
}

// Slots fill the rows from left to right. With 10 a row and buttons of 30 by 16, slot 12 is row 1,
// column 2: 60 pixels right and 16 down from the first button. A bad slot, a hidden toolbar or a
// missing layout gives an empty rectangle.
Rect RectBoutonBarre(const PlayerInstance* p, int16_t slot) {
  Rect barre{};
  if (p == nullptr || slot < 0 || p->buttonsPerRow <= 0 || !GetToolbarRect(p, &barre)) return Rect{0, 0, 0, 0};
  const int16_t ligne = static_cast<int16_t>(slot / p->buttonsPerRow), colonne = static_cast<int16_t>(slot % p->buttonsPerRow);
  const int16_t left = static_cast<int16_t>(barre.left + p->toolbarMargin + colonne * p->buttonWidth);
  const int16_t top = static_cast<int16_t>(barre.top + p->toolbarMargin + ligne * p->buttonHeight);
  return Rect{top, left, static_cast<int16_t>(top + p->buttonHeight), static_cast<int16_t>(left + p->buttonWidth)};
}

int16_t ToolbarButtonAt(PlayerInstance* p, Point where, bool anyButton, uint8_t* state) {
  if (state != nullptr) *state = 0;
  if (p == nullptr) return -1;
  // Without a toolbar the point is not looked at: the answer is button 5 during play, else button
  // 1 if playing is allowed.
  if (!RecomputeToolbar(p)) {
    if (JoueBarre(p)) return 5;
    return p->playAllowed ? 1 : -1;
  }
  for (int16_t i = 0; i < kBoutonsBarre; ++i) {
    const ToolbarButton& b = p->buttons[i];
    // anyButton lets disabled buttons be found too, but never hidden ones.
    if (!b.visible || (!b.enabled && !anyButton)) continue;
    const Rect r = RectBoutonBarre(p, b.slot);
    if (PtInRect(where, &r)) {
      if (state != nullptr) *state = b.state;
      return i;
    }
  }
  return -1;
}

void DrawToolbarBackground(PlayerInstance* p) {
  Rect r{};
  if (!GetToolbarRect(p, &r)) return;
  Degrade(r, p->colours.menuBk1, p->colours.menuBk2);
}

// The background covers the whole bar, so it must be painted before the buttons.
void DrawToolbar(PlayerInstance* p) {
  if (!RecomputeToolbar(p)) return;
  DrawToolbarBackground(p);
  for (int16_t i = 0; i < kBoutonsBarre; ++i)
    if (p->buttons[i].visible) DrawToolbarButton(p, p->buttons[i].slot, i);
}

// Draws from the states as they stand, without RecomputeToolbar, which would wipe the blink state
// that BlinkPlayButton has just set.
void RedrawToolbarButton(PlayerInstance* p, int16_t slot, int16_t button) {
  if (p != nullptr && p->toolbarShown) DrawToolbarButton(p, slot, button);
}

// Draws one button according to the style: a name in a box for 0, a shadowed icon for 3, a plain
// icon otherwise. The label goes on last, over any of them.
void DrawToolbarButton(PlayerInstance* p, int16_t slot, int16_t button) {
  if (p == nullptr || button < 0 || button >= kBoutonsBarre) return;
  const ToolbarButton& b = p->buttons[button];
  Rect r = RectBoutonBarre(p, slot);
  if (EmptyRect(&r)) return;
  const int16_t base = ButtonIconBase(button);
  if (p->buttonStyle == 0) {
    // The button's name in the player's language, else in English, on a bevelled box.
    char nom[766] = "";
    // String lists count from 1, hence button + 1. List 201 serves when the language's own list
    // has no name for the button.
    if (!ChaineRessourcePlayer(static_cast<int16_t>(200 + p->language), static_cast<int16_t>(button + 1), nom))
      ChaineRessourcePlayer(201, static_cast<int16_t>(button + 1), nom);
    // A light face, raised (sunk when pressed), so that the names read in black.
    RGBForeColor24(b.state ? 0xB8B8B8 : 0xE4E4E4);
    PaintRect(&r);
    // The first colour draws the left and top edges; the pen then goes on from the top right
    // corner in the second colour for the right and bottom. Pressing swaps light and dark, which
    // makes the box look sunk.
    RGBForeColor24(b.state ? 0x606060 : 0xFFFFFF);
    MoveTo(r.left, static_cast<int16_t>(r.bottom - 1));
    LineTo(r.left, r.top);
    LineTo(static_cast<int16_t>(r.right - 1), r.top);
    RGBForeColor24(b.state ? 0xFFFFFF : 0x606060);
    LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
    LineTo(r.left, static_cast<int16_t>(r.bottom - 1));
    TextFont(3);
    TextFace(0);
    TextSize(9);
    const int16_t n = static_cast<int16_t>(std::strlen(nom));
    // State 2 comes from the blink, so the name of button 1 alternates between white and cyan
    // during play.
    const uint32_t encre = b.state == 1 ? 0xFFFFFF : b.state == 2 ? 0x00FFFF : b.enabled ? 0x000000 : 0x808080;
    RGBForeColor24(encre);
    MoveTo(static_cast<int16_t>((r.left + r.right - TextWidth(nom, 0, n)) / 2), static_cast<int16_t>(r.bottom - 4));
    IxelDrawText(nom, 0, n);
  } else if (p->buttonStyle == 3) {
    Rect q = r;
    // The icon starts 2 pixels up and left of the button. A pressed one moves back by 2 and a
    // raised one by 1, so pressing shifts it one pixel down and right.
    OffsetRect(&q, -2, -2);
    q.right = static_cast<int16_t>(q.left + 24);
    q.bottom = static_cast<int16_t>(q.top + 24);
    const int16_t id = static_cast<int16_t>(base + 1000);
    if (b.state) {
      OffsetRect(&q, 2, 2);
      DrawIconInAireWithShadow(id, 24, true, q, 10, 60, 1, 1, 0, 0, 240);
    } else if (b.enabled) {
      OffsetRect(&q, 1, 1);
      DrawIconInAireWithShadow(id, 24, true, q, 60, 50, 3, 3, 0, 0, 0);
    } else {
      DrawIconInAireWithShadow(id, 24, false, q, 20, 60, 1, 1, 224, 224, 224);
    }
  } else {
    // One picture a button: a pressed one drawn sunk by a pixel and framed, a disabled one faded.
    PortRecord* icone = Icone(base);
    if (icone != nullptr) {
      Rect source{};
      GetPortBoundsRect(icone, &source);
      // Style 2 doubles the picture, limited to the button. A 16 by 16 picture in a 40 by 32
      // button becomes 32 by 32, centred with 4 pixels on either side.
      const int16_t w = static_cast<int16_t>(std::min(r.right - r.left, (source.right - source.left) * (p->buttonStyle == 2 ? 2 : 1)));
      const int16_t h = static_cast<int16_t>(std::min(r.bottom - r.top, (source.bottom - source.top) * (p->buttonStyle == 2 ? 2 : 1)));
      Rect cible{r.top, static_cast<int16_t>((r.left + r.right - w) / 2), static_cast<int16_t>(r.top + h),
                 static_cast<int16_t>((r.left + r.right - w) / 2 + w)};
      if (b.state) OffsetRect(&cible, 1, 1);
      // A pressed button stays opaque even when disabled; otherwise a disabled one is drawn at 90
      // of 255, about 35 percent.
      CopyBitsAlpha(icone, &source, &cible, b.enabled || b.state ? 255 : 90);
      if (b.state) {
        RGBForeColor24(0x3050C0);
        FrameRect(&cible);
      }
    }
  }
  if (b.enabled && b.label[0] != 0) {
    TextFont(3);
    TextFace(1);
    TextSize(12);
    const int16_t n = static_cast<int16_t>(std::strlen(b.label));
    const int16_t x = static_cast<int16_t>((r.left + r.right) / 2 - TextWidth(b.label, 0, n) / 2);
    const int16_t y = static_cast<int16_t>((r.top + r.bottom) / 2);
    const uint32_t couleurs[3] = {0xD0D0D0, 0xF0F0F0, 0x5050FF};
    // Three passes, each one pixel further up and left: two light ones for the relief, then the
    // blue text, which must come last to lie on top.
    for (int k = 0; k < 3; ++k) {
      RGBForeColor24(couleurs[k]);
      MoveTo(static_cast<int16_t>(x + 2 - k), static_cast<int16_t>(y + 5 - k));
      IxelDrawText(b.label, 0, n);
    }
    TextFace(0);
  }
  ForeColor(kBlackColor);
}

// Meant to be called repeatedly: it acts at most once every 60 ticks, about a second, and only for
// the player that is playing.
void BlinkPlayButton(PlayerInstance* p) {
  if (p == nullptr || GetPlayerJouant() != p) return;
  const uint32_t maintenant = TickCount();
  // The unsigned difference stays right when the tick counter wraps round.
  if (maintenant - gBarre.dernierClignotement < 60) return;
  gBarre.dernierClignotement = maintenant;
  gBarre.phase ^= 1;
  if (p->buttonStyle == 0 && p->toolbarShown && p->buttons[1].visible) {
    p->buttons[1].state = static_cast<uint8_t>(gBarre.phase + 1);
    RedrawToolbarButton(p, p->buttons[1].slot, 1);
  }
  // The play time in the title line moves on with the blink.
  if (p->showTime) MajTitrePlayer(p);
}

void SetDefaultColorScheme(PlayerInstance* p) {
  if (p == nullptr) return;
  CouleursPlayer& c = p->colours;
  // The colours are matched by position with CouleursPlayer, so a change of order there must be
  // made here too.
  c = CouleursPlayer{Couleur(0xFFFFEE), Couleur(0xE0E0E0), Couleur(0x000000), Couleur(0xE0E0E0), Couleur(0xA0A0A0),
                     Couleur(0xA0A0A0), Couleur(0x0000FF), Couleur(0xD0D0D0), Couleur(0xE0E0E0), Couleur(0xD0D0D0),
                     Couleur(0xE0E0E0), Couleur(0x505050), Couleur(0x00FF80), Couleur(0x000000)};
}

// The caller's buffer needs 7 bytes: six lowercase digits and the final zero.
void ColorToHexText(const RGBColor& c, char* text) {
  if (text != nullptr) std::snprintf(text, 7, "%02x%02x%02x", c.red >> 8, c.green >> 8, c.blue >> 8);
}

// Takes exactly six hex digits in either case, without a leading sign. "ff8000" gives red 0xFF00,
// green 0x8000, blue 0. On failure the colour is left as it was; a null colour just checks the
// text.
bool HexTextToColor(const char* text, RGBColor* colour) {
  if (text == nullptr || std::strlen(text) != 6) return false;
  uint32_t v = 0;
  for (int i = 0; i < 6; ++i) {
    const char ch = text[i];
    const int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  if (colour != nullptr) *colour = Couleur(v);
  return true;
}

void DessineIconePlayer(int16_t id, const Rect& rect) {
  PortRecord* icone = Icone(id);
  if (icone == nullptr || EmptyRect(&rect)) return;
  Rect source{};
  GetPortBoundsRect(icone, &source);
  CopyBitsAlpha(icone, &source, &rect, 255);
}

void PeintMotif(const Rect& rect, int16_t id) {
  if (EmptyRect(&rect)) return;
  PixPatHandle motif = GetPixPat(id);
  if (motif == nullptr) return;
  PenMode(8);
  FillRectPixPat(&rect, motif);
  DisposePixPat(motif);
  // Undoes the PenMode above, which would otherwise affect later drawing.
  PenNormal();
}

// The shadow is the icon's mask in black at shadowA percent, blurred by shadowB, moved by the offset.
void DrawIconInAireWithShadow(int16_t id, int16_t size, bool additive, const Rect& rect, int16_t shadowA,
                              int16_t shadowB, int16_t shadowDx, int16_t shadowDy, uint8_t red, uint8_t green,
                              uint8_t blue) {
  // This is the shared cached port, so it is only read; the tint and the shadow are made in two
  // temporary ports.
  PortRecord* icone = Icone(id);
  if (icone == nullptr) {
    std::printf("**** DrawIconInAireWithShadow err, id %d not found\n", id);
    return;
  }
  if (size <= 0) return;
  Rect source{};
  GetPortBoundsRect(icone, &source);
  const int16_t w = static_cast<int16_t>(source.right - source.left), h = static_cast<int16_t>(source.bottom - source.top);
  if (w <= 0 || h <= 0) return;
  PortRecord* ombre = NewOffscreenPort(w, h, 32, 1);
  PortRecord* teinte = NewOffscreenPort(w, h, 32, 1);
  if (ombre != nullptr && teinte != nullptr) {
    EnableAlphaChannel(ombre);
    EnableAlphaChannel(teinte);
    // Black means no tint, so the icon keeps its own colours.
    const bool tinte = red != 0 || green != 0 || blue != 0;
    for (int16_t y = 0; y < h; ++y) {
      // Each port may have its own row length, so every row's start is computed from its own
      // rowBytes. The loop steps 4 bytes a pixel and so needs a 32-bit icon.
      const uint8_t* s = reinterpret_cast<const uint8_t*>(icone->drawBase) + static_cast<int64_t>(y) * icone->rowBytes;
      uint8_t* o = reinterpret_cast<uint8_t*>(ombre->drawBase) + static_cast<int64_t>(y) * ombre->rowBytes;
      uint8_t* t = reinterpret_cast<uint8_t*>(teinte->drawBase) + static_cast<int64_t>(y) * teinte->rowBytes;
      for (int16_t x = 0; x < w; ++x, s += 4, o += 4, t += 4) {
        // Blue, green, red, alpha in memory.
        o[0] = o[1] = o[2] = 0;
        // With shadowA at 60, an icon alpha of 200 gives a shadow alpha of 120.
        o[3] = static_cast<uint8_t>(s[3] * std::clamp<int>(shadowA, 0, 100) / 100);
        std::memcpy(t, s, 4);
        if (tinte) TeintePixelIcone(t, additive, red, green, blue);
      }
    }
    // The shadow's softness: a blur of its mask.
    if (shadowB >= 20) BlurAlphaChannel(ombre, static_cast<int16_t>(shadowB / 20), 0);
    // Only the top left corner of rect is used; the size comes from the parameter.
    Rect cible{rect.top, rect.left, static_cast<int16_t>(rect.top + size), static_cast<int16_t>(rect.left + size)};
    Rect decale = cible;
    OffsetRect(&decale, shadowDx, shadowDy);
    // The shadow goes first so that the icon covers it.
    if (shadowA > 0) CopyBitsAlpha(ombre, &source, &decale, 255);
    CopyBitsAlpha(teinte, &source, &cible, 255);
  }
  // Either port may exist without the other when an allocation failed, so each is tested by
  // itself.
  if (ombre != nullptr) DisposePort(ombre);
  if (teinte != nullptr) DisposePort(teinte);
}

int32_t ResetBarreOutilsPlayer() {
  ResetEtatBarre();
  return 0;
}
