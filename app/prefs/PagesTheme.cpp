#include "app/prefs/DialoguePreferences.h"

void AjoutePagesTheme(PagePreferences*) {}
