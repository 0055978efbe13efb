// Every text resource the program shows in English has its French twin with as many items:
// a list, menu or dialog the French file leaves out would show English in a French
// interface, and one with fewer items would show English or nothing for the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

using Cle = std::pair<std::string, int16_t>;

// Lists that are the same in every language, each with its reason.
bool Neutre(const std::string& type, int16_t id) {
  if (type != "STR#") return false;
  if (id == 0 || id == 1) return true;           // the kits' file names, read before a language is chosen
  if (id >= 300 && id <= 348) return true;       // the day and month names of every language
  if (id == 9998 || id == 9999) return true;     // the Japanese date suffixes
  return false;
}

struct Ressource {
  std::vector<uint8_t> octets;
};

std::map<Cle, Ressource> Lit(const std::vector<std::string>& fichiers) {
  std::map<Cle, Ressource> tout;
  for (const std::string& f : fichiers) {
    const int16_t ref = OpenResFile((testsupport::BinaryDir() + "/resources/" + f).c_str());
    EXPECT_GT(ref, 0) << f;
    if (ref <= 0) continue;
    UseResFile(ref);
    const std::pair<const char*, ResType> types[] = {{"STR#", FourCC("STR#")}, {"MENU", FourCC("MENU")},
                                                     {"DLOG", FourCC("DLOG")}, {"DITL", FourCC("DITL")},
                                                     {"ALRT", FourCC("ALRT")}};
    for (const auto& [type, code] : types) {
      const int16_t n = Count1Resources(code);
      for (int16_t i = 1; i <= n; i++) {
        Handle h = Get1IndResource(code, i);
        if (h == nullptr) continue;
        int16_t id = 0;
        ResType t = 0;
        char nom[256];
        GetResInfo(h, &id, &t, nom);
        const auto* p = reinterpret_cast<const uint8_t*>(*h);
        tout[{type, id}].octets.assign(p, p + IxelGetHandleSize(h));
      }
    }
    CloseResFile(ref);
  }
  return tout;
}

int16_t Mot(const std::vector<uint8_t>& o, size_t at) {
  return at + 1 < o.size() ? static_cast<int16_t>(o[at] << 8 | o[at + 1]) : -1;
}

// The texts of a string list, in order.
std::vector<std::string> Chaines(const std::vector<uint8_t>& o) {
  std::vector<std::string> r;
  size_t pos = 2;
  for (int16_t i = 0; i < Mot(o, 0) && pos < o.size(); i++) {
    const size_t l = o[pos];
    r.emplace_back(o.begin() + static_cast<long>(pos + 1),
                   o.begin() + static_cast<long>(std::min(o.size(), pos + 1 + l)));
    pos += 1 + l;
  }
  return r;
}

// The number of items of a menu: after its 14-byte head and its title, each item is a name
// and four bytes, up to a zero length.
int32_t ItemsMenu(const std::vector<uint8_t>& o) {
  if (o.size() < 15) return -1;
  size_t pos = 14 + 1 + o[14];
  int32_t n = 0;
  while (pos < o.size() && o[pos] != 0) {
    pos += 1 + o[pos] + 4;
    ++n;
  }
  return n;
}

// The item list a dialog or an alert is built from.
int16_t ListeItems(const std::string& type, const std::vector<uint8_t>& o) {
  return type == "ALRT" ? Mot(o, 8) : Mot(o, 18);
}

int32_t Compte(const std::string& type, const std::vector<uint8_t>& o) {
  if (type == "STR#") return Mot(o, 0);
  if (type == "DITL") return Mot(o, 0) + 1;
  if (type == "MENU") return ItemsMenu(o);
  return 0;
}

// The conversions of a format, in order ("%d, %s" gives "ds"); "%%" is none.
std::string Conversions(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] != '%') continue;
    size_t j = i + 1;
    while (j < s.size() && std::string("-+ #0123456789.lh").find(s[j]) != std::string::npos) j++;
    if (j < s.size() && s[j] != '%' && std::isalpha(static_cast<unsigned char>(s[j]))) r += s[j];
    i = j;
  }
  return r;
}

}  // namespace

TEST(LanguesRessources, EveryEnglishTextResourceHasItsFrenchTwinWithTheSameItems) {
  const auto anglais = Lit({"Tessaro.rsr", "English.rsr"});
  const auto francais = Lit({"Francais.rsr"});
  ASSERT_GT(anglais.size(), 100u);
  for (const auto& [cle, en] : anglais) {
    const auto& [type, id] = cle;
    if (Neutre(type, id)) continue;
    const auto it = francais.find(cle);
    if (it == francais.end()) {
      ADD_FAILURE() << "French lacks " << type << " " << id;
      continue;
    }
    const Ressource& fr = it->second;
    EXPECT_EQ(Compte(type, en.octets), Compte(type, fr.octets)) << type << " " << id << ": item count";
    if (type == "DLOG" || type == "ALRT") {
      const int16_t liste = ListeItems(type, en.octets);
      EXPECT_EQ(liste, ListeItems(type, fr.octets)) << type << " " << id << ": item list";
      EXPECT_TRUE(francais.count({"DITL", liste})) << type << " " << id << ": French lacks DITL " << liste;
    }
    if (type == "STR#") {
      const auto a = Chaines(en.octets), f = Chaines(fr.octets);
      for (size_t i = 0; i < a.size() && i < f.size(); i++) {
        // An empty French item shows nothing where English shows a text.
        EXPECT_TRUE(a[i].empty() || !f[i].empty()) << "STR# " << id << "/" << i + 1 << " is empty in French";
        if (f[i].empty()) continue;
        EXPECT_EQ(Conversions(a[i]), Conversions(f[i])) << "STR# " << id << "/" << i + 1 << ": " << f[i];
      }
    }
  }
}

// The counting above reads the compiled layouts as the dialogs do: a known English menu,
// list and dialog give their item counts.
TEST(LanguesRessources, TheCountsReadTheCompiledLayouts) {
  const auto anglais = Lit({"Tessaro.rsr", "English.rsr"});
  ASSERT_TRUE(anglais.count({"STR#", 103}));
  EXPECT_EQ(8, Compte("STR#", anglais.at({"STR#", 103}).octets));
  ASSERT_TRUE(anglais.count({"DITL", 1170}));
  EXPECT_EQ(13, Compte("DITL", anglais.at({"DITL", 1170}).octets));
  ASSERT_TRUE(anglais.count({"DLOG", 1170}));
  EXPECT_EQ(1170, ListeItems("DLOG", anglais.at({"DLOG", 1170}).octets));
  ASSERT_TRUE(anglais.count({"MENU", 1002}));
  EXPECT_GT(Compte("MENU", anglais.at({"MENU", 1002}).octets), 5);
  EXPECT_EQ("dsd", Conversions("%d%% of %-3s, %02ld"));
}

// Every English help page has its French page, which the help opens in a French interface.
TEST(LanguesRessources, EveryEnglishHelpPageHasItsFrenchPage) {
  const std::filesystem::path docs = testsupport::SourceDir() + "/resources/docs";
  int32_t pages = 0;
  for (const auto& e : std::filesystem::directory_iterator(docs / "English")) {
    EXPECT_TRUE(std::filesystem::exists(docs / "Francais" / e.path().filename())) << e.path().filename();
    ++pages;
  }
  EXPECT_GT(pages, 10);
}
