#include "engine/tablature/DessinTablatureFrettee.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tablature/GenreTablature.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/chords/NotesAccords.h"
#include "engine/drawing/Accolades.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/editing/PartieTablature.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/HampesAlterations.h"
#include "engine/stafftypes/RepetitionsMesures.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

PorteeHandle S(intptr_t a) { return PorteeOpTablature(a); }

TablatureRecord** Record(PorteeHandle staff) {
  TablatureRecord** r = staff != nullptr && *staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  return Frettees(r) != nullptr ? r : nullptr;
}

constexpr uint8_t kNoteMorte = 3;       // the event's note kind of a dead note
constexpr int16_t kCroixMorte = 192;    // its cross in the music font

int8_t CordeEvt(const EvenementRecord& e) { return static_cast<int8_t>(static_cast<uint16_t>(e.secondLink) >> 8); }

// The figures' font at the zoom, in the style of the event (or of the staff without one).
void StyleChiffres(PorteeHandle staff, TablatureRecord** r, const EvenementRecord* ev) {
  SetStyleDessinTablature(staff, ev);
  TextSize(DocToScreenF(TailleChiffresTab(r)));
}

// Clears a rectangle to the port's background (a recorded erase plays back in the picture's).
void Efface(const Rect& r) { EraseRect(&r); }

// With the record's erase option, the lines are cleared behind a text about to be drawn with
// its baseline at y and `width` wide.
void EffaceDerriere(TablatureRecord** r, float x, float y, float width) {
  if ((*r)->affichage.eraseBackground == 0) return;
  FontInfo fi{};
  GetFontInfo(&fi);
  const Rect efface{static_cast<int16_t>(y - fi.ascent), static_cast<int16_t>(x - 1), static_cast<int16_t>(y + fi.descent),
                    static_cast<int16_t>(x + width + 1)};
  Efface(efface);
}

// Slot 2 (staff, area, clip, first line y, left edge): the string lines.
intptr_t OpLignes(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const Rect* area = reinterpret_cast<const Rect*>(a1);
  const Rect* clip = reinterpret_cast<const Rect*>(a2);
  if (r == nullptr || area == nullptr) return 0;
  CalculeMetriquesTablature(staff);
  const Rect bande = clip != nullptr ? *clip : *area;
  const GraphicSetup* g = GetGraphicSetupCourant();
  const int16_t t = g == nullptr ? 4 : g->StaffTabLineThickNess != 0 ? g->StaffTabLineThickNess : g->StaffLineThickNess;
  const float epaisseur = std::max(1.0f, DocToScreenF(t * 0.25f));
  const float e = (*r)->screenScale, y0 = static_cast<float>(a3);
  const int32_t lignes = LignesTablature(r);
  RGBColor avant{};
  GetForeColor(&avant);
  CouleurLignesTablature(staff, r);
  if (bande.right > bande.left)
    for (int32_t k = 0; k < lignes; ++k) {
      const float y = y0 + 0.5f + static_cast<float>(k) * e;
      const RectF l{static_cast<float>(bande.left), y - epaisseur / 2, static_cast<float>(bande.right), y + epaisseur / 2};
      IxelPaintRectF(&l);
    }
  if (a4 != 0 && lignes > 1) {
    const RectF bord{static_cast<float>(area->left), y0 + 0.5f - epaisseur / 2, static_cast<float>(area->left) + epaisseur,
                     y0 + 0.5f + static_cast<float>(lignes - 1) * e + epaisseur / 2};
    IxelPaintRectF(&bord);
  }
  RGBForeColor(&avant);
  return 0;
}

// Whether a tablature staff shows its own time signatures: its normal notes are hidden.
bool ChiffrageSurTab(PorteeHandle staff, TablatureRecord** r) {
  return (*staff)->kind == TypePorteeTablature && ((*r)->flags & DrapeauTablatureNotation) == 0 &&
         (*staff)->score != nullptr;
}

// The staff's colour, black without one.
void CouleurChiffrage(PorteeHandle staff) {
  const CouleurOptionPortee& c = (*staff)->fichier.LineColor;
  if (c.enabled) RGBForeColor(&c.color);
  else ForeColor(kBlackColor);
}

// Measure m's time signature centred on the tab from x, ending at limit when it is positive.
void DessineChiffrageTab(PorteeHandle staff, TablatureRecord** r, int32_t m, int32_t x, int32_t limite) {
  SignatureMesure sig{};
  GetSignatureMesure((*staff)->score, m, &sig);
  const int32_t haut = (*staff)->frame.top + (*r)->screenExtra;
  DessineChiffrageTexte(staff, x, haut + GetHauteurTablaturePartie(r) / 2, limite, &sig);
}

// Slot 0 (staff, header area, time, first line y, with time signature, measure + 1 or 0): at
// a line's start (time 0) the capo, the letters T, A, B and the open strings' names; then on a
// tablature staff without its notes the time signature when asked.
intptr_t OpEntete(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const Rect* area = reinterpret_cast<const Rect*>(a1);
  if (r == nullptr || area == nullptr) return 0;
  CalculeMetriquesTablature(staff);
  const bool chiffrage = a4 != 0 && ChiffrageSurTab(staff, r);
  if (a2 != 0) {
    // The reminder of a scrolled view: the time signature alone.
    if (chiffrage) {
      RGBColor avant{};
      GetForeColor(&avant);
      CouleurChiffrage(staff);
      const int32_t m = a5 > 0 ? static_cast<int32_t>(a5 - 1) : GetMesureAtTemps((*staff)->score, std::max<int32_t>(static_cast<int32_t>(a2), 0));
      DessineChiffrageTab(staff, r, std::max(m, 0), area->left + DocToScreen(6), -9999);
      RGBForeColor(&avant);
    }
    return 0;
  }
  RGBColor avant{};
  GetForeColor(&avant);
  const float e = (*r)->screenScale, y0 = static_cast<float>(a3);
  const int32_t lignes = LignesTablature(r);
  float x = static_cast<float>(area->left);
  DonneesFrettees* d = Frettees(r);
  StyleChiffres(staff, r, nullptr);
  if ((*r)->affichage.capo != 0 && d->capo != 0) {
    char capo[24];
    std::snprintf(capo, sizeof capo, "Capo %d", d->capo);
    TexteTablature(x + DocToScreenF(2), y0 - e, capo);
  }
  if (d->showTAB != 0 && lignes > 1) {
    TextFace(1);
    const float yT = y0 + e + (static_cast<float>(lignes) * e - DocToScreenF(60)) / 2;
    const float xT = x + DocToScreenF(4);
    for (int k = 0; k < 3; ++k) {
      const char lettre[2] = {"TAB"[k], '\0'};
      const float y = yT + DocToScreenF(18.0f * static_cast<float>(k));
      EffaceDerriere(r, xT, y, static_cast<float>(CStringWidth(lettre)));
      TexteTablature(xT, y, lettre);
    }
    x += DocToScreenF(4) + static_cast<float>(CStringWidth("T"));
  }
  if (d->showTuningNames != 0) {
    SetStyleDessinTablature3(staff);
    TextSize(DocToScreenF(std::max<int16_t>((*r)->styles[2].size, 6)));
    FontInfo fi{};
    GetFontInfo(&fi);
    d = Frettees(r);
    float large = 0;
    for (int32_t k = 0; k < lignes; ++k) {
      char nom[32];
      NomDeNoteUTF8(d->strings[k].pitch, 2, -1, nom);
      const float y = y0 + static_cast<float>(k) * e + static_cast<float>(fi.ascent - fi.descent) / 2;
      const float w = IxelUTF8StringWidth(nom);
      large = std::max(large, w);
      EffaceDerriere(r, x + DocToScreenF(8), y, w);
      IxelMoveToF(x + DocToScreenF(8), y);
      IxelDrawUTF8String(nom);
    }
    x += DocToScreenF(8) + large;
  }
  x += DocToScreenF(8);
  TextFace(0);
  if (chiffrage) {
    // The time signature of the line's first measure, 6 units after the header.
    const int32_t m = a5 > 0 ? static_cast<int32_t>(a5 - 1) : 0;
    CouleurChiffrage(staff);
    DessineChiffrageTab(staff, r, m, static_cast<int32_t>(x) + DocToScreen(6), -9999);
  }
  RGBForeColor(&avant);
  return 0;
}

// Slot 1 (staff, measure, x): on a tablature staff without its notes, the time signature of a
// later measure that shows one, in the colour of the measure's staff setting.
intptr_t OpChiffrage(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const int32_t m = static_cast<int32_t>(a1);
  if (r == nullptr || m <= 0 || m > 32767 || !ChiffrageSurTab(staff, r)) return 0;
  if ((GetFlagsPortee(staff, m) & ReglageSignature) == 0) return 0;
  PartitionHandle score = (*staff)->score;
  RGBColor avant{};
  GetForeColor(&avant);
  const uint16_t option = GetOptionReglageMesure(staff, static_cast<int16_t>(m));
  if (option != 0 && option < 0x8000) PaletteForeColor(static_cast<int16_t>(option));
  else CouleurChiffrage(staff);
  const int32_t x = static_cast<int32_t>(a2);
  // The header zone's end: the signatures of a system's staves end there together.
  const int32_t zone = m < NbEntreesTableMesures(score) ? GetLargeurEnteteMesure(score, m) : 0;
  DessineChiffrageTab(staff, r, m, x, zone > 0 ? x + zone : -9999);
  RGBForeColor(&avant);
  return 0;
}

// Slot 3 (staff, measure, x, top, bottom): a bar line across the tab.
intptr_t OpBarre(intptr_t a0, intptr_t, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const GraphicSetup* g = GetGraphicSetupCourant();
  if (r == nullptr || g == nullptr || g->StaffLineThickNess == 0 || (*staff)->hidden) return 0;
  float haut = static_cast<float>(a3), bas = static_cast<float>(a4);
  if (a3 == a4) {
    haut = static_cast<float>((*staff)->frame.top + (*r)->screenExtra);
    bas = haut + static_cast<float>(GetHauteurTablaturePartie(r));
  }
  const float w = std::max(1.0f, DocToScreenF(g->StaffLineThickNess * 0.25f));
  PeintBarreTablature(staff, r, nullptr, static_cast<float>(a2), haut + 0.5f, bas + 0.5f, w);
  return 0;
}

constexpr int8_t kRepetitionUneMesure = -3, kRepetitionDeuxMesures = -4, kRepetitionQuatreMesures = -5;

// A pitchless event of slot 4: a repeat sign at the middle of the strings, or a rest's value
// symbol one spacing below the first line when the tab shows the values of rests.
void DessineSilenceOuRepetition(PorteeHandle staff, TablatureRecord** r, int32_t x, int32_t n, const EvenementRecord* ev) {
  CalculeMetriquesTablature(staff);
  const float e = (*r)->screenScale;
  const float haut = static_cast<float>((*staff)->frame.top + (*r)->screenExtra);
  if (ev->pitch <= kRepetitionUneMesure && ev->pitch >= kRepetitionQuatreMesures) {
    PartitionHandle score = (*staff)->score;
    if (score == nullptr) return;
    const int16_t y = static_cast<int16_t>(std::lround(haut + static_cast<float>(std::clamp<int32_t>((*r)->stringCount, 0, kCordesFretteesMax)) * e / 2));
    const int32_t m = GetMesureAtTemps(score, GetDebutEvenement(staff, n));
    const int32_t largeur = GetLargeurMesure(score, m);
    const int32_t decalage = GetDecalageNotesMesureBrut(score, m);
    if (ev->pitch == kRepetitionUneMesure) {
      const int16_t taille = GetTailleJeu();
      ChoisitPolice(staff, TailleMusiquePortee(staff));
      MoveTo(static_cast<int16_t>(x + largeur / 2 - decalage - DocToScreen(7)), y);
      CaractereSymbole(212);
      SetTailleJeu(taille);
    } else if (ev->pitch == kRepetitionDeuxMesures) {
      DessineRepetition2Mesures(staff, static_cast<int16_t>(x + largeur - decalage), y);
    } else {
      DessineRepetition4Mesures(staff, static_cast<int16_t>(x + largeur + GetLargeurMesure(score, m + 1) - decalage), y);
    }
    return;
  }
  if ((ev->pitch == HauteurSilence || ev->pitch == HauteurSilenceMesure) && ((*r)->flags & 0x10) != 0) {
    RGBColor avant{};
    GetForeColor(&avant);
    SetStyleDessinTablature(staff, ev);
    const int16_t taille = GetTailleJeu();
    ChoisitPolice(staff, TailleMusiquePortee(staff));
    DessineValeurNote(static_cast<int16_t>(x), static_cast<int16_t>(std::lround(haut + e)), ev->duration,
                      static_cast<int16_t>(TailleMusiquePortee(staff)));
    SetTailleJeu(taille);
    RGBForeColor(&avant);
  }
}

// Slot 4 (staff, x, measure x, n, event, link): one event's label on its string.
intptr_t OpEvenement(intptr_t a0, intptr_t a1, intptr_t, intptr_t a3, intptr_t a4, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(a4);
  if (r == nullptr || ev == nullptr) return 0;
  if (ev->pitch < 0) {
    DessineSilenceOuRepetition(staff, r, static_cast<int32_t>(a1), static_cast<int32_t>(a3), ev);
    return 0;
  }
  const float e = (*r)->screenScale;
  float y = static_cast<float>(GetYTabSymbole(staff, ev, false));
  // A course beyond the sixth goes one spacing lower for each chord note before it that is one.
  if ((*r)->notationKind == ModeTabLettres && CordeEvt(*ev) > 5) {
    for (int32_t j = static_cast<int32_t>(a3) - 1; j >= 0; --j) {
      const EvenementRecord* p = EvenementPartie(staff, j);
      if (p == nullptr || (p->flags & EvtChaine) == 0 || CordeEvt(*p) <= 5) break;
      y += e;
    }
  }
  char label[24];
  bool cercle = false;
  LibelleTabSymbole(staff, ev, label, &cercle);
  RGBColor avant{};
  GetForeColor(&avant);
  StyleChiffres(staff, r, ev);
  FontInfo fi{};
  GetFontInfo(&fi);
  const float x = static_cast<float>(a1);
  const float w = static_cast<float>(CStringWidth(label));
  const Rect cadre{static_cast<int16_t>(y - e / 2 + 2), static_cast<int16_t>(x), static_cast<int16_t>(y + e / 2),
                   static_cast<int16_t>(x + w)};
  if ((*r)->affichage.eraseBackground != 0) {
    const Rect efface{cadre.top, static_cast<int16_t>(cadre.left - 2), cadre.bottom, static_cast<int16_t>(cadre.right + 2)};
    // The port's background: the page or the score view behind the tab.
    Efface(efface);
  }
  const float base = (*r)->notationKind == ModeTabLettres ? static_cast<float>(cadre.bottom - fi.descent)
                                                          : y + static_cast<float>(fi.ascent - fi.descent) / 2;
  if (ev->style == kNoteMorte) {
    // A dead note: the music font's cross in place of the label.
    PoliceSymboles(staff, TailleMusiquePortee(staff));
    IxelMoveToF(x, static_cast<float>(cadre.top) + DocToScreenF(5));
    CaractereSymbole(kCroixMorte);
    StyleChiffres(staff, r, ev);
  } else {
    TexteTablature(x, base, label);
    // The augmentation dots after the label, when the tab shows no stems of its own.
    if (((*r)->flags & 0x0D) == 0x01)
      for (int16_t k = NbPointsSymbole(staff, ev); k > 0; --k) IxelDrawText(".", 0, 1);
  }
  if (cercle) {
    const Rect ovale{static_cast<int16_t>(cadre.top - 3), static_cast<int16_t>(cadre.left - 3),
                     static_cast<int16_t>(cadre.bottom + 3), static_cast<int16_t>(cadre.right + 3)};
    FrameOval(&ovale);
  }
  if (OpTablature supplementaires = (*r)->ops.slots[OpTabNotesSupplementaires])
    supplementaires(a0, static_cast<intptr_t>(x), 0, static_cast<intptr_t>(base), 0, a4, 0);
  RGBForeColor(&avant);
  // The event's marks on the tab, placed from its label.
  MarquesSymbole(staff, static_cast<int32_t>(a3), ev, true, ev->objectSlot, x, y);
  return 0;
}

// Slot 25 (staff, x, 0, baseline y, flags, event): the labels of the event's extra notes in the
// record's second style, those before it ending 2 units left of x, those after it from x + 8
// units (2 units past the event's own label when it is wider), apart from the label's figures.
intptr_t OpNotesSupplementaires(intptr_t a0, intptr_t a1, intptr_t, intptr_t a3, intptr_t, intptr_t a5, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(a5);
  if (r == nullptr || ev == nullptr || (*staff)->events == nullptr) return 0;
  const EvenementRecord* debut = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  if (ev < debut || ev >= debut + (*staff)->eventCount) return 0;
  const int32_t n = static_cast<int32_t>(ev - debut);
  char avantTexte[128], apresTexte[128];
  int16_t couleurAvant = 0, couleurApres = 0;
  TexteNotesSupplementairesTab(staff, n, false, avantTexte, sizeof avantTexte, &couleurAvant);
  TexteNotesSupplementairesTab(staff, n, true, apresTexte, sizeof apresTexte, &couleurApres);
  if (avantTexte[0] == 0 && apresTexte[0] == 0) return 0;
  char label[24];
  LibelleTabSymbole(staff, ev, label, nullptr);
  StyleChiffres(staff, r, ev);
  const float largeurLabel = static_cast<float>(CStringWidth(label));
  RGBColor avant{};
  GetForeColor(&avant);
  const float x = static_cast<float>(a1), y = static_cast<float>(a3);
  auto ecrit = [&](const char* texte, int16_t couleur, bool apres) {
    if (texte[0] == 0) return;
    SetStyleDessinTablature2(staff, ev);
    TextSize(DocToScreenF(std::max<int16_t>((*r)->styles[1].size, 6)));
    if (couleur > 0) PaletteForeColor(couleur);
    const float w = static_cast<float>(CStringWidth(texte));
    const float xt = apres ? x + std::max(DocToScreenF(8), largeurLabel + DocToScreenF(2)) : x - w - DocToScreenF(2);
    // Cleared behind as the labels are, with the record's erase option.
    EffaceDerriere(r, xt, y, w);
    TexteTablature(xt, y, texte);
  };
  ecrit(avantTexte, couleurAvant, false);
  ecrit(apresTexte, couleurApres, true);
  RGBForeColor(&avant);
  return 0;
}

// Slot 14 (staff, point, new event, styled): the label a click would enter, drawn at the
// pointer's string in the figures' style; "<?>" for a harmonic entry.
intptr_t OpRetourSaisie(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t, intptr_t, intptr_t, intptr_t) {
  PorteeHandle staff = S(a0);
  TablatureRecord** r = Record(staff);
  const DonneesFrettees* d = Frettees(r);
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(a2);
  if (d == nullptr || ev == nullptr) return -1;
  if (ev->pitch < 0) {
    // A rest: its value symbol at the pointer, one spacing below the first line; no string.
    RGBColor avant{};
    GetForeColor(&avant);
    SetStyleDessinTablature(staff, nullptr);
    const int16_t taille = GetTailleJeu();
    ChoisitPolice(staff, TailleMusiquePortee(staff));
    const float y = static_cast<float>((*staff)->metriquesVue.bande.top + (*r)->pointExtra) + (*r)->pointScale;
    DessineValeurNote(static_cast<int16_t>(XPointTablature(a1)), static_cast<int16_t>(std::lround(y)), ev->duration,
                      static_cast<int16_t>(TailleMusiquePortee(staff)));
    SetTailleJeu(taille);
    RGBForeColor(&avant);
    return -1;
  }
  const int32_t string = CordeAuPointTab(staff, YPointTablature(a1));
  if (string < 0) return -1;
  const int32_t fret = GetPosCaseTablature();
  char label[24];
  if (d->harmonicsPresent != 0 && (ev->style == 2 || ev->style == 13)) std::snprintf(label, sizeof label, "<?>");
  else LibelleCaseTab(r, label, fret, string);
  EvenementRecord place = *ev;
  place.pitch = 0;
  place.secondLink = static_cast<int16_t>(static_cast<uint16_t>((fret & 0xFF) | ((string & 0xFF) << 8)));
  const float y = static_cast<float>(GetYTabSymbole(staff, &place, true));
  RGBColor avant{};
  GetForeColor(&avant);
  StyleChiffres(staff, r, nullptr);
  FontInfo fi{};
  GetFontInfo(&fi);
  TexteTablature(static_cast<float>(XPointTablature(a1)), y + static_cast<float>(fi.ascent - fi.descent) / 2, label);
  RGBForeColor(&avant);
  return string;
}

}  // namespace

int16_t TailleChiffresTab(TablatureRecord** record) {
  const DonneesFrettees* d = Frettees(record);
  return d != nullptr && d->textSize > 0 ? d->textSize : 12;
}

float LargeurLibelleTab(PorteeHandle staff, const EvenementRecord* ev, bool view) {
  TablatureRecord** r = Record(staff);
  if (r == nullptr || ev == nullptr) return 0;
  char label[24];
  LibelleTabSymbole(staff, ev, label, nullptr);
  RGBColor avant{};
  GetForeColor(&avant);
  StyleChiffres(staff, r, nullptr);
  float w = static_cast<float>(CStringWidth(label));
  RGBForeColor(&avant);
  const PartitionHandle score = (*staff)->score;
  if (view && score != nullptr && *score != nullptr && GetZoomResolution() > 0)
    w = w * static_cast<float>((*score)->resolutionH) / static_cast<float>(GetZoomResolution());
  return w;
}

void TexteNotesSupplementairesTab(PorteeHandle staff, int32_t n, bool after, char* text, int32_t size,
                                  int16_t* colour) {
  if (colour != nullptr) *colour = 0;
  if (text == nullptr || size <= 0) return;
  text[0] = 0;
  TablatureRecord** r = Record(staff);
  const EvenementRecord* ev = r != nullptr ? EvenementPartie(staff, n) : nullptr;
  if (ev == nullptr || ev->pitch < 0) return;
  NoteSupplementaire avantListe[16], apresListe[16];
  int16_t nbAvant = 0, nbApres = 0;
  if (!CollecteNotesSupplementaires(staff, n, GetDebutEvenement(staff, n), true, &nbAvant, &nbApres, avantListe,
                                    apresListe, nullptr, nullptr))
    return;
  ev = EvenementPartie(staff, n);
  r = Record(staff);
  if (ev == nullptr || r == nullptr) return;
  const NoteSupplementaire* liste = after ? apresListe : avantListe;
  const int32_t nb = std::clamp<int32_t>(after ? nbApres : nbAvant, 0, 16);
  const int32_t fret = static_cast<int8_t>(static_cast<uint16_t>(ev->secondLink) & 0xFF);
  const int32_t corde = CordeEvt(*ev);
  std::string joint;
  for (int32_t k = 0; k < nb; ++k) {
    char t[24];
    const int32_t f = fret + liste[k].pitchOffset;
    if (after) {
      std::snprintf(t, sizeof t, "%d", f);
    } else if ((*r)->notationKind == ModeTabCordes) {
      int32_t s = -1, c = -1;
      CordeCaseHauteur(r, ev->pitch + liste[k].pitchOffset, &s, &c);
      if (s >= 0) LibelleCaseTab(r, t, 0, s);
      else std::snprintf(t, sizeof t, "?");
    } else if (f < 0 || f > 100 || corde < 0) {
      std::snprintf(t, sizeof t, "?");
    } else {
      LibelleCaseTab(r, t, f, corde);
    }
    if (!joint.empty()) joint += ",";
    joint += t;
    if (colour != nullptr && liste[k].couleur > 0) *colour = liste[k].couleur;
  }
  std::snprintf(text, static_cast<size_t>(size), "%s", joint.c_str());
}

void InstalleDessinTablatureFrettee(OpTablature* slots) {
  slots[0] = OpEntete;
  slots[1] = OpChiffrage;
  slots[2] = OpLignes;
  slots[3] = OpBarre;
  slots[4] = OpEvenement;
  slots[14] = OpRetourSaisie;
  slots[25] = OpNotesSupplementaires;
}
