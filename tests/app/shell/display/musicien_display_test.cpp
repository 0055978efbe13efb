// A musician's session with the real program under the test X server: notes typed, clicked
// onto the staff and played on the scripted MIDI input, undone and redone, saved, then read
// back, drawn offscreen and saved again after a restart.
#include "engine/CablageMoteur.h"
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/Shell.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/files/EcritureNative.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "support/Display.h"
#include "support/PartitionGravee.h"
#include "support/ProgrammeTessaro.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Image;
using testsupport::NoteLue;

constexpr int32_t kNoire = 40320, kCroche = 20160;

// The score area of the document window as the display shows it: below the window's title
// bar, above its navigation strip.
constexpr int kZoneX = 0, kZoneY = 44, kZoneLargeur = 1240, kZoneHauteur = 96;

Image CaptureZone(Window w) { return testsupport::Capture(w, kZoneX, kZoneY, kZoneLargeur, kZoneHauteur); }

bool Encre(uint32_t p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r * 3 + g * 6 + b < 128 * 10;
}

// The five lines of the one staff: rows holding a run of ink longer than half the image.
struct Lignes {
  int haut = -1, interligne = 0, gauche = 0;  // top line, line spacing, left end of the lines
  // The row of a pitch of the treble clef, in steps up from the bottom line (E4).
  int Y(int pas) const { return haut + 4 * interligne - pas * interligne / 2; }
};

bool TrouveLignes(const Image& im, Lignes* l) {
  std::vector<int> rangs, debuts;
  for (int y = 0; y < im.height; ++y) {
    int plus = 0, debut = 0;
    for (int x = 0, run = 0; x < im.width; ++x) {
      run = Encre(im.pixels[static_cast<size_t>(y) * im.width + x]) ? run + 1 : 0;
      if (run > plus) {
        plus = run;
        debut = x - run + 1;
      }
    }
    if (plus > im.width / 2) {
      rangs.push_back(y);
      debuts.push_back(debut);
    }
  }
  if (rangs.size() != 5) return false;
  const int d = rangs[1] - rangs[0];
  for (int i = 1; i < 5; ++i)
    if (rangs[i] - rangs[i - 1] != d) return false;
  *l = Lignes{rangs[0], d, *std::min_element(debuts.begin(), debuts.end())};
  return true;
}

// Waits until the score area differs from `avant` and then stays the same for 600 ms (the
// cursor's advance after a note comes some ticks later); the last capture.
Image AttendChangementStable(Window w, const Image& avant, int ms = testsupport::kAttenteMs, bool* change = nullptr) {
  Image courante = CaptureZone(w);
  const bool vu = testsupport::AttendQue([&] { return (courante = CaptureZone(w)).pixels != avant.pixels; }, ms);
  if (change) *change = vu;
  auto depuis = std::chrono::steady_clock::now();
  for (auto t = depuis; testsupport::MsDepuis(t) < ms && testsupport::MsDepuis(depuis) < 600;) {
    testsupport::Pause(50);
    Image encore = CaptureZone(w);
    if (encore.pixels != courante.pixels) {
      courante = encore;
      depuis = std::chrono::steady_clock::now();
    }
  }
  return courante;
}

// The caret's column: the first pixel of the insertion point's tint (the shipped selection
// colour, a light green) between the staff's top two lines; -1 when none shows.
int ColonneCurseur(const Image& im, const Lignes& l) {
  const int y = l.haut + l.interligne / 2;
  for (int x = 0; x < im.width; ++x) {
    const uint32_t p = im.pixels[static_cast<size_t>(y) * im.width + x];
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (g > 180 && g > r + 60 && g > b + 60) return x;
  }
  return -1;
}

// The first bar line right of column x: a column inked from the staff's top line to its
// bottom one; -1 when there is none.
int BarreApres(const Image& im, const Lignes& l, int x) {
  for (int c = std::max(x + 1, 0); c < im.width; ++c) {
    bool pleine = true;
    for (int y = l.haut; y <= l.haut + 4 * l.interligne && pleine; ++y)
      pleine = Encre(im.pixels[static_cast<size_t>(y) * im.width + c]);
    if (pleine) return c;
  }
  return -1;
}

// The rightmost column between x and the bar line after it with ink off the staff's lines
// (a head, a stem, a flag), from a space above the staff down to middle C's ledger line; -1
// when there is none.
int FinEncreAvantBarre(const Image& im, const Lignes& l, int x) {
  const int barre = BarreApres(im, l, x);
  if (barre < 0) return -1;
  for (int c = barre - 1; c > x; --c)
    for (int y = std::max(l.haut - l.interligne, 0); y <= std::min(l.haut + 6 * l.interligne, im.height - 1); ++y) {
      const bool ligne = y >= l.haut && (y - l.haut) % l.interligne == 0 && y <= l.haut + 4 * l.interligne;
      if (!ligne && Encre(im.pixels[static_cast<size_t>(y) * im.width + c])) return c;
    }
  return -1;
}

// Runs the action (a key, a click, MIDI bytes) and waits for the score area to show it; the
// area once it has settled.
template <class F>
Image Montre(Window w, const std::string& quoi, F action) {
  const Image avant = CaptureZone(w);
  action();
  bool change = false;
  Image apres = AttendChangementStable(w, avant, testsupport::kAttenteMs, &change);
  EXPECT_TRUE(change) << quoi << " changed nothing on the screen";
  return apres;
}

// A key to the program, shown on the screen.
Image ToucheStable(Window w, const char* key) {
  return Montre(w, key, [&] { testsupport::Xdotool({"key", "--window", std::to_string(w), key}); });
}

// The model a new score is made from: one treble staff of four empty 4/4 measures.
void EcritModele(const std::string& path) {
  DocumentPartition* d = NouvelEnregistrementDocument();
  ASSERT_NE(d, nullptr);
  PartitionHandle score = NouvellePartition(d);
  AjouteMesuresFin(score, 4);
  (*score)->measureCount = 4;
  ASSERT_NE(CreePorteeAvecClef(score, TypePorteeNotation, 1, false), nullptr);
  EXPECT_TRUE(testsupport::EcritEtLibereDocument(path, d));
}

// The MIDI bytes the scripted input reads, appended as a keyboard would send them.
void JoueMidi(const std::string& path, std::vector<int> octets) {
  std::ofstream f(path, std::ios::binary | std::ios::app);
  for (int o : octets) f.put(static_cast<char>(o));
}

// The music font of the program, for drawing in this process.
void PrepareDessin() {
  static bool fait = false;
  if (fait) return;
  fait = true;
  IxelInitGraphics(nullptr, 0);
  InitPrefFilePath();
  InitFontNumberPreferences();
  InitFontTable();
  AjoutePoliceFichier((testsupport::BinaryDir() + "/resources/Fonts/SQuarvel.ttf").c_str(), 0, 0, true);
  InitPoliceMusicale();
}

// The score of the native file drawn offscreen in the scrolled view at its own zoom, the
// size of the score area.
Image DessinHorsEcran(const std::string& path) {
  Image image;
  PrepareDessin();
  CableSymbolesPortee();
  CableLigatures();
  CableDessinPortee();
  testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* d) {
    const int16_t zoom = (*d->currentScore)->scrollZoom;
    PortRecord* port = NewOffscreenPort(kZoneLargeur, kZoneHauteur, 32, 1);
    SetPort(port);
    for (int y = 0; y < kZoneHauteur; ++y)
      std::memset(port->drawBase + static_cast<int64_t>(y) * port->rowBytes, 0xFF, kZoneLargeur * 4);
    testsupport::PrepareVueDefilee(d, zoom, kZoneLargeur, kZoneHauteur);
    const Rect tout{0, 0, kZoneHauteur, kZoneLargeur};
    DrawScoreView(d, port, &tout);
    image = testsupport::ImageOf32(port->drawBase, kZoneLargeur, kZoneHauteur, port->rowBytes);
    DisposePort(port);
  });
  InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
  InstalleRappelsLigatures(RappelsLigatures{});
  InstalleRappelsDessinPortee(RappelsDessinPortee{});
  SetZoomResolution(72);
  return image;
}

// Pixels inked in one image and not the other, the staves of both aligned on their lines,
// from the lines' left end on and from a space above the top line down (the window draws
// the measure numbers above that); total counts those inked in either. -1 when either shows
// no staff.
int EncreDifferente(const Image& a, const Image& b, int* total) {
  Lignes la, lb;
  if (!TrouveLignes(a, &la) || !TrouveLignes(b, &lb) || la.interligne != lb.interligne) return -1;
  const int dx = lb.gauche - la.gauche, dy = lb.haut - la.haut;
  int n = 0;
  *total = 0;
  for (int y = la.haut - la.interligne; y < a.height; ++y)
    for (int x = la.gauche; x < a.width; ++x) {
      const int xb = x + dx, yb = y + dy;
      if (xb < 0 || yb < 0 || xb >= b.width || yb >= b.height) continue;
      const bool ea = Encre(a.pixels[static_cast<size_t>(y) * a.width + x]);
      const bool eb = Encre(b.pixels[static_cast<size_t>(yb) * b.width + xb]);
      if (ea || eb) ++*total;
      if (ea != eb) ++n;
    }
  return n;
}


// The bytes of a native file as its reader takes them: the header, then the rest unpacked
// when the header says it is packed.
testsupport::Bytes Contenu(const std::string& path) {
  testsupport::Bytes octets;
  if (!OuvreFichier(path.c_str(), "rb")) return octets;
  for (int i = 0; i < 16; ++i) octets.push_back(static_cast<unsigned char>(ReadCar()));
  if (octets[15] != 0) SetLZW(true);
  for (int c; (c = ReadCar()) >= 0;) octets.push_back(static_cast<unsigned char>(c));
  SetLZW(false);
  CloseFile();
  return octets;
}

// The bytes of the fields each save stamps anew: in the document's end the time spent on it
// (seconds), the modification date and the open count, which follow its creation date; in
// the undo history's mark ("UHID", then its 8-byte id) the history's save count.
bool ChampsTamponnes(const std::string& path, const testsupport::Bytes& octets, std::vector<size_t>* tampons) {
  uint32_t creation = 0, modification = 0;
  const bool lu = testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* d) {
    creation = d->fichier.CreationDate;
    modification = d->fichier.ModificationDate;
  });
  if (!lu) return false;
  auto vaut = [&](size_t at, uint32_t v) {
    return octets[at] == (v >> 24) && octets[at + 1] == ((v >> 16) & 0xFF) && octets[at + 2] == ((v >> 8) & 0xFF) &&
           octets[at + 3] == (v & 0xFF);
  };
  for (size_t at = 0; at + 14 <= octets.size() && tampons->empty(); ++at)
    if (vaut(at, creation) && vaut(at + 8, modification))
      for (size_t i = at + 4; i < at + 14; ++i) tampons->push_back(i);
  static const unsigned char kMarque[] = {'U', 'H', 'I', 'D'};
  auto marque = std::search(octets.begin(), octets.end(), std::begin(kMarque), std::end(kMarque));
  if (tampons->empty() || octets.end() - marque < 16) return false;
  for (size_t i = 12; i < 16; ++i) tampons->push_back(static_cast<size_t>(marque - octets.begin()) + i);
  return true;
}

class MusicienDisplay : public testsupport::ProgrammeSousX {};

// Ctrl+N opens a new score from the model; 3 chooses a quarter and C, D, E go in by their
// keys; 4 chooses an eighth and two clicks put G and B on the staff's lines, found in the
// screenshot; the scripted MIDI input plays C and D. Three undos and two redos leave
// C D E G B C; Ctrl+S saves them under a typed name and Ctrl+Q ends with status 0. The
// engine's reader finds exactly those events in the file, and the engine's offscreen
// drawing of it matches the score area on the screen. Started again on the file, Ctrl+S
// gives the same events, and the same bytes but for the fields each save stamps.
TEST_F(MusicienDisplay, NotesTypedClickedAndPlayedComeBackFromTheFileAsDrawn) {
  testsupport::Programme p;
  p.vueDefilee = true;
  p.Prepare();
  testsupport::TempFolder dossier;
  p.CopieDans(dossier.path);
  EcritModele(dossier.path + "/Piano.vor");
  const std::string midi = p.home.path + "/midi.bin";
  ASSERT_TRUE(testsupport::WriteFileText(midi, ""));
  p.Lance({"-entreemidi", midi});
  Window w = p.Fenetre();
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  p.AttendFinDemarrage();
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  Image image = AttendChangementStable(w, Image{});
  // The start's own score is closed first: a new window would open beside it.
  testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+w"});
  image = AttendChangementStable(w, image);
  testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+n"});
  image = AttendChangementStable(w, image);
  // The first model of the chooser: the piano.
  testsupport::Xdotool({"key", "--window", std::to_string(w), "Return"});
  image = AttendChangementStable(w, image);
  Lignes l;
  ASSERT_TRUE(TrouveLignes(image, &l)) << "no staff in the new score's window";

  // Each entry shown once the score area has settled.
  auto entre = [&](const std::string& quoi, auto&& action) { image = Montre(w, quoi, action); };
  testsupport::Xdotool({"key", "--window", std::to_string(w), "3"});
  for (const char* k : {"c", "d", "e"})
    entre(k, [&] { testsupport::Xdotool({"key", "--window", std::to_string(w), k}); });
  testsupport::Xdotool({"key", "--window", std::to_string(w), "4"});
  // G on the second line where the caret stands after E, then B on the third just right of
  // G's head and flag: however the bar is spaced, G goes on E's next beat and B after G.
  const int curseur = ColonneCurseur(image, l);
  ASSERT_GT(curseur, l.gauche) << "no caret after the typed notes";
  const Point g{static_cast<int16_t>(kZoneY + l.Y(2)), static_cast<int16_t>(kZoneX + curseur)};
  entre("a click", [&] { testsupport::Clique(w, g); });
  const int finG = FinEncreAvantBarre(image, l, curseur - 1);
  ASSERT_GT(finG, curseur) << "G's ink not found before the bar line";
  const Point b{static_cast<int16_t>(kZoneY + l.Y(4)), static_cast<int16_t>(kZoneX + finG + 2)};
  entre("a click", [&] { testsupport::Clique(w, b); });
  // Each MIDI note shows as it goes in, as a typed one does.
  for (int note : {72, 74})
    entre("MIDI note " + std::to_string(note), [&] { JoueMidi(midi, {0x90, note, 100, 0x80, note, 64}); });
  for (const char* k : {"ctrl+z", "ctrl+z", "ctrl+z", "ctrl+y", "ctrl+y"}) image = ToucheStable(w, k);

  const std::string chemin = p.DossierMusique() + "/Musicien.vor";
  // Ctrl+S asks a name for the new score: typed once its dialog has come over the window.
  auto fenetre = [&] { return testsupport::Capture(w, 300, 100, 680, 400); };
  const Image sansDialogue = fenetre();
  testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+s"});
  for (int essai = 0; essai < 3 && !fs::exists(chemin); ++essai) {
    testsupport::AttendQue([&] { return fenetre().pixels != sansDialogue.pixels; });
    testsupport::AttendStable(fenetre);
    testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
    testsupport::Xdotool({"type", "--delay", "80", "Musicien"});
    testsupport::Xdotool({"key", "Return"});
    testsupport::AttendQue([&] { return fs::exists(chemin); });
  }
  ASSERT_TRUE(fs::exists(chemin)) << "Ctrl+S wrote no Musicien.vor";
  // The pointer left where the note was clicked would show the next one's preview.
  testsupport::Xdotool({"mousemove", "--window", std::to_string(w), "5", "300"});
  const Image ecran = AttendChangementStable(w, Image{});
  testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+q"});
  ASSERT_TRUE(p.Attend(60000)) << "still running after Ctrl+Q\n" << p.TexteErreurs();
  EXPECT_EQ(p.status, 0) << p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(p.TexteErreurs())) << p.TexteErreurs();

  const std::vector<NoteLue> attendues = {{0, 72, kNoire},           {kNoire, 74, kNoire},
                                          {2 * kNoire, 76, kNoire},  {3 * kNoire, 67, kCroche},
                                          {3 * kNoire + kCroche, 71, kCroche}, {4 * kNoire, 72, kCroche}};
  const std::vector<NoteLue> lues = testsupport::NotesPortee(chemin, 0);
  EXPECT_EQ(lues, attendues);
  int total = 0;
  const Image dessin = DessinHorsEcran(chemin);
  const int differentes = EncreDifferente(ecran, dessin, &total);
  EXPECT_GE(differentes, 0);
  EXPECT_LE(differentes, total / 200) << "of " << total;

  const testsupport::Bytes premier = Contenu(chemin);
  std::vector<size_t> tampons;
  ASSERT_TRUE(ChampsTamponnes(chemin, premier, &tampons)) << "no document end found";
  testsupport::Programme q;
  q.home.path.swap(p.home.path);
  q.programme = p.programme;
  q.Lance({chemin});
  w = q.Fenetre();
  ASSERT_NE(w, 0u) << q.TexteErreurs();
  q.AttendFinDemarrage();
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(w)});
  image = AttendChangementStable(w, Image{});
  // Saved with a note more, then saved again with it undone: the score as it was read.
  auto sauve = [&] {
    const auto ecrit = fs::last_write_time(chemin);
    testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+s"});
    return testsupport::AttendQue([&] { return fs::last_write_time(chemin) != ecrit; });
  };
  for (const char* k : {"Down", "End"}) testsupport::Xdotool({"key", "--window", std::to_string(w), k});
  image = ToucheStable(w, "g");
  EXPECT_TRUE(sauve()) << "Ctrl+S saved nothing";
  image = ToucheStable(w, "ctrl+z");
  EXPECT_TRUE(sauve()) << "Ctrl+S after the undo saved nothing";
  testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+q"});
  ASSERT_TRUE(q.Attend(60000)) << "still running after Ctrl+Q\n" << q.TexteErreurs();
  EXPECT_EQ(q.status, 0) << q.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(q.TexteErreurs())) << q.TexteErreurs();
  q.home.path.swap(p.home.path);
  EXPECT_EQ(testsupport::NotesPortee(chemin, 0), attendues);
  const testsupport::Bytes second = Contenu(chemin);
  ASSERT_EQ(second.size(), premier.size());
  std::vector<size_t> differents;
  for (size_t i = 0; i < premier.size(); ++i)
    if (premier[i] != second[i] && std::find(tampons.begin(), tampons.end(), i) == tampons.end()) differents.push_back(i);
  EXPECT_TRUE(differents.empty()) << differents.size() << " bytes differ, the first at "
                                  << (differents.empty() ? 0 : differents[0]);
}

}  // namespace
