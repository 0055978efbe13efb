// The palette framework: the records and their list, the state file's words and order, the
// placement rules, and the note-entry palettes' choices (accidentals, bar lines and jumps,
// the clef palette's toggles and the edit mode they give).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/palettes/EtatPalettes.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/PlacementPalettes.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace {

std::vector<int16_t> IdsDeLaListe() {
  std::vector<int16_t> ids;
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) ids.push_back(p->Id);
  return ids;
}

TEST(Palettes, RegistrationRunsFromTextStyleToEditAndPlacesTheUserPalettes) {
  EnregistrePalettes();
  const std::vector<int16_t> ids = IdsDeLaListe();
  ASSERT_EQ(ids.size(), 40u);
  EXPECT_EQ(ids.front(), 6030);
  EXPECT_STREQ(GetListePalettes()->Nom, "TextStyle");
  EXPECT_EQ(ids.back(), 6000);
  for (int16_t id : {6016, 6021, 6033}) EXPECT_EQ(TrouvePalette(id), nullptr) << id;
  for (int16_t i = 0; i < 8; ++i) {
    PaletteRecord* p = TrouvePalette(static_cast<int16_t>(7016 + i));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p->Nom), "Custom_" + std::to_string(i));
    const int16_t o = static_cast<int16_t>(128 + 16 * i);
    EXPECT_EQ(p->Position.left, o);
    EXPECT_EQ(p->Position.top, o);
    EXPECT_EQ(p->Position.right - p->Position.left, 120);
    EXPECT_EQ(p->Position.bottom - p->Position.top, 64);
  }
  PaletteRecord* alteration = TrouvePalette(6003);
  ASSERT_NE(alteration, nullptr);
  EXPECT_EQ(alteration->Zoom, 100);
  EXPECT_EQ(alteration->Evite + alteration->PeutPivoter * 2 + alteration->Redimensionnable * 4 +
                alteration->Zoomable * 8 + alteration->GlisseVersUtilisateur * 16,
            1 + 2 + 8 + 16);
  EXPECT_TRUE(TrouvePalette(6027)->ActifHorsMode);
}

TEST(Palettes, LookupsFindTheLastRegisteredAndClosedPalettesAnswerThroughTheirCallback) {
  static int16_t etat = 0;
  PaletteRecord* premier = CreePalette(6003, "A", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr);
  PaletteRecord* second = CreePalette(6003, "B", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, [](int16_t item) { return static_cast<int16_t>(etat + item); });
  ASSERT_NE(premier, second);
  EXPECT_EQ(TrouvePalette(6003), second);
  EXPECT_EQ(GetPaletteParId(6003), second);
  etat = 5;
  // A closed palette skips the visibility and enabled tests.
  EXPECT_EQ(EtatItemPalette(second, 40), 45);
  EXPECT_EQ(EtatItemPalette(premier, 3), 0);
  EXPECT_FALSE(IsPaletteOuverte(6003));
  EXPECT_FALSE(PaletteDemandeAttention(6003));
  EXPECT_EQ(GetPaletteDeFenetre(nullptr), nullptr);

  struct Cas {
    int16_t id;
    bool utilisateur;
    int16_t index;
  } cas[] = {{6000, false, 7}, {6016, true, 7}, {7016, true, 0}, {7023, true, 7}, {7024, false, 8}};
  for (const Cas& c : cas) {
    EXPECT_EQ(IsPaletteUtilisateur(c.id), c.utilisateur) << c.id;
    EXPECT_EQ(GetIndexPaletteUtilisateur(c.id), c.index) << c.id;
  }
  EXPECT_EQ(IdModelePalette(7020), 6016);
}

TEST(Palettes, MenuItemsMapBackToTheirPalettes) {
  struct Cas {
    int16_t item, id;
  } cas[] = {{10, 6000}, {18, 6003}, {19, 6012}, {33, 6018}, {34, 6005}, {35, 6026}, {40, 6011}, {42, 6033},
             {37, -1}, {1, -1}, {44, -1}};
  for (const Cas& c : cas) EXPECT_EQ(PaletteDuMenu(c.item), c.id) << c.item;
  EXPECT_EQ(MenuDePalette(6018), 33);
}

TEST(Palettes, MetAJourCallsEveryPaletteWithANullWindowWhileClosedAndStopsWhileSuspended) {
  static std::vector<DialogPtr> vus;
  vus.clear();
  CreePalette(6001, "Joue", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, [](DialogPtr w) { vus.push_back(w); }, nullptr,
              nullptr, nullptr, nullptr, nullptr, nullptr);
  MetAJourPalettes();
  ASSERT_EQ(vus.size(), 1u);
  EXPECT_EQ(vus[0], nullptr);
  SuspendMiseAJourPalettes();
  MetAJourPalettes();
  EXPECT_EQ(vus.size(), 1u);
  ReprendMiseAJourPalettes();
  MetAJourPalettes();
  EXPECT_EQ(vus.size(), 2u);
}

TEST(Palettes, GeometryRulesForTurningZoomingAndKeepingOnScreen) {
  // Row r, column c goes to row c, column r.
  const Rect cell{41, 72, 82, 108};  // row 1, column 2 of 36 x 41 cells
  const Rect t = TransposeRectGrille(&cell, 36, 41, Point{0, 0});
  EXPECT_EQ(t.top, 82);
  EXPECT_EQ(t.left, 36);
  EXPECT_EQ(t.bottom - t.top, 41);
  EXPECT_EQ(t.right - t.left, 36);

  struct Zoom {
    int16_t depart, dh, dv, attendu;
  } zooms[] = {{100, 30, 20, 150}, {100, -30, -20, 50}, {100, -500, -500, 25}, {300, 400, 400, 400}, {100, 10, -10, 100}};
  for (const Zoom& z : zooms) EXPECT_EQ(ZoomDeplacementSouris(z.depart, z.dh, z.dv), z.attendu) << z.dh << " " << z.dv;

  const Rect zone{24, 0, 800, 1280};
  const Rect dehors{780, 1250, 821, 1466};
  const Rect dedans = GardePaletteDansZone(&dehors, &zone);
  EXPECT_EQ(dedans.right, 1280);
  EXPECT_EQ(dedans.bottom, 800);
  const Rect grand{-50, -50, 1000, 2000};
  const Rect aligne = GardePaletteDansZone(&grand, &zone);
  EXPECT_EQ(aligne.top, 24);
  EXPECT_EQ(aligne.left, 0);

  // Dropped 8 pixels right of a neighbour with tops 6 apart: frame to frame, tops aligned.
  const Rect voisin{100, 100, 141, 316};
  const Rect pose{106, 324, 147, 468};
  const Rect colle = AimanteRect(&pose, &voisin, 1);
  EXPECT_EQ(colle.left, 316);
  EXPECT_EQ(colle.top, 100);
  const Rect loin{106, 340, 147, 484};
  EXPECT_EQ(AimanteRect(&loin, &voisin, 1).left, 340);
}

TEST(Palettes, StateFileWordsOrderAndZoomRoundTrip) {
  testsupport::TempFolder dossier;
  EnregistrePalettes();
  PaletteRecord* alteration = TrouvePalette(6003);
  PaletteRecord* clef = TrouvePalette(6018);
  alteration->Position = Rect{60, 20, 101, 236};
  alteration->Zoom = 150;
  SetAlterationPalette(1);
  const std::string chemin = dossier.Sub("Palettes.cfg");
  ASSERT_TRUE(SauveEtatPalettes(chemin.c_str()));
  const std::string texte = testsupport::ReadFileText(chemin);
  EXPECT_EQ(texte.rfind("\nDebugPalette", 0), 0u) << "an empty first line, then the block";
  const size_t textStyle = texte.find("TextStyle"), edite = texte.find("Edite");
  EXPECT_LT(textStyle, edite);
  const size_t debut = texte.find("Alteration \n");
  ASSERT_NE(debut, std::string::npos);
  const std::string section = texte.substr(debut, texte.find("FinPalette", debut) - debut);
  size_t pos = 0;
  for (const char* cle : {"Open 0", "Sens 0", "Evite 1", "Posx 20", "Poxy 60", "Taillex 236", "Tailley 101",
                          "Zoom 150", "Alteration 1"}) {
    const size_t ici = section.find(cle, pos);
    EXPECT_NE(ici, std::string::npos) << cle;
    pos = ici == std::string::npos ? pos : ici;
  }
  const std::string sectionClef = texte.substr(texte.find("Clef \n"), 200);
  EXPECT_EQ(sectionClef.substr(0, sectionClef.find("FinPalette")).find("Zoom"), std::string::npos);
  EXPECT_NE(texte.find("DebutPalettesUser"), std::string::npos);

  // Read back: a section without "Zoom" reads 100; names are exact; "CUSTOM" matches
  // without regard to case; a missing file answers false and keeps the snapping setting.
  clef->Zoom = 80;
  alteration->Zoom = 100;
  ResetPaletteAlteration();
  testsupport::WriteFileText(dossier.Sub("b.cfg"),
                         "\nDebugPalette\n Alteration\n  Open 0\n  Posx 44\n  Zoom 150\n  Alteration 17\n FinPalette\n"
                         " Clef\n  Open 0\n FinPalette\n alteration\n  Posx 999\n FinPalette\n CUSTOM\n  Open 1\n"
                         " FinPalette\nFinPalette\n");
  ReglagesGeneraux().PaletteMagnetique = 1;
  ASSERT_TRUE(ChargeEtatPalettes(dossier.Sub("b.cfg").c_str()));
  EXPECT_EQ(alteration->Position.left, 44);
  EXPECT_EQ(alteration->Zoom, 150);
  EXPECT_EQ(clef->Zoom, 100);
  EXPECT_EQ(GetAlterationPaletteBrute(), 17);
  EXPECT_EQ(ReglagesGeneraux().PaletteMagnetique, 1);
  EXPECT_FALSE(ChargeEtatPalettes(dossier.Sub("absent.cfg").c_str()));
  EXPECT_EQ(ReglagesGeneraux().PaletteMagnetique, 1);
  // A truncated file keeps what was read.
  testsupport::WriteFileText(dossier.Sub("c.cfg"), "\nDebugPalette\n Alteration\n  Posx 77\n  Po");
  EXPECT_TRUE(ChargeEtatPalettes(dossier.Sub("c.cfg").c_str()));
  EXPECT_EQ(alteration->Position.left, 77);
  // A file that cannot be written keeps nothing half-written.
  EXPECT_FALSE(SauveEtatPalettes(dossier.Sub("absent/x.cfg").c_str()));
}

TEST(Palettes, AccidentalsChooseTakeBackAndKeepTheirFlags) {
  EnregistrePalettes();
  PaletteRecord* p = TrouvePalette(6003);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GetAlterationPalette(), 2);
  EXPECT_FALSE(PaletteDemandeAttention(6003));
  ExecuteItemPalette(6003, 7);  // parentheses
  ExecuteItemPalette(6003, 2);  // sharp
  EXPECT_EQ(GetAlterationPalette(), 0x11);
  EXPECT_EQ(EtatItemPalette(p, 2), 1);
  EXPECT_TRUE(PaletteDemandeAttention(6003));
  ExecuteItemPalette(6003, 2);  // again: none, nothing highlighted
  EXPECT_EQ(GetAlterationPalette() & 0x0F, 2);
  EXPECT_EQ(EtatItemPalette(p, 2), 0);
  EXPECT_EQ(p->ItemCourant, 0);
  SetOptionAlteration(true);
  SetAlterationPalette(3);
  EXPECT_EQ(GetAlterationPaletteBrute(), 0x10 | 0x08 | 3) << "SetAlterationPalette keeps the option flag";
  ExecuteItemPalette(6003, 4);  // natural: the option flag goes
  EXPECT_EQ(GetAlterationPaletteBrute(), 0x10 | 0);
  EXPECT_EQ(GetAlterationSaisie(), GetAlterationPalette());
}

TEST(Palettes, BarLinesAndJumpsShareOneKindAndClearEachOther) {
  EnregistrePalettes();
  ExecuteItemPalette(6005, 3);  // final bar: kind 2
  EXPECT_EQ(GetTypeBarrePalette(), 2);
  EXPECT_EQ(EtatItemPalette(TrouvePalette(6005), 3), 1);
  ExecuteItemPalette(6026, 2);  // segno: kind 9, the bar line is cleared
  EXPECT_EQ(GetTypeBarrePalette(), 9);
  EXPECT_EQ(EtatItemPalette(TrouvePalette(6005), 3), 0);
  ExecuteItemPalette(6026, 2);  // again: no kind
  EXPECT_EQ(GetTypeBarrePalette(), 0);
  SetTypeBarrePalette(21);
  EXPECT_EQ(GetTypeBarrePalette(), 21);
  EXPECT_EQ(GetModeEditionCourant(), 1);
}

TEST(Palettes, ClefTogglesExcludeEachOtherAndGiveTheInsertionModes) {
  EnregistrePalettes();
  struct Pas {
    int16_t item;
    int16_t mode;  // the effective edit mode afterwards
  } pas[] = {{2, 12}, {4, 14}, {3, 13}, {5, 21}, {5, 1}};
  for (const Pas& p : pas) {
    ExecuteItemPalette(6018, p.item);
    EXPECT_EQ(GetModeEditionCourant(), p.mode) << p.item;
    int on = 0;
    for (int16_t i = 2; i <= 5; ++i) on += EtatItemPalette(TrouvePalette(6018), i);
    EXPECT_EQ(on, p.mode == 1 ? 0 : 1);
  }
  ExecuteItemPalette(6018, 2);
  ExecuteItemPalette(6005, 2);  // a bar line clears the clef toggle
  EXPECT_FALSE(GetInsertionCle());
  EXPECT_EQ(GetModeEditionCourant(), 1);
  ExecuteItemPalette(6018, 3);
  SetModeEditionCourant(4);  // another edit mode hides the toggles' modes
  EXPECT_EQ(GetModeEditionCourant(), 4);
}

}  // namespace
