/*
 * Connects the engine's modules to each other by filling tables of callbacks and handing them to
 * installers, so that drawing, editing, playback and dialogs can call one another through these
 * tables. InstalleHooksMoteur is the entry point: it installs a few tables itself and runs the
 * Cable functions one after the other. A Cable function builds a table, sets its members to engine
 * functions or to small lambdas that adapt arguments, then installs it. Some tables start from {}
 * and so hold just what is set here, while others start from the table already installed and
 * change some members of it. The lambdas capture nothing, so the state they use comes from their
 * arguments or from the engine's globals.
 */
#include "engine/CablageMoteur.h"

#include <algorithm>
#include <cstring>

#include "engine/chordlines/LigneAccordsPortee.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/editing/Editing.h"
#include "engine/dialogs/editing/DialogueActionsMesure.h"
#include "engine/dialogs/instruments/DialogueInstrument.h"
#include "engine/files/ScoreFiles.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/ObservateursMoteur.h"
#include "engine/accompanimentband/BandeAccompagnements.h"
#include "engine/rhythmband/BandeRythmes.h"
#include "engine/chords/Chords.h"
#include "engine/links/ScoreLinks.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/dialogs/links/EditeurLois.h"
#include "engine/playback/Playback.h"
#include "engine/playback/SelectionFX.h"
#include "engine/dialogs/patterns/BibliothequeMotifs.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/selection/Selection.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/tools/interpretation/Interpretation.h"
#include "engine/tools/pianoroll/DessinPianoRoll.h"
#include "engine/utils/EngineUtils.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/drawing/CadresPortees.h"
#include "engine/drawing/CourbesEpaisses.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/Epellation.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/NombresTuplets.h"
#include "engine/drawing/SignesGroupes.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/layout/RegleMesures.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/BarreNavigation.h"
#include "engine/editing/Defilement.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/editing/LignesParoles.h"
#include "engine/editing/NumerosMesures.h"
#include "engine/editing/PartieTablature.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/accompanimentband/GenerationAccompagnement.h"
#include "engine/dialogs/editing/ChoixIcones.h"
#include "engine/dialogs/editing/DialogueCourbe.h"
#include "engine/dialogs/editing/OperationsCourbe.h"
#include "engine/dialogs/editing/EditeurIcones.h"
#include "engine/dialogs/editing/MarqueTempo.h"
#include "engine/dialogs/editing/MenuGroupePortee.h"
#include "engine/files/Chargement.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/instruments/Instruments.h"
#include "engine/dialogs/instruments/DialogueImageObjet.h"
#include "engine/language/Messages.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/links/DessinLiaisons.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLois.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/playback/EffetsFX.h"
#include "engine/playback/EnregistrementAudio.h"
#include "engine/playback/EnregistrementMidi.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/FluxAudio.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/dialogs/patterns/DialogueAccompagnement.h"
#include "engine/samples/ConversionEchantillons.h"
#include "engine/dialogs/samples/ChoixAccompagnement.h"
#include "engine/dialogs/samples/EditeurPisteAudio.h"
#include "engine/dialogs/samples/PageEchantillons.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/DessinPortees.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stafftypes/GrillePortee.h"
#include "engine/stafftypes/PagesPortee.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/LignesTexte.h"
#include "engine/tools/EtiquettesMesures.h"
#include "engine/tools/SymbolesAuPoint.h"
#include "engine/tools/fit/FigeNuances.h"
#include "engine/tools/page/ObjetsPages.h"
#include "engine/utils/Accompagnements.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/audio/TempsLecture.h"
#include "engine/dialoghelpers/DialoguesRegle.h"
#include "engine/dialogs/common/ChoixLangue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/Accolades.h"
#include "engine/drawing/BoutonsEntete.h"
#include "engine/drawing/Courbes.h"
#include "engine/drawing/DessinAlterations.h"
#include "engine/drawing/PisteAudio.h"
#include "engine/editing/EffetsPortees.h"
#include "engine/editing/EntetesPages.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/editing/PorteesGenerees.h"
#include "engine/editing/PorteesLois.h"
#include "engine/dialogs/editing/CouchesVelocite.h"
#include "engine/dialogs/editing/EditeurGrilleAccords.h"
#include "engine/dialogs/editing/FiltrageVelocite.h"
#include "engine/files/PackedStream.h"
#include "engine/links/Hampes.h"
#include "engine/links/LigaturesAuto.h"
#include "engine/playback/DialogueEffets.h"
#include "engine/playback/NomsLecture.h"
#include "engine/playback/SortiesSon.h"
#include "engine/playback/TableTempo.h"
#include "engine/prefs/Interruption.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/selection/TransformationsSelection.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/diagrams/BandeGrille.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/diagrams/PagesGrille.h"
#include "engine/pitch/NotesAjoutees.h"
#include "engine/dialogs/tools/DialogueVoixChant.h"
#include "engine/dialogs/tools/DialogueVues.h"
#include "engine/dialogs/tools/SoloPortees.h"
#include "engine/tools/page/PoigneesPage.h"
#include "engine/click/ClicZonePartition.h"
#include "engine/click/GestesPianoRoll.h"
#include "engine/dialogs/tools/ChoixListes.h"
#include "engine/dialogs/tools/ChoixPorteeChantee.h"
#include "engine/dialogs/tools/ChoixPorteeTheme.h"
#include "engine/dialogs/tools/DialogueAccord.h"
#include "engine/dialogs/tools/DialogueDiagramme.h"
#include "engine/dialogs/tools/EditeurManche.h"
#include "engine/tools/settings/CoupeMesure.h"
#include "engine/tools/settings/ReglagesSelection.h"
#include "toolkit/sound/FichiersWav.h"
#include "toolkit/drawing/IxelByteOrder.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/memory/IxelMemory.h"
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

// Fills the table the staff symbols are drawn with. It starts from {}, so a member without an
// assignment below keeps its default value, and a new member of the structure needs a line here
// before symbol drawing can use it.
void CableSymbolesPortee() {
  RappelsSymbolesPortee symboles{};
  symboles.choisitPolice = ChoisitPolice;
  symboles.dessineCaractere = DessineCaractereJeu;
  symboles.dessineChaine = DessineChaineJeu;
  symboles.largeurCaractere = [](int16_t code) { return static_cast<float>(LargeurCaractereJeu(code)); };
  symboles.dessineSilenceCourt = DessineCrochetsCourts;
  symboles.offscreenPartage = GetOffscreenPartage;
  // The text is drawn at angle 0 here; page.nomPortee in CableDessinPage calls the same function
  // with the title's rotation as its angle.
  symboles.dessineTexteStyle = [](const char* text, int32_t length, const Rect* r, int16_t justification,
                                  const TextStyle* style) {
    DessineTexteStyleBrut(text, length, r, justification, style, 0, false);
  };
  // Turns an output parameter into a return value. The step is preset to 0, so a call that leaves
  // it unwritten gives 0 and not an undefined number, while kind goes straight through to the
  // caller's variable.
  symboles.degreNoteEcrite = [](PorteeHandle staff, const EvenementRecord* note, int32_t time, uint8_t* kind) {
    int16_t step = 0;
    GetDegreNoteEcrite(staff, note, time, &step, kind);
    return step;
  };
  symboles.dessineMarques = DessineMarquesEvenement;
  symboles.dessineAlteration = DessineAlteration;
  symboles.dessineLiaisons = [](PorteeHandle staff, int32_t measureX, int32_t n, const EvenementRecord* event,
                                bool onTablature, int16_t slot) {
    DessineLiaisonsSymbole(staff, measureX, n, event, onTablature, slot);
  };
  InstalleRappelsSymbolesPortee(symboles);
}

// Fills the table of the note staves. Its lambdas read the staff's handle without a null test, so
// callers must pass a valid staff; the score and the document behind it may be null, and the
// lambdas that need them test for that.
void CablePorteeNotes() {
  RappelsPorteeNotes notes{};
  notes.alterations = [](PorteeHandle staff, const EvenementRecord* note, int32_t hint, int32_t time,
                         uint8_t* code) {
    // A null code selects the short path: the caller wants just the note's degree by the key
    // signature, and hint plays no part. With a code pointer the accidentals in force at that time
    // are worked out as well.
    if (code == nullptr) return GetDegreNoteSelonArmure(staff, note, time);
    int16_t step = 0;
    // Both presets are what the caller receives if GetAlterationsCourantes writes nothing: degree
    // 0 and accidental code 2.
    uint8_t shown = 2;
    GetAlterationsCourantes(staff, note, &step, &shown, hint, time);
    if (code != nullptr) *code = shown;
    return step;
  };
  notes.hauteurMidi = CalculeHauteurMidi;
  notes.tempsClic = [](PorteeHandle staff, int32_t x, int32_t y, bool* late) {
    PartitionHandle score = (*staff)->score;
    // A staff without a score still gets its click time worked out, with a null document, so the
    // function called here has to accept one.
    return GetTempsClicPortee(score != nullptr ? (*score)->document : nullptr, staff, x, y, late);
  };
  notes.caseTablature = MajCaseTablaturePalette;
  notes.numeroMesure = DessineNumeroMesure;
  notes.separateursParoles = DessineBarreLignesTexte;
  // The bar actions at the boundary, on the staff's base line; a system start shows only the
  // bar's own opening actions.
  notes.barreMesure = [](PorteeHandle staff, int32_t measure, int32_t x, bool draw) {
    // The base line is stored relative to the staff's frame: a frame top of 100 and a base line at
    // 40 give y = 140. The callback's draw flag is then passed on inverted, so draw = true arrives
    // as false in DessineActionsMesurePortee.
    const int32_t y = (*staff)->frame.top + (*staff)->formesBande.ligneBaseEcran;
    return DessineActionsMesurePortee((*staff)->score, staff, measure, !draw, nullptr, x, y);
  };
  notes.reformeSymbole = AjusteLiaisonsSymbole;
  notes.relieLiaisons = [](PartitionHandle score) { RelieLiaisons(score); };
  notes.etapeAnnulation = [](PorteeHandle staff, int16_t label) { EngineRememberUndoStepForPart(staff, label); };
  notes.etapeAnnulationDocument = [](PartitionHandle score, uint32_t flags, int16_t label) {
    // A score that belongs to no document records no undo step, and the caller is not told. The
    // staff variant above goes through EngineRememberUndoStepForPart and makes no such test here.
    if (score != nullptr && (*score)->document != nullptr) EngineRememberUndoStep((*score)->document, flags, label, 0);
  };
  notes.enSilences = TransformeSelectionEnSilences;
  // The two position arguments are dropped: the popup receives the list number and 0, whatever
  // point the caller gives.
  notes.popup = [](int16_t list, int32_t, int32_t) { return PopupListeChaines(list, 0); };
  notes.ajouteItemsMenu = AjouteItemsMenuParoles;
  notes.traiteMenuParoles = TraiteMenuParoles;
  // The return value says whether the item was handled here, not whether anything changed. False
  // means an item number outside 1, 7, 11 and 12, or a staff without a document, and leaves the
  // command to the caller.
  notes.commandeMenu = [](PorteeHandle staff, int32_t item) {
    PartitionHandle score = (*staff)->score;
    DocumentPartition* doc = score != nullptr ? (*score)->document : nullptr;
    if (doc == nullptr) return false;
    if (item == 1) {
      // A result of 0 or less leaves the document as it is, without a redraw, yet the item still
      // counts as handled and the lambda returns true.
      if (ChoisitTypeTablature(doc, staff) > 0) {
        RedessineDocument(doc);
        EngineActiveDocument(doc, staff);
      }
      return true;
    }
    if (item == 7) {
      DialogueLoisPortee(doc, staff);
      return true;
    }
    if (item == 11 || item == 12) {
      // Items 11 and 12 differ just in the conversion applied to the staff's dynamics. Both then
      // mark the staff as modified before the document is redrawn, so a third conversion of this
      // kind can share the same ending.
      if (item == 11) FigeNuancesPortee(score, staff);
      else ConvertitNuancesPortee(score, staff);
      MarquePorteeModifiee(staff);
      RedessineDocument(doc);
      return true;
    }
    return false;
  };
  InstalleRappelsPorteeNotes(notes);
}

void CableLigatures() {
  RappelsLigatures ligatures{};
  // A slur of set 1 counts from either end: a nonzero identifier from one of the two searches is
  // enough. The partner staff is of no interest here, hence the null pointers, and the second
  // search is skipped when the first one finds a slur.
  ligatures.liaisonLegato = [](PorteeHandle staff, int32_t n) {
    return GetLiaisonDebut(staff, n, nullptr, 1) != 0 || GetLiaisonFin(staff, n, nullptr, 1) != 0;
  };
  ligatures.ajusteLiaisonsPlage = [](PorteeHandle staff, int32_t first, int32_t end) {
    AjusteLiaisonsPlage(staff, first, end, false);
  };
  // One pixel wide at the ends and a sixth of the thickness in the middle, in tenths of a pixel
  // (the curve's thickness unit).
  ligatures.dessineCourbe = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                               int32_t, int32_t thickness) {
    // The product comes before the division so that the tenths survive: a thickness of 7 gives 70
    // / 6 = 11, where 7 / 6 * 10 would give 10. A thickness of 12 gives 20, two pixels, and 3
    // gives 5, raised to 10 so that the middle is not thinner than the ends. The upper bound is
    // the largest signed 16-bit value.
    const int milieu = std::clamp(thickness * 10 / 6, 10, 32767);
    // The points follow one another as x, y and thickness, and kFinCourbe closes the list. An
    // added point must bring all three values and stand before that mark.
    DessineCourbe(1, 20, static_cast<int>(x1), static_cast<int>(y1), 10, static_cast<int>(x2), static_cast<int>(y2),
                  milieu, static_cast<int>(x3), static_cast<int>(y3), 10, static_cast<int>(kFinCourbe));
  };
  ligatures.dessineNombreTuplet = [](uint8_t ratio, uint8_t flags, Rect* rect, float x, float y) {
    // The record lives on the stack until the lambda returns, so its address serves for this call
    // alone and must not be kept by the drawing function.
    const NoletRecord tuplet{ratio, flags};
    return DessineNombreTuplet(&tuplet, rect, x, y);
  };
  InstalleRappelsLigatures(ligatures);
}

void CableDessinPortee() {
  RappelsDessinPortee dessin{};
  // Finds the far end of a link in two steps. The start at symbol n of this staff gives the link's
  // identifier and the partner staff; the end with the same identifier is then looked up in the
  // partner, with this staff as the one it comes from.
  dessin.finLiaison = [](PorteeHandle staff, int32_t n, int16_t set, PorteeHandle* partner) -> int32_t {
    PorteeHandle autre = nullptr;
    const int32_t id = GetLiaisonDebut(staff, n, &autre, set);
    // The partner is written before the failure test, so after a -1 the caller's variable holds
    // what the search found, null when there was no partner, and not a stale handle.
    if (partner != nullptr) *partner = autre;
    if (id <= 0 || autre == nullptr) return -1;
    return ChercheLiaisonFin(autre, id, staff, set);
  };
  // The text blocks place themselves from the score positions moved by the offset for the call,
  // in 32 bits: the port's origin stays where it is.
  dessin.blocsTexte = [](PorteeHandle staff, const Rect* clip, int32_t from, int32_t to, bool lyrics,
                         int32_t xOffset) {
    // The lyrics take a 16-bit offset. Without the clamp an offset of 40000 would wrap to -25536
    // and throw the text to the other side; with it the value becomes 32000.
    const int16_t d = static_cast<int16_t>(std::clamp(xOffset, -32000, 32000));
    // The lyrics take the offset in their boxes: a recorded picture keeps no origin change.
    if (lyrics && DessineParolesPortee(staff, clip, from, to, d)) return;
    // Reached by the other text blocks, and by lyrics when DessineParolesPortee returns false. The
    // full 32-bit offset is passed here, not the clamped one.
    DessineBlocsTextePortee(staff, clip, from, to, lyrics, xOffset);
  };
  dessin.pisteAudio = DessinePisteAudio;
  // Volta brackets: bars sit at the staff's left plus the header width (the layer's value) less
  // the x of the range start.
  dessin.couche = [](PorteeHandle staff, int16_t layer, const Rect* clip, int32_t x0, int32_t from, int32_t to,
                     int32_t value) {
    // One callback serves several layers, and a layer matched by none of these tests draws
    // nothing. Voltas are the one case that takes x0 as well as value, and they take them before
    // the range, so the argument order differs from the lines below.
    if (layer == CouchePorteeCrochetsReprise) DessineVoltasPortee(staff, clip, x0, value, from, to);
    if (layer == CouchePorteeNuances) DessineNuancesPortee(staff, clip, value, from, to);
    if (layer == CouchePorteeEffets) DessineFXPortee(staff, clip, value, from, to);
    if (layer == CouchePorteeDiagrammes) DessineDiagrammesPortee(staff, clip, value, from, to);
    // The text lines' row guides and headers, across the unmirrored staff rectangle.
    if (layer == CouchePorteeLignesGuide) DessineGuidesLignes(staff, clip);
    // Graphic objects of layers -1, 0 and 1.
    if (layer == CouchePorteeGraphiquesDessous) DessineGraphiquesPortee(staff, clip, value, from, to, -1);
    // The last argument picks the depth of the objects, 0 here and 1 for those above, so each
    // graphic object is drawn in the pass of its own layer and not three times.
    if (layer == CouchePorteeGraphiques) DessineGraphiquesPortee(staff, clip, value, from, to, 0);
    if (layer == CouchePorteeGraphiquesDessus) DessineGraphiquesPortee(staff, clip, value, from, to, 1);
  };
  dessin.interpretation = DessineInterpretationPortee;
  dessin.courbe = DessineCourbePortee;
  InstalleRappelsDessinPortee(dessin);
}

// Fills the table of the staff types: bar subdivision, snapping to the grid, finding and deleting
// symbols, and preparing the lyrics line.
void CableTypesPortee() {
  RappelsTypesPortee types{};
  types.subdivisionMesure = GetSubdivisionMesure;
  types.caleTempsGrille = [](PorteeHandle staff, int32_t t) { return CaleTempsGrillePortee(staff, t, nullptr); };
  types.verifieNotesSurGrille = VerifieNotesSurGrille;
  types.ajusteSubdivisionValide = AjusteSubdivisionValide;
  types.symboleAuPoint = [](DocumentPartition* doc, PorteeHandle staff, Point p) -> int32_t {
    return GetIndexSymboleAtPoint(doc, staff, -1, p.h, p.v, true, nullptr);
  };
  // Both flags are on here, while the piano roll's callback of the same name in CablePianoRoll
  // passes them off. The two tables must not be merged or share one lambda.
  types.supprimeSymbole = [](PorteeHandle staff, int32_t n) { SupprimeSymbolePortee(staff, n, true, true); };
  types.prepareParoles = [](PorteeHandle staff) {
    if (staff == nullptr || *staff == nullptr) return;
    // The style is copied out of the staff before the call. AppliqueStyleLigneParoles changes the
    // staff it would otherwise be reading from, and the staff sits behind a handle, so a pointer
    // into it could go stale during the call.
    const TextStyleRecord style = (*staff)->fichier.lyricsStyle;
    AppliqueStyleLigneParoles(staff, 1, &style);
    // The height comes after the style because it depends on the text style the line has just been
    // given; in the other order the line would keep the height of its former style.
    CalculeHauteurLigneParoles(staff, 1);
  };
  InstalleRappelsTypesPortee(types);
}

namespace {
// Gives the document that owns a staff, or null when the staff has no score. The staff itself must
// be a valid handle. The piano roll's callbacks go through this and do nothing on null.
DocumentPartition* DocumentDePortee(PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  return score != nullptr ? (*score)->document : nullptr;
}
}  // namespace

void CablePianoRoll() {
  RappelsPianoRoll roll{};
  roll.dessineCorps = DessineFondPianoRoll;
  roll.dessineSymbole = DessineEvenementPianoRoll;
  roll.action = ActionPianoRollVue;
  roll.dessineTouche = DessineTouchePianoRoll;
  // After the redraw the document is made active again with this staff. A staff outside any
  // document is left alone.
  roll.redessineDocument = [](PorteeHandle staff) {
    DocumentPartition* doc = DocumentDePortee(staff);
    if (doc == nullptr) return;
    RedessineDocument(doc);
    EngineActiveDocument(doc, staff);
  };
  roll.supprimeSilencesFinaux = [](PorteeHandle staff) { SupprimeSilencesFinaux(staff); };
  // Deletes with both flags off, unlike types.supprimeSymbole in CableTypesPortee.
  roll.supprimeSymbole = [](PorteeHandle staff, int32_t n) { SupprimeSymbolePortee(staff, n, false, false); };
  roll.choixAccord = [](PorteeHandle staff, int32_t n) {
    // The dialog takes the staff by its index in the score and not by its handle, so the index
    // must be up to date when the callback runs.
    if (DocumentPartition* doc = DocumentDePortee(staff)) DialogueChoixAccord(doc, (*staff)->index, n, false);
  };
  InstalleRappelsPianoRoll(roll);
  RappelsGregorien gregorien{};
  gregorien.nouvelIdLien = NouvelIdLiaison;
  gregorien.poseLien = [](PorteeHandle staff, int32_t n, int32_t id, bool debut) {
    // A link is made by two calls with the same identifier, one obtained from nouvelIdLien: debut
    // true marks the symbol where it starts, false the one where it ends. One call alone leaves a
    // link with a single end.
    if (debut)
      SetLiaisonDebut(staff, n, id, nullptr, JeuLiaisons);
    else
      SetLiaisonFin(staff, n, id, nullptr, JeuLiaisons);
  };
  gregorien.supprimeMarques = [](PorteeHandle staff) { SupprimeSymbolesMarques(staff); };
  InstalleRappelsGregorien(gregorien);
}

// Fills the table the page view draws with: staves, names, backgrounds, headers, objects and
// bands. Most lambdas take the document first, and several answer 0, false or nothing when it has
// no current score, so that a page can still be drawn.
void CableDessinPage() {
  RappelsDessinPage page{};
  // A group head draws from the system's first measure; the staves under it without their
  // own frame; a head of group role 2 without its symbols.
  page.portee = [](PorteeHandle staff, const Rect* clip, int32_t start, int32_t end, int16_t firstMeasure,
                   bool firstSystem, int16_t mode) {
    const uint8_t premier = firstSystem ? 1 : 0;
    // Modes 1 and 2 have their own drawing and any other value falls to the last one, the contents
    // alone. A new mode therefore needs a branch before that else, or it is silently drawn as
    // contents.
    if (mode == 1) DessinePorteePage(staff, clip, start, end, firstMeasure, 1, premier, 0);
    else if (mode == 2) DessinePorteeSansSymboles(staff, clip, start, end, firstMeasure, 1, premier, 0, 0);
    else DessineContenuPortee(staff, clip, start, end, firstMeasure, 1, premier, 0, 0, 0);
  };
  page.blocsTexte = [](PorteeHandle staff, const Rect* clip) {
    // The range is left open, from 0 to INT32_MAX, with the lyrics flag off and no offset, so the
    // clip is what limits the drawing.
    DessineBlocsTextePortee(staff, clip, 0, INT32_MAX, false, 0);
  };
  page.silenceMultiMesures = [](PorteeHandle staff, int32_t count, int16_t x1, int16_t x2, bool symbol) {
    if (symbol) DessineSilenceMultiMesuresSymbole(staff, count, x1, x2);
    else DessineSilenceMultiMesures(staff, count, x1, x2);
  };
  page.liaisonsEnAttente = DessineLiaisonsEnAttente;
  page.portDocument = [](DocumentPartition* doc) {
    // The current port must be read before the switch, since it is the value returned and the one
    // the caller needs to put things back afterwards. Read after SetPortDocument it would just
    // name the document's own port.
    PortRecord* avant = CurrentPort();
    SetPortDocument(doc);
    return avant;
  };
  page.couleurPortee = GetCouleurPorteeIndex;
  // The name in the style its area was measured with (the short name's for the short name),
  // at the zoom the page is drawn with; the name choice greys it.
  page.nomPortee = [](PorteeHandle staff, const char* name, const Rect* box, bool nameChoice, int16_t) {
    // This compares addresses, not letters. The caller must pass the staff's own short name field;
    // a copy holding the same text would be taken for the long name and drawn with the long name's
    // style and rotation.
    const bool court = name == (*staff)->shortName;
    const TextStyleRecord& s = court ? (*staff)->fichier.shortTitleStyle : (*staff)->fichier.titleStyle;
    RGBColor couleur{s.red, s.green, s.blue};
    if (nameChoice) couleur = RGBColor{0xD000, 0xD000, 0xD000};
    // A size of 0 or less stands for 12 before the zoom is applied, so a style without a size
    // still gives readable text.
    const int16_t taille = static_cast<int16_t>(DocToScreen(s.size > 0 ? s.size : 12));
    // The mask drops the top bit of the face byte and keeps the seven others: 0x81 becomes 0x01.
    const TextStyle style{s.font, static_cast<uint8_t>(s.face & 0x7F), taille, couleur, 0};
    const int16_t angle = court ? (*staff)->fichier.ShortTitleRotation : (*staff)->fichier.TitleRotation;
    DessineTexteStyleBrut(name, static_cast<int32_t>(std::strlen(name)), box, 0, &style, angle, true);
  };
  page.bureau = [](int16_t pictureId, const RGBColor* colour, int16_t h, int16_t v, const Rect* r) {
    // The picture is tried first. An identifier of 0 or less, or a fill that returns null, goes on
    // to the plain colour, so the rectangle is painted even when the picture can't be used.
    if (pictureId > 0 && RemplitMotifPicture(pictureId, h, v, r) != nullptr) return;
    RGBForeColor(colour);
    PaintRect(r);
  };
  page.fondDocument = [](DocumentPartition* doc, const Rect* r) { RemplitFondDocument(doc, r->left, r->top, r); };
  page.entetePied = DessineEnteteOuPied;
  page.enteteSelonNombrePages = EnteteSelonNombrePages;
  page.blocsSelonNombrePages = [](DocumentPartition* doc) {
    return doc != nullptr && BlocsTexteSelonNombrePages(doc->currentScore);
  };
  page.objetSelonNombrePages = ObjetSelonNombrePages;
  // The page's item of the object, drawn where the page view put it.
  page.objetPage = [](DocumentPartition* doc, int32_t p, const PageSetup*, const Rect*, int16_t object) {
    PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
    if (score == nullptr) return;
    const int32_t n = NbItemsPage(score, p);
    for (int32_t i = 0; i < n; ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it == nullptr || it->kind != ItemObjetGraphique || it->index != object) continue;
      // The item is copied so that its frame can be replaced for this drawing. The copy takes
      // displayFrame, where the view shows the item, while the stored layout keeps its own frame.
      ItemMiseEnPage dessin = *it;
      dessin.frame = it->displayFrame;
      DessineObjetGraphiquePage(doc, p, nullptr, &dessin);
      return;
    }
  };
  // The page view counts pages from 0 and the handles count them from 1: p = 0 asks for the
  // handles of page 1.
  page.poigneesPage = [](DocumentPartition* doc, int32_t p) { DessinePoigneesPage(doc, static_cast<int16_t>(p + 1)); };
  page.impressionProtegee = [](DocumentPartition* doc) { return IsImpressionProtegee(doc, false); };
  page.groupesPortees = DessineGroupesPortees;
  page.iconeBande = [](int16_t id, const Rect* r) { DessinePicture(r, id, true); };
  // The chord grid's band of a system, in page mode.
  page.bande = [](DocumentPartition* doc, int16_t band, const Rect* r, int32_t start, int32_t end) {
    // Band 2 is the one band drawn here. The range ends 3 before the system's end without ever
    // falling below its start: 0 to 1920 becomes 0 to 1917, and 100 to 102 stays at 100 to 100 and
    // not 100 to 99.
    if (band == 2) DessineGrilleAccords(doc, r, false, start, std::max(start, end - 3), nullptr, true);
  };
  // The chord grid with its diagram line, the matrices as tall as their range lists.
  page.hauteurBande = [](DocumentPartition* doc, int16_t band) -> int16_t {
    PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
    if (score == nullptr) return 0;
    switch (band) {
      case 2:
        // The band grows by 48 when the diagrams are shown: a row height of 30 then gives 78. The
        // sum is an int, hence the cast back to 16 bits.
        return static_cast<int16_t>((*score)->chordGridRowHeight + ((*score)->fichier.IsChordGridDisplayDiagrams ? 48 : 0));
      // The numbering crosses over: band 3 measures rangeList1 and band 4 rangeList0. An unlisted
      // band has height 0 and so takes no room.
      case 3: return GetHauteurPlages((*score)->rangeList1);
      case 4: return GetHauteurPlages((*score)->rangeList0);
      default: return 0;
    }
  };
  // The chord-grid page: the score's grid over the item, as its page setup lays it out.
  page.grilleAccords = [](DocumentPartition* doc, const Rect* drawn, const PageSetup* setup) {
    if (doc != nullptr) DessineGrillePartition(doc->currentScore, drawn, setup, false);
  };
  page.grillePortee = [](DocumentPartition*, PorteeHandle staff, const Rect* drawn, const PageSetup* setup) {
    DessineGrillePortee(staff, drawn, setup, false);
  };
  page.rectMesure = [](DocumentPartition* doc, int32_t bar, Rect* out, Rect* band) {
    return GetBarItemRect(doc, bar, out, band, false);
  };
  InstalleRappelsDessinPage(page);
}

// Fills the table that moves the play cursor: what is playing and where, how a time becomes an x
// position, and how the view scrolls to follow it.
void CableCurseurLecture() {
  RappelsCurseurLecture curseur{};
  curseur.documentJoue = GetPartitionCourante;
  curseur.tempsJeu = GetTempsJeuMappe;
  curseur.preparePortee = [](PorteeHandle staff, int32_t measure, int32_t* offset) {
    return PreparePorteePourMesure(staff, measure, 0, offset);
  };
  curseur.xEvenement = [](PorteeHandle staff, int32_t n) {
    // The events are read as a plain array from the staff's handle, with no test of n or of the
    // handle. The caller must give an index that exists in this staff.
    const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n];
    return XEvenementDessin(staff, e, GetDebutEvenement(staff, n));
  };
  curseur.redessinePartition = RedessinePartition;
  curseur.grillesAccords = [](DocumentPartition* doc, int32_t time) { SurligneGrillesDocument(doc, time, false); };
  curseur.dessineVue = [](DocumentPartition* doc, PortRecord* port, const Rect* area) { DrawScoreView(doc, port, area); };
  curseur.resetDocFlag = ResetDocFlag;
  curseur.tempsDefilement = [](DocumentPartition* doc) { return GetTempsDefilement(doc->currentScore); };
  curseur.defileHorizontalement = DefileHorizontalement;
  curseur.defileVerticalement = DefileVerticalement;
  // A view may have no horizontal scroll bar. This callback then answers 0, and
  // defilementAuMaximum below answers false, so neither touches a null control.
  curseur.deplaceBarreH = [](DocumentPartition* doc, int32_t delta) {
    return doc->barreDefilementH != nullptr ? ScrollControlBy(doc->barreDefilementH, delta) : 0;
  };
  curseur.placeTempsDefilement = SetPositionDefilementH;
  curseur.defilementAuMaximum = [](DocumentPartition* doc) {
    return doc->barreDefilementH != nullptr &&
           GetControlValue(doc->barreDefilementH) >= GetControl32BitMaximum(doc->barreDefilementH);
  };
  curseur.modeJoue = GetModeJoue;
  curseur.partitionJouee = GetPartitionJouee;
  curseur.mesureJouee = GetMesureSousLecture;
  curseur.positionJeu = GetPositionJeuPartition;
  curseur.ticksEnMs = TicksEnMillisecondes;
  curseur.tempsFin = GetTempsFinPartition;
  curseur.invalideRect = InvalideRectDocument;
  curseur.indicateurs = [](DocumentPartition* doc) {
    DessineChampPage(doc, true);
    DessineChampMesure(doc, true);
  };
  curseur.decalageColonneAlteration = DecalageColonneAlteration;
  curseur.joueDocumentDevant = JoueDocumentDevant;
  InstalleRappelsCurseurLecture(curseur);
}

// Fills the table of the bar ruler: mouse tracking, modifier keys, buttons, undo, selection and
// the commands that add or remove bars.
void CableRegle() {
  RappelsRegle regle{};
  regle.suitSouris = StillDownWait;
  regle.shift = [] { return (GetCurrentKeyModifiers() & shiftKey) != 0; };
  regle.commande = [] { return (GetCurrentKeyModifiers() & cmdKey) != 0; };
  regle.redessine = RedessinePartition;
  regle.activeDocument = [](DocumentPartition* doc) { EngineActiveDocument(doc, nullptr); };
  regle.dessineBouton = [](const Rect* r, int16_t icon) { DessineBouton(r, icon, false, true); };
  regle.dessineFond = [](const Rect* r) { DessineFondBouton(r, false); };
  regle.dessineIcone = DessineIcone32;
  regle.confirme = ConfirmeMessageFenetreDevant;
  // The undo step covers every flag, all 32 bits being set, whereas notes.etapeAnnulationDocument
  // lets its caller choose them. The last argument is 1 here and 0 there.
  regle.etapeAnnulation = [](DocumentPartition* doc, int16_t label) { EngineRememberUndoStep(doc, 0xFFFFFFFFu, label, 1); };
  // Results of 0 and 1 are not the secondary button; 2 and above are.
  regle.boutonSecondaire = [] { return QueryMouseButtons() >= 2; };
  regle.popup = PopupRegleMesures;
  regle.dialogueMesure = DialogueEspacementMesure;
  regle.selection = [](DocumentPartition* doc, int32_t a, int32_t ta, int32_t tb, int32_t b) {
    SetScoreSelection(doc, a, ta, tb, b, 0);
  };
  regle.surligneSelection = [](DocumentPartition* doc) { InvalideZonePartition(doc, 15); };
  regle.defileAuto = [](DocumentPartition* doc, Point p) {
    // Packs the point into 32 bits, v in the high half and h in the low half: v = 2 and h = 5 give
    // 0x00020005. The casts to uint16_t keep a negative h out of the upper half: v = 1 and h = -1
    // give 0x0001FFFF, where a sign-extended h would overwrite v with ones.
    DefilementAutomatique(doc, static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(p.v)) << 16) |
                                                    static_cast<uint16_t>(p.h)),
                          1, 0);
  };
  // Bars inserted or removed with their content on every staff.
  regle.commandeMesure = [](DocumentPartition* doc, int16_t item, int32_t bar) {
    PartitionHandle score = doc->currentScore;
    if (score == nullptr) return;
    // Item 6 inserts one bar and item 7 removes one. Any other item returns before the
    // recalculation, so an unknown command costs nothing. The bar number is narrowed to 16 bits on
    // the way.
    if (item == 6) InsereMesures(score, static_cast<int16_t>(bar), 1, false, nullptr, true, true, InsertionTout, true);
    else if (item == 7)
      SupprimeMesures(score, static_cast<int16_t>(bar), 1, true, true, SuppressionTout, true);
    else return;
    // Both commands change the number of bars, so positions worked out earlier no longer hold
    // until the document is recalculated.
    RecalculeDocument(doc);
  };
  regle.demandeValeur = AskShortValue;
  regle.barresImprimees = [](DocumentPartition* doc, int16_t first, int16_t last) {
    // The printed range is kept in the first entry of the page settings. A document without
    // settings ignores the request.
    if (ReglagesPageDocument* r = GetReglagesPageDocument(doc)) {
      r[0].FirstBar = first;
      r[0].LastBar = last;
    }
  };
  regle.redessineRegle = [](DocumentPartition* doc) {
    Rect r{};
    // The ruler is not drawn here: its rectangle is computed afresh and invalidated, which leaves
    // the drawing to the next update.
    GetRectRegle(doc, &r, false);
    InvalideRectDocument(doc, &r);
  };
  InstalleRappelsRegle(regle);
}

// Fills the table of the special staves, such as tablatures and audio tracks. Several lambdas
// exist just to drop a result or to supply a fixed last argument the table has no place for.
void CablePorteesParticulieres() {
  RappelsPorteesParticulieres r{};
  r.choisitTypeTablature = ChoisitTypeTablature;
  r.changeFormatPiste = [](PorteeHandle staff, int32_t rate, int16_t bits) { ChangeFormatPisteAudio(staff, rate, bits); };
  r.modificateurs = GetCurrentKeyModifiers;
  r.dialogueLois = [](DocumentPartition* doc, PorteeHandle staff) { DialogueLoisPortee(doc, staff); };
  r.dialogueNumerotation = [](DocumentPartition* doc, PorteeHandle staff) {
    DialogueNumerotationMesures(doc, staff, true);
  };
  r.dialogueTypePortee = [](DocumentPartition* doc, PorteeHandle staff) { DialogueTypePortee(doc, staff); };
  r.selectionnePortee = SelectionnePorteeEntiere;
  r.convertitSilencesMesure = ConvertitSilencesMesure;
  r.ligatureAuto = LigatureAutoPorteeSure;
  r.changeAffichageTablature = ChangeAffichageTablature;
  r.invalideGrilleAccords = [](DocumentPartition* doc) {
    if (doc != nullptr) InvalideGrilleAccords(doc->currentScore);
  };
  r.rafraichitMixeur = [](DocumentPartition* doc) { EngineRafraichitMixeur(doc); };
  r.miseEnPage = [](DocumentPartition* doc) { MetEnPageDocument(doc, true, false); };
  r.libereTamponsPortees = LibereTamponsPortees;
  // The dialog's numeric result becomes a yes or no: any nonzero value counts as true.
  r.editeReglagesPortee = [](DocumentPartition* doc, PorteeHandle staff) { return EditeReglagesPortee(doc, staff) != 0; };
  r.dialogueReglagesTablature = [](DocumentPartition* doc, PorteeHandle staff) {
    // Three cases, tested in this order: a staff with no tablature record answers false and opens
    // nothing, one with fretted data opens the short guitar dialog, and the rest open the
    // tablature dialog. The record must be tested first because the fretted test dereferences it.
    TablatureRecord** part = GetPartStaffRecord(staff);
    if (part != nullptr && DonneesFretteesPartie(*part) != nullptr) return DialogueGuitareCourt(doc, staff);
    return part != nullptr && DialogueTablature(staff, part);
  };
  r.dialogueChantPortee = [](PorteeHandle staff) { DialogueVoixChant(staff); };
  r.dialogueEffet = [](PorteeHandle staff, OSType code) { DialogueOperationsCourbe(staff, code); };
  // The staff's name icon opens the popup of its multi-staff group.
  r.popupNomPortee = [](DocumentPartition* doc, PorteeHandle staff, Point where) {
    MenuGroupePortee(doc, where, (*staff)->index);
  };
  r.redessineEntete = RedessineBoutonsEntete;
  r.guidesParoles = DessineGuidesParoles;
  InstalleRappelsPorteesParticulieres(r);
}

// Adds the engine's own members to the table taken from TableEngineHooks, then installs the
// result. Starting from {} as the drawing tables do would clear what other modules had set in it.
void CableEngineHooks() {
  EngineHooks engine = MembresInstalles<EngineHooks>(TableEngineHooks());
  engine.choisitPoliceMusique = [](int16_t font, int16_t size) {
    // The font is accepted if it is kNumeroPoliceMusicale, or if a music font is set and
    // EstPoliceMusicale recognises this one. Otherwise the answer is false with no font selected,
    // so the caller still has to choose its own.
    if (font != kNumeroPoliceMusicale && (PoliceMusicale == 0 || !EstPoliceMusicale(font))) return false;
    ChoisitPolice(nullptr, size);
    return true;
  };
  engine.xDefilement = GetXDefilement;
  engine.hauteurBandeaux = HauteurBandeaux;
  engine.zonePartition = ZonePartition;
  // The range selection (the scrolled view's), then the frames of the selected diagrams, dynamics,
  // graphic objects (a line's handles) and effect objects.
  engine.dessineSelection = [](DocumentPartition* doc) {
    // The range selection is left out in view mode 1, but the selected objects below are handled
    // in either mode. The last call invalidates the effect objects, so they appear with a later
    // update and not at once.
    if (!IsVueMode1(doc->currentScore)) DrawSelection(doc);
    DessineSelectionDiagrammes(doc);
    DessineSelectionNuances(doc);
    DessinePoigneesSelection(doc);
    InvalideFXSelectionnes(doc);
  };
  engine.dessineBandes = [](DocumentPartition* doc, const Rect* update, int32_t from, int32_t to) {
    // A ruler of height 0 is hidden and skipped. The three other bands are called without such a
    // test.
    if (HauteurRegle(doc) > 0) {
      Rect regle{};
      GetRectRegle(doc, &regle, false);
      DessineRegleMesures(doc, &regle, true, from, to, update, false, true);
    }
    Rect grille{}, zone{};
    RectGrilleAccords(doc, &grille);
    ZonePartition(doc, 15, &zone);
    // A Rect is written top, left, bottom, right. The strip starts at the left of the score zone
    // and not at the grid's own, and goes one row further down: a grid from 40 to 60 gives 40 to
    // 61. The cast is needed because the sum is an int, which braces refuse to narrow.
    const Rect bandeGrille{grille.top, zone.left, static_cast<int16_t>(grille.bottom + 1), grille.right};
    DessineGrilleAccords(doc, &bandeGrille, true, from, to, update);
    Rect band{};
    GetRectBandeRythmes(doc, &band);
    // The band's rectangle gives just the height; the width is that of the whole view, so the
    // strip reaches both edges.
    const Rect area{band.top, doc->rectVue.left, band.bottom, doc->rectVue.right};
    DessineBandeRythmes(doc, &area, true, from, to, update, 0);
    DessineMatriceAccompagnements(doc, true, from, to, update);
  };
  engine.coupeMesureAuTemps = CoupeMesureAuTemps;
  engine.ajouteRappelsNuances = AjouteRappelsNuances;
  engine.supprimeChangementsSelection = SupprimeChangementsSelection;
  engine.copieReglagesSelection = CopieReglagesSelection;
  engine.copieNuances = CopieNuances;
  engine.colleNuances = ColleNuances;
  engine.supprimeNuancesSelection = SupprimeNuancesSelection;
  engine.copieRythmesMesures = [](PartitionHandle score, int32_t first, int32_t last) {
    // A score without rhythms is a success with nothing to copy: the first test ends the
    // expression and the clipboard function is not called. False therefore means that a real copy
    // failed.
    return NbRythmes(score) == 0 || CopieRythmesPressePapiers(score, first, last);
  };
  engine.colleRythmes = ColleRythmesPressePapiers;
  engine.loiNote = [](PorteeHandle staff, const EvenementRecord* note, int32_t time, char* title, int32_t size,
                      int16_t* instrument) {
    // Looks up the rule that applies to the note at this time. When there is none, or the index
    // falls outside the staff's rules, the answer is false and neither title nor instrument has
    // been written, so the caller must not read them.
    const int16_t n = ChercheLoiApplicable(staff, 0, note, nullptr, time);
    if (n < 0 || n >= (*staff)->ruleCount || (*staff)->rules == nullptr) return false;
    const LoiRecord& loi = reinterpret_cast<const LoiRecord*>(*(*staff)->rules)[n];
    // The precision stops the reading at the end of the Title field, which may be full and have no
    // final zero. The output is cut to the buffer: with size 8, a title of 12 letters gives 7 and
    // the zero. The instrument is then -1 when the rule plays the staff's own, so a caller sees at
    // once that nothing differs.
    std::snprintf(title, static_cast<size_t>(size), "%.*s", static_cast<int>(sizeof loi.Title), loi.Title);
    *instrument = loi.AppliedInstrument == (*staff)->instrumentIndex ? -1 : loi.AppliedInstrument;
    return true;
  };
  engine.colleReglages = ColleReglages;
  engine.dialogueEffetPlage = DialogueEffetFX;
  engine.idleLecture = IdleLecture;
  engine.dialogueSoloPortees = [](DocumentPartition*) { DialogueSoloPortees(); };
  engine.ecritDataPiste = EcritPisteNumerique;
  engine.litDataPiste = LitPisteNumerique;
  InstallEngineHooks(engine);
}

// Adds dialogs to two tables, the dialog services and the dialog hooks. Each is read, changed and
// installed again, so the members not named here are carried over from the table that was read.
void CableDialoguesOutils() {
  ServicesDialogues dialogues = MembresInstalles<ServicesDialogues>(TableServicesDialogues());
  dialogues.dialogueActionsMesure = DialogueActionsMesure;
  dialogues.editeGrilleAccords = EditeGrilleAccords;
  InstalleServicesDialogues(dialogues);
  DialogHooks h = GetDialogHooks();
  h.marqueTempo = [](PartitionHandle score, NuanceRecord* mark) { return DialogueMarqueTempo(score, mark, 1, 1); };
  h.diagrammePortee = DialogueDiagrammePortee;
  h.porteeChantee = DialoguePorteeChantee;
  h.accord = DialogueAccord;
  h.editeurManche = SauveDiagrammesNeck;
  h.choixManche = ChoisitManche;
  // Drum kits are numbered as the sound banks: the kit chooser is the bank chooser.
  h.kitPercussion = ChoisitBaseSons;
  h.effetFX = EditeEffetPlage;
  h.effetsPortee = EditeEffetPortee;
  h.iconeEffet = [](uint8_t* table, uint8_t* pixels) {
    // The icon is edited at 32 by 32, the size the chooser below also asks for. Both buffers
    // belong to the caller.
    return EditeIconeIndexee(kDialogueIconeEffet, 32, 32, table, pixels);
  };
  h.choisitIconeEffet = [](int16_t resFile) {
    return ChooseIconDialog(resFile, kDialogueChoixIconeEffet, kPremiereIconeEffet, kFinIconesEffet, 32);
  };
  InstallDialogHooks(h);
}

// Gives the lower modules their warnings, questions and progress indicators, so that they can
// speak to the user without knowing the dialogs. The two lambdas at the top fit the text versions
// to modules that pass nothing but a text.
void CableAlertesModules() {
  auto avertit = [](const char* text) { Avertissement(nullptr, 0, text); };
  auto confirmeTexte = [](const char* text) { return ConfirmeTexte(nullptr, 0, text) != 0; };
  RappelsAnnulation annulation = MembresInstalles<RappelsAnnulation>(TableRappelsAnnulation());
  annulation.alerte = AvertissementStr;
  InstalleRappelsAnnulation(annulation);
  RappelsProgression progression = MembresInstalles<RappelsProgression>(TableRappelsProgression());
  progression.applicationActive = EstApplicationActive;
  progression.confirmeMessage = ConfirmeMessage;
  progression.chargementSilencieux = IsChargementSilencieux;
  InstalleRappelsProgression(progression);
  RappelsProgressionFlux progressionFlux{};
  progressionFlux.debut = [](int16_t message, int32_t maximum) {
    // The last argument is the owner of the indicator, as the diagrams' variant below shows. It is
    // 0 here, and avance and fin pass the same 0; the three have to agree for the calls to concern
    // one indicator. It is shown as soon as it is opened.
    DebutProgression(message, maximum, 0);
    AfficheProgression();
  };
  progressionFlux.avance = [](int32_t value) { return AvanceProgression(value, 0); };
  progressionFlux.fin = [] { FinProgression(0); };
  InstalleRappelsProgressionFlux(progressionFlux);
  RappelsProgressionDiagrammes progressionDiagrammes{};
  progressionDiagrammes.debut = [](int32_t maximum, int32_t owner) {
    // Here the owner comes from the caller, so avance and fin can be the engine's functions
    // themselves, which take it as their last argument. The message number is 0.
    DebutProgression(0, maximum, owner);
    AfficheProgression();
  };
  progressionDiagrammes.avance = AvanceProgression;
  progressionDiagrammes.fin = FinProgression;
  InstalleRappelsProgressionDiagrammes(progressionDiagrammes);
  RappelsImport import = MembresInstalles<RappelsImport>(TableRappelsImport());
  import.confirme = ConfirmeMessage;
  // The source score: a hidden document with the file the user picks.
  import.chargeDocumentCache = []() -> DocumentPartition* {
    // The hidden document is created before the file is chosen. If loading fails it is closed here
    // and null is returned, so a null result leaves nothing to release; any other result must go
    // back through fermeDocumentCache.
    DocumentPartition* cache = CreeDocumentCache();
    if (cache != nullptr && !OnLoadSimple(cache, nullptr, true, -1, nullptr, true)) {
      FermeDocumentCache(cache);
      cache = nullptr;
    }
    return cache;
  };
  import.fermeDocumentCache = FermeDocumentCache;
  import.choixInstruments = ChoixInstrumentsImport;
  import.alerteConflit = AlerteConflitInstrument;
  import.etapeAnnulation = [](DocumentPartition* doc, uint32_t kind, int16_t code) {
    EngineRememberUndoStep(doc, kind, code, 0);
  };
  import.termine = [](DocumentPartition* doc, bool newStaves) {
    if (newStaves) {
      // New staves need the recalculation first, since MontreNouvellePortee shows them at
      // positions that do not exist before it. An import into existing staves skips both steps and
      // just activates the document again.
      RecalculeDocument(doc);
      MontreNouvellePortee(doc);
    }
    EngineActiveDocument(doc, nullptr);
    SetCurseurNum(40);
  };
  InstalleRappelsImport(import);
  RappelsEditeurJeu editeurJeu = MembresInstalles<RappelsEditeurJeu>(TableRappelsEditeurJeu());
  editeurJeu.avertissement = avertit;
  editeurJeu.avertissementStr = AvertissementStr;
  editeurJeu.confirmeTexte = confirmeTexte;
  InstalleRappelsEditeurJeu(editeurJeu);
  RappelsFichiersDonnees donnees = MembresInstalles<RappelsFichiersDonnees>(TableRappelsFichiersDonnees());
  donnees.confirme = ConfirmeMessage;
  InstalleRappelsFichiersDonnees(donnees);
  RappelsProtection protection = MembresInstalles<RappelsProtection>(TableRappelsProtection());
  protection.question = ConfirmeMessageFenetreDevant;
  InstalleRappelsProtection(protection);
}

namespace {

// Takes every graphic object off its page and remembers where it was. Objects on pages 2, 0 and 5
// give a saved list of 2, 0, 5 and are all left at 0. The handle belongs to the caller, who gives
// it back through RattacheObjetsPages. Null means there were no objects or no memory, and in both
// cases no page number has been changed.
Handle DetacheObjetsPages(PartitionHandle score) {
  const int32_t n = NbObjetsGraphiques(score);
  Handle saved = n > 0 ? IxelNewHandle(n * static_cast<int32_t>(sizeof(int16_t)), FourCC("objp")) : nullptr;
  if (saved == nullptr) return nullptr;
  for (int32_t i = 0; i < n; i++) {
    ObjetGraphiquePage* o = GetObjetGraphique(score, i);
    // A missing object still takes its place in the list, with 0, so that entry i stays the entry
    // of object i when the numbers are put back. The handle is dereferenced again at each turn, so
    // no pointer into it is kept across GetObjetGraphique.
    reinterpret_cast<int16_t*>(*saved)[i] = o != nullptr ? o->pageNumber : 0;
    if (o != nullptr) o->pageNumber = 0;
  }
  return saved;
}

// Puts back the page numbers taken by DetacheObjetsPages and frees the list, which must not be
// used again. The numbers are matched by position, so the objects must keep their order between
// the two calls. Null is accepted and does nothing.
void RattacheObjetsPages(PartitionHandle score, Handle saved) {
  if (saved == nullptr) return;
  // The shorter of the two counts wins: a handle of 6 bytes holds 3 numbers. If objects were added
  // since, the later ones keep the page they have; if some are gone, the surplus numbers are
  // ignored instead of being read past the last object.
  const int32_t n = std::min(NbObjetsGraphiques(score), IxelGetHandleSize(saved) / static_cast<int32_t>(sizeof(int16_t)));
  for (int32_t i = 0; i < n; i++)
    if (ObjetGraphiquePage* o = GetObjetGraphique(score, i)) o->pageNumber = reinterpret_cast<int16_t*>(*saved)[i];
  IxelDisposeHandle(saved);
}

// Gives the leftmost edge of the staff groups' titles in a system. INT32_MAX means that no title
// was found, so the caller must test for it before using the value in a sum. The document must
// have a current score.
int32_t GaucheTitresGroupes(DocumentPartition* doc, const ItemMiseEnPage* system) {
  int32_t gauche = INT32_MAX;
  const int16_t n = NbGroupesPortees((*doc->currentScore)->staffGroups);
  for (int16_t i = 0; i < n; i++) {
    Rect r{};
    // A title counts if it has a rectangle and that rectangle has some width. Titles starting at
    // 40 and 25 give 25. The type is spelled out for std::min because r.left is narrower than
    // gauche, and the two would not match otherwise.
    if (GetRectTitreGroupe(doc, system, i, &r, nullptr) && r.right > r.left) gauche = std::min<int32_t>(gauche, r.left);
  }
  return gauche;
}

}  // namespace

// Fills three tables used when pages are printed, counted and fitted. The fitting can take the
// objects off their pages, change the scale and put the objects back, through the pair of
// functions above.
void CableAjustementPages() {
  RappelsImpression impression = MembresInstalles<RappelsImpression>(TableRappelsImpression());
  impression.protegee = IsImpressionProtegee;
  impression.redessinePartition = RedessinePartition;
  InstalleRappelsImpression(impression);

  RappelsNombrePages nombrePages = MembresInstalles<RappelsNombrePages>(TableRappelsNombrePages());
  nombrePages.echelle = [](DocumentPartition* doc) {
    PageSetup ps;
    // Without a page setup the scale is 1, so a caller can multiply or divide by the result.
    return GetPageSetupDocument(doc, 0, &ps) ? ps.Scale : 1.0f;
  };
  nombrePages.ajusteEchellePages = [](DocumentPartition* doc, uint8_t option, int32_t wanted) {
    PageSetup ps;
    ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
    // Both the settings and the setup must be there before the fit starts, since the result is
    // written into the first and computed from the second.
    if (pages == nullptr || !GetPageSetupDocument(doc, 0, &ps)) return;
    // The fit works on a local copy of the setup, and just its scale is written back. Whatever
    // else the fit changes in the copy is dropped with it.
    AjusteEchellePages(doc, option != 0, &ps, wanted);
    pages[0].Scale = ps.Scale;
  };
  nombrePages.information = [](DocumentPartition*, const char* text) { Avertissement(nullptr, 0, text); };
  InstalleRappelsNombrePages(nombrePages);

  RappelsAjustementPages ajustement = MembresInstalles<RappelsAjustementPages>(TableRappelsAjustementPages());
  ajustement.detacheObjetsPages = DetacheObjetsPages;
  ajustement.rattacheObjetsPages = RattacheObjetsPages;
  ajustement.ecritValeurMesure = SetMeasureEventValue;
  ajustement.gaucheTitresGroupes = GaucheTitresGroupes;
  ajustement.ecritReglagesPage = [](DocumentPartition* doc, const PageSetup* setup) {
    ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
    if (pages == nullptr || setup == nullptr) return;
    // Four settings are copied and the others stay as they were. A setting that the fit comes to
    // change has to be added to this list, or it will be lost.
    pages[0].Scale = setup->Scale;
    pages[0].DistanceBetweenGroup = setup->DistanceBetweenGroup;
    pages[0].DontCutStaffGroup = setup->DontCutStaffGroup;
    pages[0].JustifyBars = setup->JustifyBars;
  };
  ajustement.rapporte = [](DocumentPartition*, int16_t message, int32_t wanted, int32_t obtained) {
    char texte[512];
    // The message must take exactly two integers, in this order, as "dd" announces: 4 and 5 give
    // "4 asked, 5 obtained." with the default text. A longer text is cut to the 512 bytes of the
    // buffer.
    std::snprintf(texte, sizeof texte, FormatMessage(message, "dd", "%d asked, %d obtained."), wanted, obtained);
    Avertissement(nullptr, 0, texte);
  };
  InstalleRappelsAjustementPages(ajustement);
}

// Fills the tables of the view modes, the saved views, the mirror drawing and the mouse tools,
// each starting from what its own table already holds.
void CableVues() {
  RappelsModesVue modes = MembresInstalles<RappelsModesVue>(TableRappelsModesVue());
  modes.invalideZone = [](DocumentPartition* doc, uint16_t parts) { InvalideZonePartition(doc, parts); };
  InstalleRappelsModesVue(modes);
  RappelsVues vues = MembresInstalles<RappelsVues>(TableRappelsVues());
  vues.supprimeContenuVue = [](DocumentPartition* doc, int32_t viewId) {
    // Text blocks and graphic objects can both belong to a view, so both are removed with it;
    // leaving one out would keep objects bound to a view identifier that no longer exists.
    SupprimeBlocsTexteVue(doc, viewId);
    SupprimeObjetsGraphiquesVue(doc, viewId);
  };
  vues.dessineTextesCaches = DessineTextesPorteeCachee;
  vues.hauteursParoles = [](PorteeHandle staff) {
    CalculeHauteurLigneParoles(staff, 1);
    CalculeHauteurLigneParoles(staff, 2);
  };
  vues.reformeLiaisons = [](DocumentPartition* doc) {
    // Nothing happens when the automatic adjustment is switched off or when the document has no
    // score. Otherwise the slurs come last, after the score and the document are recalculated, so
    // that they are fitted to the new positions and not the old ones.
    if (!GetAjusteCouleAutomatiques() || doc->currentScore == nullptr) return;
    RecalculePartition(doc->currentScore, 7);
    RecalculeDocument(doc);
    AjusteLiaisonsAutomatiques(doc->currentScore);
  };
  vues.dialogueVues = [](DocumentPartition* doc) { DialogueVues(doc); };
  InstalleRappelsVues(vues);
  RappelsMiroir miroir = MembresInstalles<RappelsMiroir>(TableRappelsMiroir());
  miroir.dessineCourbeLiaison = DessineCourbeLiaison;
  InstalleRappelsMiroir(miroir);
  RappelsOutilsSouris souris = MembresInstalles<RappelsOutilsSouris>(TableRappelsOutilsSouris());
  souris.clicZonePartition = ClicZonePartition;
  souris.choixNuance = GetChoixPaletteNuances;
  souris.apercuNuance = ApercuNuance;
  InstalleRappelsOutilsSouris(souris);
}

// Connects the language module to the dialog that chooses a language and to the refresh of windows
// when the writing direction changes.
void CableLangue() {
  RappelsLangue langue = MembresInstalles<RappelsLangue>(TableRappelsLangue());
  langue.choisitLangue = ChoisitLangueDialogue;
  langue.fenetreSensEcriture = RafraichitFenetreSensEcriture;
  InstalleRappelsLangue(langue);
}

// Gives the MIDI driver the services it needs from playback. Unlike the other tables, this one is
// handed over by address.
void CableServicesMidi() {
  // Stays across resets: wired once at start-up; the MIDI driver keeps its address.
  static ServicesJeuMidi services{};
  services.sortieDigitInitialisee = SortieDigitInitialisee;
  services.getPasSynthe = GetPasSynthe;
  services.setPasSynthe = SetPasSynthe;
  // Playback state is read through atomics, here and in the error services below, so each call
  // sees the current value instead of one copied when the table was built.
  services.enLecture = [] { return GetEtatLecture().enLecture.load(); };
  services.avanceHorlogeJeu = [] { AvanceHorlogeBloc(); };
  services.enregistrePositionJeu = EnregistrePositionJeu;
  services.pasSequenceur = PlaySequencerStep;
  services.curseurNum = [](int16_t n) { SetCurseurNum(n); };
  services.rendBlocs = [](const ReglagesDigit* r, void* buffer, int32_t frames) {
    // Without settings no block is filled: the answer is 0 and the buffer is left as it came, so
    // the caller must not play it as fresh sound.
    return r != nullptr ? RemplitBlocsSortieDigit(buffer, frames, *r) : 0;
  };
  services.serviceAudio = [](int32_t) { ServiceAudio(false); };
  InstalleEcouteSynthe();
  InstalleFluxAudioSynthe();
  services.erreurSortie = [] { return GetEtatLecture().erreurSortie.load(); };
  services.setErreurSortie = [](bool echec) { GetEtatLecture().erreurSortie = echec; };
  // The pointer stays with the driver, which is why services is static: an ordinary local would be
  // gone when this function returns. The members above are set first, so the driver does not
  // receive a half-filled table.
  InstalleServicesJeuMidi(&services);
  InstalleEnvoiMidi();
}

// Fills the table with which the instrument list looks for an instrument in the staves' rules,
// replaces it there, and removes generated staves.
void CableListeInstruments() {
  RappelsListeInstruments rappels{};
  rappels.compteLois = [](PorteeHandle staff, int16_t n, bool avecDefaut) {
    int32_t total = 0;
    for (int16_t i = 0; i < (*staff)->ruleCount; ++i) {
      const LoiRecord* loi = GetLoiPortee(staff, i);
      // Rules that follow the default instrument are counted on request. With rules on instruments
      // 3 by default, 3 and 5, a count for 3 gives 2 with avecDefaut and 1 without.
      if (loi != nullptr && loi->AppliedInstrument == n && (avecDefaut || !loi->IsDefaultInstrument)) ++total;
    }
    return total;
  };
  rappels.remplaceLois = [](PorteeHandle staff, int16_t ancien, int16_t remplace) {
    for (int16_t i = 0; i < (*staff)->ruleCount; ++i) {
      LoiRecord* loi = GetLoiPortee(staff, i);
      // The default rules are left alone, which matches the count without avecDefaut: with the
      // rules 3 by default, 3 and 5, replacing 3 by 8 gives 3, 8 and 5. The change is made in
      // place and nothing is redrawn here.
      if (loi != nullptr && loi->AppliedInstrument == ancien && !loi->IsDefaultInstrument) loi->AppliedInstrument = remplace;
    }
  };
  rappels.supprimePorteesGenerees = SupprimePorteesGenerees;
  InstalleRappelsListeInstruments(rappels);
}

// Fills the playback services: what is playing, how each output is opened, the tempo, the idle
// work and the stop. It then sets three separate callbacks, for splitting staves by rule and for
// finishing recordings.
void CableLecture() {
  ServicesLecture lecture{};
  lecture.partitionJouee = GetPartitionJouee;
  lecture.setErreurSortie = [](bool echec) { GetEtatLecture().erreurSortie = echec; };
  lecture.setSortieDigitOuverte = SetSortieDigitOuverte;
  lecture.installeSortieSynthe = OuvreSortieSynthe;
  lecture.installeSortieMidi = InstalleSortieMidi;
  lecture.installeSortieSilence = InstalleSortieMuette;
  lecture.idleLecture = IdleLecture;
  lecture.stoppeLecture = StoppeLecture;
  lecture.tempoAtTemps = GetTempoAtTemps;
  lecture.tempoLecture = [] { return GetEtatLecture().tempoCourant.load(); };
  lecture.resetControleursFinLecture = ResetControleursFinLecture;
  lecture.setResetControleursFinLecture = SetResetControleursFinLecture;
  lecture.niveauxNuances = CopieNiveauxNuances;
  // The same function serves as r.libereTamponsPortees in CablePorteesParticulieres, so a change
  // to it affects both the playback of dynamics and the special staves.
  lecture.rebatitNuances = LibereTamponsPortees;
  InstalleServicesLecture(lecture);
  // The staves split by their rules' instruments as a score starts playing.
  SetEclatementLoisLecture(EclatePorteesLoisLecture);
  // A recording into a score without staves finishes it as a loaded one.
  SetFinaliseDocumentEnregistre([](DocumentPartition* doc) { FinaliseOuvertureDocument(doc, true, 0, false); });
  // A recorded sound goes into its audio track through the audio-track dialog, or where a
  // script's options place it.
  SetImportPisteEnregistree(ImportePisteEnregistree);
}

// Runs the whole wiring, once at start-up. Tables built from {} are installed as a whole, so a
// module that adds members to one of them has to do so after the matching Cable function, or its
// members will be replaced.
void InstalleHooksMoteur() {
  // The microtonal copies follow every update block: the score writer leaves them out.
  ServicesDocuments documents = GetServicesDocuments();
  // The services are read, given one more member and installed again, so those set earlier are
  // kept.
  documents.actualisePorteesMicrotonales = ActualisePorteesMicrotonales;
  InstalleServicesDocuments(documents);
  // A long WAV reading stops when the user asks.
  SetArretLectureWav(UserAbortRequested);
  // The samples' packed form goes through the native files' coder.
  InstalleRappelsEchantillonsPackes({CompresseOctetsPackes, DecompresseOctetsPackes});
  // A sound base's copy shows the program's progress indicator; a loaded sound resets and reads
  // the instrument's effect block.
  InstalleRappelsBaseSons({DebutProgression, AfficheProgression, AvanceProgression, FinProgression,
                           InitialiseBlocEffets, LitParamFx});
  CableLecture();
  // The drag of text blocks and effect objects goes through the object tracking.
  InstalleRappelsGlisseObjet({SuitGlisseObjet});
  // A rhythm pattern's new name is asked in the text dialog (the shell adds the window's loop).
  RappelsMotifsRythme motifs = RappelsMotifsRythmeInstalles();
  motifs.demandeTexte = AskText;
  motifs.dialogueMotif = DialogueMotifRythme;
  InstalleRappelsMotifsRythme(motifs);
  CableSymbolesPortee();
  CablePorteeNotes();
  CableLigatures();
  CableDessinPortee();
  CableTypesPortee();
  CablePianoRoll();
  CableDessinPage();
  CableCurseurLecture();
  CableRegle();
  CablePorteesParticulieres();
  CableEngineHooks();
  CableAlertesModules();
  CableDialoguesOutils();
  CableAjustementPages();
  CableVues();
  CableLangue();
  CableServicesMidi();
  CableListeInstruments();
  CableDialogueInstrument();
  CableDialogueImageObjet();
  // The callbacks are matched by position, not by name. Their order must follow the members of the
  // structure: two functions of the same type, if swapped, would still compile and be called for
  // each other's work.
  InstalleRappelsPageEchantillons(RappelsPageEchantillons{OuvrePageEchantillons, CommandePageEchantillons,
                                                          LitPageEchantillons, FermePageEchantillons,
                                                          TouchePageEchantillons});
  InstalleRappelsDialoguesPageEchantillons(RappelsDialoguesPageEchantillons{DialogueFiltrageVelocite, EditeCouchesVelocite});
  InstalleRappelsBandeAccompagnements(RappelsBandeAccompagnements{
      DialogueChoixAccompagnement, [](PartitionHandle score, int16_t n) { return DialogueAccompagnement(score, n, -1); },
      EditeMotifAccompagnement,
      [](PartitionHandle score, int16_t n) { return RenommeAccompagnement(score, n, nullptr, true); }});
  // The accompaniment lines' staves, made at the play start and by the band's conversion.
  InstalleRappelsAccompagnement(RappelsAccompagnement{
      [](PartitionHandle score, int16_t shown, int16_t fill) { GenereLignesAccompagnement(score, shown != 0, fill != 0); },
      [](PartitionHandle score, int16_t line) {
        // The line is used as an index into the accompaniments without a test, so the caller must
        // give an existing line of a score that has some. The staff number is read out of the
        // record at once, before anything is regenerated.
        const auto* l = reinterpret_cast<const AccompagnementRecord*>(*(*score)->accompaniments) + line;
        const int16_t s = l->generatedStaff;
        // The line must point to a staff that exists: with 4 staves, 0 to 3 are accepted, while -1
        // or 4 gives false and nothing is regenerated. The test comes before the staff's handle is
        // taken from the array.
        if ((*score)->staves == nullptr || s < 0 || s >= (*score)->staffCount) return false;
        return RegenerePorteeAccompagnement(score, line, (*score)->staves[s], false, true);
      },
      CalculeExclusionsJeu, nullptr});
  InstalleLigneAccordsPortee();
  PoseEtatLectureAccords(EstPartitionJouee);
  // The observers come last, when the tables installed above are in place.
  InstalleObservateursMoteur();
}
