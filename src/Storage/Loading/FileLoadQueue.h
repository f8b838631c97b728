// The requests that have not started. They are served by priority and then in order, but kept apart by lane, so that
// looking for one that can start costs the same however many wait behind a limit. Interface thread.
#pragma once

#include "Storage/Loading/FileLoadRequest.h"

#include <array>
#include <map>
#include <unordered_map>

namespace Vistaloom {

class FileLoadQueue {
public:
    enum class Place {
        Front,
        Back,
        /// Waiting for something other than its turn: it can be found and withdrawn, but is not offered.
        Aside,
    };

    /// Adds the request, or moves it if it is here already.
    void Put(const FileLoadRequestPtr& request, Place place);
    void Remove(const FileLoadRequestPtr& request);
    /// Keeps the request's place in the order of arrival.
    void RaisePriority(const FileLoadRequestPtr& request, CustomFileLoadDataPriority priority);

    bool Contains(const FileLoadRequestPtr& request) const { return positions.contains(request); }
    FileLoadRequestList All() const;
    FileLoadRequestList ForFile(const CustomFile& file) const;
    /// The media request that arrived first, or null.
    FileLoadRequestPtr FirstMediaRequest() const;

    /// Offers the requests in their order to `serve`, which may change the queue in any way. A lane in which many have
    /// been left waiting is full, and the rest of it is not offered.
    void Offer(const std::function<void(const FileLoadRequestPtr&)>& serve);

private:
    using Position = std::int64_t;
    using Lane = std::map<Position, FileLoadRequestPtr>;
    using Lanes = std::array<Lane, FileLoadLaneCount>;

    Lane& LaneOf(const FileLoadRequest& request);
    void OfferLanes(const Lanes& lanes, const std::function<void(const FileLoadRequestPtr&)>& serve);

    std::array<Lanes, 3> byPriority;
    /// Nothing for a request that is set aside.
    std::unordered_map<FileLoadRequestPtr, std::optional<Position>> positions;
    std::unordered_map<const CustomFile*, FileLoadRequestList> byFile;
    Position front = 0;
    Position back = 0;
};

} // namespace Vistaloom
