/*
 * Keeps one table of per-kind mark defaults in a handle, reads it from the user's file at first
 * use and writes it back at exit. Applying, storing and forgetting a default all load the table
 * before they search it by kind, and move words between a record and a slot through one
 * word-to-offset map. The byte conversions in both directions stand apart from the file access, so
 * they work on plain buffers. A null table means nothing was loaded or stored, and then saving
 * leaves the disk alone.
 */
#include "engine/prefs/ReglagesMarquesUtilisateur.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/hooks/RappelsFichiers.h"
#include "engine/paths/Dossiers.h"
#include "toolkit/core/IxelPaths.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr OSType kTagTable = FourCC("kmpt");
constexpr int32_t kNbMots = 28;
// The slot parameter word of each record word 1-28.
constexpr int8_t kMotsSlot[kNbMots] = {1,  2,  3,  4,  5,  7,  8,  9,  10, 12, 13, 14, 15, 17,
                                       18, 19, 20, 21, 22, 24, 25, 31, 34, 35, 36, 37, 38, 39};

struct EtatReglagesMarques {
  Handle table = nullptr;  // null until loaded or made
  bool charge = false;     // the file was tried
  bool signale = false;    // a damaged file was reported
};
EtatReglagesMarques gEtat;
// Stays across resets: std::atexit takes a function once per process.
bool gSortieEnregistree = false;

// Settings stored since the last save go with the table. With the flags cleared as well, the next
// use reads the file again and may report damage again.
void ResetReglagesMarques() {
  IxelDisposeHandle(gEtat.table);
  gEtat = EtatReglagesMarques{};
}
[[maybe_unused]] const bool kReglagesMarquesReset = RegisterStateReset(StateLayer::kEngine, ResetReglagesMarques);

// The three header numbers are big-endian, while the record words after them are little-endian.
uint32_t Lit32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
void Ecrit32(std::string* s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s->push_back(static_cast<char>(v >> (8 * i)));
}

int32_t NbRecords(Handle h) { return IxelGetHandleSize(h) / static_cast<int32_t>(kTailleReglageMarque); }
// The pointer leads into the handle's block and holds only until the next resize, so callers ask
// for the record again rather than keep it.
ReglageMarqueUtilisateur* Record(Handle h, int32_t i) {
  return reinterpret_cast<ReglageMarqueUtilisateur*>(*h) + i;
}

// The full path of the file in the user data folder; false when it cannot be built.
bool CheminFichier(char* chemin, size_t taille) {
  char dossier[1024];
  PushPath("ReglagesMarques");
  const bool ok = VaDossierPreferences() == 0 && GetCurrentFolderPath(dossier) != 0;
  // Reached on failure too, so that it pairs with PushPath in either case.
  PopPath("ReglagesMarques");
  return ok && JoinPath(chemin, taille, dossier, kFichierReglagesMarques);
}

void AtExitSauve() { SauveReglagesUtilisateurMarques(); }

void Charge() {
  if (gEtat.charge) return;
  // Set before the attempt: an absent, unreadable or damaged file is not tried again until a
  // reset.
  gEtat.charge = true;
  if (!gSortieEnregistree) {
    gSortieEnregistree = true;
    std::atexit(AtExitSauve);
  }
  char chemin[1100];
  if (!CheminFichier(chemin, sizeof chemin)) return;
  FILE* f = OpenFileExact(chemin, "rb");
  if (f == nullptr) return;
  std::string octets;
  char tampon[4096];
  // Reading stops at 64 MiB. A longer file then no longer matches the length in its header and
  // counts as damaged.
  for (size_t n; (n = std::fread(tampon, 1, sizeof tampon, f)) > 0 && octets.size() < (64u << 20);)
    octets.append(tampon, n);
  const bool lu = std::ferror(f) == 0;
  std::fclose(f);
  if (!lu) return;
  Handle table = nullptr;
  if (LitOctetsReglagesMarques(reinterpret_cast<const uint8_t*>(octets.data()), octets.size(), &table) ==
      kReglagesMarquesEndommages) {
    if (!gEtat.signale) {
      gEtat.signale = true;
      Rappels().avertissement(
          "The file \"MarksUserSetting.dat\" is damaged: the marks keep their built-in settings.");
    }
    // The table stays null, so the exit save leaves the damaged file in place unless a setting is
    // stored meanwhile.
    return;
  }
  gEtat.table = table;
}

// The table, made empty when there is none.
Handle TableCreee() {
  // Loading comes first; otherwise an empty table would stand in for the user's records and
  // overwrite them at exit.
  Charge();
  if (gEtat.table == nullptr) gEtat.table = IxelNewHandle(0, kTagTable);
  return gEtat.table;
}

// Searches only what is in memory: callers run Charge or TableCreee beforehand. -1 when the kind
// has no record.
int32_t Cherche(int16_t kind) {
  Handle h = gEtat.table;
  if (h == nullptr) return -1;
  for (int32_t i = 0, n = NbRecords(h); i < n; ++i)
    if (Record(h, i)->mots[0] == kind) return i;
  return -1;
}

}  // namespace

int32_t LitOctetsReglagesMarques(const uint8_t* data, size_t size, Handle* table) {
  *table = nullptr;
  // An empty file is passed over quietly, whereas 1 to 11 bytes count as a damaged header.
  if (data == nullptr || size < 12) return size == 0 ? kReglagesMarquesIgnores : kReglagesMarquesEndommages;
  if (Lit32(data) != kMagicReglagesMarques || Lit32(data + 4) != kTailleReglageMarque) return kReglagesMarquesIgnores;
  // The array's length must be what the file holds after the header.
  const uint32_t n = Lit32(data + 8);
  if (n != size - 12) return kReglagesMarquesEndommages;
  // A partial record at the end is dropped: n = 120 gives 2 records (116 bytes) and the last 4
  // bytes are not read.
  const int32_t records = static_cast<int32_t>(n / kTailleReglageMarque);
  Handle h = IxelNewHandle(records * static_cast<int32_t>(kTailleReglageMarque), kTagTable);
  // Lack of memory is not damage, so the caller shows no warning.
  if (h == nullptr) return kReglagesMarquesIgnores;
  const uint8_t* p = data + 12;
  for (int32_t i = 0; i < records; ++i)
    for (int32_t w = 0; w < 29; ++w, p += 2)
      Record(h, i)->mots[w] = static_cast<int16_t>(p[0] | p[1] << 8);
  *table = h;
  return kReglagesMarquesLus;
}

std::string OctetsReglagesMarques(Handle table) {
  std::string s;
  const int32_t records = table == nullptr ? 0 : NbRecords(table);
  Ecrit32(&s, kMagicReglagesMarques);
  Ecrit32(&s, kTailleReglageMarque);
  Ecrit32(&s, static_cast<uint32_t>(records) * kTailleReglageMarque);
  for (int32_t i = 0; i < records; ++i)
    for (int32_t w = 0; w < 29; ++w) {
      const uint16_t v = static_cast<uint16_t>(Record(table, i)->mots[w]);
      s.push_back(static_cast<char>(v & 0xFF));
      s.push_back(static_cast<char>(v >> 8));
    }
  return s;
}

// Each run of consecutive words starts at one slot field, with two bytes per word: word 9 lies at
// param13_35 plus 2 * (9 - 7) = 4 bytes. A change of the slot's layout within a run breaks this
// map.
int32_t PlaceMotParametreMarque(int32_t mot) {
  auto at = [](size_t base, int32_t i) { return static_cast<int32_t>(base) + 2 * i; };
  if (mot >= 1 && mot <= 5) return at(offsetof(ObjetPortee, param8_10), mot - 1);
  if (mot >= 7 && mot <= 10) return at(offsetof(ObjetPortee, param13_35), mot - 7);
  if (mot >= 12 && mot <= 15) return at(offsetof(ObjetPortee, param21), mot - 12);
  if (mot == 17) return at(offsetof(ObjetPortee, typeTrille), 0);
  if (mot >= 18 && mot <= 21) return at(offsetof(ObjetPortee, paramTrille), mot - 18);
  if (mot == 22) return at(offsetof(ObjetPortee, intervalleTrille), 0);
  if (mot == 24) return at(offsetof(ObjetPortee, typeMordant), 0);
  if (mot == 25) return at(offsetof(ObjetPortee, vitesseMordant), 0);
  if (mot >= 26 && mot <= 29) return at(offsetof(ObjetPortee, intervallesMordant), mot - 26);
  if (mot == 31) return at(offsetof(ObjetPortee, valeur51_54), 0);
  if (mot >= 34 && mot <= 38) return at(offsetof(ObjetPortee, param43_57_58), mot - 34);
  if (mot == 39) return at(offsetof(ObjetPortee, valeur49_50), 0);
  return -1;
}

int16_t GetMotParametreMarque(const ObjetPortee* o, int32_t mot) {
  const int32_t place = PlaceMotParametreMarque(mot);
  int16_t v = 0;
  // memcpy moves the two bytes whatever the field's declared type or alignment.
  if (o != nullptr && place >= 0) std::memcpy(&v, reinterpret_cast<const char*>(o) + place, sizeof v);
  return v;
}

void SetMotParametreMarque(ObjetPortee* o, int32_t mot, int16_t value) {
  const int32_t place = PlaceMotParametreMarque(mot);
  if (o != nullptr && place >= 0) std::memcpy(reinterpret_cast<char*>(o) + place, &value, sizeof value);
}

void AppliqueReglageUtilisateurMarque(ObjetPortee* o, int16_t kind) {
  if (o == nullptr) return;
  Charge();
  const int32_t i = Cherche(kind);
  if (i < 0) return;
  const ReglageMarqueUtilisateur r = *Record(gEtat.table, i);
  // Record word w + 1 belongs to slot word kMotsSlot[w]: w = 5 takes mots[6] to slot word 7, since
  // word 6 is skipped.
  for (int32_t w = 0; w < kNbMots; ++w) SetMotParametreMarque(o, kMotsSlot[w], r.mots[w + 1]);
}

void StockeReglageUtilisateurMarque(const ObjetPortee* o, int16_t kind) {
  if (o == nullptr) return;
  Handle h = TableCreee();
  if (h == nullptr) return;
  int32_t i = Cherche(kind);
  if (i < 0) {
    i = NbRecords(h);
    IxelSetHandleSize(h, (i + 1) * static_cast<int32_t>(kTailleReglageMarque));
    // The new size is the only sign that the handle grew; without it nothing is stored and the
    // table stays as it was.
    if (NbRecords(h) != i + 1) return;
    std::memset(Record(h, i), 0, sizeof(ReglageMarqueUtilisateur));
    Record(h, i)->mots[0] = kind;
  }
  for (int32_t w = 0; w < kNbMots; ++w) Record(h, i)->mots[w + 1] = GetMotParametreMarque(o, kMotsSlot[w]);
}

void OublieReglageUtilisateurMarque(int16_t kind) {
  Charge();
  const int32_t i = Cherche(kind);
  if (i < 0) return;
  Handle h = gEtat.table;
  const int32_t n = NbRecords(h);
  // Moves the later records down before the block shrinks, or the last one would be lost. With 5
  // records and i = 1, records 2 to 4 move to places 1 to 3.
  std::memmove(Record(h, i), Record(h, i + 1), static_cast<size_t>(n - i - 1) * sizeof(ReglageMarqueUtilisateur));
  IxelSetHandleSize(h, (n - 1) * static_cast<int32_t>(kTailleReglageMarque));
}

void OublieTousReglagesMarques() {
  // Loading now marks the file as tried, so a later call cannot bring the old records back over
  // the empty table.
  Charge();
  gEtat.table = IxelDisposeHandle(gEtat.table);
  // An empty table rather than null: saving then writes a bare header over the old file, while
  // null would leave the old settings on disk.
  gEtat.table = IxelNewHandle(0, kTagTable);
}

bool SauveReglagesUtilisateurMarques() {
  if (gEtat.table == nullptr) return true;
  char chemin[1100];
  SafeReplace remplace;
  if (!CheminFichier(chemin, sizeof chemin) || !BeginSafeReplace(&remplace, chemin)) return false;
  const std::string octets = OctetsReglagesMarques(gEtat.table);
  // A short write is passed on as a failure when the replacement is finished.
  const bool ok = std::fwrite(octets.data(), 1, octets.size(), remplace.file) == octets.size();
  return FinishSafeReplace(&remplace, ok);
}

int32_t NbReglagesUtilisateurMarques() {
  Charge();
  return gEtat.table == nullptr ? 0 : NbRecords(gEtat.table);
}
