/*
 * Decides whether a protected document may be opened, edited, printed, saved or exported, and
 * sets, checks and removes its password lock. The guards all go through Garde, which can ask for
 * the password through DemandeMotDePasseDocument; a right one ends in Deverrouille, which marks
 * the document unlocked and feeds two memories of the run, the last lock and, when switched on,
 * the last password. The iteration count tells the two forms of lock apart: above zero a PBKDF2
 * key, otherwise the 32-bit code. Dialogs are reached through a table of callbacks.
 */
#include "engine/files/ProtectionDocument.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>

#include "engine/hooks/RappelsModules.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"

namespace {

constexpr int32_t kIterations = 200000;
// A stored count beyond this is refused rather than run.
constexpr int32_t kIterationsMax = 10000000;
constexpr int16_t kMessageMauvaisMotDePasse = 290;
constexpr int16_t kMessageRetireProtection = 206;

bool MotDePasseParDefaut(const char*, char[32]) { return false; }
int32_t ReglagesParDefaut(DocumentPartition*, uint8_t[6], char*, int32_t) { return 0; }
void AlerteParDefaut(int16_t) {}
bool QuestionParDefaut(int16_t) { return false; }
void RienParDefaut() {}

// The defaults answer no everywhere: no password, a settings result of 0, which the dialogue takes
// as a cancel, and no to the question. Until a table is installed, asking therefore unlocks
// nothing.
const RappelsProtection kDefauts = {
    .motDePasse = MotDePasseParDefaut,
    .reglages = ReglagesParDefaut,
    .alerte = AlerteParDefaut,
    .question = QuestionParDefaut,
    .tropLong = RienParDefaut,
    .metAJour = RienParDefaut,
};
// Stays across resets: installed once by the shell.
RappelsProtection gRappels = kDefauts;

const RappelsProtection& RappelsVerrou() { return gRappels; }

bool gMemorise = false;
bool gMemoireValide = false;
char gMemoire[32];  // last right password of the run, memory only

// The lock of the document unlocked last, as it was read (no password kept).
struct DernierVerrou {
  // False until a first unlock; without it the zeroed record would match an old-form lock whose
  // code is 0.
  bool valide;
  int32_t iterations, code;
  uint8_t salt[16], key[32];
};
DernierVerrou gDernier{};
bool gAccepteDernier = false;

void Oublie() {
  OPENSSL_cleanse(gMemoire, sizeof gMemoire);
  gMemoireValide = false;
}
void ResetMemoireMotDePasse() {
  Oublie();
  gMemorise = false;
  gDernier = {};
  gAccepteDernier = false;
}

void NoteDernierVerrou(const ChampsFichierDocument& f) {
  gDernier.valide = true;
  gDernier.iterations = f.protectionIterations;
  gDernier.code = f.protectionCode;
  std::memcpy(gDernier.salt, f.protectionSalt, sizeof gDernier.salt);
  std::memcpy(gDernier.key, f.protectionKey, sizeof gDernier.key);
}

bool EstDernierVerrou(const ChampsFichierDocument& f) {
  // Equal counts are required first, so an old-form lock cannot match a derived one. Below, the
  // old form compares the code alone, as its salt and key carry nothing.
  if (!gDernier.valide || f.protectionIterations != gDernier.iterations) return false;
  if (f.protectionIterations <= 0) return f.protectionCode == gDernier.code;
  return std::memcmp(f.protectionSalt, gDernier.salt, sizeof gDernier.salt) == 0 &&
         std::memcmp(f.protectionKey, gDernier.key, sizeof gDernier.key) == 0;
}
[[maybe_unused]] const bool kMemoireMotDePasseReset =
    RegisterStateReset(StateLayer::kEngine, ResetMemoireMotDePasse);

// Case of letters does not count, as for the old code.
void Normalise(const char* text, char out[32]) {
  // At most 31 characters go into 32 zeroed bytes, so the strlen in Derive always finds an end. A
  // null text gives an empty string.
  std::memset(out, 0, 32);
  for (int32_t i = 0; text && text[i] && i < kLongueurMotDePasse; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Clearing bit 0x20 turns 0x61-0x7A into capitals and also moves 0x7B-0x7F: '{' (0x7B) becomes
    // '[' (0x5B). The derived keys depend on this mapping, so changing it would make passwords of
    // existing files fail.
    out[i] = static_cast<char>(c >= 0x61 && c <= 0x7F ? c & ~0x20 : c);
  }
}

bool Derive(const char* password, const uint8_t salt[16], int32_t iterations, uint8_t key[32]) {
  char n[32];
  Normalise(password, n);
  const bool ok = PKCS5_PBKDF2_HMAC(n, static_cast<int>(std::strlen(n)), salt, 16, iterations,
                                    EVP_sha256(), 32, key) == 1;
  OPENSSL_cleanse(n, sizeof n);
  return ok;
}

bool Garde(DocumentPartition* doc, int32_t garde, bool ask) {
  if (doc == nullptr) return false;
  const ChampsFichierDocument& f = doc->fichier;
  // Byte 0 is the general flag and garde picks the byte of one action, 1 to 6; both must be set.
  // With ask false the answer is the present state; with ask true it is what remains after the
  // question, so a right password gives false.
  if (!f.protection[0] || !f.protection[garde] || doc->protectionUnlocked) return false;
  if (ask) return !DemandeMotDePasseDocument(doc);
  return true;
}

void Copie31(const char* text, char out[32]) {
  std::memset(out, 0, 32);
  if (text) std::memcpy(out, text, strnlen(text, kLongueurMotDePasse));
}

// Unlocks; an old file's code gives way to a derived key of the right password.
void Deverrouille(DocumentPartition* doc, const char* password) {
  doc->protectionUnlocked = 1;
  // Noted before the lock is replaced just below, so that further files still carrying the same
  // old code match it.
  NoteDernierVerrou(doc->fichier);
  if (doc->fichier.protectionIterations <= 0 && password) PoseVerrouDocument(doc, password);
  // The pointer test catches the call that passes gMemoire itself: Copie31 zeroes its target first
  // and would wipe its own source.
  if (gMemorise && password && password != gMemoire) {
    Copie31(password, gMemoire);
    gMemoireValide = true;
  }
}

}  // namespace

void InstalleRappelsProtection(const RappelsProtection& rappels) { InstalleTableHooks(gRappels, rappels, kDefauts); }
TableHooks TableRappelsProtection() {
  return {"RappelsProtection", &gRappels, &kDefauts, sizeof(RappelsProtection)};
}

int32_t CodeMotDePasse(const char* text) {
  uint32_t acc = 0;
  for (int32_t k = 0; text && text[k]; ++k) {
    // The sum moves up a byte at each odd position only. For "abc": 0x41, then 0x4100 + 0x42 =
    // 0x4142, then 0x4142 + 0x43 = 0x4185.
    if (k & 1) acc <<= 8;
    uint8_t b = static_cast<uint8_t>(text[k]);
    if (b >= 0x61 && b <= 0x7F) b = static_cast<uint8_t>(b & ~0x20);
    // Bytes from 0x80 up are added as negative numbers, so 0xE9 takes 23 away; the unsigned sum
    // wraps. Stored codes depend on both.
    acc += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(b)));
  }
  return static_cast<int32_t>(acc);
}

bool PoseVerrouDocument(DocumentPartition* doc, const char* password) {
  if (doc == nullptr || password == nullptr) return false;
  ChampsFichierDocument& f = doc->fichier;
  uint8_t salt[16], key[32];
  // Salt and key are made in locals and copied once both have succeeded, so a failure leaves the
  // former lock whole.
  if (RAND_bytes(salt, sizeof salt) != 1 || !Derive(password, salt, kIterations, key)) return false;
  std::memcpy(f.protectionSalt, salt, sizeof salt);
  std::memcpy(f.protectionKey, key, sizeof key);
  // A count above zero is what marks the derived form for VerifieMotDePasseDocument. The protected
  // flag, byte 0, is left to the caller.
  f.protectionIterations = kIterations;
  f.protectionCode = 0;
  OPENSSL_cleanse(key, sizeof key);
  return true;
}

bool VerifieMotDePasseDocument(const DocumentPartition* doc, const char* password) {
  if (doc == nullptr || password == nullptr) return false;
  const ChampsFichierDocument& f = doc->fichier;
  if (f.protectionIterations <= 0) return CodeMotDePasse(password) == f.protectionCode;
  if (f.protectionIterations > kIterationsMax) return false;
  uint8_t key[32];
  if (!Derive(password, f.protectionSalt, f.protectionIterations, key)) return false;
  const bool ok = CRYPTO_memcmp(key, f.protectionKey, sizeof key) == 0;
  OPENSSL_cleanse(key, sizeof key);
  return ok;
}

bool IsOuvertureProtegee(DocumentPartition* doc, bool ask) { return Garde(doc, GardeOuverture, ask); }
bool IsEditionProtegee(DocumentPartition* doc, bool ask) { return Garde(doc, GardeEdition, ask); }
bool IsImpressionProtegee(DocumentPartition* doc, bool ask) { return Garde(doc, GardeImpression, ask); }
bool IsSauvegardeProtegee(DocumentPartition* doc, bool ask) { return Garde(doc, GardeSauvegarde, ask); }
bool IsExportProtege(DocumentPartition* doc, bool ask) { return Garde(doc, GardeExport, ask); }
bool IsExportGraphiqueProtege(DocumentPartition* doc, bool ask) {
  return Garde(doc, GardeExportGraphique, ask);
}

bool DemandeMotDePasse(const char* prompt, char out[32]) {
  char texte[256] = {};
  const bool ok = RappelsVerrou().motDePasse(prompt ? prompt : "", texte);
  texte[sizeof texte - 1] = 0;
  // Written only when the user confirmed, and cut to 31 characters; a caller must not read out
  // after false.
  if (ok) Copie31(texte, out);
  OPENSSL_cleanse(texte, sizeof texte);
  return ok;
}

bool DemandeMotDePasseCode(const char* prompt, int32_t* code, bool) {
  char texte[32];
  if (!DemandeMotDePasse(prompt, texte)) return false;
  if (code) *code = CodeMotDePasse(texte);
  OPENSSL_cleanse(texte, sizeof texte);
  return true;
}

void SetAcceptUnlockedDocument(bool on) { gAccepteDernier = on; }
bool GetAcceptUnlockedDocument() { return gAccepteDernier; }

void SetMemoriseMotDePasse(bool on) {
  gMemorise = on;
  if (!on) Oublie();
}

bool DemandeMotDePasseDocument(DocumentPartition* doc) {
  if (doc == nullptr || !doc->fichier.protection[0] || doc->protectionUnlocked) return true;
  // The last lock is compared first because it costs no derivation; the remembered password comes
  // next, and the user is asked last.
  if (gAccepteDernier && EstDernierVerrou(doc->fichier)) {
    doc->protectionUnlocked = 1;
    return true;
  }
  if (gMemorise && gMemoireValide && VerifieMotDePasseDocument(doc, gMemoire)) {
    Deverrouille(doc, gMemoire);
    return true;
  }
  const char* nom = std::strrchr(doc->path, '/');
  nom = nom ? nom + 1 : doc->path;
  char texte[32];
  bool ok = false;
  if (DemandeMotDePasse(nom, texte)) {
    ok = VerifieMotDePasseDocument(doc, texte);
    if (ok) Deverrouille(doc, texte);
    else RappelsVerrou().alerte(kMessageMauvaisMotDePasse);
  }
  OPENSSL_cleanse(texte, sizeof texte);
  // Called after a wrong password or a cancel as well as after a right one.
  RappelsVerrou().metAJour();
  return ok;
}

bool DialogueProtectionDocument(DocumentPartition* doc) {
  // Changing or removing the protection needs the present password first; a document that is not
  // protected passes straight through.
  if (doc == nullptr || !DemandeMotDePasseDocument(doc)) return false;
  ChampsFichierDocument& f = doc->fichier;
  uint8_t gardes[6];
  // The six guard bytes are edited in a copy that outlives a turn of the loop, so choices made
  // before a refused password are kept. The document receives them only once the new lock is set.
  std::memcpy(gardes, f.protection + 1, sizeof gardes);
  char texte[256];
  for (;;) {
    std::memset(texte, 0, sizeof texte);
    const int32_t r = RappelsVerrou().reglages(doc, gardes, texte, sizeof texte);
    texte[sizeof texte - 1] = 0;
    // Result 2 removes the protection, after a yes, by clearing the general flag alone; 1 sets it.
    // Another result, or an empty password, leaves the document as it was.
    if (r == 2) {
      if (!RappelsVerrou().question(kMessageRetireProtection)) continue;
      f.protection[0] = 0;
      return true;
    }
    if (r != 1) break;
    const size_t n = std::strlen(texte);
    if (n == 0) break;
    // Normalise ignores what follows the 31st character, so a longer text is refused instead of
    // being cut: 32 characters bring the settings back.
    if (n > kLongueurMotDePasse) {
      RappelsVerrou().tropLong();
      continue;
    }
    if (!PoseVerrouDocument(doc, texte)) break;
    // Without this the guards would at once ask for the password just chosen.
    doc->protectionUnlocked = 1;
    f.protection[0] = 1;
    std::memcpy(f.protection + 1, gardes, sizeof gardes);
    OPENSSL_cleanse(texte, sizeof texte);
    return true;
  }
  OPENSSL_cleanse(texte, sizeof texte);
  return false;
}
