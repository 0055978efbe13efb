// Styled text, text blocks, tagged text, lyrics and text marks.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/text/:
//   DessinTextes.h OSTTEXT.h OperationsTexteStyle.h Text.h TexteStyle.h
#pragma once

// Headers of this module that its callers outside reach through this one:
#include "engine/text/BalisesTexte.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/LiensTexte.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/MarquesTexte.h"
#include "engine/text/MesureTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/OutilTexte.h"
#include "engine/text/TexteStyle.h"
