// Ties and slurs as a musician makes them in the program: the link tool, taken with its key of
// the shipped shortcuts or from the object palette, a click on the first note and one on the
// last; the arcs show at once, the saved file holds the links and shows them when reopened.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/links/OstLiaison.h"
#include "formats/musicxml/ExportMusicXML.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {
namespace {


// The box (left, top, right, bottom) of the pixels below the menu bar that differ between two
// captures of one size; right < 0 when none.
Rect BoiteChangee(const Image& avant, const Image& apres) {
  Rect r{static_cast<int16_t>(apres.height), static_cast<int16_t>(apres.width), -1, -1};
  for (int y = GetMBarHeight(); y < apres.height; ++y)
    for (int x = 0; x < apres.width; ++x)
      if (avant.At(x, y) != apres.At(x, y)) {
        r.left = std::min<int16_t>(r.left, static_cast<int16_t>(x));
        r.right = std::max<int16_t>(r.right, static_cast<int16_t>(x));
        r.top = std::min<int16_t>(r.top, static_cast<int16_t>(y));
        r.bottom = std::max<int16_t>(r.bottom, static_cast<int16_t>(y));
      }
  return r;
}

Point Centre(const PixelHead& h) { return Point{static_cast<int16_t>(h.cy), static_cast<int16_t>(h.cx)}; }

// Pixels that `apres` inks and `avant` does not between two heads (inside their columns, two
// spaces above and below them): the arc joining them.
int EncreEntre(const Image& avant, const Image& apres, const PixelHead& a, const PixelHead& b, const PixelStaff& s) {
  const int haut = std::min(a.cy, b.cy) - static_cast<int>(2 * s.space), bas = std::max(a.cy, b.cy) + static_cast<int>(2 * s.space);
  return PlusFonces(apres, avant, a.cx, b.cx, haut, bas);
}

// Ink pixels between two heads of one capture, under them (stems up): from below the lower
// head to three spaces under its centre, the columns of bar lines left out.
int EncreSous(const Image& image, const PixelHead& a, const PixelHead& b, const PixelStaff& s) {
  const int haut = std::max(a.bottom, b.bottom) + 1, bas = static_cast<int>(std::max(a.cy, b.cy) + 3 * s.space);
  const int milieu = static_cast<int>(s.Bottom() - s.space / 2);
  int n = 0;
  for (int x = a.right + 2; x < b.left - 1; ++x) {
    if (testsupport::IsDarkPixel(image.At(x, milieu), 200)) continue;
    for (int y = haut; y <= bas; ++y) n += testsupport::IsDarkPixel(image.At(x, y), 200);
  }
  return n;
}

struct Lien {
  int32_t debut, fin, type;
  bool tenue;  // a tie to the next note, as the exports and playback read it
  bool operator==(const Lien&) const = default;
};

// The ties and slurs of a staff of the native score at path: start, end and kind of each.
std::vector<Lien> LiensPortee(const std::string& chemin, int index) {
  std::vector<Lien> liens;
  testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PorteeHandle st = (*d->currentScore)->staves[index];
    for (int32_t i = 0; i < (*st)->eventCount; ++i) {
      PorteeHandle fin = nullptr;
      const int32_t id = GetLiaisonDebut(st, i, &fin, JeuLiaisons);
      BlocLiaison b{};
      if (id != 0 && fin != nullptr && GetDonneesLiaison(st, i, &b))
        liens.push_back({i, ChercheLiaisonFin(fin, id, st, JeuLiaisons), b.typeLien, EstTenueVersSuivante(st, i)});
    }
  });
  return liens;
}

// The MusicXML text of the native score at path.
std::string MusicXml(const std::string& chemin) {
  std::string texte;
  testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    Handle h = ExportMusicXMLHandle(d, false, "");
    if (h == nullptr) return;
    texte.assign(*h, static_cast<size_t>(IxelGetHandleSize(h)));
    IxelDisposeHandle(h);
  });
  return texte;
}

size_t Compte(const std::string& texte, const std::string& mot) {
  size_t n = 0;
  for (size_t at = texte.find(mot); at != std::string::npos; at = texte.find(mot, at + 1)) ++n;
  return n;
}

// Six quarters C C D E F G: T (the link tool) and clicks on the two Cs tie them (undone and
// redone), on D and F
// slur the three; T again puts the tool away, and the object palette's slur button takes it
// once more for a slur from F, where the first one ends, to G. Each arc shows at once
// between its heads, the saved file holds the tie and the slurs, and reopened shows the arcs.
TEST_F(Acceptance, TiesAndSlursAreMadeWithTheLinkToolFromItsKeyAndItsPalette) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image vide = s.AttendStable();
  // An octave below the first letter's C5: C4 to G4.
  s.Choisit("shift+Down");
  ASSERT_TRUE(s.Noires({"c", "c", "d", "e", "f", "g"}));
  const Image tapees = s.AttendStable();
  const std::vector<PixelStaff> portees = Portees(tapees);
  ASSERT_FALSE(portees.empty());
  const std::vector<PixelHead> tetes = TetesDe(NouvellesTetes(vide, tapees, portees), 0);
  if (tetes.size() != 6u) s.Garde(tapees, "links-typed");
  ASSERT_EQ(tetes.size(), 6u) << "the six typed heads";

  s.Choisit("t");
  // The first click of a link shows nothing until the pointer moves: no change to wait for.
  testsupport::Clique(s.w, Centre(tetes[0]));
  s.AttendStable();
  Image lie;
  EXPECT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, Centre(tetes[1])); }, &lie)) << "the tie did not show";
  EXPECT_GE(EncreEntre(tapees, lie, tetes[0], tetes[1], portees[0]), 4) << (s.Garde(lie, "links-tie"), "no tie between the Cs");
  // Undo takes the tie away, redo brings it back.
  Image defait, refait;
  EXPECT_TRUE(s.Change([&] { s.Touche("ctrl+z"); }, &defait)) << "Undo changed nothing";
  EXPECT_LE(EncreEntre(tapees, defait, tetes[0], tetes[1], portees[0]), 1) << (s.Garde(defait, "links-undone"), "the tie stayed");
  EXPECT_TRUE(s.Change([&] { s.Touche("ctrl+y"); }, &refait)) << "Redo changed nothing";
  EXPECT_GE(EncreEntre(tapees, refait, tetes[0], tetes[1], portees[0]), 4) << (s.Garde(refait, "links-redone"), "the tie did not come back");
  // The first click of a link shows nothing until the pointer moves: no change to wait for.
  testsupport::Clique(s.w, Centre(tetes[2]));
  s.AttendStable();
  Image coule;
  EXPECT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, Centre(tetes[4])); }, &coule)) << "the slur did not show";
  EXPECT_GE(EncreEntre(lie, coule, tetes[2], tetes[4], portees[0]), 8) << (s.Garde(coule, "links-slur"), "no slur over D E F");
  s.Choisit("t");

  // The palette, opened from the Windows menu: its slur button (the fifth, after the strip of
  // 16 pixels down its left side and the frame of 4 above; buttons of 36 by 41).
  const Image avantPalette = s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuFenetres, kItemObjets)) << "Windows > Objects showed nothing";
  const Image palette = s.AttendStable();
  const Rect cadre = BoiteChangee(avantPalette, palette);
  ASSERT_GE(cadre.right, 0) << "no palette";
  const Point bouton{static_cast<int16_t>(cadre.top + 4 + 20), static_cast<int16_t>(cadre.left + 16 + 4 * 36 + 18)};
  ASSERT_TRUE(s.Clic(bouton)) << (s.Garde(palette, "links-palette"), "the slur button did not light");
  testsupport::Clique(s.w, Centre(tetes[4]));
  s.AttendStable();
  EXPECT_TRUE(s.Clic(Centre(tetes[5]))) << "the slur from the palette did not show";
  const Image fin = s.AttendStable();
  const std::string chemin = s.SauveSous("Liens");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();

  const std::vector<NoteLue> notes = testsupport::NotesPortee(chemin, 0);
  ASSERT_GE(notes.size(), 6u);
  EXPECT_EQ(notes[0].pitch, notes[1].pitch);
  EXPECT_EQ(LiensPortee(chemin, 0), (std::vector<Lien>{{0, 1, 2, true}, {2, 4, 0, false}, {4, 5, 0, false}}));
  // Exported: the tie as a tie of the sound and of the notation, the two slurs as slurs.
  const std::string xml = MusicXml(chemin);
  EXPECT_EQ(Compte(xml, "<tie type=\"start\"/>"), 1u);
  EXPECT_EQ(Compte(xml, "<tie type=\"stop\"/>"), 1u);
  EXPECT_EQ(Compte(xml, "<tied type=\"start\""), 1u);
  EXPECT_EQ(Compte(xml, "<slur type=\"start\""), 2u);
  EXPECT_EQ(Compte(xml, "<slur type=\"stop\""), 2u);

  Seance t;
  const Image rouvert = OuvreEtAgrandit(t, chemin);
  ASSERT_GT(rouvert.width, 0) << t.p.TexteErreurs();
  const std::vector<PixelStaff> lignes = Portees(rouvert);
  ASSERT_FALSE(lignes.empty());
  const std::vector<PixelHead> ouvertes = TetesDe(NouvellesTetes(Image{rouvert.width, rouvert.height, std::vector<uint32_t>(rouvert.pixels.size(), 0xFFFFFFFF)}, rouvert, lignes), 0);
  ASSERT_EQ(ouvertes.size(), 6u) << (t.Garde(rouvert, "links-reopened"), "the six heads reopened");
  // Under the heads: the tie between the Cs, the slur under D E F, the last slur under F G;
  // nothing between E and F but the slur.
  for (const auto& [a, b] : {std::pair{0, 1}, std::pair{2, 3}, std::pair{3, 4}, std::pair{4, 5}})
    EXPECT_GE(EncreSous(rouvert, ouvertes[a], ouvertes[b], lignes[0]), 4) << "no arc under heads " << a << " and " << b;
  if (HasFailure()) {
    s.Garde(fin, "links-made");
    t.Garde(rouvert, "links-reopened");
  }
  t.QuitteSansSauver();
}

// C C D E with the two Cs tied, the four selected from the start, copied and pasted two bars
// on: the program goes on (the paste of a tied note once stopped it), and the saved file holds
// the pasted notes with their own tie beside the first.
TEST_F(Acceptance, TiedNotesCopiedAndPastedKeepTheirTie) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image vide = s.AttendStable();
  s.Choisit("shift+Down");
  ASSERT_TRUE(s.Noires({"c", "c", "d", "e"}));
  const Image tapees = s.AttendStable();
  const std::vector<PixelStaff> portees = Portees(tapees);
  ASSERT_FALSE(portees.empty());
  const std::vector<PixelHead> tetes = TetesDe(NouvellesTetes(vide, tapees, portees), 0);
  ASSERT_EQ(tetes.size(), 4u) << (s.Garde(tapees, "paste-tie-typed"), "the four typed heads");
  s.Choisit("t");
  // The first click of a link shows nothing until the pointer moves: no change to wait for.
  testsupport::Clique(s.w, Centre(tetes[0]));
  s.AttendStable();
  ASSERT_TRUE(s.Clic(Centre(tetes[1]))) << "the tie did not show";
  s.Choisit("t");
  EXPECT_TRUE(s.CopieDebutEtColle(4, 2));
  const Image colle = s.AttendStable();
  const std::string chemin = s.SauveSous("TieCopy");
  ASSERT_FALSE(chemin.empty()) << (s.Garde(colle, "paste-tie-pasted"), "Ctrl+S wrote no file: ") << s.p.TexteErreurs();
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();

  std::vector<std::pair<int32_t, int>> notes;
  for (const NoteLue& n : testsupport::NotesPortee(chemin, 0))
    if (n.pitch >= 0) notes.push_back({n.start, n.pitch});
  const int32_t bar3 = 2 * 4 * kNoire;
  EXPECT_EQ(notes, (std::vector<std::pair<int32_t, int>>{{0, 60}, {kNoire, 60}, {2 * kNoire, 62}, {3 * kNoire, 64},
                                                         {bar3, 60}, {bar3 + kNoire, 60}, {bar3 + 2 * kNoire, 62}, {bar3 + 3 * kNoire, 64}}));
  const std::vector<Lien> liens = LiensPortee(chemin, 0);
  ASSERT_EQ(liens.size(), 2u);
  for (const Lien& l : liens) {
    EXPECT_EQ(l.type, 2) << "a tie";
    EXPECT_TRUE(l.tenue);
    EXPECT_EQ(l.fin, l.debut + 1);
  }
  EXPECT_GT(liens[1].debut, liens[0].fin) << "the pasted tie joins the pasted notes";
}

}  // namespace
}  // namespace acceptance
