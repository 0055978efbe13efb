/*
 * Keeps a table of temporary files that callers know by slot number, with 0 meaning none. A slot
 * either owns a file or is an alias that leads, through other slots if need be, to the owner;
 * reads, writes and seeks go through Acces, which resolves the owner and opens its file for the
 * one call if no stream is held. The position lives in the owner's record, so aliases share it.
 * Creation first prepares a folder private to the process, then takes a slot, then makes the file.
 * PartageFichierTemporaire uses the modifie and derniereCopie fields to decide between a cheap
 * alias and a real copy, and TempDispose must keep those links valid when a slot goes.
 */
#include "engine/utils/FichiersTemporaires.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/prefs/PrefsFichiers.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"

namespace {

// In seconds: 4 x 86400. CreeFichier reuses the name of an existing file only when the file is
// older than this.
constexpr int32_t kQuatreJours = 345600;

// The slots and the folder they live in, decided at first use.
struct EtatTemporaires {
  // Growing the table resizes this handle's block, so a record pointer must be fetched again after
  // a call that may take a slot.
  Handle table = nullptr;
  int16_t nbSlots = 0;
  std::string dossier;  // with its trailing '/'
};
EtatTemporaires gTemp;

FichierTemporaire* Slots() { return gTemp.table ? reinterpret_cast<FichierTemporaire*>(*gTemp.table) : nullptr; }

FichierTemporaire* Slot(int16_t n) {
  // Out-of-range numbers give null, including the -1 of Proprietaire, so the two calls can be
  // chained and tested once. Index 0 passes here but is never handed out, since 0 means "none" in
  // aliasDe and derniereCopie.
  if (gTemp.table == nullptr || n < 0 || n >= gTemp.nbSlots) return nullptr;
  return Slots() + n;
}

bool EnService(int16_t n) {
  FichierTemporaire* s = Slot(n);
  return s != nullptr && s->enService;
}

// The slot that owns the file of slot n (following its aliases).
int16_t Proprietaire(int16_t n) {
  // If slot 5 is an alias of 3 and 3 has aliasDe 0, the result for 5 is 3. The step limit ends the
  // walk should the links form a circle, and a chain that reaches a free slot gives -1.
  for (int16_t pas = 0; pas <= gTemp.nbSlots && EnService(n); ++pas) {
    int16_t a = Slot(n)->aliasDe;
    if (a == 0) return n;
    n = a;
  }
  return EnService(n) && Slot(n)->aliasDe == 0 ? n : -1;
}

// The open stream of the owner for one access; `ferme` tells to close it afterwards.
FILE* Acces(int16_t n, bool* ferme) {
  *ferme = false;
  int16_t o = Proprietaire(n);
  FichierTemporaire* s = Slot(o);
  if (s == nullptr) return nullptr;
  // A held stream is used where it stands; only a stream opened here has to be moved to the
  // recorded position.
  if (s->flux != nullptr) return s->flux;
  FILE* f = OpenFileExact(s->chemin, "rb+");
  // "wb+" empties or creates the file, so it is tried only after "rb+", which keeps the contents,
  // has failed.
  if (f == nullptr) f = OpenFileExact(s->chemin, "wb+");
  if (f == nullptr) return nullptr;
  std::fseek(f, s->position, SEEK_SET);
  *ferme = true;
  return f;
}

void FinAcces(FILE* f, bool ferme) {
  // A stream held in the owner's record stays open; only one that Acces opened for this call is
  // closed.
  if (ferme && f != nullptr) std::fclose(f);
}

// A free slot, cleared and in use (the table grows by 2); 0 when none can be had.
int16_t PrendSlot() {
  if (gTemp.table == nullptr) {
    // Little free space only raises an alert; the table is made all the same.
    if (EspaceDisqueLibre() < (10 << 20)) Rappels().alerte(404, nullptr);
    gTemp.table = IxelNewHandleClear(2 * static_cast<int32_t>(sizeof(FichierTemporaire)), FourCC("tmpf"));
    if (gTemp.table == nullptr) return 0;
    gTemp.nbSlots = 2;
  }
  // The search starts at 1 because slot 0 stays reserved, so the first table of 2 entries offers a
  // single usable slot.
  for (int16_t i = 1; i < gTemp.nbSlots; ++i)
    if (!Slots()[i].enService) {
      std::memset(Slots() + i, 0, sizeof(FichierTemporaire));
      Slots()[i].enService = 1;
      return i;
    }
  int32_t taille = (gTemp.nbSlots + 2) * static_cast<int32_t>(sizeof(FichierTemporaire));
  IxelSetHandleSize(gTemp.table, taille);
  // nbSlots changes only once the new size is confirmed. Growing from 2 to 4 clears entries 2 and
  // 3 and returns slot 2.
  if (IxelGetHandleSize(gTemp.table) != taille) return 0;
  std::memset(Slots() + gTemp.nbSlots, 0, 2 * sizeof(FichierTemporaire));
  int16_t i = gTemp.nbSlots;
  gTemp.nbSlots = static_cast<int16_t>(gTemp.nbSlots + 2);
  Slots()[i].enService = 1;
  return i;
}

void LibereSlot(int16_t n) {
  // Only the record is wiped: the stream must already be closed or handed to another slot, and the
  // file deleted or still owned elsewhere.
  if (FichierTemporaire* s = Slot(n)) std::memset(s, 0, sizeof *s);
}

void CopieChemin(FichierTemporaire* slot, const std::string& s) {
  size_t n = s.size() < sizeof slot->chemin - 1 ? s.size() : sizeof slot->chemin - 1;
  std::memcpy(slot->chemin, s.data(), n);
  slot->chemin[n] = 0;
}

// Makes `base` + the program's folder name + the user number a private folder.
bool DossierPrive(const std::string& base, std::string* out) {
  if (base.empty()) return false;
  char nom[256];
  NomDossierProgramme(nom, sizeof nom);
  std::string dossier = base;
  if (dossier.back() != '/') dossier += '/';
  // With base "/tmp", program folder name X and user number 501, the result is "/tmp/X-501/".
  dossier += std::string(nom[0] ? nom : "tessaro") + "-" + std::to_string(GetUserNumber());
  if (!MakePrivateFolder(dossier.c_str())) return false;
  *out = dossier + "/";
  return true;
}

// The folder of this process inside a private folder (with its trailing '/'), made private:
// each running copy keeps its files apart from the others'.
bool DossierDuProcessus(const std::string& prive, std::string* out) {
  char nom[64];
  if (!ProcessRunName(CurrentProcessId(), nom, sizeof nom)) return false;
  std::string dossier = prive + nom;
  if (!MakePrivateFolder(dossier.c_str())) return false;
  *out = dossier + "/";
  return true;
}

// The entries of a folder (with its trailing '/') of one kind.
std::vector<std::string> Entrees(const std::string& dossier, uint8_t genre) {
  FindFileRec rec{};
  rec.recordSize = sizeof rec;
  rec.attributeMask = kFindAttrFolder;
  std::vector<std::string> noms;
  std::string motif = dossier + "*";
  if (IxelFindFirstFile(motif.c_str(), &rec)) {
    do {
      // Links are left out, so the clean-up built on this list neither enters nor deletes through
      // them. The search is closed before the caller gets the names, so its deletions cannot
      // disturb the enumeration.
      if (rec.attribute == genre && !rec.linked && std::strcmp(rec.name, ".") != 0 && std::strcmp(rec.name, "..") != 0)
        noms.push_back(rec.name);
    } while (IxelFindNextFile(&rec));
    IxelFindClose(&rec);
  }
  return noms;
}

// A process folder's name, "<pid>-<start>", whose process has ended.
bool ProcessusFini(const std::string& nom) {
  size_t tiret = nom.find('-');
  // Both parts must be present and made of digits with a single dash: "12-", "-5" and "1-2-3" are
  // refused, and a folder with such a name is left alone.
  if (tiret == 0 || tiret == std::string::npos || tiret + 1 == nom.size() ||
      nom.find_first_not_of("0123456789-") != std::string::npos || nom.find('-', tiret + 1) != std::string::npos)
    return false;
  int pid = std::atoi(nom.substr(0, tiret).c_str());
  char vivant[64];
  // A process number can be given out again, so the whole name is compared: folder "412-1000"
  // counts as ended when process 412 now goes by "412-5000".
  return !ProcessRunName(pid, vivant, sizeof vivant) || nom != vivant;
}

// Deletes the folders that ended copies left in the private folder, files and all; the
// folders of running copies stay.
void EffaceRestes(const std::string& prive) {
  for (const std::string& nom : Entrees(prive, kFindAttrFolder)) {
    if (!ProcessusFini(nom)) continue;
    std::string dossier = prive + nom + "/";
    for (const std::string& f : Entrees(dossier, kFindAttrFile)) DeleteFileByPath((dossier + f).c_str());
    RemoveFolder(dossier.c_str());
  }
}

// The temporary folder set up; made again when the end of a run removed it.
bool Prepare() {
  // The full search for a folder runs only while none is recorded; later calls just make sure that
  // the recorded one exists, its trailing '/' removed.
  if (gTemp.dossier.empty()) return InitDossierTemporaire();
  return MakePrivateFolder(gTemp.dossier.substr(0, gTemp.dossier.size() - 1).c_str());
}

// Creates a slot's file in the temporary folder; its stream, null when none could be made.
FILE* CreeFichier(const char* base, std::string* chemin) {
  for (int32_t i = 0; i <= 9999; ++i) {
    // With base "Test" and i = 3 the name is "TessTest3.tmp".
    std::string c = gTemp.dossier + "Tess" + base + std::to_string(i) + ".tmp";
    if (FileExists(c.c_str())) {
      int64_t date = GetFileModTime(c.c_str());
      // A file whose date cannot be read, or whose age is at most 345600 seconds, keeps its name
      // and the next number is tried.
      if (date <= 0 || static_cast<int64_t>(std::time(nullptr)) - date <= kQuatreJours) continue;
      if (DeleteFileByPath(c.c_str()) != 0) continue;
    }
    // Exclusive creation: a name taken in between (or a planted link) is passed over.
    FILE* f = CreateFileExclusive(c.c_str());
    if (f == nullptr) continue;
    *chemin = c;
    return f;
  }
  return nullptr;
}

// Moves slot b's record into slot a (a keeps its number); b is cleared.
void DeplaceRecord(int16_t a, int16_t b) {
  // The stream pointer moves along with the record and b is cleared without closing it, so a
  // becomes its only holder. A stream that a still held would be lost here, so callers close it
  // first.
  std::memcpy(Slot(a), Slot(b), sizeof(FichierTemporaire));
  LibereSlot(b);
}

}  // namespace

bool InitDossierTemporaire() {
  PushPath("InitDossierTemporaire");
  std::string dossier;
  const char* prefere = GetDossierTemporairePrefere();
  // The places are tried in order: the preferred folder, the toolkit's temporary folders in three
  // domains, then "Tmp" under the user folder. The first one that can be made private wins.
  bool ok = prefere[0] != 0 && DossierPrive(prefere, &dossier);
  if (!ok) {
    SetDossierTemporairePrefere("");
    static const int16_t domaines[] = {kOnSystemDisk, kUserDomain, kLocalDomain};
    for (int16_t d : domaines) {
      int16_t volume = 0;
      int32_t id = 0;
      char chemin[kIxelPathBufferSize];
      if (FindFolder(d, FourCC("temp"), 1, &volume, &id) == noErr &&
          GetFolderPathByID(volume, id, chemin) != nullptr && DossierPrive(chemin, &dossier)) {
        ok = true;
        break;
      }
    }
  }
  if (!ok && VaDossierUtilisateur() == noErr) {
    char chemin[kIxelPathBufferSize];
    if (GetCurrentDirPath(chemin, sizeof chemin) != nullptr) {
      std::string tmp = std::string(chemin) + (chemin[0] && chemin[std::strlen(chemin) - 1] == '/' ? "" : "/") + "Tmp";
      if (MakePrivateFolder(tmp.c_str())) {
        dossier = tmp + "/";
        ok = true;
      }
    }
  }
  PopPath("InitDossierTemporaire");
  std::string propre;
  if (ok) {
    // Leftovers go before this process makes its own folder; folders of running copies are
    // recognised by name and stay.
    EffaceRestes(dossier);
    ok = DossierDuProcessus(dossier, &propre);
  }
  if (!ok) {
    IxelCollapse("Can't create folder '%s'", "Tmp/");
    return false;
  }
  // Recorded only on success, so after a failed first attempt the next Prepare searches again.
  gTemp.dossier = propre;
  LockFileMutex();
  int32_t id = GetFolderIDForPath(gTemp.dossier.c_str());
  UnlockFileMutex();
  SetTemporaryFolder(kToolkitVolume, id);
  return true;
}

const char* GetCheminDossierTemporaire() { return gTemp.dossier.c_str(); }

int16_t CreeFichierTemporaire(const char* base, int32_t) {
  if (base == nullptr) base = "";
  // The folder comes before the slot: a failure here has nothing to give back.
  if (!Prepare()) return 0;
  int16_t n = PrendSlot();
  if (n == 0) return 0;
  std::string chemin;
  FILE* f = CreeFichier(base, &chemin);
  if (f == nullptr) {
    IxelCollapse("Error : impossible to create a valid temporary file");
    LibereSlot(n);  // a failed creation hands its slot back
    return 0;
  }
  FichierTemporaire* s = Slot(n);
  CopieChemin(s, chemin);
  // A new file counts as modified, so its first sharing makes a real copy rather than an alias.
  s->modifie = 1;
  s->aliasDe = 0;
  s->flux = f;
  s->ouvert = 1;
  s->position = 0;
  return n;
}

void TempDispose(int16_t a) {
  if (a < 1) return;
  if (!EnService(a)) {
    IxelCollapse("TempDispose:File not in use");
    return;
  }
  int16_t p = 0;
  // Looks for a slot that is a direct alias of a; with several, the highest number is kept.
  for (int16_t i = 1; i < gTemp.nbSlots; ++i)
    if (i != a && Slots()[i].enService && Slots()[i].aliasDe == a) p = i;
  int16_t derniere = Slot(a)->derniereCopie;
  if (p != 0) {
    int16_t garde = Slot(p)->derniereCopie;
    // The alias inherits the file instead of losing it: when slot 3 goes and 5 is its alias, 5
    // takes over the path, stream, position and aliasDe of 3, and nothing is deleted.
    std::memcpy(Slot(p), Slot(a), sizeof(FichierTemporaire));
    // If the last copy of a was p itself, the inherited link would make p its own last copy, so p
    // gets its former link back.
    if (Slot(p)->derniereCopie == p) Slot(p)->derniereCopie = garde;
  } else if (Slot(a)->aliasDe == 0) {
    FichierTemporaire* s = Slot(a);
    // The stream is closed before the file is deleted. A slot that is itself an alias and has no
    // alias of its own skips this branch and merely frees its record.
    if (s->flux != nullptr) std::fclose(s->flux);
    s->flux = nullptr;
    if (DeleteFileByPath(s->chemin) != 0 && !Rappels().modeKiosque())
      IxelCollapse("Can't remove temp file '%s'", s->chemin);
  }
  for (int16_t i = 1; i < gTemp.nbSlots; ++i)
    if (i != a && Slots()[i].enService && Slots()[i].derniereCopie == a) {
      // Slots that had a as their last copy step back to the copy before it, and the modified mark
      // makes their next sharing write a fresh copy.
      Slots()[i].derniereCopie = derniere == a ? 0 : derniere;
      Slots()[i].modifie = 1;
    }
  LibereSlot(a);
}

int32_t LitFichierTemporaire(void* buffer, int32_t size, int32_t count, int16_t slot) {
  if (buffer == nullptr || size <= 0 || count <= 0) return 0;
  bool ferme;
  FILE* f = Acces(slot, &ferme);
  if (f == nullptr) return 0;
  size_t lus = std::fread(buffer, static_cast<size_t>(size), static_cast<size_t>(count), f);
  // Only whole items count: 3 items of 4 bytes read out of 10 asked for advance the position by
  // 12. The record has to follow the stream, since a later access may reopen the file from it.
  Slot(Proprietaire(slot))->position += static_cast<int32_t>(lus) * size;
  FinAcces(f, ferme);
  return static_cast<int32_t>(lus);
}

int32_t EcritFichierTemporaire(const void* data, int32_t size, int32_t count, int16_t slot) {
  if (data == nullptr || size <= 0 || count <= 0) return 0;
  bool ferme;
  FILE* f = Acces(slot, &ferme);
  if (f == nullptr) return 0;
  FichierTemporaire* s = Slot(Proprietaire(slot));
  // Positions are 32-bit: a write that would pass 2^31 - 1 writes nothing.
  if (s->position + int64_t{size} * count > INT32_MAX) {
    FinAcces(f, ferme);
    return 0;
  }
  size_t ecrits = std::fwrite(data, static_cast<size_t>(size), static_cast<size_t>(count), f);
  s->position += static_cast<int32_t>(ecrits) * size;
  // The mark goes on the owner, because a write through an alias changes the owner's file for all
  // slots that lead to it. A caller that wants to change an alias alone first calls
  // RendIndependantFichierTemporaire.
  s->modifie = 1;
  FinAcces(f, ferme);
  return static_cast<int32_t>(ecrits);
}

bool RemplitFichierTemporaire(int16_t slot, uint8_t value, int32_t count) {
  if (count <= 0) return true;
  if (count <= 15) {
    for (int32_t i = 0; i < count; ++i) EcritFichierTemporaire(&value, 1, 1, slot);
    return true;
  }
  // The buffer is never larger than the request. With a block of 4096, a count of 10000 is written
  // as 4096, 4096 and 1808 bytes.
  int32_t bloc = count < GetTailleBlocCopie() ? count : GetTailleBlocCopie();
  std::vector<uint8_t> tampon(static_cast<size_t>(bloc), value);
  for (int32_t reste = count; reste > 0;) {
    int32_t n = reste < bloc ? reste : bloc;
    if (EcritFichierTemporaire(tampon.data(), 1, n, slot) != n) break;
    reste -= n;
  }
  return true;
}

int32_t SetPosFichierTemporaire(int16_t slot, int32_t offset) {
  bool ferme;
  FILE* f = Acces(slot, &ferme);
  if (f == nullptr) return -1;
  int r = std::fseek(f, offset, SEEK_SET);
  // The record changes only when the seek succeeded; when the stream is closed just below, the
  // record alone carries the new position to the next access.
  if (r == 0) Slot(Proprietaire(slot))->position = offset;
  FinAcces(f, ferme);
  return r == 0 ? 0 : -1;
}

int32_t GetPosFichierTemporaire(int16_t slot) {
  FichierTemporaire* s = Slot(Proprietaire(slot));
  return s ? s->position : 0;
}

int32_t TailleFichierTemporaire(int16_t slot) {
  bool ferme;
  FILE* f = Acces(slot, &ferme);
  if (f == nullptr) return -1;
  long ici = std::ftell(f);
  std::fseek(f, 0, SEEK_END);
  long taille = std::ftell(f);
  // A held stream is put back where it was, since later accesses use it without seeking to the
  // recorded position.
  std::fseek(f, ici, SEEK_SET);
  FinAcces(f, ferme);
  return static_cast<int32_t>(taille);
}

bool SetTailleFichierTemporaire(int16_t slot, int32_t size) {
  if (size < 0) return false;
  // Measured before the change, so that setting the length the file already has does not mark it
  // as modified.
  int32_t avant = TailleFichierTemporaire(slot);
  bool ferme;
  FILE* f = Acces(slot, &ferme);
  if (f == nullptr) return false;
  // The file really takes the new length, and a failure is reported.
  bool ok = TruncateFileStream(f, size);
  if (ok && avant != size) Slot(Proprietaire(slot))->modifie = 1;
  FinAcces(f, ferme);
  return ok;
}

bool AssureFichierTemporaireOuvert(int16_t slot) {
  FichierTemporaire* s = Slot(slot);
  if (s == nullptr || !s->enService) return false;
  // The stream is kept in the owner's record, where Acces looks for it; with a broken alias chain
  // the -1 ends in false.
  if (s->aliasDe != 0) return AssureFichierTemporaireOuvert(Proprietaire(slot));
  if (s->flux == nullptr) {
    // Unlike Acces, this makes no new file: when the existing one cannot be opened, the result is
    // false.
    FILE* f = OpenFileExact(s->chemin, "rb+");
    if (f == nullptr) return false;
    std::fseek(f, s->position, SEEK_SET);
    s = Slot(slot);
    s->flux = f;
    s->ouvert = 1;
  }
  return s->ouvert != 0;
}

void FermeFichierTemporaire(int16_t slot) {
  FichierTemporaire* s = Slot(slot);
  // An alias holds no stream, so closing it does nothing to its owner. The position stays in the
  // record and the next access resumes there.
  if (slot == 0 || s == nullptr || s->flux == nullptr) return;
  std::fclose(s->flux);
  s->flux = nullptr;
  s->ouvert = 0;
}

void GetNomFichierTemporaire(int16_t slot, char* buffer) {
  if (buffer == nullptr) return;
  FichierTemporaire* s = Slot(Proprietaire(slot));
  // The caller's buffer must have room for the whole chemin field; a slot without an owner gives
  // an empty name.
  std::strcpy(buffer, s ? s->chemin : "");
}

int16_t DupliqueFichierTemporaire(int16_t a) {
  int32_t L = TailleFichierTemporaire(a);
  int16_t d = CreeFichierTemporaire("DupFile", L);
  if (d == 0 || L <= 0) return d;
  int32_t pos = GetPosFichierTemporaire(a);
  // The copy reads from the start through the shared position of the source, which is why pos was
  // saved; at the end both files stand at that position.
  SetPosFichierTemporaire(a, 0);
  int64_t taille = static_cast<int64_t>(GetTailleBlocCopie()) * 5;
  if (taille > L) taille = L;
  Ptr tampon = IxelNewPtr(static_cast<int32_t>(taille), FourCC("dupf"));
  if (tampon == nullptr) {
    Rappels().alerte(405, nullptr);
    TempDispose(d);
    return 0;
  }
  int32_t lus;
  do {
    lus = LitFichierTemporaire(tampon, 1, static_cast<int32_t>(taille), a);
    if (lus > 0 && EcritFichierTemporaire(tampon, 1, lus, d) != lus) {
      IxelCollapse("DupliqueFichierTemporaire: write error");
      IxelDisposePtr(tampon);
      TempDispose(d);
      SetPosFichierTemporaire(a, pos);
      return 0;
    }
  } while (lus == taille);
  IxelDisposePtr(tampon);
  SetPosFichierTemporaire(a, pos);
  SetPosFichierTemporaire(d, pos);
  return d;
}

int16_t PartageFichierTemporaire(int16_t a, bool share, bool close) {
  int16_t o = Proprietaire(a);
  if (o < 0) return 0;
  // An unmodified owner still matches its last copy, so an alias of that copy is enough. Starting
  // from new slot 1, the first sharing copies it to 2 and the second makes 3 an alias of 2; the
  // next gives 4, an alias of 3 that leads to 2. Writing to 1 leaves all of them unchanged.
  if (share && !Slot(o)->modifie) {
    int16_t s = PrendSlot();
    if (s == 0) return 0;
    int16_t derniere = Slot(o)->derniereCopie;
    Slot(s)->aliasDe = derniere != 0 ? derniere : o;
    Slot(s)->derniereCopie = derniere;
    Slot(o)->derniereCopie = s;
    return s;
  }
  int16_t d = DupliqueFichierTemporaire(o);
  if (d == 0) {
    if (share) Slot(o)->derniereCopie = 0;
    return 0;
  }
  // The copy can do without a held stream, as the next access opens its file again.
  if (close) FermeFichierTemporaire(d);
  // From here on the mark tells whether the owner was written to since this copy.
  Slot(o)->modifie = 0;
  if (share) {
    Slot(d)->derniereCopie = Slot(o)->derniereCopie;
    Slot(o)->derniereCopie = d;
  } else {
    Slot(d)->derniereCopie = 0;
  }
  return d;
}

bool RendIndependantFichierTemporaire(int16_t b) {
  if (!EnService(b) || Slot(b)->aliasDe == 0) return false;
  int16_t c = DupliqueFichierTemporaire(b);
  if (c == 0) return false;
  int16_t garde = Slot(b)->derniereCopie;
  // The copy's record, with aliasDe 0, moves into b, so the caller's number stays valid and slot c
  // is free again. The link to the last copy would be overwritten, hence garde.
  DeplaceRecord(b, c);
  Slot(b)->derniereCopie = garde;
  Slot(b)->modifie = 0;
  return true;
}

bool DetacheCopiesFichierTemporaire(int16_t slot) {
  if (!EnService(slot)) return false;
  // The slot needs a file of its own first; otherwise no alias could resolve to it in the loop
  // below.
  bool ok = Slot(slot)->aliasDe == 0 || RendIndependantFichierTemporaire(slot);
  for (int16_t i = 1; i < gTemp.nbSlots; ++i) {
    if (i == slot || !Slots()[i].enService) continue;
    // The owner is worked out anew on each turn. With 4 an alias of 3 and 3 an alias of 2,
    // detaching 2 gives 3 its own file, after which 4 leads to 3 and is left as it is. A failure
    // is remembered but the other slots are still handled.
    if (Slots()[i].aliasDe != 0 && Proprietaire(i) == slot && !RendIndependantFichierTemporaire(i)) ok = false;
    if (Slots()[i].derniereCopie == slot) {
      Slots()[i].derniereCopie = 0;
      Slots()[i].modifie = 1;
    }
  }
  return ok;
}

bool DeplaceFichiersTemporaires(const char* folder) {
  if (folder == nullptr) return false;
  std::string prive, nouveau;
  if (!DossierPrive(folder, &prive) || !DossierDuProcessus(prive, &nouveau)) return false;
  if (nouveau == gTemp.dossier) return false;
  GetServicesLecture().stoppeLecture(0, 0);
  std::string ancien = gTemp.dossier;
  // The new folder is set before the loop because DupliqueFichierTemporaire creates its files in
  // the current one.
  gTemp.dossier = nouveau;
  bool ok = true;
  for (int16_t i = 1; i < gTemp.nbSlots && ok; ++i) {
    // Aliases have no file to move; they follow because their owner keeps its slot number.
    if (!Slots()[i].enService || Slots()[i].aliasDe != 0) continue;
    bool etaitOuvert = Slots()[i].flux != nullptr;
    int16_t c = DupliqueFichierTemporaire(i);
    if (c == 0) {
      IxelCollapse("Can't move temporary file : disk full ??");
      ok = false;
      break;
    }
    // The old file goes only once its copy exists, and its stream is closed before the record that
    // holds it is replaced.
    FermeFichierTemporaire(i);
    DeleteFileByPath(Slot(i)->chemin);
    // A fresh copy is marked as modified and has no last copy, so both values are saved and put
    // back to keep later sharing as it was.
    int16_t garde = Slot(i)->derniereCopie;
    uint8_t modifie = Slot(i)->modifie;
    DeplaceRecord(i, c);
    Slot(i)->derniereCopie = garde;
    Slot(i)->modifie = modifie;
    // The copy arrives with an open stream; it is closed again if the slot had none before the
    // move.
    if (!etaitOuvert) FermeFichierTemporaire(i);
  }
  if (ok) {
    // The toolkit learns of the new folder, and the old one is removed, only after each owner has
    // moved.
    LockFileMutex();
    int32_t id = GetFolderIDForPath(gTemp.dossier.c_str());
    UnlockFileMutex();
    SetTemporaryFolder(kToolkitVolume, id);
    RemoveFolder(ancien.c_str());  // when nothing else was left in it
  }
  return ok;
}

bool ChoisitDossierTemporaire() {
  char chemin[kIxelPathBufferSize];
  if (!ChoisitOuCreeDossier(chemin, sizeof chemin)) return false;
  if (std::strcmp(chemin, GetDossierTemporairePrefere()) == 0) return false;
  SetDossierTemporairePrefere(chemin);
  return DeplaceFichiersTemporaires(chemin);
}

void LibereFichiersTemporaires() {
  // Going down from the highest number, an alias made after its owner usually goes first, which
  // spares a handover of the file; TempDispose copes with the other order.
  for (int16_t i = gTemp.nbSlots - 1; i >= 1; --i)
    if (EnService(i)) TempDispose(i);
  gTemp.table = IxelDisposeHandle(gTemp.table);
  gTemp.nbSlots = 0;
  // The process's folder goes when nothing else was left in it.
  if (!gTemp.dossier.empty()) RemoveFolder(gTemp.dossier.c_str());
}

void ResetFichiersTemporaires() {
  LibereFichiersTemporaires();
  // Forgets the folder as well, so the next creation searches for one again, whereas after
  // LibereFichiersTemporaires alone Prepare makes the same folder anew.
  gTemp = EtatTemporaires{};
}

void TestVitesseDossierTemporaire() {
  int32_t bloc = GetTailleBlocCopie();
  Ptr tampon = IxelNewPtr(bloc, FourCC("dupf"));
  if (tampon == nullptr) return;
  for (int32_t i = 0; i < bloc; ++i) tampon[i] = static_cast<char>(std::rand());
  uint32_t debut = TickCount();
  int16_t s = CreeFichierTemporaire("Test", 0);
  bool ok = s != 0;
  // Writes 524288000 bytes, that is 500 x 1048576, in whole blocks; the duplication that follows
  // reads them back and writes them a second time.
  for (int64_t ecrit = 0; ok && ecrit < 524288000; ecrit += bloc)
    if (EcritFichierTemporaire(tampon, 1, bloc, s) != bloc) ok = false;
  int16_t d = ok ? DupliqueFichierTemporaire(s) : 0;
  if (!ok || d == 0) Rappels().alerte(407, nullptr);
  // Both files and the buffer are released before the failure exit, so neither outcome leaves them
  // behind. The deletions are also part of the measured time.
  if (d) TempDispose(d);
  if (s) TempDispose(s);
  IxelDisposePtr(tampon);
  if (!ok || d == 0) return;
  uint32_t t = TickCount() - debut;
  // Keeps the division below from dividing by zero.
  if (t == 0) t = 1;
  std::string secondes = std::to_string(t / 60);
  Rappels().alerte(416, secondes.c_str());
  // With 60 ticks to the second, 1080 ticks (18 s) give 100 and alert 417, 2160 ticks (36 s) give
  // 50 and alert 418, and slower runs give alert 419.
  uint32_t indice = 108000 / t;
  std::string texte = std::to_string(indice);
  Rappels().alerte(415, texte.c_str());
  Rappels().alerte(indice >= 100 ? 417 : indice >= 50 ? 418 : 419, nullptr);
}

// The pointer leads into the table itself, so it should not be kept across a call that may take a
// slot. Free slots are returned too; enService tells them apart.
const FichierTemporaire* GetSlotTemporaire(int16_t slot) { return Slot(slot); }
