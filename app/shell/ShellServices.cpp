#include "app/shell/ShellServices.h"

#include <cstdio>

#include "engine/language/Language.h"

#include "engine/score/Score.h"
#include "toolkit/memory/IxelMemory.h"


