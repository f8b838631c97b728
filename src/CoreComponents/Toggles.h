// The check box and the radio button, with plain text that wraps in a narrow place.
// Connect to `clicked` for what the user does; `toggled` also reports a refresh.
#pragma once

#include <QCheckBox>
#include <QRadioButton>

namespace Vistaloom {

template <class Button>
class WrappingToggle : public Button {
public:
    explicit WrappingToggle(const QString& text, QWidget* parent = nullptr);

    /// Shows the text in the accent colour, as an offer to the user.
    void SetAccented(bool value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    bool hitButton(const QPoint& position) const override;
    void paintEvent(QPaintEvent*) override;

private:
    QSize SizeWithin(int width) const;

    bool isAccented = false;
};

using CheckBox = WrappingToggle<QCheckBox>;
using RadioButton = WrappingToggle<QRadioButton>;

} // namespace Vistaloom
