// Calls from the score-file layer into the application shell, through a table the shell
// installs at start-up. Each member left null keeps its default.
#pragma once

#include <cstdint>

struct RappelsFichiers {
  // A warning for the user. Default: the text on stderr.
  void (*avertissement)(const char* text);
  // The single-document mode, where no warning is shown. Default: off.
  bool (*modeKiosque)();
  // A question to confirm. Default: no, so nothing is done without an answer.
  bool (*confirmeTexte)(const char* text);
  // Alert, warning or message `number` of the message list, with its argument text (or
  // null). Default: the number and text on stderr.
  void (*alerte)(int16_t number, const char* text);
  // Question `number` with its argument text: true for yes. Default: no.
  bool (*question)(int16_t number, const char* text);
};

// Installs the table (null members take the default).
void InstalleRappelsFichiers(const RappelsFichiers& rappels);
// The installed table, every member set.
const RappelsFichiers& Rappels();
