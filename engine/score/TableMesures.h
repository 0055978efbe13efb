// Measure table upkeep: appending, inserting and removing measures in every
// view of the document, bar numbering, per-measure widths, margins and
// numbering flags, the number of measures and its consistency check.
#pragma once

#include <cstdint>

#include "engine/score/MesureRecord.h"
#include "engine/score/PorteeOps.h"

// Most measures a score may hold.
constexpr int16_t kMaxMesuresPartition = 7999;

// Table growth and shrinkage.
// Appends n entries to the score's current table; 0 when the handle cannot grow.
int16_t AjouteEntreesTableMesures(PartitionHandle score, int16_t n);
// Appends n measures in every view, renumbering each; returns 1.
int16_t AjouteMesuresFin(PartitionHandle score, int16_t n);
// 0 for n <= 0, else AjouteMesuresFin.
int16_t AgranditTableMesures(PartitionHandle score, int16_t n);
// Inserts n measures at a in every view; with `avecSignature` they take `signature`.
void InsereEntreesMesures(PartitionHandle score, int16_t a, int16_t n, bool avecSignature,
                          const SignatureMesure* signature);
// The insertion in the current view's table only.
void InsereEntreesTableVue(PartitionHandle score, int16_t a, int16_t n, bool avecSignature,
                           const SignatureMesure* signature);
// Removes n measures from a in every view (one measure always stays).
void SupprimeEntreesMesures(PartitionHandle score, int16_t a, int16_t n);
// The same removal on the score's own table only; returns the next running number.
int16_t SupprimeEntreesTable(PartitionHandle score, int16_t a, int16_t n);

// Counts and checks.
// Raises the number of measures to what the content needs.
void AjusteNbMesures(PartitionHandle score, bool recalcul);
// Sets the measure count (ancien: the count before) and marks the layout, rulers and
// scrolling for update.
void PoseNbMesures(PartitionHandle score, int32_t ancien, int32_t cible);
// Measures beyond the limit that the content needs, 0 when it fits.
int16_t GetNbMesuresEnExces(PartitionHandle score);
// Reports through Collapse when the counts of the table and the views disagree.
void CheckNbMesures(PartitionHandle score);
void SuspendVerifMesures();
void ReprendVerifMesures();

// Numbering.
// Assigns the shown bar numbers; returns the next running number.
int16_t RenumeroteMesures(PartitionHandle score);
void SetMesureNonComptee(PartitionHandle score, int16_t n, uint8_t v);
void SetMesureGardeNumero(PartitionHandle score, int16_t n, uint8_t v);
void SetMesureNumeroCache(PartitionHandle score, int16_t n, uint8_t v);
void SetMesureNotesNonCoupees(PartitionHandle score, int16_t n, uint8_t v);
void SetAfficheSignatureMesure(PartitionHandle score, int16_t n, uint8_t v);

// Widths and margins (view units where a position is given).
// Scale clamped to 20..8000; the entry, null when n is outside the table.
MesureRecord* SetLargeurMesure(PartitionHandle score, int16_t n, int16_t w);
void SetLargeurMesureBrute(PartitionHandle score, int16_t n, int16_t w);
int16_t ChangeLargeurMesure(PartitionHandle score, int16_t n, int16_t w);
void SetEspaceFinMesure(PartitionHandle score, int16_t n, int16_t v);
void SetDecalageNotesMesure(PartitionHandle score, int16_t n, int16_t x);
void RetablitMargesMesures(PartitionHandle score, int16_t a, int16_t n);
void RetablitLargeursMesures(PartitionHandle score);

// Readers.
int16_t GetLargeurMesureStockee(PartitionHandle score, int16_t n);
int16_t GetChampMesure(PartitionHandle score, int16_t n);
// The shown bar number (0 for an uncounted or hidden number); n + 1 outside the table.
int16_t GetNumeroAfficheMesure(PartitionHandle score, int32_t n);
int16_t GetEspaceFinMesureStocke(PartitionHandle score, int16_t n);
void GetSignatureInitiale(PartitionHandle score, SignatureMesure* out);
int32_t GetDureePremiereMesure(PartitionHandle score);
// True when measure 0 is a pickup of measure 1's shown signature.
bool EstMesureLevee(PartitionHandle score);
