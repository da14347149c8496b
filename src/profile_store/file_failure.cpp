#include "profile_store/file_failure.h"

#include <utility>

namespace ZR_NS {

namespace {
thread_local std::string tLastFailure;
}  // namespace

void noteProfileFileFailure(std::string reason) {
  tLastFailure = std::move(reason);
}

void clearProfileFileFailure() {
  tLastFailure.clear();
}

const std::string& lastProfileFileFailure() {
  return tLastFailure;
}

}  // namespace ZR_NS
