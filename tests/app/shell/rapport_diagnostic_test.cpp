// The diagnostic report: its markers, its sections in both forms, and the lines whose
// content depends on a setting.
#include "app/shell/RapportDiagnostic.h"

#include <gtest/gtest.h>

#include <string>

#include "app/shell/ModeUnique.h"
#include "app/shell/Shell.h"
#include "engine/audio/ExportVideo.h"
#include "engine/language/Messages.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

std::string Rapport(const char* contexte = "") {
  Handle h = IxelNewHandle(0, FourCC("test"));
  AjouteRapportDiagnostic(h, contexte);
  std::string texte(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  return texte;
}

size_t Compte(const std::string& texte, const std::string& morceau) {
  size_t n = 0;
  for (size_t at = texte.find(morceau); at != std::string::npos; at = texte.find(morceau, at + 1)) ++n;
  return n;
}

bool ContientTexte(const std::string& texte, const std::string& morceau) { return texte.find(morceau) != std::string::npos; }

struct LangueRapport {
  int16_t avant = LangueProgramme;
  ~LangueRapport() { LangueProgramme = avant; }
};

}  // namespace

// The report opens and closes with its markers and lists the 16 device slots, empty ones too.
TEST(RapportDiagnostic, TheMarkersFrameTheReportAndTheSixteenSlotsAreListed) {
  RessourcesApplication res;
  LangueRapport langue;
  LangueProgramme = 1;
  const std::string r = Rapport("Mail");
  EXPECT_EQ(r.rfind("\n!!INFO_BEGIN\n\n**** General\nMachine     : ", 0), 0u) << r;
  const std::string fin = std::string(53, '-') + "\n\n!!INFO_END\n\n";
  ASSERT_GE(r.size(), fin.size());
  EXPECT_EQ(r.substr(r.size() - fin.size()), fin);
  EXPECT_TRUE(ContientTexte(r, "Logiciel    : Tessaro ")) << r;
  EXPECT_TRUE(ContientTexte(r, " Linux Mail\n")) << r;
  EXPECT_TRUE(ContientTexte(r, "Langue : Anglais\nTemps d'execution :"));
  EXPECT_TRUE(ContientTexte(r, "Base de son : <Not inited> (Vers )\n"));
  const size_t cartes = r.find("Audio cards :\n");
  ASSERT_NE(cartes, std::string::npos);
  const std::string slots = r.substr(cartes);
  EXPECT_EQ(Compte(slots, " (internal )\n"), 16u) << slots;
  EXPECT_TRUE(ContientTexte(slots, "Audio cards :\nDIGIT_OUT : (internal )\nDIGIT_IN : (internal )\n"));
  EXPECT_TRUE(ContientTexte(slots, "MIDI_THRU : (internal )\nMIDI_IN : (internal )\nMIDI_OUT 5 : (internal )\n"));
  EXPECT_TRUE(ContientTexte(slots, "MIDI_OUT 16 : (internal )\n---"));
  EXPECT_EQ(Compte(r, "Active : \n"), 3u);
  EXPECT_FALSE(ContientTexte(r, "Derniere erreur VorScript"));
}

// Lines that follow settings: the language name (none past 8), the paste-mode words, the
// video size only without the window's size.
TEST(RapportDiagnostic, LinesFollowTheLanguageThePasteModeAndTheVideoSize) {
  LangueRapport langue;
  LangueProgramme = 9;
  ReglagesGeneraux().ModeCopierColler = 0;
  ReglagesVideo().useWindowSize = 1;
  std::string r = Rapport();
  EXPECT_TRUE(ContientTexte(r, "\nLangue : Temps d'execution :")) << r;
  EXPECT_TRUE(ContientTexte(r, "\n    ModeCopierColler :\n    CollerTientCompteDesLois : ")) << r;
  EXPECT_TRUE(ContientTexte(r, "    use_window_size  : 1\n    addAudioTrack  : 1\n    fpsVideo  : 25.000000\n")) << r;
  EXPECT_FALSE(ContientTexte(r, "size_x_video"));

  LangueProgramme = 0;
  ReglagesGeneraux().ModeCopierColler = 1 | 4 | (1 << 14);
  ReglagesVideo().useWindowSize = 0;
  r = Rapport();
  EXPECT_TRUE(ContientTexte(r, "\nLangue : Francais\n"));
  EXPECT_TRUE(ContientTexte(r, "    ModeCopierColler : NOTES TEXTES_PAROLES BATTERIES\n")) << r;
  EXPECT_TRUE(ContientTexte(r, "    size_x_video  : 640\n    size_y_video  : 480\n    fpsVideo"));
}

// The single-document form names the mode's first line and its last script error, and leaves
// out the version, language, preferences and digital output; a null text makes no report.
TEST(RapportDiagnostic, TheSingleDocumentFormLeavesOutItsSections) {
  SetKioskMode(true);
  const std::string r = Rapport("Quiz");
  SetKioskMode(false);
  EXPECT_TRUE(ContientTexte(r, "Base de son : <Not inited> (Vers )\nLogiciel    : Quiz\nDossier     : \nTemps d'execution :"))
      << r;
  for (const char* absent : {"Date        :", "Theme       :", "ID : ", "Langue : ", "**** Preferences generales",
                             "**** Kelvo FS", "**** Export MP4", "**** Digital output", "Audio cards"})
    EXPECT_FALSE(ContientTexte(r, absent)) << absent;
  EXPECT_TRUE(ContientTexte(r, "**** Ecrans\n"));
  EXPECT_TRUE(ContientTexte(r, "**** MIDI In\nActive : \n**** Derniere erreur VorScript :\n---"));
  AjouteRapportDiagnostic(nullptr, "Quiz");  // nothing to write into, nothing happens
}
