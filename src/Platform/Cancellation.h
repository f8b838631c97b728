// Asking work to stop. The owner of the work keeps a BasicCancellationObject and hands out its tokens. Any thread.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <stop_token>

namespace Vistaloom {

/// Thrown by cancelled work, and by awaiting a task that was cancelled or dropped. Never logged as an error.
class OperationCanceled : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was canceled."; }
};

/// The working side. A default-constructed token is never cancelled.
class CancellationToken {
public:
    /// Keeps a callback registered. Destroying it waits for a call that is under way on another thread.
    using Registration = std::unique_ptr<std::stop_callback<std::function<void()>>>;

    CancellationToken() = default;
    explicit CancellationToken(std::stop_token token) : token(std::move(token)) {}

    bool IsCancellationRequested() const { return token.stop_requested(); }
    /// False for a default-constructed token, and once its source has gone without cancelling.
    bool CanBeCanceled() const { return token.stop_possible(); }
    /// Whether the two come from the same source; two default-constructed ones are equal too.
    bool operator==(const CancellationToken& other) const = default;

    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested())
            throw OperationCanceled();
    }

    /// Calls `callback` once, on the thread that cancels, or at once if that has happened. It must not throw.
    [[nodiscard]] Registration OnCanceled(std::function<void()> callback) const {
        return std::make_unique<Registration::element_type>(token, std::move(callback));
    }

private:
    std::stop_token token;
};

/// The asking side. Copies share one flag; assign a new object to start afresh.
class BasicCancellationObject {
public:
    void Cancel() const { std::stop_source(source).request_stop(); }
    bool IsCancellationRequested() const { return source.stop_requested(); }
    CancellationToken Token() const { return CancellationToken(source.get_token()); }

private:
    std::stop_source source;
};

} // namespace Vistaloom
