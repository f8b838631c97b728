// A rounded surface that holds one group of controls, under an optional heading.
#pragma once

#include <QWidget>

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
    /// At the far end of the heading's line, as a reset button is.
    void AddHeadingAction(QWidget* widget);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QVBoxLayout* body;
    QHBoxLayout* headingLine;
    int besideHeadingIndex = 0;
};

} // namespace Vistaloom
