// The document the MusicXML import and export tests work on: made in SetUp with the readers
// installed and a preferred temporary folder, freed in TearDown.
#pragma once

#include <gtest/gtest.h>

#include "engine/layout/Vues.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/utils/FichiersTemporaires.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace musicxmltest {

class DocumentXml : public ::testing::Test {
 protected:
  testsupport::TempFolder dir, temp;
  DocumentPartition* doc = nullptr;
  void SetUp() override {
    SetDossierTemporairePrefere(temp.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    InstalleLecteursMusicXML();
    doc = NewDoc();
  }
  void TearDown() override {
    FreeDoc(doc);
    LibereFichiersTemporaires();
    SetDossierTemporairePrefere("");
  }
  static DocumentPartition* NewDoc() {
    DocumentPartition* d = NouvelEnregistrementDocument();
    NouvellePartition(d);
    return d;
  }
  static void FreeDoc(DocumentPartition* d) {
    if (d == nullptr) return;
    while (d->scoreCount > 0) SupprimePartitionDuDocument(d, d->scores[0]);
    LibereChampsFichierDocument(&d->fichier);
    LibereVuesDocument(d);
    IxelDisposePtr(reinterpret_cast<Ptr>(d));
  }
};

}  // namespace musicxmltest
