/*
 * Exercises the interface dictionary from entry line to translated text: parsing a term into two
 * sides and star flags, replacing the longest known word sequences, and moving or gluing words
 * around a star. A small owner struct feeds lines into one handle, asks for translations and frees
 * the handle at scope end. The interface language is global state that decides whether texts are
 * translated, so each translating test sets it first and the English one puts French back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/language/DictionnaireInterface.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelLanguage.h"

namespace {

struct DictionnaireEssai {
  Handle d = nullptr;
  explicit DictionnaireEssai(std::initializer_list<const char*> lignes) {
    for (const char* l : lignes) AjouteEntreeDictionnaire(&d, l);
  }
  ~DictionnaireEssai() { LibereDictionnaire(d); }
  int32_t Taille() const {
    // Derived from the handle's byte size, so "no equals sign" in the parsing test shows as a
    // missing entry.
    return d ? IxelGetHandleSize(d) / static_cast<int32_t>(sizeof(EntreeDictionnaire)) : 0;
  }
  std::string Traduit(const char* t, int16_t variant = 0, int32_t* compte = nullptr) {
    // The returned block belongs to the caller: it is copied, then disposed. A null result reads
    // as an empty string.
    Ptr p = SubstitueTexteDictionnaire(d, t, variant, compte);
    std::string s = p ? p : "";
    if (p) IxelDisposePtr(p);
    return s;
  }
};

TEST(DictionnaireInterface, ParsesSidesAndStars) {
  Ptr v[2];
  bool debut, fin, colle;
  const char* t = " * the [open|close] file ";
  ParseTermeDictionnaire(t, 25, v, &debut, &fin, &colle);
  EXPECT_STREQ(v[1], "the open file");
  EXPECT_STREQ(v[0], "the close file");
  EXPECT_TRUE(debut);
  EXPECT_FALSE(fin);
  EXPECT_FALSE(colle);
  IxelDisposePtr(v[0]);
  IxelDisposePtr(v[1]);
  ParseTermeDictionnaire("word*", 5, v, &debut, &fin, &colle);
  EXPECT_STREQ(v[0], "word");
  EXPECT_TRUE(fin);
  EXPECT_TRUE(colle);
  IxelDisposePtr(v[0]);
  IxelDisposePtr(v[1]);

  DictionnaireEssai d{"no equals sign", "Save = Enregistrer"};
  EXPECT_EQ(d.Taille(), 1);
}

TEST(DictionnaireInterface, TranslatesLongestWordSequences) {
  IxelSetLanguage(kLanguageFrench);
  DictionnaireEssai d{"Save = Enregistrer", "Save as = Enregistrer sous", "file = fichier",
                 "open = ouvrir", "skip = -", "[red|blue] = [rouge|bleu]"};
  int32_t compte = 0;
  EXPECT_EQ(d.Traduit("Save as file", 0, &compte), "Enregistrer sous fichier");
  EXPECT_EQ(compte, 11);
  // Variant 0 matches the second side of a [a|b] term and variant 1 the first, so "red" needs
  // variant 1.
  struct Cas {
    const char* in;
    int16_t variant;
    const char* out;
  } cas[] = {
      {"Save...", 0, "Enregistrer..."},
      {"Save as...  Open file", 0, "Enregistrer sous... Ouvrir fichier"},
      {"SAVE", 0, "Enregistrer"},
      {"open the file", 0, "Ouvrir the fichier"},
      {"skip it", 0, "Skip it"},
      {"blue", 0, "Bleu"},
      {"red", 1, "Rouge"},
      {"red", 0, "Red"},
      {"Save\x01 as \t", 0, "Enregistrer as"},
  };
  for (const Cas& c : cas) EXPECT_EQ(d.Traduit(c.in, c.variant), c.out) << c.in;
}

TEST(DictionnaireInterface, StarsMoveAndGlueWords) {
  IxelSetLanguage(kLanguageFrench);
  // "red *" = "* rouge": the neighbour moves in front of the word.
  DictionnaireEssai d{"red * = * rouge", "car = voiture", "* s = *x", "list = liste"};
  // The star holds "car", which is translated itself before the capital is applied.
  EXPECT_EQ(d.Traduit("red car"), "Voiture rouge");
  EXPECT_EQ(d.Traduit("list s"), "Listex");
}

TEST(DictionnaireInterface, EnglishTextsPassUnchanged) {
  IxelSetLanguage(kLanguageEnglish);
  DictionnaireEssai d{"Save = Enregistrer"};
  EXPECT_EQ(d.Traduit("Save as...\x02  "), "Save as...");
  IxelSetLanguage(kLanguageFrench);
}

}  // namespace
