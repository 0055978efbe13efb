// The online score search's wire side: the search request built from the words, options and
// melody, the answer read into result records, sorting, the preview and jump requests, the
// file names taken from addresses, the melody's hexadecimal form, and the search settings
// file TessaroQuintle.cfg. The server is the "SearchServer" of the "Support" settings.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/IxelTypes.h"

// Where a melody was found.
struct CorrespondanceRecherche {
  int16_t staff = 0;    // 1-based, 0 none
  int16_t measure = 0;  // 1-based, 0 none
  std::string sequence;  // melody hex form with 0xFE markers
  int32_t instrument = 0;
};

// One result, in server order.
struct ResultatRecherche {
  int32_t identifier = -1;
  std::string fileAddress;  // host "/" path, no scheme
  std::string pageAddress;
  std::string noticeAddress;
  std::string flags;
  std::string fileName;
  int16_t tune = -1;
  int32_t type = -1;
  int16_t relevance = -1;
  std::string title;
  int32_t date = -1;
  int16_t duration = -1;
  int16_t secondRating = -1;
  int32_t thirdRating = -1;
  int32_t size = -1;
  std::vector<CorrespondanceRecherche> matches;
  int16_t previewState = 0;  // 0 not asked, 1 decoded, -1 asked and failed
  std::vector<uint8_t> previewLevels;  // grey levels 0..15, previewRows x previewColumns
  int16_t previewRows = 0, previewColumns = 0;
  int16_t processingMark = 0;  // 5474 on processing-mode entries
};

// One note of the melody editor: a pitch (-1 a rest) and a duration in ticks.
struct NoteMelodie {
  int16_t pitch;
  int32_t ticks;
};

// What the search window holds.
struct ReglagesRecherche {
  std::string words;
  std::string filesIncluded, filesExcluded;
  bool outsideLyrics = true, insideLyrics = true;
  std::string urlsIncluded, urlsExcluded;
  int16_t dateRange = 0;  // 0 any, 1 hour, 2 day, 3 week, 4 month, 5 year
  int16_t sortKind = 1;   // 0..8
  bool sortDescending = true;
  int16_t maxResults = 100;
  std::string savePath;
  std::vector<NoteMelodie> melody;
  bool sharp = false, dotted = false, pitchUsed = true, rhythmUsed = false, rest = false;
  int32_t noteTicks = 0;
};

struct ColonneRecherche {
  bool shown;
  int32_t kind;
  int16_t width;
};
constexpr int kNbColonnesRecherche = 9;

// The pairs of the search request after its path, values as the user gave them.
std::vector<std::pair<std::string, std::string>> ParametresRecherche(const ReglagesRecherche& r,
                                                                     const char* version);
// The request text with its values raw, and the one sent (each value
// percent-encoded, so that the server decodes the text above).
std::string TexteRequeteRecherche(const ReglagesRecherche& r, const char* version);
std::string CheminRequeteRecherche(const ReglagesRecherche& r, const char* version);

// Reading an answer.
enum class StatutReponse { kOk, kBadVersion, kMaintenance, kTooMany, kError, kOther };
// Reads the whole answer: the status, the server total (-1 too many) and the kept records;
// *message gets the status line for kOther. At most kResultatsMax records are kept.
constexpr int32_t kResultatsMax = 10000;
StatutReponse LitReponseRecherche(const char* text, size_t size, std::vector<ResultatRecherche>* out, int16_t* total,
                                  std::string* message);
// One result line (without its line end) cut at "|": false when the record is not kept.
bool LitLigneResultat(const std::string& line, ResultatRecherche* r);

// Sorts by the column kind (0..8; other kinds sort nothing) and direction.
void TrieResultats(std::vector<ResultatRecherche>* results, int16_t kind, bool descending);

// "+" as a space, "%XX" decoded, then every character but space . - ( ) _ ~ digits and
// letters as "_": the safe file name (never longer than the source). dst may be src.
void NomFichierDepuisUrl(const char* src, char* dst);
std::string NomFichierDepuisUrl(const std::string& src);
// The name part of an address: after its last "/" (looked for from the next-to-last
// character), decoded; empty for an address ending in "/" or without "/".
std::string NomTelechargement(const std::string& fileAddress);

// Two lower-case hexadecimal digits a byte (tag 'hexa', no zero byte).
Handle HandleEnHexa(Handle h);
// Two characters as "%hx" (one when only one is left); the cursor moves past them.
int16_t LitOctetHexa(const char** cursor);
// A pitch byte: above 127 reads as 254 minus the byte (0xFE 0, 0xFF -1).
int16_t HauteurDepuisOctet(int16_t byte);
// The melody's hex form: pitch byte, duration byte (ticks / 630, at most 255).
std::string MelodieEnHexa(const std::vector<NoteMelodie>& melody);
uint8_t DureeEnUnitesMelodie(int32_t ticks);

// The preview, jump and report requests' paths.
std::string CheminApercu(int32_t identifier);
std::string CheminSaut(int32_t identifier, bool opened);
std::string AdresseRapport(const char* host, int32_t identifier, int16_t language);

// The session: results, server total, status line.
struct SessionRecherche {
  std::vector<ResultatRecherche> results;
  int16_t total = 0;
  std::string status;
};
SessionRecherche& GetSessionRecherche();
// The search server of the settings (empty when none).
std::string GetServeurRecherche();
// Sends the search and, when an answer came, replaces the results, sorts them and sets the
// status line (list 1131); server texts go to the warning of the window. false without an answer.
bool LanceRechercheAvec(const ReglagesRecherche& r);
// The bounds of what the server may send.
constexpr int64_t kReponseRechercheMax = 4 << 20;
constexpr int64_t kVignetteMax = 1 << 20;
constexpr int16_t kVignetteCoteMax = 2048;
// The thumbnail of the result: asks the server once; true when it decoded.
bool ChargeApercu(ResultatRecherche* r);

// Settings file TessaroQuintle.cfg in the user data folder.
void ReglagesRechercheParDefaut(ReglagesRecherche* r, ColonneRecherche columns[kNbColonnesRecherche]);
bool EcritReglagesRecherche(const ReglagesRecherche& r, const ColonneRecherche columns[kNbColonnesRecherche],
                            const Rect& area, bool processingMode);
// Reads the file when present (the last DebutQuintle section wins); values clamped.
void LitReglagesRecherche(ReglagesRecherche* r, ColonneRecherche columns[kNbColonnesRecherche], Rect* area,
                          bool* processingMode);
// The same from a text (fuzzing, tests).
void LitReglagesRechercheTexte(const char* text, size_t size, ReglagesRecherche* r,
                               ColonneRecherche columns[kNbColonnesRecherche], Rect* area, bool* processingMode);

// The types popup's extensions; choosing n (0-based) with or without Shift.
extern const char* const kExtensionsRecherche[16];
std::string ChoisitTypeFichier(const std::string& types, int n, bool shift);
