/*
 * Runs the staff properties dialog and the shorter settings dialogs of other staff kinds, applies
 * the result to one staff, its group or the whole score, and lists the notes outside their range
 * to colour or select. The properties dialog loads the staff into the global gEtat.p, which the
 * item drawing callbacks read, and AppliqueProprietesPortee writes that state and the controls
 * back. CopieProprietesPortee then spreads the settings to the other staves. The first application
 * of a dialog run records the undo step, and Cancel relies on it.
 */
#include "engine/editing/Editing.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/dialogs/drawing/EditeurJeu.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/dialogs/editing/ChampsNomPortee.h"
#include "engine/dialogs/editing/LignesPortee.h"
#include "engine/instruments/Instruments.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/LignesParoles.h"
#include "engine/editing/NumerosMesures.h"
#include "engine/editing/PistesPianoRoll.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/score/Groupes.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/ParamVoix.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/SelectionPartition.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// The print choices 6 to 8 and the sizes 12 to 15 must stay consecutive: the code derives the
// choice from the item number.
enum : int16_t {
  kItemOK = 1, kItemAnnuler = 2, kItemNom = 3, kItemNomAbrege = 4, kItemAlignement = 5,
  kItemImpression0 = 6, kItemImpression2 = 8, kItemNumerotation = 10, kItemCouches = 11,
  kItemTaille42 = 12, kItemTaille108 = 15, kItemCouleurLignes = 16, kItemCouleurSymboles = 17,
  kItemCouleurDiagrammes = 18, kItemCouleurLibre = 19, kItemCouleurCoupure = 20, kItemAppliqueA = 22,
  kItemInstrument = 23, kItemFormesNotes = 24, kItemLignes = 25, kItemEspaceParoles = 26,
  kItemTaille = 30, kItemAppliquer = 33, kItemJeu = 36, kItemEditeJeu = 37, kItemSilencesFantomes = 39,
  kItemLiaisonInsecable = 40, kItemRotationNom = 41, kItemRotationNomAbrege = 42, kItemOrigine = 43,
  kItemEspaceLignesParoles = 44, kItemTablature = 49, kItemAmbitus = 51, kItemParoles = 52,
  kItemCouleurFond = 53, kItemPianoRoll = 54,
};

// In the order of items 12 to 15, so item 13 stands for size 54.
constexpr int16_t kTailles[4] = {42, 54, 72, 108};

// The check boxes and their staff fields.
struct CaseReglage {
  int16_t item;
  uint8_t ReglagesFichierPortee::*champ;
};
// This table drives loading, toggling, reading and copying, so a plain check box needs only a row
// here. The lyrics box 52 is left out because its change goes through BasculeChantPortee.
constexpr CaseReglage kCases[] = {
    {27, &ReglagesFichierPortee::IsHideBarlines},    {28, &ReglagesFichierPortee::IsUncutNotes},
    {29, &ReglagesFichierPortee::IsHideRests},       {38, &ReglagesFichierPortee::IsDisplayWholeRests},
    {48, &ReglagesFichierPortee::IsRestCentered},    {31, &ReglagesFichierPortee::IsDrawLeftLimit},
    {32, &ReglagesFichierPortee::IsDrawRightLimit},  {34, &ReglagesFichierPortee::IsDrawOrnaments},
    {50, &ReglagesFichierPortee::NeverHide},         {51, &ReglagesFichierPortee::IsAmbitusEnabled},
    {55, &ReglagesFichierPortee::FiguredBass},       {45, &ReglagesFichierPortee::AutoSizeLyrics},
    {46, &ReglagesFichierPortee::BeamFlag},          {47, &ReglagesFichierPortee::IsLyricsFrame},
};

// What the dialog keeps outside its controls; the apply-to choice survives the dialog.
struct EtatProprietes {
  PorteeHandle staff = nullptr;
  int16_t alignement = 0, origine = 0, formesNotes = 0;
  int16_t rotationNom = 0, rotationNomAbrege = 0;
  char jeu[32] = "";
  CouleurOptionPortee fond{}, lignes{}, symboles{}, coupure{}, libre{};
  int16_t diagrammes = 0;
};
// The choice of staves to apply to sits outside EtatProprietes, so resetting p for a new dialog
// keeps it.
struct EtatDialoguesPortee {
  int16_t appliqueA = 0;
  EtatProprietes p;
};
EtatDialoguesPortee gEtat;

// The second remainder brings negative angles into 0..359: -30 gives 330, and 725 gives 5.
int16_t Angle360(int32_t a) { return static_cast<int16_t>(((a % 360) + 360) % 360); }

void DessineCouleur(DialogPtr d, int16_t item) {
  const CouleurOptionPortee* o = nullptr;
  switch (item) {
    case kItemCouleurFond: o = &gEtat.p.fond; break;
    case kItemCouleurLignes: o = &gEtat.p.lignes; break;
    case kItemCouleurSymboles: o = &gEtat.p.symboles; break;
    case kItemCouleurCoupure: o = &gEtat.p.coupure; break;
    case kItemCouleurLibre: o = &gEtat.p.libre; break;
    default: break;
  }
  // The diagram colour is a palette index, unlike the others, which hold an RGB colour; it is the
  // case where o stays null.
  RGBColor c{0, 0, 0};
  if (o != nullptr) c = o->color;
  else GetPaletteColor(gEtat.p.diagrammes, &c);
  DessineCaseChoix(d, item, &c);
}

void DessinePopups(DialogPtr d, int16_t item) {
  switch (item) {
    // Menu items count from 1. Alignment and origin start at -1 and so need + 2, while the lists
    // starting at 0 need + 1.
    case kItemAlignement: DessinePopupListe(d, item, 1041, gEtat.p.alignement + 2); break;
    case kItemOrigine: DessinePopupListe(d, item, 1102, gEtat.p.origine + 2); break;
    case kItemFormesNotes: DessinePopupListe(d, item, 1047, gEtat.p.formesNotes + 1); break;
    case kItemAppliqueA: DessinePopupListe(d, item, 1136, gEtat.appliqueA + 1); break;
    case kItemSilencesFantomes:
      // The ghost rest mode has no copy in gEtat.p and is read from the staff, hence the null
      // test.
      if (gEtat.p.staff) DessinePopupListe(d, item, 1145, (*gEtat.p.staff)->fichier.GhostRestsDisplayMode + 1);
      break;
    case kItemCouches: DessinePopupListe(d, item, 1135, 1); break;
    // An empty name stands for the choice shown as message 257, the first item of the font popup.
    case kItemJeu: DessineItemPopup(d, item, gEtat.p.jeu[0] ? gEtat.p.jeu : GetChaineMessage(257)); break;
    default: break;
  }
}

// The rotary control: a dial with a needle at the angle and the angle in degrees.
void DessineRotation(DialogPtr d, int16_t item) {
  Rect r;
  GetItemRect(d, item, &r);
  EraseRect(&r);
  FrameOval(&r);
  const int16_t angle = item == kItemRotationNom ? gEtat.p.rotationNom : gEtat.p.rotationNomAbrege;
  // The needle starts at the centre of the item and stops 2 pixels inside the circle.
  const int16_t ch = static_cast<int16_t>((r.left + r.right) / 2), cv = static_cast<int16_t>((r.top + r.bottom) / 2);
  const double a = angle * 3.14159265358979 / 180.0;
  const double rayon = (r.right - r.left) / 2.0 - 2.0;
  MoveTo(ch, cv);
  // Screen coordinates grow downwards, so the sine is subtracted: 0 points right and 90 points up.
  LineTo(static_cast<int16_t>(ch + std::lround(rayon * std::cos(a))), static_cast<int16_t>(cv - std::lround(rayon * std::sin(a))));
  char texte[8];
  std::snprintf(texte, sizeof texte, "%d", angle);
  MoveTo(static_cast<int16_t>(ch - 8), static_cast<int16_t>(r.bottom + 12));
  IxelDrawText(texte, 0, static_cast<int16_t>(std::strlen(texte)));
}

// The seven hide flags of the layers popup, item 1 the lyrics shown.
uint8_t* FlagCouche(PorteeHandle staff, int16_t k) {
  ReglagesFichierPortee& f = (*staff)->fichier;
  uint8_t* flags[7] = {&f.IsHideLyric, &f.IsHideChord, &f.IsHideText, &f.IsHideChordDiagram,
                       &f.IsHideGraphic, &f.IsHideDynamic, &f.IsHideFXProcessor};
  // The pointer leads into the staff record. Null for a number outside 1..7 lets the popup code
  // pass a cancelled choice straight in.
  return k >= 1 && k <= 7 ? flags[k - 1] : nullptr;
}

void MajRadiosTaille(DialogPtr d) {
  const int16_t v = GetShortPotardItem(d, kItemTaille);
  // At most one radio is on; a size such as 60 leaves all four off.
  for (int16_t i = 0; i < 4; ++i) SetValItem(d, static_cast<int16_t>(kItemTaille42 + i), kTailles[i] == v);
}

void ChoisitCouleur(DialogPtr d, int16_t item) {
  OptionCouleur o{};
  // A cancelled choice changes nothing and needs no redraw.
  if (!ChoisitCouleurSouris(nullptr, &o)) return;
  const CouleurOptionPortee c{o.enabled, o.color};
  switch (item) {
    case kItemCouleurFond: gEtat.p.fond = c; break;
    case kItemCouleurLignes: gEtat.p.lignes = c; break;
    case kItemCouleurSymboles: gEtat.p.symboles = c; break;
    case kItemCouleurCoupure: gEtat.p.coupure = c; break;
    case kItemCouleurLibre: gEtat.p.libre = c; break;
    // A disabled colour is stored as palette index 0, as this field has no separate enabled flag.
    case kItemCouleurDiagrammes: gEtat.p.diagrammes = o.enabled ? RGBToIndex(&o.color) : 0; break;
    default: break;
  }
  DessineItemDialogue(d, item);
}

// The sung state that follows the shape-note type.
void AppliqueFormesNotes(PorteeHandle staff) {
  // Only switches the sung state on: type 0 leaves the staff as it was, with its voice parameters.
  if ((*staff)->fichier.ShapeNoteType != 0) {
    (*staff)->sung = 1;
    // Existing parameters are kept. A new block is attached only after it has been filled, so a
    // failed allocation leaves the field null.
    if ((*staff)->voiceParams == nullptr) {
      Handle h = IxelNewHandleClear(sizeof(ParamVoixRecord), FourCC("vxpr"));
      if (h != nullptr) {
        EngineCopieParamVoixCourante(h);
        (*staff)->voiceParams = h;
      }
    }
    EngineMarkPartSungDirty(staff);
  }
}

// Lyric line 1 after a change: its height and style again, the bars widened for it.
void AppliqueLignesParoles(PorteeHandle staff) {
  // Must run after the lyric fields and the symbol size have been written, since it works from the
  // staff's current settings.
  CalculeHauteurLigneParoles(staff, 1);
  AppliqueStyleLigneParoles(staff, 1, &(*staff)->fichier.lyricsStyle);
  // Bars need room for the syllables only when the staff shows its lyrics.
  if ((*staff)->lyricsFlag) ElargitMesuresParoles(false, staff, 1);
}

// A name that carries a style block keeps only its plain text.
void GardeTexteSimple(char* nom) {
  if (!IsStyledText(nom)) return;
  const char* simple = StyledTextPlainPart(nom);
  // memmove, as the plain part may lie within the same buffer; the + 1 takes the ending zero
  // along.
  std::memmove(nom, simple, std::strlen(simple) + 1);
}

// Setting the size also rescales the dynamics and the text blocks by new over old: from 54 to 108
// the factor is 2. Applying the same size again does nothing, so Apply followed by OK does not
// scale twice. An old size of 0 or less sets the field alone, which avoids the division.
void ChangeTaille(PorteeHandle staff, int16_t taille) {
  const int16_t ancienne = (*staff)->fichier.SymbolDefaultSize;
  (*staff)->fichier.SymbolDefaultSize = taille;
  if (ancienne == taille || ancienne <= 0) return;
  const float facteur = static_cast<float>(taille) / static_cast<float>(ancienne);
  EchelleDynamiquesPortee(staff, facteur);
  EchelleTempsBlocsTexte(staff, facteur);
}

}  // namespace

int16_t GetAppliqueProprietesA() { return gEtat.appliqueA; }
// 0 is the staff alone, 1 its group and 2 the whole score; a value outside these falls back to 0.
void SetAppliqueProprietesA(int16_t choice) { gEtat.appliqueA = choice >= 0 && choice <= 2 ? choice : 0; }
void ResetDialoguesPortee() {
  gEtat = EtatDialoguesPortee{};
  ResetSortiesPortees();
}

// The result wraps round: 350 moved by 20 gives 10.
int16_t PasRotationNom(int16_t angle, int16_t delta) { return Angle360(static_cast<int32_t>(angle) + delta); }

// The name is both the current choice and the result, in a buffer of at least 32 bytes. False
// means that nothing was chosen and the name is unchanged.
bool PopupJeuMusical(char* name) {
  if (name == nullptr) return false;
  MenuRef m = NewPopupTempSouris();
  if (m == nullptr) return false;
  AjouteItemMenu(m, GetChaineMessage(257), false);
  const int16_t courant = RemplitMenuJeux(m, name);
  // Item 1 is the empty name, so the font at index k is item k + 2: index 2 is item 4. A name not
  // found in the list preselects nothing.
  const int16_t choix = TrackPopupTemp(m, name[0] == 0 ? 1 : courant >= 0 ? static_cast<int16_t>(courant + 2) : 0);
  DisposePopupTemp(m);
  if (choix <= 0) return false;
  if (choix == 1) name[0] = 0;
  else if (const char* nom = GetNomJeu(static_cast<int16_t>(choix - 2))) std::snprintf(name, 32, "%s", nom);
  return true;
}

// Copies the settings already written to the source, not the dialog's controls, so the source must
// have been applied first. Names keep their own text and take only the source's styles. The three
// flags limit the chord, line and bar numbering settings to those changed in this dialog run, so
// that other staves don't lose their own for nothing.
void CopieProprietesPortee(DialogPtr, PorteeHandle source, PorteeHandle destination, bool instrumentChanged,
                           bool linesChanged, bool barNumberingChanged) {
  if (source == nullptr || destination == nullptr || source == destination) return;
  const int32_t kd = (*destination)->kind, ks = (*source)->kind;
  // Staves of kinds 3, 4 and 10 never receive copied properties, and kind 2 exchanges them only
  // with its own kind.
  if (kd == 3 || kd == 4 || kd == 10) return;
  if ((kd == 2) != (ks == 2)) return;
  // A style block inside the name would compete with the title style copied below, so only the
  // text is kept.
  GardeTexteSimple((*destination)->name);
  GardeTexteSimple((*destination)->shortName);
  const ReglagesFichierPortee& s = (*source)->fichier;
  ReglagesFichierPortee& d = (*destination)->fichier;
  d.titleStyle = s.titleStyle;
  d.shortTitleStyle = s.shortTitleStyle;
  d.TitleAlignment = s.TitleAlignment;
  d.TitleOrigin = s.TitleOrigin;
  d.TitlePrintMode = s.TitlePrintMode;
  d.TitleRotation = s.TitleRotation;
  d.ShortTitleRotation = s.ShortTitleRotation;
  for (int16_t k = 1; k <= 7; ++k) *FlagCouche(destination, k) = *FlagCouche(source, k);
  for (const CaseReglage& c : kCases) d.*c.champ = s.*c.champ;
  d.GhostRestsDisplayMode = s.GhostRestsDisplayMode;
  // Goes through ChangeTaille because the factor depends on the destination's own old size: with a
  // source of 108, a staff at 54 doubles its dynamics and one at 108 keeps them.
  ChangeTaille(destination, s.SymbolDefaultSize);
  d.LineColor = s.LineColor;
  d.SymbolDefaultColor = s.SymbolDefaultColor;
  d.DiagramColor = s.DiagramColor;
  d.BreakSymbolColor = s.BreakSymbolColor;
  d.ShapeNoteType = s.ShapeNoteType;
  std::memcpy(d.CharSet, s.CharSet, sizeof d.CharSet);
  (*destination)->fontChoice = -2;
  d.ReglageParoles = s.ReglageParoles;
  d.UnbreakableSpaceSlurWidth = s.UnbreakableSpaceSlurWidth;
  d.ExtraSpaceBetweenLyricLines = s.ExtraSpaceBetweenLyricLines;
  // Both calls read the destination's fields, so they follow the copies of the shape-note type and
  // the lyric settings.
  AppliqueFormesNotes(destination);
  AppliqueLignesParoles(destination);
  if (instrumentChanged && IsPorteeNormale(destination)) {
    d.IsChord = s.IsChord;
    d.IsAutoChord = s.IsAutoChord;
    d.HeldChords = s.HeldChords;
    d.IsDrawChordDiagram = s.IsDrawChordDiagram;
    d.IsDrawChordDiagramAbove = s.IsDrawChordDiagramAbove;
    d.IsDrawChordName = s.IsDrawChordName;
    d.chordStyle = s.chordStyle;
    d.chordStyle2 = s.chordStyle2;
  }
  if (linesChanged) {
    std::memcpy((*destination)->lineVisible, (*source)->lineVisible, sizeof (*source)->lineVisible);
    d.LowerBarlineLimit = s.LowerBarlineLimit;
    d.UpperBarlineLimit = s.UpperBarlineLimit;
    d.LedgerLineSize = s.LedgerLineSize;
    d.IsNoteBeamAligned = s.IsNoteBeamAligned;
    d.IsGraceNoteStemsAligned = s.IsGraceNoteStemsAligned;
    d.IsStemCenteredOnHead = s.IsStemCenteredOnHead;
    d.DefaultStemDirection = s.DefaultStemDirection;
  }
  if (barNumberingChanged) (*destination)->barNumbering = (*source)->barNumbering;
}

// Writes the dialog to the staff, then lets CopieProprietesPortee spread it as far as appliqueA
// says. It can run several times in one dialog; firstApply is true only for the first run, so that
// one undo step covers them all.
void AppliqueProprietesPortee(DialogPtr dialog, PorteeHandle staff, int16_t titleAlignment, int16_t titleOrigin,
                              bool instrumentChanged, bool linesChanged, bool barNumberingChanged, bool firstApply) {
  if (dialog == nullptr || staff == nullptr) return;
  PartitionHandle score = (*staff)->score;
  if (firstApply) EngineRememberUndoStepForPart(staff, 101);
  ReglagesFichierPortee& f = (*staff)->fichier;
  LitChampNomPortee(dialog, kItemNom, (*staff)->name, sizeof (*staff)->name, &f.titleStyle);
  LitChampNomPortee(dialog, kItemNomAbrege, (*staff)->shortName, sizeof (*staff)->shortName, &f.shortTitleStyle);
  f.TitleAlignment = static_cast<uint8_t>(titleAlignment);
  f.TitleOrigin = static_cast<uint8_t>(titleOrigin);
  // The print mode is the position of the checked radio, 0 to 2; with none checked the old mode
  // stays.
  for (int16_t i = 0; i < 3; ++i)
    if (GetValItem(dialog, static_cast<int16_t>(kItemImpression0 + i))) f.TitlePrintMode = i;
  for (const CaseReglage& c : kCases) f.*c.champ = GetValItem(dialog, c.item) ? 1 : 0;
  ChangeTaille(staff, GetShortPotardItem(dialog, kItemTaille));
  f.ReglageParoles = GetShortPotardItem(dialog, kItemEspaceParoles);
  f.UnbreakableSpaceSlurWidth = static_cast<uint8_t>(GetShortPotardItem(dialog, kItemLiaisonInsecable));
  f.ExtraSpaceBetweenLyricLines = static_cast<int8_t>(GetShortPotardItem(dialog, kItemEspaceLignesParoles));
  std::memcpy(f.CharSet, gEtat.p.jeu, sizeof f.CharSet);
  // Keeps the name terminated whatever the last byte copied was.
  f.CharSet[31] = 0;
  f.TitleRotation = gEtat.p.rotationNom;
  f.ShortTitleRotation = gEtat.p.rotationNomAbrege;
  f.ShapeNoteType = static_cast<uint8_t>(gEtat.p.formesNotes);
  (*staff)->fontChoice = -2;
  const bool paroles = GetValItem(dialog, kItemParoles) != 0;
  // The call toggles the lyrics, so it is made only when the box and the staff disagree.
  if (paroles != ((*staff)->lyricsFlag != 0)) BasculeChantPortee(staff, true);
  AppliqueFormesNotes(staff);
  f.BackgroundColor = gEtat.p.fond;
  f.LineColor = gEtat.p.lignes;
  f.SymbolDefaultColor = gEtat.p.symboles;
  f.BreakSymbolColor = gEtat.p.coupure;
  f.DiagramColor = static_cast<uint8_t>(gEtat.p.diagrammes);
  AppliqueLignesParoles(staff);

  // A staff outside a score has no neighbours to copy to.
  if (score == nullptr) return;
  if (gEtat.appliqueA == 2) {
    // The staff itself is in this list too; CopieProprietesPortee returns at once when source and
    // destination are the same.
    for (int16_t i = 0; i < (*score)->staffCount; ++i)
      CopieProprietesPortee(dialog, staff, (*score)->staves[i], instrumentChanged, linesChanged, barNumberingChanged);
  } else if (gEtat.appliqueA == 1) {
    const int16_t n = (*staff)->index;
    const int16_t tete = GetIndexTeteGroupe(score, n), fin = GetIndexFinGroupe(score, n);
    // A negative head index stops the loop before its first pass.
    for (int16_t i = tete; i >= 0 && i <= fin && i < (*score)->staffCount; ++i) {
      PorteeHandle p = (*score)->staves[i];
      if (p != staff && IsPorteeNormale(p))
        CopieProprietesPortee(dialog, staff, p, instrumentChanged, linesChanged, barNumberingChanged);
    }
  }
}

bool DialogueProprietesPortee(DocumentPartition* doc, PorteeHandle staff) {
  if (staff == nullptr) return false;
  DialogPtr d = OuvreDialog(1005);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  char titre[300];
  std::snprintf(titre, sizeof titre, "%s", GetNomPortee(staff));
  AjouteTexteAuTitre(d, titre);
  // gEtat.p is a single global, so its former content is kept and put back when the dialog closes.
  const EtatProprietes avant = gEtat.p;
  EtatProprietes& e = gEtat.p;
  e = EtatProprietes{};
  e.staff = staff;
  const ReglagesFichierPortee& f = (*staff)->fichier;
  // The field is unsigned but holds -1 as 255; the signed cast brings it back to -1.
  e.alignement = static_cast<int8_t>(f.TitleAlignment);
  e.origine = static_cast<int8_t>(f.TitleOrigin);
  e.formesNotes = f.ShapeNoteType;
  e.rotationNom = Angle360(f.TitleRotation);
  e.rotationNomAbrege = Angle360(f.ShortTitleRotation);
  std::memcpy(e.jeu, f.CharSet, sizeof e.jeu);
  e.jeu[31] = 0;
  e.fond = f.BackgroundColor;
  e.lignes = f.LineColor;
  e.symboles = f.SymbolDefaultColor;
  e.coupure = f.BreakSymbolColor;
  e.diagrammes = f.DiagramColor;

  CreeChampNomPortee(d, kItemNom, (*staff)->name, &f.titleStyle);
  CreeChampNomPortee(d, kItemNomAbrege, (*staff)->shortName, &f.shortTitleStyle);
  ActiveTexteStyleItem(d, kItemNom);
  for (int16_t i : {kItemAlignement, kItemOrigine, kItemFormesNotes, kItemAppliqueA, kItemSilencesFantomes,
                    kItemCouches, kItemJeu})
    DefAfficheItem(d, i, DessinePopups);
  for (int16_t i : {kItemCouleurFond, kItemCouleurLignes, kItemCouleurSymboles, kItemCouleurDiagrammes,
                    kItemCouleurLibre, kItemCouleurCoupure})
    DefAfficheItem(d, i, DessineCouleur);
  DefAfficheItem(d, kItemRotationNom, DessineRotation);
  DefAfficheItem(d, kItemRotationNomAbrege, DessineRotation);
  DefAfficheItem(d, 9, ProcItemLigne);
  DefAfficheItem(d, 21, ProcItemLigne);
  const int16_t mode = f.TitlePrintMode;
  SetRadioGroupe(d, kItemImpression0, kItemImpression2,
                 static_cast<int16_t>(kItemImpression0 + (mode >= 0 && mode <= 2 ? mode : 0)));
  for (const CaseReglage& c : kCases) SetValItem(d, c.item, f.*c.champ != 0);
  SetValItem(d, kItemParoles, (*staff)->lyricsFlag != 0);
  CreePotardItemBornes(d, kItemTaille, f.SymbolDefaultSize, kTailleSymbolesMin, kTailleSymbolesMax);
  CreePotardItemBornes(d, kItemEspaceParoles, f.ReglageParoles, 0, 100);
  // The bounds of the dials match the byte types the values are stored in: 0..255 unsigned here,
  // -128..127 signed for the lyric line spacing.
  CreePotardItemBornes(d, kItemLiaisonInsecable, f.UnbreakableSpaceSlurWidth, 0, 255);
  CreePotardItemBornes(d, kItemEspaceLignesParoles, f.ExtraSpaceBetweenLyricLines, -128, 127);
  // Turning the size dial updates the four size radios; the call after it sets them for the
  // starting value.
  SetActionItem(d, kItemTaille, [](DialogPtr dd, int16_t) { MajRadiosTaille(dd); });
  MajRadiosTaille(d);

  // Items by kind.
  const int32_t kind = (*staff)->kind;
  if (kind == 3 || kind == 11) MontreItems(d, 0, kItemInstrument, kItemLignes, -1);
  if (kind == 11) MontreItems(d, 0, kItemCouleurFond, kItemCouleurLignes, -1);
  if (kind != 11) MontreItem(d, kItemPianoRoll, false);
  if (kind == 4 || kind == 10) MontreItem(d, kItemAppliqueA, false);
  if (!IsPorteeNormale(staff)) MontreItem(d, kItemFormesNotes, false);
  ActiveItem(d, kItemTablature, (*staff)->partRecord != nullptr ? 1 : 0);
  PartitionHandle score = (*staff)->score;
  ActiveItem(d, kItemAmbitus, score != nullptr && (*score)->fichier.IsAmbitusEnabled ? 1 : 0);
  // True when the group's first and last index differ, that is, when there are other staves to
  // apply to.
  const bool groupee = score != nullptr && GetIndexTeteGroupe(score, (*staff)->index) != GetIndexFinGroupe(score, (*staff)->index);

  bool instrument = false, lignes = false, numerotation = false;
  int16_t applications = 0;
  int16_t item = 0;
  do {
    item = DialogueModal(d);
    switch (item) {
      case kItemAlignement: case kItemOrigine: case kItemFormesNotes: case kItemSilencesFantomes: {
        const int16_t liste = item == kItemAlignement ? 1041 : item == kItemOrigine ? 1102
                              : item == kItemFormesNotes ? 1047 : 1145;
        // v stays null for the ghost rest mode, which is kept in the staff record and not in e.
        int16_t* v = item == kItemAlignement ? &e.alignement : item == kItemOrigine ? &e.origine
                     : item == kItemFormesNotes ? &e.formesNotes : nullptr;
        // Converts between the stored value and the menu item in both directions: alignment -1
        // shows item 1, and item 3 stores 1.
        const int16_t decalage = (item == kItemAlignement || item == kItemOrigine) ? 2 : 1;
        const int16_t courant = v != nullptr ? *v : (*staff)->fichier.GhostRestsDisplayMode;
        const int16_t choix = PopupListeChaines(liste, static_cast<int16_t>(courant + decalage));
        if (choix > 0) {
          if (v != nullptr) *v = static_cast<int16_t>(choix - decalage);
          else (*staff)->fichier.GhostRestsDisplayMode = static_cast<uint8_t>(choix - 1);
        }
        DessineItemDialogue(d, item);
        break;
      }
      case kItemAppliqueA: {
        // Mask 5 drops bit 1 and so item 2, the group choice, when the staff has no group to apply
        // to.
        const int16_t choix = PopupListeChainesMasque(1136, static_cast<int16_t>(gEtat.appliqueA + 1), groupee ? 7 : 5);
        if (choix > 0) gEtat.appliqueA = static_cast<int16_t>(choix - 1);
        DessineItemDialogue(d, item);
        break;
      }
      case 6: case 7: case 8:
        SetRadioGroupe(d, kItemImpression0, kItemImpression2, item);
        break;
      case 12: case 13: case 14: case 15:
        // The dial holds the size; the radios only turn it and are then refreshed from it.
        TournePotard(d, kItemTaille, kTailles[item - kItemTaille42]);
        MajRadiosTaille(d);
        break;
      case kItemCouches: {
        uint32_t coches = 0;
        for (int16_t k = 1; k <= 7; ++k) {
          // Item 1 means lyrics shown, the reverse of its hide flag, while the others are checked
          // when hidden. With nothing hidden the mask is 1.
          const bool marque = k == 1 ? *FlagCouche(staff, k) == 0 : *FlagCouche(staff, k) != 0;
          if (marque) coches |= 1u << (k - 1);
        }
        const int16_t choix = PopupListeChainesCoches(1135, coches);
        // A menu closed without a choice gives no flag and changes nothing.
        if (uint8_t* flag = FlagCouche(staff, choix)) *flag = *flag ? 0 : 1;
        break;
      }
      case kItemCouleurLignes: case kItemCouleurSymboles: case kItemCouleurDiagrammes: case kItemCouleurLibre:
      case kItemCouleurCoupure: case kItemCouleurFond:
        ChoisitCouleur(d, item);
        break;
      case kItemJeu:
        // The check for an installed font is skipped for the empty name.
        if (PopupJeuMusical(e.jeu) && e.jeu[0] != 0) VerifieJeuInstalle(e.jeu);
        DessineItemDialogue(d, kItemJeu);
        break;
      case kItemEditeJeu:
        EditeJeu(e.jeu);
        DessineItemDialogue(d, kItemJeu);
        break;
      case kItemPianoRoll:
        DialogueReglagesPianoRoll(staff);
        break;
      case kItemRotationNom: case kItemRotationNomAbrege: {
        int16_t& angle = item == kItemRotationNom ? e.rotationNom : e.rotationNomAbrege;
        Point p{}, avantPt{};
        bool premier = true;
        while (StillDownWait(&p)) {
          // The angle follows the horizontal movement between two readings, one degree per pixel.
          // The first pass only notes the position; without that, the distance from 0 would count
          // as a movement.
          if (!premier) angle = PasRotationNom(angle, static_cast<int16_t>(p.h - avantPt.h));
          avantPt = p;
          premier = false;
        }
        DessineItemDialogue(d, item);
        break;
      }
      // The dialog call stands before the ||, so it opens even when the flag is already set, and
      // one accepted change keeps the flag set.
      case kItemNumerotation: numerotation = DialogueNumerotationMesures(doc, staff, true) || numerotation; break;
      case kItemInstrument: instrument = DialogueInstrumentPortee(staff) || instrument; break;
      case kItemLignes: lignes = DialogueLignesPortee(staff) || lignes; break;
      case kItemTablature:
        if (TablatureRecord** t = GetPartStaffRecord(staff)) DialogueTablature(staff, t);
        break;
      case kItemAppliquer:
        // The count of applications tells the first one, which records the undo step, from the
        // later ones.
        AppliqueProprietesPortee(d, staff, e.alignement, e.origine, instrument, lignes, numerotation, applications == 0);
        ++applications;
        if (doc != nullptr) InvalideZonePartition(doc, 15);
        break;
      case kItemOK: case kItemAnnuler: case kItemParoles:
        // OK and Cancel need nothing here: the loop condition ends on them.
        if (item == kItemParoles) InverseValItem(d, item);
        break;
      default:
        if (item > 0) {
          for (const CaseReglage& c : kCases)
            if (c.item == item) InverseValItem(d, item);
        }
        break;
    }
  } while (item != kItemOK && item != kItemAnnuler && item > 0);

  const bool ok = item == kItemOK;
  if (ok) {
    // After an earlier Apply no second undo step is recorded.
    AppliqueProprietesPortee(d, staff, e.alignement, e.origine, instrument, lignes, numerotation, applications == 0);
  } else if (applications > 0 && doc != nullptr) {
    // One step back is enough for any number of Apply clicks, as only the first recorded one.
    EngineUndoLastStep(doc, 0);
  }
  gEtat.p = avant;
  FermeDialog(d);
  return ok;
}

// Chooses the dialog by staff kind: the tablature for kind 7 with a part record that lacks the
// notation flag, the audio track for kind 10, and the properties for the rest. Returns 1 only when
// the dialog was accepted.
int EditeReglagesPortee(DocumentPartition* doc, PorteeHandle staff) {
  if (staff == nullptr) return 0;
  const int32_t kind = (*staff)->kind;
  TablatureRecord** tab = GetPartStaffRecord(staff);
  bool ok = false;
  if (kind == 7 && tab != nullptr && ((*tab)->flags & DrapeauTablatureNotation) == 0) {
    // The dialog works on a copy of the whole record; OK copies it back.
    Handle copie = IxelNewHandle(sizeof(TablatureRecord), FourCC("T128"));
    if (copie == nullptr) return 0;
    std::memcpy(*copie, *tab, sizeof(TablatureRecord));
    ok = DialogueTablature(staff, reinterpret_cast<TablatureRecord**>(copie));
    // The part record is fetched again instead of reusing tab, so the result goes to the block the
    // staff holds after the dialog.
    if (ok) std::memcpy(*GetPartStaffRecord(staff), *copie, sizeof(TablatureRecord));
    IxelDisposeHandle(copie);
  } else if (kind == 10) {
    ok = DialogueReglagesPisteAudio(staff);
  } else {
    ok = DialogueProprietesPortee(doc, staff);
    if (ok && (*staff)->score != nullptr) {
      // Only the properties path needs the staves and the score layout computed again here; the
      // height adjustment below serves all three.
      RecalculePortees((*staff)->score);
      InvalideCalculsPartition((*staff)->score, 1);
    }
    if (ok) EngineMarqueVocalisesPortee(staff);
  }
  if (!ok) return 0;
  AjusteHauteurPortee(staff);
  if (doc != nullptr) {
    InvalideZonePartition(doc, 15);
    doc->modified = 1;
  }
  return 1;
}

namespace {

enum : int16_t {
  kTessItemFermer = 1,
  kTessItemTexte = 2,
  kTessItemColorer = 3,
  kTessItemCouleur = 4,
  kTessItemSelectionner = 5,
};
constexpr int16_t kTessDialogue = 1156;
constexpr int16_t kTessMessageDedans = 487;
constexpr int16_t kTessNomColorer = 160;
constexpr int16_t kTessCouleurDefaut = 205;  // red

// The highlight colour, kept from one opening to the next.
struct EtatTessitures {
  int16_t couleur = kTessCouleurDefaut;
};
EtatTessitures gTessitures;
void ResetEtatTessitures() { gTessitures = EtatTessitures{}; }
// The variable exists for its initialiser, which registers the reset when the program starts.
[[maybe_unused]] const bool kEtatTessituresReset = RegisterStateReset(StateLayer::kEngine, ResetEtatTessitures);

// The staff and event positions hold only while no event is added or removed; colouring and
// marking change neither.
EvenementRecord& NoteHorsDe(PartitionHandle score, const NoteHorsTessiture& n) {
  return acces_evenements::Evts((*score)->staves[n.staff])[n.index];
}

void ColoreNotesHors(DocumentPartition* doc, const std::vector<NoteHorsTessiture>& notes) {
  PartitionHandle score = doc->currentScore;
  int16_t derniere = -1;
  for (const NoteHorsTessiture& n : notes) {
    // One undo step for each run of notes on the same staff: staves 0, 0, 2 record two. It must
    // precede the colour change.
    if (n.staff != derniere) EngineRememberUndoStepForPart((*score)->staves[n.staff], kTessNomColorer);
    derniere = n.staff;
    SetCouleurEvenement(NoteHorsDe(score, n), gTessitures.couleur);
  }
  InvalideZonePartition(doc, 0);
}

void BasculeSelectionNotesHors(DocumentPartition* doc, const std::vector<NoteHorsTessiture>& notes) {
  PartitionHandle score = doc->currentScore;
  for (const NoteHorsTessiture& n : notes) {
    // Toggles the mark, so a second click undoes the first, and a note already selected becomes
    // unselected.
    NoteHorsDe(score, n).marks ^= MarqueSelection;
    (*(*score)->staves[n.staff])->selectedSymbols = 1;
  }
  (*score)->selectionKind = SelectionEvenements;
  InvalideZonePartition(doc, 0);
}

}  // namespace

// The callback receives no colour, so it takes the current one from gTessitures.
void DessineCadreItemSelection(DialogPtr dialog, int16_t item) { DessineCadreItem(dialog, item, gTessitures.couleur); }

void VerifieTessitures(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return;
  // The list is made once and serves every action while the dialog is open.
  const std::vector<NoteHorsTessiture> notes = NotesHorsTessiture(score);
  if (notes.empty()) {
    MessageTexte(nullptr, 0, GetChaineMessage(kTessMessageDedans));
    return;
  }
  DialogPtr d = OuvreDialog(kTessDialogue);
  if (d == nullptr) return;
  SetTexteItem(d, kTessItemTexte, TexteNotesHorsTessiture(score, notes).c_str());
  DefAfficheItem(d, kTessItemCouleur, DessineCadreItemSelection);
  int16_t item = 0;
  do {
    item = DialogueModal(d);
    // The dialog stays open after each action, so a new colour can be picked and applied again.
    // The choice remains in gTessitures for the next opening.
    if (item == kTessItemCouleur) {
      if (PopupGrilleChoix(kGrillePalette, &gTessitures.couleur)) DessineItemDialogue(d, item);
    } else if (item == kTessItemColorer) {
      ColoreNotesHors(doc, notes);
    } else if (item == kTessItemSelectionner) {
      BasculeSelectionNotesHors(doc, notes);
    }
  } while (item != kTessItemFermer && item > 0);
  FermeDialog(d);
}
