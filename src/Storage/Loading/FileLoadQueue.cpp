/*
 * Waiting requests sit in ordered maps, one for each pair of priority and lane, keyed by a
 * position that is unique in the whole queue. Two indexes lead from a request to its position and
 * from a file to its requests. The map is found from the request's current Priority and Lane, so
 * whatever changes those must take the request out first. Offer merges the lanes of each priority
 * back into one order.
 */
#include "Storage/Loading/FileLoadQueue.h"

#include <limits>
#include <ranges>

namespace Vistaloom {

namespace {

/// A request behind one that cannot start may still be cancelled, answered or small enough. This is more than a list
/// on screen keeps queued.
constexpr int maxPassedOverPerLane = 32;

} // namespace

void FileLoadQueue::Put(const FileLoadRequestPtr& request, Place place) {
    const auto [entry, isNew] = positions.try_emplace(request);
    std::optional<Position>& position = entry->second;
    // Has to come before ChooseLane below, since LaneOf must still find the map that holds the old
    // entry.
    if (position)
        LaneOf(*request).erase(*std::exchange(position, std::nullopt));
    if (isNew && request->File)
        byFile[request->File.get()].push_back(request);

    request->Status = FileLoadDataStatus::AwaitingLoad;
    request->Lane = request->ChooseLane();
    if (place != Place::Aside) {
        // Front counts down from -1 and back counts up from 0, so positions never collide: two
        // requests put at the back and then one at the front get 0, 1 and -1.
        position = place == Place::Front ? --front : back++;
        LaneOf(*request).emplace(*position, request);
    }
}

void FileLoadQueue::Remove(const FileLoadRequestPtr& request) {
    const auto entry = positions.extract(request);
    if (!entry)
        return;
    if (entry.mapped())
        LaneOf(*request).erase(*entry.mapped());
    // A folder's request has a null File, which Put does not index, so nothing is found for it.
    if (const auto ofFile = byFile.find(request->File.get()); ofFile != byFile.end()) {
        std::erase(ofFile->second, request);
        if (ofFile->second.empty())
            byFile.erase(ofFile);
    }
}

void FileLoadQueue::RaisePriority(const FileLoadRequestPtr& request, CustomFileLoadDataPriority priority) {
    // The request must be in the queue, or `at` throws. One set aside has no position and only
    // gets the new priority.
    const std::optional<Position> position = positions.at(request);
    if (position)
        LaneOf(*request).erase(*position);
    request->Options.Priority = std::max(request->Options.Priority, priority);
    if (position)
        LaneOf(*request).emplace(*position, request);
}

FileLoadRequestList FileLoadQueue::All() const {
    const auto requests = std::views::keys(positions);
    return {requests.begin(), requests.end()};
}

FileLoadRequestList FileLoadQueue::ForFile(const CustomFile& file) const {
    const auto found = byFile.find(&file);
    return found == byFile.end() ? FileLoadRequestList() : found->second;
}

FileLoadRequestPtr FileLoadQueue::FirstMediaRequest() const {
    const Lane::value_type* first = nullptr;
    for (const Lanes& lanes : byPriority) {
        for (const auto kind : {FileLoadLane::Media, FileLoadLane::SystemFallbackMedia}) {
            const Lane& lane = lanes[static_cast<std::size_t>(kind)];
            // Compares positions alone, so an early request of low priority comes before a later
            // one of high priority.
            if (!lane.empty() && (!first || lane.begin()->first < first->first))
                first = &*lane.begin();
        }
    }
    return first ? first->second : nullptr;
}

void FileLoadQueue::Offer(const std::function<void(const FileLoadRequestPtr&)>& serve) {
    for (const Lanes& lanes : std::views::reverse(byPriority))
        OfferLanes(lanes, serve);
}

FileLoadQueue::Lane& FileLoadQueue::LaneOf(const FileLoadRequest& request) {
    return byPriority[static_cast<std::size_t>(request.Options.Priority)][static_cast<std::size_t>(request.Lane)];
}

void FileLoadQueue::OfferLanes(const Lanes& lanes, const std::function<void(const FileLoadRequestPtr&)>& serve) {
    std::array<int, FileLoadLaneCount> passedOver{};
    // Only a position is kept from one request to the next, since serving one may add and remove others.
    for (Position last = std::numeric_limits<Position>::min();;) {
        // Picks the lowest position after `last` among the lanes: with 1 and 4 in one and 2 in
        // another, the order is 1, 2, 4.
        const Lane::value_type* next = nullptr;
        for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
            if (passedOver[lane] >= maxPassedOverPerLane)
                continue;
            const auto candidate = lanes[lane].upper_bound(last);
            if (candidate != lanes[lane].end() && (!next || candidate->first < next->first))
                next = &*candidate;
        }
        if (!next)
            return;

        // A copy, because serving may erase the map's entry. The lane is read beforehand too,
        // since a request put back may change it.
        const auto [position, request] = *next;
        const auto lane = static_cast<std::size_t>(request->Lane);
        serve(request);
        // Counts a request only if it still holds the same position, so those started, ended or
        // moved do not use up the lane's allowance.
        passedOver[lane] += lanes[lane].contains(position);
        last = position;
    }
}

} // namespace Vistaloom
