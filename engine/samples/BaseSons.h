// The installed sound bases: finding, copying, choosing and loading the current one, its sound
// index with names, categories and replacements, and the choice of a bank sound for a wanted one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/core/IxelResultCodes.h"
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct PartitionRecord;
struct RappelsBaseSons;

// One resource file of the current base, written raw into the cache (272 bytes).
#pragma pack(push, 1)
struct SoundBaseFile {
  int16_t reference;  // 0 not open, above 0 open, -1 opening failed
  char name[256];     // relative to the base folder
  uint8_t large;
  uint8_t pad1;
  int32_t size;  // 0 for the base's main file
  uint32_t time;  // seconds since 1904; 0 for the main file
  uint8_t seen;
  uint8_t pad2[3];
};
// One sound of the index (78 bytes).
struct SoundBaseEntry {
  int16_t fileIndex;  // -1 for a virtual entry
  int32_t kind;       // 0 primary, 1 virtual, 2 other
  uint8_t hasName;
  uint8_t large;
  char name[64];
  int16_t number;
  int16_t reference;
  int16_t replacement;  // -1 none
};
// One drum-kit category (134 bytes).
struct SoundCategory {
  uint8_t builtIn;
  char name[129];
  int16_t firstKit;
  int16_t keyNames;  // string list 402 to 405, -1 none
};
#pragma pack(pop)
static_assert(sizeof(SoundBaseFile) == 272);
static_assert(sizeof(SoundBaseEntry) == 78);
static_assert(sizeof(SoundCategory) == 134);

// One installed base, found in folder `path` (an ".sdb" base: that folder itself).
struct InstalledBase {
  int32_t folderId;
  char fileName[64];
  char displayName[64];
  int16_t kind;
  char path[1024];
};

// Folders and settings files.
constexpr int32_t kTailleCheminDigitUser = 781;
void InitCheminDigitUser();
void EcritCheminDigitUser();
// The sound-bank folder the user chose (kTailleCheminDigitUser bytes, zero-terminated): the path
// PathBase.cfg keeps, "" for the folder inside the settings folder.
char* CheminDigitUser();
// The sound-bank folder in use, "" before InitCheminDigitUser found one.
std::string CheminDossierDigitUser();
// "PathBase.cfg" bytes (781, zero-terminated; cut at 780 without a terminator) into path.
void DecodePathBase(const uint8_t* data, int32_t size, char* path);
// The fixed system folders of the base "Lumo.sdb" ("/usr/share/ZOVurev", "/usr/bin/ZOVurev"
// unless tests point them elsewhere; null restores them).
void DefinitDossiersSystemeBase(const char* first, const char* second);

// Choosing and loading.
bool ReinitialiseBaseDeSon();
void FermeBaseDeSon();
bool ChoisitBaseDeSon();
bool InstalleBase(const char* name);
bool CopieListeBase(const char* name);
// Copies "DIZezaru.rsr" and every file of the base again, whatever their times; no load.
bool ForceInstalleBase(const char* name);
// The installed calls above the sound base (progress, effect blocks).
const RappelsBaseSons& GetRappelsBaseSons();
bool VersionFichierSoundBase(const char* name);
void ListeBasesInstallees();
int16_t NbBasesInstallees();
const InstalledBase* GetBaseInstallee(int16_t index);
int16_t TypeBase(const char* name);
bool BaseDeSonPrete();
// The current base's file name, "<Not inited>" when none is ready.
const char* GetSoundBaseName();
void GetSoundBaseDescription(char* buffer);
// "%s (Vers %s)" with the base's name and version, into buffer (256 bytes).
void GetTexteBaseDeSon(char* buffer);
const char* GetSoundBaseVersion();
bool GetTableRemplacementLue();
void SetTableRemplacementLue(bool read);
// Deletes the current base's files, inside the user's copy only.
void DesinstalleBase();
void FermeFichiersSecondaires();
void NomFichierTemporaireSon(int16_t number, char* buffer, int32_t size);
// The folder of the current base (its ".sdb" folder), "" when none.
const char* CheminDossierBase();
const char* CheminDossierCache();
// Make the folder of the current base, or its cache folder, current; kBadFolderIdErr when none.
OSErr VaDossierBase();
OSErr VaDossierCache();
// Deletes every "*.tmp" file of the cache folder.
void SupprimeSonsTemporaires();
// True when an installed base is named "Lumo" (the list is rebuilt first).
bool BaseLumoInstallee();
// The current base's version text when a "Lumo" base is installed, else "".
const char* VersionBaseLumo();
// After confirmation (message 489): loads "Lumo.sdb" as the chosen base, then removes the user's
// copy and loads again by the automatic choice; the result of the last load (without
// confirmation, whether a base is ready).
bool PasseABaseLumo();
// One "{A-9997}{T<name>}<kind> <category>:<name>{E}" line per index entry into the temporary file.
void ListeSonsBase(int16_t slot);
// The files of the current base.
int16_t NbFichiersBase();
const SoundBaseFile* GetFichierBase(int16_t index);

// The sound index.
int32_t GetNbSonsBase();
const SoundBaseEntry* GetEntreeIndex(int32_t index);
// Index of the first entry numbered `number`, -1 when none.
int16_t FindSoundBaseEntry(int32_t number);
int32_t FindSoundBaseEntryByName(const char* name);
// Copies the name (at most 253 characters) of the entry nearest to a sound number into
// `name` (255 bytes); "???" and false when the index is empty.
bool FindNearestSoundBaseEntry(int32_t number, char* name);
// The same search for the first number of the sound's program ((number / 100) x 100).
bool FindNearestProgramEntry(int32_t number, char* name);
// The entry's number, its category (SoundIdToBaseIndex) and its name (64 bytes); false past the end.
bool GetEntreeBase(int32_t index, int16_t* number, int16_t* category, char* name);
// The bank's own 'STRc' name of the sound (256 bytes), "" when none.
void GetNomSonBanque(int16_t number, char* text);
// True when the sound's bank file holds a template for it.
bool SonADefinition(int16_t number);
int16_t GetRemplacementSon(int16_t number);
uint8_t SonANomBanque(int16_t number);
// The bank sound standing for a wanted one; 0 when none.
int16_t ChoisitSonBase(int16_t number, bool pitchedOnly);
// Appends one entry named from the language resources or the bank (tests build small indexes).
bool AjouteEntreeBase(int16_t fileIndex, int16_t number, int16_t reference, int32_t kind, const char* bankName,
                      uint8_t hasName, uint8_t large);
void TrieIndexBase();
void LibereIndexBase();
// Registers one bank file of the base folder; false when it cannot be opened.
bool EnregistreFichierBase(const char* name, int32_t size, uint32_t time);

// Makes the bank file of a sound current, opening it on first use (the base folder, then the
// system folders of "Lumo.sdb"); its reference, or 0 for a sound the index lacks, a virtual
// entry or a file that cannot be opened.
int16_t OuvreFichierSon(int16_t number);
// The "%05d.rsd" file of a sound: the base folder's, else the system folders'; "" when none.
std::string CheminFichierRsd(int16_t number);

// Categories.
void ReconstruitCategories();
void AjouteCategorie(const char* name, int16_t firstKit, int16_t keyNames, bool builtIn);
// The category list whole (GetNbCategories records, null when empty), replaced or emptied.
const SoundCategory* GetCategories();
void SetCategories(const SoundCategory* records, int16_t count);
void LibereCategories();
int16_t GetNbCategories();
const SoundCategory* GetCategorie(int16_t index);
// The category's name (129 bytes), "" past the end.
void GetNomCategorie(int16_t index, char* name);
// Pitched sounds: index x 8, the family's first program; percussion: the category's first kit
// (0 past the end).
int16_t GetDebutCategorie(bool percussion, int16_t index);
// The name of the category of a percussion sound's kit (129 bytes), "" below 20000.
void GetNomKitSon(int16_t number, char* name);
int16_t CategorieDuKit(int16_t kit);
// number / 800 up to 19999, else the category of the kit.
int16_t SoundIdToBaseIndex(int32_t number);
bool GetNomsPercussion(int16_t number, char* kitName, char* keyName);

// Reads cache bytes into the base's files, index and categories; false (nothing changed) for a
// cache of another layout or language, or one whose counts run past its bytes.
bool DecodeCacheBase(const uint8_t* data, size_t size, int16_t language);

// The replacement table lines of a base ("%hd %hd" each) applied to the index.
void AppliqueTableRemplacement(const char* text);

// The instrument sound list of the substitution dialog: the index's entries as records, the
// bank's kits as entries (or the ones tests set with `DefinitBanqueSons`).
struct SonInstrument {
  int32_t kind;
  char name[64];
  int16_t id;
  int16_t replacement;  // -1 for none
};
struct EntreeBanqueSons {
  uint8_t installed;
  char name[64];
  int16_t number;  // the kit: its sounds have ids from 20000 + 125 x number
};
constexpr int16_t kPremierSonBanque = 20000;
constexpr int16_t kSonsParEntree = 125;
Handle GetListeSonsInstruments();
int16_t NbEntreesBanqueSons();
const EntreeBanqueSons* GetEntreeBanqueSons(int16_t index);
// Reads the replacement table again into the index.
void RechargeBanqueSons();
void DefinitBanqueSons(const char* name, const SonInstrument* sons, int16_t nbSons,
                       const EntreeBanqueSons* entrees, int16_t nbEntrees);

// A voice or choir sound of the sound bank (5201, 5210, 5220 ... 5260 and 5270 to 5274), which
// the adaptation of instrument sounds to the installed bank leaves as it is.
bool EstSonVoix(uint16_t sound);
// The number a sound takes in the current base when its replacement table was read: the
// replacement of the entry of that number, else of the greatest number below it (primary
// entries only with primaryOnly); a voice or choir sound (EstSonVoix) keeps its number unless
// forced.
int32_t SonAdapteBase(int32_t sound, bool primaryOnly, bool force);
// Every instrument in use of the score, or of every score of the document, adapted so.
void AdapteSonsPartition(PartitionRecord** score, bool primaryOnly, bool force);
void AdapteSonsInstruments(DocumentPartition* doc, bool primaryOnly, bool force);
