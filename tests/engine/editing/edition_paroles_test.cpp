/*
 * Checks how a staff's lyrics and chord names travel between the score, text files, the text
 * editor and the printer. Most tests set a text in which each entry ends with a slash, run one
 * operation and read the text back, either in that editing form or as it prints. Undo, the editor
 * and printing are replaced by hooks that record their calls in globals, which the tests then
 * compare.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/hooks/DialogHooks.h"
#include "engine/editing/LignesParoles.h"
#include "engine/files/OrdreLecture.h"
#include "engine/editing/EditionParoles.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/hooks/EngineHooks.h"
#include "tests/engine/links/links_fixture.h"
#include "support/TempFolder.h"
#include "support/TexteParoles.h"

namespace {

// Undo labels in the order they were recorded; a test that counts them must clear the list first.
std::vector<int16_t> gAnnulations;
bool Annulation(PorteeHandle, int16_t label) {
  gAnnulations.push_back(label);
  return true;
}
const char* gReponseEditeur = nullptr;
std::string gTexteEditeur;
// Keeps the text it was offered and answers with gReponseEditeur, where null plays a cancelled
// dialog. The reply is a fresh toolkit block with room for the final zero, never the literal
// itself.
char* Editeur(const char*, const char* text, OptionsTexteDialogue*) {
  gTexteEditeur = text;
  if (gReponseEditeur == nullptr) return nullptr;
  char* r = reinterpret_cast<char*>(IxelNewPtr(static_cast<int32_t>(std::strlen(gReponseEditeur) + 1), 0));
  std::strcpy(r, gReponseEditeur);
  return r;
}

class EditionParoles : public LinksFixture {
 protected:
  testsupport::TempFolder dossier;
  void SetUp() override {
    gAnnulations.clear();
    EngineHooks h{};
    h.rememberUndoStepForPart = Annulation;
    InstallEngineHooks(h);
    MakeScore(4);
  }
  void TearDown() override {
    InstallEngineHooks(EngineHooks{});
    InstallDialogHooks(DialogHooks{});
    // The play order handle was made by Reprise, so it is released here and its pointer cleared
    // before the base class takes the score down.
    if (score && (*score)->playOrder) IxelDisposeHandle((*score)->playOrder);
    if (score) (*score)->playOrder = nullptr;
    // The charset is a global setting and the export test leaves it at 2.
    SetCharsetSauveTexte(4);
    LinksFixture::TearDown();
  }
  // A staff with its lyrics line switched on; a plain Staff() has none and the lyrics operations
  // refuse it.
  PorteeHandle Chant() {
    PorteeHandle s = Staff();
    (*s)->lyricsFlag = 1;
    (*s)->secondTextLine = 1;
    return s;
  }
  // With `edit` the text keeps its separators, hyphens and underscores; without it the printed
  // form comes back.
  static std::string Texte(PorteeHandle s, int16_t kind, bool edit = true) {
    return testsupport::TexteParoles(s, kind, edit, edit);
  }
  static void Pose(PorteeHandle s, int16_t kind, const std::string& t) {
    SetScoreTextElement(s, kind, t.data(), static_cast<int32_t>(t.size()), nullptr, true);
  }
  // Binary mode keeps the bytes as given, with no line-end translation.
  void Fichier(const std::string& p, const std::string& octets) {
    std::ofstream(p, std::ios::binary) << octets;
  }
  // Measures 1 and 2 repeated once: play order 1, 2, 1, 2, 3, 4.
  void Reprise() {
    // Measure indices count from 0, so measure 1 of the score is 0 here.
    const int32_t mesures[] = {0, 1, 0, 1, 2, 3};
    Handle h = IxelNewHandleClear(sizeof(EntreeOrdreJeu) * 6, FourCC("T099"));
    for (int i = 0; i < 6; ++i) HandleData<EntreeOrdreJeu>(h)[i].mesure = mesures[i];
    (*score)->playOrder = h;
    (*score)->playOrderCount = 6;
  }
};

TEST_F(EditionParoles, ExportThenImportGivesTheSameLyrics) {
  PorteeHandle a = Chant(), b = Chant();
  Pose(a, 1, "Sing-ing/a\\b//la_la/");
  EXPECT_EQ(Texte(a, 1), "Sing-ing/a\\b//la_la/");
  char entree[512];
  // Reads measure 1, pass 0. The backslash of the editing form stands for a slash inside an entry,
  // where a real one would end it.
  GetTextBlockPlain(a, 1, 1, 0, entree, nullptr);
  EXPECT_STREQ(entree, "a/b");
  for (uint8_t charset : {4, 8, 2}) {
    SetCharsetSauveTexte(charset);
    std::string p = dossier.File("lyrics.txt");
    ASSERT_TRUE(EcritParolesFichier(a, 1, p.c_str()));
    // Emptied in each round, so an import that does nothing can't pass on the text left by the
    // round before.
    DeleteTextBlockByKey(b, 1);
    gAnnulations.clear();
    ASSERT_TRUE(LitParolesFichier(b, 1, p.c_str())) << int(charset);
    EXPECT_EQ(Texte(b, 1), Texte(a, 1)) << int(charset);
    EXPECT_EQ(gAnnulations, std::vector<int16_t>{192});
  }
  // The hyphen goes, the underscore becomes a space and the backslash a slash; entries run
  // together with nothing between them.
  EXPECT_EQ(Texte(a, 1, false), "Singinga/bla la");
  // No lyrics line: nothing to export, import or edit.
  PorteeHandle c = Staff();
  EXPECT_EQ(Texte(c, 1), "<none>");
  EXPECT_FALSE(EcritParolesFichier(c, 1, dossier.File("x.txt").c_str()));
  EXPECT_FALSE(LitParolesFichier(c, 1, dossier.File("lyrics.txt").c_str()));
  EXPECT_FALSE(LitParolesFichier(a, 1, dossier.File("missing.txt").c_str()));
  EXPECT_EQ(Texte(a, 1), "Sing-ing/a\\b//la_la/");
}

TEST_F(EditionParoles, Utf16WithMarkAndUtf8WithoutReadAlike) {
  PorteeHandle a = Chant(), b = Chant();
  std::string utf8 = "R\xc3\xaa-ve/d\xc3\xa9j\xc3\xa0/";
  std::string utf16 = "\xff\xfe";
  for (char16_t c : std::u16string(u"R\u00ea-ve/d\u00e9j\u00e0/")) {
    // Low byte first, to match the FF FE mark: U+00EA is written as EA 00.
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  Fichier(dossier.File("u8.txt"), utf8);
  Fichier(dossier.File("u16.txt"), utf16);
  ASSERT_TRUE(LitParolesFichier(a, 1, dossier.File("u8.txt").c_str()));
  ASSERT_TRUE(LitParolesFichier(b, 1, dossier.File("u16.txt").c_str()));
  // The file holds two entries and the score four measures, so two empty entries are added.
  EXPECT_EQ(Texte(a, 1), utf8 + "//");
  EXPECT_EQ(Texte(b, 1), Texte(a, 1));
}

TEST_F(EditionParoles, EntriesFollowThePlayOrderOrTheMeasures) {
  Reprise();
  PorteeHandle s = Chant();
  // Six separators for four measures: lyrics have one entry for each measure played.
  EXPECT_EQ(Texte(s, 1), "//////");
  Pose(s, 1, "a/b/c/d/e/f/g/h/");
  // The play order has six places, so g and h are dropped, and no measure is added for them.
  EXPECT_EQ(Texte(s, 1), "a/b/c/d/e/f/");
  char e[512];
  // Measure 0 on its second pass is the third entry played, "c".
  GetTextBlockPlain(s, 1, 0, 1, e, nullptr);
  EXPECT_STREQ(e, "c");
  EXPECT_EQ((*score)->measureCount, 4);
  // A later pass left empty prints the earlier one.
  Pose(s, 1, "a/b///e/f/");
  // Places three and four are empty repeats of measures 0 and 1, so they print "a" and "b" again.
  EXPECT_EQ(Texte(s, 1, false), "ababef");

  // Chord names go by measure and add measures for extra entries.
  Pose(s, 2, "C/F/G/C/Am/Dm/");
  EXPECT_EQ((*score)->measureCount, 6);
  EXPECT_EQ(Texte(s, 2), "C/F/G/C/Am/Dm/");
}

std::string gTexteImprime;
int gImpressions = 0;

TEST_F(EditionParoles, PrintingTakesThePlainLyricsOfTheFirstSelectedStaff) {
  PorteeHandle a = Chant(), b = Chant(), sansLigne = Staff();
  Pose(a, 1, "Sing-ing/a\\b//la_la/");
  Pose(b, 1, "other/");
  gImpressions = 0;
  InstallDialogHooks(DialogHooks{.imprimeTexte = [](DocumentPartition*, TERec** te) {
    gImpressions++;
    Handle h = TEGetText(te);
    // The length comes from the text record, so the copy doesn't depend on a final zero in the
    // handle.
    gTexteImprime.assign(*h, static_cast<size_t>((*te)->length));
    return true;
  }});
  DocumentPartition doc{};
  doc.currentScore = score;
  // The selection is stored as a staff index, so the handle has to be looked up; -1 means not
  // found.
  auto indice = [&](PorteeHandle p) {
    for (int16_t i = 0; i < (*score)->staffCount; ++i)
      if ((*score)->staves[i] == p) return i;
    return int16_t{-1};
  };
  (*score)->firstSelectedStaff = -1;
  EXPECT_FALSE(ImprimeParolesPortee(&doc));  // no selected staff
  (*score)->firstSelectedStaff = indice(sansLigne);
  EXPECT_FALSE(ImprimeParolesPortee(&doc));  // no lyrics line
  EXPECT_EQ(gImpressions, 0);
  (*score)->firstSelectedStaff = indice(a);
  EXPECT_TRUE(ImprimeParolesPortee(&doc));
  EXPECT_EQ(gImpressions, 1);
  EXPECT_EQ(gTexteImprime, "Singinga/bla la");  // no separators, hyphens or underscores
}

TEST_F(EditionParoles, EditorConfirmsOrCancels) {
  PorteeHandle s = Chant();
  Pose(s, 1, "la/");
  InstallDialogHooks(DialogHooks{.editeTexte = Editeur});
  gReponseEditeur = nullptr;
  // A cancelled edit returns false, records no undo step and leaves the lyrics as they were.
  EXPECT_FALSE(EditeParolesPortee(s, 1, -1));
  EXPECT_EQ(gTexteEditeur, "la////");
  EXPECT_TRUE(gAnnulations.empty());
  EXPECT_EQ(Texte(s, 1), "la////");
  gReponseEditeur = "do/re/";
  EXPECT_TRUE(EditeParolesPortee(s, 1, -1));
  EXPECT_EQ(gAnnulations, std::vector<int16_t>{81});
  // Each bar ends full: a separator for each of its four notes.
  EXPECT_EQ(Texte(s, 1), "do    /re    ///");
  // A text without bar markers: the syllables past the bar's notes join its last note.
  gReponseEditeur = "one two three four five six-ty";
  EXPECT_TRUE(EditeParolesPortee(s, 1, -1));
  // Seven syllables meet four notes: the first three notes take one each and the last takes the
  // rest, joined by ^, with = where "six-ty" had its hyphen.
  EXPECT_EQ(Texte(s, 1), "one two three four^five^six=ty ////");

  char nom[300];
  // The last extension is cut, the remaining dot becomes an underscore and a hyphen joins the
  // staff name; with no file name the hyphen goes too.
  NomFichierParoles("song.final.mus", "Voice", nom, sizeof nom);
  EXPECT_STREQ(nom, "song_final-Voice");
  NomFichierParoles("", "Voice", nom, sizeof nom);
  EXPECT_STREQ(nom, "Voice");
}

TEST(ChordNameAssistant, CountsAndFindsSeparators) {
  struct Cas {
    const char* t;
    // `n` is read in two ways: as a number of characters for the count and as a number of
    // separators for the position. In "C G_Am F" with 2, the first two characters hold one
    // separator, and the text after the second separator starts at 4. When there are fewer than n
    // separators, the position is the end of the text.
    int32_t n, compte, position;
  } cas[] = {
      {"C G_Am F", 8, 3, 8}, {"C G_Am F", 2, 1, 4}, {"C G_Am F", 1, 0, 2}, {"", 2, 0, 0},
      {"C G", 0, 0, 0}, {"C G", 5, 1, 3},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(CompteSeparateurs(c.t, c.n), c.compte) << c.t << c.n;
    EXPECT_EQ(PositionApresSeparateur(c.t, c.n), c.position) << c.t << c.n;
  }
}

}  // namespace
