#include "toolkit/themes/IxelLanguage.h"

#include <cstdlib>
#include <cstring>

#include "toolkit/errors/IxelErrors.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/strings/IxelCFString.h"

namespace {
// Stays across resets: the program's language and its resource file, chosen once at start.
uint16_t gLanguage = kLanguageUnset;
int16_t gLanguageFile = -1;

// Text of the interface: Shift-JIS in Japanese, else MacRoman.
CFStringEncoding LanguageTextEncoding() {
  return gLanguage == kLanguageJapanese ? kCFStringEncodingShiftJIS : kCFStringEncodingMacRoman;
}
}  // namespace

uint16_t IxelGetLanguage() { return gLanguage; }

bool IsLanguageJapanese() { return gLanguage == kLanguageJapanese; }

int16_t IxelGetLanguageResFile() { return gLanguageFile; }

void IxelSetLanguage(uint16_t number) {
  SetApplicationTextEncodingProc(LanguageTextEncoding);
  if (number == gLanguage) return;
  if (gLanguageFile > 0) CloseResFile(gLanguageFile);
  const char* name = number == kLanguageFrench ? "WLang.rsr" : "WLangUS.rsr";
  gLanguageFile = OpenResFile(name);
  if (gLanguageFile <= 0) {
    IxelErreur("Can't find '%s'", name);
    gLanguageFile = -1;
  }
  gLanguage = number;
  UpdateMenuBarMetrics();  // the bar follows the language's theme font
}

uint16_t IxelGetSystemLanguage() {
  char code[3] = "";
  GetSystemLanguage(code);
  static const struct {
    const char* code;
    uint16_t number;
  } kCodes[] = {{"fr", 0}, {"it", 2}, {"dl", 3}, {"de", 3}, {"es", 4},
                {"jp", 5}, {"ja", 5}, {"pt", 6}, {"nl", 7}, {"ar", 8}};
  for (const auto& c : kCodes)
    if (strcmp(code, c.code) == 0) return c.number;
  return kLanguageEnglish;
}

int16_t OpenToolkitResourceFiles() {
  if (OpenResFile("WInit.rsr") <= 0) {
    IxelErreur("Le fichier 'Winit.rsr' est introuvable.");
    // A start without the system file is a failure: never status 0.
    exit(1);
  }
  return OpenResFile("WAdd.rsr");
}

int16_t StartToolkitResources() {
  int16_t add = OpenToolkitResourceFiles();
  IxelSetLanguage(IxelGetSystemLanguage());
  if (gLanguageFile < 0) exit(1);  // the message was given by IxelSetLanguage
  return add;
}
