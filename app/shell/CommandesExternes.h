// Outside programs: a command run in the foreground, the encoder run in the background
// while the interface waits for it, and the encoder's process looked up and stopped.
// Every program gets its arguments as an argument vector; no shell reads them.
#pragma once

#include <cstdint>

// The argument text is split into words at blanks; double and single quotes group
// blanks into a word and a backslash takes the next character as it is. Nothing else
// in it ($, `, ;, |, >) has a meaning.
constexpr int kMaxMotsCommande = 256;

// Called with the progress counter (0 to 100, then 0 again) about every 3 ticks; false
// cancels the command.
typedef bool (*RappelCommande)(int16_t compteur);

// Runs the program with the argument text (or none), standard error into errorPath when
// it is given and not empty; the program's exit code, -1 when it could not start.
int32_t LanceCommande(const char* programme, const char* arguments, const char* fichierErreur);
// Runs the encoder with the argument text, standard error into errorPath when not empty,
// and waits for it, calling the callback when one is given; the encoder's exit code,
// -2 when the callback cancelled (the encoder is then stopped and reaped), -1 when it
// could not start.
int16_t LanceCommandeSurveillee(const char* arguments, const char* fichierErreur,
                                RappelCommande rappel);
// The pid of the encoder this program is running when its name contains nom (letter case
// ignored); 0 otherwise. No other process is looked at.
int32_t CherchePidProcessus(const char* nom);
// Stops the encoder this program is running when pid is its pid; false for any other pid.
bool TueProcessus(int32_t pid);

// Splits the argument text into at most max - 1 words written into buffer (size bytes),
// pointed to by words and followed by a null; the number of words, -1 when they do not fit.
int DecoupeArguments(const char* texte, char* buffer, int size, const char** mots, int max);

// The process calls under the commands (tests put recording stand-ins in place).
struct ProcessusCommandes {
  int32_t (*lance)(const char* const* argv, const char* fichierErreur);  // pid or -1
  int (*attend)(int32_t pid, bool bloque, int* code);  // 1 ended, 0 running, -1 error
  bool (*arrete)(int32_t pid);                          // stops and reaps
  uint32_t (*ticks)();
  void (*pause)();  // between two looks at a running command
};
// Null puts the real calls back.
void SetProcessusCommandes(const ProcessusCommandes* calls);
// The name the encoder is started by ("ffmpeg", searched in PATH).
extern const char* const kNomEncodeur;
