// The simulator's signal table as it publishes it: its 23 inputs, then its 14 outputs,
// in block order, so that a test block looks to manuel like the simulator's own.
#pragma once

#include <list>
#include <string>

namespace manual_test {

inline const std::list<std::string> kInputNames = {
    "b1s", "b1e", "b2e", "b2s", "b3e", "b3s", "p1ok", "p2ok", "p3ok", "te",       "ts",   "vh",
    "vb",  "ph",  "pb",  "pp",  "vide", "dc", "ac",   "atu",  "timer10t", "init", "colle"};
inline const std::list<std::string> kOutputNames = {"DEPOSE", "MTA",  "MT",   "ASPI", "RENT", "SORT", "DESV",
                                                    "MONV",   "DESP", "MONP", "BZ1",  "BZ2",  "BZ3",  "TIMER10"};

}  // namespace manual_test
