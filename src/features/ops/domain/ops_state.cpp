/*
 * Joins a bootstrap with the device's local state, moving both in.
 */
#include "features/ops/domain/ops_state.h"

namespace qihe::ops {

OpsState::OpsState(OpsBootstrap bootstrap, Local local)
    : OpsBootstrap(std::move(bootstrap))
    , m_local(std::move(local))
{ }

} // namespace qihe::ops
