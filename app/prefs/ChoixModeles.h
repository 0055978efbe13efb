// The score model chooser: the models of the install folder's "Models/" listed by their titles
// in the interface language, the first page of the selected one, and its path on OK.
#pragma once

#include <cstdint>

struct DocumentPartition;

struct EntreeNavigateur;

constexpr int16_t kDialogueNouveauModele = 1056;

// The browser's filter: the extensions "mus", "vor" and "mu3"; the title from the file's
// description (else the file name without extension); a model marked "$M" only when choosing
// for a new score; files named "LastDefinedModel..." but the last-defined model left out.
bool FiltreModele(const char* fileName, EntreeNavigateur* entry, char* title);
// Which chooser the filter serves (a new score, or a model for an existing score).
void SetChoixModeleNouvellePartition(bool newScore);

// Dialog 1056: true with the chosen model's full path (1024 bytes).
bool DialogueNouveauModele(char* path, bool newScore);

struct DescriptionModele;
// The marks of what the document holds: notes ("$N"), drums or rules ("$B"), accompaniment
// ("$A") and rhythm-pattern ("$R") ranges.
void MarquesContenuModele(DocumentPartition* doc, DescriptionModele* d);
// Dialog 1112 on the document's model description (its remarks text), before a save as a
// model; on OK the description is written back. False when cancelled, or when a document
// without a description is not confirmed as a model (message 397).
bool DialogueDescriptionModele(DocumentPartition* doc);
