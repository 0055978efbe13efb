// A program a test starts ends with the test process, however that process ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "support/Attente.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace {

// Gone, or a zombie no one has reaped yet.
bool Fini(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidTexte, nom, etat;
  if (!(stat >> pidTexte >> nom >> etat)) return true;
  return etat == "Z" || etat == "X";
}

TEST(ProgrammesEnfants, AProgramEndsWithTheTestProcessThatStartedIt) {
  testsupport::TempFolder dossier;
  for (int signal : {0, SIGKILL, SIGSEGV}) {
    SCOPED_TRACE(signal);
    int tube[2];
    ASSERT_EQ(pipe(tube), 0);
    // The test process: it starts a long program, says its pid, then ends (or dies).
    const pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
      close(tube[0]);
      const pid_t p = testsupport::SpawnProgram({"/bin/sleep", "300"}, {}, dossier.File("out"), dossier.File("err"));
      if (write(tube[1], &p, sizeof p) != sizeof p) _exit(2);
      if (signal != 0) {
        struct sigaction defaut {};
        defaut.sa_handler = SIG_DFL;
        sigaction(signal, &defaut, nullptr);
        raise(signal);
      }
      _exit(0);
    }
    close(tube[1]);
    pid_t programme = -1;
    ASSERT_EQ(read(tube[0], &programme, sizeof programme), static_cast<ssize_t>(sizeof programme));
    close(tube[0]);
    ASSERT_GT(programme, 0);
    waitpid(test, nullptr, 0);
    EXPECT_TRUE(testsupport::AttendQue([&] { return Fini(programme); }, 10000)) << programme;
    if (!Fini(programme)) kill(programme, SIGKILL);
  }
}

}  // namespace

namespace {

// With a limit, a program that ends in time gives its status, and one that runs past the
// limit is stopped there and counts as not exited.
TEST(ProgrammesEnfants, AProgramRunWithALimitIsStoppedThere) {
  EXPECT_EQ(testsupport::RunProgram({"sh", "-c", "exit 3"}, "", "", 10000), 3);
  const auto debut = std::chrono::steady_clock::now();
  EXPECT_EQ(testsupport::RunProgram({"/bin/sleep", "60"}, "", "", 200), -1);
  EXPECT_LT(testsupport::MsDepuis(debut), 30000);
}

}  // namespace
