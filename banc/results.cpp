#include "results.h"

namespace banc {

std::string seconds_text(long cycles) {
  const long ms = cycles * 5;
  std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
  return std::to_string(ms / 1000) + "." + fraction + " s";
}

}  // namespace banc
