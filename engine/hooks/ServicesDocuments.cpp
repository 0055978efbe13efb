/*
 * Sends the engine's document calls through one table of function pointers, gServices, which
 * starts as a copy of kDefauts. An installer replaces the members it gives, a reset copies every
 * default back, and the free functions at the end pass their arguments to the member in force.
 * Those functions test no pointer: kDefauts fills every member, and a null one given to the
 * installer keeps what is there. The default documents are real records holding one score, without
 * a window, and the default close frees them.
 */
#include "engine/hooks/ServicesDocuments.h"

#include "engine/score/AnnotationRecord.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

DocumentPartition* CreeDocumentCacheDefaut() {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  if (doc == nullptr) return nullptr;
  // Without its score the new record is useless to a caller, so only the bare record has to be
  // freed here.
  if (NouvellePartition(doc) == nullptr) {
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    return nullptr;
  }
  return doc;
}

DocumentPartition* CreeFenetreDocumentDefaut(int16_t) { return CreeDocumentCacheDefaut(); }

// Removes the scores from the last to the first, relying on each removal to lower scoreCount. The
// record itself goes last, because the scores, file fields and annotations are reached through it.
void FermeDocumentCacheDefaut(DocumentPartition* doc) {
  if (doc == nullptr) return;
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[doc->scoreCount - 1]);
  LibereChampsFichierDocument(&doc->fichier);
  LibereAnnotations(doc);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

void GetRectPageDefaut(DocumentPartition*, Rect* page, int16_t* kind) {
  // Rect runs top, left, bottom, right: 842 points high and 595 wide, a portrait page. Either
  // output may be null when the caller wants only the other.
  if (page) *page = Rect{0, 0, 842, 595};
  if (kind) *kind = 0;
}

PicHandle RendPageDefaut(DocumentPartition* doc, int16_t page, int32_t layoutEntries) {
  if (doc == nullptr || doc->currentScore == nullptr) return nullptr;
  Rect r;
  // Asked through the table, not from GetRectPageDefaut, so a page rectangle given by the shell
  // also frames this default picture. The null kind means that an installed member has to accept
  // one too.
  GetRectPageDocumentCache(doc, &r, nullptr);
  PicHandle p = OpenPicture(&r);
  if (p == nullptr) return nullptr;
  IxelDrawLogAppend("Page %d of %d staves, %d layout entries", page, (*doc->currentScore)->staffCount,
                    layoutEntries);
  ClosePicture();
  return p;
}

const ServicesDocuments kDefauts = {
    .creeDocumentCache = CreeDocumentCacheDefaut,
    .creeFenetreDocument = CreeFenetreDocumentDefaut,
    .fermeDocumentCache = FermeDocumentCacheDefaut,
    .getRectPageDocumentCache = GetRectPageDefaut,
    .rendPageDocumentCache = RendPageDefaut,
    .recalculeDocument = [](DocumentPartition*) {},
    .redessineApresEditionPortee = [](DocumentPartition*, PorteeHandle, int16_t) {},
    .libelleAnnulationEvenement = [](PorteeHandle, int32_t) {},
    .rafraichitDock = [](int16_t, int16_t) {},
    .dessineLigneAccords = [](PorteeHandle, int32_t, int32_t, int32_t) -> int32_t { return 1; },
    .regenerePorteesOrigine9 = [](PartitionHandle, int16_t) {},
    .supprimePorteesOrigine9 = [](PartitionHandle score) { SupprimePorteesParOrigine(score, 9); },
    .actualisePorteesMicrotonales = [](PartitionHandle) {},
    .rechargeObjetGraphique = [](PartitionHandle, int32_t) { return false; },
};
ServicesDocuments gServices = kDefauts;

}  // namespace

// Several installers each give some members: a null member keeps what is installed.
void InstalleServicesDocuments(const ServicesDocuments& table) { InstalleTableHooks(gServices, table, gServices); }
void ResetServicesDocuments() { gServices = kDefauts; }
// Returns a copy: changing it has no effect until it is given back to InstalleServicesDocuments.
ServicesDocuments GetServicesDocuments() { return gServices; }
TableHooks TableServicesDocuments() {
  // Hands out the addresses of the live table and of its defaults, not copies, with the size they
  // share.
  return {"ServicesDocuments", &gServices, &kDefauts, sizeof(ServicesDocuments)};
}

DocumentPartition* CreeDocumentCache() { return gServices.creeDocumentCache(); }
DocumentPartition* CreeFenetreDocument(int16_t kind) { return gServices.creeFenetreDocument(kind); }
void FermeDocumentCache(DocumentPartition* doc) { gServices.fermeDocumentCache(doc); }
void GetRectPageDocumentCache(DocumentPartition* doc, Rect* page, int16_t* kind) {
  gServices.getRectPageDocumentCache(doc, page, kind);
}
PicHandle RendPageDocumentCache(DocumentPartition* doc, int16_t page, int32_t layoutEntries) {
  return gServices.rendPageDocumentCache(doc, page, layoutEntries);
}
void RecalculeDocument(DocumentPartition* doc) { gServices.recalculeDocument(doc); }
void RedessineApresEditionPortee(DocumentPartition* doc, PorteeHandle staff, int16_t flag) {
  gServices.redessineApresEditionPortee(doc, staff, flag);
}
void LibelleAnnulationEvenement(PorteeHandle staff, int32_t n) { gServices.libelleAnnulationEvenement(staff, n); }
// Least form: no dock.
void RafraichitDock(int16_t filter, int16_t flag) { gServices.rafraichitDock(filter, flag); }
int32_t DessineLigneAccords(PorteeHandle staff, int32_t measure, int32_t index, int32_t v) {
  return gServices.dessineLigneAccords(staff, measure, index, v);
}
// Least form: no dock, nothing regenerated.
void RegenerePorteesOrigine9(PartitionHandle score, int16_t option) { gServices.regenerePorteesOrigine9(score, option); }
void SupprimePorteesOrigine9(PartitionHandle score) { gServices.supprimePorteesOrigine9(score); }
void ActualisePorteesMicrotonalesFinBlocage(PartitionHandle score) { gServices.actualisePorteesMicrotonales(score); }
bool RechargeObjetGraphique(PartitionHandle score, int32_t n) { return gServices.rechargeObjetGraphique(score, n); }
