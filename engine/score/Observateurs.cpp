#include "engine/score/Observateurs.h"

#include <cstdio>

#include "engine/score/ListesPlages.h"
#include "toolkit/core/IxelFunctionTables.h"
#include "toolkit/errors/IxelErrors.h"

namespace {

void DefautDebutBlocageMaj(PartitionHandle) {}
// The output record is not written here, so a caller has to test the result before reading it.
bool DefautReglagesPageDocument(DocumentPartition*, int32_t, PageSetup*) { return false; }
int32_t DefautValeurEvenementMesure(PorteeHandle, int16_t, int16_t, int16_t) { return 0; }
// -1 stands for no action because 0 is a valid action index.
int16_t DefautActionMesure(PartitionHandle, int16_t) { return -1; }
// Gives the same answer as DefautActionMesure for each measure of the run. The first measure is
// ignored since no answer depends on it: first = 4 with n = 3 sets out[0], out[1] and out[2] to
// -1. A null out, or n of 0 or less, writes nothing.
void DefautActionsMesures(PartitionHandle, int32_t, int32_t n, int16_t* out) {
  for (int32_t i = 0; out != nullptr && i < n; ++i) out[i] = -1;
}
void DefautObjetsPagesAPlacer(DocumentPartition*, const void*, const Rect*) {}
void DefautFinBlocageMaj(PartitionHandle) {}
void DefautLectureARafraichir(PartitionHandle) {}
void DefautGrilleAccordsInvalidee(PartitionHandle) {}
void DefautFinEditionPortees(PartitionHandle) {}
void DefautChantPorteeModifie(PorteeHandle) {}
void DefautIndexSymbolesChange(PorteeHandle) {}
void DefautPorteesRenumerotees(PartitionHandle) {}
void DefautSlotLibere(PorteeHandle, int32_t) {}
void DefautActiveDocument(DocumentPartition*, PorteeHandle) {}
void DefautEditionRefusee() {}
// Nothing is inserted, and -1 says so; 0 would be read as the index of a new event.
int32_t DefautInsereSymboleTypePortee(PorteeHandle, const EvenementRecord*, int32_t, int32_t) { return -1; }
void DefautTypePorteeChoisi(PorteeHandle, int32_t) {}
void DefautTypesPorteesChanges() {}
void DefautInstalleRappelsPartie(PorteeHandle, int32_t) {}
void DefautInstallePartie(PorteeHandle, int32_t) {}
void DefautChargeDefPartie(TablatureRecord**, int32_t) {}
void DefautLibereDonneesPartie(TablatureRecord**, int32_t) {}
void DefautPartieCreee(PorteeHandle) {}
void DefautOpsSymbolesNotation(PorteeHandle) {}
// True lets the creation of a score go on; false would make the model drop the new score.
bool DefautPartitionCreee(PartitionHandle) { return true; }
// The one creation default that must build something: a null handle here is read as a shortage of
// memory, not as an absent feature.
Handle DefautNouvelleMatriceAccompagnements(PartitionHandle) { return NouvelleListePlagesAccompagnements(); }
// Nothing to copy counts as success. Returning false would make the caller treat the copied score
// as failed and free it.
bool DefautCopieContenuPartition(PartitionHandle, PartitionHandle, uint32_t) { return true; }
void DefautLibereContenuPartition(PartitionHandle, uint32_t) {}
void DefautPartitionVidee(PartitionHandle) {}
// Only reports, then returns to the caller. A null source is printed as "?", since a null pointer
// must not reach %s, and the cast gives %d the exact type it expects.
void DefautErreurInterne(const char* source, int32_t number) {
  std::fprintf(stderr, "BigBadError: %s, line %d\n", source ? source : "?", static_cast<int>(number));
}
// The message goes in as an argument of "%s", not as the format itself, so a percent sign inside
// it is printed as it stands.
void DefautIncoherence(const char* message) { IxelCollapse("%s", message); }
void DefautListePlagesCreee(Handle, int32_t) {}
void DefautPorteeCreee(PorteeHandle, int32_t) {}
bool DefautCopieListesPortee(PorteeHandle, PorteeHandle, int16_t) { return true; }
void DefautLibereListesPortee(PorteeHandle) {}
int32_t DefautTempsFinPisteAudio(PorteeHandle) { return 0; }
void DefautReglagesMarqueUtilisateur(ObjetPortee*, int16_t) {}
void DefautPreferencesAppogiatures(ObjetPortee*) {}
void DefautObjetGraphiqueSupprime(PorteeHandle, int32_t) {}
void DefautDessineMarqueTablature(PorteeHandle, const EvenementRecord*, int32_t, const MarqueRecord*) {}
int32_t DefautDessineLigneAccords(PorteeHandle, int32_t, int32_t, int32_t) { return 1; }
void DefautLibereVuesFichier(Handle) {}
bool DefautPreserveObjetsPartition(PartitionHandle) { return true; }
void DefautRestaureObjetsPartition(PartitionHandle) {}
void DefautSauveAncresObjets(PartitionHandle) {}
void DefautRestaureAncresObjets(PartitionHandle) {}
// -1 rather than 0, because measure 0 is a real measure and would count as used.
int32_t DefautDerniereMesureListes(PartitionHandle) { return -1; }
void DefautMesuresRedessinees(DocumentPartition*) {}
void DefautDecaleNuancesTemps(PorteeHandle, int32_t, int32_t) {}
void DefautCoupeNuancesTemps(PorteeHandle, int32_t, int32_t) {}
void DefautDefilementHorizontal(PartitionHandle) {}
void DefautDefilementVertical(PartitionHandle) {}
void DefautAvantRecalcul(PartitionHandle) {}
void DefautPorteeDeplacee(PartitionHandle, int16_t, int16_t) {}
void DefautLectureARelancer(PartitionHandle) {}
void DefautLectureAArreter(PartitionHandle) {}
// A caller must be ready for null before using the result as a format string.
const char* DefautChaineMessage(int16_t) { return nullptr; }
void DefautMiseEnPagePortee(PorteeHandle) {}
void DefautPorteeInseree(PartitionHandle, int16_t) {}
void DefautPorteeRetiree(PorteeHandle) {}
void DefautGroupeRejoint(PorteeHandle, PorteeHandle) {}
void DefautZoomVueCourante(PartitionHandle) {}
void DefautLignesParolesACompter(PartitionHandle) {}
void DefautNouvellePorteeAMontrer(DocumentPartition*) {}
void DefautCachesTempsALiberer(PartitionHandle) {}
// Serves both docVersVue and vueVersDoc: the identity is its own inverse, so 72 goes to 72 and
// comes back as 72.
int32_t DefautConversionUnites(int32_t length) { return length; }
int32_t DefautDecalageNotes(PartitionHandle, int32_t) { return 0; }
// With a count of 0, a loop over the additional views has no turn, and only the document's default
// view remains.
int16_t DefautNombreVues(DocumentPartition*) { return 0; }
void DefautVue(DocumentPartition*, int16_t) {}
// Neither the table nor the count is written when the answer is false.
bool DefautTableMesuresVue(DocumentPartition*, int16_t, Handle*, int32_t*) { return false; }
// The accidentals output is left as the caller had it, so whatever it must hold has to be set
// before the call.
int32_t DefautHauteurMidiDegre(PorteeHandle, int32_t, int32_t, int32_t, const ArmureRecord*,
                               AlterationsCourantes*) {
  return 0;
}
// As above, neither the accidentals nor the displayed kind is written; only the step 0 is
// returned.
int32_t DefautAlterationsOctave(PorteeHandle, const EvenementRecord*, AlterationsCourantes*, uint8_t*,
                                int32_t, int32_t) {
  return 0;
}
// 0 is the "none" value of link ids, and the output staff is left untouched. The end of a tie uses
// -1 instead, since there the answer is an event index and 0 is a valid one.
int32_t DefautLiaisonDebutObjet(PorteeHandle, int32_t, PorteeHandle*) { return 0; }
int32_t DefautLiaisonFin(PorteeHandle, int32_t) { return -1; }
void DefautObjetsSymbolesRenumerotes(PartitionHandle) {}
bool DefautGraveurActif(PartitionHandle, PorteeHandle) { return false; }
// Shared by the four members that take only a document: espacementGraveur, cadresPortees,
// pagination and cadresPages.
void DefautDocument(DocumentPartition*) {}
// Looks the table up at the time of the call, so it reaches the installed pagination and not just
// its default. An edit of measures 3 to 5 then paginates the whole document, the range being
// dropped. An installed pagination must therefore not call paginationMesures while that member
// keeps this default, or the two would call each other without end.
void DefautPaginationMesures(DocumentPartition* doc, int32_t, int32_t) { Observateurs().pagination(doc); }
Handle DefautPiecesGraveur(PorteeHandle, int32_t) { return nullptr; }
// A count of 0 means that no entry of the offsets or widths arrays has been filled.
int32_t DefautSyllabesGraveur(PorteeHandle, int32_t, int32_t, int32_t*, int32_t*, int32_t) { return 0; }
void DefautPasseGraveur(PartitionHandle, bool) {}
const void* DefautFormatPageDocument(DocumentPartition*) { return nullptr; }
void DefautMiseEnPageMesures(PartitionHandle, const void*, Handle, int32_t, int32_t, int16_t, int32_t) {}
void DefautMetriquesPortees(PartitionHandle) {}
// Least form of a model without its drawing: every accidental 8 points wide.
float DefautLargeurAlteration(int32_t) { return 8.0f; }
void DefautPageVue(DocumentPartition*, int32_t) {}
float DefautEchelleDocument(DocumentPartition*) { return 1.0f; }
// Reports the requested factor as the scale: 0.8 gives 0.8. The layout table itself is not
// touched.
float DefautEchelonneMiseEnPage(PartitionHandle, Handle, float facteur) { return facteur; }

// Each new member of ObservateursModele needs a line here: the braces start all pointers at null,
// so a forgotten one stays null in the starting table and a call through it would crash. The
// function has to remain constexpr, because the constinit table below is built from it.
constexpr ObservateursModele Defauts() {
  ObservateursModele d{};
  d.debutBlocageMaj = DefautDebutBlocageMaj;
  d.finBlocageMaj = DefautFinBlocageMaj;
  d.lectureARafraichir = DefautLectureARafraichir;
  d.grilleAccordsInvalidee = DefautGrilleAccordsInvalidee;
  d.finEditionPortees = DefautFinEditionPortees;
  d.chantPorteeModifie = DefautChantPorteeModifie;
  d.indexSymbolesChange = DefautIndexSymbolesChange;
  d.porteesRenumerotees = DefautPorteesRenumerotees;
  d.slotLibere = DefautSlotLibere;
  d.activeDocument = DefautActiveDocument;
  d.editionRefusee = DefautEditionRefusee;
  d.insereSymboleTypePortee = DefautInsereSymboleTypePortee;
  d.typePorteeChoisi = DefautTypePorteeChoisi;
  d.typesPorteesChanges = DefautTypesPorteesChanges;
  d.installeRappelsPartie = DefautInstalleRappelsPartie;
  d.installePartie = DefautInstallePartie;
  d.chargeDefPartie = DefautChargeDefPartie;
  d.libereDonneesPartie = DefautLibereDonneesPartie;
  d.partieCreee = DefautPartieCreee;
  d.opsSymbolesNotation = DefautOpsSymbolesNotation;
  d.partitionCreee = DefautPartitionCreee;
  d.nouvelleMatriceAccompagnements = DefautNouvelleMatriceAccompagnements;
  d.copieContenuPartition = DefautCopieContenuPartition;
  d.libereContenuPartition = DefautLibereContenuPartition;
  d.partitionVidee = DefautPartitionVidee;
  d.erreurInterne = DefautErreurInterne;
  d.incoherence = DefautIncoherence;
  d.listePlagesCreee = DefautListePlagesCreee;
  d.porteeCreee = DefautPorteeCreee;
  d.copieListesPortee = DefautCopieListesPortee;
  d.libereListesPortee = DefautLibereListesPortee;
  d.tempsFinPisteAudio = DefautTempsFinPisteAudio;
  d.reglagesMarqueUtilisateur = DefautReglagesMarqueUtilisateur;
  d.preferencesAppogiatures = DefautPreferencesAppogiatures;
  d.objetGraphiqueSupprime = DefautObjetGraphiqueSupprime;
  d.dessineMarqueTablature = DefautDessineMarqueTablature;
  d.dessineLigneAccords = DefautDessineLigneAccords;
  d.libereVuesFichier = DefautLibereVuesFichier;
  d.preserveObjetsPartition = DefautPreserveObjetsPartition;
  d.restaureObjetsPartition = DefautRestaureObjetsPartition;
  d.sauveAncresObjets = DefautSauveAncresObjets;
  d.restaureAncresObjets = DefautRestaureAncresObjets;
  d.derniereMesureListes = DefautDerniereMesureListes;
  d.mesuresRedessinees = DefautMesuresRedessinees;
  d.decaleNuancesTemps = DefautDecaleNuancesTemps;
  d.coupeNuancesTemps = DefautCoupeNuancesTemps;
  // A lambda without captures converts to a plain function pointer, and can do so in a constant
  // expression.
  d.convertitLignesParolesMetriques = [](PartitionHandle) {};
  d.defilementHorizontal = DefautDefilementHorizontal;
  d.defilementVertical = DefautDefilementVertical;
  d.avantRecalcul = DefautAvantRecalcul;
  d.porteeDeplacee = DefautPorteeDeplacee;
  d.lectureARelancer = DefautLectureARelancer;
  d.lectureAArreter = DefautLectureAArreter;
  d.chaineMessage = DefautChaineMessage;
  d.miseEnPagePortee = DefautMiseEnPagePortee;
  d.porteeInseree = DefautPorteeInseree;
  d.porteeRetiree = DefautPorteeRetiree;
  d.groupeRejoint = DefautGroupeRejoint;
  d.zoomVueCourante = DefautZoomVueCourante;
  d.lignesParolesACompter = DefautLignesParolesACompter;
  d.nouvellePorteeAMontrer = DefautNouvellePorteeAMontrer;
  d.cachesTempsALiberer = DefautCachesTempsALiberer;
  d.docVersVue = DefautConversionUnites;
  d.vueVersDoc = DefautConversionUnites;
  d.decalageNotesMesure = DefautDecalageNotes;
  d.decalageNotesApresEntete = DefautDecalageNotes;
  d.nombreVues = DefautNombreVues;
  d.selectionneVue = DefautVue;
  d.sauveVue = DefautVue;
  d.tableMesuresVue = DefautTableMesuresVue;
  d.hauteurMidiDegre = DefautHauteurMidiDegre;
  d.alterationsOctave = DefautAlterationsOctave;
  d.liaisonDebutObjet = DefautLiaisonDebutObjet;
  d.liaisonFin = DefautLiaisonFin;
  d.objetsSymbolesRenumerotes = DefautObjetsSymbolesRenumerotes;
  d.graveurActif = DefautGraveurActif;
  d.espacementGraveur = DefautDocument;
  d.piecesGraveur = DefautPiecesGraveur;
  d.syllabesGraveur = DefautSyllabesGraveur;
  d.passeGraveur = DefautPasseGraveur;
  d.formatPageDocument = DefautFormatPageDocument;
  d.miseEnPageMesures = DefautMiseEnPageMesures;
  d.metriquesPortees = DefautMetriquesPortees;
  d.largeurAlteration = DefautLargeurAlteration;
  d.cadresPortees = DefautDocument;
  d.pagination = DefautDocument;
  d.paginationMesures = DefautPaginationMesures;
  d.cadresPages = DefautDocument;
  d.pageVue = DefautPageVue;
  d.echelleDocument = DefautEchelleDocument;
  d.echelonneMiseEnPage = DefautEchelonneMiseEnPage;
  d.reglagesPageDocument = DefautReglagesPageDocument;
  d.valeurEvenementMesure = DefautValeurEvenementMesure;
  d.actionMesure = DefautActionMesure;
  d.actionsMesures = DefautActionsMesures;
  d.objetsPagesAPlacer = DefautObjetsPagesAPlacer;
  return d;
}

// Constant-initialised: the table is whole before any start-up code runs.
// Stays across resets: installed once by the shell.
constinit ObservateursModele gTable = Defauts();

}  // namespace

// The fallback is a fresh set of defaults, not the table in place, so installs do not add up. If a
// first table sets pagination and a second leaves it null, pagination returns to its default. A
// caller who wants to change one member must start from a copy of Observateurs().
void InstalleObservateurs(const ObservateursModele& table) {
  InstalleTableHooks(gTable, table, Defauts());
}

// Returns the live table, not a copy: a reference kept by a caller sees a later install, while a
// function pointer copied out of it does not.
const ObservateursModele& Observateurs() { return gTable; }
