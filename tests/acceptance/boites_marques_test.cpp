// A whole staff of notes, lyrics, an "mf" and a crescendo placed as a plain click and typed
// lyrics place them, opened by the real program: in the score view and in the page view no
// box of a syllable or of a dynamic holds a head, a stem, a ledger line or another mark.
// Chord names green with their diagrams over them: a name's box holds no diagram, bar number or
// note either. Lyrics are drawn magenta and dynamics blue, so that the pixels tell each mark
// from the notes
// (magenta, not red: red would read as the orange frame of a question's default button).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/editing/LignesParoles.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/text/OSTTEXT.h"
#include "support/PartitionGravee.h"

namespace acceptance {
namespace {

constexpr int16_t kBleuPalette = 210;  // the palette's pure blue

// Four bars under one treble staff: low heads with a ledger line and up stems, then down
// stems below the staff, the lyrics of every bar, an "mf" at the first note and a crescendo
// over the second bar, each put as a plain click puts it (on the heads) and the lyrics typed
// after them.
bool EcritPartitionMarquee(const std::string& path) {
  using testsupport::kBlanche, testsupport::kNoire, testsupport::kRonde;
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(4, &score);
  if (score == nullptr) return false;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  if (staff == nullptr) return false;
  SetReglagePorteeMesure(staff, 0, nullptr, nullptr, ReglageClef | ReglageSignature, 0, -1);
  testsupport::AjouteNotesGravees(staff, {{60, kNoire}, {62, kNoire}, {64, kNoire}, {65, kNoire},
                                          {71, kNoire, EvtHampeBas}, {74, kNoire, EvtHampeBas}, {72, kNoire, EvtHampeBas}, {69, kNoire},
                                          {72, kBlanche, EvtHampeBas}, {60, kBlanche},
                                          {67, kRonde}});
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  testsupport::PrepareVueDefilee(doc, 72, 1200, 400);
  RecalculePartition(score, 7);
  struct {
    int32_t kind, start, end, height;
  } const marques[] = {{7, 0, kNoire, 20}, {1, 4 * kNoire, 8 * kNoire, 10}};
  for (const auto& m : marques) {
    NuanceRecord r{};
    InitNuance(&r, m.kind);
    r.AreaLeft = m.start;
    r.AreaRight = m.end;
    r.AreaTop = -4;
    r.AreaBottom = r.AreaTop + m.height;
    r.Color = kBleuPalette;
    PlaceSousNotes(staff, &r);
    const int32_t k = AjouteNuance(staff);
    if (k < 0) return false;
    *GetNuance(staff, k) = r;
  }
  // The lyric line where a new line stands, then the text typed.
  BasculeChantPortee(staff, false);
  (*staff)->fichier.LyricsYPosition = static_cast<int16_t>((*staff)->baseLine + 4);
  TextStyleRecord magenta{};
  magenta.size = 12;
  magenta.red = 0xFFFF;
  magenta.blue = 0xFFFF;
  AppliqueStyleLigneParoles(staff, 1, &magenta);
  const char* paroles[] = {"Ev- en- ing falls", "now the sleep- y", "town is", "still"};
  for (int16_t m = 0; m < 4; ++m) InsertTextBlock(staff, m, 0, BlocTexteParoles, paroles[m], &magenta);
  ReconstruitLigneParoles(staff, 1);
  LibereParolesPortee(staff);
  // A chord name a bar, green, with its guitar diagram over it.
  ReglagesFichierPortee& f = (*staff)->fichier;
  (*staff)->secondTextLine = 1;
  f.IsChord = 1;
  f.ChordDiagramNeck = 1001;
  f.IsDrawChordDiagram = 1;
  f.IsDrawChordDiagramAbove = 1;
  AjusteYLigneAccords(staff);
  AjusteHauteurPortee(staff);
  TextStyleRecord vert{};
  vert.size = 12;
  vert.green = 0xFFFF;
  const char* accords[] = {"C", "G", "C", "G"};
  for (int16_t m = 0; m < 4; ++m) InsertTextBlock(staff, m, 0, BlocTexteAccords, accords[m], &vert);
  return testsupport::EcritEtLibereDocument(path, doc);
}

int RougePixel(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int VertPixel(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int BleuPixel(uint32_t p) { return static_cast<int>(p & 0xFF); }

enum GenreEncre { kEncreFond, kEncreNoire, kMagentaParoles, kBleuNuances, kVertAccords };

GenreEncre GenrePixel(uint32_t p) {
  const int r = RougePixel(p), g = VertPixel(p), b = BleuPixel(p);
  if (std::min(r, b) - g >= 70 && std::abs(r - b) < 60) return kMagentaParoles;
  if (b - std::max(r, g) >= 70) return kBleuNuances;
  if (g - std::max(r, b) >= 70) return kVertAccords;
  if (std::max({r, g, b}) < 110) return kEncreNoire;
  return kEncreFond;
}

struct BoiteMarque {
  int left, top, right, bottom;  // inclusive
};

// The boxes of a kind's pixels within the area, pixels less than `joint` apart joined (the
// letters of a syllable, the two lines of a hairpin).
std::vector<BoiteMarque> BoitesDe(const Image& image, GenreEncre genre, const BoiteMarque& zone, int joint) {
  const int w = zone.right - zone.left + 1, h = zone.bottom - zone.top + 1;
  std::vector<int> etiquette(static_cast<size_t>(w) * h, -1);
  std::vector<BoiteMarque> boites;
  auto de = [&](int x, int y) { return GenrePixel(image.At(zone.left + x, zone.top + y)) == genre; };
  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      if (!de(x0, y0) || etiquette[static_cast<size_t>(y0) * w + x0] >= 0) continue;
      BoiteMarque b{x0, y0, x0, y0};
      std::vector<std::pair<int, int>> pile = {{x0, y0}};
      etiquette[static_cast<size_t>(y0) * w + x0] = static_cast<int>(boites.size());
      while (!pile.empty()) {
        const auto [x, y] = pile.back();
        pile.pop_back();
        b = BoiteMarque{std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
        for (int dy = -joint; dy <= joint; ++dy)
          for (int dx = -joint; dx <= joint; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            int& e = etiquette[static_cast<size_t>(ny) * w + nx];
            if (e >= 0 || !de(nx, ny)) continue;
            e = static_cast<int>(boites.size());
            pile.push_back({nx, ny});
          }
      }
      boites.push_back(BoiteMarque{b.left + zone.left, b.top + zone.top, b.right + zone.left, b.bottom + zone.top});
    }
  return boites;
}

// Whether a dark pixel belongs to the staff's lines or its bar lines rather than to a note.
bool LigneDePortee(const Image& image, const PixelStaff& s, int x, int y) {
  if (x < s.left || x > s.right) return false;
  for (double l : s.lines)
    if (std::abs(y - l) <= 1.0) return true;
  if (y < s.Top() - 1 || y > s.Bottom() + 1) return false;
  // A bar line: dark from the top line to the bottom line in this column.
  for (int yy = static_cast<int>(std::lround(s.Top())); yy <= static_cast<int>(std::lround(s.Bottom())); ++yy)
    if (GenrePixel(image.At(x, yy)) != kEncreNoire) return false;
  return true;
}

// What a mark's box holds that is not its own: dark ink of the notes (the staff's lines left
// out) and the other colour; a message naming the first one found, empty when none.
std::string Empietement(const Image& image, const PixelStaff& s, const BoiteMarque& b, GenreEncre propre) {
  for (int y = b.top; y <= b.bottom; ++y)
    for (int x = b.left; x <= b.right; ++x) {
      const GenreEncre g = GenrePixel(image.At(x, y));
      if (g == kEncreFond || g == propre) continue;
      if (g == kEncreNoire && LigneDePortee(image, s, x, y)) continue;
      const char* quoi = g == kEncreNoire       ? "dark ink (a note, a diagram, a bar number)"
                         : g == kMagentaParoles ? "a syllable"
                         : g == kBleuNuances    ? "a dynamic"
                                                : "a chord name";
      return std::string(quoi) + " at " +
             std::to_string(x) + "," + std::to_string(y);
    }
  return {};
}

// Each syllable's and each dynamic's box on the view's first staff holds nothing else; both
// kinds are drawn there.
void VerifieBoites(const Image& ecran, const char* vue) {
  SCOPED_TRACE(vue);
  // The page view's staff is shorter than half the window.
  const std::vector<PixelStaff> staves = Portees(ecran, 200);
  ASSERT_FALSE(staves.empty()) << "no staff found";
  const PixelStaff& s = staves[0];
  const int espace = static_cast<int>(std::lround(s.space));
  // From the header's clef onwards, down to the lyrics well below the staff.
  const BoiteMarque zone{s.left + 6 * espace, std::max(0, static_cast<int>(s.Top()) - 16 * espace), s.right,
                   std::min(ecran.height - 1, static_cast<int>(s.Bottom()) + 14 * espace)};
  const std::vector<BoiteMarque> syllabes = BoitesDe(ecran, kMagentaParoles, zone, 2);
  const std::vector<BoiteMarque> nuances = BoitesDe(ecran, kBleuNuances, zone, 2);
  const std::vector<BoiteMarque> accords = BoitesDe(ecran, kVertAccords, zone, 2);
  EXPECT_GE(syllabes.size(), 8u) << "the syllables are not drawn";
  EXPECT_GE(nuances.size(), 2u) << "the mf and the crescendo are not drawn";
  EXPECT_GE(accords.size(), 2u) << "the chord names are not drawn";
  for (const BoiteMarque& b : accords) {
    const std::string e = Empietement(ecran, s, b, kVertAccords);
    EXPECT_TRUE(e.empty()) << "the chord name at " << b.left << "," << b.top << " meets " << e;
  }
  for (const BoiteMarque& b : syllabes) {
    const std::string e = Empietement(ecran, s, b, kMagentaParoles);
    EXPECT_TRUE(e.empty()) << "the syllable at " << b.left << "," << b.top << " meets " << e;
  }
  for (const BoiteMarque& b : nuances) {
    const std::string e = Empietement(ecran, s, b, kBleuNuances);
    EXPECT_TRUE(e.empty()) << "the dynamic at " << b.left << "," << b.top << " meets " << e;
  }
}

TEST_F(Acceptance, NoSyllableOrDynamicMeetsANoteOrAnotherMark) {
  Seance s;
  s.p.vueDefilee = true;
  const std::string chemin = s.travail.path + "/Marques.mus";
  ASSERT_TRUE(EcritPartitionMarquee(chemin));
  ASSERT_TRUE(s.Demarre(true, {chemin})) << s.p.TexteErreurs();
  const Image defilee = s.AttendStable();
  VerifieBoites(defilee, "score view");
  if (HasFailure()) s.Garde(defilee, "marks-score-view");
  Image page;
  ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+g"); }, &page)) << "Ctrl+G did not show the page view";
  page = s.AttendStable();
  VerifieBoites(page, "page view");
  if (HasFailure()) s.Garde(page, "marks-page-view");
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
