// The curve settings dialog (1152): for one staff, the range, colour and flags of the curve of
// any known parameter, its points rescaled when its range changes; Cancel restores the list.
#include "engine/dialogs/editing/DialogueCourbe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/editing/Editing.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/stream/Courbes.h"
#include "toolkit/core/StateResets.h"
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

// Item numbers of dialog 1152. kCourbeGlobale and the three kCourbeModele items are never shown
// together: which of them is visible depends on whether the selected parameter is a MIDI one.
enum : int16_t {
  kCourbeOK = 1, kCourbeAnnuler = 2, kCourbeListe = 3, kCourbeActive = 4, kCourbeMin = 5, kCourbeMax = 6, kCourbeCouleur = 7, kCourbeGlobale = 8,
  kCourbeModele = 9, kCourbeModeleTitre = 10, kCourbeModeleAide = 11, kCourbeDiscrete = 12,
};
constexpr int16_t kCourbeMessageReechelle = 466;

// The open dialog's state.
struct EtatDialogueCourbe {
  PorteeHandle staff = nullptr;
  ListHandle liste = nullptr;
  // Palette index of the pending colour. It reaches the staff's record only when
  // ValideDialogueCourbe succeeds.
  int16_t couleur = 0;
  // The record as last loaded or saved. Its Type says which curve the fields belong to, and its
  // bytes are the baseline for detecting an edit.
  ParamEffetRecord reference{};
};
// Non-null only while DialogueCourbe runs, and it points to a local of that function. The drawing
// callbacks test it first, and a non-null value also refuses a second opening.
EtatDialogueCourbe* gDialogueCourbe = nullptr;
[[maybe_unused]] const bool kDialogueCourbeDialogueCourbeReset =
    RegisterStateReset(StateLayer::kEngine, [] { gDialogueCourbe = nullptr; });

bool EstCourbeMidi(OSType code) {
  return code == FourCC("Mid1") || code == FourCC("Mid2") || code == FourCC("Mid3") || code == FourCC("Mid4") ||
         code == FourCC("Mid5");
}

// Gives a raw pointer into the list handle, or null when the staff has no curves. Fetch it again
// after anything that may resize the list, as ValideDialogueCourbe does after GetOuCreeCourbe.
ParamEffetRecord* ListeCourbesDe(PorteeHandle staff) {
  return (*staff)->effectCurves != nullptr ? reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves) : nullptr;
}

// With no list or no selection the row is -1, which is raised to 0, so the first parameter is
// used.
OSType CodeSelectionneCourbe() {
  const int16_t row = gDialogueCourbe->liste != nullptr ? GetListeSelection(gDialogueCourbe->liste) : -1;
  return GetCodeParamEffet(std::max<int16_t>(row, 0));
}

void DessineListeCourbes(DialogPtr d, int16_t) {
  if (gDialogueCourbe != nullptr) DessineListe(d, gDialogueCourbe->liste);
}

// A row: the parameter's name in the interface font, bold when the staff has points for it.
void DessineLigneCourbes(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t, ListHandle) {
  if (message != kListDraw || rect == nullptr || gDialogueCourbe == nullptr) return;
  // The low 16 bits of the cell hold the row, and the row is the parameter's index: cell
  // 0x00000005 draws parameter 5.
  const OSType code = GetCodeParamEffet(static_cast<int16_t>(cell & 0xFFFF));
  char nom[64] = "";
  GetNomParamEffet(code, nom, sizeof nom);
  EraseRect(rect);
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  TextFace(CourbeAPoints(gDialogueCourbe->staff, code) ? 1 : 0);
  Rect texte = *rect;
  texte.left = static_cast<int16_t>(texte.left + 4);
  DessineTexteCoupe(nom, &texte);
  TextFace(0);
  if (selected) InvertRect(rect);
}

void DessineCouleurCourbe(DialogPtr d, int16_t item) {
  if (gDialogueCourbe == nullptr) return;
  RGBColor c{};
  GetPaletteColor(gDialogueCourbe->couleur, &c);
  DessineCaseChoix(d, item, &c);
}

void AvertitCourbe(const char* texte) { Avertissement(FrontNonFloatingWindow(), 1, texte); }

}  // namespace

// Loads the fields for the selected row. It reads the staff but never changes it: a parameter
// without a curve shows its default settings.
void RemplitDialogueCourbe(DialogPtr d, PorteeHandle staff) {
  if (d == nullptr || staff == nullptr || gDialogueCourbe == nullptr) return;
  const OSType code = CodeSelectionneCourbe();
  const int32_t n = FindParamEffet(staff, code);
  ParamEffetRecord c = n >= 0 ? ListeCourbesDe(staff)[n] : CourbeParDefaut(code);
  // The record stores the opposite of the check box: desactive 0 is shown as checked.
  SetValItem(d, kCourbeActive, c.desactive ? 0 : 1);
  SetValItem(d, kCourbeDiscrete, c.IsDiscrete ? 1 : 0);
  SetValTexteItem(d, kCourbeMin, c.MinValue);
  SetValTexteItem(d, kCourbeMax, c.MaxValue);
  gDialogueCourbe->couleur = c.Color;
  DessineCouleurCourbe(d, kCourbeCouleur);
  const bool midi = EstCourbeMidi(code);
  if (midi) {
    c.MidiCommand[kTailleMaxModeleMidi] = 0;
    SetTexteItem(d, kCourbeModele, c.MidiCommand);
  } else {
    SetValItem(d, kCourbeGlobale, c.IsGlobal ? 1 : 0);
  }
  MontreItem(d, kCourbeGlobale, !midi);
  MontreItems(d, midi ? 1 : 0, kCourbeModele, kCourbeModeleTitre, kCourbeModeleAide, -1);
  DessineListe(d, gDialogueCourbe->liste);
  // Stored last, once the MIDI text is terminated, so that the baseline matches what the fields
  // were filled from.
  gDialogueCourbe->reference = c;
}

// Writes the fields to the staff's curve. True means the dialog may move on, either because the
// changes were saved or because there were none; false leaves the user on the same curve.
bool ValideDialogueCourbe(DialogPtr d, PorteeHandle staff) {
  if (d == nullptr || staff == nullptr || gDialogueCourbe == nullptr) return false;
  // The type comes from the loaded record and not from the list selection, since the fields
  // describe that record.
  const OSType code = gDialogueCourbe->reference.Type;
  const EntreeParamEffet& e = EntreeParamEffetDe(code);
  const int16_t min = GetValTexteItem(d, kCourbeMin), max = GetValTexteItem(d, kCourbeMax);
  char texte[160];
  if (min >= max) {
    SelectTexteItem(d, kCourbeMin);
    AvertitCourbe("Minimal value can't be greater or equal to the maximal");
    return false;
  }
  // The bounds are inclusive. When both values are out of range, the minimum is selected and
  // reported first.
  if (min < e.min || max > e.max) {
    SelectTexteItem(d, min < e.min ? kCourbeMin : kCourbeMax);
    std::snprintf(texte, sizeof texte, "The %s value is out of range. Enabled range is %d to %d",
                  min < e.min ? "minimal" : "maximal", e.min, e.max);
    AvertitCourbe(texte);
    return false;
  }
  ParamEffetRecord c = gDialogueCourbe->reference;
  c.MinValue = min;
  c.MaxValue = max;
  c.desactive = GetValItem(d, kCourbeActive) ? 0 : 1;
  c.IsDiscrete = GetValItem(d, kCourbeDiscrete) ? 1 : 0;
  c.Color = gDialogueCourbe->couleur;
  if (EstCourbeMidi(code)) {
    char modele[256] = "";
    GetTexteItem(d, kCourbeModele, modele, sizeof modele);
    // The whole buffer is cleared so that no tail of a longer earlier text remains, because
    // records are compared byte by byte below.
    std::memset(c.MidiCommand, 0, sizeof c.MidiCommand);
    std::snprintf(c.MidiCommand, sizeof c.MidiCommand, "%.63s", modele);
  } else {
    c.IsGlobal = GetValItem(d, kCourbeGlobale) ? 1 : 0;
  }
  // Looking at a parameter does not create its curve.
  if (std::memcmp(&c, &gDialogueCourbe->reference, sizeof c) == 0) return true;
  const int32_t n = GetOuCreeCourbe(staff, code);
  if (n < 0) return false;
  // The staff's record keeps its own points and count; only the settings are replaced. Copying
  // them from the baseline could overwrite the point handle of a curve that was just created.
  c.points = ListeCourbesDe(staff)[n].points;
  c.NumberOfValues = ListeCourbesDe(staff)[n].NumberOfValues;
  ListeCourbesDe(staff)[n] = c;
  // The new baseline lets a second validation without edits return early.
  gDialogueCourbe->reference = c;
  return true;
}

void DialogueCourbe(PorteeHandle staff) {
  if (staff == nullptr || gDialogueCourbe != nullptr) return;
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
  EtatDialogueCourbe etat;
  etat.staff = staff;
  gDialogueCourbe = &etat;
  SetDialogCancelItem(d, kCourbeAnnuler);
  etat.liste = CreeListeItem(d, kCourbeListe, DessineListeCourbes, DessineLigneCourbes, nullptr, nullptr, nullptr);
  // Row 0 stays selected when the staff's current effect matches no known parameter.
  int16_t ligne = 0;
  // Rows are added in parameter index order, without gaps or sorting, because the drawing and
  // selection code turn a row straight into an index.
  for (int32_t i = 0; i < NbParamsEffets(); ++i) {
    char nom[64] = "";
    GetNomParamEffet(GetCodeParamEffet(i), nom, sizeof nom);
    AjouteListeLigneConv(etat.liste, nom);
    if (GetCodeParamEffet(i) == (*staff)->currentEffect) ligne = static_cast<int16_t>(i);
  }
  SetListeSelection(etat.liste, ligne);
  LSetDrawingMode(true, etat.liste);
  DefAfficheItem(d, kCourbeCouleur, DessineCouleurCourbe);
  // Must follow SetListeSelection, since the fields are loaded from the selected row.
  RemplitDialogueCourbe(d, staff);

  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item == kCourbeAnnuler || item <= 0) break;
    if (item == kCourbeOK) {
      if (ValideDialogueCourbe(d, staff)) break;
      continue;
    }
    switch (item) {
      case kCourbeListe:
        // The current curve is saved before the click moves the selection. If it is refused, the
        // click is ignored and the row stays selected.
        if (ValideDialogueCourbe(d, staff)) {
          Point ou{};
          GetMouse(&ou);
          ClicListe(etat.liste, kCourbeListe, false, ou);
          RemplitDialogueCourbe(d, staff);
        }
        break;
      case kCourbeActive:
      case kCourbeGlobale:
      case kCourbeDiscrete:
        // Only the check box changes here; the record follows at the next validation.
        InverseValItem(d, item);
        break;
      case kCourbeCouleur: {
        int16_t choix = etat.couleur;
        if (PopupGrilleChoix(128, &choix)) {
          etat.couleur = choix;
          DessineCouleurCourbe(d, kCourbeCouleur);
        }
        break;
      }
      default:
        break;
    }
  }
  DisposeListe(&etat.liste);
  FermeDialog(d);
  gDialogueCourbe = nullptr;

  // List clicks may already have written several curves to the staff, so leaving without OK has to
  // put the whole list back.
  if (item != kCourbeOK) {
    // Every change undone, the curves the dialog made removed; the points were never edited.
    IxelDisposeHandle((*staff)->effectCurves);
    (*staff)->effectCurves = copie;
    return;
  }
  // Without a copy the staff had no curves on opening, so the count is 0 and nothing is rescaled.
  const int32_t avant = copie != nullptr ? IxelGetHandleSize(copie) / static_cast<int32_t>(sizeof(ParamEffetRecord)) : 0;
  const int32_t apres = NbCourbesPortee(staff);
  int reponse = -1;  // -1 not asked, 0 no, 1 yes
  // Old and new records are paired by index, so this relies on existing curves keeping their
  // positions while the dialog is open.
  for (int32_t i = 0; i < std::min(avant, apres); ++i) {
    const ParamEffetRecord& ancien = reinterpret_cast<const ParamEffetRecord*>(*copie)[i];
    ParamEffetRecord& c = ListeCourbesDe(staff)[i];
    // The smaller of the stored count and what the handle can hold, so the loop below cannot run
    // past the points.
    const int32_t nb = c.points != nullptr ? std::min<int32_t>(c.NumberOfValues, IxelGetHandleSize(c.points) / static_cast<int32_t>(sizeof(PointCourbe))) : 0;
    if ((ancien.MinValue == c.MinValue && ancien.MaxValue == c.MaxValue) || nb <= 0) continue;
    // Asked once, at the first curve with points whose range changed; the answer then serves for
    // the others.
    if (reponse < 0) reponse = ConfirmeMessageFenetreDevant(kCourbeMessageReechelle) ? 1 : 0;
    PointCourbe* pts = reinterpret_cast<PointCourbe*>(*c.points);
    // At least 1, so the division below never has a zero divisor.
    const int32_t ancienneEtendue = std::max(1, ancien.MaxValue - ancien.MinValue);
    for (int32_t k = 0; k < nb; ++k) {
      // From range 0 to 100 to range 0 to 50, a point at 80 becomes 0 + 80 * 50 / 100 = 40 if the
      // answer is yes. If it is no, 80 is kept and then clamped to 50.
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
