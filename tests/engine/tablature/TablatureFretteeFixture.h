// The fretted tablature tests' fixture: a score with a tab staff, and the drawing hooks a
// drawing test installs.
#pragma once

// Fretted tablatures: labels of the notation modes, pitches of string and fret positions with a
// capo, short strings and natural harmonics, the free-string choice, the metrics and a mark's
// anchor on the tab, on the record of a tablature staff made as the program makes one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/diagrams/Diagrams.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/Stream.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/PartieTablature.h"
#include "engine/layout/Layout.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Score.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/stafftypes/StaffTypes.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "support/ScorePixels.h"
#include "support/ScoreHelpers.h"
#include "support/PicturesInstallees.h"
#include "engine/CablageMoteur.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/RappelsModules.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/menus/IxelMenus.h"

namespace tablaturefrettee {

class TablatureFrettee : public ::testing::Test {
 protected:
  ObservateursModele avant{};
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  TablatureRecord** r = nullptr;
  void SetUp() override {
    avant = Observateurs();
    ObservateursModele t = avant;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    SetZoomResolution(72);
    score = NouvellePartition(nullptr);
    ASSERT_NE(score, nullptr);
    staff = CreePorteeAvecClef(score, TypePorteeTablature, 1, false);
    ASSERT_NE(staff, nullptr);
    r = GetPartStaffRecord(staff);
    ASSERT_NE(Frettees(r), nullptr);
  }
  void TearDown() override {
    if (score != nullptr) LiberePartition(score);
    InstalleObservateurs(avant);
    SetZoomResolution(72);
  }
  DonneesFrettees& D() { return *Frettees(r); }
  // Strings from the first line down, `frets` positions each, no capo.
  void Cordes(std::vector<int16_t> pitches, int16_t mode = ModeTabChiffres, int16_t frets = 24) {
    (*r)->stringCount = static_cast<int16_t>(pitches.size());
    (*r)->notationKind = mode;
    D().capo = 0;
    for (size_t i = 0; i < pitches.size(); ++i) D().strings[i] = CordeFrettee{pitches[i], frets, 0};
    CalculeMetriquesTablature(staff);
  }
  std::string Libelle(int32_t fret, int32_t string) {
    char t[16];
    LibelleCaseTab(r, t, fret, string);
    return t;
  }
};

// The engine's observers and the staff drawing's hooks for a drawing test, put back after it.
struct CablageDessin {
  ObservateursModele avant = Observateurs();
  CablageDessin() {
    ObservateursModele t = avant;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    CableSymbolesPortee();
    CableLigatures();
    CableDessinPortee();
  }
  ~CablageDessin() {
    InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
    InstalleRappelsLigatures(RappelsLigatures{});
    InstalleRappelsDessinPortee(RappelsDessinPortee{});
    InstalleObservateurs(avant);
  }
};

}  // namespace tablaturefrettee
