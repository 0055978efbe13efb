/*
 * Loads, resets and saves the application's settings files, passing each to the loader of the
 * record it belongs to. Some texts are also split into key and value pairs, kept per file in one
 * shared state that ValeurReglage searches. The helpers that reach the preferences folder make it
 * the current folder and leave it so, which matters to callers using relative names. The rest
 * prepares documents made from a model and redirects cfg writing into a handle.
 */
#include "dialogs/printing/Impression.h"
#include "app/prefs/Reglages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/prefs/FichiersPreferences.h"
#include "app/prefs/GraphicSetupCfg.h"
#include "app/prefs/ReglagesMidiAvances.h"
#include "app/prefs/ReglagesGenerauxCfg.h"
#include "app/prefs/SetupTheme.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/devices/EntreeNumerique.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/SortiePcm.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/language/Messages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/playback/PostProcess.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGraveurPartition.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// Indexed by the kReglages file numbers, as in kNoms[kReglagesDigit], so the order here must
// follow those constants.
constexpr const char* kNoms[kNbFichiersReglages] = {
    "Hardware.cfg",  "GraphicSetup.cfg", "GENERAL.CFG", "Digit.cfg",  "InputDigit.cfg",
    "PostProcess.cfg", "AdvanMidi.cfg", "accguit.dat", "default.kbd", "SetupTheme.cfg",
};
constexpr const char* kReglagesImpression = "TPRINT64.PRM";

struct EtatReglages {
  // One list per file number, in file order. A repeated key is kept twice, and lookups find the
  // first.
  std::vector<std::pair<std::string, std::string>> cles[kNbFichiersReglages];
};

EtatReglages gReglages;
EtatReglages& Etat() { return gReglages; }
// The settings files are read again when next asked.
void ResetEtatReglages() { gReglages = EtatReglages{}; }
// The constant exists for its initialiser, which registers the reset when the program's static
// objects are set up.
[[maybe_unused]] const bool kEtatReglagesReset = RegisterStateReset(StateLayer::kUpper, ResetEtatReglages);

bool Valide(int16_t fichier) { return fichier >= 0 && fichier < kNbFichiersReglages; }

// The newline is not in the set because lines are already cut there. The carriage return is, so
// files with CR LF endings give values without a trailing CR.
bool Blanc(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The installation's icon sets: "<folder>2004/" and "<folder>Aqua/".
void PoseCheminsJeuxIcones() {
  char dossier[1024] = "";
  if (VaDossierIcones() != 0 || GetCurrentFolderPath(dossier) == 0) dossier[0] = 0;
  const size_t n = std::strlen(dossier);
  const char s = GetPathSeparator();
  char chemin[1100];
  const char* fin = n > 0 && dossier[n - 1] == s ? "" : GetPathSeparatorString();
  std::snprintf(chemin, sizeof chemin, "%s%s2004%c", dossier, fin, s);
  SetPathJeuIcones(chemin);
  std::snprintf(chemin, sizeof chemin, "%s%sAqua%c", dossier, fin, s);
  SetPathJeuIconesFond(chemin);
}

}  // namespace

// The folder change must come first, since nom is opened relative to the current folder. That
// folder stays current afterwards.
bool LitFichierPreferences(const char* nom, std::string* text) {
  return VaDossierPreferences() == 0 && LitFichierEntier(nom, text);
}

// When the file cannot be opened, text keeps its former content. After a read error it holds the
// bytes obtained so far, so callers must go by the result. Binary mode keeps the bytes exact for
// the damage check and the copy.
bool LitFichierEntier(const char* path, std::string* text) {
  FILE* f = OpenFileExact(path, "rb");
  if (f == nullptr) return false;
  text->clear();
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text->append(buffer, n);
  // A result of 0 from fread means either the end or an error; ferror tells them apart and must be
  // asked before the file is closed.
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

bool CheminFichierPreferences(const char* nom, char* chemin, size_t taille) {
  char dossier[1024];
  if (nom == nullptr || chemin == nullptr || VaDossierPreferences() != 0 || GetCurrentFolderPath(dossier) == 0)
    return false;
  const size_t n = std::strlen(dossier);
  const char* separateur = n > 0 && dossier[n - 1] == '/' ? "" : "/";
  // snprintf returns the length the whole path needs, so a result equal to taille already means a
  // cut: with taille 10, a path of 9 characters fits and one of 10 fails.
  return static_cast<size_t>(std::snprintf(chemin, taille, "%s%s%s", dossier, separateur, nom)) < taille;
}

// Once the replacement has begun, it is finished on success and failure alike, with ok telling
// which. A size of 0 skips the write and counts as success, so data may then be null.
bool EcritFichierPreferences(const char* nom, const void* data, size_t size) {
  char chemin[1024];
  SafeReplace remplace;
  if (!CheminFichierPreferences(nom, chemin, sizeof chemin) || !BeginSafeReplace(&remplace, chemin)) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, remplace.file) == size;
  return FinishSafeReplace(&remplace, ok);
}

// The bytes up to the first one that is no text (a control byte other than tab, CR and LF).
size_t LongueurTexte(const char* text, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    // Without the unsigned cast, bytes from 0x80 up, as in UTF-8 accents, could be negative and be
    // taken for control bytes.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return i;
  }
  return size;
}

// The copy is made from the bytes already in memory, damaged part included, and takes the place of
// an earlier one: default.kbd gives default.kbd.damaged.
void SignaleFichierEndommage(const char* nom, const std::string& octets) {
  const std::string copie = std::string(nom) + ".damaged";
  EcritFichierPreferences(copie.c_str(), octets.data(), octets.size());
  char message[512];
  std::snprintf(message, sizeof message,
                "The settings file \"%s\" is damaged: the settings read before the damage are kept, the "
                "others are back at their defaults. A copy is kept as \"%s\".",
                nom, copie.c_str());
  Rappels().avertissement(message);
}

bool EcritSetupTheme() {
  const std::string texte = TexteSetupTheme();
  return EcritFichierPreferences(kNoms[kReglagesTheme], texte.data(), texte.size());
}

const char* NomFichierReglages(int16_t fichier) { return Valide(fichier) ? kNoms[fichier] : ""; }

// The hardware record's defaults come with the Hardware.cfg read that follows at every start.
void InitPreferencesDefaut() {
  EtatReglages& e = Etat();
  // The theme's pairs are moved out and back around the reset, so they alone outlive it; the pairs
  // of the other files are cleared.
  auto theme = std::move(e.cles[kReglagesTheme]);
  e = EtatReglages{};
  e.cles[kReglagesTheme] = std::move(theme);
  ResetReglagesGraveurDefaut();
  ResetGraphicSetup();
  ResetReglagesMidiAvances();
  *GetReglagesDigit() = ReglagesDigitDefaut();
  InitReglagesGeneraux(LangueProgramme);
  // These two are fields of the general record, so they are set after the record's own
  // initialisation. The flag is false for the header and true for the footer.
  InitEnteteOuPied(&ReglagesGeneraux().enTeteDePageDefaut, false);
  InitEnteteOuPied(&ReglagesGeneraux().piedDePageDefaut, true);
  PoseCheminsJeuxIcones();
}

// Works on a local copy of page setup 0 and stores it back at the end. The names are replaced in
// that copy, so the default texts in the general preferences stay as they were. The size of
// LeftTextString serves for all three texts of a header, so they must keep the same size.
void CopieEntetesParDefaut(DocumentPartition* doc) {
  PageSetup p;
  if (doc == nullptr || !GetPageSetupDocument(doc, 0, &p)) return;
  p.BottomPageHeader = ReglagesGeneraux().piedDePageDefaut;
  p.TopPageHeader = ReglagesGeneraux().enTeteDePageDefaut;
  for (PageHeader* h : {&p.BottomPageHeader, &p.TopPageHeader})
    for (char* t : {h->LeftTextString, h->MiddleTextString, h->RightTextString})
      RemplaceNomUtilisateur(t, static_cast<int32_t>(sizeof h->LeftTextString));
  SetPageSetupDocument(doc, 0, &p);
}

void PrepareDocumentModele(DocumentPartition* doc) {
  if (doc == nullptr) return;
  // Engraver settings are taken by each score, while the headers are taken once for the document.
  for (int16_t i = 0; i < doc->scoreCount; ++i) CopieReglagesGraveurDefaut(doc->scores[i], true);
  CopieEntetesParDefaut(doc);
  // The measures were laid out with the model's own engraver settings and headers: the widths
  // and pages follow the ones taken.
  for (int16_t i = 0; i < doc->scoreCount; ++i)
    if (doc->scores[i] != nullptr) InvalideCalculsPartition(doc->scores[i], RecalculHorizontal | RecalculPages);
}

// Each file into its record; default.kbd has its own loader (ChargeRaccourcisDefaut), which the
// start runs, and here is read as key lines only.
bool LitFichierReglages(int16_t fichier) {
  // The chord library's file is binary: the engine reads it (ChargeListeAccords).
  if (fichier == kReglagesAccGuit) return false;
  // Files with a loader of their own are handled first, and that loader decides where the values
  // go.
  if (fichier == kReglagesGeneral) return ChargeReglagesGeneraux();
  if (fichier == kReglagesGraphicSetup) return LitGraphicSetup();
  if (fichier == kReglagesAdvanMidi) return ChargeReglagesMidiAvances();
  // For this file, the theme and InputDigit.cfg, true says only that the loader ran, not that a
  // file was found.
  if (fichier == kReglagesHardware) {
    LitConfigHard(true);
    return true;
  }
  if (fichier == kReglagesTheme) {
    ChargeSetupTheme();
    return true;
  }
  if (fichier == kReglagesPostProcess) return LitPostProcessCfg(true);
  if (fichier == kReglagesDigit) return LitReglagesDigit();
  if (fichier == kReglagesInputDigit) {
    LitConfigurationEntreeNumerique();
    return true;
  }
  std::string text;
  // Of the valid numbers only the one for default.kbd gets this far. The test also stops numbers
  // out of range before they index kNoms.
  if (!Valide(fichier)) return false;
  if (!LitFichierPreferences(kNoms[fichier], &text)) return false;
  LitTexteReglages(fichier, text.data(), static_cast<int32_t>(text.size()));
  return true;
}

// The defaults go in before the file is looked for: they are what gets written when there is none,
// and what remains for keys the file lacks. False means there was no file, with the defaults in
// force.
bool LitReglagesDigit() {
  *GetReglagesDigit() = ReglagesDigitDefaut();
  std::string text;
  if (!LitFichierPreferences(kNoms[kReglagesDigit], &text)) {
    // Without Digit.cfg the defaults are written once.
    EcritReglagesDigit();
    return false;
  }
  // The text is parsed twice: here into the pairs that ValeurReglage searches, then into the Digit
  // record.
  LitTexteReglages(kReglagesDigit, text.data(), static_cast<int32_t>(text.size()));
  LitTexteReglagesDigit(text.data(), static_cast<int32_t>(text.size()), GetReglagesDigit());
  return true;
}

// The print record from TPRINT64.PRM; false (the record's defaults) when it holds none.
bool LitReglagesImpression() {
  std::string text;
  if (!LitFichierPreferences(kReglagesImpression, &text)) {
    ChargeEnregistrementImpression(nullptr, 0);
    return false;
  }
  return ChargeEnregistrementImpression(text.data(), text.size());
}

bool SauveEnregistrementImpression() {
  if (VaDossierPreferences() != 0) return false;
  const std::string octets = OctetsEnregistrementImpression();
  FILE* f = OpenFileExact(kReglagesImpression, "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(octets.data(), 1, octets.size(), f) == octets.size();
  // Closing writes out buffered bytes and can fail by itself, so its result counts too. It stands
  // left of && so that the file is closed even after a short write.
  return std::fclose(f) == 0 && ok;
}

// Replaces the pairs of one file with those of the text. The first word of a line is the key, and
// the rest, trimmed, is the value; blank lines give no pair.
void LitTexteReglages(int16_t fichier, const char* text, int32_t size) {
  if (!Valide(fichier) || text == nullptr || size < 0) return;
  auto& cles = Etat().cles[fichier];
  cles.clear();
  // For the line "Size  12 pt" ending in CR LF, fin is 12, a is 0, b is 4, c is 6 and d is 11,
  // which gives the key "Size" and the value "12 pt". Blanks inside a value are kept.
  int32_t i = 0;
  while (i < size) {
    int32_t fin = i;
    while (fin < size && text[fin] != '\n') ++fin;
    int32_t a = i;
    while (a < fin && Blanc(text[a])) ++a;
    int32_t b = a;
    while (b < fin && !Blanc(text[b])) ++b;
    int32_t c = b;
    while (c < fin && Blanc(text[c])) ++c;
    // Trimming stops at c, so a line with a key alone gives an empty value instead of running back
    // into the key.
    int32_t d = fin;
    while (d > c && Blanc(text[d - 1])) --d;
    if (b > a) cles.emplace_back(std::string(text + a, static_cast<size_t>(b - a)),
                                 std::string(text + c, static_cast<size_t>(d - c)));
    // Steps over the newline. A last line without one has fin equal to size, which ends the loop.
    i = fin + 1;
  }
  // For the general file the text goes to its record as well, so passing it here changes live
  // settings and not just the pairs.
  if (fichier == kReglagesGeneral) LitTexteReglagesGeneraux(text, static_cast<size_t>(size));
}

int32_t NbClesReglages(int16_t fichier) {
  return Valide(fichier) ? static_cast<int32_t>(Etat().cles[fichier].size()) : 0;
}

// Null means the key is absent, while a key without a value gives an empty text. The pointer
// belongs to the stored pairs and dies when that file is parsed again or the state is reset.
const char* ValeurReglage(int16_t fichier, const char* key) {
  if (!Valide(fichier) || key == nullptr) return nullptr;
  for (const auto& [k, v] : Etat().cles[fichier])
    if (k == key) return v.c_str();
  return nullptr;
}

// These accessors use the live general record, not the stored pairs, so they see changes made
// since the file was read.
bool IsCreeDocumentVide() { return ReglagesGeneraux().CreeDocumentVide != 0; }
bool IsCreeDocumentDepuisModele() { return ReglagesGeneraux().CreeDocumentDepuisModele != 0; }
bool IsMontrePosMusique() { return ReglagesGeneraux().MontrePosMusique != 0; }
int16_t GetCentrePosMusique() { return static_cast<int16_t>(ReglagesGeneraux().CentrePosMusique); }
bool IsCheckUpdate2() { return ReglagesGeneraux().CheckUpdate2 != 0; }
void SetMontrePosMusique(bool on) { ReglagesGeneraux().MontrePosMusique = on ? 1 : 0; }
void SetCentrePosMusique(int16_t value) { ReglagesGeneraux().CentrePosMusique = value; }

// Runs ecrit with h as the cfg layer's current handle and no current file, then restores both. It
// returns the same handle it was given. A null handle comes back as null without ecrit being
// called, so a failed allocation can be passed straight in.
Handle TexteDansHandle(Handle h, void (*ecrit)()) {
  if (h == nullptr) return nullptr;
  FILE* fichier = CfgOuvreFichier(nullptr);
  Handle avant = CfgOuvreHandle(h);
  ecrit();
  CfgOuvreHandle(avant);
  CfgOuvreFichier(fichier);
  return h;
}
