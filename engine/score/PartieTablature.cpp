#include "engine/score/PartieTablature.h"
