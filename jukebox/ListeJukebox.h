// The jukebox's playlist: its columns, entries and per-staff mixer states; the .box list
// file ('MBox', big-endian, LZW-coded after its header); the entry operations (insert,
// remove, locate an entry's file, fill an entry from its score) and the shuffle pick.
// Main thread only.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct IxelWindowRecord;

constexpr int32_t kNbColonnesJukebox = 22;
constexpr int32_t kNbGenresColonneJukebox = 22;  // kinds 0 to 21
constexpr int32_t kTailleCheminJukebox = 780;
constexpr uint16_t kVersionListeJukebox = 12;
constexpr uint32_t kMarqueMixagesJukebox = 0xCAFEDECBu;
constexpr int32_t kDureeInconnueJukebox = 3600;
constexpr int16_t kLargeurListeJukeboxDefaut = 300;

// Column kinds (their cell texts belong to the list view).
enum : int32_t {
  kColJukeNumero = 0,
  kColJukeNom = 1,
  kColJukeDossier = 2,
  kColJukeStyle = 3,
  kColJukeDate = 4,
  kColJukeParoles = 5,
  kColJukeDuree = 6,
  kColJukeWeb = 7,
  kColJukeEmail = 8,
  kColJukeTaille = 9,
  kColJukeTitre = 10,
  kColJukeAuteur = 11,
  kColJukeRemarque = 12,
  kColJukeTempsEdition = 13,
  kColJukeProtege = 14,
  kColJukeMarque = 15,
  kColJukeEdition = 16,
  kColJukeTexteLibre = 17,
  kColJukeOrdreJeu = 18,
  kColJukeExtension = 19,
  kColJukeVersion = 20,
  kColJukeAlbum = 21,
};

#pragma pack(push, 1)
// One staff's mixer settings, filled and applied by the embedded player; stored as given.
struct StaffMixState {
  uint8_t runtime[2];  // not stored
  int16_t v1, v2;
  char text1[256];
  char text2[256];
  int16_t v3, v4;
  uint8_t v5;
  int16_t v6, v7;
  uint8_t v8;
  uint8_t runtimeEnd;  // not stored
};
#pragma pack(pop)

struct JukeboxColumn {
  uint8_t visible;
  int32_t kind;   // 0 to 21
  int16_t width;  // pixels
};

struct JukeboxEntry {
  uint8_t found;
  uint32_t date;     // seconds since 1904
  uint16_t version;  // the score's file-format version word
  int16_t volume;
  int32_t folderId;
  char folder[kTailleCheminJukebox];
  char fileName[kTailleCheminJukebox];
  char relativeFolder[kTailleCheminJukebox];  // below the list's folder, "" for that folder
  char freeText[256];
  int32_t duration;  // seconds; 3600 unknown or wrong
  char playOrder[255];
  uint8_t lyrics;
  int32_t size;
  char title[128];
  char author[128];
  char remark[512];
  char webPage[128];
  char email[64];
  char album[256];
  uint32_t editingTime;  // seconds
  uint8_t protectedFlag;
  int32_t styles[3];     // four level bytes each, -1 for none
  int16_t member;        // 0 whole file, n >= 1 tune or archive member n
  char memberName[kTailleCheminJukebox];
  int16_t edition;
  uint8_t played;        // in the current shuffle pass
  int16_t textColour;
  uint8_t markCount;
  uint8_t markKind;
  uint8_t selectedMark;  // while sorting
  Handle mixer;          // StaffMixState records, owned; null for none
};

struct JukeboxList {
  uint8_t modified;
  uint8_t pathStyle;  // 0: relative folders read may use '\'
  uint8_t doubleClickOpens;
  uint8_t secondOption;
  int16_t volume;
  int32_t folderId;
  char folder[kTailleCheminJukebox];
  char fileName[kTailleCheminJukebox];
  uint8_t karaoke;
  uint8_t repeat;
  int16_t count;
  Handle entries;  // JukeboxEntry array, null when empty
  int32_t totalDuration, totalSize, totalEditingTime;
  uint8_t shuffle;
  uint8_t intro;
  JukeboxColumn columns[kNbColonnesJukebox];
  int16_t sortKind;  // -1 none
  uint8_t sortAscending;
  int16_t selected;
  int16_t scoreViewValue;
  int16_t pause;  // seconds between scores
  uint8_t scoreViewShown;
  int16_t listWidth;
  int16_t fullWidth;
  int16_t savedListWidth;  // not in the file
  // Kept from the file for the window and the embedded player.
  Rect windowArea;  // global content bounds: left, top, right, bottom
  uint8_t viewSettings[8];  // the fifth is the stored i16, kept in viewSetting5
  int16_t viewSetting5;
  float scales[2];
  uint8_t viewOptions[2];
};

// ---- The list.
bool ReinitListeJukebox(JukeboxList* list);
void ColonnesJukeboxParDefaut(JukeboxList* list);
void LibereMixagesJukebox(JukeboxList* list);
// The entry at index (no copy), null when out of range.
JukeboxEntry* EntreeJukebox(JukeboxList* list, int32_t index);
const JukeboxEntry* EntreeJukebox(const JukeboxList* list, int32_t index);

// ---- The list file. A null window reads or writes without one (its stored area is kept in
// the list's windowArea). Reading shows "Jukebox list too recent, please update your
// program." for a version above 12.
bool LitListeJukebox(IxelWindowRecord* window, const char* path, JukeboxList* list);
// Written to a temporary file beside the target, then renamed over it.
bool EcritListeJukebox(IxelWindowRecord* window, const char* path, JukeboxList* list);

// ---- Entries.
// The jukebox window's list (the one InsereEntreeJukebox and SupprimeEntreeListe act on).
JukeboxList* GetListeJukebox();
// The list view's row changes, installed by the window (default: nothing).
struct VueListeJukeboxHooks {
  void (*ajouteLigne)(int16_t position);
  void (*retireLigne)(int16_t index);
  void (*selectionne)(int16_t row);  // the row selected and the list redrawn
};
void InstalleVueListeJukebox(const VueListeJukeboxHooks& hooks);
// The window's list's selected row (list->selected), shown by the list view.
void SelectionneLigneJukebox(int16_t row);
bool InsereEntreeJukebox(int16_t position, const JukeboxEntry* entry);
bool InsereEntreeDansListe(int16_t position, const JukeboxEntry* entry, JukeboxList* list);
void SupprimeEntreeListe(int16_t index);
void RetireEntreeDeListe(int16_t index, JukeboxList* list);
// A new pointer block holding a copy (its mixer state duplicated), to free with
// LibereCopieEntreeJukebox; null when out of range or memory is short.
JukeboxEntry* CopieEntreeJukebox(int16_t index, const JukeboxList* list);
void LibereCopieEntreeJukebox(JukeboxEntry* copy);
bool ContientFichierJukebox(const char* name, const JukeboxList* list);
int16_t IndexFichierJukebox(const char* name, const JukeboxList* list);

// ---- An entry's file.
// The jukebox's current folder: where the last entry was found, and where the add commands
// take names from.
void SetDossierCourantJukebox(const char* folder);
const char* DossierCourantJukebox();
// The current folder becomes the entry's location.
void SetDossierEntreeCourant(JukeboxEntry* entry);
void CalculeCheminRelatifEntree(JukeboxEntry* entry, const JukeboxList* list);
// Its own folder, else the list's folder with its relative folder, else the list's folder;
// the folder found is made current (and, for the last two, becomes the entry's location).
bool TrouveFichierEntree(JukeboxEntry* entry, const JukeboxList* list);
int32_t TailleFichierEntree(JukeboxEntry* entry);
uint32_t DateFichierEntree(JukeboxEntry* entry);

// ---- The entry's score.
// A hidden document holding the score (its tune or member), null when it does not load.
DocumentPartition* ChargePartitionEntree(JukeboxEntry* entry, bool quiet);
void FermePartitionTemporaire(DocumentPartition* doc);
void RemplitEntreeJukebox(DocumentPartition* doc, JukeboxEntry* entry);
bool LitEntreeJukebox(JukeboxEntry* entry);
bool ActualiseEntreeJukebox(int16_t index);
void MetAJourTextesEntree(DocumentPartition* doc, JukeboxEntry* entry);

// ---- Shuffle.
bool EffaceMarquesJouees(JukeboxList* list);
int16_t TireEntreeAuHasard(JukeboxList* list);

// The window's list emptied and the view hooks back to their defaults.
int32_t ResetListeJukebox();
