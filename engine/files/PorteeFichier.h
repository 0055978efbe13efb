// The staff record of the native score file: every field of a staff and its attached
// lists, in one sequence walked alike by the writer and the reader under the file version.
// Its writer and reader are declared with the score record (engine/files/PartitionFichier.h).
#pragma once

#include "engine/files/PartitionFichier.h"
