#pragma once

#include "Platform/CoalescingLoop.h"
#include "Platform/CustomDeferral.h"
#include "Session/Ordering/FileOrders.h"
#include "Session/SessionRequests.h"

#include <QObject>

namespace Vistaloom {

class CustomStorageFileMediaLoader;
class SessionFileList;

struct OrderSettings {
    OrderOption Order = OrderOption::Given;
    bool AllowForNumbers = true;

    bool operator==(const OrderSettings&) const = default;
};

/// Brings a session's list into the chosen order: gets the keys, sorts on workers, and applies the result to the list
/// as it is by then. Interface thread.
class SessionFileOrderer : public QObject, public TaskOwner {
    Q_OBJECT

public:
    SessionFileOrderer(const Dispatcher& dispatcher, SessionFileList& list, CustomStorageFileMediaLoader& loader);

    const OrderSettings& Settings() const { return settings; }
    /// Takes effect at the next ordering.
    void SetSettings(const OrderSettings& newSettings) { settings = newSettings; }

    /// However many requests come during an ordering, one more follows it.
    Task<> UpdateOrder() { return orderings.Request(); }
    /// The running ordering stops reading, and sorts with the keys that it has.
    void Cancel() { cancellation.Cancel(); }

    bool IsOrdering() const { return running.IsDeferred(); }
    SessionProgress Progress() const { return progress; }

Q_SIGNALS:
    void IsOrderingChanged();
    void ProgressMade();

private:
    Task<> Order();
    Task<Permutation> Sort(std::shared_ptr<const CustomFileList> files, PathKey key, bool descending);
    Task<Permutation> Sort(std::shared_ptr<const CustomFileList> files, StatusKey key, bool descending);
    Task<Permutation> Sort(std::shared_ptr<const CustomFileList> files, RecordKey key, bool descending);
    void ReportPrepared(int count);

    SessionFileList& list;
    CustomStorageFileMediaLoader& loader;
    OrderSettings settings;
    SessionProgress progress;
    BasicCancellationObject cancellation;
    CustomDeferralSource running;
    CoalescingLoop orderings;
};

} // namespace Vistaloom
