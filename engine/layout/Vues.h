// Named views of a document: the view list, the staff entries that say which staves a view
// shows, saving the current state into a view and switching views, the views menu and the
// titles that name the current view; which texts and objects a view shows.
// A negative view index means the general view (the record embedded in the document).
#pragma once

#include <cstdint>

#include "engine/score/Portee.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/VueRecord.h"
#include "toolkit/core/IxelTypes.h"

// The appearance settings of a staff that a view keeps for it.
struct ApparencePortee {
  char name[256];
  char shortName[256];
  StyleTexte textStyles[2];
  OptionsAffichage displayOptions;
  ReglagesNumerotationMesures barNumbering;
};

// One staff a view shows (the head of its multi-staff group).
struct EntreePorteeVue {
  int32_t staffId;
  Handle finePositions;       // copy of the staff's fine positions ('apdv'), null when none
  ApparencePortee appearance;
};

// ---- Identity and lookup
int16_t GetCurrentViewIndex(DocumentPartition* doc);
// Number of views; 0 without list or document.
int16_t CountViews(DocumentPartition* doc);
int16_t NbVuesListe(Handle list);
// View n, or the general view for a negative or unknown n and without list; null without document.
VueRecord* GetViewRecord(DocumentPartition* doc, int16_t n);
VueRecord* GetVueCourante(DocumentPartition* doc);
// 0 while the index is negative; the general view's id without list.
int32_t GetIdVueCourante(DocumentPartition* doc);
// -1 for id -1 and for the general view's id; -2 without document, list or views, or when no
// view has the id; else the index of the first view with the id.
int16_t GetIndexVueParId(DocumentPartition* doc, int32_t id);
bool IsVueCouranteParId(DocumentPartition* doc, int32_t id);
// Views whose id repeats an earlier one's (or the general view's) get new ids after the
// highest; the highest id given.
int32_t RenumeroteIdsVues(DocumentPartition* doc);
PorteeHandle TrouvePorteeParId(DocumentPartition* doc, int32_t id);

// ---- Names and choice (texts in UTF-8, `size` bytes at most)
void GetNomVueStandard(int16_t n, char* out, int32_t size);
// Ids 0, -1, -2, -3: entries 1 to 4 of list 1114; another id the name of its view, "???"
// when no view has it.
void GetNomVue(DocumentPartition* doc, int32_t id, char* out, int32_t size);
// The view popup's menu id.
constexpr int16_t kMenuChoixVue = 1115;
// Pops up the four standard names and the view names at the mouse; the chosen id, or
// `currentId` when nothing is chosen.
int32_t ChoisitVueMenu(DocumentPartition* doc, int32_t currentId);

// ---- Lists and records
void LibereContenuVue(VueRecord* v);
void LibereContenuVueIndex(DocumentPartition* doc, int16_t n);
void SupprimeVueListe(Handle list, int16_t n);
// Also deletes the texts and graphic objects that only that view shows.
void SupprimeVue(DocumentPartition* doc, int16_t n);
// The texts and graphic objects that only the view of that id shows (none for id 0).
void SupprimeContenuVue(DocumentPartition* doc, int32_t id);
void LibereListeVues(Handle list);
// The list goes, the current view becomes -2.
void LibereVuesDocument(DocumentPartition* doc);
// A record just copied byte for byte gets copies of its blocks (null where memory ran out).
void DupliqueContenuVue(VueRecord* v);
// A deep copy; an empty list for null; null when memory runs out.
Handle CopieListeVues(Handle list);
Handle DupliqueListeVues(DocumentPartition* doc);

// ---- Staff entries
int16_t NbEntreesPorteesVue(const VueRecord* v);
int16_t NbEntreesPorteesVueIndex(DocumentPartition* doc, int16_t n);
void AjouteEntreePorteeVue(DocumentPartition* doc, int16_t n, PorteeHandle staff);
void TrieEntreesPorteesVue(DocumentPartition* doc, int16_t n);
// True when entry i was the last one.
bool SupprimeEntreePorteeVue(VueRecord* v, int16_t i);
bool SupprimeEntreePorteeVueIndex(DocumentPartition* doc, int16_t n, int16_t i);
void LibereEntreesPorteesVue(VueRecord* v);
// Index of the entry of the staff's group head in view n, -1 when none; for the general view
// without entries in a document without views, the staff's index when it is shown.
int16_t TrouveEntreePorteeVue(DocumentPartition* doc, int16_t n, PorteeHandle staff);
// The same in the current view, for a part given by one of its staves.
int16_t TrouveEntreePartieVue(DocumentPartition* doc, PorteeHandle part);
bool IsPartieDansVue(DocumentPartition* doc, PorteeHandle part);
// Shows and hides the current score's staves by view n's entries.
void AppliqueEntreesPorteesVue(DocumentPartition* doc, int16_t n);
// View n's entries become those of the group heads shown now.
void ConstruitEntreesPorteesVue(DocumentPartition* doc, int16_t n);
// A staff added to the score: the current view's entries are rebuilt and, when another view
// than the general one is current, the general view gets an entry for the staff too. The
// current view, null without a document.
VueRecord* AjoutePorteeVueDefaut(PartitionHandle score, PorteeHandle staff);
// Removes the staff's entry from the general view and every view; true when a view was left
// without staves.
bool RetirePorteeDesVues(PartitionHandle score, int16_t index);
void PurgeEntreesPorteesVues(DocumentPartition* doc);
// Deletes every view left without staves.
void SupprimeVuesSansPortee(DocumentPartition* doc);
bool ExisteVueSansPortee(DocumentPartition* doc);
// View n's entries follow the staves shown now, when it has a staff list.
void RecalculeVueCourante(DocumentPartition* doc, int16_t n);

// ---- State transfer
// The appearance settings a view keeps, taken from and given back to the score and a staff.
void SauveApparence(PartitionHandle score, ApparencePartition* a);
void RestaureApparence(PartitionHandle score, const ApparencePartition* a);
void SauveApparencePortee(PorteeHandle staff, ApparencePortee* a);
void RestaureApparencePortee(PorteeHandle staff, const ApparencePortee* a);
// Stores the current state into view n.
void SauveVue(DocumentPartition* doc, int16_t n);
// Makes view n current (past the last view: the general view); refresh redraws the document.
void OnViewChange(DocumentPartition* doc, int16_t n, int16_t refresh);
// A new view of the current state, without staff list; its index. The current view stays.
int16_t NouvelleVue(DocumentPartition* doc);
void InitVueGenerale(DocumentPartition* doc);
void SauveTableMesuresVue(DocumentPartition* doc, int16_t n);
void RestaureTableMesuresVue(DocumentPartition* doc, int16_t n);
void LibereTableMesuresVue(VueRecord* v);
// Every view not current gets as many bar records as the score, with the score's musical part.
void SynchroniseTablesMesuresVues(DocumentPartition* doc);
void LibereGroupesVue(VueRecord* v);
void SauveGroupesVue(DocumentPartition* doc, int16_t n);
void RestaureGroupesVue(DocumentPartition* doc, int16_t n);
// The staves groups of every view after a staff was deleted, inserted or moved.
void VuesPorteeSupprimee(DocumentPartition* doc, int16_t index);
void VuesPorteeInseree(DocumentPartition* doc, int16_t index);
void VuesPorteeDeplacee(DocumentPartition* doc, int16_t from, int16_t to);

// ---- Menu and titles
// Menu 1012: the view names from item 7 on, the current one marked.
void MajMenuVues(DocumentPartition* doc);
void CommandeMenuVues(DocumentPartition* doc, int16_t item);
// Message 590 with the current view's name, when a view keeping category k (0 to 7, above 7
// any view) is current; false otherwise.
bool TitreDialogueVue(DocumentPartition* doc, int16_t category, char* out, int32_t size);
// The same text appended to the title (`size` bytes).
void TitreAvecNomVue(char* title, int32_t size, DocumentPartition* doc, int16_t category);
// The same text as the label of the document's latest undo step.
void NommeAnnulationAvecVue(DocumentPartition* doc, int16_t category);
bool ShouldRedrawView(DocumentPartition* doc, PorteeHandle staff);

// ---- View-dependent content
// Whether an object of that view id shows in the current view: text blocks (of `staff`) and
// graphic objects read -2 differently.
bool IsIdVueVisible(DocumentPartition* doc, PorteeHandle staff, int32_t viewId, bool textBlock);
// On the view's first staff: the tempo marks, dynamics and texts of the staves the current view
// hides; 1.
int32_t DessineObjetsPorteesCachees(PorteeHandle staff, const Rect* window, int32_t xOrigin, int32_t first,
                                    int32_t last);

