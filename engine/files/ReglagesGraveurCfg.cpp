/*
 * Writes and reads the engraver settings as tagged blocks of key and value. One table, kCles, ties
 * each key to a field of the record, and both directions walk it through Valeur and Pose. The
 * settings functions work on a current source or target, so reading from or writing to memory
 * switches it to a handle for the time of the call and then puts the former one back.
 */
#include "engine/files/ReglagesGraveurCfg.h"

#include <cstddef>
#include <cstring>

#include "engine/paths/FichiersCfg.h"
#include "toolkit/files/IxelFileReply.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr const char* kDebut = "TAG_ENGRAVER_DEBUT";
constexpr const char* kFin = "TAG_ENGRAVER_FIN";

struct CleGraveur {
  const char* cle;
  size_t decalage;  // of the field in the record
  // Must agree with the field's size: a one-byte field declared as a value would be written over
  // two bytes, into its neighbour.
  bool drapeau;     // a one-byte flag, else a 16-bit value
};

#define CLE_VALEUR(nom, champ) {nom, offsetof(ReglagesGraveur, champ), false}
#define CLE_DRAPEAU(nom, champ) {nom, offsetof(ReglagesGraveur, champ), true}
// In the order the block writes them.
constexpr CleGraveur kCles[] = {
    CLE_DRAPEAU("ENGRAVEUR_ACTIF", actif),
    CLE_VALEUR("UNIT_RONDE", ronde),
    CLE_VALEUR("UNIT_BLANCHE", blanche),
    CLE_VALEUR("UNIT_NOIRE", noire),
    CLE_VALEUR("UNIT_CROCHE", croche),
    CLE_VALEUR("UNIT_DOUBLE_CROCHE", doubleCroche),
    CLE_VALEUR("UNIT_TRIPLE_CROCHE", tripleCroche),
    CLE_VALEUR("UNIT_QUADRUPLE_CROCHE", quadrupleCroche),
    CLE_VALEUR("UNIT_HEADER", avant),
    CLE_VALEUR("UNIT_ALTERATION", alteration),
    CLE_VALEUR("UNIT_APPOGIATURE", appogiature),
    CLE_VALEUR("UNIT_EMPENNAGE", empennage),
    CLE_VALEUR("UNIT_MESURE_MIN", mesureMin),
    CLE_VALEUR("UNIT_MESURE_MAX", mesureMax),
    CLE_VALEUR("UNIT_MESURE_VIDE", mesureVide),
    CLE_DRAPEAU("UNIT_ADAPTER_ECHELLE", adapteEchelle),
    CLE_DRAPEAU("UNIT_MODE_AMELIORE", modeAmeliore),
    CLE_VALEUR("UNIT_PAROLES", paroles),
};
#undef CLE_VALEUR
#undef CLE_DRAPEAU

// The packed record's fields, read and written byte-wise.
int16_t Valeur(const ReglagesGraveur* r, const CleGraveur& c) {
  const auto* p = reinterpret_cast<const unsigned char*>(r) + c.decalage;
  // A flag is written as 0 or 1 whatever non-zero byte it holds.
  if (c.drapeau) return *p ? 1 : 0;
  int16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void Pose(ReglagesGraveur* r, const CleGraveur& c, int16_t v) {
  auto* p = reinterpret_cast<unsigned char*>(r) + c.decalage;
  if (c.drapeau) *p = static_cast<uint8_t>(v & 0xFF);
  else std::memcpy(p, &v, sizeof v);
}

bool RappelCle(const char* word, void* context) {
  return LitCleGraveur(word, static_cast<ReglagesGraveur*>(context));
}

// Runs the reader over the text as the current settings source.
template <typename F>
void SurTexte(const char* text, int32_t size, F lecture) {
  if (text == nullptr || size <= 0) return;
  Handle h = IxelNewHandle(size, FourCC("engr"));
  if (h == nullptr) return;
  std::memcpy(*h, text, static_cast<size_t>(size));
  // The former source is kept and put back before the handle is disposed of, so the current source
  // never points to freed memory.
  Handle avant = CfgOuvreHandle(h);
  lecture();
  CfgOuvreHandle(avant);
  IxelDisposeHandle(h);
}

}  // namespace

int32_t EcritBlocGraveur(const ReglagesGraveur* r) {
  if (r == nullptr) return 1;
  CfgDebutSection(kDebut);
  for (const CleGraveur& c : kCles) {
    CfgEcritEntier(c.cle, Valeur(r, c));
  }
  CfgFinSection(kFin);
  return 1;
}

bool LitCleGraveur(const char* key, ReglagesGraveur* r) {
  if (key == nullptr || r == nullptr) return true;
  for (const CleGraveur& c : kCles) {
    if (std::strcmp(key, c.cle) != 0) continue;
    // The value is read only once the key is known; a key absent from the block leaves its field
    // alone.
    Pose(r, c, CfgLitShort());
    break;
  }
  return true;
}

int32_t LitBlocsGraveur(ReglagesGraveur* r) {
  int32_t n = 0;
  while (CfgChercheCle(kDebut, nullptr)) {
    // Later blocks write over the same record, so for a key present twice the last value stays.
    CfgChercheCleContexte(kFin, RappelCle, r);
    ++n;
  }
  return n;
}

void LitTexteFichierGraveur(const char* text, int32_t size, ReglagesGraveur* r) {
  if (r == nullptr) return;
  InitReglagesGraveur(r);
  // The value -1 marks a key as missing, so it must be set after the defaults and before the
  // reading.
  r->tripleCroche = -1;
  r->quadrupleCroche = -1;
  r->modeAmeliore = 0;
  SurTexte(text, size, [r] { LitBlocsGraveur(r); });
  // The order matters, as the second line uses the result of the first: with doubleCroche 40 and
  // neither key present both become 40; with tripleCroche 30 read, quadrupleCroche becomes 30.
  if (r->tripleCroche < 0) r->tripleCroche = r->doubleCroche;
  if (r->quadrupleCroche < 0) r->quadrupleCroche = r->tripleCroche;
}

Handle TexteFichierGraveur(const ReglagesGraveur* r) {
  Handle h = IxelNewHandle(0, FourCC("engr"));
  if (h == nullptr) return nullptr;
  Handle avant = CfgOuvreHandle(h);
  EcritBlocGraveur(r);
  CfgOuvreHandle(avant);
  return h;
}

void LitPreferencesGraveur(const char* text, int32_t size) {
  // No defaults are set first: keys the text lacks keep the value the global record already has.
  ReglagesGraveur* r = ReglagesGraveurDefaut();
  SurTexte(text, size, [r] { LitBlocsGraveur(r); });
}
