#include "formats/musicxml/XMLTree.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Parser state, valid during one parse (and its nested private-instruction parses).
struct EtatAnalyse {
  XMLTree* tree = nullptr;
  // The slots of the open elements, the document first, and the last child each has so far
  // (0: none yet).
  std::vector<uint32_t> pile;
  std::vector<uint32_t> derniers;
  // The follower's mark of each open element, by its place in pile (the document's first).
  uint8_t marques[kXMLProfondeurMax + 2] = {};
  const XMLSuiviAnalyse* suivi = nullptr;
  // The text of pile[k] so far, and whether it has any.
  std::vector<std::string> textes;
  std::vector<uint8_t> avecTexte;
  bool dropBlank = true;
  bool tropProfond = false;
  bool plein = false;
  XML_Parser parser = nullptr;
};

}  // namespace

void* XMLPrendBloc(size_t bytes) {
  void* b = ::operator new(bytes);
  IxelPrefaultBlock(b, bytes);
  return b;
}

void XMLRendBloc(void* block) { ::operator delete(block); }

namespace {

// The follower's mark of a name met for the first time.
uint8_t MarqueSuivi(const XMLSuiviAnalyse* suivi, std::string_view nom) {
  if (suivi == nullptr) return 0;
  for (size_t m = 0; m < suivi->count && m < 255; ++m)
    if (nom == suivi->names[m]) return static_cast<uint8_t>(m + 1);
  return 0;
}

// The name found in the map, or added, and put in its fast slot (null for a long name).
[[gnu::noinline]] XMLTree::NomConnu NomInterneCarte(XMLTree* t, std::string_view v, const XMLSuiviAnalyse* suivi,
                                                     XMLTree::NomRapide* rapide, uint64_t mot0, uint64_t mot1) {
  XMLTree::NomConnu c;
  if (auto f = t->names.find(v); f != t->names.end()) {
    c = f->second;
  } else {
    const std::string* s = &t->nameStore.emplace_back(v);
    c = XMLTree::NomConnu{s, static_cast<uint16_t>(std::min<size_t>(t->names.size(), XMLTree::kNumeroPartage)),
                          MarqueSuivi(suivi, v)};
    t->names.emplace(std::string_view(*s), c);
  }
  if (rapide != nullptr) {
    rapide->mots[0] = mot0;
    rapide->mots[1] = mot1;
    rapide->nom = c;
  }
  return c;
}

// The name's one copy in the tree.
inline XMLTree::NomConnu NomInterne(XMLTree* t, const char* name, const XMLSuiviAnalyse* suivi) {
  // Most names are under 16 bytes: their bytes, zero-padded, name them and choose their slot.
  // The words are built in registers (bytes stored one at a time and read back as words stall).
  uint64_t mots[2] = {0, 0};
  size_t n = 0;
  for (int w = 0; w < 2 && n == size_t{8} * w; ++w)
    for (int b = 0; b < 8; ++b) {
      const unsigned char c = static_cast<unsigned char>(name[n]);
      if (c == 0) break;
      mots[w] |= uint64_t{c} << (8 * b);
      ++n;
    }
  if (n == sizeof mots) return NomInterneCarte(t, std::string_view(name), suivi, nullptr, 0, 0);
  const size_t k = static_cast<size_t>(((mots[0] ^ (mots[1] * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull) >> 54);
  XMLTree::NomRapide* rapide = &t->recentNames[k];
  if (rapide->nom.s != nullptr && rapide->mots[0] == mots[0] && rapide->mots[1] == mots[1]) return rapide->nom;
  return NomInterneCarte(t, std::string_view(name, n), suivi, rapide, mots[0], mots[1]);
}

// Pages of the slot array are laid in this many bytes ahead of the last slot taken.
constexpr size_t kAvancePages = 1u << 20;

// A new slot at the end of the array, null when it cannot grow. The array may move: only
// slot numbers are kept while parsing.
XMLNode* NouveauSlot(XMLTree* t) {
  if (t->slotCount == t->slotRoom) {
    const size_t room = t->slotRoom + t->slotRoom / 2 + 64;
    if (room > UINT32_MAX) return nullptr;
    void* plus = std::realloc(static_cast<void*>(t->slots), room * sizeof(XMLNode));
    if (plus == nullptr) return nullptr;
    t->slots = static_cast<XMLNode*>(plus);
    t->slotRoom = room;
    t->slotsPrefaulted = std::min(t->slotsPrefaulted, t->slotCount);
  }
  XMLNode* n = new (static_cast<void*>(t->slots + t->slotCount)) XMLNode();
  ++t->slotCount;
  constexpr size_t kAvance = kAvancePages / sizeof(XMLNode);
  if (t->slotCount + kAvance / 2 > t->slotsPrefaulted) {
    const size_t debut = std::max(t->slotsPrefaulted, t->slotCount), fin = std::min(t->slotRoom, t->slotCount + kAvance);
    if (fin > debut) IxelPrefaultBlock(t->slots + debut, (fin - debut) * sizeof(XMLNode));
    t->slotsPrefaulted = std::max(fin, t->slotsPrefaulted);
  }
  return n;
}

// The tree a node of its array belongs to.
XMLTree* ArbreDuNoeud(const XMLNode* n) {
  if (n == nullptr || n->parentDelta == 0) return nullptr;
  XMLTree* t = nullptr;
  std::memcpy(&t, static_cast<const void*>(n - n->index - 2), sizeof t);
  return t;
}

// A zero-terminated copy in the tree's text table.
const char* CopieTexte(XMLTree* t, const char* s, size_t n) {
  char* c = t->textTable.Take(n + 1);
  std::memcpy(c, s, n);
  c[n] = 0;
  return c;
}

// CopieTexte of a zero-terminated value: one under 16 bytes is copied as its end is found.
const char* CopieValeur(XMLTree* t, const char* s) {
  BlocsXML<char>& table = t->textTable;
  if (table.left >= 16) {
    char* c = table.free;
    size_t n = 0;
    while (n < 16 && (c[n] = s[n]) != 0) ++n;
    if (n < 16) {
      table.free += n + 1;
      table.left -= n + 1;
      return c;
    }
  }
  return CopieTexte(t, s, std::strlen(s));
}

// The text of the open element at depth k, ready for the next one there.
std::string& TexteOuvert(EtatAnalyse* e, size_t k) {
  if (e->textes.size() <= k) {
    e->textes.resize(k + 1);
    e->avecTexte.resize(k + 1, 0);
  }
  return e->textes[k];
}

// Children the open element has so far.
bool AEnfants(const EtatAnalyse* e) { return e->derniers.back() != 0; }
bool EstBlancXML(const char* s, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(s[i]) > 0x20 || s[i] == 0) return false;
  return true;
}

void AjouteUtf8(std::string* out, uint32_t code) {
  unsigned char b[4];
  if (code == 0 || code > 0xFFFF) {
    // Beyond the basic plane: written out by hand.
    if (code > 0x10FFFF || code == 0) return;
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    return;
  }
  int32_t n = UnicharToUTF8(static_cast<UniChar>(code), b);
  out->append(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
}

// Character references and named entities still in the text after expat's decoding.
std::string DecodeEntites(const std::string& s) {
  if (s.find('&') == std::string::npos) return s;
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out.push_back(s[i]);
      continue;
    }
    size_t fin = s.find(';', i + 1);
    if (fin == std::string::npos || fin - i > 12) {
      out.push_back('&');
      continue;
    }
    std::string nom = s.substr(i + 1, fin - i - 1);
    uint32_t code = 0;
    if (nom.size() > 1 && nom[0] == '#') {
      const bool hexa = nom[1] == 'x' || nom[1] == 'X';
      const char* d = nom.c_str() + (hexa ? 2 : 1);
      auto r = std::from_chars(d, nom.c_str() + nom.size(), code, hexa ? 16 : 10);
      if (r.ec != std::errc() || r.ptr != nom.c_str() + nom.size()) code = 0;
    } else {
      for (const EntityEntry* e = EntityTable; e->code != 0; ++e)
        if (nom == e->name) {
          code = e->code;
          break;
        }
      if (nom == "apos") code = '\'';
    }
    if (code == 0) {
      out.push_back('&');
      continue;
    }
    AjouteUtf8(&out, code);
    i = fin;
  }
  return out;
}

// Every CR and LF becomes one CR; a CR right after an LF, or an LF right after a CR, goes.
std::string NormaliseFinsLignes(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c != '\r' && c != '\n') {
      out.push_back(c);
      continue;
    }
    const char avant = i > 0 ? s[i - 1] : 0;
    if ((c == '\r' && avant == '\n') || (c == '\n' && avant == '\r')) continue;
    out.push_back('\r');
  }
  return out;
}

void XMLCALL DebutElement(void* data, const XML_Char* name, const XML_Char** atts) {
  EtatAnalyse* e = static_cast<EtatAnalyse*>(data);
  if (static_cast<int32_t>(e->pile.size()) > kXMLProfondeurMax) {
    e->tropProfond = true;
    XML_StopParser(e->parser, XML_FALSE);
    return;
  }
  XMLTree* t = e->tree;
  XMLNode* n = NouveauSlot(t);
  if (n == nullptr) {
    e->plein = true;
    XML_StopParser(e->parser, XML_FALSE);
    return;
  }
  const uint32_t slot = static_cast<uint32_t>(t->slotCount - 1);
  n->index = slot - 2;
  const XMLTree::NomConnu nom = NomInterne(t, name, e->suivi);
  n->name = NomXML(nom.s);
  t->nodeNames.push_back(nom.numero);
  int nb = 0;
  while (atts[nb] != nullptr) nb += 2;
  nb = std::min(nb, 2 * 65535);
  if (nb > 0) {
    XMLAttrLu* a = t->attrTable.Take(static_cast<size_t>(nb / 2));
    for (int i = 0; i < nb; i += 2)
      a[i / 2] = XMLAttrLu{NomInterne(t, atts[i], e->suivi).s->c_str(), CopieValeur(t, atts[i + 1])};
    n->attrs = a;
    n->attrCount = static_cast<uint16_t>(nb / 2);
  }
  const size_t p = e->pile.size() - 1;
  n->parentDelta = slot - e->pile[p];
  if (e->derniers[p] != 0) t->slots[e->derniers[p]].nextDelta = slot - e->derniers[p];
  e->derniers[p] = slot;
  std::string& tp = TexteOuvert(e, p);
  if (e->dropBlank && e->avecTexte[p] && EstBlancXML(tp.data(), tp.size())) {
    tp.clear();
    e->avecTexte[p] = 0;
  }
  e->pile.push_back(slot);
  e->derniers.push_back(0);
  e->marques[p + 1] = nom.marque;
  TexteOuvert(e, p + 1).clear();
  e->avecTexte[p + 1] = 0;
}

void XMLCALL FinElement(void* data, const XML_Char*) {
  EtatAnalyse* e = static_cast<EtatAnalyse*>(data);
  if (e->pile.size() <= 1) return;
  const size_t k = e->pile.size() - 1;
  XMLNode* n = e->tree->slots + e->pile.back();
  const uint8_t marque = e->marques[k];
  e->pile.pop_back();
  e->derniers.pop_back();
  std::string& texte = TexteOuvert(e, k);
  if (e->avecTexte[k]) {
    // Most texts hold neither an entity nor a line end: they are copied as they are.
    if (texte.find('&') != std::string::npos) texte = DecodeEntites(texte);
    if (std::memchr(texte.data(), '\n', texte.size()) != nullptr || std::memchr(texte.data(), '\r', texte.size()) != nullptr)
      texte = NormaliseFinsLignes(texte);
    n->text = CopieTexte(e->tree, texte.data(), texte.size());
  }
  texte.clear();
  e->avecTexte[k] = 0;
  if (marque != 0)
    e->suivi->closed(e->suivi->data, n, marque, e->marques, e->pile.data(), e->pile.size());
}

void XMLCALL Caracteres(void* data, const XML_Char* s, int len) {
  EtatAnalyse* e = static_cast<EtatAnalyse*>(data);
  if (e->pile.size() <= 1) return;
  const size_t l = static_cast<size_t>(len);
  if (e->dropBlank && AEnfants(e) && EstBlancXML(s, l)) return;
  const size_t k = e->pile.size() - 1;
  TexteOuvert(e, k).append(s, l);
  e->avecTexte[k] = 1;
}

void XMLCALL InstructionPrivee(void* data, const XML_Char* target, const XML_Char* content) {
  EtatAnalyse* e = static_cast<EtatAnalyse*>(data);
  if (std::strcmp(target, "Vorlane") != 0 || content == nullptr) return;
  XML_Parser p = XML_ParserCreate(nullptr);
  if (p == nullptr) return;
  XML_SetUserData(p, e);
  XML_SetElementHandler(p, DebutElement, FinElement);
  XML_SetCharacterDataHandler(p, Caracteres);
  const size_t profondeur = e->pile.size();
  XML_Parser principal = e->parser;
  e->parser = p;
  const bool ok = XML_Parse(p, content, static_cast<int>(std::strlen(content)), XML_TRUE) == XML_STATUS_OK;
  e->parser = principal;
  if (!ok) {
    if (!e->tropProfond)
      IxelCollapse("%s at line %d in private tag", XML_ErrorString(XML_GetErrorCode(p)),
                   static_cast<int>(XML_GetCurrentLineNumber(p)));
    // The elements left open by the broken text are closed where they stand.
    while (e->pile.size() > profondeur) FinElement(e, nullptr);
  }
  XML_ParserFree(p);
  if (e->tropProfond || e->plein) XML_StopParser(principal, XML_FALSE);
}

struct SegmentXML {
  bool negName = false;
  std::string name;
  char test = 0;  // 0 none, '<' attribute, '[' text
  bool negTest = false;
  std::string attr;
  bool hasValue = false;
  std::string value;  // attribute value or text pattern
};

struct CheminXML {
  std::vector<SegmentXML> segs;
  size_t cible = 0;
};

SegmentXML LitSegment(const std::string& s) {
  SegmentXML g;
  size_t i = 0;
  if (i < s.size() && s[i] == '!') {
    g.negName = true;
    ++i;
  }
  size_t debut = i;
  while (i < s.size() && s[i] != '<' && s[i] != '[') ++i;
  g.name = s.substr(debut, i - debut);
  if (i >= s.size()) return g;
  g.test = s[i++];
  if (i < s.size() && s[i] == '!') {
    g.negTest = true;
    ++i;
  }
  const char fin = g.test == '<' ? '>' : ']';
  size_t close = s.find(fin, i);
  std::string corps = s.substr(i, close == std::string::npos ? std::string::npos : close - i);
  if (g.test == '<') {
    size_t eq = corps.find('=');
    g.attr = corps.substr(0, eq);
    if (eq != std::string::npos) {
      g.hasValue = true;
      g.value = corps.substr(eq + 1);
    }
  } else {
    g.value = corps;
  }
  return g;
}

CheminXML LitChemin(const char* path) {
  CheminXML c;
  std::string p(path ? path : "");
  bool cibleVue = false;
  size_t debut = 0;
  for (;;) {
    size_t fin = p.find('/', debut);
    std::string s = p.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
    if (!cibleVue && !s.empty() && s[0] == '@') {
      cibleVue = true;
      c.cible = c.segs.size();
      s.erase(0, 1);
    }
    c.segs.push_back(LitSegment(s));
    if (fin == std::string::npos) break;
    debut = fin + 1;
  }
  return c;
}

bool TexteConvient(const XMLNode* n, const std::string& motif) {
  if (n->text == nullptr) return false;
  const std::string_view t(n->text);
  const bool avant = !motif.empty() && motif.front() == '*';
  const bool apres = motif.size() > (avant ? 1u : 0u) && motif.back() == '*';
  std::string m = motif.substr(avant ? 1 : 0);
  if (apres) m.pop_back();
  if (avant && apres) return t.find(m) != std::string::npos;
  if (avant) return t.size() >= m.size() && t.compare(t.size() - m.size(), m.size(), m) == 0;
  if (apres) return t.compare(0, m.size(), m) == 0;
  return t == m;
}

// The attribute's value, the reader's own first; null when the node has none of that name.
const char* ValeurAttribut(const XMLNode* n, const char* name) {
  const size_t nb = size_t{n->addedCount} + n->attrCount;
  for (size_t i = 0; i < nb; ++i)
    if (n->attrs[i].name[0] == name[0] && std::strcmp(n->attrs[i].name, name) == 0) return n->attrs[i].value;
  return nullptr;
}

bool AttributConvient(const XMLNode* n, const SegmentXML& g) {
  const char* v = ValeurAttribut(n, g.attr.c_str());
  return v != nullptr && (!g.hasValue || g.value == v);
}

bool SegmentConvient(const XMLNode* n, const SegmentXML& g) {
  if (n->parentDelta == 0) return false;  // the document node
  if ((n->name == g.name) == g.negName) return false;
  if (g.test == '<') {
    return AttributConvient(n, g) != g.negTest;
  }
  if (g.test == '[') return TexteConvient(n, g.value) != g.negTest;
  return true;
}

bool DescendantsConviennent(const XMLNode* n, const CheminXML& c, size_t k) {
  if (k >= c.segs.size()) return true;
  const SegmentXML& g = c.segs[k];
  if (g.negName) {
    for (const XMLNode* e : n->children())
      if (!SegmentConvient(e, g) || !DescendantsConviennent(e, c, k + 1)) return false;
    return true;
  }
  for (const XMLNode* e : n->children())
    if (SegmentConvient(e, g) && DescendantsConviennent(e, c, k + 1)) return true;
  return false;
}

bool Convient(const XMLNode* n, const CheminXML& c) {
  if (n == nullptr || !SegmentConvient(n, c.segs[c.cible])) return false;
  const XMLNode* p = n->parent();
  for (size_t i = c.cible; i-- > 0;) {
    if (p == nullptr || p->parentDelta == 0 || !SegmentConvient(p, c.segs[i])) return false;
    p = p->parent();
  }
  return DescendantsConviennent(n, c, c.cible + 1);
}

// The parsed form of a path, kept for the paths used again and again (per note, per measure).
// Before the map, the last path read through each of a few pointers: a hit still compares
// the text, since a buffer may hold another path later.
struct CheminRapide {
  const char* ptr = nullptr;
  const std::string* cle = nullptr;
  const CheminXML* chemin = nullptr;
};
constexpr size_t kCheminsRapides = 64;
struct CacheChemins {
  std::unordered_map<std::string, CheminXML> chemins;
  CheminRapide rapides[kCheminsRapides];
};
CacheChemins gCacheChemins;
void ResetCacheChemins() { gCacheChemins = CacheChemins{}; }
[[maybe_unused]] const bool kCacheCheminsReset = RegisterStateReset(StateLayer::kUpper, ResetCacheChemins);

const CheminXML& Chemin(const char* path) {
  if (path == nullptr) path = "";
  CheminRapide& r = gCacheChemins.rapides[(reinterpret_cast<uintptr_t>(path) >> 3) % kCheminsRapides];
  if (r.ptr == path && std::strcmp(r.cle->c_str(), path) == 0) return *r.chemin;
  const std::string cle(path);
  auto f = gCacheChemins.chemins.find(cle);
  if (f == gCacheChemins.chemins.end()) {
    // Paths made with ids can be many: the cache starts afresh past a few hundred.
    if (gCacheChemins.chemins.size() >= 512) {
      gCacheChemins.chemins.clear();
      for (CheminRapide& e : gCacheChemins.rapides) e = CheminRapide{};
    }
    f = gCacheChemins.chemins.emplace(cle, LitChemin(cle.c_str())).first;
  }
  r = CheminRapide{path, &f->first, &f->second};
  return f->second;
}


// The first node that XMLCollect would give, null when none.
XMLNode* CollectePremier(XMLNode* n, const CheminXML& c);

void XMLCollect(XMLNode* n, const CheminXML& c, XMLNodeList* out) {
  if (Convient(n, c)) {
    out->push_back(n);
    return;
  }
  for (XMLNode* e : n->children()) XMLCollect(e, c, out);
}

XMLNode* CollectePremier(XMLNode* n, const CheminXML& c) {
  if (Convient(n, c)) return n;
  for (XMLNode* e : n->children())
    if (XMLNode* t = CollectePremier(e, c)) return t;
  return nullptr;
}

const char* DebutNombreXML(const char* s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  return s;
}

}  // namespace

namespace {

// As XMLLitEntier, the text's end known.
int32_t LitEntierJusqua(const char* s, const char* fin, bool* ok) {
  *ok = false;
  if (s == nullptr) return XML_NO_INT;
  s = DebutNombreXML(s);
  if (*s == '+') ++s;
  int64_t v = 0;
  auto r = std::from_chars(s, fin, v);
  if (r.ec == std::errc::result_out_of_range) {
    *ok = true;
    return *s == '-' ? INT32_MIN : INT32_MAX;
  }
  if (r.ec != std::errc()) return XML_NO_INT;
  *ok = true;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t XMLLitEntier(const char* s, bool* ok) { return LitEntierJusqua(s, s != nullptr ? s + std::strlen(s) : nullptr, ok); }

float XMLLitReel(const char* s, bool* ok) {
  *ok = false;
  if (s == nullptr) return XML_NO_FLOAT;
  s = DebutNombreXML(s);
  if (*s == '+') ++s;
  float v = 0;
  auto r = std::from_chars(s, s + std::strlen(s), v);
  if (r.ec != std::errc()) return XML_NO_FLOAT;
  *ok = true;
  return v;
}

XMLTree* XMLParseTree(const char* bytes, size_t size, std::FILE* stream, char* error, size_t errorSize,
                      bool dropBlank, const XMLSuiviAnalyse* follower) {
  if (error != nullptr && errorSize > 0) error[0] = 0;
  std::vector<char> lu;
  if (bytes == nullptr) {
    if (stream == nullptr) return nullptr;
    if (std::fseek(stream, 0, SEEK_END) != 0) return nullptr;
    long n = std::ftell(stream);
    if (n < 0 || std::fseek(stream, 0, SEEK_SET) != 0) return nullptr;
    lu.resize(static_cast<size_t>(n));
    if (n > 0 && std::fread(lu.data(), 1, lu.size(), stream) != lu.size()) return nullptr;
    bytes = lu.data();
    size = lu.size();
  }
  EtatAnalyse etat;
  etat.tree = new XMLTree();
  XMLTree* t = etat.tree;
  t->attrTable.count = t->textTable.count = &t->slotCount;
  etat.dropBlank = dropBlank;
  // About one element in 16 bytes of MusicXML: the slots are reserved once (their pages are
  // only touched as they fill).
  t->slotRoom = size / 16 + 16;
  t->slots = static_cast<XMLNode*>(std::malloc(t->slotRoom * sizeof(XMLNode)));
  if (t->slots == nullptr) t->slotRoom = 0;
  if (NouveauSlot(t) == nullptr || NouveauSlot(t) == nullptr) {
    delete t;
    return nullptr;
  }
  std::memcpy(static_cast<void*>(t->slots), &t, sizeof t);
  etat.pile.push_back(1);
  etat.derniers.push_back(0);
  if (follower != nullptr && follower->closed != nullptr && follower->count > 0) etat.suivi = follower;
  t->nodeNames.reserve(size / 16 + 16);
  XML_Parser p = XML_ParserCreate(nullptr);
  if (p == nullptr) {
    delete etat.tree;
    return nullptr;
  }
  etat.parser = p;
  XML_SetUserData(p, &etat);
  XML_SetElementHandler(p, DebutElement, FinElement);
  XML_SetCharacterDataHandler(p, Caracteres);
  XML_SetProcessingInstructionHandler(p, InstructionPrivee);
  bool ok = true;
  // Parsed in pieces, the last marked final: expat copies each into its own buffer, which
  // stays small and is used again.
  constexpr size_t kMorceau = 1u << 18;
  size_t fait = 0;
  do {
    const size_t n = std::min(kMorceau, size - fait);
    const bool dernier = fait + n == size;
    if (XML_Parse(p, bytes + fait, static_cast<int>(n), dernier ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
      ok = false;
      break;
    }
    fait += n;
  } while (fait < size);
  if (ok && (etat.tropProfond || etat.plein)) ok = false;
  if (!ok) {
    if (error != nullptr && errorSize > 0) {
      if (etat.plein)
        std::snprintf(error, errorSize, "out of memory at line %ld", static_cast<long>(XML_GetCurrentLineNumber(p)));
      else if (etat.tropProfond)
        std::snprintf(error, errorSize, "elements nested deeper than %d at line %ld", kXMLProfondeurMax,
                      static_cast<long>(XML_GetCurrentLineNumber(p)));
      else
        std::snprintf(error, errorSize, "%s at line %ld", XML_ErrorString(XML_GetErrorCode(p)),
                      static_cast<long>(XML_GetCurrentLineNumber(p)));
    }
    XML_ParserFree(p);
    delete etat.tree;
    return nullptr;
  }
  XML_ParserFree(p);
  // The empty slot that ends the array.
  if (NouveauSlot(t) == nullptr) {
    delete t;
    return nullptr;
  }
  t->document = t->slots + 1;
  t->attrTable.count = t->textTable.count = nullptr;
  return t;
}

namespace {

// The slot after an element's last descendant.
size_t FinSousArbreXML(const XMLTree* t, const XMLNode* n) {
  while (n != nullptr && n->next() == nullptr) n = n->parent();
  return n != nullptr ? static_cast<size_t>(n->next() - t->slots) : t->slotCount - 1;
}

// The pages of [a, b) that hold no kept byte, given back to the system (overwritten in a
// build with the address checks).
void RendPagesXML(uintptr_t a, uintptr_t b, const std::vector<uintptr_t>& gardees) {
  constexpr uintptr_t kPage = 4096;
  uintptr_t p = (a + kPage - 1) / kPage, debut = p;
  const uintptr_t fin = b / kPage;
  auto rend = [](uintptr_t de, uintptr_t a) {
    if (a <= de) return;
    void* bloc = reinterpret_cast<void*>(de * kPage);
    if (kXMLRenduEcrase) std::memset(bloc, 0xA5, (a - de) * kPage);
    else IxelReleaseBlockPages(bloc, (a - de) * kPage);
  };
  for (; p < fin; ++p)
    if (std::binary_search(gardees.begin(), gardees.end(), p)) {
      rend(debut, p);
      debut = p + 1;
    }
  rend(debut, fin);
}

template <typename T>
void RendBlocsXML(const BlocsXML<T>& table, size_t premier, size_t fin, const std::vector<uintptr_t>& gardees) {
  // A block lies wholly within the element's descendants when it was taken after its first
  // child began and the next block before its last descendant began.
  for (size_t b = 0; b + 1 < table.blocks.size(); ++b)
    if (table.sizes[b].second >= premier + 2 && table.sizes[b + 1].second < fin - 1) {
      const uintptr_t a = reinterpret_cast<uintptr_t>(table.blocks[b].get());
      RendPagesXML(a, a + table.sizes[b].first * sizeof(T), gardees);
    }
}

}  // namespace

void XMLReleaseSubtree(XMLTree* tree, XMLNode* element, const std::vector<const XMLNode*>& kept) {
  if (tree == nullptr || element == nullptr || element < tree->slots + 2) return;
  const size_t premier = static_cast<size_t>(element - tree->slots), fin = FinSousArbreXML(tree, element);
  if (fin >= tree->slotCount || fin <= premier + 1) return;
  // The pages of the kept subtrees: their slots, attribute runs, values and texts.
  std::vector<uintptr_t> gardees;
  auto garde = [&](const void* p, size_t n) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    for (uintptr_t q = a / 4096; q <= (a + std::max<size_t>(n, 1) - 1) / 4096; ++q) gardees.push_back(q);
  };
  for (const XMLNode* k : kept) {
    if (k == nullptr || k <= element || k >= tree->slots + fin) continue;
    const size_t f = FinSousArbreXML(tree, k);
    garde(k, (f + 1 - static_cast<size_t>(k - tree->slots)) * sizeof(XMLNode));
    for (const XMLNode* n = k; n < tree->slots + f; ++n) {
      if (n->text != nullptr) garde(n->text, std::strlen(n->text) + 1);
      // The run: the reader's attributes, then the file's, then the room left.
      const size_t nb = size_t{n->addedCount} + n->attrCount;
      if (n->attrs == nullptr) continue;
      garde(n->attrs, (size_t{std::max(n->addedRoom, n->addedCount)} + n->attrCount) * sizeof(XMLAttrLu));
      for (size_t j = 0; j < nb; ++j)
        if (const char* v = n->attrs[j].value) garde(v, j < n->addedCount ? kXMLAttrAjouteMax : std::strlen(v) + 1);
    }
  }
  std::sort(gardees.begin(), gardees.end());
  gardees.erase(std::unique(gardees.begin(), gardees.end()), gardees.end());
  RendPagesXML(reinterpret_cast<uintptr_t>(element + 1), reinterpret_cast<uintptr_t>(tree->slots + fin), gardees);
  RendBlocsXML(tree->attrTable, premier, fin, gardees);
  RendBlocsXML(tree->textTable, premier, fin, gardees);
}

XMLTree::~XMLTree() { std::free(static_cast<void*>(slots)); }

void XMLFreeTree(XMLTree* tree) { delete tree; }

bool XMLMatchPath(const XMLNode* node, const char* path) { return Convient(node, Chemin(path)); }

void XMLPrefetch(const XMLNode* node, int step) {
  if (node == nullptr) return;
  if (step == 0) {
    const char* p = reinterpret_cast<const char*>(node);
    for (int k = 0; k < 4; ++k) __builtin_prefetch(p + 64 * k);
  } else if (step == 1) {
    if (node->attrs != nullptr) __builtin_prefetch(node->attrs);
    for (const XMLNode* c : node->children()) {
      if (c->text != nullptr) __builtin_prefetch(c->text);
      for (const XMLNode* g : c->children())
        if (g->text != nullptr) __builtin_prefetch(g->text);
    }
  } else {
    const size_t n = std::min<size_t>(size_t{node->addedCount} + node->attrCount, 4);
    for (size_t i = 0; i < n; ++i) __builtin_prefetch(node->attrs[i].value);
  }
}

XMLNodeList XMLSelect(XMLTree* tree, const char* path) {
  XMLNodeList out;
  if (tree == nullptr) return out;
  const CheminXML& c = Chemin(path);
  const SegmentXML& g = c.segs[c.cible];
  if (g.negName) {
    for (size_t i = 0; i < tree->NodeCount(); ++i)
      if (Convient(tree->Node(i), c)) out.push_back(tree->Node(i));
    return out;
  }
  // Only the elements of the target's name are tried, listed once per name.
  auto nom = tree->names.find(std::string_view(g.name));
  if (nom == tree->names.end()) return out;
  const std::string* id = nom->second.s;
  auto f = tree->byName.find(id);
  if (f == tree->byName.end()) {
    std::vector<XMLNode*> liste;
    const uint16_t numero = nom->second.numero;
    const uint16_t* numeros = tree->nodeNames.data();
    for (size_t i = 0; i < tree->nodeNames.size(); ++i)
      if (numeros[i] == numero && (numero != XMLTree::kNumeroPartage || tree->Node(i)->name.id() == id))
        liste.push_back(tree->Node(i));
    f = tree->byName.emplace(id, std::move(liste)).first;
  }
  for (XMLNode* n : f->second)
    if (Convient(n, c)) out.push_back(n);
  return out;
}

XMLNodeList XMLSelectFrom(XMLNode* node, const char* path) {
  XMLNodeList out;
  if (node != nullptr) XMLCollect(node, Chemin(path), &out);
  return out;
}

XMLNodeList XMLSelectFromList(const XMLNodeList& list, const char* path) {
  XMLNodeList out;
  const CheminXML& c = Chemin(path);
  for (XMLNode* n : list)
    if (n != nullptr) XMLCollect(n, c, &out);
  return out;
}

XMLNodeList XMLFilterList(const XMLNodeList& list, const char* path) {
  XMLNodeList out;
  const CheminXML& c = Chemin(path);
  for (XMLNode* n : list)
    if (Convient(n, c)) out.push_back(n);
  return out;
}

XMLNodeList XMLFilterByAttr(const XMLNodeList& list, const char* name, const char* value) {
  XMLNodeList out;
  for (XMLNode* n : list) {
    if (n == nullptr || name == nullptr || value == nullptr) continue;
    const char* v = ValeurAttribut(n, name);
    if (v != nullptr && std::strcmp(v, value) == 0) out.push_back(n);
  }
  return out;
}

XMLNodeList XMLFilterByAttrInt(const XMLNodeList& list, const char* name, int32_t value) {
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", static_cast<int>(value));
  return XMLFilterByAttr(list, name, texte);
}

void XMLFreeList(XMLNodeList* list) {
  if (list != nullptr) XMLNodeList().swap(*list);
}

XMLNode* XMLGetChild(const XMLNode* node, const char* path, int32_t n) {
  if (node == nullptr || node->children().empty()) return nullptr;
  // A plain name is compared as it is, its length found in the same pass.
  size_t l = 0;
  bool seul = path != nullptr && path[0] != 0;
  for (; seul && path[l] != 0; ++l)
    switch (path[l]) {
      case '/': case '<': case '[': case '!': case '@': case '*': seul = false; break;
      default: break;
    }
  if (seul) {
    for (XMLNode* e : node->children())
      if (e->name.size() == l && e->name.data()[0] == path[0] && std::memcmp(e->name.data(), path, l) == 0 &&
          n-- == 0)
        return e;
    return nullptr;
  }
  const CheminXML& c = Chemin(path);
  for (XMLNode* e : node->children())
    if (Convient(e, c) && n-- == 0) return e;
  return nullptr;
}

XMLNode* XMLGetNode(const XMLTree* tree, int32_t i) {
  if (tree == nullptr || i < 0 || static_cast<size_t>(i) >= tree->NodeCount()) return nullptr;
  return tree->Node(static_cast<size_t>(i));
}

XMLNode* XMLSelectFirst(XMLNode* node, const char* path) {
  if (node == nullptr) return nullptr;
  const CheminXML& c = Chemin(path);
  const SegmentXML& g = c.segs[c.cible];
  XMLTree* t = ArbreDuNoeud(node);
  if (g.negName || t == nullptr || t->nodeNames.size() != t->NodeCount()) return CollectePremier(node, c);
  // The node and its descendants are the slots up to its last descendant's, in the order of
  // the walk: only those of the target's name are tried.
  const auto nom = t->names.find(std::string_view(g.name));
  if (nom == t->names.end()) return nullptr;
  const uint16_t numero = nom->second.numero;
  const std::string* id = nom->second.s;
  const size_t fin = FinSousArbreXML(t, node);
  for (size_t s = static_cast<size_t>(node - t->slots); s < fin; ++s)
    if (t->nodeNames[s - 2] == numero && (numero != XMLTree::kNumeroPartage || t->slots[s].name.id() == id) &&
        Convient(t->slots + s, c))
      return t->slots + s;
  return nullptr;
}

const char* XMLGetAttr(const XMLNode* node, const char* name) {
  if (node == nullptr || name == nullptr) return nullptr;
  return ValeurAttribut(node, name);
}

int32_t XMLGetAttrInt(const XMLNode* node, const char* name) {
  const char* v = XMLGetAttr(node, name);
  if (v == nullptr || !(*v == '+' || *v == '-' || (*v >= '0' && *v <= '9'))) return XML_NO_INT;
  bool ok;
  return XMLLitEntier(v, &ok);
}

float XMLGetAttrFloat(const XMLNode* node, const char* name) {
  bool ok;
  return XMLLitReel(XMLGetAttr(node, name), &ok);
}

const char* XMLGetText(const XMLNode* node) { return node != nullptr ? node->text : nullptr; }

int32_t XMLGetTextInt(const XMLNode* node) {
  bool ok;
  if (node == nullptr || node->text == nullptr) return XML_NO_INT;
  return LitEntierJusqua(node->text, node->text + std::strlen(node->text), &ok);
}

float XMLGetTextFloat(const XMLNode* node) {
  bool ok;
  return XMLLitReel(XMLGetText(node), &ok);
}

void XMLSetAttr(XMLNode* node, const char* name, const char* value) {
  if (node == nullptr || name == nullptr || value == nullptr) return;
  const size_t ln = std::strlen(name), lv = std::strlen(value);
  if (ln >= kXMLAttrAjouteMax || lv >= kXMLAttrAjouteMax) return;
  XMLTree* tree = ArbreDuNoeud(node);
  if (tree == nullptr) return;
  // A value of up to 7 bytes takes a slot of 8, a longer one a slot of 16: a slot holding a
  // value of 8 bytes or more is one of 16.
  auto slotValeur = [&](const char* ancien) {
    char* v = ancien != nullptr && (lv < kXMLAttrCourt || std::strlen(ancien) >= kXMLAttrCourt)
                  ? const_cast<char*>(ancien)
                  : tree->textTable.Take(lv < kXMLAttrCourt ? kXMLAttrCourt : kXMLAttrAjouteMax);
    std::memcpy(v, value, lv + 1);
    return v;
  };
  XMLAttrLu* run = const_cast<XMLAttrLu*>(node->attrs);
  for (uint16_t i = 0; i < node->addedCount; ++i)
    if (std::strcmp(run[i].name, name) == 0) {
      run[i].value = slotValeur(run[i].value);
      return;
    }
  // The reader adds three to every note: room for them at once. A file attribute of the same
  // name is read through this one from now on. A grown run is taken afresh from the tree's
  // attribute table; the old one stays unused there.
  if (node->addedCount == node->addedRoom) {
    if (node->addedRoom >= 128) return;
    const uint8_t place = static_cast<uint8_t>(node->addedRoom == 0 ? 3 : std::min(node->addedRoom * 2, 128));
    XMLAttrLu* plus = tree->attrTable.Take(size_t{place} + node->attrCount);
    if (node->addedCount + node->attrCount > 0)
      std::memcpy(plus, node->attrs, (size_t{node->addedCount} + node->attrCount) * sizeof(XMLAttrLu));
    node->attrs = plus;
    node->addedRoom = place;
  }
  run = const_cast<XMLAttrLu*>(node->attrs);
  std::memmove(run + node->addedCount + 1, run + node->addedCount, node->attrCount * sizeof(XMLAttrLu));
  run[node->addedCount++] = XMLAttrLu{NomInterne(tree, name, nullptr).s->c_str(), slotValeur(nullptr)};
}

void XMLSetAttrInt(XMLNode* node, const char* name, int32_t value) {
  char b[16];
  *std::to_chars(b, b + sizeof b - 1, value).ptr = 0;
  XMLSetAttr(node, name, b);
}

size_t EnfantsXML::size() const {
  size_t n = 0;
  for (XMLNode* c = first; c != nullptr; c = c->next()) ++n;
  return n;
}

XMLNode* EnfantsXML::operator[](size_t i) const {
  XMLNode* c = first;
  for (; c != nullptr && i > 0; --i) c = c->next();
  return c;
}

XMLNode* EnfantsXML::back() const {
  XMLNode* c = first;
  while (c != nullptr && c->next() != nullptr) c = c->next();
  return c;
}
