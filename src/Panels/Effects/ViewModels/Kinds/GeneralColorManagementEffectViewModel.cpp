/*
 * Ties together rows that depend on each other: the target intent can follow the source intent,
 * replacing the profile resets the source space, and the white level counts only while its switch
 * is on. The constructor hooks these links to the rows, while Load and Update handle by hand the
 * rows declared Unlisted.
 */
#include "Panels/Effects/ViewModels/Kinds/GeneralColorManagementEffectViewModel.h"

namespace Vistaloom {

GeneralColorManagementEffectViewModel::GeneralColorManagementEffectViewModel(QObject* parent)
    : EffectViewModelOf(parent) {
    SourceRenderingIntent.OnChosen = [this](const auto&) {
        if (useSameRenderingIntent)
            TargetRenderingIntent.Choose(SourceRenderingIntent.Value());
    };
    ReplaceColorProfile.OnEdited = [this] {
        if (!ReplaceColorProfile.Value())
            return;
        const auto& spaces = Source.ColorSpace.Items();
        const auto current =
            std::ranges::find(spaces, ColorManagementRelatedEffectColorSpace::CurrentImageProcessingColorSpace,
                              [](const auto& item) { return item.Value.Option; });
        // Only switching the replacement on gets here; switching it off leaves the source as it
        // is. A list without the current space leaves no choice.
        Source.ColorSpace.Choose(current != spaces.end() ? std::optional(current->Value) : std::nullopt);
    };
}

Options<CustomRenderingIntentOption> GeneralColorManagementEffectViewModel::Intents() {
    auto intents = EffectViewModelCommon::GetCustomEffectRenderingIntentItemList();
    std::erase_if(intents, [](const auto& item) {
        // This intent is not offered, as black point compensation has a row of its own.
        return item.Value == CustomRenderingIntentOption::RelativeColorimetricWithBpc;
    });
    return intents;
}

void GeneralColorManagementEffectViewModel::SetUseSameRenderingIntent(bool value) {
    if (value == useSameRenderingIntent)
        return;
    useSameRenderingIntent = value;
    NotifyChanged();
    // Intents that already agree are left alone, so turning the switch on then makes no edit.
    if (value && SourceRenderingIntent.EffectiveValue() != TargetRenderingIntent.EffectiveValue())
        TargetRenderingIntent.Choose(SourceRenderingIntent.EffectiveValue());
}

void GeneralColorManagementEffectViewModel::SetSpecifyWhiteLevelScale(bool value) {
    if (value == specifyWhiteLevelScale)
        return;
    specifyWhiteLevelScale = value;
    NotifyChanged();
    OnEffectUpdated();
}

void GeneralColorManagementEffectViewModel::Load(const GeneralColorManagementEffectData& effect) {
    // Differing intents turn the switch off. Equal ones turn it on only for another effect: a user
    // who unlinks two equal intents would otherwise see them linked again when the same effect
    // reloads.
    const bool isSameEffect = lastEffectInstanceId == effect.EffectInstanceId;
    const bool sameIntents = effect.SourceRenderingIntent == effect.TargetRenderingIntent;
    if (!isSameEffect && sameIntents)
        useSameRenderingIntent = true;
    else if (!sameIntents)
        useSameRenderingIntent = false;
    SourceRenderingIntent.Load(effect);
    TargetRenderingIntent.Load(effect);
    // No white level is written as 0; the editor then offers 100 %.
    specifyWhiteLevelScale = effect.SpecifiedWhiteLevelScale > 0;
    SpecifiedWhiteLevelScale.Load(effect);
    if (!specifyWhiteLevelScale)
        SpecifiedWhiteLevelScale.LoadNumber(1);
    lastEffectInstanceId = effect.EffectInstanceId;
    NotifyChanged();
}

void GeneralColorManagementEffectViewModel::Update(GeneralColorManagementEffectData& effect) {
    SourceRenderingIntent.Write(effect);
    // The source must be written first, because the target is copied from the effect and not from
    // the row.
    if (useSameRenderingIntent)
        effect.TargetRenderingIntent = effect.SourceRenderingIntent;
    else
        TargetRenderingIntent.Write(effect);
    // A scale of 0 stands for no white level, which Load reads back as the switch being off.
    if (specifyWhiteLevelScale)
        SpecifiedWhiteLevelScale.Write(effect);
    else
        effect.SpecifiedWhiteLevelScale = 0;
}

} // namespace Vistaloom
