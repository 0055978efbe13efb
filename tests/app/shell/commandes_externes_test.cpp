// Outside programs: exit codes, cancelling the encoder, the progress counter and the
// arguments reaching the program word for word.
#include "app/shell/CommandesExternes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/FakePrograms.h"
#include "support/TempFolder.h"

namespace commandes_externes_test {

// A file that can't be opened gives an empty string, so a missing file shows up as a failed
// comparison.
std::string Lit(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int32_t gPidVu = 0;
// The name is looked up in capitals here and in small letters elsewhere, so the search has to
// ignore case. Returning false is what cancels the run.
bool AnnuleEtNotePid(int16_t) {
  gPidVu = CherchePidProcessus("FFMPEG");
  return false;
}

TEST(CommandesExternes, TheEncoderExitCodeComesBackAndItsErrorsGoToTheErrorFile) {
  testsupport::FakePrograms bin;
  testsupport::TempFolder dir;
  bin.Add(kNomEncodeur, "echo \"failed $1\" >&2\nexit 1\n");
  const std::string err = dir.File("encoder.err");
  EXPECT_EQ(LanceCommandeSurveillee("-i in.wav", err.c_str(), nullptr), 1);
  EXPECT_EQ(Lit(err), "failed -i\n");
  EXPECT_EQ(LanceCommandeSurveillee("", "", [](int16_t) { return true; }), 1);
  bin.Add(kNomEncodeur, "exit 0\n");
  EXPECT_EQ(LanceCommandeSurveillee(nullptr, "", nullptr), 0);
  EXPECT_EQ(CherchePidProcessus("ffmpeg"), 0);
}

TEST(CommandesExternes, ACancelStopsAndReapsOnlyTheEncoder) {
  testsupport::FakePrograms bin;
  // With exec, sleep takes over the shell's own pid, so stopping that pid leaves no sleep behind.
  bin.Add(kNomEncodeur, "exec sleep 30\n");
  gPidVu = 0;
  const auto debut = std::chrono::steady_clock::now();
  EXPECT_EQ(LanceCommandeSurveillee("", "", AnnuleEtNotePid), -2);
  // Well under the 30 seconds of the sleep: passing means the child was stopped, not waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(10));
  ASSERT_GT(gPidVu, 0);
  errno = 0;
  EXPECT_EQ(waitpid(gPidVu, nullptr, WNOHANG), -1);  // already reaped
  EXPECT_EQ(errno, ECHILD);
  // Signal 0 only asks whether the pid exists; an unreaped child would still answer 0.
  EXPECT_EQ(kill(gPidVu, 0), -1);
  EXPECT_EQ(CherchePidProcessus("ffmpeg"), 0);
}

// Recording stand-ins: a child that runs until the callback has been called `appels`
// times, and a clock three ticks further at every look.
struct Simulation {
  int appels = 0, limite = 0, arrets = 0;
  uint32_t ticks = 0;
  std::vector<int16_t> vus;
};
Simulation gSim;

const ProcessusCommandes kSimules = {
    [](const char* const*, const char*) -> int32_t { return 4242; },
    [](int32_t, bool, int* code) {
      if (gSim.appels < gSim.limite) return 0;
      *code = 0;
      return 1;
    },
    [](int32_t) {
      gSim.arrets++;
      return true;
    },
    [] { return gSim.ticks += 3; },
    [] {}};

struct ProcessusSimules {
  ProcessusSimules() {
    gSim = Simulation{};
    SetProcessusCommandes(&kSimules);
  }
  ~ProcessusSimules() { SetProcessusCommandes(nullptr); }
};

TEST(CommandesExternes, TheProgressCounterRunsToAHundredAndWraps) {
  ProcessusSimules sim;
  // Values 0 to 100 take 101 calls; the other three wrap to 0, 1 and 2, at indexes 101 to 103.
  gSim.limite = 104;
  EXPECT_EQ(LanceCommandeSurveillee("", "", [](int16_t i) {
              gSim.vus.push_back(i);
              gSim.appels++;
              return true;
            }),
            0);
  ASSERT_EQ(gSim.vus.size(), 104u);
  for (int i = 0; i <= 100; i++) EXPECT_EQ(gSim.vus[static_cast<size_t>(i)], i);
  EXPECT_EQ(gSim.vus[101], 0);
  EXPECT_EQ(gSim.vus[102], 1);
  EXPECT_EQ(gSim.arrets, 0);
}

TEST(CommandesExternes, WithNoEncoderRunningNothingIsStopped) {
  ProcessusSimules sim;
  EXPECT_EQ(CherchePidProcessus("ffmpeg"), 0);
  // To the system's kill, 0 and -1 mean a whole group of processes, and the last pid is the test
  // itself, so each must be refused before any signal is sent.
  for (int32_t pid : {0, -1, 4242, static_cast<int32_t>(getpid())}) EXPECT_FALSE(TueProcessus(pid));
  // Once a run has ended its pid is no longer the encoder's.
  EXPECT_EQ(LanceCommandeSurveillee("", "", nullptr), 0);
  EXPECT_FALSE(TueProcessus(4242));
  EXPECT_EQ(gSim.arrets, 0);
}

TEST(CommandesExternes, PathsAndQuotedWordsArriveAsOneArgumentEach) {
  testsupport::TempFolder dir;
  const std::string odd = dir.MakeFolder("a \"b $c");
  const std::string record = dir.File("record.txt");
  const std::string programme = odd + "/rec $x \"y\"";
  // The script puts each argument in brackets and appends one line per run, so word boundaries
  // show in the record. The run without arguments adds an empty line.
  std::ofstream(programme) << "#!/bin/sh\nl=''\nfor a in \"$@\"; do l=\"$l[$a]\"; done\n"
                           << "printf '%s\\n' \"$l\" >> '" << record << "'\necho e >&2\n";
  chmod(programme.c_str(), 0755);
  const std::string err = odd + "/err $HOME \".txt";
  EXPECT_EQ(LanceCommande(programme.c_str(), "\"x y\" '$HOME' z\\ w a;b |c `id` >out", err.c_str()), 0);
  EXPECT_EQ(LanceCommande(programme.c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(Lit(record), "[x y][$HOME][z w][a;b][|c][`id`][>out]\n\n");
  // One line only: the second run was given no error file.
  EXPECT_EQ(Lit(err), "e\n");
  EXPECT_EQ(LanceCommande((odd + "/missing").c_str(), "", ""), -1);
}

// A backslash stays as it is between single quotes, but escapes a quote between double quotes or
// outside quotes. An empty quoted pair still counts as a word.
TEST(CommandesExternes, ArgumentTextSplitting) {
  struct Cas {
    const char* texte;
    std::vector<std::string> mots;
  } cas[] = {
      {"", {}},
      {"  a   b ", {"a", "b"}},
      {"\"\" x", {"", "x"}},
      {"'a\"b' \"c'd\" e\\\"f", {"a\"b", "c'd", "e\"f"}},
      {"'a\\b' \"a\\\"b\"", {"a\\b", "a\"b"}},
      {"-i \"my song.wav\" -y", {"-i", "my song.wav", "-y"}},
  };
  for (const Cas& c : cas) {
    char buffer[256];
    const char* mots[16];
    ASSERT_EQ(DecoupeArguments(c.texte, buffer, sizeof buffer, mots, 16), static_cast<int>(c.mots.size()))
        << c.texte;
    for (size_t i = 0; i < c.mots.size(); i++) EXPECT_EQ(mots[i], c.mots[i]) << c.texte;
    EXPECT_EQ(mots[c.mots.size()], nullptr);
  }
  char petit[4];
  const char* mots[3];
  EXPECT_EQ(DecoupeArguments("abcdef", petit, sizeof petit, mots, 3), -1);
  // Three words need six bytes with their terminators and four slots with the closing null, so
  // both limits are exceeded.
  EXPECT_EQ(DecoupeArguments("a b c", petit, sizeof petit, mots, 3), -1);
}

}  // namespace commandes_externes_test
