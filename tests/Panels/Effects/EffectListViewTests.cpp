// The list's rows edit their effects through the view models of the effects' kinds.
#include "CoreComponents/TextBox.h"
#include "Panels/Effects/EffectListView.h"
#include "Panels/Effects/EffectRootViewModel.h"

#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

TEST(EffectListView, ARenamedGroupIsWrittenThroughItsViewModel) {
    EffectRootViewModel root;
    EffectListView list;
    list.SetRootViewModel(&root);
    auto chain = std::make_shared<GroupedEffectData>();
    auto group = std::make_shared<GroupedEffectData>();
    group->Name = "Group 1";
    chain->SetEffectList({group});
    list.UpdateEffectDataAndProperties(chain);
    QSignalSpy edits(&list, &EffectListView::EffectUpdated);

    ASSERT_TRUE(list.ShowEditName(group.get()));
    auto* editor = list.findChild<TextBox*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "Portraits");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(group->Name, "Portraits");
    ASSERT_EQ(edits.count(), 1);
    EXPECT_FALSE(edits.front().front().toBool());

    // The same name again is no edit, and a name changed in the chain is what the row edits next.
    ASSERT_TRUE(list.ShowEditName(group.get()));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(edits.count(), 1);
    group->Name = "Landscapes";
    list.UpdateEffectDataAndProperties(chain);
    ASSERT_TRUE(list.ShowEditName(group.get()));
    editor->selectAll();
    QTest::keyClicks(editor, "Portraits");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(group->Name, "Portraits");
    EXPECT_EQ(edits.count(), 2);
}

} // namespace
} // namespace Vistaloom::Testing
