/*
 * Turns numbers into text, by a pattern or in their shortest form, and reads them back, with the
 * signs and separators of a given locale. A pattern is first read into a NumberPattern; the number
 * is scaled by it, rounded to a string of bare digits, and only then split into whole part and
 * decimals and given its separators, prefix and suffix. Formatting works on the magnitude and adds
 * the sign last. Parsing brings the text into the C locale's form, which must then be a number
 * from end to end; otherwise the result is empty.
 */
#include "Platform/NumberText.h"

#include <QRegularExpression>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace Vistaloom {
namespace {

/// What a pattern asks for.
struct NumberPattern {
    QString Prefix;
    QString Suffix;
    bool HasDigits = false;
    bool Grouped = false;
    int MinWholeDigits = 0;
    // Decimals between the minimum and the maximum are written unless they are trailing zeros:
    // "0.0#" has 1 and 2, so 1.5 stays "1.5" and 1.25 stays "1.25".
    int MinDecimals = 0;
    int MaxDecimals = 0;
    double Factor = 1;
};

// The short forms: "N2" groups and has exactly two decimals, "F2" is the same without groups, and
// "D3" pads to three whole digits with no decimals. Anything else is left to ReadPattern.
std::optional<NumberPattern> ReadLetterPattern(QStringView text) {
    if (text.size() < 2 || text.size() > 3 || !QStringView(u"NFD").contains(text[0]) || !text[1].isDigit())
        return std::nullopt;
    const int count = text.sliced(1).toInt();
    NumberPattern pattern;
    pattern.HasDigits = true;
    pattern.Grouped = text[0] == u'N';
    pattern.MinWholeDigits = text[0] == u'D' ? std::max(count, 1) : 1;
    pattern.MinDecimals = pattern.MaxDecimals = text[0] == u'D' ? 0 : count;
    return pattern;
}

NumberPattern ReadPattern(QStringView text) {
    if (const auto named = ReadLetterPattern(text))
        return *named;

    NumberPattern pattern;
    bool afterPoint = false;
    for (const QChar c : text) {
        if (c == u'0' || c == u'#') {
            pattern.HasDigits = true;
            if (afterPoint)
                ++pattern.MaxDecimals;
            // A zero makes every decimal up to it compulsory, so "0.#0" requires two.
            if (afterPoint && c == u'0')
                pattern.MinDecimals = pattern.MaxDecimals;
            // Once a zero has been seen, a later # before the point counts as a compulsory digit
            // too.
            if (!afterPoint && (c == u'0' || pattern.MinWholeDigits > 0))
                ++pattern.MinWholeDigits;
        } else if (c == u'.' && !afterPoint && pattern.Suffix.isEmpty()) {
            afterPoint = true;
        } else if (c == u',' && pattern.HasDigits && pattern.Suffix.isEmpty()) {
            pattern.Grouped = true;
        } else {
            // The sign also stays in the text: "0%" writes 0.25 as "25%".
            if (c == u'%')
                pattern.Factor *= 100;
            (pattern.HasDigits ? pattern.Suffix : pattern.Prefix) += c;
        }
    }
    return pattern;
}

/// The digits of a magnitude times ten to the power of `decimals`, rounded; empty for zero. They are rounded as the
/// decimal that the number stands for, to 15 places, so 1.005 rounds up although its double lies just below.
std::string RoundedDigits(double magnitude, int decimals) {
    std::array<char, 32> buffer{};
    std::to_chars(buffer.data(), buffer.data() + buffer.size() - 1, magnitude, std::chars_format::scientific, 14);
    const std::string scientific = buffer.data(); // "d.dddddddddddddde+xx"
    // The exponent starts at index 17, after "d.", 14 digits and the "e". `kept` is how many
    // digits remain: for 1.005 with two decimals, 0 + 1 + 2 = 3.
    const int kept = std::stoi(scientific.substr(17)) + 1 + decimals;
    if (kept < 0)
        return {};

    // The zero in front takes a carry out of the first digit, so the loop below ends within the
    // string: 9.99 to one decimal goes from "099" to "100".
    std::string digits = "0" + scientific.substr(0, 1) + scientific.substr(2, 14);
    // Keeps the leading zero and one digit beyond those wanted, which decides the rounding:
    // "01005" drops its 5 and becomes "0101", so 1.005 yields "101".
    digits.resize(static_cast<std::size_t>(kept) + 2, '0');
    bool carry = digits.back() >= '5';
    digits.pop_back();
    for (auto digit = digits.rbegin(); carry; ++digit) {
        carry = *digit == '9';
        *digit = carry ? '0' : static_cast<char>(*digit + 1);
    }
    return digits.erase(0, digits.find_first_not_of('0'));
}

QString WriteDigits(const std::string& rounded, const NumberPattern& pattern, const QLocale& locale) {
    if (!pattern.HasDigits)
        return pattern.Prefix;

    // Padding ensures that there are enough digits to split: "5" with two decimals and one whole
    // digit becomes "005", hence 0.05.
    const QString digits =
        QString::fromStdString(rounded).rightJustified(pattern.MinWholeDigits + pattern.MaxDecimals, u'0');
    QString whole = digits.chopped(pattern.MaxDecimals);
    QString decimals = digits.last(pattern.MaxDecimals);
    while (decimals.size() > pattern.MinDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);
    // Works from the right, so an insertion does not shift the places still to come: 1234567 is
    // split at 4, then at 1.
    for (qsizetype at = whole.size() - 3; pattern.Grouped && at > 0; at -= 3)
        whole.insert(at, locale.groupSeparator());
    return pattern.Prefix + whole + (decimals.isEmpty() ? QString() : locale.decimalPoint() + decimals) +
           pattern.Suffix;
}

QString NotFiniteText(double value, const QLocale& locale) {
    return std::isnan(value) ? QString("NaN") : (value < 0 ? locale.negativeSign() : QString()) + u'∞';
}

// A template because the shortest text that reads back as the same value depends on the type:
// widened to double, 0.1f would need many more digits than "0.1".
template <class Float>
QString ShortestText(Float value, const QLocale& locale) {
    if (!std::isfinite(value))
        return NotFiniteText(value, locale);

    const Float magnitude = std::abs(value);
    const bool isPlain = magnitude == 0 || (magnitude >= Float(1e-5) && magnitude < Float(1e15));
    std::array<char, 48> buffer{};
    std::to_chars(buffer.data(), buffer.data() + buffer.size() - 1, magnitude,
                  isPlain ? std::chars_format::fixed : std::chars_format::scientific);
    const QString text = QString::fromLatin1(buffer.data()).toUpper().replace(u'.', locale.decimalPoint());
    return value < 0 ? locale.negativeSign() + text : text;
}

/// The whole text as a number of the C locale, which may have a sign.
template <class Number>
std::optional<Number> ReadWhole(QString text) {
    text.replace(u'−', u'-');
    // from_chars takes no plus sign, so one is dropped. "+-5" is left alone to fail, as dropping
    // it would give -5.
    if (text.startsWith(u'+') && !text.startsWith(u"+-"))
        text.remove(0, 1);
    const QByteArray bytes = text.toLatin1();
    Number value{};
    const auto [end, error] = std::from_chars(bytes.begin(), bytes.end(), value);
    return error == std::errc() && end == bytes.end() ? std::optional(value) : std::nullopt;
}

} // namespace

// The pattern's sections, split by semicolons, are for positive, negative and zero. A negative
// section supplies its own sign: -5 by "0;(0)" gives "(5)".
QString FormatNumber(double value, QStringView pattern, const QLocale& locale) {
    const QList<QStringView> sections = pattern.split(u';');
    const auto has = [&](qsizetype section) { return !sections.value(section).isEmpty(); };
    const bool hasOwnSign = value < 0 && has(1);
    const NumberPattern chosen = ReadPattern(sections[hasOwnSign ? 1 : 0]);

    value *= chosen.Factor;
    if (!std::isfinite(value))
        return NotFiniteText(value, locale);
    const std::string digits = RoundedDigits(std::abs(value), chosen.MaxDecimals);
    // Decided after rounding, so -0.001 by "0.00" gives "0.00" without a sign.
    if (digits.empty())
        return WriteDigits(digits, ReadPattern(sections[has(2) ? 2 : 0]), locale);
    return (value < 0 && !hasOwnSign ? locale.negativeSign() : QString()) + WriteDigits(digits, chosen, locale);
}

QString FormatNumber(double value, const QLocale& locale) {
    return ShortestText(value, locale);
}

QString FormatNumber(float value, const QLocale& locale) {
    return ShortestText(value, locale);
}

std::optional<double> ParseDouble(QStringView text, const QLocale& locale) {
    QString number = text.trimmed().toString().replace(locale.negativeSign(), "-");

    // Group separators count only where they really group thousands: "1,5" must never be read as fifteen.
    static const QRegularExpression grouped(R"(^[+-]?[1-9]\d{0,2}(\D)\d{3}(?:\1\d{3})*(?!\d|\1))");
    if (const auto match = grouped.match(number); match.hasMatch()) {
        const QString separator = match.captured(1);
        // Languages that group with a no-break space also accept the ordinary space that people
        // type.
        if (separator == locale.groupSeparator() || (separator == u' ' && locale.groupSeparator().trimmed().isEmpty()))
            number = match.captured().remove(separator) + number.mid(match.capturedLength());
    }
    const auto value = ReadWhole<double>(number.replace(locale.decimalPoint(), "."));
    // from_chars also reads "inf" and "nan", which are refused here.
    return value && std::isfinite(*value) ? value : std::nullopt;
}

// Knows no groups or decimals: "5.0" stops at the point and is refused, as is a number beyond 64
// bits.
std::optional<std::int64_t> ParseInt64(QStringView text) {
    return ReadWhole<std::int64_t>(text.trimmed().toString());
}

} // namespace Vistaloom
