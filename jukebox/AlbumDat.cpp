/*
 * Keeps the keyed records of ALBUM.DAT in memory as one byte buffer and builds the lists of recent
 * documents on top of them. Each record is a 4-byte key, a 4-byte length and its data, laid end to
 * end. The first read or write of a record loads the file, and changes stay in memory until
 * SauveAlbumDat writes them out. The list functions copy a whole list record into a work buffer,
 * edit it there and, when it changes, store it back. The path functions split a path into folder
 * and name and pass these on.
 */
#include "jukebox/AlbumDat.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/prefs/PrefsDocuments.h"
#include "engine/score/ReglagesGeneraux.h"

namespace {

constexpr char kFichier[] = "ALBUM.DAT";
constexpr uint32_t kMagie = 0x43440001;
// Bounds the buffer allocated on loading: a header announcing more leaves the album empty.
constexpr int32_t kTailleMax = 15999999;

// `nbRecords` must match the records held in `donnees`, as searches stop at that count. `charge`
// means that loading was tried, not that it succeeded. `recentsActifs` isn't written to the file.
struct EtatAlbum {
  bool charge = false;
  std::vector<uint8_t> donnees;
  int16_t nbRecords = 0;
  bool recentsActifs = true;
};
EtatAlbum gAlbum;

// Packs the first four bytes, the first one highest: "ABCD" gives 0x41424344. The key must have at
// least four bytes, and bytes of 128 and above count as negative.
int32_t Cle(const char* key) {
  int32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v * 256 + static_cast<int8_t>(key[i]);
  return v;
}

// Buffer and count are cleared together; `charge` is left as it was.
void Vide() {
  gAlbum.donnees.clear();
  gAlbum.nbRecords = 0;
}

void Charge() {
  if (!gAlbum.charge) ChargeAlbumDat();
}

// Copies the bytes because a record can start at any offset, where a direct int32_t read might be
// misaligned.
int32_t Lit32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The offset of the record with the key, -1 when absent; the offset of the data's end of the
// walk in `fin`.
int64_t Cherche(int32_t key) {
  const auto& d = gAlbum.donnees;
  size_t pos = 0;
  for (int16_t n = 0; n < gAlbum.nbRecords; ++n) {
    if (pos + 8 > d.size()) return -1;
    int32_t k = Lit32(&d[pos]), len = Lit32(&d[pos + 4]);
    // A length of zero or less ends the search, since the walk could not move on properly from it.
    // Whether the data itself fits in the buffer is left to the caller.
    if (len <= 0) return -1;
    if (k == key) return static_cast<int64_t>(pos);
    // A record with 10 bytes of data at offset 0 puts the next one at 18.
    pos += 8 + static_cast<size_t>(len);
  }
  return -1;
}

// The record into a work copy of the list, its count limited; false when missing.
bool LitListe(const char* key, std::vector<uint8_t>* out) {
  out->assign(kTailleRecordRecents, 0);
  return LitEnregistrementAlbumDat(key, out->data(), kTailleRecordRecents, kTailleRecordRecents);
}

// The raw count from the first two bytes, which can be out of range; callers limit it before using
// it as a bound.
int16_t CompteListe(const std::vector<uint8_t>& l) {
  int16_t n;
  std::memcpy(&n, l.data(), 2);
  return n;
}

void SetCompteListe(std::vector<uint8_t>* l, int16_t n) { std::memcpy(l->data(), &n, 2); }

int32_t Limite() { return GetLimiteRecents(); }

// The stored count, negative or above the limit brought within it.
int16_t CompteLimite(const std::vector<uint8_t>& l) {
  return static_cast<int16_t>(std::clamp<int32_t>(CompteListe(l), 0, Limite()));
}

// Entries follow the 2-byte count. The index isn't checked, so it must stay below kNbMaxRecents,
// and the pointer holds only until the vector is resized.
EntreeRecent* Entree(std::vector<uint8_t>* l, int32_t i) {
  return reinterpret_cast<EntreeRecent*>(l->data() + 2 + i * static_cast<int32_t>(sizeof(EntreeRecent)));
}

// `dst` must have room for kTailleCheminRecent bytes; longer text is cut and null becomes "".
void CopieTermine(char* dst, const char* src) {
  std::snprintf(dst, kTailleCheminRecent, "%s", src ? src : "");
}

// The text cut below max bytes without splitting a UTF-8 character.
void CoupeUTF8(std::string* s, size_t max) {
  if (s->size() < max) return;
  // Steps back over continuation bytes to the start of a character. With max 5, "abcéf" has 6
  // bytes; index 4 is the second byte of "é", so the cut falls at 3 and leaves "abc". `max` must
  // be at least 1.
  size_t n = max - 1;
  while (n > 0 && (static_cast<unsigned char>((*s)[n]) & 0xC0) == 0x80) --n;
  s->resize(n);
}

// The folder keeps its slash: "/a/b.mid" gives "/a/" and "b.mid". A path ending in a slash gives
// an empty name, and null gives two empty strings.
void SepareChemin(const char* path, std::string* folder, std::string* name) {
  std::string p = path ? path : "";
  size_t slash = p.rfind('/');
  *folder = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
  *name = slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

void ChargeAlbumDat() {
  // Set before the file is opened, so a missing or unreadable file isn't tried again at each
  // access.
  gAlbum.charge = true;
  Vide();
  FILE* f = OuvreFichierApplication(kFichier, "rb");
  if (f == nullptr) return;
  uint32_t magie = 0;
  int32_t n = 0;
  int16_t count = 0;
  // The tests run in file order: magic, data size, record count. The first that fails leaves the
  // album empty.
  if (std::fread(&magie, 4, 1, f) == 1 && magie == kMagie && std::fread(&n, 4, 1, f) == 1 && n >= 0 &&
      n <= kTailleMax && std::fread(&count, 2, 1, f) == 1) {
    gAlbum.donnees.resize(static_cast<size_t>(n));
    if (n > 0 && std::fread(gAlbum.donnees.data(), 1, static_cast<size_t>(n), f) != static_cast<size_t>(n))
      Vide();
    else
      gAlbum.nbRecords = count;
  }
  std::fclose(f);
}

void SauveAlbumDat() {
  // Without this, saving before any load would replace the file with an empty album.
  if (!gAlbum.charge) return;
  FILE* f = OuvreFichierApplication(kFichier, "wb");
  if (f == nullptr) return;
  const uint32_t magie = kMagie;
  const int32_t n = static_cast<int32_t>(gAlbum.donnees.size());
  std::fwrite(&magie, 4, 1, f);
  std::fwrite(&n, 4, 1, f);
  std::fwrite(&gAlbum.nbRecords, 2, 1, f);
  if (n > 0) std::fwrite(gAlbum.donnees.data(), 1, static_cast<size_t>(n), f);
  std::fclose(f);
}

// An `expected` of 0 accepts any length. At most `size` bytes are copied, and a shorter record
// leaves the rest of the buffer untouched.
bool LitEnregistrementAlbumDat(const char* key, void* buffer, int32_t expected, int32_t size) {
  if (key == nullptr || buffer == nullptr) return false;
  Charge();
  int64_t pos = Cherche(Cle(key));
  if (pos < 0) return false;
  int32_t len = Lit32(&gAlbum.donnees[static_cast<size_t>(pos) + 4]);
  // A record of the wrong length or running past the data discards everything: the file is
  // deleted, the memory emptied and the next access loads afresh.
  if ((expected != 0 && expected != len) || static_cast<size_t>(pos) + 8 + static_cast<size_t>(len) > gAlbum.donnees.size()) {
    SupprimeFichierApplication(kFichier);
    Vide();
    gAlbum.charge = false;
    return false;
  }
  std::memcpy(buffer, &gAlbum.donnees[static_cast<size_t>(pos) + 8], static_cast<size_t>(std::min(len, size)));
  return true;
}

// Changes only the memory. A record of the same length is overwritten in place; otherwise the old
// one is cut out and the new one goes at the end, so the order of records can change.
bool EcritEnregistrementAlbumDat(const char* key, const void* data, int32_t length) {
  if (key == nullptr || data == nullptr || length <= 0) return false;
  Charge();
  const int32_t k = Cle(key);
  int64_t pos = Cherche(k);
  auto& d = gAlbum.donnees;
  if (pos >= 0) {
    const size_t p = static_cast<size_t>(pos);
    int32_t ancien = Lit32(&d[p + 4]);
    if (ancien == length && p + 8 + static_cast<size_t>(length) <= d.size()) {
      std::memcpy(&d[p + 8], data, static_cast<size_t>(length));
      return true;
    }
    // The minimum keeps the cut inside the buffer when the stored length runs past its end. The
    // count stays, because a record is added again below.
    d.erase(d.begin() + static_cast<std::ptrdiff_t>(p),
            d.begin() + static_cast<std::ptrdiff_t>(std::min(d.size(), p + 8 + static_cast<size_t>(ancien))));
  } else {
    gAlbum.nbRecords++;
  }
  const size_t fin = d.size();
  d.resize(fin + 8 + static_cast<size_t>(length));
  std::memcpy(&d[fin], &k, 4);
  std::memcpy(&d[fin + 4], &length, 4);
  std::memcpy(&d[fin + 8], data, static_cast<size_t>(length));
  return true;
}

// Puts the document at the head of the list. Names are compared without regard to case and without
// the folder, so a known name moves up and takes the new folder. When recents are off it reports
// success and stores nothing.
bool AjouteRecent(const char* key, const char* name, int16_t volume, const char* folder, int32_t folderId) {
  if (!gAlbum.recentsActifs) return true;
  if (name == nullptr || name[0] == 0) return false;
  std::vector<uint8_t> l;
  if (!LitListe(key, &l)) l.assign(kTailleRecordRecents, 0);
  const int32_t limite = Limite();
  int16_t count = CompteListe(l);
  const int32_t stocke = std::clamp<int32_t>(count, 0, kNbMaxRecents);
  int32_t trouve = -1;
  for (int32_t i = 0; i < stocke && trouve < 0; ++i) {
    EntreeRecent* e = Entree(&l, i);
    e->nom[kTailleCheminRecent - 1] = 0;
    if (strcasecmp(e->nom, name) == 0) trouve = i;
  }
  if (trouve >= 0)
    for (int32_t i = trouve; i + 1 < limite; ++i) std::memcpy(Entree(&l, i), Entree(&l, i + 1), sizeof(EntreeRecent));
  // Runs from the end so that each entry is read before it is overwritten. With a limit of 4,
  // adding C to A B C D first gives A B D D, then A A B D, and finally C A B D.
  for (int32_t i = limite - 1; i >= 1; --i) std::memcpy(Entree(&l, i), Entree(&l, i - 1), sizeof(EntreeRecent));
  count = static_cast<int16_t>(std::clamp<int32_t>(count, 0, limite));
  // Only a new name makes the list longer; in a full list the last entry has dropped out in the
  // shift above.
  if (trouve < 0 && count < limite) count++;
  if (limite == 0) return true;
  EntreeRecent* e = Entree(&l, 0);
  std::memset(e, 0, sizeof *e);
  e->volume = volume;
  e->dossierId = folderId;
  CopieTermine(e->dossier, folder);
  CopieTermine(e->nom, name);
  SetCompteListe(&l, count);
  return EcritEnregistrementAlbumDat(key, l.data(), kTailleRecordRecents);
}

void RetireRecent(const char* key, const char* name) {
  if (name == nullptr) return;
  std::vector<uint8_t> l;
  if (!LitListe(key, &l)) return;
  // Bounded by the record's capacity and not by the current limit, so entries hidden by a lower
  // limit can be removed too.
  const int32_t count = std::clamp<int32_t>(CompteListe(l), 0, kNbMaxRecents);
  for (int32_t i = 0; i < count; ++i) {
    EntreeRecent* e = Entree(&l, i);
    e->nom[kTailleCheminRecent - 1] = 0;
    if (strcasecmp(e->nom, name) != 0) continue;
    for (int32_t j = i; j + 1 < count; ++j) std::memcpy(Entree(&l, j), Entree(&l, j + 1), sizeof(EntreeRecent));
    // After the move the last two slots are equal, so the last one is cleared.
    std::memset(Entree(&l, count - 1), 0, sizeof(EntreeRecent));
    SetCompteListe(&l, static_cast<int16_t>(count - 1));
    EcritEnregistrementAlbumDat(key, l.data(), kTailleRecordRecents);
    return;
  }
}

// Stores a zeroed list, so the record stays in the album with a count of 0.
void VideRecents(const char* key) {
  std::vector<uint8_t> l(kTailleRecordRecents, 0);
  EcritEnregistrementAlbumDat(key, l.data(), kTailleRecordRecents);
}

// With 12 entries stored and a limit of 5 it returns 5; the others stay in the record.
int32_t NbRecents(const char* key) {
  std::vector<uint8_t> l;
  return LitListe(key, &l) ? CompteLimite(l) : 0;
}

// Each output may be null. `name` and `folder` need kTailleCheminRecent bytes, and nothing is
// written when the result is false.
bool GetRecent(const char* key, int32_t index, char* name, int16_t* volume, int32_t* folderId, char* folder) {
  if (index < 0) return false;
  std::vector<uint8_t> l;
  if (!LitListe(key, &l) || index >= CompteLimite(l)) return false;
  EntreeRecent* e = Entree(&l, index);
  // The stored texts may lack their terminators.
  e->dossier[kTailleCheminRecent - 1] = 0;
  e->nom[kTailleCheminRecent - 1] = 0;
  if (name) CopieTermine(name, e->nom);
  if (folder) CopieTermine(folder, e->dossier);
  if (volume) *volume = e->volume;
  if (folderId) *folderId = e->dossierId;
  return true;
}

void RemplitMenuRecents(const char* key, MenuRef menu) {
  if (menu == nullptr) return;
  // Deletes from the last item down, so the numbers of those still to be deleted don't shift.
  for (int16_t i = CountMenuItems(menu); i >= 1; --i) DeleteMenuItem(menu, i);
  std::vector<uint8_t> l;
  const bool present = LitListe(key, &l);
  const int32_t count = present ? CompteLimite(l) : 0;
  for (int32_t i = 0; i < count; ++i) {
    EntreeRecent* e = Entree(&l, i);
    e->dossier[kTailleCheminRecent - 1] = 0;
    e->nom[kTailleCheminRecent - 1] = 0;
    std::string texte;
    // A long path is reduced to its name, cut to at most 254 bytes. The other branch puts a
    // backslash in front, which is skipped again when the item's text is set.
    if (std::strlen(e->dossier) + std::strlen(e->nom) >= 512) {
      texte = e->nom;
      CoupeUTF8(&texte, 255);
    } else {
      texte = std::string("\\") + (IsTitreCompletDocument() ? e->dossier : "") + e->nom;
    }
    std::replace(texte.begin(), texte.end(), ';', ',');
    int16_t item = InsertMenuItemText(menu, "x", CountMenuItems(menu));
    SetMenuItemTextUTF8(menu, item, texte[0] == '\\' ? texte.c_str() + 1 : texte.c_str());
    CheckItem(menu, item, false);
  }
  AppendMenu(menu, "(-");
  InsertMenuItemText(menu, "x", CountMenuItems(menu));
  SetMenuItemTextUTF8(menu, CountMenuItems(menu), GetChaineMessage(544));
  // Item 0 stands for the menu as a whole, so the loop starts there.
  if (count == 0)
    for (int16_t i = 0; i <= CountMenuItems(menu); ++i) DisableMenuItem(menu, i);
  else
    EnableMenuItem(menu, 0);  // an empty list disabled the whole menu
}

// Affects only adding; existing lists can still be read, shown and trimmed.
void SetRecentsActifs(bool on) { gAlbum.recentsActifs = on; }
bool MemoriseDocumentsRecents() { return gAlbum.recentsActifs; }
// The preference holds the limit; the record has room for 32.
void SetLimiteRecents(int32_t n) { ReglagesGeneraux().NombreFichiersDansMenu = static_cast<int16_t>(std::clamp(n, 0, kNbMaxRecents)); }
// Limited on reading as well, so a preference outside the range can't lead an index past the
// record.
int32_t GetLimiteRecents() { return std::clamp<int32_t>(ReglagesGeneraux().NombreFichiersDansMenu, 0, kNbMaxRecents); }

bool AjouteCheminRecent(const char* path) {
  std::string dossier, nom;
  SepareChemin(path, &dossier, &nom);
  if (nom.empty()) return false;
  return AjouteRecent(kCleRecents, nom.c_str(), 0, dossier.c_str(), 0);
}

// Only the name takes part in the match; the folder is split off and ignored.
void RetireCheminRecent(const char* path) {
  std::string dossier, nom;
  SepareChemin(path, &dossier, &nom);
  RetireRecent(kCleRecents, nom.c_str());
}

int32_t ResetAlbumDat() {
  gAlbum = EtatAlbum{};
  SetLimiteRecents(12);
  return 0;
}
