// A loopback HTTPS server for one test: a throwaway certificate made with openssl, the
// python server of tests/support/serveur_https.py, and the "Support" settings pointed at it
// and the search host (put back on destruction). Requests are read back by number from 1;
// answers are scripted (tests/support/serveur_https.py tells how) and files served from www/.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/FilesAndPrograms.h"
#include "support/ServeurPython.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace testsupport {

struct ServeurHttps {
  TempFolder dossier;
  pid_t pid = -1;
  int port = 0;

  ServeurHttps() {
    if (!CertificatBouclage(dossier)) return;
    const std::string cert = dossier.File("cert.pem");
    port = LanceServeurPython({SourceDir() + "/tests/support/serveur_https.py", dossier.path}, dossier, &pid);
    EXPECT_NE(port, 0) << "the test server did not start";
    InitPrefFilePath();
    SetPrefString("Support", "Server", Adresse().c_str());
    SetPrefString("Support", "CAFile", cert.c_str());
    SetPrefString("Support", "SearchServer", Hote().c_str());
    MakeFolderPath(dossier.File("www").c_str());
  }
  ~ServeurHttps() {
    SetPrefString("Support", "Server", "");
    SetPrefString("Support", "CAFile", "");
    SetPrefString("Support", "SearchServer", "");
    ArreteServeurPython(pid, dossier);
  }
  std::string Adresse() const { return Hote() + "/"; }
  std::string Hote() const { return "https://127.0.0.1:" + std::to_string(port); }
  std::string Certificat() const { return dossier.File("cert.pem"); }
  // The scripted answers: a JSON list of entries (see serveur_https.py).
  void Script(const std::string& json) { WriteFileText(dossier.File("answers.json"), json); }
  // A file served to GET requests of its name.
  void Fichier(const std::string& name, const std::string& bytes) {
    const std::string path = dossier.File("www/" + name);
    MakeFolderPath(path.substr(0, path.rfind('/')).c_str());
    WriteFileText(path, bytes);
  }
  std::string Methode(int n) const { return ReadFileText(dossier.File("req" + std::to_string(n) + ".method")); }
  std::string Entetes(int n) const { return ReadFileText(dossier.File("req" + std::to_string(n) + ".headers")); }
  // One line "METHOD path" per request, in order.
  std::string Journal() const { return ReadFileText(dossier.File("log")); }
  // The answer of request n, or of every request when n is 0.
  void Reponse(const std::string& text, int n = 0) {
    WriteFileText(dossier.File(n ? "reply" + std::to_string(n) : "reply"), text);
  }
  std::string Chemin(int n) const { return ReadFileText(dossier.File("req" + std::to_string(n) + ".path")); }
  std::string Corps(int n) const { return ReadFileText(dossier.File("req" + std::to_string(n) + ".body")); }
  bool Recue(int n) const { return FileExists(dossier.File("req" + std::to_string(n) + ".path")); }

 private:
  static bool FileExists(const std::string& p) { return access(p.c_str(), F_OK) == 0; }
};

}  // namespace testsupport
