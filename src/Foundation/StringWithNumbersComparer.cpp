#include "Foundation/StringWithNumbersComparer.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <stdexcept>

#include <unicode/ucol.h>

// The order is defined by its keys, which makes it a strict weak order whatever the names. A key is a sequence of text
// runs and numbers. ICU is used directly because QCollator gives no key bytes, and falls back to code points under
// LANG=C.

namespace Vistaloom {
namespace {

/// Never closed, since workers may still be sorting while the process exits. ICU lets threads share it.
const UCollator* Collator() {
    static const UCollator* const collator = [] {
        const QLocale locale = QLocale().collation();
        const QByteArray name = locale.language() == QLocale::C ? "root" : locale.name().toLatin1();
        UErrorCode status = U_ZERO_ERROR;
        UCollator* opened = ucol_open(name.constData(), &status);
        if (U_FAILURE(status))
            throw std::runtime_error(u_errorName(status));
        ucol_setStrength(opened, UCOL_SECONDARY); // accents count, case does not
        return opened;
    }();
    return collator;
}

/// ICU ends each key with its only zero byte, so what follows cannot be mistaken for more text.
void AppendText(std::string& key, QStringView run, bool isBeforeNumber) {
    // A digit stands in for the number, so that it sorts against the other name's next character as digits do:
    // photo.jpg, photo1.jpg, photos.jpg.
    QVarLengthArray<char16_t, 128> text(run.utf16(), run.utf16() + run.size());
    if (isBeforeNumber)
        text.append(u'0');

    QVarLengthArray<std::uint8_t, 256> bytes(256);
    const auto fill = [&] {
        return ucol_getSortKey(Collator(), text.data(), static_cast<int>(text.size()), bytes.data(),
                               static_cast<int>(bytes.size()));
    };
    const int size = fill();
    if (size > bytes.size()) {
        bytes.resize(size);
        fill();
    }
    key.append(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(size));
}

/// The count of significant digits comes first, so numbers of any length compare by value.
void AppendNumber(std::string& key, QStringView digits) {
    while (!digits.isEmpty() && digits.front().digitValue() == 0)
        digits = digits.sliced(1);
    constexpr qsizetype byteLimit = 255;
    key.append(static_cast<std::size_t>(digits.size() / byteLimit), static_cast<char>(byteLimit));
    key += static_cast<char>(digits.size() % byteLimit);
    for (const QChar digit : digits)
        key += static_cast<char>(digit.digitValue());
}

QStringView TakeRun(QStringView& text, bool ofDigits) {
    const auto* end = std::ranges::find_if(text, [&](QChar c) { return c.isDigit() != ofDigits; });
    const QStringView run(text.begin(), end);
    text = text.sliced(run.size());
    return run;
}

} // namespace

int StringWithNumbersComparer::Compare(QStringView x, QStringView y) {
    return GetSortKey(x).compare(GetSortKey(y));
}

std::string StringWithNumbersComparer::GetSortKey(QStringView text) {
    std::string key;
    key.reserve(static_cast<std::size_t>(text.size()) * 2);
    while (!text.isEmpty()) {
        const QStringView letters = TakeRun(text, false);
        const QStringView digits = TakeRun(text, true);
        AppendText(key, letters, !digits.isEmpty());
        if (!digits.isEmpty())
            AppendNumber(key, digits);
    }
    return key;
}

std::string StringWithNumbersComparer::GetSortKeyIgnoringNumbers(QStringView text) {
    std::string key;
    AppendText(key, text, false);
    return key;
}

} // namespace Vistaloom
