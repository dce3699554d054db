#pragma once

// The fixed-width record writer moved to core, where the plans use it too.
#include "core/RecordFisso.h"
