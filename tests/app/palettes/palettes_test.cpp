// The palette framework: the records and their list, the state file's words and order, the
// placement rules, and the note-entry palettes' choices (accidentals, bar lines and jumps,
// the clef palette's toggles and the edit mode they give).
#include <gtest/gtest.h>

#include <algorithm>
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
#include "app/palettes/TexteAide.h"
#include "engine/playback/ActiviteMidi.h"
#include "toolkit/controls/IxelControls.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/links/ScoreLinks.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/drawing/Ecrans.h"
#include "engine/language/Messages.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/score/SaisieCourante.h"
#include "support/DocumentsShell.h"
#include "support/DrawingPort.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "toolkit/windows/IxelScreen.h"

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

// The toolkit keeps its windows across resets: the palettes' own reset disposes the open
// ones before it frees the records their windows point to.
TEST(Palettes, TheStateResetTakesOpenPaletteWindowsOffTheWindowList) {
  RessourcesApplication modeles;
  EnregistrePalettes();
  OuvrePaletteId(6003);
  OuvrePaletteId(6018);
  std::vector<WindowPtr> ouvertes;
  for (int16_t id : {6003, 6018}) {
    PaletteRecord* p = TrouvePalette(id);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->Fenetre, nullptr) << id;
    ouvertes.push_back(&p->Fenetre->window);
  }
  ResetListePalettes();
  EXPECT_EQ(GetListePalettes(), nullptr);
  for (WindowPtr w : ouvertes) EXPECT_FALSE(IsWindowInList(w));
}

// A zoomed palette scales its items from the window's content corner, in either look: at 200 %
// every item is twice its place and size at 100 %, the first one in full view, and 100 % gives
// the first layout back.
TEST(Palettes, AZoomedPaletteKeepsItsItemsInsideItsWindow) {
  RessourcesApplication modeles;
  for (const uint8_t ancien : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(ancien ? "old look" : "shipped look");
    ReglagesGeneraux().PaletteAncienStyle = ancien;
    EnregistrePalettes();
    OuvrePaletteId(6003);
    PaletteRecord* p = TrouvePalette(6003);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->Fenetre, nullptr);
    std::vector<Rect> depart;
    for (int16_t i = 2; i <= 7; ++i) {
      Rect r{};
      GetDialogItemRect(p->Fenetre, i, &r);
      depart.push_back(r);
    }
    EXPECT_GE(depart[0].left, 0);
    SetZoomPalette(p, 200);
    for (int16_t i = 2; i <= 7; ++i) {
      Rect r{};
      GetDialogItemRect(p->Fenetre, i, &r);
      const Rect a = depart[i - 2];
      EXPECT_EQ(r.left, 2 * a.left) << "item " << i;
      EXPECT_EQ(r.top, 2 * a.top) << "item " << i;
      EXPECT_EQ(r.right, 2 * a.right) << "item " << i;
      EXPECT_EQ(r.bottom, 2 * a.bottom) << "item " << i;
    }
    SetZoomPalette(p, 100);
    for (int16_t i = 2; i <= 7; ++i) {
      Rect r{};
      GetDialogItemRect(p->Fenetre, i, &r);
      EXPECT_TRUE(EqualRect(&r, &depart[i - 2])) << "item " << i;
    }
    ResetListePalettes();
  }
  ReglagesGeneraux().PaletteAncienStyle = 0;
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

  // A palette grown past the area's right and bottom edges keeps its frame (16 pixels of title
  // strip on the left, 4 elsewhere) inside; the edges inside stay where the mouse put them.
  const Rect contenu{500, 700, 600, 1100}, cadre{496, 684, 604, 1104};
  struct Borne {
    Rect r, attendu;
  } const bornes[] = {
      {{500, 700, 900, 1500}, {500, 700, 796, 1276}},
      {{500, 700, 600, 1100}, {500, 700, 600, 1100}},
      {{10, 5, 600, 1100}, {28, 16, 600, 1100}},
  };
  for (const Borne& b : bornes) {
    const Rect r = BornePaletteDansZone(&b.r, &contenu, &cadre, &zone);
    EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}),
              (std::vector<int>{b.attendu.top, b.attendu.left, b.attendu.bottom, b.attendu.right}))
        << b.r.right;
  }

  // Dropped 8 pixels right of a neighbour with tops 6 apart: frame to frame, tops aligned.
  const Rect voisin{100, 100, 141, 316};
  const Rect pose{106, 324, 147, 468};
  const Rect colle = AimanteRect(&pose, &voisin, 1);
  EXPECT_EQ(colle.left, 316);
  EXPECT_EQ(colle.top, 100);
  const Rect loin{106, 340, 147, 484};
  EXPECT_EQ(AimanteRect(&loin, &voisin, 1).left, 340);
  // A palette dropped over a neighbour ends beside it, frame to frame (a 16-pixel strip on
  // the left, 4 elsewhere), tops aligned; one below the neighbour's middle goes under it.
  const Rect cadreVoisin{90, 300, 150, 500}, posVoisin{94, 316, 146, 496};
  const Rect dessus{100, 116, 141, 332}, cadreDessus{96, 100, 145, 336};
  const Rect a = AimantePosition(&dessus, &cadreDessus, &cadreVoisin, &posVoisin, 1, nullptr);
  EXPECT_EQ(a.left + 216 + 4, cadreVoisin.left);
  EXPECT_EQ(a.top, 94);
  EXPECT_EQ(a.right - a.left, 216);
  const Rect sous{140, 330, 181, 546}, cadreSous{136, 314, 185, 550};
  const Rect b = AimantePosition(&sous, &cadreSous, &cadreVoisin, &posVoisin, 1, nullptr);
  EXPECT_EQ(b.top - 4, cadreVoisin.bottom);
  EXPECT_EQ(b.left, 330);
  // The help palette and the keyboard never snap.
  EXPECT_FALSE(EstPaletteMagnetique(6007));
  EXPECT_FALSE(EstPaletteMagnetique(7020));
  EXPECT_TRUE(EstPaletteMagnetique(6003));
}

TEST(Palettes, TheFreeZoneAvoidsEdgePalettesAndEdgeDragsFollowTheGrabbedEdges) {
  const Rect area{20, 0, 800, 1280};
  // No palette: the whole area.
  Rect z = ZoneSansPalettes(&area, nullptr, 0);
  EXPECT_EQ(z.top, 20);
  EXPECT_EQ(z.bottom, 800);
  // A row of palettes along the bottom edge: the zone ends above it; a palette in the centre
  // quarter is ignored.
  const Rect bas{700, 0, 800, 600}, centre{300, 500, 400, 700};
  const Rect deux[] = {centre, bas};
  z = ZoneSansPalettes(&area, deux, 2);
  EXPECT_EQ(z.bottom, 700);
  EXPECT_EQ(z.left, 0);
  EXPECT_EQ(z.right, 1280);
  // A palette down the left edge and one along the top: the larger remainder is kept.
  const Rect gauche{20, 0, 800, 200}, haut{20, 200, 120, 1280};
  const Rect bords[] = {gauche, haut};
  z = ZoneSansPalettes(&area, bords, 2);
  EXPECT_EQ(z.left, 200);
  EXPECT_EQ(z.top, 120);
  EXPECT_EQ(z.right, 1280);
  // Nothing larger than 128 x 128: the area inset by 20.
  const Rect petite{0, 0, 120, 300};
  const Rect bande{0, 0, 120, 60};
  z = ZoneSansPalettes(&petite, &bande, 1);
  EXPECT_EQ(z.left, 20);
  EXPECT_EQ(z.top, 20);
  EXPECT_EQ(z.bottom, 100);
  EXPECT_EQ(z.right, 280);

  struct Glisse {
    bool coin;
    int16_t h0, v0, edges;
    Rect attendu;
  } const glisses[] = {
      {false, 98, 150, 15, {100, 110, 200, 300}},   // 2 left of the left edge: grabbed
      {false, 150, 104, 15, {100, 100, 200, 300}},  // 4 below the top edge: not grabbed
      {false, 150, 97, 15, {110, 100, 200, 300}},   // 3 above it: grabbed
      {false, 301, 202, 15, {100, 100, 210, 310}},  // the bottom-right corner
      {false, 301, 202, 1, {100, 100, 200, 300}},   // only the left edge may move
      {true, 150, 150, 15, {100, 100, 210, 310}},   // right and bottom wherever the press
  };
  const Rect depart{100, 100, 200, 300};
  for (const Glisse& g : glisses) {
    const Point p0{g.v0, g.h0}, p1{static_cast<int16_t>(g.v0 + 10), static_cast<int16_t>(g.h0 + 10)};
    const Rect r = RectRedimensionne(g.coin, &depart, p0, p1, g.edges, 40, 40);
    EXPECT_EQ(r.top, g.attendu.top) << g.h0 << "," << g.v0;
    EXPECT_EQ(r.left, g.attendu.left) << g.h0 << "," << g.v0;
    EXPECT_EQ(r.bottom, g.attendu.bottom) << g.h0 << "," << g.v0;
    EXPECT_EQ(r.right, g.attendu.right) << g.h0 << "," << g.v0;
  }
  // The minimum size holds the dragged edge.
  const Rect petit = RectRedimensionne(true, &depart, Point{200, 300}, Point{0, 0}, 12, 40, 40);
  EXPECT_EQ(petit.right - petit.left, 40);
  EXPECT_EQ(petit.bottom - petit.top, 40);
}

TEST(Palettes, TheAvoidedListHasOneRowForTheUserPalettesAndNoneForTheHiddenOnes) {
  const int16_t langue = testsupport::InstalleShellAnglais();
  ASSERT_GT(langue, 0);
  EnregistrePalettes();
  LigneEvite lignes[40];
  const int16_t n = LignesListeEvite(lignes, 40);
  ASSERT_GT(n, 10);
  int16_t utilisateur = 0, avant = 0;
  for (int16_t i = 0; i < n; ++i) {
    const int16_t id = lignes[i].id;
    EXPECT_NE(id, 6021);
    EXPECT_NE(id, 6030);
    EXPECT_NE(id, 6031);
    EXPECT_NE(lignes[i].texte[0], 0) << id;
    if (id >= 7016) {
      ++utilisateur;
      EXPECT_EQ(id, 7016);
    } else {
      EXPECT_GT(id, avant) << "ids in order";
      avant = id;
    }
    EXPECT_EQ(lignes[i].choisie, TrouvePalette(id)->Evite != 0) << id;
  }
  EXPECT_EQ(utilisateur, 1);
  // The user palettes' row sets all eight.
  AppliqueChoixEvite(7016, true);
  for (int16_t id = 7016; id <= 7023; ++id) EXPECT_EQ(TrouvePalette(id)->Evite, 1) << id;
  AppliqueChoixEvite(6003, false);
  EXPECT_EQ(TrouvePalette(6003)->Evite, 0);
  testsupport::DefaitMenusEtFenetres();
  CloseResFile(langue);
}

// Opens the factory layout on the given desk and checks its frames against one another, the
// help line and the room left to new score windows.
void VerifieDispositionUsine(const Rect& bureau) {
  // Palettes whose frames pass the desk's edges are pulled back onto it.
  SetScreenRect(&bureau);
  EnregistrePalettes();
  const std::string usine = testsupport::BinaryDir() + "/resources/Data/Palettes.cfg";
  ASSERT_TRUE(ChargeEtatPalettes(usine.c_str()));
  std::vector<std::pair<int16_t, Rect>> cadres;
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) {
    if (p->Fenetre == nullptr || p->Id == 6007) continue;
    Rect r{};
    GetWindowStructureBounds(&p->Fenetre->window, &r);
    cadres.push_back({p->Id, r});
    EXPECT_GE(r.left, 0) << p->Id;
    EXPECT_GE(r.top, 20) << p->Id;
    EXPECT_LE(r.right, bureau.right) << p->Id;
    EXPECT_LE(r.bottom, bureau.bottom) << p->Id;
  }
  EXPECT_GE(cadres.size(), 5u);
  // The input palettes open at a first start: edit tools, note values, rests, marks, presets,
  // page map, menu commands.
  for (int16_t id : {6000, 6002, 6004, 6013, 6029, 6027, 6009})
    EXPECT_TRUE(std::any_of(cadres.begin(), cadres.end(), [&](const auto& c) { return c.first == id; })) << id;
  // The help palette in the bottom-left corner of the usable area, its strip on the screen.
  PaletteRecord* aide = TrouvePalette(6007);
  ASSERT_NE(aide, nullptr);
  OuvrePaletteId(6007);
  ASSERT_NE(aide->Fenetre, nullptr);
  PlaceAideEnBasAGauche(aide);
  Rect zone{}, cadreAide{};
  RectEcranPrincipalUtile(&zone);
  GetWindowStructureBounds(&aide->Fenetre->window, &cadreAide);
  EXPECT_GE(cadreAide.left, zone.left);
  EXPECT_LE(cadreAide.left, zone.left + 4);
  EXPECT_LE(cadreAide.bottom, zone.bottom);
  EXPECT_GE(cadreAide.bottom, zone.bottom - 4);
  // Grown to a second line of text, it still lies below every palette.
  const Rect contenuAide = aide->Position;
  DisposePaletteAide(aide->Fenetre, static_cast<int16_t>(contenuAide.right - contenuAide.left), 50);
  PlaceAideEnBasAGauche(aide);
  GetWindowStructureBounds(&aide->Fenetre->window, &cadreAide);
  cadres.push_back({6007, cadreAide});
  for (size_t i = 0; i < cadres.size(); ++i)
    for (size_t j = i + 1; j < cadres.size(); ++j) {
      Rect x{};
      const Rect& a = cadres[i].second;
      const Rect& b = cadres[j].second;
      EXPECT_FALSE(SectRect(&a, &b, &x)) << cadres[i].first << " (" << a.left << "," << a.top << "," << a.right << ","
                                         << a.bottom << ") " << cadres[j].first << " (" << b.left << "," << b.top << ","
                                         << b.right << "," << b.bottom << ")";
    }
  // New score windows keep clear of every palette on the desk below its menu bar:
  // the palettes stand along its edges, none across its middle. With the input palettes open
  // (rests, marks, presets, page map, menu commands) the room left is a page wide and about
  // 370 high: a system or two of the page view.
  const Rect ecran{20, 0, bureau.bottom, bureau.right};
  std::vector<Rect> seuls;
  for (const auto& c : cadres) seuls.push_back(c.second);
  const Rect documents = ZoneSansPalettes(&ecran, seuls.data(), static_cast<int32_t>(seuls.size()));
  for (const auto& [id, r] : cadres) {
    Rect x{};
    EXPECT_FALSE(SectRect(&r, &documents, &x)) << id << " under the documents' zone";
  }
  EXPECT_GE(documents.right - documents.left, 640);
  EXPECT_GE(documents.bottom - documents.top, bureau.bottom / 2);
  // With the object palette opened from the Windows menu, a 500 x 360 window that keeps clear
  // of every palette (the help search) finds a room for its options and a few rows.
  OuvrePaletteId(6006);
  ASSERT_NE(TrouvePalette(6006)->Fenetre, nullptr);
  Rect libre{}, objets{};
  CalculeZoneLibrePalettes(nullptr, 500, 360, &libre);
  GetWindowStructureBounds(&TrouvePalette(6006)->Fenetre->window, &objets);
  EXPECT_GE(libre.right - libre.left, 500);
  EXPECT_GE(libre.bottom - libre.top, 300);
  cadres.push_back({6006, objets});
  for (const auto& [id, r] : cadres) {
    Rect x{};
    EXPECT_FALSE(SectRect(&r, &libre, &x)) << id << " over the free room";
  }
  cadres.pop_back();
  FermePaletteFenetre(&TrouvePalette(6006)->Fenetre->window);

  // The palettes the layout keeps closed have their own places: opened from the Windows menu,
  // none covers another or one of the open ones.
  std::vector<int16_t> fermees;
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante)
    if (p->Fenetre == nullptr && !IsPaletteUtilisateur(p->Id) && p->Position.right > p->Position.left)
      fermees.push_back(p->Id);
  EXPECT_GE(fermees.size(), 8u);
  for (int16_t id : fermees) {
    OuvrePaletteId(id);
    PaletteRecord* p = TrouvePalette(id);
    ASSERT_NE(p->Fenetre, nullptr) << id;
    Rect r{};
    GetWindowStructureBounds(&p->Fenetre->window, &r);
    EXPECT_LE(r.right, bureau.right) << id;
    for (const auto& [autre, a] : cadres) {
      Rect x{};
      EXPECT_FALSE(SectRect(&r, &a, &x)) << id << " (" << r.left << "," << r.top << "," << r.right << "," << r.bottom
                                         << ") over " << autre;
    }
    cadres.push_back({id, r});
  }
  // Closed again, as a person closes them: the page map frees its offscreen.
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante)
    if (p->Fenetre != nullptr) FermePaletteFenetre(&p->Fenetre->window);
}

// The factory layout opens its palettes side by side: no two frames overlap, none covers the
// help line, and each lies within the desk below its menu bar: the 960 x 712 desk of a
// 1280 x 1024 screen and the 1120 x 700 desk of a 1600 x 1000 screen.
TEST(Palettes, TheFactoryLayoutOpensNoPaletteOverAnother) {
  RessourcesApplication modeles;
  VerifieDispositionUsine(Rect{0, 0, 712, 960});
}

TEST(Palettes, TheFactoryLayoutOpensNoPaletteOverAnotherOnAShorterDesk) {
  RessourcesApplication modeles;
  VerifieDispositionUsine(Rect{0, 0, 700, 1120});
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

TEST(Palettes, AspectChoicesTakeBackAndAskAttentionOnlyForARealChange) {
  EnregistrePalettes();
  PaletteRecord* p = TrouvePalette(6012);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GetFormeCorpsPalette(), -1);
  ExecuteItemPalette(6012, 9);  // the cross head, kind 4
  EXPECT_EQ(GetFormeCorpsPalette(), 4);
  EXPECT_EQ(EtatItemPalette(p, 9), 1);
  EXPECT_EQ(p->ItemCourant, 9);
  EXPECT_TRUE(PaletteDemandeAttention(6012));
  ExecuteItemPalette(6012, 9);  // again: the notes keep their own head
  EXPECT_EQ(GetFormeCorpsPalette(), -1);
  EXPECT_EQ(p->ItemCourant, 0);
  ExecuteItemPalette(6012, 2);  // the plain head is a choice that asks no attention
  EXPECT_EQ(GetFormeCorpsPalette(), 0);
  EXPECT_EQ(EtatItemPalette(p, 2), 1);
  EXPECT_FALSE(PaletteDemandeAttention(6012));
  // The stem goes 1, 2, then automatic; the dock reads it as sub-state + 1.
  for (int16_t attendu : {1, 2, 0}) {
    ExecuteItemPalette(6012, 20);
    EXPECT_EQ(GetSensTigePalette(), attendu);
    EXPECT_EQ(EtatItemPalette(p, 20), attendu + 1);
  }
  ExecuteItemPalette(6012, 21);
  EXPECT_EQ(EtatItemPalette(p, 21), 2);
  SetFormeCorpsPalette(18);  // no item shows it: stored only
  EXPECT_EQ(GetFormeCorpsPalette(), 18);
  for (int16_t item = 2; item <= 19; ++item) EXPECT_EQ(EtatItemPalette(p, item), 0) << item;
  EXPECT_EQ(GetGlypheFormeCorps(26), 250);
  EXPECT_EQ(GetGlypheFormeCorps(4), 43);
  EXPECT_EQ(GetGlypheFormeCorps(18), 0);
  EXPECT_EQ(GetGlypheFormeCorps(27), 0);
  ResetPaletteAspect();
  EXPECT_FALSE(PaletteDemandeAttention(6012));
  EXPECT_EQ(GetSensTetePalette(), 0);

  // The size slider: the mouse x over the bar plus 20, never outside 20..200.
  struct Glisse {
    int16_t souris, gauche, attendu;
  } glisses[] = {{100, 100, 20}, {99, 100, 20}, {-400, 100, 20}, {180, 100, 100}, {279, 100, 199}, {900, 100, 200}};
  for (const Glisse& g : glisses) EXPECT_EQ(ValeurBarreEchelle(g.souris, g.gauche), g.attendu) << g.souris;
}

TEST(Palettes, AspectSettingsGoIntoTheNewEvent) {
  struct Cas {
    int16_t forme, tige, couleur, echelle;
    uint8_t tete;
    int8_t pitch;
    int16_t couleurAttendue;
    uint8_t formeAttendue, drapeaux, hampe;
    bool automatique;
  } cas[] = {
      // Nothing chosen: the event keeps its head and colour, takes the size, automatic stem.
      {-1, 0, 0, 100, 0, 60, 7, 3, 0x00, 0, true},
      // Head kind 0 is written; the head side sets bit 0x08 of a note; stem 1 sets 0x04.
      {0, 1, 12, 150, 1, 60, 12, 0, 0x08 | 0x04, 1, false},
      // Stem 2 clears 0x04; a rest keeps its 0x08 bit whatever the head side.
      {4, 2, 0, 20, 1, -1, 7, 4, 0x00, 2, false},
  };
  for (const Cas& c : cas) {
    ResetPaletteAspect();
    SetFormeCorpsPalette(c.forme);
    SetSensTigePalette(c.tige);
    SetSensTetePalette(c.tete);
    SetCouleurPalette(c.couleur);
    SetEchelleNoteSansDessin(c.echelle);
    EvenementRecord ev{};
    ev.pitch = c.pitch;
    ev.style = 3;
    ev.flags = 0x04;
    ev.volume = 100;
    SetCouleurEvenement(ev, 7);
    MarqueRecord marques[4];
    std::memset(marques, 0x5A, sizeof marques);
    EXPECT_EQ(AppliqueReglagesPaletteNote(nullptr, &ev, -1, marques), c.automatique) << c.forme;
    EXPECT_EQ(GetCouleurEvenement(ev), c.couleurAttendue) << c.forme;
    EXPECT_EQ(ev.style, c.formeAttendue) << c.forme;
    EXPECT_EQ(ev.volume, c.echelle) << c.forme;
    EXPECT_EQ(ev.stemOverride, c.hampe) << c.forme;
    // Stem 0 leaves the event's own stem bit.
    EXPECT_EQ(ev.flags & 0x0C, c.tige == 0 ? (0x04 | c.drapeaux) : c.drapeaux) << c.forme;
    for (const MarqueRecord& m : marques) EXPECT_EQ(m.Type, 0) << "the records are cleared";
  }
}

TEST(Palettes, AspectStateLinesAreWrittenInOrderAndReadBackWithinTheirRanges) {
  testsupport::TempFolder dossier;
  EnregistrePalettes();
  SetFormeCorpsPalette(4);
  SetSensTigePalette(2);
  SetEchelleNoteSansDessin(150);
  const std::string chemin = dossier.Sub("Palettes.cfg");
  ASSERT_TRUE(SauveEtatPalettes(chemin.c_str()));
  const std::string texte = testsupport::ReadFileText(chemin);
  const size_t debut = texte.find("Aspect \n");
  ASSERT_NE(debut, std::string::npos);
  const std::string section = texte.substr(debut, texte.find("FinPalette", debut) - debut);
  size_t pos = 0;
  for (const char* cle : {"TypeCorps 4", "TypeTige 2", "SensTete 0", "Couleur 0", "EchelleStd 150"}) {
    const size_t ici = section.find(cle, pos);
    EXPECT_NE(ici, std::string::npos) << cle;
    pos = ici == std::string::npos ? pos : ici;
  }
  // Read back: the head kind is not, the others are held to their ranges.
  ResetPaletteAspect();
  testsupport::WriteFileText(dossier.Sub("a.cfg"),
                             "\nDebugPalette\n Aspect\n  Open 0\n  TypeCorps 4\n  TypeTige 7\n  SensTete 3\n"
                             "  Couleur 999\n  EchelleStd 5000\n FinPalette\nFinPalette\n");
  ASSERT_TRUE(ChargeEtatPalettes(dossier.Sub("a.cfg").c_str()));
  EXPECT_EQ(GetFormeCorpsPalette(), -1);
  EXPECT_EQ(GetSensTigePalette(), 2);
  EXPECT_EQ(GetSensTetePalette(), 1);
  EXPECT_EQ(GetCouleurPalette(), 255);
  EXPECT_EQ(GetEchelleNotePalette(), 200);
  testsupport::WriteFileText(dossier.Sub("b.cfg"),
                             "\nDebugPalette\n Aspect\n  TypeTige -4\n  Couleur -9\n  EchelleStd 3\n"
                             " FinPalette\nFinPalette\n");
  ASSERT_TRUE(ChargeEtatPalettes(dossier.Sub("b.cfg").c_str()));
  EXPECT_EQ(GetSensTigePalette(), 0);
  EXPECT_EQ(GetCouleurPalette(), 0);
  EXPECT_EQ(GetEchelleNotePalette(), 20);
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

// The effective edit mode from the raw mode, the modifier keys and the other palettes' choices.
TEST(Palettes, TheEffectiveEditModeFollowsTheKeysAndTheOtherPalettesChoices) {
  EnregistrePalettes();
  enum Choix { kAucun, kClef5, kLien, kGrace };
  struct Cas {
    int16_t brut;
    bool shift, commande, option;
    Choix choix;
    int16_t attendu;
  } const cas[] = {
      {11, false, true, false, kAucun, 11}, {1, false, true, false, kAucun, 2},  {3, false, false, true, kAucun, 4},
      {11, false, false, true, kAucun, 11}, {3, true, true, false, kAucun, 11},  {1, true, false, true, kAucun, 4},
      {1, false, false, false, kClef5, 21}, {1, false, false, false, kLien, 10}, {1, false, false, false, kGrace, 17},
      {3, false, false, false, kLien, 3},   {1, false, true, false, kLien, 2},   {1, false, false, false, kAucun, 1},
      {0, false, false, false, kAucun, 0},
  };
  for (const Cas& c : cas) {
    SetModeEditionCourant(c.brut);
    SetKeyCodeDown(kToucheShift, c.shift);
    SetKeyCodeDown(kToucheCommande, c.commande);
    SetKeyCodeDown(kToucheOption, c.option);
    if (c.choix == kClef5) ExecuteItemPalette(6018, 5);
    if (c.choix == kLien) ChoixPaletteDivers = 1;
    if (c.choix == kGrace) SetModeNoteGrace(1);
    EXPECT_EQ(GetModeEditionCourant(), c.attendu)
        << "raw " << c.brut << " shift " << c.shift << " command " << c.commande << " option " << c.option
        << " choice " << c.choix;
    EXPECT_EQ(GetModeEditionBrut(), c.brut);
    SetKeyCodeDown(kToucheShift, false);
    SetKeyCodeDown(kToucheCommande, false);
    SetKeyCodeDown(kToucheOption, false);
    if (c.choix == kClef5) ExecuteItemPalette(6018, 5);
    ChoixPaletteDivers = 0;
    SetModeNoteGrace(0);
  }
  // The buttons shown on: pen, lasso, eraser, inject, hammer, loupe.
  const struct {
    int16_t mode, item;
  } boutons[] = {{1, 2}, {4, 3}, {2, 4}, {3, 5}, {5, 6}, {11, 7}};
  for (const auto& b : boutons) {
    SetModeEditionCourant(b.mode);
    for (int16_t i = 2; i <= 11; ++i) EXPECT_EQ(EtatItemPalette(TrouvePalette(6000), i), i == b.item ? 1 : 0) << b.mode;
  }
}

// "ModeEdite" goes out with the palettes' state and comes back; a mode the palette does not
// have reads as note input.
TEST(Palettes, TheEditModeRoundTripsThroughTheStateFile) {
  testsupport::TempFolder dossier;
  EnregistrePalettes();
  SetModeEditionCourant(4);
  const std::string chemin = dossier.Sub("Palettes.cfg");
  ASSERT_TRUE(SauveEtatPalettes(chemin.c_str()));
  const std::string texte = testsupport::ReadFileText(chemin);
  const size_t debut = texte.find("Edite \n");
  ASSERT_NE(debut, std::string::npos);
  EXPECT_NE(texte.substr(debut, texte.find("FinPalette", debut) - debut).find("ModeEdite 4"), std::string::npos);
  SetModeEditionCourant(1);
  ASSERT_TRUE(ChargeEtatPalettes(chemin.c_str()));
  EXPECT_EQ(GetModeEditionBrut(), 4);
  for (const int16_t lu : {12, -3, 0, 11}) {
    testsupport::WriteFileText(dossier.Sub("m.cfg"),
                               "\nDebugPalette\n Edite\n  Open 0\n  ModeEdite " + std::to_string(lu) + "\n FinPalette\nFinPalette\n");
    SetModeEditionCourant(5);
    ASSERT_TRUE(ChargeEtatPalettes(dossier.Sub("m.cfg").c_str()));
    EXPECT_EQ(GetModeEditionBrut(), lu >= 0 && lu <= 11 ? lu : 1) << lu;
  }
}

// A later start whose layout opens nothing shows the help palette only while the help line is
// wanted.
TEST(Palettes, ALaterStartOpensTheHelpPaletteWhenTheHelpLineIsWanted) {
  RessourcesApplication modeles;
  testsupport::DossierUtilisateur u;
  u.Installe();
  const char vide[] = "\nDebugPalette \nFinPalette \n";
  testsupport::WriteFile(u.Fichier("Palettes.cfg"), vide, sizeof vide - 1);
  for (uint8_t ligne : {0, 1}) {
    SCOPED_TRACE(ligne);
    ReglagesGeneraux().IsLigneAide = ligne;
    InstallePalettes();
    // Each start registers the palettes again: the lookups find the newest records.
    for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante)
      if (p->Fenetre != nullptr) {
        EXPECT_EQ(p->Id, 6007);
      }
    ASSERT_NE(TrouvePalette(6007), nullptr);
    EXPECT_EQ(TrouvePalette(6007)->Fenetre != nullptr, ligne != 0);
    QuittePalettes();
  }
  ReglagesGeneraux().IsLigneAide = 1;
  u.Retire();
}

// The ink of every glyph button of the accidentals, bar-line and jump palettes lies inside
// its button, clear of its bottom row, at the palettes' own size and at the user palettes'
// 200 %: the music font centres some glyphs (the jump target, the one-bar repeat) on the line
// they are drawn on. Ink: a dark pixel that the bare button does not have.
TEST(Palettes, EveryGlyphButtonKeepsItsInkInsideItsButton) {
  RessourcesApplication modeles;
  EnregistrePalettes();
  struct Palette {
    const char* name;
    void (*dessine)(int16_t item, const Rect* r, int16_t zoom);
    int16_t first, last, width;
  };
  const Palette palettes[] = {{"accidentals", DessineItemAlteration, 2, 6, 36},
                              {"bar lines", DessineItemBarLine, 2, 10, 36},
                              {"jumps", DessineItemCibleSaut, 2, 13, 64},
                              {"durations", DessineItemDuree, 2, 18, 36},
                              {"rests", DessineItemSilence, 2, 12, 36}};
  for (const Palette& p : palettes)
    for (const int16_t zoom : {100, 200})
      for (int16_t item = p.first; item <= p.last; ++item) {
        SCOPED_TRACE(std::string(p.name) + " item " + std::to_string(item) + " at " + std::to_string(zoom));
        const int16_t w = static_cast<int16_t>(p.width * zoom / 100), h = static_cast<int16_t>(41 * zoom / 100);
        const Rect fond{0, 0, static_cast<int16_t>(h + 80), static_cast<int16_t>(w + 80)};
        const Rect r{40, 40, static_cast<int16_t>(40 + h), static_cast<int16_t>(40 + w)};
        const auto dessin = [&](bool bouton) {
          testsupport::CurrentDrawingPort port(fond.right, fond.bottom);
          ForeColor(kWhiteColor);
          PaintRect(&fond);
          ForeColor(kBlackColor);
          if (bouton) DessineFondBouton(&r, false);
          else p.dessine(item, &r, zoom);
          std::vector<int> gris;
          for (int16_t y = 0; y < fond.bottom; ++y)
            for (int16_t x = 0; x < fond.right; ++x) {
              RGBColor c{};
              GetCPixel(x, y, &c);
              gris.push_back(std::max({c.red >> 8, c.green >> 8, c.blue >> 8}));
            }
          return gris;
        };
        const std::vector<int> nu = dessin(true), plein = dessin(false);
        int encre = 0, dehors = 0, bas = 0;
        for (int16_t y = 0; y < fond.bottom; ++y)
          for (int16_t x = 0; x < fond.right; ++x) {
            const size_t k = static_cast<size_t>(y) * fond.right + x;
            if (plein[k] > 110 || plein[k] == nu[k]) continue;
            ++encre;
            if (y < r.top || y >= r.bottom || x < r.left || x >= r.right) ++dehors;
            else if (y >= r.bottom - 2) ++bas;
          }
        // The dashed bar line, the grace notes, two repetition marks and the long rests are
        // pictures.
        if ((p.last == 10 && item == 6) || (p.last == 18 && (item == 14 || item == 15 || item == 17 || item == 18)) ||
            (p.last == 12 && item <= 4))
          continue;
        EXPECT_GT(encre, 0);
        EXPECT_EQ(dehors, 0) << "ink outside the button";
        EXPECT_EQ(bas, 0) << "ink on the button's last two rows";
      }
}

// With the shipped theme, a palette button (the theme's bevel face when the picture set has
// no button faces) stands inside its item: the two rows of the bar-line palette, drawn as the
// window draws them, leave every pixel outside each item as it was and cover each item's
// first and last rows. The theme draws its bevel frame around what it is given, so the
// face came 4 pixels over each side: the second row covered the first one's bottom, and the
// window frame the first row's top.
TEST(Palettes, ButtonFacesStandInsideTheirItemsWithTheShippedTheme) {
  RessourcesApplication modeles;
  EnregistrePalettes();
  InstallThemes();
  ASSERT_EQ(SetCurrentTheme("Ubuntu 9.1"), 1);
  ASSERT_FALSE(FondsBoutonsDisponibles());
  // The factory bar-line palette's items (36 x 41, two rows), 40 pixels in from the port.
  const Rect fond{0, 0, 162, 260};
  for (int16_t item = 2; item <= 10; ++item) {
    SCOPED_TRACE("item " + std::to_string(item));
    const int16_t rang = item <= 6 ? 0 : 1, colonne = static_cast<int16_t>(item <= 6 ? item - 2 : item - 7);
    const Rect r{static_cast<int16_t>(40 + 41 * rang), static_cast<int16_t>(40 + 36 * colonne),
                 static_cast<int16_t>(81 + 41 * rang), static_cast<int16_t>(76 + 36 * colonne)};
    testsupport::CurrentDrawingPort port(fond.right, fond.bottom);
    ForeColor(kWhiteColor);
    PaintRect(&fond);
    ForeColor(kBlackColor);
    DessineItemBarLine(item, &r, 100);
    int dehors = 0, haut = 0, bas = 0;
    for (int16_t y = 0; y < fond.bottom; ++y)
      for (int16_t x = 0; x < fond.right; ++x) {
        RGBColor c{};
        GetCPixel(x, y, &c);
        const bool blanc = (c.red >> 8) == 255 && (c.green >> 8) == 255 && (c.blue >> 8) == 255;
        const bool dedans = y >= r.top && y < r.bottom && x >= r.left && x < r.right;
        if (!dedans && !blanc) ++dehors;
        if (dedans && !blanc && y == r.top) ++haut;
        if (dedans && !blanc && y == r.bottom - 1) ++bas;
      }
    EXPECT_EQ(dehors, 0) << "the button drawn outside its item";
    EXPECT_GT(haut, 30) << "the button's first row left bare";
    EXPECT_GT(bas, 30) << "the button's last row left bare";
  }
  DisposeCurrentTheme();
}

// The help palette: its text fills the window on pale yellow, the window never goes under
// 40 x 40, its hover help is entry 69, and a text that asks the palette to fit makes it as
// tall as its lines.
TEST(Palettes, TheHelpPaletteShowsTheTextOnPaleYellowAndKeepsAtLeast40By40) {
  RessourcesApplication modeles;
  EnregistrePalettes();
  ReglagesGeneraux().IsLigneAide = 0;
  OuvrePaletteId(6007);
  PaletteRecord* aide = TrouvePalette(6007);
  ASSERT_NE(aide, nullptr);
  ASSERT_NE(aide->Fenetre, nullptr);
  EXPECT_EQ(ReglagesGeneraux().IsLigneAide, 1) << "opening it turns the help line on";
  DialogPtr d = aide->Fenetre;
  const auto taille = [d] {
    const Rect r = d->window.port.portRect;
    return std::make_pair(r.right - r.left, r.bottom - r.top);
  };
  DisposePaletteAide(d, 12, 8);
  EXPECT_EQ(taille(), std::make_pair(40, 40));
  Rect texte{};
  GetDialogItemRect(d, 2, &texte);
  EXPECT_EQ(texte.right - texte.left, 40);
  EXPECT_EQ(aide->Position.right - aide->Position.left, 40);
  DisposePaletteAide(d, 300, 60);
  EXPECT_EQ(taille(), std::make_pair(300, 60));
  GetDialogItemRect(d, 2, &texte);
  EXPECT_EQ(texte.bottom, 60);
  EXPECT_EQ(texte.right, 300);

  AfficheAideTexte("Flat for the next notes.", true, false);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  // Light: black on pale yellow; dark: white on dark grey.
  const uint16_t mode = SetDarkModeActive(0);
  for (uint16_t voulu : {0, 1}) {
    SCOPED_TRACE(voulu);
    SetDarkModeActive(voulu);
    // The dark mode needs a theme that supports it.
    const bool sombre = IsDarkMode();
    const int fond = sombre ? 0x303030 : 0xFFFF99;
    InvalRect(&d->window.port.portRect);
    UpdateDialog(d, nullptr);
    RGBColor c{};
    GetCPixel(static_cast<int16_t>(texte.right - 40), static_cast<int16_t>(texte.bottom - 20), &c);
    EXPECT_EQ((c.red >> 8) * 65536 + (c.green >> 8) * 256 + (c.blue >> 8), fond);
    int encre = 0;
    for (int16_t y = texte.top; y < texte.top + 20; ++y)
      for (int16_t x = static_cast<int16_t>(texte.left + 2); x < texte.left + 150; ++x) {
        GetCPixel(x, y, &c);
        if (sombre ? (c.red >> 8) > 200 && (c.blue >> 8) > 200 : (c.red >> 8) < 100 && (c.blue >> 8) < 100) ++encre;
      }
    EXPECT_GT(encre, 40) << "no text drawn";
  }
  SetDarkModeActive(mode);
  SetPort(saved);

  AideSurvolPalette(&d->window, 2);
  EXPECT_STREQ(GetTexteAide(), GetChaineListe(1026, 69));
  std::string long_;
  for (int i = 0; i < 10; ++i) long_ += "A line of help.\r";
  AfficheAideTexte(long_.c_str(), true, true);
  EXPECT_GT(taille().second, 100) << "ten lines fit";
  EXPECT_EQ(taille().first, 300);
  FermePaletteId(6007, false);
}

}  // namespace

// The MIDI meter's knob chooses the output port watched, -1 (every port) to 15: a note on
// another port leaves the bars, one on the watched port raises its channel's bar.
TEST(Palettes, TheMidiMetersKnobChoosesThePortWatched) {
  RessourcesApplication modeles;
  EnregistrePalettes();
  OuvrePaletteId(6010);
  PaletteRecord* p = TrouvePalette(6010);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->Fenetre, nullptr);
  ControlHandle knob = nullptr;
  ASSERT_EQ(GetDialogItemAsControl(p->Fenetre, 5, &knob), noErr);
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(GetControl32BitMinimum(knob), -1);
  EXPECT_EQ(GetControl32BitMaximum(knob), 15);
  EXPECT_EQ(GetFiltrePortVuMetre(), -1);
  SetControlValue(knob, 2);
  p->ProcClic(p->Fenetre, 5);
  EXPECT_EQ(GetFiltrePortVuMetre(), 2);
  SignaleNoteVuMetre(1, 4, 60, 80);
  EXPECT_EQ(GetNiveauVuMetre(4), 0) << "a port not watched";
  SignaleNoteVuMetre(2, 4, 60, 80);
  EXPECT_EQ(GetNiveauVuMetre(4), 80);
  ResetListePalettes();
  SetFiltrePortVuMetre(-1);
}
