// The base of view models: announces which property has changed. Lives on the interface thread.
#pragma once

#include <QObject>

#include <string_view>

namespace Vistaloom {

class BaseNotifyPropertyChanged : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    /// The name is a string literal, so it may be kept.
    void PropertyChanged(std::string_view name);

protected:
    virtual void NotifyPropertyChanged(std::string_view name) { Q_EMIT PropertyChanged(name); }

    /// The body of a setter: stores and announces the value if it differs, and says whether it did.
    template <class T>
    bool SetProperty(T& field, std::type_identity_t<T> value, std::string_view name) {
        if (field == value)
            return false;
        field = std::move(value);
        NotifyPropertyChanged(name);
        return true;
    }
};

} // namespace Vistaloom
