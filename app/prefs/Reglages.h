// The default preferences and the settings files of the engine start: GENERAL.CFG into the
// general preferences, the other files read through the tagged reader with their keys kept as
// read for the subsystems that will take them.
#pragma once

#include <cstdint>

struct DocumentPartition;

// The settings files the start reads, in its order.
enum : int16_t {
  kReglagesHardware,
  kReglagesGraphicSetup,
  kReglagesGeneral,
  kReglagesDigit,
  kReglagesInputDigit,
  kReglagesPostProcess,
  kReglagesAdvanMidi,
  kReglagesAccGuit,
  kReglagesClavier,
  kReglagesTheme,  // read earlier, before the toolkit's managers start
  kNbFichiersReglages,
};

// "Hardware.cfg", "GENERAL.CFG" ...
const char* NomFichierReglages(int16_t fichier);

// Sets the preferences the start reads to their defaults and forgets every kept key but the
// theme file's, which the start reads before the preferences.
void InitPreferencesDefaut();
// The preferences' default footer and header into the document's main page setup, each
// "<name>" of their texts made the owner's name.
void CopieEntetesParDefaut(DocumentPartition* doc);
// A document just read from a model given what a score made from it takes: the preferences'
// engraver settings (switched on when they are) in every score, and the default header and footer.
void PrepareDocumentModele(DocumentPartition* doc);
// Reads the file of the user's preferences folder; false when it is missing (the defaults
// stay). A file already read is read again.
bool LitFichierReglages(int16_t fichier);
// The digital output settings: the defaults, then Digit.cfg over them (written with the
// defaults when it is missing); false without the file.
bool LitReglagesDigit();
// Reads a file's text: each line's first word is its key, the rest its value.
void LitTexteReglages(int16_t fichier, const char* text, int32_t size);
// The number of keys kept for the file and the value text of a key (null when absent).
int32_t NbClesReglages(int16_t fichier);
const char* ValeurReglage(int16_t fichier, const char* key);

// GENERAL.CFG: a document is created at start when no window was reopened (on).
bool IsCreeDocumentVide();
// GENERAL.CFG: the model chooser is offered first (off).
bool IsCreeDocumentDepuisModele();
// GENERAL.CFG: the play position is shown (on).
bool IsMontrePosMusique();
// GENERAL.CFG: the view's follow mode of the play position (1).
int16_t GetCentrePosMusique();
// GENERAL.CFG: the update check runs at every start (on).
bool IsCheckUpdate2();
void SetMontrePosMusique(bool on);
void SetCentrePosMusique(int16_t value);

// The print record's settings (TPRINT64.PRM of the user's preferences folder): read at the
// start into the print record (false, and the record's defaults, when missing or not a record)
// and the record written back at the end.
bool LitReglagesImpression();
bool SauveEnregistrementImpression();

