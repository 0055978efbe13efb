// What the engine asks of the application's documents and windows: hidden documents for
// previews and printing, redrawing and recomputing after an edit, the undo labels, the
// dock. Until the shell gives them, the defaults keep documents without windows and do
// nothing on screen.
#pragma once

#include <cstdint>

#include "engine/hooks/HookTables.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelPictures.h"

struct ServicesDocuments {
  // A hidden document with one empty score, or null.
  DocumentPartition* (*creeDocumentCache)();
  // A document window of the kind (hidden until shown), or null. Default: a hidden document.
  DocumentPartition* (*creeFenetreDocument)(int16_t kind);
  // Closes and frees a hidden document.
  void (*fermeDocumentCache)(DocumentPartition* doc);
  // The page rectangle and the page kind of the document. Default: an A4 page at 72 dpi.
  void (*getRectPageDocumentCache)(DocumentPartition* doc, Rect* page, int16_t* kind);
  // Page n of the current score as a picture of the page's frame, or null. Default: an
  // empty recorded picture.
  PicHandle (*rendPageDocumentCache)(DocumentPartition* doc, int16_t page, int32_t layoutEntries);
  // Recomputes the document's layout. Default: nothing.
  void (*recalculeDocument)(DocumentPartition* doc);
  // Invalidates the staff's drawing after an edit and redraws. Default: nothing.
  void (*redessineApresEditionPortee)(DocumentPartition* doc, PorteeHandle staff, int16_t flag);
  // Labels the undo step just recorded after event n of the staff. Default: nothing.
  void (*libelleAnnulationEvenement)(PorteeHandle staff, int32_t n);
  // Refreshes the dock. Default: nothing.
  void (*rafraichitDock)(int16_t filter, int16_t flag);
  // Draws the chord diagram of the chord-name line's cell (measure, index within it) at the
  // pen's x and the vertical position v; 1 when nothing was drawn. Default: 1, nothing drawn.
  int32_t (*dessineLigneAccords)(PorteeHandle staff, int32_t measure, int32_t index, int32_t v);
  // Makes the staves of origin 9 again. Default: nothing.
  void (*regenerePorteesOrigine9)(PartitionHandle score, int16_t option);
  // Takes the staves of origin 9 away. Default: SupprimePorteesParOrigine(score, 9).
  void (*supprimePorteesOrigine9)(PartitionHandle score);
  // The microtonal staves made again while the score's flag is clear. Default: nothing.
  void (*actualisePorteesMicrotonales)(PartitionHandle score);
  // Graphic object n's content read again from its related file (a picture, or a page of
  // another score); true when it was. Default: false, nothing read.
  bool (*rechargeObjetGraphique)(PartitionHandle score, int32_t n);
};

// Installs the members the table gives; the others keep what is installed.
void InstalleServicesDocuments(const ServicesDocuments& table);
// Every member back to its default.
void ResetServicesDocuments();
// The table in force, for an installer that changes some members and keeps the others.
ServicesDocuments GetServicesDocuments();
TableHooks TableServicesDocuments();

// The engine's calls through the table.
DocumentPartition* CreeDocumentCache();
DocumentPartition* CreeFenetreDocument(int16_t kind);
void FermeDocumentCache(DocumentPartition* doc);
void GetRectPageDocumentCache(DocumentPartition* doc, Rect* page, int16_t* kind);
PicHandle RendPageDocumentCache(DocumentPartition* doc, int16_t page, int32_t layoutEntries);
void RecalculeDocument(DocumentPartition* doc);
void RedessineApresEditionPortee(DocumentPartition* doc, PorteeHandle staff, int16_t flag);
void LibelleAnnulationEvenement(PorteeHandle staff, int32_t n);
void RafraichitDock(int16_t filter, int16_t flag);
int32_t DessineLigneAccords(PorteeHandle staff, int32_t measure, int32_t index, int32_t v);
void RegenerePorteesOrigine9(PartitionHandle score, int16_t option);
void SupprimePorteesOrigine9(PartitionHandle score);
void ActualisePorteesMicrotonalesFinBlocage(PartitionHandle score);
bool RechargeObjetGraphique(PartitionHandle score, int32_t n);
