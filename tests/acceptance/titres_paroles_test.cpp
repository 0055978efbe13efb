// Texts a musician types into a score through the text editor: the title and composer from
// File > Titles..., the lyrics from Staves > Lyrics..., each kept in the saved file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/text/OSTTEXT.h"

namespace acceptance {
namespace {

constexpr int16_t kMenuPortees = 1003, kItemTitres = 17, kItemParoles = 7;

// The titles dialog's boxes from the centre of its OK button (its item list: OK centred at
// (405, 475), the title box at (30, 275), the composer box at (78, 275)).
constexpr Point kDecalageTitre{-375, -200}, kDecalageCompositeur{-327, -200};

// Types the text into the editor that is open and confirms it with the keypad's Enter.
void TapeEtConfirme(Seance& s, const std::string& texte) {
  testsupport::Xdotool({"type", "--delay", "40", texte});
  s.AttendStable(2000);
  ASSERT_TRUE(s.Change([&] { s.Touche("KP_Enter"); })) << "Enter left the editor open";
}

// A click on the title box and on the composer box opens the editor on each; what is typed
// there (not into the web page field) is saved as the score's title and composer, and a new
// score carries no classification.
TEST_F(Acceptance, TheTitleAndComposerTypedInTheirEditorAreSavedWithTheScore) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  Image dialogue;
  ASSERT_TRUE(s.Menu(kMenuFichier, kItemTitres)) << "File > Titles... opened nothing";
  dialogue = s.AttendStable();
  const Point ok = CentreBoutonParDefaut(dialogue);
  ASSERT_GE(ok.h, 0) << "the titles dialog shows no OK button";
  for (const auto& [decalage, texte] : {std::pair{kDecalageTitre, std::string("Sonata in C")},
                                        std::pair{kDecalageCompositeur, std::string("Clara Weber")}}) {
    SCOPED_TRACE(texte);
    if (!s.Clic(Decale(ok, decalage))) {
      s.Garde(dialogue, "titles-dialog");
      FAIL() << "a click on the box opened no editor";
    }
    TapeEtConfirme(s, texte);
  }
  const Image rempli = s.AttendStable();
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the titles dialog open";
  const std::string chemin = s.SauveSous("Titres");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  std::vector<std::string> titres;
  std::vector<int32_t> classements;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    for (const TitreDocument& t : d->fichier.titles) titres.push_back(StyledTextPlainPart(t.text));
    classements.assign(std::begin(d->fichier.values), std::end(d->fichier.values));
  }));
  EXPECT_EQ(titres, (std::vector<std::string>{"Sonata in C", "Clara Weber", ""}));
  EXPECT_EQ(classements, (std::vector<int32_t>{-1, -1, -1}));
  if (HasFailure()) s.Garde(rempli, "titles-filled");
}

// The lyrics of the upper staff in the saved file, bar by bar in time order.
std::string ParolesSauvees(const std::string& chemin, int32_t* evenements) {
  std::vector<std::pair<int32_t, std::string>> blocs;
  EXPECT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PorteeHandle staff = (*d->currentScore)->staves[0];
    *evenements = (*staff)->eventCount;
    for (int16_t n = 0; const BlocTexte* b = GetBlocTexte(staff, n); ++n)
      if (b->type == BlocTexteParoles && b->texte != nullptr) blocs.push_back({b->debut, StyledTextPlainPart(*b->texte)});
  }));
  std::sort(blocs.begin(), blocs.end());
  std::string texte;
  for (const auto& [debut, t] : blocs) texte += (texte.empty() ? "" : " ") + t;
  return texte;
}

// Four quarters, then Staves > Lyrics...: the syllables typed in the editor show under the
// upper staff and are saved as its lyrics line.
TEST_F(Acceptance, LyricsTypedInTheirEditorShowUnderTheStaffAndAreSaved) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Noires({"c", "d", "e", "f"});
  const Image notes = s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuPortees, kItemParoles)) << "Staves > Lyrics... opened nothing";
  TapeEtConfirme(s, "la li lo lu");
  const Image ecran = s.AttendStable();
  const std::vector<PixelStaff> staves = Portees(ecran);
  ASSERT_FALSE(staves.empty());
  // Ink that was not there before, in the band of the lyrics below the upper staff.
  const PixelStaff& haut = staves[0];
  int encre = 0;
  for (int y = static_cast<int>(haut.Bottom() + haut.space / 2); y < haut.Bottom() + 5 * haut.space && y < ecran.height; ++y)
    for (int x = haut.left; x < haut.right && x < ecran.width; ++x) {
      const size_t i = static_cast<size_t>(y) * ecran.width + x;
      auto sombre = [](uint32_t p) { return ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100; };
      if (sombre(ecran.pixels[i]) && !sombre(notes.pixels[i])) ++encre;
    }
  EXPECT_GT(encre, 40) << "no lyrics under the upper staff";
  const std::string chemin = s.SauveSous("Paroles");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  int32_t evenements = -1;
  // The bar is full: its last syllable ends with a separator too.
  EXPECT_EQ(ParolesSauvees(chemin, &evenements), "la li lo lu ");
  if (HasFailure()) s.Garde(ecran, "lyrics");
}

// The rows of ink in a column band between two heights, as (top, bottom) of the last run.
std::pair<int, int> DerniereEncre(const Image& image, int x0, int x1, int y0, int y1) {
  int haut = -1, bas = -1;
  bool dans = false;
  for (int y = y0; y < y1 && y < image.height; ++y) {
    bool encre = false;
    for (int x = x0; x <= x1 && !encre; ++x) {
      const uint32_t p = image.At(x, y);
      encre = ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100;
    }
    if (encre && !dans) haut = y;
    if (encre) bas = y;
    dans = encre;
  }
  return {haut, bas};
}

// Lyrics, then an mf clicked under the first note: the lyric line moves down clear of it and
// the lower staff with it; a click on a syllable where it now stands edits that syllable
// rather than placing another dynamic or a note there.
TEST_F(Acceptance, AClickOnASyllableTheDynamicMovedDownEditsIt) {
  Seance s;
  s.p.palettesUsine = true;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image vide = s.AttendStable();
  s.Noires({"c", "d", "e", "f"});
  ASSERT_TRUE(s.Menu(kMenuPortees, kItemParoles)) << "Staves > Lyrics... opened nothing";
  TapeEtConfirme(s, "la li lo lu");
  // The heads where the words spaced them (C5 to F5).
  const Image paroles = s.AttendStable();
  std::vector<PixelStaff> staves = Portees(paroles);
  ASSERT_GE(staves.size(), 2u);
  std::vector<PixelHead> tetes;
  for (const PixelHead& h : TetesDe(NouvellesTetes(vide, paroles, staves), 0))
    if (h.step >= 5 && h.step <= 8) tetes.push_back(h);
  std::sort(tetes.begin(), tetes.end(), [](const PixelHead& a, const PixelHead& b) { return a.cx < b.cx; });
  ASSERT_EQ(tetes.size(), 4u);
  const int x = static_cast<int>(tetes[1].cx);
  const double espace = staves[0].space;
  const auto avant = DerniereEncre(paroles, x - 3, x + 3, static_cast<int>(staves[0].Bottom() + espace),
                                   static_cast<int>(staves[1].Top() - espace));
  ASSERT_GT(avant.first, 0) << "no syllable under the second note";

  const int16_t nuances = ItemFenetres(static_cast<int16_t>(s.a.width), "Dynamics");
  ASSERT_GT(nuances, 0);
  ASSERT_TRUE(s.Menu(kMenuFenetres, nuances)) << "Windows > Dynamics showed nothing";
  ASSERT_TRUE(s.Clic(Bouton(kNuancesPremier, kBoutonMf)));
  const Point sous{static_cast<int16_t>(staves[0].Bottom() + espace), static_cast<int16_t>(tetes[0].cx)};
  ASSERT_TRUE(s.Clic(sous)) << "the mf did not show";
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), "1100", "20"});
  const Image marquee = s.AttendStable();
  staves = Portees(marquee);
  ASSERT_GE(staves.size(), 2u);
  const auto apres = DerniereEncre(marquee, x - 3, x + 3, static_cast<int>(staves[0].Bottom() + espace),
                                   static_cast<int>(staves[1].Top() - espace));
  ASSERT_GT(apres.first, avant.first) << "the syllable did not move below the mf";

  const Point syllabe{static_cast<int16_t>((apres.first + apres.second) / 2), static_cast<int16_t>(x)};
  ASSERT_TRUE(s.Clic(syllabe)) << "the click on the syllable changed nothing";
  testsupport::Xdotool({"type", "X"});
  s.AttendStable(2000);
  ASSERT_TRUE(s.Change([&] { s.Touche("Escape"); })) << "Escape changed nothing: no lyrics field was open";
  const std::string chemin = s.SauveSous("ParolesDeplacees");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  std::vector<std::pair<int32_t, std::string>> blocs;
  int32_t evenements = -1, marques = -1;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PorteeHandle staff = (*d->currentScore)->staves[0];
    evenements = (*staff)->eventCount;
    marques = NbNuances(staff);
    for (int16_t n = 0; const BlocTexte* b = GetBlocTexte(staff, n); ++n)
      if (b->type == BlocTexteParoles && b->texte != nullptr) blocs.push_back({b->debut, StyledTextPlainPart(*b->texte)});
  }));
  EXPECT_EQ(evenements, 4) << "the click put a note in";
  EXPECT_EQ(marques, 1) << "the click put another dynamic in";
  std::sort(blocs.begin(), blocs.end());
  std::string texte;
  for (const auto& [debut, t] : blocs) texte += (texte.empty() ? "" : " ") + t;
  EXPECT_TRUE(texte == "la Xli lo lu " || texte == "la lXi lo lu " || texte == "la liX lo lu ") << texte;
  if (HasFailure()) s.Garde(marquee, "lyrics-moved");
}

// In the page view a click on a syllable, with the pen and with the lasso, opens the lyrics
// field over that bar's line (the field's tint around the syllable) rather than putting a note
// there, and a click on another syllable while it is open moves there; what is typed lands in
// the syllable clicked.
TEST_F(Acceptance, InThePageViewAClickOnASyllableEditsItInPlace) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  // The edit tools palette, moved off the first bar by its strip.
  ASSERT_TRUE(MontreOutilsEdition(s)) << "Windows > Edit tools";
  s.Noires({"c", "d", "e", "f"});
  s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuPortees, kItemParoles)) << "Staves > Lyrics... opened nothing";
  TapeEtConfirme(s, "la li lo lu");
  ASSERT_TRUE(s.Menu(kMenuPartition, kItemModePage)) << "Score > Page view changed nothing";
  // At 200 % the page's syllables are large enough to read.
  ASSERT_TRUE(s.SousMenu(kMenuPartition, 10, 134, 4)) << "Score > Zoom > 200 % changed nothing";
  const Image page = s.Ecarte();
  const std::vector<PixelStaff> staves = Portees(page, page.width / 10);
  ASSERT_GE(staves.size(), 2u);
  // The syllables: the bar lines crossing the band stand taller than letters.
  std::vector<testsupport::PixelWord> mots;
  for (const testsupport::PixelWord& w : testsupport::FindPixelWordsBetween(page, staves[0], staves[1]))
    if (w.bottom - w.top < 2 * staves[0].space) mots.push_back(w);
  ASSERT_EQ(mots.size(), 4u) << "the four syllables do not show under the upper staff";
  const int16_t rangee = static_cast<int16_t>((mots[1].top + mots[1].bottom) / 2);
  // The pen on "li" types X; a click on "lo" while the field is open follows it there, Y; the
  // lasso on "lu" types Z. The bars widen to their new syllables: each is found anew under its
  // note, by the note's stem (the strokes across the staff: the system's line, the four stems,
  // the bar lines).
  for (const auto& [mot, lettre] : {std::pair{1, "X"}, std::pair{2, "Y"}, std::pair{3, "Z"}}) {
    SCOPED_TRACE(lettre);
    if (mot == 3) {
      ASSERT_TRUE(s.Clic(Decale(kLassoOutils, kOutilsDeplaces))) << "the lasso did not show as chosen";
    }
    const Image avant = s.Ecarte();
    const std::vector<int> traits = testsupport::FindPixelStrokes(avant, staves[0], 2.5);
    ASSERT_GE(traits.size(), 6u) << "the four stems do not show";
    const Point syllabe{rangee, static_cast<int16_t>(traits[static_cast<size_t>(mot) + 1] + 3)};
    Image champ;
    ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, syllabe); }, &champ))
        << "the click on the syllable changed nothing";
    // Most of the row from the note before to this one takes the field's tint.
    const int de = traits[static_cast<size_t>(mot)], a = traits[static_cast<size_t>(mot) + 1];
    int teintes = 0;
    for (int x = de + 1; x < a; ++x) {
      const uint32_t p = champ.At(x, syllabe.v);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (std::max({r, g, b}) - std::min({r, g, b}) > 20) ++teintes;
    }
    EXPECT_GT(2 * teintes, a - de) << "no lyrics field over the syllable's line";
    if (HasFailure()) s.Garde(champ, std::string("lyrics-page-field-") + lettre);
    testsupport::Xdotool({"type", lettre});
    s.AttendStable(2000);
    if (mot != 1) {
      ASSERT_TRUE(s.Change([&] { s.Touche("Escape"); })) << "Escape changed nothing: no lyrics field was open";
    }
  }
  const std::string chemin = s.SauveSous("ParolesPage");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  int32_t evenements = -1;
  std::string texte = ParolesSauvees(chemin, &evenements);
  EXPECT_EQ(evenements, 4) << "a click put a note in";
  // The full bar's closing separator, then each letter inside its own syllable, the others as
  // they were.
  ASSERT_FALSE(texte.empty());
  EXPECT_EQ(texte.back(), ' ') << texte;
  texte.pop_back();
  std::vector<std::string> syllabes;
  for (size_t d = 0, f; d <= texte.size(); d = f + 1) {
    f = std::min(texte.find(' ', d), texte.size());
    syllabes.push_back(texte.substr(d, f - d));
  }
  auto sans = [](std::string t, char c) {
    const size_t i = t.find(c);
    return i == std::string::npos ? std::string() : t.erase(i, 1);
  };
  ASSERT_EQ(syllabes.size(), 4u) << texte;
  EXPECT_EQ(syllabes[0], "la") << texte;
  EXPECT_EQ(sans(syllabes[1], 'X'), "li") << texte;
  EXPECT_EQ(sans(syllabes[2], 'Y'), "lo") << texte;
  EXPECT_EQ(sans(syllabes[3], 'Z'), "lu") << texte;
  if (HasFailure()) s.Garde(page, "lyrics-page");
}

// The first bar line right of x on the staff: the first stroke longer than a stem (the grand
// staff's bar lines join its staves); 0 when none.
int BarreApres(const Image& ecran, const PixelStaff& portee, int x) {
  for (int b : testsupport::FindPixelStrokes(ecran, portee, 6))
    if (b > x) return b;
  return 0;
}

// Four quarters, then the words typed in Staves > Lyrics...; fills the screen, the upper
// staff, the bar line closing bar 1 and the band of the lyrics under it.
struct ParolesTapees {
  Image ecran;
  PixelStaff haut;
  int barre = 0, haute = 0, basse = 0;
};

void TapeParolesMesure1(Seance& s, const std::string& texte, ParolesTapees* r) {
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Noires({"c", "d", "e", "f"});
  s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuPortees, kItemParoles)) << "Staves > Lyrics... opened nothing";
  TapeEtConfirme(s, texte);
  r->ecran = s.AttendStable();
  const std::vector<PixelStaff> staves = Portees(r->ecran);
  ASSERT_GE(staves.size(), 2u);
  r->haut = staves[0];
  r->barre = BarreApres(r->ecran, r->haut, static_cast<int>(r->haut.left + 6 * r->haut.space));
  ASSERT_GT(r->barre, 0) << "no bar line after bar 1";
  r->haute = static_cast<int>(r->haut.Bottom() + 2.5 * r->haut.space);
  r->basse = static_cast<int>(staves[1].Top() - 2.2 * r->haut.space);
}

// True when no lyrics ink lies between the bar line closing bar 1 and the next one.
bool RienApresLaBarre(const ParolesTapees& r) {
  const int apres = BarreApres(r.ecran, r.haut, r.barre);
  return testsupport::FindPixelWords(r.ecran, r.haute, r.basse, r.barre + 2, apres - 2, r.haut.space).empty();
}

// A new score spaces its notes with the engraver: words wider than their quarters get their
// room, each standing apart from the next and inside the bar.
TEST_F(Acceptance, LongLyricsTypedWithTheEngraverStandApartInsideTheirBar) {
  Seance s;
  ParolesTapees r;
  ASSERT_NO_FATAL_FAILURE(TapeParolesMesure1(s, "wonderful merry happy days", &r));
  // Letters of this size stand up to 5 pixels apart: runs closer than 1.5 spaces are one word.
  std::vector<testsupport::PixelWord> mots;
  for (const auto& w : testsupport::FindPixelWords(r.ecran, r.haute, r.basse, r.haut.left, r.barre - 2, r.haut.space))
    if (!mots.empty() && w.left - mots.back().right < 1.5 * r.haut.space)
      mots.back().right = w.right;
    else
      mots.push_back(w);
  EXPECT_EQ(mots.size(), 4u) << "the words ran into each other";
  EXPECT_TRUE(RienApresLaBarre(r)) << "the last word crosses the bar line";
  if (HasFailure()) s.Garde(r.ecran, "long-lyrics");
}

// More words than bar 1 has notes, typed without bar markers: the surplus joins the last
// note with its spaces kept, and the bar makes room for it.
TEST_F(Acceptance, LyricsTypedWithoutBarMarkersKeepTheirSurplusInsideTheBar) {
  Seance s;
  ParolesTapees r;
  ASSERT_NO_FATAL_FAILURE(TapeParolesMesure1(s, "one two three four five six se-ven eight", &r));
  const auto mots = testsupport::FindPixelWords(r.ecran, r.haute, r.basse, r.haut.left, r.barre - 2, r.haut.space);
  EXPECT_GE(mots.size(), 8u) << "the words past the last note piled up";
  EXPECT_TRUE(RienApresLaBarre(r)) << "the words past the last note cross the bar line";
  const std::string chemin = s.SauveSous("ParolesSurplus");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  int32_t evenements = -1;
  EXPECT_EQ(ParolesSauvees(chemin, &evenements), "one two three four^five^six^se=ven^eight ");
  if (HasFailure()) s.Garde(r.ecran, "lyrics-surplus");
}

}  // namespace
}  // namespace acceptance
