#include "FuzzOuverture.h"

#include "player/GluePlayer.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzDocument.h"
#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/drawing/JeuxCaracteres.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/paths/Dossiers.h"
#include "engine/files/Chargement.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/FichiersTemporaires.h"
#include "formats/archives/ArchivesZip.h"
#include "player/GluePlayer.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/text/IxelFontNames.h"

namespace fuzzsupport {

namespace {

constexpr int16_t kPagesDessinees = 2;

// The MIDI import's settings a user can change.
constexpr uint8_t ReglagesGenerauxRecord::*kReglagesMidi[] = {
    &ReglagesGenerauxRecord::MIDIImportSplitStaves,      &ReglagesGenerauxRecord::MIDIImportComputeOrnaments,
    &ReglagesGenerauxRecord::MIDIImportMergeMultiVoix,   &ReglagesGenerauxRecord::IsCreatePianoRollMidiImport,
    &ReglagesGenerauxRecord::ProcesseursEffetsMidi,      &ReglagesGenerauxRecord::MIDIImportConserveNomPortee};
constexpr size_t kNbReglagesMidi = sizeof kReglagesMidi / sizeof kReglagesMidi[0];

struct Cadre {
  PortRecord* port = nullptr;
  std::string temp;
  uint8_t livres[kNbReglagesMidi] = {};
};

// Once per process: the readers the program installs at start, a private temporary folder,
// the shipped preferences and a page-sized offscreen.
Cadre& Pret() {
  static Cadre* cadre = [] {
    auto* c = new Cadre;
    c->temp = HomeFile("tmp");
    std::filesystem::create_directories(c->temp);
    SetDossierTemporairePrefere(c->temp.c_str());
    FUZZ_CHECK(InitDossierTemporaire());
    // The engine's and the shell's services as the program installs them at start: the
    // readers, the staff, beam and page drawing.
    InstalleHooksMoteur();
    InstallShellHooks();
    // A user offered an archive's entries takes the first.
    SetChoixEntreeZip([](const char* const*, int16_t) -> int16_t { return 0; });
    InitReglagesGeneraux(1);
    // The fonts the program loads at start.
    InitPrefFilePath();
    IxelInitGraphics(nullptr, 0);
    InitFontNumberPreferences();
    InitFontTable();
    // The installation's folders (the build tree's resources) hold the program's fonts.
    char message[512] = "";
    const bool installe = InitDossiersInstallation(message, sizeof message) == kDossiersOK;
    ChargePolicesTrueType();
    if (installe) InitPoliceMusicale();
    for (size_t i = 0; i < kNbReglagesMidi; ++i) c->livres[i] = ReglagesGeneraux().*kReglagesMidi[i];
    c->port = NewOffscreenPort(620, 860, 32, 1);
    FUZZ_CHECK(c->port != nullptr);
    return c;
  }();
  return *cadre;
}

// Bit i of choix turns setting i away from its shipped value.
void AppliqueReglagesMidi(const Cadre& cadre, uint8_t choix) {
  for (size_t i = 0; i < kNbReglagesMidi; ++i) {
    const bool livre = cadre.livres[i] != 0;
    ReglagesGeneraux().*kReglagesMidi[i] = (livre != (((choix >> i) & 1) != 0)) ? 1 : 0;
  }
}

// The window's page view after the open: the pages laid out, the first ones drawn.
void DessinePremieresPages(DocumentPartition* doc, PortRecord* port) {
  EtatVue etat;
  if (!EntreRenduPages(doc, &etat)) return;
  PartitionHandle score = doc->currentScore;
  InvalideMiseEnPage(doc);
  RecalculePartition(score, RecalculHorizontal | RecalculPages);
  const int32_t pages = NbEntreesMiseEnPage(doc->currentScore);
  FUZZ_CHECK(pages >= 0);
  SetPort(port);
  for (int16_t p = 1; p <= pages && p <= kPagesDessinees; ++p) {
    EraseRect(&port->portRect);
    DessinePageRendu(doc, nullptr, nullptr, p, p, static_cast<int16_t>(pages), nullptr);
  }
  QuitteRenduPages(doc, &etat);
}

}  // namespace

int OuvreCommeUtilisateur(const uint8_t* data, size_t size, const char* name, uint32_t options) {
  if (size > (1u << 20)) return 0;
  Cadre& cadre = Pret();
  AppliqueReglagesMidi(cadre, 0);
  std::string nom = name;
  if ((options & (kOuvertureReglagesMidi | kOuvertureNomNatif)) != 0) {
    if (size == 0) return 0;
    const uint8_t choix = *data++;
    --size;
    if (options & kOuvertureReglagesMidi) AppliqueReglagesMidi(cadre, choix);
    static const char* const kNomsNatifs[] = {"in.vor", "in", "in.vor.bak", "Partition.MUX"};
    if (options & kOuvertureNomNatif) nom = kNomsNatifs[choix & 3];
  }
  const std::string path = HomeFile(nom.c_str());
  FUZZ_CHECK(WriteFile(path, data, size));
  const size_t temporaires = EntriesUnder(cadre.temp);
  DocumentPartition* doc = NewDocument();
  const bool lu = OnLoad(doc, path.c_str(), -1, false, kFichierInconnu, nullptr, true, true);
  if (lu) {
    FinaliseOuvertureDocument(doc, false, 0, false);
    AppliqueModeVueForce(doc);
    DessinePremieresPages(doc, cadre.port);
  }
  FreeDocument(doc, lu);
  FUZZ_CHECK(EntriesUnder(cadre.temp) == temporaires);
  std::remove(path.c_str());
  AppliqueReglagesMidi(cadre, 0);
  return 0;
}

int OuvreDansLePlayer(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  Cadre& cadre = Pret();
  static const char* const kNoms[] = {"in.xml", "in.musicxml", "in.mxl", "in.mod", "in.s3m", "in.mid",
                                      "in.kar", "in.cmf", "in.abc", "in.voa", "in.wav", "in.aif",
                                      "in.mp3", "in.ogg", "in.vor", "in"};
  const char* nom = kNoms[*data & 15];
  const std::string path = HomeFile(nom);
  FUZZ_CHECK(WriteFile(path, data + 1, size - 1));
  // The preview's own calls: the instance borrowed, the file opened, drawn, closed, put back.
  SavePlayerForPreview();
  const Rect pane{0, 0, 400, 300};
  SetPlayerArea(&pane);
  SetPort(cadre.port);
  if (PlayerLoadFile(path.c_str(), true)) {
    PlugInDoDraw();
    GoToPlayerPage(9999);
    SetRotation(1);
    PlugInDoDraw();
  }
  RestorePlayerAfterPreview();
  FUZZ_CHECK(GetEmbeddedPlayer()->document == nullptr);
  std::remove(path.c_str());
  return 0;
}

}  // namespace fuzzsupport
