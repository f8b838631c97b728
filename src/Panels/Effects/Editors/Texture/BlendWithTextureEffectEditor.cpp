/*
 * Builds the texture form and runs two asynchronous jobs beside it. One, started at the end of the
 * constructor, loads the catalogue and hands its entries to the view model. The other starts when
 * the view model asks for a built-in texture's file, and writes the file back through the same
 * model that a file of the user's own goes into. Because the user may choose again while a lookup
 * waits, its result is checked against the current choice before it is used.
 */
#include "Panels/Effects/Editors/Texture/BlendWithTextureEffectEditor.h"

#include "CoreComponents/LinkButton.h"
#include "CoreComponents/OptionComboBox.h"
#include "CoreComponents/TextButton.h"
#include "Foundation/FilePickerHelper.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Panels/Effects/Editors/EffectFileRow.h"
#include "Storage/Effects/BuiltInEffectAssetsManager.h"

#include <QSignalBlocker>

namespace Vistaloom {

namespace {

// The picker offers the image extensions in the order the file type helper lists them, converted
// one by one to Qt strings, as a single "Pictures" group.
FilePickerOptions TexturePicker() {
    QStringList extensions;
    for (const std::string& extension : FileTypeHelper::ImageFileExtensionsOrdered())
        extensions.append(QString::fromStdString(extension));
    return {.SettingsIdentifier = FilePickerHelper::MainFilePickerId.toString(),
            .CommitButtonText = "Select",
            .FileTypes = {{"Pictures", extensions}},
            .SuggestedStartLocation = PickerStartLocation::Pictures,
            .SuggestedFileName = {}};
}

Options<BuiltInTextureDisplayItem> TextureOptions(const std::vector<BuiltInTextureDisplayItem>& items) {
    Options<BuiltInTextureDisplayItem> options;
    for (const BuiltInTextureDisplayItem& item : items) {
        // The suggested blend mode is added to the name only if there is one: an item named
        // "Paper" with the suggestion "Multiply" reads "Paper (blend: Multiply)", and without it
        // just "Paper".
        const QString name = item.SuggestedBlendMode.isEmpty()
                                 ? item.Name
                                 : QStringLiteral("%1 (blend: %2)").arg(item.Name, item.SuggestedBlendMode);
        options.push_back({item, name});
    }
    return options;
}

} // namespace

BlendWithTextureEffectEditor::BlendWithTextureEffectEditor(QWidget* parent)
    : EffectFormEditor(std::make_unique<BlendWithTextureEffectViewModel>(), {}, parent) {
    BlendWithTextureEffectViewModel& vm = Model();
    fileRow = new EffectFileRow(vm.TextureFile, {.Picker = TexturePicker(),
                                                 .FailureText = "This picture could not be loaded.",
                                                 .IsWanted = [&vm] { return vm.IsTextureTypeCustomSelected(); },
                                                 .Editor = this});
    auto* builtIn = new OptionComboBox<BuiltInTextureDisplayItem>;
    builtIn->setAccessibleName("Built-in texture");
    // The reference captured here and in the rows below is to the view model that the base class
    // was given, not to a local of the constructor, so it still holds when the handlers run later.
    builtIn->OnChosen(this, [&vm](const BuiltInTextureDisplayItem& item) { vm.SetBuiltInTextureItem(item); });
    connect(&vm, &BlendWithTextureEffectViewModel::LoadBuiltInTextureFileRequested, this, [this] {
        const auto& item = Model().BuiltInTextureItem();
        // Nothing is looked up while the editor is updating or loading the effect, nor when no
        // item is chosen or the chosen one has an empty key, since the key is all that the lookup
        // goes by.
        if (IsUpdatingEffect() || IsLoadingEffect() || !item || item->Value.isEmpty())
            return;
        lookup = LookUpBuiltInTexture(item->Value);
    });

    // These conditions are shared by several rows. Rows that combine one with a further test
    // capture it by copy, because the local itself is gone once the constructor returns.
    const auto isBuiltIn = [&vm] { return vm.IsTextureTypeBuiltInSelected(); };
    const auto isPixels = [&vm] { return vm.TextureSizeSpecifyPixelsVisibility(); };
    const auto isScale = [&vm] { return vm.TextureSizeSpecifyScaleVisibility(); };
    Form()
        .Radios("Texture", "A picture of your own", "A built-in texture", isBuiltIn,
                [&vm](bool value) { vm.SetIsTextureTypeBuiltInSelected(value); })
        .Add(builtIn,
             [builtIn, &vm, shown = std::vector<BuiltInTextureDisplayItem>()]() mutable {
                 const QSignalBlocker block(builtIn);
                 // The row keeps its own copy of the items last listed, and the box is refilled
                 // only when the model's list differs, as it does once the catalogue has arrived.
                 // Other refreshes leave the options alone and set only the choice.
                 if (shown != vm.BuiltInTextureItems()) {
                     shown = vm.BuiltInTextureItems();
                     builtIn->SetOptions(TextureOptions(shown));
                 }
                 // The options must be in place before this, so that the chosen item can be found
                 // among them. With no item chosen, index -1 leaves the box without a selection.
                 if (vm.BuiltInTextureItem())
                     builtIn->SetValue(*vm.BuiltInTextureItem());
                 else
                     builtIn->setCurrentIndex(-1);
             })
        .ShownWhen(isBuiltIn)
        .Add(fileRow,
             [this, &vm] {
                 // The row's own refresh comes first and the lines below then adjust its buttons;
                 // in the other order it could undo them. The link is only ever hidden here, so
                 // for the user's own file it stays as the refresh left it.
                 fileRow->Refresh();
                 // A built-in texture's file is shown, but only the user's own can be chosen or cleared.
                 fileRow->SelectButton()->setVisible(vm.IsTextureTypeCustomSelected());
                 if (vm.IsTextureTypeBuiltInSelected())
                     fileRow->ClearLink()->hide();
             })
        .Choice(vm.BlendMode, "Blend mode")
        .Number(vm.TextureOpacity, {.Label = "Texture opacity", .Unit = "%"})
        .Check(vm.TextureBelow, "Put the texture below the picture")
        .Check(vm.TextureGrayscale, "Gray texture")
        .Check(vm.TextureInvert, "Invert the texture")
        .Check(vm.TextureConvertToAlphaMask, "Use the texture as a mask")
        .Note("The texture's lightness becomes the picture's opacity.")
        .ShownWhen([&vm] { return vm.TextureConvertToAlphaMask.Value(); })
        .Choice(vm.TextureSizeMode, "Size")
        .Number(vm.TextureScaledSizeWidth, {.Label = "Width", .Unit = "px", .HasSlider = false, .HasReset = false})
        .ShownWhen(isPixels)
        .Number(vm.TextureScaledSizeHeight, {.Label = "Height", .Unit = "px", .HasSlider = false, .HasReset = false})
        .ShownWhen(isPixels)
        .Check(
            "The same scale across and down", [&vm] { return vm.TextureScale.IsUniform(); },
            [&vm](bool value) { vm.TextureScale.SetIsUniform(value); })
        .ShownWhen(isScale)
        .Number(vm.TextureScale.Uniform, {.Label = "Scale", .Unit = "%"})
        .ShownWhen([&vm, isScale] { return isScale() && vm.TextureScale.IsUniform(); })
        .Number(vm.TextureScale.X, {.Label = "Scale across", .Unit = "%"})
        .ShownWhen([&vm, isScale] { return isScale() && !vm.TextureScale.IsUniform(); })
        .Number(vm.TextureScale.Y, {.Label = "Scale down", .Unit = "%"})
        .ShownWhen([&vm, isScale] { return isScale() && !vm.TextureScale.IsUniform(); })
        .Number(vm.TextureOffsetX, {.Label = "Offset across", .Unit = "px", .HasSlider = false, .HasReset = false})
        .Number(vm.TextureOffsetY, {.Label = "Offset down", .Unit = "px", .HasSlider = false, .HasReset = false})
        .Choice(vm.TextureRotation, "Rotation")
        .Choice(vm.TextureFlip, "Flip")
        .Choice(vm.TextureTileHorizontal, "Repeat across")
        .Choice(vm.TextureTileVertical, "Repeat down")
        .Choice(vm.TextureHorizontalAlign, "Align across")
        .Choice(vm.TextureVerticalAlign, "Align down")
        .Number(vm.CurrentImageOpacity, {.Label = "Picture opacity", .Unit = "%"})
        .Check(vm.ClampInput, "Keep colors within 0–1 first");
    // Started last, when the rows that show the list exist. The task is kept as a member, so that
    // others can wait for it.
    listing = ListBuiltInTextures();
}

Task<> BlendWithTextureEffectEditor::ListBuiltInTextures() {
    BuiltInEffectAssetsManager& assets = BuiltInEffectAssetsManager::AppManager();
    co_await assets.EnsureDataLoaded();
    // The list is copied into the coroutine, and the pointer passed below is to this copy, which
    // lives until the call has returned.
    const std::vector<BuiltInEffectAssetData> textures = assets.Textures();
    Model().SetBuiltInTextureItems(EffectViewModelCommon::GetBuiltInTextureDisplayItemList(
        &textures, true, BlendWithTextureEffectViewModel::PlaceholderText()));
}

// The key is taken by value, so the coroutine holds its own copy across the wait. A reference to
// the chosen item's key could change with the next choice, and the comparison below would then
// mean nothing.
Task<> BlendWithTextureEffectEditor::LookUpBuiltInTexture(QString key) {
    const StorageFilePtr file = co_await BuiltInEffectAssetsManager::AppManager().GetTextureFileByKey(key);
    // A later choice wins: the file is taken only while the texture looked up is still the one chosen.
    const auto& chosen = Model().BuiltInTextureItem();
    // If A is chosen and then B while A's file is on its way, the chosen key is B when A arrives,
    // and A is dropped. The same happens if the user has turned to a picture of their own or no
    // item is chosen any more.
    if (!Model().IsTextureTypeBuiltInSelected() || !chosen || chosen->Value != key)
        co_return;
    // A lookup that gave no file is passed on too, with an empty path and the last argument true,
    // so the model learns of the failure.
    Model().SetTextureFile(file, file ? file->Path() : std::filesystem::path(), DateTimeOffset(), !file);
}

} // namespace Vistaloom
