/*
 * Checks how a label picks its text format and how a text input reacts to text and key events.
 * Text and keys go in through the stage, and a tap decides which input receives them. Sizes are
 * read only after a frame, because layout is worked out there.
 */
#include "platform/display/KeyboardEvent.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "UiTest.h"

using namespace plat;
using namespace plat::ui;

namespace {
class TextTest : public uitest::UiTest {
public:
    // The global style outlives a test, so it goes back to its defaults here; otherwise Mono at
    // size 20 would leak into later tests.
    ~TextTest() override { Label::globalStyle() = TextFormat{}; }
    void key(int code) {
        KeyboardEvent e(code, true);
        stage.dispatchKey(e);
    }
};
}  // namespace

TEST_F(TextTest, LabelTakesTheGlobalStyleUnderItsOverrides) {
    Label::globalStyle().font = "Mono";
    Label::globalStyle().size = 20;
    Label::globalStyle().color = 0xFFFFFF;
    auto* plain = stage.addChild(std::make_unique<Label>("abc"));
    auto* own = stage.addChild(std::make_unique<Label>("abc"));
    own->setFontSize(40);
    own->setFontColor(0xDEBB00);
    frames();
    EXPECT_FLOAT_EQ(plain->width(), 30);
    EXPECT_FLOAT_EQ(own->width(), 60);
    EXPECT_EQ(own->textField()->color(), 0xDEBB00u);
    EXPECT_EQ(plain->textField()->color(), 0xFFFFFFu);

    own->setWordWrap(true);
    own->setExplicitWidth(100);
    // At size 40 a character advances 20 points, so two words with their space need 140 and a
    // width of 100 holds one word per line.
    own->setText("abc def ghi");
    frames();
    EXPECT_GT(own->height(), 40);  // wrapped onto more lines
}

TEST_F(TextTest, TextInputEditsWithTextEventsAndKeys) {
    auto* in = stage.addChild(std::make_unique<TextInput>());
    in->setBackgroundSkin(uitest::box(200, 30));
    in->setMaxChars(6);
    int enters = 0, changes = 0;
    in->enter.add([&] { ++enters; });
    in->change.add([&] { ++changes; });
    frames();

    stage.textInput.dispatch("ignored");  // no focus yet
    EXPECT_EQ(in->text(), "");
    tap(50, 15);
    EXPECT_TRUE(in->hasFocus());
    stage.textInput.dispatch("Işığ");
    EXPECT_EQ(in->text(), "Işığ");
    // The caret counts characters: these four take seven bytes.
    EXPECT_EQ(in->caretIndex(), 4);
    key(Key::BACKSPACE);
    EXPECT_EQ(in->text(), "Işı");  // one character, two bytes
    key(Key::LEFT);
    key(Key::LEFT);
    stage.textInput.dispatch("x\x01");  // control characters are dropped
    EXPECT_EQ(in->text(), "Ixşı");
    // Four characters are in and the limit is six, so 12 goes in at the caret and 345 is cut.
    stage.textInput.dispatch("12345");  // only what fits the limit
    EXPECT_EQ(in->text(), "Ix12şı");
    key(Key::ENTER);
    EXPECT_EQ(enters, 1);
    // Counts the first word, the backspace, the x and the 12; caret moves and enter change no
    // text.
    EXPECT_EQ(changes, 4);

    // One input at a time; escape ends the editing.
    auto* other = stage.addChild(std::make_unique<TextInput>());
    other->setBackgroundSkin(uitest::box(200, 30));
    other->setY(100);
    frames();
    tap(50, 115);
    EXPECT_FALSE(in->hasFocus());
    EXPECT_EQ(TextInput::focused(), other);
    key(Key::ESCAPE);
    EXPECT_EQ(TextInput::focused(), nullptr);
    stage.textInput.dispatch("zz");
    EXPECT_EQ(other->text(), "");
}
