#include "app/prefs/DialoguePreferences.h"

void AjoutePagesApparence(PagePreferences*) {}
