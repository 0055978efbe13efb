#include "engine/prefs/symbol/ReglagesSymbole.h"

// Least form: the marks tab shows nothing and reads nothing; the mark list and palette are missing.
void RemplitOngletMarques(DialogPtr, int16_t) {}

// Least form: the marks tab shows nothing and reads nothing; the mark list and palette are missing.
void ItemOngletMarques(DialogPtr, int16_t, Point) {}

// Least form: the marks tab shows nothing and reads nothing; the mark list and palette are missing.
bool LitOngletMarques(DialogPtr) { return true; }

// Least form: the marks tab shows nothing and reads nothing; the mark list and palette are missing.
void IdleOngletMarques(DialogPtr) {}

// Least form: the marks tab shows nothing and reads nothing; the mark list and palette are missing.
void QuitteOngletMarques(DialogPtr) {}
