/*
 * Fills one process-wide identity record and passes it on to the toolkit and the platform layer.
 * InitIdentiteApplication has to run first: it writes the names, title and options and sets the
 * toolkit's hooks. InstallApplicationIdentity then fills a PlatformIdentity from the record as it
 * stands, so a change made through GetApplicationIdentity has to come before that call to be part
 * of it.
 */
#include "app/shell/ApplicationIdentity.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/shell/Evenements.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/core/IxelIdentity.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelStandardAlert.h"
#include "toolkit/prefs/ApplicationName.h"

namespace {

constexpr char kNomProduit[] = "Tessaro";
constexpr int kLongueurNom = 254;

ApplicationIdentity gIdentity = {};
// As before InitIdentiteApplication.
void ResetIdentiteApplication() { gIdentity = ApplicationIdentity{}; }
// Static initialisation registers the reset; the constant exists only to make that call run.
[[maybe_unused]] const bool kIdentiteApplicationReset = RegisterStateReset(StateLayer::kUpper, ResetIdentiteApplication);

// Lower case, words joined by '-'.
void NomDossier(const char* name, char* out, size_t size) {
  size_t n = 0;
  bool blank = false;
  for (const char* p = name; *p && n + 1 < size; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (std::isspace(c)) {
      // A gap is only noted here and written before the next visible character, so blanks at
      // either end leave no dash: " My  App " gives "my-app".
      blank = n > 0;
      continue;
    }
    // Needs room for the dash, the next character and the final zero.
    if (blank && n + 2 < size) out[n++] = '-';
    blank = false;
    out[n++] = static_cast<char>(std::tolower(c));
  }
  out[n] = 0;
}

}  // namespace

ApplicationIdentity* GetApplicationIdentity() { return &gIdentity; }

const char* NomProduit(ApplicationIdentity* record) {
  if (record) std::snprintf(record->name, kLongueurNom + 1, "%s", kNomProduit);
  return kNomProduit;
}

void InitIdentiteApplication() {
  // Clears the whole record, so a version or option stored earlier is lost.
  gIdentity = ApplicationIdentity{};
  NomProduit(&gIdentity);
  NomDossier(gIdentity.name, gIdentity.folderName, kLongueurNom + 1);
  char titre[sizeof gIdentity.windowTitle + 16];
  std::snprintf(titre, sizeof titre, "%s - 64 bit", gIdentity.name);
  // Cuts a longer title to 254 bytes; titre itself has room for the name and the suffix.
  std::snprintf(gIdentity.windowTitle, kLongueurNom + 1, "%.254s", titre);
  gIdentity.singleInstance = 1;
  gIdentity.reportMissingResources = 1;
  gIdentity.interfaceOption = 1;
  gIdentity.translateDropPositions = 1;
  gIdentity.openDroppedFiles = 1;
  gIdentity.mainWindowState = 1;
  gIdentity.toolkitDrawsNoMenuTitles = 0;
  SetApplicationName(gIdentity.name);
  SetAppIconName(gIdentity.folderName);
  SetControlDefinitionLookup(ChercheDefinitionControle);
  SetWindowResizeHook(RedessineApresRedimension);
}

ControlDefProc ChercheDefinitionControle(int16_t) { return nullptr; }

void InstallApplicationIdentity(const void* startRoutine) {
  PlatformIdentity identity;
  identity.applicationName = gIdentity.name;
  identity.windowTitle = gIdentity.windowTitle;
  identity.version = gIdentity.version;
  identity.singleInstance = gIdentity.singleInstance;
  identity.translateDropPositions = gIdentity.translateDropPositions;
  identity.openDroppedFiles = gIdentity.openDroppedFiles;
  identity.startRoutine = startRoutine;
  SetPlatformIdentity(identity);
}
