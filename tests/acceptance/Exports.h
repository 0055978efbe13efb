// The Export submenu of the File menu reached by the mouse in the real program, its render
// dialog and its save dialog.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Seance.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "support/FakePrograms.h"
#include "support/FilesAndPrograms.h"
#include "support/MenusProgramme.h"
#include "support/PartitionLignes.h"
#include "support/ScorePixels.h"
#include "support/TempFolder.h"

namespace acceptance {

constexpr int16_t kMenuExport = 136;
constexpr int16_t kItemWav = 18, kItemAiff = 19, kItemMp3 = 20, kItemOgg = 22, kItemExport = 11;

// The window points of the File title, of its Export item and of an item of the Export
// submenu, which opens beside the Export item with its first item on the same row.
inline bool PointsExport(int16_t largeur, int16_t item, Point* titre, Point* exporter, Point* point) {
  testsupport::BarreMenusHorsEcran barre(largeur);
  if (!barre.ok) return false;
  MenuRef fichier = GetMenuHandle(kMenuFichier), sous = GetMenuHandle(kMenuExport);
  if (fichier == nullptr || sous == nullptr || item > CountMenuItems(sous)) return false;
  CalcMenuSize(fichier);
  CalcMenuSize(sous);
  const int16_t haut = GetMBarHeight();
  const Rect e = GetMenuItemRecord(fichier, kItemExport)->itemRect;
  const Rect r1 = GetMenuItemRecord(sous, 1)->itemRect, rk = GetMenuItemRecord(sous, item)->itemRect;
  const int16_t gauche = fichier->titleRect.left;
  *titre = Point{static_cast<int16_t>(haut / 2), static_cast<int16_t>((gauche + fichier->titleRect.right) / 2)};
  *exporter = Point{static_cast<int16_t>(haut + (e.top + e.bottom) / 2), static_cast<int16_t>(gauche + 24)};
  *point = Point{static_cast<int16_t>(exporter->v + ((rk.top + rk.bottom) - (r1.top + r1.bottom)) / 2),
                 static_cast<int16_t>(gauche + fichier->menuWidth + 40)};
  return true;
}

// The first file of that name under the folder, searched down; empty when none.
inline std::string TrouveSous(const std::string& dossier, const std::string& nom) {
  std::error_code e;
  for (auto it = std::filesystem::recursive_directory_iterator(
           dossier, std::filesystem::directory_options::skip_permission_denied, e);
       it != std::filesystem::recursive_directory_iterator(); it.increment(e))
    if (it->path().filename() == nom) return it->path().string();
  return "";
}

inline void Vers(Window w, Point p) {
  testsupport::Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(p.h), std::to_string(p.v)});
  testsupport::Pause(200);
}

// The written file's path once it has stopped growing and the screen has settled.
inline std::string AttendFichierFini(Seance& s, const std::string& chemin) {
  int64_t avant = -1;
  testsupport::AttendQue(
      [&] {
        std::error_code e;
        const int64_t n = static_cast<int64_t>(std::filesystem::file_size(chemin, e));
        const bool fini = n == avant && n > 0;
        avant = n;
        testsupport::Pause(300);
        return fini;
      },
      30000);
  s.AttendStable();
  return chemin;
}

// Ctrl+Shift+X: the export dialog, settled; the top left of its content from the centre of its
// default button (Export, 414 down and 530 right of it), {-1, -1} when it did not open.
inline Point OuvreExport(Seance& s, Image* vu) {
  const Image avant = s.AttendStable();
  s.Touche("ctrl+shift+x");
  // Under load the dialog may come late: wait for its default button itself, then for its
  // preview to settle.
  testsupport::AttendQue([&] {
    const Image e = s.Ecran();
    return testsupport::NbPixelsDifferents(e, avant) > 20000 && CentreBoutonParDefautBas(e, 30).h >= 0;
  }, 30000);
  *vu = s.AttendStable();
  const Point bouton = CentreBoutonParDefautBas(*vu, 30);
  if (bouton.h < 0) return bouton;
  return Point{static_cast<int16_t>(bouton.v - 414), static_cast<int16_t>(bouton.h - 530)};
}

// Export (Return), then (after `avantNom` in the save dialog) the name typed into the save
// dialog; the written file's path once it exists and has stopped growing, empty when none came.
inline std::string ExportePages(Seance& s, const std::string& nom, const std::string& attendu,
                                const std::function<void()>& avantNom = {}) {
  s.Touche("Return");
  s.AttendStable(3000);
  if (avantNom) avantNom();
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "60", nom});
  testsupport::Xdotool({"key", "Return"});
  std::string chemin;
  testsupport::AttendQue([&] { return !(chemin = TrouveSous(s.p.Maison(), attendu)).empty(); }, 30000);
  if (chemin.empty()) return "";
  return AttendFichierFini(s, chemin);
}

// File > Export > the item by the mouse, the window focused after; false when a step changed
// nothing on the screen.
inline bool ChoisitExport(Seance& s, int16_t item) {
  Point titre{}, exporter{}, point{};
  if (!PointsExport(static_cast<int16_t>(s.a.width), item, &titre, &exporter, &point)) return false;
  if (!s.OuvreMenuBarre(titre)) return false;
  // Along the Export row into the submenu, then down to the item.
  Vers(s.w, exporter);
  s.AttendStable(2000);
  Vers(s.w, Point{exporter.v, point.h});
  Vers(s.w, point);
  if (!s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, point); })) return false;
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  return true;
}

// Export > the item, OK in the render dialog, the name typed into the save dialog; the written
// file's path once it exists and has stopped growing, empty when none came.
inline std::string Exporte(Seance& s, int16_t item, const std::string& nom, const std::vector<std::string>& dossiers) {
  if (!ChoisitExport(s, item)) return "";
  // The render dialog, once drawn: its OK opens the save dialog.
  s.AttendStable(3000);
  if (!s.Change([&] { testsupport::Xdotool({"key", "Return"}); })) return "";
  s.AttendStable(3000);
  testsupport::Xdotool({"type", "--delay", "60", nom});
  testsupport::Xdotool({"key", "Return"});
  std::string chemin;
  testsupport::AttendQue(
      [&] {
        for (const std::string& d : dossiers)
          if (std::filesystem::exists(d + "/" + nom)) chemin = d + "/" + nom;
        return !chemin.empty();
      });
  if (chemin.empty()) return "";
  return AttendFichierFini(s, chemin);
}

// Stand-ins for CUPS's commands in the folder: one printer, "Test_Printer", the default, with
// A4 and Letter; lp records its arguments into `appels` and copies the job file to `copie`.
inline void CommandesCups(const std::string& bin, const std::string& appels, const std::string& copie) {
  auto ecrit = [&bin](const std::string& nom, const std::string& script) {
    const std::string f = bin + "/" + nom;
    testsupport::WriteFileText(f, "#!/bin/sh\n" + script);
    std::filesystem::permissions(f, std::filesystem::perms::owner_all);
  };
  ecrit("lpstat",
        "case \"$1\" in\n"
        " -a) printf 'Test_Printer accepting requests since Sat 02 Jan 2027\\n';;\n"
        " -d) printf 'system default destination: Test_Printer\\n';;\n"
        "esac\n");
  ecrit("lpoptions", "printf 'PageSize/Media Size: *A4 Letter\\n'\n");
  ecrit("lp", testsupport::LpRecorderScript(appels, copie));
}

// The CUPS stand-ins in a folder of their own, first on the program's path: lp's arguments go
// to lp.txt and its job to job.eps in the session's work folder.
struct ImprimanteFactice {
  testsupport::TempFolder bin;
  std::string appels, copie;
  explicit ImprimanteFactice(Seance& s) : appels(s.travail.path + "/lp.txt"), copie(s.travail.path + "/job.eps") {
    CommandesCups(bin.path, appels, copie);
    s.p.chemins = bin.path + ":" + s.p.chemins;
  }
};

// A piano and a bass staff of four 4/4 bars of quarters, titled "Duo en sol" unless told.
inline bool EcritDuo(const std::string& path, const char* title = "Duo en sol") {
  PorteeHandle haut = nullptr, bas = nullptr;
  DocumentPartition* d = acceptance::NouveauDuoPianoBasse(
      FourCC("exmo"),
      [](int i, InstrumentRecord* ins) {
        ins->indexSlot = static_cast<int16_t>(i);
        ins->numero = 3200 * i;
      },
      &haut, &bas);
  if (d == nullptr) return false;
  std::snprintf(d->fichier.titles[0].text, sizeof d->fichier.titles[0].text, "%s", title);
  bool ok = true;
  for (int k = 0; k < 16; ++k) {
    ok = ok && testsupport::AjouteEvenementsPortee(haut, {60 + 2 * (k % 5)}, 40320);
    ok = ok && testsupport::AjouteEvenementsPortee(bas, {k % 2 == 0 ? 48 : 43}, 40320);
  }
  return ok && testsupport::EcritEtLibereDocument(path, d);
}

// The staves of a page of the score of support/PartitionLignes.h and its heads with a stem, left
// to right in each staff: each head at the step of its pitch in the staff's clef, treble and bass
// staves in turn.
inline void VerifiePageLignes(const Image& page, const std::string& nom) {
  SCOPED_TRACE(nom);
  const std::vector<testsupport::PixelStaff> portees = testsupport::FindPixelStaves(page);
  ASSERT_GE(portees.size(), 4u) << "two systems of two staves";
  ASSERT_EQ(portees.size() % 2, 0u);
  std::vector<std::vector<testsupport::PixelHead>> tetes(portees.size());
  for (const testsupport::PixelHead& h : testsupport::FindPixelHeads(page, portees))
    if (h.staff >= 0 && h.stem != 0 && h.stemSpaces > 3 && h.stemSpaces < 4.5) tetes[static_cast<size_t>(h.staff)].push_back(h);
  for (size_t s = 0; s < tetes.size(); ++s) {
    std::sort(tetes[s].begin(), tetes[s].end(), [](const auto& a, const auto& b) { return a.cx < b.cx; });
    ASSERT_GE(tetes[s].size(), 8u) << s;
    const bool aigu = s % 2 == 0;
    for (size_t k = 0; k < tetes[s].size(); ++k)
      EXPECT_EQ(tetes[s][k].step,
                testsupport::PasPortee((aigu ? testsupport::kAigusLignes : testsupport::kGravesLignes)[k % 4], aigu))
          << s << " " << k;
  }
}

}  // namespace acceptance
