#include "engine/drawing/DessinPartition.h"
