// The middle of the menu bar: the name of what is in view, its place in the list, and the facts that the settings ask
// for. It writes the window's title from the same texts. Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"
#include "MainFlyouts/Bar/WindowTitle.h"
#include "Workspace/WorkspaceCombinedEventsManager.h"

#include <QWidget>

class QBoxLayout;

namespace Vistaloom {

class CommandButtons;
class IconButton;
class ListProgress;
class MediaInfoLine;
class PositionButton;
class TextButton;

class MenuInfoArea : public QWidget {
    Q_OBJECT

public:
    /// `buttons` are the bar's, which keeps them up to date.
    MenuInfoArea(const WindowContext& context, CommandButtons& buttons);

    /// Puts the position below the name.
    void SetCompact(bool isCompact);

private:
    void HandleViewUpdated(ViewUpdates updates);
    void UpdateBasicInfo();
    void UpdateZoom();
    void UpdateListProgress();
    void UpdateLoadingGraphicVisibility();

    const WindowContext context;
    WindowTitle title;
    QStringList details;

    IconButton* infoIcon;
    TextButton* name;
    IconButton* flag;
    QWidget* loadingSymbol;
    PositionButton* position;
    QBoxLayout* nameAndPosition;
    QBoxLayout* progressSlot;
    ListProgress* progress = nullptr;
    MediaInfoLine* line;
};

} // namespace Vistaloom
