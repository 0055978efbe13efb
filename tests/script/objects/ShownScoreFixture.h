// A shown score window with the English shell and a script state, for the script object
// tests that run real script text on it; the hooks the shell installs go with the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/FenetresDocuments.h"
#include "engine/files/EcritureNative.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/stream/FluxMemoire.h"
#include "support/CouchesHooks.h"
#include "support/DocumentsShell.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptRun.h"
#include "support/TempFolder.h"

class ShownScoreFixture : public ::testing::Test {
 protected:
  testsupport::TablesHooksSauvees hooks;
  RessourcesApplication res;
  std::vector<DocumentPartition*> docs;
  DocumentPartition* d = nullptr;
  ScriptState* state = nullptr;
  testsupport::TempFolder dir;

  void SetUp() override {
    ASSERT_GT(testsupport::InstalleShellAnglais(), 0);
    d = testsupport::NouveauDocumentMontre(docs);
    ASSERT_NE(d, nullptr);
    state = NewScriptState(true, false);
    ASSERT_NE(state, nullptr);
  }
  void TearDown() override {
    if (state != nullptr) CloseScriptState(state);
    state = nullptr;
    for (DocumentPartition* x : docs) FermeDocument(x);
    docs.clear();
  }
  PartitionHandle Score() const { return d->currentScore; }
  PorteeHandle StaffAt(int i) const { return (*d->currentScore)->staves[i]; }
  // The results of a script (prefix put first), the script expected to run.
  std::vector<std::string> Values(const std::string& text) {
    const ScriptRunResult r = RunTestScript(prefix + text, state);
    EXPECT_EQ(r.code, 0) << text << "\n" << r.error;
    return r.values;
  }
  // The error report of a script expected to fail.
  std::string Error(const std::string& text) {
    const ScriptRunResult r = RunTestScript(prefix + text, state);
    EXPECT_NE(r.code, 0) << text;
    return r.error;
  }
  // The document written natively to a file of the test's folder; its path.
  std::string Save(const char* name = "saved.vor") {
    const std::string path = dir.path + "/" + name;
    EXPECT_TRUE(OuvreFichier(path.c_str(), "wb"));
    EXPECT_TRUE(WriteNativeScore(d, false, 0, 0, false, false));
    CloseFile();
    return path;
  }
  std::string prefix = "local s = FrontScore() ";
};
