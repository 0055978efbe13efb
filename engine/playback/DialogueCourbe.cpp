// The curve settings dialog (1152): for one staff, the range, colour and flags of the curve of
// any known parameter, its points rescaled when its range changes; Cancel restores the list.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/hooks/Hooks.h"
#include "engine/language/Language.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/score/Score.h"
#include "engine/stream/Stream.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Item numbers of dialog 1152. kGlobale and the three kModele items are alternatives:
// RemplitDialogueCourbe shows the template items for the codes EstMidi accepts and the global box
// for the others.
enum : int16_t {
  kOK = 1, kAnnuler = 2, kListe = 3, kActive = 4, kMin = 5, kMax = 6, kCouleur = 7, kGlobale = 8,
  kModele = 9, kModeleTitre = 10, kModeleAide = 11, kDiscrete = 12,
};
constexpr int16_t kMessageReechelle = 466;

// The open dialog's state.
struct EtatCourbe {
  PorteeHandle staff = nullptr;
  ListHandle liste = nullptr;
  // The palette index chosen so far. It reaches the curve only when ValideDialogueCourbe accepts
  // the fields.
  int16_t couleur = 0;
  // The record the fields were filled from. Its Type tells which parameter they describe, and
  // comparing against it tells whether the user changed something.
  ParamEffetRecord reference{};
};
// Points at a local of DialogueCourbe while the dialog is open and is null otherwise. The drawing
// callbacks test it, and it also keeps a second dialog from opening on top of the first.
EtatCourbe* gEtat = nullptr;

bool EstMidi(OSType code) {
  return code == FourCC("Mid1") || code == FourCC("Mid2") || code == FourCC("Mid3") || code == FourCC("Mid4") ||
         code == FourCC("Mid5");
}

// The pointer leads into the staff's handle, so it is fetched again after a call that can resize
// the list, such as GetOuCreeCourbe.
ParamEffetRecord* Liste(PorteeHandle staff) {
  return (*staff)->effectCurves != nullptr ? reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves) : nullptr;
}

// With no row selected (-1) the first parameter, row 0, stands in, so there is a code in either
// case.
OSType CodeSelectionne() {
  const int16_t row = gEtat->liste != nullptr ? GetListeSelection(gEtat->liste) : -1;
  return GetCodeParamEffet(std::max<int16_t>(row, 0));
}

void DessineListeCourbes(DialogPtr d, int16_t) {
  if (gEtat != nullptr) DessineListe(d, gEtat->liste);
}

// A row: the parameter's name in the interface font, bold when the staff has points for it.
void DessineLigneCourbes(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t, ListHandle) {
  if (message != kListDraw || rect == nullptr || gEtat == nullptr) return;
  const OSType code = GetCodeParamEffet(static_cast<int16_t>(cell & 0xFFFF));
  char nom[64] = "";
  GetNomParamEffet(code, nom, sizeof nom);
  EraseRect(rect);
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  // The face is set back to plain below, so that bold does not carry over to the next text drawn
  // in this port.
  TextFace(CourbeAPoints(gEtat->staff, code) ? 1 : 0);
  Rect texte = *rect;
  texte.left = static_cast<int16_t>(texte.left + 4);
  DessineTexteCoupe(nom, &texte);
  TextFace(0);
  if (selected) InvertRect(rect);
}

void DessineCouleur(DialogPtr d, int16_t item) {
  if (gEtat == nullptr) return;
  RGBColor c{};
  GetPaletteColor(gEtat->couleur, &c);
  DessineCaseChoix(d, item, &c);
}

void Avertit(const char* texte) { Avertissement(FrontNonFloatingWindow(), 1, texte); }

}  // namespace

ParamEffetRecord CourbeParDefaut(OSType code) {
  ParamEffetRecord c;
  // Clearing the whole record also zeroes its padding. ValideDialogueCourbe compares records byte
  // by byte, and stray bytes there would count as a change.
  std::memset(&c, 0, sizeof c);
  const EntreeParamEffet& e = EntreeParamEffetDe(code);
  c.Type = code;
  c.MinValue = e.min;
  c.MaxValue = e.max;
  c.IsDiscrete = e.discret;
  c.Color = e.couleur;
  c.derniereValeurMidi = 0;
  c.valeurFixe = kSansValeurCourbe;
  return c;
}

void RemplitDialogueCourbe(DialogPtr d, PorteeHandle staff) {
  if (d == nullptr || staff == nullptr || gEtat == nullptr) return;
  const OSType code = CodeSelectionne();
  const int32_t n = FindParamEffet(staff, code);
  // Works on a copy. A parameter without a curve shows its defaults, and the staff's list is not
  // touched by displaying it.
  ParamEffetRecord c = n >= 0 ? Liste(staff)[n] : CourbeParDefaut(code);
  SetValItem(d, kActive, c.desactive ? 0 : 1);
  SetValItem(d, kDiscrete, c.IsDiscrete ? 1 : 0);
  SetValTexteItem(d, kMin, c.MinValue);
  SetValTexteItem(d, kMax, c.MaxValue);
  gEtat->couleur = c.Color;
  DessineCouleur(d, kCouleur);
  const bool midi = EstMidi(code);
  if (midi) {
    // Closes the text at its longest length before it is passed on as a C string, in case the
    // stored template fills the whole field.
    c.MidiCommand[kTailleMaxModeleMidi] = 0;
    SetTexteItem(d, kModele, c.MidiCommand);
  } else {
    SetValItem(d, kGlobale, c.IsGlobal ? 1 : 0);
  }
  MontreItem(d, kGlobale, !midi);
  MontreItems(d, midi ? 1 : 0, kModele, kModeleTitre, kModeleAide, 0);
  DessineListe(d, gEtat->liste);
  gEtat->reference = c;
}

bool ValideDialogueCourbe(DialogPtr d, PorteeHandle staff) {
  if (d == nullptr || staff == nullptr || gEtat == nullptr) return false;
  // The code comes from the reference, not from the list's selection, because the fields describe
  // the record they were last filled from.
  const OSType code = gEtat->reference.Type;
  const EntreeParamEffet& e = EntreeParamEffetDe(code);
  const int16_t min = GetValTexteItem(d, kMin), max = GetValTexteItem(d, kMax);
  char texte[160];
  if (min >= max) {
    SelectTexteItem(d, kMin);
    Avertit("Minimal value can't be greater or equal to the maximal");
    return false;
  }
  // Both ends must lie in the range the parameter table allows. With a table range of 0 to 127, a
  // maximum of 130 is refused and the maximum field is selected for correction.
  if (min < e.min || max > e.max) {
    SelectTexteItem(d, min < e.min ? kMin : kMax);
    std::snprintf(texte, sizeof texte, "The %s value is out of range. Enabled range is %d to %d",
                  min < e.min ? "minimal" : "maximal", e.min, e.max);
    Avertit(texte);
    return false;
  }
  ParamEffetRecord c = gEtat->reference;
  c.MinValue = min;
  c.MaxValue = max;
  c.desactive = GetValItem(d, kActive) ? 0 : 1;
  c.IsDiscrete = GetValItem(d, kDiscrete) ? 1 : 0;
  c.Color = gEtat->couleur;
  if (EstMidi(code)) {
    char modele[256] = "";
    GetTexteItem(d, kModele, modele, sizeof modele);
    // Clears the old template first, so that no bytes of a longer earlier text remain behind the
    // new one and upset the byte comparison below.
    std::memset(c.MidiCommand, 0, sizeof c.MidiCommand);
    std::snprintf(c.MidiCommand, sizeof c.MidiCommand, "%.63s", modele);
  } else {
    c.IsGlobal = GetValItem(d, kGlobale) ? 1 : 0;
  }
  // Looking at a parameter does not create its curve.
  if (std::memcmp(&c, &gEtat->reference, sizeof c) == 0) return true;
  // Only a real change gets this far, and a missing curve is made now. On failure the result is
  // false, which keeps the dialog open.
  const int32_t n = GetOuCreeCourbe(staff, code);
  if (n < 0) return false;
  // The record is overwritten whole two lines below, so the list's own point handle and count are
  // carried into it. Otherwise those of the reference would replace them.
  c.points = Liste(staff)[n].points;
  c.NumberOfValues = Liste(staff)[n].NumberOfValues;
  Liste(staff)[n] = c;
  // The accepted record becomes the new reference, so validating again without a further edit
  // writes nothing.
  gEtat->reference = c;
  return true;
}

void DialogueCourbe(PorteeHandle staff) {
  if (staff == nullptr || gEtat != nullptr) return;
  // The undo step is taken before the list can change, since accepted edits go straight into the
  // staff while the dialog is still open.
  EngineRememberUndoStepForPart(staff, 152);
  // The records as they were; their point handles stay shared with the staff's list.
  Handle copie = nullptr;
  if ((*staff)->effectCurves != nullptr) {
    copie = IxelNewHandle(IxelGetHandleSize((*staff)->effectCurves), FourCC("depc"));
    if (copie == nullptr) return;
    std::memcpy(*copie, *(*staff)->effectCurves, static_cast<size_t>(IxelGetHandleSize(copie)));
  }
  DialogPtr d = OuvreDialog(1152);
  if (d == nullptr) {
    IxelDisposeHandle(copie);
    return;
  }
  EtatCourbe etat;
  etat.staff = staff;
  // Set before the list is made and filled, because the callbacks and CodeSelectionne read the
  // state through gEtat.
  gEtat = &etat;
  SetDialogCancelItem(d, kAnnuler);
  etat.liste = CreeListeItem(d, kListe, DessineListeCourbes, DessineLigneCourbes, nullptr, nullptr, nullptr);
  int16_t ligne = 0;
  for (int32_t i = 0; i < NbParamsEffets(); ++i) {
    char nom[64] = "";
    GetNomParamEffet(GetCodeParamEffet(i), nom, sizeof nom);
    AjouteListeLigneConv(etat.liste, nom);
    if (GetCodeParamEffet(i) == (*staff)->currentEffect) ligne = static_cast<int16_t>(i);
  }
  SetListeSelection(etat.liste, ligne);
  LSetDrawingMode(true, etat.liste);
  DefAfficheItem(d, kCouleur, DessineCouleur);
  RemplitDialogueCourbe(d, staff);

  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    // A result of zero or less ends the dialog like Cancel, and the saved list is put back.
    if (item == kAnnuler || item <= 0) break;
    if (item == kOK) {
      if (ValideDialogueCourbe(d, staff)) break;
      continue;
    }
    switch (item) {
      case kListe:
        // Leaving a parameter first stores its fields. If they are refused the click is dropped,
        // and the row with the wrong values stays selected for correction.
        if (ValideDialogueCourbe(d, staff)) {
          Point ou{};
          GetMouse(&ou);
          ClicListe(etat.liste, kListe, false, ou);
          RemplitDialogueCourbe(d, staff);
        }
        break;
      case kActive:
      case kGlobale:
      case kDiscrete:
        InverseValItem(d, item);
        break;
      case kCouleur: {
        int16_t choix = etat.couleur;
        if (PopupGrilleChoix(128, &choix)) {
          etat.couleur = choix;
          DessineCouleur(d, kCouleur);
        }
        break;
      }
      default:
        break;
    }
  }
  DisposeListe(&etat.liste);
  FermeDialog(d);
  // Cleared before the local state goes out of scope, and only after the list and dialog that may
  // still use it are closed.
  gEtat = nullptr;

  if (item != kOK) {
    // Every change undone, the curves the dialog made removed; the points were never edited.
    IxelDisposeHandle((*staff)->effectCurves);
    (*staff)->effectCurves = copie;
    return;
  }
  const int32_t avant = copie != nullptr ? IxelGetHandleSize(copie) / static_cast<int32_t>(sizeof(ParamEffetRecord)) : 0;
  const int32_t apres = NbCourbesPortee(staff);
  int reponse = -1;  // -1 not asked, 0 no, 1 yes
  // Old and new records are matched by position, which relies on curves made in the dialog coming
  // after those that existed before it.
  for (int32_t i = 0; i < std::min(avant, apres); ++i) {
    const ParamEffetRecord& ancien = reinterpret_cast<const ParamEffetRecord*>(*copie)[i];
    ParamEffetRecord& c = Liste(staff)[i];
    // The count is also held to what the handle's bytes can contain, so the loop below stays
    // inside the block.
    const int32_t nb = c.points != nullptr ? std::min<int32_t>(c.NumberOfValues, IxelGetHandleSize(c.points) / static_cast<int32_t>(sizeof(PointCourbe))) : 0;
    if ((ancien.MinValue == c.MinValue && ancien.MaxValue == c.MaxValue) || nb <= 0) continue;
    // The question is put once at most, for the first curve that has points and a new range. The
    // answer then serves for all the others.
    if (reponse < 0) reponse = ConfirmeMessageFenetreDevant(kMessageReechelle) ? 1 : 0;
    PointCourbe* pts = reinterpret_cast<PointCourbe*>(*c.points);
    const int32_t ancienneEtendue = std::max(1, ancien.MaxValue - ancien.MinValue);
    // Yes maps each value in proportion: going from 0..127 to 0..100, 64 becomes 50. No keeps the
    // values but still clamps them, so 120 becomes 100 and no point lies outside the new range.
    for (int32_t k = 0; k < nb; ++k) {
      int32_t v = pts[k].valeur;
      if (reponse == 1)
        v = c.MinValue + static_cast<int32_t>(static_cast<float>(v - ancien.MinValue) *
                                              static_cast<float>(c.MaxValue - c.MinValue) /
                                              static_cast<float>(ancienneEtendue));
      pts[k].valeur = static_cast<int16_t>(std::clamp<int32_t>(v, c.MinValue, c.MaxValue));
    }
  }
  IxelDisposeHandle(copie);
  EngineActiveDocument(nullptr, staff);
}
