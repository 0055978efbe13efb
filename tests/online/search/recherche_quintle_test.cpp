// The search's request texts, answers, sorting, names from addresses and the melody bytes;
// a search against the loopback server.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/paths/FichiersApplication.h"
#include "online/search/FenetreRecherche.h"
#include "online/search/RechercheQuintle.h"
#include "support/ServeurHttps.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace recherche_quintle_test {

// Everything but the words stays at the defaults of ReglagesRecherche, so the request texts
// expected below also depend on those defaults: changing one changes them.
ReglagesRecherche Mots(const char* words) {
  ReglagesRecherche r;
  r.words = words;
  return r;
}

TEST(RequeteRecherche, TextOfTheRequest) {
  // This text is the readable form, with its spaces unencoded. A space is added after the words,
  // which is why "bach fugue" is followed by one before the next parameter.
  EXPECT_EQ(TexteRequeteRecherche(Mots("bach fugue"), "9.9"),
            "cgi-bin/quintle/search.pl?w=bach fugue &s=pe-&p=S:0;D:0;P:0;H:1;R:0;L:0;&t=p&textoutput=100&prog=TSW&vers=9.9");
  struct Cas {
    const char* nom;
    ReglagesRecherche r;
    const char* w;  // the w value
    const char* s;
  };
  // One "type:" prefix serves both lists: the included extensions follow it as written, and each
  // excluded one gets its own minus sign. With no words and only exclusions the value still starts
  // with the separating space, as in " type:-abc ".
  ReglagesRecherche types = Mots("x");
  types.filesIncluded = "mid kar";
  types.filesExcluded = "abc tab";
  ReglagesRecherche exclus = Mots("");
  exclus.filesExcluded = "abc";
  ReglagesRecherche sites = Mots("y");
  sites.urlsExcluded = "s1 s2";
  ReglagesRecherche paroles = Mots("z");
  // Turning insideLyrics off adds "other:", and date range 3 becomes a number of hours: 7 days of
  // 24 give 168.
  paroles.insideLyrics = false;
  paroles.dateRange = 3;
  // The two sort cases also cover the space after the words: it is not added after a colon ("a:")
  // nor doubled when the words already end with one ("a "). Kinds 7 and 8 have no key letters in
  // s, so only the direction is left: "-" when descending, nothing when ascending.
  ReglagesRecherche tri7 = Mots("a:");
  tri7.sortKind = 7;
  ReglagesRecherche tri8 = Mots("a ");
  tri8.sortKind = 8;
  tri8.sortDescending = false;
  const Cas cas[] = {{"types", types, "x type:mid kar -abc -tab ", "pe-"},
                     {"excluded only", exclus, " type:-abc ", "pe-"},
                     {"sites", sites, "y site:-s1 -s2 ", "pe-"},
                     {"lyrics and hours", paroles, "z other:hours:168 ", "pe-"},
                     {"kind 7", tri7, "a:", "-"},
                     {"kind 8", tri8, "a ", ""}};
  for (const Cas& c : cas) {
    // The parameters are read by position, w first and s second, so their order is part of what
    // this test fixes.
    const auto p = ParametresRecherche(c.r, "1");
    EXPECT_EQ(p[0].second, c.w) << c.nom;
    EXPECT_EQ(p[1].second, c.s) << c.nom;
  }
  // On the wire every value is percent-encoded: words cannot add parameters.
  const std::string chemin = CheminRequeteRecherche(Mots("a&b=c #%+"), "1");
  // The prefix up to "w=" is 28 characters and the encoded words are 24, the last three being the
  // %20 of the added space: 52 in all.
  EXPECT_EQ(chemin.substr(0, 52), "cgi-bin/quintle/search.pl?w=a%26b%3Dc%20%23%25%2B%20");
  // A melody and its match kind.
  ReglagesRecherche m = Mots("");
  // Each note becomes two hex bytes, the pitch and the length in units of 630 ticks: 60 and 28
  // give 3c1c. The 300 units of the second note are capped at 255, so ff, and a pitch of -1 is
  // also written ff.
  m.melody = {{60, 630 * 28}, {62, 630 * 300}, {-1, 630}};
  m.rhythmUsed = true;
  const auto p = ParametresRecherche(m, "1");
  // A melody inserts q at position 2, which moves the later parameters by one: t is now at 4, and
  // its value is "a" instead of the "p" of a search by words.
  EXPECT_EQ(p[2].first, "q");
  EXPECT_EQ(p[2].second, "3c1c3effff01");
  EXPECT_EQ(p[4].second, "a");
}

TEST(ReponseRecherche, StatusLines) {
  struct Cas {
    const char* texte;
    StatutReponse statut;
    int16_t total;
    size_t lus;
    const char* message;
  } const cas[] = {
      {"#OK 37\n1|9|h/a.mid|h|a.mid\n", StatutReponse::kOk, 37, 1, ""},
      {"#OK\n1|9|h/a.mid|h|a.mid\n", StatutReponse::kOk, 0, 0, ""},
      {"#ERR 3 something", StatutReponse::kError, 0, 0, ""},
      {"Server BADVERSION", StatutReponse::kBadVersion, 0, 0, ""},
      {"MAINTENANCE until 5", StatutReponse::kMaintenance, 0, 0, ""},
      {"TOOMANYRESULTS", StatutReponse::kTooMany, -1, 0, ""},
      {"Hello %s %n world\r\nmore", StatutReponse::kOther, 0, 0, "Hello %s %n world"},
  };
  for (const Cas& c : cas) {
    std::vector<ResultatRecherche> out;
    // Starting from 5 shows that the total is written for every status, errors included. An "#OK"
    // without a count gives 0 and reads no result even though a line follows it, and
    // TOOMANYRESULTS gives -1.
    int16_t total = 5;
    std::string message;
    EXPECT_EQ(LitReponseRecherche(c.texte, std::strlen(c.texte), &out, &total, &message), c.statut) << c.texte;
    EXPECT_EQ(total, c.total) << c.texte;
    EXPECT_EQ(out.size(), c.lus) << c.texte;
    // Only an unrecognised answer hands its text back: its first line, cut before the carriage
    // return, with percent signs left as they came.
    EXPECT_EQ(message, c.message) << c.texte;
  }
}

TEST(ReponseRecherche, ResultLines) {
  ResultatRecherche r;
  // Five fields are the minimum. Numbers that are absent after them read as -1 and texts as empty,
  // so a caller can tell an unknown size from a size of 0.
  ASSERT_TRUE(LitLigneResultat("12|80|srv/a/b.mid|srv/a|b.mid", &r));
  EXPECT_EQ(r.identifier, 12);
  EXPECT_EQ(r.relevance, 80);
  EXPECT_EQ(r.fileAddress, "srv/a/b.mid");
  EXPECT_EQ(r.pageAddress, "srv/a");
  EXPECT_EQ(r.fileName, "b.mid");
  EXPECT_EQ(r.tune, -1);
  EXPECT_EQ(r.type, -1);
  EXPECT_EQ(r.size, -1);
  EXPECT_EQ(r.duration, -1);
  EXPECT_TRUE(r.title.empty());
  EXPECT_TRUE(r.matches.empty());
  EXPECT_TRUE(r.flags.empty());
  // An empty or non-numeric number in the required fields reads as 0 and the line is kept, whereas
  // a negative identifier or fewer than five fields refuses it.
  ASSERT_TRUE(LitLigneResultat("|x|h/f|p|f", &r));
  EXPECT_EQ(r.identifier, 0);
  EXPECT_EQ(r.relevance, 0);
  EXPECT_FALSE(LitLigneResultat("", &r));
  EXPECT_FALSE(LitLigneResultat("1|2|h/f", &r));
  EXPECT_FALSE(LitLigneResultat("-3|2|h/f|p|f", &r));
  // Within a match the parts are separated by "~" and named by their prefix. The "junk" field adds
  // no second match, and the later "flags=other" leaves NOLEECH in place.
  ASSERT_TRUE(LitLigneResultat("7|50|h/x.abc|h|x.abc|2|9|Title|1000|65|300|12|4096|n/page|"
                               "STAFF:2~BAR:14~SEQ:3c1c3e1c~INSTR:1|junk|flags=NOLEECH|flags=other",
                               &r));
  EXPECT_EQ(r.tune, 2);
  EXPECT_EQ(r.title, "Title");
  EXPECT_EQ(r.size, 4096);
  EXPECT_EQ(r.noticeAddress, "n/page");
  ASSERT_EQ(r.matches.size(), 1u);
  EXPECT_EQ(r.matches[0].staff, 2);
  EXPECT_EQ(r.matches[0].measure, 14);
  EXPECT_EQ(r.matches[0].sequence, "3c1c3e1c");
  EXPECT_EQ(r.matches[0].instrument, 1);
  EXPECT_EQ(r.flags, "NOLEECH");
}

TEST(ReponseRecherche, SortingKeysAndDirections) {
  std::vector<ResultatRecherche> v(3);
  const int32_t types[] = {5, 1, 9};
  const int16_t pertinences[] = {10, 90, 50};
  const char* titres[] = {"beta", "", "Alpha"};
  const char* noms[] = {"b.mid", "c.mid", "a.mid"};
  for (int i = 0; i < 3; i++) {
    v[i].identifier = i;
    v[i].type = types[i];
    v[i].relevance = pertinences[i];
    v[i].title = titres[i];
    v[i].fileName = noms[i];
  }
  auto ordre = [&] {
    std::string s;
    for (const auto& r : v) s += std::to_string(r.identifier);
    return s;
  };
  // The third argument asks for descending order. Types 5, 1, 9 belong to identifiers 0, 1, 2, so
  // ascending by type gives 1, 0, 2.
  TrieResultats(&v, 0, true);
  EXPECT_EQ(ordre(), "102");
  TrieResultats(&v, 0, false);
  EXPECT_EQ(ordre(), "102");  // the type column ignores the direction
  TrieResultats(&v, 1, true);
  EXPECT_EQ(ordre(), "120");
  TrieResultats(&v, 1, false);
  EXPECT_EQ(ordre(), "021");
  // For titles the same true gives A to Z, unlike relevance. Identifier 1 has no title and is
  // placed by its file name, c.mid.
  TrieResultats(&v, 2, true);
  EXPECT_EQ(ordre(), "201");  // Alpha, beta, c.mid
  // A sort kind outside the columns leaves the list in its current order.
  TrieResultats(&v, 9, true);
  EXPECT_EQ(ordre(), "201");
}

TEST(NomsEtMelodies, NamesFromAddressesAndHexBytes) {
  struct Cas {
    const char* source;
    const char* nom;
  } const cas[] = {{"My%20Song+1%3F.mid", "My Song 1_.mid"}, {"ab%4", "ab_4"}, {"a%", "a_"},
                   {"..%2F..%2Fetc", ".._.._etc"}, {"x%zz.mid", "x_.mid"}, {"\x01/\\:", "____"}};
  // Escapes are decoded before forbidden characters are replaced, so %2F ends as "_" and cannot
  // bring in a folder separator. A broken or cut escape becomes a single "_", whatever is left of
  // it.
  for (const Cas& c : cas) EXPECT_EQ(NomFichierDepuisUrl(std::string(c.source)), c.nom) << c.source;
  // The name is what follows the last slash; without a slash, or with nothing after it, there is
  // none. A name of dots alone has them replaced, since ".." would mean the parent folder.
  EXPECT_EQ(NomTelechargement("host/dir/My%20Song.mid"), "My Song.mid");
  EXPECT_EQ(NomTelechargement("host"), "");
  EXPECT_EQ(NomTelechargement("host/dir/"), "");
  EXPECT_EQ(NomTelechargement("host/.."), "__");
  const char* texte = "fe7f80ff3";
  const char* c = texte;
  // Each call moves c past the digits it read, so the order of these lines matters. Bytes up to 7f
  // are the pitch itself; the two higher ones here fit 254 minus the byte: fe gives 0, 80 (128)
  // gives 126. The last "3" has no partner and reads as 3.
  EXPECT_EQ(HauteurDepuisOctet(LitOctetHexa(&c)), 0);
  EXPECT_EQ(HauteurDepuisOctet(LitOctetHexa(&c)), 127);
  EXPECT_EQ(HauteurDepuisOctet(LitOctetHexa(&c)), 126);
  EXPECT_EQ(LitOctetHexa(&c), 255);
  EXPECT_EQ(LitOctetHexa(&c), 3);
  EXPECT_EQ(*c, 0);
  Handle h = IxelNewHandle(3, FourCC("test"));
  std::memcpy(*h, "\x00\xAB\x7F", 3);
  // The hex text is a separate handle, so both are disposed of. Its length comes from the handle's
  // size, two digits per byte.
  Handle x = HandleEnHexa(h);
  EXPECT_EQ(std::string(*x, static_cast<size_t>(GetHandleSize(x))), "00ab7f");
  DisposeHandle(x);
  DisposeHandle(h);
  EXPECT_EQ(DureeEnUnitesMelodie(630 * 300), 255);
}

TEST(ReglagesRecherche, SettingsFileSectionsAndClamps) {
  ReglagesRecherche r;
  ColonneRecherche c[kNbColonnesRecherche];
  ReglagesRechercheParDefaut(&r, c);
  Rect aire{};
  bool traitement = false;
  const std::string texte =
      "DebutQuintle\n\tfilesIncluded \"mid\" \n\tnbMaxFiles 50 \n\ttypeTri 3 \nFinQuintle\n"
      "DebutQuintle\n\tfilesIncluded \"abc\" \n\ttypeTri 77 \n\tnbMaxFiles -4 \n"
      "\tDebutMenu 9 \n\t\tActive 0 \n\tFinMenu\n\tDebutMenu 4 \n\t\tActive 1 \n\t\tType 40 \n\t\tSize 9000 \n\tFinMenu\n"
      "\tModeQuin 1 \nFinQuintle\n";
  // The text holds two blocks, and the values of the later one stand. Out-of-range values are
  // clamped: sort 77 to 8, maximum -4 to 1, column type 40 to 8, width 9000 to 600. Menu 9 is past
  // the last column, index 8, and changes none of those checked.
  LitReglagesRechercheTexte(texte.data(), texte.size(), &r, c, &aire, &traitement);
  EXPECT_EQ(r.filesIncluded, "abc");
  EXPECT_EQ(r.sortKind, 8);
  EXPECT_EQ(r.maxResults, 1);
  EXPECT_TRUE(c[4].shown);
  EXPECT_EQ(c[4].kind, 8);
  EXPECT_EQ(c[4].width, 600);
  for (int i = 0; i < 4; i++) EXPECT_EQ(c[i].kind, i);
  EXPECT_TRUE(traitement);
  // Written and read back.
  testsupport::TempFolder dossier;
  r.words.clear();
  ASSERT_TRUE(EcritReglagesRecherche(r, c, Rect{10, 20, 300, 400}, false));
  ReglagesRecherche relu;
  ColonneRecherche rc[kNbColonnesRecherche];
  // Defaults are loaded before the file is read, so "abc" and 8 can only come from the file.
  // Likewise traitement is still true from the first reading, and must be set back to false by
  // this one.
  ReglagesRechercheParDefaut(&relu, rc);
  LitReglagesRecherche(&relu, rc, &aire, &traitement);
  EXPECT_EQ(relu.filesIncluded, "abc");
  EXPECT_EQ(relu.sortKind, 8);
  EXPECT_EQ(aire.right, 400);
  EXPECT_FALSE(traitement);
  // The file has a fixed name shared with the search window's tests, so it must not outlive this
  // one.
  SupprimeFichierApplication("TessaroQuintle.cfg");
}

TEST(ReglagesRecherche, TypesPopup) {
  // The index counts from 0 in the list of sixteen extensions, so 4 is "mid". Without Shift a
  // choice toggles that extension; with it the index has no effect, and a partial list becomes
  // full while a full one becomes empty.
  EXPECT_EQ(ChoisitTypeFichier("", 4, false), "mid ");
  EXPECT_EQ(ChoisitTypeFichier("mid abc", 4, false), "abc ");
  const std::string tous = ChoisitTypeFichier("abc ", 4, true);
  EXPECT_EQ(tous, "pdf vor mus abc mid tab kar mod mxl xml s3m tef gtp nwc sty enc ");
  EXPECT_EQ(ChoisitTypeFichier(tous, 4, true), "");
}

TEST(LanceRecherche, AgainstTheLoopbackServer) {
  const int16_t ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
  testsupport::ServeurHttps serveur;
  serveur.Script(R"([{"path": "/cgi-bin/quintle/search.pl", "body": "#OK 3\n1|50|h/a.mid|h|a.mid\n2|90|h/b.zip|h|b.mid\n3|70|h/c.abc|h|c.abc|1\n"}])");
  ReglagesRecherche r = Mots("bach fugue");
  ASSERT_TRUE(LanceRechercheAvec(r));
  const SessionRecherche& s = GetSessionRecherche();
  ASSERT_EQ(s.results.size(), 3u);
  EXPECT_EQ(s.results[0].identifier, 2);  // relevance, descending
  EXPECT_EQ(s.total, 3);
  EXPECT_NE(s.status.find('3'), std::string::npos);
  EXPECT_EQ(serveur.Chemin(1).substr(0, 45), "/cgi-bin/quintle/search.pl?w=bach%20fugue%20&");
  // No answer: the results stay.
  serveur.Script(R"([{"path": "/cgi-bin/quintle/search.pl", "status": 503, "body": "#OK 0"}])");
  // The body would read as a valid answer with no results, so it is the 503 status that must make
  // the search fail and keep the earlier three.
  EXPECT_FALSE(LanceRechercheAvec(r));
  EXPECT_EQ(GetSessionRecherche().results.size(), 3u);
  CloseResFile(ref);
}

}  // namespace recherche_quintle_test

namespace recherche_quintle_test {

TEST(ResultatsTraites, TheListKeepsTheLatest25) {
  // The session is shared by the whole program, so results left by an earlier test have to be
  // cleared first.
  GetSessionRecherche() = SessionRecherche{};
  ResultatRecherche autre;
  autre.processingMark = 1;
  AjouteResultatTraite(autre);
  EXPECT_TRUE(GetSessionRecherche().results.empty());
  // Each new result goes to the front. Of identifiers 0 to 25, the 26th addition pushes out 0,
  // leaving 25 first and 1 last. The mark matters: a result marked 1 was not added above.
  for (int i = 0; i < 26; i++) {
    ResultatRecherche r;
    r.identifier = i;
    r.processingMark = 5474;
    AjouteResultatTraite(r);
  }
  ASSERT_EQ(GetSessionRecherche().results.size(), 25u);
  EXPECT_EQ(GetSessionRecherche().results.front().identifier, 25);
  EXPECT_EQ(GetSessionRecherche().results.back().identifier, 1);
}

}  // namespace recherche_quintle_test
