// Names the JSON types for headers, without the cost of Platform/Json.h.
#pragma once

#include <stdexcept>

#include <nlohmann/json_fwd.hpp>

namespace Vistaloom {

using Json = nlohmann::ordered_json;

/// The text is not JSON, or a value is not of the kind expected.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Vistaloom
