/*
 * Keeps the browser's folder states and entry texts in a word-based text file and merges them back
 * into an index already in memory. Reading parses the bytes into an IndexLu, picks between the
 * user's file and an installed one, then copies values onto matching folders and entries. Writing
 * turns the whole index into text and replaces the user's file. The index must be filled with its
 * folders and entries before reading, because the merge adds none.
 */
#include "app/prefs/IndexModeles.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/prefs/FichiersPreferences.h"
#include "engine/files/FichiersCfg.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

constexpr const char* kFichier = "Staves.cfg";
constexpr int32_t kTailleTexte = 4096;
// A text read is kept short enough that its escaped form fits the reader's buffer again.
constexpr size_t kLongueurTexte = (kTailleTexte - 1) / 3;

// The quote would end a string early and the percent sign starts an escape, so neither may appear
// raw between quotes.
bool AEchapper(unsigned char c) { return c == '"' || c == '%' || c == '\\' || c < 0x20 || c == 0x7F; }

int Chiffre(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The limit is 4095 / 3 = 1365 bytes: if each one is escaped to three characters, the text takes
// 4095 and leaves one for the terminator.
std::string Chaine() {
  std::vector<char> buffer(kTailleTexte);
  CfgLitChaine(buffer.data(), kTailleTexte);
  std::string texte = DesechappeTexteIndex(buffer.data());
  if (texte.size() > kLongueurTexte) texte.resize(kLongueurTexte);
  return texte;
}

// Folds only the letters A to Z; accented letters must match byte for byte.
bool MemeTexteSansCasse(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

void Nombre(std::string* out, int32_t v) {
  *out += std::to_string(v);
  *out += ' ';
}

void Guillemets(std::string* out, const std::string& s) {
  *out += '"';
  *out += EchappeTexteIndex(s);
  *out += "\" ";
}

void Cle(std::string* out, const char* key) {
  *out += '\n';
  *out += key;
  *out += ' ';
}

bool LitFichier(const char* path, IndexLu* lu) {
  std::string octets;
  const bool ok = path == nullptr ? LitFichierPreferences(kFichier, &octets) : LitFichierEntier(path, &octets);
  return ok && LitTexteIndexNavigateur(octets.data(), octets.size(), lu);
}

}  // namespace

// The text 50% "A" becomes 50%25 %22A%22. Spaces and bytes from 0x80 up pass unchanged.
std::string EchappeTexteIndex(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (!AEchapper(c)) {
      out += ch;
      continue;
    }
    char code[4];
    std::snprintf(code, sizeof code, "%%%02X", c);
    out += code;
  }
  return out;
}

// %41 becomes A, while a percent sign without two hex digits after it stays as it is. %00 is
// dropped, so no zero byte enters the text.
std::string DesechappeTexteIndex(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && Chiffre(text[i + 1]) >= 0 && Chiffre(text[i + 2]) >= 0) {
      const char c = static_cast<char>(Chiffre(text[i + 1]) * 16 + Chiffre(text[i + 2]));
      if (c != 0) out += c;
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

// On failure, out is left untouched. The text must open with Version, two numbers and
// ModelsBeginV102; after that, unknown words are skipped and a missing ModelsEnd is accepted.
bool LitTexteIndexNavigateur(const char* text, size_t size, IndexLu* out) {
  if (text == nullptr || out == nullptr || size == 0 || size > 0x7FFFFFF) return false;
  Handle h = IxelNewHandle(static_cast<int32_t>(size), FourCC("stcf"));
  if (h == nullptr) return false;
  std::memcpy(*h, text, size);
  // The settings reader has one current file and handle, so both are saved here for a caller that
  // may be in the middle of reading.
  FILE* fichier = CfgOuvreFichier(nullptr);
  Handle avant = CfgOuvreHandle(h);
  IndexLu lu;
  char mot[64];
  bool version = false, debut = false;
  if (CfgLitMot(mot, sizeof mot) && std::strcmp(mot, "Version") == 0) {
    version = true;
    lu.versionInstallee = CfgLitEntier();
    lu.versionUtilisateur = CfgLitEntier();
    debut = CfgLitMot(mot, sizeof mot) && std::strcmp(mot, "ModelsBeginV102") == 0;
  }
  while (version && debut && CfgLitMot(mot, sizeof mot)) {
    if (std::strcmp(mot, "ModelsEnd") == 0) break;
    if (std::strcmp(mot, "Aire") == 0) {
      lu.aAire = true;
      lu.aire.top = CfgLitShort();
      lu.aire.left = CfgLitShort();
      lu.aire.bottom = CfgLitShort();
      lu.aire.right = CfgLitShort();
    } else if (std::strcmp(mot, "Path") == 0) {
      DossierNavigateur d;
      d.path = Chaine();
      d.ouvert = CfgLitEntier();
      d.valeur = CfgLitEntier();
      lu.dossiers.push_back(d);
    } else if (std::strcmp(mot, "Name") == 0) {
      EntreeNavigateur e;
      e.nom = Chaine();
      e.sousDossier = Chaine();
      e.texte = Chaine();
      e.valeur = CfgLitEntier();
      lu.entrees.push_back(e);
    }
  }
  // The earlier source is put back before h is disposed, so the reader is not left on a freed
  // handle.
  CfgOuvreHandle(avant);
  CfgOuvreFichier(fichier);
  IxelDisposeHandle(h);
  if (!version || !debut) return false;
  *out = lu;
  return true;
}

std::string TexteIndexNavigateur(const IndexNavigateur& index) {
  std::string t;
  Cle(&t, "Version");
  Nombre(&t, index.versionInstallee);
  Nombre(&t, index.versionUtilisateur);
  Cle(&t, "ModelsBeginV102");
  Cle(&t, "Aire");
  for (int16_t v : {index.aire.top, index.aire.left, index.aire.bottom, index.aire.right}) Nombre(&t, v);
  for (const DossierNavigateur& d : index.dossiers) {
    Cle(&t, "Path");
    Guillemets(&t, d.path);
    Nombre(&t, d.ouvert);
    Nombre(&t, d.valeur);
  }
  for (const EntreeNavigateur& e : index.entrees) {
    Cle(&t, "Name");
    Guillemets(&t, e.nom);
    Guillemets(&t, e.sousDossier);
    Guillemets(&t, e.texte);
    Nombre(&t, e.valeur);
  }
  Cle(&t, "ModelsEnd");
  t += '\n';
  return t;
}

// Folders match by path without regard to case, and each match is updated. Entries need an exact
// name and subfolder, and only one whose text is still empty is filled. Two read entries with the
// same name and non-empty texts therefore fill two equal index entries in order.
void AppliqueIndexNavigateur(const IndexLu& lu, IndexNavigateur* index) {
  if (index == nullptr) return;
  index->versionInstallee = lu.versionInstallee;
  index->versionUtilisateur = lu.versionUtilisateur;
  if (lu.aAire) index->aire = lu.aire;
  for (const DossierNavigateur& d : lu.dossiers)
    for (DossierNavigateur& cible : index->dossiers)
      if (MemeTexteSansCasse(cible.path, d.path)) {
        cible.ouvert = d.ouvert;
        cible.valeur = d.valeur;
      }
  for (const EntreeNavigateur& e : lu.entrees)
    for (EntreeNavigateur& cible : index->entrees)
      if (cible.texte.empty() && cible.nom == e.nom && cible.sousDossier == e.sousDossier) {
        cible.texte = e.texte;
        cible.valeur = e.valeur;
        break;
      }
}

bool LitIndexNavigateur(IndexNavigateur* index, const char* installedPath) {
  if (index == nullptr) return false;
  IndexLu utilisateur, installe;
  const bool aUtilisateur = LitFichier(nullptr, &utilisateur);
  const bool aInstalle = installedPath != nullptr && LitFichier(installedPath, &installe);
  // The installed file wins when its own user version is above the installed version noted in the
  // user's file. With 5 against 3 it is applied and 5 is noted as installed; once saved, that
  // keeps it from winning again until its version passes 5.
  if (aInstalle && (!aUtilisateur || installe.versionUtilisateur > utilisateur.versionInstallee)) {
    installe.versionInstallee = installe.versionUtilisateur;
    AppliqueIndexNavigateur(installe, index);
    return true;
  }
  if (aUtilisateur) AppliqueIndexNavigateur(utilisateur, index);
  return aUtilisateur;
}

bool EcritIndexNavigateur(IndexNavigateur* index) {
  if (index == nullptr || index->entrees.empty()) return false;
  // Raised before the text is built, because the text contains it, and lowered again if the write
  // fails so that memory agrees with the old file.
  ++index->versionUtilisateur;
  const std::string texte = TexteIndexNavigateur(*index);
  if (EcritFichierPreferences(kFichier, texte.data(), texte.size())) return true;
  --index->versionUtilisateur;
  return false;
}
