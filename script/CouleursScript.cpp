/*
 * Writes fixed defaults for the script colours, fonts, sizes and switches straight into the shared
 * preferences record, replacing whatever was there, so a call made after the user's settings are
 * loaded would lose them.
 */
#include "script/CouleursScript.h"

#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/text/IxelFontNames.h"

// Least form: the preference fields at their values; the script editor that draws with them
//   is missing.
void InitCouleursScript() {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.ScriptColorDefault = 254;
  r.ScriptColorComment = 229;
  r.ScriptColorString = 251;
  r.ScriptColorLua = 96;
  r.ScriptcolorGlobal = 239;
  r.ScriptColorMember = 235;
  r.ScriptColorMethod = 193;
  r.ScriptColorIllegal = 35;
  r.ScriptColorLocalVariable = 17;
  r.ScriptColorGlobalVariable = 95;
  // The channels run from 0 to 65535, so a slightly lower blue gives a pale yellow.
  r.ScriptcouleurFondDocumentScript = RGBColor{65535, 65535, 58000};
  r.ScriptcouleurFondCurLigneScrip = RGBColor{57344, 57344, 57344};
  r.ScriptcouleurFondScriptIC = RGBColor{65535, 62535, 59535};
  // Named fonts are stored as the id found at the time of the call.
  r.ScriptfonteStdScript = FontNameToID("Geneva");
  r.ScripttailleFontStdScript = 12;
  r.ScriptfonteStdScriptIC = FontNameToID("Courier");
  r.ScripttailleFontStdScriptIC = 12;
  r.ScriptFonteVXLogWindow = 4;
  r.ScriptTailleFonteVXLogWindow = 10;
  r.ScriptFonteVariableWindow = FontNameToID("Courier");
  r.ScriptTailleFonteVariableWindow = 10;
  r.ScriptaccesControleAuxFichiers = 1;
  r.AutoCompletion = 1;
  r.AddToMenuStandards2 = 1;
}
