// Stands in a panel or a menu whose data file could not be read, and offers the two ways out.
#pragma once

#include <QWidget>

class QPushButton;

namespace Vistaloom {

class Label;

class AppDataLoadErrorControl : public QWidget {
    Q_OBJECT

public:
    explicit AppDataLoadErrorControl(const QString& message = {}, QWidget* parent = nullptr);

    void SetMessage(const QString& message);
    /// While the host is reloading.
    void SetAreButtonsDisabled(bool value);

Q_SIGNALS:
    void RetryLoadRequested();
    void ForceEnableRequested();

private:
    Label* messageLabel;
    QPushButton* retryButton;
    QPushButton* forceEnableButton;
};

} // namespace Vistaloom
