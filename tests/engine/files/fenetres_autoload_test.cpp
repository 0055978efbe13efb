/*
 * Checks that the open windows are saved to AUTOLOAD.CFG and reopened from it in the same order.
 * Fake hooks supply the window list from gFenetres and log each opening in gOuvertes, while the
 * file itself is really written and read inside a temporary folder. One test pins the byte layout
 * and the choice of windows recorded; the other feeds damaged or foreign content to the reader.
 * The fixture resets the lists and the reopen preference before each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/files/FenetresAutoload.h"
#include "engine/prefs/PrefsFichiers.h"
#include "support/TempFolder.h"

namespace {

std::vector<FenetreAutoload> gFenetres;
std::vector<std::string> gOuvertes;
bool gDocumentSeCharge = true;

// Copies at most max windows and returns the number copied, not the number available.
int32_t Fenetres(FenetreAutoload* out, int32_t max) {
  int32_t n = 0;
  for (const FenetreAutoload& w : gFenetres)
    if (n < max) out[n++] = w;
  return n;
}
// The attempt is logged even when the load is made to fail, so gOuvertes lists tries rather than
// successes for documents.
bool OuvreDocument(const char* path) {
  gOuvertes.push_back(std::string("doc ") + path);
  return gDocumentSeCharge;
}
void OuvreFenetre(int16_t genre) { gOuvertes.push_back("window " + std::to_string(genre)); }
void OuvreScript(const char* path, int16_t etat) {
  gOuvertes.push_back(std::string("script ") + path + " " + std::to_string(etat));
}
void OuvreFlottant(const char* path, int16_t h, int16_t v) {
  gOuvertes.push_back(std::string("float ") + path + " " + std::to_string(h) + "," +
                      std::to_string(v));
}

class Autoload : public ::testing::Test {
 protected:
  testsupport::TempFolder base;
  std::string fichier;
  void SetUp() override {
    // The configuration path is redirected first, so that saving and reopening both use the file
    // under base that the tests inspect.
    setenv("XDG_CONFIG_HOME", base.path.c_str(), 1);
    fichier = base.path + "/Vorlane/AUTOLOAD.CFG";
    RappelsAutoload r{};
    r.fenetres = Fenetres;
    r.ouvreDocument = OuvreDocument;
    r.ouvreFenetre = OuvreFenetre;
    r.ouvreScript = OuvreScript;
    r.ouvreScriptFlottant = OuvreFlottant;
    InstalleRappelsAutoload(r);
    gFenetres.clear();
    gOuvertes.clear();
    gDocumentSeCharge = true;
    SetReouvreFenetres(true);
  }
  void TearDown() override {
    InstalleRappelsAutoload(RappelsAutoload{});
  }
  // The record starts zeroed and each strncpy stops one byte short of its field, so both paths
  // stay terminated and unset numbers are 0.
  FenetreAutoload Fenetre(int16_t genre, const std::string& chemin = "", bool visible = true) {
    FenetreAutoload w{};
    w.genre = genre;
    w.visible = visible;
    std::strncpy(w.chemin, chemin.c_str(), sizeof w.chemin - 1);
    std::strncpy(w.cheminDossier, base.path.c_str(), sizeof w.cheminDossier - 1);
    return w;
  }
  // Creates a real file, because a document missing from disk is skipped on reopening. base.File
  // alone is used where only a path is wanted.
  std::string Document(const std::string& nom) {
    std::string p = base.File(nom);
    std::ofstream(p) << "x";
    return p;
  }
  std::vector<uint8_t> Contenu() {
    std::ifstream f(fichier, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
  }
  // Replaces the whole file. An ofstream does not create directories, so the Vorlane folder must
  // already exist; the test calls SaveAutoloadWindows first.
  void Ecrit(const std::vector<uint8_t>& octets) {
    std::ofstream f(fichier, std::ios::binary);
    f.write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
  }
};

TEST_F(Autoload, RecordsAndReopensWindowsInOrder) {
  std::string a = Document("a.vor"), b = Document("b.vor");
  FenetreAutoload script = Fenetre(kAutoloadScript, Document("s.lua"));
  script.etat = 3;
  FenetreAutoload cache = Fenetre(kAutoloadScript, Document("t.lua"));
  // State 2 keeps this script out of the file even though it is visible, whereas state 3 above is
  // recorded.
  cache.etat = 2;
  FenetreAutoload flottant = Fenetre(kAutoloadScriptFlottant, Document("f.lua"));
  flottant.h = 40;
  flottant.v = -7;
  FenetreAutoload premier = Fenetre(kAutoloadDocument, a);
  premier.volume = 0x0102;
  premier.dossier = 0x0A0B0C0D;
  // Of these ten windows six are recorded. The .msf document, the hidden one, the script in state
  // 2 and the kAutoloadAutre window are left out, while document a appears twice and is kept
  // twice.
  gFenetres = {premier, Fenetre(kAutoloadDocument, base.File("x.msf")),
               Fenetre(kAutoloadDocument, b, false), Fenetre(kAutoloadJukebox), script, cache,
               flottant, Fenetre(kAutoloadAutre), Fenetre(kAutoloadDocument, a),
               Fenetre(kAutoloadDocument, b)};
  SaveAutoloadWindows();
  std::vector<uint8_t> c = Contenu();
  // "3.02", three PART, JUKE, SCRI with its state, SCRF with its position.
  ASSERT_EQ(c.size(), 4u + 3 * 1570 + 4 + (1570 + 2) + (1570 + 4));
  EXPECT_EQ(std::string(c.begin(), c.begin() + 8), "3.02PART");
  // Volume 0x0102 and folder id 0x0A0B0C0D of the first record, little-endian.
  EXPECT_EQ(std::vector<uint8_t>(c.begin() + 8 + 780, c.begin() + 8 + 786),
            (std::vector<uint8_t>{0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A}));
  // The folder path follows the 780-byte document path, the 2-byte volume and the 4-byte folder
  // id. With the 4-byte tag and another 780 bytes for the folder, a PART record makes 4 + 780 + 6
  // + 780 = 1570 bytes.
  EXPECT_EQ(c[8 + 780 + 6], base.path[0]);

  ASSERT_TRUE(ReopenAutoloadWindows());
  std::vector<std::string> attendu = {"doc " + a, "window 2", "script " + base.File("s.lua") + " 3",
                                      "float " + base.File("f.lua") + " 40,-7", "doc " + a,
                                      "doc " + b};
  EXPECT_EQ(gOuvertes, attendu);

  gOuvertes.clear();
  // The file is still there and valid, so the preference alone stops the reopening.
  SetReouvreFenetres(false);
  EXPECT_FALSE(ReopenAutoloadWindows());
  EXPECT_TRUE(gOuvertes.empty());
}

TEST_F(Autoload, SkipsUnknownTagsMissingFilesAndDamage) {
  std::string a = Document("a.vor");
  // The missing document is still recorded, since saving does not check the disk; it is dropped on
  // reopening. This makes the first record a full 1570 bytes, which the splice below relies on.
  gFenetres = {Fenetre(kAutoloadDocument, base.File("gone.vor")), Fenetre(kAutoloadAlbum),
               Fenetre(kAutoloadDocument, a)};
  SaveAutoloadWindows();
  std::vector<uint8_t> c = Contenu();
  // An unknown tag between two records is skipped as four bytes.
  std::vector<uint8_t> avecInconnu(c.begin(), c.begin() + 4 + 1570);
  for (char ch : std::string("ZZZZ")) avecInconnu.push_back(static_cast<uint8_t>(ch));
  avecInconnu.insert(avecInconnu.end(), c.begin() + 4 + 1570, c.end());
  Ecrit(avecInconnu);
  EXPECT_TRUE(ReopenAutoloadWindows());
  EXPECT_EQ(gOuvertes, (std::vector<std::string>{"window 3", "doc " + a}));

  // A document that fails to load counts nothing.
  gOuvertes.clear();
  gDocumentSeCharge = false;
  EXPECT_FALSE(ReopenAutoloadWindows());
  // Loading must work again here, so that the false results below come from the file content and
  // not from the hook.
  gDocumentSeCharge = true;

  // Each case pairs file bytes with the number of openings expected before reading stops. In the
  // shortened copy the missing document is skipped, the album window opens, and the last document,
  // one byte short, is not tried: one opening, yet the result is false. A 3.01 header opens
  // nothing even with a valid JUKE tag after it, and six bytes leave only half a tag.
  struct Cas {
    std::vector<uint8_t> octets;
    size_t ouvertes;
  } cas[] = {
      {{'3', '.', '0', '2'}, 0},
      {{'3', '.', '0', '1', 'J', 'U', 'K', 'E'}, 0},
      {std::vector<uint8_t>(c.begin(), c.end() - 1), 1},  // last record cut short
      {std::vector<uint8_t>(c.begin(), c.begin() + 6), 0},
  };
  for (const Cas& k : cas) {
    gOuvertes.clear();
    Ecrit(k.octets);
    EXPECT_FALSE(ReopenAutoloadWindows());
    EXPECT_EQ(gOuvertes.size(), k.ouvertes);
  }
  // With no file at all, reopening simply returns false.
  std::remove(fichier.c_str());
  EXPECT_FALSE(ReopenAutoloadWindows());
}

}  // namespace
