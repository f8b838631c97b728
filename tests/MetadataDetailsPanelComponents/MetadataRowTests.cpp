// Rows made from values, and the block list made from a tree.
#include "MetadataDetailsPanelComponents/ImageMetadataBlockTree.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/TemporaryFolder.h"

#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using Format = CustomMetadataSubBlockFormat;
using Image = ImageMetadataSubBlockFormat;
using Shared = MetadataDetailsControllerSharedHelper;
using Tree = ImageMetadataBlockTree;

// Ids of video attributes are QUuid values where the image formats in these tests use numbers or
// strings; this one is the key of the interlaced case below.
const QUuid interlaceMode(QStringLiteral("e2724bb8-e676-4806-b4b2-a8d6efb44ccd"));

TEST(MetadataItemRowTest, ShowsTheRawValueOnlyWhereItDiffers) {
    // The text goes through unchanged, so there is nothing raw to add: IsValueProcessed stays
    // false and RawValue is empty.
    const auto plain = Shared::CreateMetadataItemViewModelFromData(Format::Ifd, 271U, {}, QStringLiteral("Maker"));
    EXPECT_EQ(plain->Value(), "Maker");
    EXPECT_FALSE(plain->IsValueProcessed());
    EXPECT_EQ(plain->RawValue(), "");
    EXPECT_FALSE(plain->CanShowExpandedRawValue());
    EXPECT_EQ(plain->FriendlyName(), "Make");

    // The number 6 is turned into a phrase, so the row keeps "6" as its raw value and shows the
    // phrase in italics to mark it as derived.
    const auto named = Shared::CreateMetadataItemViewModelFromData(Format::Ifd, 274U, {}, std::uint16_t{6});
    EXPECT_EQ(named->Value(), "Rotate 270° CCW");
    EXPECT_TRUE(named->IsValueProcessed());
    EXPECT_EQ(named->RawValue(), "6");
    EXPECT_EQ(named->ValueFontStyle(), MetadataItemViewModel::FontStyle::Italic);

    // A video attribute is put into words as well, from 2 to "Progressive", but unlike the
    // orientation row above its raw value stays empty.
    const auto video =
        Shared::CreateMetadataItemViewModelFromData(Format::GenericVideoMetadata, interlaceMode, {}, std::uint32_t{2});
    EXPECT_EQ(video->Value(), "Progressive");
    EXPECT_EQ(video->RawValue(), "");
    EXPECT_FALSE(video->CanShowExpandedRawValue());

    // 37386 has a unit, which is appended in brackets. The row for 271 has none, so its name with
    // units equals its plain name.
    const auto units = Shared::CreateMetadataItemViewModelFromData(Format::Exif, 37386U, {}, MetadataRational{50, 1});
    EXPECT_EQ(units->FriendlyNameWithUnits(), "FocalLength (mm)");
    EXPECT_EQ(plain->FriendlyNameWithUnits(), "Make");
}

TEST(MetadataItemRowTest, BytesCanBeExpandedAndKeepTheirValue) {
    // A row that can be expanded must be able to format its value again later, so it carries the
    // format, the id and the unshortened bytes with it.
    const auto bytes = Shared::CreateMetadataItemViewModelFromData(Format::Exif, 37500U, {}, QByteArray("note"));
    EXPECT_TRUE(bytes->CanShowExpandedValue());
    EXPECT_EQ(bytes->ParentFormat, Format::Exif);
    EXPECT_EQ(bytes->OriginalId, MetadataValue(37500U));
    EXPECT_EQ(bytes->CorrectedOriginalValue, MetadataValue(QByteArray("note")));

    // With no bytes there is nothing to expand, and the row then does not keep its parent format
    // either.
    const auto empty = Shared::CreateMetadataItemViewModelFromData(Format::Exif, 37500U, {}, QByteArray());
    EXPECT_FALSE(empty->CanShowExpandedValue());
    EXPECT_EQ(empty->ParentFormat, std::nullopt);
    // The explicit length of 4 is needed because a QByteArray built from a bare literal ends at
    // the first zero byte. These bytes are not empty, yet the row cannot be expanded, so having
    // bytes is not enough on its own.
    const auto version = Shared::CreateMetadataItemViewModelFromData(Format::Gps, 0U, {}, QByteArray("\2\2\0\0", 4));
    EXPECT_FALSE(version->CanShowExpandedValue());

    MetadataItemViewModel target;
    target.SetId(QStringLiteral("kept"));
    // The spy is attached after SetId, so that the notification for the id does not count towards
    // the two expected from the copy.
    const QSignalSpy changed(&target, &MetadataItemViewModel::PropertyChanged);
    // The copy carries over the value and what is needed to expand it, but not the identity of the
    // row: the target keeps its own id.
    Shared::CopyMetadataItemViewModelValue(target, *bytes);
    EXPECT_EQ(target.Id(), "kept");
    EXPECT_EQ(target.Value(), bytes->Value());
    EXPECT_TRUE(target.CanShowExpandedValue());
    EXPECT_EQ(target.CorrectedOriginalValue, bytes->CorrectedOriginalValue);
    EXPECT_EQ(changed.size(), 2);
}

// The empty braces leave the middle member at its default. Both arguments are taken by value and
// moved on, so nested blocks are not copied twice.
MetadataItem Item(MetadataValue id, MetadataValue value) {
    return {std::move(id), {}, std::move(value)};
}

// A block is itself a MetadataValue, held by a shared pointer to const, so the result can go
// straight into Item and trees can be written inside out.
MetadataValue Block(Image format, std::vector<MetadataItem> items) {
    return std::make_shared<const MetadataBlock>(MetadataBlock{format, std::move(items)});
}

/// Each block as its path, then its rows as id=value, sub-items marked with ">".
std::vector<std::string> Describe(const MetadataSubBlockList& blocks) {
    std::vector<std::string> lines;
    for (const auto& block : blocks) {
        // A block with no rows would still give a line, with the path and the colon alone, so an
        // unwanted empty block shows up in a comparison.
        std::string line = block->SubBlockPathString().toStdString() + ":";
        // A row that stands for another block has no value of its own; its raw text is written in
        // round brackets, which keeps it apart from a real value with the same words.
        for (const auto& row : *block->MetadataItems())
            line +=
                " " + std::string(row->IsSubItem() ? ">" : "") + row->Id().toStdString() + "=" +
                (row->IsRawValuePlaceholder() ? "(" + row->RawValue().toStdString() + ")" : row->Value().toStdString());
        lines.push_back(line);
    }
    return lines;
}

MetadataSubBlockList Build(Image format, std::vector<MetadataItem> items) {
    // The reader lives on the stack and is passed by address, so the returned blocks must hold all
    // that Describe reads from them after this function has ended.
    const ImageMetadataSubBlockReader reader(
        std::make_shared<const MetadataBlock>(MetadataBlock{format, std::move(items)}));
    // The path has to start with the name of the root block, since the tree builder only extends
    // the path it is given. An Ifd root gives "IFD", and an Exif block inside it then gives "IFD >
    // EXIF".
    const Format custom = MetadataDisplayHelper::GetCustomMetadataSubBlockFormatFromImageFormat(format);
    return Tree::CreateMetadataSubBlockViewModelsFromReader(
        {MetadataDisplayHelper::GetMetadataSubBlockPathName(custom, {})}, custom, &reader, nullptr);
}

// One tree and the lines that Describe must make of it. Name becomes part of the test's name, so
// it must be unique in the suite and may hold only letters, digits and underscores.
struct TreeCase {
    const char* Name;
    Image Format;
    std::vector<MetadataItem> Items;
    std::vector<std::string> Expected;
};

// GoogleTest finds this overload through the namespace of TreeCase. Without it, a failure would
// print the raw bytes of the struct.
void PrintTo(const TreeCase& tree, std::ostream* out) {
    *out << tree.Name;
}

class BlockTreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(BlockTreeTest, ListsFoldsAndHides) {
    // ElementsAreArray compares count and order as well, so an extra block, a missing row or a
    // parent listed after its child fails the case.
    EXPECT_THAT(Describe(Build(GetParam().Format, GetParam().Items)), ::testing::ElementsAreArray(GetParam().Expected));
}

const QString gpsMissing = Tree::GpsVersionMissing;

// An XMP bag folds into its row as sub-items and gets no block of its own, while a structure
// becomes a new block. The resource 1005 has an empty name and one value, 2, so that value
// replaces the pointer and reads "cm". A root with nested blocks alone, such as APP1, is left out
// of the list but stays in the paths. The GPS warnings come first and have no id. An id of 300
// characters is cut to 256 and then gets three dots.
INSTANTIATE_TEST_SUITE_P(
    Rules, BlockTreeTest,
    ::testing::Values(
        TreeCase{"Empty", Image::Ifd, {}, {}},
        TreeCase{"XmpArrayFolds",
                 Image::Xmp,
                 {Item(QStringLiteral("title"),
                       Block(Image::XmpStruct, {Item(QStringLiteral("subject"),
                                                     Block(Image::XmpBag, {Item(1U, QStringLiteral("sea")),
                                                                           Item(2U, QStringLiteral("boat"))}))}))},
                 {"XMP: title=(XMP Structure metadata)", "XMP > title: subject=(XMP Bag) >1=sea >2=boat"}},
        TreeCase{"FoldingGoesOneLevelOnly",
                 Image::XmpStruct,
                 {Item(QStringLiteral("a"),
                       Block(Image::XmpStruct,
                             {Item(QStringLiteral("b"), Block(Image::XmpBag, {Item(1U, QStringLiteral("x"))}))}))},
                 {"XMP Structure: a=(XMP Structure metadata)", "XMP Structure > a: b=(XMP Bag) >1=x"}},
        TreeCase{
            "SingleResourceValueFolds",
            Image::Irb,
            {Item(1005U, Block(Image::EightBimResolutionInfo, {Item(QStringLiteral("PString"), QString()),
                                                               Item(QStringLiteral("WidthUnit"), std::uint16_t{2})}))},
            {"IRB: 1005=cm"}},
        TreeCase{
            "IptcInResourceHasNoPointer",
            Image::Irb,
            {Item(1028U, Block(Image::EightBimIptc,
                               {Item(QStringLiteral("pstring"), QStringLiteral("name")),
                                Item(QStringLiteral("IPTC"), Block(Image::Iptc, {Item(QStringLiteral("ObjectName"),
                                                                                      QStringLiteral("Harbour"))}))}))},
            {"IRB: 1028=(8BIM IPTC metadata)", "IRB > 8BIM IPTC > IPTC: ObjectName=Harbour"}},
        TreeCase{"SingleChildHidesItsId",
                 Image::JpegComment,
                 {Item(QStringLiteral("Comment"), QStringLiteral("Hi"))},
                 {"JPEG Comment: =Hi"}},
        TreeCase{"GpsWithoutVersion",
                 Image::Gps,
                 {Item(1U, QStringLiteral("N"))},
                 {"GPS: =" + gpsMissing.toStdString() + " 1=N"}},
        TreeCase{"GpsVersionTooLow",
                 Image::Gps,
                 {Item(0U, QByteArray("\1\0\0\0", 4))},
                 {"GPS: =" + Tree::GpsVersionTooLow.toStdString() + " 0=[1, 0, 0, 0]"}},
        TreeCase{"GpsVersionFine", Image::Gps, {Item(0U, QByteArray("\2\2\0\0", 4))}, {"GPS: 0=[2, 2, 0, 0]"}},
        TreeCase{"OnlyNestedBlocks",
                 Image::App1,
                 {Item({}, Block(Image::Ifd, {Item(274U, std::uint16_t{1})}))},
                 {"APP1 > IFD: 274=Normal"}},
        TreeCase{"PointerRows",
                 Image::Ifd,
                 {Item(34665U, Block(Image::Exif, {Item(36867U, QStringLiteral("now"))}))},
                 {"IFD: 34665=(Pointer to EXIF metadata)", "IFD > EXIF: 36867=now"}},
        TreeCase{"NestedItems",
                 Image::Ifd,
                 {Item(330U, MetadataItemList{std::make_shared<std::vector<MetadataItem>>(std::vector{
                                 Item(0U, Block(Image::SubIfd, {Item(256U, 4U)}))})})},
                 {"IFD: 330=(Nested metadata)", "IFD > 330: 0=(Sub-IFD metadata)", "IFD > 330 > Sub-IFD (0): 256=4"}},
        TreeCase{"LongId",
                 Image::Xmp,
                 {Item(QString(300, u'x'), QStringLiteral("v"))},
                 {"XMP: " + QString(256, u'x').toStdString() + "...=v"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(BlockTreeTest, NestingEndsAtTheDepthLimit) {
    MetadataValue deepest = QStringLiteral("bottom");
    // Each pass wraps the value so far in another structure, next to a plain number, so the
    // finished tree is 40 structures deep.
    for (int level = 0; level < 40; ++level)
        deepest = Block(Image::XmpStruct, {Item(QStringLiteral("a"), deepest), Item(QStringLiteral("b"), 1U)});
    // The first item adds one more step, from the XMP root to the outermost structure.
    const MetadataSubBlockList blocks = Build(Image::Xmp, {Item(QStringLiteral("top"), deepest)});
    // back() on an empty list is undefined, so an empty result has to end the test here.
    ASSERT_FALSE(blocks.empty());
    // Children follow their parent in the list, so the last block is the deepest one. Its path
    // begins with the name of the root, before the entries for the nested levels.
    EXPECT_LE(blocks.back()->SubBlockPath()->size(), MaxMetadataDepth + 1);
}

TEST(BlockTreeTest, ACameraJpegThroughTheReader) {
    // Numbers and dates are formatted by locale, so the default is pinned to keep the texts the
    // same on each machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Declared before the reader and therefore destroyed after it, so the file still exists while
    // the reader goes away.
    const Testing::TemporaryFolder folder;
    const auto reader =
        ImageMetadataReaderExtra::Create(MediaInput::Open(folder.Write("a.jpg", Testing::CameraJpeg())));
    reader->InitializeReader();
    // No frame index asks for what belongs to the container. For this JPEG that is nothing, which
    // must come back as an empty list and not as an error.
    const CreateSubBlockViewModelsResult container = Tree::CreateSubBlockViewModels(*reader, std::nullopt);
    EXPECT_TRUE(container.Result.empty());
    EXPECT_EQ(container.Error, std::nullopt);
    // The picture has a frame 0 alone, and an index past it gives an empty list as well.
    EXPECT_TRUE(Tree::CreateSubBlockViewModels(*reader, 1).Result.empty());

    const CreateSubBlockViewModelsResult frame = Tree::CreateSubBlockViewModels(*reader, 0);
    EXPECT_EQ(frame.Error, std::nullopt);
    QStringList paths;
    for (const auto& block : frame.Result)
        paths << block->SubBlockPathString();
    // A superset match, so the reader may list further blocks and the order is left open; the
    // cases above cover order.
    EXPECT_THAT(paths, ::testing::IsSupersetOf(
                           {"APP0", "APP1 > IFD", "APP1 > IFD > EXIF", "APP1 > IFD > EXIF > Interoperability",
                            "APP1 > IFD > GPS", "APP1 > Thumbnail", "XMP", "XMP > title", "XMP > subject",
                            "APP13 > IRB", "APP13 > IRB > 8BIM IPTC > IPTC", "JPEG Comment", "JPEG Luminance"}));
    // The search projects each block to its path through the member function, so no lambda is
    // needed.
    const auto exif = std::ranges::find(frame.Result, QStringLiteral("APP1 > IFD > EXIF"),
                                        &MetadataSubBlockViewModel::SubBlockPathString);
    // Stop here if nothing was found, because the iterator is dereferenced next.
    ASSERT_NE(exif, frame.Result.end());
    const auto comment =
        std::ranges::find(*(*exif)->MetadataItems(), QStringLiteral("37510"), &MetadataItemViewModel::Id);
    ASSERT_NE(comment, (*exif)->MetadataItems()->end());
    EXPECT_EQ((*comment)->Value(), "Hi");
    EXPECT_EQ((*comment)->FriendlyName(), "UserComment");

    // The callback is asked whether to stop. One that says yes from the start must leave the
    // result without a single block.
    const auto stopAtOnce = Tree::CreateSubBlockViewModels(*reader, 0, [] { return true; });
    EXPECT_TRUE(stopAtOnce.Result.empty());
    // The default locale is shared by the whole process, so the tests that follow get the system's
    // own again.
    QLocale::setDefault(QLocale::system());
}

} // namespace
} // namespace Vistaloom
