/*
 * Connects the score model to the engine by filling a table of function pointers, the
 * ObservateursModele, that the model calls when something happens or when it needs a service.
 * InstalleObservateursMoteur copies the current table, has RemplitObservateursMoteur overwrite the
 * engine's entries, then installs the result. Many entries point straight at an engine function;
 * the local functions stand where a choice by kind, several calls or a fixed argument is needed.
 * The copy and free functions work as counterparts, as do the save and restore ones, and the
 * latter share two global handles between the two calls.
 */
#include "engine/ObservateursMoteur.h"

#include <algorithm>

#include "engine/lyrics/SyllabesPortee.h"
#include "engine/chords/Chords.h"
#include "engine/misc/Misc.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/files/ScoreFiles.h"
#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/Flux.h"
#include "engine/audio/Marqueurs.h"
#include "engine/chords/GrilleAccords.h"
#include "engine/devices/Recording.h"
#include "engine/drawing/CadresPortees.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/TempsAudio.h"
#include "engine/editing/EffetsPortees.h"
#include "engine/editing/NotesBatterie.h"
#include "engine/editing/NotesPianoRoll.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/language/Messages.h"
#include "engine/layout/AncragesDiagrammes.h"
#include "engine/layout/PageLayout.h"
#include "engine/layout/Vues.h"
#include "engine/links/Liens.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLois.h"
#include "engine/playback/TableTempo.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/Evenements.h"
#include "engine/score/ParamVoix.h"
#include "engine/score/Partition.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/tablature/TablatureAccordeon.h"
#include "engine/tablature/TablatureHarmonica.h"
#include "engine/text/OSTTEXT.h"
#include "engine/tools/page/ObjetsPages.h"
#include "engine/drawing/DessinAlterations.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/LibellesPlages.h"
#include "engine/editing/Defilement.h"
#include "engine/editing/LibellesRythmes.h"
#include "engine/editing/PassagesParoles.h"
#include "engine/files/OrdreLecture.h"
#include "engine/files/VuesFichier.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/MiseEnPageMesures.h"
#include "engine/layout/VuePage.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/prefs/ReglagesMarquesUtilisateur.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/chords/ReglagesGravure.h"
#include "toolkit/sound/FichiersWav.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelBeep.h"

namespace {

// Only the drum kind is tested: a staff of whatever other kind goes to the piano-roll insertion.
// The option reaches the piano roll alone, since drum insertion has no use for it.
int32_t InsereSymboleTypePortee(PorteeHandle staff, const EvenementRecord* rec, int32_t temps,
                                int32_t option) {
  if ((*staff)->kind == TypePorteeBatterie) return AjouteEvenementBatterie(staff, rec, temps);
  return InsereSymbolePianoRoll(staff, rec, temps, option);
}

// Gives the staff the operations of its new kind. A kind without a case falls to default and
// leaves the staff as it was, so a new kind needs its own line here.
void TypePorteeChoisi(PorteeHandle staff, int32_t kind) {
  switch (kind) {
    case TypePorteeNotation: InstallePorteeNotes(staff); break;
    case TypePorteeBatterie: InstalleOpsBatterie(staff); break;
    case TypePorteeType3: InstalleOpsType3(staff); break;
    case TypePorteeTempo: InstalleOpsTempo(staff); break;
    case TypePorteeTablature: InstalleOpsTablature(staff); break;
    case TypePorteeSansArmure: InstallePorteeNeutre(staff); break;
    case TypePorteePlainChant: InstallePorteeGregorienne(staff); break;
    case TypePorteeAudio: InitPorteeAudio(staff, 0, 0); break;
    case TypePorteePianoRoll: InstalleOpsPianoRoll(staff); break;
    default: break;
  }
}

// Tests the three kinds exactly, so an unknown kind installs no callbacks. InstallePartie differs:
// there the fretted part is the fallback for whatever is neither harmonica nor accordion.
void InstalleRappelsPartie(PorteeHandle staff, int32_t partKind) {
  if (partKind == PartieHarmonica)
    InstalleRappelsHarmonica(staff);
  else if (partKind == PartieAccordeon)
    InstalleRappelsAccordeon(staff);
  else if (partKind == PartieFrettee)
    InstalleRappelsGuitare(staff);
}

void InstallePartie(PorteeHandle staff, int32_t partKind) {
  if (partKind == PartieHarmonica)
    InstallePartieHarmonica(staff);
  else if (partKind == PartieAccordeon)
    InstallePartieAccordeon(staff);
  else
    InstallePartieGuitare(staff);
}

// Chooses by range, not by equality: from PartieAccordeon up is accordion, below PartieHarmonica
// is guitar, and what lies between is harmonica. The numeric order of these constants therefore
// matters, and a new kind placed above PartieAccordeon would load the accordion defaults.
void ChargeDefPartie(TablatureRecord** record, int32_t kind) {
  if (kind >= PartieAccordeon)
    ChargeDefAccordeon(record);
  else if (kind < PartieHarmonica)
    LitDefautsGuitare(record);
  else
    ChargeDefHarmonica(record);
}

// Uses the same ranges as ChargeDefPartie, so that a record is freed by the family that loaded it.
// Change the two together.
void LibereDonneesPartie(TablatureRecord** record, int32_t kind) {
  if (kind >= PartieAccordeon)
    LibereDonneesAccordeon(record);
  else if (kind < PartieHarmonica)
    LibereDonneesGuitare(record);
  else
    LibereDonneesHarmonica(record);
}

// The margin is the base line plus 16 document units, each converted to screen units. The sum is
// held to 0..32767 before the cast because the margin is an int16_t: a sum of 40000 is stored as
// 32767 and one of -5 as 0, where a bare cast of 40000 would come out negative.
void PartieCreee(PorteeHandle staff) {
  // Both terms in screen units: the base line is in document units.
  SetMargePortee(staff, static_cast<int16_t>(std::clamp(DocToScreen((*staff)->baseLine) + DocToScreen(16), 0, 32767)));
}

// Replaces just these three operations and keeps the rest of the staff's table. The reference
// points inside the staff's block, so do not add a call here that could resize that block.
void OpsSymbolesNotation(PorteeHandle staff) {
  PorteeOps& ops = (*staff)->ops;
  ops.positionEcran = PositionVerticaleSymbole;
  ops.positionPoints = PositionVerticaleSymbole2;
  ops.rectSymbole = CalculeRectSymbolePortee;
}

// Gives a new score its first instrument. The slot must exist before it can be named; a negative
// result means that none was obtained, and creation is reported as failed.
bool PartitionCreee(PartitionHandle score) {
  if (AllocInstrumentSlot(score) < 0) return false;
  SetNomInstrument(score, 0, "...");
  return true;
}

// Copies the lists that the mask selects and the source really has; a list missing from the source
// leaves the destination's field untouched. The first failure returns false and undoes nothing, so
// lists copied before it stay attached to dst and remain to be freed.
bool CopieListesPartition(PartitionHandle src, PartitionHandle dst, uint32_t mask) {
  if ((mask & ContenuAccompagnements) && (*src)->accompaniments) {
    // The copy is checked before the handle and its count are stored, so a failure cannot leave
    // dst with a count but no list.
    Handle copie = DupliqueListeAccompagnements(src);
    if (copie == nullptr) return false;
    (*dst)->accompaniments = copie;
    (*dst)->accompanimentCount = (*src)->accompanimentCount;
  }
  if ((mask & ContenuInstruments) && (*src)->instruments) {
    if (!DupliqueInstruments(src, dst)) return false;
  }
  if ((mask & ContenuMatriceRythmes) && (*src)->rhythmMatrix) {
    if (!DupliqueMatriceRythmes(src, dst)) return false;
  }
  if ((mask & ContenuPages) && (*src)->pageList) {
    if (!DupliqueListePages(src, dst)) return false;
  }
  if ((mask & ContenuObjetsGraphiques) && (*src)->graphicObjects) {
    Handle h = DupliqueObjetsGraphiques(src);
    if (h == nullptr) return false;
    (*dst)->graphicObjects = h;
  }
  // Staff groups do not depend on the mask: even a copy asked for pages alone takes them along.
  // Likewise they are freed by PartitionVidee and not by LibereListesPartition.
  if ((*src)->staffGroups && !DupliqueGroupesPortees(src, dst)) return false;
  return true;
}

// Frees by the same mask bits that CopieListesPartition reads, plus two that it has no branch for:
// the reading order and the tempo maps.
void LibereListesPartition(PartitionHandle score, uint32_t mask) {
  if (mask & ContenuAccompagnements) {
    // The list's handle is read from the score, so it has to be freed before the score is detached
    // from it.
    LibereListeAccompagnements((*score)->accompaniments);
    DetacheListeAccompagnements(score);
  }
  if (mask & ContenuMatriceRythmes) LibereMotifsPartition(score);
  if (mask & ContenuPages) LibereListePages(score);
  if (mask & ContenuOrdreLecture) LibereDonneesGraveur(score);
  if (mask & ContenuCartesTempo) LibereCartesTempo(score);
  if (mask & ContenuObjetsGraphiques) LibereObjetsGraphiques(score);
  if (mask & ContenuInstruments) LibereInstrumentsSon(score);
}

// Releases what no mask bit covers in LibereListesPartition: the tempo table and the staff groups.
void PartitionVidee(PartitionHandle score) {
  LibereTableTempoPartition(score);
  LibereGroupesPortees(score);
}

// Chooses the function that labels the ranges: kind 0 for accompaniments, kind 1 for rhythms.
// Other kinds keep the label they already have.
void ListePlagesCreee(Handle list, int32_t kind) {
  ListePlages* l = reinterpret_cast<ListePlages*>(*list);
  if (kind == 0) l->label = LibelleCaseAccompagnement;
  if (kind == 1) l->label = EtiquetteRangeeRythme;
}

// The height is adjusted for each kind of staff, while pitch rows are set up for the piano roll
// only.
void PorteeCreee(PorteeHandle staff, int32_t kind) {
  AjusteHauteurPortee(staff);
  if (kind == TypePorteePianoRoll) InitRangeesHauteurs(staff);
}

// The lists a staff's copy takes from the staff: the block, the copy call and, for lists,
// their count.
struct CopieListe {
  // A pointer to member, so that one loop can read the field from the staff and write the same
  // field of the copy.
  Handle PorteeRecord::*bloc;
  Handle (*copie)(PorteeHandle);
  // Null when the record has no count to carry over; the copy loop tests it before use.
  int16_t PorteeRecord::*compte;
};

// A list added to the staff record needs a line here to be copied, and a matching release in
// LibereListesPortee.
const CopieListe kCopiesListes[] = {
    {&PorteeRecord::textBlocks, DupliqueBlocsTexte, &PorteeRecord::textBlockCount},
    {&PorteeRecord::chordDiagrams, DupliqueDiagrammes, &PorteeRecord::chordDiagramCount},
    {&PorteeRecord::graphicObjects, DupliqueGraphiquesPortee, &PorteeRecord::graphicObjectCount},
    {&PorteeRecord::dynamics, DupliqueNuances, &PorteeRecord::dynamicsCount},
    {&PorteeRecord::effects, DupliqueFX, &PorteeRecord::effectCount},
    {&PorteeRecord::rules, DupliqueLoisPortee, &PorteeRecord::ruleCount},
    {&PorteeRecord::markers, DupliqueMarqueursPiste, &PorteeRecord::markerCount},
    {&PorteeRecord::effectCurves, CopieCourbesPortee, nullptr},
    {&PorteeRecord::staffEventsIndex, DupliqueIndexEvenementsPortee, nullptr},
    {&PorteeRecord::staffChords, DupliqueAccordsPortee, nullptr},
};

// Builds the copy's own lists so that it shares none of these blocks with the staff. It returns
// false at the first failure and leaves in the copy what was already made, for the caller to
// release.
bool CopieListesPortee(PorteeHandle staff, PorteeHandle copy, int16_t streamFlag) {
  Handle h = nullptr;
  if ((*staff)->chordCache) {
    // Kept out of the table because its copy function takes the list's handle, not the staff.
    if ((h = DupliqueListeAccordsPortee((*staff)->chordCache)) == nullptr) return false;
    (*copy)->chordCache = h;
  }
  for (const CopieListe& l : kCopiesListes) {
    // A list the staff lacks is skipped, so the copy's field keeps its earlier value and should be
    // null beforehand.
    if ((*staff)->*l.bloc == nullptr) continue;
    if ((h = l.copie(staff)) == nullptr) return false;
    (*copy)->*l.bloc = h;
    if (l.compte) (*copy)->*l.compte = (*staff)->*l.compte;
  }
  (*copy)->groupPort = ClonePortGroupe(staff);
  // Stream number 0 means that the staff has no audio, in which case the copy is already complete.
  if ((*staff)->streamNumber != 0) {
    int16_t stream;
    if ((*staff)->sung && ChantActif) {
      // A sung staff does not have its stream duplicated while ChantActif is set: it gets a new
      // one, and clearing synthesisUpToDate marks the voice as still to be synthesised.
      stream = CreeFlux("VCFlux", 0, 1, 44100, 16);
      (*copy)->synthesisUpToDate = 0;
    } else {
      // The progress maximum is set from the track's length before the duplication starts, so that
      // progress is measured against this stream.
      SetMaxProgression(LongueurFluxPiste(staff), 0);
      stream = DupliqueFlux((*staff)->streamNumber, streamFlag, 1);
    }
    // Both branches report failure as 0. Past this test, the rate and bit depth are read from the
    // new stream itself, so they are right whether it was created or duplicated.
    if (stream == 0) return false;
    (*copy)->streamNumber = stream;
    (*copy)->sampleRate = FrequenceFlux(stream);
    (*copy)->sampleBits = BitsFlux(stream);
  }
  return true;
}

// Releases what CopieListesPortee copies, together with the recording and the time cache, which
// that function does not copy. The staff record itself is not freed here.
void LibereListesPortee(PorteeHandle staff) {
  LiberePortGroupe(staff);
  LibereListeAccordsPortee(staff);
  DisposeTextBlocks(staff);
  LibereDiagrammes(staff);
  PorteeRecord* s = *staff;
  // This call receives the handle and the count, not the staff, so both fields are cleared by hand
  // just after; otherwise the staff would still name a freed list.
  LibereObjetsGraphiquesListe(s->graphicObjects, s->graphicObjectCount);
  s->graphicObjects = nullptr;
  s->graphicObjectCount = 0;
  LibereNuances(staff);
  LibereFX(staff);
  LibereLoisPortee(staff);
  EffaceMarqueurs(staff);
  LibereCourbesPortee(staff);
  LibereEnregistrementPortee(staff);
  LibereCacheTempsPortee(staff);
  LibereIndexEvenementsPortee(staff);
  LibereAccordsPortee(staff);
  // The staff is dereferenced afresh instead of through s, which was read before the releases
  // above. The number then returns to 0, the value that means no audio.
  LibereFlux((*staff)->streamNumber);
  (*staff)->streamNumber = 0;
  // The instrument dialogue may still refer to this staff; forgetting it here avoids a handle to a
  // staff whose lists are gone.
  if (GetPorteeDialogueInstrument() == staff) SetPorteeDialogueInstrument(nullptr);
}

// Anchors of the objects attached to events, kept across an edit of the score (by event)
// or across a move of its measures (by place).
constexpr int16_t kParEvenement = 1;
// A restore must pass the same value as the save it answers.
constexpr int16_t kParPlace = 0;
Handle gTextes1 = nullptr;  // staff texts of kind 1, while the outermost save is open
Handle gTextes2 = nullptr;  // and of kind 2
// Texts saved by a save left open are freed.
void ResetTextesSauves() {
  gTextes1 = IxelDisposeHandle(gTextes1);
  gTextes2 = IxelDisposeHandle(gTextes2);
}
// The variable is never read: its initializer is what registers the reset at start-up. Removing it
// would leave the two handles out of the state resets.
[[maybe_unused]] const bool kTextesSauvesReset = RegisterStateReset(StateLayer::kUpper, ResetTextesSauves);

// Saves the positions of attached objects before an edit. Events are numbered first because the
// anchors are kept by event. The result tells only whether the texts of kind 1 were saved; the
// anchors have been handled either way, so false does not mean that nothing was done.
bool PreserveObjetsPartition(PartitionHandle score) {
  NumeroteEvenementsPartition(score);
  gTextes1 = MemoriseSyllabesPartition(score, 1);
  gTextes2 = MemoriseSyllabesPartition(score, 2);
  SauveAncresDiagrammes(score, kParEvenement);
  PreserveAncragesGraphiques(score, kParEvenement);
  PreserveAncragesTextes(score, kParEvenement);
  PreserveAncragesNuances(score, kParEvenement);
  PreserveAncragesFX(score, kParEvenement);
  return gTextes1 != nullptr;
}

// Answers PreserveObjetsPartition, with the same by-event mode for each sort of anchor. Call it
// once the edit is finished, when the events have their new places.
void RestaureObjetsPartition(PartitionHandle score) {
  RestaureAncresDiagrammes(score, kParEvenement);
  RestaureAncragesGraphiques(score, kParEvenement);
  RestaureAncragesNuances(score, kParEvenement);
  RestaureAncragesTextes(score, kParEvenement);
  RestaureAncragesFX(score, kParEvenement);
  // The global is emptied before the list is handed over, so a reset or a new save that comes
  // during the restore cannot free or reuse a list already being consumed. The texts of kind 2
  // follow the same steps.
  Handle liste = gTextes1;
  gTextes1 = nullptr;
  RestaureSyllabesPartition(score, 1, liste);
  liste = gTextes2;
  gTextes2 = nullptr;
  RestaureSyllabesPartition(score, 2, liste);
}

// Used when measures move: only chord diagrams and graphic objects are saved by place. No event
// numbering is needed, and the two text handles are not touched.
void SauveAncresParPlace(PartitionHandle score) {
  SauveAncresDiagrammes(score, kParPlace);
  PreserveAncragesGraphiques(score, kParPlace);
}

void RestaureAncresParPlace(PartitionHandle score) {
  RestaureAncresDiagrammes(score, kParPlace);
  RestaureAncragesGraphiques(score, kParPlace);
}

// The track's length in samples is turned into score time at the staff's own sample rate: 88200
// samples at 44100 per second are two seconds of sound, which the score then converts to its time.
int32_t TempsFinPisteAudio(PorteeHandle staff) {
  return EchantillonsToTemps((*staff)->score, (*staff)->sampleRate, LongueurFluxPiste(staff));
}

// The furthest measure reached by the two range lists and the chord grid: with 12, 8 and 20 the
// result is 20.
int32_t DerniereMesureListes(PartitionHandle score) {
  return std::max({GetDerniereMesurePlages1(score), GetDerniereMesurePlages2(score),
                   DerniereCelluleGrille(score)});
}

void MesuresRedessinees(DocumentPartition* doc) {
  EngineInvalideRegle(doc);
  InvalideBandeauPlages(doc);
}

// Makes this score's settings the active ones, so that the recalculation does not run with those
// of a score handled earlier.
void AvantRecalcul(PartitionHandle score) {
  ActiveReglagesPartition(score);
  ActiveReglagesAccordsPartition(score);
}

// Sources, groups and the origins of generated staves refer to staves by index, so each must
// follow the move from old to newIndex. Whatever else comes to store a staff index needs its call
// here.
void PorteeDeplacee(PartitionHandle score, int16_t old, int16_t newIndex) {
  MajSourcesApresDeplacement(score, old, newIndex);
  GroupesPorteeDeplacee(score, old, newIndex);
  RenumeroteOriginesGenerees(score, old, newIndex);
}

// Stops playback only when this score is the one playing; that of another score goes on.
void LectureAArreter(PartitionHandle score) {
  if (EstPartitionJouee(score)) StoppeLecture(1, 0);
}

// Supplies the JeuLiaisons argument, which the table's entry has no parameter for. LiaisonFin does
// the same and also passes null for an argument it does not use.
int32_t LiaisonDebutObjet(PorteeHandle staff, int32_t slot, PorteeHandle* out) {
  return GetLiaisonDebutObjet(staff, slot, out, JeuLiaisons);
}

int32_t LiaisonFin(PorteeHandle staff, int32_t id) {
  return ChercheLiaisonFin(staff, id, nullptr, JeuLiaisons);
}

// Hands out the view's own bar table, not a copy, so the caller must not free it. For a view that
// does not exist it returns false and leaves both outputs unset.
bool TableMesuresVue(DocumentPartition* doc, int16_t i, Handle* table, int32_t* count) {
  VueRecord* v = GetViewRecord(doc, i);
  if (v == nullptr) return false;
  *table = v->barTable;
  *count = v->barCount;
  return true;
}

}  // namespace

// Writes only the entries named here; what the table already holds in others is kept. The lambdas
// adapt a function whose parameters or result differ from the entry's.
void RemplitObservateursMoteur(ObservateursModele* table) {
  ObservateursModele& t = *table;
  t.debutBlocageMaj = DebutBlocageMaj;
  t.finBlocageMaj = FinBlocageMaj;
  t.lectureARafraichir = RafraichitLecture;
  t.grilleAccordsInvalidee = InvalideGrilleAccords;
  t.finEditionPortees = FinEditionPartition;
  t.slotLibere = SupprimeGraphiquesEvenement;
  t.porteesRenumerotees = RecalculePorteesLiaisons;
  t.editionRefusee = [] { SysBeep(1); };
  t.insereSymboleTypePortee = InsereSymboleTypePortee;
  t.typePorteeChoisi = TypePorteeChoisi;
  t.installeRappelsPartie = InstalleRappelsPartie;
  t.installePartie = InstallePartie;
  t.chargeDefPartie = ChargeDefPartie;
  t.libereDonneesPartie = LibereDonneesPartie;
  t.partieCreee = PartieCreee;
  t.opsSymbolesNotation = OpsSymbolesNotation;
  t.partitionCreee = PartitionCreee;
  t.nouvelleMatriceAccompagnements = NouvelleMatriceAccompagnements;
  t.listePlagesCreee = ListePlagesCreee;
  // The copy and free entries are given the same kind of mask, so a new content bit has to be
  // handled in both functions.
  t.copieContenuPartition = CopieListesPartition;
  t.libereContenuPartition = LibereListesPartition;
  t.partitionVidee = PartitionVidee;
  t.porteeCreee = PorteeCreee;
  t.copieListesPortee = CopieListesPortee;
  t.libereListesPortee = LibereListesPortee;
  t.tempsFinPisteAudio = TempsFinPisteAudio;
  t.dessineMarqueTablature = DessineMarqueTablature;
  t.reglagesMarqueUtilisateur = AppliqueReglageUtilisateurMarque;
  t.preferencesAppogiatures = CopiePreferencesAppogiatures;
  t.objetGraphiqueSupprime = SupprimeObjetGraphiqueId;
  t.derniereMesureListes = DerniereMesureListes;
  t.mesuresRedessinees = MesuresRedessinees;
  t.defilementHorizontal = AjusteDefilementHorizontal;
  t.defilementVertical = AjusteDefilementVertical;
  t.avantRecalcul = AvantRecalcul;
  t.porteeDeplacee = PorteeDeplacee;
  t.lectureARelancer = RelanceLectureEtMixeur;
  t.lectureAArreter = LectureAArreter;
  t.chaineMessage = GetChaineMessage;
  t.miseEnPagePortee = [](PorteeHandle staff) { InitMiseEnPagePortee(staff); };
  t.porteeInseree = [](PartitionHandle score, int16_t index) {
    GroupesPorteeInseree(score, index);
  };
  t.porteeRetiree = GroupesPorteeSupprimee;
  t.groupeRejoint = CopieMiseEnPageGroupe;
  t.zoomVueCourante = [](PartitionHandle score) { SetZoomFromView(score); };
  t.lignesParolesACompter = CalculeNbLignesParoles;
  t.nouvellePorteeAMontrer = MontreNouvellePortee;
  t.cachesTempsALiberer = LibereCachesTempsPartition;
  t.docVersVue = DocToScreen;
  t.vueVersDoc = ScreenToDoc;
  t.decalageNotesMesure = GetDecalageNotesMesure;
  t.decalageNotesApresEntete = GetDecalageNotesApresEntete;
  t.nombreVues = CountViews;
  t.selectionneVue = RestaureTableMesuresVue;
  t.sauveVue = SauveTableMesuresVue;
  t.tableMesuresVue = TableMesuresVue;
  t.hauteurMidiDegre = HauteurMidiDegre;
  t.alterationsOctave = GetAlterationsOctave;
  t.liaisonDebutObjet = LiaisonDebutObjet;
  t.liaisonFin = LiaisonFin;
  t.objetsSymbolesRenumerotes = RenumeroteObjetsSymboles;
  t.graveurActif = IsEngraverActif;
  t.espacementGraveur = RecalculeEspacementGraveur;
  t.piecesGraveur = DecoupeNoteEnLiees;
  t.syllabesGraveur = SyllabesGraveurMesure;
  t.passeGraveur = PasseGraveurSyllabes;
  t.formatPageDocument = GetFormatPageDocument;
  t.miseEnPageMesures = CalculeMiseEnPageMesures;
  t.metriquesPortees = RecalculeMetriquesPortees;
  t.largeurAlteration = MesureLargeurAlteration;
  t.cadresPortees = PlaceCadresPortees;
  t.pagination = CalculeMiseEnPageDocument;
  t.paginationMesures = CalculePaginationMesures;
  t.cadresPages = CalculeCadresPages;
  t.pageVue = ResynchroniseEchellePageVue;
  t.echelleDocument = GetEchelleDocument;
  t.echelonneMiseEnPage = EchelonneMiseEnPage;
  t.reglagesPageDocument = GetPageSetupDocument;
  t.valeurEvenementMesure = GetMeasureEventValue;
  t.actionMesure = TrouveActionMesure;
  t.actionsMesures = TrouveActionsMesures;
  t.objetsPagesAPlacer = [](DocumentPartition* doc, const void* pageSetup, const Rect* page) {
    // The entry carries three arguments; the fourth is fixed to null here.
    PlaceObjetsGraphiquesPages(doc, pageSetup, page, nullptr);
  };
  t.libereVuesFichier = LibereVuesFichier;
  // These four entries form two pairs, by event and then by place. A save from one pair must not
  // be answered by the restore of the other, since their modes differ.
  t.preserveObjetsPartition = PreserveObjetsPartition;
  t.restaureObjetsPartition = RestaureObjetsPartition;
  t.sauveAncresObjets = SauveAncresParPlace;
  t.restaureAncresObjets = RestaureAncresParPlace;
  t.decaleNuancesTemps = DecaleNuancesTemps;
  t.coupeNuancesTemps = [](PorteeHandle staff, int32_t a, int32_t b) { CoupeNuancesTemps(staff, a, b, false); };
  t.convertitLignesParolesMetriques = ConvertLyricLineMetrics;
}

// The toolkit's question of the WAV reader, installed by the wiring like the engine's hooks.
TableHooks TableArretLectureWav() {
  // The size must be that of the type behind both the slot and its default, so keep the three in
  // step if the type changes.
  return {"ArretLectureWav", EmplacementArretLectureWav(), DefautArretLectureWav(), sizeof(ArretLectureWav)};
}

// Starts from a copy of the current table so that entries the engine does not fill survive. A call
// made after a higher layer has replaced one of the engine's entries would put the engine's
// function back, so this belongs before that layer's installation.
void InstalleObservateursMoteur() {
  ObservateursModele t = Observateurs();
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
}
