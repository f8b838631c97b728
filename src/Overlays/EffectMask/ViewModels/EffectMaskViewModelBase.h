// What the view models of the mask editor share: one notification by the name of what changed, and the number that a
// slider and a text box edit together. Interface thread.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace Vistaloom {

class TextedNumber;

class EffectMaskViewModelBase : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    /// Raised at once, on the thread of the change, with the name of the property.
    void PropertyChanged(const QString& name);

protected:
    void Notify(const char* name) { Q_EMIT PropertyChanged(QString::fromLatin1(name)); }
    /// A text typed for `number`: given to `set` when it means another number; otherwise the text property `rawName`
    /// is announced, so that the box shows the number's text again.
    template <class Set>
    void SetTypedText(const TextedNumber& number, const QString& text, const char* rawName, Set set);
};

/// A number and the text that shows it. The owner announces what the calls report as changed.
class TextedNumber {
public:
    /// Limits apply where given; `pattern` formats the text ("0.#####").
    explicit TextedNumber(double initial = 0, std::optional<double> minimum = {}, std::optional<double> maximum = {},
                          QStringView pattern = u"0.#####");

    double Value() const { return value; }
    const QString& Raw() const { return raw; }

    /// Stores the value within the limits and formats its text. False when it equals the stored one, or while a set of
    /// the same number is under way (a binding that writes back during the announcement is ignored). The guard is held
    /// until the returned scope ends.
    class [[nodiscard]] SetScope {
    public:
        explicit SetScope(TextedNumber* owner) : owner(owner) {}
        SetScope(SetScope&& other) noexcept : owner(std::exchange(other.owner, nullptr)) {}
        SetScope(const SetScope&) = delete;
        ~SetScope() {
            if (owner)
                owner->isSetting = false;
        }
        explicit operator bool() const { return owner != nullptr; }

    private:
        TextedNumber* owner;
    };
    SetScope Set(double newValue);

    /// A text typed by the user: the number that it means when that differs from the value and is finite within a
    /// float; otherwise none, and the text stays what it was.
    std::optional<double> Parse(const QString& text) const;

    /// Sets value and text without limits or announcement, as a load does.
    void Load(double newValue);

private:
    double value;
    QString raw;
    std::optional<double> minimum, maximum;
    QStringView pattern;
    bool isSetting = false;
};

template <class Set>
void EffectMaskViewModelBase::SetTypedText(const TextedNumber& number, const QString& text, const char* rawName,
                                           Set set) {
    if (text == number.Raw())
        return;
    if (const std::optional<double> value = number.Parse(text))
        set(*value);
    else
        Notify(rawName);
}

} // namespace Vistaloom
