// Author protection of documents: a password lock against opening, editing, printing,
// saving, exporting the music and graphical export. The lock keeps a salted slow
// derivation of the password (never the password); files of older versions carry only
// the 32-bit password code, still accepted for them.
#pragma once

#include <cstdint>

struct DocumentPartition;

// Guards, in the order of the document's protection bytes after the protected flag.
enum : int32_t {
  GardeOuverture = 1,
  GardeEdition = 2,
  GardeImpression = 3,
  GardeSauvegarde = 4,
  GardeExport = 5,
  GardeExportGraphique = 6,
};

constexpr int32_t kLongueurMotDePasse = 31;

// The 32-bit code of old files (letters a-z count as A-Z).
int32_t CodeMotDePasse(const char* text);
// Locks the document with password: a new salt and derived key, the old code cleared.
bool PoseVerrouDocument(DocumentPartition* doc, const char* password);
// True when password opens the document's lock; compared in constant time.
bool VerifieMotDePasseDocument(const DocumentPartition* doc, const char* password);

bool IsOuvertureProtegee(DocumentPartition* doc, bool ask);
bool IsEditionProtegee(DocumentPartition* doc, bool ask);
bool IsImpressionProtegee(DocumentPartition* doc, bool ask);
bool IsSauvegardeProtegee(DocumentPartition* doc, bool ask);
bool IsExportProtege(DocumentPartition* doc, bool ask);
bool IsExportGraphiqueProtege(DocumentPartition* doc, bool ask);

// True when the document is not locked, already unlocked, or unlocked now.
bool DemandeMotDePasseDocument(DocumentPartition* doc);
bool DemandeMotDePasse(const char* prompt, char out[32]);
// The password code of a typed text, for data that keeps the 32-bit code.
bool DemandeMotDePasseCode(const char* prompt, int32_t* code, bool remember);
// Remembers the last right password for the run (in memory only), so that a batch over
// documents sharing it asks once. Off forgets it.
void SetMemoriseMotDePasse(bool on);
// On: the password question accepts without asking a document whose lock is that of the
// document unlocked last in the run.
void SetAcceptUnlockedDocument(bool on);
bool GetAcceptUnlockedDocument();
// The protection settings; true when the protection was set or removed.
bool DialogueProtectionDocument(DocumentPartition* doc);
