// The raw and processed texts of values, within a caller's limits, so that only the shown part of a long value is ever
// written out.
#include "Imaging/Metadata/Display/MetadataDisplayHelper.h"
#include "Platform/NumberText.h"

#include <QStringDecoder>

namespace Vistaloom {
namespace {

using Format = CustomMetadataSubBlockFormat;
using DataType = CustomMetdataItemDataType;
using ByteFormat = MetadataValueToStringByteFormat;

/// An array of any element type, element by element.
struct ArrayView {
    // Counts elements; for bytes that is the number of bytes.
    qsizetype Size = 0;
    // Decides which of the caller's two array limits applies, since strings have their own.
    bool IsStrings = false;
    // Set only for a QByteArray, which lets the ASCII branch of MetadataValueToStringWithoutLookup
    // take the bytes out of the variant directly.
    bool IsBytes = false;
    // Reads one element as a value of its own. The function holds a reference into the viewed
    // value, so the view must not outlive that value or be used after it is changed.
    std::function<MetadataValue(qsizetype)> At;
};

// Gives nothing for a value that is not an array, which tells callers to write it as a single
// value. Elements are read on demand, so making the view copies no array.
std::optional<ArrayView> AsArray(const MetadataValue& value) {
    return std::visit(
        []<typename T>(const T& array) -> std::optional<ArrayView> {
            // QByteArray and QStringList have a value_type too, so they must be tested before the
            // general container branch or their flags would be lost. QString also has one and is
            // excluded there, or a text would be listed character by character. Bytes are read
            // unsigned, so 0xFF gives 255 and not -1.
            if constexpr (std::is_same_v<T, QByteArray>)
                return ArrayView{array.size(), false, true,
                                 [&array](qsizetype index) { return static_cast<std::uint8_t>(array[index]); }};
            else if constexpr (std::is_same_v<T, QStringList>)
                return ArrayView{array.size(), true, false, [&array](qsizetype index) { return array[index]; }};
            else if constexpr (requires { typename T::value_type; } && !std::is_same_v<T, QString>)
                return ArrayView{static_cast<qsizetype>(array.size()), false, false,
                                 [&array](qsizetype index) { return MetadataValue(array[index]); }};
            else
                return std::nullopt;
        },
        value);
}

// Gives exactly one character per byte, with "?" for bytes from 0x80 up, so an offset in the text
// is also an offset in the bytes. NULs are kept here; callers that want the text to end at one
// pass the result to ShownText.
QString Ascii(QByteArrayView bytes) {
    // The memory starts out uninitialized, so the loop has to write each position.
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        const auto byte = static_cast<std::uint8_t>(bytes[index]);
        text[index] = byte < 0x80 ? QChar(byte) : QChar(u'?');
    }
    return text;
}

// Infinities and NaN have no digits to lay out, so they bypass the pattern and are written by the
// locale.
QString Decimal(double value, QStringView pattern) {
    return std::isfinite(value) ? FormatNumber(value, pattern) : QLocale().toString(value);
}

/// The shortest decimal digits, without grouping.
template <typename T>
QString Plain(T value) {
    // A byte is promoted to int here, so 65 gives "65" and not the letter "A".
    return QString::number(value);
}

// Accepts only a value stored as unsigned 64 bits. Narrower or signed numbers give nothing, so
// they are not mistaken for packed pairs.
std::optional<std::uint64_t> Unsigned64(const MetadataValue& value) {
    if (const auto* number = std::get_if<std::uint64_t>(&value))
        return *number;
    return {};
}

} // namespace

QString MetadataDisplayHelper::ShownText(QString text) {
    // The cut must come before the replacement below: NUL is a control character itself and would
    // become a space, hiding where the text ends. "Hi" followed by two NULs gives "Hi".
    if (const qsizetype end = text.indexOf(QChar(u'\0')); end >= 0)
        text.truncate(end);
    // The parameter is the function's own copy, so changing it in place leaves the caller's text
    // alone.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r')
            c = u' ';
    return text;
}

// Writes one single value without interpreting it. An empty value gives an empty string, and an
// array passed here whole gives only a placeholder, so arrays have to be taken apart first, as
// MetadataValueToStringWithoutLookup does.
QString MetadataDisplayHelper::MetadataNonArrayValueRawToString(const MetadataValue& value, ByteFormat byteFormat) {
    // The order of the branches matters. The byte types, bool and char16_t are integral as well,
    // so they must come before the general integral branch, which groups digits by the default
    // locale: in an English one, 1234567 becomes "1,234,567".
    return std::visit(
        [&]<typename T>(const T& plain) -> QString {
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, std::uint8_t>) {
                // Padded to two digits, so 10 gives "0A". The byte format affects unsigned bytes
                // only; wider numbers ignore it.
                if (byteFormat == ByteFormat::Hex)
                    return QStringLiteral("%1").arg(plain, 2, 16, QChar(u'0')).toUpper();
                // A byte outside ASCII falls through to decimal digits, so 200 gives "200" even in
                // ASCII format.
                if (byteFormat == ByteFormat::Ascii && plain < 0x80)
                    return QString(QChar(plain));
                return Plain(plain);
            } else if constexpr (std::is_floating_point_v<T>)
                return Decimal(plain, QStringLiteral("0.#######"));
            else if constexpr (std::is_same_v<T, std::int8_t>)
                return Plain(plain);
            else if constexpr (std::is_same_v<T, bool>)
                return plain ? QStringLiteral("True") : QStringLiteral("False");
            else if constexpr (std::is_same_v<T, char16_t>)
                return QString(QChar(plain));
            else if constexpr (std::is_integral_v<T>)
                return std::is_signed_v<T> ? QLocale().toString(static_cast<qlonglong>(plain))
                                           : QLocale().toString(static_cast<qulonglong>(plain));
            else if constexpr (std::is_same_v<T, MetadataColor>)
                return QStringLiteral("%1%2%3%4")
                    .arg(plain.R, 2, 16, QChar(u'0'))
                    .arg(plain.G, 2, 16, QChar(u'0'))
                    .arg(plain.B, 2, 16, QChar(u'0'))
                    .arg(plain.A, 2, 16, QChar(u'0'))
                    .toUpper();
            else if constexpr (std::is_same_v<T, MetadataRational> || std::is_same_v<T, MetadataIntegralSize>)
                return plain.ToString();
            else if constexpr (std::is_same_v<T, QString>)
                return ShownText(plain);
            else if constexpr (std::is_same_v<T, QUuid>)
                return plain.toString(QUuid::WithoutBraces).toLower();
            else if (IsMetadataArray(value))
                return QStringLiteral("[Array of values]");
            else
                return QStringLiteral("{Complex object}");
        },
        value);
}

// Differs from the raw text only for a rational, which becomes a decimal number: 1/4 gives 0.25.
// The elements of an array of rationals come through here one at a time and are treated the same
// way.
QString MetadataDisplayHelper::MetadataNonArrayValueProcessedToString(const MetadataValue& value,
                                                                      ByteFormat byteFormat) {
    if (const auto* rational = std::get_if<MetadataRational>(&value))
        return Decimal(rational->ToDouble(), QStringLiteral("0.#######"));
    return MetadataNonArrayValueRawToString(value, byteFormat);
}

MetadataValueToStringResult&
MetadataDisplayHelper::TruncateMetadataValueToStringResult(MetadataValueToStringResult& result,
                                                           const MetadataValueToStringOptions* options) {
    // A result already marked as truncated is left as it is, so its dots and its paging positions
    // are not overwritten by a second cut.
    if (result.IsTruncated)
        return result;
    // Without options, or with a negative start, the text is taken from its beginning.
    const qsizetype start = options ? std::max(0, options->StartAtStringIndex.value_or(0)) : 0;
    if (start > 0) {
        // A start past the end is held to the end, which leaves an empty text and, with the dots
        // added below, the result "...".
        result.Result = result.Result.mid(std::min(start, result.Result.size()));
        result.IsTruncated = true;
    }
    if (options && options->MaxStringLength && result.Result.size() > *options->MaxStringLength) {
        // Three characters of the limit are set aside for the dots. At least one character is kept
        // even when the limit is 3 or less, so a caller that pages always moves forward.
        const qsizetype keep = std::max(*options->MaxStringLength - 3, 1);
        result.Result = result.Result.left(keep) + QStringLiteral("...");
        result.IsTruncated = true;
        // Counted from the beginning of the whole text and without the dots, so it can be passed
        // back as StartAtStringIndex. With 30 characters, a start of 5 and a limit of 10, 7
        // characters are kept and the next page starts at 12.
        result.TruncatedAtStringIndex = static_cast<std::int32_t>(start + keep);
    }
    // Added only after the limit is applied; otherwise the leading dots would count as text and
    // shift the position reported above.
    if (start > 0)
        result.Result.prepend(QStringLiteral("..."));
    return result;
}

// Raw means that no names of codes are looked up and that rationals keep their own text form.
MetadataValueToStringResult
MetadataDisplayHelper::MetadataValueToRawString(const MetadataValue& value,
                                                const MetadataValueToStringOptions& options) {
    return MetadataValueToStringWithoutLookup(false, value, options);
}

MetadataValueToStringResult
MetadataDisplayHelper::MetadataValueToStringWithoutLookup(bool processed, const MetadataValue& value,
                                                          const MetadataValueToStringOptions& options) {
    MetadataValueToStringResult result;
    // Single values and array elements share this one writer, so a number looks the same alone and
    // in a list.
    const auto write = [&](const MetadataValue& single) {
        return processed ? MetadataNonArrayValueProcessedToString(single, options.DisplayByteFormat)
                         : MetadataNonArrayValueRawToString(single, options.DisplayByteFormat);
    };
    // An empty value gives an empty text that is not marked as truncated.
    if (std::holds_alternative<std::monostate>(value))
        return result;
    const std::optional<ArrayView> array = AsArray(value);
    if (!array) {
        result.Result = write(value);
        // Only single values take this way out; for arrays the string limit is applied while the
        // text is built.
        return TruncateMetadataValueToStringResult(result, &options);
    }

    const std::optional<std::int32_t> limit =
        array->IsStrings ? options.MaxStringArrayLength : options.MaxNonStringArrayLength;
    const qsizetype length = array->Size;
    // A negative start counts as 0. Starting later than the first element already makes the result
    // partial, whatever follows.
    const qsizetype start = std::max(0, options.StartAtArrayIndex.value_or(0));
    if (start > 0)
        result.IsTruncated = true;

    if (options.DisplayByteFormat == ByteFormat::Ascii && array->IsBytes) {
        // One byte makes one character, so the limit on the string length also serves as a limit
        // on bytes. A limit that is not set becomes the full length and so has no effect.
        const qsizetype a = limit.value_or(length), b = options.MaxStringLength.value_or(length);
        // Held between 0 and the number of bytes left after the start. With 100 bytes, a start of
        // 40 and a limit of 50, the count is 50 and the next page starts at 90.
        const qsizetype count =
            std::max<qsizetype>(0, std::min(std::max<qsizetype>(0, std::min(a, b)), length - start));
        result.IsStringifiedByteArray = true;
        if (start + count < length)
            result.TruncatedAtArrayIndex = static_cast<std::int32_t>(start + count);
        result.IsTruncated = start > 0 || count < length - start;
        // Slicing from beyond the end is not allowed, so such a start gives an empty text. A start
        // exactly at the end goes on and gives "...".
        if (start > length)
            return result;
        const QString text = Ascii(QByteArrayView(std::get<QByteArray>(value)).sliced(start, count));
        result.Result = (start > 0 ? QStringLiteral("...") : QString()) + text +
                        (count < length - start ? QStringLiteral("...") : QString());
        return result;
    }

    QString buffer = QStringLiteral("[");
    const qsizetype startAtString = options.StartAtStringIndex.value_or(0);
    // Marks the elements skipped before the first one shown. When resuming inside an element, the
    // dots go directly before the rest of that element instead.
    if (start > 0 && startAtString <= 0)
        buffer += QStringLiteral("... ,");
    for (qsizetype index = start; index < length; ++index) {
        // The limit counts from the start and not from the first element: a start of 10 and a
        // limit of 5 show elements 10 to 14 and report 15 as the place to go on.
        if (limit && index >= start + *limit) {
            buffer += QStringLiteral(", ...");
            result.IsTruncated = true;
            result.TruncatedAtArrayIndex = static_cast<std::int32_t>(index);
            break;
        }
        QString entry = write(array->At(index));
        // How much of this entry was skipped at its front. It is needed below to report a position
        // within the whole entry and not within the part that is left.
        qsizetype offset = 0;
        if (index > start) {
            buffer += QStringLiteral(", ");
        } else if (startAtString > 0) {
            // The string start applies only to the first entry shown; later entries are written
            // from their beginning. It is held to the entry's length, so a start beyond it leaves
            // nothing of the entry.
            offset = std::min(entry.size(), startAtString);
            buffer += QStringLiteral("...");
            entry = entry.mid(offset);
        }
        // What is already in the buffer counts too, including the bracket, separators and dots.
        // The first entry that does not fit ends the list, cut or whole.
        if (options.MaxStringLength && buffer.size() + entry.size() > *options.MaxStringLength) {
            // Only an entry longer than 32 characters is cut inside. A shorter one, such as a
            // number, is written whole even though it passes the limit, because half a number
            // would read as a different one.
            if (entry.size() > minArrayEntryStringLengthToTruncate) {
                // The separator may already have taken the buffer past the limit, which would make
                // the room negative, and left() returns the whole string for a negative length.
                // With a limit of 50, a buffer of 20 and an entry of 100, 30 characters are kept.
                const qsizetype keep =
                    std::max<qsizetype>(0, std::min<qsizetype>(entry.size(), *options.MaxStringLength - buffer.size()));
                buffer += entry.left(keep) + QStringLiteral("...");
                result.IsTruncated = true;
                result.TruncatedAtArrayIndex = static_cast<std::int32_t>(index);
                // Together with the array index this lets the caller resume in the middle of the
                // same entry.
                result.TruncatedAtStringIndex = static_cast<std::int32_t>(offset + keep);
            } else {
                buffer += entry;
                // After the last entry nothing is left to page to, so neither dots nor a position
                // are added.
                if (index != length - 1) {
                    buffer += QStringLiteral(", ...");
                    result.IsTruncated = true;
                    result.TruncatedAtArrayIndex = static_cast<std::int32_t>(index + 1);
                }
            }
            break;
        }
        buffer += entry;
    }
    buffer += u']';
    result.Result = std::move(buffer);
    // Also true for a list of byte values such as "[1, 2]", not just for bytes shown as ASCII.
    result.IsStringifiedByteArray = array->IsBytes;
    return result;
}

QString MetadataDisplayHelper::GetYCbCrSubSamplingString(const std::vector<std::uint16_t>& values) {
    // The pair is read as horizontal and vertical subsampling factors, in that order, so any other
    // count has no name.
    if (values.size() != 2)
        return {};
    static const std::map<std::pair<int, int>, QString> names{
        {{1, 1}, QStringLiteral("YCbCr4:4:4")}, {{1, 2}, QStringLiteral("YCbCr4:4:0")},
        {{1, 4}, QStringLiteral("YCbCr4:4:1")}, {{2, 1}, QStringLiteral("YCbCr4:2:2")},
        {{2, 2}, QStringLiteral("YCbCr4:2:0")}, {{2, 4}, QStringLiteral("YCbCr4:2:1")},
        {{4, 1}, QStringLiteral("YCbCr4:1:1")}, {{4, 2}, QStringLiteral("YCbCr4:1:0")}};
    // A pair that is not listed gives an empty string, on which MetadataValueToProcessedString
    // falls back to writing the two numbers.
    const auto found = names.find({values[0], values[1]});
    return found == names.end() ? QString() : found->second;
}

// Tries the special readings from the most specific to the most general and returns at the first
// that fits: the JFIF version, names of flags and codes, the Exif forms, the PNG gamma. What none
// of them covers is written by MetadataValueToStringWithoutLookup.
MetadataValueToStringResult MetadataDisplayHelper::MetadataValueToProcessedString(
    Format format, const MetadataValue& id, const MetadataValue& value, const MetadataValueToStringOptions& options) {
    MetadataValueToStringResult result;
    if (std::holds_alternative<std::monostate>(value))
        return result;
    // Special texts leave through here, so that the caller's start and length limits apply to them
    // as well.
    const auto text = [&](QString written) -> MetadataValueToStringResult {
        result.Result = std::move(written);
        return TruncateMetadataValueToStringResult(result, &options);
    };
    const auto generic = [&] { return MetadataValueToStringWithoutLookup(true, value, options); };
    // Ids are compared by their text form, so the numeric ids below are written as strings.
    const QString idText = MetadataIdText(id);

    // The JFIF version, as two bytes.
    if (const auto* bytes = std::get_if<QByteArray>(&value);
        bytes && format == Format::App0 && idText == QStringLiteral("0") && bytes->size() == 2)
        return text(Plain(static_cast<std::uint8_t>((*bytes)[0])) + u'.' +
                    QStringLiteral("%1").arg(static_cast<std::uint8_t>((*bytes)[1]), 2, 10, QChar(u'0')));

    // Names of codes and of flag bits. A one-element array is looked up by its element.
    MetadataValue single = value;
    // The view refers to the original value and not to the copy, so assigning to the copy does not
    // disturb it.
    if (const std::optional<ArrayView> array = AsArray(value); array && array->Size == 1)
        single = array->At(0);
    // Only integers, characters and strings shorter than 1024 characters can be codes. This spares
    // long texts a pointless lookup and keeps bool, fractions and arrays of several elements out
    // of it.
    const bool isEligible = std::visit(
        []<typename T>(const T& plain) {
            if constexpr (std::is_same_v<T, QString>)
                return plain.size() < maxMetadataStringLookupKeyLength;
            else
                return std::is_same_v<T, char16_t> || (std::is_integral_v<T> && !std::is_same_v<T, bool>);
        },
        single);
    if (const CustomMetadataItemInfo* info = isEligible ? GetMetadataItemInfo(format, id) : nullptr) {
        // Flags are tested only on unsigned numbers of up to 32 bits. Other eligible types leave
        // this unset and can still match a value name.
        std::optional<std::uint32_t> bits;
        if (const auto* number = std::get_if<std::uint32_t>(&single))
            bits = *number;
        else if (const auto* shortNumber = std::get_if<std::uint16_t>(&single))
            bits = *shortNumber;
        else if (const auto* byte = std::get_if<std::uint8_t>(&single))
            bits = *byte;
        if (info->ValueFlagNames && bits) {
            QStringList names;
            // A mask of several bits needs all of them set. With masks 1 and 4, the value 5 gives
            // both names, in table order.
            for (const auto& [mask, name] : *info->ValueFlagNames)
                if ((mask & *bits) == mask)
                    names << name;
            // When no flag matches, the value still gets its chance among the value names below.
            if (!names.isEmpty())
                return text(names.join(QStringLiteral(", ")));
        }
        if (info->ValueNames) {
            const QString key = MetadataIdText(single);
            // A missing key also yields an empty name, so an unknown code goes on to the later
            // forms and in the end shows its number.
            if (const QString name = info->ValueNames->value(key); !key.isEmpty() && !name.isEmpty())
                return text(name);
        }
    }

    if (GetFallbackLookupFormat(format) == Format::Exif) {
        const auto* rational = std::get_if<MetadataRational>(&value);
        // The stored number is an exponent of the square root of 2, not the f-number itself: 4
        // gives f/4.
        if ((idText == QStringLiteral("37378") || idText == QStringLiteral("37381")) && rational)
            return text(QStringLiteral("f/") +
                        Decimal(std::pow(std::sqrt(2.0), rational->ToDouble()), QStringLiteral("0.#")));
        const auto* string = std::get_if<QString>(&value);
        // The digits are a decimal fraction kept as text, so leading zeros count: "05" gives
        // "0.05". Reading them as a number would lose that.
        if ((idText == QStringLiteral("37520") || idText == QStringLiteral("37521") ||
             idText == QStringLiteral("37522")) &&
            string)
            return text(QStringLiteral("0.") + *string);
        const auto* bytes = std::get_if<QByteArray>(&value);
        // Each of the four bytes is named separately, and those without a name are left out, so
        // the list may have fewer than four entries.
        if (idText == QStringLiteral("37121") && bytes && bytes->size() == 4) {
            QStringList names;
            for (const char byte : *bytes)
                if (const QString name = GetComponentsConfigurationEntryString(static_cast<std::uint8_t>(byte));
                    !name.isEmpty())
                    names << name;
            return text(u'[' + names.join(QStringLiteral(", ")) + u']');
        }
        const auto* shorts = std::get_if<std::vector<std::uint16_t>>(&value);
        if (idText == QStringLiteral("530") && shorts && shorts->size() == 2) {
            const QString name = GetYCbCrSubSamplingString(*shorts);
            return name.isEmpty() ? generic() : text(name);
        }
        // The count decides the shape: two numbers are a point, three a circle, four a rectangle.
        // Other counts go to the general text.
        if (idText == QStringLiteral("37396") && shorts) {
            const auto at = [&](std::size_t index) { return Plain((*shorts)[index]); };
            if (shorts->size() == 2)
                return text(u'(' + at(0) + QStringLiteral(", ") + at(1) + u')');
            if (shorts->size() == 3)
                return text(QStringLiteral("Center (") + at(0) + QStringLiteral(", ") + at(1) +
                            QStringLiteral("), diameter ") + at(2));
            // The center comes first in the data but last in the text: 100, 200, 30, 40 gives "30
            // by 40 at (100, 200)".
            if (shorts->size() == 4)
                return text(at(2) + QStringLiteral(" by ") + at(3) + QStringLiteral(" at (") + at(0) +
                            QStringLiteral(", ") + at(1) + u')');
        }
        return generic();
    }

    // The number is the gamma times 100000, shown as a reciprocal: 50000 gives "1/2". Zero is
    // handled apart, since dividing by it would give infinity.
    if (const auto* gamma = std::get_if<std::uint32_t>(&value);
        gamma && format == Format::ChunkgAMA && idText == QStringLiteral("ImageGamma"))
        return text(*gamma == 0 ? QStringLiteral("0")
                                : QStringLiteral("1/") + Decimal(100000.0 / *gamma, QStringLiteral("0.##")));
    return generic();
}

// Turns a value from the way it is stored into the type it stands for, before it is written out. A
// value whose stored type does not fit the rule for its item is returned unchanged, so a wrong or
// unusual type in a file loses nothing.
MetadataValue MetadataDisplayHelper::GetCorrectedRawMetadataValue(Format format, const MetadataValue& id,
                                                                  const MetadataValue& value) {
    if (std::holds_alternative<std::monostate>(value))
        return value;
    const QString idText = MetadataIdText(id);
    // Without a text form of the id there is nothing to compare or look up.
    if (idText.isEmpty())
        return value;
    if (const auto* version = std::get_if<std::uint16_t>(&value);
        version && format == Format::App0 && idText == QStringLiteral("0")) {
        // The low byte goes first, so 0x0201 becomes the bytes 1 and 2, the two-byte form that
        // MetadataValueToProcessedString writes as "1.02".
        const char bytes[] = {static_cast<char>(*version & 0xFF), static_cast<char>(*version >> 8)};
        return QByteArray(bytes, 2);
    }

    const auto* bytes = std::get_if<QByteArray>(&value);
    // The first 8 bytes name the encoding of the text after them. Shorter data cannot hold the
    // marker, so it goes on to the item table like any other value.
    if ((format == Format::Exif || format == Format::Ifd) && idText == QStringLiteral("37510") && bytes &&
        bytes->size() >= 8) {
        const QByteArray marker = bytes->first(8);
        const QByteArrayView rest = QByteArrayView(*bytes).sliced(8);
        if (marker == userCommentUnicodeMarker)
            return ShownText(QStringDecoder(QStringDecoder::Utf16LE).decode(rest));
        if (marker == userCommentJisMarker) {
            QStringDecoder jis("Shift_JIS");
            // The decoder is looked up by name and may not be available on a given system. In that
            // case, or when the bytes do not decode, the value goes on to the item table with its
            // marker still in place.
            if (jis.isValid()) {
                // Storing the result in a QString makes the conversion happen here. It must be
                // done before hasError() is asked, because decoding is what sets that state.
                QString decoded = jis.decode(rest);
                if (!jis.hasError())
                    return ShownText(std::move(decoded));
            }
        } else {
            // Any other marker is treated as ASCII, with "?" for each byte outside it.
            return ShownText(Ascii(rest));
        }
    }

    const CustomMetadataItemInfo* info = GetMetadataItemInfo(format, id);
    if (!info)
        return value;
    // Each case converts only the stored types it expects and otherwise breaks out to the
    // unchanged value.
    switch (info->DataType) {
    case DataType::UCS2Bytes:
        if (bytes)
            return ShownText(QStringDecoder(QStringDecoder::Utf16LE).decode(*bytes));
        break;
    case DataType::AsciiBytes:
    case DataType::Ascii:
        if (bytes)
            return ShownText(Ascii(*bytes));
        break;
    case DataType::Rational:
    case DataType::SRational:
    case DataType::RationalBackwards:
    case DataType::SRationalBackwards: {
        const bool isBackwards =
            info->DataType == DataType::RationalBackwards || info->DataType == DataType::SRationalBackwards;
        // The signedness follows from the type in which the value arrived, not from the item's
        // data type; the data type decides only which half is the numerator.
        if (const auto* packed = std::get_if<std::int64_t>(&value))
            return GetProcessedMetadataRational(static_cast<std::uint64_t>(*packed), true, isBackwards);
        if (const std::optional<std::uint64_t> packed = Unsigned64(value))
            return GetProcessedMetadataRational(*packed, false, isBackwards);
        const auto unpack = [&](const auto& array, bool isSigned) -> MetadataValue {
            // An array of more than 100 elements is returned as it was, still packed, and not
            // shortened to the first 100.
            if (array.size() > maxMetadataRationalArraylength)
                return value;
            std::vector<MetadataRational> rationals;
            for (const auto packed : array)
                rationals.push_back(
                    GetProcessedMetadataRational(static_cast<std::uint64_t>(packed), isSigned, isBackwards));
            return rationals;
        };
        if (const auto* array = std::get_if<std::vector<std::int64_t>>(&value))
            return unpack(*array, true);
        if (const auto* array = std::get_if<std::vector<std::uint64_t>>(&value))
            return unpack(*array, false);
        break;
    }
    case DataType::Fixed1616:
        // The high 16 bits are the whole part and the low 16 bits the fraction: 0x00018000 is
        // 98304, and divided by 65536 that gives 1.5.
        if (const auto* fixed = std::get_if<std::uint32_t>(&value))
            return static_cast<float>(*fixed / 65536.0);
        break;
    case DataType::IntBool:
        // The flag may arrive signed or unsigned. Any number but 0 counts as true, and it is then
        // written as "True" or "False".
        if (const auto* number = std::get_if<std::uint32_t>(&value))
            return *number != 0;
        if (const auto* number = std::get_if<std::int32_t>(&value))
            return *number != 0;
        break;
    case DataType::IntegralSizeBackwards:
        // The shift takes the high half and the narrowing cast keeps only the low half:
        // 0x0000078000000438 gives 1920 by 1080.
        if (const std::optional<std::uint64_t> packed = Unsigned64(value))
            return MetadataIntegralSize{static_cast<std::uint32_t>(*packed >> 32), static_cast<std::uint32_t>(*packed)};
        break;
    case DataType::SInt:
        // Keeps the 32 bits and reads them as signed, so 0xFFFFFFFF becomes -1.
        if (const auto* number = std::get_if<std::uint32_t>(&value))
            return static_cast<std::int32_t>(*number);
        break;
    // The remaining data types need no correction here.
    default: break;
    }
    return value;
}

} // namespace Vistaloom
