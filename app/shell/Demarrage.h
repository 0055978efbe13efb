// The program's start: the start sequence, the toolkit and engine initialisation, the
// engine start with its settings in their order, the first documents, and the event loop.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/score/Document.h"
#include "toolkit/windows/IxelWindows.h"

// Exit statuses of a start that fails (a message is on standard error).
enum : int {
  kSortiePasDAffichage = 3,
  kSortieDossiers = 4,
  kSortieRessources = 6,
  kSortiePasDeKit = 7,
  kSortiePeltrane = 8,  // the single-document mode could not start
};

// What the start installs in the toolkit's and the engine's tables: the usable screen, the
// clipboard exchange, the start's language alerts, the windows reopened at start.
void InstalleRappelsDemarrage();
// A message of the language kit with its argument: a message holding exactly one "%s" (and
// no other '%') takes the argument in its place, any other is followed by it; the kit's text
// is never used as a format.
void ComposeTexteMessage(const char* message, const char* argument, char* out, size_t size);
// The developer trace of the toolkit: dropped, as the platform wants it.
void TraceDeveloppeur(const char* message);

// The start sequence; ends with the engine start, which does not return.
int DemarreApplication(int argc, char** argv);
// The toolkit and engine initialisation; ends the process when the start cannot go on.
void InitToolkitEtMoteur();
// The file selector keeps its settings in "KelvoFSTessaroSetup.txt" of the preferences folder.
void SetFileSelectorSetupPath();
// The engine start and then the event loop; never returns.
[[noreturn]] void DemarreMoteur();
// The windows of the last run, else a new document from the last model.
void OuvertureNormale();
// After the files given at the start were opened: the empty score when none of them opened.
void OuvreDocumentVideSiRienOuvert();
// Reads the last model of the user's models folder, else "Piano.vor" of the start folder, into
// the document; false when neither loads.
bool ChargeModeleDansDocument(DocumentPartition* doc);
// The model file at path read into the document as a new score (AppliqueModele); a missing
// file is reported ("Le modele '%s' est introuvable.") and false.
bool ChargeModele(DocumentPartition* doc, const char* path, bool keepSettings, int32_t flags);
// With kModeleReglagesChoisis the new-score settings of the chooser are applied to the model
// read; keepSettings keeps them for a later score.
constexpr int32_t kModeleReglagesChoisis = 1;
// The open model file read into the document, stamped as a new score; the chooser's settings
// applied when the flags ask for them. False when the file does not read.
bool AppliqueModele(DocumentPartition* doc, bool keepSettings, int32_t flags);
// A score just made from a model, shown in front; beside: its window moves off the one it
// would cover. In the page view the page's width fills the window (between 80 and 150 per
// cent).
void AfficheDocumentModele(DocumentPartition* doc, bool beside);
// One turn of the loop for modal code; false when the click handler reported that item 5
// or 6 of an auxiliary score window was hit.
bool RunEventLoopOnce(int16_t* item);
// "LastDefinedModel9960.vor" into buffer (64 bytes at least).
void NomDernierModele(char* buffer);

// What the wait of the loop depends on.
struct EtatAttente {
  bool joue;              // a document is being played
  bool chantEnRendu;      // a staff of the played score is being sung
  bool centrePosMusique;  // "CentrePosMusique"
  bool defilement;        // the view follows the play position
  bool vueMode1;          // the played document's view is in view mode 1
  bool montrePosMusique;  // "MontrePosMusique"
  bool mixeurOuScript;    // the mixer is open on a document, or a script dialog is open
  bool applicationActive;
  bool jukeboxJoue;
  bool boutonSouris;
  bool dockDefile;
  bool ecouteNotes;       // a note preview sounds
};
// The wait in ticks (0, 1 or 5) for the state.
int16_t ChoisitAttenteDe(const EtatAttente& etat);
// The same for the program's state now.
int16_t ChoisitAttente();

// The online-search mode from the command line: argv[1] begins with "-quintle". True when
// it was switched on; the number is argv[2] read as a decimal number (0 when none).
bool LitLigneCommande(int argc, char** argv);
int32_t GetNumeroQuintle();
// "-quintle" as the first argument, with its number when one follows, taken out of argv (argc
// lowered) so that they are not opened as files; LitLigneCommande then reads them.
void PrendOptionQuintle(int* argc, char** argv);
// Test runs: "-entreemidi PATH" anywhere on the command line takes the MIDI input of note
// entry from the bytes appended to that file; both arguments are taken out of argv (argc
// lowered), so that they are neither opened nor handed to a running instance.
void PrendOptionEntreeMidi(int* argc, char** argv);
// Test runs: "-sortiemidi PATH" installs the test sequencer (client 128 with one writable and
// one readable port) in place of the MIDI devices and appends every event sent to that file;
// taken out of argv the same way.
void PrendOptionSortieMidi(int* argc, char** argv);
// -sortiefichier FILE: the digital output writes FILE in place of the sound device.
void PrendOptionSortieFichier(int* argc, char** argv);
// "--help" or "-h" on the command line: prints the options and answers true.
bool AfficheAideOptions(int argc, char** argv);

// The PCM device the platform sound channel opens.
const char* GetNomPeripheriquePCM();
