/*
 * Runs the staves, score, instruments, display and audio-track commands on one score document. A
 * frame (one of the Cadre functions) first checks what its menu needs and then calls the handler,
 * which is why several handlers read the document or its score without a test of their own. A
 * handler typically picks a staff or opens a dialog, returns when cancelled, changes the score,
 * then invalidates the score area and makes the document current again. Changes made here to
 * several staves at once sit between DebutBlocageMaj and FinBlocageMaj. The display flags are
 * driven by one table that both the check marks and the switching command read.
 */
#include "app/shell/CommandesPartition.h"

#include "app/shell/Commandes.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/prefs/DialogueGraphicSetup.h"
#include "app/prefs/DialogueModelesPortees.h"
#include "app/shell/Alertes.h"
#include "app/shell/DialogueGraveur.h"
#include "app/shell/FenetresDocuments.h"
#include "dialogs/printing/FormatPage.h"
#include "engine/chords/Chords.h"
#include "engine/dialogs/drawing/NombrePages.h"
#include "engine/dialogs/editing/DialogueActionsMesure.h"
#include "engine/editing/Editing.h"
#include "engine/files/ImportInstruments.h"
#include "engine/instruments/Instruments.h"
#include "engine/dialogs/instruments/DialogueInstrument.h"
#include "engine/dialogs/instruments/DialogueTransposition.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/dialogs/links/EditeurLois.h"
#include "engine/links/ScoreLinks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "engine/files/ScoreFiles.h"
#include "engine/selection/Selection.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/EditionParoles.h"
#include "engine/editing/EntetesPages.h"
#include "engine/editing/LignesParoles.h"
#include "engine/editing/Metrique.h"
#include "engine/editing/Transposition.h"
#include "engine/editing/NumerosMesures.h"
#include "engine/editing/PartieTablature.h"
#include "engine/dialogs/editing/EditeurGrilleAccords.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/dialogs/instruments/AccordsPortee.h"
#include "engine/language/Messages.h"
#include "engine/layout/AjustementPages.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteEnregistre.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/Graveur.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Vues.h"
#include "engine/playback/EnregistrementAudio.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/PostProcess.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/dialogs/samples/CommandesMarqueurs.h"
#include "engine/dialogs/samples/EditeurPisteAudio.h"
#include "engine/dialogs/samples/EditionFlux.h"
#include "engine/score/Armure.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/ScrapSon.h"
#include "engine/selection/TransformationsSelection.h"
#include "engine/stafftypes/TempoPortee.h"
#include "engine/tools/fit/FinitionMidi.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/dialogs/tools/ChoixListes.h"
#include "engine/dialogs/tools/ListeObjets.h"
#include "script/MenusScripts.h"
#include "workspace/Workspace.h"

namespace {

// Masks of what an undo step covers. This one has every bit set, for commands that may add or move
// whole staves.
constexpr uint32_t kAnnulTout = 0xFFFFFFFFu;
// All bits but 0x40000: -0x40001 is 0xFFFBFFFF.
constexpr uint32_t kAnnulPortees = static_cast<uint32_t>(-0x40001);
// All bits but 0x40000 and 8: -0x40009 is 0xFFFBFFF7.
constexpr uint32_t kAnnulArmurePartition = static_cast<uint32_t>(-0x40009);

// Reads through the handle without a test, so the staff must not be null.
bool Kind(PorteeHandle s, std::initializer_list<int32_t> kinds) {
  return std::find(kinds.begin(), kinds.end(), (*s)->kind) != kinds.end();
}
// Staff kinds each dialog may offer. This list is the one of FiltreLigatures plus kinds 3 and 10;
// kind 4, the one CommandePorteeTempo looks for, is in neither.
bool FiltreReglages(PorteeHandle s) { return Kind(s, {0, 2, 3, 7, 8, 9, 10, 11}); }
bool FiltreLigatures(PorteeHandle s) { return Kind(s, {0, 2, 7, 8, 9, 11}); }
bool FiltreNormale(PorteeHandle s) { return IsPorteeNormale(s); }
bool FiltreNotes(PorteeHandle s) { return IsPorteeNotesStandard(s); }

// The staff a command works on: the staff choice over the filter; null when cancelled.
PorteeHandle ChoisitPortee(DocumentPartition* doc, FiltrePortee filter, bool several = false) {
  // The staff counts only when the dialog returns true, so a value left by a cancelled dialog is
  // never used. With several set, the callers here only test the result for null and then hand the
  // document alone to a command on the selection.
  PorteeHandle staff = nullptr;
  return ChooseStavesDialog(doc, several, filter, nullptr, &staff) ? staff : nullptr;
}

// The score's current staff: the first selected one, else the last staff; -1 without staves.
int16_t PorteeCourante(PartitionHandle score) {
  // With 3 staves and no selection (-1) this gives 2, the last one; with 0 staves it gives -1,
  // which callers must test before using it as an index.
  const int32_t n = (*score)->staffCount, s = (*score)->firstSelectedStaff;
  return static_cast<int16_t>(s >= 0 && s < n ? s : n - 1);
}

// For changes that touch the whole drawing: the document is redrawn first, then its score area is
// invalidated with all four low bits (15).
void Redessine(DocumentPartition* doc) {
  RedessineDocument(doc);
  InvalideZonePartition(doc, 15);
}

}  // namespace

// Three ways to add a staff: the template dialog, a quick staff of kind 0, or, in documents of
// kind 1 and 2, a staff of kind 2. Only the last two go on to the placing and recalculation at the
// end.
void AjoutePorteeCommande(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  if (doc->kind != 1 && doc->kind != 2 && !ReglagesGeneraux().IsCreationRapidePortee) {
    // The undo step is taken before the dialog opens, so it holds the score as it was before any
    // staff is added.
    RememberUndoStep(doc, kAnnulTout, 32, 1);
    DialogueModelesPortees(doc, 0);
    InvalideZonePartition(doc, 15);
    ActiveDocument(doc, nullptr);
    return;
  }
  // Read before the new staff exists: without a selection the last staff is taken, and afterwards
  // that would be the new staff itself.
  const int16_t courante = PorteeCourante(score);
  // From here no path may return early, since the updates stay blocked until FinBlocageMaj at the
  // end.
  DebutBlocageMaj(score);
  PorteeHandle nouvelle = nullptr;
  if (doc->kind == 1 || doc->kind == 2) {
    nouvelle = CreePorteeAvecClef(score, 2, 1, true);
    // Without an instrument the staff could not sound: it goes again.
    if (nouvelle != nullptr && ReglagesGeneraux().IsCreationAutomatiqueInstrument && NouvelInstrument(nouvelle) == 0) {
      // Once removed, the handle is set to null so that the steps below neither move nor show a
      // deleted staff.
      SupprimePortee(score, (*nouvelle)->index, 0);
      nouvelle = nullptr;
    } else if (nouvelle != nullptr) {
      MontreNouvellePortee(doc);
    }
  } else {
    RememberUndoStep(doc, kAnnulTout, 32, 1);
    nouvelle = CreePorteeAvecClef(score, 0, 1, true);
    if (nouvelle != nullptr) {
      NouvelInstrument(nouvelle);
      // The new staff also needs an entry in the view on screen. The range test leaves out an
      // index that matches none of the document's views.
      const int16_t vue = GetCurrentViewIndex(doc);
      if (vue >= 0 && vue < CountViews(doc)) AjouteEntreePorteeVue(doc, vue, nouvelle);
    }
  }
  if (nouvelle != nullptr) {
    // The count already includes the new staff, which stands last. With 4 staves and staff 1
    // current the count is now 5, 1 < 3 holds and the staff moves to 2. With staff 3 current, 3 <
    // 3 fails: it already follows the current one and stays at 4.
    if (courante >= 0 && courante < (*score)->staffCount - 2)
      DeplacePortee(score, nouvelle, static_cast<int16_t>(courante + 1));
    (*nouvelle)->hidden = 0;
    InvalideZonePartition(doc, 15);
    // Empty staves hidden (and not kept on the first system): the new staff does not show.
    if (IsVueMode1(score) && IsAffichageCoche(doc, 23) && !IsAffichageCoche(doc, 24))
      Avertissement(nullptr, 1, GetChaineMessage(442));
  }
  // Done even when the new staff was taken away again, because the staff list changed twice in
  // between.
  RecalculePortees(score);
  InvalideCalculsPartition(score, RecalculHorizontal);
  FinBlocageMaj(score);
  ActiveDocument(doc, nouvelle);
}

// Handlers run through this frame may count on a document with a current score. A running script
// is stopped before the handler starts, so the two do not change the score together.
void CadrePortees(const ContexteCommande& c, ExecuteurCommande execute) {
  if (c.doc == nullptr || c.doc->currentScore == nullptr) return;
  KillScriptOnScoreChange();
  execute(c);
}

void CommandeNouvellePortee(const ContexteCommande& c) { AjoutePorteeCommande(c.doc); }

void CommandeReglagesPortee(const ContexteCommande& c) {
  PorteeHandle staff = ChoisitPortee(c.doc, FiltreReglages);
  // A new page layout is made only when the settings dialog reports a change with a non-zero
  // result.
  if (staff != nullptr && EditeReglagesPortee(c.doc, staff) != 0) MetEnPageDocument(c.doc, true, false);
}

void CommandeNumerotationMesures(const ContexteCommande& c) {
  if (PorteeHandle staff = ChoisitPortee(c.doc, nullptr)) DialogueNumerotationMesures(c.doc, staff, true);
}

void CommandeParoles(const ContexteCommande& c) {
  PartitionHandle score = c.doc->currentScore;
  PorteeHandle staff = nullptr;
  // No staff dialog here: the first selected staff is taken, or the first staff of the score when
  // the selection is out of range. PorteeCourante falls back to the last staff instead.
  const int32_t s = (*score)->firstSelectedStaff;
  if (s >= 0 && s < (*score)->staffCount) {
    staff = (*score)->staves[s];
  } else if ((*score)->staffCount > 0) {
    staff = (*score)->staves[0];
  }
  if (staff == nullptr) return;
  // A staff without its lyrics line gets one for the editor, and loses it again on Cancel.
  const bool chante = (*staff)->lyricsFlag == 0;
  // Remembered in chante because the flag is no longer 0 once the line exists; the Cancel branch
  // could not tell an added line from one the staff already had.
  if (chante) BasculeChantPortee(staff, true);
  if (EditeParolesPortee(staff, 1, -1)) {
    // The line is rebuilt from the edited lyrics before they are released, and the redraw comes
    // after both.
    ReconstruitLigneParoles(staff, 1);
    LibereParolesPortee(staff);
    Redessine(c.doc);
    ActiveDocument(c.doc, staff);
  } else if (chante) {
    // The same call as before the editor: it toggles, so the second call takes the line away. It
    // must therefore run only when the first one did.
    BasculeChantPortee(staff, true);
  }
}

void CommandeListeObjets(const ContexteCommande& c) { DialogueListeObjets(c.doc); }

void CommandeInstrumentPortee(const ContexteCommande& c) {
  PorteeHandle staff = ChoisitPortee(c.doc, FiltreLigatures);
  if (staff != nullptr && InstrumentDialog(c.doc, staff, 0, true, nullptr)) ActiveDocument(c.doc, staff);
}

void CommandeTranspositionStaff(const ContexteCommande& c) {
  PorteeHandle staff = ChoisitPortee(c.doc, FiltreLigatures);
  // The moved notes and the new key are drawn at once.
  if (staff != nullptr && CommandeTranspositionPortee(c.doc, staff)) Redessine(c.doc);
}

// The chord settings of the chosen staff, copied to the other selected staves when it is the
// first of them.
void CommandeAccordsPortee(const ContexteCommande& c) {
  PorteeHandle staff = ChoisitPortee(c.doc, nullptr);
  if (staff == nullptr) return;
  PartitionHandle score = c.doc != nullptr ? c.doc->currentScore : nullptr;
  // On the first selected staff the whole selection is treated by a command of its own; on another
  // staff only that staff is edited, and the area is invalidated only when the dialog is
  // confirmed.
  if (score != nullptr && (*score)->firstSelectedStaff == (*staff)->index) DialogueAccordsSelection(c.doc);
  else if (DialogueAccordsPortee(staff)) InvalideZonePartition(c.doc, 1);
}

// The kind of the chosen staff; a score without staves gets a new staff of the chosen kind.
void CommandeTypePortee(const ContexteCommande& c) {
  PartitionHandle score = c.doc != nullptr ? c.doc->currentScore : nullptr;
  if (score == nullptr) return;
  // Tested before the staff choice, which would have nothing to offer; the null staff tells the
  // dialog to work without an existing one.
  if ((*score)->staffCount == 0) {
    DialogueTypePortee(c.doc, nullptr);
    return;
  }
  if (PorteeHandle staff = ChoisitPortee(c.doc, nullptr)) DialogueTypePortee(c.doc, staff);
}

void CommandeTypeTablature(const ContexteCommande& c) {
  if (PorteeHandle staff = ChoisitPortee(c.doc, FiltreNormale)) {
    // The choice gives back nothing that is read here, so the document is refreshed whether or not
    // the type changed.
    ChoisitTypeTablature(c.doc, staff);
    ActiveDocument(c.doc, staff);
    InvalideZonePartition(c.doc, 1);
  }
}

void CommandeLoisPortee(const ContexteCommande& c) {
  if (PorteeHandle staff = ChoisitPortee(c.doc, FiltreNotes)) DialogueLoisPortee(c.doc, staff);
}

void CommandeImportePortees(const ContexteCommande& c) { ImportePortees(c.doc); }

void CommandeDupliquePortee(const ContexteCommande& c) {
  if (PorteeHandle staff = ChoisitPortee(c.doc, nullptr)) DupliquePorteeDansDocument(c.doc, staff, 1, 1, 140);
}

// The chosen staff split in two by its stems: stems down go to the lower staff.
void CommandeScindeHampes(const ContexteCommande& c) {
  if (PorteeHandle staff = ChoisitPortee(c.doc, FiltreNotes)) ScindePorteeParHampes(c.doc, staff);
}

// The chosen staff split in two at a pitch asked in the note dialog: the notes below it go to
// the lower staff.
void CommandeScindeAuPitch(const ContexteCommande& c) {
  if (PorteeHandle staff = ChoisitPortee(c.doc, FiltreNotes)) ScindePorteeParHauteur(c.doc, staff);
}

void CommandeLigaturesPortees(const ContexteCommande& c) {
  // The staff returned only says that the dialog was confirmed; the beaming itself works on the
  // document's selection, not on this one staff.
  if (ChoisitPortee(c.doc, FiltreLigatures, true) != nullptr) LigatureAutoPorteesSelection(c.doc);
}

void CommandeSilencesMesure(const ContexteCommande& c) {
  if (ChoisitPortee(c.doc, FiltreNotes, true) != nullptr) ConvertitSilencesMesureSelection(c.doc);
}

void CommandePorteeTempo(const ContexteCommande& c) {
  PartitionHandle score = c.doc->currentScore;
  // True as soon as one staff of kind 4 is visible. With two such staves, one of them hidden, the
  // command hides; with none, or all hidden, it shows.
  bool montree = false;
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    montree = montree || ((*(*score)->staves[i])->kind == 4 && !(*(*score)->staves[i])->hidden);
  AffichePorteeTempo(c.doc, !montree);
  RecalculeDocument(c.doc);
}

// Unlike the staves frame this one leaves a running script alone; ChangeArmurePartition stops it
// by itself.
void CadrePartition(const ContexteCommande& c, ExecuteurCommande execute) {
  if (c.doc == nullptr || c.doc->currentScore == nullptr) return;
  execute(c);
}

void ChangeArmurePartition(int16_t kind, DocumentPartition* doc, bool offerTransposition, bool undo) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  // Without staves there is no key to read or change, so the dialog does not open.
  if (score == nullptr || (*score)->staffCount <= 0 || (*score)->staves == nullptr) return;
  KillScriptOnScoreChange();
  // The dialog is given the first normal staff as its reference; it stays null when the score has
  // none, and the command goes on.
  PorteeHandle premiere = nullptr;
  for (int16_t i = 0; i < (*score)->staffCount && premiere == nullptr; ++i)
    if (IsPorteeNormale((*score)->staves[i])) premiere = (*score)->staves[i];
  ArmureRecord avant{};
  // Two copies of the key are needed: the dialog edits cle, while avant keeps the old key for the
  // comparison and for the change from one to the other.
  GetArmureConcertMesure(score, 0, &avant);
  ArmureRecord cle = avant;
  SignatureMesure signature{};
  GetSignatureMesure(score, 0, &signature);
  int16_t mode = TranspositionAucune;
  ParamsReglageMesure p;
  p.tabFlags = kind;
  p.score = score;
  p.staff = premiere;
  p.measure = 0;
  p.title = 390;
  // The dialog writes straight into these local variables, so the parameters are valid only during
  // this call.
  p.key = &cle;
  p.signature = &signature;
  // When the choice is not offered, mode keeps TranspositionAucune and that value goes to the key
  // change.
  if (offerTransposition) p.noteMode = &mode;
  // Cancel leaves here before the undo step and before any change to the score.
  if (!DialogueReglageMesure(&p)) return;
  if (undo) RememberUndoStep(doc, kAnnulArmurePartition, 21, 1);
  DebutBlocageMaj(score);
  // Skipped when the key is the same, so changing only the time signature does not touch the
  // notes. The two zeros follow the mode that the dialog returned.
  if (!EgaliteArmures(&avant, &cle)) ChangeArmurePlagePartition(score, &avant, &cle, mode, 0, 0);
  RecalculePortees(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  // The signature goes on the measures first; the recalculation from measure 0 then works with the
  // new lengths.
  AppliqueSignaturePartition(score, &signature);
  RecalculeApresChangementSignature(score, 0, &signature, true);
  (*score)->chordGridChanged = 1;
  InvalideGrilleAccords(score);
  // The tablatures take their fingering again.
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if (TablatureRecord** t = GetPartStaffRecord((*score)->staves[i])) (*t)->upToDate = 0;
  // The block ends before the redraw, so that the redraw sees the finished score.
  FinBlocageMaj(score);
  RedessineDocument(doc);
  ActiveDocument(doc, nullptr);
}

void CommandeVuePage(const ContexteCommande& c) { BasculeVueMode1(c.doc); }

void CommandeGraveur(const ContexteCommande& c) {
  DocumentPartition* doc = c.doc;
  PartitionHandle score = doc->currentScore;
  // Taken before the switch, so that undoing brings back the old state of the engraver.
  RememberUndoStep(doc, kAnnulPortees, 149, 1);
  ReglagesGraveur& g = (*score)->engraverSettings;
  // Any non-zero value counts as on and becomes 0. The new state then decides: on computes the
  // engraver spacing, off releases its cache.
  g.actif = g.actif ? 0 : 1;
  if (g.actif) RecalculeEspacementGraveurPartition(score);
  else LibereCacheGraveur(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  RecalculeDocument(doc);
  MajTitreFenetre(doc);
  InvalideZonePartition(doc, 15);
  ActiveDocument(doc, nullptr);
}

void CommandeReglagesGraveur(const ContexteCommande& c) { EditeReglagesGraveurDocument(c.doc); }
void CommandeGraphicSetup(const ContexteCommande& c) { DialogueGraphicSetupDocument(c.doc); }
void CommandeActionsMesure(const ContexteCommande& c) { DialogueActionsMesure(c.doc, 0); }
void CommandeReglagesPartition(const ContexteCommande& c) { ScoreSettingsDialog(c.doc, 0, false); }

void CommandeGrilleAccords(const ContexteCommande& c) {
  if (EditeGrilleAccords(c.doc, -1, true)) {
    ActiveDocument(c.doc, nullptr);
    InvalideZonePartition(c.doc, 15);
  }
}

// The same menu items mean different things during playback and at rest, so the mode is tested
// first.
void CommandeLecture(const ContexteCommande& c) {
  const ItemMenu choix = c.choix;
  if (GetModeJoue() == 1) {
    // While playing, follow only toggles the scrolling and play-or-stop stops. The other items are
    // passed on to the script item of the same number, and no second playback starts.
    if (choix == kCmdScoreFollowPlayback) BasculeEtatDefilement();
    else if (choix == kCmdScorePlayOrStop) StoppeLecture(1, 0);
    else CommandeItemScript(choix.menu, choix.item);
    return;
  }
  // At rest each item sets its own flags: plain play sets b, follow sets a, play-or-stop takes
  // both from the playback palette and karaoke from the settings, and the remaining item forces
  // karaoke.
  int16_t karaoke = 0, a = 0, b = 0;
  if (choix == kCmdScorePlay) {
    b = 1;
  } else if (choix == kCmdScoreFollowPlayback) {
    a = 1;
  } else if (choix == kCmdScorePlayOrStop) {
    karaoke = ReglagesGeneraux().AutoKaraoke;
    GetOptionsPaletteJeu(&a, &b);
  } else {
    karaoke = 1;
  }
  const int16_t r = LanceLecture(c.doc, karaoke, a, b, ReglagesGeneraux().nbMesuresMetronome, CouleurNoteJouee());
  // Play-or-stop also calls the stop when the start returned 0; the other items leave that result
  // unused.
  if (choix == kCmdScorePlayOrStop && r == 0) StoppeLecture(1, 0);
}

// The document's scores: a new one, the current one deleted, the next or the previous one.
void CommandePartitions(const ContexteCommande& c) {
  if (!PartitionMultiple()) {
    CommandeItemScript(c.choix.menu, c.choix.item);
    return;
  }
  DocumentPartition* doc = c.doc;
  // The count before the command. The branches that add or delete a score read scoreCount again
  // afterwards.
  const int16_t n = doc->scoreCount;
  if (c.choix == kCmdScoreNewScore) {
    PartitionHandle courante = doc->currentScore;
    PartitionHandle nouvelle = NouvellePartition(doc);
    if (nouvelle == nullptr) return;
    // A new score starts with two staves, made with clef arguments 1 and 2, and takes the time
    // signature of the first measure of the score that was current.
    CreePorteeAvecClef(nouvelle, 0, 1, false);
    CreePorteeAvecClef(nouvelle, 0, 2, true);
    if (courante != nullptr) {
      SignatureMesure s{};
      GetSignatureMesure(courante, 0, &s);
      AppliqueSignaturePartition(nouvelle, &s);
    }
    // The new score is the last in the document, so its index is the new count less one.
    SelectPartitionDocument(doc, static_cast<int16_t>(doc->scoreCount - 1));
    RecalculePortees(nouvelle);
    MajTitreFenetre(doc);
    RecalculeDocument(doc);
    ActiveDocument(doc, nullptr);
    return;
  }
  if (c.choix == kCmdScoreDeleteThisScore) {
    // The last remaining score cannot be deleted. The count is tested first, so the question is
    // not even asked then.
    if (n < 2 || !DemandeConfirmation(nullptr, false, GetChaineMessage(253))) return;
    SupprimePartitionDuDocument(doc, doc->currentScore);
    // Keeps the index within the shorter list: with 3 scores and the last one (2) deleted, an
    // index still at 2 becomes min(2, 1) = 1.
    SelectPartitionDocument(doc, std::min<int16_t>(doc->currentIndex, static_cast<int16_t>(doc->scoreCount - 1)));
  } else {
    if (n < 1) return;
    // Going back is a step of n - 1 forward, which keeps the sum from becoming negative. With 4
    // scores, from score 0 the previous one is (0 + 3) % 4 = 3, and the next one after 3 is (3 +
    // 1) % 4 = 0. The test above keeps n from being 0 in the modulo.
    const int16_t pas = c.choix == kCmdScoreNextScore ? 1 : static_cast<int16_t>(n - 1);
    SelectPartitionDocument(doc, static_cast<int16_t>((doc->currentIndex + pas) % n));
  }
  Redessine(doc);
  MajTitreFenetre(doc);
  ActiveDocument(doc, nullptr);
}

// Only a document is guaranteed here, not a score; a handler that needs the score has to test it
// itself.
void CadreInstruments(const ContexteCommande& c, ExecuteurCommande execute) {
  if (c.doc != nullptr) execute(c);
}

void CommandeSortiesMidi(const ContexteCommande& c) { DialogueSortiesMidiPortees(c.doc); }

void CommandePaniqueMidi(const ContexteCommande&) { CoupeToutesNotesMidi(); }

void CommandeDialogueInstruments(const ContexteCommande& c) {
  // Does the same as CommandeInstrumentPortee but tests the score, because the instruments frame
  // does not.
  if (c.doc->currentScore == nullptr) return;
  PorteeHandle staff = ChoisitPortee(c.doc, FiltreLigatures);
  if (staff != nullptr && InstrumentDialog(c.doc, staff, 0, true, nullptr)) ActiveDocument(c.doc, staff);
}

void CommandeAssignationInstruments(const ContexteCommande& c) {
  RememberUndoStep(c.doc, kAnnulPortees, 34, 1);
  if (!DialogueAssignationInstruments(c.doc)) return;
  ActualiseSonPorteeEnLecture(c.doc->currentScore, nullptr);
  ActiveDocument(c.doc, nullptr);
}

void CommandeMetronome(const ContexteCommande& c) { DialogueMetronome(c.doc); }
// Dialog 1114 on the score; confirmed, the score area is invalidated and the document made current.
void CommandeTempo(const ContexteCommande& c) {
  if (c.doc == nullptr || !DialogueTempo(c.doc->currentScore)) return;
  InvalideZonePartition(c.doc, 1);
  EngineActiveDocument(c.doc, nullptr);
}

void CommandePostTraitement(const ContexteCommande& c) { DialoguePostTraitement(c.doc); }

// Instruments > "Clean up the instruments": every sampled instrument moved to the bank chosen
// in dialog 1098, in one undo step.
void CommandeNettoieInstruments(const ContexteCommande& c) { CommandeBaseSons(c.doc); }

void CommandeImporteInstruments(const ContexteCommande& c) {
  if (c.doc != nullptr && c.doc->currentScore != nullptr) ImporteInstruments(c.doc->currentScore, true, true);
}

void CommandePurgeInstruments(const ContexteCommande& c) {
  PartitionHandle score = c.doc->currentScore;
  if (score == nullptr) return;
  // The purge follows at once without a dialog, so the undo step is the way back from it.
  RememberUndoStep(c.doc, kAnnulPortees, 42, 1);
  char noms[256] = "";
  // Fills noms with the names removed and returns their number; at 0 no message appears.
  const int16_t n = PurgeInstruments(score, noms);
  if (n > 0) {
    // The message's number, then the names between parentheses.
    std::string t = GetChaineMessage(228);
    const size_t at = t.find("%d");
    // The number is put in by search and replace, not by a format call, so a translated message
    // without %d is still shown whole. With n = 3, "%d" becomes "3".
    if (at != std::string::npos) t.replace(at, 2, std::to_string(n));
    t += noms;
    Avertissement(nullptr, 1, t.c_str());
  }
  ActiveDocument(c.doc, nullptr);
}

void CadreAffichage(const ContexteCommande& c, ExecuteurCommande execute) {
  if (c.doc == nullptr || c.doc->currentScore == nullptr) return;
  // The display options belong to the page view, so the view is switched before the handler runs;
  // it stays switched even when the handler's dialog is cancelled.
  if (!IsVueMode1(c.doc->currentScore)) BasculeVueMode1(c.doc);
  execute(c);
}

void CommandeFormatPage(const ContexteCommande& c) {
  if (DialogueFormatPage(c.doc, 1)) {
    Redessine(c.doc);
    ActiveDocument(c.doc, nullptr);
  }
}

namespace {

// A flag of the page-view settings that an item of the display menu switches: a byte of the
// main page setup and its bit.
struct FlagAffichage {
  // Item number in menu 151.
  int16_t item;
  // A pointer to a member, not to a byte, so that one constant table serves the settings of every
  // document.
  uint8_t ReglagesPageDocument::*octet;
  // One bit per item, since several items can share a byte: items 10, 11 and 12 are bits 1, 2 and
  // 4 of addFlags.
  uint8_t masque;
};
// An item without a line here, such as 9 or 14, is neither checked nor switched. A new flag only
// needs its line, with a single-bit mask, because switching works by exclusive or.
constexpr FlagAffichage kFlagsAffichage[] = {
    {5, &ReglagesPageDocument::PrintRuler, 1},
    {6, &ReglagesPageDocument::PrintChordGrid, 1},
    {7, &ReglagesPageDocument::PrintRythmsMatrix, 1},
    {8, &ReglagesPageDocument::PrintAccompanimentsMatrix, 1},
    {10, &ReglagesPageDocument::addFlags, 1},  // AddLyrics
    {11, &ReglagesPageDocument::addFlags, 2},  // AddChordDiagrams
    {12, &ReglagesPageDocument::addFlags, 4},  // AddStavesChordGrid
    {13, &ReglagesPageDocument::AddChordGrid, 1},
    {15, &ReglagesPageDocument::DontCutStaffGroup, 1},
    {16, &ReglagesPageDocument::JustifyBars, 1},
    {17, &ReglagesPageDocument::clefFlags, 1},  // RepeatClef
    {18, &ReglagesPageDocument::clefFlags, 2},  // ClefOnPreviousLine
    {20, &ReglagesPageDocument::multiFlags, 1},  // MultiRestBar
    {21, &ReglagesPageDocument::multiFlags, 2},  // MultiRepeatBar
    {23, &ReglagesPageDocument::emptyStaffFlags, 1},  // RemoveEmptyStaves
    {24, &ReglagesPageDocument::emptyStaffFlags, 2},  // EmptyStavesOnFirstGroup
    {25, &ReglagesPageDocument::groupFlags, 1},  // RemoveEmptyGroups
};

// The result points into the constant table and stays valid; null means that the item has no flag
// there.
const FlagAffichage* FlagDeItem(int16_t item) {
  for (const FlagAffichage& f : kFlagsAffichage)
    if (f.item == item) return &f;
  return nullptr;
}

// Items 1 and 2: the document's own two flags (the page dimensions, stored as the file's page
// toggle, and the control handles).
uint8_t* FlagDocument(DocumentPartition* doc, int16_t item) {
  // These two flags are whole bytes outside the page settings; null sends the callers on to the
  // table.
  if (item == 1) return &doc->pageDimensions;
  if (item == 2) return &doc->fichier.IsDisplayControlHandles;
  return nullptr;
}

}  // namespace

bool IsAffichageCoche(DocumentPartition* doc, int16_t item) {
  if (doc == nullptr) return false;
  if (const uint8_t* f = FlagDocument(doc, item)) return *f != 0;
  const FlagAffichage* f = FlagDeItem(item);
  // The settings are asked for only when the item has a flag, and may themselves be null; both
  // cases end as unchecked.
  const ReglagesPageDocument* r = f != nullptr ? GetReglagesPageDocument(doc) : nullptr;
  // With clefFlags at 2, item 17 tests 2 & 1 = 0 and is unchecked, while item 18 tests 2 & 2 and
  // is checked.
  return r != nullptr && (r->*(f->octet) & f->masque) != 0;
}

void CommandeBasculeAffichage(const ContexteCommande& c) {
  DocumentPartition* doc = c.doc;
  if (doc == nullptr || doc->currentScore == nullptr) return;
  const int16_t item = c.choix.item;
  // Items 1 and 2 change only what is shown: they take no undo step and no recalculation, just a
  // refresh of the score area.
  if (uint8_t* f = FlagDocument(doc, item)) {
    *f = *f != 0 ? 0 : 1;
    // The file keeps its own copy of the page dimensions flag, which must follow or the two would
    // differ.
    if (item == 1) doc->fichier.pageToggle = *f;
    ActiveDocument(doc, nullptr);
    InvalideZonePartition(doc, 15);
    return;
  }
  const FlagAffichage* f = FlagDeItem(item);
  // Tested before the undo step, so an item that switches nothing leaves no empty step behind.
  if (f == nullptr || GetReglagesPageDocument(doc) == nullptr) return;
  RememberUndoStep(doc, 8192, 135, 1);
  // Fetched after the undo step is recorded, so the pointer written through is a fresh one.
  ReglagesPageDocument* r = GetReglagesPageDocument(doc);
  // Flips its own bit and leaves its neighbours: with addFlags at 5, item 11 (mask 2) gives 7, and
  // a second time 5 again.
  r->*(f->octet) = static_cast<uint8_t>(r->*(f->octet) ^ f->masque);
  // Item 21 ends with the window title; the other items go on to a full recalculation.
  if (item == 21) {
    MajTitreFenetre(doc);
    return;
  }
  ActiveDocument(doc, nullptr);
  RecalculeDocument(doc);
}

void CommandeMenuAffichage(DocumentPartition* doc, int16_t item) {
  LanceCommande(nullptr, doc, ItemMenu{kMenuDisplay, item});
}

void CommandeEntetePage(const ContexteCommande& c) {
  // The document stores its setups in their file form, not as PageSetup records: the
  // header is edited in a decoded copy and stored back.
  PageSetup page{};
  // One handler serves both items: this flag chooses the header or the footer record of the copy
  // and also tells the dialog which one it edits.
  const bool bas = c.choix == kCmdDisplayPageFooter;
  // The order matters: the dialog opens only on a setup that could be read, and the copy is stored
  // only after a confirmation, so Cancel leaves the document's setup as it was.
  if (GetPageSetupDocument(c.doc, 0, &page) &&
      DialogueEnteteBasPage(c.doc, bas ? &page.BottomPageHeader : &page.TopPageHeader, bas))
    SetPageSetupDocument(c.doc, 0, &page);
  MajTitreFenetre(c.doc);
}

void CommandeMesuresParSysteme(const ContexteCommande& c) {
  int16_t n = 0;
  // Cancel leaves before the undo step, so the step exists only when the number of measures is
  // really applied.
  if (!AskShortValue(480, &n)) return;
  RememberUndoStep(c.doc, 1024, 155, 1);
  FixeMesuresParSysteme(c.doc->currentScore, n, true);
  Redessine(c.doc);
  ActiveDocument(c.doc, nullptr);
  MajTitreFenetre(c.doc);
}

void CommandeAjusteSystemes(const ContexteCommande& c) {
  // Works at once, without a dialog or a redraw of its own; only the window title is updated here.
  FixeSystemesPremierePage(c.doc->currentScore);
  MajTitreFenetre(c.doc);
}

void CommandeAjustePages(const ContexteCommande& c) {
  if (c.doc != nullptr && c.doc->currentScore != nullptr && DialogueNombrePages(c.doc)) MajTitreFenetre(c.doc);
}

void CommandeEffaceMetriquesLocales(const ContexteCommande& c) {
  if (c.doc != nullptr && c.doc->currentScore != nullptr && DialogueEffaceMetriquesLocales(c.doc))
    MajTitreFenetre(c.doc);
}

void CommandeMarqueurs(const ContexteCommande& c) {
  DocumentPartition* doc = c.doc;
  if (doc == nullptr || doc->currentScore == nullptr) return;
  // The markers belong to an audio track. Without one in the selection the item falls to the
  // script of the same menu and number.
  if (GetPremierePisteAudioSelection(doc->currentScore) == nullptr) {
    CommandeItemScript(c.choix.menu, c.choix.item);
    return;
  }
  if (c.choix == kCmdAudioTrackAddAMarker)
    AjouteMarqueurPisteNumerique(doc);
  else if (c.choix == kCmdAudioTrackNextMarker)
    MarqueurSuivantPisteNumerique(doc);
  else
    EffaceMarqueursPisteNumerique(doc);
}

void CommandeEditeurAudio(const ContexteCommande& c) {
  if (c.doc != nullptr && c.doc->currentScore != nullptr) EditeSelectionPisteAudio(c.doc);
}

// The recording palette, over a new one-measure document when none is open; the scroll-follow
// state stays as it was.
void CommandeEnregistreAudio(const ContexteCommande& c) {
  // Read before a document is prepared and the palette opened, either of which may change it.
  const uint8_t defilement = GetEtatDefilement();
  // This handler accepts a null document, so it cannot sit behind a frame that refuses one.
  // Preparing one can still fail, hence the test before the state is put back.
  DocumentPartition* doc = c.doc != nullptr ? c.doc : PrepareDocumentEnregistrement(nullptr);
  OuvrePaletteId(kPalEnregistre);
  if (doc != nullptr) SetEtatDefilement(doc, defilement);
}

void CommandeEditionAudio(const ContexteCommande& c) {
  DocumentPartition* doc = c.doc;
  if (doc == nullptr || doc->currentScore == nullptr) return;
  // The item numbers are constants known at compile time, which lets them serve as case labels.
  // The default takes the one item of the group not named, removing the offset, so an item added
  // to this group needs its own case.
  switch (c.choix.item) {
    case kCmdAudioTrackSilence.item: SilencePisteNumerique(doc); break;
    case kCmdAudioTrackSnapToZeroCrossings.item: CalePassageZeroPisteNumerique(doc); break;
    case kCmdAudioTrackReverse.item: InverseTempsPisteNumerique(doc); break;
    case kCmdAudioTrackInvertThePolarity.item: InversePhasePisteNumerique(doc); break;
    case kCmdAudioTrackVolume.item: VolumePisteNumerique(doc); break;
    case kCmdAudioTrackFade.item: FonduPisteNumerique(doc); break;
    default: SupprimeOffsetPisteNumerique(doc); break;
  }
}

void CommandeMenuPartition(DocumentPartition* doc, int16_t item) {
  // Goes through the common launcher, as do the three functions below, so a call from elsewhere in
  // the program passes the same checks as a choice in the menu.
  LanceCommande(nullptr, doc, ItemMenu{kMenuScore, item});
}

void CommandeMenuPortees(DocumentPartition* doc, int16_t item) {
  LanceCommande(nullptr, doc, ItemMenu{kMenuStaves, item});
}

void CommandeMenuInstruments(DocumentPartition* doc, int16_t item) {
  LanceCommande(nullptr, doc, ItemMenu{kMenuInstruments, item});
}

void CommandeMenuAudio(DocumentPartition* doc, int16_t item) {
  LanceCommande(nullptr, doc, ItemMenu{kMenuAudioTrack, item});
}
