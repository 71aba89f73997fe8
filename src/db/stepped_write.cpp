// Steps of a long write.
#include "db/stepped_write.h"

#include <utility>

namespace quillspire_lib::db {

Result<void> SteppedWrite::next() {
  if (step_ && Clock::now() - step_start_ < budget_) return {};
  QS_TRY_VOID(finish());
  QS_TRY(step, Transaction::begin(conn_));
  step_.emplace(std::move(step));
  step_start_ = Clock::now();
  ++steps_;
  return {};
}

Result<void> SteppedWrite::finish() {
  if (!step_) return {};
  auto committed = step_->commit();
  step_.reset();
  return committed;
}

}  // namespace quillspire_lib::db
