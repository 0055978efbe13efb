// The resource texts that the code takes as formats carry, in every language, exactly the
// conversions the code passes with them: a translation that drops, adds or swaps one would
// otherwise fall back to the code's own text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/language/Messages.h"
#include "support/TestEnvironment.h"
#include "toolkit/resources/IxelResources.h"

TEST(FormatsRessources, EachLanguageCarriesTheConversionsOfItsFormats) {
  struct Cas {
    int16_t liste, entree;
    const char* attendu;
  } cas[] = {
      {1097, 2, "d"}, {1097, 3, "sd"},     {1097, 4, "d"},   {1097, 8, "sd"},  // the jump targets' popup
      {1000, 186, "d"}, {1000, 226, "sdsddd"},  // the panes' warning, the document statistics
      {1026, 184, "ddd"},                       // the time on the help line
      {1153, 11, "d"}, {1153, 12, "dd"}, {1153, 17, "d"}, {1153, 18, "dd"}, {1153, 19, "d"},
      {1153, 20, "d"},  // the object list's descriptions and problem count
  };
  for (const char* fichier : {"Tessaro.rsr", "Francais.rsr"}) {
    const int16_t ref = OpenResFile((testsupport::BinaryDir() + "/resources/" + fichier).c_str());
    ASSERT_GT(ref, 0) << fichier;
    UseResFile(ref);
    for (const Cas& c : cas) {
      // A list the language leaves out gives the code's own text.
      const std::string texte = GetChaineListeBrute(c.liste, c.entree);
      if (texte.empty() && std::string(fichier) != "Tessaro.rsr") continue;
      EXPECT_TRUE(FormatConforme(texte.c_str(), c.attendu)) << fichier << " " << c.liste << "/" << c.entree << ": " << texte;
    }
    CloseResFile(ref);
  }
}

// The note staves' popup items are named by messages: each is a command's name, so it carries
// no conversion, and no two items of the popup read the same.
TEST(FormatsRessources, TheStaffPopupItemsAreDistinctCommandNames) {
  const int16_t messages[] = {11, 62, 328, 425, 329, 378, 385, 386, 394, 395, 396, 319};
  for (const char* fichier : {"Tessaro.rsr", "Francais.rsr"}) {
    const int16_t ref = OpenResFile((testsupport::BinaryDir() + "/resources/" + fichier).c_str());
    ASSERT_GT(ref, 0) << fichier;
    UseResFile(ref);
    std::set<std::string> vus;
    for (int16_t n : messages) {
      const std::string texte = GetChaineListeBrute(1000, n);
      // A message the language leaves out is taken from the application's file.
      if (texte.empty() && std::string(fichier) != "Tessaro.rsr") continue;
      EXPECT_FALSE(texte.empty()) << fichier << " " << n;
      EXPECT_TRUE(FormatConforme(texte.c_str(), "")) << fichier << " " << n << ": " << texte;
      EXPECT_TRUE(vus.insert(texte).second) << fichier << " " << n << ": " << texte;
    }
    CloseResFile(ref);
  }
}
