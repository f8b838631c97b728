// The path of a file or folder that a setting names, with the button that chooses another. Interface thread.
#pragma once

#include "Platform/Task.h"
#include "Settings/Model/RememberedItem.h"

#include <QWidget>

#include <filesystem>

class QPushButton;

namespace Vistaloom {

class Label;

class ChosenPathRow : public QWidget {
    Q_OBJECT

public:
    /// `placeholder` stands in for a missing path.
    explicit ChosenPathRow(const QString& placeholder, QWidget* parent = nullptr);

    bool HasPath() const { return hasPath; }
    void SetPath(const std::filesystem::path& path);
    /// Shows the path of a remembered file or folder, as soon as that has been found.
    Task<> SetItem(RememberedItem item);
    /// Empty for none.
    void SetError(const QString& message);

Q_SIGNALS:
    void SelectRequested();

private:
    const QString placeholder;
    QPushButton* selectButton;
    Label* pathLabel;
    Label* errorLabel;
    bool hasPath = false;
    RememberedItem shownItem;
};

} // namespace Vistaloom
