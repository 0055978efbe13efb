// Pages 3 (start-up), 4 (editing), 5 (undo), 8 (echo), 9 (play), 10 (load), 11 (save),
// 12 (print and export), 21 (keyboard) and 27 (figured bass) of the preferences dialog.
#include "app/prefs/DialoguePreferences.h"

#include "app/prefs/LiaisonsPreferences.h"
#include "app/prefs/ValeursPagesPreferences.h"
#include "app/shell/DialogueGraveur.h"
#include "app/shell/HistoriqueFichiers.h"
#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/EntetesPages.h"
#include "engine/language/Messages.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/ReglagesGraveurPartition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

using R = ReglagesGenerauxRecord;

// Both constants are string list numbers passed to GetChaineListe and to the popups, where the
// strings count from 1.
constexpr int16_t kListeJeuxCaracteres = 406;
constexpr int16_t kListeModesBasseChiffree = 6108;

// Working copies of the pages' colours.
struct EtatPagesComportement {
  int16_t couleurNoteJouee = 0;
  RGBColor couleurFinPage{};
};
// Filled when page 9 or 12 opens and copied back to the record by its validation method.
EtatPagesComportement gComportement;
void ResetPagesComportement() { gComportement = EtatPagesComportement{}; }
const bool kPagesComportementReset = RegisterStateReset(StateLayer::kUpper, ResetPagesComportement);

// ---- Page 3: start-up, page 4: editing --------------------------------------------------

constexpr CasePreference kCasesDemarrage[] = {
    {6, &R::Autoload}, {7, &R::CreeDocumentDepuisModele}, {8, &R::CreeDocumentVide}, {9, &R::CheckUpdate2}};

// Pairs each check box with its record field. The one table serves to show, read and toggle the
// boxes, so a new option needs only one row. Item 6 is absent because it is a text field.
constexpr CasePreference kCasesEdition[] = {
    {7, &R::IsIconeZoomPortee},
    {8, &R::IsCreationRapidePortee},
    {9, &R::IsCreationAutomatiqueInstrument},
    {10, &R::IsWarningInstrumentUsedTwice},
    {14, &R::IsEcraseRangeSonNumerique},
    {16, &R::ModePageAdapteDocument},
    {17, &R::IsConfirmeEcraseRange},
    {18, &R::TitreCompletDocument},
    {19, &R::PartitionMultiple},
    {20, &R::AppliqueInstrumentTranspositeurCopieColle},
    {21, &R::MontrerSilencesSaisieContinue},
};

void InitDemarrage(DialogPtr d, int16_t) { MontreCasesPreferences(d, kCasesDemarrage); }
// The last argument is ignored, here and in the other validation methods below: the values are
// stored whether or not the dialog is committing.
void ValideDemarrage(DialogPtr d, int16_t, bool) { LitCasesPreferences(d, kCasesDemarrage); }
void ClicDemarrage(DialogPtr d, int16_t, int16_t item, Point) { BasculeCasePreferences(d, kCasesDemarrage, item); }

void InitEdition(DialogPtr d, int16_t) {
  SetValTexteItem(d, 6, ReglagesGeneraux().NombreFichiersDansMenu);
  MontreCasesPreferences(d, kCasesEdition);
}
void ValideEdition(DialogPtr d, int16_t, bool) {
  // The typed number is read as a long and goes through BorneNombreFichiersMenu before it reaches
  // the record.
  ReglagesGeneraux().NombreFichiersDansMenu = BorneNombreFichiersMenu(GetValTexteItemLong(d, 6));
  LitCasesPreferences(d, kCasesEdition);
}
void ClicEdition(DialogPtr d, int16_t, int16_t item, Point) { BasculeCasePreferences(d, kCasesEdition, item); }

// ---- Page 5: undo --------------------------------------------------------------------------

constexpr std::initializer_list<int16_t> kRadioConservation = {9, 10, 11};
// The position in the list is the stored mode, so the order of the items matters, not only which
// ones are present.
constexpr std::initializer_list<int16_t> kRadioSuppression = {12, 13, 14};

void ActiveItemsAnnulation(DialogPtr d) {
  // Two dependent levels: the group starting at 9 is active while multiple undo (item 6) is on,
  // and the group starting at 12 needs button 11 as well. With 6 off, both are inactive even if 11
  // is still selected.
  const bool multiples = GetValItem(d, 6) > 0;
  ActiveItemsSerie(d, multiples ? 1 : 0, 9, 12);
  const bool separe = multiples && GetValItem(d, 11) > 0;
  ActiveItemsSerie(d, separe ? 1 : 0, 12, 16);
}

void InitAnnulation(DialogPtr d, int16_t) {
  const R& r = ReglagesGeneraux();
  SetValItem(d, 6, r.AnnulationsMultiples);
  SetValTexteItem(d, 7, r.NbAnnulationsMultiples);
  SetValItem(d, 8, r.AutoriseRefaire);
  MontreRadioPreferences(d, kRadioConservation, r.ModeSaveUnitsPreserve);
  MontreRadioPreferences(d, kRadioSuppression, r.ModeDeleteUnits);
  SetValTexteItem(d, 15, r.nbDaysBeforeDeleteUnitsPreserve);
  // Must follow the setting of item 6 and of the radio groups, whose values it reads.
  ActiveItemsAnnulation(d);
  // The delete button makes sense only while history files exist.
  ActiveItem(d, 16, HasUndoHistoryFiles() ? 1 : 0);
}

void ValideAnnulation(DialogPtr d, int16_t, bool) {
  R& r = ReglagesGeneraux();
  // Reduces the item's value to exactly 0 or 1 before storing it.
  r.AnnulationsMultiples = GetValItem(d, 6) > 0 ? 1 : 0;
  r.NbAnnulationsMultiples = BorneNbAnnulations(GetValTexteItemLong(d, 7));
  r.AutoriseRefaire = GetValItem(d, 8) > 0 ? 1 : 0;
  r.ModeSaveUnitsPreserve = LitRadioPreferences(d, kRadioConservation);
  r.ModeDeleteUnits = LitRadioPreferences(d, kRadioSuppression);
  r.nbDaysBeforeDeleteUnitsPreserve = GetValTexteItem(d, 15);
}

void ClicAnnulation(DialogPtr d, int16_t, int16_t item, Point) {
  if (item == 6 || item == 8) {
    InverseValItem(d, item);
  } else if (item == 16) {
    // Acts at once, not at validation, and goes by the stored setting rather than by the box on
    // screen: a box ticked since the page opened does not count yet.
    if (ReglagesGeneraux().AnnulationsMultiples) DeleteUndoHistoryFileFromDate(0);
    // Checks again, so the button goes inactive once the last file is gone.
    ActiveItem(d, 16, HasUndoHistoryFiles() ? 1 : 0);
    return;
  } else if (!ChoisitRadioPreferences(d, kRadioConservation, item)) {
    // Buttons 12 to 14 do not affect which items are active, so this path returns without the
    // refresh below.
    ChoisitRadioPreferences(d, kRadioSuppression, item);
    return;
  }
  ActiveItemsAnnulation(d);
}

// ---- Page 8: echo, page 9: play ----------------------------------------------------------

constexpr CasePreference kCasesEcho[] = {
    {6, &R::EchoNotePosee},    {7, &R::EchoNoteDeplacee},   {8, &R::EchoNoteCurseur},
    {9, &R::EchoNoteOptimise}, {12, &R::EchoNoteSurvolee},  {10, &R::EchoMidiInSurMidi3},
    {11, &R::EchoSaisieTempsReelEnNumerique},
};

void InitEcho(DialogPtr d, int16_t) {
  MontreCasesPreferences(d, kCasesEcho);
  // Hides items 10 and 11; the -1 ends the list. Both stay in kCasesEcho, so they are still loaded
  // and read back, and their stored values survive validation.
  MontreItems(d, 0, 10, 11, -1);
}
void ValideEcho(DialogPtr d, int16_t, bool) { LitCasesPreferences(d, kCasesEcho); }
void ClicEcho(DialogPtr d, int16_t, int16_t item, Point) { BasculeCasePreferences(d, kCasesEcho, item); }

constexpr CasePreference kCasesLecture[] = {
    {6, &R::DefileNote},           {12, &R::MontrePosMusique},      {14, &R::SuiviAutomatique},
    {17, &R::PreciseMusicPosition}, {15, &R::displayOverflowAllowed},
};
// Button 7 stands for mode 0, button 8 for mode 1, and so on in list order.
constexpr std::initializer_list<int16_t> kRadioCentre = {7, 8, 9, 10};

void DessineCouleurNoteJouee(DialogPtr d, int16_t item) {
  // Draws the working copy, so a colour just chosen is visible before it is stored.
  DessineCadreCouleurGrille(d, item, gComportement.couleurNoteJouee);
}

void InitLecture(DialogPtr d, int16_t) {
  const R& r = ReglagesGeneraux();
  MontreCasesPreferences(d, kCasesLecture);
  // Hidden but still in the table, so its stored value is loaded and written back unchanged.
  MontreItem(d, 15, false);
  MontreRadioPreferences(d, kRadioCentre, r.CentrePosMusique);
  gComportement.couleurNoteJouee = r.CouleurNoteJouee;
  DefAfficheItem(d, 13, DessineCouleurNoteJouee);
  SetValTexteItem(d, 16, r.nbMesuresMetronome);
  SetValTexteItem(d, 19, r.nbMesuresMetronomeQuandBoucle);
  // The slider is limited to 0 to 10; ValideLecture reads it back as a short.
  CreePotardItemBornes(d, 18, r.LargeurCurseur, 0, 10);
}

void ValideLecture(DialogPtr d, int16_t, bool) {
  R& r = ReglagesGeneraux();
  LitCasesPreferences(d, kCasesLecture);
  r.CentrePosMusique = LitRadioPreferences(d, kRadioCentre);
  r.CouleurNoteJouee = gComportement.couleurNoteJouee;
  r.nbMesuresMetronome = GetValTexteItem(d, 16);
  r.nbMesuresMetronomeQuandBoucle = GetValTexteItem(d, 19);
  r.LargeurCurseur = GetShortPotardItem(d, 18);
}

void ClicLecture(DialogPtr d, int16_t, int16_t item, Point) {
  if (ChoisitRadioPreferences(d, kRadioCentre, item)) {
    // Choosing a centring mode also turns on the option of item 6, which ClicLecture otherwise
    // toggles like any other box.
    SetValItem(d, 6, 1);
  } else if (item == 13) {
    // The popup changes a copy, so a cancelled choice leaves the working colour alone. The item is
    // redrawn in both cases.
    int16_t couleur = gComportement.couleurNoteJouee;
    if (PopupGrilleChoix(kGrillePalette, &couleur)) gComportement.couleurNoteJouee = couleur;
    RedessineItem(d, 13);
  } else {
    BasculeCasePreferences(d, kCasesLecture, item);
  }
}

// ---- Page 10: load -----------------------------------------------------------------------

constexpr CasePreference kCasesChargement[] = {
    {6, &R::AutoPlay},
    {7, &R::AutoKaraoke},
    {13, &R::IsAutoSizeWindow},
    {20, &R::previentFonteInconnue},
    {21, &R::previentFonteSubstitues},
    {23, &R::AfficheSonsInconnus},
    {29, &R::previentPapierChange},
    {30, &R::previentModulesExternesInconnus},
    {31, &R::organeAdaptationModuleExterne},
};
// Button 10, the last one, is the forced device; AfficheOrganeAdaptation tests it by number.
constexpr std::initializer_list<int16_t> kRadioAdaptation = {8, 9, 10};
// Deliberately not in item order: button 16 comes first and so stands for mode 0, with 14 for 1
// and 15 for 2. Sorting the list would change the meaning of stored values.
constexpr std::initializer_list<int16_t> kRadioModePage = {16, 14, 15};
constexpr std::initializer_list<int16_t> kRadioEchellePage = {24, 25, 26};

void AfficheOrganeAdaptation(DialogPtr d) {
  // With the forced device selected, item 11 shows its name and the chooser button 12 is
  // available, while box 31 is hidden. Otherwise the name is cleared, 12 disappears and 31 is
  // shown but inactive. It must run again after each change to the adaptation group.
  if (GetValItem(d, 10) > 0) {
    const R& r = ReglagesGeneraux();
    char nom[256] = "";
    NomPortSortie(nom, sizeof nom, r.organeAdaptationTessaroV2, r.subTypeOrganeAdaptationTessaro);
    SetTexteItem(d, 11, nom);
    MontreItem(d, 12, true);
    ActiveItem(d, 12, 1);
    MontreItem(d, 31, false);
  } else {
    SetTexteItem(d, 11, "");
    MontreItem(d, 12, false);
    MontreItem(d, 31, true);
    ActiveItem(d, 31, 0);
  }
}

// The page scale group starting at 24 is active only while button 14 of the page mode group is
// selected.
void ActiveEchellePage(DialogPtr d) { ActiveItemsSerie(d, GetValItem(d, 14) > 0 ? 1 : 0, 24, 27); }

void InitChargement(DialogPtr d, int16_t) {
  const R& r = ReglagesGeneraux();
  MontreCasesPreferences(d, kCasesChargement);
  // This box belongs to the default engraver settings, not to the general record, so it is handled
  // apart from the table.
  SetValItem(d, 18, ReglagesGraveurDefaut()->actif);
  MontreRadioPreferences(d, kRadioAdaptation, r.ModeAdaptationInstrument);
  MontreRadioPreferences(d, kRadioModePage, r.ForcerModePage);
  MontreRadioPreferences(d, kRadioEchellePage, r.ForcerEchelleModePage);
  MontreItem(d, 28, false);
  // This call and the next read the radio buttons, so they have to come after the groups have been
  // set.
  AfficheOrganeAdaptation(d);
  ActiveEchellePage(d);
}

void ValideChargement(DialogPtr d, int16_t, bool) {
  R& r = ReglagesGeneraux();
  LitCasesPreferences(d, kCasesChargement);
  ReglagesGraveurDefaut()->actif = GetValItem(d, 18) > 0 ? 1 : 0;
  r.ModeAdaptationInstrument = LitRadioPreferences(d, kRadioAdaptation);
  r.ForcerModePage = static_cast<int16_t>(LitRadioPreferences(d, kRadioModePage));
  r.ForcerEchelleModePage = static_cast<int16_t>(LitRadioPreferences(d, kRadioEchellePage));
}

// The forced device of the adaptation, chosen in the device chooser.
void ChoisitOrganeAdaptation(DialogPtr d) {
  // Clicking the name or the chooser button implies the forced device, so button 10 is selected
  // first. It stays selected even if the chooser is cancelled.
  ChoisitRadioPreferences(d, kRadioAdaptation, 10);
  R& r = ReglagesGeneraux();
  // The chooser fills local copies, and the record receives device and port together, only when
  // the choice is accepted.
  OSType device = r.organeAdaptationTessaroV2;
  int32_t port = r.subTypeOrganeAdaptationTessaro;
  if (DialogueChoixSortie(&device, &port)) {
    r.organeAdaptationTessaroV2 = device;
    r.subTypeOrganeAdaptationTessaro = static_cast<decltype(r.subTypeOrganeAdaptationTessaro)>(port);
  }
}

void ClicChargement(DialogPtr d, int16_t, int16_t item, Point) {
  // Each group call returns true when the clicked item is one of its buttons, so the chain stops
  // at the first group that owns the item, and what is left falls through to the check boxes.
  if (ChoisitRadioPreferences(d, kRadioAdaptation, item)) {
    AfficheOrganeAdaptation(d);
  } else if (item == 11 || item == 12) {
    ChoisitOrganeAdaptation(d);
    AfficheOrganeAdaptation(d);
  } else if (ChoisitRadioPreferences(d, kRadioModePage, item)) {
    ActiveEchellePage(d);
  } else if (ChoisitRadioPreferences(d, kRadioEchellePage, item)) {
  } else if (item == 18) {
    InverseValItem(d, 18);
  } else if (item == 19) {
    ReglagesGraveur* g = ReglagesGraveurDefaut();
    // The box may have been toggled since the page opened. Its state is copied into the settings
    // so that the engraver dialog starts from what the user sees, and line by line the dialog's
    // result then returns to the box.
    g->actif = GetValItem(d, 18) > 0 ? 1 : 0;
    DialogueReglagesGraveur(nullptr, g);
    SetValItem(d, 18, g->actif);
  } else {
    BasculeCasePreferences(d, kCasesChargement, item);
  }
}

// ---- Page 11: save -----------------------------------------------------------------------

constexpr std::initializer_list<int16_t> kRadioSauvegarde = {7, 8, 9};

void DessineJeuCaracteres(DialogPtr d, int16_t item) {
  // The stored character set counts from 0 and the strings from 1, so set 0 shows the first
  // string.
  DessinePopupTexte(d, item, GetChaineListe(kListeJeuxCaracteres, static_cast<int16_t>(ReglagesGeneraux().SaveTexteCharSet + 1)));
}

void DessineVersionFormat(DialogPtr d, int16_t item) {
  // Shown when the stored version matches no entry of the table, in which case the index is
  // negative.
  char texte[256] = "???";
  const int16_t index = IndexVersionFormat(ReglagesGeneraux().VersionOstinelSave);
  if (index >= 0) TexteVersionFormat(index, texte, sizeof texte);
  DessinePopupTexte(d, item, texte);
}

// The button of the save group the flags give (both flags on show automatic saving).
int32_t ModeSauvegarde(const R& r) { return r.AutoSave ? 2 : r.IsPreviensModif ? 1 : 0; }

void InitSauvegarde(DialogPtr d, int16_t) {
  const R& r = ReglagesGeneraux();
  SetValItem(d, 6, r.PositionFenetre);
  MontreRadioPreferences(d, kRadioSauvegarde, ModeSauvegarde(r));
  // The record counts 3600 units to the minute, so 36000 shows as 10. The division drops any
  // remainder: 5400 shows as 1.
  SetValTexteItemLong(d, 10, r.TempsPreviensModif / 3600);
  SetValItem(d, 11, r.IsCompacteSave);
  // A number in a text field, unlike the check boxes around it.
  SetValTexteItem(d, 12, r.IsCreateBak);
  SetValItem(d, 17, r.SaveAsInPlace);
  MontreItem(d, 14, false);
  DefAfficheItem(d, 15, DessineJeuCaracteres);
  DefAfficheItem(d, 16, DessineVersionFormat);
}

void ValideSauvegarde(DialogPtr d, int16_t, bool) {
  R& r = ReglagesGeneraux();
  r.PositionFenetre = GetValItem(d, 6) > 0 ? 1 : 0;
  // The group and the delay, shown as the record gives them, keep the record as it was: a
  // delay that is not whole minutes, or both flags on, is not rewritten by OK alone.
  const int32_t mode = LitRadioPreferences(d, kRadioSauvegarde);
  // When both flags are on, the group shows mode 2. If it still reads 2, neither flag is touched;
  // only a real change makes the two flags exclusive.
  if (mode != ModeSauvegarde(r)) {
    r.IsPreviensModif = mode == 1 ? 1 : 0;
    r.AutoSave = mode == 2 ? 1 : 0;
  }
  const int32_t minutes = GetValTexteItemLong(d, 10);
  // A stored delay of 5400 shows as 1; if 1 is read back, the 5400 stays. An entry below 1 goes
  // through StockeDelaiSauvegarde even when it equals what was shown, as with a stored 1800 that
  // shows as 0.
  if (minutes != r.TempsPreviensModif / 3600 || minutes < 1) StockeDelaiSauvegarde(r, minutes);
  r.IsCompacteSave = GetValItem(d, 11) > 0 ? 1 : 0;
  r.IsCreateBak = BorneCreateBak(GetValTexteItemLong(d, 12));
  r.SaveAsInPlace = GetValItem(d, 17) > 0 ? 1 : 0;
}

void PopupVersionFormat(DialogPtr d) {
  MenuRef menu = NewPopupTempSouris();
  // Without a menu nothing is changed.
  if (menu == nullptr) return;
  for (int16_t i = 0; i < kNbVersionsFormat; ++i) {
    char texte[256];
    TexteVersionFormat(i, texte, sizeof texte);
    // Inserting after the current last item keeps the table's order, so entry i becomes menu item
    // i + 1.
    InsertMenuItemText(menu, texte, CountMenuItems(menu));
  }
  const int16_t courante = IndexVersionFormat(ReglagesGeneraux().VersionOstinelSave);
  // An unknown stored version gives index -1: nothing is checked, and the popup opens with item 0
  // as its current one.
  if (courante >= 0) CheckItem(menu, static_cast<int16_t>(courante + 1), true);
  const int16_t choix = TrackPopupTemp(menu, static_cast<int16_t>(courante + 1));
  // The menu is released here, before the choice is examined, so both outcomes free it.
  DisposePopupTemp(menu);
  // A result outside the table, such as 0 for no choice, leaves the version as it was.
  if (choix >= 1 && choix <= kNbVersionsFormat) {
    // The first entry is stored as 0 instead of its code. The others store the code of entry choix
    // - 1, so menu item 3 takes it from entry 2.
    ReglagesGeneraux().VersionOstinelSave = static_cast<int16_t>(choix == 1 ? 0 : GetVersionFormat(choix - 1).code);
    RedessineItem(d, 16);
  }
}

void ClicSauvegarde(DialogPtr d, int16_t, int16_t item, Point) {
  // The character set and format version are written to the record at the click, which is why
  // ValideSauvegarde does not mention them.
  R& r = ReglagesGeneraux();
  if (item == 6 || item == 11 || item == 17) {
    InverseValItem(d, item);
  } else if (ChoisitRadioPreferences(d, kRadioSauvegarde, item)) {
  } else if (item == 15) {
    const int16_t choix = PopupListeChainesMasque(kListeJeuxCaracteres, static_cast<int16_t>(r.SaveTexteCharSet + 1), 0);
    // The popup counts from 1, so choice 3 is stored as 2; 0 means nothing was chosen.
    if (choix > 0) r.SaveTexteCharSet = choix - 1;
    RedessineItem(d, 15);
  } else if (item == 16) {
    PopupVersionFormat(d);
  }
}

// ---- Page 12: print and export ------------------------------------------------------------

constexpr CasePreference kCasesImpression[] = {
    {6, &R::ModeAppercu},           {7, &R::IsCm},
    {9, &R::IsMarqueurFinPage},     {12, &R::UseSystemDateRepresentation},
    {15, &R::ImprimerViaImage},     {16, &R::UsePrintSetupForGraphicalExport},
    {17, &R::configurationAvanceeVorweb2},
};

void DessineCouleurFinPage(DialogPtr d, int16_t item) {
  DessineCaseChoix(d, item, &gComportement.couleurFinPage);
}

void InitImpression(DialogPtr d, int16_t) {
  const R& r = ReglagesGeneraux();
  MontreCasesPreferences(d, kCasesImpression);
  gComportement.couleurFinPage = r.CouleurFinPageRGB;
  DefAfficheItem(d, 8, DessineCouleurFinPage);
  // Both minimum line widths are sliders limited to 0 to 20.
  CreePotardItemBornes(d, 13, r.EpaisseurMinimaleLignesPrintHoriz, 0, 20);
  CreePotardItemBornes(d, 14, r.EpaisseurMinimaleLignesPrintVert, 0, 20);
}

void ValideImpression(DialogPtr d, int16_t, bool) {
  R& r = ReglagesGeneraux();
  LitCasesPreferences(d, kCasesImpression);
  r.CouleurFinPageRGB = gComportement.couleurFinPage;
  r.EpaisseurMinimaleLignesPrintHoriz = GetShortPotardItem(d, 13);
  r.EpaisseurMinimaleLignesPrintVert = GetShortPotardItem(d, 14);
}

void ClicImpression(DialogPtr d, int16_t, int16_t item, Point) {
  R& r = ReglagesGeneraux();
  if (item == 8) {
    // Works on a copy, so that cancelling the picker leaves the page's colour unchanged.
    RGBColor c = gComportement.couleurFinPage;
    if (ChoisitCouleurRGB(&c) > 0) {
      gComportement.couleurFinPage = c;
      // Choosing a marker colour also turns the end-of-page marker on.
      SetValItem(d, 9, 1);
    }
    RedessineItem(d, 8);
  } else if (item == 10) {
    // The footer and header dialogs edit the record's default texts directly; the last argument is
    // true for the footer and false for the header.
    DialogueEnteteBasPage(nullptr, &r.piedDePageDefaut, true);
  } else if (item == 11) {
    DialogueEnteteBasPage(nullptr, &r.enTeteDePageDefaut, false);
  } else {
    BasculeCasePreferences(d, kCasesImpression, item);
  }
}

// ---- Page 21: keyboard, page 27: figured bass --------------------------------------------

constexpr std::initializer_list<int16_t> kRadioClavier = {7, 8, 9};

// The recording setting a chosen input mode gives: the computer keyboard and the keyboard
// palette both enter notes (with it off a typed note never moves the cursor on).
bool EvtOrginDuModeClavier(int32_t mode) { return mode == 0 || mode == 1; }

void InitClavier(DialogPtr d, int16_t) {
  const R& r = ReglagesGeneraux();
  CreePotardItemBornes(d, 6, r.DelaiAvanceClavier, 0, 100);
  MontreRadioPreferences(d, kRadioClavier, r.ModeClavierSaisie);
  SetValItem(d, 11, r.RaccourcisEtendus);
  SetValItem(d, 12, r.ClavierSensitif);
  // Button 9 and box 12 are hidden but keep their values. A stored mode of 2 therefore still reads
  // as 2 in ValideClavier.
  MontreItems(d, 0, 9, 12, -1);
}

// The recording setting follows the mode only when the mode was changed: it is also switched
// from the recording palette, and OK with nothing changed keeps it.
void ValideClavier(DialogPtr d, int16_t, bool) {
  R& r = ReglagesGeneraux();
  r.DelaiAvanceClavier = GetShortPotardItem(d, 6);
  // Button 8 gives 1, button 9 gives 2, and anything else counts as mode 0.
  const int32_t mode = GetValItem(d, 8) > 0 ? 1 : GetValItem(d, 9) > 0 ? 2 : 0;
  // Has to be worked out before the next statement overwrites the stored mode.
  const bool change = mode != r.ModeClavierSaisie;
  r.ModeClavierSaisie = mode;
  r.RaccourcisEtendus = GetValItem(d, 11) > 0 ? 1 : 0;
  r.ClavierSensitif = GetValItem(d, 12) > 0 ? 1 : 0;
  if (change) SetEvtOrginAutorise(EvtOrginDuModeClavier(mode));
}

// The input mode chosen applies before the editor runs.
void EditeClavierPreferences(DialogPtr d) {
  // Uses the button selected on screen, and unlike ValideClavier does so even when the mode has
  // not changed. The mode itself is not stored here.
  SetEvtOrginAutorise(EvtOrginDuModeClavier(LitRadioPreferences(d, kRadioClavier)));
  DialogueClavier();
}

void ClicClavier(DialogPtr d, int16_t, int16_t item, Point) {
  // A newly chosen mode stays in the buttons until ValideClavier or the keyboard editor reads it.
  if (ChoisitRadioPreferences(d, kRadioClavier, item)) return;
  if (item == 10) EditeClavierPreferences(d);
  else if (item == 11) InverseValItem(d, 11);
}

void DessineModeBasseChiffree(DialogPtr d, int16_t item) {
  // The play mode is used directly as a string number, so it counts from 1, unlike the character
  // set of page 11.
  DessinePopupTexte(d, item, GetChaineListe(kListeModesBasseChiffree, ReglagesGeneraux().FB_playMode));
}

void InitBasseChiffree(DialogPtr d, int16_t) {
  const R& r = ReglagesGeneraux();
  DefAfficheItem(d, 7, DessineModeBasseChiffree);
  SetValItem(d, 8, r.FB_noHole != 0 ? 1 : 0);
  CreePotardItemBornes(d, 9, r.FB_arpeggioSpeed, 0, 100);
  CreePotardItemBornes(d, 10, r.FB_startDelay, 0, 100);
  // Box 8 is among the hidden items, yet it has been loaded above and is read back, so its setting
  // is preserved.
  MontreItems(d, 0, 7, 8, 11, -1);
}

void ValideBasseChiffree(DialogPtr d, int16_t, bool) {
  R& r = ReglagesGeneraux();
  // The play mode is missing here because ClicBasseChiffree stores it when it is chosen.
  r.FB_noHole = GetValItem(d, 8) > 0 ? 1 : 0;
  r.FB_arpeggioSpeed = GetShortPotardItem(d, 9);
  r.FB_startDelay = GetShortPotardItem(d, 10);
}

void ClicBasseChiffree(DialogPtr d, int16_t, int16_t item, Point) {
  R& r = ReglagesGeneraux();
  if (item == 6) {
    // The defaults go into the record first; the items are then refreshed from it.
    ReglagesBasseChiffreeDefaut();
    RedessineItem(d, 7);
    SetValItem(d, 8, r.FB_noHole != 0 ? 1 : 0);
  } else if (item == 7) {
    const int16_t choix = PopupListeChaines(kListeModesBasseChiffree, r.FB_playMode);
    // The choice is stored without subtracting 1, in line with the way DessineModeBasseChiffree
    // reads it; 0 keeps the current mode.
    if (choix > 0) r.FB_playMode = choix;
    RedessineItem(d, 7);
  } else if (item == 8) {
    InverseValItem(d, 8);
  }
}

}  // namespace

void AjoutePagesComportement(PagePreferences* pages) {
  // Each row gives the init, validation and click methods; none of these pages tracks the mouse,
  // so the fourth entry is null. The index is the page number, and the caller's array must reach
  // at least 27.
  pages[3] = {InitDemarrage, ValideDemarrage, ClicDemarrage, nullptr};
  pages[4] = {InitEdition, ValideEdition, ClicEdition, nullptr};
  pages[5] = {InitAnnulation, ValideAnnulation, ClicAnnulation, nullptr};
  pages[8] = {InitEcho, ValideEcho, ClicEcho, nullptr};
  pages[9] = {InitLecture, ValideLecture, ClicLecture, nullptr};
  pages[10] = {InitChargement, ValideChargement, ClicChargement, nullptr};
  pages[11] = {InitSauvegarde, ValideSauvegarde, ClicSauvegarde, nullptr};
  pages[12] = {InitImpression, ValideImpression, ClicImpression, nullptr};
  pages[21] = {InitClavier, ValideClavier, ClicClavier, nullptr};
  pages[27] = {InitBasseChiffree, ValideBasseChiffree, ClicBasseChiffree, nullptr};
}
