/*
 * Fills a drop-down list with named colours and finds the entry for a given colour. One list,
 * built on first use and shared by the combo boxes, supplies both the options and the swatches, so
 * the constructor's two loops meet the rows in the same order. ShowColor searches that list to get
 * from a colour back to a name.
 */
#include "ColorPickers/NamedColorComboBox.h"

#include "ColorPickers/ColorSwatch.h"
#include "Foundation/CustomColorConverter.h"

#include <QIconEngine>
#include <QPainter>

namespace Vistaloom {
namespace {

/// Draws a swatch only when its row is seen, so that a picker costs little to make.
class SwatchIconEngine final : public QIconEngine {
public:
    explicit SwatchIconEngine(Color color) : color(color) {}

    QIconEngine* clone() const override { return new SwatchIconEngine(color); }

    void paint(QPainter* painter, const QRect& area, QIcon::Mode, QIcon::State) override {
        // The shorter side keeps the swatch square: an area 16 wide and 20 high gives a 16 by 16
        // swatch that starts 2 below the top.
        const int side = std::min(area.width(), area.height());
        painter->save();
        ColorSwatch::Paint(*painter, QRect(area.left(), area.top() + (area.height() - side) / 2, side, side), color);
        painter->restore();
    }

private:
    Color color;
};

const std::vector<NamedColor>& ListedColors() {
    static const std::vector<NamedColor> colors = [] {
        std::vector<NamedColor> list{{"Black", "Black", Colors::Black}, {"White", "White", Colors::White}};
        std::ranges::copy(CustomColorConverter::GetNamedColorsList(), std::back_inserter(list));
        return list;
    }();
    return colors;
}

} // namespace

NamedColorComboBox::NamedColorComboBox(const QString& noColorLabel, QWidget* parent) : OptionComboBox({}, parent) {
    setAccessibleName(QStringLiteral("Color name"));
    setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);

    Options<QString> options;
    if (!noColorLabel.isEmpty())
        options.push_back({{}, noColorLabel});
    // Icons start at row 1 when there is an entry without a colour, otherwise at row 0.
    int row = static_cast<int>(options.size());
    for (const NamedColor& entry : ListedColors())
        options.push_back({entry.Name, entry.DisplayName});
    SetOptions(options);
    for (const NamedColor& entry : ListedColors())
        setItemIcon(row++, QIcon(new SwatchIconEngine(entry.Color)));
}

void NamedColorComboBox::ShowColor(Color color) {
    // Several names can share a colour, so the name already chosen stays instead of jumping to the
    // first match.
    if (const NamedColor* shown = CustomColorConverter::FindNamedColor(Value().value_or(QString()));
        shown && shown->Color == color)
        return;
    const auto match = std::ranges::find(ListedColors(), color, &NamedColor::Color);
    SetValue(match == ListedColors().end() ? QString() : match->Name);
}

} // namespace Vistaloom
