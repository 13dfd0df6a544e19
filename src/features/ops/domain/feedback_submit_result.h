#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace qihe::ops {

/// The outcome of sending one piece of feedback.
class FeedbackSubmitResult
{
public:
    /// Accepted with the backend's receipt token; `warning` tells the student that the receipt
    /// could not be kept on the device.
    static FeedbackSubmitResult succeeded(QString receiptToken, std::optional<QString> warning = std::nullopt)
    {
        return FeedbackSubmitResult(true, std::move(receiptToken), std::move(warning));
    }

    /// Not accepted, with the reason shown to the student.
    static FeedbackSubmitResult failed(QString reason)
    {
        return FeedbackSubmitResult(false, std::nullopt, std::move(reason));
    }

    bool success() const { return m_success; }
    /// Present on success.
    const std::optional<QString> &receiptToken() const { return m_receiptToken; }
    /// On success only the receipt warning (often none); on failure the reason.
    const std::optional<QString> &message() const { return m_message; }

    friend bool operator==(const FeedbackSubmitResult &, const FeedbackSubmitResult &) = default;

private:
    FeedbackSubmitResult(bool success, std::optional<QString> receiptToken, std::optional<QString> message)
        : m_success(success)
        , m_receiptToken(std::move(receiptToken))
        , m_message(std::move(message))
    { }

    bool m_success;
    std::optional<QString> m_receiptToken;
    std::optional<QString> m_message;
};

} // namespace qihe::ops
