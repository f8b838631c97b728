// How a track's language is shown: files name it by an ISO 639 code, a person by its name. Any thread.
#pragma once

#include <QString>

#include <string_view>

namespace Vistaloom {

/// The English name of a two- or three-letter code ("en", "eng" and "fre" give "English" and "French"), with any
/// region after it left out; the code itself where the language is unknown.
QString LanguageName(std::string_view code);

} // namespace Vistaloom
