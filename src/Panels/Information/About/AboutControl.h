// The about box of the "more" menu: the version, and links that close the flyout around it. Interface thread.
#pragma once

#include <QWidget>

namespace Vistaloom {

struct WindowContext;

class AboutControl : public QWidget {
    Q_OBJECT

public:
    explicit AboutControl(const WindowContext& context);
};

} // namespace Vistaloom
