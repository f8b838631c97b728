/*
 * Describes four independent cards, for reading files, loading ahead, system thumbnails and error
 * logging. All of the work happens in the constructor, and the base form then keeps the controls
 * in step with the settings.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelAdvanced.h"

namespace Vistaloom {

SettingsPanelAdvanced::SettingsPanelAdvanced(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    Group(SettingsGroup::DisableParallelFileReads, "Reading files")
        .Check(&AppSettings::DisableParallelFileReads, "Read only one file at a time")
        .Note("Can be faster on a spinning disk, a disc or a slow network.");

    using enum PreloadImagesOption;
    // The bare names in this list come from the `using enum` above, which holds to the end of the
    // constructor.
    Group(SettingsGroup::PreloadImages, "Load images ahead")
        .Choice(&AppSettings::PreloadImages, {{NextPrevious, "Next and previous"},
                                              {NextOnly, "Next only"},
                                              {NextOnlyDuringSlideshow, "Next only during slideshow"},
                                              {None, "None"}})
        .Note("An image that is loaded ahead appears at once, but takes memory.");

    Group(SettingsGroup::TimeoutSystemGeneratedImages, "System thumbnails")
        .Check(&AppSettings::TimeoutSystemGeneratedImages, "Stop waiting for one that takes too long");

    // `None` is spelled out in full here, because the bare name already means the preload option.
    Group(SettingsGroup::ErrorLogging, "Log errors")
        .Choice(&AppSettings::ErrorLogging,
                {{AppErrorLoggingOption::None, "None"}, {AppErrorLoggingOption::LocalFile, "To local file"}})
        .Note("The log stays on this computer. It may contain the names of your files.");
}

} // namespace Vistaloom
