// The language of lyrics guessed from the shipped letter-pair models, the models' reader on
// good and spoilt sections, and the stand-in phonetics of sung syllables.
#include "engine/lyrics/LanguesParoles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/paths/Dossiers.h"
#include "support/DossierUtilisateur.h"

namespace {

TEST(LanguesParoles, TheShippedModelsTellTheLanguagesOfLyricsApart) {
  testsupport::DossierUtilisateur utilisateur;
  utilisateur.Installe();
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  // The count is taken before the user folder is withdrawn, so that a failed check on it cannot
  // skip the clean-up. The guesses below use the models already in memory.
  const size_t lus = ModelesLangues().size();
  utilisateur.Retire();
  ASSERT_GE(lus, 6u) << "Data/BayesLanguage.txt was not read";
  const struct {
    const char* text;
    uint16_t language;
  } cases[] = {
      {"where the morning light is shining on the hills", 3},
      {"les oiseaux chantent dans la lumi\x8Fre du matin", 1},
      {"kyrie eleison christe eleison dominus vobiscum", 5},
      {"la noche es larga y las estrellas cantan", 6},
      {"questa notte le stelle cantano per noi", 7},
      {"wenn die sonne scheint singen wir ein lied", 10},
  };
  // The byte 8F in the French line is e grave in Mac Roman, so the guess must cope with text that
  // is not UTF-8.
  for (const auto& c : cases) EXPECT_EQ(DevineLangueTexte(c.text), c.language) << c.text;
  EXPECT_EQ(DevineLangueTexte(" 12 -- ! "), 0) << "no letter, no guess";
}

// A bad section costs only itself: of the seven given, languages 3 and 5 survive, the first
// despite its CRLF line ends. Reading fails when no section is left at all.
TEST(LanguesParoles, ASpoiltSectionIsLeftOutAndTheOthersKept) {
  const std::string text =
      "# two sections kept\n"
      "Language 3 eng-0\r\nth 5\r\ne_ 2\r\nEnd\r\n"
      "Language 1 fre-0\nx1 9\nEnd\n"          // pair of no letter
      "Language 6 spa-0\n_a 1\n_a 2\nEnd\n"    // a pair given twice
      "Language 7 ita-0\n_a 1000001\nEnd\n"    // count past the limit
      "Language 10 ger\n_a 1\nEnd\n"           // code not of five characters
      "Language 5 lat-0\nae 3\nEnd\n"
      "Language 9 jpn-0\nka 4\n";              // no End
  std::vector<ModeleLangue> models;
  ASSERT_TRUE(LitModelesLangues(text.data(), text.size(), &models));
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0].langue, 3);
  EXPECT_STREQ(models[0].code, "eng-0");
  // The total adds up the section's pair counts, 5 + 2.
  EXPECT_EQ(models[0].total, 7u);
  EXPECT_EQ(models[1].langue, 5);
  std::vector<ModeleLangue> aucun;
  EXPECT_FALSE(LitModelesLangues("End\n", 4, &aucun));
  SetModelesLangues(&models);
  // The pair "th" occurs only in the model of language 3, and "ae" only in that of language 5.
  EXPECT_EQ(DevineLangueTexte("the"), 3);
  EXPECT_EQ(DevineLangueTexte("aeae"), 5);
  std::vector<ModeleLangue> none;
  SetModelesLangues(&none);
  EXPECT_EQ(DevineLangueTexte("the"), 0) << "no model, no guess";
  // The replacement models are shared state, so the override ends before this test's local vectors
  // do.
  SetModelesLangues(nullptr);
}

TEST(LanguesParoles, EachSyllableGivesItsVowelRunsAndConsonantsTaggedByItsCell) {
  const SyllabeChantee syllables[] = {{0, "Chan-"}, {2, ""}, {3, "oui"}, {4, "\x8E" "t\x8E"}};
  std::vector<ResultatPhoneme> results;
  ASSERT_TRUE(PhonetizeSungSyllables(syllables, 4, &results));
  std::vector<std::string> texts;
  for (const ResultatPhoneme& r : results) texts.push_back(std::to_string(r.cellule) + ":" + r.lettres);
  // Consonants come out singly and a run of vowels as one piece, in lower case and without accents
  // or hyphens. The number is the syllable's own cell, not its array index: the empty cell 2
  // yields nothing and "oui" stays under 3.
  EXPECT_EQ(texts, (std::vector<std::string>{"0:c", "0:h", "0:a", "0:n", "3:oui", "4:e", "4:t", "4:e"}));
  char out[32];
  GetPhonemeSampaText(1, results[2], out, sizeof out);
  EXPECT_STREQ(out, "a");
  GetPhonemeFragmentText(1, results[2], out, sizeof out);
  // Language 1 supplies the "fre-0" prefix; results[2] is the "a" of "Chan-".
  EXPECT_STREQ(out, "fre-0/a");
  const SyllabeChantee empty[] = {{0, "--"}};
  // With no letter in any syllable there is nothing to sing, and the call returns false.
  EXPECT_FALSE(PhonetizeSungSyllables(empty, 1, &results));
}

}  // namespace
