/*
 * Turns an argument text into a word vector, starts the program through a replaceable table of
 * process calls, and reduces the outcome to one result code. Both launch functions split the text,
 * print the command and start it; one then blocks until the end, while the other can poll and
 * report to a callback. The encoder's pid is kept in shared state just for the length of that
 * second wait, so the lookup and stop functions find something only while it runs, for instance
 * from the callback.
 */
#include "app/shell/CommandesExternes.h"

#include <cstdio>
#include <cstring>

#include <strings.h>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/files/IxelPrograms.h"

const char* const kNomEncodeur = "ffmpeg";

namespace {

constexpr int kTailleMots = 8192;

void PauseCourte() { MicroSleep(10); }

constexpr ProcessusCommandes kProcessusReels = {StartWatchedProgram, WaitWatchedProgram,
                                                StopWatchedProgram, TickCount, PauseCourte};

struct EtatCommandes {
  ProcessusCommandes calls = kProcessusReels;
  int32_t pidEncodeur = 0;  // the encoder while LanceCommandeSurveillee waits for it
};
EtatCommandes gCommandes;

void OublieCommandes() { gCommandes = EtatCommandes{}; }
// The constant exists for its initialiser, which registers the reset during static initialisation.
const bool kCommandesReset = RegisterStateReset(StateLayer::kUpper, OublieCommandes);

void AfficheCommande(const char* const* argv, const char* fichierErreur) {
  for (int i = 0; argv[i]; i++) std::printf(i ? " '%s'" : "'%s'", argv[i]);
  if (fichierErreur && fichierErreur[0]) std::printf(" 2>'%s'", fichierErreur);
  std::printf("\n");
}

// The program and the words of the argument text as one vector; false when they do not fit.
bool PrepareArgv(const char* programme, const char* arguments, char* buffer, const char** argv) {
  // The vector points at programme and into buffer, so both must outlive its use; the callers keep
  // buffer on their own stack until the command ends.
  argv[0] = programme;
  if (arguments == nullptr || arguments[0] == 0) {
    argv[1] = nullptr;
    return true;
  }
  // One slot is taken by the program name, so the splitter is given one less; its closing null
  // still falls inside the callers' array.
  return DecoupeArguments(arguments, buffer, kTailleMots, argv + 1, kMaxMotsCommande - 1) >= 0;
}

bool ContientSansCasse(const char* texte, const char* mot) {
  const size_t n = std::strlen(mot);
  for (const char* p = texte; *p; p++)
    if (strncasecmp(p, mot, n) == 0) return true;
  // Reached with an empty texte too, where an empty mot still counts as found.
  return n == 0;
}

}  // namespace

// Quotes may open and close inside a word: a"b c"d gives the single word ab cd, and '' gives an
// empty word. A quote left open runs to the end of the text without an error.
int DecoupeArguments(const char* texte, char* buffer, int size, const char** mots, int max) {
  int n = 0, pos = 0;
  const char* p = texte ? texte : "";
  for (;;) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
    if (*p == 0) break;
    if (n >= max - 1) return -1;
    mots[n++] = buffer + pos;
    char quote = 0;
    for (; *p && (quote || (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')); p++) {
      char c = *p;
      if (quote == 0 && (c == '"' || c == '\'')) {
        quote = c;
        continue;
      }
      // Here c is never 0, so this matches only while a quote is open; the other kind of quote is
      // kept as text.
      if (c == quote) {
        quote = 0;
        continue;
      }
      // Inside single quotes, or as the last character, a backslash stays literal.
      if (c == '\\' && quote != '\'' && p[1]) c = *++p;
      if (pos >= size - 1) return -1;
      buffer[pos++] = c;
    }
    // Needed for an empty word after a full buffer: with size 4, abc fills it with its terminator,
    // and a following '' has no byte left.
    if (pos >= size) return -1;
    buffer[pos++] = 0;
  }
  mots[n] = nullptr;
  return n;
}

void SetProcessusCommandes(const ProcessusCommandes* calls) {
  gCommandes.calls = calls ? *calls : kProcessusReels;
}

int32_t LanceCommande(const char* programme, const char* arguments, const char* fichierErreur) {
  if (programme == nullptr || programme[0] == 0) return -1;
  char buffer[kTailleMots];
  const char* argv[kMaxMotsCommande + 1];
  if (!PrepareArgv(programme, arguments, buffer, argv)) return -1;
  AfficheCommande(argv, fichierErreur);
  int code = -1;
  const int32_t pid = gCommandes.calls.lance(argv, fichierErreur);
  if (pid <= 0 || gCommandes.calls.attend(pid, true, &code) != 1) code = -1;
  std::printf("result=%d\n", code);
  return code;
}

// The status comes from waitpid and a cancel stops the child by its pid (departs from a
// completion file written by the shell and a kill by name, which could stop other users'
// programs and, read empty, reported success).
int16_t LanceCommandeSurveillee(const char* arguments, const char* fichierErreur,
                                RappelCommande rappel) {
  char buffer[kTailleMots];
  const char* argv[kMaxMotsCommande + 1];
  if (!PrepareArgv(kNomEncodeur, arguments, buffer, argv)) return -1;
  AfficheCommande(argv, fichierErreur);
  const ProcessusCommandes& calls = gCommandes.calls;
  const int32_t pid = calls.lance(argv, fichierErreur);
  if (pid <= 0) return -1;
  gCommandes.pidEncodeur = pid;
  int code = -1;
  int16_t compteur = 0;
  uint32_t dernier = 0;
  for (;;) {
    // Without a callback the wait must block until the end, because rappel is called below with no
    // null test.
    const int etat = calls.attend(pid, rappel == nullptr, &code);
    if (etat != 0) {
      if (etat < 0) code = -1;
      break;
    }
    const uint32_t maintenant = calls.ticks();
    // The unsigned difference stays right when the tick counter wraps.
    if (maintenant - dernier > 2) {
      if (!rappel(compteur)) {
        calls.arrete(pid);
        code = -2;
        break;
      }
      compteur = static_cast<int16_t>(compteur + 1 > 100 ? 0 : compteur + 1);
      dernier = maintenant;
    }
    calls.pause();
  }
  // Cleared on every way out of the loop, so a finished pid can no longer be found or stopped.
  gCommandes.pidEncodeur = 0;
  return static_cast<int16_t>(code);
}

int32_t CherchePidProcessus(const char* nom) {
  if (gCommandes.pidEncodeur <= 0 || nom == nullptr) return 0;
  // The name searched is the encoder's, so FFM matches but a longer text such as ffmpeg2 gives 0.
  return ContientSansCasse(kNomEncodeur, nom) ? gCommandes.pidEncodeur : 0;
}

bool TueProcessus(int32_t pid) {
  if (pid <= 0 || pid != gCommandes.pidEncodeur) return false;
  return gCommandes.calls.arrete(pid);
}
