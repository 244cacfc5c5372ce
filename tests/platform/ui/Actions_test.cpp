// Action lists and the pictures of actions: an action's list and image index, the list's image
// list with its free notification, the changes the links hear of, and what the streams keep.
#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ImageList.h"

#include <gtest/gtest.h>

#include <memory>

// A root that streams the components it owns, as a form does.
class TActionsHolder : public TComponent {
    DBI_PERSISTENT(TActionsHolder, TComponent)

    explicit TActionsHolder(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    // Visits the owned components by index from 0 up, so they are written in the order they were
    // created while reading, which the round trip comparing whole texts depends on.
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent*) override {
        for (int i = 0; i < ComponentCount(); ++i)
            proc(Components(i));
    }
    // The reader fills these fields with the child objects named Pictures, Commands and Open; the
    // stream test checks each for null before using it.
    TCustomImageList* Pictures = nullptr;
    TCustomActionList* Commands = nullptr;
    TCustomAction* Open = nullptr;
};

DBI_PUBLISH(TActionsHolder) {
    p.Field<&TActionsHolder::Pictures>("Pictures");
    p.Field<&TActionsHolder::Commands>("Commands");
    p.Field<&TActionsHolder::Open>("Open");
}

namespace {

// A TObject, so that its Changed method can be bound to a link's OnChange; each call adds one.
struct ChangeCounter : TObject {
    int changes = 0;
    void Changed(TObject*) { ++changes; }
};

// A link that counts the changes its action reports.
struct CountingLink {
    explicit CountingLink(TBasicAction* action) {
        link.OnChange = TNotifyEvent::Bind<&ChangeCounter::Changed>(&counter);
        link.SetAction(action);
    }
    int Changes() const { return counter.changes; }
    ChangeCounter counter;
    // Declared after counter, so it is destroyed first and never outlives the counter its OnChange
    // points into.
    TActionLink link;
};

TEST(ActionList, ActionsJoinAndLeaveTheirList) {
    TCustomActionList list(nullptr);
    auto first = std::make_unique<TCustomAction>(nullptr);
    auto second = std::make_unique<TCustomAction>(nullptr);
    EXPECT_EQ(first->ActionList(), nullptr);
    // SetActionList adds the action to the list in joining order; Actions throws EListError for
    // any index outside 0 to ActionCount-1.
    first->SetActionList(&list);
    second->SetActionList(&list);
    ASSERT_EQ(list.ActionCount(), 2);
    EXPECT_EQ(list.Actions(0), first.get());
    EXPECT_EQ(list.Actions(1), second.get());
    // Index 2 is one past the last of the two actions.
    EXPECT_THROW(list.Actions(2), EListError);
    EXPECT_THROW(list.Actions(-1), EListError);

    // Moving to another list leaves the first one; a freed action leaves its list.
    TCustomActionList other(nullptr);
    first->SetActionList(&other);
    EXPECT_EQ(list.ActionCount(), 1);
    EXPECT_EQ(other.ActionCount(), 1);
    // Freeing the second action removes it from list, which is then empty because first already
    // moved to other.
    second.reset();
    EXPECT_EQ(list.ActionCount(), 0);

    // A freed list leaves its actions without one.
    auto shortLived = std::make_unique<TCustomActionList>(nullptr);
    first->SetActionList(shortLived.get());
    EXPECT_EQ(other.ActionCount(), 0);
    // Freeing the list clears the action's pointer to it rather than leaving it pointing at the
    // freed list.
    shortLived.reset();
    EXPECT_EQ(first->ActionList(), nullptr);
}

TEST(ActionList, LinksHearOfPictureChanges) {
    TCustomImageList images(nullptr);
    TCustomActionList list(nullptr);
    TCustomAction action(nullptr);
    CountingLink link(&action);
    EXPECT_EQ(action.ImageIndex(), -1);

    // Only real changes reach the link: the count goes to 1 on index 2, stays there on the repeat,
    // becomes 2 on joining the list and 3 when the list gets images.
    action.SetImageIndex(2);
    EXPECT_EQ(link.Changes(), 1);
    action.SetImageIndex(2); // unchanged
    EXPECT_EQ(link.Changes(), 1);
    action.SetActionList(&list);
    EXPECT_EQ(link.Changes(), 2);
    // A change of the list's image list is passed on to its actions and so reaches this link
    // through action.
    list.SetImages(&images);
    EXPECT_EQ(link.Changes(), 3);
    list.SetImages(&images);
    EXPECT_EQ(link.Changes(), 3);
    EXPECT_EQ(list.Images(), &images);
}

TEST(ActionList, AFreedImageListIsForgotten) {
    TCustomActionList list(nullptr);
    TCustomAction action(nullptr);
    action.SetActionList(&list);
    CountingLink link(&action);
    auto images = std::make_unique<TCustomImageList>(nullptr);
    list.SetImages(images.get());
    // The image list is freed while still assigned, so the action list must hear of it and reset
    // Images to null.
    images.reset();
    EXPECT_EQ(list.Images(), nullptr);
    EXPECT_EQ(link.Changes(), 2); // set, then cleared

    // A list that goes first leaves nothing behind in the image list.
    auto kept = std::make_unique<TCustomImageList>(nullptr);
    {
        TCustomActionList shortLived(nullptr);
        shortLived.SetImages(kept.get());
    }
    // Nothing is asserted: the check is that freeing the image list after its former user was
    // destroyed runs without touching that user.
    kept.reset();
}

TEST(ActionList, ImageIndexAndImagesGoThroughTheStream) {
    // The same text is expected back from the writer, so its indentation, property order and
    // quoting must match what ObjectBinaryToText produces.
    const char* const text = "object Holder: TActionsHolder\n"
                             "  object Pictures: TCustomImageList\n"
                             "    Width = 16\n"
                             "    Height = 16\n"
                             "  end\n"
                             "  object Commands: TCustomActionList\n"
                             "    Images = Pictures\n"
                             "  end\n"
                             "  object Open: TCustomAction\n"
                             "    Caption = 'Open'\n"
                             "    ImageIndex = 3\n"
                             "  end\n"
                             "end\n";
    TActionsHolder holder;
    {
        TStringStream source{AnsiString(text)};
        TMemoryStream binary;
        // The reader takes the binary form, so the text is converted first and the stream rewound
        // before reading.
        ObjectTextToBinary(source, binary);
        binary.SetPosition(0);
        TReader reader(binary);
        // Reading into the existing holder creates the three children, fills its published fields
        // and resolves Images = Pictures to the sibling image list.
        reader.ReadRootComponent(&holder);
    }
    ASSERT_NE(holder.Pictures, nullptr);
    ASSERT_NE(holder.Commands, nullptr);
    ASSERT_NE(holder.Open, nullptr);
    EXPECT_EQ(holder.Commands->Images(), holder.Pictures);
    EXPECT_EQ(holder.Open->ImageIndex(), 3);
    EXPECT_EQ(holder.Pictures->Width(), 16);

    TMemoryStream binary;
    {
        // The writer is scoped so that its destruction ends the writing before the binary stream
        // is rewound and converted.
        TWriter writer(binary);
        writer.WriteRootComponent(&holder);
    }
    binary.SetPosition(0);
    TStringStream written;
    ObjectBinaryToText(binary, written);
    EXPECT_EQ(written.DataString(), AnsiString(text));

    // The default index is not written.
    holder.Open->SetImageIndex(-1);
    TMemoryStream again;
    {
        TWriter writer(again);
        writer.WriteRootComponent(&holder);
    }
    again.SetPosition(0);
    TStringStream rewritten;
    ObjectBinaryToText(again, rewritten);
    // Pos answers 0 when the text is absent, so 0 means no ImageIndex line was written for the
    // default of -1.
    EXPECT_EQ(rewritten.DataString().Pos("ImageIndex"), 0);
}

} // namespace
