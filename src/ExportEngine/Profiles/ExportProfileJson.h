// How the profile records' own value types are written. Internal to the profiles.
#pragma once

#include "ExportEngine/Profiles/ExportProfile.h"
#include "Platform/Json.h"

namespace Vistaloom {

/// {"Option": n, "BuiltInColorSpace": n}; a missing member keeps the default.
template <class Choice>
struct JsonConverter<ColorSpaceChoice<Choice>> {
    static ColorSpaceChoice<Choice> Read(const Json& value) {
        ColorSpaceChoice<Choice> choice;
        ReadMember(RequireObject(value), "Option", choice.Option);
        ReadMember(value, "BuiltInColorSpace", choice.BuiltInColorSpace);
        return choice;
    }
    static Json Write(const ColorSpaceChoice<Choice>& choice) {
        return {{"Option", ToJson(choice.Option)}, {"BuiltInColorSpace", ToJson(choice.BuiltInColorSpace)}};
    }
};

/// Only the path is stored; the picked file lives in memory.
template <>
struct JsonConverter<ExportProfileFileReference> {
    static ExportProfileFileReference Read(const Json& value) {
        return {FromJson<std::filesystem::path>(value), nullptr};
    }
    static Json Write(const ExportProfileFileReference& reference) { return ToJson(reference.Path); }
};

} // namespace Vistaloom
