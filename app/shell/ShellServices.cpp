#include "app/shell/ShellServices.h"

#include <cstdio>

#include "toolkit/memory/IxelMemory.h"
