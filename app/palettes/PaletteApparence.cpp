/*
 * Holds the look given to new notes (head kind, stem, head side, colour, size) and runs the
 * palette that sets it. It all lives in gAspect: clicks, the setters and the configuration reader
 * write it, the drawing code shows it, and AppliqueReglagesPaletteNote copies it into an event
 * together with the marks chosen in other palettes. Item numbers tie the parts together: 2 to 19
 * are the heads, 20 the stem, 21 the head side, 22 the colour and 23 the size.
 */
#include "app/palettes/PalettesNotes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/TexteAide.h"
#include "app/shell/Alertes.h"
#include "engine/editing/Editing.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "workspace/Workspace.h"

namespace {

constexpr int16_t kPoliceAspect = kNumeroPoliceMusicale;

// A head kind of -1, a stem of 0 and a colour of 0 leave the event as it is. typeTige 1 turns the
// stem down and 2 turns it up; echelle is a percentage from 20 to 200.
struct EtatAspect {
  int16_t typeCorps = -1;
  int16_t typeTige = 0;
  uint8_t sensTete = 0;
  int16_t couleur = 0;
  int16_t echelle = 100;
  bool avertirForme26 = true;  // once per run
};
EtatAspect gAspect;
void ResetEtatAspect() { gAspect = EtatAspect{}; }
[[maybe_unused]] const bool kAspectReset = RegisterStateReset(StateLayer::kUpper, ResetEtatAspect);

// Items 2 to 19: the head kind and what the button shows (a glyph, or picture code - 1000).
struct ItemForme {
  int16_t kind;
  int16_t code;
};
// In the order of the buttons, so the index is item - 2: item 7 is entry 5, kind 24. A kind stands
// here once, which lets ItemDeForme turn it back into a single item.
constexpr ItemForme kFormes[18] = {
    {0, 207}, {26, 250}, {1, 209}, {2, 226}, {3, 192}, {24, 1330}, {25, 1331}, {4, 43},  {5, 208},
    {6, 159}, {8, 202},  {9, 133}, {10, 253}, {11, 153}, {12, 136}, {13, 225}, {23, 1332}, {7, 46},
};

// Answers 0 for -1 and for a kind without a button; 0 can stand for none because the head items
// begin at 2. Kind 7 is found at index 17 and gives item 19.
int16_t ItemDeForme(int16_t kind) {
  for (int16_t i = 0; i < 18; ++i)
    if (kFormes[i].kind == kind) return static_cast<int16_t>(i + 2);
  return 0;
}

void Redessine(int16_t item) { RedessineItemPalette(kPalAspect, item); }

void DessineItemAspectFenetre(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineItemAspect(item, &r, ZoomPaletteFenetre(d));
}

void OuvrePaletteAspect(DialogPtr d) {
  InstalleDessinItemsPalette(d, 2, 23, DessineItemAspectFenetre);
}

// The size bar under the mouse, from its own borderless window, until the button is released.
void GlisseEchelle(DialogPtr d) {
  Point souris{};
  GetMouse(&souris);
  LocalToGlobal(&souris);
  Rect item{};
  if (d != nullptr) {
    GetDialogItemRect(d, 23, &item);
    Point bas{item.bottom, item.left};
    LocalToGlobal(&bas);
    item.bottom = bas.v;
  } else {
    item.bottom = souris.v;
  }
  // Placed so that the bar already reads the current value under the mouse: at h 500 with 100 %,
  // gauche is 420 and ValeurBarreEchelle gives 500 - 420 + 20 = 100. The size does not jump when
  // the button goes down.
  const int16_t gauche = static_cast<int16_t>(souris.h - gAspect.echelle + 20);
  // One pixel per percent: 180 pixels cover 20 to 200.
  const Rect barre{static_cast<int16_t>(item.bottom - 8), gauche, static_cast<int16_t>(item.bottom - 4),
                   static_cast<int16_t>(gauche + 180)};
  WindowPtr w = NewWindow(nullptr, &barre, "", true, 2, kInFront, false, nullptr);
  if (w == nullptr) return;
  IxelSetWindowClass(w, 103);
  w->transitionsOff = 1;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // Outside 20 to 200, so the first pass finds a change and paints the bar even if the mouse has
  // not moved.
  int16_t avant = -1;
  do {
    GetMouse(&souris);
    SetPort(saved);
    if (d != nullptr) SetPort(&d->window.port);
    LocalToGlobal(&souris);
    gAspect.echelle = ValeurBarreEchelle(souris.h, gauche);
    if (gAspect.echelle != avant) {
      avant = gAspect.echelle;
      SetPort(&w->port);
      const Rect r = w->port.portRect;
      Rect plein = r, reste = r;
      plein.right = static_cast<int16_t>(r.left + gAspect.echelle - 20);
      reste.left = plein.right;
      PaletteForeColor(409);
      PaintRect(&plein);
      ForeColor(30);
      PaintRect(&reste);
      ForeColor(kBlackColor);
      SetPort(saved);
      Redessine(23);
      RedessineRaccourcisItem(kPalAspect, 23);
    }
  } while (Button());
  // A pass without a change leaves the dialog's port set, so the caller's port is put back here.
  SetPort(saved);
  DisposeWindow(w);
}

// Changes the setting behind the item, then updates the user palettes and the Gregorian one
// whichever item was hit. d may be null: the size can then be dragged but not typed.
void ClicAspect(DialogPtr d, int16_t item) {
  AnnuleInsertionObjets();
  PaletteRecord* p = TrouvePalette(kPalAspect);
  if (item >= 2 && item <= 19) {
    const int16_t k = kFormes[item - 2].kind;
    if (gAspect.typeCorps == k) {
      gAspect.typeCorps = -1;
      SetItemCourantPalette(p, 0);
      Redessine(item);
    } else {
      // Looked up before typeCorps changes, since the button that loses its mark has to be redrawn
      // too; 0 means that no button was marked.
      const int16_t ancien = ItemDeForme(gAspect.typeCorps);
      gAspect.typeCorps = k;
      SetItemCourantPalette(p, item);
      if (k == 26 && gAspect.avertirForme26) {
        gAspect.avertirForme26 = false;
        AvertissementStrSimple(575);
      }
      Redessine(item);
      if (ancien != 0) Redessine(ancien);
    }
  } else if (item == 20) {
    gAspect.typeTige = static_cast<int16_t>(gAspect.typeTige >= 2 ? 0 : gAspect.typeTige + 1);
    Redessine(20);
    SetItemCourantPalette(p, 20);
  } else if (item == 21) {
    gAspect.sensTete = gAspect.sensTete != 0 ? 0 : 1;
    Redessine(21);
    SetItemCourantPalette(p, 21);
  } else if (item == 22) {
    // The grid works on a copy, so a popup that answers false leaves the colour as it was.
    int16_t c = gAspect.couleur;
    if (PopupGrilleChoix(IsShiftDown() ? kGrillePaletteCourte : kGrillePalette, &c))
      gAspect.couleur = static_cast<int16_t>(std::clamp<int16_t>(c, 0, 255));
    Redessine(22);
  } else if (item == 23 && d != nullptr && GetClickCount() >= 2) {
    Rect r{};
    GetDialogItemRect(d, 23, &r);
    const Rect boite{static_cast<int16_t>(r.top + 8), static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + 22),
                     static_cast<int16_t>(r.right - 1)};
    gAspect.echelle = SaisitEchelleNote(&boite, gAspect.echelle);
    Redessine(23);
    RedessineRaccourcisItem(kPalAspect, 23);
  } else if (item == 23) {
    GlisseEchelle(d);
  }
  UpdateUserPaletteItems(kPalAspect);
  RedessinePaletteGregorien();
}

void AideAspect(DialogPtr, int16_t item) {
  switch (item) {
    case kPalAspectStem: AfficheAideItem(152); break;
    case kPalAspectHeadSide: AfficheAideItem(IsSelectionSilenceActive() ? 243 : 153); break;
    case kPalAspectColour: AfficheAideItem(154); break;
    case kPalAspectSize: AfficheAideItem(251); break;
    default: AfficheAideItem(151); break;
  }
}

// The stem answers 1 to 3, which keeps its three settings apart from the 0 of an item without a
// state; the head side answers 0 or 2.
int16_t EtatItemAspect(int16_t item) {
  if (item >= 2 && item <= 19) return gAspect.typeCorps == kFormes[item - 2].kind ? 1 : 0;
  if (item == 20) return static_cast<int16_t>(gAspect.typeTige + 1);
  if (item == 21) return gAspect.sensTete != 0 ? 2 : 0;
  return 0;
}

bool AttentionAspect(int16_t) {
  return gAspect.typeCorps > 0 || gAspect.typeTige != 0 || gAspect.sensTete != 0 || gAspect.couleur != 0 ||
         gAspect.echelle != 100;
}

void SauveEtatAspect() {
  CfgEcritEntier("TypeCorps", gAspect.typeCorps);
  CfgEcritEntier("TypeTige", gAspect.typeTige);
  CfgEcritEntier("SensTete", gAspect.sensTete);
  CfgEcritEntier("Couleur", gAspect.couleur);
  CfgEcritEntier("EchelleStd", gAspect.echelle);
}

// Held to their ranges: the values go into the bytes of new notes.
void LitEtatAspect(const char* key) {
  // One key per call; a key that matches none of these leaves the state alone. A stored EchelleStd
  // of 500 becomes 200, and a nonzero SensTete becomes 1.
  if (std::strcmp(key, "TypeTige") == 0)
    gAspect.typeTige = std::clamp<int16_t>(CfgLitShort(), 0, 2);
  else if (std::strcmp(key, "SensTete") == 0)
    gAspect.sensTete = CfgLitShort() != 0 ? 1 : 0;
  else if (std::strcmp(key, "Couleur") == 0)
    gAspect.couleur = std::clamp<int16_t>(CfgLitShort(), 0, 255);
  else if (std::strcmp(key, "EchelleStd") == 0)
    gAspect.echelle = std::clamp<int16_t>(CfgLitShort(), 20, 200);
}

void Glyphe(int16_t code, bool selected, const Rect* r, float dx, float dy, float size) {
  DessineIconePalette(code, selected, r, kPoliceAspect, dx, dy, size);
}

// A vertical stroke of the stem in colour 205, pen s x s.
void Hampe(float x, float y, float longueur, float s) {
  // At least one pixel, or the stem would vanish at a low zoom: s = 0.4 rounds to 0. A negative
  // longueur draws upwards, because vertical coordinates grow downwards.
  const int16_t pen = static_cast<int16_t>(std::max(1L, std::lround(s)));
  PaletteForeColor(205);
  PenSize(pen, pen);
  MoveTo(static_cast<int16_t>(std::lround(x)), static_cast<int16_t>(std::lround(y)));
  LineTo(static_cast<int16_t>(std::lround(x)), static_cast<int16_t>(std::lround(y + longueur)));
  PenNormal();
  ForeColor(kBlackColor);
}

}  // namespace

void InstallePaletteAspect() {
  PaletteRecord* p = CreePalette(kPalAspect, "Aspect", 1, 1, 0, 1, 1, OuvrePaletteAspect, nullptr, nullptr, nullptr, ClicAspect,
                                 AideAspect, SauveEtatAspect, LitEtatAspect, AttentionAspect, EtatItemAspect);
  if (p != nullptr) p->ProcDisposition = DispositionAspect;
}

// A null rectangle gives value back as it came; otherwise the result is held to 20 to 200, so an
// entry of 5 becomes 20. The frame takes the outer pixel and the field lies inside it.
int16_t SaisitEchelleNote(const Rect* r, int16_t value) {
  if (r == nullptr) return value;
  FrameRect(r);
  Rect dedans = *r;
  InsetRect(&dedans, 1, 1);
  char touche = 0;
  return std::clamp<int16_t>(SaisitEntierRect(&dedans, 0, value, &touche, nullptr), 20, 200);
}

// Puts item 23 against item 22, to its right when flag is set and under it otherwise: with item 22
// from 10 to 42 across, item 23 runs from 42 to 74. Only phase 0 with a dialog moves anything; the
// answer is 1 in every case.
int16_t DispositionAspect(DialogPtr d, int16_t flag, int16_t phase, int16_t) {
  if (phase != 0 || d == nullptr) return 1;
  PaletteRecord* p = GetPaletteDeFenetre(&d->window);
  Rect* rects = p != nullptr && p->RectsItems != nullptr && p->NbItems >= 23 ? p->RectsItems : nullptr;
  if (rects == nullptr && flag == 0) return 1;
  Rect r{};
  if (rects != nullptr)
    r = rects[22];
  else
    GetDialogItemRect(d, 22, &r);
  // One cell of the template (its cells are wider than the 16 x 32 the move was made for, so
  // a move by pixels would lay item 23 over item 22).
  if (flag != 0)
    OffsetRect(&r, static_cast<int16_t>(r.right - r.left), 0);
  else
    OffsetRect(&r, 0, static_cast<int16_t>(r.bottom - r.top));
  int16_t kind = 0;
  Handle h = nullptr;
  Rect ancien{};
  // SetDialogItem writes kind, handle and rectangle together, so the first two are read to be
  // passed on unchanged.
  GetDialogItem(d, 23, &kind, &h, &ancien);
  SetDialogItem(d, 23, kind, h, &r);
  if (rects != nullptr) rects[23] = r;
  return 1;
}

// Serves font glyphs only: kinds 23, 24 and 25 have buttons but show pictures, coded from 1000 up,
// and give 0 like the kinds without a button. Kind 26 is a glyph and gives 250.
int16_t GetGlypheFormeCorps(int16_t kind) {
  if (kind < 0 || (kind >= 14 && kind <= 25) || kind > 26) return 0;
  const int16_t item = ItemDeForme(kind);
  return item != 0 ? kFormes[item - 2].code : 0;
}

int16_t GetFormeCorpsPalette() { return gAspect.typeCorps; }
int16_t GetSensTigePalette() { return gAspect.typeTige; }
uint8_t GetSensTetePalette() { return gAspect.sensTete; }
int16_t GetCouleurPalette() { return gAspect.couleur; }
int16_t GetEchelleNotePalette() { return gAspect.echelle; }

void SetFormeCorpsPalette(int16_t kind) {
  const int16_t avant = ItemDeForme(gAspect.typeCorps);
  gAspect.typeCorps = kind;
  const int16_t item = ItemDeForme(kind);
  if (avant != 0 && avant != item) Redessine(avant);
  if (item != 0) Redessine(item);
}
// Like the other setters, it keeps the value as given; ranges are applied when the configuration
// is read, on clicks and, for the size, when an event is filled.
void SetSensTigePalette(int16_t v) {
  gAspect.typeTige = v;
  Redessine(20);
}
void SetSensTetePalette(uint8_t v) {
  gAspect.sensTete = v;
  Redessine(21);
}
void SetCouleurPalette(int16_t v) {
  gAspect.couleur = v;
  Redessine(22);
}
void SetEchelleNotePalette(int16_t v) {
  gAspect.echelle = v;
  Redessine(23);
}
void SetEchelleNoteSansDessin(int16_t v) { gAspect.echelle = v; }
void ResetSensTetePalette() { SetSensTetePalette(0); }

void ResetPaletteAspect() {
  // Carried over the wipe, so that resetting the palette does not bring the kind 26 warning back.
  const bool avertir = gAspect.avertirForme26;
  gAspect = EtatAspect{};
  gAspect.avertirForme26 = avertir;
  PaletteRecord* p = TrouvePalette(kPalAspect);
  SetItemCourantPalette(p, 0);
  if (p != nullptr && p->Fenetre != nullptr) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(&p->Fenetre->window.port);
    UpdateDialog(p->Fenetre, nullptr);
    for (int16_t i = 2; i <= 23; ++i) RedessineItem(p->Fenetre, i);
    SetPort(saved);
  }
}

// 20 at the left end of the bar and one percent more per pixel, stopped at 200: with barLeft 420,
// h 500 gives 100 and h 700 gives 200.
int16_t ValeurBarreEchelle(int16_t mouseH, int16_t barLeft) {
  if (mouseH < barLeft) return 20;
  return static_cast<int16_t>(std::min(200, mouseH - barLeft + 20));
}

void DessineItemAspect(int16_t item, const Rect* r, int16_t zoom) {
  if (r == nullptr || item < 2 || item > 23) return;
  const float s = zoom / 100.0f;
  if (item <= 19) {
    const ItemForme& f = kFormes[item - 2];
    if (f.code >= 1000)
      Glyphe(f.code, gAspect.typeCorps == f.kind, r, s, 4 * s, 54 * s);
    else
      Glyphe(f.code, gAspect.typeCorps == f.kind, r, 2 * s, -14 * s, 54 * s);
  } else if (item == 20) {
    const float milieuV = (r->top + r->bottom) / 2.0f;
    if (gAspect.typeTige == 2) {
      Glyphe(207, false, r, 0, -6 * s, 54 * s);
      const float gw = static_cast<float>(CharWidth(207));
      // The right edge of a centred head: with an item from 0 to 32 and gw 12, 12 + (32 - 12) / 2
      // = 22. CharWidth depends on the port's current font and size, so other text settings would
      // move the stem off the head.
      Hampe(gw + (r->left + r->right - gw) / 2.0f - 1.7f * s, milieuV + 8 * s, -16 * s, s);
    } else if (gAspect.typeTige == 1) {
      Glyphe(207, false, r, s, -17 * s, 54 * s);
      const float gw = static_cast<float>(CharWidth(207));
      Hampe((r->left + r->right - gw) / 2.0f + 0.5f * s, milieuV - 2 * s, 14 * s, s);
    } else {
      Glyphe(207, false, r, 2 * s, -8 * s, 54 * s);
      TextFont(GetInterfaceFontNum());
      TextFace(1);
      IxelTextSizeF(10 * s);
      DessineGlypheOmbre('?', 247, static_cast<int16_t>(std::lround(r->left + 5 * s)),
                         static_cast<int16_t>(std::lround(r->top + 16 * s)));
      TextFace(0);
    }
    ForeColor(kBlackColor);
  } else if (item == 21) {
    if (IsSelectionSilenceActive()) {
      if (gAspect.sensTete != 0)
        DessineIconePalette(45, false, r, 3, 2 * s, -5 * s, 14 * s);
      else
        Glyphe(206, false, r, 2 * s, -14 * s, 54 * s);
    } else if (gAspect.sensTete != 0) {
      Glyphe(1339, false, r, 2 * s, 4 * s, 54 * s);
    } else {
      Glyphe(101, false, r, 2 * s, -4 * s, 54 * s);
    }
  } else if (item == 22) {
    DessineFondBouton(r, false);
    Rect cadre = *r;
    const int16_t e = static_cast<int16_t>(std::max(1L, std::lround(2 * s)));
    InsetRect(&cadre, e, e);
    ForeColor(kBlackColor);
    FrameRect(&cadre);
    const int16_t e1 = static_cast<int16_t>(std::max(1L, std::lround(s)));
    InsetRect(&cadre, e1, e1);
    if (gAspect.couleur >= 1) {
      PaletteForeColor(gAspect.couleur);
      PaintRect(&cadre);
    } else {
      static const uint8_t kGris[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
      PenPat(kGris);
      PaintRect(&cadre);
      PenNormal();
    }
    ForeColor(kBlackColor);
  } else {
    DessineFondBouton(r, false);
    char texte[16];
    std::snprintf(texte, sizeof texte, "%d%%", gAspect.echelle);
    TextFont(GetInterfaceFontNum());
    TextFace(0);
    IxelTextSizeF(9 * s);
    ForeColor(kBlackColor);
    const int16_t w = CStringWidth(texte);
    MoveToDrawCString(static_cast<int16_t>(r->left + (r->right - r->left - w) / 2),
                      static_cast<int16_t>(std::lround(r->bottom - 12 * s)), texte);
  }
  // Comes last, because the greying goes over what was just drawn.
  if (GetModePalettes() == 0) GriseRect(r);
}

// Fills an event from the palette, then its marks, and tells whether the stem is left automatic.
// With the palette's stem at 0, an override already in ev still makes the answer false. A null ev
// gives true and leaves marks untouched.
bool AppliqueReglagesPaletteNote(PorteeHandle staff, EvenementRecord* ev, int32_t n, MarqueRecord* marks) {
  if (ev == nullptr) return true;
  if (gAspect.couleur > 0) SetCouleurEvenement(*ev, gAspect.couleur);
  if (gAspect.typeCorps >= 0) ev->style = static_cast<uint8_t>(gAspect.typeCorps);
  // The volume field carries the size percentage here. It is clamped again because
  // SetEchelleNotePalette stores any value, and 300 would become 44 in a byte.
  ev->volume = static_cast<uint8_t>(std::clamp<int16_t>(gAspect.echelle, 20, 200));
  // An event with a negative pitch keeps its head flag; the others have it set or cleared to match
  // the palette.
  if (ev->pitch >= 0)
    ev->flags = static_cast<uint8_t>(gAspect.sensTete != 0 ? (ev->flags | EvtTeteDecalee) : (ev->flags & ~EvtTeteDecalee));
  if (gAspect.typeTige != 0) {
    ev->stemOverride = static_cast<uint8_t>(gAspect.typeTige);
    ev->flags = static_cast<uint8_t>(gAspect.typeTige == 1 ? (ev->flags | EvtHampeBas) : (ev->flags & ~EvtHampeBas));
  }
  const bool automatique = ev->stemOverride == 0;
  AppliqueMarquesPalettes(staff, ev, n, marks);
  return automatique;
}

// Writes four mark records, so marks must have room for four. They are zeroed first and stay empty
// for a null staff or one of kind 2; the marks found are packed from slot 0 without gaps.
void AppliqueMarquesPalettes(PorteeHandle staff, EvenementRecord* ev, int32_t n, MarqueRecord* marks) {
  if (marks == nullptr) return;
  std::memset(marks, 0, 4 * sizeof(MarqueRecord));
  if (staff == nullptr || (*staff)->kind == 2) return;
  // With a rest selected at most two marks pass: a fingering of type 49, 50 or 95, then a Mark3 of
  // type 99. A refused fingering leaves slot 0 to the next mark.
  if (IsSelectionSilenceActive()) {
    MarqueRecord* suivante = &marks[0];
    const bool doigte = CopieMarqueDoigte(&marks[0]);
    if (!doigte || (marks[0].Type != 49 && marks[0].Type != 50 && marks[0].Type != 95)) {
      marks[0].Type = 0;
    } else {
      InitMarque(staff, ev, n, &marks[0]);
      suivante = &marks[1];
    }
    if (CopieMarqueMark3(suivante) && suivante->Type == 99)
      InitMarque(staff, ev, n, suivante);
    else
      suivante->Type = 0;
    return;
  }
  int k = 0;
  if (CopieMarqueDoigte(&marks[k])) {
    // A fingering that already has an offset keeps it; InitMarque runs only when both offsets are
    // 0.
    if (marks[k].XOffset == 0 && marks[k].YOffset == 0) InitMarque(staff, ev, n, &marks[k]);
    ++k;
  }
  for (bool (*copie)(MarqueRecord*) : {CopieMarqueMark2, CopieMarqueMark3, CopieMarqueMicrotonal}) {
    if (k < 4 && copie(&marks[k])) {
      InitMarque(staff, ev, n, &marks[k]);
      ++k;
    }
  }
  // A copy that answered false was still handed marks[k] to write in, so the unused slots are
  // zeroed once more.
  for (int i = k; i < 4; ++i) std::memset(&marks[i], 0, sizeof(MarqueRecord));
}
