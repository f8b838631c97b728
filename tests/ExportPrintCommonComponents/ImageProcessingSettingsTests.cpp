/*
 * Checks how the image processing settings travel between a profile, the window's settings and the
 * rows of the component. The fixture opens one photo, shows the component and offers a helper that
 * copies a start profile and lets the component write over it, so a test can see which fields were
 * written and which were left alone. A table of stored profiles covers loading and writing back;
 * further tests cover groups that follow the window and a color profile picked from disk. The last
 * test reads the shared option lists without a window.
 */
#include "ExportEngine/Profiles/ExportProfile.h"
#include "ExportPrintCommonComponents/OutputImageProcessingSettingsComponent.h"
#include "Platform/PathText.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QComboBox>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <sys/stat.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using enum BuiltInColorSpaceSetting;

class ImageProcessingSettings : public testing::Test, public TestWorkspace {
protected:
    // The component member is created before this body runs. It gets its workspace after the photo
    // is open and is shown last, so its first look already finds a file.
    ImageProcessingSettings() {
        OpenPhotos(1);
        component.SetWorkspace(&Workspace);
        component.SetIsVisible(true);
    }

    QString Shown(const QString& list) { return Find<QComboBox>(component, list).currentText(); }
    // The start profile makes unwritten fields visible. With true, the fields of a hidden group
    // keep the start's values; with false, the component writes them as well, from what it last
    // took over from the window.
    ExportImageProfile Populated(bool useCurrentVisibilities, const ExportImageProfile& start = {}) {
        ExportImageProfile profile;
        profile.Load(start);
        component.PopulateExportProfileFromCurrentOptions(profile, useCurrentVisibilities);
        return profile;
    }

    OutputImageProcessingSettingsComponent& component = Window.Add(new OutputImageProcessingSettingsComponent);
};

TEST_F(ImageProcessingSettings, StartsWithTheDefaultProfileAndFollowsTheWindow) {
    // Both groups are hidden at first because they follow the window. The luminance row still
    // reports true: it answers for its place within the HDR group, not for being on screen.
    EXPECT_FALSE(component.IsInputRowShown());
    EXPECT_FALSE(component.IsHdrRowShown());
    EXPECT_TRUE(component.IsLuminanceRowShown());
    EXPECT_EQ(Shown("Profile of the output"), "Auto");
    EXPECT_EQ(Shown("Processing color space"), "Use render setting");
    for (const QString list : {"Rendering intent of the input", "Rendering intent of the output",
                               "Skip the input's color transform", "Skip the output's color transform"})
        EXPECT_EQ(Shown(list), "Use render setting") << list.toStdString();
    EXPECT_EQ(Shown("Processing precision"), "Max of render setting, image precision");
    // Written for storing, the hidden groups record the window's settings. Equality with the
    // default profile therefore also means that a fresh window's settings agree with the profile's
    // defaults.
    EXPECT_TRUE(Populated(false).IsEqualTo(ExportImageProfile::Default()));
}

TEST_F(ImageProcessingSettings, StoredValuesSelectByTheRuleOrTheFirstEntryAndComeBack) {
    // One round trip. The first function prepares the profile that is loaded, the pairs name a
    // list and the entry it must show, and the last function gives the differences that are
    // expected after writing back.
    struct Case {
        const char* name;
        std::function<void(ExportImageProfile&)> stored;
        std::vector<std::pair<QString, QString>> shown;
        std::function<void(ExportImageProfile&)> written; // From the stored profile; none: as stored.
    };
    using Fallback = ImageFallbackColorSpace;
    using Output = OutputImageColorProfileOption;
    // The rows pin down which stored values survive unchanged and which are brought to a standard
    // form. A row has no pairs where its value is not in a list, as for the luminance.
    const std::vector<Case> cases = {
        {"fallback XYZ is in no list",
         [](auto& p) { p.InputImageFallbackColorSpace = {Fallback::BuiltIn, XyzD50}; },
         {{"Colors of an image without a profile", "Default for pixel format"}},
         [](auto& p) { p.InputImageFallbackColorSpace = {Fallback::DefaultForPixelFormat, Srgb}; }},
        {"output XYZ is in no list",
         [](auto& p) { p.OutputImageColorProfileOption = {Output::BuiltIn, XyzD50}; },
         {{"Profile of the output", "Auto"}},
         [](auto& p) { p.OutputImageColorProfileOption = {Output::Auto, Srgb}; }},
        {"built-in output space",
         [](auto& p) { p.OutputImageColorProfileOption = {Output::BuiltIn, AdobeRgb}; },
         {{"Profile of the output", "Adobe RGB"}},
         {}},
        {"a space of a choice that is not built in does not count",
         [](auto& p) { p.OutputImageColorProfileOption = {Output::OriginalInputImage, Bt2020G10}; },
         {{"Profile of the output", "Original input image"}},
         [](auto& p) { p.OutputImageColorProfileOption = {Output::OriginalInputImage, Srgb}; }},
        {"built-in processing space",
         [](auto& p) { p.ImageProcessingColorSpaceWithExtra = {ImageProcessingColorSpace::BuiltIn, DisplayP3G22}; },
         {{"Processing color space", "Display P3"}},
         {}},
        {"custom processing profile",
         [](auto& p) {
             p.ImageProcessingColorSpaceWithExtra = {ImageProcessingColorSpace::Custom};
             // Nothing creates this file. A load takes the path as it stands, and it must come
             // back even though there is nothing behind it.
             p.ImageProcessingColorProfile.Path = "/profiles/wide.icc";
         },
         {{"Processing color space", "Custom"}},
         {}},
        {"a custom file without the custom choice is not written",
         [](auto& p) {
             p.InputImageColorSpaceSettingsMatchRender = false;
             p.CustomInputImageColorProfile.Path = "/profiles/scanner.icc";
         },
         {{"Colors of an image without a profile", "Default for pixel format"}},
         [](auto& p) { p.CustomInputImageColorProfile = {}; }},
        {"intents and transforms",
         [](auto& p) {
             p.InputRenderingIntent = CustomRenderingIntentOption::Saturation;
             p.OutputRenderingIntent = CustomRenderingIntentOption::RelativeColorimetricWithBpc;
             // Each transform has three states: unset shows "Use render setting", true shows "Yes"
             // and false shows "No". The two rows take different values here, so a mix-up of input
             // and output would be noticed.
             p.DisableInputColorTransform = true;
             p.DisableOutputColorTransform = false;
         },
         {{"Rendering intent of the input", "Saturation"},
          {"Rendering intent of the output", "Relative colorimetric with black point compensation"},
          {"Skip the input's color transform", "Yes"},
          {"Skip the output's color transform", "No"}},
         {}},
        {"precision left to the render setting",
         [](auto& p) {
             // One list stands for two fields. Without a precision, the flag decides between "Max
             // of render setting, image precision" when on and "Use render setting" when off.
             p.ImageProcessingBufferPrecision.reset();
             p.BufferPrecisionAtLeastImagePrecision = false;
         },
         {{"Processing precision", "Use render setting"}},
         {}},
        {"a fixed precision writes the flag off",
         [](auto& p) {
             p.ImageProcessingBufferPrecision = ImageProcessingBufferPrecision::AutoMax128Bit;
             // With a precision set, the flag has no entry of its own to show it, so it is loaded
             // as true and must be written as false.
             p.BufferPrecisionAtLeastImagePrecision = true;
         },
         {{"Processing precision", "Auto - max 128bpp"}},
         [](auto& p) { p.BufferPrecisionAtLeastImagePrecision = false; }},
        {"output tone mapping like the input's",
         [](auto& p) {
             p.HdrImageSettings.HdrImageSettingsMatchRender = false;
             p.HdrImageSettings.HdrToneMappingForInput = HdrToneMappingOption::AcesInputDependent;
             // The output has no separate mark for following the input. Equal values are shown as
             // "Same as input", and that entry writes the input's value back.
             p.HdrImageSettings.HdrToneMappingForOutput = HdrToneMappingOption::AcesInputDependent;
         },
         {{"Tone mapping of the input", "ACES filmic (input dependent)"},
          {"Tone mapping of the output", "Same as input"}},
         {}},
        {"output tone mapping of its own",
         [](auto& p) {
             p.HdrImageSettings.HdrImageSettingsMatchRender = false;
             // Differs from the input's value, which is left at its default, so the entry is shown
             // by its own name.
             p.HdrImageSettings.HdrToneMappingForOutput = HdrToneMappingOption::None;
             p.HdrImageSettings.HdrToneMappingPrecision = HdrToneMappingPrecision::Precise;
             p.HdrImageSettings.AutoApplyHdrToneMapping = AutoApplyHdrToneMappingOption::Always;
         },
         {{"Tone mapping of the output", "None"},
          {"Tone mapping precision", "Precise"},
          {"Apply tone mapping", "Always"}},
         {}},
        {"a luminance of zero",
         [](auto& p) {
             p.HdrImageSettings.HdrImageSettingsMatchRender = false;
             // Zero is a real value and must not be confused with an absent one. The next row
             // shows the boundary: -3 is dropped and comes back as unset.
             p.HdrImageSettings.OverrideOutputMaxPcsLuminance = 0.f;
         },
         {},
         {}},
        {"a negative luminance is none",
         [](auto& p) {
             p.HdrImageSettings.HdrImageSettingsMatchRender = false;
             p.HdrImageSettings.OverrideOutputMaxPcsLuminance = -3.f;
         },
         {},
         [](auto& p) { p.HdrImageSettings.OverrideOutputMaxPcsLuminance.reset(); }},
    };
    // The rows run through one component in turn. A load therefore has to replace the whole state
    // of the row before, or its leftovers would show up in the comparison.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportImageProfile stored;
        // Rows that follow the window show its settings; these show the profile's.
        stored.InputImageColorSpaceSettingsMatchRender = false;
        stored.HdrImageSettings.HdrImageSettingsMatchRender = false;
        // Runs after the two flags are switched off, so a row could still turn one of them on
        // again.
        c.stored(stored);
        QSignalSpy changed(&component, &OutputOptionComponentBase::OptionsChanged);
        component.LoadExportProfile(&stored);
        // One signal for the whole load, however many lists change with it.
        EXPECT_EQ(changed.count(), 1);
        for (const auto& [list, entry] : c.shown)
            EXPECT_EQ(Shown(list), entry) << list.toStdString();
        // Begins as a copy of what was loaded, so each field that the row does not mention is
        // expected back unchanged.
        ExportImageProfile expected;
        expected.Load(stored);
        if (c.written)
            c.written(expected);
        // Neither group follows the window here, so an export and a stored profile must agree.
        for (bool useCurrentVisibilities : {false, true}) {
            const ExportImageProfile written = Populated(useCurrentVisibilities);
            EXPECT_TRUE(written.IsEqualTo(expected)) << useCurrentVisibilities;
            EXPECT_EQ(written.GetAssetFileInfoList(), expected.GetAssetFileInfoList());
        }
    }
}

TEST_F(ImageProcessingSettings, HiddenGroupsRecordTheWindowsSettingsOnlyWithoutVisibilities) {
    ChangeSettings([](SessionSettings& s) {
        s.InputImageUseEmbeddedProfile = false;
        s.InputImageFallbackColorSpace = {ImageFallbackColorSpace::BuiltIn, AdobeRgb};
        s.HdrToneMappingForInput = HdrToneMappingOption::None;
        s.HdrToneMappingForOutput = HdrToneMappingOption::None;
        s.HdrImageOutputMaxPcsLuminance = 250;
    });
    // The component mirrors the window's settings when it updates, and the comparisons below
    // depend on that having happened.
    component.UpdateControls();
    // Holds values unlike the window's: true against false, one tone mapping against another, 80
    // against 250. Each check can thus tell which of the two sources was used.
    ExportImageProfile previous;
    previous.InputImageUseEmbeddedProfile = true;
    previous.HdrImageSettings.HdrToneMappingForInput = HdrToneMappingOption::AcesInputIndependent;
    previous.HdrImageSettings.OverrideOutputMaxPcsLuminance = 80.f;

    // For an export, the hidden groups leave these fields alone, so the values of the earlier
    // profile come through.
    const ExportImageProfile forExport = Populated(true, previous);
    EXPECT_TRUE(forExport.InputImageUseEmbeddedProfile);
    EXPECT_EQ(forExport.HdrImageSettings.HdrToneMappingForInput, HdrToneMappingOption::AcesInputIndependent);
    EXPECT_EQ(forExport.HdrImageSettings.OverrideOutputMaxPcsLuminance, 80.f);

    // For storing, the same hidden groups write down the window's settings, including the
    // luminance as a float.
    const ExportImageProfile stored = Populated(false, previous);
    EXPECT_FALSE(stored.InputImageUseEmbeddedProfile);
    EXPECT_EQ(stored.InputImageFallbackColorSpace,
              (ImageFallbackColorSpaceWithExtra{ImageFallbackColorSpace::BuiltIn, AdobeRgb}));
    EXPECT_EQ(stored.HdrImageSettings.HdrToneMappingForInput, HdrToneMappingOption::None);
    EXPECT_EQ(stored.HdrImageSettings.HdrToneMappingForOutput, HdrToneMappingOption::None);
    EXPECT_EQ(stored.HdrImageSettings.OverrideOutputMaxPcsLuminance, 250.f);

    // Unchecking shows what was mirrored last, not the loaded profile's values.
    QSignalSpy changed(&component, &OutputOptionComponentBase::OptionsChanged);
    Click(component, "Read colors as the window does");
    EXPECT_TRUE(component.IsInputRowShown());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.takeFirst().at(0).toBool());
    EXPECT_EQ(Shown("Colors of an image without a profile"), "Adobe RGB");
    // The group is visible now, so even the export form writes its values over those of the
    // earlier profile. Before the click, the same call gave true.
    EXPECT_FALSE(Populated(true, previous).InputImageUseEmbeddedProfile);
    Screenshot(Window, "image-processing-settings");

    // For a print the luminance has no row, and a profile for the job keeps its own.
    component.SetIsOutputForPrinting(true);
    // The group has to be on show first. Otherwise a hidden luminance row could be put down to the
    // hidden group and not to printing.
    Click(component, "Tone map as the window does");
    EXPECT_TRUE(component.IsHdrRowShown());
    EXPECT_FALSE(component.IsLuminanceRowShown());
    EXPECT_EQ(Populated(true, previous).HdrImageSettings.OverrideOutputMaxPcsLuminance, 80.f);
    EXPECT_EQ(Populated(false, previous).HdrImageSettings.OverrideOutputMaxPcsLuminance, 250.f);
}

TEST_F(ImageProcessingSettings, APickedProfileIsARegularFileAndAnotherChoiceForgetsIt) {
    const auto profilePath = Folder.Write("wide.icc", "icc bytes");
    const auto pipePath = Folder.Path() / "pipe.icc";
    // A named pipe exists and may be read by its owner, yet opening it for reading would wait for
    // a writer. It has to be turned down for its kind, not for a missing file or a lack of rights.
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
    // Filled with an old path and old bytes, so that it can be seen when the component clears
    // them.
    ExportImageOptionsCreationCache cache{.CustomOutputImageColorProfileFilePath = "/profiles/old.icc",
                                          .CustomOutputImageColorProfile = std::make_shared<QByteArray>("old profile")};
    component.SetExportImageOptionsCreationCache(&cache);
    QSignalSpy changed(&component, &OutputOptionComponentBase::OptionsChanged);

    Choose(Find<QComboBox>(component, "Profile of the output"), "Custom");
    // The change to "Custom" is reported by itself, before there is a file. The counts that follow
    // build on this 1.
    ASSERT_EQ(changed.count(), 1);
    Click(component, "Select");
    AnswerFilePicker(pipePath);
    // The answer of the picker is handled later, so the test waits for the message and does not
    // look at once.
    ASSERT_TRUE(
        WaitUntil([&] { return ShowsText(component, "This is not a file that a color profile can be read from."); }));
    // A refused file is no change: the count stays at 1 and the profile stays empty.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(Populated(false).CustomOutputImageColorProfile.IsEmpty());

    Click(component, "Select");
    AnswerFilePicker(profilePath);
    // The second signal belongs to the accepted file: one for the choice of "Custom", one for the
    // pick. It is also the sign that the path may be read.
    ASSERT_TRUE(WaitUntil([&] { return changed.count() == 2; }));
    EXPECT_TRUE(TryFind(component, "Change"));
    EXPECT_EQ(Populated(false).CustomOutputImageColorProfile.Path, profilePath);
    // The next export reads the new file.
    EXPECT_TRUE(cache.CustomOutputImageColorProfileFilePath.isEmpty());
    EXPECT_FALSE(cache.CustomOutputImageColorProfile);

    // A load keeps the pick of a profile that has it; the user's next choice of another entry drops it.
    const ExportImageProfile withPick = Populated(false);
    component.LoadExportProfile(&withPick);
    EXPECT_EQ(Populated(false).CustomOutputImageColorProfile.Path, profilePath);
    Choose(Find<QComboBox>(component, "Profile of the output"), "scRGB (sRGB primaries, linear curve)");
    // The expected text comes from the shared helper, so its wording is not repeated here. The
    // next check makes sure that the note is really on screen.
    EXPECT_EQ(component.OutputImageColorProfileNote(),
              ExportPrintCommonComponentsSharedHelper::GetNoteForOutputBuiltInColorSpace(ScRgb));
    EXPECT_TRUE(ShowsText(component, component.OutputImageColorProfileNote()));
    Choose(Find<QComboBox>(component, "Profile of the output"), "Auto");
    EXPECT_FALSE(TryFind(component, "Change"));
    // Going back to "Custom" must not bring the old path back. The button reads "Select" again
    // because there is no file to change.
    Choose(Find<QComboBox>(component, "Profile of the output"), "Custom");
    EXPECT_TRUE(Populated(false).CustomOutputImageColorProfile.IsEmpty());
    EXPECT_TRUE(TryFind(component, "Select"));
}

TEST(ImageProcessingOptionLists, HoldTheirEntriesInOrderWithTheNoteForHdrSpaces) {
    const auto& lists = OutputImageProcessingOptionLists::Get();
    // Shows a dividing line as "---" in place of dropping it, so that its position in the list is
    // checked as well.
    const auto names = [](const auto& options) {
        QStringList names;
        for (const auto& option : options)
            names << (option.Name.isNull() ? "---" : option.Name);
        return names;
    };
    EXPECT_EQ(names(lists.OutputImageColorProfileOptions).mid(0, 8),
              (QStringList{"Auto", "Default for pixel format", "Input image (after input settings applied)",
                           "Original input image", "Current image processing space (no output transform)", "Custom",
                           "---", "sRGB"}));
    // Each sum ends with the 14 built-in spaces. Here six choices and one dividing line make the
    // 7, for 21 in all, which is why "sRGB" stands at index 7 above.
    EXPECT_EQ(lists.OutputImageColorProfileOptions.size(), 7u + 14u);
    EXPECT_EQ(lists.InputImageFallbackColorSpaceOptions.size(), 4u + 14u);
    EXPECT_EQ(names(lists.ImageProcessingColorSpaceOptions).mid(0, 2),
              (QStringList{"Use render setting", "Auto - image space or linear (consider input only)"}));
    EXPECT_EQ(lists.ImageProcessingColorSpaceOptions.size(), 1u + 9u + 14u);
    EXPECT_EQ(names(lists.ImageProcessingBufferPrecisionOptions).mid(0, 3),
              (QStringList{"Max of render setting, image precision", "Use render setting",
                           "Auto - 32bpp int, 64bpp float/hdr"}));
    EXPECT_EQ(names(lists.OutputHdrToneMappingOptions).first(), "Same as input");
    EXPECT_EQ(names(lists.CustomRenderingIntentOptions).size(), 8);

    using ExportPrintCommonComponentsSharedHelper::GetNoteForOutputBuiltInColorSpace;
    // Checked in both directions: a helper that gave a note for each space would pass this loop
    // and fail the next.
    for (auto space : {ScRgb, AdobeRgbG10, DisplayP3G10, Bt2020G10, SrgbWithHdr, DisplayP3G22WithHdr, Bt2020G22WithHdr})
        EXPECT_FALSE(GetNoteForOutputBuiltInColorSpace(space).isEmpty());
    for (auto space : {Srgb, AdobeRgb, DisplayP3G2084, Bt2020G2084, AgfaSwopStandard})
        EXPECT_TRUE(GetNoteForOutputBuiltInColorSpace(space).isEmpty());
}

} // namespace
} // namespace Vistaloom
