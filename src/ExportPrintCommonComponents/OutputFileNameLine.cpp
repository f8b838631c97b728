#include "ExportPrintCommonComponents/OutputFileNameLine.h"

#include "CoreComponents/PlainText.h"
#include "ExportEngine/Profiles/ExportRenameProfileHelper.h"

namespace Vistaloom {

OutputFileNameLine::OutputFileNameLine(QWidget* parent) : Label({}, TextRole::Quiet, parent) {}

void OutputFileNameLine::SetName(const QString& name, const QString& lead) {
    const QString reason = name.isEmpty() ? QString() : ExportRenameProfileHelper::UnusableFileNameReason(name);
    SetRole(reason.isEmpty() ? TextRole::Quiet : TextRole::Error);
    // A name keeps to one line, a long one cut in its middle but never its lead; a reason that the line cannot hold
    // is cut at its end, and its tool tip shows it whole.
    SetElideMode(reason.isEmpty() ? Qt::ElideMiddle : Qt::ElideRight, reason.isEmpty() ? lead.size() : 0);
    setText(name.isEmpty() ? QString() : reason.isEmpty() ? lead + Isolated(name) : reason);
}

} // namespace Vistaloom
