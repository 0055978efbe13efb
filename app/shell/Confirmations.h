// Confirmation questions shown over a window: ConfirmeTexte and its set answer live with
// the engine's dialog services until the shell shows them.
#pragma once

#include "engine/hooks/ServicesDialogues.h"
