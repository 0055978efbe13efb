// The floating palettes of a first start: the accidentals palette gives the next typed note
// its sharp and takes it back, the aspect palette gives the next one its head shape, a key of
// the keyboard palette enters its note, the clef palette's toggle and a click in the third
// bar insert a clef there, the help balloon opens by a button the mouse rests on, and a
// palette dragged by its title strip keeps its new place in the user's Palettes.cfg.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/text/OSTTEXT.h"
#include "engine/text/TexteStyle.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/SlotsObjets.h"
#include "toolkit/text/IxelTEStyle.h"

namespace acceptance {
namespace {

// The factory layout (resources/Data/Palettes.cfg): content top-left of the accidentals and
// clef palettes; items are 36 x 41, the title strip down the left side of the content.
constexpr int kAlterationX = 14, kAlterationY = 33, kClefX = 14, kClefY = 80;
constexpr int kAspectX = 254, kAspectY = 18;
constexpr int kCase = 36, kHauteurCase = 41;
// The keyboard palette's key G4 (MIDI 67: from C2, the 19th white key of 10 pixels), low in
// its white part.
constexpr int kSolX = 779, kSolY = 700;

// The centre of item n (2 the first) of a palette's one row.
Point Item(int x, int y, int n) {
  return Point{static_cast<int16_t>(y + kHauteurCase / 2), static_cast<int16_t>(x + (n - 2) * kCase + kCase / 2)};
}

// The x of each bar line that ends a bar of a staff (dark from its top line to its bottom
// line, the system's opening line left out), left to right.
std::vector<int> BarresDe(const Image& image, const PixelStaff& s) {
  std::vector<int> xs;
  for (int x = s.left + static_cast<int>(4 * s.space); x <= s.right && x < image.width; ++x) {
    bool noire = true;
    for (int y = static_cast<int>(s.Top()); y <= static_cast<int>(s.Bottom()) && noire; ++y) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      noire = ((p >> 16) & 0xFF) < 110 && ((p >> 8) & 0xFF) < 110 && (p & 0xFF) < 110;
    }
    if (noire && (xs.empty() || x - xs.back() > 3)) xs.push_back(x);
  }
  return xs;
}

// The value of key `cle` in the section `section` of a palette state file; -99999 when none.
int ValeurEtat(const std::string& texte, const std::string& section, const std::string& cle) {
  std::istringstream in(texte);
  std::string mot;
  bool dedans = false;
  while (in >> mot) {
    if (mot == section) dedans = true;
    else if (dedans && mot == "FinPalette") return -99999;
    else if (dedans && mot == cle && in >> mot) return std::atoi(mot.c_str());
  }
  return -99999;
}

// The pixels of the item around pt.
std::vector<uint32_t> Case(const Image& image, Point pt) {
  std::vector<uint32_t> out;
  for (int y = pt.v - 15; y < pt.v + 15; ++y)
    for (int x = pt.h - 15; x < pt.h + 15; ++x)
      if (x >= 0 && y >= 0 && x < image.width && y < image.height) out.push_back(image.pixels[static_cast<size_t>(y) * image.width + x]);
  return out;
}

// A palette window of the factory layout: its content rectangle (left, top, right, bottom)
// and the frame around it, 4 pixels wide, the title strip of 16 pixels down its left side.
struct PaletteUsine {
  const char* nom;
  int left, top, right, bottom;
};
constexpr PaletteUsine kPalettesUsine[] = {
    {"Alteration", 14, 33, 230, 74},  {"TeteNote", 254, 33, 650, 115},  {"Clavier", 578, 618, 958, 710},
    {"Clef", 14, 80, 158, 121},       {"CibleSaut", 244, 548, 436, 640}, {"BarLine", 14, 127, 194, 209},
    {"Edite", 14, 215, 230, 297},     {"Duree", 14, 303, 230, 426},     {"Silence", 14, 432, 230, 514},
    {"Doigte", 254, 122, 638, 170},   {"Styles", 666, 33, 956, 97},     {"Menu", 14, 520, 206, 616},
    {"ModePage", 666, 105, 956, 169}, {"Joue", 514, 571, 958, 613},     {"TimeSlider", 514, 549, 958, 565},
};
// The object palette where the Windows menu opens it, under the score window.
constexpr PaletteUsine kPaletteObjets = {"Divers", 660, 490, 948, 531};

Image Fenetre(const Image& image, const PaletteUsine& pal) {
  const int left = pal.left - 16, top = pal.top - 4, w = pal.right - pal.left + 20, h = pal.bottom - pal.top + 8;
  Image out;
  out.width = w;
  out.height = h;
  out.pixels.assign(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (left + x >= 0 && top + y >= 0 && left + x < image.width && top + y < image.height)
        out.pixels[static_cast<size_t>(y) * w + x] = image.At(left + x, top + y);
  return out;
}

// A click on a palette button that waits for the button to be drawn again (pressed or not);
// a first click that only brought the program's window forward is given again.
bool CliqueBouton(Seance& s, Point pt) {
  for (int essai = 0; essai < 2; ++essai) {
    const std::vector<uint32_t> avant = Case(s.AttendStable(), pt);
    testsupport::Clique(s.w, pt);
    if (testsupport::AttendQue([&] { return Case(s.Ecran(), pt) != avant; })) {
      s.AttendStable();
      return true;
    }
    // A loaded machine draws late: once the program rests, a button that lit counts, and a
    // second click would put it out again.
    if (Case(s.AttendStable(), pt) != avant) return true;
  }
  return false;
}

TEST_F(Acceptance, TheNoteEntryPalettesChangeWhatTheNextKeyOrClickPutsInTheScore) {
  Seance s;
  s.p.palettesUsine = true;
  // The pointer away from every palette, so that no help balloon covers one.
  testsupport::Xdotool({"mousemove", "1270", "1014"});
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const std::string etat = s.p.DossierUtilisateur() + "/Palettes.cfg";
  EXPECT_FALSE(fs::exists(etat)) << "a first start reads the factory layout";

  // Each palette where the factory layout puts it, as it looks with nothing chosen; the help
  // palette (its pale yellow text area) at the bottom-left of the desk.
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), "900", "450"});
  const Image usine = s.AttendStable();
  // The keyboard palette, which the desk's bottom edge places, is left out.
  for (const PaletteUsine& pal : kPalettesUsine) {
    if (pal.bottom > 700) continue;
    EXPECT_TRUE(testsupport::MatchesGolden(std::string("palette_usine_") + pal.nom, Fenetre(usine, pal), 8, 60));
  }
  int aideGauche = usine.width, aideBas = -1;
  for (int y = usine.height / 2; y < usine.height; ++y)
    for (int x = 0; x < usine.width / 2; ++x)
      if ((usine.At(x, y) & 0xFFFFFF) == 0xFFFF99) {
        aideGauche = std::min(aideGauche, x);
        aideBas = std::max(aideBas, y);
      }
  EXPECT_LE(aideGauche, 24) << "the help palette is not at the left edge";
  EXPECT_GE(aideBas, usine.height - 12) << "the help palette is not at the bottom";

  // Sharp, C; the sharp again (taken back), D.
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  ASSERT_TRUE(CliqueBouton(s, Item(kAlterationX, kAlterationY, 2))) << "the sharp button did not change";
  ASSERT_TRUE(s.Noires({"c"}));
  ASSERT_TRUE(CliqueBouton(s, Item(kAlterationX, kAlterationY, 2)));
  ASSERT_TRUE(s.Touches({"d"}));
  // The cross head (item 9 of the aspect palette), E, and the head taken back.
  ASSERT_TRUE(CliqueBouton(s, Item(kAspectX, kAspectY, 9))) << "the head button did not change";
  ASSERT_TRUE(s.Touches({"e"}));
  ASSERT_TRUE(CliqueBouton(s, Item(kAspectX, kAspectY, 9)));
  // The keyboard palette's G4, pressed and released.
  ASSERT_TRUE(s.Clic(Point{static_cast<int16_t>(kSolY), static_cast<int16_t>(kSolX)})) << "the key G4 entered nothing";

  // The clef toggle, then a click in the third bar of the upper staff and Return.
  ASSERT_TRUE(CliqueBouton(s, Item(kClefX, kClefY, 2))) << "the clef toggle did not change";
  const Image avant = s.AttendStable();
  const std::vector<PixelStaff> staves = Portees(avant);
  ASSERT_FALSE(staves.empty());
  const std::vector<int> barres = BarresDe(avant, staves[0]);
  ASSERT_GE(barres.size(), 3u) << "the upper staff shows fewer than three bars";
  const int x = (barres[1] + barres[2]) / 2;
  ASSERT_TRUE(s.Clic(PointSurPas(staves[0], 4, x))) << "the click in bar 3 opened nothing";
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the clef dialog open";
  if (HasFailure()) s.Garde(s.AttendStable(), "palettes-clef");

  // The mouse at rest on the flat button: the balloon (its pale yellow) opens beside it.
  const Point bemol = Item(kAlterationX, kAlterationY, 3);
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(bemol.h - 3), std::to_string(bemol.v)});
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(bemol.h), std::to_string(bemol.v)});
  auto jaunes = [&] {
    const Image im = s.Ecran();
    int n = 0;
    for (int y = bemol.v; y < bemol.v + 60 && y < im.height; ++y)
      for (int x = bemol.h - 20; x < bemol.h + 300 && x < im.width; ++x)
        if (x >= 0 && (im.At(x, y) & 0xFFFFFF) == 0xFFFFD6) ++n;
    return n;
  };
  EXPECT_TRUE(testsupport::AttendQue([&] { return jaunes() > 200; })) << "no help balloon by the flat button";

  // The accidentals palette dragged by its title strip 240 pixels right and down, onto the
  // free middle of the desk.
  constexpr int kDeplacement = 240;
  const Point strip{static_cast<int16_t>(kAlterationY + 8), static_cast<int16_t>(kAlterationX - 8)};
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(strip.h), std::to_string(strip.v)});
  testsupport::Xdotool({"mousedown", "1"});
  for (int d = 20; d <= kDeplacement; d += 20)
    testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(strip.h + d), std::to_string(strip.v + d)});
  testsupport::Xdotool({"mouseup", "1"});
  ASSERT_TRUE(testsupport::AttendQue([&] { return fs::exists(etat); })) << "the drag wrote no Palettes.cfg";
  s.AttendStable();

  const std::string chemin = s.SauveSous("Palettes");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();

  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PorteeHandle staff = (*d->currentScore)->staves[0];
    // The written accidental of the two notes: the palette's sharp (1), then none (2).
    std::vector<int> ecrites, hauteurs, formes;
    const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
    for (int32_t i = 0; i < (*staff)->eventCount; ++i)
      if (ev[i].pitch >= 0) {
        ecrites.push_back(ev[i].notation);
        hauteurs.push_back(ev[i].pitch);
        formes.push_back(ev[i].style);
      }
    ASSERT_GE(ecrites.size(), 4u);
    EXPECT_EQ(hauteurs[0], 73) << "the typed C with the palette's sharp is C sharp";
    EXPECT_EQ(hauteurs[1], 74);
    EXPECT_EQ(hauteurs[2], 76);
    EXPECT_EQ(hauteurs[3], 67) << "the keyboard's G4";
    EXPECT_EQ(formes[2], 4) << "the aspect palette's cross head";
    EXPECT_NE(formes[1], 4);
    EXPECT_EQ(ecrites[0], 1) << "the sharp of the palette";
    EXPECT_EQ(ecrites[1], 2) << "the sharp taken back";
    std::string entrees;
    for (int16_t m = 0; m < 8; ++m) entrees += std::to_string(GetIndexReglagePorteeMesure(staff, m)) + " ";
    EXPECT_GE(GetIndexReglagePorteeMesure(staff, 2), 0) << "bar 3 carries no clef entry (entries by bar: " << entrees << ")";
    EXPECT_LT(GetIndexReglagePorteeMesure(staff, 1), 0);
  }));
  std::ifstream f(etat);
  const std::string texte((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(ValeurEtat(texte, "Alteration", "Open"), 1);
  const int posx = ValeurEtat(texte, "Alteration", "Posx"), poxy = ValeurEtat(texte, "Alteration", "Poxy");
  EXPECT_NEAR(posx, kAlterationX + kDeplacement, 6) << texte;
  EXPECT_NEAR(poxy, kAlterationY + kDeplacement, 6) << texte;

  // A second start opens the accidentals palette at its new place, drawn as before.
  Seance deux;
  deux.p.racine = s.p.Maison();
  deux.p.palettesUsine = true;
  // The pointer away from every palette, so that no help balloon covers one.
  testsupport::Xdotool({"mousemove", "1270", "1014"});
  ASSERT_TRUE(deux.Demarre()) << deux.p.TexteErreurs();
  testsupport::Xdotool({"mousemove", "--window", std::to_string(deux.w), "900", "450"});
  const Image ensuite = deux.AttendStable();
  // Where near its stored place the palette's buttons match their first look best.
  const PaletteUsine& alteration = kPalettesUsine[0];
  auto boutons = [&](const Image& image, int dx, int dy) {
    std::vector<uint32_t> out;
    for (int y = alteration.top + dy; y < alteration.bottom + dy; ++y)
      for (int x = alteration.left + dx; x < alteration.right + dx; ++x) out.push_back(image.At(x, y));
    return out;
  };
  const std::vector<uint32_t> premiere = boutons(usine, 0, 0);
  int meilleurX = -1, meilleurY = -1, moins = 1 << 30;
  for (int dy = poxy - kAlterationY - 6; dy <= poxy - kAlterationY + 6; ++dy)
    for (int dx = posx - kAlterationX - 6; dx <= posx - kAlterationX + 6; ++dx) {
      const std::vector<uint32_t> seconde = boutons(ensuite, dx, dy);
      int differents = 0;
      for (size_t i = 0; i < premiere.size() && differents < moins; ++i)
        if (testsupport::ChannelDifference(premiere[i], seconde[i]) > 8) ++differents;
      if (differents < moins) {
        moins = differents;
        meilleurX = dx;
        meilleurY = dy;
      }
    }
  EXPECT_LE(moins, 60) << "the accidentals palette is not drawn as before";
  EXPECT_NEAR(meilleurX, posx - kAlterationX, 2) << "the accidentals palette is not at Posx " << posx;
  EXPECT_NEAR(meilleurY, poxy - kAlterationY, 2) << "the accidentals palette is not at Poxy " << poxy;
  if (HasFailure()) s.Garde(ensuite, "palettes-second-start");
  deux.Quitte();
}

// The centre of the item in row `rangee` (0 the first) and column `colonne` of a palette of
// the factory layout whose content starts at (x, y).
Point ItemGrille(int x, int y, int rangee, int colonne) {
  return Point{static_cast<int16_t>(y + rangee * kHauteurCase + kHauteurCase / 2),
               static_cast<int16_t>(x + colonne * kCase + kCase / 2)};
}

// The leftmost column of the chosen-row green in an image, and the rows it spans there
// (bas stays -1 when there is none).
void RangeeVerte(const Image& image, uint32_t vert, int* gauche, int* haut, int* bas) {
  *gauche = image.width;
  *haut = image.height;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if ((image.At(x, y) & 0xFFFFFF) == vert && x < *gauche) *gauche = x;
  for (int y = 0; y < image.height; ++y)
    for (int x = *gauche; x < *gauche + 20 && x < image.width; ++x)
      if ((image.At(x, y) & 0xFFFFFF) == vert) {
        *haut = std::min(*haut, y);
        *bas = std::max(*bas, y);
      }
}

struct NoteStaccato {
  int pitch;
  int32_t duration;
  bool staccato;
  bool operator==(const NoteStaccato&) const = default;
};

// The first staff's notes and rests of a saved file (measure rests left out), -1 for a rest.
bool LitNotesPremierePortee(const std::string& chemin, std::vector<NoteStaccato>* lues) {
  return testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* doc) {
    PorteeHandle staff = (*doc->currentScore)->staves[0];
    const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      if (ev[i].pitch == HauteurSilenceMesure) continue;
      const ObjetPortee* o = GetObjetSymbole(staff, i);
      lues->push_back(NoteStaccato{ev[i].pitch < 0 ? -1 : ev[i].pitch, ev[i].duration,
                              o != nullptr && ChercheMarqueObjet(o, 60, nullptr) != 0});
    }
  });
}

// The bold free texts "Hi" in bar 3 of the first staff of a saved file; every free text
// described in `textes`.
bool CompteHiGrasMesure3(const std::string& chemin, int* hiGras, std::string* textes) {
  return testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* doc) {
    PorteeHandle staff = (*doc->currentScore)->staves[0];
    for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
      const BlocTexte* b = GetBlocTexte(staff, i);
      if (b == nullptr || b->type != BlocTexteLibre || b->texte == nullptr) continue;
      std::string brut(*b->texte);
      const std::string plain = StyledTextPlainPart(brut.c_str());
      bool enGras = (b->style.face & 1) != 0;
      if (TEStyleRecordHandle r = CvtTextDataToStyleHandle(brut.data())) {
        for (int16_t k = 0; k < (*r)->nStyles; ++k) enGras = enGras || (TEStyleEntries(r)[k].face & 1) != 0;
        TEDisposeStyle(r);
      }
      *textes += "\"" + plain + "\" at " + std::to_string(b->debut) + (enGras ? " bold; " : "; ");
      if (plain == "Hi" && enGras && b->debut >= 2 * 4 * kNoire && b->debut < 3 * 4 * kNoire) ++*hiGras;
    }
  });
}

// The recent text styles of the text style palette's file, most recent first: (mask, face) each
// (i16 mask, i16 length, the font's name, u8 face, f32 size, three u16 of colour,
// little-endian), described in `decrits`.
std::vector<std::pair<int, int>> StylesRecents(const std::string& chemin, std::string* decrits) {
  std::ifstream fst(chemin, std::ios::binary);
  const std::string recents((std::istreambuf_iterator<char>(fst)), std::istreambuf_iterator<char>());
  std::vector<std::pair<int, int>> masquesFaces;
  auto u16 = [&](size_t at) {
    return static_cast<int>(static_cast<uint8_t>(recents[at]) | static_cast<uint8_t>(recents[at + 1]) << 8);
  };
  for (size_t k = 0; k + 4 <= recents.size();) {
    const size_t nom = static_cast<size_t>(u16(k + 2));
    if (k + 4 + nom + 11 > recents.size()) break;
    masquesFaces.emplace_back(u16(k), static_cast<uint8_t>(recents[k + 4 + nom]));
    *decrits += recents.substr(k + 4, nom) + " mask " + std::to_string(u16(k)) + " face " +
                std::to_string(static_cast<uint8_t>(recents[k + 4 + nom])) + "; ";
    k += 4 + nom + 11;
  }
  return masquesFaces;
}

// The factory layout of the palettes over one staff of 8 empty bars in 4/4 (Huit.vor of the
// session's folder): palettes stay where they are put (no magnet), the score opens in the score
// view, and Windows > Objects shows the object palette. The file's path and its write time.
void DemarreHuitMesures(Seance& s, std::string* chemin, fs::file_time_type* ecrit) {
  s.p.palettesUsine = true;
  fs::create_directories(s.p.DossierUtilisateur());
  testsupport::WriteFileText(s.p.DossierUtilisateur() + "/GENERAL.CFG",
                             "\nDebutPref \nPaletteMagnetique 0 \nForcerModePage 2 \nFinPref \n");
  *chemin = s.travail.path + "/Huit.vor";
  PorteeHandle portee = nullptr;
  DocumentPartition* huit = testsupport::NouveauDocumentUnePortee(8, &portee);
  ASSERT_NE(huit, nullptr);
  ASSERT_TRUE(testsupport::EcritEtLibereDocument(*chemin, huit));
  *ecrit = fs::last_write_time(*chemin);
  testsupport::Xdotool({"mousemove", "1270", "1014"});
  ASSERT_TRUE(s.Demarre(true, {*chemin})) << s.p.TexteErreurs();
  EXPECT_FALSE(fs::exists(s.p.DossierUtilisateur() + "/Palettes.cfg")) << "a first start reads the factory layout";
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), "900", "450"});
  ASSERT_TRUE(s.Menu(kMenuFenetres, kItemObjets)) << "Windows > Objects showed nothing";
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), "900", "450"});
}

// Ctrl+S, then the program quit, once the file was written.
void SauveEtQuitte(Seance& s, const std::string& chemin, fs::file_time_type ecrit) {
  s.Touche("ctrl+s");
  ASSERT_TRUE(testsupport::AttendQue([&] { return fs::last_write_time(chemin) != ecrit; })) << "Ctrl+S wrote no file";
  s.AttendStable();
  s.Quitte();
}

// The input palettes give typed notes their value, rest, mark and
// preset, as the factory layout opens them: the note-value palette's eighth and dot make a
// dotted eighth; the rest palette's
// quarter rest enters a rest; the quarter and the staccato of the mark palette a quarter with
// its mark; a preset added in the style palette and applied after another value was chosen
// gives the quarter and the staccato back; the eraser of the edit palette takes a clicked note
// out and the pen comes back. The edit palette's raw mode is kept in Palettes.cfg, the user's
// Styles.dat holds the new preset.
TEST_F(Acceptance, TheInputPalettesGiveTypedNotesTheirValueRestMarkAndPreset) {
  constexpr int kEditeX = 14, kEditeY = 215, kDureeX = 14, kDureeY = 303;
  // Content top-left of the palettes of the factory layout; items as their item lists place
  // them, less the title strip.
  constexpr int kSilenceX = 14, kSilenceY = 432, kDoigteX = 254, kDoigteY = 122, kStylesX = 666, kStylesY = 33;
  const Point silenceNoire{static_cast<int16_t>(kSilenceY + 20), static_cast<int16_t>(kSilenceX + 126)};
  // The staccato (mark 60) is the mark palette's 24th symbol, item 27: column 11, row 1.
  const Point staccato{static_cast<int16_t>(kDoigteY + 36), static_cast<int16_t>(kDoigteX + 24 + 11 * 24 + 12)};
  const Point ajoute{static_cast<int16_t>(kStylesY + 9), static_cast<int16_t>(kStylesX + 10)};
  const Point applique{static_cast<int16_t>(kStylesY + 45), static_cast<int16_t>(kStylesX + 10)};
  Seance s;
  std::string chemin;
  fs::file_time_type ecrit;
  DemarreHuitMesures(s, &chemin, &ecrit);
  if (HasFatalFailure()) return;
  // The object palette as it looks with nothing chosen.
  EXPECT_TRUE(testsupport::MatchesGolden("palette_saisie_Divers", Fenetre(s.AttendStable(), kPaletteObjets), 8, 60));
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  ASSERT_TRUE(CliqueBouton(s, ItemGrille(kDureeX, kDureeY, 0, 5))) << "the eighth did not light";
  ASSERT_TRUE(CliqueBouton(s, ItemGrille(kDureeX, kDureeY, 1, 4))) << "the dot did not light";
  const Image vide = s.AttendStable();
  const std::vector<PixelStaff> staves = Portees(vide);
  ASSERT_FALSE(staves.empty());
  // An octave below the first letter's C5: C4 and D4.
  s.Choisit("shift+Down");
  ASSERT_TRUE(s.Touches({"c", "d"}));
  const Image tapees = s.AttendStable();
  // The D's head: the new head a step below the bottom line (the dots may be taken for heads).
  const std::vector<PixelHead> tetes = TetesDe(NouvellesTetes(vide, tapees, staves), 0);
  const auto re = std::find_if(tetes.begin(), tetes.end(), [](const PixelHead& h) { return h.step == -1; });
  ASSERT_NE(re, tetes.end()) << (s.Garde(tapees, "palettes-dotted"), "no new head of the D on the upper staff");
  const PixelHead d = *re;

  // The quarter rest, then E: a rest is entered.
  ASSERT_TRUE(CliqueBouton(s, silenceNoire)) << "the quarter rest did not light";
  ASSERT_TRUE(s.Touches({"e"}));
  // The quarter and the staccato, then F.
  ASSERT_TRUE(CliqueBouton(s, ItemGrille(kDureeX, kDureeY, 0, 4))) << "the quarter did not light";
  ASSERT_TRUE(CliqueBouton(s, staccato)) << "the staccato did not light";
  ASSERT_TRUE(s.Touches({"f"}));
  // The eraser, a click on the D's head, the pen again.
  ASSERT_TRUE(CliqueBouton(s, ItemGrille(kEditeX, kEditeY, 0, 2))) << "the eraser did not light";
  ASSERT_TRUE(s.Clic(Point{static_cast<int16_t>(d.cy), static_cast<int16_t>(d.cx)}))
      << "the click on the D erased nothing";
  ASSERT_TRUE(CliqueBouton(s, ItemGrille(kEditeX, kEditeY, 0, 0))) << "the pen did not light";
  // The settings kept as a preset; the half chosen; the new preset applied, G.
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, ajoute); })) << "add showed no new preset";
  ASSERT_TRUE(CliqueBouton(s, ItemGrille(kDureeX, kDureeY, 0, 3))) << "the half did not light";
  // The new preset follows the chosen one (the first) and is chosen: a click keeps it so.
  const Point second{static_cast<int16_t>(kStylesY + 27), static_cast<int16_t>(kStylesX + 22 + 54 + 27)};
  testsupport::Clique(s.w, second);
  s.AttendStable();
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, applique); })) << "apply changed no palette";
  ASSERT_TRUE(s.Touches({"g"}));
  if (HasFailure()) s.Garde(s.AttendStable(), "palettes-typed");
  const std::string etat = s.p.DossierUtilisateur() + "/Palettes.cfg";
  SauveEtQuitte(s, chemin, ecrit);
  if (HasFatalFailure()) return;

  std::vector<NoteStaccato> lues;
  ASSERT_TRUE(LitNotesPremierePortee(chemin, &lues));
  std::string texteLues;
  for (const NoteStaccato& l : lues) texteLues += std::to_string(l.pitch) + "/" + std::to_string(l.duration) + (l.staccato ? "." : "") + " ";
  ASSERT_GE(lues.size(), 4u) << texteLues;
  lues.resize(4);
  EXPECT_EQ(lues, (std::vector<NoteStaccato>{{60, 30240, false}, {-1, 40320, false}, {65, 40320, true}, {67, 40320, true}}))
      << "a dotted eighth C, a quarter rest, a quarter F and G with the staccato, the D erased: " << texteLues;
  std::ifstream f(etat);
  const std::string texte((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(ValeurEtat(texte, "Edite", "ModeEdite"), 1) << texte;
  std::ifstream st(s.p.DossierUtilisateur() + "/Styles.dat");
  const std::string styles((std::istreambuf_iterator<char>(st)), std::istreambuf_iterator<char>());
  size_t n = 0;
  for (size_t k = styles.find("FinStyle"); k != std::string::npos; k = styles.find("FinStyle", k + 1)) ++n;
  EXPECT_EQ(n, 5u) << "the four shipped presets and the new one\n" << styles;
}

// The text tool of "Divers" and a click above bar 3 open the text editor with the text style
// palette, whose "Bold" makes the typed text bold; in the page view a click low in the page map
// scrolls the score window; the menu palette's New opens a second score window.
// FontStylesv102.cfg holds the bold style as the most recent.
TEST_F(Acceptance, TheObjectPaletteTextToolThePageMapAndTheMenuPaletteDoTheirWork) {
  constexpr int kMenuX = 14, kMenuY = 520, kModePageX = 666, kModePageY = 105, kDiversX = kPaletteObjets.left, kDiversY = kPaletteObjets.top;
  // The face list's row height.
  constexpr int kHauteurLigneFaces = 14;
  const Point nouveau{static_cast<int16_t>(kMenuY + 12), static_cast<int16_t>(kMenuX + 12)};
  Seance s;
  std::string chemin;
  fs::file_time_type ecrit;
  DemarreHuitMesures(s, &chemin, &ecrit);
  if (HasFatalFailure()) return;
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});

  // The text button of "Divers", a click above bar 3: the text editor opens with the text
  // style palette beside it; its "Bold" (the row under "Plain", the face list's first row,
  // shown chosen in the lists' green), "Hi" and Enter.
  const Image avantTexte = s.AttendStable();
  const std::vector<PixelStaff> lignes = Portees(avantTexte);
  ASSERT_FALSE(lignes.empty());
  const std::vector<int> barres = BarresDe(avantTexte, lignes[0]);
  ASSERT_GE(barres.size(), 3u) << (s.Garde(avantTexte, "palettes-bars"), "fewer than three bar lines");
  ASSERT_TRUE(CliqueBouton(s, ItemGrille(kDiversX, kDiversY, 0, 0))) << "the text button did not light";
  const Point dessusMesure3{static_cast<int16_t>(lignes[0].Top() - lignes[0].space),
                            static_cast<int16_t>((barres[1] + barres[2]) / 2)};
  Image editeur;
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, dessusMesure3); }, &editeur)) << "the text editor did not open";
  editeur = s.AttendStable();
  int vertGauche = 0, vertHaut = 0, vertBas = -1;
  // A chosen row of the text style palette's lists is drawn in this green.
  RangeeVerte(editeur, 0x92F857, &vertGauche, &vertHaut, &vertBas);
  ASSERT_GE(vertBas, 0) << (s.Garde(editeur, "palettes-text-editor"), "no text style palette with its face list");
  const Point gras{static_cast<int16_t>((vertHaut + vertBas) / 2 + kHauteurLigneFaces),
                   static_cast<int16_t>(vertGauche + 12)};
  ASSERT_TRUE(CliqueBouton(s, gras)) << (s.Garde(s.Ecran(), "palettes-bold"), "Bold did not light");
  testsupport::Xdotool({"type", "--delay", "60", "Hi"});
  s.AttendStable();
  ASSERT_TRUE(s.Change([&] { s.Touche("KP_Enter"); })) << "Enter did not close the text editor";
  s.AttendStable();

  // The page view, then a click low in the page map: the score window shows a later part of
  // the page.
  ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+g"); })) << "Ctrl+G did not show the page view";
  const Image avantCarte = s.AttendStable();
  const Point basCarte{static_cast<int16_t>(kModePageY + 56), static_cast<int16_t>(kModePageX + 18)};
  testsupport::Clique(s.w, basCarte);
  const Image apresCarte = s.AttendStable();
  auto zoneScore = [](const Image& image) {
    std::vector<uint32_t> out;
    for (int y = 120; y < 280; ++y)
      for (int x = 200; x < 880; ++x) out.push_back(image.At(x, y));
    return out;
  };
  EXPECT_NE(zoneScore(apresCarte), zoneScore(avantCarte))
      << (s.Garde(apresCarte, "palettes-page-map"), "the click in the page map did not scroll the score window");
  ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+g"); })) << "Ctrl+G did not show the score view again";

  // New in the menu palette: a second score window, which Ctrl+W closes.
  const Image avantNouveau = s.AttendStable();
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, nouveau); })) << "New opened nothing";
  s.AttendStable();
  testsupport::Xdotool({"key", "--window", std::to_string(s.w), "Return"});
  const Image deuxieme = s.AttendStable();
  EXPECT_NE(deuxieme.pixels, avantNouveau.pixels) << "no second score window";
  ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+w"); })) << "Ctrl+W closed nothing";
  SauveEtQuitte(s, chemin, ecrit);
  if (HasFatalFailure()) return;

  // The free text: "Hi" in bold, in bar 3 of the upper staff.
  std::string textes;
  int hiGras = 0;
  ASSERT_TRUE(CompteHiGrasMesure3(chemin, &hiGras, &textes));
  EXPECT_EQ(hiGras, 1) << "one bold \"Hi\" in bar 3: " << textes;
  // The text style palette kept the one style applied: bold (i16 mask, i16 length, the font's
  // name, u8 face, f32 size, three u16 of colour, little-endian).
  std::string decrits;
  const std::vector<std::pair<int, int>> masquesFaces =
      StylesRecents(s.p.DossierUtilisateur() + "/FontStylesv102.cfg", &decrits);
  // The editor showed its plain style when it opened, then the bold one: the bold style is the
  // most recent, held once.
  ASSERT_FALSE(masquesFaces.empty()) << "no recent style";
  EXPECT_EQ(masquesFaces[0].second & 1, 1) << "the most recent style is bold: " << decrits;
  EXPECT_EQ(std::count_if(masquesFaces.begin(), masquesFaces.end(), [](const auto& m) { return (m.second & 1) != 0; }), 1)
      << decrits;
}

// A colour, not a grey: its channels apart by more than 60.
bool Saturee(uint32_t argb) {
  const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return std::max({r, g, b}) - std::min({r, g, b}) > 60;
}

// The colour button of the note-aspect palette held down opens the colour grid under the
// pointer: its cells show their colours (many distinct ones), not the window's background.
TEST_F(Acceptance, TheNoteAspectColourGridShowsItsColours) {
  Seance s;
  s.p.palettesUsine = true;
  testsupport::Xdotool({"mousemove", "1270", "1014"});
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.AttendStable();
  // The colour button: the last of the palette's second row.
  const PaletteUsine& aspect = kPalettesUsine[1];
  const int h = aspect.right - 70, v = aspect.bottom - 23;
  const Image avant = s.Ecran();
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), std::to_string(h), std::to_string(v), "mousedown", "1"});
  Image grille;
  size_t couleurs = 0;
  testsupport::AttendQue([&] {
    grille = s.Ecran();
    std::set<uint32_t> vues;
    for (int y = v - 100; y < v + 100; ++y)
      for (int x = h - 340; x < h + 340; ++x)
        if (grille.At(x, y) != avant.At(x, y) && Saturee(grille.At(x, y))) vues.insert(grille.At(x, y) & 0xFFFFFF);
    couleurs = vues.size();
    return couleurs >= 60;
  });
  testsupport::Xdotool({"mousemove", "--window", std::to_string(s.w), "900", "450", "mouseup", "1"});
  EXPECT_GE(couleurs, 60u) << "the colour grid shows " << couleurs << " colours";
  if (HasFailure()) s.Garde(grille, "grille-couleurs");
  s.QuitteSansSauver();
}

// Windows > "Dock the palettes": the Dock along the top shows its tools and commands as
// pictures, not as lettered tiles in the colours of their groups (window, play, record, edit).
TEST_F(Acceptance, TheDockShowsPicturesOfItsItems) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(s.Menu(kMenuFenetres, 1)) << "Windows > Dock the palettes changed nothing";
  const Image dock = s.AttendStable();
  const uint32_t tuiles[] = {0x3CA05A, 0xE68C28, 0xC83232, 0x466EC8};
  int tuile = 0, couleur = 0;
  for (int y = GetMBarHeight(); y < GetMBarHeight() + 137 && y < dock.height; ++y)
    for (int x = 0; x < dock.width; ++x) {
      const uint32_t p = dock.At(x, y);
      couleur += Saturee(p);
      for (uint32_t t : tuiles) {
        auto proche = [&](int k) { return std::abs(int((p >> k) & 0xFF) - int((t >> k) & 0xFF)) <= 3; };
        tuile += proche(16) && proche(8) && proche(0);
      }
    }
  EXPECT_GT(couleur, 20000) << "no Dock along the top";
  EXPECT_LT(tuile, 200) << tuile << " pixels of the Dock are in the colours of lettered tiles";
  if (HasFailure()) s.Garde(dock, "dock");
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
