// libFuzzer target: the service-operations readers over any JSON text, read as the app reads
// replies. The lenient readers never throw; the update decision, release artifact, announcement
// and feedback readers may refuse with their FormatError only. Anything else is a bug.

#include "core/text/json.h"
#include "features/ops/domain/app_announcement.h"
#include "features/ops/domain/feature_toggle.h"
#include "features/ops/domain/feedback_receipt_item.h"
#include "features/ops/domain/format_error.h"
#include "features/ops/domain/maintenance_state.h"
#include "features/ops/domain/ops_bootstrap.h"
#include "features/ops/domain/ops_config.h"
#include "features/ops/domain/ops_links.h"
#include "features/ops/domain/release_artifact.h"
#include "features/ops/domain/update_decision.h"
#include "whole_or_refused.h"

#include <cstddef>
#include <cstdint>

using namespace qihe;
using namespace qihe::ops;

namespace {

using Reader = WholeOrRefused<FormatError>;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<Json> value
        = parseJsonOrNone(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!value)
        return 0;
    (void)OpsBootstrap::parseAnnouncements(*value);
    (void)MaintenanceState::fromJson(*value);
    (void)OpsConfig::fromJson(*value);
    (void)OpsLinks::fromJson(*value);
    (void)FeatureToggle::fromJson(*value);
    Reader::run([&] { AppAnnouncement::fromJson(*value); });
    Reader::run([&] { FeedbackReceiptItem::fromJson(*value); });
    Reader::run([&] { ReleaseArtifact::fromJson(*value); });
    Reader::run([&] {
        UpdateDecision update = UpdateDecision::fromJson(*value);
        (void)OpsBootstrap::fromJson(*value, std::move(update));
    });
    (void)OpsBootstrap::fromJson(*value, UpdateDecision());
    if (value->is_object() && value->contains("items")) {
        const Json &items = (*value)["items"];
        if (items.is_array()) {
            for (const Json &item : items)
                Reader::run([&] { FeedbackReceiptItem::fromJson(item); });
        }
    }
    return 0;
}
