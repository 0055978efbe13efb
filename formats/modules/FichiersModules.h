// Tracker modules (MOD and S3M): each sample becomes a sampled instrument with its own staff,
// the pattern rows played through the order list become its notes.
#pragma once

#include <cstdint>

struct DocumentPartition;
struct PorteeRecord;

// The name has the extension mod or begins with "mod." (any case).
bool EstFichierMod(const char* name);
// The name has the extension s3m.
bool EstFichierS3M(const char* name);

// Read the current stream into a new score of the document (its previous score deleted). True
// when a score was built; false after a reported error, the previous score then kept when the
// error came before the new score was made.
bool LitFichierMod(DocumentPartition* doc);
bool LitFichierS3M(DocumentPartition* doc);

// One module note on the staff: start and length in rows, audible rows, note delay and cut in
// tracker ticks, rows of 10080 ticks over the divisor (1 or 2). False when the staff refused it.
bool AjouteNoteModule(PorteeRecord** staff, int32_t startRow, int32_t pitch, int32_t peak, int32_t rows,
                      int32_t audibleRows, int32_t delay, int32_t cut, int32_t divisor);

// The pitch of a MOD period (35 below 28 and for -1).
int32_t HauteurPeriodeMod(int32_t period);

// Installs both readers in the load dispatcher.
void InstalleFichiersModules();
