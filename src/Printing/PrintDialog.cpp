#include "Printing/PrintDialog.h"

#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/OptionComboBox.h"
#include "ExportPrintCommonComponents/OutputVideoStillComponent.h"
#include "Foundation/FilePickerHelper.h"
#include "Platform/Desktop/FilePicker.h"
#include "Platform/Pool.h"
#include "Printing/CustomPrinter.h"
#include "Printing/PrintImageRendering.h"
#include "Printing/PrintPagination.h"

#include <QFormLayout>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

#include <ranges>

namespace Vistaloom {

/// Paints one page, scaled to fit, as white paper on the dialog's card.
class PrintPreviewArea : public QWidget {
public:
    PrintPreviewArea() {
        setMinimumSize(120, 120);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setAccessibleName(QStringLiteral("Preview of the page"));
    }

    void SetPage(std::shared_ptr<const CustomPrintPage> newPage, bool grey) {
        page = std::move(newPage);
        isGrey = grey;
        update();
    }

    /// As low as it may be: the dialog asks for the room that it would like to give it (see
    /// `PrintDialog::heightForWidth`), and it takes what is left once the settings and the page row have theirs, so
    /// that a short window scrolls none of them out of view.
    QSize sizeHint() const override { return {360, minimumHeight()}; }
    static constexpr int WantedHeight = 420;

    /// The device pixels that a page of `pageSize` would take here.
    Size DeviceSizeFor(Size pageSize) const {
        const QRectF paper = PaperRect(pageSize);
        return {paper.width() * devicePixelRatioF(), paper.height() * devicePixelRatioF()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!page)
            return;
        const QRectF paper = PaperRect(page->PageSize);
        if (paper.isEmpty())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(paper, Qt::white);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(paper.adjusted(-0.5, -0.5, 0.5, 0.5));
        painter.translate(paper.topLeft());
        painter.scale(paper.width() / page->PageSize.Width, paper.height() / page->PageSize.Height);
        PaintPrintPage(painter, *page, isGrey);
    }

private:
    QRectF PaperRect(Size pageSize) const {
        const QRectF area = QRectF(rect()).adjusted(4, 4, -4, -4);
        if (!(pageSize.Width > 0 && pageSize.Height > 0) || area.isEmpty())
            return {};
        const double scale = std::min(area.width() / pageSize.Width, area.height() / pageSize.Height);
        const QSizeF size(pageSize.Width * scale, pageSize.Height * scale);
        return {area.center() - QPointF(size.width() / 2, size.height() / 2), size};
    }

    std::shared_ptr<const CustomPrintPage> page;
    bool isGrey = false;
};

namespace {

constexpr int narrowWidth = 560;

QString QualityName(PrintQuality quality) {
    switch (quality) {
    case PrintQuality::Draft: return QStringLiteral("Draft");
    case PrintQuality::Normal: return QStringLiteral("Normal");
    case PrintQuality::High: return QStringLiteral("High");
    default: return QStringLiteral("Default");
    }
}

QString ColorModeName(PrintColorMode mode) {
    switch (mode) {
    case PrintColorMode::Color: return QStringLiteral("Color");
    case PrintColorMode::Monochrome: return QStringLiteral("Black and white");
    default: return QStringLiteral("Default");
    }
}

/// "Default" first, then what the destination offers; a single offer is the only entry.
template <class T, class Source, class Name>
Options<T> ChoicesWithDefault(T defaultValue, const std::vector<Source>& offered, Name name) {
    Options<T> result;
    if (offered.size() != 1)
        result.push_back({defaultValue, QStringLiteral("Default")});
    for (const Source& value : offered)
        result.push_back(name(value));
    return result;
}

} // namespace

PrintDialog::PrintDialog(IUIManager* uiManager, std::shared_ptr<const CustomPrintJob> job, CustomPrintOptions options)
    : DialogBase(uiManager),
      job(std::move(job)),
      options(options),
      wanted(std::move(options)),
      destinations{PrintDestinations::PdfFile()},
      capabilities(PrintDestinations::PdfFileCapabilities()),
      destinationBox(new OptionComboBox<int>()),
      copiesBox(new NumberBox({.Minimum = 1, .Maximum = 1, .Pattern = QStringLiteral("0"), .IsWhole = true})),
      paperBox(new OptionComboBox<QString>()),
      orientationBox(
          new OptionComboBox<PrintOrientation>({{PrintOrientation::Portrait, QStringLiteral("Portrait")},
                                                {PrintOrientation::Landscape, QStringLiteral("Landscape")}})),
      borderingBox(new OptionComboBox<PrintBordering>()),
      mediaTypeBox(new OptionComboBox<QString>()),
      qualityBox(new OptionComboBox<PrintQuality>()),
      colorBox(new OptionComboBox<PrintColorMode>()),
      preview(new PrintPreviewArea()),
      previousButton(new IconButton("chevron-left"_icon, QStringLiteral("Previous page"))),
      nextButton(new IconButton("chevron-right"_icon, QStringLiteral("Next page"))),
      pageLabel(new Label(QString(), TextRole::Quiet)),
      noteLabel(new Label(QString(), TextRole::Error)) {
    SetTitle(this->job ? this->job->Name : QString());
    // A long file name would push the page's preview and "Page 1 of 1" down.
    SetTitleElideMode(Qt::ElideMiddle);
    SetPreferredWidth(860);

    const std::pair<QWidget*, QString> rows[] = {
        {destinationBox, QStringLiteral("Printer")},  {copiesBox, QStringLiteral("Copies")},
        {paperBox, QStringLiteral("Paper size")},     {orientationBox, QStringLiteral("Orientation")},
        {borderingBox, QStringLiteral("Borderless")}, {mediaTypeBox, QStringLiteral("Paper type")},
        {qualityBox, QStringLiteral("Quality")},      {colorBox, QStringLiteral("Color")},
    };
    auto* form = new QFormLayout();
    form->setContentsMargins(0, 0, 0, 0);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const auto& [widget, label] : rows) {
        widget->setAccessibleName(label);
        widget->setMinimumWidth(120);
        form->addRow(new Label(label), widget);
    }
    auto* settings = new QWidget();
    noteLabel->setWordWrap(true);
    // A message wraps within the width that the options take: it never widens their column, which would move the
    // preview sideways as it comes and goes.
    QSizePolicy notePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    notePolicy.setHeightForWidth(true);
    noteLabel->setSizePolicy(notePolicy);
    noteLabel->hide();
    settings->setLayout(Column({form, Stretch{}}));
    settings->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    settings->setMinimumWidth(240);

    pageLabel->setAlignment(Qt::AlignCenter);
    auto* previewColumn = Column({preview, Row({Stretch{}, previousButton, pageLabel, nextButton, Stretch{}})});
    columns = new QBoxLayout(QBoxLayout::LeftToRight);
    columns->setSpacing(16);
    columns->addWidget(settings, 0);
    columns->addLayout(previewColumn, 1);
    Body().addLayout(columns, 1);

    // Above Print, outside the options that scroll: a refusal is seen as it comes, without scrolling away the choice
    // that brought it.
    AboveButtons().addWidget(noteLabel);
    AddClosingButton(QStringLiteral("Cancel"));
    printButton = AddButton(QStringLiteral("Print"), ButtonKind::Primary);
    SetInitialFocus(printButton);

    destinationBox->SetOptions({{0, destinations.front().Label}});
    destinationBox->SetValue(0);
    destinationBox->OnChosen(this, [this](int index) {
        hasChosenDestination = true;
        ChooseDestination(index);
    });
    copiesBox->SetValue(1);
    paperBox->OnChosen(this, [this](const QString& paper) {
        this->options.MediaSize = wanted.MediaSize = paper;
        Repaginate();
    });
    orientationBox->OnChosen(this, [this](PrintOrientation orientation) {
        this->options.Orientation = wanted.Orientation = orientation;
        Repaginate();
    });
    borderingBox->OnChosen(this, [this](PrintBordering bordering) {
        this->options.Bordering = wanted.Bordering = bordering;
        Repaginate();
    });
    mediaTypeBox->OnChosen(this, [this](const QString& type) { this->options.MediaType = wanted.MediaType = type; });
    qualityBox->OnChosen(this, [this](PrintQuality quality) { this->options.Quality = wanted.Quality = quality; });
    colorBox->OnChosen(this, [this](PrintColorMode mode) {
        this->options.ColorMode = wanted.ColorMode = mode;
        // The same pixels, painted in shades of grey or not.
        preview->SetPage(ShownPageLayout(), mode == PrintColorMode::Monochrome);
    });
    connect(previousButton, &IconButton::clicked, this, [this] { ShowPage(shownPage - 1); });
    connect(nextButton, &IconButton::clicked, this, [this] { ShowPage(shownPage + 1); });
    connect(printButton, &QPushButton::clicked, this, [this] { Accept(); });

    ApplyCapabilities();
    ListPrinters();
}

void PrintDialog::KeepFocusInView() {
    // Once the dialog's own layout has given the options their new height.
    QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
    if (QWidget* focus = focusWidget(); focus && isAncestorOf(focus))
        ScrollIntoView(*focus, Theme::Spacing);
}

PrintDialog::~PrintDialog() {
    renderCancellation.Cancel();
}

int PrintDialog::heightForWidth(int width) const {
    return DialogBase::heightForWidth(width) + PreviewRoomWanted(width);
}

QSize PrintDialog::sizeHint() const {
    const QSize base = DialogBase::sizeHint();
    return base + QSize(0, PreviewRoomWanted(base.width()));
}

int PrintDialog::PreviewRoomWanted(int width) const {
    // The note's lines come out of the preview's room: the dialog keeps its height, and its buttons their place, as a
    // note comes and goes.
    int note = 0;
    if (noteLabel->isVisibleTo(this)) {
        const QMargins margins = AboveButtons().contentsMargins();
        note = noteLabel->heightForWidth(width - margins.left() - margins.right()) + layout()->spacing();
    }
    return std::max(0, PrintPreviewArea::WantedHeight - note - preview->sizeHint().height());
}

std::shared_ptr<const CustomPrintPage> PrintDialog::ShownPageLayout() const {
    return shownPage < PageCount() ? pages[static_cast<std::size_t>(shownPage)] : nullptr;
}

void PrintDialog::resizeEvent(QResizeEvent* event) {
    DialogBase::resizeEvent(event);
    columns->setDirection(event->size().width() < narrowWidth ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

Task<> PrintDialog::ListPrinters() {
    // The preview does not wait for the spooler: a PDF file is there from the start.
    auto printers = co_await RunOnPool([] { return PrintDestinations::ListPrinters(); });
    Options<int> choices{{0, destinations.front().Label}};
    for (auto& printer : printers) {
        destinations.push_back(std::move(printer));
        choices.push_back({static_cast<int>(destinations.size()) - 1, destinations.back().Label});
    }
    destinationBox->SetOptions(choices);
    destinationBox->SetValue(destinationIndex);
    Q_EMIT DestinationsListed();
    if (!hasChosenDestination) {
        const auto isDefault = std::ranges::find(destinations, true, &PrintDestination::IsDefault);
        if (isDefault != destinations.end())
            co_await ChooseDestination(static_cast<int>(isDefault - destinations.begin()));
    }
}

Task<> PrintDialog::ChooseDestination(int index) {
    if (index < 0 || index >= static_cast<int>(destinations.size()))
        co_return;
    destinationIndex = index;
    destinationBox->SetValue(index);
    const QString printer = destinations[static_cast<std::size_t>(index)].Printer;
    if (printer.isEmpty()) {
        capabilities = PrintDestinations::PdfFileCapabilities();
    } else {
        // Until the printer answers, Print would send with what the destination before it offered.
        destinationBox->setEnabled(false);
        isWaiting = true;
        UpdatePrintButton();
        auto queried = co_await RunOnPool([printer] { return PrintDestinations::QueryPrinter(printer); });
        destinationBox->setEnabled(true);
        isWaiting = false;
        UpdatePrintButton();
        if (destinationIndex != index)
            co_return;
        // A printer that cannot be asked still prints, with its own defaults.
        capabilities = queried ? std::move(*queried) : PrintDestinationCapabilities{};
    }
    ApplyCapabilities();
}

void PrintDialog::ApplyCapabilities() {
    // Each destination starts from what is wanted, not from what the one before could offer: a printer chosen after a
    // PDF file still gets the remembered paper type and quality.
    options = wanted;
    Options<QString> papers;
    for (const auto& paper : capabilities.Papers)
        papers.push_back({paper.Name, paper.Label});
    if (papers.empty())
        papers.push_back({QString(), QStringLiteral("Default")});
    paperBox->SetOptions(papers);
    const auto hasPaper = [&](const QString& name) {
        return std::ranges::find(capabilities.Papers, name, &PrintPaper::Name) != capabilities.Papers.end();
    };
    if (!hasPaper(options.MediaSize))
        options.MediaSize = capabilities.DefaultPaper;
    paperBox->SetValue(options.MediaSize);
    paperBox->setEnabled(papers.size() > 1);

    orientationBox->SetValue(options.Orientation);

    const bool canBeBorderless = std::ranges::any_of(capabilities.Papers, &PrintPaper::CanBeBorderless);
    Options<PrintBordering> borderings{{PrintBordering::Default, QStringLiteral("Default")}};
    if (canBeBorderless) {
        borderings.push_back({PrintBordering::Bordered, QStringLiteral("Off")});
        borderings.push_back({PrintBordering::Borderless, QStringLiteral("On")});
    } else {
        options.Bordering = PrintBordering::Default;
    }
    borderingBox->SetOptions(borderings);
    borderingBox->SetValue(options.Bordering);
    borderingBox->setEnabled(borderings.size() > 1);

    const auto types = ChoicesWithDefault<QString>(
        QString(), capabilities.MediaTypes, [](const auto& type) { return Option<QString>{type.Keyword, type.Label}; });
    mediaTypeBox->SetOptions(types);
    if (std::ranges::find(types, options.MediaType, &Option<QString>::Value) == types.end())
        options.MediaType = types.front().Value;
    mediaTypeBox->SetValue(options.MediaType);
    mediaTypeBox->setEnabled(types.size() > 1);

    const auto qualities = ChoicesWithDefault(PrintQuality::Default, capabilities.Qualities, [](PrintQuality quality) {
        return Option<PrintQuality>{quality, QualityName(quality)};
    });
    qualityBox->SetOptions(qualities);
    if (std::ranges::find(qualities, options.Quality, &Option<PrintQuality>::Value) == qualities.end())
        options.Quality = qualities.front().Value;
    qualityBox->SetValue(options.Quality);
    qualityBox->setEnabled(qualities.size() > 1);

    const auto modes = ChoicesWithDefault(PrintColorMode::Default, capabilities.ColorModes, [](PrintColorMode mode) {
        return Option<PrintColorMode>{mode, ColorModeName(mode)};
    });
    colorBox->SetOptions(modes);
    if (std::ranges::find(modes, options.ColorMode, &Option<PrintColorMode>::Value) == modes.end())
        options.ColorMode = modes.front().Value;
    colorBox->SetValue(options.ColorMode);
    colorBox->setEnabled(modes.size() > 1);

    copiesBox->SetRange(1, capabilities.MaxCopies);
    copiesBox->SetValue(std::clamp(copiesBox->Value().value_or(1), 1.0, double(capabilities.MaxCopies)));
    copiesBox->setEnabled(capabilities.MaxCopies > 1);

    Repaginate();
}

PrintPageDescription PrintDialog::CurrentPage() const {
    return PrintDestinations::DescribePage(capabilities, options);
}

void PrintDialog::Repaginate() {
    renderCancellation.Cancel();
    renderCancellation = {};
    pages.clear();
    noRoomReason.clear();
    if (job) {
        const PrintPageDescription page = CurrentPage();
        PrintPagination::PaginationTarget target{page, true, preview->DeviceSizeFor(page.PageSize)};
        std::vector<CustomPrintPage> laidOut = PrintPagination::UpdatePrintPages(*job, target);
        // The print asks the same of its own pages, which differ from these only in their resolution.
        noRoomReason = PrintPagination::NoRoomReason(*job, laidOut);
        // The page that the refusal is about is the one to look at.
        if (const auto crowded = PrintPagination::FirstPageWithoutRoom(laidOut))
            shownPage = static_cast<int>(*crowded);
        for (auto& one : laidOut)
            pages.push_back(std::make_shared<CustomPrintPage>(std::move(one)));
    }
    UpdateNote();
    ShowPage(std::min(shownPage, std::max(0, PageCount() - 1)));
}

std::vector<UndrawnPrintImage> PrintDialog::UndrawnImages() const {
    std::vector<UndrawnPrintImage> images;
    for (const auto& [index, reason] : undrawnReasons)
        images.push_back({job->Images[index].Name, reason});
    return images;
}

bool PrintDialog::IsNothingDrawable() const {
    return job && !job->Images.empty() && undrawnReasons.size() == job->Images.size();
}

void PrintDialog::UpdateNote() {
    QString note = noRoomReason;
    if (note.isEmpty() && !undrawnReasons.empty()) {
        // What the print would say: a failure when not one image can be drawn, otherwise a print with empty boxes.
        note = DescribeUndrawnImages(UndrawnImages());
        if (!IsNothingDrawable())
            note += undrawnReasons.size() == 1 ? QStringLiteral("\nIts box prints empty.")
                                               : QStringLiteral("\nTheir boxes print empty.");
    }
    // As the export's preview says it, once for each time shown.
    QStringList standIns;
    for (const TimeSpan time : standInTimes | std::views::values)
        if (const QString text = OutputVideoStillComponent::StandInText(time); !standIns.contains(text))
            standIns << text;
    if (!standIns.isEmpty())
        note = note.isEmpty() ? standIns.join('\n') : note + '\n' + standIns.join('\n');
    const bool isNew = note != noteLabel->text();
    noteLabel->setText(note);
    noteLabel->setVisible(!note.isEmpty());
    // The options that it takes room from scroll, in a short window, as far as keeps the control in hand in view.
    if (isNew)
        KeepFocusInView();
    UpdatePrintButton();
}

void PrintDialog::UpdatePrintButton() {
    printButton->setEnabled(!isWaiting && noRoomReason.isEmpty() && !IsNothingDrawable());
}

void PrintDialog::ShowPage(int index) {
    if (index < 0 || index >= PageCount())
        index = std::clamp(index, 0, std::max(0, PageCount() - 1));
    if (index != shownPage) {
        renderCancellation.Cancel();
        renderCancellation = {};
        // Only the page shown holds pixels. After a new pagination with fewer pages the old one is gone already.
        if (shownPage < PageCount())
            for (auto& image : pages[static_cast<std::size_t>(shownPage)]->Images)
                image.Pixels.reset();
    }
    shownPage = index;
    previousButton->setEnabled(shownPage > 0);
    nextButton->setEnabled(shownPage + 1 < PageCount());
    pageLabel->setText(PageCount() > 0 ? QStringLiteral("Page %1 of %2").arg(shownPage + 1).arg(PageCount())
                                       : QString());
    preview->SetPage(ShownPageLayout(), options.ColorMode == PrintColorMode::Monochrome);
    RenderShownPage();
}

Task<> PrintDialog::RenderShownPage() {
    const auto page = pages.empty() ? nullptr : pages[static_cast<std::size_t>(shownPage)];
    if (!page)
        co_return;
    const CancellationToken token = renderCancellation.Token();
    for (std::size_t i = 0; i < page->Images.size(); ++i) {
        if (token.IsCancellationRequested())
            co_return;
        CustomPrintImage& image = page->Images[i];
        const std::size_t index = image.Data ? image.Data->Index : 0;
        // An image whose size could not be read is asked why once; it has no pixels to show.
        if (!NeedsPixels(image) && !(IsUnreadable(image) && !undrawnReasons.contains(index)))
            continue;
        // Copies of an image on one page share one render, or one failure.
        const auto twin = std::find_if(
            page->Images.begin(), page->Images.begin() + static_cast<std::ptrdiff_t>(i),
            [&](const CustomPrintImage& other) { return other.Data == image.Data && other.Dpi == image.Dpi; });
        if (twin != page->Images.begin() + static_cast<std::ptrdiff_t>(i)) {
            image.Pixels = twin->Pixels;
        } else {
            RenderedPrintImage drawn = co_await DrawPrintImage(image, job->ScaleOption, token);
            // A render that ends after its page was dropped is discarded.
            if (token.IsCancellationRequested())
                co_return;
            if (drawn.Pixels)
                undrawnReasons.erase(index);
            else
                undrawnReasons.insert_or_assign(index, std::move(drawn.FailureReason));
            if (drawn.StandInVideoTime)
                standInTimes.insert_or_assign(index, *drawn.StandInVideoTime);
            else
                standInTimes.erase(index);
            page->Images[i].Pixels = std::move(drawn.Pixels);
            UpdateNote();
        }
        preview->update();
    }
    Q_EMIT PreviewRendered();
}

Task<> PrintDialog::Accept() {
    // The spooler's default printer, arriving while the file is being picked, no longer takes the user's choice.
    hasChosenDestination = true;
    const PrintDestination& destination = destinations[static_cast<std::size_t>(destinationIndex)];
    PrintDestinationChoice chosen{
        destination.Printer, {}, options, static_cast<int>(copiesBox->Value().value_or(1)), CurrentPage()};
    if (destination.Printer.isEmpty()) {
        isWaiting = true;
        UpdatePrintButton();
        FilePickerOptions picker{.SettingsIdentifier = FilePickerHelper::MainFilePickerId.toString(),
                                 .CommitButtonText = QStringLiteral("Save as PDF"),
                                 .FileTypes = {{QStringLiteral("PDF document"), {QStringLiteral(".pdf")}}},
                                 .SuggestedStartLocation = PickerStartLocation::ShownFileFolder,
                                 .SuggestedFileName = (job ? job->Name : QStringLiteral("Image")).toStdString()};
        // "beach.jpg" becomes beach.pdf, "10 images" 10 images.pdf, and a file of many frames keeps its own name.
        picker.SuggestedFileName.replace_extension(".pdf");
        const auto file = co_await PickSaveFile(window(), std::move(picker));
        isWaiting = false;
        UpdatePrintButton();
        // Cancelling the picker returns to the dialog.
        if (!file)
            co_return;
        chosen.File = *file;
    }
    choice = std::move(chosen);
    Hide();
}

} // namespace Vistaloom
