// The toolkit preference naming the folder of its system files.
#pragma once

#include "toolkit/prefs/IxelPrefs.h"
