#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "app/shell/Shell.h"
#include "engine/files/FichiersApplication.h"
#include "toolkit/core/IxelEnvironment.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/errors/IxelErrors.h"

namespace {
constexpr int16_t kAlerteErreurInterne = 138;
}  // namespace

// The journal also copies its lines to standard error.
void ShowCollapse(const char* message) { EcritJournal("Collapse : '%s'", message ? message : ""); }

// Least form: formats, writes "Collapse : '%s'" to the journal (which copies it to standard error)
//   and returns; the modal alert (`AlerteStandard` with list 2005, or dialog 128 before the
//   interface language is known), the silent-load return and the nested-report guard
//   (`AlerteEnCours`, `DialogueAlerteCourant`) are missing.
void Collapse(const char* format, ...) {
  char message[kReportMessageSize];
  va_list args;
  va_start(args, format);
  FormatReportMessage(message, sizeof message, format, args);
  va_end(args);
  ShowCollapse(message);
}

// Least form: alert 138 is shown with `StopAlert`, not as `AlerteRessource` does (a least form
//   answering 2), and the pending update events are not served afterwards.
void BigBadError(const char* source, int32_t code) {
  char message[300];
  std::snprintf(message, sizeof message, "Fichier '%s' : erreur %d", source ? source : "?",
                static_cast<int>(static_cast<int16_t>(code)));
  EcritJournal("BigBadError '%s'", message);
  // Tests route boxes to standard error: the line is the whole report then.
  const char* versStderr = GetEnvironmentValue("IXEL_BOXES_TO_STDERR");
  if (versStderr != nullptr && versStderr[0] != 0) return;
  ParamText(message, nullptr, nullptr, nullptr);
  StopAlert(kAlerteErreurInterne, nullptr);
}

namespace {
bool gKiosque = false;
}

// Least form: a stored switch, off; the single-document mode settings are not read at start.
bool IsKioskModeOn() { return gKiosque; }
// Least form: a stored switch, off; the single-document mode settings are not read at start.
void SetKioskMode(bool on) { gKiosque = on; }
