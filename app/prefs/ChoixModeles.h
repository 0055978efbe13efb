// The score model chooser: the models of the install folder's "Models/" listed by their titles
// in the interface language, the first page of the selected one, and its path on OK.
#pragma once

#include <cstdint>
#include <string>

#include "engine/score/Armure.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/ReglagesPage.h"
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct PartitionRecord;
typedef PartitionRecord** PartitionHandle;

struct EntreeNavigateur;

constexpr int16_t kDialogueNouveauModele = 1056;

// The browser's filter: the extensions "mus", "vor" and "mu3"; the title from the file's
// description (else the file name without extension); a model marked "$M" only when choosing
// for a new score; files named "LastDefinedModel..." but the last-defined model left out.
bool FiltreModele(const char* fileName, EntreeNavigateur* entry, char* title);
// Which chooser the filter serves (a new score, or a model for an existing score).
void SetChoixModeleNouvellePartition(bool newScore);

// Dialog 1056: true with the chosen model's full path (1024 bytes).
// The model read into a hidden document for the chooser's preview, laid out as the score made
// from it will be, its description (given in `description` when not null) taken out of its
// remarks; null when the file does not read.
DocumentPartition* ChargeApercuModele(const char* path, std::string* description);
bool DialogueNouveauModele(char* path, bool newScore);

struct DescriptionModele;
// The marks of what the document holds: notes ("$N"), drums or rules ("$B"), accompaniment
// ("$A") and rhythm-pattern ("$R") ranges.
void MarquesContenuModele(DocumentPartition* doc, DescriptionModele* d);
// Dialog 1112 on the document's model description (its remarks text), before a save as a
// model; on OK the description is written back. False when cancelled, or when a document
// without a description is not confirmed as a model (message 397).
bool DialogueDescriptionModele(DocumentPartition* doc);

// A document's page format (the page format dialog's fields).
struct FormatPageModele {
  uint8_t paperMode = 0;
  Rect paper[2]{};
  uint8_t keepFirstPageAside = 0, relatePageTwoByTwo = 0;
};

// The new-score settings the chooser keeps for the score made from the chosen model.
struct ReglagesNouveauModele {
  int16_t nbMesures = 0;          // 0: the model's count
  int16_t mesuresParSysteme = 0;  // 0: the model's layout, -1: free
  bool armureChoisie = false;     // the key for the whole score
  ArmureRecord armure{};
  bool signatureChoisie = false;  // the time signature of every measure (not for pattern models)
  SignatureMesure signature{};
  int16_t tempo = 0;              // 0: the model's base tempo
  bool titresChoisis = false;     // the title, composer and remarks texts with their styles
  TitreDocument titres[3]{};
  PartitionHandle portees = nullptr;  // the staves edited in the chooser (a copy of the preview's score)
  bool formatChoisi = false;      // the page format
  FormatPageModele format{};
  bool miseEnPageChoisie = false;  // the main page setup
  PageSetup miseEnPage{};
};
ReglagesNouveauModele& GetReglagesNouveauModele();
// The page format and the main page setup of the settings, those chosen, into the document.
void AppliquePagesModele(DocumentPartition* doc, const ReglagesNouveauModele& settings);
void OublieReglagesModele();

// The repeat period of a model's last measures: the largest P from b - b/2 - 1 down to 2 for
// which measures b - 2P .. b - P - 1 match the P measures after them (signature block, key,
// bar actions); else 1.
int16_t PeriodeRepetitionModele(PartitionHandle score);
// Brings the score to n measures: the new ones copy the measures (and bar actions) of the last
// period in turn; fewer measures are deleted from the first, unless keepMeasures. False when
// the measures could not be added.
bool AjusteNbMesuresModele(PartitionHandle score, int16_t n, bool keepMeasures);
// The first used instrument that is no drum becomes the chord instrument of every ordinary staff.
void PoseInstrumentAccordsModele(PartitionHandle score);
// A score just read from the chosen model gets the kept settings (the staves edited in the
// chooser first, replacing the model's content; measure count, measures per
// system; none for a model with accompaniments or rhythm patterns as to deleting measures)
// and its chord instrument; the settings are then forgotten unless kept.
bool AppliqueReglagesModele(DocumentPartition* doc, bool keep = false);
// A model's accompaniment on an existing score: its tempo, its first time signature over every
// measure, and its instruments, rhythm patterns and accompaniments pasted over every measure through the clipboard (the score's rhythm
// patterns cleared first); unused instruments purged. A missing model is reported ("Le modele
// '%s' est introuvable.") and false, the score unchanged.
bool AppliqueModeleAccompagnement(const char* path, PartitionHandle score);
