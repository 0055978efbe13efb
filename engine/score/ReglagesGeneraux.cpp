/*
 * Keeps the one preferences record, zeroed at start, behind a reference-returning accessor.
 */
#include "engine/score/ReglagesGeneraux.h"

namespace {
ReglagesGenerauxRecord gReglagesGeneraux{};
}

ReglagesGenerauxRecord& ReglagesGeneraux() { return gReglagesGeneraux; }
