#include "CoreComponents/SharedBoxWidth.h"

#include "CoreComponents/TextBox.h"

#include <QEvent>

#include <algorithm>

namespace Vistaloom {

SharedBoxWidth::SharedBoxWidth(QObject* parent) : QObject(parent) {}

void SharedBoxWidth::Add(TextBox& box) {
    boxes.emplace_back(&box);
    // A box's hint changes with its font and style only; the shared width follows the widest hint.
    box.installEventFilter(this);
    Update();
}

bool SharedBoxWidth::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::Polish: Update(); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void SharedBoxWidth::Update() {
    std::erase_if(boxes, [](const QPointer<TextBox>& box) { return !box; });
    int width = 0;
    for (const TextBox* box : boxes)
        width = std::max(width, box->sizeHint().width());
    for (TextBox* box : boxes)
        if (box->minimumWidth() != width)
            box->setMinimumWidth(width);
}

} // namespace Vistaloom
