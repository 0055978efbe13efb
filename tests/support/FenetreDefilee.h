// A score window in the scrolled view with three plain staves, laid out, for the tests of the
// mouse tools; closed at the end of each test.
#pragma once

#include <gtest/gtest.h>
#include "engine/CablageMoteur.h"

#include "app/shell/DispositionFenetres.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Shell.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/ScoreHelpers.h"

class FenetreDefilee : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    InstalleHooksMoteur();
    InstallShellHooks();
    doc = CreeFenetreDocument(0);
    ASSERT_NE(doc, nullptr);
    AjusteFenetreDocument(doc);
    score = doc->currentScore;
    SetVueMode(score, 0);
    ASSERT_NE(CreePorteeAvecClef(score, 0, 1, true), nullptr);
    ASSERT_NE(CreePorteeAvecClef(score, 0, 1, true), nullptr);
    Place();
  }
  void TearDown() override {
    SetSuiviSouris(nullptr, 0);
    FermeDocument(doc);
  }
  // The staves laid out again in the view.
  virtual void Place() {
    RecalculeDocument(doc);
    PlacePorteesVueDefilee(doc);
  }
  PorteeHandle S(int i) { return (*score)->staves[i]; }
};
