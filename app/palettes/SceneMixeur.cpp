// The mixer console's stage view: each staff a circle placed by its pan and volume, the
// legend of the families in its place, and the buttons and toggles around it.
#include "app/palettes/ConsoleMixeurInterne.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/PaletteJoue.h"
#include "engine/drawing/Drawing.h"
#include "engine/language/Language.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/StylesTexte.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/EffetsCanaux.h"
#include "engine/playback/ValeursCourbes.h"
#include "engine/score/PorteeQueries.h"
#include "engine/stream/Courbes.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace consolemixeur {

// The fixed-size (0) and live (1) toggles right of the stage; empty without room.
Rect RectBasculeScene(const Rect* zone, const Rect* scene, int16_t n) {
  if (zone->right - scene->right <= 32 || gConsole.legende) return Rect{};
  const int16_t x = static_cast<int16_t>((zone->right + scene->right) / 2);
  const int16_t top = static_cast<int16_t>(scene->top + 48 * n);
  return Rect{top, static_cast<int16_t>(x - 8), static_cast<int16_t>(top + 16), static_cast<int16_t>(x + 8)};
}

namespace {

// An entry's text colour: selected (on or off), playing by its level, or off.
RGBColor CouleurEntreeScene(const EntreeScene& e) {
  const bool choisie = (*e.portee)->mixerSelection != 0, on = PorteeJoue(e.portee);
  if (choisie) return on ? RGBColor{0, 0xd000, 0xffff} : RGBColor{0, 0x8000, 0xd000};
  if (!on) return RGBColor{0x9000, 0x9000, 0x9000};
  if (e.niveau == 0) return RGBColor{0xffff, 0xffff, 0xffff};
  if (e.niveau < 128) return RGBColor{0xffff, 0xffff, 0};
  return RGBColor{0xffff, static_cast<uint16_t>((255 - std::min<int16_t>(e.niveau, 255)) * 256), 0};
}

// The stage entry of a mixer staff: its circle at its pan and volume (in live mode the axis
// values), sized by its level (kept from the entry it had before), its name label and colour.
EntreeScene PlaceEntreeScene(ConsoleMixeur* c, bool joue, PorteeHandle p, const std::vector<EntreeScene>& avant) {
  const Rect scene = SceneMixeur(&c->zone);
  PartitionHandle score = c->doc != nullptr ? c->doc->currentScore : nullptr;
  EntreeScene e{};
  e.portee = p;
  e.famille = FamillePortee(p);
  for (const EntreeScene& a : avant)
    if (a.portee == p) e.niveau = a.niveau;
  int32_t g = 0, dr = 0, t = 0, q = 0;
  if (joue && !GetNiveauxSortie(score, p, &g, &dr, &t, &q)) GetNiveauxMidiPortee(p, &g, &dr);
  const int16_t rayon = RayonScene(&e.niveau, static_cast<int16_t>(std::max({g, dr, t, q, int32_t{0}})), gConsole.modeAireFixe != 0);
  int32_t h = GetPanMixage(p) * 1000 / 127, l = GetVolumeMixage(p) * 1000 / 127;
  if (gConsole.modeLive != 0) {
    // Each axis: the parameter's value while the score plays, else the mix value or the middle.
    auto valeur = [&](OSType code) -> int32_t {
      const int16_t v = joue && code != 0 ? GetParamEffet(p, code) : kSansValeurCourbe;
      if (v != kSansValeurCourbe) return std::clamp<int32_t>(v, 0, 1000);
      if (code == kCodePan) return GetPanMixage(p) * 1000 / 127;
      if (code == kCodeVolume) return GetVolumeMixage(p) * 1000 / 127;
      return 500;
    };
    h = valeur(c->axeH);
    l = valeur(c->axeV);
  }
  e.cercle = CercleScene(&scene, h, l, rayon);
  CopieNomPortee(p, e.nom);
  for (char* x = e.nom; *x != 0; ++x)
    if (static_cast<unsigned char>(*x) < 32) *x = ' ';
  if (e.nom[0] == 0) std::snprintf(e.nom, sizeof e.nom, "%s", "[...]");
  const int16_t cx = static_cast<int16_t>((e.cercle.left + e.cercle.right) / 2);
  const int16_t cy = static_cast<int16_t>((e.cercle.top + e.cercle.bottom) / 2);
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  const int16_t w = static_cast<int16_t>(CStringWidth(e.nom));
  e.etiquette = Rect{static_cast<int16_t>(cy - 14), static_cast<int16_t>(cx - w / 2), static_cast<int16_t>(cy - 2),
                     static_cast<int16_t>(cx + w / 2)};
  e.couleur = CouleurEntreeScene(e);
  return e;
}

}  // namespace

// The stage's entries: one per mixer staff, their labels moved off each other.
void PlaceScene(ConsoleMixeur* c, bool joue) {
  std::vector<EntreeScene> avant = std::move(gConsole.scene);
  gConsole.scene.clear();
  for (int16_t k = 0; k < c->nbTranches; ++k) {
    PorteeHandle p = c->tranches[k].portee;
    if (p != nullptr) gConsole.scene.push_back(PlaceEntreeScene(c, joue, p, avant));
  }
  std::vector<Rect> places;
  for (EntreeScene& e : gConsole.scene) {
    e.etiquette = PlaceEtiquetteScene(&e.etiquette, places.data(), static_cast<int32_t>(places.size()));
    places.push_back(e.etiquette);
  }
}

// The legend's toggle at the area's bottom right corner.
Rect RectBasculeLegende(const Rect* zone) {
  return Rect{static_cast<int16_t>(zone->bottom - 37), static_cast<int16_t>(zone->right - 37),
              static_cast<int16_t>(zone->bottom - 16), static_cast<int16_t>(zone->right - 16)};
}

// The family button under the stage (16 pixels lower outside live mode).
Rect RectBoutonFamilles(const Rect* scene) {
  TextFont(GetInterfaceFontNum());
  TextFace(1);
  TextSize(9);
  const int16_t w = static_cast<int16_t>(CStringWidth(GetChaineMessage(kMessageFamilles)));
  TextFace(0);
  const int16_t haut = static_cast<int16_t>(scene->bottom + 4 + (gConsole.modeLive != 0 ? 0 : 16));
  return Rect{haut, scene->left, static_cast<int16_t>(haut + 14), static_cast<int16_t>(scene->left + w + 16)};
}

namespace {

// The legend in place of the stage: each family's icon and "= name", a row a family.
void DessineLegende(const Rect* zone) {
  const int16_t h = static_cast<int16_t>((zone->bottom - zone->top - 32) / 10);
  if (h <= 4) return;
  TextFont(GetInterfaceFontNum());
  TextFace(1);
  TextSize(12);
  for (int16_t f = 0; f < 10; ++f) {
    const int16_t y = static_cast<int16_t>(zone->top + 16 + f * h);
    const Rect icone{y, static_cast<int16_t>(zone->left + 20), static_cast<int16_t>(y + h - 4),
                     static_cast<int16_t>(zone->left + h + 12)};
    DessinePicture(&icone, static_cast<int16_t>(3000 + f), true);
    char nom[512] = "", texte[520] = "";
    NomFamille(f, nom, sizeof nom);
    std::snprintf(texte, sizeof texte, "= %s", nom);
    ForeColor(kWhiteColor);
    MoveToDrawCString(static_cast<int16_t>(icone.right + 8), static_cast<int16_t>((icone.top + icone.bottom) / 2 + 4), texte);
  }
  TextFace(0);
  ForeColor(kBlackColor);
}

}  // namespace

void DessineBoutonTexte(const Rect* r, const char* texte) {
  ForeColor(kBlackColor);
  PaintRect(r);
  const RGBColor clair{0xd000, 0xd000, 0xd000};
  RGBForeColor(&clair);
  TextFont(GetInterfaceFontNum());
  TextFace(1);
  TextSize(9);
  MoveToDrawCString(static_cast<int16_t>(r->left + 2), static_cast<int16_t>(r->bottom - 2), texte);
  TextFace(0);
  ForeColor(kBlackColor);
}

// The general-volume slider's fill: black, its lower part as high as the volume, red while
// the output clips.
void DessineCurseurVolume(const ConsoleMixeur* c, const Rect* curseur) {
  ForeColor(kBlackColor);
  PaintRect(curseur);
  if (c->doc == nullptr) return;
  const int16_t h = static_cast<int16_t>((curseur->bottom - curseur->top) * GetVolumeGeneral(c->doc) / 128);
  const Rect plein{static_cast<int16_t>(curseur->bottom - h), curseur->left, curseur->bottom, curseur->right};
  const RGBColor rouge{0xffff, 0, 0}, vert{0x8000, 0xe000, 0x6000};
  if (!gConsole.saturation && h > 0 && IndexPicture(3100, 1) >= 0) {
    // The fill picture over the whole slider, shown as high as the volume.
    RgnHandle avant = NewRgn();
    if (avant != nullptr) {
      GetClip(avant);
      ClipRect(&plein);
      DessinePicture(curseur, 3100, true);
      SetClip(avant);
      DisposeRgn(avant);
      return;
    }
  }
  RGBForeColor(gConsole.saturation ? &rouge : &vert);
  PaintRect(&plein);
  ForeColor(kBlackColor);
}

namespace {

// Text n of the document (0 title, 1 composer) as plain text, control characters as spaces.
void TexteDocumentScene(const DocumentPartition* doc, int16_t n, char out[256]) {
  std::snprintf(out, 256, "%s", StyledTextPlainPart(doc->fichier.titles[n].text));
  for (char* x = out; *x != 0; ++x)
    if (static_cast<unsigned char>(*x) < 32) *x = ' ';
}

void DessineTexteOmbre(const Rect* zone, int16_t y, const char* texte) {
  const int16_t x = static_cast<int16_t>((zone->left + zone->right - CStringWidth(texte)) / 2);
  const RGBColor ombre{0, 0, 0x2000}, clair{0xd000, 0xd000, 0xd000};
  RGBForeColor(&ombre);
  MoveToDrawCString(static_cast<int16_t>(x + 2), static_cast<int16_t>(y + 2), texte);
  RGBForeColor(&clair);
  MoveToDrawCString(x, y, texte);
}

// The score's title centred over the area above the stage, and its composer under it when
// the room above the stage allows.
void DessineTitreScene(const ConsoleMixeur* c, const Rect* scene) {
  const int16_t marge = static_cast<int16_t>((scene->top - c->zone.top + 10) / 2);
  const int16_t y = static_cast<int16_t>(c->zone.top + std::max<int16_t>(marge, 10));
  char texte[256] = "";
  TextFont(GetInterfaceFontNum());
  TextFace(1);
  TextSize(16);
  TexteDocumentScene(c->doc, 0, texte);
  if (texte[0] != 0) DessineTexteOmbre(&c->zone, y, texte);
  if (marge > 32) {
    TextFace(2);
    TextSize(12);
    TexteDocumentScene(c->doc, 1, texte);
    if (texte[0] != 0) DessineTexteOmbre(&c->zone, static_cast<int16_t>(y + 16), texte);
  }
  TextFace(0);
  ForeColor(kBlackColor);
}

}  // namespace

// The entries look the same: the same staves, circles, labels, colours and icon or dot.
bool MemeScene(const std::vector<EntreeScene>& a, const std::vector<EntreeScene>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const EntreeScene &x = a[i], &y = b[i];
    const RGBColor &cx = x.couleur, &cy = y.couleur;
    if (x.portee != y.portee || !EqualRect(&x.cercle, &y.cercle) || !EqualRect(&x.etiquette, &y.etiquette) ||
        (x.niveau == 0) != (y.niveau == 0) || cx.red != cy.red || cx.green != cy.green || cx.blue != cy.blue)
      return false;
  }
  return true;
}

namespace {

void DessineBasculeLegende(const Rect* zone) {
  const Rect b = RectBasculeLegende(zone);
  DessineBouton(&b, 383, gConsole.legende, true);
}

}  // namespace

namespace {

// The stage background: the area, the legend or the stage with its shadow, the score's title,
// the toggles, the master slider's frame and the axis buttons.
void DessineFondScene(ConsoleMixeur* c) {
  const RGBColor fond{0x1800, 0x1800, 0x2000};
  RGBForeColor(&fond);
  PaintRect(&c->zone);
  if (gConsole.legende) {
    DessineLegende(&c->zone);
    DessineBasculeLegende(&c->zone);
    return;
  }
  if (c->doc == nullptr) return;
  const Rect scene = SceneMixeur(&c->zone);
  Rect ombre = scene;
  OffsetRect(&ombre, 8, 8);
  const RGBColor noir{0, 0, 0x6000}, sol{0x3800, 0x3000, 0x2800}, cadre{0x7000, 0x6000, 0x5000};
  RGBForeColor(&noir);
  PaintRect(&ombre);
  RGBForeColor(&sol);
  PaintRect(&scene);
  RGBForeColor(&cadre);
  FrameRect(&scene);
  DessineTitreScene(c, &scene);
  for (int16_t n = 0; n < 2; ++n) {
    const Rect b = RectBasculeScene(&c->zone, &scene, n);
    if (b.right <= b.left) continue;
    const bool on = n == 0 ? gConsole.modeAireFixe != 0 : gConsole.modeLive != 0;
    const RGBColor allume{0x2000, 0xd000, 0x2000}, eteint{0x5000, 0x5000, 0x5000};
    RGBForeColor(on ? &allume : &eteint);
    PaintOval(&b);
    ForeColor(kWhiteColor);
    FrameOval(&b);
    // Its label centred 12 pixels under it, when that clears the stage.
    const char* texte = GetChaineMessage(n == 0 ? kMessageAireFixe : kMessageLive);
    TextFont(GetInterfaceFontNum());
    TextFace(1);
    TextSize(10);
    const int16_t w = static_cast<int16_t>(CStringWidth(texte));
    const int16_t gauche = static_cast<int16_t>((b.left + b.right - w) / 2);
    if (gauche > scene.right + 2) {
      const RGBColor clair{0xd000, 0xd000, 0xd000};
      RGBForeColor(&clair);
      MoveToDrawCString(gauche, static_cast<int16_t>(b.bottom + 12), texte);
    }
    TextFace(0);
  }
  const Rect curseur = CurseurVolumeScene(&c->zone, &scene, true);
  if (curseur.right > curseur.left) {
    Rect o = curseur;
    OffsetRect(&o, 8, 8);
    RGBForeColor(&noir);
    PaintRect(&o);
    Rect bord = curseur;
    InsetRect(&bord, -1, -1);
    const RGBColor gris{20480, 20480, 20480};
    RGBForeColor(&gris);
    FrameRect(&bord);
  }
  if (gConsole.modeLive != 0) {
    for (int16_t n = 0; n < 2; ++n) {
      Rect b{};
      RectMenuCourbe(c, n == 1, &b);
      char nom[256] = "";
      const OSType code = n == 0 ? c->axeH : c->axeV;
      if (code != 0) GetNomParamEffet(code, nom, sizeof nom);
      DessineBoutonTexte(&b, nom[0] != 0 ? nom : "-");
    }
  }
  const Rect familles = RectBoutonFamilles(&scene);
  DessineBoutonTexte(&familles, GetChaineMessage(kMessageFamilles));
  DessineBasculeLegende(&c->zone);
  ForeColor(kBlackColor);
}

// What the background shows, so that a change builds it again.
std::string CleFondScene(const ConsoleMixeur* c) {
  char cle[640];
  char titre[256] = "", auteur[256] = "";
  if (c->doc != nullptr) {
    TexteDocumentScene(c->doc, 0, titre);
    TexteDocumentScene(c->doc, 1, auteur);
  }
  const Rect& z = c->zone;
  std::snprintf(cle, sizeof cle, "%d %d %d %d|%d %d %d|%u %u|%p|%s|%s", z.top, z.left, z.bottom, z.right,
                gConsole.legende ? 1 : 0, gConsole.modeAireFixe, gConsole.modeLive, static_cast<unsigned>(c->axeH),
                static_cast<unsigned>(c->axeV), static_cast<const void*>(c->doc), titre, auteur);
  return cle;
}

}  // namespace

void LibereFondScene() {
  if (gConsole.fondScene != nullptr) DisposeOffscreenPort(reinterpret_cast<GrafPtr>(gConsole.fondScene));
  gConsole.fondScene = nullptr;
  gConsole.cleFondScene.clear();
}

void DessineScene(ConsoleMixeur* c, bool place) {
  if (gConsole.fondScene == nullptr || gConsole.cleFondScene != CleFondScene(c)) ::DisposeScene(c->fenetre);
  if (gConsole.fondScene != nullptr) {
    ForeColor(kBlackColor);
    BackColor(kWhiteColor);
    CopyBits(GetPortBitMapForCopyBits(gConsole.fondScene), GetPortBitMapForCopyBits(CurrentPort()), &c->zone, &c->zone,
             kCopyMode, nullptr);
  } else {
    ForeColor(kBlackColor);
    PaintRect(&c->zone);
  }
  if (gConsole.legende || c->doc == nullptr) return;
  const Rect scene = SceneMixeur(&c->zone);
  const Rect curseur = CurseurVolumeScene(&c->zone, &scene, true);
  if (curseur.right > curseur.left) DessineCurseurVolume(c, &curseur);
  PartitionHandle score = c->doc->currentScore;
  if (place) PlaceScene(c, score != nullptr && GetPartitionJouee() == score);
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  for (const EntreeScene& e : gConsole.scene) {
    const RGBColor& couleur = e.couleur;
    if (e.niveau != 0 || gConsole.modeAireFixe != 0) {
      ForeColor(kBlackColor);
      BackColor(kWhiteColor);
      DessinePicture(&e.cercle, static_cast<int16_t>(3000 + e.famille), true);
    } else {
      Rect point = e.cercle;
      point.right = static_cast<int16_t>(point.right - 1);
      point.bottom = static_cast<int16_t>(point.bottom - 1);
      RGBForeColor(&couleur);
      PaintOval(&point);
    }
    RGBForeColor(&couleur);
    MoveToDrawCString(e.etiquette.left, static_cast<int16_t>(e.etiquette.bottom - 2), e.nom);
  }
  ForeColor(kBlackColor);
}

}  // namespace consolemixeur

void DisposeScene(WindowPtr window) {
  ConsoleMixeur* c = consolemixeur::ConsoleDeFenetre(window);
  consolemixeur::LibereFondScene();
  if (c == nullptr || c->zone.right <= 0 || c->zone.bottom <= 0) return;
  // One port over the window up to the area's bottom-right corner, at the window's scale.
  PortRecord* fond = NewOffscreenPort(c->zone.right, c->zone.bottom, 32, GetWindowScale(&window->port));
  if (fond == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(fond);
  consolemixeur::DessineFondScene(c);
  SetPort(saved);
  consolemixeur::gConsole.fondScene = fond;
  consolemixeur::gConsole.cleFondScene = consolemixeur::CleFondScene(c);
}
