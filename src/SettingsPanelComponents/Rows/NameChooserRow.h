// A setting that names an entry of another store (a saved effect, an export profile): the name, and a button that
// loads the store and offers its names in its order, or says why there are none. Interface thread.
#pragma once

#include "Platform/Task.h"

#include <QStringList>
#include <QWidget>

class QPushButton;

namespace Vistaloom {

class CustomFlyout;
class FlyoutMenu;
class Label;

/// The names to offer, and what to say in their place when there are none.
struct ChoosableNames {
    QStringList Names;
    QString NoneNotice;
};

class NameChooserRow : public QWidget {
    Q_OBJECT

public:
    /// `loadNames` is a coroutine without captures; `choose` stores a chosen name.
    NameChooserRow(std::function<Task<ChoosableNames>()> loadNames, std::function<void(const QString&)> choose,
                   QWidget* parent = nullptr);

    /// A quiet "None" for an empty name.
    void SetName(const QString& name);
    Task<> ShowChooser();

private:
    std::function<Task<ChoosableNames>()> loadNames;
    std::function<void(const QString&)> choose;
    Label* nameLabel;
    QPushButton* chooseButton;
    FlyoutMenu* menu;
    CustomFlyout* flyout;
};

/// A quiet "None" for an empty name.
void ShowNameOrNone(Label& label, const QString& name);

} // namespace Vistaloom
