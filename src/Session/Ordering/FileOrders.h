// The table of the orders: what each one sorts by, and where that comes from.
#pragma once

#include "Session/Ordering/FileSorting.h"
#include "Settings/Model/OrderOption.h"

#include <optional>
#include <variant>

namespace Vistaloom {

class CustomFile;
struct FileStatus;

/// A text taken from the path, on a worker.
struct PathKey {
    std::string (*Of)(std::string path);
};

/// A number from the file system, read in bulk on workers without opening any file.
struct StatusKey {
    NumericKey (*Of)(const FileStatus& status);
};

/// A number from the record, once the media loader has read what it needs.
struct RecordKey {
    enum class Needs { Nothing, BasicProperties, ExtraProperties };

    Needs Loaded;
    NumericKey (*Of)(const CustomFile& file);
};

struct FileOrder {
    /// Which order files with equal keys are left in.
    enum class Ties { AsBefore, AsGiven };

    OrderOption Ascending;
    std::optional<OrderOption> Descending;
    Ties EqualKeys;
    std::variant<PathKey, StatusKey, RecordKey> Key;
};

/// Null for the given order.
const FileOrder* FindFileOrder(OrderOption option);

} // namespace Vistaloom
