// The support mail dialog and the Internet settings it keeps in "Internet.cfg".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int16_t kDialogueCourrier = 1117;

// What the caller asks of the mail.
struct DemandeCourrier {
  bool attachScore = false;     // the front score's file goes with it
  bool attachCapture = false;   // the screen capture goes with it
  const char* recipient = nullptr;
  const char* subject = nullptr;
  const char* text = nullptr;
  const char* extraFolder = nullptr;  // an extra file (both null when none)
  const char* extraName = nullptr;
  const char* archiveFolder = nullptr;  // every file of it goes too (null when none)
  bool forced = false;
  bool useMailto = false;
  bool addReport = false;
  bool attachmentsAllowed = false;
  bool checkBase = false;
  char* reply = nullptr;  // 256 bytes, may be null
  bool levelWanted = false;
  const char* context = "";
};

// The mail dialog (1117): the user completes and sends the message, or cancels.
void DialogueCourrierSupport(const DemandeCourrier& demande);
// The help menu's report and the report key of dialogs: the mail with the report and the
// attachments allowed (the front score and the capture with attach).
void EnvoieRapport(bool attach, const char* context);
// Installs the report key's texts, question and sending (RappelsRapport).
void InstalleRappelsRapportShell();

// Clears the sender address, then reads "Internet.cfg" of the user data folder.
void LitReglagesInternet();
// Writes "Internet.cfg" whole ("DebutInternet", "EMail", "CopyToSelf", "FinInternet").
bool EcritReglagesInternet();
// The stored sender address (up to 255 characters) and the copy-to-self flag.
const char* GetAdresseCourrier();
void SetAdresseCourrier(const char* address);
bool GetCopieAMoi();
void SetCopieAMoi(bool on);

// A screen capture in the temporary-files folder: its path, empty on failure.
std::string CaptureEcranTemporaire();

// While the dialog is open (for inspection): the rows of its attachment list, in order, and
// the item whose field has the keyboard (0 when none).
int16_t NbPiecesJointesCourrier();
std::string GetPieceJointeCourrier(int16_t row);
int16_t GetChampClavierCourrier();
// The files of an archive folder that go with the mail: the first 20 not larger than
// 20971519 bytes, in the folder's order.
std::vector<std::string> FichiersArchiveCourrier(const char* folder);
