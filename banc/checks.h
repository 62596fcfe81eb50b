// The checks of a scenario against what its run showed.
#pragma once

#include "results.h"
#include "run_record.h"
#include "scenario.h"

#include <vector>

namespace banc {

// One result per check of the scenario, in its order, after the controller's own: it
// must attach, answer every cycle in lockstep, and run to the end unless a check of the
// scenario says how it ends.
std::vector<check_result> evaluate_checks(const scenario& s, const run_record& record, bool lockstep);

}  // namespace banc
