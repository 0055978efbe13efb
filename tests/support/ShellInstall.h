// The shell on a fake installation whose documents folder start-up has located (home/Documents
// of the test's own home), with the application's messages, the shell's hooks and the dialogs
// answered with their first item; the score windows left open are closed afterwards.
#pragma once

#include <gtest/gtest.h>
#include "engine/CablageMoteur.h"

#include <vector>

#include "app/shell/FenetresDocuments.h"
#include "app/shell/Shell.h"
#include "engine/editing/Fenetres.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "tests/engine/paths/FolderFixture.h"
#include "toolkit/windows/IxelWindows.h"

namespace testsupport {

// The documents of the score windows, front to back.
inline std::vector<DocumentPartition*> ScoreWindows() {
  std::vector<DocumentPartition*> docs;
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
    if (DocumentPartition* d = GetDocumentOfWindow(w)) docs.push_back(d);
  return docs;
}

inline int16_t AnswerFirstItem(DialogPtr, void*) { return 1; }

class ShellInstall : public dialogtest::FakeInstall {
 protected:
  RessourcesApplication res;
  void SetUp() override {
    FakeInstall::SetUp();
    dir.MakeFolder("home/Documents");
    ASSERT_EQ(Start(), kDossiersOK);
    ASSERT_GT(res.ref, 0);
    InstalleHooksMoteur();
    InstallShellHooks();
    ResetFenetresDocuments();
    SetDialogScript(AnswerFirstItem, nullptr);
  }
  void TearDown() override {
    CloseScoreWindows();
    ResetFenetresDocuments();
    SetDialogScript(nullptr, nullptr);
    FakeInstall::TearDown();
  }
  static void CloseScoreWindows() {
    for (DocumentPartition* d : ScoreWindows()) FermeDocument(d);
  }
};

}  // namespace testsupport
