// A button that looks like a link: plain text in the accent colour, which wraps in a narrow place.
#pragma once

#include <QPushButton>

namespace Vistaloom {

class LinkButton : public QPushButton {
    Q_OBJECT

public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QSize SizeWithin(int width) const;
};

} // namespace Vistaloom
