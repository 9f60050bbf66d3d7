#pragma once
// The data-type and display-mode choices the analysis tabs offer, by the
// corpus flags and the lists that are loaded. They are the engine's
// (concordance/SortLevels.h), so that the window and the command line offer
// the same names and read them by one rule.
#include "concordance/SortLevels.h"
