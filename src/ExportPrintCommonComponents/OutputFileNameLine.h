// The name an output will get, as the export panel's sub-panels show it while the user types: one line, the name cut
// in its middle where it is long, or, for a name that cannot be given, why, in its place. It is one line whichever it
// shows, so that a refusal that comes or goes moves nothing below it, such as the saving buttons, and leaves no empty
// room under the name meanwhile. Interface thread.
#pragma once

#include "CoreComponents/Label.h"

namespace Vistaloom {

class OutputFileNameLine : public Label {
    Q_OBJECT

public:
    explicit OutputFileNameLine(QWidget* parent = nullptr);

    /// Shows `lead` + `name` ("The file is named a.jpg"), or, for a name that cannot be given, the reason alone, as an
    /// error ("A file name cannot hold \"/\"."): the name that it refuses is the one just typed or chosen above it. An
    /// empty name shows nothing.
    void SetName(const QString& name, const QString& lead);
};

} // namespace Vistaloom
