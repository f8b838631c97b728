/*
 * Puts a load or playback failure into words and shows it on a card with a Retry button and, where
 * it applies, a link that opens a report mail. MediaLoadErrorMessage::For does the wording, from
 * the load result and the player's failure, and gives a plain value that can be compared. The
 * element only displays that value: Retry emits ReloadRequested and leaves the loading to whoever
 * listens.
 */
#include "MainImageComponent/MediaLoadErrorMessageElement.h"

#include "CoreComponents/Contracts/IUIManager.h"
#include "CoreComponents/FocusKeyBlock.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/LinkButton.h"
#include "Foundation/ConfigurationContainer.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "MediaSources/MediaLoadErrorMessageHelper.h"
#include "Platform/Desktop/Launcher.h"
#include "Theme/Painting.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace Vistaloom {

namespace {

// `extension` must be in lower case with its dot. The MPEG extensions skip the two more specific
// sentences, so a decoding error in a ".mpg" gives the general "Failed to load the video.", as
// does a failure without an error code.
QString PlayerFailureText(std::optional<MediaPlayerError> error, const QString& extension) {
    if (error == MediaPlayerError::Aborted)
        return "Error - playing the video was aborted.";
    if (error == MediaPlayerError::NetworkError)
        return "Error - a network error occurred.";
    const bool isMpeg = QStringList{".mpg", ".mpeg", ".mpe"}.contains(extension);
    if (error == MediaPlayerError::DecodingError && !isMpeg)
        return "Failed to decode the video.";
    if (error == MediaPlayerError::SourceNotSupported && !isMpeg)
        return "Failed to load the video. The video encoding is not supported or the file path is invalid.";
    return "Failed to load the video.";
}

QString MainText(CustomMediaSourceLoadInfo loadInfo, const std::optional<CustomMediaFailedError>& playerFailure) {
    using enum CustomMediaIOError;
    const QString extension = loadInfo.FileExtension.toLower();
    // A load error of another kind, such as one of access, outranks what the player says. Only
    // when the load had no error, or one that concerns the format, does the player's failure
    // choose the sentence.
    const bool isAboutTheContent = !loadInfo.Error || loadInfo.Error == UnsupportedFormat || loadInfo.Error == Other;
    if (isAboutTheContent && playerFailure)
        return PlayerFailureText(playerFailure->Error, extension);
    // Raw, HEIC and AVIF files get the wording for Other even when the error was
    // UnsupportedFormat. This changes only the local copy of loadInfo, which is why it is taken by
    // value.
    if (isAboutTheContent &&
        (FileTypeHelper::IsRawFileExtension(extension.toStdString()) || extension == ".heic" || extension == ".avif"))
        loadInfo.Error = Other;
    return MediaLoadErrorMessageHelper::GetSimpleErrorMessage(loadInfo);
}

/// One line, without the repetitions that nested errors bring.
QString FormatExceptionMessage(const QString& text) {
    QStringList kept;
    for (const QString& line : text.split(QRegularExpression("[\r\n]"))) {
        const QString piece = line.trimmed();
        // "Open failed\r\n  open failed\nDisk full" becomes "Open failed Disk full": the split
        // between \r and \n leaves an empty piece, which is dropped, and case does not count. Only
        // neighbours are compared, so a line that returns after a different one is kept.
        if (!piece.isEmpty() && (kept.isEmpty() || piece.compare(kept.last(), Qt::CaseInsensitive) != 0))
            kept << piece;
    }
    return kept.join(' ');
}

/// The failure's own sentence. A system error number is not shown: the sentence says it in words ("Permission
/// denied."), as a print or an export says it.
QString DetailsOf(const std::optional<CustomMediaException>& exception) {
    const QString details = exception ? FormatExceptionMessage(exception->Message) : QString();
    return details.isEmpty() || details.endsWith('.') ? details : details + '.';
}

} // namespace

std::optional<MediaLoadErrorMessage>
MediaLoadErrorMessage::For(const CustomMediaSourceLoadInfo& loadInfo,
                           const std::optional<CustomMediaFailedError>& playerFailure) {
    if (!loadInfo.Error && !playerFailure)
        return std::nullopt;
    const QString playerDetails = playerFailure ? DetailsOf(playerFailure->DetailedException) : QString();
    // The player's details come first; those of the load fill in only when the player gave none.
    return MediaLoadErrorMessage{MainText(loadInfo, playerFailure),
                                 playerDetails.isEmpty() ? DetailsOf(loadInfo.DetailedException) : playerDetails,
                                 loadInfo.FileExtension};
}

MediaLoadErrorMessageElement::MediaLoadErrorMessageElement(MediaLoadErrorMessage shown, IUIManager& ui, QWidget* parent)
    : QWidget(parent), message(std::move(shown)), ui(ui) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins() + Theme::PanelMargin);
    column->setSpacing(Theme::Spacing);
    // The labels are made without a parent; adding them to the layout makes this widget their
    // owner.
    const auto addText = [&](const QString& text, TextRole role) {
        auto* label = new Label(text, role);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    };
    addText(message.Text, TextRole::Body);
    if (!message.Details.isEmpty())
        addText(message.Details, TextRole::Small);

    // Its Retry follows the window's rule for the keys: it lets the arrows through to the shortcuts, and leaves the
    // keys with the message while it is greyed, not with the next button of the window.
    new FocusKeyBlock(*this, ui);
    auto* retry = new QPushButton("Retry");
    retry->setFocusPolicy(Qt::TabFocus);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    // The button is the timer's context, so if it is destroyed within that second the callback
    // never runs on it.
    connect(retry, &QPushButton::clicked, this, [this, retry] {
        retry->setEnabled(false);
        // A retry that fails in the same way changes nothing that would bring a new button.
        QTimer::singleShot(std::chrono::seconds(1), retry, [retry] { retry->setEnabled(true); });
        Q_EMIT ReloadRequested();
    });

    const QString address = ConfigurationContainer::AppContainer().GetOptions<ContactCoreOptions>().EmailAddress;
    // The link needs both an address to write to and details to put in the mail; without either,
    // Retry is the only button.
    if (!address.isEmpty() && !message.Details.isEmpty()) {
        auto* report = new LinkButton("Report this to " + address);
        column->addWidget(report, 0, Qt::AlignHCenter);
        connect(report, &QPushButton::clicked, this, [this, address] { SendReport(address); });
    }
}

// Holds the block on hiding the cursor while the pointer is over the message. Hide releases it
// too, so that the block does not stay on when the message goes from under the pointer. The base
// class still gets each event.
bool MediaLoadErrorMessageElement::event(QEvent* event) {
    if (event->type() == QEvent::Enter)
        cursorBlock = ui.BlockAutoHideCursor();
    else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
        cursorBlock.Dispose();
    return QWidget::event(event);
}

void MediaLoadErrorMessageElement::paintEvent(QPaintEvent*) {
    // On a card, since the backdrop behind it can be of any colour.
    QPainter painter(this);
    const ThemeColors& colors = Theme::Colors(*this);
    PaintBox(painter, rect(), Theme::FlyoutRadius, colors.Card, colors.Line);
}

void MediaLoadErrorMessageElement::SendReport(const QString& address) const {
    // All three values go into one arg call, which replaces the markers in a single pass. With
    // chained calls, a "%2" inside an extension or a message would be taken for a marker.
    const QString body = QString("Hi Vistaloom,\n\nI encountered an unexpected error when trying to view a file.\n\n"
                                 "File extension: %1\nSystem: %2\nError message: %3\n\nOther useful information: ...")
                             .arg(message.FileExtension, QSysInfo::prettyProductName(), message.Details);
    // Each part is encoded by itself, so that an "&" or a line break in the details cannot end the
    // body early. The address keeps its "@". fromEncoded takes the result as already encoded, so
    // that the percent signs are not encoded again.
    Launcher::OpenLink(QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(address, "@") +
                                         "?subject=" + QUrl::toPercentEncoding("Vistaloom Photo Viewer decode error") +
                                         "&body=" + QUrl::toPercentEncoding(body)));
}

} // namespace Vistaloom
