// A rounded surface that holds one group of controls, under an optional heading.
#pragma once

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace Vistaloom {

class Card : public QWidget {
    Q_OBJECT

public:
    explicit Card(const QString& heading = {}, QWidget* parent = nullptr);

    /// Controls go here, top to bottom.
    QVBoxLayout& Body() const { return *body; }
    /// Right after the heading's text, as a help button is.
    void AddBesideHeading(QWidget* widget);
    /// At the far end of the heading's line, as a reset button is, or at `place` among the actions from the left.
    /// The line is as high as its highest action even while that is hidden, so that none moves the card by appearing.
    void AddHeadingAction(QWidget* widget, std::optional<int> place = {});

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QVBoxLayout* body;
    QHBoxLayout* headingLine;
    int besideHeadingIndex = 0;
    int actionCount = 0;
};

} // namespace Vistaloom
