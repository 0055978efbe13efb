// An auxiliary score file played in a hidden document of its own, and closed again.
#pragma once

struct DocumentPartition;

// Called before an auxiliary score is played; does nothing.
void PrepareSonAuxiliaire();
// Closes the auxiliary document there is, the play going on stopped, then loads the file into
// a new hidden document and plays it. The preferences are kept as they were before the call
// on every path. False (the document closed) when the file cannot be loaded or play refuses.
bool JoueFichierAuxiliaire(const char* path);
// Stops the auxiliary document's play when it plays, and closes it.
void FermeDocumentAuxiliaire();
// The hidden document that plays an auxiliary file, null none.
DocumentPartition* GetDocumentAuxiliaire();
