// The document's views as the native file stores them: the views block, its view
// records and the view settings record that ends each staff entry of a view.
#pragma once

#include <cstdint>

#include "engine/files/DocumentFichier.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/ReglagesGraveurPartition.h"
#include "engine/score/VueRecord.h"
#include "toolkit/core/IxelTypes.h"


// A title of the view settings record and the value its conversion check is given.
struct TexteReglagesVue {
  char text[257];
  int16_t x, y;
  TextStyleRecord style;
  int16_t conversion;
};

// View settings record: the fields in their stored order.
struct ReglagesVue {
  int16_t valeurs1[2];
  int32_t valeur1;            // stored 16-bit
  char nom[256];
  TextStyleRecord styles[3];
  uint8_t octet1;
  int16_t valeur2;
  uint8_t octets2[3];
  int16_t valeur3;
  char etiquette[33];
  int16_t valeurEtiquette;    // -2 once read
  TexteReglagesVue textes[2];
  uint8_t octets3[2];
  int32_t valeur4;            // stored 16-bit
  int16_t valeur5;
  uint8_t couleurs[3];        // palette indices 1..255
  uint8_t octet4;
  int16_t valeur6;
  uint8_t octets5[3];
  uint8_t options[3];         // bits 0, 2 and 4 of their byte
  uint8_t octets6[3];
  uint8_t optionsCouleur[7];
  int32_t valeur7;            // stored as a byte, from 2400
  int16_t valeur8;
  uint8_t octets7[2];
  uint8_t octets8[16];
  int16_t valeurs9[2];
  uint8_t octets9[2];
  uint8_t optionPosee;        // bit 0 of its byte
  uint8_t optionOtee;         // cleared by bit 1 of the same byte
  uint8_t octets10[6];
  TextStyleRecord style4;
  int16_t valeurs10[4];
  uint8_t octets11[5];
  uint8_t octetsCouleur[4];   // from 39216, each with a colour in full form
  OptionCouleur couleursCompletes[4];
};

// Fine position of a view's staff entry.
struct PositionFineVue {
  int16_t a, b;
  int32_t c;
};

struct EntreeVue {
  int32_t id;                 // staff id
  Handle positions;           // PositionFineVue ('evth'), null when none
  ReglagesVue reglages;
};

constexpr int kDrapeauxVue = 11;

struct VueFichier {
  int32_t id;
  char nom[256];
  uint8_t drapeaux[kDrapeauxVue];  // DisplayTempo ... SpecificPartGroup, own titles
  Handle entrees;             // EntreeVue ('tvue'), empty when the view lists no staff
  ReglagesPageDocument page;
  int16_t nbMesures;
  Handle mesures;             // MesureRecord ('telt'), null when none
  ReglagesGraveur graveur;
  Handle apparence;           // score appearance block as stored, null when none
  uint8_t modeConcert;
  Handle groupes;             // GroupePortees ('grou'), null when none
  TitreDocument titres[3];
};


void WriteReglagesVue(const ReglagesVue* r);
// The block written for a staff entry that has none as read: it reads back the same.
ReglagesVue ReglagesVueVide();
// False (damaged load) when a string cannot be read.
bool LitReglagesVue(ReglagesVue* r);

// The views block of the document: the id counter, the stored view index
// (doc->fichier.viewIndex, set by DebutEcritureVues), the general view's id and the views.
// Each view's staff appearance blocks and score appearance block are written back as read
// (doc->fichier.viewRecords keeps the views as read); a view without them gets empty ones.
void EcritVuesDocument(DocumentPartition* doc);
// Replaces the document's views by the block's. Files before 2368 hold none: the general
// view only. False when the block is damaged (a negative or oversized count included); the
// views read whole stay with the document.
bool LitVuesDocument(DocumentPartition* doc);
// After the whole file is read: view ids made unique, entries of missing staves dropped, the
// general view set up, and the stored index (kept within the list) made the current view in
// the page view, else the remembered one.
void EntretientVuesApresLecture(DocumentPartition* doc);
// Around a write: the general view is shown so that the document's own settings written are
// the shared ones; the view to show again afterwards.
int16_t DebutEcritureVues(DocumentPartition* doc);
void FinEcritureVues(DocumentPartition* doc, int16_t current);
// A bare list of views, as undo snapshots keep it: an i16 count (0 for null), then each view
// (staff entries without their stored appearance blocks).
void EcritListeVues(Handle views);
// A new list ('vue ') of the views read, empty for a count of 0; null when the list is damaged
// (a negative or oversized count included).
Handle LitListeVues();
// One view record as undo snapshots keep it beside their list (no stored appearance blocks).
void WriteVue(const VueRecord* view);
// Reads one such record into a new list of one view ('vue '); null when it is damaged.
Handle ReadVue();
int16_t NbVuesFichier(Handle views);
// Frees a list of view records with what each one holds.
void LibereVuesFichier(Handle views);
