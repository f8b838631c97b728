// Text boxes that share one width: the widest that any of them asks for. The boxes of a group of rows then line up,
// and the sliders beside them have one length. Interface thread.
#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

namespace Vistaloom {

class TextBox;

class SharedBoxWidth : public QObject {
    Q_OBJECT

public:
    explicit SharedBoxWidth(QObject* parent);

    void Add(TextBox& box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();

    std::vector<QPointer<TextBox>> boxes;
};

} // namespace Vistaloom
