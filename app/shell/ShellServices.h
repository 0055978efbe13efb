// Application-shell services: jump targets, alerts and confirmations, the dock, undo
// steps, chord lines and the generated staves of origin 9.
#pragma once

#include <cstdint>
#include "engine/score/PorteeOps.h"
#include "engine/score/Portee.h"

// The application-wide display-option block, copied into every new staff.
extern OptionsAffichage gOptionsAffichage;

bool DupliqueCiblesSaut(PartitionHandle src, PartitionHandle dst);
void LibereCiblesSaut(PartitionHandle score);
void DetacheCiblesSaut(PartitionHandle score);

// Alert id shown with one text; the item hit.
int16_t AlerteRessource(int16_t alertId, const char* text);
bool ConfirmeMessage(int16_t message);
bool ConfirmeMessageFenetreDevant(int16_t message);
void RafraichitDock(int16_t filter, int16_t flag);
void RememberUndoStep(DocumentPartition* doc, uint32_t scope, int16_t label, int16_t flag);
int32_t DessineLigneAccords(PorteeHandle staff, int32_t x, int32_t y, int32_t width);
void SupprimePorteesOrigine9(PartitionHandle score);
void RegenerePorteesOrigine9(PartitionHandle score, int16_t option);

// Labels the undo step just recorded after event n of the staff.
void LibelleAnnulationEvenement(PorteeHandle staff, int32_t n);
// Invalidates the staff's drawing after an edit and redraws.
void RedessineApresEditionPortee(DocumentPartition* doc, PorteeHandle staff, int16_t flag);
// Makes the document's window current (null clears the current document).
void ActiveDocument(DocumentPartition* doc, PorteeHandle staff);

// Answer of the next confirmations (true until set; setting it forgets the last message
// asked), and the last message asked.
void SetReponseConfirmation(bool answer);
int16_t GetDernierMessageConfirme();
void UndoLastStep(DocumentPartition* doc, int16_t flag);
void RememberUndoStepForPart(PorteeHandle staff, int16_t label);
// Recomputes the document's layout.
void RecalculeDocument(DocumentPartition* doc);
// Alert with message string n.
void MessageStr(int16_t n);

