// A window that shows and plays the files of its folder, with clips whose frames tell their own number.
#pragma once

#include "MainImageComponent/MainImage.h"
#include "MediaPlayback/Bars/Readouts.h"
#include "MediaPlayback/MainImagePlayback.h"
#include "MediaPlayback/MainViewPlaybackManager.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Media/MediaViews.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>

namespace Vistaloom::Testing {

class PlaybackFixture : public testing::Test, public TestWorkspace {
protected:
    static constexpr int FrameBits = 10;

    PlaybackFixture() {
        Image.setGeometry(Window.rect());
        Image.show();
        QObject::connect(&Workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, &Playback, [this] {
            const WorkspaceCurrentMediaManager& media = Workspace.Media();
            if (media.IsCurrentlyVisibleFileLayoutLoaded()) {
                Image.SetState(Workspace.Views().GetMainImageState(), media.CurrentlyVisibleMediaSource(),
                               media.CurrentlyVisibleFile());
            }
        });
    }

    ~PlaybackFixture() override {
        // The settings belong to the process, and the next test is to find them as this one did.
        ChangeAppSettings([this](AppSettings& settings) { settings = initialSettings; });
    }

    /// Ten frames a second, with sound. Each frame has its number in binary, as stripes.
    void MakeNumberedClip(const std::string& name, double seconds, const QStringList& more = {}) const {
        const QString picture = QString("color=size=%1x2:rate=10,format=gray,geq=lum='255*gt(bitand(N,pow(2,X)),0)',"
                                        "scale=%2:96:flags=neighbor,setsar=1")
                                    .arg(FrameBits)
                                    .arg(FrameBits * 16);
        RunTool("ffmpeg", QStringList{"-v", "error", "-f", "lavfi", "-i", picture, "-f", "lavfi", "-i", "sine"}
                              << more << "-t" << QString::number(seconds) << "-pix_fmt" << "yuv420p" << "-threads"
                              << "1" << QString::fromStdString(Folder / name));
    }

    /// Until the result goes, sound plays on a device without hardware, which records it in sound.raw.
    [[nodiscard]] auto UseSoundDevice() const {
        const auto device =
            Folder.Write("alsa.conf", "pcm.!default { type file slave.pcm { type null } format raw file \"" +
                                          (Folder / "sound.raw").string() + "\" }");
        qputenv("ALSA_CONFIG_PATH", device.c_str());
        return qScopeGuard([] { qunsetenv("ALSA_CONFIG_PATH"); });
    }

    /// The medium and the caption, without the bars.
    QImage Painted() {
        QImage picture(Image.size(), QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QPainter painter(&picture);
        Image.PaintContent(painter);
        return picture;
    }

    /// At a place given in fractions of the medium.
    QColor ColorAt(const QImage& picture, double x, double y) const {
        const Rect area = Image.GetVisibleRect();
        return picture.pixelColor(static_cast<int>(area.X + x * area.Width),
                                  static_cast<int>(area.Y + y * area.Height));
    }

    bool ShowsColor(QColor wanted, double x = 0.5, double y = 0.5) {
        return WaitUntil([&] {
            const QColor color = ColorAt(Painted(), x, y);
            return std::max({std::abs(color.red() - wanted.red()), std::abs(color.green() - wanted.green()),
                             std::abs(color.blue() - wanted.blue())}) < 70;
        });
    }

    /// -1 before the first frame.
    int ShownFrame() {
        if (Video().Player().Frame().isNull())
            return -1;
        const QImage picture = Painted();
        int number = 0;
        for (int bit = 0; bit < FrameBits; ++bit)
            number |= (ColorAt(picture, (bit + 0.5) / FrameBits, 0.1).lightness() > 128) << bit;
        return number;
    }

    testing::AssertionResult ShowsFrame(int number) {
        if (WaitUntil([&] { return ShownFrame() == number; }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "frame " << ShownFrame() << " is shown";
    }

    /// Clicks the readout that the bar calls so, and enters a text.
    void EnterInReadout(const QString& name, const QString& text) {
        Playback.Current().Controls().ToggleMediaControls(true, true);
        for (ReadoutButton* button : Image.findChildren<ReadoutButton*>()) {
            if (button->accessibleName() == name && button->isVisible())
                Click(*button);
        }
        Enter(Find<QLineEdit>(Image), text);
    }

    /// What the bar's readout of that name says, shown or not.
    QString ReadoutText(const QString& name) {
        for (const ReadoutButton* button : Image.findChildren<ReadoutButton*>()) {
            if (button->accessibleName() == name)
                return button->text();
        }
        throw std::runtime_error("The bar has no " + name.toStdString() + '.');
    }

    void Seek(MediaKnownSeekPosition position, std::optional<bool> play = {}) {
        Workspace.Playback().MediaGoToKnownSeekPosition(position, play);
    }
    MainImageMediaPlayerManager& Video() { return Playback.Current().Video(); }
    bool IsBarShown() { return Playback.Current().Controls().AreMediaControlsShown(); }

    const AppSettings initialSettings = Workspace.SettingsManager().CloneSettings();
    MainImage Image{Workspace, nullptr, &Window};
    MainViewPlaybackManager Playback{Workspace, Image};
};

} // namespace Vistaloom::Testing
