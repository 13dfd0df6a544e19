/*
 * Serves two pages for web view tests and a control that reads back what one of them received. The
 * echo page stores each request in a list and shows parts of it as HTML; the login page answers
 * with a Basic challenge. Page handler and control share the list, which grows until the control
 * is asked to clear it.
 */
#include "web_test_pages.h"

#include "operations.h"

#include <memory>
#include <string>
#include <vector>

namespace qihe::dev_backend {

namespace {

struct Echo
{
    std::string method;
    std::string host;
    std::string target;
    std::string body;
    std::string referer;
};

// The title is escaped here but `body` goes in as markup, so callers escape request data before
// they pass it.
QByteArray page(const QString &title, const QString &body)
{
    return (QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>") + title.toHtmlEscaped()
        + QStringLiteral("</title></head><body>") + body + QStringLiteral("</body></html>"))
        .toUtf8();
}

} // namespace

void addWebTestPages(OperationRegistry &registry)
{
    // Owned by both handlers, since it has to outlive this function.
    const auto echoes = std::make_shared<std::vector<Echo>>();
    registry.addPages([echoes](const PageRequest &request) -> std::optional<PageReply> {
        const QString path = request.url.path();
        if (path == u"/__test/web/echo") {
            // The target keeps path and query in encoded form, so a test can compare the exact
            // text that was requested.
            Echo echo {request.method.toStdString(), request.url.host().toStdString(),
                request.url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded).toStdString(),
                // As valid UTF-8: the control route writes them out as JSON.
                QString::fromUtf8(request.body).toStdString(), QString::fromUtf8(request.referer).toStdString()};
            echoes->push_back(echo);
            PageReply reply;
            // One `arg` call with all three texts fills the places in a single pass, so a "%3"
            // inside the Referer stays as it is.
            reply.body = page(QStringLiteral("echo"),
                QStringLiteral("<h1 id=\"method\">%1</h1><div id=\"referer\">%2</div><div id=\"body\">%3</div>")
                    .arg(QString::fromUtf8(request.method).toHtmlEscaped(),
                        QString::fromUtf8(request.referer).toHtmlEscaped(),
                        QString::fromUtf8(request.body).toHtmlEscaped()));
            return reply;
        }
        if (path == u"/__test/web/login") {
            PageReply reply;
            reply.status = 401;
            reply.authenticate = "Basic realm=\"qihe\"";
            reply.body = page(QStringLiteral("需要登录"), QStringLiteral("<h1 id=\"denied\">需要登录</h1>"));
            return reply;
        }
        // Any other path is left unanswered here.
        return std::nullopt;
    });
    registry.addControl("web_echoes", [echoes](const Json &body) -> ControlResult {
        Json list = Json::array();
        for (const Echo &echo : *echoes) {
            list.push_back({{"method", echo.method}, {"host", echo.host}, {"target", echo.target},
                {"body", echo.body}, {"referer", echo.referer}});
        }
        // The list was copied before this point, so a clearing call still returns the requests it
        // forgets. Only a boolean true clears; a text or number is ignored.
        const auto clear = body.find("clear");
        if (clear != body.end() && clear->is_boolean() && clear->get<bool>())
            echoes->clear();
        return Json {{"echoes", list}};
    });
}

} // namespace qihe::dev_backend
