// The user palettes: their shortcut lists as the state file and ".use" files hold them, the
// shortcuts' geometry, clicks and drawing through the copied palette, the background file,
// the menus, and the drop of a dragged button or shortcut.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/palettes/EtatPalettes.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PalettesUtilisateur.h"
#include "support/DialogScript.h"
#include "support/MenuBarReset.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"

namespace {

RaccourciRecord Bouton(int16_t id, int16_t item, Rect aire) {
  RaccourciRecord r{};
  r.FenCible = id;
  r.ItemCible = item;
  r.Aire = aire;
  return r;
}

std::string Bloc(int16_t n, const std::string& corps) {
  return "\tDebutPaletteUser " + std::to_string(n) + "\n" + corps + "\tFinPaletteUser\n";
}

std::string Raccourci(int16_t id, int16_t item, const char* aire, const char* script = "") {
  return "\t\tDebutRaccourci\n\t\t\tFenCible " + std::to_string(id) + "\n\t\t\tItemCible " + std::to_string(item) +
         "\n\t\t\tAire " + aire + "\n\t\t\tNomScript \"" + script + "\"\n\t\tFinRaccourci\n";
}

// Palette n opened with its area at the window's top-left (no strip in the modern look).
DialogPtr Ouvre(int16_t n, Rect position) {
  PaletteRecord* p = GetPaletteUtilisateur(n);
  if (p == nullptr) return nullptr;
  p->Position = position;
  OuvrePaletteUtilisateurIndex(n);
  return p->Fenetre;
}

TEST(PalettesUtilisateur, OpeningLaysTheAreaOutToThePositionAndKeepsAMinimumSize) {
  RessourcesApplication modeles;
  EnregistrePalettes();
  DialogPtr d = Ouvre(0, Rect{200, 300, 260, 460});
  ASSERT_NE(d, nullptr);
  Rect contenu{};
  GetWindowContentRect(&d->window, &contenu);
  EXPECT_EQ(contenu.right - contenu.left, 160);
  EXPECT_EQ(contenu.bottom - contenu.top, 60);
  Rect zone{};
  GetDialogItemRect(d, 3, &zone);
  EXPECT_EQ(zone.right - zone.left, 160 - zone.left);
  EXPECT_EQ(zone.bottom, 60);
  char titre[300] = "";
  GetWTitleText(&d->window, titre);
  EXPECT_STREQ(titre, "#1");
  // A stored rectangle under 32 x 32 opens at 32 x 32.
  DialogPtr petit = Ouvre(1, Rect{300, 300, 310, 320});
  ASSERT_NE(petit, nullptr);
  PaletteRecord* p = GetPaletteUtilisateur(1);
  EXPECT_EQ(p->Position.right - p->Position.left, 32);
  EXPECT_EQ(p->Position.bottom - p->Position.top, 32);
}

// The section as the state file holds it: keys in order, a shortcut per block; read back, a
// block numbered 9 changes nothing, keys are exact, and a shortcut found in a "Custom_%d"
// section of the per-palette part lands in the eighth palette.
TEST(PalettesUtilisateur, TheStateFileKeepsTheShortcutsAndReadsTheOlderPlaces) {
  testsupport::TempFolder dossier;
  RessourcesApplication modeles;
  SetFenetresPalettesPermises(false);
  EnregistrePalettes();
  RaccourciRecord a = Bouton(6003, 2, Rect{4, 6, 45, 42});
  RaccourciRecord b = Bouton(-1, 0, Rect{50, 60, 50, 60});
  std::snprintf(b.NomScript, sizeof b.NomScript, "%s", "Transpose \"up\"");
  ASSERT_TRUE(AjouteRaccourci(2, &a));
  ASSERT_TRUE(AjouteRaccourci(2, &b));
  GetPaletteUtilisateur(2)->Position = Rect{10, 20, 110, 220};
  const std::string chemin = dossier.Sub("Palettes.cfg");
  ASSERT_TRUE(SauveEtatPalettes(chemin.c_str()));
  const std::string texte = testsupport::ReadFileText(chemin);
  const size_t bloc = texte.find("DebutPaletteUser 2");
  ASSERT_NE(bloc, std::string::npos);
  size_t pos = bloc;
  for (const char* cle : {"Open 0", "Posx 20", "Poxy 10", "Taillex 220", "Tailley 110", "DebutRaccourci", "FenCible 6003",
                          "ItemCible 2", "Aire 6 4 42 45", "NomScript \"\"", "FinRaccourci", "FenCible -1",
                          "FinPaletteUser"}) {
    const size_t ici = texte.find(cle, pos);
    EXPECT_NE(ici, std::string::npos) << cle;
    pos = ici == std::string::npos ? pos : ici;
  }
  VideToutesPalettesUtilisateur();
  ASSERT_EQ(GetListeRaccourcis(2), nullptr);
  ASSERT_TRUE(ChargeEtatPalettes(chemin.c_str()));
  ASSERT_EQ(NombreRaccourcis(2), 2);
  RaccourciRecord lu{};
  ASSERT_TRUE(GetRaccourci(2, 0, &lu));
  EXPECT_EQ(lu.FenCible, 6003);
  EXPECT_EQ(lu.ItemCible, 2);
  EXPECT_TRUE(EqualRect(&lu.Aire, &a.Aire));
  ASSERT_TRUE(GetRaccourci(2, 1, &lu));
  EXPECT_STREQ(lu.NomScript, "Transpose \"up\"");
  // A script shortcut takes the script's own size from its top-left corner (none: empty).
  EXPECT_EQ(lu.Aire.left, 60);
  EXPECT_EQ(lu.Aire.right, 60);
  EXPECT_EQ(GetPaletteUtilisateur(2)->Position.left, 20);

  testsupport::WriteFileText(dossier.Sub("b.cfg"),
                             "\nDebugPalette\n Custom_3\n  Open 0\n" + Raccourci(6005, 4, "1 2 30 40") +
                                 " FinPalette\nFinPalette\nDebutPalettesUser\n" +
                                 Bloc(9, "\t\tPosx 500\n" + Raccourci(6003, 3, "0 0 10 10")) +
                                 Bloc(1, "\t\tposx 77\n\t\tPoxy 66\n") + "FinPalettesUser\n");
  ASSERT_TRUE(ChargeEtatPalettes(dossier.Sub("b.cfg").c_str()));
  for (int16_t n = 0; n < 7; ++n) EXPECT_EQ(NombreRaccourcis(n), 0) << n;
  ASSERT_EQ(NombreRaccourcis(7), 1);
  ASSERT_TRUE(GetRaccourci(7, 0, &lu));
  EXPECT_EQ(lu.FenCible, 6005);
  EXPECT_EQ(lu.Aire.right, 30);
  EXPECT_EQ(GetPaletteUtilisateur(1)->Position.left, 144) << "\"posx\" is not \"Posx\"";
  EXPECT_EQ(GetPaletteUtilisateur(1)->Position.top, 66);
  SetFenetresPalettesPermises(true);
}

// Imports: a single palette reads blocks until one gives it a shortcut; an export read back
// gives the same shortcuts; a file without blocks is read in the older form.
TEST(PalettesUtilisateur, ImportsAndExportsRoundTripAndASingleImportStopsAtTheFirstShortcut) {
  testsupport::TempFolder dossier;
  RessourcesApplication modeles;
  SetFenetresPalettesPermises(false);
  EnregistrePalettes();
  const std::string plusieurs = dossier.Sub("plusieurs.use");
  testsupport::WriteFileText(plusieurs, "DebutPalettesUser\n" + Bloc(0, "\t\tPosx 300\n\t\tPoxy 310\n") +
                                            Bloc(1, Raccourci(6018, 3, "2 3 22 23")) +
                                            Bloc(2, "\t\tPosx 900\n" + Raccourci(6005, 5, "0 0 36 41")) +
                                            "FinPalettesUser\n");
  ASSERT_TRUE(ImportePalettesUtilisateurDe(plusieurs.c_str(), 5));
  ASSERT_EQ(NombreRaccourcis(5), 1);
  RaccourciRecord lu{};
  ASSERT_TRUE(GetRaccourci(5, 0, &lu));
  EXPECT_EQ(lu.FenCible, 6018);
  EXPECT_EQ(GetPaletteUtilisateur(5)->Position.left, 300) << "the first block's place applies";
  EXPECT_EQ(NombreRaccourcis(1), 0) << "only the chosen palette is touched";

  const std::string export_ = dossier.Sub("cinq.use");
  ASSERT_TRUE(ExportePalettesUtilisateurVers(export_.c_str(), 5));
  const std::string texte = testsupport::ReadFileText(export_);
  EXPECT_NE(texte.find("DebutPaletteUser 5"), std::string::npos);
  EXPECT_EQ(texte.find("DebutPaletteUser 0"), std::string::npos);
  VidePaletteUtilisateur(5);
  ASSERT_TRUE(ImportePalettesUtilisateurDe(export_.c_str(), 3));
  ASSERT_TRUE(GetRaccourci(3, 0, &lu));
  EXPECT_EQ(lu.FenCible, 6018);
  EXPECT_EQ(lu.ItemCible, 3);
  const Rect attendu{3, 2, 23, 22};
  EXPECT_TRUE(EqualRect(&lu.Aire, &attendu));

  // Every block into its own palette.
  ASSERT_TRUE(ImportePalettesUtilisateurDe(plusieurs.c_str(), -1));
  EXPECT_EQ(NombreRaccourcis(1), 1);
  EXPECT_EQ(NombreRaccourcis(2), 1);
  EXPECT_EQ(GetPaletteUtilisateur(2)->Position.left, 900);

  const std::string ancien = dossier.Sub("ancien.use");
  testsupport::WriteFileText(ancien, "DebugPalette\n Posx 44\n" + Raccourci(6003, 6, "0 0 36 41") + "FinPalette\n");
  ASSERT_TRUE(ImportePalettesUtilisateurDe(ancien.c_str(), 6));
  EXPECT_EQ(NombreRaccourcis(6), 1);
  EXPECT_EQ(GetPaletteUtilisateur(6)->Position.left, 44);
  EXPECT_FALSE(ImportePalettesUtilisateurDe(dossier.Sub("absent.use").c_str(), 6));
  EXPECT_EQ(NombreRaccourcis(6), 1) << "a file that cannot be opened changes nothing";
  EXPECT_FALSE(ExportePalettesUtilisateurVers(dossier.Sub("absent/x.use").c_str(), 6));
  SetFenetresPalettesPermises(true);
}

// Geometry and hits: an empty rectangle is a 32 x 32 square; of two overlapping shortcuts the
// earlier is picked; the zoom scales the stored rectangle.
TEST(PalettesUtilisateur, ShortcutRectanglesAndHits) {
  RessourcesApplication modeles;
  EnregistrePalettes();
  DialogPtr d = Ouvre(0, Rect{200, 300, 300, 500});
  ASSERT_NE(d, nullptr);
  Rect zone{};
  GetDialogItemRect(d, 3, &zone);
  RaccourciRecord vide = Bouton(6003, 2, Rect{10, 10, 10, 10});
  RaccourciRecord dessus = Bouton(6003, 3, Rect{20, 20, 60, 60});
  ASSERT_TRUE(AjouteRaccourci(0, &vide));
  ASSERT_TRUE(AjouteRaccourci(0, &dessus));
  Rect r{};
  GetRectRaccourci(d, 0, &r);
  EXPECT_EQ(r.right - r.left, 32);
  EXPECT_EQ(r.bottom - r.top, 32);
  EXPECT_EQ(r.left, zone.left + 10);
  const Point commun{static_cast<int16_t>(zone.top + 30), static_cast<int16_t>(zone.left + 30)};
  EXPECT_EQ(TrouveRaccourci(d, commun), 0);
  const Point second{static_cast<int16_t>(zone.top + 50), static_cast<int16_t>(zone.left + 50)};
  EXPECT_EQ(TrouveRaccourci(d, second), 1);
  const Point dehors{static_cast<int16_t>(zone.top + 90), static_cast<int16_t>(zone.left + 150)};
  EXPECT_EQ(TrouveRaccourci(d, dehors), -1);
  const Rect aire{20, 20, 60, 60};
  const Rect z = RectRaccourciZoom(&aire, 150, Point{0, 0});
  const Rect attendu{30, 30, 90, 90};
  EXPECT_TRUE(EqualRect(&z, &attendu));
  // Removing the last shortcut frees the list.
  RetireRaccourci(0, 0);
  ASSERT_EQ(NombreRaccourcis(0), 1);
  ASSERT_TRUE(GetRaccourci(0, 0, &vide));
  EXPECT_EQ(vide.ItemCible, 3);
  RetireRaccourci(0, 0);
  EXPECT_EQ(GetListeRaccourcis(0), nullptr);
}

// A click on a shortcut performs its button's action, also while the button's palette is
// closed; the shortcut being performed is told to the drawing code.
TEST(PalettesUtilisateur, AClickOnAShortcutRunsTheButtonOfAClosedPalette) {
  RessourcesApplication modeles;
  EnregistrePalettes();
  DialogPtr d = Ouvre(0, Rect{200, 300, 300, 500});
  ASSERT_NE(d, nullptr);
  ASSERT_FALSE(IsPaletteOuverte(6003));
  RaccourciRecord diese = Bouton(6003, 2, Rect{0, 0, 41, 36});
  ASSERT_TRUE(AjouteRaccourci(0, &diese));
  Rect r{};
  GetRectRaccourci(d, 0, &r);
  testsupport::SourisSurDialogue(d, Point{static_cast<int16_t>(r.top + 5), static_cast<int16_t>(r.left + 5)});
  ASSERT_EQ(GetAlterationPalette(), 2);
  ClicPaletteUtilisateur(d, 3);
  EXPECT_EQ(GetAlterationPalette(), 1) << "the sharp is chosen";
  Rect courant{};
  EXPECT_EQ(GetRaccourciCourant(&courant), &d->window.port);
  EXPECT_TRUE(EqualRect(&courant, &r));
  ClicPaletteUtilisateur(d, 3);
  EXPECT_EQ(GetAlterationPalette(), 2) << "a second click takes it back";
  // A shortcut whose palette does not exist does nothing.
  RaccourciRecord perdu = Bouton(6099, 2, Rect{0, 0, 41, 36});
  VidePaletteUtilisateur(0);
  ASSERT_TRUE(AjouteRaccourci(0, &perdu));
  ClicPaletteUtilisateur(d, 3);
  EXPECT_EQ(GetAlterationPalette(), 2);
}

// Menus 155 to 158: show, check, enable.
TEST(PalettesUtilisateur, TheMenusOpenCloseAndShowTheirState) {
  RessourcesApplication modeles;
  const int16_t anglais = OpenResFile((testsupport::BinaryDir() + "/resources/English.rsr").c_str());
  InitMenus();
  UseResFile(anglais);
  for (int16_t id : {155, 156, 157, 158})
    if (MenuRef m = GetMenu(id)) InsertMenu(m, -1);
  EnregistrePalettes();
  CommandeAffichePaletteUtilisateur(3);
  EXPECT_TRUE(IsPaletteOuverte(7018));
  CommandeAffichePaletteUtilisateur(10);
  for (int16_t id = 7016; id <= 7023; ++id) EXPECT_TRUE(IsPaletteOuverte(id)) << id;
  RaccourciRecord a = Bouton(6003, 2, Rect{0, 0, 41, 36});
  ASSERT_TRUE(AjouteRaccourci(4, &a));
  CommandeAffichePaletteUtilisateur(11);
  for (int16_t id = 7016; id <= 7023; ++id) EXPECT_FALSE(IsPaletteOuverte(id)) << id;
  CommandeAffichePaletteUtilisateur(2);
  MetAJourMenusPalettesUtilisateur();
  MenuRef affiche = GetMenuHandle(155), vide = GetMenuHandle(156), exporte = GetMenuHandle(158);
  ASSERT_NE(affiche, nullptr);
  ASSERT_NE(vide, nullptr);
  ASSERT_NE(exporte, nullptr);
  for (int16_t n = 1; n <= 8; ++n) {
    EXPECT_EQ(IsItemChecked(affiche, n), n == 2) << n;
    EXPECT_EQ(IsMenuItemEnabled(vide, n), n == 2) << n;
    EXPECT_EQ(IsMenuItemEnabled(exporte, n), n == 5) << n;
  }
  CommandeVidePaletteUtilisateur(10);
  EXPECT_EQ(NombreRaccourcis(4), 0);
  testsupport::DefaitMenus();
  CloseResFile(anglais);
}

// The background file: the length must lie within the bytes left; a kind 0 file gives nothing;
// the picture written is read back by the next opening.
TEST(PalettesUtilisateur, TheBackgroundFileIsCheckedAndRoundTrips) {
  const uint8_t bon[] = {1, 3, 0, 0, 0, 'a', 'b', 'c'};
  uint8_t kind = 9;
  Handle h = nullptr;
  ASSERT_TRUE(DecodeFondPalettesUtilisateur(bon, sizeof bon, &kind, &h));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(IxelGetHandleSize(h), 3);
  EXPECT_EQ(std::memcmp(*h, "abc", 3), 0);
  IxelDisposeHandle(h);
  const uint8_t long_[] = {1, 4, 0, 0, 0, 'a', 'b', 'c'};
  const uint8_t negatif[] = {1, 0xFF, 0xFF, 0xFF, 0xFF, 'a'};
  const uint8_t court[] = {1, 0, 0};
  for (const auto& [octets, taille] : {std::pair{long_, sizeof long_}, std::pair{negatif, sizeof negatif},
                                       std::pair{court, sizeof court}}) {
    EXPECT_FALSE(DecodeFondPalettesUtilisateur(octets, taille, &kind, &h));
    EXPECT_EQ(h, nullptr);
  }
  const uint8_t rien[] = {0, 0, 0, 0, 0};
  EXPECT_TRUE(DecodeFondPalettesUtilisateur(rien, sizeof rien, &kind, &h));
  EXPECT_EQ(h, nullptr);

  testsupport::DossierUtilisateur dossier;
  dossier.Installe();
  RessourcesApplication modeles;
  EnregistrePalettes();
  Handle image = IxelNewHandleClear(16, FourCC("picc"));
  ASSERT_NE(image, nullptr);
  std::memcpy(*image, "0123456789abcdef", 16);
  ASSERT_TRUE(SetFondPalettesUtilisateur(image));
  const std::string fichier = testsupport::ReadFileText(dossier.Fichier(kFichierFondUtilisateur));
  ASSERT_EQ(fichier.size(), 21u);
  EXPECT_EQ(fichier.substr(0, 5), std::string("\x01\x10\x00\x00\x00", 5));
  LibereFondPalettesUtilisateur();
  ASSERT_NE(Ouvre(0, Rect{200, 300, 300, 500}), nullptr);
  EXPECT_EQ(GetTypeFondPalettesUtilisateur(), 1);
  ASSERT_NE(GetDonneesFondPalettesUtilisateur(), nullptr);
  EXPECT_EQ(std::memcmp(*GetDonneesFondPalettesUtilisateur(), "0123456789abcdef", 16), 0);
  // Closing the last user palette releases the picture; item 9 deletes the file.
  FermePaletteUtilisateurIndex(0);
  EXPECT_EQ(GetDonneesFondPalettesUtilisateur(), nullptr);
  CommandeFondPalettesUtilisateur(9);
  EXPECT_FALSE(std::filesystem::exists(dossier.Fichier(kFichierFondUtilisateur)));
  dossier.Retire();
}

// Dropping: a button goes into the front palette of two overlapping ones, stored at its
// natural size; a shortcut dropped outside every palette is deleted; one moved within its
// palette takes its new place.
TEST(PalettesUtilisateur, DropsAddMoveAndDeleteShortcuts) {
  RessourcesApplication modeles;
  EnregistrePalettes();
  DialogPtr derriere = Ouvre(0, Rect{200, 300, 400, 600});
  DialogPtr devant = Ouvre(1, Rect{250, 350, 450, 650});
  ASSERT_NE(derriere, nullptr);
  ASSERT_NE(devant, nullptr);
  SelectWindow(&devant->window);
  Rect zoneDevant{};
  GetDialogItemRect(devant, 3, &zoneDevant);
  Rect contenu{};
  GetWindowContentRect(&devant->window, &contenu);
  PaletteRecord* alteration = TrouvePalette(6003);
  alteration->Zoom = 200;
  Rect lache{static_cast<int16_t>(contenu.top + zoneDevant.top + 20), static_cast<int16_t>(contenu.left + zoneDevant.left + 40),
             static_cast<int16_t>(contenu.top + zoneDevant.top + 102), static_cast<int16_t>(contenu.left + zoneDevant.left + 112)};
  DeposeItemPaletteUtilisateur(alteration, 3, -1, &lache);
  EXPECT_EQ(NombreRaccourcis(0), 0);
  ASSERT_EQ(NombreRaccourcis(1), 1);
  RaccourciRecord lu{};
  ASSERT_TRUE(GetRaccourci(1, 0, &lu));
  EXPECT_EQ(lu.FenCible, 6003);
  EXPECT_EQ(lu.ItemCible, 3);
  const Rect moitie{10, 20, 51, 56};
  EXPECT_TRUE(EqualRect(&lu.Aire, &moitie));

  // Within its palette (zoom 100): the new place.
  PaletteRecord* source = GetPaletteUtilisateur(1);
  OffsetRect(&lache, 5, 7);
  DeposeItemPaletteUtilisateur(source, 3, 0, &lache);
  ASSERT_TRUE(GetRaccourci(1, 0, &lu));
  EXPECT_EQ(lu.Aire.left, 45);
  EXPECT_EQ(lu.Aire.top, 27);
  // Outside every user palette: deleted, the list freed.
  Rect loin{900, 10, 930, 40};
  DeposeItemPaletteUtilisateur(source, 3, 0, &loin);
  EXPECT_EQ(GetListeRaccourcis(1), nullptr);
  EXPECT_EQ(TrouvePaletteUtilisateurSous(&loin), -1);
}

// Snapping with Command held: the area's edges come first, a shortcut's edges next, never the
// dragged shortcut's own.
TEST(PalettesUtilisateur, SnappingPrefersTheAreaEdgesAndSkipsTheDraggedShortcut) {
  RaccourciRecord liste[2] = {Bouton(6003, 2, Rect{10, 40, 50, 80}), Bouton(6003, 3, Rect{100, 100, 140, 140})};
  int16_t dh = 99, dv = 99;
  // Just left of shortcut 0 and 2 pixels from the area's left edge: the edge wins.
  const Rect d{12, 2, 52, 38};
  DecalageAimantRaccourci(&d, 300, 200, liste, 2, -1, &dh, &dv);
  EXPECT_EQ(dh, -2);
  EXPECT_EQ(dv, -2) << "tops within 3 align";
  // Away from the edges: flush with the shortcut's left edge, tops aligned.
  const Rect e{12, 10, 52, 38};
  DecalageAimantRaccourci(&e, 300, 200, liste, 2, -1, &dh, &dv);
  EXPECT_EQ(dh, 2);
  EXPECT_EQ(dv, -2);
  // The dragged shortcut itself is no target.
  const Rect f{101, 142, 141, 182};
  DecalageAimantRaccourci(&f, 300, 200, liste, 2, 1, &dh, &dv);
  EXPECT_EQ(dh, 0);
  EXPECT_EQ(dv, 0);
  DecalageAimantRaccourci(&f, 300, 200, liste, 2, -1, &dh, &dv);
  EXPECT_EQ(dh, -2);
  EXPECT_EQ(dv, -1);
}


// While a file dialog runs the palettes shown are hidden, and only those come back after it.
TEST(PalettesUtilisateur, TheFileDialogsHideTheShownPalettesAndShowThemAgain) {
  RessourcesApplication modeles;
  EnregistrePalettes();
  OuvrePaletteId(6003);
  OuvrePaletteId(6018);
  PaletteRecord* alteration = TrouvePalette(6003);
  PaletteRecord* clef = TrouvePalette(6018);
  ASSERT_NE(alteration->Fenetre, nullptr);
  ASSERT_NE(clef->Fenetre, nullptr);
  HideWindow(&clef->Fenetre->window);
  MontrePalettes(false);
  EXPECT_FALSE(alteration->Fenetre->window.visible);
  MontrePalettes(true);
  EXPECT_TRUE(alteration->Fenetre->window.visible);
  EXPECT_FALSE(clef->Fenetre->window.visible) << "a palette hidden before stays hidden";
}

// Without a picture the area around the shortcuts is the pale dotted pattern 1003: two dots
// in every 8 x 8 cell.
TEST(PalettesUtilisateur, WithoutAPictureTheBackgroundIsTheDottedPattern) {
  RessourcesApplication modeles;
  PixPatHandle motif = GetPixPat(1003);
  ASSERT_NE(motif, nullptr) << "pattern 1003 missing or malformed";
  DisposePixPat(motif);
  EnregistrePalettes();
  DialogPtr d = Ouvre(0, Rect{200, 300, 260, 460});
  ASSERT_NE(d, nullptr);
  Rect zone{};
  GetDialogItemRect(d, 3, &zone);
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&d->window.port);
  DessineZoneRaccourcis(d, 3);
  int points = 0, fond = 0;
  for (int16_t y = 0; y < 8; ++y)
    for (int16_t x = 0; x < 8; ++x) {
      RGBColor c{};
      GetCPixel(static_cast<int16_t>(zone.left + 16 + x), static_cast<int16_t>(zone.top + 16 + y), &c);
      // The port keeps 8 bits a component.
      const int gris = c.red >> 8;
      if ((c.green >> 8) != gris || (c.blue >> 8) != gris) ADD_FAILURE() << x << "," << y << " is not grey";
      else if (gris == 0xDF) ++points;
      else if (gris == 0xEE) ++fond;
      else ADD_FAILURE() << x << "," << y << ": " << c.red << " " << c.green << " " << c.blue;
    }
  SetPort(avant);
  EXPECT_EQ(points, 2);
  EXPECT_EQ(fond, 62);
}

}  // namespace
