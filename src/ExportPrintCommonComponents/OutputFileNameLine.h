// The name an output will get, as the export panel's sub-panels show it while the user types: the name on one line,
// cut in its middle where it is long, or for a name that cannot be given, that name and the reason below it. The line
// keeps the room of its longest reason all the time, so that a refusal that comes, grows or goes moves nothing below
// it, such as the saving buttons. Interface thread.
#pragma once

#include <QWidget>

namespace Vistaloom {

class Label;

class OutputFileNameLine : public QWidget {
    Q_OBJECT

public:
    explicit OutputFileNameLine(QWidget* parent = nullptr);

    /// Shows `lead` + `name` ("The file is named a.jpg"), or, for a name that cannot be given, `refusedLead` + the
    /// name in quotes and the reason below ("The file cannot be named \"..\"."). An empty name shows nothing.
    void SetName(const QString& name, const QString& lead, const QString& refusedLead);

private:
    Label* nameText;
    Label* reasonText;
};

} // namespace Vistaloom
