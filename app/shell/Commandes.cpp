/*
 * Maps menu items to handlers and runs them. ExecuteCommandeMenu is the common entry: it
 * translates docked Windows items, lets scripts, the album and script windows take the item first,
 * checks whether the menu needs a document, then LanceCommande finds the row in kCommandes and
 * calls its handler, through the menu's frame where there is one. ChoixMenu also records the item
 * for Repeat, and edit codes and dialog numbers are resolved through the same table. The shared
 * state is gCommandes: the last repeatable choice and the last pair run.
 * InstalleExecuteursCommandes registers these entry points for callers elsewhere.
 */
#include "app/shell/Commandes.h"
#include "app/shell/MenuBasesSons.h"
#include "app/shell/InfosDocument.h"
#include "script/tools/Composer.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/manual/ManualFiles.h"
#include "app/shell/TableCommandes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/Dock.h"
#include "app/palettes/EtatPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesUtilisateur.h"
#include "app/shell/APropos.h"
#include "app/shell/Alertes.h"
#include "app/shell/CommandesEdition.h"
#include "app/shell/CommandesFichier.h"
#include "app/shell/CommandesMesures.h"
#include "app/shell/CommandesPartition.h"
#include "app/shell/CommandesReglages.h"
#include "app/prefs/RaccourcisClavier.h"
#include "app/shell/ModeCopierColler.h"
#include "app/shell/DialogueCouleurs.h"
#include "app/shell/DialogueOrgue.h"
#include "app/shell/DialogueTitres.h"
#include "dialogs/printing/Impression.h"
#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/ImpressionDiagrammes.h"
#include "app/shell/Menus.h"
#include "app/shell/PagesAide.h"
#include "app/shell/Panneaux.h"
#include "app/shell/Reconnaissance.h"
#include "app/shell/RechercheAide.h"
#include "formats/audio/ImportAudio.h"
#include "formats/audio/RenduAudio.h"
#include "formats/export/ExportGraphique.h"
#include "formats/export/ExportVideo.h"
#include "jukebox/FenetreAlbum.h"
#include "jukebox/FenetreJukebox.h"
#include "engine/drawing/Fonds.h"
#include "engine/editing/Editing.h"
#include "engine/dialogs/editing/DialogueActionsMesure.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/selection/Selection.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/dialogs/common/DialogueVelocite.h"
#include "engine/drawing/ApercuInsertion.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/EditionGroupes.h"
#include "engine/editing/EditionParoles.h"
#include "engine/editing/Panes.h"
#include "engine/editing/Transposition.h"
#include "engine/dialogs/editing/DureesLiaisons.h"
#include "engine/measures/AjusteMesures.h"
#include "engine/files/Chargement.h"
#include "engine/files/ExportWeb.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/files/Sauvegarde.h"
#include "engine/files/SuppressionFichier.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Langue.h"
#include "engine/language/Messages.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Vues.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/dialogs/samples/FichierSonEdite.h"
#include "engine/score/Evenements.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/selection/ScrapSon.h"
#include "engine/selection/TransformationsSelection.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/tools/fit/FinitionMidi.h"
#include "engine/tools/fit/Quantification.h"
#include "engine/tools/fit/Swing.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Partition.h"
#include "engine/pitch/GestesSymboles.h"
#include "engine/pitch/HauteursSelection.h"
#include "engine/pitch/NotesAjoutees.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
#include "engine/tools/settings/OutilsReglages.h"
#include "script/MenusScripts.h"
#include "script/SymbolesScript.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "player/FenetreTutoriels.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenus.h"
#include "workspace/Workspace.h"

namespace {

// Undo option masks of the commands (the score-content bits and the document's blocks).
constexpr uint32_t kAnnulNotes = 512;
// 528 is kAnnulNotes, 512, with bit 16 added.
constexpr uint32_t kAnnulHauteurs = 528;
// As unsigned this is 0xFFFBFFF7: every option bit except 0x40000 and 0x8.
constexpr uint32_t kAnnulMesures = static_cast<uint32_t>(-0x40009);
// A row's last item when it serves every item from its first on.
constexpr int16_t kJusquAuDernier = 32767;
// While docked the listed windows start at this item of the Windows menu.
constexpr int16_t kPremiereFenetreDock = 18;
// This is item 25. The number has two meanings: floating, it is the style presets' palette;
// docked, it falls among the listed windows, which start at 18.
constexpr int16_t kItemStyles = kPremiereFenetreDock + 7;
// The script menus after the Scripts menu.
constexpr int16_t kPremierMenuScript = 20000;
// Both ends are included, so menus 20000 to 20099 are sent to the script catalogue.
constexpr int16_t kDernierMenuScript = 20099;
// Longest unrolled play order the exports take.
constexpr int32_t kOrdreLectureMax = 9000;

// The two records differ in scope: derniere is written by ChoixMenu alone and skips rows marked
// not repeatable, while executee is written on each call of ExecuteCommandeMenu, whatever brought
// the command there.
struct EtatCommandes {
  DerniereCommande derniere{};
  int32_t executee = 0;  // the last pair run, repeated or not
};
EtatCommandes gCommandes;

// Gives the head of a pane group, or the document itself when it has no head. Commands therefore
// receive the group's head, whichever pane is in front.
DocumentPartition* Racine(DocumentPartition* doc) {
  return doc != nullptr && doc->groupHead != nullptr ? doc->groupHead : doc;
}

// A null document gives a null score, so handlers can test the score alone.
PartitionHandle Partition(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }

// To be called before the score is changed, so that the step keeps the state to return to. The
// handlers that ask something in a dialog first call it only after the dialog is accepted.
void EtapeCommande(DocumentPartition* doc, uint32_t options, int16_t nom) {
  RememberUndoStep(doc, options, nom, 1);
}

// Stands in for a missing handler: the item is passed on to the script item of the same menu and
// number.
void ScriptDuMenu(const ContexteCommande& c) { CommandeItemScript(c.choix.menu, c.choix.item); }
// Scripts > Script catalogue: the catalogue and the script menus read again.
void CommandeCatalogueScripts(const ContexteCommande&) { RebuildScriptCatalogue(); }
// Help > VorScript manual: the manual window, its download offered when it is not installed.
void CommandeManuelVorScript(const ContexteCommande&) { OpenManual(false, true, true); }
// Scripts > New interface file: a dialog with Ok and Cancel; New user item interface: one user item.
void CommandeNouvelleInterface(const ContexteCommande&) { NewComposerDocumentOkCancel(); }
void CommandeNouvelleInterfaceUtilisateur(const ContexteCommande&) { NewComposerUserItemDocument(); }
// For menus whose unserved items must do nothing at all, instead of falling to a script item.
void Rien(const ContexteCommande&) {}

void CommandeAPropos(const ContexteCommande&) { DialogueAPropos(); }

void CommandeSupprimeFichier(const ContexteCommande&) { SupprimeFichierChoisi(); }

void CommandeReconnaissance(const ContexteCommande&) {
  LanceReconnaissance();
  // The menus are refreshed at once, as the recognition may have changed which commands apply.
  MetAJourMenus();
}

void CommandeProtection(const ContexteCommande& c) {
  // The document is activated again only when the dialog reports a change by returning true.
  if (c.doc != nullptr && DialogueProtectionDocument(c.doc)) ActiveDocument(c.doc, nullptr);
}

void CommandeTitres(const ContexteCommande& c) {
  if (c.doc != nullptr && DialogueTitresDocument(c.doc, true)) ActiveDocument(c.doc, nullptr);
}

// The key and time signature of the selection's first measure on its first staff (the first
// staff when none is selected), from that measure on. The measure is the one the caret is drawn
// in, as for inserting measures: the bar commands leave the caret two ticks before its bar line.
void CommandeArmure(const ContexteCommande& c) {
  PartitionHandle score = Partition(c.doc);
  if (score == nullptr || (*score)->staffCount <= 0) return;
  const int32_t s = (*score)->firstSelectedStaff;
  // A selected staff outside 0 to staffCount - 1 falls back to staff 0, so the index is valid as
  // long as the score has a staff, which the test above ensures.
  PorteeHandle staff = (*score)->staves[s >= 0 && s < (*score)->staffCount ? s : 0];
  // The upper limit leaves room for the + 2 below to stay within 32 bits. A caret at tick 1918,
  // before a bar line at 1920, is looked up at 1920 and so counts in the measure that starts
  // there.
  const int32_t debut = std::clamp<int32_t>((*score)->selectionStart, 0, INT32_MAX - 2);
  const int32_t m = std::max<int32_t>(GetMesureAtTemps(score, debut + 2), 0);
  // The measure is held between 0 and the last one, so a caret past the end acts on the last
  // measure.
  OutilArmureSignatureMesure(c.doc, staff, static_cast<int16_t>(std::min<int32_t>(m, (*score)->measureCount - 1)));
}

void CommandeMiseEnPage(const ContexteCommande& c) {
  if (c.doc != nullptr && DialogueMiseEnPageDocument(c.doc, 0)) RedessineDocument(c.doc);
}

void CommandeFormatImpression(const ContexteCommande&) { DialogueFormatImpression(); }

void CommandeQuitte(const ContexteCommande&) {
  // A refused quit request returns here and the program goes on; only an accepted one ends the
  // process.
  if (QuitRequest()) std::exit(0);
}

// The selected notes move by the semitones, or by the staff steps, of the row's parameter;
// the undo step is named by the direction.
void DeplaceHauteurs(DocumentPartition* doc, int16_t demi, int16_t degres) {
  PartitionHandle score = Partition(doc);
  // The score's updates are held back for the whole move; this call must be paired with
  // FinBlocageMaj. The zone is invalidated before and after the change because the notes leave one
  // place and reach another.
  DebutBlocageMaj(score);
  InvalideZonePartition(doc, 1);
  // The two amounts are alternatives: a non-zero degres moves by staff steps and demi is ignored,
  // otherwise demi moves by semitones. Callers pass 0 for the one they do not use.
  if (degres != 0)
    DeplaceSelectionDegres(score, degres, 0);
  else
    TransposeSelection(score, demi, 1);
  InvalideZonePartition(doc, 1);
  FinBlocageMaj(score);
  ActiveDocument(doc, nullptr);
}

void CommandeDemiTon(const ContexteCommande& c) {
  // Repeated steps of one semitone make one undo step.
  const int16_t nom = c.parametre > 0 ? 7 : 8;
  // The first step up records step 7; a second one finds 7 as the last kind and adds nothing, so
  // one undo takes back both. A step down then finds 7 instead of 8 and records its own.
  if (GetLastUndoStepKind(c.doc) != static_cast<uint16_t>(nom)) EtapeCommande(c.doc, kAnnulHauteurs, nom);
  DeplaceHauteurs(c.doc, c.parametre, 0);
}

void CommandeDegre(const ContexteCommande& c) {
  const int16_t nom = c.parametre > 0 ? 165 : 166;
  // The same merging as for semitones, under names 165 and 166, so a run of staff steps and a run
  // of semitones stay separate in the undo history.
  if (GetLastUndoStepKind(c.doc) != static_cast<uint16_t>(nom)) EtapeCommande(c.doc, kAnnulHauteurs, nom);
  DeplaceHauteurs(c.doc, 0, c.parametre);
}

void CommandeOctave(const ContexteCommande& c) {
  // Each octave move records its own step, with no merging: two moves up take two undos. The
  // parameter is 12 or -12 semitones.
  EtapeCommande(c.doc, kAnnulHauteurs, c.parametre > 0 ? 10 : 11);
  DeplaceHauteurs(c.doc, c.parametre, 0);
}

void CommandeAccord(const ContexteCommande& c) {
  // The echo setting is read at the time of the call, so a change in the settings applies to the
  // next chord dialog.
  DialogueChoixAccord(c.doc, -1, -1, ReglagesGeneraux().EchoNotePosee != 0);
  MetAJourPalettes();
}

// Item n of the transpose menu transposes the whole score by (n + 1) / 2 semitones, up for odd n.
void CommandeTransposition(const ContexteCommande& c) {
  const int16_t item = c.choix.item;
  if (item < 1) return;
  // Odd items go up and even ones down: item 1 gives 1, item 2 gives -1, item 3 gives 2, item 4
  // gives -2.
  const int16_t demi = static_cast<int16_t>(item % 2 == 1 ? (item + 1) / 2 : -(item / 2));
  EtapeCommande(c.doc, kAnnulMesures, 142);
  DebutBlocageMaj(Partition(c.doc));
  TransposePartition(c.doc, demi);
  FinBlocageMaj(Partition(c.doc));
  // Invalidated once the update block is lifted, and with a wider mask than for a selection,
  // because the whole score has moved.
  InvalideZonePartition(c.doc, 15);
  ActiveDocument(c.doc, nullptr);
}

// The common ending of the beam, tie and slur commands: the document is activated, its zone
// redrawn, and the palettes brought in line with the changed notes.
void ApresNotes(DocumentPartition* doc) {
  ActiveDocument(doc, nullptr);
  InvalideZonePartition(doc, 1);
  MetAJourPalettes();
}

void CommandeCouleurs(const ContexteCommande& c) {
  // The protection test comes first, so the dialog never opens on a document whose editing is
  // protected.
  if (!IsEditionProtegee(c.doc, true)) DialogueCouleurs(c.doc);
}

// The row's parameter: 0 automatic beams, 1 beams by beat.
void CommandeLigatures(const ContexteCommande& c) {
  EtapeCommande(c.doc, kAnnulNotes, 26);
  LigatureAutoSelection(Partition(c.doc), c.parametre);
  ApresNotes(c.doc);
}

// The row's parameter is the stem kind of the ties.
void CommandeHampes(const ContexteCommande& c) {
  ChangeTypeHampeSelection(c.doc, c.parametre);
  ApresNotes(c.doc);
}

// The row's parameter: 1 turns the ties and slurs inside the selection above, 0 below.
void CommandeSensLiaisons(const ContexteCommande& c) {
  // Only 1 means above; any other parameter turns them below.
  ChangeSensLiaisonsSelection(c.doc, c.parametre == 1);
  ApresNotes(c.doc);
}

// Notes to rests, with strict measures off meanwhile.
void CommandeEnSilences(const ContexteCommande& c) {
  EtapeCommande(c.doc, kAnnulNotes, 138);
  // The setter returns the previous value, which is put back after the change, so the user's
  // option survives whether it was on or off. The recalculation comes after that and runs with the
  // user's own setting.
  const bool strict = SetEditeMesureStrict(false);
  TransformeSelectionEnSilences(Partition(c.doc));
  SetEditeMesureStrict(strict);
  RecalculeDocument(c.doc);
  ActiveDocument(c.doc, nullptr);
}

void CommandeReglagesQuantification(const ContexteCommande&) { DialogueQuantification(); }

void CommandeDureesLiaisons(const ContexteCommande& c) { AppliqueDureesLiaisons(c.doc); }

void CommandeQuantifie(const ContexteCommande& c) {
  PartitionHandle score = Partition(c.doc);
  if (score == nullptr) return;
  EtapeCommande(c.doc, kAnnulNotes, 235);
  // The stored settings must be in force before QuantifieSelection, which is given only the
  // document.
  AppliqueReglagesQuantification();
  QuantifieSelection(c.doc);
  // Quantizing moves notes in time, so the time maps built for the old positions are freed before
  // the score is recalculated.
  LibereCartesTempsPartition(score);
  RecalculeDocument(c.doc);
  ActiveDocument(c.doc, nullptr);
}

// The selected notes play as written again; an undo step keeps the played timing they had.
void CommandeVelocite(const ContexteCommande& c) {
  if (Partition(c.doc) == nullptr) return;
  // The dialog makes the change itself; a cancelled one leaves the document as it is, without
  // activating it again.
  if (DialogueVelocite(c.doc)) ActiveDocument(c.doc, nullptr);
}

void CommandeRemetDureesJouees(const ContexteCommande& c) {
  PartitionHandle score = Partition(c.doc);
  if (score == nullptr) return;
  EtapeCommande(c.doc, kAnnulNotes, 3);
  const bool calme = BeginQuietUpdate();
  // The played lengths are reset inside a quiet update. It is ended here only when
  // BeginQuietUpdate returned false, and the zone is invalidated after that.
  RemetDureesJoueesSelection(score);
  if (!calme) EndQuietUpdate();
  InvalideZonePartition(c.doc, 1);
  ActiveDocument(c.doc, nullptr);
}

// The selected notes swung as dialog 1097 sets; an undo step keeps the timing they had.
void CommandeSwing(const ContexteCommande& c) {
  PartitionHandle score = Partition(c.doc);
  if (score == nullptr) return;
  int16_t swing = 0, ecart = 0;
  // Asked before the undo step is recorded, so that cancelling the dialog leaves no empty step in
  // the history.
  if (!DialogueSwing(&swing, &ecart)) return;
  EtapeCommande(c.doc, kAnnulNotes, 3);
  HumaniseSelectionScore(score, swing, ecart);
  InvalideZonePartition(c.doc, 1);
  ActiveDocument(c.doc, nullptr);
}

void CommandeInsereMesuresDialogue(const ContexteCommande& c) { DialogueInsereMesures(c.doc); }
void CommandeSupprimeMesuresDialogue(const ContexteCommande& c) { DialogueSupprimeMesures(c.doc); }
void CommandeFusionMesures(const ContexteCommande& c) { DialogueFusionMesures(c.doc); }
void CommandeAjusteMesures(const ContexteCommande& c) { DialogueAjusteMesures(c.doc); }
void CommandeAllerAMesure(const ContexteCommande& c) { AllerAMesure(c.doc); }
void CommandeAjouteMesure(const ContexteCommande& c) { AjouteMesureFin(c.doc); }

void CommandeInsereMesureLongueur(const ContexteCommande& c) {
  PartitionHandle score = Partition(c.doc);
  // Looks two ticks past the selection start, as CommandeArmure does, so that a caret left just
  // before a bar line belongs to the measure after it.
  CommandeInsereMesures(c.doc, static_cast<int16_t>(GetMesureAtTemps(score, (*score)->selectionStart + 2)));
}

// The common ending of the option toggles: the new value is written to the setup at once and the
// palettes are updated to show it.
void ApresOption() {
  WriteSetupTheme();
  MetAJourPalettes();
}

void CommandeMesuresStrictes(const ContexteCommande&) {
  SetEditeMesureStrict(!EditeMesureStrict());
  ApresOption();
}

void CommandePositionnementAuto(const ContexteCommande&) {
  SetEditePositionnementAuto(!EditePositionnementAuto());
  ApresOption();
}

void CommandeAccroche(const ContexteCommande& c) {
  SetAccrocheAuto(!AccrocheAuto());
  // The state of the symbols was set up under the old snap mode, so it is cleared when there is a
  // document; the option itself can be switched without one.
  if (c.doc != nullptr) EffaceEtatSymboles(Partition(c.doc));
  ApresOption();
}

void CommandeFondDocument(const ContexteCommande& c) {
  if (c.doc != nullptr) ChoisitFondDocument(c.doc);
}

void CommandeSupprimeFond(const ContexteCommande& c) {
  if (c.doc != nullptr) SupprimeFondDocument(c.doc);
}

void CommandeCoulesAuto(const ContexteCommande&) {
  SetAjusteCouleAutomatiques(!GetAjusteCouleAutomatiques());
  ApresOption();
}

void CommandeDefilementLie(const ContexteCommande& c) {
  // The flag is read and written on the root pane, so the toggle gives the same result from
  // whichever pane of the group is active.
  if (DocumentPartition* pane = GetDocumentRacine(c.doc)) SetDefilementLie(pane, pane->defilementLie == 0);
}

// Items 6 to 9 of the options menu: a band shown or hidden; all but the ruler with an undo step.
void BasculeBande(const ContexteCommande& c, int16_t band) {
  if (c.doc == nullptr) return;
  // The step comes before the band changes. The ruler is left out, so showing or hiding it adds
  // nothing to the undo history.
  if (band != kBandeRegle) EtapeCommande(c.doc, 8192, 135);
  SetBandeAffichee(c.doc, band, !IsBandeAffichee(c.doc, band));
}
void CommandeRegle(const ContexteCommande& c) { BasculeBande(c, kBandeRegle); }
void CommandeBandeGrilleAccords(const ContexteCommande& c) { BasculeBande(c, kBandeGrilleAccords); }
void CommandeBandeRythmes(const ContexteCommande& c) { BasculeBande(c, kBandeRythmes); }
void CommandeBandeAccompagnements(const ContexteCommande& c) { BasculeBande(c, kBandeAccompagnements); }

// The row's parameter: 1 notes only, 0xffff everything.
void CommandeModeCopie(const ContexteCommande& c) {
  const uint32_t avant = GetModeCopierColler();
  // Any parameter other than 1 selects the full mask; the table's row for copying everything
  // passes 0.
  SetModeCopierColler(c.parametre == 1 ? 1u : 0xffffu);
  // The earlier mode is kept only when the mode has really changed. Choosing the same mode twice
  // would otherwise overwrite the remembered one with the current one.
  if (avant != GetModeCopierColler()) SetModeCopierCollerBak(avant);
  WriteSetupTheme();
}

void CommandeDialogueModeCopie(const ContexteCommande&) { DialogueModeCopierColler(); }

void CommandeCollerLois(const ContexteCommande&) {
  SetCollerTientCompteDesLois(!CollerTientCompteDesLois());
  WriteSetupTheme();
}

// An unrolled play order this long is refused; the question offers the note properties.
void CadreExport(const ContexteCommande& c, ExecuteurCommande execute) {
  PartitionHandle score = Partition(c.doc);
  // An order of 9000 entries still exports and one of 9001 does not: the message is shown and
  // execute is never called, so no export handler of this menu has to repeat the test.
  if (score != nullptr && (*score)->playOrderCount > kOrdreLectureMax) {
    AlerteQuestion(GetChaineMessage(478));
    return;
  }
  execute(c);
}

// The row's parameter is the export kind.
void CommandeExport(const ContexteCommande& c) {
  // The arguments are those of CommandeExportSelection except for the last: false writes the whole
  // score, true the selection.
  SauveDocument(c.doc, true, false, c.parametre, nullptr, true, true, nullptr, false);
}

// Exports that an author protection can forbid ask for its password first.
void CommandeExportProtegee(const ContexteCommande& c) {
  // IsExportProtege returns true when the export must not go on, so the file dialog is reached
  // only after the protection has been dealt with.
  if (!IsExportProtege(c.doc, true)) CommandeExport(c);
}

// The score with coded audio is written once the encoding preferences are confirmed.
void CommandeExportAudioCode(const ContexteCommande& c) {
  // The tests run from left to right: a protected score never shows the encoding dialog, and
  // cancelling that dialog writes nothing.
  if (c.doc != nullptr && !IsExportProtege(c.doc, true) && DialogueEncodageNumerique()) CommandeExport(c);
}

// The audio renders open their dialog, then ask the file's name.
void CommandeRenduAudio(const ContexteCommande& c) {
  // The row's parameter selects the kind of sound file, so one handler serves all the audio rows
  // of the export menu.
  if (c.doc != nullptr && !IsExportProtege(c.doc, true)) RenduAudioFichier(c.doc, c.parametre, nullptr, nullptr, 0);
}

// The movie of the score, unless its export is protected.
void CommandeExportVideo(const ContexteCommande& c) {
  if (c.doc != nullptr && !IsExportProtege(c.doc, true)) ExporteVideo(c.doc);
}

// A sound file into the score's audio tracks.
void CommandeImporteAudioFichier(const ContexteCommande& c) {
  if (c.doc == nullptr) return;
  const int16_t r = CommandeImporteAudio(c.doc);
  // Only a positive result redraws the document; a cancelled or failed import leaves the window
  // alone.
  if (r > 0) RedessineDocument(c.doc);
}

// The selected audio range into a sound file whose name is asked (its extension gives the kind).
void CommandeExporteSelectionAudio(const ContexteCommande& c) {
  if (c.doc == nullptr) return;
  StandardFileReply reply{};
  // The prompt and the proposed file name travel in one string, separated by a bar.
  const std::string invite = std::string(GetChaineMessage(347)) + "|Audio range.wav";
  if (!StandardPutFileDialog(Point{-1, -1}, invite.c_str(), &reply, false, nullptr, nullptr)) return;
  char chemin[1024];
  // A reply that cannot be turned into a path within the buffer's 1024 bytes writes nothing.
  if (CheminReponse(reply, chemin, sizeof chemin)) ExporteSelectionAudio(c.doc, chemin);
}

bool ActifSiSelectionAudio(const ContexteMenus& m) {
  // The document is tested first, because the selection's audio track is read from its score.
  return m.doc != nullptr && PeutExporterSelectionAudio(GetPremierePisteAudioSelection(m.doc->currentScore));
}

void CommandeExportWeb(const ContexteCommande& c) {
  if (!IsExportProtege(c.doc, true)) ExporteArchiveWeb(c.doc, 30);
}

void CommandeExportSelection(const ContexteCommande& c) {
  SauveDocument(c.doc, true, false, c.parametre, nullptr, true, true, nullptr, true);
}

void CommandeImprime(const ContexteCommande& c) {
  // Print and Print the views share this handler; the last argument tells them apart by comparing
  // the chosen item.
  if (c.doc != nullptr) ImprimeDocument(c.doc, true, false, 1, c.choix == kCmdPrintPrintTheViews);
}

// The print settings of the whole score asked first, unless the preview shows them.
void CommandeImprimeReglages(const ContexteCommande& c) {
  if (c.doc != nullptr) ImprimeDocument(c.doc, ReglagesGeneraux().ModeAppercu != 0, true, 1, false);
}

void CommandeImprimePortee(const ContexteCommande& c) { ImprimePorteesSelection(c.doc); }

void CommandeImprimeRaccourcis(const ContexteCommande&) { ImprimeRaccourcis(); }

void CommandeImprimeDiagrammes(const ContexteCommande&) { ImprimeDiagrammes(nullptr, -1); }

void CommandeCartonOrgue(const ContexteCommande& c) { ImprimeCartonOrgue(c.doc); }

void CommandeAdaptationOrgue(const ContexteCommande& c) { AdaptePartitionOrgue(c.doc, nullptr); }

void CommandeImprimeParoles(const ContexteCommande& c) { ImprimeParolesPortee(c.doc); }

void CommandeVerifieTessitures(const ContexteCommande& c) {
  if (c.doc != nullptr) VerifieTessitures(c.doc);
}

void CommandeExportGraphique(const ContexteCommande& c) {
  if (c.doc != nullptr) DialogueExportGraphique(c.doc);
}

void CommandeExportRuban(const ContexteCommande& c) {
  if (c.doc != nullptr) DoExportGraphiqueModeRuban(c.doc);
}

void CommandeGroupePortees(const ContexteCommande& c) { GroupePorteesSelection(c.doc, true); }

void CommandeDegroupePortees(const ContexteCommande& c) {
  const PartitionRecord& p = **Partition(c.doc);
  // The selection can run either way, so the two ends are put in order: a first staff of 5 and a
  // last of 2 ungroup staves 2 to 5.
  DegroupePortees(c.doc, static_cast<int16_t>(std::min(p.firstSelectedStaff, p.lastSelectedStaff)),
                  static_cast<int16_t>(std::max(p.firstSelectedStaff, p.lastSelectedStaff)), true);
}

// The two search items share this handler; anything other than the highest-note item looks for the
// lowest.
void CommandeNoteExtreme(const ContexteCommande& c) { MontreNoteExtreme(c.doc, c.choix == kCmdFindHighestNote); }

// Items 1 to 6 of the alignment menu: alignment kinds 0 to 5.
void CommandeAlignement(const ContexteCommande& c) {
  // The step is recorded before the objects move, and the kind passed next is the item number less
  // one: item 1 gives kind 0 and item 6 kind 5.
  EtapeCommande(c.doc, kAnnulNotes, 137);
  AligneObjetsSelection(c.doc, static_cast<int16_t>(c.choix.item - 1));
  ActiveDocument(c.doc, nullptr);
}

void CommandeInfos(const ContexteCommande& c) {
  // Page -1 stands for all pages. Otherwise the page is the distance from the General item, which
  // gives 0, the next item 1, and so on; the menu must therefore keep its items in the order of
  // the pages.
  const int16_t page = c.choix == kCmdDocumentInformationAll
                           ? -1
                           : static_cast<int16_t>(c.choix.item - kCmdDocumentInformationGeneral.item);
  AfficheInfosDocument(c.doc, page);
}

void CommandeZoom(const ContexteCommande& c) { CommandeMenuZoom(c.doc, c.choix.item); }
void CommandeVues(const ContexteCommande& c) { CommandeMenuVues(c.doc, c.choix.item); }
void CommandeFichierRecent(const ContexteCommande& c) { OuvreFichierRecent(c.choix.item); }

void CommandeLangue(const ContexteCommande& c) {
  // Menu items count from 1 and languages from 0, so item 3 switches to language 2. An item below
  // 1 changes nothing, but the palettes are still updated.
  if (c.choix.item >= 1) SwitchLanguage(static_cast<int16_t>(c.choix.item - 1));
  MetAJourPalettes();
}

void CommandeHistorique(const ContexteCommande& c) {
  ChooseUndoHistoryItem(c.doc, GetMenuHandle(kMenuUndoHistory), c.choix.item);
  // Moving through the history can replace much of the score at once, so the scripts are told
  // after the move that it was rebuilt.
  ScoreRebuiltForScripts(c.doc);
}

// The palettes menu (141).
void CommandePalettes141(const ContexteCommande& c) { CommandeMenuPalettes(c.choix.item); }

// The mixer menu (143).
void CommandeMixeur143(const ContexteCommande& c) { CommandeMenuMixage(c.choix.item); }

// The listed windows (no dock: the palettes take the items before the 44th).
void CommandeBasesSons(const ContexteCommande& c) { CommandeMenuBases(c.choix.item); }

void CommandeFenetreListee(const ContexteCommande& c) {
  // The first listed window is item 18 when docked and 44 when floating.
  // DesactiveCommandesEnAttente uses the same split, so both must change together.
  const int16_t premier = IsDockActive() ? kPremiereFenetreDock : 44;
  // Floating, the style presets' item (25, where the listed windows start when docked) shows
  // or closes its palette.
  if (c.choix.item == kItemStyles && !IsDockActive()) {
    BasculePalette(PaletteDuMenu(c.choix.item));
    SauveEtatPalettesDefaut();
    return;
  }
  // The window index counts from 0: docked, item 20 is window 2; floating, item 46 is window 2.
  // Items before the first window go to the menu's script item.
  if (c.choix.item >= premier)
    ActiveFenetreMenu(c.doc, static_cast<int16_t>(c.choix.item - premier));
  else
    CommandeItemScript(c.choix.menu, c.choix.item);
}

// The user palettes' menus: shown (155), emptied (156), imported (157), exported (158), their
// background (140).
void CommandePalettesUtilisateur(const ContexteCommande& c) {
  // Five menus share this handler; the menu number selects the operation and the item says which
  // palette it applies to.
  switch (c.choix.menu) {
    case kMenuUserPalettes: CommandeAffichePaletteUtilisateur(c.choix.item); break;
    case kMenuEmptyAUserPalette: CommandeVidePaletteUtilisateur(c.choix.item); break;
    case kMenuImportAUserPalette: CommandeChargePaletteUtilisateur(c.choix.item); break;
    case kMenuExportAUserPalette: CommandeExportePaletteUtilisateur(c.choix.item); break;
    case kMenuUserPaletteBackground: CommandeFondPalettesUtilisateur(c.choix.item); break;
    default: break;
  }
}

// Windows > Dock the palettes: docks them, or sends them back.
void CommandeDock(const ContexteCommande&) {
  if (IsDockActive())
    DesactiveDock(true);
  else
    ActiveDock(true);
}

// Windows > Album: opens it, closes it when it is the front window, else brings it forward.
void CommandeAlbum(const ContexteCommande&) {
  if (!IsAlbumOuvert())
    OuvreAlbum();
  else if (IsAlbumWindow(FrontNonFloatingWindow()))
    FermeAlbum();
  else
    SelectFenetreAlbum();
}

// Windows > Video tutorials: opens the window, closes it when it is the front window, else
// brings it forward.
void CommandeFenetreTutoriels(const ContexteCommande&) {
  if (!FenetreTutorielsOuverte())
    OuvreFenetreTutoriels();
  else if (EstFenetreTutoriel(FrontNonFloatingWindow()))
    FermeFenetreTutoriels();
  else
    SelectionneFenetreTutoriel();
}

// Windows > Jukebox: opens it, closes it when it is the front window, else brings it forward.
void CommandeJukebox(const ContexteCommande&) {
  if (!IsJukeboxOuvert())
    DoOuvreJukeBox("", false);
  else if (IsFenetreJukebox(FrontNonFloatingWindow()))
    FermeJukeBox();
  else
    ActiveFenetreJukebox();
}

// The palettes of the Windows menu: shown or closed.
void CommandePaletteFenetres(const ContexteCommande& c) {
  // These rows keep the floating numbers. When docked, the same numbers from 18 on are windows, so
  // item 20 is handed over and opens listed window 2 instead of toggling a palette.
  if (IsDockActive() && c.choix.item >= kPremiereFenetreDock) {
    CommandeFenetreListee(c);
    return;
  }
  BasculePalette(PaletteDuMenu(c.choix.item));
  // The palettes' state is saved after each toggle, so it includes the one just shown or closed.
  SauveEtatPalettesDefaut();
}

bool ActifSiDocument(const ContexteMenus& m) { return m.doc != nullptr; }
// The document is tested before its modified flag is read, so with no document the command is
// simply inactive.
bool ActifSiModifie(const ContexteMenus& m) { return m.doc != nullptr && m.doc->modified; }
bool ActifSiReconnaissance(const ContexteMenus&) { return LienReconnaissancePret(); }

// Export kinds of the export menu's items.
constexpr int16_t kExportFormat1 = 26, kExportFormat2 = 28, kExportFormat3 = 2, kExportFormat5 = 22;
// kExportFormat8 is the first of a run of consecutive kinds: the table adds 1 to 6 to it, so the
// single-track MIDI file is kind 4, the karaoke file 6 and the ASCII tablature 10.
constexpr int16_t kExportFormat8 = 4, kExportWeb = 30, kExportSelection = 31;

// Builds one row, repeatable by default. The helpers that follow take a row by value and return it
// changed, so they can be nested around R in the table, in any order, and the table is still built
// at compile time.
constexpr LigneCommande R(ItemMenu c, ExecuteurCommande e, int16_t code = 0, int16_t parametre = 0) {
  LigneCommande l{};
  l.commande = c;
  l.execute = e;
  l.codesEdition[0] = code;
  l.repetable = true;
  l.parametre = parametre;
  return l;
}

// Lists the dialogs that belong to the row, in order. As the table is constexpr, more numbers than
// the array can hold stop the build instead of writing past its end.
constexpr LigneCommande Dialogues(LigneCommande l, std::initializer_list<int16_t> ids) {
  int i = 0;
  for (int16_t id : ids) l.dialogues[i++] = id;
  return l;
}

// Makes one row serve a run of items, from its own number to dernier included; the handler tells
// them apart by the chosen item.
constexpr LigneCommande Jusqua(LigneCommande l, int16_t dernier) {
  l.dernierItem = dernier;
  return l;
}

// Attaches the test that says whether the command is available in a given menu context.
constexpr LigneCommande Actif(LigneCommande l, bool (*actif)(const ContexteMenus&)) {
  l.actif = actif;
  return l;
}

// Keeps the row out of ChoixMenu's record. Undo, Redo and Repeat need this: Repeat would otherwise
// replace the very command it is meant to run again.
constexpr LigneCommande NonRepete(LigneCommande l) {
  l.repetable = false;
  return l;
}

// Gives the row a second edit code, searched in the same way as the first by LigneDeCodeEdition.
constexpr LigneCommande Code2(LigneCommande l, int16_t code) {
  l.codesEdition[1] = code;
  return l;
}

// Every command: a row with a null handler waits for its subsystem (docs/pending.md) and
// runs its menu's script item; it is here for its edit code or its dialogs.
constexpr LigneCommande kCommandes[] = {
    R(kCmdTessaroAboutTessaro, CommandeAPropos),

    Dialogues(R(kCmdFileNew, CommandeNouveauDocument, kEditNew), {1056}),
    R(kCmdFileOpen, CommandeOuvreDocument, kEditOpen),
    R(kCmdFileClose, CommandeFermeDocument, kEditClose),
    Actif(R(kCmdFileSave, CommandeSauveDocument, kEditSave), ActifSiModifie),
    Actif(R(kCmdFileSaveAs, CommandeSauveDocument), ActifSiDocument),
    Actif(R(kCmdFileImport, CommandeImporteAudioFichier, kEditImportAudioFile), ActifSiDocument),
    R(kCmdFileDeleteAFile, CommandeSupprimeFichier),
    Actif(R(kCmdFileScanAScore, CommandeReconnaissance), ActifSiReconnaissance),
    Dialogues(R(kCmdFileProtection, CommandeProtection), {1092}),
    Dialogues(R(kCmdFileTitles, CommandeTitres), {1032}),
    R(kCmdFilePageSetup, CommandeFormatImpression, kEditPageSetup),
    Dialogues(R(kCmdFileWholeScoreLayout, CommandeMiseEnPage, kEditApplyToWholeScore), {1042, 1091}),
    R(kCmdFileQuit, CommandeQuitte),

    NonRepete(R(kCmdEditUndo, CommandeAnnule, kEditUndo)),
    NonRepete(R(kCmdEditRedo, CommandeRetablit)),
    NonRepete(R(kCmdEditRepeat, CommandeRepete)),
    R(kCmdEditSelectAll, CommandeSelectionneTout),
    R(kCmdEditSymbolProperties, CommandeProprietesSymbole),
    R(kCmdEditCut, CommandeCoupe, kEditCut),
    R(kCmdEditCopy, CommandeCopie, kEditCopy),
    R(kCmdEditPaste, CommandeColle, kEditPaste),
    R(kCmdEditPasteSpecial, CommandeCollageSpecial, kEditPasteAdd),
    Code2(R(kCmdEditClear, CommandeEfface, kEditClear), kEditUnused831),

    Dialogues(R(kCmdStavesNewStaff, CommandeNouvellePortee, kEditStaffItem1), {1170}),
    Dialogues(R(kCmdStavesStaffSound, CommandeTypePortee), {1006}),
    Dialogues(R(kCmdStavesStaffProperties, CommandeReglagesPortee), {1005, 1125, 1140, 1151}),
    Dialogues(R(kCmdStavesMeasureNumbering, CommandeNumerotationMesures), {1113}),
    Dialogues(R(kCmdStavesStaffDisplay, CommandeAccordsPortee), {1010}),
    Dialogues(R(kCmdStavesLyrics, CommandeParoles), {1036}),
    R(kCmdStavesStaffOverview, CommandeListeObjets),
    Dialogues(R(kCmdStavesSungVoice, nullptr), {10003}),
    Dialogues(R(kCmdStavesStaffInstrument, CommandeInstrumentPortee), {2000}),
    Dialogues(R(kCmdStavesTablatureKind, CommandeTypeTablature), {1015, 1022, 1025, 1081, 1088, 1134, 1136, 8100}),
    Dialogues(R(kCmdStavesStaffTransposition, CommandeTranspositionStaff), {1111}),
    Dialogues(R(kCmdStavesPlayingRules, CommandeLoisPortee), {1096}),
    Dialogues(R(kCmdStavesImportStaves, CommandeImportePortees), {1094}),
    R(kCmdStavesDuplicateTheStaff, CommandeDupliquePortee),
    R(kCmdStavesAutomaticBeams, CommandeLigaturesPortees),
    R(kCmdStavesSplitByStems, CommandeScindeHampes),
    R(kCmdStavesSplitAtAPitch, CommandeScindeAuPitch),
    R(kCmdStavesMeasureRests, CommandeSilencesMesure),
    R(kCmdStavesTempoStaff, CommandePorteeTempo),

    R(kCmdScorePageView, CommandeVuePage),
    R(kCmdScoreEngraver, CommandeGraveur),
    Dialogues(R(kCmdScoreEngraverSettings, CommandeReglagesGraveur), {1143}),
    Dialogues(R(kCmdScoreGraphicSetup, CommandeGraphicSetup), {5200}),
    Dialogues(R(kCmdScoreKeySignature, CommandeArmure, kEditViewItem7), {2010}),
    Dialogues(R(kCmdScoreTempo, CommandeTempo, kEditViewItem9), {1114}),
    Dialogues(R(kCmdScoreNoteProperties, CommandeActionsMesure), {1132}),
    Dialogues(R(kCmdScoreScoreSettings, CommandeReglagesPartition), {1145}),
    R(kCmdScoreChordGrid, CommandeGrilleAccords),
    Dialogues(R(kCmdScorePostProcessing, CommandePostTraitement), {1080}),
    Dialogues(R(kCmdScoreMetronome, CommandeMetronome), {1030}),
    Dialogues(R(kCmdScorePlay, CommandeLecture), {1033}),
    R(kCmdScoreFollowPlayback, CommandeLecture),
    R(kCmdScorePlayOrStop, CommandeLecture),
    Dialogues(R(kCmdScoreKaraoke, CommandeLecture), {1037}),
    R(kCmdScoreNewScore, CommandePartitions),
    R(kCmdScoreDeleteThisScore, CommandePartitions),
    R(kCmdScoreNextScore, CommandePartitions),
    R(kCmdScorePreviousScore, CommandePartitions),

    R(kCmdOptionsStrictMeasures, CommandeMesuresStrictes, kEditDisplayItem1),
    R(kCmdOptionsAutomaticPlacement, CommandePositionnementAuto),
    R(kCmdOptionsSnap, CommandeAccroche),
    R(kCmdOptionsAutomaticTies, CommandeCoulesAuto),
    R(kCmdOptionsRuler, CommandeRegle),
    R(kCmdOptionsChordGrid, CommandeBandeGrilleAccords),
    R(kCmdOptionsRhythmMatrix, CommandeBandeRythmes),
    R(kCmdOptionsAccompanimentMatrix, CommandeBandeAccompagnements),
    R(kCmdOptionsBackgroundPicture, CommandeFondDocument),
    R(kCmdOptionsRemoveTheBackground, CommandeSupprimeFond),
    R(kCmdOptionsLinkedScrolling, CommandeDefilementLie, kEditLinkedScrolling),

    R(kCmdWindowsDockThePalettes, CommandeDock),
    Dialogues(R(kCmdWindowsJukebox, CommandeJukebox), {1141}),
    R(kCmdWindowsVideoTutorials, CommandeFenetreTutoriels),
    Dialogues(R(kCmdWindowsAlbum, CommandeAlbum), {6102}),
    // The Windows menu's items as the start orders them (the resource holds them in another
    // order): edit tools, rests, note values, accidentals, note aspect, clefs, bar lines,
    // jumps, keyboard.
    R(ItemMenu{kMenuWindows, 9}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 41}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 12}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 13}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 10}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 11}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 14}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 16}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 17}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 18}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 19}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 20}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 21}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 22}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 23}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 24}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 26}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 28}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 29}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 30}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 31}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 33}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 34}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 35}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 39}, CommandePaletteFenetres),
    R(ItemMenu{kMenuWindows, 40}, CommandePaletteFenetres),
    // Docked, the windows are listed from item 18: the palettes' rows (18 to 24 and the later
    // ones) hand them on.
    Jusqua(R(ItemMenu{kMenuWindows, kPremiereFenetreDock + 7}, CommandeFenetreListee), kJusquAuDernier),

    Dialogues(R(kCmdInstrumentsStaffOutputs, CommandeSortiesMidi), {1069}),
    Dialogues(R(kCmdInstrumentsAssignTheInstruments, CommandeAssignationInstruments), {1031, 1009}),
    Dialogues(R(kCmdInstrumentsImportInstruments, CommandeImporteInstruments), {1150}),
    R(kCmdInstrumentsRemoveUnusedInstruments, CommandePurgeInstruments),
    R(kCmdInstrumentsInstruments, CommandeDialogueInstruments),
    Dialogues(R(kCmdInstrumentsCleanUpTheInstruments, CommandeNettoieInstruments), {1098}),
    R(kCmdInstrumentsMIDIPanic, CommandePaniqueMidi),
    Dialogues(R(kCmdInstrumentsCheckTheRanges, CommandeVerifieTessitures), {1156}),

    Dialogues(R(kCmdSettingsGeneralSettings, CommandeReglages, 0, 1), {5000}),
    Dialogues(R(kCmdSettingsSaveTheChordLibrary, CommandeReglages, 0, 1), {1038, 1039}),
    Dialogues(R(kCmdSettingsKeyboardLayout, CommandeReglages, 0, 1), {1077}),
    Dialogues(R(kCmdSettingsHardwareConfiguration, CommandeReglages, 0, 1), {1046, 1065, 1130}),
    Dialogues(R(kCmdSettingsDigitalOutput, CommandeReglages, 0, 1), {1068}),
    Dialogues(R(kCmdSettingsDigitalInput, CommandeReglages, 0, 1), {1121}),

    R(kCmdHelpHelpIndex, CommandeIndexAide),
    R(kCmdScriptsScriptCatalogue, CommandeCatalogueScripts),
    R(kCmdScriptsNewInterfaceFile, CommandeNouvelleInterface),
    R(kCmdScriptsNewUserItemInterface, CommandeNouvelleInterfaceUtilisateur),
    Dialogues(R(kCmdHelpSearchTheHelp, CommandeRechercheAide), {1127}),
    Dialogues(R(kCmdHelpVideoTutorials, CommandeTutorielsVideo), {184}),
    R(kCmdHelpHelpLine, CommandeLigneAide),
    R(kCmdHelpHelpBalloons, CommandeBullesAide),
    R(kCmdHelpShowMyDocumentsFolder, CommandeDossierDocuments),
    R(kCmdHelpShowTheSettingsFolder, CommandeDossierReglages),
    R(kCmdHelpForum, CommandePageSite),
    R(kCmdHelpContactSupport, CommandeRapport),
    R(kCmdHelpVorScriptManual, CommandeManuelVorScript),

    Jusqua(R(kCmdViewsViews, CommandeVues), kJusquAuDernier),

    Dialogues(R(kCmdInternetSearchScoresOnline, CommandeRechercheEnLigne), {1181}),
    R(kCmdInternetHomePage, CommandePageSite),
    R(kCmdInternetForum, CommandePageSite),
    R(kCmdInternetGoodies, CommandePageSite),
    R(kCmdInternetTunes, CommandePageSite),
    Dialogues(R(kCmdInternetContactSupport, CommandeRapport), {1117}),
    Dialogues(R(kCmdInternetCheckForUpdates, CommandeMiseAJour), {1118}),
    R(kCmdInternetUserSpace, CommandePageSite),
    R(kCmdInternetPublishToTheUserSpace, CommandePublieEspace),
    R(kCmdInternetLogInAndPublish, CommandePublieEspace),
    R(kCmdInternetReadFromTheUserSpace, CommandeEspaceUtilisateur),
    R(kCmdInternetMyPage, CommandeEspaceUtilisateur),
    R(kCmdInternetEditMyPage, CommandeEspaceUtilisateur),
    R(kCmdInternetLogInAndRead, CommandeEspaceUtilisateur),
    R(kCmdInternetOnlineScoreLibrary, CommandeEspaceUtilisateur),

    Jusqua(R(ItemMenu{kMenuLangues, 1}, CommandeLangue), kJusquAuDernier),

    R(kCmdSoundBankAutomaticChoice, CommandeBasesSons),
    R(kCmdSoundBankImportASoundFont, CommandeBasesSons),
    // The bases and the two commands, added after the separator when the menu is built.
    Jusqua(R(ItemMenu{kMenuSoundBank, 4}, CommandeBasesSons), kJusquAuDernier),

    Dialogues(R(kCmdMeasuresInsertMeasures, CommandeInsereMesuresDialogue), {1047}),
    R(kCmdMeasuresDeleteMeasures, CommandeSupprimeMesuresDialogue),
    R(kCmdMeasuresJoinMeasures, CommandeFusionMesures),
    R(kCmdMeasuresTrimMeasures, CommandeAjusteMesures),
    R(kCmdMeasuresGoToMeasure, CommandeAllerAMesure),
    R(kCmdMeasuresAppendAMeasure, CommandeAjouteMesure),
    Dialogues(R(kCmdMeasuresInsertAMeasureOfALength, CommandeInsereMesureLongueur), {1148}),

    R(kCmdPitchUpASemitone, CommandeDemiTon, kEditShiftUp, 1),
    R(kCmdPitchDownASemitone, CommandeDemiTon, kEditShiftDown, -1),
    R(kCmdPitchUpAStep, CommandeDegre, kEditShiftUp2, 1),
    R(kCmdPitchDownAStep, CommandeDegre, kEditShiftDown2, -1),
    R(kCmdPitchUpAnOctave, CommandeOctave, kEditOctaveShiftUp, 12),
    R(kCmdPitchDownAnOctave, CommandeOctave, kEditOctaveShiftDown, -12),
    Dialogues(R(kCmdPitchChord, CommandeAccord, kEditChord), {1159}),

    Dialogues(R(kCmdNotesColourByKind, CommandeCouleurs, kEditColouring), {1016}),
    Dialogues(R(kCmdNotesSymbolProperties, nullptr), {5100}),
    R(kCmdNotesAutomaticBeams, CommandeLigatures, kEditAutomaticBeaming, 0),
    R(kCmdNotesBeamsByBeat, CommandeLigatures, 0, 1),
    R(kCmdNotesTiesUp, CommandeHampes, kEditStemsType2, 2),
    R(kCmdNotesTiesAutomatic, CommandeHampes, 0, 0),
    R(kCmdNotesTiesDown, CommandeHampes, kEditStemsType1, 1),
    R(kCmdNotesSlursUp, CommandeSensLiaisons, kEditSymbolsItem8, 1),
    R(kCmdNotesSlursDown, CommandeSensLiaisons, kEditSymbolsItem9, 0),

    Dialogues(R(kCmdQuantizationQuantizationSettings, CommandeReglagesQuantification), {1051}),
    R(kCmdQuantizationQuantize, CommandeQuantifie, kEditMeasuresItem2),
    Dialogues(R(kCmdQuantizationSwing, CommandeSwing, kEditMeasuresItem3), {1097}),
    R(kCmdQuantizationResetThePlayedLengths, CommandeRemetDureesJouees, kEditMeasuresItem4),

    R(kCmdNoteValuesSplitOrJoin, nullptr, kEditNotesItem1),
    Dialogues(R(kCmdNoteValuesVelocity, CommandeVelocite, kEditNotesItem2), {1014}),
    Dialogues(R(kCmdNoteValuesFillTheMeasure, nullptr, kEditNotesItem3), {1020}),
    R(kCmdNoteValuesPlayedLength, nullptr, kEditNotesItem4),
    R(kCmdNoteValuesStartDelay, nullptr, kEditNotesItem5),
    R(kCmdNoteValuesIntoRests, CommandeEnSilences, kEditNotesToRests),
    R(kCmdNoteValuesSelect, nullptr, kEditNotesItem10),
    Dialogues(R(kCmdNoteValuesLengthsFromSlurs, CommandeDureesLiaisons), {1146}),

    Jusqua(R(kCmdZoom800, CommandeZoom), kCmdZoomPageWidth.item),

    Dialogues(R(kCmdPrintPrint, CommandeImprime, kEditPrint), {1021}),
    R(kCmdPrintPrintTheViews, CommandeImprime),
    R(kCmdPrintPrintSetup, CommandeImprimeReglages),
    R(kCmdPrintPrintTheStaff, CommandeImprimePortee),
    R(kCmdPrintPrintTheShortcuts, CommandeImprimeRaccourcis),
    R(kCmdPrintPrintTheChordLibrary, CommandeImprimeDiagrammes),
    Dialogues(R(kCmdPrintPrintTheWholeScoreLayout, nullptr), {1073, 1131}),
    R(kCmdPrintPrintAnOrganBook, CommandeCartonOrgue),
    R(kCmdPrintAdaptToAnOrgan, CommandeAdaptationOrgue),
    R(kCmdPrintPrintTheLyrics, CommandeImprimeParoles),

    // Items 12 and 14 (export kinds 8 and 10) wait for the CMF and text writers: no
    // handler, so they are shown disabled.
    R(kCmdExportMusicXML, CommandeExport, 0, kExportFormat1),
    R(kCmdExportCompressedMusicXML, CommandeExport, 0, kExportFormat2),
    R(kCmdExportScoreForExchangeMux, CommandeExport, 0, kExportFormat3),
    // A native score whose audio tracks are stored coded (MP3, or Ogg Vorbis by the setting).
    Dialogues(R(kCmdExportScoreWithCodedAudioMu3, CommandeExportAudioCode, 0, kFichierAudioCode), {1154}),
    R(kCmdExportModel, CommandeExport, 0, kExportFormat5),
    R(kCmdExportWebPage, CommandeExportWeb, 0, kExportWeb),
    Dialogues(R(kCmdExportVideo, CommandeExportVideo), {1185}),
    R(kCmdExportMIDIFileSingleTrack, CommandeExportProtegee, 0, kExportFormat8),
    R(kCmdExportMIDIFile, CommandeExportProtegee, 0, kExportFormat8 + 1),
    R(kCmdExportKaraokeFile, CommandeExportProtegee, 0, kExportFormat8 + 2),
    R(kCmdExportMIDIFileWithTablature, CommandeExportProtegee, 0, kExportFormat8 + 3),
    R(kCmdExportCMFFile, CommandeExportProtegee, 0, kExportFormat8 + 4),
    R(kCmdExportABCFile, CommandeExportProtegee, 0, kExportFormat8 + 5),
    R(kCmdExportASCIITablature, CommandeExportProtegee, 0, kExportFormat8 + 6),
    R(kCmdExportTheSelectionAsAnArchive, CommandeExportSelection, 0, kExportSelection),
    // The audio renders; the "snd" kind has no writer.
    R(kCmdExportRawSamples, CommandeRenduAudio, 0, 18),
    R(kCmdExportWAVFile, CommandeRenduAudio, 0, 15),
    R(kCmdExportAIFFFile, CommandeRenduAudio, 0, 14),
    R(kCmdExportMP3File, CommandeRenduAudio, 0, 21),
    R(kCmdExportOggVorbisFile, CommandeRenduAudio, 0, 24),
    Dialogues(R(kCmdGraphicExportGraphicExport, CommandeExportGraphique), {1075, 1076}),
    R(kCmdGraphicExportRibbonExport, CommandeExportRuban),

    Dialogues(R(kCmdNewFromAFileAnyFileItsKindDetected, nullptr), {1120}),
    // The MIDI kinds are told apart by the reader itself: the open dialog serves them all.
    R(kCmdNewFromAFileMIDIFile, CommandeOuvreDocument),
    R(kCmdNewFromAFileKaraokeFile, CommandeOuvreDocument),
    R(kCmdNewFromAFileMIDIFileWithTablature, CommandeOuvreDocument),
    R(kCmdNewFromAFileStyleFile, CommandeOuvreDocument),
    // The MusicXML reader takes plain and compressed files from the same dialog.
    R(kCmdNewFromAFileMusicXML, CommandeOuvreDocument),
    R(kCmdNewFromAFileCompressedMusicXMLXmz, CommandeOuvreDocument),
    // An opened sound file becomes a score of audio-track staves.
    R(kCmdNewFromAFileWAVAudio, CommandeOuvreDocument),
    R(kCmdNewFromAFileAIFFAudio, CommandeOuvreDocument),
    R(kCmdNewFromAFileMP3Audio, CommandeOuvreDocument),
    R(kCmdNewFromAFileOggVorbisAudio, CommandeOuvreDocument),
    R(kCmdNewFromAFileBRTAudio, CommandeOuvreDocument),
    R(kCmdNewFromAFileABCFile, CommandeOuvreDocument),
    R(kCmdNewFromAFileMODModule, CommandeOuvreDocument),
    R(kCmdNewFromAFileS3MModule, CommandeOuvreDocument),
    R(kCmdNewFromAFileASCIITablature, CommandeOuvreDocument),
    R(kCmdNewFromAFileMsfFile, CommandeOuvreDocument),
    R(kCmdNewFromAFileCMFFile, CommandeOuvreDocument),

    R(kCmdStaffGroupsGroupTheStaves, CommandeGroupePortees, kEditGroupStaves),
    R(kCmdStaffGroupsUngroupTheStaves, CommandeDegroupePortees, kEditGroupsItem2),
    R(kCmdStaffGroupsOption2, nullptr, kEditGroupsItem5),

    R(kCmdPalettesHideThePalettes, CommandePalettes141),
    R(kCmdPalettesShowThePalettes, CommandePalettes141),
    R(kCmdPalettesOpenAllPalettes, CommandePalettes141, kEditWindowsItem4),
    R(kCmdPalettesCloseAllPalettes, CommandePalettes141, kEditWindowsItem5),
    R(kCmdPalettesPaletteSets, nullptr, kEditWindowsItem7),
    R(kCmdPalettesLoadPalettes, CommandePalettes141, kEditWindowsItem8),
    R(kCmdPalettesSavePalettes, CommandePalettes141, kEditWindowsItem9),
    R(kCmdPalettesResetThePalettes, CommandePalettes141, kEditResetPalettes),

    R(kCmdMixerCompactMixer, CommandeMixeur143),
    R(kCmdMixerMixingConsole, CommandeMixeur143),
    R(kCmdMixerBackgroundPicture, nullptr),
    R(kCmdMixerRemoveTheBackground, CommandeMixeur143),

    Jusqua(R(kCmdUserPalettesPalette1, CommandePalettesUtilisateur), kCmdUserPalettesPalette8.item),
    R(kCmdUserPalettesOpenAll, CommandePalettesUtilisateur),
    R(kCmdUserPalettesCloseAll, CommandePalettesUtilisateur),
    Jusqua(R(kCmdEmptyAUserPalettePalette1, CommandePalettesUtilisateur), kCmdEmptyAUserPalettePalette8.item),
    R(kCmdEmptyAUserPaletteAllTheUserPalettes, CommandePalettesUtilisateur),
    Jusqua(R(kCmdImportAUserPalettePalette1, CommandePalettesUtilisateur), kCmdImportAUserPalettePalette8.item),
    R(kCmdImportAUserPaletteAllTheUserPalettes, CommandePalettesUtilisateur),
    Jusqua(R(kCmdExportAUserPalettePalette1, CommandePalettesUtilisateur), kCmdExportAUserPalettePalette8.item),
    R(kCmdExportAUserPaletteAllTheUserPalettes, CommandePalettesUtilisateur),
    Jusqua(R(kCmdUserPaletteBackgroundScript1, CommandePalettesUtilisateur), kCmdUserPaletteBackgroundNoPicture.item),

    R(kCmdAudioTrackAddAMarker, CommandeMarqueurs),
    Actif(R(kCmdAudioTrackExportTheAudioRange, CommandeExporteSelectionAudio, kEditExportAudioSelection),
          ActifSiSelectionAudio),
    R(kCmdAudioTrackNextMarker, CommandeMarqueurs),
    R(kCmdAudioTrackRemoveTheMarkers, CommandeMarqueurs),
    R(kCmdAudioTrackEditTheAudioRange, CommandeEditeurAudio),
    R(kCmdAudioTrackRecordAudio, CommandeEnregistreAudio),
    Jusqua(R(kCmdAudioTrackSilence, CommandeEditionAudio), kCmdAudioTrackRemoveTheOffset.item),

    R(kCmdFindHighestNote, CommandeNoteExtreme, kEditAudioItem1),
    R(kCmdFindLowestNote, CommandeNoteExtreme, kEditAudioItem2),

    Jusqua(R(kCmdAlignLeftEdges, CommandeAlignement), kCmdAlignVerticalCentres.item),

    R(kCmdTransposeUpASemitone, CommandeTransposition, kEditTransposeUp),
    R(kCmdTransposeDownASemitone, CommandeTransposition, kEditTransposeDown),
    Jusqua(R(kCmdTransposeUp2Semitones, CommandeTransposition), kJusquAuDernier),

    R(kCmdDocumentInformationAll, CommandeInfos),
    Jusqua(R(kCmdDocumentInformationGeneral, CommandeInfos), kCmdDocumentInformationMemory.item),

    R(ItemMenu{kMenuDisplay, 1}, CommandeBasculeAffichage),
    R(ItemMenu{kMenuDisplay, 2}, CommandeBasculeAffichage),
    Dialogues(R(kCmdDisplayPageFormat, CommandeFormatPage), {1137}),
    // Items 5 to 25 switch the page-view settings' flags; the separators are never chosen.
    Jusqua(R(ItemMenu{kMenuDisplay, 5}, CommandeBasculeAffichage), 25),
    R(kCmdDisplayPageHeader, CommandeEntetePage),
    R(kCmdDisplayPageFooter, CommandeEntetePage),
    R(kCmdDisplayMeasuresPerSystem, CommandeMesuresParSysteme),
    R(kCmdDisplayFitTheSystems, CommandeAjusteSystemes),
    Dialogues(R(kCmdDisplayFitToPages, CommandeAjustePages), {1166}),
    Dialogues(R(kCmdDisplayLayoutAdjustments, CommandeEffaceMetriquesLocales), {1173}),

    Jusqua(R(ItemMenu{kMenuRecentFiles, 1}, CommandeFichierRecent), kJusquAuDernier),

    R(kCmdCopyModeCopyNotesOnly, CommandeModeCopie, 0, 1),
    R(kCmdCopyModeCopyEverything, CommandeModeCopie, 0, 0),
    Dialogues(R(kCmdCopyModeCopyMode, CommandeDialogueModeCopie), {1176}),
    R(kCmdCopyModePasteFollowsTheRules, CommandeCollerLois),

    NonRepete(Jusqua(R(ItemMenu{kMenuUndoHistory, 1}, CommandeHistorique), kJusquAuDernier)),

    R(ItemMenu{kMenuCodes162, 1}, nullptr, kEditMenu162Item1),
    R(ItemMenu{kMenuCodes162, 2}, nullptr, kEditMenu162Item2),
    R(ItemMenu{kMenuCodes153, 8}, nullptr, kEditMenu153Item8),
};

// What a menu's commands need: a document or nothing; without a document a command of a
// menu of kDocumentMessage reports message 573, one of kDocumentMuet does nothing.
enum BesoinDocument : uint8_t { kSansDocument, kDocumentMuet, kDocumentMessage };

// The steps every command of a menu shares, and what an item without a handler does.
struct MenuCommandes {
  int16_t menu;
  BesoinDocument besoin;
  void (*cadre)(const ContexteCommande& c, ExecuteurCommande execute);  // null: the handler alone
  // Runs when the item has no row, or a row with a null handler.
  ExecuteurCommande sansHandler;
};
// A menu missing from this list needs no document, has no frame, and sends its unserved items to
// ScriptDuMenu. A new menu whose handlers use the document without testing it must be added here.
constexpr MenuCommandes kMenusCommandes[] = {
    {kMenuEdit, kSansDocument, CadreEdition, Rien},
    {kMenuStaves, kDocumentMessage, CadrePortees, ScriptDuMenu},
    {kMenuScore, kDocumentMessage, CadrePartition, ScriptDuMenu},
    {kMenuInstruments, kDocumentMessage, CadreInstruments, ScriptDuMenu},
    {kMenuPrint, kDocumentMessage, nullptr, ScriptDuMenu},
    {kMenuViews, kDocumentMuet, nullptr, ScriptDuMenu},
    {kMenuMeasures, kDocumentMuet, nullptr, ScriptDuMenu},
    {kMenuPitch, kDocumentMuet, nullptr, ScriptDuMenu},
    {kMenuNotes, kDocumentMuet, nullptr, ScriptDuMenu},
    {kMenuNoteValues, kDocumentMuet, nullptr, ScriptDuMenu},
    {kMenuZoom, kDocumentMuet, nullptr, ScriptDuMenu},
    {kMenuExport, kDocumentMuet, CadreExport, ScriptDuMenu},
    {kMenuStaffGroups, kDocumentMuet, nullptr, ScriptDuMenu},
    {kMenuAudioTrack, kDocumentMuet, CadrePartition, ScriptDuMenu},
    {kMenuFind, kDocumentMuet, nullptr, ScriptDuMenu},
    {kMenuAlign, kDocumentMuet, nullptr, Rien},
    {kMenuTranspose, kDocumentMuet, nullptr, ScriptDuMenu},
    {kMenuDocumentInformation, kDocumentMuet, nullptr, Rien},
    {kMenuDisplay, kDocumentMuet, CadreAffichage, ScriptDuMenu},
    {kMenuUndoHistory, kDocumentMuet, nullptr, ScriptDuMenu},
};

// A null result is normal: it means that the menu has no entry in the list, and the callers apply
// the defaults.
const MenuCommandes* MenuDe(int16_t menuId) {
  for (const MenuCommandes& m : kMenusCommandes)
    if (m.menu == menuId) return &m;
  return nullptr;
}

BesoinDocument BesoinDe(ItemMenu choix) {
  // The shortcut list and the chord library print without a document.
  if (choix == kCmdPrintPrintTheShortcuts || choix == kCmdPrintPrintTheChordLibrary) return kSansDocument;
  // The File menu is an example of a menu without an entry: its commands run with no document
  // open, which is why their handlers test c.doc themselves.
  const MenuCommandes* m = MenuDe(choix.menu);
  return m != nullptr ? m->besoin : kSansDocument;
}

// Tries the special receivers in turn: the script menus, the album in front, an interface window
// in front, a script window's text. The one that takes the item returns at once, before the
// document test, so these work with no score open. What is left goes to the document test and then
// to the table.
void ExecuteCommande(WindowPtr front, DocumentPartition* doc, int16_t menuId, int16_t item) {
  // The catalogue's scripts; "Script catalogue" itself goes through the table.
  if ((menuId == kMenuScripts && item > kCmdScriptsNewUserItemInterface.item) ||
      (menuId >= kPremierMenuScript && menuId <= kDernierMenuScript)) {
    // The first items of the Scripts menu are fixed commands with rows in the table; the items
    // after them are the catalogue's scripts, which have none.
    CommandeMenuScript(menuId, item);
    return;
  }
  // Copy, Cut, Paste and Clear of the album in front act on its clips.
  if (IsAlbumWindow(front)) {
    const ItemMenu choix{menuId, item};
    if (choix == kCmdEditCopy) CopieClipAlbum();
    else if (choix == kCmdEditCut) CoupeClipAlbum();
    else if (choix == kCmdEditPaste) AjouteClipAlbum();
    else if (choix == kCmdEditClear) EffaceClipAlbum();
    // Only these four items stop here. Any other item goes on to the ordinary commands, even with
    // the album in front.
    if (choix == kCmdEditCopy || choix == kCmdEditCut || choix == kCmdEditPaste || choix == kCmdEditClear) {
      MetAJourMenus();
      return;
    }
  }
  // Copy, Cut, Paste and Clear of an interface window in front act on its items when it has them.
  if (ScriptWindowRecord* script = front ? ScriptWindowOfDialog(GetDialogFromWindow(front)) : nullptr; script != nullptr) {
    const ItemMenu choix{menuId, item};
    // The letter names the edit for ComposerTakesEdit, and 0 means that the item is not one of the
    // four. When the window does not take the edit, the item is not lost: it goes on to the
    // ordinary command.
    const int edition = choix == kCmdEditCopy ? 'c' : choix == kCmdEditCut ? 'x' : choix == kCmdEditPaste ? 'v' : choix == kCmdEditClear ? 'd' : 0;
    if (edition != 0 && ComposerTakesEdit(script, edition)) {
      DrawScriptWindow(script);
      return;
    }
  }
  // Undo and Redo of a script window in front act on its text.
  if (ScriptWindowRecord* script = front ? ScriptWindowOfDialog(GetDialogFromWindow(front)) : nullptr;
      script != nullptr && (ItemMenu{menuId, item} == kCmdEditUndo || ItemMenu{menuId, item} == kCmdEditRedo)) {
    if (ItemMenu{menuId, item} == kCmdEditUndo) UndoTextChange(script);
    else RedoTextChange(script);
    // The window is drawn again here because only its text has changed; nothing goes on to the
    // score's own undo history.
    DrawScriptWindow(script);
    return;
  }
  const BesoinDocument besoin = BesoinDe(ItemMenu{menuId, item});
  if (doc == nullptr && besoin == kDocumentMessage) {
    // The Staves menu without a document gives this message, while the Measures menu returns
    // silently at the next test.
    CollapseStr(573);
    return;
  }
  if (doc == nullptr && besoin == kDocumentMuet) return;
  // Beyond this point the document is null only for commands that declare they can do without one.
  LanceCommande(front, doc, ItemMenu{menuId, item});
}

}  // namespace

// The first matching row wins, so a row for a single item must come before a range that covers it:
// item 26 of the Windows menu stops at its own row, ahead of the range that starts at 25. A range
// matches its first item and those after it, up to dernierItem included.
const LigneCommande* LigneDeCommande(int16_t menuId, int16_t item) {
  for (const LigneCommande& l : kCommandes)
    if (l.commande.menu == menuId &&
        (l.commande.item == item || (item > l.commande.item && item <= l.dernierItem)))
      return &l;
  return nullptr;
}

const LigneCommande* LigneDeCodeEdition(int16_t code) {
  // Zero marks a row without an edit code. Without this test, a search for 0 would return the
  // first such row.
  if (code == 0) return nullptr;
  for (const LigneCommande& l : kCommandes)
    if (l.codesEdition[0] == code || l.codesEdition[1] == code) return &l;
  return nullptr;
}

const LigneCommande* LigneDeDialogue(int16_t dialogId) {
  // Zero fills the unused places of a row's dialog list, so it must not be searched. A dialog
  // number listed in several rows gives the first of them.
  if (dialogId == 0) return nullptr;
  for (const LigneCommande& l : kCommandes)
    for (int16_t id : l.dialogues)
      if (id == dialogId) return &l;
  return nullptr;
}

const LigneCommande* LignesCommandes(int32_t* count) {
  *count = static_cast<int32_t>(sizeof kCommandes / sizeof kCommandes[0]);
  // The rows are the static table itself, not a copy, so the pointer stays valid; count must not
  // be null.
  return kCommandes;
}

// True for an item with no row as well as for a row that is present without a handler. The item
// can still run a script item.
bool CommandeEnAttente(ItemMenu choix) {
  const LigneCommande* ligne = LigneDeCommande(choix.menu, choix.item);
  return ligne == nullptr || ligne->execute == nullptr;
}

// Sorts out the menus in two passes: unserved items are disabled in the ordinary menus, and hidden
// in the Windows menu, where the numbers depend on the dock.
void DesactiveCommandesEnAttente() {
  for (const ItemMenuNomme& i : kItemsMenus) {
    // The Windows menu is laid out again at start: its items are not the resource's.
    if (i.separateur || i.sousMenu != 0 || i.item.menu == kMenuFileTypes || i.item.menu == kMenuCodes ||
        i.item.menu == kMenuWindows || !CommandeEnAttente(i.item))
      continue;
    // A menu that does not exist is passed over, so the table of items may name more menus than
    // are loaded.
    if (MenuRef menu = GetMenuHandle(i.item.menu)) DisableMenuItem(menu, i.item.item);
  }
  // Before the listed windows, the palettes' items and the resource's placeholders: none is
  // served yet, so none is shown; the menu lists only windows that exist.
  MenuRef fenetres = GetMenuHandle(kMenuWindows);
  const int16_t premier = IsDockActive() ? kPremiereFenetreDock : 44;
  for (int16_t item = 1; fenetres != nullptr && item < premier && item <= CountMenuItems(fenetres); item++) {
    int16_t menuRangee = kMenuWindows, itemRangee = item;
    // Docked, the menu holds fewer items, so each position is translated to its floating number
    // before the table is searched. The item hidden below is still the position in the menu as it
    // stands.
    ItemMenuHorsDock(&menuRangee, &itemRangee);
    const LigneCommande* ligne = LigneDeCommande(menuRangee, itemRangee);
    int16_t touche = 0;
    GetItemCmd(fenetres, item, &touche);
    if (touche == 0x1B) continue;  // a submenu's item: the submenu serves it
    // Item 25 has the listed windows' handler, but floating it toggles the style presets' palette,
    // so it must escape the test that hides that handler's other items.
    const bool palette = menuRangee == kMenuWindows && itemRangee == kItemStyles;
    // In this part of the menu, an item that reaches the listed windows' range has no window
    // behind it, so it is hidden like an item without a handler.
    if (ligne == nullptr || ligne->execute == nullptr || (ligne->execute == CommandeFenetreListee && !palette))
      HideMenuItem(fenetres, item);
  }
}

// Does not check that a document is present: ExecuteCommande has done so by the time it calls
// this, and another caller must do the same for menus that need one.
void LanceCommande(WindowPtr front, DocumentPartition* doc, ItemMenu choix) {
  const LigneCommande* ligne = LigneDeCommande(choix.menu, choix.item);
  const MenuCommandes* menu = MenuDe(choix.menu);
  ExecuteurCommande execute = ligne != nullptr ? ligne->execute : nullptr;
  // The replacement is chosen before the frame is called, so script items and empty commands go
  // through the menu's shared steps too.
  if (execute == nullptr) execute = menu != nullptr ? menu->sansHandler : ScriptDuMenu;
  // Without a row the parameter is 0. The chosen item is passed on as it is, so a range handler
  // sees the real item and not the row's first one.
  const ContexteCommande c{front, doc, choix, ligne != nullptr ? ligne->parametre : static_cast<int16_t>(0)};
  // The frame receives the handler instead of being called before it, so it can do work on both
  // sides or, like CadreExport, decide not to run it.
  if (menu != nullptr && menu->cadre != nullptr)
    menu->cadre(c, execute);
  else
    execute(c);
}

// Least form: the rows with a null handler, and the items with no row, go to the script items
//   of their menu (their operations wait for their subsystems); no item is tested against the
//   preferences command.
void ExecuteCommandeMenu(int16_t menuId, int16_t item) {
  // Menu in the high word, item in the low one: menu 141 with item 2 gives 0x008D0002. It is
  // stored before the dock translation below, so it holds the pair as it was received.
  gCommandes.executee = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(menuId)) << 16) |
                                             static_cast<uint16_t>(item));
  // A link being drawn and an open help balloon are ended before any command runs, as either
  // belongs to the state that the command is about to change.
  AnnuleLiaisonEnCours();
  FermeBulleAide();
  // The front window is read before the command runs, so a window that the command opens is not
  // taken for its target.
  WindowPtr front = FrontNonFloatingWindow();
  DocumentPartition* doc = Racine(DocumentDevant());
  if (doc != nullptr) UpdateEditCursor(doc);
  // Docked, the Windows menu holds fewer items: each stands for its floating one.
  ItemMenuHorsDock(&menuId, &item);
  // The document is not used after this call, because the command may have closed it. What follows
  // refreshes the menus and palettes from the state the command leaves.
  ExecuteCommande(front, doc, menuId, item);
  ApresMenu();
  HiliteMenu(0);
  DrawMenuBar();
  MetAJourPalettes();
  MetAJourMenus();
}

// Runs the item chosen from the menu bar, then records it for Repeat with a readable name.
// Commands started by an edit code or a popup do not pass here, so they leave the record as it
// was.
void ChoixMenu(int32_t choice) {
  int16_t menuId = 0, item = 0;
  DecomposeChoixMenu(choice, &menuId, &item);
  ExecuteItemMenu(ItemMenu{menuId, item});
  const LigneCommande* ligne = LigneDeCommande(menuId, item);
  // Menu 0 means that nothing was chosen. An item without a row, such as a catalogue script, is
  // recorded; only a row marked not repeatable is kept out.
  if (menuId == 0 || (ligne != nullptr && !ligne->repetable)) return;
  DerniereCommande& d = gCommandes.derniere;
  d.menu = menuId;
  d.item = item;
  char titre[256], texte[256];
  TitreMenu(menuId, titre);
  TexteItemMenu(menuId, item, texte);
  // Cut to the record's 255 bytes, not inside a character.
  char complet[2 * 256 + 2];
  // The buffer holds two texts of up to 255 bytes, the separator and the ending zero, 512 bytes in
  // all, so nothing is cut at this step.
  std::snprintf(complet, sizeof complet, "%s>%s", titre, texte);
  size_t n = std::strlen(complet);
  if (n >= sizeof d.texte) {
    // A UTF-8 continuation byte has 10 as its top bits. If the cut at 255 lands on the second byte
    // of a character begun at 254, n goes back to 254 and the character is dropped whole.
    n = sizeof d.texte - 1;
    while (n > 0 && (static_cast<uint8_t>(complet[n]) & 0xC0) == 0x80) n--;
  }
  std::memcpy(d.texte, complet, n);
  d.texte[n] = 0;
}

// A choice of 0 only closes the help balloon.
void RappelChoixMenu(int32_t choice) {
  FermeBulleAide();
  if (choice != 0) ChoixMenu(choice);
}

void MenuSurgissantCommande(int16_t menuId) {
  MenuRef menu = GetMenuHandle(menuId);
  if (menu == nullptr) return;
  Point where{};
  GetMouse(&where);
  // The mouse position is local to the current port and the popup takes a global one, so the
  // result depends on the right port being set by the caller.
  LocalToGlobal(&where);
  const int32_t choice = PopUpMenuSelect(menu, where.v, where.h, 0);
  // The low word of the result is the item. The menu is the one passed in, so the high word is not
  // read.
  const int16_t item = static_cast<int16_t>(choice & 0xFFFF);
  if (choice != 0 && item > 0) ExecuteItemMenu(ItemMenu{menuId, item});
}

// Goes to the executor and not through ChoixMenu, so clearing this way does not become the command
// that Repeat runs.
void EffaceCommande() { ExecuteItemMenu(kCmdEditClear); }

bool CommandeDeCodeEdition(int16_t code, int16_t* menuId, int16_t* item) {
  // This code has no fixed item, so it is settled before the table is searched: one open palette
  // is enough for it to mean hiding them.
  if (code == kEditPalettes) {  // shows the palettes when they are hidden, else hides them
    const ItemMenu choix = UnePaletteOuverte() ? kCmdPalettesHideThePalettes : kCmdPalettesShowThePalettes;
    *menuId = choix.menu;
    *item = choix.item;
    return true;
  }
  const LigneCommande* ligne = LigneDeCodeEdition(code);
  // On false, menuId and item are left untouched, so the caller must test the result before using
  // them. On true they hold the row's first item, even when the row serves a range.
  if (ligne == nullptr) return false;
  *menuId = ligne->commande.menu;
  *item = ligne->commande.item;
  return true;
}

// False means only that no command has this code, so the caller can try something else; true says
// that the command was run, not that it changed anything.
bool ExecuteCodeEdition(int16_t code) {
  int16_t menuId = 0, item = 0;
  if (!CommandeDeCodeEdition(code, &menuId, &item)) return false;
  ExecuteCommandeMenu(menuId, item);
  return true;
}

// Returns the live record, not a copy: the next recorded choice changes what the reference shows.
const DerniereCommande& GetDerniereCommande() { return gCommandes.derniere; }

void RepeteDerniereCommande() {
  // Copied first, because the command run below may record another choice while it is working. A
  // menu of 0 means that nothing has been recorded yet, and nothing is run.
  const DerniereCommande d = gCommandes.derniere;
  if (d.menu != 0) ExecuteItemMenu(ItemMenu{d.menu, d.item});
}

// The packed pair as written by ExecuteCommandeMenu, with the menu in the high word; 0 as long as
// no command has run.
int32_t GetDerniereCommandeExecutee() { return gCommandes.executee; }

// Clears both records together, so Repeat has nothing to run until the next choice from a menu.
void ResetCommandes() { gCommandes = EtatCommandes{}; }

void InstalleExecuteursCommandes() {
  ExecuteursCommandes e{};
  // Unpacks the pair for ExecuteCommandeMenu. The lambda captures nothing, and commands sent this
  // way are not recorded for Repeat.
  e.menu = [](ItemMenu c) { ExecuteCommandeMenu(c.menu, c.item); };
  e.edition = ExecuteCommandeEdition;
  e.codeServi = CodeEditionAUneLigne;
  EnregistreExecuteursCommandes(e);
}
