// The loopback servers of the tests written in python: a throwaway certificate for 127.0.0.1
// made with openssl, the script started in a folder (its port read from FOLDER/port) and
// stopped through FOLDER/stop.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace testsupport {

// cert.pem and key.pem in the folder; false (and a failure) when openssl fails. The pair is
// made once in a test process (a key costs a tenth of a second or more) and copied.
inline bool CertificatBouclage(const TempFolder& dossier) {
  static TempFolder modele;
  static bool fait = false;
  const std::string cert = modele.File("cert.pem"), key = modele.File("key.pem");
  if (!fait) {
    if (RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days",
                    "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                   modele.File("openssl.out"), modele.File("openssl.err")) != 0) {
      ADD_FAILURE() << "openssl: " << ReadFileText(modele.File("openssl.err"));
      return false;
    }
    fait = true;
  }
  const Bytes c = ReadFile(cert), k = ReadFile(key);
  if (!c.empty() && !k.empty() && WriteFile(dossier.File("cert.pem"), c.data(), c.size()) &&
      WriteFile(dossier.File("key.pem"), k.data(), k.size()))
    return true;
  ADD_FAILURE() << "the certificate could not be copied into " << dossier.path;
  return false;
}

// python3 with the arguments, ended with the test; the port it listens on, or 0 (*pid -1 when
// it ended first). A loaded machine starts the interpreter slowly: up to 60 s.
inline int LanceServeurPython(const std::vector<std::string>& args, const TempFolder& dossier, pid_t* pid) {
  fflush(nullptr);
  const pid_t parent = getpid();
  *pid = fork();
  if (*pid == 0) {
    MeurtAvecLeParent(parent);
    std::vector<char*> argv;
    static char python[] = "python3";
    argv.push_back(python);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp("python3", argv.data());
    _exit(127);
  }
  int port = 0;
  for (int i = 0; i < 2400 && port == 0; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    port = std::atoi(ReadFileText(dossier.File("port")).c_str());
    int status = 0;
    if (port == 0 && waitpid(*pid, &status, WNOHANG) == *pid) {
      *pid = -1;
      break;
    }
  }
  return port;
}

inline void ArreteServeurPython(pid_t pid, const TempFolder& dossier) {
  if (pid <= 0) return;
  WriteFileText(dossier.File("stop"), "");
  int status = 0;
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
}

}  // namespace testsupport
