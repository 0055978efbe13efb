#include "engine/editing/LignesParoles.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/drawing/LignesTexte.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/SaisieLigne.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/PreserveObjets.h"
#include "engine/score/Recalcul.h"
#include "toolkit/drawing/IxelPorts.h"
#include "engine/files/OrdreLecture.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TableMesures.h"
#include "engine/hooks/EngineHooks.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr size_t kEntreeMax = 511;

// (measure, pass) of each entry of the text.
std::vector<std::pair<int32_t, int16_t>> Entrees(PartitionHandle score, int16_t kind,
                                                 int32_t extra) {
  std::vector<std::pair<int32_t, int16_t>> e;
  if (score == nullptr) return e;
  const PartitionRecord& s = **score;
  if (kind == BlocTexteParoles && s.playOrder != nullptr && s.playOrderCount > 0) {
    int32_t n = IxelGetHandleSize(s.playOrder) / static_cast<int32_t>(sizeof(EntreeOrdreJeu));
    if (n > s.playOrderCount) n = s.playOrderCount;
    std::vector<int16_t> vues(static_cast<size_t>(s.measureCount > 0 ? s.measureCount : 0), 0);
    for (int32_t i = 0; i < n; ++i) {
      int32_t m = HandleData<EntreeOrdreJeu>(s.playOrder)[i].mesure;
      if (m < 0 || m >= s.measureCount) continue;
      e.push_back({m, vues[static_cast<size_t>(m)]++});
    }
    return e;
  }
  for (int32_t m = 0; m < s.measureCount + extra; ++m) e.push_back({m, 0});
  return e;
}

// The plain text of the printed form of one entry.
std::string Imprimable(const std::string& entree, int16_t kind) {
  std::string r;
  for (size_t i = 0; i < entree.size(); ++i) {
    char c = entree[i];
    if (c == '[') {
      size_t f = entree.find(']', i);
      i = f == std::string::npos ? entree.size() : f;
    } else if (c == '$' && i + 1 < entree.size() && entree[i + 1] == '(') {
      size_t f = entree.find(')', i);
      i = f == std::string::npos ? entree.size() : f;
    } else if (c == '-') {
    } else if (c == '_' || c == '^') {
      r += ' ';
    } else if (c == '=' && kind == BlocTexteParoles) {
      r += '-';
    } else {
      r += c;
    }
  }
  return r;
}

}  // namespace

// Least form: plain entries (the entries' styles are neither given nor read back), no "Bad data in
//   lyrics" report, no "[!dup]" / "[!nodup]" codes.
Handle AnalyseParoles(PorteeHandle staff, int16_t kind, bool editForm) {
  if (staff == nullptr || (kind != BlocTexteParoles && kind != BlocTexteAccords)) return nullptr;
  if (GetSousRecordPortee(staff, kind) == nullptr) return nullptr;
  std::string texte;
  std::vector<std::string> derniers;  // latest non-empty entry of each measure
  for (auto [m, passe] : Entrees((*staff)->score, kind, 0)) {
    char b[kEntreeMax + 1];
    GetTextBlockPlain(staff, kind, static_cast<int16_t>(m), passe, b, nullptr);
    std::string entree = b;
    if (editForm) {
      for (char& c : entree)
        if (c == '/') c = '\\';
      texte += entree + "/";
      continue;
    }
    if (derniers.size() <= static_cast<size_t>(m)) derniers.resize(static_cast<size_t>(m) + 1);
    if (entree.empty()) entree = derniers[static_cast<size_t>(m)];
    else derniers[static_cast<size_t>(m)] = entree;
    texte += Imprimable(entree, kind);
  }
  Handle h = IxelNewHandle(static_cast<int32_t>(texte.size()), FourCC("PARO"));
  if (h && !texte.empty()) std::memcpy(*h, texte.data(), texte.size());
  return h;
}

// Least form: plain entries (the entries' styles are neither given nor read back), no "Bad data in
//   lyrics" report, no "[!dup]" / "[!nodup]" codes.
int16_t SetScoreTextElement(PorteeHandle staff, int16_t kind, const char* text, int32_t length,
                            const TextStyleRecord* style, bool extend) {
  if (staff == nullptr || (kind != BlocTexteParoles && kind != BlocTexteAccords)) return 0;
  if (GetSousRecordPortee(staff, kind) == nullptr) return 0;
  std::vector<std::string> entrees;
  std::string courante;
  bool ouverte = false;
  for (int32_t i = 0; text != nullptr && i < length && text[i] != 0; ++i) {
    char c = text[i];
    ouverte = true;
    if (c == '/') {
      entrees.push_back(courante);
      courante.clear();
      ouverte = false;
    } else if (courante.size() < kEntreeMax) {
      courante += c == '\\' ? '/' : c;
    }
  }
  if (ouverte) entrees.push_back(courante);
  // Entries cut at 511 bytes keep whole UTF-8 characters.
  for (std::string& e : entrees)
    while (!e.empty() && e.size() == kEntreeMax && (static_cast<unsigned char>(e.back()) & 0xC0) == 0x80)
      e.pop_back();

  PartitionHandle score = (*staff)->score;
  TextStyleRecord garde{};
  bool aStyle = style != nullptr;
  if (style) garde = *style;
  for (int16_t i = 0; !aStyle; ++i) {
    const BlocTexte* b = GetBlocTexte(staff, i);
    if (b == nullptr) break;
    if (b->type == kind) {
      garde = b->style;
      aStyle = true;
    }
  }
  DeleteTextBlockByKey(staff, kind);
  std::vector<std::pair<int32_t, int16_t>> places = Entrees(score, kind, 0);
  bool ordreJeu = score && kind == BlocTexteParoles && (*score)->playOrder != nullptr &&
                  (*score)->playOrderCount > 0;
  if (!ordreJeu && extend && score && entrees.size() > places.size()) {
    int32_t manque = static_cast<int32_t>(entrees.size() - places.size());
    int32_t place = kMaxMesuresPartition - (*score)->measureCount;
    if (manque > place) manque = place;
    if (manque > 0) {
      AjouteMesuresFin(score, static_cast<int16_t>(manque));
      int32_t tenues = NbEntreesTableMesures(score);
      int32_t voulues = (*score)->measureCount + manque;
      (*score)->measureCount = static_cast<int16_t>(voulues < tenues ? voulues : tenues);
    }
    places = Entrees(score, kind, 0);
  }
  int16_t stockees = 0;
  for (size_t i = 0; i < entrees.size() && i < places.size(); ++i) {
    if (entrees[i].empty()) continue;
    if (InsertTextBlock(staff, static_cast<int16_t>(places[i].first), places[i].second, kind,
                        entrees[i].c_str(), aStyle ? &garde : nullptr) >= 0)
      ++stockees;
  }
  return stockees;
}

void AppliqueStyleLigneParoles(PorteeHandle staff, int16_t line, const TextStyleRecord* style) {
  LigneTextePortee* l = staff != nullptr ? GetSousRecordPortee(staff, line) : nullptr;
  if (l != nullptr && style != nullptr)
    l->style = StyleTexte{style->font, style->face, style->size, style->red, style->green, style->blue, 0};
  ReplaceBlocsLigneParoles(staff, static_cast<int32_t>(line), style != nullptr);
}

// Least form: the lyrics are not parsed again into the staff's text element (`AnalyseParoles`
//   gives plain entries, so the round trip would drop the blocks' styled runs).
void ReconstruitLigneParoles(PorteeHandle staff, int16_t line) {
  if (staff == nullptr) return;
  if (LigneTextePortee* l = GetSousRecordPortee(staff, line)) {
    CalculeHauteurLigneParoles(staff, line);
    CalculeNbLignesParoles((*staff)->score);
    if (l->elargitMesures || IsEngraverActif((*staff)->score, staff)) ElargitMesuresParoles(false, staff, line);
  }
  AjusteHauteurPortee(staff);
}

bool ElargitMesuresParoles(bool reset, PorteeHandle staff, int16_t line) {
  PartitionHandle score = staff != nullptr ? (*staff)->score : nullptr;
  if (score == nullptr) return false;
  DocumentPartition* doc = (*(*staff)->score)->document;
  if (IsEngraverActif(score, nullptr)) {
    InvalideCalculsPartition(score, 3);
    if (doc != nullptr) RedessineDocument(doc);
    return false;
  }
  if (reset) {
    SauveAncresObjets(score);
    for (int16_t m = 0; m < (*score)->measureCount; ++m) SetLargeurMesureBrute(score, m, 1000);
    RestaureAncresObjets(score);
  }
  LigneTextePortee* l = GetSousRecordPortee(staff, line);
  if (l == nullptr) return false;
  GrafPtr avant = GetOffscreenPartage();
  SauveAncresObjets(score);
  ContexteSaisieLigne* c = NouveauContexteSaisie(doc, staff, line, 0, 0, false);
  bool elargi = false;
  if (c != nullptr) {
    PrepareSaisieMesure(c, true);
    AppliqueStyleLigne(staff, &l->style);
    RecalculeMesures(score);
    const bool ordre = (*score)->playOrder != nullptr && (*score)->playOrderCount > 0;
    const int32_t n = ordre ? (*score)->playOrderCount : (*score)->measureCount;
    std::vector<int16_t> passes(static_cast<size_t>(std::max<int16_t>((*score)->measureCount, 0)), 0);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t b = ordre ? GetMesureOrdreJeu(score, i) : i;
      if (b < 0 || b >= static_cast<int32_t>(passes.size())) continue;
      c->mesure = static_cast<int16_t>(b);
      c->passage = passes[static_cast<size_t>(b)]++;
      c->rectLigne = Rect{};
      if (PrepareSaisieMesure(c, false) && ElargitMesureSyllabes(c, line)) elargi = true;
    }
    LibereContexteSaisie(c);
  }
  RestaureAncresObjets(score);
  if (elargi) {
    InvalideCalculsPartition(score, 3);
    if (doc != nullptr) InvalideZonePartition(doc, 1);
  }
  SetPort(avant);
  if (elargi && doc != nullptr) RedessineDocument(doc);
  return elargi;
}

void ElargitMesuresParolesPartition(PartitionHandle score) {
  if (score == nullptr) return;
  bool premier = true;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (s == nullptr || GetSousRecordPortee(s, 1) == nullptr) continue;
    ElargitMesuresParoles(premier, s, 1);
    premier = false;
  }
}
