// The panels that only put ready-made content in a frame, and have no state of their own. Interface thread.
#pragma once

namespace Vistaloom {

class IBasePanel;
struct WindowContext;

IBasePanel* MakeQuickAccessListPanel(const WindowContext& context);
IBasePanel* MakeHelpPanel(const WindowContext& context);
IBasePanel* MakeChangelogPanel(const WindowContext& context);
IBasePanel* MakeKeyboardShortcutsPanel(const WindowContext& context);
IBasePanel* MakeTermsPanel(const WindowContext& context);
IBasePanel* MakePrivacyPolicyPanel(const WindowContext& context);
IBasePanel* MakeAcknowledgementsPanel(const WindowContext& context);

} // namespace Vistaloom
