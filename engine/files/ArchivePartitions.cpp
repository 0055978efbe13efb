/*
 * Writes and reads multi-score archives through the toolkit's current stream. Reading starts with
 * LitEntete, which sets gVersion, the value that decides which fields a member header holds. One
 * pass can then note where each member begins, so later reads jump straight to it; without that
 * index a read walks the members from the start. Loading and extracting both go through
 * LitMembreArchive, which leaves the stream on the member's first data byte. An archive opened by
 * path replaces the caller's stream until LibereIndexArchive puts it back.
 */
#include "engine/files/ArchivePartitions.h"

#include <cstring>
#include <vector>

#include "engine/files/Chargement.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/Document.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

constexpr uint32_t kSignature = 0x766F6120;  // 'voa '
constexpr int32_t kMorceau = 102400;
// A member record takes at least its name length, duration and data length.
constexpr int32_t kTailleMinMembre = 10;

// Stream position of each member's header, by member number from 0.
std::vector<int32_t> gIndex;
// Kept apart from gIndex's size: an archive with no members can still be indexed, and
// LitMembreArchive then refuses a number without walking the file.
bool gIndexCharge = false;
// Set by LitEntete and kept with the index, since a read through the index does not look at the
// header again.
int32_t gVersion = 0;

// The archive opened from a path, and the stream it replaced.
bool gOuverteParChemin = false;
EtatFlux gFluxAvant;

int16_t (*gIndexRemplacant)(const char*) = nullptr;
bool (*gMembreRemplacant)(DocumentPartition*, int16_t) = nullptr;

uint32_t LitU32() { return static_cast<uint32_t>(ReadLong()); }

void WriteU32(uint32_t v) { WriteLong(static_cast<int32_t>(v)); }

// Bytes left after the current position (0 when unknown).
int64_t Reste() {
  int32_t taille = TessaroFileSize();
  int32_t ici = GetPos();
  return taille > ici ? taille - ici : 0;
}

// Leaves the stream on the member count, which SauteMembres reads next. The unsigned cast turns a
// stored -1 into 65535, so negative versions are refused along with those from 260 on.
bool LitEntete() {
  SetPos(0);
  if (LitU32() != kSignature) return false;
  gVersion = static_cast<uint16_t>(ReadShort());
  return gVersion < 260;
}

// Name, duration, description and data length; false on a damaged record.
bool LitEnteteMembre(MembreArchive* e) {
  int16_t n = ReadShort();
  if (n < 0 || n > Reste()) return false;
  // A name too long for the field is cut but passed over in full, or the duration would be read
  // from its tail: 800 bytes give 781 kept and 19 skipped.
  int32_t garde = n < static_cast<int32_t>(sizeof e->nom) ? n : static_cast<int32_t>(sizeof e->nom) - 1;
  if (!ReadBlock(e->nom, garde)) return false;
  e->nom[garde] = 0;
  SkipBlock(n - garde);
  e->duree = ReadLong();
  if (gVersion > 256) LitDescriptionMembre(e);
  e->longueur = LitU32();
  // The data must lie inside the archive.
  return !EstFinFlux() && static_cast<int64_t>(e->longueur) <= Reste();
}

// The order and widths here must match LitEnteteMembre and LitDescriptionMembre for
// kVersionArchive. The name stored is chemin, not nom, and the data length goes before the data,
// so taille must be known first.
void EcritMembre(const MembreArchive& e, FILE* source, int32_t taille) {
  int16_t n = static_cast<int16_t>(std::strlen(e.chemin));
  WriteShort(n);
  WriteBlock(e.chemin, n);
  WriteLong(e.duree);
  WriteU32(e.date);
  WriteString(e.texteA);
  WriteString(e.texteB);
  WriteCar(e.karaoke);
  WriteString(e.titre);
  WriteString(e.compositeur);
  WriteString(e.remarques);
  WriteString(e.adresseWeb);
  WriteString(e.texteLien);
  WriteString(e.album);
  WriteLong(e.tempsEdition);
  WriteCar(e.protege);
  WriteLong(e.style);
  WriteLong(e.classement[0]);
  WriteLong(e.classement[1]);
  WriteShort(e.codeBanque);
  WriteShort(e.motEntree);
  // Each byte takes a sign-extended short: 200 is written as -56, and the reader's cast to uint8_t
  // gives 200 again.
  WriteShort(static_cast<int8_t>(e.octetsEntree[0]));
  WriteShort(static_cast<int8_t>(e.octetsEntree[1]));
  WriteU32(static_cast<uint32_t>(taille));
  std::vector<char> tampon(kMorceau);
  for (int32_t reste = taille; reste > 0;) {
    size_t n2 = std::fread(tampon.data(), 1, static_cast<size_t>(reste < kMorceau ? reste : kMorceau), source);
    if (n2 == 0) {
      WriteZeros(reste);  // the file shrank: the length written still holds
      break;
    }
    WriteBlock(tampon.data(), static_cast<int32_t>(n2));
    reste -= static_cast<int32_t>(n2);
  }
}

// The base name of a member's stored path: never a folder of the writer's machine.
void NomDeBase(const char* nom, char* out, size_t size) {
  const char* p = std::strrchr(nom, '/');
  const char* q = std::strrchr(nom, '\\');
  // The later of the two separators wins, so both path styles and mixtures work: "a/b\c.mus" gives
  // "c.mus".
  if (q != nullptr && (p == nullptr || q > p)) p = q;
  std::snprintf(out, size, "%s", p ? p + 1 : nom);
  if (std::strcmp(out, "..") == 0 || std::strcmp(out, ".") == 0) out[0] = 0;
}

}  // namespace

bool EcritArchivePartitions(const char* path, const MembreArchive* members, int32_t count) {
  PreservePath();
  if (path == nullptr || !OuvreFichier(path, "wb")) {
    RestorePath();
    return false;
  }
  int32_t ancienne = SetWriteVersion(0);
  WriteU32(kSignature);
  WriteShort(kVersionArchive);
  WriteLong(count);
  // A null list is accepted only with a count of 0, which writes a header alone.
  bool ok = members != nullptr || count == 0;
  for (int32_t i = 0; ok && i < count; ++i) {
    const MembreArchive& e = members[i];
    FILE* source = OpenFileByPathAlt(e.chemin, "rb");
    if (source == nullptr) {
      IxelCollapse("File '%s' not found, archive is incomplete", e.chemin);
      ok = false;
      break;
    }
    int32_t taille = TailleFichier(source);
    EcritMembre(e, source, taille < 0 ? 0 : taille);
    std::fclose(source);
  }
  // Write errors are collected here once for the whole archive, and a failed close also makes the
  // result false.
  if (GetErreurFlux()) ok = false;
  if (CloseFile() != 0) ok = false;
  SetWriteVersion(ancienne);
  RestorePath();
  return ok;
}

// The stream must be on the member count, just after LitEntete. With index, records every member's
// position; without it, stops on the header of member number count.
bool SauteMembres(int32_t count, bool index) {
  int32_t n = ReadLong();
  // Each member takes some bytes: a count beyond the file is damage.
  if (n < 0 || n > Reste() / kTailleMinMembre + 1) return false;
  if (index) {
    gIndex.clear();
    // The check above bounds n: with 95 bytes left it admits at most 95 / 10 + 1 = 10, so a
    // damaged count cannot ask for a huge reservation.
    gIndex.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      gIndex.push_back(GetPos());
      MembreArchive e;
      if (!LitEnteteMembre(&e)) {
        // One damaged record drops the whole index, so no partial list is left.
        gIndex.clear();
        return false;
      }
      // The cast cannot go negative: LitEnteteMembre has held the length to the bytes left,
      // themselves counted from a signed 32-bit size.
      SkipBlock(static_cast<int32_t>(e.longueur));
    }
    gIndexCharge = true;
    return true;
  }
  if (count < 0 || count >= n) return false;
  for (int32_t i = 0; i < count; ++i) {
    MembreArchive e;
    if (!LitEnteteMembre(&e)) return false;
    SkipBlock(static_cast<int32_t>(e.longueur));
  }
  return true;
}

void IndexeArchiveCourante() {
  gIndex.clear();
  gIndexCharge = false;
  int32_t ancienne = SetReadVersion(0);
  // The result can be ignored: on failure the index is empty and not marked as loaded, so the
  // member count reads 0.
  if (LitEntete()) SauteMembres(0, true);
  SetReadVersion(ancienne);
}

void LibereIndexArchive() {
  gIndex.clear();
  gIndexCharge = false;
  if (gOuverteParChemin) {
    // Close before restoring: afterwards the current stream is the caller's again, and that one
    // would be closed.
    CloseFile();
    RetablitEtatFlux(&gFluxAvant);
    gOuverteParChemin = false;
  }
}

int32_t GetNbMembresArchive() { return static_cast<int32_t>(gIndex.size()); }

// Relies on gVersion, so the header must have been read. The album exists from version 258 and
// tempsEdition from 259; in older archives both fields are left untouched.
void LitDescriptionMembre(MembreArchive* e) {
  e->date = LitU32();
  ReadString(e->texteA, sizeof e->texteA);
  ReadString(e->texteB, sizeof e->texteB);
  e->karaoke = static_cast<uint8_t>(ReadCar());
  ReadString(e->titre, sizeof e->titre);
  ReadString(e->compositeur, sizeof e->compositeur);
  ReadString(e->remarques, sizeof e->remarques);
  ReadString(e->adresseWeb, sizeof e->adresseWeb);
  ReadString(e->texteLien, sizeof e->texteLien);
  if (gVersion > 257) ReadString(e->album, sizeof e->album);
  if (gVersion > 258) e->tempsEdition = ReadLong();
  e->protege = static_cast<uint8_t>(ReadCar());
  e->style = ReadLong();
  e->classement[0] = ReadLong();
  e->classement[1] = ReadLong();
  e->codeBanque = ReadShort();
  e->motEntree = ReadShort();
  e->octetsEntree[0] = static_cast<uint8_t>(ReadShort());
  e->octetsEntree[1] = static_cast<uint8_t>(ReadShort());
}

bool LitMembreArchive(int16_t n, MembreArchive* entry) {
  if (entry == nullptr) return false;
  // Fields that an older archive lacks thus read as 0 or empty.
  std::memset(entry, 0, sizeof *entry);
  int32_t ancienne = SetReadVersion(0);
  bool ok;
  if (gIndexCharge) {
    ok = n >= 0 && n < GetNbMembresArchive();
    if (ok) SetPos(gIndex[static_cast<size_t>(n)]);
  } else {
    ok = LitEntete() && SauteMembres(n, false);
  }
  ok = ok && LitEnteteMembre(entry);
  SetReadVersion(ancienne);
  return ok;
}

int32_t ChargeDocumentArchive(DocumentPartition* doc, int16_t n) {
  if (gMembreRemplacant != nullptr) return doc && gMembreRemplacant(doc, n) ? 1 : 0;
  if (doc == nullptr) return 0;
  PreservePath();
  MembreArchive e;
  int32_t r = 0;
  if (LitMembreArchive(n, &e)) {
    char base[782];
    NomDeBase(e.nom, base, sizeof base);
    std::snprintf(doc->title, sizeof doc->title, "%s", base);
    // The stored path names the writer's file: the document keeps only its name, and a
    // first save asks where to put it.
    std::snprintf(doc->path, sizeof doc->path, "%s", base);
    doc->folderId = 0;
    // The extension alone decides whether the member is read as a score. Title and path are
    // already set by then, even when the result is 0.
    if (HasExtension(base, "mus") || HasExtension(base, "mu3") || HasExtension(base, "mux") ||
        HasExtension(base, "vor")) {
      // A member that fails may leave its coding, read version or damage mark behind: the
      // archive's stream is as it was before, so the next member reads as it would alone.
      EtatFlux garde;
      CopieEtatFlux(&garde);
      const int32_t version = GetReadVersion();
      const bool endommagee = EstLectureEndommagee();
      r = LitFichierPartitionDepuis(doc, GetFichierCourant(), 0, 0) ? 1 : 0;
      SetLZW(false);
      RetablitEtatFlux(&garde);
      SetReadVersion(version);
      SetLectureEndommagee(endommagee);
    }
  }
  RestorePath();
  return r;
}

bool ExtraitMembreArchive(int16_t n, FILE* output) {
  MembreArchive e;
  if (output == nullptr || !LitMembreArchive(n, &e)) return false;
  std::vector<char> tampon(kMorceau);
  for (uint32_t reste = e.longueur; reste > 0;) {
    // Compared unsigned before the cast. A member of 250000 bytes goes out as 102400, 102400 and
    // 45200.
    int32_t morceau = reste < static_cast<uint32_t>(kMorceau) ? static_cast<int32_t>(reste) : kMorceau;
    if (!ReadBlock(tampon.data(), morceau)) return false;
    if (std::fwrite(tampon.data(), 1, static_cast<size_t>(morceau), output) != static_cast<size_t>(morceau))
      return false;
    reste -= static_cast<uint32_t>(morceau);
  }
  return true;
}

int16_t ChargeIndexArchive(const char* path) {
  if (gIndexRemplacant != nullptr) return path ? gIndexRemplacant(path) : 0;
  // Must come before the copy below, which would otherwise save a previously opened archive's
  // stream instead of the caller's.
  LibereIndexArchive();
  if (path == nullptr) return 0;
  CopieEtatFlux(&gFluxAvant);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  if (!OuvreFichier(path, "rb")) {
    RetablitEtatFlux(&gFluxAvant);
    return 0;
  }
  // Set before indexing so that LibereIndexArchive, called below when no member is found, closes
  // the file and restores the caller's stream.
  gOuverteParChemin = true;
  IndexeArchiveCourante();
  int32_t n = GetNbMembresArchive();
  if (n <= 0) LibereIndexArchive();
  // 40000 members are reported as 32767; GetNbMembresArchive still gives the full number.
  return static_cast<int16_t>(n > 32767 ? 32767 : n);
}

void ResetArchivePartitions() {
  // Goes first because it may still need gFluxAvant, which is blanked below.
  LibereIndexArchive();
  gIndex.shrink_to_fit();
  gVersion = 0;
  gFluxAvant = EtatFlux{};
  gIndexRemplacant = nullptr;
  gMembreRemplacant = nullptr;
}

void SetArchivePartitions(int16_t (*index)(const char*), bool (*member)(DocumentPartition*, int16_t)) {
  gIndexRemplacant = index;
  gMembreRemplacant = member;
}
