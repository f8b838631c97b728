// The print dialog, inside its window and titled with the job's name: the destinations (the spooler's printers and
// "Print to a PDF file"), the seven options and a preview of one page at a time. It paginates again when the
// destination, the paper, the orientation or the borderless choice changes, and renders only the page shown, no
// sharper than the preview can show, through the page's own painting. When the margins or the printed size leave the
// pictures no room to be seen, it says so above Print, and Print is refused; an image that its page could not
// draw is named there with why, as the print would name it, and once no image of the job can be drawn Print is refused
// too. Print asks a PDF file's name and closes it with a choice; Cancel, Escape and the close button close it without.
// It never blocks. Interface thread.
#pragma once

#include "CoreDialogs/DialogBase.h"
#include "Printing/CustomPrinter.h"
#include "Printing/PrintDestinations.h"
#include "Printing/PrintPage.h"

#include <map>

class QBoxLayout;
class QComboBox;
class QPushButton;

namespace Vistaloom {

class IconButton;
class Label;
class NumberBox;
class PrintPreviewArea;
template <class T>
class OptionComboBox;

class PrintDialog : public DialogBase {
    Q_OBJECT

public:
    PrintDialog(IUIManager* uiManager, std::shared_ptr<const CustomPrintJob> job, CustomPrintOptions options);
    ~PrintDialog() override;

    /// The options as the dialog left them, also when it was cancelled.
    const CustomPrintOptions& ChosenOptions() const { return options; }
    /// Set when the user pressed Print and, for a file, chose one.
    const std::optional<PrintDestinationChoice>& Choice() const { return choice; }

    const std::vector<PrintDestination>& Destinations() const { return destinations; }
    int PageCount() const { return static_cast<int>(pages.size()); }
    /// Why the pages have no room for their pictures, shown above Print; empty while every picture has room.
    const QString& NoRoomReason() const { return noRoomReason; }
    /// The images that the pages shown so far could not draw, in the job's order, with why: what the print would
    /// name. When they are all of the job's images, Print is refused as the print would fail.
    std::vector<UndrawnPrintImage> UndrawnImages() const;
    int ShownPage() const { return shownPage; }
    /// The page shown, while it is laid out.
    std::shared_ptr<const CustomPrintPage> ShownPageLayout() const;

    /// With the room that the preview would like; in a shorter window it is the preview that gives way.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    /// The spooler's printers have joined the list.
    void DestinationsListed();
    /// The page shown holds all the pixels that it will get.
    void PreviewRendered();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Task<> ListPrinters();
    Task<> ChooseDestination(int index);
    void ApplyCapabilities();
    void Repaginate();
    void ShowPage(int index);
    /// Says above Print why Print is refused, or which images will print as empty boxes.
    void UpdateNote();
    /// Scrolls the options as far as brings the control that has the focus whole into view.
    void KeepFocusInView();
    /// What the preview would like to have above its least height, less the room that the note takes.
    int PreviewRoomWanted(int width) const;
    bool IsNothingDrawable() const;
    /// Print waits for a printer that is being asked, and for the file being picked, and is refused without room or
    /// when not one image can be drawn.
    void UpdatePrintButton();
    Task<> RenderShownPage();
    Task<> Accept();
    PrintPageDescription CurrentPage() const;

    std::shared_ptr<const CustomPrintJob> job;
    /// The options in effect for the destination shown.
    CustomPrintOptions options;
    /// What the last print left and the user chose since, which each destination takes as far as it offers them.
    CustomPrintOptions wanted;
    std::vector<PrintDestination> destinations;
    int destinationIndex = 0;
    bool hasChosenDestination = false;
    PrintDestinationCapabilities capabilities;
    std::vector<std::shared_ptr<CustomPrintPage>> pages;
    int shownPage = 0;
    /// Renders of a page that is no longer shown are abandoned.
    BasicCancellationObject renderCancellation;
    std::optional<PrintDestinationChoice> choice;
    bool isWaiting = false;
    QString noRoomReason;
    /// Why each job image, by its place in the job, could not be drawn, as its renders found.
    std::map<std::size_t, QString> undrawnReasons;
    /// The time of the picture that each still, by its image's place in the job, shows in place of the chosen one.
    std::map<std::size_t, TimeSpan> standInTimes;

    QBoxLayout* columns;
    OptionComboBox<int>* destinationBox;
    NumberBox* copiesBox;
    OptionComboBox<QString>* paperBox;
    OptionComboBox<PrintOrientation>* orientationBox;
    OptionComboBox<PrintBordering>* borderingBox;
    OptionComboBox<QString>* mediaTypeBox;
    OptionComboBox<PrintQuality>* qualityBox;
    OptionComboBox<PrintColorMode>* colorBox;
    PrintPreviewArea* preview;
    IconButton* previousButton;
    IconButton* nextButton;
    Label* pageLabel;
    Label* noteLabel;
    QPushButton* printButton;
};

} // namespace Vistaloom
