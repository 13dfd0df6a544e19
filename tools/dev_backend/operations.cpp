/*
 * Keeps the handlers that features register and looks them up by name for the server. Operations
 * and control scenarios live in maps, one handler per name, while page handlers form a list that
 * is asked in turn.
 */
#include "operations.h"

namespace qihe::dev_backend {

void OperationRegistry::add(const std::string &path, OperationHandler handler)
{
    m_handlers[path] = std::move(handler);
}

const OperationHandler *OperationRegistry::find(const std::string &path) const
{
    const auto found = m_handlers.find(path);
    // The pointer leads into the map and stays valid while other paths are added, as map nodes do
    // not move.
    return found == m_handlers.end() ? nullptr : &found->second;
}

std::vector<std::string> OperationRegistry::paths() const
{
    std::vector<std::string> out;
    out.reserve(m_handlers.size());
    for (const auto &entry : m_handlers)
        out.push_back(entry.first);
    return out;
}

void OperationRegistry::addControl(const std::string &scenario, ControlHandler handler)
{
    m_controls[scenario] = std::move(handler);
}

const ControlHandler *OperationRegistry::findControl(const std::string &scenario) const
{
    const auto found = m_controls.find(scenario);
    return found == m_controls.end() ? nullptr : &found->second;
}

void OperationRegistry::addPages(PageHandler handler)
{
    m_pages.push_back(std::move(handler));
}

std::optional<PageReply> OperationRegistry::page(const PageRequest &request) const
{
    for (const PageHandler &handler : m_pages) {
        // The first handler with a reply wins; later ones are not asked.
        if (std::optional<PageReply> reply = handler(request))
            return reply;
    }
    return std::nullopt;
}

Json errorObject(const OperationError &error)
{
    Json object = {{"code", error.code}, {"message", error.message}};
    if (error.details.is_object()) {
        for (const auto &member : error.details.items()) {
            // Details cannot replace the two main members: {"code": "x", "field": "y"} adds only
            // "field".
            if (member.key() != "code" && member.key() != "message")
                object[member.key()] = member.value();
        }
    }
    return object;
}

} // namespace qihe::dev_backend
