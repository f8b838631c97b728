/*
 * Shows a caption, a percentage bar and a stop button while the session of a window loads or
 * orders its files. The widget keeps no progress of its own: Update reads the session afresh and
 * sets caption, value and width, so it has to be called whenever one of these may have changed.
 * IsNeeded is static, so that an owner can ask before it has made the widget.
 */
#include "MainFlyouts/Bar/ListProgress.h"

#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"

#include <QProgressBar>

namespace Vistaloom {

ListProgress::ListProgress(CombinedWorkspace& workspace)
    : workspace(workspace), text(new Label({}, TextRole::BarLabel)), bar(new QProgressBar) {
    text->SetElideMode(Qt::ElideRight);
    bar->setTextVisible(false);
    auto* cancel = new IconButton("x-lg"_icon, "Stop loading and ordering");
    cancel->SetSmall(true);
    connect(cancel, &IconButton::clicked, &workspace.Session(), &PhotoSession::CancelLoadingOrdering);

    QVBoxLayout* column = Column({Stretch{}, text, bar, Stretch{}});
    column->setSpacing(2);
    setLayout(Row({column, cancel}));
    layout()->setSpacing(2);
    layout()->setContentsMargins(Theme::Spacing, 0, 0, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

bool ListProgress::IsNeeded(const CombinedWorkspace& workspace) {
    const PhotoSession& session = workspace.Session();
    return session.IsLoadingFiles() || session.IsOrderingFiles() || session.IsLoadingSession();
}

void ListProgress::Update() {
    const PhotoSession& session = workspace.Session();
    // Ordering wins where both are under way, and the caption below makes the same choice, so the
    // numbers and the word agree.
    const SessionProgress progress = session.IsOrderingFiles() ? session.OrderingProgress() : session.LoadingProgress();
    text->setText(session.IsOrderingFiles() ? "Ordering" : "Loading");
    // With 8 files in all and 2 remaining this gives 100 * 6 / 8 = 75. The LL widens the product
    // before the division, and a total of 0 shows an empty bar instead of dividing by zero.
    bar->setValue(progress.Total > 0 ? static_cast<int>(100LL * (progress.Total - progress.Remaining) / progress.Total)
                                     : 0);

    const MainShellUICommonViewModel& shell = workspace.Shell();
    const double width = shell.MainContainerSize().Width;
    // A width of 0 or less counts as wide. With a threshold of 600, a container of 619 gets the
    // bar of 30 and one of 620 that of 60.
    bar->setFixedWidth(width > 0 && width < shell.MainContainerWidthSplitMenuThreshold() + 20 ? 30 : 60);
}

} // namespace Vistaloom
