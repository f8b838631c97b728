#include "ExportPrintCommonComponents/OutputFileNameLine.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/PlainText.h"
#include "ExportEngine/Profiles/ExportRenameProfileHelper.h"

#include <algorithm>

namespace Vistaloom {
namespace {

/// As high as the highest of the reasons would be at its width, whichever it shows.
class ReasonLabel : public Label {
public:
    ReasonLabel() : Label({}, TextRole::Quiet) {
        // So that the layouts ask it for its height at the width they give it.
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    int heightForWidth(int width) const override {
        int height = Label::heightForWidth(width);
        for (const QString& reason : ExportRenameProfileHelper::UnusableFileNameReasons())
            height = std::max(height, MeasureWrappedText(reason, font(), width).height());
        return height;
    }

    /// The width that the text asks for; as high as the reasons are on lines of their own.
    QSize sizeHint() const override { return {Label::sizeHint().width(), heightForWidth(QWIDGETSIZE_MAX / 4)}; }
};

} // namespace

OutputFileNameLine::OutputFileNameLine(QWidget* parent)
    : QWidget(parent), nameText(new Label({}, TextRole::Quiet)), reasonText(new ReasonLabel) {
    QVBoxLayout* lines = Column({nameText, reasonText});
    lines->setSpacing(0);
    lines->setContentsMargins(0, 0, 0, 0);
    setLayout(lines);
}

void OutputFileNameLine::SetName(const QString& name, const QString& lead, const QString& refusedLead) {
    const QString reason = name.isEmpty() ? QString() : ExportRenameProfileHelper::UnusableFileNameReason(name);
    const QString shownLead = reason.isEmpty() ? lead : refusedLead + '"';
    // A name keeps to one line, a long one cut in its middle but never its lead.
    nameText->SetElideMode(Qt::ElideMiddle, shownLead.size());
    nameText->setText(name.isEmpty()     ? QString()
                      : reason.isEmpty() ? lead + Isolated(name)
                                         : shownLead + Isolated(name) + "\".");
    reasonText->setText(reason);
}

} // namespace Vistaloom
