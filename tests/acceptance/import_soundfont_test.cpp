// The whole-bank SoundFont import in the program: Instruments > Sound bank > Import a
// SoundFont..., the bank's name typed into the file selector, the progress display and the
// closing message; the user's sounds folder then holds one instrument sound file per instrument
// of the bank, each read back with the zones the bank gives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Seance.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/files/FichierSonInstrument.h"
#include "engine/samples/SoundFont.h"
#include "engine/dialogs/samples/ImportSoundFont.h"
#include "toolkit/menus/IxelMenus.h"
#include "support/FilesAndPrograms.h"
#include "support/MenusProgramme.h"

namespace acceptance {
namespace {

constexpr int16_t kMenuInstrumentsSf = 1007, kItemBanqueSons = 13, kMenuBanqueSons = 148, kItemImportSoundFont = 2;

// Opens the menu, moves along the row of its submenu until the submenu shows, down to the item
// and clicks it (the submenu opens right of the row at the row's top).
bool SousMenuSf(Seance& s, int16_t menuId, int16_t rangee, int16_t sousMenuId, int16_t item) {
  testsupport::BarreMenusHorsEcran barre(static_cast<int16_t>(s.a.width));
  MenuRef menu = GetMenuHandle(menuId), sous = GetMenuHandle(sousMenuId);
  if (!barre.ok || menu == nullptr || sous == nullptr || item > CountMenuItems(sous)) {
    ADD_FAILURE() << "no menu " << menuId << " or " << sousMenuId;
    return false;
  }
  CalcMenuSize(menu);
  CalcMenuSize(sous);
  const int16_t haut = GetMBarHeight(), gauche = menu->titleRect.left;
  const Rect r = GetMenuItemRecord(menu, rangee)->itemRect;
  const Rect cible = GetMenuItemRecord(sous, item)->itemRect;
  const Point titre{static_cast<int16_t>(haut / 2), static_cast<int16_t>((menu->titleRect.left + menu->titleRect.right) / 2)};
  const int v = haut + (r.top + r.bottom) / 2, dedans = gauche + r.right + 24;
  const int vCible = haut + r.top + (cible.top + cible.bottom) / 2;
  const std::string fenetre = std::to_string(s.w);
  if (!s.OuvreMenuBarre(titre)) {
    ADD_FAILURE() << "the menu title did nothing";
    return false;
  }
  if (!s.Change([&] { testsupport::Xdotool({"mousemove", "--window", fenetre, std::to_string(gauche + 24), std::to_string(v)}); })) {
    s.Garde(s.Ecran(), "soundfont-menu");
    ADD_FAILURE() << "the row of the submenu did nothing";
    return false;
  }
  testsupport::Xdotool({"mousemove", "--window", fenetre, std::to_string(dedans), std::to_string(v)});
  s.AttendStable(2000);
  testsupport::Xdotool({"mousemove", "--window", fenetre, std::to_string(dedans), std::to_string(vCible)});
  s.AttendStable(2000);
  return s.Clic(Point{static_cast<int16_t>(vCible), static_cast<int16_t>(dedans)});
}

TEST_F(Acceptance, TheWholeSoundFontBecomesOneInstrumentFilePerInstrument) {
  const char* kBanque = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  if (!fs::exists(kBanque)) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
  FILE* f = std::fopen(kBanque, "rb");
  ASSERT_NE(f, nullptr);
  auto tables = std::make_unique<TablesSoundFont>();
  ASSERT_EQ(LitTablesSoundFontDans(f, tables.get()), 1);
  std::fclose(f);
  Seance s;
  s.p.CopieDans(s.travail.path);
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  // The menu is reached from a score window, as a user has one.
  ASSERT_TRUE(s.NouvellePartition()) << "Ctrl+N and Return in the model chooser changed nothing";
  const std::string documents = s.p.home.path + "/Vorlane Documents";
  for (const std::string& d : {s.travail.path, s.p.home.path, documents})
    if (fs::is_directory(d)) fs::copy_file(kBanque, d + "/TimGM6mb.sf2", fs::copy_options::overwrite_existing);
  ASSERT_TRUE(SousMenuSf(s, kMenuInstrumentsSf, kItemBanqueSons, kMenuBanqueSons, kItemImportSoundFont))
      << "Instruments > Sound bank > Import a SoundFont... showed nothing";
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  const Image selecteur = s.AttendStable();
  testsupport::Xdotool({"type", "--delay", "60", "TimGM6mb.sf2"});
  s.AttendStable();
  // The import ends with its message over the desk; Return closes it.
  const std::string dossier = documents + "/Sounds/TimGM6mb";
  testsupport::Xdotool({"key", "Return"});
  const bool fini = testsupport::AttendQue(
      [&] {
        if (!fs::is_directory(dossier)) return false;
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(dossier)) n += e.path().extension() == ".mui";
        return n == tables->inst.size();
      },
      30000);
  const Image message = s.AttendStable();
  if (!fini) {
    s.Garde(selecteur, "soundfont-selector");
    s.Garde(message, "soundfont-end");
  }
  ASSERT_TRUE(fini) << "the sounds folder did not receive one file per instrument\n" << s.p.TexteErreurs();
  s.Change([&] { testsupport::Xdotool({"key", "Return"}); });
  // Each file reads back with the zones of its instrument that have a sample.
  std::vector<ZoneSoundFont> lignes = ListeZonesSoundFont(*tables, kZonesParZone, -1);
  auto lu = std::make_unique<InstrumentRecord>();
  size_t fichiers = 0;
  for (size_t i = 0; i < tables->inst.size(); ++i) {
    const std::string nom = NomFichierSoundFontSur(tables->inst[i].name);
    const std::string chemin = dossier + "/" + nom + ".mui";
    if (!fs::exists(chemin)) continue;  // a repeated name took a numbered name
    *lu = InstrumentRecord{};
    ASSERT_TRUE(LitFichierSon(chemin.c_str(), lu.get(), nullptr)) << chemin;
    int32_t attendues = 0;
    for (const ZoneSoundFont& z : lignes) attendues += z.instrument == static_cast<int16_t>(i);
    EXPECT_EQ(lu->sons.modele.NumberOfDigitalSounds, std::min(attendues, 256)) << nom;
    LibereEchantillonsInstrument(lu.get());
    ++fichiers;
  }
  EXPECT_GT(fichiers, tables->inst.size() / 2);
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
