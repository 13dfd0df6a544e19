#pragma once

namespace qihe::dev_backend {

class OperationRegistry;

/// Development operations: "dev/echo" answers {"echo": payload}.
void addDevOperations(OperationRegistry &registry);

} // namespace qihe::dev_backend
