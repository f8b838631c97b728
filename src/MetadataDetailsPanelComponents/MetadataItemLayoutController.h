// How wide the raw-value and schema columns of one controller's rows may be; 0 or less hides a column, and rows then
// offer their more button. Interface thread.
#pragma once

#include <QObject>

#include <limits>

namespace Vistaloom {

class MetadataItemLayoutController : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    double RawValueMaxWidth() const { return rawValueMaxWidth; }
    void SetRawValueMaxWidth(double width) { Set(rawValueMaxWidth, width); }
    double SchemaMaxWidth() const { return schemaMaxWidth; }
    void SetSchemaMaxWidth(double width) { Set(schemaMaxWidth, width); }

    // A NaN counts as positive.
    bool IsRawValueVisible() const { return !(rawValueMaxWidth <= 0); }
    bool IsSchemaVisible() const { return !(schemaMaxWidth <= 0); }
    bool IsMoreVisible() const { return !IsRawValueVisible() || !IsSchemaVisible(); }

Q_SIGNALS:
    void Changed();

private:
    void Set(double& field, double width) {
        // A NaN differs from every value, itself included.
        if (field == width)
            return;
        field = width;
        Q_EMIT Changed();
    }

    double rawValueMaxWidth = std::numeric_limits<double>::infinity();
    double schemaMaxWidth = std::numeric_limits<double>::infinity();
};

} // namespace Vistaloom
