// The shown file's own colour and tone-mapping choices, in the advanced area of the effects panel: an override of the
// image's colour space, which travels with the chain, and the options of EffectRelatedDataForFile, each of which can
// be left to the window's settings. Rows that do nothing on an SDR display are hidden, their values kept; those for
// export and printing show once one of them is in the program. Interface thread.
#pragma once

#include "Imaging/Color/ColorOptions.h"
#include "Platform/Task.h"

#include <QWidget>

namespace Vistaloom {

class ChosenPathRow;
class CombinedWorkspace;
class LinkButton;
struct FeatureRegistry;
template <class T>
class OptionComboBox;

class EffectFixedOptionsView : public QWidget {
    Q_OBJECT

public:
    EffectFixedOptionsView(CombinedWorkspace& workspace, const FeatureRegistry& features, QWidget* parent = nullptr);

    /// Shows what the window's effect manager holds now.
    void LoadFromEffectManager();

private:
    void SetOverride(const std::optional<ImageFallbackColorSpaceWithExtra>& value);
    Task<> PickProfile();
    void ResetAll();
    /// After the colour options changed.
    void ReportChanged(bool extraProcessingChanged, bool assetsChanged);

    CombinedWorkspace& workspace;
    OptionComboBox<std::optional<ImageFallbackColorSpaceWithExtra>>* overrideColorSpace;
    ChosenPathRow* profileRow;
    LinkButton* showProfileFolder;
    std::vector<std::function<void()>> loaders;
    LinkButton* resetAll;
    bool isLoading = false;
};

} // namespace Vistaloom
