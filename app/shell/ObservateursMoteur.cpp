/*
 * Connects the score model to the engine: the model calls through a table of function pointers,
 * and RemplitObservateursMoteur fills in the entries that drawing, layout, playback and the staff
 * types answer. Some entries are engine functions as they stand; the others go through the small
 * dispatchers here, which pick the function by staff kind or part kind. Nothing here keeps state,
 * so filling a table twice gives the same result.
 */
#include "app/shell/ObservateursMoteur.h"

#include "engine/chords/Chords.h"
#include "engine/drawing/CadresPortees.h"
#include "engine/instruments/Instruments.h"
#include "engine/layout/PageLayout.h"
#include "engine/playback/BlocageMaj.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/Batterie.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tools/PianoRoll.h"
#include "toolkit/sound/IxelBeep.h"

namespace {

int32_t InsereSymboleTypePortee(PorteeHandle staff, const EvenementRecord* rec, int32_t temps,
                                int32_t option) {
  // Only drum staves have an insertion of their own, which takes no option; staves of other kinds
  // go through the piano roll's insertion.
  if ((*staff)->kind == TypePorteeBatterie) return AjouteEvenementBatterie(staff, rec, temps);
  return InsereSymbolePianoRoll(staff, rec, temps, option);
}

void TypePorteeChoisi(PorteeHandle staff, int32_t kind) {
  switch (kind) {
    case TypePorteeNotation: InstalleOpsNotation(staff); break;
    case TypePorteeBatterie: InstalleOpsBatterie(staff); break;
    case TypePorteeType3: InstalleOpsType3(staff); break;
    case TypePorteeTempo: InstalleOpsTempo(staff); break;
    case TypePorteeTablature: InstalleOpsTablature(staff); break;
    case TypePorteeSansArmure: InstalleOpsSansArmure(staff); break;
    case TypePorteePlainChant: InstalleOpsPlainChant(staff); break;
    case TypePorteeAudio: InitPorteeAudio(staff, 0, 0); break;
    case TypePorteePianoRoll: InstalleOpsPianoRoll(staff); break;
    // An unlisted kind installs nothing, so the staff keeps the operations it already had.
    default: break;
  }
}

// An unknown part kind gets no callbacks here, whereas InstallePartie below treats it as a guitar.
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

void ChargeDefPartie(TablatureRecord** record, int32_t kind) {
  // The kinds are compared as ranges: from PartieAccordeon up is accordion, below PartieHarmonica
  // is guitar and what lies between is harmonica. LibereDonneesPartie must keep the same ranges,
  // so that a definition is released by the family that loaded it.
  if (kind >= PartieAccordeon)
    ChargeDefAccordeon(record);
  else if (kind < PartieHarmonica)
    ChargeDefGuitare(record);
  else
    ChargeDefHarmonica(record);
}

void LibereDonneesPartie(TablatureRecord** record, int32_t kind) {
  if (kind >= PartieAccordeon)
    LibereDonneesAccordeon(record);
  else if (kind < PartieHarmonica)
    LibereDonneesGuitare(record);
  else
    LibereDonneesHarmonica(record);
}

void PartieCreee(PorteeHandle staff) {
  SetMargePortee(staff, static_cast<int16_t>(DocToScreen(16) + (*staff)->baseLine));
}

void OpsSymbolesNotation(PorteeHandle staff) {
  // A reference into the staff's record: just these three operations are replaced and the rest of
  // the table stays.
  PorteeOps& ops = (*staff)->ops;
  ops.positionEcran = PositionVerticaleSymbole;
  ops.positionPoints = PositionVerticaleSymbole2;
  ops.rectSymbole = CalculeRectSymbolePortee;
}

}  // namespace

void RemplitObservateursMoteur(ObservateursModele* table) {
  // Members not named below keep the value the caller gave them.
  ObservateursModele& t = *table;
  t.debutBlocageMaj = DebutBlocageMaj;
  t.finBlocageMaj = FinBlocageMaj;
  t.lectureARafraichir = RafraichitLecture;
  t.grilleAccordsInvalidee = InvalideGrilleAccords;
  t.finEditionPortees = FinEditionPortees;
  t.slotLibere = SupprimeGraphiquesEvenement;
  t.editionRefusee = [] { SysBeep(1); };
  t.insereSymboleTypePortee = InsereSymboleTypePortee;
  t.typePorteeChoisi = TypePorteeChoisi;
  t.installeRappelsPartie = InstalleRappelsPartie;
  t.installePartie = InstallePartie;
  t.chargeDefPartie = ChargeDefPartie;
  t.libereDonneesPartie = LibereDonneesPartie;
  t.partieCreee = PartieCreee;
  t.opsSymbolesNotation = OpsSymbolesNotation;
}
