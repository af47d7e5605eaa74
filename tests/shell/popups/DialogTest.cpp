/*
 * Opens the shell's dialogs on the test stage, taps their buttons and checks which callbacks ran,
 * in what order, and which pop-ups are left. Most checks go through the pop-up manager, by count,
 * by name or by which dialog is on top. Callbacks are the delicate part: one runs while its own
 * dialog is still open, and it may open another dialog or remove them all. The last test leaves
 * dialogs aside and covers the resizing text box and its pool.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/PopUpManager.h"
#include "shell/controls/ShellFixture.h"
#include "shell/popups/ConfirmPopUp.h"
#include "shell/popups/PopUpPool.h"
#include "shell/popups/YesNoPopUp.h"

using namespace okey;
using plat::ui::PopUpManager;

namespace {

class DialogTest : public shelltest::ShellFixture {
public:
    static PopUpManager& pm() { return PopUpManager::instance(); }
    // Taps the middle of a button as the player would.
    void tapOn(plat::DisplayObject* o) {
        // The bounds are copied before the tap because the tap may close the dialog and destroy
        // the button, so o must not be touched after it. A failed assertion leaves this helper
        // only, and the calling test goes on.
        auto b = o->stageBounds();
        ASSERT_TRUE(b);
        tap(b->x + b->width / 2, b->y + b->height / 2);
        frames();
    }
    std::vector<std::string> events;
};

TEST_F(DialogTest, ConfirmWithDefaultsShowsTamamAndItsCallbackRunsBeforeItCloses) {
    ConfirmPopUp* d = ConfirmPopUp::show("Uyarı", "Bağlantı koptu");
    frames();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->yesButton->label(), "Tamam");
    EXPECT_EQ(d->name(), "confirm");
    EXPECT_EQ(pm().getPopUpByName("confirm"), d);
    EXPECT_EQ(d->titleLabel->text(), "Uyarı");
    EXPECT_EQ(d->messageLabel->text(), "Bağlantı koptu");
    tapOn(d->yesButton);
    EXPECT_EQ(pm().popUpCount(), 0) << "no callback: the button just closes";

    // DisplayRef turns empty when the dialog is destroyed, which lets the test ask about it after
    // closing, where a plain pointer would dangle.
    plat::DisplayRef<ConfirmPopUp> named = ConfirmPopUp::show(
        "Bağlantı", "Tekrar denensin mi?", [this] {
            // The callback looks its own dialog up by name, so the recorded text shows whether it
            // ran before or after the dialog left the manager.
            events.push_back(pm().getPopUpByName("retryConnection") ? "callback while open" : "callback after close");
        },
        "Tekrar Dene", "retryConnection");
    frames();
    EXPECT_EQ(named->yesButton->label(), "Tekrar Dene");
    tapOn(named->yesButton);
    EXPECT_EQ(events, (std::vector<std::string>{"callback while open"}));
    EXPECT_EQ(pm().getPopUpByName("retryConnection"), nullptr);
    frames();
    EXPECT_FALSE(named) << "released after closing";
}

TEST_F(DialogTest, ADialogOpenedByTheCallbackStaysOnTop) {
    // The new dialog is already on top when the first one goes on to close. Closing has to remove
    // the first dialog itself and not whichever is topmost, or "next" would vanish here.
    ConfirmPopUp* first = ConfirmPopUp::show("a", "b", [] { ConfirmPopUp::show("next", "stays", {}, "Tamam", "next"); });
    frames();
    tapOn(first->yesButton);
    EXPECT_EQ(pm().popUpCount(), 1);
    auto* next = pm().getPopUpByName("next");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(pm().isTopLevelPopUp(next));
}

// The callback removes the very dialog whose button is still handling the tap. The close that
// follows the callback must then cope with a dialog that is already gone, for the confirm button
// and for both answers of the yes/no dialog.
TEST_F(DialogTest, ACallbackThatRemovesEveryPopUpIsSafe) {
    struct Case {
        const char* what;
        std::function<plat::ui::Button*(std::function<void()>)> open;
    } cases[] = {
        {"confirm", [](std::function<void()> cb) { return ConfirmPopUp::show("t", "m", cb)->yesButton; }},
        {"yes", [](std::function<void()> cb) { return YesNoPopUp::show("t", "m", cb)->yesButton; }},
        {"no", [](std::function<void()> cb) { return YesNoPopUp::show("t", "m", {}, cb)->noButton; }},
    };
    for (const auto& c : cases) {
        // A second pop-up underneath proves that the callback clears the whole stack: with the
        // tested dialog on top, two pop-ups have to go.
        ConfirmPopUp::show("below", "also removed");
        int calls = 0;
        plat::ui::Button* button = c.open([&] {
            ++calls;
            pm().removeAllPopUps();
        });
        frames();
        // The dialog is reached as the button's grandparent, and this has to happen before the
        // tap, since the button dies with the dialog.
        plat::DisplayRef<plat::DisplayObject> dialog = button->parent()->parent();
        tapOn(button);
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_EQ(pm().popUpCount(), 0) << c.what;
        EXPECT_FALSE(dialog) << c.what << ": released once";
    }
}

TEST_F(DialogTest, YesNoRunsOneAnswerAndTheCloseButtonNeither) {
    struct Case {
        const char* what;
        bool showClose;
        int button;  // 0 yes, 1 no, 2 close
        std::vector<std::string> want;
    } cases[] = {
        {"yes", false, 0, {"yes"}},
        {"no", false, 1, {"no"}},
        {"close", true, 2, {}},
    };
    for (const auto& c : cases) {
        events.clear();
        YesNoPopUp* d = YesNoPopUp::show(
            "Masadan ayrıl", "Emin misiniz?", [this] { events.push_back("yes"); }, [this] { events.push_back("no"); },
            "Evet", "Hayır", c.showClose);
        frames();
        EXPECT_EQ(d->yesButton->label(), "Evet");
        EXPECT_EQ(d->noButton->label(), "Hayır");
        EXPECT_EQ(d->closeButton->visible(), c.showClose) << c.what;
        // The case's number indexes this array, so the order must stay yes, no, close. Each of the
        // three buttons closes the dialog, but the close button leaves events empty.
        plat::ui::Button* buttons[] = {d->yesButton, d->noButton, d->closeButton};
        tapOn(buttons[c.button]);
        EXPECT_EQ(events, c.want) << c.what;
        EXPECT_EQ(pm().popUpCount(), 0) << c.what;
    }

    // Hidden, the close button takes no taps.
    YesNoPopUp* d = YesNoPopUp::show("t", "m", [this] { events.push_back("yes"); });
    frames();
    EXPECT_FALSE(d->closeButton->visible());
    // A hidden button still reports stage bounds, otherwise tapOn would stop at its own assertion.
    // The tap lands where the button would be, and the dialog stays open.
    tapOn(d->closeButton);
    EXPECT_EQ(pm().popUpCount(), 1);
}

TEST_F(DialogTest, TwoDialogsStackAndClosingTheTopRevealsTheFirst) {
    ConfirmPopUp* first = ConfirmPopUp::show("1", "first", {}, "Tamam", "first");
    ConfirmPopUp* second = ConfirmPopUp::show("2", "second", {}, "Tamam", "second");
    frames();
    EXPECT_EQ(pm().popUpCount(), 2);
    EXPECT_TRUE(pm().isTopLevelPopUp(second));
    EXPECT_FALSE(pm().isTopLevelPopUp(first));
    // Only the second dialog's button is tapped; the first must become the top one again without
    // being reopened.
    tapOn(second->yesButton);
    EXPECT_EQ(pm().popUpCount(), 1);
    EXPECT_TRUE(pm().isTopLevelPopUp(first));
}

TEST_F(DialogTest, TextPopUpResizesToEachNewText) {
    // The pool hands over ownership and does not put the box on the stage. After addChild the
    // stage owns it, and shown is a plain pointer for the rest of the test.
    std::unique_ptr<TextPopUp> box = PopUpPool::getInstance().showTextPopup("3");
    EXPECT_EQ(box->text(), "3");
    EXPECT_EQ(box->parent(), nullptr) << "the caller shows it";
    auto* shown = stage.addChild(std::move(box));
    frames();
    const float narrow = shown->width();
    shown->setText("Oyuncular bekleniyor");
    frames();
    const float wide = shown->width();
    EXPECT_GT(wide, narrow + 50);
    shown->setText("2");
    frames();
    // Going back to a single digit must shrink the box again. One unit of slack allows "2" and "3"
    // to differ slightly in width.
    EXPECT_NEAR(shown->width(), narrow, 1);
    EXPECT_GE(shown->height(), shown->textField()->height());

    EXPECT_EQ(&PopUpPool::getInstance(), &PopUpPool::getInstance());
    // The pool has been created by the calls above, and constructing another one directly is
    // refused with an exception.
    EXPECT_THROW({ PopUpPool extra; }, std::logic_error);
}

}  // namespace
