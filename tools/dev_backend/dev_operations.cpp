#include "dev_operations.h"

#include "operations.h"

namespace qihe::dev_backend {

void addDevOperations(OperationRegistry &registry)
{
    registry.add("dev/echo", [](const Json &payload) -> OperationResult { return Json {{"echo", payload}}; });
}

} // namespace qihe::dev_backend
