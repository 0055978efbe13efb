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
#include "support/ServeurPython.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "online/userspace/ComptesDrel.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace testsupport {

struct PairDrel {
  TempFolder dossier;
  pid_t pid = -1;
  int port = 0;

  PairDrel() {
    if (!CertificatBouclage(dossier)) return;
    const std::string cert = dossier.File("cert.pem");
    port = LanceServeurPython({SourceDir() + "/tests/support/pair_drel.py", dossier.path, BinaryDir() + "/tests/drel_brouilleur"},
                              dossier, &pid);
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
    ArreteServeurPython(pid, dossier);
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
  // How many decoded requests had that action, and the last of them ("" when none).
  int Demandes(const std::string& action) const {
    int n = 0;
    for (const std::string& r : Requetes()) n += r.find("\"action\": \"" + action + "\"") != std::string::npos;
    return n;
  }
  std::string Derniere(const std::string& action) const {
    std::string last;
    for (const std::string& r : Requetes())
      if (r.find("\"action\": \"" + action + "\"") != std::string::npos) last = r;
    return last;
  }
  // The space's state as the peer keeps it (JSON).
  std::string Espace(const std::string& user) const { return ReadFileText(dossier.File("space/" + user + ".json")); }
  std::string Fichier(const std::string& relative) const { return dossier.File(relative); }
};

// Keys typed into the open password dialog through its filter; the characters the events
// carry afterwards.
inline std::string TapeMotDePasse(const std::string& keys) {
  std::string vus;
  for (unsigned char c : keys) {
    EventRecord e{};
    e.what = keyDown;
    e.message = c;
    FiltreTouchesMotDePasse(nullptr, &e);
    vus += static_cast<char>(e.message & 0xFF);
  }
  return vus;
}

}  // namespace testsupport
