/*
 * Exercises the table of keys and values behind the exchange: how entries are stored, removed,
 * walked through, written as key{value} lines and read back. The helpers turn the allocated texts
 * and the raw slots into strings that can be compared, and free what they were given. The fixture
 * gives each test its own table and disposes of it afterwards. Inside a test the steps build on
 * each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/userspace/MDTable.h"
#include "toolkit/memory/IxelMemory.h"

namespace md_table_test {

std::string Texte(const MDTable* t) {
  Ptr p = MDTableToText(t);
  // A null result becomes a visible word, so it cannot be mistaken for the text of an empty table.
  std::string s = p ? p : "<null>";
  if (p) IxelDisposePtr(p);
  return s;
}

std::string Encode(const char* s) {
  Ptr p = EncodeURLValue(s);
  std::string r = p;
  IxelDisposePtr(p);
  return r;
}

// The slots' keys in order, "-" for a hole.
std::string Cles(const MDTable* t) {
  std::string s;
  // The entries handle is null while nothing has been stored, and the count is then 0, so the loop
  // does not read it. The count includes holes.
  const MDTableSlot* e = t->entries ? reinterpret_cast<const MDTableSlot*>(*t->entries) : nullptr;
  for (int32_t i = 0; i < t->count; i++) s += e[i].key ? e[i].key : "-";
  return s;
}

struct Table : ::testing::Test {
  MDTable* t = MDTableNew();
  ~Table() override { MDTableDispose(t); }
};

TEST_F(Table, EmptyAndNullTables) {
  EXPECT_EQ(Texte(t), "");
  EXPECT_EQ(MDTableGet(t, "a"), nullptr);
  // -1 is both the value that starts a walk and the one that ends it.
  EXPECT_EQ(MDTableNext(t, -1, nullptr, nullptr), -1);
  EXPECT_EQ(Texte(nullptr), "");
  EXPECT_EQ(MDTableGetLong(nullptr, "a"), 0);
  MDTableSet(nullptr, "a", "1");
  MDTableDispose(nullptr);
}

TEST_F(Table, KeysIgnoreCaseAndTakeTheLastSpelling) {
  MDTableSet(t, "name", "1");
  MDTableSet(t, "Name", "2");
  // The second spelling replaces the entry instead of adding one.
  EXPECT_EQ(t->count, 1);
  EXPECT_STREQ(MDTableGet(t, "NAME"), "2");
  EXPECT_EQ(Texte(t), "Name{2}\n");
}

// Each step: a key stored (value) or removed (null), then the slots and the hole count.
TEST_F(Table, HolesAreKeptReusedAndDroppedAtTheEnd) {
  struct Pas {
    const char* cle;
    const char* valeur;
    const char* slots;
    int32_t trous;
  } const pas[] = {
      {"a", "1", "a", 0},  {"b", "2", "ab", 0},  {"c", "3", "abc", 0}, {"b", nullptr, "a-c", 1},
      {"d", "4", "adc", 0}, {"e", "5", "adce", 0}, {"d", nullptr, "a-ce", 1}, {"e", nullptr, "a-c", 1},
      {"c", nullptr, "a-", 1}, {"f", "6", "af", 0}, {"f", nullptr, "a", 0},  {"a", nullptr, "", 0},
  };
  // Removing b from "abc" leaves "a-c", and d then fills that hole before e is added at the end.
  // Removing the last slot shortens the table by that slot only: "a-c" without c becomes "a-", and
  // its hole still counts.
  for (const Pas& p : pas) {
    MDTableSet(t, p.cle, p.valeur);
    EXPECT_EQ(Cles(t), p.slots) << p.cle;
    EXPECT_EQ(t->holes, p.trous) << p.cle;
  }
  EXPECT_EQ(Texte(t), "");
  // A hole between two entries: both are written, in slot order; removal while iterating.
  MDTableSet(t, "x", "1");
  MDTableSet(t, "y", "2");
  MDTableSet(t, "z", "3");
  MDTableSet(t, "y", nullptr);
  EXPECT_EQ(Texte(t), "x{1}\nz{3}\n");
  std::vector<int32_t> vus;
  const char *k, *v;
  // The hole at index 1 is skipped, giving 0 and 2. Each index remains a valid starting point for
  // the next call even though its entry has just been removed.
  for (int32_t i = -1; (i = MDTableNext(t, i, &k, &v)) != -1;) {
    vus.push_back(i);
    MDTableSet(t, k, nullptr);
  }
  EXPECT_EQ(vus, (std::vector<int32_t>{0, 2}));
}

TEST_F(Table, TextFormEncodesParsesAndNests) {
  EXPECT_EQ(Encode("a b/c-d_e"), "a+b%2Fc-d_e");
  EXPECT_EQ(Encode("{x}\n"), "%7Bx%7D%0A");
  // A byte above 127 must give two hexadecimal digits, even where char is signed.
  EXPECT_EQ(Encode("\xE9"), "%E9");
  // Spaces around a key are dropped, + reads as a space, hexadecimal digits may be lower case, and
  // the last entry needs no line end.
  MDTableFromText("  title  {A+B%2f}\nn{12}", t);
  EXPECT_STREQ(MDTableGet(t, "title"), "A B/");
  EXPECT_EQ(MDTableGetLong(t, "n"), 12);
  struct Cas {
    const char* texte;
    const char* cle;
    // A missing closing brace takes the rest of the text as the value, an incomplete escape stays
    // as written, and an empty value is stored as an empty text. Without an opening brace nothing
    // is stored.
    const char* valeur;  // null: nothing stored
  } const cas[] = {{"{v}", "", "v"}, {"x{1", "x", "1"}, {"no brace", "no brace", nullptr},
                   {"p{%4}", "p", "%4"}, {"q{%}", "q", "%"}, {"r{}", "r", ""}};
  for (const Cas& c : cas) {
    MDTable* u = MDTableNew();
    MDTableFromText(c.texte, u);
    if (c.valeur) EXPECT_STREQ(MDTableGet(u, c.cle), c.valeur) << c.texte;
    else EXPECT_EQ(u->count, 0) << c.texte;
    MDTableDispose(u);
  }
  // A table inside a value survives the round trip.
  MDTable* interne = MDTableNew();
  MDTableSet(interne, "k", "a{b}\nc");
  Ptr texteInterne = MDTableToText(interne);
  MDTableSet(t, "inner", texteInterne);
  // Freed straight after being stored, so the table must hold its own copy. The braces and the
  // line end inside it survive because values are encoded when written.
  IxelDisposePtr(texteInterne);
  MDTableDispose(interne);
  MDTable* relu = MDTableNew();
  MDTableFromText(Texte(t).c_str(), relu);
  MDTable* interneRelu = MDTableNew();
  MDTableFromText(MDTableGet(relu, "inner"), interneRelu);
  EXPECT_STREQ(MDTableGet(interneRelu, "k"), "a{b}\nc");
  MDTableDispose(interneRelu);
  MDTableDispose(relu);
}

TEST_F(Table, Colours) {
  MDTableSet(t, "c", "FF8000");
  RGBColor c{1, 1, 1};
  EXPECT_EQ(MDTableGetColor(t, "c", &c), 1);
  // Each pair of digits becomes the high byte of a component: FF gives 255 * 256 = 65280 and 80
  // gives 128 * 256 = 32768.
  EXPECT_EQ(c.red, 65280);
  EXPECT_EQ(c.green, 32768);
  EXPECT_EQ(c.blue, 0);
  MDTableSetColor(t, "d", &c);
  EXPECT_STREQ(MDTableGet(t, "d"), "FF8000");
  MDTableSet(t, "e", "zz");
  // A value that is no colour still returns 1, with black. Only a missing key returns 0.
  EXPECT_EQ(MDTableGetColor(t, "e", &c), 1);
  EXPECT_EQ(c.red + c.green + c.blue, 0);
  EXPECT_EQ(MDTableGetColor(t, "absent", &c), 0);
}

}  // namespace md_table_test
