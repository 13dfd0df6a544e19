#pragma once

namespace qihe::dev_backend {

class OperationRegistry;

/// Development operations: "dev/echo" answers {"echo": payload}; "dev/members" answers an object
/// of {"count": N} members, "m0": 0 to "mN-1": N-1 (for tools that print wide replies).
void addDevOperations(OperationRegistry &registry);

} // namespace qihe::dev_backend
