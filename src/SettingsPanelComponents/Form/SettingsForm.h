// Builds a column of settings from a description, and keeps it up to date in place. Interface thread.
//
//     Group(SettingsGroup::SlideshowEndOption, "End of slideshow")
//         .Check(&SessionSettings::PerpetualSlideshow, "Never end")
//         .Choice(&SessionSettings::SlideshowEndOption, slideshowEndOptions)
//         .ShownWhen([](const SessionSettings& s) { return !s.PerpetualSlideshow; });
#pragma once

#include "ColorPickers/CompactColorPicker.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/OptionComboBox.h"
#include "SettingsPanelComponents/Form/Binding.h"
#include "SettingsPanelComponents/SettingsViewModel.h"
#include "Theme/Theme.h"

class QVBoxLayout;

namespace Vistaloom {

class Card;

enum class FormStyle {
    /// Each group is a card, with its reset button and "Make default".
    Page,
    /// Only headings and controls.
    Menu,
};

struct GroupOptions {
    /// The key of a tip in resources/help/tips.
    QString HelpTip = {};
    bool HasMakeDefault = true;
    /// Runs in place of the plain reset.
    std::function<void()> Reset = {};
};

struct NumberOptions {
    QString Label = {};
    QString Unit = {};
    /// What an empty box stands for: "No limit".
    QString Placeholder = {};
    /// In place of the binding's limits.
    std::optional<double> Min = {};
    std::optional<double> Max = {};
    /// Unless given, bad text restores the number, and no text clears an optional one.
    std::optional<InvalidNumber> OnInvalid = {};
    QString Pattern = QStringLiteral("0.######");
};

class SettingsForm : public QWidget {
    Q_OBJECT

public:
    explicit SettingsForm(SettingsViewModel& viewModel, FormStyle style = FormStyle::Page, QWidget* parent = nullptr);

    SettingsViewModel& ViewModel() const { return viewModel; }
    CombinedWorkspace& Workspace() const { return viewModel.Workspace(); }
    /// Every group that has a card here.
    const SettingsGroups& Groups() const { return allGroups; }

    /// Starts a card, which takes the rows that follow. Without groups it has no reset button.
    SettingsForm& Group(SettingsGroups groups, const QString& heading, GroupOptions options = {});

    SettingsForm& Check(Binding<bool> binding, const QString& label);
    SettingsForm& Radios(Binding<bool> binding, const QString& offLabel, const QString& onLabel);
    template <class T, class Record>
    SettingsForm& Choice(T Record::* member, const std::type_identity_t<Options<T>>& options,
                         const QString& label = {}) {
        return Choice<T>(Binding<T>(member), options, label);
    }
    template <class T>
    SettingsForm& Choice(std::type_identity_t<Binding<T>> binding, const Options<T>& options,
                         const QString& label = {}) {
        return Add(MakeChoice<T>(std::move(binding), options), label);
    }
    SettingsForm& Number(NumberBinding binding, const NumberOptions& options = {});
    SettingsForm& Text(Binding<QString> binding, const QString& label = {}, const QString& placeholder = {});
    SettingsForm& Color(Binding<QString> binding, CompactColorPickerOptions options = {}, const QString& label = {},
                        std::optional<Binding<bool>> checkerboard = {});
    SettingsForm& Note(const QString& text, TextRole role = TextRole::Quiet);
    SettingsForm& Button(const QString& text, std::function<void()> action);
    SettingsForm& Link(const QString& text, std::function<void()> action);
    /// Any control, below its label.
    SettingsForm& Add(QWidget* control, const QString& label = {});
    /// Several controls side by side. A list takes the spare room.
    SettingsForm& AddLine(std::initializer_list<QWidget*> controls, const QString& label = {});

    /// These two apply to the row before, or to the whole card when they come straight after `Group`.
    SettingsForm& ShownWhen(Condition condition);
    SettingsForm& EnabledWhen(Condition condition);
    /// The rows up to the matching `End`, or to the end of the card, show only while the condition holds.
    SettingsForm& When(Condition condition);
    /// The same, indented: for the options of the check box before.
    SettingsForm& Under(Condition condition);
    SettingsForm& End();

    /// Runs now and after every change of the settings: for the controls given to `Add`.
    SettingsForm& OnRefresh(std::function<void(const AppSettings&)> refresh);

    // Bound controls that are not yet placed, for `Add` and `AddLine`.
    NumberBox* MakeNumber(NumberBinding binding, const NumberOptions& options = {});
    CompactColorPicker* MakeColor(Binding<QString> binding, CompactColorPickerOptions options = {},
                                  std::optional<Binding<bool>> checkerboard = {});
    template <class T>
    OptionComboBox<T>* MakeChoice(std::type_identity_t<Binding<T>> binding, const Options<T>& options) {
        auto* box = new OptionComboBox<T>(options);
        box->OnChosen(this, [this, set = binding.Set](const T& value) {
            viewModel.Edit([&](AppSettings& settings) { set(settings, value); });
        });
        OnRefresh([box, get = binding.Get](const AppSettings& settings) { box->SetValue(get(settings)); });
        return box;
    }

protected:
    bool event(QEvent* event) override;

private:
    void AddRow(QWidget* row);
    void AddResetButton(Card& card, const SettingsGroups& groups, std::function<void()> reset);
    void AddMakeDefaultBox(Card& card, const SettingsGroups& groups);
    void FinishCard();

    SettingsViewModel& viewModel;
    const FormStyle formStyle;
    std::vector<std::function<void(const AppSettings&)>> refreshers;
    SettingsGroups allGroups;
    IColorPickerEyeDropperProvider* eyeDropperProvider = nullptr;

    // Where the description has got to.
    std::vector<QVBoxLayout*> openColumns; // The form's, the card's, and one for each open `When`.
    QWidget* lastAdded = nullptr;
    QString heading;
    std::function<void()> finishCard;
};

} // namespace Vistaloom
