// The editable list of the user's shortcuts, whose rows can be dragged into another order. Interface thread.
#pragma once

#include <QWidget>

namespace Vistaloom {

class IUIManager;
class KeyboardShortcutItemEditComponent;
class KeyboardShortcutSettingsViewModel;

class KeyboardShortcutRows : public QWidget {
    Q_OBJECT

public:
    /// Tab goes from `controlBefore` to the first row.
    KeyboardShortcutRows(IUIManager& uiManager, KeyboardShortcutSettingsViewModel& viewModel, QWidget& controlBefore,
                         QWidget* parent = nullptr);

    /// Shows the view model's rows, in the widgets that are there already as far as they go.
    void Refresh();

Q_SIGNALS:
    /// The user has changed the view model. The owner answers with Refresh.
    void Edited();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void AppendRow();
    /// The number of rows whose middle lies above `y`.
    int GapAt(int y) const;
    void PreviewDrop(int from, int y);
    void Drop(int from, int y);

    IUIManager& uiManager;
    KeyboardShortcutSettingsViewModel& viewModel;
    QWidget& controlBefore;
    std::vector<KeyboardShortcutItemEditComponent*> rows;
    /// Where the row that is being dragged would go.
    std::optional<int> dropGap;
};

} // namespace Vistaloom
