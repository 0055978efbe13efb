/*
 * Applies new-score choices to a document, and lays an accompaniment model over an existing score.
 * The choices collect in one shared settings object, which AppliqueReglagesModele reads in a fixed
 * order: staves first, then measure count, signatures, tempo, titles and pages, with the
 * recalculation last. Growing a score repeats its closing pattern, whose length comes from
 * comparing measures and their bar actions. The accompaniment path doesn't use those settings: it
 * opens a model document, copies tempo and signature directly, and moves instruments, rhythms and
 * accompaniments through the clipboard.
 */
#include "app/prefs/ChoixModeles.h"

#include <cstring>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/Metrique.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/files/ActionsMesures.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/AjustementPages.h"
#include "engine/files/DocumentFichier.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TableMesures.h"
#include "engine/files/DescriptionModele.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/Plages.h"
#include "engine/chords/Chords.h"
#include "engine/rhythmband/BandeRythmes.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/selection/PressePapiersAccompagnements.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/Recalcul.h"
#include "app/prefs/ModelesPortees.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/scrap/IxelScrap.h"
#include <cstdio>
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Shared by the accessor, the reset and AppliqueReglagesModele. It owns the score in portees until
// that content is transferred. A zero nbMesures, mesuresParSysteme or tempo means the document
// keeps its own value.
ReglagesNouveauModele gReglages;
void ResetReglagesModele() {
  // The score must be freed before the assignment below, which overwrites the only pointer to it
  // held here.
  if (gReglages.portees != nullptr) LiberePartition(gReglages.portees);
  gReglages = ReglagesNouveauModele{};
}
[[maybe_unused]] const bool kReglagesModeleReset = RegisterStateReset(StateLayer::kUpper, ResetReglagesModele);

// The pointer leads straight into a handle's block, so fetch it again after a call that may resize
// or move the table.
MesureRecord* Mesures(PartitionHandle score) { return reinterpret_cast<MesureRecord*>(*(*score)->measureTables[0]); }

ActionMesure* Actions(PartitionHandle score) { return reinterpret_cast<ActionMesure*>(*(*score)->barActions); }

// Bar is left out of the comparison, since the callers match actions that sit on different
// measures.
bool MemesValeursAction(const ActionMesure& a, const ActionMesure& b) {
  return a.Type == b.Type && a.Action == b.Action && a.ActionParameter == b.ActionParameter &&
         a.ActionActivation == b.ActionActivation && a.TriggerType == b.TriggerType &&
         a.TriggerParameter == b.TriggerParameter && std::memcmp(a.TriggerMask, b.TriggerMask, sizeof a.TriggerMask) == 0;
}

// Measure m and measure n have the same signature block and key, and every bar action of m
// has one of the same kind and values at n.
bool MesuresSemblables(PartitionHandle score, int16_t m, int16_t n) {
  const MesureRecord* t = Mesures(score);
  if (std::memcmp(&t[m].signature, &t[n].signature, sizeof t[m].signature) != 0) return false;
  if (GetNumeroArmureConcertMesure(score, m) != GetNumeroArmureConcertMesure(score, n)) return false;
  const int32_t count = NbActions(score);
  // Matching runs one way: an extra action at n doesn't make the measures differ, and two equal
  // actions at m may match the same one at n.
  for (int32_t i = 0; i < count; ++i) {
    if (Actions(score)[i].Bar != m) continue;
    bool trouve = false;
    for (int32_t j = 0; j < count && !trouve; ++j)
      trouve = Actions(score)[j].Bar == n && MemesValeursAction(Actions(score)[i], Actions(score)[j]);
    if (!trouve) return false;
  }
  return true;
}

}  // namespace

ReglagesNouveauModele& GetReglagesNouveauModele() { return gReglages; }
void OublieReglagesModele() { ResetReglagesModele(); }

// Finds the longest p for which the last p measures repeat the p before them, or 1 when there is
// none. With 8 measures p starts at 3 and compares 2 with 5, 3 with 6 and 4 with 7. The starting
// value keeps b - 2p at 1 or more, so measure 0 never takes part.
int16_t PeriodeRepetitionModele(PartitionHandle score) {
  if (score == nullptr || (*score)->measureTables[0] == nullptr) return 1;
  const int16_t b = (*score)->measureCount;
  for (int16_t p = static_cast<int16_t>(b - b / 2 - 1); p >= 2; --p) {
    bool ok = true;
    for (int16_t m = static_cast<int16_t>(b - 2 * p); m <= b - p - 1 && ok; ++m)
      ok = MesuresSemblables(score, m, static_cast<int16_t>(m + p));
    if (ok) return p;
  }
  return 1;
}

// Brings the score to n measures, n being capped at kMaxMesuresPartition. With gardeMesures a
// longer score is left as it is and still counts as success, but a shorter one grows all the same.
bool AjusteNbMesuresModele(PartitionHandle score, int16_t n, bool gardeMesures) {
  if (score == nullptr || n <= 0 || (*score)->measureTables[0] == nullptr) return false;
  n = n > kMaxMesuresPartition ? kMaxMesuresPartition : n;
  const int16_t b = (*score)->measureCount;
  if (n == b) return true;
  if (n < b) {
    if (gardeMesures) return true;
    SupprimeMesures(score, 0, static_cast<int16_t>(b - n), true, true, SuppressionTout, true);
    return true;
  }
  // The period is measured before the count changes, because the search looks at the end of the
  // score.
  const int16_t p = PeriodeRepetitionModele(score);
  if ((*score)->measureTableCount < n) AjouteMesuresFin(score, static_cast<int16_t>(n - (*score)->measureTableCount));
  // The table size is tested again because the extension may not have reached n; the measure count
  // is still untouched at this point.
  if ((*score)->measureTableCount < n) return false;
  PoseNbMesures(score, b, n);
  for (int16_t k = 0; k < n - b; ++k) {
    // Sources stay within the last p original measures. From 8 to 13 measures with p = 3, measures
    // 8 to 12 copy 5, 6, 7, 5 and 6.
    const int16_t source = static_cast<int16_t>(b - p + k % p), cible = static_cast<int16_t>(b + k);
    MesureRecord* t = Mesures(score);
    t[cible] = t[source];
    // The copy shows its time signature only where it changes, and takes no forced number.
    t[cible].IsDisplayedTimeSignature =
        std::memcmp(&t[cible].signature, &t[cible - 1].signature, sizeof t[cible].signature) != 0 ? 1 : 0;
    t[cible].ForcedNumbering = 0;
    // The count is taken before anything is appended, so the loop doesn't visit the actions it
    // adds. The action block is looked up anew at each access, as adding an entry may move it.
    const int32_t count = NbActions(score);
    for (int32_t i = 0; i < count; ++i) {
      if (Actions(score)[i].Bar != source) continue;
      const int32_t j = AjouteActionMesure(score);
      if (j < 0) return false;
      Actions(score)[j] = Actions(score)[i];
      Actions(score)[j].Bar = cible;
    }
  }
  MajDerniereMesure(score);
  RenumeroteMesures(score);
  return true;
}

// Writes the index of the first instrument in service that isn't batterie into the notation
// staves. Without such an instrument the staves keep their value.
void PoseInstrumentAccordsModele(PartitionHandle score) {
  if (score == nullptr || (*score)->instruments == nullptr) return;
  int16_t premier = -1;
  for (int16_t i = 0; i < (*score)->instrumentCount && premier < 0; ++i)
    if ((*score)->instruments[i].enService && !(*score)->instruments[i].batterie) premier = i;
  if (premier < 0) return;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle p = (*score)->staves[k];
    if (p != nullptr && (*p)->kind == TypePorteeNotation) (*p)->fichier.ParamAccords5 = premier;
  }
}

// Paper format and page setup are independent choices; the layout is invalidated once if either
// was made.
void AppliquePagesModele(DocumentPartition* doc, const ReglagesNouveauModele& r) {
  if (doc == nullptr) return;
  ChampsFichierDocument& f = doc->fichier;
  if (r.formatChoisi) {
    f.PaperMode = r.format.paperMode;
    f.paper[0] = r.format.paper[0];
    f.paper[1] = r.format.paper[1];
    f.IsKeepFirstPageAside = r.format.keepFirstPageAside;
    f.IsRelatePageTwoByTwo = r.format.relatePageTwoByTwo;
  }
  if (r.miseEnPageChoisie) SetPageSetupDocument(doc, 0, &r.miseEnPage);
  if (r.formatChoisi || r.miseEnPageChoisie) InvalideMiseEnPage(doc);
}

// A failed measure adjustment doesn't stop the later steps; it only shows in the result. With keep
// the settings survive for another call, except the staves, which are used up by the first.
bool AppliqueReglagesModele(DocumentPartition* doc, bool keep) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  // The staves edited in the chooser replace the model's content, their instruments named
  // after their sounds.
  const bool portees = gReglages.portees != nullptr;
  if (portees) {
    LibereContenuPartition(score, ContenuTout);
    TransfereContenuPartition(gReglages.portees, score, ContenuTout);
    (*score)->document = doc;
    // The content now belongs to the document's score, so only the emptied holder is freed.
    // Clearing the pointer keeps a later reset from freeing it twice.
    LiberePartition(gReglages.portees);
    gReglages.portees = nullptr;
  }
  DescriptionModele d{};
  // Read after the staves are replaced, so the marks describe the content that stays.
  // Accompaniments or rhythms then block shortening and the signature change: 4 measures asked of
  // an 8-measure model leaves 8.
  MarquesContenuModele(doc, &d);
  const bool motifs = d.accompagnements || d.rythmes;
  bool ok = true;
  if (gReglages.nbMesures > 0) ok = AjusteNbMesuresModele(score, gReglages.nbMesures, motifs);
  if (gReglages.mesuresParSysteme != 0) FixeMesuresParSysteme(score, gReglages.mesuresParSysteme, false);
  // The first measure's entry keeps drawing its clef, key and time signature.
  if (gReglages.armureChoisie) SetArmurePartition(score, &gReglages.armure, ReglageClef | ReglageArmure | ReglageSignature);
  if (gReglages.signatureChoisie && !motifs) {
    // Every measure that shows its own signature takes the chosen one; the others follow.
    for (int16_t m = static_cast<int16_t>((*score)->measureCount - 1); m > 0; --m)
      if (Mesures(score)[m].IsDisplayedTimeSignature) ChangeSignatureMesure(score, m, &gReglages.signature, 0, false);
    AppliqueSignaturePartition(score, &gReglages.signature);
  }
  // The base tempo, the tempo marks following it.
  if (gReglages.tempo > 0 && gReglages.tempo != (*score)->tempo) {
    // The old tempo is saved before the overwrite because the marks are adjusted relative to it.
    const float ancien = static_cast<float>((*score)->tempo);
    (*score)->tempo = gReglages.tempo;
    AjusteMarquesTempo(score, ancien);
    TempoPartitionModifie(score);
  }
  if (gReglages.titresChoisis)
    for (int k = 0; k < 3; ++k) doc->fichier.titles[k] = gReglages.titres[k];
  AppliquePagesModele(doc, gReglages);
  if (portees) RenommeInstrumentsSons(score);
  PoseInstrumentAccordsModele(score);
  if (!keep) OublieReglagesModele();
  RecalculeDocument(doc);
  return ok;
}

// Overlays the model's tempo, first signature, instruments, rhythms and accompaniments on the
// score. When the model can't be loaded or has no measures, it warns and returns false with the
// score unchanged.
bool AppliqueModeleAccompagnement(const char* path, PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return false;
  DocumentPartition* doc = path != nullptr && FileExists(path) ? ChargeModeleCache(path) : nullptr;
  PartitionHandle modele = doc != nullptr ? doc->currentScore : nullptr;
  if (modele == nullptr || (*modele)->measureCount <= 0) {
    if (doc != nullptr) FermeModeleCache(doc);
    char texte[1200];
    std::snprintf(texte, sizeof texte, "Le modele '%s' est introuvable.", path != nullptr ? path : "");
    Avertissement(nullptr, 0, texte);
    return false;
  }
  // The tempo and the first time signature over the whole score.
  if ((*modele)->tempo > 0 && (*modele)->tempo != (*score)->tempo) {
    const float ancien = static_cast<float>((*score)->tempo);
    (*score)->tempo = (*modele)->tempo;
    AjusteMarquesTempo(score, ancien);
    TempoPartitionModifie(score);
  }
  // Copied by value, so it doesn't depend on the model's table while the score's measures are
  // being changed.
  const SignatureMesure signature = Mesures(modele)[0].signature;
  for (int16_t m = static_cast<int16_t>((*score)->measureCount - 1); m > 0; --m)
    if (Mesures(score)[m].IsDisplayedTimeSignature) ChangeSignatureMesure(score, m, &signature, 0, false);
  AppliqueSignaturePartition(score, &signature);
  // The model's instruments, rhythm patterns and accompaniments through the clipboard, pasted
  // over every measure, the score's rhythm patterns cleared first.
  const int32_t finModele = (*modele)->measureCount - 1, fin = (*score)->measureCount - 1;
  // The clipboard is emptied first so that the pastes below find only this model's data; whatever
  // the user had copied is lost.
  ZeroScrap();
  CopieInstrumentsPressePapiers(modele);
  const bool rythmes = CopieRythmesPressePapiers(modele, 0, finModele);
  CopieAccompagnements(modele, 0, finModele);
  // Done even when the model has no rhythms, in which case the score ends up without its former
  // ones.
  if ((*score)->rangeList1 != nullptr) EffaceIntervallePlages((*score)->rangeList1, 0, fin);
  LibereMotifsPartition(score);
  if (rythmes && fin >= 0) {
    // The range list is created only when there are rhythms to paste into it.
    if ((*score)->rangeList1 == nullptr) (*score)->rangeList1 = CreeBandeRythmes();
    ColleRythmesPressePapiers(score, 0, fin, false);
  }
  if (fin >= 0) ColleAccompagnements(score, 0, fin, false);
  PurgeInstruments(score, nullptr);
  // Closed only after the last read of modele, which belongs to this document; the failure path
  // above closes it separately.
  FermeModeleCache(doc);
  InvalideCalculsPartition(score, RecalculTemps | RecalculHorizontal);
  return true;
}
