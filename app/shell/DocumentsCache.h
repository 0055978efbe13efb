// Documents opened without a window of their own (previews and printing): the engine asks
// for them through engine/hooks/ServicesDocuments.h.
#pragma once

#include "engine/hooks/ServicesDocuments.h"
