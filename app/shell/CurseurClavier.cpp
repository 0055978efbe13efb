#include "app/shell/CurseurClavier.h"

// Least form: does nothing; the keyboard caret and its modes are missing.
void MetAJourModeCurseurClavier() {}
