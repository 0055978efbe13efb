// The loopback user-space peer for one test: a throwaway certificate made with openssl, the
// python peer of tests/support/pair_drel.py with the body-format tool of the build, and the
// "UserSpace" and "Support" settings pointed at it (put back on destruction).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace testsupport {

struct PairDrel {
  TempFolder dossier;
  pid_t pid = -1;
  int port = 0;

  PairDrel() {
    const std::string cert = dossier.File("cert.pem"), key = dossier.File("key.pem");
    if (RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                   dossier.File("openssl.out"), dossier.File("openssl.err")) != 0) {
      ADD_FAILURE() << "openssl: " << ReadFileText(dossier.File("openssl.err"));
      return;
    }
    const std::string script = SourceDir() + "/tests/support/pair_drel.py";
    const std::string outil = BinaryDir() + "/tests/drel_brouilleur";
    fflush(nullptr);
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
      MeurtAvecLeParent(parent);
      execlp("python3", "python3", script.c_str(), dossier.path.c_str(), outil.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // A loaded machine starts the interpreter slowly: up to 60 s, unless the peer ended.
    for (int i = 0; i < 2400 && port == 0; i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      port = std::atoi(ReadFileText(dossier.File("port")).c_str());
      int status = 0;
      if (port == 0 && waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        break;
      }
    }
    EXPECT_NE(port, 0) << "the user-space peer did not start";
    InitPrefFilePath();
    SetPrefString("UserSpace", "Server", Hote().c_str());
    SetPrefString("UserSpace", "Domain", "espace.test");
    SetPrefString("Support", "CAFile", cert.c_str());
  }
  ~PairDrel() {
    SetPrefString("UserSpace", "Server", "");
    SetPrefString("UserSpace", "Domain", "");
    SetPrefString("Support", "CAFile", "");
    if (pid > 0) {
      WriteFileText(dossier.File("stop"), "");
      int status = 0;
      for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
    }
  }
  std::string Hote() const { return "https://127.0.0.1:" + std::to_string(port); }
  // The accounts: a JSON object {"name": {"password": ..., "spaceMaxSize": MB}}.
  void Comptes(const std::string& json) { WriteFileText(dossier.File("accounts.json"), json); }
  // Answers used once each: a JSON list of {"action", "reply"} or {"action", "raw"}.
  void Script(const std::string& json) { WriteFileText(dossier.File("script.json"), json); }
  // One JSON line per decoded request, in order.
  std::vector<std::string> Requetes() const {
    std::vector<std::string> out;
    std::istringstream in(ReadFileText(dossier.File("requests.jsonl")));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // The space's state as the peer keeps it (JSON).
  std::string Espace(const std::string& user) const { return ReadFileText(dossier.File("space/" + user + ".json")); }
  std::string Fichier(const std::string& relative) const { return dossier.File(relative); }
};

}  // namespace testsupport
